// The editor's window as the operator uses it, without a server: what the
// pages show after loading, the yes/no boxes, the token's show and hide,
// the modified flag and the questions asked on closing, Save with its
// ".bak", and the price rows' buttons.
#include "EditorOpening.h"
#include "ReadabilitySupport.h"
#include "SettingsTestSupport.h"
#include "core/ManualClock.h"
#include "core/ScriptedAnswers.h"
#include "forms/FormsTestSupport.h"
#include "look/LookTestSupport.h"
#include "app/EditorControls.h"
#include "support/FindControl.h"
#include "support/ImageDiff.h"
#include "app/EditorStartup.h"
#include "app/ZevuRavodaConfigFrm.h"
#include "framework/core/CoreState.h"
#include "framework/controls/TavrTabCtrl.h"
#include "framework/core/TavrGlobals.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrTourGuide.h"
#include "framework/look/LookStartup.h"
#include "framework/look/LookState.h"
#include "framework/look/TavrTheme.h"
#include "framework/look/TavrThemeApply.h"
#include "platform/ControlColors.h"
#include "platform/MemIniFile.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "support/ProgramFormats.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMap>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

const QByteArray ValidFile = "; the integration service's settings\r\n"
                             "[Configurari]\r\n"
                             "DBTYPE=1\r\n"
                             "DBNAME=127.0.0.1:5432\r\n"
                             "PG_DBNAME=zqe\r\n"
                             "NumeFirma= demo \r\n"
                             "Token_ZevuRavoda=tok-1\r\n"
                             "INVENTORY_ID=307\r\n"
                             "Gestiune=1;2\r\n"
                             "IDArtCol=codintern\r\n"
                             "UpdateStoc=x\r\n"
                             "SimulareStoc=d\r\n"
                             "PreluareComenzi=N\r\n"
                             "[Altceva]\r\n"
                             "cheie=valoare\r\n"
                             "[PRETURI]\r\n"
                             "105 = det \r\n";

class EditorWindow : public ::testing::Test {
protected:
    void SetUp() override { File = Folder.File(QStringLiteral("ZQZevuRavodaIntf.ini")); }

    // The window on the file (Contents written first when given), not shown:
    // its values, every page's unless AllPages is false.
    std::unique_ptr<TFrmZevuRavodaConfig> Open(const QByteArray* Contents = &ValidFile, bool AllPages = true)
    {
        if (Contents)
            Folder.Write(QStringLiteral("ZQZevuRavodaIntf.ini"), *Contents);
        return OpenEditor(File, {.Log = &Log, .AllPages = AllPages, .Show = false});
    }
    // The window shown as the program shows it, its later pages built then.
    std::unique_ptr<TFrmZevuRavodaConfig> OpenShown(const QByteArray* Contents = &ValidFile)
    {
        if (Contents)
            Folder.Write(QStringLiteral("ZQZevuRavodaIntf.ini"), *Contents);
        return OpenEditor(File, {.Log = &Log});
    }
    // The program's clocks read one manual clock from a fixed morning, and
    // the last action is now: the tour and the idle limit count from here.
    static std::shared_ptr<TManualClock> ManualClocks()
    {
        auto clock = std::make_shared<TManualClock>();
        CoreState.TimerClock = clock;
        const QDateTime base(QDate(2026, 12, 12), QTime(10, 59, 0));
        FormsState.Now = [clock, base] { return base.addMSecs(clock->Now()); };
        FormsState.LastAction = FormsState.Now();
        return clock;
    }
    static QWidget* C(const TFrmZevuRavodaConfig& Form, const QString& Name)
    {
        QWidget* control = FindControlAs<QWidget>(&Form, Name);
        EXPECT_NE(control, nullptr) << Name.toStdString();
        return control;
    }

    // Edits of texts, numbers and a yes/no box saved through the Save
    // button: the file as written.
    QByteArray SavedEdits()
    {
        auto form = Open();
        SetControlText(C(*form, QStringLiteral("ENumeFirma")), QStringLiteral("magazin 2,5"));
        SetControlText(C(*form, QStringLiteral("EIntervalUpdate")), QStringLiteral("15"));
        SetControlText(C(*form, QStringLiteral("ETimeOutConectareOracle")), QStringLiteral("1500"));
        ClickControl(C(*form, QStringLiteral("KUpdatePret")));
        ClickControl(C(*form, QStringLiteral("BSalveaza")));
        return Folder.Read(QStringLiteral("ZQZevuRavodaIntf.ini"));
    }

    // The restart program's two runs in that environment, and what they logged.
    void RestartRuns(QProcessEnvironment env);

    TStateGuard State{CoreState};
    TempExeFolder Folder;
    QString File;
    TMessageLog Log;
};

