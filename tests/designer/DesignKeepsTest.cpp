// The designer keeps every design, driven through the design surface and
// its inspector over a form of the test server: texts of any length the
// form has of its own, colours designed under a theme, the data-state
// buttons' kinds, numbers and names the columns can hold, the lookup
// sources a design names, and the actions page's editors while the
// surface is open. The two design files are one save.
#include "DesignSurfaceSupport.h"
#include "forms/PendingDesignSave.h"

#include "framework/controls/TavrDBActiveMemo.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/controls/TavrDBButtons.h"
#include "framework/controls/TavrDBDefNavigatorToolbar.h"
#include "framework/controls/TavrDBLookup.h"
#include "framework/controls/TavrRadioGroup.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/designer/ActionSQLMemo.h"
#include "framework/designer/InspectorActions.h"
#include "framework/grid/SelColor.h"
#include "framework/look/LookStartup.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrTheme.h"
#include "framework/search/SearchState.h"
#include "framework/search/TavrDBDataConnection.h"
#include "framework/search/TavrDBDataViewProps.h"
#include "look/LookTestSupport.h"
#include "platform/ControlColors.h"
#include "support/ReadOnlyFolder.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>

namespace {
QString S(const char* s) { return QString::fromUtf8(s); }

// A design file of added rows, each (kind, name, parent, place) with the
// values a designer writes and the extra columns Set gives.
struct TAddedRow {
    int Kind;
    const char* Name;
    QRect Place;
    std::function<void(QVariantList&)> Set = {};
};
void WriteAdded(const QString& file, std::initializer_list<TAddedRow> added)
{
    TMemTable t;
    MakeTblDesign(t);
    int tree = 0;
    for (const TAddedRow& a : added) {
        QVariantList row;
        for (int c = 0; c < DesignColumnCount; ++c)
            row.append(QVariant());
        row[dcCustom] = 1;
        row[dcTip] = a.Kind;
        row[dcTree] = QStringLiteral("0.00.%1").arg(tree++, 2, 10, QLatin1Char('0'));
        row[dcName] = QLatin1String(a.Name);
        row[dcNULL] = DesignAllColumns;
        row[dcParentName] = QStringLiteral("PMaster");
        row[dcCaption] = QLatin1String(a.Name);
        row[dcCaptionVisible] = true;
        row[dcVisible] = true;
        row[dcAlign] = 0;
        row[dcLeft] = a.Place.x();
        row[dcTop] = a.Place.y();
        row[dcWidth] = a.Place.width();
        row[dcHeight] = a.Place.height();
        row[dcDataSource] = QStringLiteral("BaseDS");
        if (a.Set)
            a.Set(row);
        t.AppendRecord(row);
    }
    t.SaveToFile(file);
}

// The current control's row of the inspector.
TInspectorItem* Row(TFrmObjInspector& insp, const char* caption)
{
    return insp.ObjectInspector->Find(QLatin1String(caption));
}

// Types Text into an integer row's own editor and commits it with Enter.
void TypeIntoRow(TFrmObjInspector& insp, const char* caption, const QString& text)
{
    TInspectorItem* row = Row(insp, caption);
    ASSERT_NE(row, nullptr) << caption;
    const QModelIndex at = insp.ObjectInspector->model()->index(row->Index, 1);
    insp.ObjectInspector->setCurrentIndex(at);
    insp.ObjectInspector->edit(at);
    auto* editor = insp.ObjectInspector->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(editor, &enter);
    // The view commits and closes its editor from the event loop.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

// A form's own long texts (a caption of 150 characters, a radio group whose
// six items pass 100) used to make the surface's first capture raise: the
// surface opened on a cut baseline and every save was refused or lost the
// moves. The texts are kept whole, and the file's column is as wide as its
// longest text, so a reader that knows only 100 refuses it rather than cut.
TEST_F(DesignSurfaceTest, AFormsOwnLongTextsOpenSaveAndReopenWhole)
{
    const QString caption = S("Numarul documentului, asa cum apare pe factura tiparita si pe toate copiile ei, "
                              "inclusiv pe cele trimise clientului prin posta");
    ASSERT_GT(caption.size(), 100);
    const QStringList items{S("Factura fiscala"),      S("Factura proforma"),     S("Aviz de insotire"),
                            S("Chitanta de incasare"), S("Bon de consum intern"), S("Nota de receptie")};
    ASSERT_GT(items.join(QLatin1Char('@')).size(), 100);
    const auto extra = [&](TForm& f) {
        f.Label->SetCaption(caption);
        auto* group = new TTavrCustomRadioGroup(f.Master);
        TForm::Name(group, "RgTipuri", {240, 40, 150, 130});
        group->SetItems(items);
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        TForm f(Conn.get(), 1, extra);
        TDesignForm& s = Open(f);
        EXPECT_TRUE(Shown.Texts.isEmpty()) << Shown.Texts.join(QLatin1Char(';')).toStdString();
        Mirror("LNumar")->move(12 + round, 12);
        Mirror("RgTipuri")->move(240, 42 + round);
        Mirror("ENota")->move(150 + round, 40);
        s.BSaveClick();
        EXPECT_TRUE(s.Salvat);
        EXPECT_TRUE(Shown.Texts.isEmpty())
            << "no text refused, no original record missing: " << Shown.Texts.join(QLatin1Char(';')).toStdString();
    }
    const auto general = StoredRows(GeneralFile());
    ASSERT_TRUE(general.contains(S("LNumar")));
    EXPECT_EQ(general[S("LNumar")].Values[dcCaption].toString(), caption);
    EXPECT_EQ(general[S("LNumar")].Mask, BitOf(dcLeft));
    EXPECT_EQ(general[S("RgTipuri")].Values[dcItems].toString(), items.join(QLatin1Char('@')) + QLatin1Char('@'));
    TMemTable raw;
    raw.LoadFromFile(GeneralFile());
    EXPECT_EQ(raw.FieldDefs()[dcCaption].Size, caption.size()) << "as wide as its longest text";
    EXPECT_EQ(raw.FieldDefs()[dcDataField].Size, 30) << "the standard size where the texts fit";

    TForm again(Conn.get(), 1, extra);
    EXPECT_EQ(again.Label->pos(), QPoint(13, 12));
    EXPECT_EQ(again.Label->Caption(), caption);
    EXPECT_EQ(again.Note->pos(), QPoint(151, 40));
    EXPECT_EQ(again.Form.findChild<QWidget*>(S("RgTipuri"))->pos(), QPoint(240, 43));
}

// In the Light and Dark themes the Color row read the themed mirror, so a
// cancelled picker, or OK on the colour shown, stored the theme's colour as
// designed (a label of EFEFEF became 454545 after Dark).
TEST_F(DesignSurfaceTest, TheColourRowsShowAndKeepTheDesignedColoursInEveryTheme)
{
    InitLookUnit();
    const TColor designed = 0xEFEFEF;
    const auto extra = [](TForm& f) {
        SetControlParentColor(f.Label, false);
        SetControlColor(f.Label, 0xEFEFEF);
        f.Tabs->SetMiddleColor(0xB0C0D0);
    };
    for (TTavrThemeMode mode : {TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        SCOPED_TRACE(int(mode));
        QFile::remove(GeneralFile());
        {
            TThemeModeScope theme(mode);
            TForm f(Conn.get(), 1, extra);
            TDesignForm& s = Open(f);
            TFrmObjInspector* insp = Insp();
            ASSERT_NE(insp, nullptr);
            s.SetObjSelected(Mirror("LNumar"));
            EXPECT_EQ(Row(*insp, "Color")->Value(), QString::number(int(designed)));
            {
                // Closed without a choice, then OK on the colour it opened with.
                ModalScript script(
                    {[](QWidget* w) {
                         QTimer::singleShot(0, w->findChild<QPushButton*>(S("BClose")), &QPushButton::click);
                     },
                     [](QWidget* w) {
                         QTimer::singleShot(0, w->findChild<QPushButton*>(S("BColor")), &QPushButton::click);
                     }});
                ClickRow(*insp, "Color");
                ClickRow(*insp, "Color");
            }
            EXPECT_EQ(Row(*insp, "Color")->Value(), QString::number(int(designed)));
            s.SetObjSelected(Mirror("TPagini"));
            EXPECT_EQ(Row(*insp, "MiddleColor")->Value(), QString::number(0xB0C0D0));
            s.BSaveClick();
        }
        const auto general = StoredRows(GeneralFile());
        if (general.contains(S("LNumar"))) {
            EXPECT_EQ(general[S("LNumar")].Values[dcColor].toInt(), int(designed));
        }
        TForm again(Conn.get(), 1, extra);
        EXPECT_EQ(ControlColor(again.Label), designed);
    }
}

// The data-state touch, nice and plain buttons (kinds 11, 12, 13) were
// mirrored by their base classes and stored as plain buttons after one
// save, losing their inverted state. Mend: each keeps its own kind.
TEST_F(DesignSurfaceTest, DataStateButtonsKeepTheirKindsThroughTwoSaves)
{
    const auto inverted = [](QVariantList& row) { row[dcInvertDSState] = true; };
    WriteAdded(CompanyFile(), {{dtDBTouchButton, "BStare", {10, 60, 80, 30}, inverted},
                               {dtDBNiceButton, "BNice", {100, 60, 80, 30}, inverted},
                               {dtDBButton, "BSalvare", {190, 60, 80, 30}, inverted}});
    const auto extra = [](TForm& f) {
        TForm::Name(new TTavrDBTouchButton(f.Master), "BAtinge", {10, 100, 80, 30});
        TForm::Name(new TTavrDBNiceButton(f.Master), "BFrumos", {100, 100, 80, 30});
        TForm::Name(new TTavrDBButton(f.Master), "BSimplu", {190, 100, 80, 30});
    };
    const std::pair<const char*, int> own[] = {
        {"BAtinge", dtDBTouchButton}, {"BFrumos", dtDBNiceButton}, {"BSimplu", dtDBButton}};
    const std::pair<const char*, int> added[] = {
        {"BStare", dtDBTouchButton}, {"BNice", dtDBNiceButton}, {"BSalvare", dtDBButton}};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        {
            TForm f(Conn.get(), 1, extra);
            TDesignForm& s = Open(f);
            // The data-state nice button's Kind row shows no kind.
            s.SetObjSelected(Mirror("BFrumos"));
            ASSERT_NE(Row(*Insp(), "Kind"), nullptr);
            EXPECT_EQ(Row(*Insp(), "Kind")->Value(), QString());
            s.SetObjSelected(Mirror("BAtinge"));
            EXPECT_FALSE(Row(*Insp(), "Kind")->Value().isEmpty());
            for (const auto& [name, kind] : own)
                Mirror(name)->move(Mirror(name)->x() + 1, 100);
            s.BSaveClick();
        }
        const auto general = StoredRows(GeneralFile());
        for (const auto& [name, kind] : own) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(general.contains(QLatin1String(name)));
            EXPECT_EQ(general[QLatin1String(name)].Tip, kind);
        }
        const auto company = StoredRows(CompanyFile());
        for (const auto& [name, kind] : added) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(company.contains(QLatin1String(name)));
            EXPECT_EQ(company[QLatin1String(name)].Tip, kind);
            EXPECT_TRUE(company[QLatin1String(name)].Values[dcInvertDSState].toBool());
        }
    }
    TForm again(Conn.get(), 1, extra);
    EXPECT_TRUE(again.Form.findChild<TTavrDBTouchButton*>(S("BStare"))->InvertDSState());
    EXPECT_TRUE(again.Form.findChild<TTavrDBNiceButton*>(S("BNice"))->InvertDSState());
    EXPECT_TRUE(again.Form.findChild<TTavrDBButton*>(S("BSalvare"))->InvertDSState());
    EXPECT_EQ(again.Form.findChild<QWidget*>(S("BSimplu"))->pos(), QPoint(192, 100));
}

