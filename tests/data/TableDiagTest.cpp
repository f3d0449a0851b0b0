// The framework's date-time field, the tables' start-up switches, and the
// master's diagnostics: values compared around a post and the debug dump.
#include "DocTestSupport.h"
#include "core/ScriptedAnswers.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/data/DataStartup.h"
#include "framework/data/TavrDateTimeField.h"
#include "platform/Component.h"
#include "platform/PlatformState.h"
#include "platform/dataset/FieldRegistry.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"
#include "platform/dataset/Values.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

TEST(ZQDateTimeField, AZeroDateOfADatasetsOwnFieldBecomesNull)
{
    TStateGuard state{PlatformState};
    RegisterDefaultFieldClass<TZQDateTimeField>(ftDateTime);
    TMemTable t;
    t.FieldDefs().Add(QStringLiteral("D"), ftDateTime);
    t.CreateDataSet();
    t.AppendRecord({QDateTime(QDate(2024, 3, 5), QTime(10, 30))});
    TField* d = t.Fields()[0];
    ASSERT_TRUE(qobject_cast<TZQDateTimeField*>(d));

    d->SetAsDateTime(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_EQ(t.State(), dsEdit);
    EXPECT_TRUE(d->IsNull());
    // Half a day after the zero date is a value like any other.
    d->SetAsDateTime(QDateTime(QDate(1899, 12, 30), QTime(12, 0)));
    EXPECT_EQ(d->AsDateTime(), WallClock(QDate(1899, 12, 30), QTime(12, 0)));
    t.Post();

    // A field the program made itself keeps what it is given.
    TMemTable own;
    auto* field = new TZQDateTimeField(&own);
    field->SetFieldName(QStringLiteral("D"));
    field->SetDataSet(&own);
    own.CreateDataSet();
    own.Append();
    field->SetAsDateTime(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_FALSE(field->IsNull());
}

TEST(TableSwitches, MarkerFilesBesideTheProgram)
{
    TStateGuard state{CoreState, DataState};
    const TempExeFolder folder;
    ReadTableSwitches();
    EXPECT_TRUE(FastApplyUpdates);
    EXPECT_FALSE(OldCommitUpdate);
    EXPECT_FALSE(TestNetPost);
    for (const char* name : {"SkipFastApplyUpdates.dat", "OldCommitUpdate.dat", "TestNetPost.dat"})
        folder.Write(QString::fromLatin1(name), QByteArray());
    ReadTableSwitches();
    EXPECT_FALSE(FastApplyUpdates);
    EXPECT_TRUE(OldCommitUpdate);
    EXPECT_TRUE(TestNetPost);
}

TEST(DebugDump, AClosedMasterListsItsTablesWithoutRows)
{
    TStateGuard state{CoreState, DataState};
    QObject module;
    module.setObjectName(QStringLiteral("DMDoc"));
    SetComponentTag(&module, 4);
    auto* master = new TTavrDBMasterTable(&module);
    master->setObjectName(QStringLiteral("TblDoc"));
    master->SetTableName(QStringLiteral("TMP_ZQDOC"));
    QStringList lines;
    master->BuildDebugDump(false, QStringLiteral("inainte"), &lines);
    EXPECT_EQ(lines.mid(0, 5), (QStringList{"<BEGIN DEBUG", "Moment: inainte", "EditClass: ", "Modul: DMDoc (QObject)  Tag: 4",
                                            "Master: TblDoc (TMP_ZQDOC)"}));
    EXPECT_EQ(lines[5], QStringLiteral("AnLuna lucru: -"));
    EXPECT_TRUE(lines[6].endsWith(QStringLiteral("  CanPost: False")));
    EXPECT_EQ(lines.mid(7), (QStringList{"<BEGIN TABLES",
                                         "<TABLE name=\"TblDoc\" tablename=\"TMP_ZQDOC\" class=\"TTavrDBMasterTable\" active=\"False\"",
                                         "END TABLE>", "END TABLES>", "<BEGIN CONST",
                                         "(stiva nu e deschisa - constantele citite nu sunt disponibile)", "END CONST>",
                                         "END DEBUG>"}));
}

class TableDiagTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        if (IsSkipped())
            return;
        Folder = std::make_unique<TempExeFolder>();
    }
    void TearDown() override
    {
        Folder.reset();
        DocTest::TearDown();
    }
    std::unique_ptr<TempExeFolder> Folder;
};

