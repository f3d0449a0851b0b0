// The design surface over a data edit form of the test server: the mirror
// of the form's controls, saving the changes as the two design files that
// the form applies at its next show, cancelling, the configured actions of
// the document type, and designing that survives what goes wrong.
#include "DesignSurfaceSupport.h"

#include "framework/controls/TavrActiveMemo.h"
#include "framework/controls/TavrDBLookup.h"
#include "framework/core/TavrDesignMarks.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/designer/DesignCreators.h"
#include "framework/forms/TavrFormDesign.h"
#include "framework/look/LookStartup.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrTheme.h"
#include "framework/look/TavrTouchButton.h"
#include "framework/data/TavrDBSQLTable.h"
#include "platform/Component.h"
#include "platform/ControlColors.h"
#include "platform/Exceptions.h"
#include "platform/PlatformState.h"
#include "platform/Theming.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "support/ReadOnlyFolder.h"
#include "look/LookTestSupport.h"

#include <QFileInfo>
#include <QLabel>
#include <QTimer>

namespace {
QList<QLabel*> Grips(QWidget* parent)
{
    QList<QLabel*> out;
    for (QLabel* l : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (ComponentTag(l) == DesignMarkTag && l->objectName().contains(QLatin1String("Sel")))
            out.append(l);
    return out;
}
} // namespace

TEST_F(DesignSurfaceTest, TheMirrorHasTheFormsControlsAndSkipsHiddenTabs)
{
    TForm f(Conn.get());
    TDesignForm& s = Open(f);
    EXPECT_EQ(s.objectName(), QStringLiteral("FrmMacheta"));
    for (const char* name :
         {"PMaster", "LNumar", "ENumar", "ENota", "PSide", "EAlta", "TPagini", "SVizibil", "GDocumente"}) {
        SCOPED_TRACE(name);
        QWidget* m = Mirror(name);
        ASSERT_NE(m, nullptr);
        EXPECT_NE(DesignKindOf(m), 0);
        EXPECT_TRUE(m->toolTip().isEmpty()) << "the identity is no text";
    }
    EXPECT_EQ(Mirror("SAscuns"), nullptr);
    EXPECT_EQ(Mirror<TTavrTabCtrl32>("TPagini")->PageCount(), 1);
    EXPECT_EQ(s.SourceOf(Mirror("ENumar")), f.Number);
    EXPECT_EQ(Mirror("ENumar")->geometry(), f.Number->geometry());
    EXPECT_EQ(Mirror("ENumar")->parentWidget(), Mirror("PMaster"));
    EXPECT_EQ(Mirror<TTavrActiveMemo>("LNumar")->Text(), QStringLiteral("Numar"));
    EXPECT_EQ(Mirror<TTavrDBActiveEdit>("ENumar")->DataSource(), f.Form.MainSource.data());
    // The baseline holds a row for the form and every mirrored control.
    EXPECT_EQ(s.OrigDesignTbl->RecordCount(), 1 + 9);
}

// A grid's configuration button (its caption from the catalogue, an arrow,
// no tab stop) belongs to the grid and is left out of the mirror; a touch
// button that differs in any of the three is a control of the design.
TEST_F(DesignSurfaceTest, TheGridsConfigurationButtonIsLeftOutOfTheMirror)
{
    const QString config = MLCtrl32()->Text(QStringLiteral("mlConfigurareGrila"));
    ASSERT_EQ(config, QStringLiteral("Configurare grila"));
    struct TCase {
        const char* Name;
        QString Caption;
        TTavrButtonKind Kind;
        bool TabStop, Mirrored;
    };
    const TCase cases[] = {
        {"BConfig", config, mkSagRight, false, false},
        {"BCuTab", config, mkSagRight, true, true},
        {"BAltTip", config, mkCustom, false, true},
        {"BAltText", QStringLiteral("Configurare"), mkSagRight, false, true},
    };
    TForm f(Conn.get(), 1, [&cases](TForm& form) {
        form.Grid->SetHasRefreshButton(false);
        form.Grid->Config().InitRunTimeConfig(QStringLiteral("FrmMacheta"), QStringLiteral("?"), QStringLiteral("?"));
        int top = 40;
        for (const TCase& c : cases) {
            auto* b = new TTavrTouchButton(form.Side);
            TForm::Name(b, c.Name, {140, top, 40, 20});
            b->SetKind(c.Kind);
            b->setText(c.Caption);
            b->setFocusPolicy(c.TabStop ? Qt::TabFocus : Qt::NoFocus);
            top += 22;
        }
    });
    ASSERT_NE(f.Grid->Config().BConfig(), nullptr);
    EXPECT_EQ(f.Grid->Config().BConfig()->Caption(), config) << "the grid and the designer read the same text";
    Open(f);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Mirror(c.Name) != nullptr, c.Mirrored);
    }
    for (auto* b : Surface->findChildren<TTavrTouchButton*>())
        EXPECT_FALSE(b->Caption() == config && b->Kind() == mkSagRight && b->focusPolicy() == Qt::NoFocus)
            << b->objectName().toStdString();
}