// A design saved before the data-state buttons kept their kinds names a
// form's data-state touch button by the touch button's kind: its change
// stays through a save that changes nothing, now stored under its own kind.
TEST_F(DesignSurfaceTest, AnOlderDesignOfADataStateButtonKeepsItsChange)
{
    {
        TMemTable t;
        MakeTblDesign(t);
        QVariantList row = DesignRow(0, dtTouchButton, S("BAtinge"), BitOf(dcLeft));
        row[dcLeft] = 60;
        row[dcTop] = 100;
        t.AppendRecord(row);
        ASSERT_TRUE(SaveDesignFile(GeneralFile(), t));
    }
    const auto extra = [](TForm& f) { TForm::Name(new TTavrDBTouchButton(f.Master), "BAtinge", {10, 100, 80, 30}); };
    {
        TForm f(Conn.get(), 1, extra);
        EXPECT_EQ(f.Form.findChild<QWidget*>(S("BAtinge"))->x(), 60);
        TDesignForm& s = Open(f);
        s.BSaveClick();
    }
    const auto general = StoredRows(GeneralFile());
    ASSERT_TRUE(general.contains(S("BAtinge")));
    EXPECT_EQ(general[S("BAtinge")].Tip, dtDBTouchButton);
    EXPECT_EQ(general[S("BAtinge")].Mask & BitOf(dcLeft), BitOf(dcLeft));
    EXPECT_EQ(general[S("BAtinge")].Values[dcLeft].toInt(), 60);
}

