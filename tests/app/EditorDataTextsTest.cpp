// Texts the editor and its translation tools build at run time from data
// (a key and a kind, a file's path, a state, a list's title, a copy of
// another grid's columns) are never a text to translate: in collect mode a
// right click on them opens nothing, the form texts editor lists no row
// for them and no window file gets one. The fixed words they are made of
// are catalogue items, each translated on its own: a pick list's title is
// its own item, so translating one list's title changes that list alone.
#include "EditorTranslationSupport.h"
#include "app/EditorTexts.h"
#include "framework/core/TavrProgres.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/grid/TavrDBSearchGrids.h"
#include "framework/search/TavrSearchFilterRow.h"
#include "framework/search/TavrSearchForm.h"
#include "framework/transedit/TavrTradGrid.h"
#include "framework/transedit/TavrTranslateCtrl.h"
#include "framework/translation/MessageModuleTranslation.h"
#include "framework/translation/TranslatedTexts.h"
#include "support/TestHttpServer.h"
#include "support/TestSupport.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <functional>

namespace {

// The keys of the form texts editor's rows, the editor then closed.
TModalScript::TStep RowNames(QStringList& Names)
{
    return [&Names](QWidget* modal) {
        auto* editor = qobject_cast<TTavrTradTextFrm*>(modal);
        ASSERT_NE(editor, nullptr) << modal->metaObject()->className();
        TMemTable* cd = editor->CD();
        for (cd->First(); !cd->Eof(); cd->Next())
            Names << cd->FieldByName(S("Name"))->AsString();
        editor->BCancel->click();
    };
}

// A right click on a window's title strip, where the translator asks for
// the window's texts.
void RightClickStrip(TTavrTitleForm* Form) { RightClick(Form->TitleBar(), Form->TitleBar()->rect().center()); }

// What the progress window says while it is up (its caption and its
// text), each time it takes an event.
class TProgressWords : public QObject {
public:
    TProgressWords() { qApp->installEventFilter(this); }
    ~TProgressWords() override { qApp->removeEventFilter(this); }
    QStringList Said;

protected:
    bool eventFilter(QObject* Watched, QEvent*) override
    {
        const TTavrProgres* w = ProgressWindow();
        if (w && (Watched == w || w->isAncestorOf(qobject_cast<QWidget*>(Watched))))
            for (const QString& text : {w->TitleCaption->text(), w->OrigMess})
                if (!text.isEmpty() && !Said.contains(text))
                    Said << text;
        return false;
    }
};

const QByteArray Statuses = R"({"status":"SUCCESS","statuses":[{"id":1051,"name":"Nou"}]})";

class EditorDataTexts : public EditorTranslation {
protected:
    EditorDataTexts()
    {
        Folder.Write(S("Token.ini"), "[Configurari]\r\nToken_ZevuRavoda=tok-1\r\n");
        EXPECT_TRUE(Server.IsListening()) << Server.ErrorString().toStdString();
    }
    std::unique_ptr<TFrmZevuRavodaConfig> StartWithToken(const char* Language, bool Collect)
    {
        return Start(Language, Collect, true, "Token.ini", &Server);
    }
    TestHttpServer Server;
};

} // namespace

