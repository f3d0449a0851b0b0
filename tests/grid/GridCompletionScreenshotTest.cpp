// The grid as a person sees it, in each theme: the logo below the rows, a
// lookup-only cell being edited, a combo-only cell with its list open, and
// the filter row with a term and the rows it keeps.
#include "GridTestSupport.h"
#include "support/ProgramFormats.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include "framework/core/CoreState.h"
#include "framework/core/FormatSettings.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/grid/TavrDBGridInplaceEdit.h"
#include "framework/grid/TavrStringGrid.h"
#include "framework/look/LookState.h"
#include "framework/look/TavrTheme.h"
#include "platform/ControlColors.h"

#include <QBuffer>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

namespace {

// Holds a theme for as long as the object lives, so the loop below needs no clean-up of its own
// when an ASSERT leaves the test early. The mode travels through the environment variable
// ZQE_THEME.
class TShotTheme {
public:
    explicit TShotTheme(TTavrThemeMode mode)
    {
        // The variable has to stand before InitThemeUnit runs, since the mode is not handed to it
        // as an argument.
        qputenv("ZQE_THEME", ThemeModeName(mode).toUtf8());
        InitThemeUnit();
    }
    ~TShotTheme()
    {
        // The theme unit is closed and started again under "Normal" before the variable goes, so
        // the next test inherits neither the theme nor the variable.
        qputenv("ZQE_THEME", "Normal");
        DoneThemeUnit();
        InitThemeUnit();
        qunsetenv("ZQE_THEME");
    }
};

// A company logo: a rounded plate with the initials.
QByteArray LogoPng()
{
    // The format has an alpha channel and the image is filled with transparency first: a new
    // QImage holds undefined pixels, and the corners outside the rounded plate are never painted.
    QImage image(120, 44, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath plate;
    plate.addRoundedRect(QRectF(1, 1, 118, 42), 10, 10);
    p.fillPath(plate, QColor(30, 90, 160));
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(22);
    font.setBold(true);
    p.setFont(font);
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("ZQ SRL"));
    p.end();
    QByteArray bytes;
    // The buffer writes straight into bytes, so the array holds the finished PNG once save
    // returns. The painter was ended before that.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(GridCompletionScreenshot, LogoLookupAndComboCellsAndTheFilterRow)
{
    // Declared first, so it is destroyed last, after the folder and the widgets of all passes.
    TStateGuard state{LookState, CoreState, FormatSettings()};
    SetProgramFormats();
    QuietAnswers = true;
    TempExeFolder folder;
    folder.Write(QStringLiteral("sigla.png"), LogoPng());
    for (const TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        // Declared ahead of the widgets of the pass: they are destroyed first, and the theme goes
        // back to Normal when none of them is left.
        TShotTheme theme(mode);
        const bool dark = mode == TTavrThemeMode::Dark;
        const TColor surface = dark ? RGB(43, 45, 48) : clWindow;
        const TColor ink = dark ? RGB(230, 230, 230) : clWindowText;
        QWidget host;
        host.resize(560, 360);
        SetControlColor(&host, dark ? RGB(30, 31, 34) : RGB(236, 236, 236));
        auto table = Articles(Codes(6));
        TDataSource source;
        source.SetDataSet(table.get());
        TMemTable names;
        names.FieldDefs().Add(QStringLiteral("COD"), ftLargeint);
        names.FieldDefs().Add(QStringLiteral("NUME"), ftString, 20);
        names.Open();
        // The keys run from 10 to 60 and the names from A to F: i = 1 gives 10 and "Furnizor A", i
        // = 6 gives 60 and "Furnizor F".
        for (int i = 1; i <= 6; ++i)
            names.AppendRecord({10 * i, QStringLiteral("Furnizor %1").arg(QChar('A' + i - 1))});
        TDataSource lookup;
        lookup.SetDataSet(&names);

        TTavrStringGrid row(&host);
        // The row shares the grid's left edge and width, so its cells can stand over the columns.
        // It ends at 10 + 24 = 34 and the grid starts at 36.
        row.setGeometry(10, 10, 540, 24);
        // The host owns the grid and deletes it. The row above is a local made after the host, so
        // it leaves the host's children before the host goes.
        auto* grid = new TTavrDBGrid(&host);
        grid->setObjectName(QStringLiteral("GridArticole"));
        grid->setGeometry(10, 36, 540, 310);
        grid->SetDataSource(&source);
        grid->SetColor(surface);
        grid->SetFixedColor(dark ? RGB(60, 63, 65) : clBtnFace);
        row.SetColor(dark ? RGB(60, 63, 65) : RGB(255, 255, 225));
        QPalette rowPal = row.palette();
        rowPal.setColor(QPalette::Text, ToQColor(ink));
        row.setPalette(rowPal);
        for (int i = 0; i < grid->Columns().Count(); ++i) {
            TTavrDBColumn* c = grid->Column(i);
            c->SetColor(surface);
            c->FontColor = ink;
            // Read back from the grid, so SetFixedColor has to come before this loop.
            c->Title()->Color = grid->FixedColor();
            c->Title()->FontColor = dark ? RGB(230, 230, 230) : clBtnText;
        }
        TTavrDBColumn* cod = grid->GetColumnByFieldName(QStringLiteral("COD"));
        cod->Title()->SetCaption(QStringLiteral("Furnizor"));
        cod->SetButtonStyle(cbsLookupOnly);
        // COD is matched against the COD of the names table and NUME is what the cell displays, so
        // a code of 10 reads "Furnizor A".
        cod->LookupSource = &lookup;
        cod->SetLookupField(QStringLiteral("COD"));
        cod->SetLookupDisplay(QStringLiteral("NUME"));
        cod->SetWidth(120);
        TTavrDBColumn* den = grid->GetColumnByFieldName(QStringLiteral("DEN"));
        den->SetButtonStyle(cbsComboOnly);
        den->PickList = {QStringLiteral("Articol 1"), QStringLiteral("Articol 2"), QStringLiteral("Articol 3"),
                         QStringLiteral("Articol 4")};
        grid->GetColumnByFieldName(QStringLiteral("PRET"))->DataType = 1;
        grid->GetColumnByFieldName(QStringLiteral("D"))->DataType = 2;
        grid->SetHasRefreshButton(false);
        // Called by hand after the columns have their styles, lookup and types, and before the
        // filter row is tied to the grid.
        grid->InitForLoaded();
        grid->SetOptions(grid->Options() | dgEditing);
        grid->FilterRow().UseFilter = true;
        grid->FilterRow().SetFilterGrid(&row);
        grid->FilterRow().InitFilter();
        host.show();
        grid->SetSiglaName(QStringLiteral("sigla"));
        // The filter row keeps the articles of 4.5 and more.
        row.SetCells(grid->FilterRow().FilterCellOf(grid->GetColumnByFieldName(QStringLiteral("PRET"))->Index()), 0,
                     QStringLiteral(">=4,5"));
        // Writing the term into the cell does not stand for filtering here; this call applies it.
        // The term has a decimal comma.
        grid->FilterRow().DoFiltrate();
        // Stops the test when no filter took hold, so a picture of the unfiltered grid cannot pass
        // for the filtered one.
        ASSERT_TRUE(grid->FilterRow().HasFilterList());
        const QImage filtered = host.grab().toImage();

        // The lookup-only cell being edited, then the combo-only cell with its list open.
        table->First();
        grid->SetSelectedIndex(cod->Index());
        grid->SetEditorMode(true);
        ASSERT_NE(grid->InplaceEditor(), nullptr);
        const QImage lookupCell = host.grab().toImage();
        grid->SetSelectedIndex(den->Index());
        grid->SetEditorMode(true);
        auto* editor = qobject_cast<TTavrDBGridInplaceEdit*>(grid->InplaceEditor());
        ASSERT_NE(editor, nullptr);
        // sendEvent delivers the key before it returns, so the list can be checked on the next
        // line. Return is what drops the list down in this cell.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        ASSERT_TRUE(editor->ListVisible());
        QImage comboCell = host.grab().toImage();
        {
            // The list is a window of its own: it goes where it shows, below the cell.
            QPainter p(&comboCell);
            p.drawImage(host.mapFromGlobal(editor->mapToGlobal(QPoint(0, editor->height()))),
                        editor->PickList()->grab().toImage());
        }
        editor->CloseUp(false);

        // Three pictures side by side with four margins of 10: at 560 pixels a picture the sheet
        // is 3 * 560 + 40 = 1720 wide, and the third starts at 2 * 560 + 30 = 1150.
        QImage sheet(filtered.width() * 3 + 40, filtered.height() + 20, QImage::Format_ARGB32);
        sheet.fill(dark ? QColor(20, 20, 22) : QColor(200, 200, 200));
        QPainter p(&sheet);
        p.drawImage(10, 10, filtered);
        p.drawImage(filtered.width() + 20, 10, lookupCell);
        p.drawImage(2 * filtered.width() + 30, 10, comboCell);
        p.end();
        ASSERT_TRUE(
            sheet.save(ArtifactFile(QStringLiteral("gridcompletion_") + ThemeModeName(mode) + QStringLiteral(".png"))));
        // No event loop runs between the passes, so objects given to deleteLater would pile up.
        // They are deleted here, while the theme of the pass still holds.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
