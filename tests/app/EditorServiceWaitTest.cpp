// A ZevuRavoda service that takes the request and never answers, met in the
// editor's window with the guided tour and the idle limit armed, on a clock
// the test advances: past a second the progress window names the server and
// the bound of the wait; no balloon and no idle dialog opens over the
// waiting window; the default time-out ends the wait and the overview stops
// there (its other calls would wait on the same server); Renunt ends a wait
// at once; the window takes no input meanwhile.
#include "EditorOpening.h"
#include "SettingsTestSupport.h"
#include "core/ManualClock.h"
#include "forms/FormsTestSupport.h"
#include "look/LookTestSupport.h"
#include "app/EditorControls.h"
#include "support/FindControl.h"
#include "app/ZevuRavodaConfigFrm.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrProgres.h"
#include "framework/forms/AutoClose.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrTourGuide.h"
#include "framework/look/LookState.h"
#include "support/StateGuard.h"
#include "support/TestHttpServer.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

const QByteArray SettingsFile = "[Configurari]\r\n"
                                "DBTYPE=1\r\n"
                                "DBNAME=127.0.0.1:5432\r\n"
                                "NumeFirma=demo\r\n"
                                "Token_ZevuRavoda=tok-1\r\n";

class EditorServiceWait : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Server.IsListening()) << Server.ErrorString().toStdString();
        // Takes the request and answers in ten minutes of real time: never, here.
        Server.SetDefaultAnswer({200, {}, R"({"status":"SUCCESS"})", 600000});
        CoreState.TimerClock = Clock;
        FormsState.Now = [clock = Clock] {
            return QDateTime(QDate(2026, 12, 12), QTime(10, 0)).addMSecs(clock->Now());
        };
        FormsState.LastAction = FormsState.Now();
        // The idle dialog past ten seconds without input.
        FormsState.AutoCloseAfterMinutes = 1;
        Folder.Write(QStringLiteral("ZQZevuRavodaIntf.ini"), SettingsFile);
        Form = OpenEditor(Folder.File(QStringLiteral("ZQZevuRavodaIntf.ini")), {.Log = &Log, .Tour = true});
        if (!Activate(Form.get()))
            GTEST_SKIP() << "the platform does not activate windows";
        // Whatever would open over the window while the overview waits is
        // noted and closed, so that a fault shows as a failure, not a hang.
        QObject::connect(&Watch, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (!w->isVisible() || !Reading)
                    continue;
                // Once is enough: neither comes again.
                if (auto* balloon = qobject_cast<TTavrTourForm*>(w)) {
                    Opened << QStringLiteral("balloon");
                    Form->StopTourTimer();
                    balloon->reject();
                } else if (auto* idle = qobject_cast<TAutoCloseFrm*>(w)) {
                    Opened << QStringLiteral("idle dialog");
                    FormsState.AutoCloseMinutes = FormsState.AutoCloseAfterMinutes = 0;
                    idle->SetModalResult(1);
                }
            }
        });
        Watch.start(10);
    }
    void TearDown() override { Form.reset(); }

    // Clicks the button; During runs inside the wait, after the events the
    // call posted (a timer's tick, not a posted event).
    void ClickAndWait(const QString& Button, const std::function<void()>& During)
    {
        QTimer::singleShot(1, During);
        Reading = true;
        ClickControl(FindControl(Form.get(), Button));
        Reading = false;
    }
    // Clicks "Citeste din ZevuRavoda" (ClickAndWait); answers the memo's lines.
    QStringList ReadOverview(const std::function<void()>& During)
    {
        ClickAndWait(QStringLiteral("BCitesteBL"), During);
        return ControlText(FindControl(Form.get(), QStringLiteral("MemoBL"))).split(QLatin1Char('\n'));
    }
    // Renunt clicked on the wait window once the notice shows.
    void GiveUp()
    {
        Sent();
        Clock->Advance(1500);
        TTavrProgres* window = ProgressWindow();
        ASSERT_NE(window, nullptr);
        Input::Click(window->oBtCancel, Qt::LeftButton, window->oBtCancel->rect().center());
    }
    // The request reached the server (the network runs in the wait's loop;
    // the first call loads the network and TLS libraries).
    bool Sent()
    {
        QElapsedTimer real;
        real.start();
        while (Server.RequestCount() == 0 && real.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return Server.RequestCount() > 0;
    }
    // The overview's four sections: the first call's line (its error, or
    // why it was not read), then each other section's line saying why it
    // was not read.
    static void ExpectStoppedAtTheFirstCall(const QStringList& lines, const QString& first, const QString& unread)
    {
        ASSERT_EQ(lines.size(), 16) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(lines[2], first);
        for (int section = 1; section < 4; ++section)
            EXPECT_EQ(lines[section * 4 + 2], QStringLiteral("  Necitit : ") + unread);
    }
    QString Where() const { return QStringLiteral("127.0.0.1:%1").arg(QUrl(Server.BaseUrl()).port()); }

    TStateGuard State{CoreState, FormsState, LookState};
    TEnvVar Tour{"ZQE_TUR", QStringLiteral("1")}; // every balloon shows, nothing is recorded
    TestHttpServer Server;
    TEnvVar Url{"ZQ_ZEVURAVODA_URL", Server.BaseUrl()};
    std::shared_ptr<TManualClock> Clock = std::make_shared<TManualClock>();
    TempExeFolder Folder;
    TMessageLog Log;
    std::unique_ptr<TFrmZevuRavodaConfig> Form;
    QTimer Watch;
    bool Reading = false;
    QStringList Opened;
};