TEST_F(DesignSurfaceTest, SaveWritesTheChangesAndTheFormShowsThemAgain)
{
    {
        TForm f(Conn.get());
        TDesignForm& s = Open(f);
        QWidget* number = Mirror("ENumar");
        // A press in the middle moves the control it selects.
        Input::Drag(number, QPoint(60, 10), QPoint(90, 30));
        EXPECT_EQ(number->pos(), QPoint(130, 30));
        EXPECT_EQ(s.Selection()->Current(), number);
        s.ColorSelected(Mirror("LNumar"), 0x00FF00);
        DesignerState.DesignDropKind = dtDBLookup;
        Input::Click(Mirror("PMaster"), Qt::LeftButton, QPoint(20, 120));
        EXPECT_EQ(DesignerState.DesignDropKind, 0);
        auto* lookup = qobject_cast<TTavrDBLookup*>(s.Selection()->Current());
        ASSERT_NE(lookup, nullptr);
        EXPECT_TRUE(IsDesigned(lookup));
        EXPECT_EQ(lookup->pos(), QPoint(20, 120));
        s.BSaveClick();
        EXPECT_TRUE(s.Salvat);
    }
    const auto company = StoredRows(CompanyFile());
    ASSERT_EQ(company.size(), 1);
    const TStoredRow added = company.first();
    EXPECT_EQ(added.Tip, dtDBLookup);
    EXPECT_EQ(added.Custom, 1);
    EXPECT_EQ(added.Mask, DesignAllColumns);
    EXPECT_EQ(added.Values[dcParentName].toString(), QStringLiteral("PMaster"));
    const auto general = StoredRows(GeneralFile());
    EXPECT_EQ(general.keys(), (QStringList{"ENumar", "LNumar"}));
    EXPECT_EQ(general["ENumar"].Mask, BitOf(dcLeft) | BitOf(dcTop));
    EXPECT_EQ(general["ENumar"].Values[dcLeft].toInt(), 130);
    EXPECT_EQ(general["LNumar"].Mask & BitOf(dcColor), BitOf(dcColor));
    EXPECT_EQ(general["LNumar"].Values[dcColor].toInt(), 0x00FF00);
    EXPECT_EQ(general["LNumar"].Mask & ~(BitOf(dcColor) | BitOf(dcParentColor)), 0);

    TForm again(Conn.get());
    EXPECT_EQ(again.Number->pos(), QPoint(130, 30));
    EXPECT_EQ(ControlColor(again.Label), TColor(0x00FF00));
    QList<TTavrDBLookup*> lookups;
    for (auto* l : again.Master->findChildren<TTavrDBLookup*>())
        if (IsDesigned(l))
            lookups.append(l);
    ASSERT_EQ(lookups.size(), 1);
    EXPECT_EQ(lookups[0]->pos(), QPoint(20, 120));
    EXPECT_TRUE(Shown.Texts.isEmpty()) << Shown.Texts.join(QLatin1Char(';')).toStdString();
}

