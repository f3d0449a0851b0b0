// The grid's configuration tools as a person sees them, in each theme: the
// filter row in use, the grid in configuration mode with its menu, the
// colouring rule editor and the column dialog, in one picture.
#include "GridTestSupport.h"
#include "framework/grid/TavrColorare.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include "framework/core/CoreState.h"
#include "framework/core/FormatSettings.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/grid/TavrColorariGrid.h"
#include "framework/grid/TavrSelCol.h"
#include "framework/grid/TavrStringGrid.h"
#include "framework/look/LookState.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrImageSource.h"
#include "framework/look/TavrTheme.h"

#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Puts one theme in force for a single pass of a loop and goes back to Normal in the destructor,
// also when an ASSERT leaves the test half way.
class TConfigTheme {
public:
    explicit TConfigTheme(TTavrThemeMode mode)
    {
        qputenv("ZQE_THEME", ThemeModeName(mode).toUtf8());
        InitThemeUnit();
    }
    ~TConfigTheme()
    {
        // Closing and starting the unit again under "Normal" comes before the variable is removed,
        // because InitThemeUnit takes no mode of its own.
        qputenv("ZQE_THEME", "Normal");
        DoneThemeUnit();
        InitThemeUnit();
        qunsetenv("ZQE_THEME");
    }
};

// The window behind a picture, in the theme's background.
void PaintHost(QWidget& host, QSize size, bool dark)
{
    host.resize(size);
    // palette() gives a value to copy and change, which has no effect on the window until
    // setPalette hands it back.
    QPalette pal = host.palette();
    pal.setColor(QPalette::Window, dark ? QColor(43, 45, 48) : QColor(240, 240, 240));
    host.setPalette(pal);
    host.setAutoFillBackground(true);
}

} // namespace

