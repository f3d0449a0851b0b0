// The editor's own messages are items of its message catalogue
// "MlZevuRavoda", with the Romanian texts the window has always shown:
// translated, every message the window shows reads in the language of the
// day (the question at exit, the validation lines with the labels as the
// window shows them, the connection and token warnings). A translator
// translates them as the framework's messages: the main window's form
// texts editor lists the catalogue among its message modules, and in
// collect mode a right click on a message opens the catalogue its text
// came from instead of closing the message.
#include "EditorTranslationSupport.h"
#include "app/EditorTexts.h"
#include "app/MessageBox.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrLockFiles.h"
#include "framework/core/TavrMessage.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/transedit/TavrTranslateCtrl.h"
#include "framework/translation/MessageModuleTranslation.h"
#include "framework/translation/MessageModules.h"
#include "look/LookTestSupport.h"

namespace {

class EditorCatalogue : public EditorTranslation {
protected:
    // The catalogue in "EN" as a translator left it.
    void TranslateCatalogue(const TRows& Rows)
    {
        WriteForm("EN", "MlZevuRavoda", Rows);
        CurrentLanguage = S("EN");
        TranslateMessageModule(MlZevuRavoda());
    }
};

// A message right-clicked as a translator does: whether it stayed open
// (then closed with OK).
TModalScript::TStep RightClickedMessage(bool& Stayed)
{
    return [&Stayed](QWidget* modal) {
        auto* message = qobject_cast<TMessageForm*>(modal);
        ASSERT_NE(message, nullptr) << modal->metaObject()->className();
        RightClick(message->MsgLAbel);
        QApplication::processEvents();
        Stayed = message->isVisible();
        if (Stayed)
            message->BtnOk->click();
    };
}

// The form texts editor a right click opened: the catalogue it shows and
// its current row; closed unchanged.
TModalScript::TStep OpenedCatalogue(const TmlCatalogue*& Owner, QString& Row)
{
    return [&Owner, &Row](QWidget* modal) {
        auto* editor = qobject_cast<TTavrTradTextFrm*>(modal);
        ASSERT_NE(editor, nullptr) << modal->metaObject()->className();
        Owner = qobject_cast<const TmlCatalogue*>(editor->FormOwner.data());
        Row = editor->CD()->FieldByName(S("Name"))->AsString();
        editor->BCancel->click();
    };
}

} // namespace

