// Every translation file the editor reads, damaged or far larger than any
// texts: each is said once, naming the file, once a window can show it;
// what it would have translated keeps its own texts, every other file is
// read all the same, and the damaged file is never changed. The message
// catalogues are translated before the window exists: their damage is said
// over the window once it is up.
#include "EditorTranslationSupport.h"
#include "app/EditorStartup.h"
#include "app/EditorTexts.h"
#include "app/OptiuniVizualizare.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/search/TavrSearchForm.h"
#include "framework/transedit/TavrTradGrid.h"
#include "framework/transedit/TavrTranslateCtrl.h"
#include "framework/translation/TavrLexicon.h"
#include "support/EnvVar.h"
#include "support/TestHttpServer.h"

#include <QTemporaryDir>
#include <optional>

namespace {

// A damaged file, and one far larger than any form's texts.
const QByteArray Damaged[] = {QByteArray("ZQMEMTAB damaged"), QByteArray("ZQMEMTAB") + QByteArray(5 << 20, '\0')};

class EditorDamagedFiles : public EditorTranslation {
protected:
    EditorDamagedFiles()
    {
        Folder.Write(S("Defaults.Ini"), "[ZQE]\r\nLANG=EN\r\n");
        ConfigHome = std::make_unique<TEnvVar>("XDG_CONFIG_HOME", Home.path());
    }
    // The translations every start finds, but the file of Damaged.
    void WriteGoodFiles(const QString& Damaged)
    {
        const auto write = [&](const char* form, const TRows& rows) {
            if (Damaged != S(form))
                WriteForm("EN", form, rows);
        };
        write("MLCtrl32", {{S("mlDa"), 3, S("&Yes")}, {S("mlNu"), 3, S("&No")}});
        write("MlZevuRavoda", {{S("mlAiModificatSetarileLeSalvezi"), 3, S("Save the changes?")}});
        write("FrmZevuRavodaConfig", {{S("LDBNAME"), 1, S("Database")}});
        for (const char* module : {"Ml", "Ml0", "Ml1", "Ml2", "Ml3", "Ml4", "Ml5", "Ml6"})
            write(module, {{S("mlNimeni"), 3, S("Nobody")}});
    }
    // Opens the translation tool of that window name over the editor, as a
    // right click in collect mode does.
    static void OpenTool(TFrmZevuRavodaConfig& Form, const char* Tool)
    {
        if (S(Tool) == QLatin1String("FrmTavrTrad")) {
            RightClick(C<QWidget>(Form, "LDBNAME"));
        } else if (S(Tool) == QLatin1String("TavrTradTextFrm")) {
            TranslateControl(&Form);
        } else {
            SetActivePage(C<QWidget>(Form, "Pagini"), 2);
            RightClick(C<TTavrDBGrid>(Form, "GPreturi")->viewport(), QPoint(60, 10));
        }
    }
    QTemporaryDir Home;
    std::unique_ptr<TEnvVar> ConfigHome;
};

} // namespace