// The one-text dialog names the text it translates (its key and kind) and
// the grid editor shows a copy of the translated grid's columns: both
// built from data. A right click on them opens nothing, the form texts
// editor over each tool lists neither, and no file of the tools is written.
TEST_F(EditorDataTexts, TheTranslationToolsOwnTextsBuiltFromDataAreNeverOffered)
{
    auto form = Start("EN", true);
    QStringList dialogRows, gridRows;
    QString named;
    // A script of its own for each part: one whose steps are done rejects
    // the windows it sees.
    auto script = std::make_unique<TModalScript>(QList<TModalScript::TStep>{
                        [&](QWidget* modal) {
                             auto* dialog = qobject_cast<TFrmTavrTrad*>(modal);
                             ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
                             RightClick(dialog->PName);
                             RightClickStrip(dialog);
                             named = dialog->PName->Caption();
                             dialog->BCancel->click();
                         },
                         RowNames(dialogRows),
                         [&](QWidget* modal) {
                             auto* editor = qobject_cast<TFrmTradGrid*>(modal);
                             ASSERT_NE(editor, nullptr) << modal->metaObject()->className();
                             RightClick(editor->Grid->viewport(), QPoint(60, 10));
                             RightClick(editor->Grid, QPoint(60, 10));
                             RightClickStrip(editor);
                             editor->BCancel->click();
                         },
                         RowNames(gridRows)});
    RightClick(C<QWidget>(*form, "LDBNAME"));
    SetActivePage(C<QWidget>(*form, "Pagini"), 2);
    RightClick(C<TTavrDBGrid>(*form, "GPreturi")->viewport(), QPoint(60, 10));
    EXPECT_EQ(script->Classes, QStringList({S("TFrmTavrTrad"), S("TTavrTradTextFrm"), S("TFrmTradGrid"),
                                            S("TTavrTradTextFrm")}));
    script.reset();
    EXPECT_EQ(named, S("LDBNAME.Caption"));
    EXPECT_FALSE(dialogRows.contains(S("PName"))) << dialogRows.join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(gridRows.contains(S("Grid"))) << gridRows.join(QLatin1Char(',')).toStdString();
    for (const char* tool : {"FrmTavrTrad", "FrmTradGrid"})
        EXPECT_FALSE(QFile::exists(FormFile("EN", tool))) << tool;
    // A row an older editor stored for the key line is not read either.
    WriteForm("EN", "FrmTavrTrad", {{S("PName"), 1, S("Translated key")}});
    TModalScript again({[&](QWidget* modal) {
        auto* dialog = qobject_cast<TFrmTavrTrad*>(modal);
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        named = dialog->PName->Caption();
        dialog->BCancel->click();
    }});
    RightClick(C<QWidget>(*form, "LPG_DBNAME"));
    EXPECT_EQ(named, S("LPG_DBNAME.Caption"));
}

// The information label in each translation tool's title strip shows the
// window's tag, set at run time: it lets a right click through to the strip,
// which opens the form texts editor over the tool (the form texts editor's
// own strip too, nested), and that editor lists no row for the label.
TEST_F(EditorDataTexts, EachToolsInformationLabelOpensItsWindowsTextsWithoutItself)
{
    const struct {
        const char* Tool;
        std::function<void(TFrmZevuRavodaConfig&)> Open;
    } tools[] = {
        {"TFrmTavrTrad", [](TFrmZevuRavodaConfig& form) { RightClick(C<QWidget>(form, "LDBNAME")); }},
        {"TTavrTradTextFrm", [](TFrmZevuRavodaConfig& form) { TranslateControl(&form); }},
        {"TFrmTradGrid",
         [](TFrmZevuRavodaConfig& form) {
             SetActivePage(C<QWidget>(form, "Pagini"), 2);
             RightClick(C<TTavrDBGrid>(form, "GPreturi")->viewport(), QPoint(60, 10));
         }},
    };
    auto form = Start("EN", true);
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool.Tool);
        QStringList rows;
        QString info;
        auto script = std::make_unique<TModalScript>(QList<TModalScript::TStep>{
            [&](QWidget* modal) {
                auto* window = qobject_cast<TTavrDBEditForm*>(modal);
                ASSERT_NE(window, nullptr) << modal->metaObject()->className();
                ASSERT_NE(window->LabelInfo(), nullptr);
                info = window->LabelInfo()->objectName();
                RightClick(window->LabelInfo(), window->LabelInfo()->rect().center());
                FindControlAs<QAbstractButton>(window, S("BCancel"))->click();
            },
            RowNames(rows)});
        tool.Open(*form);
        EXPECT_EQ(script->Classes, QStringList({S(tool.Tool), S("TTavrTradTextFrm")}));
        script.reset();
        EXPECT_FALSE(info.isEmpty());
        EXPECT_FALSE(rows.isEmpty());
        EXPECT_FALSE(rows.contains(info)) << rows.join(QLatin1Char(',')).toStdString();
    }
}