// As written, the catalogue's texts are the window's Romanian messages; in
// "EN" each message the window composes reads translated, its data (a
// label as the window shows it, a time typed) in its place.
TEST_F(EditorCatalogue, TheEditorsMessagesReadInTheLanguageOfTheDay)
{
    const auto run = [this](const char* Language) {
        Folder.Write(S("ZQZevuRavodaIntf.ini"),
                     "[Configurari]\r\nOraUpdatePret=25:00\r\nPreluareComenzi=N\r\nINVENTORY_ID=7\r\n");
        auto form = Start(Language, false);
        Log.Shown.clear();
        // The two warnings, then No to saving with problems, Cancel to closing.
        Log.Answers = {mrOk, mrOk, mrNo, mrCancel};
        form->BTestBDClick();
        form->BCitesteBLClick();
        SetControlText(C<QWidget>(*form, "ENumeFirma"), S("demo"));
        form->BSalveazaClick();
        EXPECT_FALSE(form->close());
        return Log.Texts();
    };
    const QStringList romanian = run("RO");
    ASSERT_EQ(romanian.size(), 4);
    EXPECT_EQ(romanian[0], S("Completeaza intai baza de date si firma (pagina 1 Conexiune ZQE)."));
    EXPECT_EQ(romanian[1], S("Completeaza intai tokenul API."));
    EXPECT_EQ(romanian[2], S("Setarile au probleme pe care interfata le refuza la pornire:\r\n\r\n"
                             "Baza de date : obligatoriu\r\nGestiuni publicate : obligatoriu\r\n"
                             "Token API : obligatoriu\r\nOre trimitere preturi : \"25:00\" nu e o ora HH:MM\r\n"
                             "\r\nSalvezi totusi?"));
    EXPECT_EQ(romanian[3], S("Ai modificat setarile. Le salvezi?"));

    TranslateCatalogue({{S("mlCompleteazaIntaiBazaDeDateSiFirmaPagina1ConexiuneZQE"),
                         3, S("Fill in the database and the company first (page 1).")},
                        {S("mlCompleteazaIntaiTokenulAPI"), 3, S("Fill in the API token first.")},
                        {S("mlSetarileAuProblemePeCareInterfataLeRefuzaLaPornire"), 3, S("The service refuses:")},
                        {S("mlSObligatoriu"), 3, S("%s : required")},
                        {S("mlSSNuEOOraHHMM"), 3, S("%s : \"%s\" is no HH:MM time")},
                        {S("mlSalveziTotusi"), 3, S("Save anyway?")},
                        {S("mlAiModificatSetarileLeSalvezi"), 3, S("You changed the settings. Save them?")}});
    WriteForm("EN", "FrmZevuRavodaConfig", {{S("LDBNAME"), 1, S("Database")}, {S("LOraUpdatePret"), 1, S("Price times")}});
    const QStringList english = run("EN");
    EXPECT_EQ(english, QStringList({S("Fill in the database and the company first (page 1)."),
                                    S("Fill in the API token first."),
                                    S("The service refuses:\r\n\r\nDatabase : required\r\n"
                                      "Gestiuni publicate : required\r\nToken API : required\r\n"
                                      "Price times : \"25:00\" is no HH:MM time\r\n\r\nSave anyway?"),
                                    S("You changed the settings. Save them?")}));
}

// In collect mode the main window's form texts editor lists the editor's
// catalogue with the framework's message modules; its nested editor shows
// each item's Romanian text and stores the translation in the catalogue's
// own file, in use at once.
TEST_F(EditorCatalogue, TheCatalogueIsTranslatedAsTheFrameworksAre)
{
    auto form = Start("EN", true);
    QStringList modules;
    QString source;
    TModalScript script({[&](QWidget* modal) {
                             auto* editor = qobject_cast<TTavrTradTextFrm*>(modal);
                             ASSERT_NE(editor, nullptr) << modal->metaObject()->className();
                             TMemTable* cd = editor->CD();
                             for (cd->First(); !cd->Eof(); cd->Next())
                                 if (cd->FieldByName(S("Type"))->AsInteger() == 6)
                                     modules << cd->FieldByName(S("Name"))->AsString();
                             ASSERT_TRUE(cd->Locate(S("Name"), S("MlZevuRavoda")));
                             editor->GridEditButtonClick();
                             editor->BCancel->click();
                         },
                         [&](QWidget* modal) {
                             auto* editor = qobject_cast<TTavrTradTextFrm*>(modal);
                             ASSERT_NE(editor, nullptr) << modal->metaObject()->className();
                             ASSERT_TRUE(editor->CD()->Locate(S("Name"), S("mlAiModificatSetarileLeSalvezi")));
                             source = editor->CD()->FieldByName(S("Text"))->AsString();
                             SetRow(editor, S("mlAiModificatSetarileLeSalvezi"), S("Save the changes?"));
                             editor->BOk->click();
                         }});
    RightClickStripOf(*form);
    ASSERT_EQ(script.Ran, 2) << script.Classes.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(modules, QStringList({S("MLCtrl32"), S("Ml"), S("Ml0"), S("Ml1"), S("Ml2"), S("Ml3"), S("Ml4"),
                                    S("Ml5"), S("MlZevuRavoda")}));
    EXPECT_EQ(source, S("Ai modificat setarile. Le salvezi?"));
    EXPECT_EQ(FormRows(FormFile("EN", "MlZevuRavoda")),
              QStringList{S("mlAiModificatSetarileLeSalvezi|3|Save the changes?")});
    EXPECT_TRUE(LexiconRows(*Lexicon).contains(S("AIMODIFICATSETARILELESALVEZI|Save the changes?")));
    SetControlText(C<QWidget>(*form, "ENumeFirma"), S("alta"));
    Log.Answers = {mrCancel};
    EXPECT_FALSE(form->close());
    EXPECT_EQ(Log.Texts(), QStringList{S("Save the changes?")});
}

