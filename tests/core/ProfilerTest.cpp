/*
 * Checks the profiler and the older named call counters. A setting in Defaults.Ini turns the
 * profiler on when PerfInit reads it; while on, start stamps and stops add up in named points,
 * which a dump appends to a report file before starting afresh. The key poller triggers the same
 * dump and reset. The named counters work separately and need a counter object to be in place.
 */
#include "framework/core/CoreState.h"
#include "framework/core/ProcTimeContor.h"
#include "framework/core/TavrPerf.h"
#include "platform/FormatSettings.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// The profiler switched by a Defaults.Ini beside a temporary executable
// folder, with its report in a temporary folder of its own.
class ProfilerTest : public ::testing::Test {
protected:
    // The report goes to the temporary folder, so the variable has to be changed before a test
    // switches the profiler on.
    void SetUp() override
    {
        FOldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", FTemp.path().toLocal8Bit());
    }
    // The settings file must be gone before PerfInit runs, because a missing file is what turns
    // the profiler off for the tests that follow.
    void TearDown() override
    {
        qputenv("TMPDIR", FOldTmp);
        QFile(FExe.File(S("Defaults.Ini"))).remove();
        PerfInit();
    }
    // Writing the file changes nothing by itself; the switch takes effect when PerfInit reads it.
    void Switch(const QByteArray& defaults)
    {
        FExe.Write(S("Defaults.Ini"), defaults);
        PerfInit();
    }
    // A missing report gives an empty text, so counting titles in it yields 0 and not an error.
    QString Report() const
    {
        QFile f(PerfReportFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    TStateGuard FState{CoreState, FormatSettings()};
    TempExeFolder FExe;
    QTemporaryDir FTemp;
    QByteArray FOldTmp;
};

TEST_F(ProfilerTest, SwitchFromDefaultsIni)
{
    // Section and name match in any case and spaces around the value are dropped. Only 1 and true
    // turn it on: another word, a missing name or another section leaves it off.
    struct {
        QByteArray defaults;
        bool on;
    } cases[] = {
        {"[Perf]\r\nEnabled=1\r\n", true}, {"[PERF]\r\nenabled = True \r\n", true}, {"[Perf]\r\nEnabled=true\r\n", true},
        {"[Perf]\r\nEnabled=0\r\n", false}, {"[Perf]\r\nEnabled=da\r\n", false}, {"[Perf]\r\n", false},
        {"[Alta]\r\nEnabled=1\r\n", false},
    };
    for (const auto& c : cases) {
        Switch(c.defaults);
        EXPECT_EQ(PerfEnabled, c.on) << c.defaults.constData();
    }
    QFile(FExe.File(S("Defaults.Ini"))).remove();
    PerfInit();
    EXPECT_FALSE(PerfEnabled);
}

TEST_F(ProfilerTest, PointsWhileOnAndNothingWhileOff)
{
    Switch("[Perf]\nEnabled=1\n");
    const qint64 start = PerfStart();
    // Zero is kept for "profiler off", so a real stamp must differ from it.
    ASSERT_NE(start, 0);
    PerfStop(S("md.Surface.Create"), start);
    PerfStop(S("md.Surface.Create"), PerfStart());
    PerfStop(S("md.Surface.Create"), 0); // no stamp: not recorded
    TPerfRec p = PerfPoint(S("md.Surface.Create"));
    EXPECT_EQ(p.Count, 2);
    // Ticks is the sum over both calls and Max the longer one, so the sum cannot be smaller.
    EXPECT_GE(p.Ticks, p.Max);
    EXPECT_GT(p.Max, 0);

    QPushButton button;
    // The object's class name completes the point's name; a null object gives a question mark
    // instead.
    PerfStopClass(S("btn.draw."), &button, PerfStart());
    PerfStopClass(S("btn.draw."), nullptr, PerfStart());
    EXPECT_EQ(PerfPoint(S("btn.draw.QPushButton")).Count, 1);
    EXPECT_EQ(PerfPoint(S("btn.draw.?")).Count, 1);

    PerfReset();
    EXPECT_EQ(PerfPoint(S("md.Surface.Create")).Count, 0);

    Switch("[Perf]\nEnabled=0\n");
    EXPECT_EQ(PerfStart(), 0);
    // A stamp that is not zero is still ignored while off, as happens when the switch changes
    // between start and stop.
    PerfStop(S("x"), 12345);
    EXPECT_EQ(PerfPoint(S("x")).Count, 0);
    PerfDump();
    EXPECT_FALSE(QFile::exists(PerfReportFile()));
}

TEST_F(ProfilerTest, ReportListsTheEightyCostliestPoints)
{
    SetProgramFormats();
    Switch("[Perf]\nEnabled=1\n");
    // Counter ticks in a second, so i * freq / 1000 ticks are i milliseconds. Setting the start
    // back by that much gives each point its cost without waiting.
    const qint64 freq = PerfFrequency();
    // Point i costs i ms once, so the report must keep points 100 down to 21.
    for (int i = 1; i <= 100; ++i)
        PerfStop(S("punct.%1").arg(i, 3, 10, QLatin1Char('0')), PerfCounter() - qint64(i) * freq / 1000);
    PerfDump();
    const QStringList lines = Report().split(S("\r\n"));
    // Title, column heads, 80 points, an empty line and the empty piece after the last line break
    // make 84.
    ASSERT_GE(lines.size(), 84);
    EXPECT_TRUE(lines[0].startsWith(S("==== "))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(S("  fereastra de masurare: ")));
    EXPECT_TRUE(lines[0].endsWith(S(") ====")));
    EXPECT_EQ(lines[1], S("punct masurat").leftJustified(58) + S("   apeluri     total ms    mediu us     max ms"));
    EXPECT_TRUE(lines[2].startsWith(S("punct.100 ")));
    // The name takes 58 characters, then come four columns 9, 12, 11 and 10 wide, each after a
    // space: 104 in all.
    EXPECT_EQ(lines[2].size(), 58 + 1 + 9 + 1 + 12 + 1 + 11 + 1 + 10);
    // Count, then total ms, mean us and max ms with the program's decimal comma, right-aligned.
    const QString columns = lines[2].mid(58);
    EXPECT_EQ(columns.left(10), S("         1"));
    // Only the leading digits are compared, because the time that passes before PerfStop reads the
    // counter adds a little to the 100 ms.
    EXPECT_TRUE(columns.mid(10, 13).startsWith(S("        100,"))) << columns.toStdString();
    EXPECT_TRUE(columns.mid(23, 12).startsWith(S("    100"))) << columns.toStdString();
    EXPECT_TRUE(columns.mid(35).startsWith(S("     100,"))) << columns.toStdString();
    EXPECT_EQ(columns.mid(35).size(), 11);
    // Points start at index 2 with 100, so index 81 holds the eightieth, 100 - 79 = 21.
    EXPECT_TRUE(lines[81].startsWith(S("punct.021 ")));
    EXPECT_EQ(lines[82], QString()); // the empty line after the points
    EXPECT_EQ(lines[83], QString()); // end of file
    // A dump starts a new window.
    EXPECT_EQ(PerfPoint(S("punct.100")).Count, 0);
    PerfDump();
    // The title's closing signs are followed by the line break and not a space, so each dump is
    // counted once.
    EXPECT_EQ(Report().count(S("==== ")), 2); // the file only grows
}

TEST_F(ProfilerTest, KeyChordFiresOnceWhileHeld)
{
    Switch("[Perf]\nEnabled=1\n");
    // Key states are passed to Poll directly as Ctrl, F11 and F12, so no real keys or timer are
    // involved.
    TPerfPoller poller(nullptr);
    for (int tick = 0; tick < 5; ++tick)
        poller.Poll(true, false, true); // Ctrl+F12 held for five ticks
    EXPECT_EQ(Report().count(S("==== ")), 1);
    // Letting go of one key of the chord is enough to arm it again.
    poller.Poll(false, false, true); // Ctrl let go
    poller.Poll(true, false, true);
    EXPECT_EQ(Report().count(S("==== ")), 2);
    poller.Poll(false, false, false);
    poller.Poll(false, false, true); // F12 alone does nothing
    EXPECT_EQ(Report().count(S("==== ")), 2);

    PerfStop(S("p"), PerfStart());
    poller.Poll(true, true, false); // Ctrl+F11 starts a new window
    // The reset clears the point recorded just above.
    EXPECT_EQ(PerfPoint(S("p")).Count, 0);
}

TEST(ProcTimeCounters, CountAndTimeNamedCallsOnlyWithACounterObject)
{
    ASSERT_EQ(ProcContor, nullptr);
    StartContor(S("x"));
    StopContor(S("x")); // no counter object: nothing

    TProcTimeContor contor;
    // Built before the counter object is set and declared after it, so it also ends before that
    // object does.
    TStateGuard state{CoreState};
    ProcContor = &contor;
    StopContor(S("never started"));
    // Asked with contains because indexing a Qt map would itself add the entry.
    EXPECT_FALSE(contor.Items.contains(S("never started")));
    StartContor(S("proc"));
    StopContor(S("proc"));
    StartContor(S("proc"));
    StopContor(S("proc"));
    EXPECT_EQ(contor.Items[S("proc")].Apeluri, 2);
    EXPECT_GE(contor.Items[S("proc")].Timp, 0.0);
    // The time is a fraction of a day, so 1.0 / 24 is one hour.
    EXPECT_LT(contor.Items[S("proc")].Timp, 1.0 / 24); // days, and far below an hour
}

} // namespace