TEST_F(EditorServiceWait, ASilentServiceIsAwaitedInTheOpenAndGivenUpOnce)
{
    QString early, notice, token;
    bool renuntShown = false, sent = false;
    // The first balloon is due half a second into the wait, before the
    // notice takes the activation.
    Clock->Advance(1500);
    const QStringList lines = ReadOverview([&] {
        sent = Sent();
        Clock->Advance(999);
        early = ProgressWindow() ? ProgressWindow()->Mesaj->text() : QString();
        Clock->Advance(1);
        TTavrProgres* window = ProgressWindow();
        ASSERT_NE(window, nullptr);
        notice = window->Mesaj->text();
        renuntShown = window->oBtCancel->isVisible();
        window->grab().save(ArtifactFile(QStringLiteral("ServiceWaitNotice.png")));
        // The whole text shows, above Renunt.
        const QLabel* m = window->Mesaj;
        EXPECT_TRUE(m->wordWrap() || m->fontMetrics().horizontalAdvance(notice) <= m->width()) << notice.toStdString();
        EXPECT_LE(m->fontMetrics().boundingRect(QRect(0, 0, m->width(), 1000), Qt::TextWordWrap, notice).height(),
                  m->height())
            << notice.toStdString();
        EXPECT_LT(m->geometry().bottom(), window->oBtCancel->geometry().top());
        EXPECT_LE(window->oBtCancel->geometry().bottom(), window->PBack->height());
        // Typing meanwhile reaches nothing.
        QWidget* edit = FindControl(Form.get(), QStringLiteral("EToken_ZevuRavoda"));
        Input::Key(edit, Qt::Key_X, QStringLiteral("x"));
        token = ControlText(edit);
        // The balloons and the idle dialog would be due many times over.
        Clock->Advance(118999);
        EXPECT_NE(ProgressWindow(), nullptr) << "the wait ended early";
        Clock->Advance(1);
    });
    EXPECT_TRUE(sent);
    EXPECT_TRUE(early.isEmpty()) << "a call answered within a second shows nothing";
    EXPECT_EQ(notice, QStringLiteral("Astept raspunsul de la ZevuRavoda (%1), cel mult 120 secunde...").arg(Where()));
    EXPECT_TRUE(renuntShown);
    EXPECT_EQ(token, QStringLiteral("tok-1"));
    EXPECT_TRUE(Opened.isEmpty()) << "opened over the waiting editor: "
                                  << Opened.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(ProgressWindow(), nullptr);
    EXPECT_EQ(Clock->Now(), 121500);

    // One call, given up at the default time-out; the others are not made.
    EXPECT_EQ(Server.RequestCount(), 1);
    ExpectStoppedAtTheFirstCall(lines,
                                QStringLiteral("  Eroare : ZevuRavoda (%1) nu a raspuns in 120 s. Nu a venit niciun "
                                               "raspuns complet in 120 s; cererea a fost oprita")
                                    .arg(Where()),
                                QStringLiteral("serverul nu a raspuns la cererea de mai sus"));
    EXPECT_TRUE(Log.Shown.isEmpty());

    // The wait was the operator's doing: the idle dialog is not due at once
    // (the balloons may come now).
    Reading = true;
    Clock->Advance(5000);
    Reading = false;
    EXPECT_FALSE(Opened.contains(QStringLiteral("idle dialog")));
}

TEST_F(EditorServiceWait, RenuntEndsTheWaitAtOnce)
{
    // The one input that gets through: a click on Renunt.
    const QStringList lines = ReadOverview([&] { GiveUp(); });
    EXPECT_EQ(Clock->Now(), 1500);
    EXPECT_EQ(ProgressWindow(), nullptr);
    EXPECT_EQ(Server.RequestCount(), 1);
    // A wait given up is no error: the section says it was not read, in
    // Romanian only.
    ExpectStoppedAtTheFirstCall(
        lines, QStringLiteral("  Necitit : Ai oprit asteptarea raspunsului de la ZevuRavoda (%1).").arg(Where()),
        QStringLiteral("ai oprit asteptarea"));
    EXPECT_TRUE(Opened.isEmpty()) << Opened.join(QStringLiteral(", ")).toStdString();
}

// Renunt on the wait of a pick: the operator chose it, so the message says
// it as information, in Romanian alone, and no list opens.
TEST_F(EditorServiceWait, RenuntOnAPickIsSaidAsACancelNotAsAnError)
{
    ClickAndWait(QStringLiteral("BAlegeINVENTORY_ID"), [&] { GiveUp(); });
    EXPECT_EQ(ProgressWindow(), nullptr);
    ASSERT_EQ(Log.Shown.size(), 1);
    EXPECT_EQ(Log.Shown[0].Type, mtInformation);
    EXPECT_EQ(Log.Shown[0].Text,
              QStringLiteral("Ai oprit asteptarea raspunsului de la ZevuRavoda (%1).").arg(Where()));
    EXPECT_EQ(ControlText(FindControl(Form.get(), QStringLiteral("EINVENTORY_ID"))), QString());
}

} // namespace