// In collect mode a right click on a message is the translator's: the
// message stays open, and the form texts editor opens over the catalogue
// its text came from, on the item's row. Outside collect mode the right
// click copies the message and answers it, as ever.
TEST_F(EditorCatalogue, ARightClickOnAMessageInCollectModeOpensItsCatalogue)
{
    for (const bool collect : {true, false}) {
        SCOPED_TRACE(collect ? "collect mode" : "translated only");
        // No database named: the connection test warns at once.
        auto form = Start("EN", collect, true, "Gol.ini");
        form->SetShowMessageBox(::ShowMessageBox);
        QString row;
        const TmlCatalogue* owner = nullptr;
        bool stayed = false;
        TModalScript script({RightClickedMessage(stayed), OpenedCatalogue(owner, row)});
        form->BTestBDClick();
        ASSERT_TRUE(WaitUntil([&] { return !QApplication::activeModalWidget(); }));
        EXPECT_EQ(stayed, collect);
        if (collect) {
            EXPECT_EQ(owner, MlZevuRavoda());
            EXPECT_EQ(row, S("mlCompleteazaIntaiBazaDeDateSiFirmaPagina1ConexiuneZQE"));
        } else {
            EXPECT_EQ(script.Ran, 1);
        }
    }
}

// The question a theme radio asks before the restart is an item of the
// framework's catalogue, as the window's other messages are: in "EN" it
// reads translated, a right click on it in collect mode opens the catalogue
// on its row, and "No" keeps the theme.
TEST_F(EditorCatalogue, TheThemeQuestionReadsTranslatedAndOpensItsCatalogueItem)
{
    const QString key = S("mlTrebuieRestartataAplicatiaPentruAplicareaTemeiVreiSaORestarteziAcum");
    const QString english = S("The program must restart for the theme. Restart it now?");
    EXPECT_EQ(MLCtrl32()->Text(key), S("Trebuie restartata aplicatia pentru aplicarea temei. Vrei sa o restartezi acum?"));
    WriteForm("EN", "MLCtrl32", {{key, 3, english}});
    CurrentLanguage = S("EN");
    TranslateMessageModule(MLCtrl32());
    TThemeModeScope theme(TTavrThemeMode::Normal);
    auto form = Start("EN", true);
    QStringList said;
    QString row;
    const TmlCatalogue* owner = nullptr;
    TModalScript script({[&](QWidget* modal) {
                             auto* message = qobject_cast<TMessageForm*>(modal);
                             ASSERT_NE(message, nullptr) << modal->metaObject()->className();
                             said << message->CurrentMess;
                             RightClick(message->MsgLAbel);
                             QApplication::processEvents();
                             ASSERT_TRUE(message->isVisible());
                             message->BtnNu->click();
                         },
                         OpenedCatalogue(owner, row)});
    ClickControl(C<QWidget>(*form, "RBTemaDark"));
    QApplication::processEvents();
    EXPECT_EQ(script.Ran, 2) << script.Classes.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(said, QStringList{english});
    EXPECT_EQ(owner, MLCtrl32());
    EXPECT_EQ(row, key);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(ThemeMode(), TTavrThemeMode::Normal);
    form->SetShowMessageBox([](const QString&, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn) { return int(mrNo); });
}

