// The modification log a main window writes when it goes: the values are
// bound after each statement, never spliced into its text.
#include "FormsTestSupport.h"

#include "framework/core/TextLines.h"
#include "framework/forms/TavrModifLog.h"
#include "framework/forms/TavrWindows.h"
#include "platform/dataset/MemTable.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {
// The column order matters: AddChange fills rows by position, and the values read back from the
// log are indexed the same way, from Pers at 0 to Explic at 5.
void MakeLog(TMemTable& t)
{
    for (const char* name : {"Pers", "Tabela", "Camp", "Vechi", "Nou", "Explic"})
        t.FieldDefs().Add(QLatin1String(name), ftString, 100);
    t.CreateDataSet();
}

// Expects the values in MakeLog's column order, one string for each of the six fields.
void AddChange(TMemTable& t, const QStringList& v)
{
    QVariantList row;
    for (const QString& s : v)
        row.append(s);
    t.AppendRecord(row);
}
} // namespace

TEST(ModifLog, AMainWindowGoingAppendsOneBlockWithItsValuesBound)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
    // The existing line must survive as the first one, which shows that the log is appended and
    // not overwritten.
    exe.Write(QStringLiteral("Mesaje/NotifyModifTable.txt"), "linie veche\r\n");
    TMemTable log;
    MakeLog(log);
    AddChange(log, {QStringLiteral("12"), QStringLiteral("CLIENTI"), QStringLiteral("DEN"), QStringLiteral("A"),
                    QStringLiteral("B"), QStringLiteral("unu")});
    // The quote would end an SQL literal and the line break would split a line, so this record
    // shows whether values stay out of the statement text.
    AddChange(log,
              {QStringLiteral("12"), QStringLiteral("CLIENTI"), QStringLiteral("ORAS"),
               QStringLiteral("O'Brien'); drop table x; --"), QStringLiteral("Cluj\r\nNapoca"), QStringLiteral("doi")});
    AddChange(log, {QStringLiteral("13"), QStringLiteral("ARTICOLE"), QStringLiteral("PRET"), QStringLiteral("1"),
                    QStringLiteral("2"), QStringLiteral("trei")});
    FormsState.ModifLogDataSet = &log;
    {
        // The inner block exists only to destroy the window: its going writes the log and empties
        // the data set.
        TTavrMainWnd w;
    }
    EXPECT_EQ(log.RecordCount(), 0);
    const QStringList lines = TextToLines(QString::fromUtf8(exe.Read(QStringLiteral("Mesaje/NotifyModifTable.txt"))));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("linie veche"));
    // Drops the old line and joins the rest with a single separator, so the checks do not depend
    // on the file's line endings.
    const QString block = lines.mid(1).join(QLatin1Char('\r'));
    EXPECT_TRUE(block.startsWith(QStringLiteral("BEGIN\r")));
    EXPECT_TRUE(block.endsWith(QStringLiteral("Commit; END;")));
    // Three inserts, all of the same text; the values follow each, last record first.
    EXPECT_EQ(block.count(ModifLogInsertSql()), 3);
    QList<QJsonArray> values;
    for (const QString& line : block.split(QLatin1Char('\r'))) {
        // A value line is "-- " followed by a JSON array, hence mid(3). JSON escapes the line
        // break in "Cluj\r\nNapoca", so the record stays on one line.
        if (line.startsWith(QStringLiteral("-- ")))
            values.append(QJsonDocument::fromJson(line.mid(3).toUtf8()).array());
        else
            EXPECT_FALSE(line.contains(QStringLiteral("O'Brien"))) << line.toStdString();
    }
    ASSERT_EQ(values.size(), 3);
    // Last record first: values[0] is the "trei" record, values[1] the one with the quote, and
    // values[2] the first one added.
    EXPECT_EQ(values[0][5].toString(), QStringLiteral("trei"));
    EXPECT_EQ(values[1][3].toString(), QStringLiteral("O'Brien'); drop table x; --"));
    EXPECT_EQ(values[1][4].toString(), QStringLiteral("Cluj\r\nNapoca"));
    EXPECT_EQ(values[2][0].toString(), QStringLiteral("12"));
}

TEST(ModifLog, NoChangesTouchNoFile)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
    TMemTable log;
    MakeLog(log);
    FormsState.ModifLogDataSet = &log;
    {
        TTavrMainWnd w;
    }
    // The first window had an empty data set, this one has none at all. The single check at the
    // end covers both, since either could have created the file.
    FormsState.ModifLogDataSet = nullptr;
    {
        TTavrMainWnd w;
    }
    EXPECT_FALSE(QFile::exists(exe.File(QStringLiteral("Mesaje/NotifyModifTable.txt"))));
}