// The message catalogues and the window's file, each damaged in turn, at a
// start as the program makes it: said once over the window, the rest
// translated.
TEST_F(EditorDamagedFiles, ACatalogueOrTheWindowsFileDamagedIsSaidOnceOverTheWindow)
{
    const char* const files[] = {"MLCtrl32", "Ml",  "Ml0", "Ml1", "Ml2",          "Ml3",
                                 "Ml4",      "Ml5", "Ml6", "MlZevuRavoda", "FrmZevuRavodaConfig"};
    for (const char* file : files)
        for (const QByteArray& bytes : Damaged) {
            SCOPED_TRACE(std::string(file) + (bytes.size() > 100 ? " oversize" : " damaged"));
            const QString path = FormFile("EN", file);
            QDir(Folder.File(S("Multilang"))).removeRecursively();
            WriteGoodFiles(S(file));
            Folder.Write(S("Multilang/EN/") + S(file) + S(".FDS"), bytes);
            // Every catalogue as a new run makes it.
            TranslationState.Reset();
            DoneTexteCtrl32();
            AppState.Texts.reset();
            CreateMessageModules();
            Log.Shown.clear();
            QStringList said;
            QString yes, database, question;
            {
                TModalScript script({Said(said), Said(said)});
                RunEditor([&] {
                    auto form =
                        OpenEditor(File(S("ZQZevuRavodaIntf.ini")), {.Log = &Log, .AllPages = false});
                    EXPECT_TRUE(WaitUntil([&] { return Log.Shown.size() + said.size() > 0; }));
                    // Shown again, the window says nothing more.
                    form->hide();
                    form->show();
                    QApplication::processEvents();
                    form->EnsurePagesBuilt();
                    yes = ControlText(C<QWidget>(*form, "KUpdateStoc"));
                    database = ControlText(C<QWidget>(*form, "LDBNAME"));
                    question = EditorText("mlAiModificatSetarileLeSalvezi");
                    form->SetShowMessageBox(
                        [](const QString&, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn) { return int(mrNo); });
                    return 0;
                });
            }
            said << Log.Texts();
            ASSERT_EQ(said.size(), 1) << said.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(said[0].contains(Native(path))) << said[0].toStdString();
            EXPECT_EQ(Folder.Read(S("Multilang/EN/") + S(file) + S(".FDS")), bytes);
            const bool catalogue = S(file) == QLatin1String("MLCtrl32");
            EXPECT_EQ(yes, catalogue ? S("Da") : S("Yes"));
            EXPECT_EQ(database, S(file) == QLatin1String("FrmZevuRavodaConfig") ? S("Baza de date") : S("Database"));
            EXPECT_EQ(question, S(file) == QLatin1String("MlZevuRavoda") ? S("Ai modificat setarile. Le salvezi?")
                                                                        : S("Save the changes?"));
        }
}