TEST_F(EditorWindow, PagesShowTheFileAsLoaded)
{
    auto form = Open();
    EXPECT_EQ(ControlText(C(*form, QStringLiteral("EDBNAME"))), QStringLiteral("127.0.0.1:5432"));
    EXPECT_EQ(ControlItemIndex(C(*form, QStringLiteral("CDBTYPE"))), 1);
    EXPECT_EQ(ControlItemIndex(C(*form, QStringLiteral("CIDArtCol"))), 1) << "codintern is the second item";
    EXPECT_EQ(ControlItemIndex(C(*form, QStringLiteral("CIDPartCol"))), -1);
    EXPECT_EQ(ControlText(C(*form, QStringLiteral("EPG_DBNAME"))), QStringLiteral("zqe"));
    EXPECT_EQ(ControlText(C(*form, QStringLiteral("ECodSubunitate"))), QStringLiteral("2")) << "the default";
    // Yes/no boxes: any text but N checks a box whose default is D.
    const struct {
        const char* Box;
        bool Checked;
    } boxes[] = {{"KUpdateStoc", true}, {"KSimulareStoc", true}, {"KInclusivStocPromis", false},
                 {"KPreluareComenzi", false}, {"KGenerareRetur", true}};
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.Box);
        QWidget* box = C(*form, QLatin1String(b.Box));
        EXPECT_EQ(ControlChecked(box), b.Checked);
        EXPECT_EQ(ControlText(box), b.Checked ? QStringLiteral("Da") : QStringLiteral("Nu"));
    }
    EXPECT_TRUE(PasswordHidden(C(*form, QStringLiteral("EToken_ZevuRavoda"))));
    EXPECT_EQ(ControlText(C(*form, QStringLiteral("LFisier"))), QStringLiteral("Fisier : ") + File);
    // The caption row's indent is the panel's, not blanks a translation would have to repeat.
    EXPECT_EQ(ControlText(C(*form, QStringLiteral("PSus"))), QStringLiteral("Configurare interfata ZQE - ZevuRavoda"));
    EXPECT_GT(C(*form, QStringLiteral("PSus"))->contentsMargins().left(), 0);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Configurare interfata ZQE - ZevuRavoda"));
    // The main window of the service kind: its strip and frame lie around a client area of 1100 x 700.
    EXPECT_EQ(form->Kind(), mService);
    EXPECT_EQ(form->ClientRect().size(), QSize(1100, 700));
    EXPECT_EQ(Prices(form->Settings()), QStringList{QStringLiteral("105=det")});
    EXPECT_FALSE(form->FModificat());
    // Every setting has its control, label and explanation; picks have their button.
    for (size_t i = 0; i < SettingDefs.size(); ++i) {
        const QString key = QLatin1String(SettingDefs[i].Cheie);
        SCOPED_TRACE(key.toStdString());
        EXPECT_NE(FindControl(form.get(), SettingControlName(int(i))), nullptr);
        EXPECT_EQ(ControlText(C(*form, QStringLiteral("L") + key)), QString::fromUtf8(SettingDefs[i].Eticheta));
        EXPECT_NE(FindControl(form.get(), QStringLiteral("LX") + key), nullptr);
        QWidget* pick = FindControl(form.get(), QStringLiteral("BAlege") + key);
        EXPECT_EQ(pick != nullptr, SettingDefs[i].Alegere >= 0);
        if (pick) {
            EXPECT_EQ(ControlTag(pick), SettingDefs[i].Alegere);
        }
    }
}

// With the designed texts a page's settings stand in three columns (labels
// at x 10, controls at 250, explanations at 590), the label level with its
// control's text, a pick button just after its control, the rows from y 14
// down at least 36 pixels apart, each below the explanation before it, and
// the page's button in the controls' column under the last row.
TEST_F(EditorWindow, WithTheDesignedTextsTheSettingsStandInTheirColumnsAndRows)
{
    auto form = OpenShown();
    QApplication::processEvents();
    int rowY = 14;
    const QWidget* previous = nullptr;
    for (const char* key : {"DBTYPE", "DBNAME", "PG_DBNAME", "NumeFirma", "CodSubunitate", "IntervalUpdate",
                            "TimeOutConectareOracle"}) {
        SCOPED_TRACE(key);
        const QString k = QLatin1String(key);
        const QWidget* label = C(*form, QStringLiteral("L") + k);
        const QWidget* explanation = C(*form, QStringLiteral("LX") + k);
        const QWidget* control = nullptr;
        for (const QString& prefix : {QStringLiteral("E"), QStringLiteral("K"), QStringLiteral("C")})
            if (!control)
                control = FindControl(form.get(), prefix + k);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(label->pos(), QPoint(10, control->y() + 3));
        EXPECT_EQ(control->x(), 250);
        EXPECT_EQ(explanation->pos(), QPoint(590, control->y()));
        if (const QWidget* pick = FindControl(form.get(), QStringLiteral("BAlege") + k)) {
            EXPECT_EQ(pick->pos(), QPoint(control->geometry().right() + 1 + 4, control->y()));
        }
        if (previous) {
            EXPECT_GE(control->y(), rowY + 36);
            EXPECT_GT(control->y(), previous->geometry().bottom());
        } else {
            EXPECT_EQ(control->y(), rowY);
        }
        rowY = control->y();
        previous = explanation;
    }
    const QWidget* test = C(*form, QStringLiteral("BTestBD"));
    EXPECT_EQ(test->x(), 250);
    EXPECT_GT(test->y(), previous->geometry().bottom());
}

// The first page is built with the window; pages 2 to 5 are built neither
// for its first paint nor after it, only when needed: choosing one of them
// builds them, shown on the chosen page, with the loaded values, and so does
// listing every control, also on a window not shown yet.
TEST_F(EditorWindow, LaterPagesAreBuiltWhenFirstNeededWithTheLoadedValues)
{
    const auto check = [](TFrmZevuRavodaConfig& form) {
        EXPECT_EQ(ControlText(C(form, QStringLiteral("EToken_ZevuRavoda"))), QStringLiteral("tok-1"));
        EXPECT_EQ(ControlText(C(form, QStringLiteral("KUpdateStoc"))), QStringLiteral("Da"));
        EXPECT_EQ(ControlText(C(form, QStringLiteral("KPreluareComenzi"))), QStringLiteral("Nu"));
        EXPECT_NE(FindControl(&form, QStringLiteral("GPreturi")), nullptr);
        EXPECT_FALSE(form.FModificat());
    };
    {
        auto form = Open(&ValidFile, false);
        EXPECT_NE(FindControl(form.get(), QStringLiteral("EDBNAME")), nullptr);
        form->show();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        EXPECT_TRUE(C(*form, QStringLiteral("EDBNAME"))->isVisible());
        EXPECT_EQ(FindControl(form.get(), QStringLiteral("EToken_ZevuRavoda")), nullptr);
        SetActivePage(C(*form, QStringLiteral("Pagini")), 2);
        check(*form);
        for (const char* name : {"KUpdateStoc", "GPreturi", "LTPreturi", "BAdaugaPret"})
            EXPECT_TRUE(C(*form, QLatin1String(name))->isVisible()) << name;
        EXPECT_FALSE(C(*form, QStringLiteral("KPreluareComenzi"))->isVisible());
        SetActivePage(C(*form, QStringLiteral("Pagini")), 3);
        EXPECT_TRUE(C(*form, QStringLiteral("KPreluareComenzi"))->isVisible());
        EXPECT_TRUE(form->close());
    }
    {
        auto form = Open(&ValidFile, false);
        SetActivePage(C(*form, QStringLiteral("Pagini")), 2);
        check(*form);
    }
    {
        auto form = Open(&ValidFile, false);
        EXPECT_TRUE(form->Components().contains(FindControl(form.get(), QStringLiteral("KPreluareComenzi"))));
        check(*form);
    }
    EXPECT_TRUE(Log.Shown.isEmpty()) << Log.Texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(EditorWindow, TheOverviewMemoTakesItsFixedPitchFontWhenItsPageOpens)
{
    auto form = OpenShown();
    QApplication::processEvents();
    QWidget* memo = C(*form, QStringLiteral("MemoBL"));
    ASSERT_TRUE(memo);
    // Its page is not open yet: its font is not asked for before.
    EXPECT_FALSE(memo->isVisible());
    EXPECT_NE(memo->font().family(), QStringLiteral("Consolas"));
    SetActivePage(C(*form, QStringLiteral("Pagini")), 1);
    QApplication::processEvents();
    ASSERT_TRUE(memo->isVisible());
    EXPECT_EQ(memo->font().family(), QStringLiteral("Consolas"));
    EXPECT_TRUE(memo->font().fixedPitch());
    EXPECT_EQ(memo->font().pixelSize(), 12);
    // Shown again after another page, it keeps that font.
    SetActivePage(C(*form, QStringLiteral("Pagini")), 0);
    SetActivePage(C(*form, QStringLiteral("Pagini")), 1);
    QApplication::processEvents();
    EXPECT_EQ(memo->font().pixelSize(), 12);
    EXPECT_TRUE(form->close());
}

TEST_F(EditorWindow, ClosingRightAfterTheStartAsksNothing)
{
    auto form = OpenShown();
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(Log.Shown.isEmpty()) << Log.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Folder.Read(QStringLiteral("ZQZevuRavodaIntf.ini")), ValidFile);
    EXPECT_FALSE(QFile::exists(File + QStringLiteral(".bak")));
}