// A message whose text no catalogue holds (built from data: a server's
// answer, a file's name): in collect mode a right click on it says so in
// a message of its own (itself a catalogue item), and the message stays
// open for the translator to read on.
TEST_F(EditorCatalogue, ARightClickOnAMessageNoCatalogueHoldsSaysSo)
{
    auto form = Start("EN", true);
    QStringList said;
    bool stayed = false;
    TModalScript script({RightClickedMessage(stayed),
                         [&](QWidget* modal) {
                             auto* message = qobject_cast<TMessageForm*>(modal);
                             ASSERT_NE(message, nullptr) << modal->metaObject()->className();
                             said << message->CurrentMess;
                             QApplication::processEvents();
                             const QString file = ArtifactFile(S("editor_message_not_in_catalogue.png"));
                             EXPECT_TRUE(message->grab().save(file)) << file.toStdString();
                             message->BtnOk->click();
                         }});
    TavrMessageDlg(S("srv.depozit.local:5433 -> ECONNREFUSED (pg_hba.conf)"), QString(), mtError, 0,
                   TMsgDlgButtons{mbOK}, mbOK, 0);
    EXPECT_EQ(script.Ran, 2) << script.Classes.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(stayed);
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said[0], NormalizeDlgText(MLCtrl32()->Text(S("mlMesajulNuEsteInCataloageNuSePoateTraduce"))));
}

// The next run after a translator saved an item of the catalogue: started
// as the program starts (the catalogue made anew, then translated), in "EN"
// the form texts editor over the catalogue still shows the item's Romanian
// text as its source beside the translation, and a translation changed
// then is learned from that source; in "RO" the message reads as written.
TEST_F(EditorCatalogue, TheNextRunShowsTheItemsRomanianSourceBesideItsTranslation)
{
    const QString item = S("mlAiModificatSetarileLeSalvezi");
    const QString romanian = S("Ai modificat setarile. Le salvezi?");
    QStringList sources;
    // The catalogue's nested editor from the main window's strip: its
    // row's source and translation kept, then Translation typed and OK.
    const auto editCatalogue = [&](const QString& Translation) {
        return QList<TModalScript::TStep>{
            OpenNested(S("MlZevuRavoda")),
            [&, Translation](QWidget* modal) {
                auto* editor = qobject_cast<TTavrTradTextFrm*>(modal);
                ASSERT_NE(editor, nullptr) << modal->metaObject()->className();
                ASSERT_TRUE(editor->CD()->Locate(S("Name"), item));
                sources << editor->CD()->FieldByName(S("Text"))->AsString() + QLatin1Char('|') +
                               editor->CD()->FieldByName(S("Trad"))->AsString();
                SetRow(editor, item, Translation);
                editor->BOk->click();
            }};
    };
    const auto restart = [](const char* Language) {
        // As a new run: the catalogue made from its data file, then every
        // catalogue translated in the language of the day.
        AppState.Texts.reset();
        CurrentLanguage = S(Language);
        MlZevuRavoda();
        EXPECT_TRUE(TranslateMessageModules().isEmpty());
    };
    for (const char* translation : {"Save the changes?", "Save your changes?"}) {
        SCOPED_TRACE(translation);
        restart("EN");
        auto form = Start("EN", true);
        TModalScript script(editCatalogue(S(translation)));
        RightClickStripOf(*form);
        ASSERT_EQ(script.Ran, 2) << script.Classes.join(QLatin1Char(',')).toStdString();
        form->SetShowMessageBox([](const QString&, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn) { return int(mrNo); });
    }
    EXPECT_EQ(sources, QStringList({romanian + S("|"), romanian + S("|Save the changes?")}));
    const QStringList learned = LexiconRows(*Lexicon);
    EXPECT_TRUE(learned.contains(S("AIMODIFICATSETARILELESALVEZI|Save your changes?")))
        << learned.join(QLatin1Char(',')).toStdString();
    for (const QString& row : learned)
        EXPECT_FALSE(row.startsWith(S("SAVE THE CHANGES"))) << row.toStdString();
    for (const auto& [language, question] : {std::pair{"EN", S("Save your changes?")}, std::pair{"RO", romanian}}) {
        SCOPED_TRACE(language);
        restart(language);
        auto form = Start(language, false);
        SetControlText(C<QWidget>(*form, "ENumeFirma"), S("alta"));
        Log.Shown.clear();
        Log.Answers = {mrCancel};
        EXPECT_FALSE(form->close());
        EXPECT_EQ(Log.Texts(), QStringList{question});
        form->SetShowMessageBox([](const QString&, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn) { return int(mrNo); });
    }
}