// The windows opened later (a pick list, the translation tools), each
// file damaged: said once at the window's first show, not again when it
// opens again; the window keeps its own texts.
TEST_F(EditorDamagedFiles, AWindowsFileDamagedIsSaidOnceWhenItFirstOpens)
{
    TestHttpServer server;
    ASSERT_TRUE(server.IsListening()) << server.ErrorString().toStdString();
    Folder.Write(S("Token.ini"), "[Configurari]\r\nToken_ZevuRavoda=tok-1\r\n");
    const QByteArray statuses = R"({"status":"SUCCESS","statuses":[{"id":1051,"name":"Nou"}]})";
    const auto close = [](QWidget* modal) {
        if (auto* search = qobject_cast<TTavrSForm*>(modal))
            search->BCloseClick();
        else
            qobject_cast<QDialog*>(modal)->reject();
    };
    const struct {
        const char* File;
        std::function<void(TFrmZevuRavodaConfig&)> Open;
    } windows[] = {
        {"DBZevuRavodaConfig",
         [&](TFrmZevuRavodaConfig& form) {
             server.Enqueue({200, {}, statuses});
             ClickControl(FindControlAs<QWidget>(&form, S("BAlegeNOUA")));
         }},
        {"FrmTavrTrad", [](TFrmZevuRavodaConfig& form) { RightClick(FindControlAs<QWidget>(&form, S("LDBNAME"))); }},
        {"TavrTradTextFrm", [](TFrmZevuRavodaConfig& form) { TranslateControl(&form); }},
        {"FrmTradGrid",
         [](TFrmZevuRavodaConfig& form) {
             SetActivePage(FindControlAs<QWidget>(&form, S("Pagini")), 2);
             RightClick(FindControlAs<TTavrDBGrid>(&form, S("GPreturi"))->viewport(), QPoint(60, 10));
         }},
    };
    for (const auto& w : windows)
        for (const QByteArray& bytes : Damaged) {
            SCOPED_TRACE(std::string(w.File) + (bytes.size() > 100 ? " oversize" : " damaged"));
            TranslationState.DamagedFilesSaid.clear();
            Folder.Write(S("Multilang/EN/") + S(w.File) + S(".FDS"), bytes);
            auto form = Start("EN", true, true, "Token.ini", &server);
            QStringList said, opened;
            // The closers at work: the next open waits for them to end, so
            // that a closer of the first show never closes the second.
            int closing = 0;
            // Closed until its ShowModal has returned: a message said at the
            // window's first show may end after the window was shown, and a
            // dialog closed before its loop runs would never leave it.
            const auto window = [&](QWidget* modal) {
                opened << QString::fromLatin1(modal->metaObject()->className());
                auto* form = qobject_cast<TTavrForm*>(modal);
                ASSERT_NE(form, nullptr);
                auto* closer = new QTimer(form);
                closer->setInterval(5);
                // Ended with its window too (the tools' windows are freed).
                ++closing;
                QObject::connect(closer, &QObject::destroyed, [&closing] { --closing; });
                QObject::connect(closer, &QTimer::timeout, form, [closer, close, form] {
                    if (!form->Modal()) {
                        closer->stop();
                        closer->deleteLater();
                    } else if (form->isVisible()) {
                        close(form);
                    } else {
                        form->done(QDialog::Rejected);
                    }
                });
                closer->start();
            };
            TModalScript script({Said(said), window, window});
            for (int open = 0; open < 2; ++open) {
                w.Open(*form);
                EXPECT_TRUE(WaitUntil([&closing] { return closing == 0; }));
            }
            ASSERT_EQ(said.size(), 1);
            EXPECT_TRUE(said[0].contains(Native(FormFile("EN", w.File)))) << said[0].toStdString();
            EXPECT_EQ(opened.size(), 2) << opened.join(QLatin1Char(',')).toStdString();
            EXPECT_EQ(Folder.Read(S("Multilang/EN/") + S(w.File) + S(".FDS")), bytes);
            QFile::remove(Folder.File(S("Multilang/EN/") + S(w.File) + S(".FDS")));
        }
}

// The translation tools read more than the window's own file: the source
// texts (the "RO" folder's file of the window) and the translated window's
// file, each at the tool's opening. Damaged, or a folder standing where the
// file should be: the damage is said once in the run, naming the file; each
// tool opens all the same, the text as the window shows it as its source,
// and the file is left as it was.
TEST_F(EditorDamagedFiles, TheToolsSayADamagedSourceOrWindowFileOnceAndOpen)
{
    const struct {
        const char* Language;
        bool Folder; // a folder in the file's place
    } cases[] = {{"RO", false}, {"RO", true}, {"EN", false}, {"EN", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Language) + (c.Folder ? " folder" : " damaged"));
        TranslationState.DamagedFilesSaid.clear();
        QDir(Folder.File(S("Multilang"))).removeRecursively();
        const QString name = S("Multilang/") + S(c.Language) + S("/FrmZevuRavodaConfig.FDS");
        if (c.Folder)
            ASSERT_TRUE(QDir().mkpath(Folder.File(name)));
        else
            Folder.Write(name, Damaged[0]);
        QStringList said, opened;
        QString source;
        const auto step = [&](QWidget* modal) {
            opened << QString::fromLatin1(modal->metaObject()->className());
            if (auto* message = qobject_cast<TMessageForm*>(modal)) {
                said << message->CurrentMess;
                message->BtnOk->click();
            } else if (auto* dialog = qobject_cast<TFrmTavrTrad*>(modal)) {
                source = dialog->Memo->Text();
                dialog->BCancel->click();
            } else {
                qobject_cast<QDialog*>(modal)->reject();
            }
        };
        TModalScript script(QList<TModalScript::TStep>(12, step));
        auto form = Start("EN", true);
        RightClick(C<QWidget>(*form, "LDBNAME"));
        TranslateControl(form.get());
        SetActivePage(C<QWidget>(*form, "Pagini"), 2);
        RightClick(C<TTavrDBGrid>(*form, "GPreturi")->viewport(), QPoint(60, 10));
        RightClick(C<QWidget>(*form, "LDBNAME"));
        QApplication::processEvents();
        opened.removeAll(S("TMessageForm"));
        EXPECT_EQ(opened, QStringList({S("TFrmTavrTrad"), S("TTavrTradTextFrm"), S("TFrmTradGrid"), S("TFrmTavrTrad")}));
        ASSERT_EQ(said.size(), 1) << said.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(said[0].contains(Native(Folder.File(name)))) << said[0].toStdString();
        EXPECT_EQ(source, S("Baza de date"));
        EXPECT_EQ(QFileInfo(Folder.File(name)).isDir(), c.Folder);
        if (!c.Folder) {
            EXPECT_EQ(Folder.Read(name), Damaged[0]);
        }
        form->SetShowMessageBox([](const QString&, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn) { return int(mrNo); });
    }
}