TEST_F(EditorWindow, EachYesNoBoxTogglesItsCaptionAndMarksTheSettings)
{
    for (const TSetareDef& def : SettingDefs) {
        if (def.Tip != tsDN)
            continue;
        const QString key = QLatin1String(def.Cheie);
        SCOPED_TRACE(key.toStdString());
        auto form = Open();
        QWidget* box = C(*form, QStringLiteral("K") + key);
        const bool before = ControlChecked(box);
        ClickControl(box);
        EXPECT_EQ(ControlChecked(box), !before);
        EXPECT_EQ(ControlText(box), before ? QStringLiteral("Nu") : QStringLiteral("Da"));
        EXPECT_EQ(form->Settings().SettingValue(key), before ? QStringLiteral("N") : QStringLiteral("D"));
        EXPECT_TRUE(form->FModificat());
    }
}

TEST_F(EditorWindow, ShowingTheTokenChangesNothingElse)
{
    auto form = Open();
    QWidget* show = C(*form, QStringLiteral("KArataToken"));
    QWidget* token = C(*form, QStringLiteral("EToken_ZevuRavoda"));
    ClickControl(show);
    EXPECT_FALSE(PasswordHidden(token));
    EXPECT_EQ(ControlText(show), QStringLiteral("Arata tokenul"));
    ClickControl(show);
    EXPECT_TRUE(PasswordHidden(token));
    EXPECT_FALSE(form->FModificat());
}

TEST_F(EditorWindow, EditsAndListsWriteTheirValues)
{
    auto form = Open();
    SetControlText(C(*form, QStringLiteral("ENumeFirma")), QStringLiteral("  magazin "));
    EXPECT_EQ(form->Settings().SettingValue(QStringLiteral("NumeFirma")), QStringLiteral("magazin"));
    EXPECT_TRUE(form->FModificat());
    SetControlItemIndex(C(*form, QStringLiteral("CIDPartCol")), 1);
    EXPECT_EQ(form->Settings().SettingValue(QStringLiteral("IDPartCol")), QStringLiteral("CODINTERN"));
}

// The close question: Cancel stays, No leaves the file, Yes saves it with a ".bak" of the old one.
TEST_F(EditorWindow, CloseQuestionAnswers)
{
    const struct {
        const char* Label;
        QList<int> Answers;
        bool Closes;
        bool Saved;
    } cases[] = {
        {"cancel", {mrCancel}, false, false},
        {"no", {mrNo}, true, false},
        {"yes", {mrYes, mrOk}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        QFile::remove(File + QStringLiteral(".bak"));
        auto form = OpenShown();
        SetControlText(C(*form, QStringLiteral("EIntervalUpdate")), QStringLiteral("15"));
        Log.Shown.clear();
        Log.Answers = c.Answers;
        EXPECT_EQ(form->close(), c.Closes);
        ASSERT_GE(Log.Shown.size(), 1);
        EXPECT_EQ(Log.Shown[0].Text, QStringLiteral("Ai modificat setarile. Le salvezi?"));
        EXPECT_EQ(Log.Shown[0].Type, mtConfirmation);
        EXPECT_EQ(Log.Shown[0].Buttons.Bits(), mbYesNoCancel.Bits());
        EXPECT_EQ(Log.Shown[0].Default, mbYes);
        EXPECT_EQ(form->isVisible(), !c.Closes);
        const QByteArray now = Folder.Read(QStringLiteral("ZQZevuRavodaIntf.ini"));
        if (c.Saved) {
            EXPECT_TRUE(now.contains("IntervalUpdate=15\r\n")) << now.toStdString();
            EXPECT_TRUE(now.contains("[Altceva]\r\ncheie=valoare\r\n"));
            EXPECT_TRUE(now.contains("[PRETURI]\r\n105=DET\r\n")) << now.toStdString();
            QFile bak(File + QStringLiteral(".bak"));
            ASSERT_TRUE(bak.open(QIODevice::ReadOnly));
            EXPECT_EQ(bak.readAll(), ValidFile);
            EXPECT_TRUE(Log.Shown.last().Text.startsWith(QStringLiteral("Setarile au fost salvate.")));
            EXPECT_FALSE(form->FModificat());
        } else {
            EXPECT_EQ(now, ValidFile);
            EXPECT_FALSE(QFile::exists(File + QStringLiteral(".bak")));
        }
    }
}

TEST_F(EditorWindow, YesWithProblemsThenNoKeepsTheWindowOpen)
{
    auto form = OpenShown(nullptr); // a new file: the required settings are empty
    EXPECT_TRUE(ControlText(C(*form, QStringLiteral("LFisier"))).startsWith(QStringLiteral("Fisier nou (nu exista inca) : ")));
    ClickControl(C(*form, QStringLiteral("KSimulareStoc")));
    Log.Answers = {mrYes, mrNo};
    EXPECT_FALSE(form->close());
    ASSERT_EQ(Log.Shown.size(), 2) << Log.Texts().join(QLatin1Char('|')).toStdString();
    const TShownMessage& question = Log.Shown[1];
    EXPECT_TRUE(question.Text.startsWith(
        QStringLiteral("Setarile au probleme pe care interfata le refuza la pornire:\r\n\r\nBaza de date : obligatoriu\r\n")))
        << question.Text.toStdString();
    EXPECT_TRUE(question.Text.endsWith(QStringLiteral("\r\nSalvezi totusi?")));
    EXPECT_EQ(question.Type, mtWarning);
    EXPECT_EQ(question.Default, mbNo);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->FModificat());
    EXPECT_FALSE(QFile::exists(File));
}