// Messages only partly made of a catalogue's text, right-clicked in collect
// mode: one made from an item and data (a file's name, the platform's
// reason) or an item with data after it opens the form texts editor on
// that item, the longest match winning over a shorter item it starts
// with; one that holds only a few letters of an item is said not to be in
// any catalogue.
TEST_F(EditorCatalogue, AMessagePartlyFromACatalogueOpensItsItem)
{
    auto form = Start("EN", true);
    const QString server = S("srv.depozit.local:5433 -> ECONNREFUSED (pg_hba.conf)");
    const struct {
        QString Message;
        const TmlCatalogue* Module;
        const char* Row;
    } cases[] = {
        {FormatText(MLCtrl32()->Text(S("mlNuGasescFisieruls")), {S("/srv/zq/Multilang/EN/Lipsa.FDS")}), MLCtrl32(),
         "mlNuGasescFisieruls"},
        {FormatText(MLCtrl32()->Text(S("mlEroareS")), {server}), MLCtrl32(), "mlEroareS"},
        {MlZevuRavoda()->Text(S("mlAiModificatSetarileLeSalvezi")) + S("##") + server, MlZevuRavoda(),
         "mlAiModificatSetarileLeSalvezi"},
        {S("Gata! ") + server, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Message.toStdString());
        const TmlCatalogue* owner = nullptr;
        QString row, said;
        bool stayed = false;
        TModalScript script({RightClickedMessage(stayed),
                             [&](QWidget* modal) {
                                 if (qobject_cast<TTavrTradTextFrm*>(modal)) {
                                     OpenedCatalogue(owner, row)(modal);
                                 } else if (auto* message = qobject_cast<TMessageForm*>(modal)) {
                                     said = message->CurrentMess;
                                     message->BtnOk->click();
                                 }
                             }});
        TavrMessageDlg(c.Message, QString(), mtError, 0, TMsgDlgButtons{mbOK}, mbOK, 0);
        ASSERT_EQ(script.Ran, 2) << script.Classes.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(owner, c.Module);
        EXPECT_EQ(row, S(c.Row));
        EXPECT_EQ(said.isEmpty(), c.Module != nullptr) << said.toStdString();
    }
}