// The TipBulina row took 987654, showed it and stored 32767.
TEST_F(DesignSurfaceTest, TheBadgeRowRefusesWhatItsColumnCannotHold)
{
    // The message dialogs answer at once and are logged in the trace window.
    InteractiveMode = true;
    QuietAnswers = true;
    ShowMsgHolder();
    MsgHolder()->MsgMemo->clear();
    TForm f(Conn.get(), 1, [](TForm& f) { TForm::Name(new TTavrGlassButton(f.Master), "BSticla", {10, 100, 80, 30}); });
    TDesignForm& s = Open(f);
    TFrmObjInspector* insp = Insp();
    ASSERT_NE(insp, nullptr);
    auto* button = Mirror<TTavrGlassButton>("BSticla");
    s.SetObjSelected(button);
    const int before = button->TipBulina();
    for (const char* typed : {"987654", "256", "-1"}) {
        SCOPED_TRACE(typed);
        TypeIntoRow(*insp, "TipBulina", QLatin1String(typed));
        EXPECT_EQ(button->TipBulina(), before);
        EXPECT_EQ(Row(*insp, "TipBulina")->Value(), QString::number(before)) << "the button's own again";
    }
    const QString told = MLCtrl32()->Text(S("mlValoareEronata"));
    EXPECT_EQ(MsgHolder()->MsgMemo->toPlainText().count(told), 3) << "each refused with the input boxes' message";
    TypeIntoRow(*insp, "TipBulina", S("255"));
    EXPECT_EQ(button->TipBulina(), 255);
    s.BSaveClick();
    EXPECT_EQ(StoredRows(GeneralFile())[S("BSticla")].Values[dcTipBulina].toInt(), 255);
}