// The theme radios are the main window's: a click asks to restart, and "Nu"
// leaves the stored theme and the checked radio as they were.
TEST_F(EditorWindow, ThemeRadioAsksToRestartAndNoStoresNothing)
{
    TStateGuard layers{FormsState, LookState};
    TThemeModeScope theme(TTavrThemeMode::Normal);
    InteractiveMode = true;
    auto form = OpenShown();
    QApplication::processEvents();
    ScriptedAnswers answers({QStringLiteral("BtnNu")});
    ClickControl(C(*form, QStringLiteral("RBTemaDark")));
    QApplication::processEvents();
    ASSERT_EQ(answers.Texts.size(), 1);
    EXPECT_EQ(answers.Texts[0],
              QStringLiteral("Trebuie restartata aplicatia pentru aplicarea temei. Vrei sa o restartezi acum?"));
    const QString design = Folder.File(QStringLiteral("DESIGN.INI"));
    EXPECT_EQ(TMemIniFile(design).ReadString(QStringLiteral("ZQE_THEME"), QStringLiteral("Mode"), QString()), QString());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(ControlChecked(C(*form, QStringLiteral("RBTemaNormal"))));
    EXPECT_FALSE(ControlChecked(C(*form, QStringLiteral("RBTemaDark"))));
}

// The editor as a program of its own, for the restart below: its first run
// changes the theme through the window and starts the program again as the
// editor's main does; the second run (the same process) says what it came
// up with. Each run adds a line to the log: the run, the process, the theme
// read at start, the settings file shown, whether "Dark" is checked, whether
// the window came to have the keyboard with no click, and the page open
// after Alt+3 as the keyboard sends it.
TEST(EditorRestart, DISABLED_Run)
{
    const QString exe = qEnvironmentVariable("ZQ_RESTART_EXE"), logName = qEnvironmentVariable("ZQ_RESTART_LOG");
    if (exe.isEmpty())
        GTEST_SKIP() << "only as the child of the restart test";
    SetExeFolder(exe);
    QFile log(logName);
    ASSERT_TRUE(log.open(QIODevice::ReadWrite | QIODevice::Append));
    const bool first = log.size() == 0;
    // The program's start: the theme as it is stored, then the window on the
    // command line's file.
    InitLookUnit();
    TFrmZevuRavodaConfig form(QCoreApplication::arguments().mid(1));
    form.StopTourTimer();
    form.show();
    QApplication::processEvents();
    const bool keyboard =
        WaitUntil([&] { return QGuiApplication::focusWindow() == form.windowHandle() && form.isActiveWindow(); });
    if (QWindow* target = QGuiApplication::focusWindow()) {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, Qt::Key_3, Qt::AltModifier, QStringLiteral("3"));
            QApplication::sendEvent(target, &key);
        }
        QApplication::processEvents();
    }
    auto* pages = FindControlAs<TTavrTabCtrl32>(&form, QStringLiteral("Pagini"));
    QWidget* dark = FindControl(&form, QStringLiteral("RBTemaDark"));
    ASSERT_NE(pages, nullptr);
    ASSERT_NE(dark, nullptr);
    log.write(QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
                  .arg(first ? 1 : 2)
                  .arg(::getpid())
                  .arg(ThemeModeName(ThemeMode()), form.FFisier())
                  .arg(ControlChecked(dark) ? QStringLiteral("dark") : QStringLiteral("-"))
                  .arg(keyboard ? QStringLiteral("keyboard") : QStringLiteral("-"))
                  .arg(pages->ActivePageIndex() + 1)
                  .toUtf8());
    log.flush();
    if (!first)
        return;
    {
        ScriptedAnswers answers({QStringLiteral("BtnDa")});
        ClickControl(dark);
        QApplication::processEvents();
    }
    ASSERT_FALSE(form.isVisible());
    RestartEditor(QCoreApplication::arguments().first().toLocal8Bit(), EditorRestartArguments(form));
    FAIL() << "the editor did not start again";
}

// "Da" to the theme's question closes the window and starts the editor
// again, in the same process (a script waiting for the editor, as the demo's,
// keeps waiting), on the same settings file, in the theme chosen: also when
// the theme of this run came from the environment. After both starts the
// editor has the keyboard without a click (Alt+3 opens the third page): on
// the platform the tests run on, and on an X server without a window
// manager, where no one hands a new window the keyboard (Xvfb, where it is
// installed).
TEST_F(EditorWindow, AThemeChangeStartsTheEditorAgainOnTheSameFileInTheNewTheme)
{
    for (const char* platform : {"offscreen", "xcb"}) {
        SCOPED_TRACE(platform);
        QProcessEnvironment env = ChildTestEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QLatin1String(platform));
        QProcess server;
        AtScopeEnd stop([&server] {
            server.kill();
            server.waitForFinished(10000);
        });
        if (QLatin1String(platform) == QLatin1String("xcb")) {
            const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
            if (xvfb.isEmpty()) {
                std::printf("Xvfb is not installed: the editor is not tried without a window manager\n");
                continue;
            }
            // It writes its display's number once it takes clients.
            server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                                QStringLiteral("1400x1000x24")});
            // Bounds far beyond a busy machine's start of the display server.
            ASSERT_TRUE(server.waitForStarted(120000));
            QByteArray number;
            while (!number.contains('\n') && server.waitForReadyRead(120000))
                number += server.readAllStandardOutput();
            ASSERT_TRUE(number.contains('\n')) << server.readAllStandardError().constData();
            env.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(number.trimmed()));
        }
        RestartRuns(env);
    }
}