TEST_F(TableDiagTest, ValuesComparedAroundAPost)
{
    TestNetPost = true;
    InteractiveMode = true;
    QuietAnswers = true; // every difference answered Yes: ignore it from now on
    Master->Open();
    Master->NetEdit();
    Master->FieldByName(QStringLiteral("obs"))->SetAsString(QStringLiteral("alta"));
    // The server changes a value the document did not: a difference after the post.
    Conn->ExecSQL(QStringLiteral("CREATE TRIGGER schimba BEFORE UPDATE ON demo.zqdoc FOR EACH ROW "
                                 "EXECUTE FUNCTION demo.zq_schimba_partener()"));
    const AtScopeEnd dropTrigger([this] { Conn->ExecSQL(QStringLiteral("DROP TRIGGER IF EXISTS schimba ON demo.zqdoc")); });
    Master->NetPost();

    const QString folder = QDir(Folder->Path()).filePath(QStringLiteral("NetPOST"));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/ZQDOC.FDS")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/ZQDOC_LINII.FDS")));
    QFile ignore(folder + QStringLiteral("/ZQDOC_IGNORE.TXT"));
    ASSERT_TRUE(ignore.open(QIODevice::ReadOnly));
    // Only the partner the server changed; the note was saved as edited.
    EXPECT_EQ(QString::fromUtf8(ignore.readAll()), QStringLiteral("ZQDOC.codpart\r\n"));
    ignore.close();

    // Answered once (any case), a difference is not asked about again: the
    // file is not written again.
    QFile rewritten(ignore.fileName());
    ASSERT_TRUE(rewritten.open(QIODevice::WriteOnly));
    rewritten.write("zqdoc.CODPART\r\n");
    rewritten.close();
    Master->NetEdit();
    Master->NetPost();
    ASSERT_TRUE(ignore.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(ignore.readAll()), QStringLiteral("zqdoc.CODPART\r\n"));
}

// An empty text and 0 or "?" are one value to the compare, in either order;
// any other change is a difference, which answered Yes goes to the ignore
// list (no file when nothing was asked), written once after the questions.
TEST_F(TableDiagTest, AnEmptyValueAgainstZeroOrUnknownIsNoDifferenceAndAnsweredOnesAreListedOnce)
{
    InteractiveMode = true;
    QuietAnswers = true;
    Master->Open();
    const QString ignoreFile = QDir(Folder->Path()).filePath(QStringLiteral("NetPOST/ZQDOC_IGNORE.TXT"));
    const struct {
        const char* Before;
        const char* Now;
        bool Differs;
    } cases[] = {
        {"", "0", false}, {"0", "", false}, {"", "?", false}, {"?", "", false},
        {"1", "2", true}, {"", "x", true}, {"0", "?", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Before) + " -> " + c.Now);
        QFile::remove(ignoreFile);
        Master->NetEdit();
        Master->FieldByName(QStringLiteral("obs"))->SetAsString(QString::fromLatin1(c.Before));
        Master->SaveTestPostValues();
        Master->FieldByName(QStringLiteral("obs"))->SetAsString(QString::fromLatin1(c.Now));
        Master->CompareTestPostValues();
        QFile ignore(ignoreFile);
        if (c.Differs) {
            ASSERT_TRUE(ignore.open(QIODevice::ReadOnly));
            EXPECT_EQ(QString::fromUtf8(ignore.readAll()), QStringLiteral("ZQDOC.obs\r\n"));
        } else {
            EXPECT_FALSE(ignore.exists());
        }
        Master->NetCancel();
    }

    // Two differences, both answered Yes: the list is written once, after
    // the last question.
    QFile::remove(ignoreFile);
    QuietAnswers = false;
    ScriptedAnswers answers({QStringLiteral("BtnDa"), QStringLiteral("BtnDa")});
    QList<bool> fileWhenAsked;
    answers.OnShown = [&](TMessageForm*, int) { fileWhenAsked << QFile::exists(ignoreFile); };
    Master->NetEdit();
    Master->SaveTestPostValues();
    Master->FieldByName(QStringLiteral("nrdoc"))->SetAsString(QStringLiteral("N-2"));
    Master->FieldByName(QStringLiteral("obs"))->SetAsString(QStringLiteral("alta"));
    Master->CompareTestPostValues();
    EXPECT_EQ(fileWhenAsked, (QList<bool>{false, false}));
    QFile ignore(ignoreFile);
    ASSERT_TRUE(ignore.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(ignore.readAll()), QStringLiteral("ZQDOC.nrdoc\r\nZQDOC.obs\r\n"));
    Master->NetCancel();
}