// The search form a pick opens is one form for every list: its caption is
// the list's title, set at each pick. The caption is no text of the form:
// the form texts editor over it lists none, its file holds none. Each
// title is an item of the editor's catalogue, translated on its own (the
// main window lists the catalogue among its message modules): the list it
// names changes, the others keep theirs, also after a restart.
TEST_F(EditorDataTexts, EachPickListsTitleIsTranslatedOnItsOwn)
{
    {
        auto form = StartWithToken("EN", true);
        QStringList captions, searchRows;
        TModalScript script({[&](QWidget* modal) {
                                 auto* search = qobject_cast<TTavrSForm*>(modal);
                                 ASSERT_NE(search, nullptr) << modal->metaObject()->className();
                                 captions << search->Caption();
                                 RightClickStrip(search);
                                 RightClick(search->LAll);
                                 search->BCloseClick();
                             },
                             RowNames(searchRows),
                             [&](QWidget* modal) {
                                 auto* editor = qobject_cast<TTavrTradTextFrm*>(modal);
                                 ASSERT_NE(editor, nullptr) << modal->metaObject()->className();
                                 ASSERT_TRUE(editor->CD()->Locate(S("Name"), S("MlZevuRavoda")));
                                 EXPECT_EQ(editor->CD()->FieldByName(S("Type"))->AsInteger(), 6);
                                 editor->GridEditButtonClick();
                                 editor->BCancel->click();
                             },
                             TypeRows({{S("mlStatusulComenziiInZevuRavoda"), S("ZevuRavoda order status")}})});
        Server.Enqueue({200, {}, Statuses});
        ClickControl(C<QWidget>(*form, "BAlegeNOUA"));
        TranslateControl(form.get());
        ASSERT_EQ(script.Ran, 4) << script.Classes.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(captions, QStringList{S("Statusul comenzii in ZevuRavoda")});
        EXPECT_FALSE(searchRows.isEmpty());
        for (const char* name : {"VLista", "LAll", "DBZevuRavodaConfig"})
            EXPECT_FALSE(searchRows.contains(S(name))) << name;
        EXPECT_FALSE(QFile::exists(FormFile("EN", "DBZevuRavodaConfig")));
        EXPECT_EQ(FormRows(FormFile("EN", "MlZevuRavoda")),
                  QStringList{S("mlStatusulComenziiInZevuRavoda|3|ZevuRavoda order status")});
        EXPECT_TRUE(form->close());
    }
    // In this run (the catalogue applied at once) and after a restart.
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "after a restart" : "at once");
        if (restart) {
            // The catalogue made again from its data file, as a new run makes it.
            AppState.Texts.reset();
            TranslateMessageModule(MlZevuRavoda());
        }
        auto form = StartWithToken("EN", false);
        QStringList captions;
        const auto caption = [&captions](QWidget* modal) {
            auto* search = qobject_cast<TTavrSForm*>(modal);
            ASSERT_NE(search, nullptr) << modal->metaObject()->className();
            captions << search->Caption();
            EXPECT_TRUE(search->TitleBar()->Caption().startsWith(search->Caption()));
            search->BCloseClick();
        };
        TModalScript script({caption, caption, caption});
        for (const char* pick : {"BAlegeNOUA", "BAlegeCOMPLETAT", "BAlegeANULATA"}) {
            Server.Enqueue({200, {}, Statuses});
            ClickControl(C<QWidget>(*form, pick));
        }
        EXPECT_EQ(captions, QStringList({S("ZevuRavoda order status"), S("Statusul returului in ZevuRavoda"),
                                         S("ZevuRavoda order status")}));
    }
    EXPECT_TRUE(Log.Shown.isEmpty()) << Log.Texts().join(QLatin1Char('|')).toStdString();
}