// A designed lookup's source resolves only through the host's data
// connections; this program installs none. One save used to drop the name
// from its row. Without a connection the name is kept on the lookup and
// stored again; with the host's connection the lookup takes it.
TEST_F(DesignSurfaceTest, ADesignedLookupKeepsItsSourceWithOrWithoutTheHostsConnection)
{
    const auto lookup = [](QVariantList& row) {
        row[dcDataField] = QStringLiteral("CODDOC");
        row[dcLookupSource] = QStringLiteral("DcPart");
        row[dcLookupField] = QStringLiteral("CODPART");
        row[dcLookupDisplay] = QStringLiteral("DEN_PART");
    };
    WriteAdded(CompanyFile(), {{dtDBLookup, "LkPartener", {10, 60, 200, 42}, lookup}});
    TStateGuard search{SearchState};
    TTavrDBDataConnection host;
    host.setObjectName(S("DcPart"));
    for (bool hostConnects : {false, true, false}) {
        SCOPED_TRACE(hostConnects);
        if (hostConnects)
            SearchState.DesignHooks.DataConnection = [&host](int n) { return n == 2 ? &host : nullptr; };
        else
            SearchState.DesignHooks.DataConnection = nullptr;
        {
            TForm f(Conn.get());
            auto* applied = f.Form.findChild<TTavrDBLookup*>(S("LkPartener"));
            ASSERT_NE(applied, nullptr) << Shown.Texts.join(QLatin1Char(';')).toStdString();
            EXPECT_EQ(applied->LookupSource(), hostConnects ? &host : nullptr);
            EXPECT_EQ(applied->Text(), S("?")) << "no code looked up yet";
            TDesignForm& s = Open(f);
            s.SetObjSelected(Mirror("LkPartener"));
            EXPECT_EQ(Row(*Insp(), "LookupSource")->Value(), S("DcPart"));
            s.BSaveClick();
        }
        const auto company = StoredRows(CompanyFile());
        ASSERT_TRUE(company.contains(S("LkPartener")));
        EXPECT_EQ(company[S("LkPartener")].Values[dcLookupSource].toString(), S("DcPart"));
        EXPECT_EQ(company[S("LkPartener")].Values[dcLookupField].toString(), S("CODPART"));
    }
}