// A detail whose table's key (what follows "TMP_" in its name, in its case)
// holds INITIAL, also inside a longer word, is never compared: the same change
// in it and in the lines is asked about for the lines alone. "Initial" in
// another case, or INITIAL before "TMP_", is no mark: that detail is compared.
TEST_F(TableDiagTest, ADetailWhoseKeyHoldsInitialIsNeverCompared)
{
    InteractiveMode = true;
    QuietAnswers = true; // every difference answered Yes: it goes to the ignore list
    Master->Open();
    Master->NetRefresh();
    const QString folder = QDir(Folder->Path()).filePath(QStringLiteral("NetPOST"));
    const struct {
        const char* Table;
        const char* Ignored; // the ignore file after the compare
    } cases[] = {
        {"TMP_ZQDOC_INITIAL", "ZQDOC_LINII.den\r\n"},
        {"TMP_ZQDOC_INITIALIZARE", "ZQDOC_LINII.den\r\n"},
        {"TMP_ZQDOC_Initial", "ZQDOC_Initial.den\r\nZQDOC_LINII.den\r\n"},
        {"INITIAL_TMP_ZQDOC_X", "ZQDOC_LINII.den\r\nZQDOC_X.den\r\n"},
    };
    for (const auto& c : cases) {
        const QString table = QString::fromLatin1(c.Table);
        SCOPED_TRACE(c.Table);
        QFile::remove(folder + QStringLiteral("/ZQDOC_IGNORE.TXT"));
        Conn->ExecSQL(QStringLiteral("CREATE TEMP TABLE %1 AS SELECT * FROM pg_temp.tmp_zqdoc_linii").arg(table));
        const AtScopeEnd drop([this, table] { Conn->ExecSQL(QStringLiteral("DROP TABLE IF EXISTS pg_temp.%1").arg(table)); });
        const std::unique_ptr<TTavrDBDetailTable> other = MakeLines(Master.get(), QStringLiteral("TblAlta"), table);
        other->SetConnection(Conn.get());
        other->Open();
        ASSERT_FALSE(other->IsEmpty());
        Master->SaveTestPostValues();

        Master->NetEdit();
        for (TTavrDBDetailTable* detail : {Lines.get(), other.get()}) {
            detail->First();
            detail->Edit();
            detail->FieldByName(QStringLiteral("den"))->SetAsString(QStringLiteral("schimbat"));
            detail->Post();
        }
        Master->CompareTestPostValues();
        QFile ignore(folder + QStringLiteral("/ZQDOC_IGNORE.TXT"));
        ASSERT_TRUE(ignore.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(ignore.readAll()), QString::fromLatin1(c.Ignored));
        Master->NetCancel();
    }
}

TEST_F(TableDiagTest, DumpOfAnEditedDocument)
{
    Master->Open();
    Master->NetEdit();
    Master->FieldByName(QStringLiteral("obs"))->Clear();
    QStringList lines;
    Master->BuildDebugDump(true, QString(), &lines);
    const QString text = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("EditClass: TFrmDoc")));
    EXPECT_TRUE(text.contains(QStringLiteral("<ROW IN EDIT state=\"dsEdit\"\n  coddoc=1\n  tipdoc=200\n  nrdoc=F-001")));
    EXPECT_TRUE(text.contains(QStringLiteral("  obs=<NULL>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<TABLE name=\"TblLinii\" tablename=\"TMP_ZQDOC_LINII\" "
                                             "class=\"TTavrDBDetailTable\" active=\"True\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("den=\"Piulita M6\""))) << qPrintable(text);

    Master->SaveDebugDump(QStringLiteral("BeforeOperation nopPost (inainte de salvare)"), QStringLiteral("BeforeOperation.txt"));
    QFile file(QDir(Folder->Path()).filePath(QStringLiteral("Mesaje/BeforeOperation.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString saved = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(saved.startsWith(QStringLiteral("<BEGIN DEBUG\r\nMoment: BeforeOperation nopPost (inainte de salvare)\r\n")));
    EXPECT_TRUE(saved.contains(QStringLiteral("CanPost: True")));
    Master->NetCancel();
}