// The translator's path over the ERP database: in collect mode the "..."
// of "Cod subunitate" opens the list titled "Subunitatea ZQE"; a right click
// on its title strip lists the search form's texts, its caption not among
// them; the title is translated as the catalogue's item instead. The
// warehouses' list keeps its own title, in this run and, with the return
// statuses' list, after a restart.
TEST_F(EditorDataTexts, TheSubUnitListsTitleTranslatedLeavesTheOtherListsTitles)
{
    ZQ_REQUIRE_TEST_DB();
    Folder.Write(S("Erp.ini"), TestDbSettings() + "Token_ZevuRavoda=tok-1\r\n");
    const auto start = [this](bool Collect) { return Start("EN", Collect, true, "Erp.ini", &Server); };
    QStringList captions;
    const auto caption = [&captions](QWidget* modal) {
        auto* search = qobject_cast<TTavrSForm*>(modal);
        ASSERT_NE(search, nullptr) << modal->metaObject()->className();
        captions << search->Caption();
        search->BCloseClick();
    };
    {
        auto form = start(true);
        QStringList searchRows;
        TModalScript script({[&](QWidget* modal) {
                                 auto* search = qobject_cast<TTavrSForm*>(modal);
                                 ASSERT_NE(search, nullptr) << modal->metaObject()->className();
                                 captions << search->Caption();
                                 RightClickStrip(search);
                                 search->BCloseClick();
                             },
                             RowNames(searchRows), OpenNested(S("MlZevuRavoda")),
                             TypeRows({{S("mlSubunitateaZQE"), S("Choose a ZQE sub-unit")}}), caption, caption});
        ClickControl(C<QWidget>(*form, "BAlegeCodSubunitate"));
        TranslateControl(form.get());
        ClickControl(C<QWidget>(*form, "BAlegeCodSubunitate"));
        ClickControl(C<QWidget>(*form, "BAlegeGestiune"));
        ASSERT_EQ(script.Ran, 6) << script.Classes.join(QLatin1Char(',')).toStdString();
        EXPECT_FALSE(searchRows.isEmpty());
        EXPECT_FALSE(searchRows.contains(S("VLista")));
        EXPECT_FALSE(QFile::exists(FormFile("EN", "DBZevuRavodaConfig")));
        EXPECT_EQ(FormRows(FormFile("EN", "MlZevuRavoda")), QStringList{S("mlSubunitateaZQE|3|Choose a ZQE sub-unit")});
        form->SetShowMessageBox([](const QString&, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn) { return int(mrNo); });
    }
    EXPECT_EQ(captions, QStringList({S("Subunitatea ZQE"), S("Choose a ZQE sub-unit"), S("Gestiunea ZQE")}));
    // The next run: the catalogue made again from its data file.
    captions.clear();
    AppState.Texts.reset();
    TranslateMessageModule(MlZevuRavoda());
    auto form = start(false);
    TModalScript script({caption, caption, caption});
    ClickControl(C<QWidget>(*form, "BAlegeCodSubunitate"));
    ClickControl(C<QWidget>(*form, "BAlegeGestiune"));
    Server.Enqueue({200, {}, Statuses});
    ClickControl(C<QWidget>(*form, "BAlegeCOMPLETAT"));
    ASSERT_EQ(script.Ran, 3) << script.Classes.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(captions,
              QStringList({S("Choose a ZQE sub-unit"), S("Gestiunea ZQE"), S("Statusul returului in ZevuRavoda")}));
    EXPECT_TRUE(Log.Shown.isEmpty()) << Log.Texts().join(QLatin1Char('|')).toStdString();
}

// A caption an older editor stored for the search form (one text for
// every list) is not read: each list keeps its own title.
TEST_F(EditorDataTexts, AStoredCaptionOfTheSearchFormIsNotRead)
{
    WriteForm("EN", "DBZevuRavodaConfig", {{S("VLista"), 1, S("Choose a ZQE sub-unit")}});
    auto form = StartWithToken("EN", false);
    QStringList captions;
    const auto caption = [&captions](QWidget* modal) {
        auto* search = qobject_cast<TTavrSForm*>(modal);
        ASSERT_NE(search, nullptr) << modal->metaObject()->className();
        captions << search->Caption();
        EXPECT_TRUE(search->TitleBar()->Caption().startsWith(search->Caption()));
        search->BCloseClick();
    };
    TModalScript script({caption, caption});
    for (const char* pick : {"BAlegeNOUA", "BAlegeCOMPLETAT"}) {
        Server.Enqueue({200, {}, Statuses});
        ClickControl(C<QWidget>(*form, pick));
    }
    EXPECT_EQ(captions, QStringList({S("Statusul comenzii in ZevuRavoda"), S("Statusul returului in ZevuRavoda")}));
}