// The actions page's SQL editor and message memo are the designer's own
// editors: they took no key while the surface was open.
TEST_F(DesignSurfaceTest, TheActionsPageTakesTypingWithTheSurfaceOpen)
{
    TForm f(Conn.get(), 1001);
    TDesignForm& s = Open(f);
    ASSERT_TRUE(DesignerActive);
    TFrmObjInspector* insp = Insp();
    ASSERT_NE(insp, nullptr);
    insp->Tab->SetActivePageIndex(1);
    TInspectorActions& page = *insp->PAction;
    page.btAddAClick();
    page.MMesaj->setFocus();
    Input::Type(page.MMesaj, S("Atentie"));
    page.MemoS->setFocus();
    page.MemoS->selectAll();
    Input::Type(page.MemoS, S("select"));
    page.GAct->setFocus();
    page.GActExit();
    TDataSet& actions = *s.TblActions;
    EXPECT_EQ(actions.FieldByName(S("MESAJ"))->AsString(), S("Atentie"));
    EXPECT_EQ(actions.FieldByName(S("SQLITE"))->AsString(), S("select"));
    // The mirror's own data-aware controls still take nothing.
    auto* edit = Mirror("ENumar");
    const QString shown = qobject_cast<QLineEdit*>(edit)->text();
    Input::Type(edit, S("abc"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(edit)->text(), shown);
}

// With the surface open, the actions page's message memo and SQL editor
// painted their fields' names ("MESAJ", "SQLite") over what they held, and
// leaving the editor posted those names, which Save stored on the server.
// Only a memo on the surface shows its field's name.
TEST_F(DesignSurfaceTest, TheActionsPageShowsAndStoresWhatIsTyped)
{
    Conn->ExecSQL(S("INSERT INTO demo.cfgactions VALUES (41, 1003, 2, 1, 9, 'SELECT 41', 'Vechi')"));
    TForm f(Conn.get(), 1003, [](TForm& f) {
        auto* memo = new TTavrDBActiveMemo(f.Master);
        TForm::Name(memo, "MObs", {240, 40, 150, 60});
        memo->SetDataSource(f.Form.MainSource);
        memo->SetDataField(S("OBS"));
    });
    TDesignForm& s = Open(f);
    TFrmObjInspector* insp = Insp();
    ASSERT_NE(insp, nullptr);
    insp->Tab->SetActivePageIndex(1);
    TInspectorActions& page = *insp->PAction;
    const auto painted = [](QPlainTextEdit* memo) {
        memo->grab();
        return memo->toPlainText();
    };
    EXPECT_EQ(painted(page.MMesaj), S("Vechi")) << "an existing action reads as stored";
    EXPECT_EQ(painted(page.MemoS), S("SELECT 41"));

    page.btAddAClick();
    page.MMesaj->setFocus();
    Input::Type(page.MMesaj, S("Atentie"));
    EXPECT_EQ(painted(page.MMesaj), S("Atentie"));
    page.MemoS->setFocus();
    page.MemoS->selectAll();
    Input::Type(page.MemoS, S("select"));
    EXPECT_EQ(painted(page.MemoS), S("select"));
    page.GAct->setFocus();
    page.GActExit();
    TDataSet& actions = *s.TblActions;
    EXPECT_EQ(actions.FieldByName(S("MESAJ"))->AsString(), S("Atentie"));
    EXPECT_EQ(actions.FieldByName(S("SQLITE"))->AsString(), S("select"));
    s.BSaveClick();
    TDBQuery stored;
    stored.SetConnection(Conn.get());
    stored.SetSQL(S("SELECT sqlite, mesaj FROM demo.cfgactions WHERE tipdoc = 1003 ORDER BY codcfgactions"));
    stored.Open();
    QStringList rows;
    for (stored.First(); !stored.Eof(); stored.Next())
        rows.append(stored.Fields()[0]->AsString() + S(" | ") + stored.Fields()[1]->AsString());
    EXPECT_EQ(rows, (QStringList{S("SELECT 41 | Vechi"), S("select | Atentie")}));

    // A data-aware memo on the surface shows the designer's view.
    EXPECT_EQ(painted(Mirror<TTavrDBActiveMemo>("MObs")), S("OBS"));
}

// A kind that keeps no Visible column (22 the tab control, 23 the navigator
// toolbar, 24 the grid, whose row flags Visible but whose handler never
// fills it) has it empty in its row: applying the row took the empty value
// as "hidden", so after its first design change the form's own tab control
// (with its pages and what is on them), the navigator and the grid were
// left out of the surface, and the next save deleted their rows. They keep
// their own visibility, through three sessions of design, save and reopen.
TEST_F(DesignSurfaceTest, TheFormsOwnTabControlNavigatorAndGridStayDesignableAcrossSessions)
{
    const auto extra = [](TForm& f) {
        auto* onPage = new TTavrActiveEdit(f.Shown);
        TForm::Name(onPage, "EPagina", {10, 10, 120, 21});
        auto* nav = new TTavrDBDefNavigatorToolbar(&f.Form);
        TForm::Name(nav, "NavDoc", {0, 290, 400, 28});
    };
    struct TSession {
        QPoint Tabs, Nav;
        TColor Middle;
        QSize Grid;
    };
    const TSession sessions[] = {
        {{420, 170}, {0, 300}, 0xB0C0D0, {380, 70}},
        {{420, 170}, {0, 300}, 0xB0C0D0, {380, 70}}, // saved without a change
        {{430, 175}, {5, 305}, 0x90A0B0, {370, 60}},
    };
    QPoint tabsAt(410, 160), navAt(0, 290);
    QSize gridSize(390, 80);
    TColor middle = 0;
    for (size_t i = 0; i < std::size(sessions); ++i) {
        SCOPED_TRACE(i);
        const TSession& n = sessions[i];
        TForm f(Conn.get(), 1, extra);
        EXPECT_EQ(f.Tabs->pos(), tabsAt);
        EXPECT_EQ(f.Form.findChild<QWidget*>(S("NavDoc"))->pos(), navAt);
        EXPECT_EQ(f.Grid->size(), gridSize);
        if (middle != 0) {
            EXPECT_EQ(f.Tabs->MiddleColor(), middle);
        }
        TDesignForm& s = Open(f);
        for (const char* name : {"TPagini", "SVizibil", "EPagina", "NavDoc", "GDocumente"})
            ASSERT_NE(Mirror(name), nullptr) << name << " is on the surface";
        TMemTable& listed = *s.ControlsTbl;
        for (const char* name : {"TPagini", "EPagina", "NavDoc", "GDocumente"})
            EXPECT_TRUE(listed.Locate(S("ControlName"), QLatin1String(name), {loCaseInsensitive}))
                << name << " is in the inspector's list";
        Mirror("TPagini")->move(n.Tabs);
        Mirror("NavDoc")->move(n.Nav);
        Mirror("GDocumente")->resize(n.Grid);
        s.ColorSelected(Mirror("TPagini"), n.Middle);
        s.BSaveClick();
        const auto general = StoredRows(GeneralFile());
        for (const char* name : {"TPagini", "NavDoc", "GDocumente"})
            EXPECT_TRUE(general.contains(S(name))) << name;
        tabsAt = n.Tabs;
        navAt = n.Nav;
        middle = n.Middle;
        gridSize = n.Grid;
    }
    TForm f(Conn.get(), 1, extra);
    EXPECT_EQ(f.Tabs->pos(), tabsAt);
    EXPECT_EQ(f.Tabs->MiddleColor(), middle);
    EXPECT_EQ(f.Form.findChild<QWidget*>(S("NavDoc"))->pos(), navAt);
    EXPECT_EQ(f.Grid->size(), gridSize);
}

// Applying a design with two added controls of one name gave both the name:
// the second is refused as the platform's naming refuses it, and reported.
TEST_F(DesignSurfaceTest, AnAddedControlOfATakenNameIsReportedAndNotMade)
{
    WriteAdded(CompanyFile(), {{dtActiveLabel, "LDublu", {10, 60, 80, 17}},
                               {dtActiveLabel, "LDublu", {10, 90, 80, 17}},
                               {dtActiveLabel, "ENota", {10, 120, 80, 17}}});
    TForm f(Conn.get());
    EXPECT_EQ(Shown.Texts, (QStringList{S("Control not found!#[LDublu]"), S("Control not found!#[ENota]")}));
    int named = 0;
    for (QObject* o : f.Form.findChildren<QObject*>())
        named += o->objectName().compare(S("LDublu"), Qt::CaseInsensitive) == 0 ? 1 : 0;
    EXPECT_EQ(named, 1);
    EXPECT_EQ(f.Form.findChild<QWidget*>(S("LDublu"))->pos(), QPoint(10, 60));
    EXPECT_EQ(f.Form.findChild<QWidget*>(S("ENota")), f.Note) << "the form's own control stays itself";
}

// After reopening a design with a radio group made in the designer, its
// inner buttons were listed as controls whose rows did nothing.
TEST_F(DesignSurfaceTest, ARadioGroupsButtonsAreNotListedAsControls)
{
    WriteAdded(CompanyFile(), {{dtRadioGroup, "RgFel", {10, 60, 120, 70}, [](QVariantList& row) {
                                    row[dcItems] = QStringLiteral("Intern@Extern@Mixt@");
                                }}});
    TForm f(Conn.get());
    Open(f);
    TMemTable& registry = *Surface->ControlsTbl;
    QStringList names;
    for (registry.First(); !registry.Eof(); registry.Next())
        names.append(registry.FieldByName(S("ControlName"))->AsString());
    EXPECT_TRUE(names.contains(S("RgFel")));
    for (const QString& n : names)
        EXPECT_FALSE(n.startsWith(S("RgFel")) && n != S("RgFel")) << n.toStdString();
}

// The inspector's control list offered the surface's own hidden panels and
// buttons (its clipboard, the wizard's panel and buttons), which are not the
// designed form's. The list holds the surface and the controls of the design.
TEST_F(DesignSurfaceTest, TheInspectorListsOnlyTheDesignedFormsControls)
{
    TForm f(Conn.get());
    TDesignForm& s = Open(f);
    TMemTable& registry = *s.ControlsTbl;
    QStringList names;
    for (registry.First(); !registry.Eof(); registry.Next()) {
        names.append(registry.FieldByName(S("ControlName"))->AsString());
        auto* c = reinterpret_cast<QWidget*>(quintptr(registry.FieldByName(S("Control"))->AsLargeInt()));
        EXPECT_TRUE(c == &s || DesignKindOf(c) > 0) << names.last().toStdString();
    }
    for (const char* part : {"Clipbrd", "RecPanel", "BRecord", "BWizzard"})
        EXPECT_FALSE(names.contains(QLatin1String(part), Qt::CaseInsensitive)) << part;
    for (const char* designed : {"PMaster", "LNumar", "ENumar", "ENota", "PSide", "EAlta", "TPagini", "GDocumente"})
        EXPECT_TRUE(names.contains(QLatin1String(designed))) << designed;
}

// A tab control dropped from the palette had no sheet.
TEST_F(DesignSurfaceTest, ADroppedTabControlComesWithItsFirstSheetAtItsDefaultPlace)
{
    TForm f(Conn.get());
    TDesignForm& s = Open(f);
    DesignerState.DesignDropKind = dtTabCtrl32;
    s.DropNewObject(Mirror("PSide"), 60, 50);
    TTavrTabCtrl32* tabs = nullptr;
    for (auto* t : Mirror("PSide")->findChildren<TTavrTabCtrl32*>())
        tabs = t;
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->geometry(), QRect(10, 10, 400, 100));
    ASSERT_EQ(tabs->PageCount(), 1);
    EXPECT_EQ(tabs->ActivePageIndex(), 0);
    EXPECT_TRUE(IsDesigned(tabs->Page(0)));
    s.BSaveClick();
    const auto company = StoredRows(CompanyFile());
    EXPECT_TRUE(company.contains(tabs->objectName()));
    EXPECT_TRUE(company.contains(tabs->Page(0)->objectName()));
}