TEST_F(DesignSurfaceTest, CancelWritesNothingAndTheFormComesBack)
{
    TForm f(Conn.get());
    QTimer::singleShot(0, [] {
        TDesignForm* s = DesignerState.RunningDesignForm;
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(DesignerActive);
        QWidget* number = s->findChild<QWidget*>(QStringLiteral("ENumar"));
        Input::Drag(number, QPoint(60, 10), QPoint(90, 30));
        s->Close1Click();
    });
    ShowDesignForm(&f.Form);
    EXPECT_EQ(DesignerState.RunningDesignForm, nullptr);
    EXPECT_FALSE(DesignerActive);
    EXPECT_FALSE(QFileInfo::exists(CompanyFile()));
    EXPECT_FALSE(QFileInfo::exists(GeneralFile()));
    EXPECT_EQ(f.Number->pos(), QPoint(100, 10));
    EXPECT_TRUE(f.Form.findChildren<TDesignForm*>().isEmpty());
}

TEST_F(DesignSurfaceTest, ASaveWithoutChangesDeletesTheCompanyFile)
{
    TMemTable old;
    MakeTblDesign(old);
    QVariantList row;
    for (int c = 0; c < DesignColumnCount; ++c)
        row.append(QVariant());
    row[dcCustom] = 1, row[dcTip] = dtActiveEdit, row[dcName] = QStringLiteral("EVechi");
    row[dcParentName] = QStringLiteral("PNimic"), row[dcNULL] = 0;
    old.AppendRecord(row);
    ASSERT_TRUE(SaveDesignFile(CompanyFile(), old));
    TForm f(Conn.get());
    TDesignForm& s = Open(f);
    s.BSaveClick();
    EXPECT_FALSE(QFileInfo::exists(CompanyFile()));
    EXPECT_TRUE(StoredRows(GeneralFile()).isEmpty());
}

TEST_F(DesignSurfaceTest, AControlChangedBackKeepsTheChangeOfTheStoredDesign)
{
    // The stored design moved the note; moving it back to where it was
    // designed still stores the row, with the bit of the stored design.
    {
        TForm f(Conn.get());
        TDesignForm& s = Open(f);
        Mirror("ENota")->move(150, 40);
        s.BSaveClick();
    }
    TForm f(Conn.get());
    ASSERT_EQ(f.Note->pos(), QPoint(150, 40));
    TDesignForm& s = Open(f);
    EXPECT_EQ(Mirror("ENota")->pos(), QPoint(150, 40));
    Mirror("ENota")->move(100, 40);
    s.BSaveClick();
    const auto general = StoredRows(GeneralFile());
    ASSERT_TRUE(general.contains(QStringLiteral("ENota")));
    EXPECT_EQ(general["ENota"].Mask & BitOf(dcLeft), BitOf(dcLeft));
    EXPECT_EQ(general["ENota"].Values[dcLeft].toInt(), 100);
}