// OK in each translation tool over a window whose translation file is
// damaged: the writer cannot start from the file's rows, and says so in
// the program's words (the file named, what it means for the translator),
// as the readers do; the tool stays open with what was typed, and the file
// is left as it was.
TEST_F(EditorDamagedFiles, SavingIntoADamagedFileIsSaidInTheProgramsWordsAndChangesNothing)
{
    const char* const tools[] = {"FrmTavrTrad", "TavrTradTextFrm", "FrmTradGrid"};
    const QString name = S("Multilang/EN/FrmZevuRavodaConfig.FDS");
    // The catalogue's words up to the platform's own reason.
    const QString words = NormalizeDlgText(
        FormatText(MLCtrl32()->Text(S("mlFisierulDeTraduceriSNuPoateFiCititS")), {Native(Folder.File(name)), S("\x01")})
            .section(QChar(1), 0, 0));
    for (const char* tool : tools) {
        SCOPED_TRACE(tool);
        TranslationState.DamagedFilesSaid.clear();
        Folder.Write(name, Damaged[0]);
        QStringList said, stayed;
        const auto message = [&said](QWidget* modal) {
            auto* box = qobject_cast<TMessageForm*>(modal);
            ASSERT_NE(box, nullptr) << modal->metaObject()->className();
            said << box->CurrentMess;
            box->BtnOk->click();
        };
        // OK, then the tool as the message left it, then Cancel.
        const auto store = [&](QWidget* modal) {
            auto* form = qobject_cast<TTavrForm*>(modal);
            ASSERT_NE(form, nullptr) << modal->metaObject()->className();
            if (auto* dialog = qobject_cast<TFrmTavrTrad*>(modal)) {
                dialog->MemoT->SetText(S("Database"));
                dialog->BOk->click();
            } else {
                FindControlAs<QAbstractButton>(form, S("BOk"))->click();
            }
            QApplication::processEvents();
            if (form->isVisible())
                stayed << QString::fromLatin1(modal->metaObject()->className());
            FindControlAs<QAbstractButton>(form, S("BCancel"))->click();
        };
        TModalScript script({message, store, message});
        auto form = Start("EN", true);
        OpenTool(*form, tool);
        QApplication::processEvents();
        EXPECT_EQ(script.Ran, 3);
        ASSERT_EQ(said.size(), 2) << said.join(QLatin1Char('|')).toStdString();
        // Said at the window's show, then at OK: both in the program's words.
        for (const QString& text : said)
            EXPECT_TRUE(text.startsWith(words)) << text.toStdString();
        EXPECT_EQ(stayed.size(), 1);
        EXPECT_EQ(Folder.Read(name), Damaged[0]);
        form->SetShowMessageBox([](const QString&, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn) { return int(mrNo); });
    }
}