void EditorWindow::RestartRuns(QProcessEnvironment env)
{
    Folder.Write(QStringLiteral("ZQZevuRavodaIntf.ini"), ValidFile);
    QTemporaryDir logDir;
    ASSERT_TRUE(logDir.isValid());
    const QString logName = logDir.filePath(QStringLiteral("runs.log"));
    QProcess child;
    env.insert(QStringLiteral("ZQ_RESTART_EXE"), Folder.Path());
    env.insert(QStringLiteral("ZQ_RESTART_LOG"), logName);
    env.insert(QStringLiteral("ZQE_THEME"), QStringLiteral("Normal"));
    env.insert(QStringLiteral("GTEST_FILTER"), QStringLiteral("EditorRestart.DISABLED_Run"));
    env.insert(QStringLiteral("GTEST_ALSO_RUN_DISABLED_TESTS"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // A relative name, as typed on a command line in the file's folder.
    child.setWorkingDirectory(Folder.Path());
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("ZQZevuRavodaIntf.ini")});
    ASSERT_TRUE(child.waitForStarted(120000));
    const QString pid = QString::number(child.processId());
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.constData();
    QFile log(logName);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList runs = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(runs.size(), 2) << output.constData();
    EXPECT_EQ(runs[0], QStringLiteral("1 %1 Normal %2 - keyboard 3").arg(pid, File));
    EXPECT_EQ(runs[1], QStringLiteral("2 %1 Dark %2 dark keyboard 3").arg(pid, File));
    EXPECT_EQ(TMemIniFile(Folder.File(QStringLiteral("DESIGN.INI")))
                  .ReadString(QStringLiteral("ZQE_THEME"), QStringLiteral("Mode"), QString()),
              QStringLiteral("Dark"));
}

// The what's-new balloon, two seconds after the last input, never takes a
// key meant for the editor: what is typed while it is up and right after its
// OK reaches the edit with the focus, the editor stays the keyboard's window,
// and nothing but the balloon covers the window, which stays drawn.
TEST_F(EditorWindow, TheWhatsNewBalloonTakesNoKeyFromTheEditor)
{
    TStateGuard layers{FormsState, LookState};
    TEnvVar tour("ZQE_TUR", QStringLiteral("1")); // shown whatever was seen, nothing written
    auto clock = ManualClocks();
    Folder.Write(QStringLiteral("ZQZevuRavodaIntf.ini"), ValidFile);
    auto form = OpenEditor(File, {.Log = &Log, .Tour = true, .AllPages = false});
    if (!Activate(form.get()))
        GTEST_SKIP() << "the platform does not activate windows";
    QWidget* edit = C(*form, QStringLiteral("EPG_DBNAME"));
    SetControlText(edit, QString());
    edit->setFocus();
    QWidget* group = C(*form, QStringLiteral("pGroupTheme"));
    const QRect groupRect(group->mapTo(form.get(), QPoint(0, 0)), group->size());
    const QImage groupBefore = form->grab(groupRect).toImage();
    // A key as the keyboard sends it: to the window that has the keyboard.
    const auto type = [&](QChar c) {
        QWindow* target = QGuiApplication::focusWindow() ? QGuiApplication::focusWindow() : form->windowHandle();
        for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(t, Qt::Key_0 + (c.unicode() - '0'), Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &key);
        }
        QApplication::processEvents();
    };
    int balloons = 0;
    bool editorKeptTheKeyboard = true, onlyTheBalloonOver = true, groupDrawn = true;
    QTimer driver;
    driver.setInterval(5);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        TTavrTourForm* balloon = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<TTavrTourForm*>(w); b && b->isVisible())
                balloon = b;
        if (!balloon || balloons > 0)
            return;
        ++balloons;
        QApplication::processEvents();
        type(QLatin1Char('2'));
        type(QLatin1Char('3'));
        editorKeptTheKeyboard = QGuiApplication::focusWindow() == form->windowHandle();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != form.get() && w != balloon && w->isVisible() && w->geometry().intersects(form->geometry()))
                onlyTheBalloonOver = false;
        groupDrawn = form->grab(groupRect).toImage() == groupBefore;
        // Its OK, with the mouse.
        const QPoint ok = balloon->FBtnRect.center();
        Input::Press(balloon, Qt::LeftButton, ok);
        Input::Mouse(balloon, QEvent::MouseButtonRelease, Qt::LeftButton, ok, Qt::NoButton);
    });
    driver.start();
    QTimer::singleShot(0, [&] { clock->Advance(2000); });
    ASSERT_TRUE(WaitUntil([&] { return balloons > 0 && !QApplication::activeModalWidget(); }));
    QApplication::processEvents();
    type(QLatin1Char('4'));
    EXPECT_EQ(ControlText(edit), QStringLiteral("234"));
    EXPECT_TRUE(editorKeptTheKeyboard);
    EXPECT_TRUE(onlyTheBalloonOver);
    EXPECT_TRUE(groupDrawn);
    EXPECT_TRUE(form->isActiveWindow());
    EXPECT_TRUE(Log.Shown.isEmpty());
}

// Pages 2 to 5, built when first chosen after the window was themed, are
// themed as part of the window: in every theme each page's surface is the
// first page's, on the screen as in its colour, and an edit on them answers
// the colour it was designed with as an edit on the first page does. Each
// theme's third page is saved as editor_page3_<theme>.png.
TEST_F(EditorWindow, LaterPagesAreThemedAsTheFirstPage)
{
    // The colour a page shows where none of its controls lies: its own surface.
    const auto surface = [](QWidget* page) {
        const QImage shot = page->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int y = shot.height() - 3; y > 0; y -= 5)
            for (int x = shot.width() - 3; x > 0; x -= 5)
                if (!page->childAt(x, y))
                    return QColor(shot.pixel(x, y)).name();
        return QString();
    };
    const auto designed = [](QWidget* edit) {
        return ThemeDesignedColor(edit, QStringLiteral("Color"), ControlColor(edit));
    };
    ForEachTheme([&](const QString& Theme) {
        Folder.Write(QStringLiteral("ZQZevuRavodaIntf.ini"), ValidFile);
        auto form = OpenEditor(File, {.Log = &Log, .AllPages = false});
        QWidget* first = C(*form, QStringLiteral("PPag1"));
        const QString firstSurface = surface(first);
        const TColor firstColor = ControlColor(first);
        const TColor firstEdit = designed(C(*form, QStringLiteral("EDBNAME")));
        for (int i = 1; i < 5; ++i) {
            SCOPED_TRACE(i + 1);
            SetActivePage(C(*form, QStringLiteral("Pagini")), i);
            QApplication::processEvents();
            QWidget* page = C(*form, QStringLiteral("PPag%1").arg(i + 1));
            EXPECT_EQ(surface(page), firstSurface);
            EXPECT_EQ(ControlColor(page), firstColor);
            if (i == 2) {
                EXPECT_TRUE(form->grab().save(ArtifactFile(
                    QStringLiteral("editor_page3_%1.png").arg(Theme.toLower()))));
            }
        }
        EXPECT_EQ(designed(C(*form, QStringLiteral("EToken_ZevuRavoda"))), firstEdit);
        EXPECT_TRUE(form->close());
    });
}