// The action texts as the save stores them: a text that held a byte-order
// mark is stored without it and trimmed; one with only surrounding blanks
// is stored as typed.
TEST_F(DesignSurfaceTest, TheActionsOfTheDocumentTypeAreStoredTrimmed)
{
    struct TCase {
        QString Typed, Stored;
    };
    const TCase cases[] = {
        {QStringLiteral("\uFEFFSELECT 3 "), QStringLiteral("SELECT 3")},
        {QStringLiteral("\uFEFF SELECT 4\uFEFF\t"), QStringLiteral("SELECT 4")},
        {QStringLiteral("SELECT 5\uFEFF"), QStringLiteral("SELECT 5")},
        {QStringLiteral(" \uFEFF"), QString()},
        {QStringLiteral("  SELECT 6  "), QStringLiteral("  SELECT 6  ")},
        {QStringLiteral("SELECT 7"), QStringLiteral("SELECT 7")},
    };
    TForm f(Conn.get(), 1001);
    TDesignForm& s = Open(f);
    EXPECT_EQ(s.TipDoc, 1001);
    ASSERT_TRUE(s.TblActions->Active());
    EXPECT_EQ(s.TblActions->RecordCount(), 1);
    int key = 0;
    for (const TCase& c : cases) {
        s.TblActions->Append();
        EXPECT_EQ(s.TblActions->Fields()[0]->AsInteger(), --key) << "a temporary key of its own";
        s.TblActions->Fields()[5]->SetAsString(c.Typed);
        s.TblActions->Post();
    }
    s.BSaveClick();
    TDBQuery stored;
    stored.SetConnection(Conn.get());
    stored.SetSQL(
        QStringLiteral("SELECT codcfgactions, coalesce(sqlite, '') FROM demo.cfgactions WHERE tipdoc = 1001"));
    stored.Open();
    QStringList texts;
    for (stored.First(); !stored.Eof(); stored.Next()) {
        EXPECT_GT(stored.Fields()[0]->AsInteger(), 0);
        texts.append(stored.Fields()[1]->AsString());
    }
    QStringList expected{QStringLiteral("SELECT 1")};
    for (const TCase& c : cases)
        expected.append(c.Stored);
    texts.sort();
    expected.sort();
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(s.TblActions->RecordCount(), 1 + int(std::size(cases))) << "fetched again";
}