// The framework's messages a person meets in normal work that were fixed
// texts (a title, a refusal, a file that cannot be opened): in collect
// mode the form texts editor's nested editor over "MLCtrl32" lists each
// with its Romanian text. One translated there reads translated the first
// time it shows in the next run in "EN", its data in its place.
TEST_F(EditorCatalogue, TheFrameworksFormerFixedMessagesAreItemsATranslatorReaches)
{
    const QList<QPair<QString, QString>> items = {
        {S("mlCustomSQLTitlu"), S("CustomSQL")},
        {S("mlZerivOzozTitlu"), S("ZerivOzoz")},
        {S("mlInregistrariS"), S("Inregistrari: %s")},
        {S("mlSSSIgnoreField"), S("%s#: [%s] <> [%s]...##IGNORE field?#")},
        {S("mlFisierulDeSetariSNuPoateFiDeschisS"), S("Fisierul de setari %s nu poate fi deschis (%s).")},
        {S("mlSetarileSalvateNuSeIncarcaAcum"), S("#Setarile salvate nu se incarca acum; fisierul ramane neatins.")},
        {S("mlLockS"), S("Lock %s")},
        {S("mlSistemulDeFerestreNuPermiteCapturaEcranului"),
         S("Sistemul de ferestre nu permite captura ecranului.#Deschideti o imagine cu < Open image >.")},
        {S("mlReincarcaMachetaPentruAVedeaModificarile"), S("``##Reincarca macheta pentru a vedea modificarile!##")},
        {S("mlZQOptionIniTitlu"), S("ZQOption.ini")},
        {S("mlSetarileNuAuFostSalvate"), S(" Setarile nu au fost salvate.")},
        {S("mlFisiereleDeDesignSSiSNuSuntInAcelasiFolder"),
         S("Fisierele de design %s si %s nu sunt in acelasi folder.")},
        {S("mlExistaDejaOComponentaCuNumeleS"), S("Exista deja o componenta cu numele %s.")},
        {S("mlNuPotPorniProgramulDeEmail"), S("Nu pot porni programul de e-mail (xdg-email)")},
        {S("mlNuExistaOConexiuneCurentaDeCopiat"), S("Nu exista o conexiune curenta de copiat.")},
        {S("mlCodPersoanaInvalidS"), S("Cod persoana invalid: %s")},
        {S("mlNuExistaConexiuneCurenta"), S("Nu exista conexiune curenta")},
        {S("mlTabelaRegulilorDeValidareAreSCampuri"),
         S("Tabela regulilor de validare are %s campuri; trebuie sa aiba cel putin 7.")},
        {S("mlProceduraSAreSParametriTabelaIiTransmiteS"), S("Procedura %s are %s parametri; tabela ii transmite %s.")},
        {S("mlTabelaDeLucruSNuAPututFiGolitaS"), S("Tabela de lucru %s nu a putut fi golita.#%s")},
        {S("mlValoareaDepasestePreciziaColoanei"), S("Valoarea depaseste precizia coloanei")},
        {S("mlParentNotFoundS"), S("Parent not found!#[%s]")},
        {S("mlControlNotFoundS"), S("Control not found!#[%s]")},
    };
    QStringList listed;
    {
        auto form = Start("EN", true, false);
        TModalScript script({OpenNested(S("MLCtrl32")), [&](QWidget* modal) {
                                 auto* editor = qobject_cast<TTavrTradTextFrm*>(modal);
                                 ASSERT_NE(editor, nullptr) << modal->metaObject()->className();
                                 TMemTable* cd = editor->CD();
                                 for (const auto& [name, text] : items)
                                     listed << (cd->Locate(S("Name"), name)
                                                    ? name + S("|") + cd->FieldByName(S("Text"))->AsString()
                                                    : name + S(" missing"));
                                 SetRow(editor, S("mlLockS"), S("Locked: %s"));
                                 editor->BOk->click();
                             }});
        RightClickStripOf(*form);
        ASSERT_EQ(script.Ran, 2) << script.Classes.join(QLatin1Char(',')).toStdString();
        form->SetShowMessageBox([](const QString&, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn) { return int(mrNo); });
    }
    QStringList expected;
    for (const auto& [name, text] : items)
        expected << name + S("|") + text;
    EXPECT_EQ(listed, expected);

    // The next run as the program starts it in "EN": the catalogue made
    // anew, then translated; the question over a file another user holds.
    AppState.Texts.reset();
    CurrentLanguage = S("EN");
    CollectMode = false;
    EXPECT_TRUE(TranslateMessageModules().isEmpty());
    const QString shared = File(S("lista.txt"));
    Folder.Write(S("lista.txt"), "lista\r\n");
    Folder.Write(S("lista.txt$$$"), "ANA\r\n");
    LockUserIdent = S("BOGDAN");
    InteractiveMode = true;
    QString title;
    TModalScript script({[&](QWidget* modal) {
        auto* message = qobject_cast<TMessageForm*>(modal);
        ASSERT_NE(message, nullptr) << modal->metaObject()->className();
        title = message->Titlu->text();
        message->BtnRenunt->click();
    }});
    EXPECT_FALSE(AcquireFileLock(shared));
    ASSERT_EQ(script.Ran, 1) << script.Classes.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(title, S("Locked: ") + shared);
}