// Escape, on the surface or in the inspector, ends a painted panel's rubber
// band: nothing is selected by it.
TEST_F(DesignSurfaceTest, EscapeCancelsAPanelsRubberBand)
{
    TForm f(Conn.get());
    TDesignForm& s = Open(f);
    QWidget* panel = Mirror("PMaster");
    for (QWidget* escapeTo : std::initializer_list<QWidget*>{&s, Insp()}) {
        s.Selection()->SetSingle(false);
        s.SetObjSelected(&s);
        const QPoint from(5, 5), to(390, 240);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(from), panel->mapToGlobal(QPointF(from)), Qt::LeftButton,
                          Qt::LeftButton, Qt::ControlModifier);
        QApplication::sendEvent(panel, &press);
        Input::Move(panel, to);
        Input::Key(escapeTo, Qt::Key_Escape);
        Input::Release(panel, Qt::LeftButton, to);
        EXPECT_FALSE(s.Selection()->Selected().contains(Mirror("ENota"))) << "the band selected nothing";
    }
}

// Issue 60: the company file and the general file were replaced one after
// the other, so a crash between them kept half of a save. A save that
// stops after the company file (here: the general file's folder refuses)
// leaves the pair to be finished; no load takes the half-done pair, and
// the load that can finishes it.
TEST_F(DesignSurfaceTest, AHalfDoneSaveOfThePairIsNotTaken)
{
    TempExeFolder elsewhere;
    const QString realGeneral = elsewhere.File(QStringLiteral("FrmMacheta_1_All.fds"));
    {
        TMemTable empty;
        MakeTblDesign(empty);
        ASSERT_TRUE(SaveDesignFile(realGeneral, empty));
    }
    ASSERT_TRUE(QFile::link(realGeneral, GeneralFile()));
    QString added;
    {
        TForm f(Conn.get());
        TDesignForm& s = Open(f);
        DesignerState.DesignDropKind = dtDBActiveEdit;
        s.DropNewObject(Mirror("PSide"), 20, 60);
        added = s.Selection()->Current()->objectName();
        Mirror("ENota")->move(150, 40);
        TReadOnlyFolder refuses(elsewhere.Path());
        s.BSaveClick();
        EXPECT_EQ(Shown.Texts.size(), 1) << "the general file could not be written";
        EXPECT_TRUE(QFileInfo(GeneralFile()).isSymLink());
    }
    ASSERT_TRUE(QFileInfo::exists(CompanyFile())) << "the company file was written";
    ASSERT_TRUE(QFileInfo::exists(GeneralFile() + QStringLiteral(".pending")));
    {
        TReadOnlyFolder refuses(elsewhere.Path());
        TForm half(Conn.get());
        EXPECT_EQ(half.Form.findChild<QWidget*>(added), nullptr) << "not the new company file";
        EXPECT_EQ(half.Note->pos(), QPoint(100, 40)) << "nor the old general file";
    }
    Shown.Texts.clear();
    TForm whole(Conn.get());
    EXPECT_NE(whole.Form.findChild<QWidget*>(added), nullptr);
    EXPECT_EQ(whole.Note->pos(), QPoint(150, 40));
    EXPECT_FALSE(QFileInfo::exists(GeneralFile() + QStringLiteral(".pending"))) << "finished";
    EXPECT_TRUE(Shown.Texts.isEmpty()) << Shown.Texts.join(QLatin1Char(';')).toStdString();
}