// The lookup button of each translation tool, pressed with the mouse, over
// the generated lexicon as a translator may find it: whole, cut short,
// garbage, far larger than any lexicon, missing. A lexicon that cannot be
// read is said once, in the program's words and naming the file; the tool
// stays open for the translator, who can still cancel it; no file changes.
TEST_F(EditorDamagedFiles, TheLookupOverADamagedOrMissingLexiconIsSaidOnceAndTheToolStays)
{
    const QString name = S("Multilang/RO/Lexicon_EN.FDS");
    const QString shown = Native(Folder.File(name));
    QByteArray whole;
    {
        TTavrLexicon lexicon(S("RO"), S("Lexicon_EN"), true, true);
        lexicon.Write(S("Baza de date"), S("Database"));
        lexicon.Flush(true);
        whole = Folder.Read(name);
    }
    ASSERT_FALSE(whole.isEmpty());
    const QString unreadable = NormalizeDlgText(
        FormatText(MLCtrl32()->Text(S("mlLexiconulSNuPoateFiCititCautareaInLexiconEsteOprita")), {shown, S("\x01")})
            .section(QChar(1), 0, 0));
    const QString missing = NormalizeDlgText(FormatText(MLCtrl32()->Text(S("mlNuGasescFisieruls")), {shown}));
    const struct {
        const char* Kind;
        std::optional<QByteArray> Bytes; // none: no lexicon at all
        QString Said; // the start of what is said; empty: nothing
    } lexicons[] = {
        {"whole", whole, QString()},
        {"cut short", whole.left(whole.size() / 2), unreadable},
        {"garbage", QByteArray("ZQMEMTAB damaged"), unreadable},
        {"oversize", QByteArray("ZQMEMTAB") + QByteArray(5 << 20, '\0'), unreadable},
        {"missing", std::nullopt, missing},
    };
    for (const auto& lexicon : lexicons)
        for (const char* tool : {"FrmTavrTrad", "TavrTradTextFrm", "FrmTradGrid"}) {
            SCOPED_TRACE(std::string(tool) + ", lexicon " + lexicon.Kind);
            if (lexicon.Bytes)
                Folder.Write(name, *lexicon.Bytes);
            else
                QFile::remove(Folder.File(name));
            QStringList said;
            bool stayed = false;
            QString typed;
            const auto lookUp = [&](QWidget* modal) {
                auto* form = qobject_cast<TTavrForm*>(modal);
                ASSERT_NE(form, nullptr) << modal->metaObject()->className();
                auto* button = FindControlAs<QAbstractButton>(form, S("BTrad"));
                Input::Click(button, Qt::LeftButton, button->rect().center());
                QApplication::processEvents();
                stayed = form->isVisible();
                if (auto* dialog = qobject_cast<TFrmTavrTrad*>(modal))
                    typed = dialog->MemoT->Text();
                FindControlAs<QAbstractButton>(form, S("BCancel"))->click();
            };
            TModalScript script({lookUp, Said(said)});
            auto form = Start("EN", true);
            OpenTool(*form, tool);
            QApplication::processEvents();
            EXPECT_TRUE(stayed);
            EXPECT_FALSE(QApplication::activeModalWidget()) << "the tool closed by Cancel";
            if (lexicon.Said.isEmpty()) {
                EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();
                if (S(tool) == QLatin1String("FrmTavrTrad")) {
                    EXPECT_EQ(typed, S("Database"));
                }
            } else {
                ASSERT_EQ(said.size(), 1) << said.join(QLatin1Char('|')).toStdString();
                EXPECT_TRUE(said[0].startsWith(lexicon.Said)) << said[0].toStdString();
            }
            if (lexicon.Bytes)
                EXPECT_EQ(Folder.Read(name), *lexicon.Bytes);
            else
                EXPECT_FALSE(QFileInfo::exists(Folder.File(name)));
            form->SetShowMessageBox([](const QString&, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn) { return int(mrNo); });
        }
}