// Pages 2 to 5 built after the window was themed, whichever way builds them
// (a page chosen, the controls listed as the translation editor lists them),
// end in the colours they get when built before the show and themed with
// the window: every control's colour and font colour, the price grid's title
// font and its columns' colours.
TEST_F(EditorWindow, LaterPagesEndAsPagesBuiltBeforeTheShow)
{
    const auto colours = [](TFrmZevuRavodaConfig& form) {
        QStringList out;
        std::function<void(QWidget*, const QString&)> walk = [&](QWidget* w, const QString& at) {
            out << QStringLiteral("%1 %2 %3 %4").arg(at, w->objectName()).arg(ControlColor(w)).arg(ControlFontColor(w));
            if (auto* grid = dynamic_cast<ITavrThemedGrid*>(w)) {
                out << QStringLiteral("%1 title font %2").arg(at).arg(grid->GridTitleFontColor());
                for (int i = 0; i < grid->ThemeColumnCount(); ++i)
                    for (TThemeKind k : {tkColColor, tkColFont, tkColTitleColor, tkColTitleFont})
                        out << QStringLiteral("%1 %2 %3 %4").arg(at, grid->ThemeColumnField(i)).arg(int(k)).arg(
                                   grid->ThemeColumnColor(i, k));
            }
            int i = 0;
            for (QObject* o : w->children())
                if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow())
                    walk(c, at + QLatin1Char('/') + QString::number(i++));
        };
        for (int p = 2; p <= 5; ++p)
            walk(C(form, QStringLiteral("PPag%1").arg(p)), QString::number(p));
        return out;
    };
    // The lines that differ, each as got / expected.
    const auto differing = [](const QStringList& got, const QStringList& expected) {
        QStringList out;
        for (qsizetype i = 0; i < std::max(got.size(), expected.size()); ++i)
            if (got.value(i) != expected.value(i))
                out << got.value(i) + QStringLiteral(" / ") + expected.value(i);
        return out;
    };
    const struct {
        const char* Way;
        std::function<void(TFrmZevuRavodaConfig&)> Build;
    } ways[] = {
        {"page chosen", [](TFrmZevuRavodaConfig& f) { SetActivePage(C(f, QStringLiteral("Pagini")), 3); }},
        {"controls listed", [](TFrmZevuRavodaConfig& f) { f.Components(); }},
    };
    ForEachTheme([&](const QString&) {
        Folder.Write(QStringLiteral("ZQZevuRavodaIntf.ini"), ValidFile);
        auto before = OpenEditor(File, {.Log = &Log, .AllPages = false, .Show = false});
        before->EnsurePagesBuilt();
        before->show();
        QApplication::processEvents();
        const QStringList expected = colours(*before);
        EXPECT_TRUE(before->close());
        before.reset();
        for (const auto& way : ways) {
            SCOPED_TRACE(way.Way);
            auto form = OpenEditor(File, {.Log = &Log, .AllPages = false});
            way.Build(*form);
            QApplication::processEvents();
            EXPECT_EQ(differing(colours(*form), expected), QStringList());
            EXPECT_TRUE(form->close());
        }
    }, {}, {"Light", "Dark"});
}

// The what's-new balloon lies over what the editor shows now: Alt+2 with the
// balloon up opens the second page, and round the balloon's box (beside it
// and under it, where the balloon shows what lies beneath, its shadow
// darkening it at most) the second page shows, not a strip of the first.
// Its texts read on it. In each theme; the window with the balloon over it
// is saved as editor_balloon_page2_<theme>.png.
TEST_F(EditorWindow, TheBalloonShowsThePageUnderItWhenThePageChanges)
{
    ForEachTheme([&](const QString& Theme) {
        TEnvVar tour("ZQE_TUR", QStringLiteral("1")); // shown whatever was seen, nothing written
        InteractiveMode = true;
        auto clock = ManualClocks();
        Folder.Write(QStringLiteral("ZQZevuRavodaIntf.ini"), ValidFile);
        auto form = OpenEditor(File, {.Log = &Log, .Tour = true, .AllPages = false});
        if (!Activate(form.get()))
            GTEST_SKIP() << "the platform does not activate windows";
        const auto rgb = [](const QPixmap& p) { return p.toImage().convertToFormat(QImage::Format_RGB32); };
        bool shown = false, pageChanged = false, underItNow = false;
        double ink = 0;
        QTimer driver;
        driver.setInterval(5);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            TTavrTourForm* balloon = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* b = qobject_cast<TTavrTourForm*>(w); b && b->isVisible())
                    balloon = b;
            if (!balloon || shown)
                return;
            shown = true;
            QApplication::processEvents();
            const QRect place(form->mapFromGlobal(balloon->pos()), balloon->size());
            const QImage before = rgb(form->grab(place));
            for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent key(t, Qt::Key_2, Qt::AltModifier, QStringLiteral("2"));
                QApplication::sendEvent(QGuiApplication::focusWindow(), &key);
            }
            const QImage now = rgb(form->grab(place));
            // Round the box: its 14-pixel margins beside it, and below it.
            QRegion round(balloon->rect());
            round -= QRect(QPoint(14, 0), QPoint(balloon->width() - 15, balloon->FBtnRect.bottom() + 22));
            pageChanged = DifferingPixels(before, now, round) > 20;
            // The shadow only darkens, by a quarter at most.
            const auto overNow = [&](const QImage& shown) {
                for (const QRect& r : round)
                    for (int y = r.top(); y <= r.bottom(); ++y)
                        for (int x = r.left(); x <= r.right(); ++x)
                            for (int shift : {0, 8, 16}) {
                                const int b = (shown.pixel(x, y) >> shift) & 0xFF,
                                          f = (now.pixel(x, y) >> shift) & 0xFF;
                                if (b > f + 2 || b < f * 3 / 4 - 2)
                                    return false;
                            }
                return true;
            };
            underItNow = WaitUntil([&] { return overNow(rgb(balloon->grab())); });
            const QImage face = rgb(balloon->grab());
            ink = InkContrast(face, QRect(36, 30, 400, balloon->FBtnRect.top() - 46));
            QImage shot = rgb(form->grab());
            {
                QPainter p(&shot);
                p.drawImage(place.topLeft(), face);
            }
            const QString file =
                ArtifactFile(QStringLiteral("editor_balloon_page2_%1.png").arg(Theme.toLower()));
            EXPECT_TRUE(shot.save(file)) << file.toStdString();
            const QPoint ok = balloon->FBtnRect.center();
            Input::Press(balloon, Qt::LeftButton, ok);
            Input::Mouse(balloon, QEvent::MouseButtonRelease, Qt::LeftButton, ok, Qt::NoButton);
        });
        driver.start();
        QTimer::singleShot(0, [&] { clock->Advance(2000); });
        ASSERT_TRUE(WaitUntil([&] { return shown && !QApplication::activeModalWidget(); }));
        EXPECT_TRUE(pageChanged) << "the second page differs round the balloon";
        EXPECT_TRUE(underItNow);
        EXPECT_GE(ink, 4.5);
    });
}