// In the Light and Dark themes the surface showed the theme's stand-ins
// for the designed colours (a colour picked as 3D3939 showed as 9E9C9C in
// Light, 1E1C1C in Dark) though the design kept the colour picked. The
// surface shows the designed colours in every theme: the form's own, a new
// panel's and a picked one; the design keeps them, and the form shows them
// as they are without a theme.
TEST_F(DesignSurfaceTest, TheSurfaceShowsAndTheDesignKeepsTheDesignedColoursInEveryTheme)
{
    InitLookUnit();
    QString panelName;
    for (TTavrThemeMode mode : {TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        SCOPED_TRACE(ThemeModeName(mode).toStdString());
        QFile::remove(CompanyFile());
        QFile::remove(GeneralFile());
        TThemeModeScope theme(mode);
        TForm f(Conn.get());
        TDesignForm& s = Open(f);
        EXPECT_EQ(ControlColor(Mirror("PMaster")), TColor(0xE0E0E0));
        EXPECT_EQ(ControlColor(Mirror("PSide")), TColor(0xD0E0F0));
        DesignerState.DesignDropKind = dtPaintedPanel;
        Input::Click(Mirror("PMaster"), Qt::LeftButton, QPoint(20, 120));
        auto* panel = qobject_cast<TTavrPaintedPanel*>(s.Selection()->Current());
        ASSERT_NE(panel, nullptr);
        panelName = panel->objectName();
        EXPECT_NE(ThemeColor(0xC0C0C0, false), TColor(0xC0C0C0));
        EXPECT_EQ(ControlColor(panel), TColor(0xC0C0C0));
        s.ColorSelected(panel, 0x3D3939);
        EXPECT_EQ(ControlColor(panel), TColor(0x3D3939));
        // What the surface paints inside the panel, off its caption, is the colour picked.
        EXPECT_EQ(FromQColor(panel->grab().toImage().pixelColor(12, 8)), TColor(0x3D3939));
        s.ColorSelected(Mirror("LNumar"), 0x808080);
        EXPECT_EQ(ControlColor(Mirror("LNumar")), TColor(0x808080));
        s.BSaveClick();
        EXPECT_EQ(ControlColor(panel), TColor(0x3D3939)) << "as designed after the save";
    }
    const auto company = StoredRows(CompanyFile());
    ASSERT_TRUE(company.contains(panelName));
    EXPECT_EQ(company[panelName].Values[dcColor].toInt(), 0x3D3939);
    const auto general = StoredRows(GeneralFile());
    EXPECT_EQ(general.keys(), QStringList{QStringLiteral("LNumar")}) << "the form's own colours are no change";
    EXPECT_EQ(general["LNumar"].Values[dcColor].toInt(), 0x808080);

    TForm again(Conn.get());
    EXPECT_EQ(ControlColor(again.Label), TColor(0x808080));
    auto* panel = again.Master->findChild<TTavrPaintedPanel*>(panelName);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(ControlColor(panel), TColor(0x3D3939));
}

// Mend: the actions used to go to the server before the files were written,
// so a server error cost the operator the whole layout.
TEST_F(DesignSurfaceTest, AnActionsErrorLeavesTheLayoutSavedAndSaysSo)
{
    Conn->ExecSQL(QStringLiteral("ALTER FUNCTION demo.pkg_cfgtables_post_cfgactions() RENAME TO post_ascuns"));
    AtScopeEnd back([this] {
        Conn->ExecSQL(QStringLiteral("ALTER FUNCTION demo.post_ascuns() RENAME TO pkg_cfgtables_post_cfgactions"));
    });
    TForm f(Conn.get(), 1001);
    TDesignForm& s = Open(f);
    Mirror("ENota")->move(150, 40);
    try {
        s.BSaveClick();
        ADD_FAILURE() << "the actions error is reported";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Macheta a fost salvata"))) << e.Message().toStdString();
    }
    EXPECT_TRUE(s.Salvat);
    const auto general = StoredRows(f.Form.DesignTblNameAll);
    ASSERT_TRUE(general.contains(QStringLiteral("ENota")));
    EXPECT_EQ(general["ENota"].Values[dcLeft].toInt(), 150);
}

TEST_F(DesignSurfaceTest, AFolderThatCannotBeWrittenKeepsTheOldFiles)
{
    {
        TForm f(Conn.get());
        TDesignForm& s = Open(f);
        Mirror("ENota")->move(150, 40);
        s.BSaveClick();
    }
    const QByteArray before = [this] {
        QFile file(GeneralFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    TForm f(Conn.get());
    TDesignForm& s = Open(f);
    Mirror("ENota")->move(10, 40);
    {
        TReadOnlyFolder readOnly(Exe.Path());
        s.BSaveClick();
    }
    EXPECT_FALSE(s.Salvat);
    QFile file(GeneralFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(Shown.Texts.size(), 1) << "the save reported once: the pair is written as one";
    EXPECT_EQ(QDir(Exe.Path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file left";
}

TEST_F(DesignSurfaceTest, AControlDeletedWhileSelectedTakesItsGripsAndTheSaveGoesOn)
{
    TForm f(Conn.get());
    TDesignForm& s = Open(f);
    QWidget* note = Mirror("ENota");
    Input::Click(note, Qt::LeftButton, QPoint(60, 10));
    ASSERT_EQ(s.Selection()->Current(), note);
    ASSERT_EQ(Grips(Mirror("PMaster")).size(), 8);
    delete note;
    EXPECT_EQ(s.Selection()->Current(), &s);
    EXPECT_TRUE(Grips(Mirror("PMaster")).isEmpty());
    s.MoveSelected(1, 5);
    s.BSaveClick();
    EXPECT_TRUE(s.Salvat);
}

TEST_F(DesignSurfaceTest, AFormClosedWhileTheDesignerIsOpenEndsItQuietly)
{
    auto* f = new TForm(Conn.get());
    QTimer::singleShot(0, [f] { delete f; });
    ShowDesignForm(&f->Form);
    EXPECT_EQ(DesignerState.RunningDesignForm, nullptr);
    EXPECT_FALSE(DesignerActive);
    EXPECT_FALSE(QFileInfo::exists(GeneralFile()));
}

TEST_F(DesignSurfaceTest, TheFormsSwitchOpensTheDesignerOverIt)
{
    TForm f(Conn.get());
    bool opened = false;
    QTimer::singleShot(0, [&opened, &f] {
        TDesignForm* s = DesignerState.RunningDesignForm;
        opened = s && s->SourceFrm == &f.Form && s->isVisible();
        if (s)
            s->close();
    });
    f.Form.SwitchHideMode();
    EXPECT_TRUE(opened);
    EXPECT_EQ(DesignerState.RunningDesignForm, nullptr);
}

TEST_F(DesignSurfaceTest, AFormShownWhileTheDesignerIsOpenAppliesNoDesign)
{
    {
        TForm f(Conn.get());
        TDesignForm& s = Open(f);
        Mirror("ENota")->move(150, 40);
        s.BSaveClick();
    }
    TForm f(Conn.get());
    ASSERT_EQ(f.Note->pos(), QPoint(150, 40));
    Open(f);
    TForm other(Conn.get());
    EXPECT_EQ(other.Note->pos(), QPoint(100, 40));
}

// With the tab-sheet kind armed, a click on the strip of a selected tab
// control on a panel reached the panel as well: the panel took the
// selection and the drop, which made nothing and disarmed the kind. The
// click does nothing at all, on a panel as on the form; on a tab control
// not yet selected it selects that tab control (not its panel) and adds
// the sheet.
TEST_F(DesignSurfaceTest, AClickOnATabStripWithTheSheetKindArmed)
{
    TForm f(Conn.get(), 1, [](TForm& f) {
        auto* tabs = new TTavrTabCtrl32(f.Master);
        TForm::Name(tabs, "TInPanou", {240, 100, 150, 100});
        auto* page = new TTavrTabSheet(&f.Form);
        TForm::Name(page, "SPrima", {});
        page->SetCaption(QStringLiteral("Prima"));
        tabs->AddPage(page);
    });
    TDesignForm& s = Open(f);
    const auto click = [](QWidget* w, QPoint at) {
        Input::Press(w, Qt::LeftButton, at);
        Input::Release(w, Qt::LeftButton, at);
    };
    for (const char* name : {"TPagini", "TInPanou"}) {
        auto* tabs = Mirror<TTavrTabCtrl32>(name);
        ASSERT_NE(tabs, nullptr) << name;
        for (QPoint at : {QPoint(30, 10), QPoint(140, 8)}) {
            SCOPED_TRACE(std::string(name) + " at x " + std::to_string(at.x()));
            s.SetObjSelected(&s);
            const int pages = tabs->PageCount();
            DesignerState.DesignDropKind = dtTabSheet;
            click(tabs, at);
            EXPECT_EQ(s.Selection()->Current(), tabs);
            EXPECT_EQ(tabs->PageCount(), pages + 1) << "a tab control not selected takes the sheet";
            EXPECT_EQ(DesignerState.DesignDropKind, 0);

            DesignerState.DesignDropKind = dtTabSheet;
            click(tabs, at);
            EXPECT_EQ(s.Selection()->Current(), tabs);
            EXPECT_EQ(tabs->PageCount(), pages + 1) << "the selected one takes nothing";
            EXPECT_EQ(DesignerState.DesignDropKind, int(dtTabSheet)) << "and the kind stays armed";
        }
    }
    DesignerState.DesignDropKind = 0;
}

// While the designer runs, the controls on its surface are in the design
// state and nothing else is: the mirrored grid paints no indicator picture
// where the form's own grid paints the current row's arrow. Closing the
// designer ends the state.
TEST_F(DesignSurfaceTest, TheSurfacesControlsAreInTheDesignStateWhileItRuns)
{
    TStateGuard platform{PlatformState};
    TForm f(Conn.get());
    f.Documents.First();
    // The indicator cell of the current row, as a set of colours.
    const auto indicator = [](TTavrDBGrid* g) {
        QImage image(g->viewport()->size(), QImage::Format_ARGB32);
        g->viewport()->render(&image);
        const QRect cell = g->GetCellRect(0, g->TitleOffset() + g->DataLink()->ActiveRecord());
        QSet<QRgb> colours;
        for (int y = cell.top() + 1; y < cell.bottom(); ++y)
            for (int x = cell.left(); x < cell.right(); ++x)
                colours.insert(image.pixel(x, y) & 0xFFFFFF);
        return colours.size();
    };
    bool opened = false;
    QTimer::singleShot(0, [&] {
        TDesignForm* s = DesignerState.RunningDesignForm;
        opened = s != nullptr;
        if (!s)
            return;
        auto* mirror = s->findChild<TTavrDBGrid*>(QStringLiteral("GDocumente"));
        EXPECT_NE(mirror, nullptr);
        if (mirror) {
            EXPECT_TRUE(IsDesigning(mirror));
            EXPECT_TRUE(IsDesigning(mirror->viewport()));
            EXPECT_EQ(indicator(mirror), 1) << "no picture on the surface";
        }
        EXPECT_FALSE(IsDesigning(s)) << "the surface itself runs";
        // No form is ever in the design state at run time: the form under
        // the designer keeps its resize indicator and its translation.
        EXPECT_FALSE(IsDesigning(&f.Form));
        EXPECT_FALSE(IsDesigning(f.Grid));
        EXPECT_FALSE(IsDesigning(nullptr));
        EXPECT_GT(indicator(f.Grid), 1) << "the form's grid shows its arrow";
        s->close();
    });
    f.Form.SwitchHideMode();
    ASSERT_TRUE(opened);
    EXPECT_FALSE(PlatformState.IsDesigning) << "the state ends with the designer";
    EXPECT_GT(indicator(f.Grid), 1);
}

// However the designer ends (cancelled with a change unsaved, saved, or its
// form destroyed under it), the design state ends with it, and the next
// designer over the next form has it again on its own mirrors. Escape on
// the surface only selects: the designer and its state go on. The
// inspector, a window of its own, is not designed.
TEST_F(DesignSurfaceTest, TheDesignStateEndsHoweverTheDesignerEndsAndTheNextOneHasItAgain)
{
    TStateGuard platform{PlatformState};
    enum class TEnd { CancelUnsaved, SaveAndClose, FormDestroyed };
    for (const TEnd end : {TEnd::CancelUnsaved, TEnd::SaveAndClose, TEnd::FormDestroyed, TEnd::CancelUnsaved}) {
        SCOPED_TRACE(int(end));
        auto* f = new TForm(Conn.get());
        QPointer<TTavrDBEditForm> form = &f->Form;
        bool designing = false, afterEscape = false;
        QTimer::singleShot(0, [&, f] {
            TDesignForm* s = DesignerState.RunningDesignForm;
            if (!s)
                return;
            auto* grid = s->findChild<TTavrDBGrid*>(QStringLiteral("GDocumente"));
            QWidget* number = s->findChild<QWidget*>(QStringLiteral("ENumar"));
            designing = grid && number && IsDesigning(grid) && IsDesigning(number) && !IsDesigning(f->Grid);
            // The inspector beside the surface runs: its grids filter.
            const QList<TTavrDBGrid*> inspectorGrids =
                s->Inspector ? s->Inspector->findChildren<TTavrDBGrid*>() : QList<TTavrDBGrid*>();
            EXPECT_FALSE(inspectorGrids.isEmpty());
            for (TTavrDBGrid* g : inspectorGrids)
                EXPECT_FALSE(IsDesigning(g));
            Input::Drag(number, QPoint(60, 10), QPoint(90, 30));
            Input::Key(s, Qt::Key_Escape);
            afterEscape = DesignerState.RunningDesignForm == s && IsDesigning(grid);
            switch (end) {
            case TEnd::CancelUnsaved: s->Close1Click(); break;
            case TEnd::SaveAndClose:
                s->BSaveClick();
                s->close();
                break;
            case TEnd::FormDestroyed: delete f; break;
            }
        });
        ShowDesignForm(&f->Form);
        EXPECT_TRUE(designing);
        EXPECT_TRUE(afterEscape);
        EXPECT_EQ(DesignerState.RunningDesignForm, nullptr);
        EXPECT_FALSE(PlatformState.IsDesigning) << "the state ends with the designer";
        if (form) {
            EXPECT_FALSE(IsDesigning(f->Grid));
            delete f;
        }
    }
}