// A pending save that cannot be read, names a file of another form, or
// names more files than a save of the pair writes (a crafted one naming
// 10,000 files of the form made the next show write every one, minutes on
// end) is kept aside and said once, and touches no file at the next show
// of the form.
TEST_F(DesignSurfaceTest, ADamagedOrForeignPendingSaveTouchesNoFile)
{
    TMemTable rows;
    MakeTblDesign(rows);
    QVariantList row{1, int(dtActiveLabel), S("0.01"), S("LNou")};
    while (row.size() < DesignColumnCount)
        row.append(QVariant());
    rows.AppendRecord(row);
    ASSERT_TRUE(SaveDesignPair(CompanyFile(), &rows, GeneralFile(), rows));
    const auto before = [this] {
        QFile company(CompanyFile()), general(GeneralFile());
        return (company.open(QIODevice::ReadOnly) ? company.readAll() : QByteArray()) +
               (general.open(QIODevice::ReadOnly) ? general.readAll() : QByteArray());
    };
    const QByteArray files = before();
    QList<QVariantList> manyFiles{{QFileInfo(GeneralFile()).fileName(), true}};
    for (int i = 0; i < 10000; ++i)
        manyFiles.append({S("FrmMacheta_1_F%1.fds").arg(i), true});
    const struct {
        const char* What;
        QByteArray Bytes;
        const char* Reason;
    } cases[] = {
        {"not a pending save", QByteArray("nu este un fisier"), ".pending"},
        // Of the right shape, naming a file outside the form's.
        {"a file of another form", PendingSaveBytes(S("File"), {{S("../Alta_1_All.fds"), true}}),
         "nu este al acestei forme"},
        {"10,000 files of the form", PendingSaveBytes(S("File"), manyFiles), "mai mult de doua fisiere"},
    };
    const QString pending = GeneralFile() + S(".pending");
    int keptAside = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Shown.Texts.clear();
        FormsState.ReportedFiles.clear(); // each in a run of its own: a file is said once a run
        QFile file(pending);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.Bytes);
        file.close();
        TForm next(Conn.get());
        EXPECT_FALSE(QFileInfo::exists(pending));
        EXPECT_EQ(before(), files);
        EXPECT_EQ(QDir(Exe.Path()).entryList({S("*.fds")}, QDir::Files),
                  QStringList({S("FrmMacheta_1_All.fds"), S("FrmMacheta_1_ZQ.fds")}));
        EXPECT_FALSE(QFileInfo::exists(Exe.Path() + S("/../Alta_1_All.fds")));
        const QStringList said = Shown.Texts.filter(S(".pending"));
        ASSERT_EQ(said.size(), 1) << Shown.Texts.join(QLatin1Char(';')).toStdString();
        EXPECT_TRUE(said[0].contains(QLatin1String(c.Reason))) << said[0].toStdString();
        EXPECT_EQ(QDir(Exe.Path()).entryList({S("*.pending.bad*")}, QDir::Files).size(), ++keptAside)
            << "kept aside";
    }
}