// The editor program started where no login session named a runtime folder
// (XDG_RUNTIME_DIR): it makes its own private one and starts without a
// warning about it.
TEST(EditorProgram, StartsWithoutARuntimeFolderWarning)
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../app/ZQZevuRavodaConfig");
    ASSERT_TRUE(QFileInfo::exists(program)) << program.toStdString();
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString config = temp.filePath(QStringLiteral("config"));
    QProcess editor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("TMPDIR"), temp.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    editor.setProcessEnvironment(env);
    editor.start(program, {temp.filePath(QStringLiteral("ZQZevuRavodaIntf.ini"))});
    ASSERT_TRUE(editor.waitForStarted(120000));
    // Its layouts' folder is made once the application and its platform are
    // up: whatever they had to say at start has been said.
    QElapsedTimer clock;
    clock.start();
    while (!QFileInfo::exists(config + QStringLiteral("/ZQE")) && editor.state() == QProcess::Running &&
           clock.elapsed() < 120000)
        editor.waitForReadyRead(100);
    const bool started = QFileInfo::exists(config + QStringLiteral("/ZQE"));
    editor.kill();
    editor.waitForFinished(30000);
    const QString said = QString::fromLocal8Bit(editor.readAllStandardError());
    ASSERT_TRUE(started) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("XDG_RUNTIME_DIR"))) << said.toStdString();
    const QFileInfoList runtime = QDir(temp.path()).entryInfoList({QStringLiteral("runtime-*")}, QDir::Dirs);
    ASSERT_EQ(runtime.size(), 1);
    EXPECT_EQ(runtime[0].permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
        << "the owner's alone";
}

TEST_F(EditorWindow, SaveButtonWritesAndClearsTheFlag)
{
    auto form = Open();
    ClickControl(C(*form, QStringLiteral("KUpdatePret")));
    ClickControl(C(*form, QStringLiteral("BSalveaza")));
    EXPECT_FALSE(form->FModificat());
    EXPECT_TRUE(Folder.Read(QStringLiteral("ZQZevuRavodaIntf.ini")).contains("UpdatePret=N\r\n"));
    EXPECT_TRUE(QFile::exists(File + QStringLiteral(".bak")));
    EXPECT_EQ(Log.Shown.size(), 1);
    // Nothing changed since: closing asks nothing.
    Log.Shown.clear();
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(Log.Shown.isEmpty());
}

const QByteArray EditedFile = "; the integration service's settings\r\n"
                              "[Configurari]\r\n"
                              "DBTYPE=1\r\n"
                              "DBNAME=127.0.0.1:5432\r\n"
                              "PG_DBNAME=zqe\r\n"
                              "NumeFirma=magazin 2,5\r\n"
                              "Token_ZevuRavoda=tok-1\r\n"
                              "INVENTORY_ID=307\r\n"
                              "Gestiune=1;2\r\n"
                              "IDArtCol=CODINTERN\r\n"
                              "UpdateStoc=D\r\n"
                              "SimulareStoc=D\r\n"
                              "PreluareComenzi=N\r\n"
                              "CodSubunitate=2\r\n"
                              "IntervalUpdate=15\r\n"
                              "TimeOutConectareOracle=1500\r\n"
                              "InclusivStocPromis=N\r\n"
                              "UpdatePret=N\r\n"
                              "SimularePret=N\r\n"
                              "GenerareAnulari=D\r\n"
                              "GenerareFactStorno=D\r\n"
                              "GenerareRetur=D\r\n"
                              "[Altceva]\r\n"
                              "cheie=valoare\r\n"
                              "[PRETURI]\r\n"
                              "105=DET\r\n";

// The lines the save changes are written trimmed on both sides of "=": the
// company's " demo " and the price line "105 = det " (upper-cased on save)
// lose their blanks; every other line keeps its bytes.
TEST_F(EditorWindow, SaveWritesTheEditsAndNothingElse)
{
    EXPECT_EQ(SavedEdits().toStdString(), EditedFile.toStdString());
}

// The same edits on the desktop the users run (a decimal comma in the C
// library's and Qt's locale) write the very same bytes.
using RomanianDesktopEditor = EditorWindow;

TEST_F(RomanianDesktopEditor, SaveWritesTheSameBytesAsInTheCLocale)
{
    ASSERT_TRUE(OnRomanianDesktop());
    EXPECT_EQ(SavedEdits().toStdString(), EditedFile.toStdString());
}

TEST_F(EditorWindow, DeletingPriceRows)
{
    auto form = Open();
    TMemTable& prices = *form->Settings().MPreturi();
    // A row being added goes away without a trace.
    prices.Append();
    ClickControl(C(*form, QStringLiteral("BStergePret")));
    EXPECT_EQ(prices.RecordCount(), 1);
    EXPECT_FALSE(form->FModificat());
    ClickControl(C(*form, QStringLiteral("BStergePret")));
    EXPECT_EQ(prices.RecordCount(), 0);
    EXPECT_TRUE(form->FModificat());
    // Nothing left: nothing happens.
    ClickControl(C(*form, QStringLiteral("BStergePret")));
    EXPECT_EQ(prices.RecordCount(), 0);
}