// Every control of the editor whose text it sets from data, in collect
// mode: a right click opens nothing, the form texts editor lists no row
// for it, and a row an older editor stored for it is not read at the start.
TEST_F(EditorDataTexts, EveryTextTheEditorSetsFromDataIsLeftOut)
{
    const char* const dataTexts[] = {"LFisier", "KUpdateStoc", "KSimulareStoc", "KInclusivStocPromis",
                                     "KUpdatePret", "KSimularePret", "KPreluareComenzi", "KGenerareAnulari",
                                     "KGenerareFactStorno", "KGenerareRetur", "RBTemaNormal", "RBTemaLight",
                                     "RBTemaDark"};
    TRows stored;
    for (const char* name : dataTexts)
        stored.append({S(name), 1, S("Stored by an older editor")});
    WriteForm("EN", "FrmZevuRavodaConfig", stored);
    auto form = Start("EN", true);
    QStringList names;
    TModalScript script({RowNames(names)});
    for (const char* name : dataTexts) {
        SCOPED_TRACE(name);
        QWidget* control = C<QWidget>(*form, name);
        EXPECT_TRUE(IsDataText(control));
        EXPECT_NE(ControlText(control), S("Stored by an older editor"));
        RightClick(control);
    }
    TranslateControl(form.get());
    EXPECT_EQ(script.Classes, QStringList{S("TTavrTradTextFrm")});
    for (const char* name : dataTexts)
        EXPECT_FALSE(names.contains(S(name))) << name;
    // Their fixed words are the window's own texts and the catalogues'.
    for (const char* name : {"mlFisier", "mlFisierNouNuExistaInca", "MLCtrl32", "MlZevuRavoda"})
        EXPECT_TRUE(names.contains(S(name))) << name;
}

// The fixed words around texts built from data are the framework
// catalogue's items, translated as any: the form texts editor's progress
// window ("Pregatesc forma pentru traducere texte", "Parcurgere
// componente") and the pick list's state line (the whole list, then the
// count a filter leaves) read in "EN" as the catalogue's translation says.
TEST_F(EditorDataTexts, TheFixedWordsOfTheToolsProgressAndTheListsStateAreCatalogueItems)
{
    WriteForm("EN", "MLCtrl32",
              {{S("mlPregatescFormaPentruTraducereTexte"), 3, S("Getting the window ready for translation")},
               {S("mlParcurgereComponente"), 3, S("Going through the controls")},
               {S("mlToateInregistrarileDisponibilePeServer"), 3, S("All the records on the SERVER")},
               {S("mlFiltruS"), 3, S("Filter: %s")},
               {S("mlOLinie"), 3, S("one line")}});
    CurrentLanguage = S("EN");
    TranslateMessageModule(MLCtrl32());
    auto form = StartWithToken("EN", true);
    QStringList names, states;
    {
        TProgressWords progress;
        TModalScript script({RowNames(names)});
        TranslateControl(form.get());
        ASSERT_EQ(script.Ran, 1);
        EXPECT_TRUE(progress.Said.contains(S("Getting the window ready for translation")))
            << progress.Said.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(progress.Said.contains(S("Going through the controls")))
            << progress.Said.join(QLatin1Char('|')).toStdString();
        for (const char* romanian : {"Pregatesc forma pentru traducere texte", "Parcurgere componente"})
            EXPECT_FALSE(progress.Said.contains(S(romanian))) << romanian;
    }
    TModalScript script({StateLinesAroundAFilter(states)});
    Server.Enqueue({200, {}, Statuses});
    ClickControl(C<QWidget>(*form, "BAlegeNOUA"));
    ASSERT_EQ(script.Ran, 1);
    ASSERT_EQ(states.size(), 2);
    EXPECT_EQ(states[0], S("All the records on the SERVER"));
    EXPECT_TRUE(states[1].startsWith(S("Filter: one line"))) << states[1].toStdString();
}