TEST(GridConfigScreenshot, FilterRowRuleEditorColumnDialogAndConfigurationMode)
{
    // The first local of the test and therefore the last destroyed, once the grids and themes of
    // all passes are gone.
    TStateGuard state{LookState, CoreState, FormatSettings()};
    SetProgramFormats();
    ImageSource = std::make_unique<TTavrImageSource>();
    for (const TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        TConfigTheme theme(mode);
        // Each picture starts without a stored layout.
        TempExeFolder folder;
        // The file name is appended straight to this prefix, hence the slash. Leaving
        // configuration mode at the end of a pass writes a layout, and with one shared folder the
        // Light pass would start from the layout of the Normal one.
        ConfigFolderPrefix = folder.Path() + QLatin1Char('/');
        const bool dark = mode == TTavrThemeMode::Dark;
        QWidget host;
        PaintHost(host, QSize(560, 330), dark);
        auto table = Articles(Codes(24));
        TDataSource source;
        source.SetDataSet(table.get());
        TTavrStringGrid row(&host);
        row.setGeometry(10, 10, 540, 24);
        auto* grid = new TTavrDBGrid(&host);
        // The object name is part of the layout's file name, so it is set before InitConfig.
        grid->setObjectName(QStringLiteral("GridArticole"));
        grid->setGeometry(10, 36, 540, 280);
        grid->SetDataSource(&source);
        grid->SetColor(dark ? RGB(43, 45, 48) : clWindow);
        grid->SetFixedColor(dark ? RGB(60, 63, 65) : clBtnFace);
        // The row's text takes a colour that reads on the row's own.
        row.SetColor(dark ? RGB(60, 63, 65) : RGB(255, 255, 225));
        for (int i = 0; i < grid->Columns().Count(); ++i) {
            TTavrDBColumn* c = grid->Column(i);
            // The columns copy the grid's own colours, so SetColor and SetFixedColor must have run
            // before this loop.
            c->SetColor(grid->Color());
            c->FontColor = dark ? RGB(230, 230, 230) : clWindowText;
            c->Title()->Color = grid->FixedColor();
            c->Title()->FontColor = dark ? RGB(230, 230, 230) : clBtnText;
        }
        grid->GetColumnByFieldName(QStringLiteral("PRET"))->DataType = 1;
        grid->GetColumnByFieldName(QStringLiteral("D"))->DataType = 2;
        grid->GetColumnByFieldName(QStringLiteral("COD"))->DataType = 1;
        grid->SetHasRefreshButton(false);
        grid->InitForLoaded();
        grid->FilterRow().UseFilter = true;
        grid->FilterRow().SetFilterGrid(&row);
        // The "?" asks for a name built from form, grid and document, here
        // "FrmArticole_GridArticole_Lista".
        grid->Config().InitConfig(QStringLiteral("FrmArticole"), QStringLiteral("Lista"), QStringLiteral("?"));
        // Two rules are added so that the editor has a list to show. This one is on PRET and keeps
        // the domain it was created with; the next is on DEN, names its domain and also sets bold.
        TTavrColorareRegula* rule = grid->ColorRules()->Add();
        rule->Camp = QStringLiteral("PRET");
        rule->Op = coMaiMare;
        rule->SetValoare1(QStringLiteral("20"));
        rule->Culoare = dark ? RGB(30, 90, 50) : RGB(200, 240, 200);
        TTavrColorareRegula* cell = grid->ColorRules()->Add();
        cell->Camp = QStringLiteral("DEN");
        cell->Domeniu = cdCelula;
        cell->Op = coContine;
        cell->SetValoare1(QStringLiteral("1"));
        cell->Culoare = dark ? RGB(120, 70, 20) : RGB(255, 214, 153);
        cell->Bold = true;
        host.show();
        // FilterCellOf turns a column's index into the index of its cell in the filter row; the
        // two are not taken to be equal.
        row.SetCells(grid->FilterRow().FilterCellOf(grid->GetColumnByFieldName(QStringLiteral("PRET"))->Index()), 0,
                     QStringLiteral(">=10"));
        row.SetCells(grid->FilterRow().FilterCellOf(grid->GetColumnByFieldName(QStringLiteral("DEN"))->Index()), 0,
                     QStringLiteral("ARTICOL 1;ARTICOL 2"));
        // The cells above merely hold text until this call filters by both terms.
        grid->FilterRow().DoFiltrate();
        // The same click enters and leaves the mode. The menu grabbed below belongs to the mode,
        // so the pictures are taken between this click and the one after the dialogs.
        grid->Config().BConfigClick();
        ASSERT_TRUE(grid->Config().ConfigState());
        const QImage gridShot = host.grab().toImage();
        ASSERT_NE(grid->PopupMenu, nullptr);
        // The menu is drawn without being opened, so its style and its size have to be settled by
        // hand before it is grabbed.
        grid->PopupMenu->ensurePolished();
        grid->PopupMenu->adjustSize();
        const QImage menuShot = grid->PopupMenu->grab().toImage();

        // The picture is declared outside the block because the form is a local inside it: the
        // form is gone before the next dialog is built, the image stays.
        QImage rulesShot;
        {
            TFrmColorariGrid rules(grid);
            rules.show();
            rules.Select(1);
            rulesShot = rules.grab().toImage();
        }
        QImage columnsShot;
        {
            // Changed after the grid's picture was taken, so the new title appears in the column
            // dialog and not in that picture.
            grid->GetColumnByFieldName(QStringLiteral("COD"))->Title()->SetCaption(QStringLiteral("Cod articol"));
            TFrmSelCol columns(grid);
            columns.Slim = true;
            for (QWidget* p : {columns.PPrincipale, columns.PSecundare, columns.PTertiare})
                p->hide();
            // The show handler is called directly, ahead of show(). The size is set after it, so
            // the picture is 900 by 560 whatever the handler did to the form.
            columns.TavrDBEditFormShow();
            columns.resize(900, 560);
            columns.show();
            // Row 1 is the second one. Setting the current row in code is no click, so the click
            // handler is called by hand to bring up the details of that row.
            columns.Baza->setCurrentRow(1);
            columns.BazaClick(columns.Baza);
            columnsShot = columns.grab().toImage();
            // The two-line reset captions stand whole.
            for (TTavrGlassButton* reset : {columns.BResetAlign, columns.BReset})
                EXPECT_GE(reset->height(), 2 * reset->fontMetrics().lineSpacing()) << reset->Caption().toStdString();
        }
        // Leaves configuration mode while the grid and the folder of this pass still exist; the
        // layout is written into that folder.
        grid->Config().BConfigClick();

        // The width is the larger of two needs: grid and menu side by side with three margins, or
        // the wider dialog with two. A grid of 560 and a menu of 200 need 790, a dialog of 900
        // needs 920, so 920 wins. The height stacks three pictures with four margins of 10.
        QImage sheet(
            std::max(gridShot.width() + menuShot.width() + 30, std::max(rulesShot.width(), columnsShot.width()) + 20),
            gridShot.height() + rulesShot.height() + columnsShot.height() + 40, QImage::Format_ARGB32);
        sheet.fill(dark ? QColor(30, 31, 34) : QColor(210, 210, 210));
        QPainter p(&sheet);
        p.drawImage(10, 10, gridShot);
        p.drawImage(gridShot.width() + 20, 40, menuShot);
        p.drawImage(10, gridShot.height() + 20, rulesShot);
        p.drawImage(10, gridShot.height() + rulesShot.height() + 30, columnsShot);
        p.end();
        ASSERT_TRUE(
            sheet.save(ArtifactFile(QStringLiteral("gridconfig_") + ThemeModeName(mode) + QStringLiteral(".png"))));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The filter row in each theme with a cell being typed, and a combo-only
// cell's list dropped down: the list takes the cell's colours, also in Dark
// (tests/artifacts/grid_filterrow_<theme>.png).
TEST(GridConfigScreenshot, FilterRowAndDroppedListInTheThreeThemes)
{
    TStateGuard state{LookState, CoreState, FormatSettings()};
    SetProgramFormats();
    // InitConfig is not called in this test, so the passes read and write no layout and need no
    // folder of their own.
    for (const TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        TConfigTheme theme(mode);
        const bool dark = mode == TTavrThemeMode::Dark;
        QWidget host;
        PaintHost(host, QSize(440, 200), dark);
        auto table = Articles(Codes(8));
        TDataSource source;
        source.SetDataSet(table.get());
        TTavrStringGrid row(&host);
        row.setGeometry(10, 10, 420, 24);
        row.SetColor(dark ? RGB(60, 63, 65) : RGB(255, 255, 225));
        auto* grid = new TTavrDBGrid(&host);
        grid->setGeometry(10, 36, 420, 150);
        grid->SetDataSource(&source);
        // Editing is added to the options the grid already has, so the DEN cell can open its
        // editor.
        grid->SetOptions(grid->Options() | dgEditing);
        grid->SetColor(dark ? RGB(43, 45, 48) : clWindow);
        grid->SetFixedColor(dark ? RGB(60, 63, 65) : clBtnFace);
        for (int i = 0; i < grid->Columns().Count(); ++i) {
            TTavrDBColumn* c = grid->Column(i);
            c->SetColor(grid->Color());
            c->FontColor = dark ? RGB(230, 230, 230) : clWindowText;
            c->Title()->Color = grid->FixedColor();
            c->Title()->FontColor = dark ? RGB(230, 230, 230) : clBtnText;
        }
        TTavrDBColumn* den = grid->GetColumnByFieldName(QStringLiteral("DEN"));
        den->SetButtonStyle(cbsComboOnly);
        den->PickList = {QStringLiteral("Articol 10"), QStringLiteral("Articol 20"), QStringLiteral("Masa"),
                         QStringLiteral("Scaun")};
        grid->GetColumnByFieldName(QStringLiteral("PRET"))->DataType = 1;
        grid->InitForLoaded();
        grid->FilterRow().UseFilter = true;
        grid->FilterRow().SetFilterGrid(&row);
        host.show();
        row.SetCells(grid->FilterRow().FilterCellOf(grid->GetColumnByFieldName(QStringLiteral("PRET"))->Index()), 0,
                     QStringLiteral(">=10"));
        // The DEN cell of the row is made current, opened and given text, in that order, since the
        // editor belongs to the current cell. DoFiltrate is not called: the picture shows a term
        // still being typed.
        row.SetCol(grid->FilterRow().FilterCellOf(den->Index()));
        row.SetEditorMode(true);
        row.InplaceEditor()->setText(QStringLiteral("ARTICOL"));
        // The row keeps its typed text while the selection, the focus and then the editor move to
        // the grid's own DEN cell.
        grid->SetSelectedIndex(den->Index());
        grid->setFocus();
        grid->SetEditorMode(true);
        auto* editor = qobject_cast<TInplaceEdit*>(grid->InplaceEditor());
        ASSERT_NE(editor, nullptr);
        // Opens the list by a direct call instead of a key press; the check below confirms that it
        // shows.
        editor->DropDown();
        ASSERT_TRUE(editor->ListVisible());
        // The list is the cell's: its colours, not the application's.
        EXPECT_EQ(editor->PickList()->palette().color(QPalette::Base), editor->palette().color(QPalette::Base));
        EXPECT_EQ(editor->PickList()->palette().color(QPalette::Text), editor->palette().color(QPalette::Text));
        const QImage hostShot = host.grab().toImage();
        const QImage listShot = editor->PickList()->grab().toImage();
        // The list is a window of its own, so its position is in screen coordinates and
        // host.grab() does not contain it. The position is turned into the host's coordinates and
        // read before CloseUp, while the list is still in place.
        const QPoint listAt = host.mapFromGlobal(editor->PickList()->pos());
        editor->CloseUp(false);
        // Needs no fill: the host's picture has the same size and covers the sheet, and the list
        // is drawn over it.
        QImage sheet(hostShot.size(), QImage::Format_ARGB32);
        QPainter p(&sheet);
        p.drawImage(0, 0, hostShot);
        p.drawImage(listAt, listShot);
        p.end();
        ASSERT_TRUE(
            sheet.save(ArtifactFile(QStringLiteral("grid_filterrow_") + ThemeModeName(mode) + QStringLiteral(".png"))));
    }
}