// A settings file that is there but cannot be read: the window is not
// made, and nothing is left half-built behind the error.
TEST_F(EditorWindow, AFileThatCannotBeReadStopsTheStart)
{
    Folder.Write(QStringLiteral("ZQZevuRavodaIntf.ini/not a file"), QByteArray());
    EXPECT_THROW(TFrmZevuRavodaConfig form({File}), Exception);
}

TEST_F(EditorWindow, SettingsFileFromTheCommandLine)
{
    const QString before = QDir::currentPath();
    AtScopeEnd back([&] { QDir::setCurrent(before); });
    ASSERT_TRUE(QDir::setCurrent(Folder.Path()));
    EXPECT_EQ(TFrmZevuRavodaConfig::SettingsFileName({QStringLiteral("sub/x.ini")}),
              QDir(Folder.Path()).absoluteFilePath(QStringLiteral("sub/x.ini")));
    EXPECT_EQ(TFrmZevuRavodaConfig::SettingsFileName({}), File) << "beside the executable";
}

// Every value the file gives each key, as "SECTION/KEY", in file order.
QMap<QString, QStringList> KeyLines(const QByteArray& Bytes)
{
    QMap<QString, QStringList> values;
    QString section;
    for (const QByteArray& raw : Bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed().toUpper();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && !line.startsWith(QLatin1Char(';')))
            values[section + QLatin1Char('/') + line.left(eq).trimmed().toUpper()] << line.mid(eq + 1).trimmed();
    }
    return values;
}

// Every key of the settings and two price groups written twice in the file,
// the second copy just below the first or under a repeated section header:
// the window shows the first; what the operator chose, changed in its
// control or left as shown, is saved as the key's one line, so that the
// next session reads it, and so would a reader that takes a key's last copy.
TEST_F(EditorWindow, AKeyWrittenTwiceIsSavedOnceAsChosen)
{
    const QStringList sections = {QStringLiteral("Configurari"), QStringLiteral("STATUS_COMANDA"),
                                  QStringLiteral("SERII"), QStringLiteral("STATUS_RETUR")};
    // The row's two copies in the file, whether the operator changes it,
    // and the value chosen.
    struct TRow {
        QByteArray First, Second;
        bool Changed;
        QString Chosen;
    };
    QList<TRow> rows;
    for (int r = 0; r < SettingCount; ++r) {
        const TSetareDef& def = SettingDefs[size_t(r)];
        const bool changed = r / 2 % 2 == 0;
        const QStringList codes = SplitCodes(QLatin1String(def.Coduri));
        switch (def.Tip) {
        case tsText:
            rows.append({"v" + QByteArray::number(r), "w" + QByteArray::number(r), changed,
                         (changed ? QStringLiteral("u") : QStringLiteral("v")) + QString::number(r)});
            break;
        case tsDN:
            rows.append({changed ? "N" : "D", "N", changed, QStringLiteral("D")});
            break;
        case tsCombo:
            rows.append({(changed ? codes[0] : codes[1]).toUtf8(), codes[0].toUtf8(), changed, codes[1]});
            break;
        }
    }
    QByteArray file;
    for (const bool later : {false, true}) {
        for (const QString& section : sections) {
            file += '[' + section.toUtf8() + "]\r\n";
            for (int r = 0; r < SettingCount; ++r) {
                const QByteArray key = SettingDefs[size_t(r)].Cheie;
                if (QLatin1String(SettingDefs[size_t(r)].Sectiune) != section)
                    continue;
                if (!later)
                    file += key + '=' + rows[r].First + "\r\n";
                if (later == (r % 2 == 1))
                    file += key + '=' + rows[r].Second + "\r\n";
            }
        }
        file += later ? "[PRETURI]\r\n106=PROMO\r\n" : "[PRETURI]\r\n105=DT\r\n106=EN\r\n105=AM\r\n";
    }
    {
        auto form = Open(&file);
        for (int r = 0; r < SettingCount; ++r) {
            const TSetareDef& def = SettingDefs[size_t(r)];
            const QString key = QLatin1String(def.Cheie);
            if (!rows[r].Changed)
                continue;
            switch (def.Tip) {
            case tsText: SetControlText(C(*form, QStringLiteral("E") + key), rows[r].Chosen); break;
            case tsDN: ClickControl(C(*form, QStringLiteral("K") + key)); break;
            case tsCombo: SetControlItemIndex(C(*form, QStringLiteral("C") + key), 1); break;
            }
        }
        // The grid's row of group 105 gets the symbol PROMO; 106 stays EN.
        TMemTable& prices = *form->Settings().MPreturi();
        prices.First();
        ASSERT_EQ(prices.FieldByName(QStringLiteral("GRUPA"))->AsString(), QStringLiteral("105"));
        prices.Edit();
        prices.FieldByName(QStringLiteral("SIMBOL"))->SetAsString(QStringLiteral("promo"));
        prices.Post();
        // The problems of these values are saved anyway.
        Log.Answers = {mrYes, mrOk};
        ClickControl(C(*form, QStringLiteral("BSalveaza")));
        ASSERT_FALSE(form->FModificat()) << Log.Texts().join(QLatin1Char('|')).toStdString();
    }
    const QMap<QString, QStringList> saved = KeyLines(Folder.Read(QStringLiteral("ZQZevuRavodaIntf.ini")));
    auto next = Open(nullptr);
    for (int r = 0; r < SettingCount; ++r) {
        const TSetareDef& def = SettingDefs[size_t(r)];
        SCOPED_TRACE(def.Cheie);
        EXPECT_EQ(saved.value(QString::fromLatin1(def.Sectiune).toUpper() + QLatin1Char('/') +
                              QString::fromLatin1(def.Cheie).toUpper()),
                  QStringList{rows[r].Chosen});
        EXPECT_EQ(next->Settings().SettingValue(QLatin1String(def.Cheie)), rows[r].Chosen);
    }
    EXPECT_EQ(saved.value(QStringLiteral("PRETURI/105")), QStringList{QStringLiteral("PROMO")});
    EXPECT_EQ(saved.value(QStringLiteral("PRETURI/106")), QStringList{QStringLiteral("EN")});
    EXPECT_EQ(Prices(next->Settings()), (QStringList{QStringLiteral("105=PROMO"), QStringLiteral("106=EN")}));
}

} // namespace
