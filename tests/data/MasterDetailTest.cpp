// Master and detail tables: the details list, the open order by level,
// lines that follow the master's editing, temporary line codes, clearing
// the working tables, renumbering, a refresh whose lines fail and the
// navigator's confirmations.
#include "DocTestSupport.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/data/TavrDBDataModule.h"
#include "platform/dataset/DataSource.h"
#include "platform/grid/DBGrids.h"
#include "support/ErrorOf.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QVBoxLayout>
#include <gtest/gtest.h>

TEST(MasterDetailList, AddRemoveReleaseAndCount)
{
    TTavrDBMasterTable master;
    auto* a = new TTavrDBDetailTable(&master);
    auto* b = new TTavrDBDetailTable(&master);
    master.AddDetail(a);
    master.AddDetail(a);
    master.AddDetail(nullptr);
    master.AddDetail(b);
    EXPECT_EQ(master.DetailCount(), 2);
    master.RemoveDetail(7);
    master.RemoveDetail(-1);
    EXPECT_EQ(master.DetailCount(), 2);
    master.RemoveDetail(a);
    EXPECT_EQ(master.GetDetail(0), b);
    EXPECT_EQ(master.GetDetail(5), nullptr);

    // Attaching through the detail keeps both sides in step.
    a->SetMasterTable(&master);
    EXPECT_EQ(master.GetDetail(1), a);
    TTavrDBMasterTable other;
    a->SetMasterTable(&other);
    EXPECT_EQ(master.DetailCount(), 1);
    EXPECT_EQ(other.GetDetail(0), a);

    // Releasing frees the detail and leaves its place empty.
    master.ReleaseDetail(b);
    EXPECT_EQ(master.DetailCount(), 1);
    EXPECT_EQ(master.GetDetail(0), nullptr);
}

TEST(MasterDetailList, ConfirmationsWithoutChanges)
{
    TTavrDBMasterTable master;
    TMemTable notAMaster;
    EXPECT_FALSE(ConfirmPostOrCancel(&notAMaster));
    EXPECT_FALSE(ConfirmCancel(&notAMaster));
    // No changes: no question, and the navigator goes on.
    EXPECT_TRUE(ConfirmPostOrCancel(&master));
}

using MasterDetailTest = DocTest;

TEST_F(MasterDetailTest, DetailsOpenInTheOrderOfTheirLevels)
{
    Lines->SetMasterTable(nullptr);
    struct Case { const char* name; int level; };
    const Case cases[] = {{"A", 1}, {"B", 3}, {"C", 2}, {"D", 0}, {"E", -1}};
    std::vector<std::unique_ptr<TTavrDBDetailTable>> details;
    for (const Case& c : cases) {
        details.push_back(MakeLines(Master.get(), QString::fromLatin1(c.name)));
        details.back()->SetLevel(c.level);
    }
    Master->Open();
    QStringList order;
    for (int i = 0; i < Master->DetailCount(); ++i) {
        order << Master->GetDetail(i)->objectName();
        EXPECT_TRUE(Master->GetDetail(i)->Active());
        EXPECT_EQ(Master->GetDetail(i)->RecordCount(), 2);
    }
    EXPECT_EQ(order, (QStringList{"B", "C", "A", "D", "E"}));
}

TEST_F(MasterDetailTest, LinesChangeOnlyWhileTheMasterEdits)
{
    Master->Open();
    EXPECT_EQ(ErrorOf([&] { Lines->Edit(); }), QStringLiteral("Master table not in edit/insert mode!"));
    EXPECT_EQ(ErrorOf([&] { Lines->Append(); }), QStringLiteral("Master table not in edit/insert mode!"));
    EXPECT_EQ(Lines->State(), dsBrowse);

    Master->NetEdit();
    EXPECT_EQ(Lines->NetState(), dsNetEdit);
    Lines->Append();
    EXPECT_EQ(Lines->FieldByName(QStringLiteral("codlinie"))->AsInteger(), -1);
    Lines->FieldByName(QStringLiteral("coddoc"))->SetAsInteger(1);
    Lines->Post();
    Lines->Append();
    EXPECT_EQ(Lines->FieldByName(QStringLiteral("codlinie"))->AsInteger(), -2);
    Lines->Cancel();
    // Asking to edit again while editing keeps the codes given so far.
    Master->NetEdit();
    Lines->Append();
    EXPECT_EQ(Lines->FieldByName(QStringLiteral("codlinie"))->AsInteger(), -3);
    Lines->Cancel();
    EXPECT_TRUE(Master->GlobalChanged());
    Master->NetCancel();
    EXPECT_EQ(Lines->RecordCount(), 2);

    // A new edit starts the codes again.
    Master->NetEdit();
    Lines->Append();
    EXPECT_EQ(Lines->FieldByName(QStringLiteral("codlinie"))->AsInteger(), -1);
    Lines->Cancel();
    Master->NetCancel();
}

TEST_F(MasterDetailTest, PostRenumbersTheLinesAndWritesThemBack)
{
    Lines->SetAutoNumberingFieldName(QStringLiteral("nrcrt"));
    Master->Open();
    Master->NetEdit();
    Lines->First();
    Lines->Delete();
    Lines->Append();
    Lines->FieldByName(QStringLiteral("coddoc"))->SetAsInteger(1);
    Lines->FieldByName(QStringLiteral("den"))->SetAsString(QStringLiteral("Saiba noua"));
    Lines->FieldByName(QStringLiteral("nrcrt"))->SetAsInteger(9);
    Lines->Post();
    Master->NetPost();
    EXPECT_EQ(Lines->NetState(), dsNetBrowse);
    QStringList rows;
    for (Lines->First(); !Lines->Eof(); Lines->Next())
        rows << Lines->FieldByName(QStringLiteral("nrcrt"))->AsString() + QLatin1Char(' ') +
                    Lines->FieldByName(QStringLiteral("den"))->AsString();
    EXPECT_EQ(rows, (QStringList{"1 Piulita M6", "2 Saiba noua"}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT string_agg(nrcrt || ' ' || den, ',' ORDER BY nrcrt) FROM demo.zqdoc_linii "
                                    "WHERE coddoc = 1")).toString(),
              QStringLiteral("1 Piulita M6,2 Saiba noua"));
}

TEST_F(MasterDetailTest, ClearingTheWorkingTables)
{
    QStringList commands;
    Conn->OnDirectCommand = [&](const QString& c) { commands << c; };
    // No clearing procedure and no details: no delete command.
    Lines->SetMasterTable(nullptr);
    Master->Open();
    Master->NetRefresh();
    EXPECT_TRUE(commands.filter(QStringLiteral("Delete FROM")).isEmpty());
    Master->Close();

    // With details: one block deletes their rows.
    commands.clear();
    Lines->SetMasterTable(Master.get());
    Master->Open();
    EXPECT_TRUE(commands.join(QString()).contains(QStringLiteral("Delete FROM TMP_ZQDOC_LINII;")));
    Master->Close();

    // With the document's clearing procedure: it empties them.
    ClearCalls();
    Master->SetClearTempsName(QStringLiteral("SP_CLEARALL"));
    Master->Open();
    EXPECT_EQ(Calls().first(), QStringLiteral("CLEARALL"));
    EXPECT_EQ(Lines->RecordCount(), 2);

    // A procedure that leaves lines behind stops a new document.
    Master->SetClearTempsName(QStringLiteral("SP_CLEARANTET"));
    const QString error = ErrorOf([&] { Master->NetAppend(); });
    EXPECT_EQ(error, QStringLiteral("Eroare append : Tabela temporara TMP_ZQDOC_LINII nu a fost curatata"));
    EXPECT_NE(Master->NetState(), dsNetInsert);
    Conn->OnDirectCommand = nullptr;
}

TEST_F(MasterDetailTest, PostedRecordNoLongerCurrentInTheView)
{
    Master->Open();
    Master->NetEdit();
    Master->FieldByName(QStringLiteral("obs"))->SetAsString(QStringLiteral("x"));
    // The view no longer lists the document once it is written.
    View->NextSql = QStringLiteral("SELECT coddoc FROM zqdoc WHERE coddoc <> 1 ORDER BY coddoc");
    Master->NetPost();
    EXPECT_TRUE(Master->CurrCodeIsLost);

    Master->NetAppend();
    Master->NetPost();
    EXPECT_FALSE(Master->CurrCodeIsLost);
}

TEST_F(MasterDetailTest, ConfirmationsWithChanges)
{
    InteractiveMode = true;
    QuietAnswers = true;
    Master->Open();
    Master->NetEdit();
    Master->FieldByName(QStringLiteral("obs"))->SetAsString(QStringLiteral("confirmat"));
    // The quiet answer is Yes: the changes are written.
    EXPECT_TRUE(ConfirmPostOrCancel(Master.get()));
    EXPECT_EQ(Master->NetState(), dsNetBrowse);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT obs FROM demo.zqdoc WHERE coddoc = 1")).toString(), QStringLiteral("confirmat"));

    Master->NetEdit();
    Master->FieldByName(QStringLiteral("obs"))->SetAsString(QStringLiteral("renunt"));
    Master->SkipCancelMess = true;
    EXPECT_TRUE(ConfirmCancel(Master.get()));
    EXPECT_FALSE(Master->SkipCancelMess);
    EXPECT_EQ(Master->FieldByName(QStringLiteral("obs"))->AsString(), QStringLiteral("confirmat"));
}

TEST_F(MasterDetailTest, ModuleFindsItsMasterAndDetachesExtensions)
{
    TTavrDBModule module(nullptr, Conn.get());
    EXPECT_EQ(module.MasterTable(), nullptr);
    module.Reset_TblExtensions(); // nothing to detach
    auto* master = new TTavrDBMasterTable(&module);
    auto* detail = new TTavrDBDetailTable(&module);
    detail->SetMasterTable(master);
    TTavrDBDetailTable ext1, ext2;
    master->SetTblExtensie(&ext1);
    detail->SetTblExtensieSec(&ext2);
    EXPECT_EQ(module.MasterTable(), master);
    module.Reset_TblExtensions();
    EXPECT_EQ(master->TblExtensie(), nullptr);
    EXPECT_EQ(detail->TblExtensieSec(), nullptr);
    EXPECT_FALSE(ext1.isCustomTable);
    EXPECT_FALSE(ext2.isCustomTable);
}

// A document read anew whose lines then fail to be read again (their
// table's columns changed under them): the error reaches the caller, the
// document stands on its record as read anew, the lines on theirs as read
// before.
TEST_F(MasterDetailTest, ADocumentWhoseLinesFailToRefreshStandsOnItsRecord)
{
    Master->Open();
    ASSERT_EQ(Master->RecordCount(), 1);
    ASSERT_EQ(Lines->RecordCount(), 2);
    Conn->ExecSQL(QStringLiteral("ALTER TABLE pg_temp.tmp_zqdoc_linii ALTER COLUMN den TYPE int USING length(den)"));
    EXPECT_EQ(ErrorOf([&] { Master->Refresh(); }),
              QStringLiteral("TblLinii: The query's columns changed; close and open it again"));
    EXPECT_EQ(Master->RecordCount(), 1);
    EXPECT_EQ(Master->RecNo(), 1);
    EXPECT_FALSE(Master->Eof());
    EXPECT_EQ(Master->FieldByName(QStringLiteral("coddoc"))->AsInteger(), 1);
    EXPECT_EQ(Lines->RecordCount(), 2);
    EXPECT_EQ(Lines->RecNo(), 1);
    EXPECT_EQ(Lines->FieldByName(QStringLiteral("coddoc"))->AsInteger(), 1);
}

// --- a document whose reading fails -------------------------------------------------------------

namespace {
// The lines' texts in the order a dataset shows them.
QStringList Dens(TDataSet* dataSet)
{
    QStringList dens;
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
        dens << dataSet->FieldByName(QStringLiteral("den"))->AsString();
    return dens;
}

struct TFailedReadCase {
    const char* What;
    // Breaks a row of what the path reads, and mends it: in the ERP tables
    // on another session, or in the working tables.
    const char* Break;
    const char* Mend;
    bool InWorkingTables;
    std::function<void()> Prepare, Run, Again;
    const char* Error;
    // After the failure: the master's records and the lines' clones (one
    // sorted by text, one filtered).
    int MasterRows;
    QStringList Sorted, Filtered;
    // After the path ran again and read everything.
    qint64 Document;
    QStringList SortedAfter, FilteredAfter;
};
} // namespace

// The document is read through views of its working tables whose rows fail
// by a division by zero once a document's partner or a line's number is
// zero in the ERP tables (or a header's partner in the working table).
class MasterDetailFailedRead : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        if (IsSkipped())
            return;
        Conn->ExecSQL(QStringLiteral(
            "CREATE TEMP VIEW tmp_zqdoc_f AS SELECT t.*, 10 / coalesce((SELECT d.codpart FROM demo.zqdoc d "
            "WHERE d.coddoc = t.coddoc), t.codpart, 1) AS q FROM pg_temp.tmp_zqdoc t"));
        Conn->ExecSQL(QStringLiteral(
            "CREATE TEMP VIEW tmp_zqdoc_linii_f AS SELECT t.*, 10 / coalesce((SELECT d.nrcrt FROM demo.zqdoc_linii d "
            "WHERE d.codlinie = t.codlinie), 1) AS q FROM pg_temp.tmp_zqdoc_linii t"));
        Master->SetTableName(QStringLiteral("TMP_ZQDOC_F"));
        Lines->SetTableName(QStringLiteral("TMP_ZQDOC_LINII_F"));
        // A second detail, read after the lines.
        Ext = MakeLines(Master.get(), QStringLiteral("TblExt"), QStringLiteral("TMP_ZQDOC_EXT"));
        Ext->UpdateOptions().KeyFields = QStringLiteral("codext");
        Other = OpenDocConnection();
    }
    void TearDown() override
    {
        Other.reset();
        Ext.reset();
        DocTest::TearDown();
    }

    // Opens the document with the lines' clones as two grids over them
    // would have them: sorted by text, and filtered.
    void OpenWithClones()
    {
        Master->Open();
        Lines->IndexDefs().Add(QStringLiteral("ByDen"), QStringLiteral("den"));
        Master->RefreshDetailsClone();
        Lines->Clone()->SetIndexName(QStringLiteral("ByDen"));
        Lines->Clone1()->SetFilter(QStringLiteral("cantitate < 15"));
        Lines->Clone1()->SetFiltered(true);
    }
    void ExpectClones(const QStringList& sorted, const QStringList& filtered)
    {
        EXPECT_EQ(Lines->Clone()->IndexName(), QStringLiteral("ByDen"));
        EXPECT_EQ(Dens(Lines->Clone()), sorted);
        EXPECT_EQ(Lines->Clone1()->Filter(), QStringLiteral("cantitate < 15"));
        EXPECT_TRUE(Lines->Clone1()->Filtered());
        EXPECT_EQ(Dens(Lines->Clone1()), filtered);
    }
    // The master edits, the first line's quantity changed and not written.
    void ChangeALine()
    {
        Master->NetEdit();
        Lines->First();
        Lines->Edit();
        Lines->FieldByName(QStringLiteral("cantitate"))->SetAsInteger(11);
        Lines->Post();
    }

    std::unique_ptr<TTavrDBDetailTable> Ext;
    std::unique_ptr<TTavrSQLConnection> Other;
};

TEST_F(MasterDetailFailedRead, TheLinesStayWithTheirHeaderAndKeepTheirClones)
{
    const auto none = [] {};
    const auto refreshLines = [this] { Lines->Refresh(); };
    const auto reloadLines = [this] { Lines->NetRefresh(); };
    const auto refresh = [this] { Master->Refresh(); };
    const auto reload = [this] { Master->NetRefresh(); };
    const auto last = [this] { Master->NetLast(); };
    const auto cancel = [this] { Master->NetCancel(); };
    const auto changeLine = [this] { ChangeALine(); };
    const auto longList = [this] {
        Conn->ExecSQL(QStringLiteral("INSERT INTO pg_temp.tmp_zqdoc (coddoc, tipdoc, codpart) "
                                     "SELECT g, 200, 5 FROM generate_series(1000, 6000) g"));
        Master->Refresh();
        ASSERT_EQ(Master->RecordCount(), 5002);
    };
    const char* lineBreak = "UPDATE demo.zqdoc_linii SET nrcrt = 0 WHERE codlinie = 12";
    const char* lineMend = "UPDATE demo.zqdoc_linii SET nrcrt = 2 WHERE codlinie = 12";
    const char* row = "division by zero";
    const QStringList doc1 = {"Piulita M6", "Surub M6"};
    const QStringList doc1Filtered = {"Surub M6"};
    const QStringList doc3 = {"Saiba"};
    const TFailedReadCase cases[] = {
        // The same document read again: the lines keep what they held.
        {"the lines' refresh", lineBreak, lineMend, false, none, refreshLines, refreshLines, row, 1, doc1,
         doc1Filtered, 1, doc1, doc1Filtered},
        {"the lines' reload", lineBreak, lineMend, false, none, reloadLines, reloadLines, row, 1, doc1, doc1Filtered,
         1, doc1, doc1Filtered},
        {"the document's refresh", lineBreak, lineMend, false, none, refresh, refresh, row, 1, doc1, doc1Filtered, 1,
         doc1, doc1Filtered},
        {"the document's refresh, its header failing", "UPDATE demo.zqdoc SET codpart = 0 WHERE coddoc = 1",
         "UPDATE demo.zqdoc SET codpart = 7 WHERE coddoc = 1", false, none, refresh, refresh, row, 1, doc1,
         doc1Filtered, 1, doc1, doc1Filtered},
        // Refused before any read: a line's change is not written yet.
        {"the lines' refresh, a line changed", "SELECT 1", "SELECT 1", false, changeLine, refreshLines, cancel,
         "Cannot refresh while changes are not applied", 1, doc1, doc1Filtered, 1, doc1, doc1Filtered},
        // A handler of the lines' refresh that raises: the clones are back first.
        {"the lines' refresh, its handler failing", "SELECT 1", "SELECT 1", false,
         [this] { Lines->AfterRefresh = [](TDataSet*) { throw Exception(QStringLiteral("handler failed")); }; },
         refreshLines,
         [this] {
             Lines->AfterRefresh = nullptr;
             Lines->Refresh();
         },
         "handler failed", 1, doc1, doc1Filtered, 1, doc1, doc1Filtered},
        // The working tables were loaded again (with another record or the
        // same): nothing read before stands under the header.
        {"the document's reload", lineBreak, lineMend, false, none, reload, reload, row, 0, {}, {}, 1, doc1,
         doc1Filtered},
        {"the document's changes dropped", lineBreak, lineMend, false, changeLine, cancel, reload, row, 0, {}, {}, 1,
         doc1, doc1Filtered},
        {"moving to another document", "UPDATE demo.zqdoc_linii SET nrcrt = 0 WHERE codlinie = 31",
         "UPDATE demo.zqdoc_linii SET nrcrt = 1 WHERE codlinie = 31", false, none, last, last, row, 0, {}, {}, 3, doc3,
         doc3},
        {"moving to another document, its header failing", "UPDATE demo.zqdoc SET codpart = 0 WHERE coddoc = 3",
         "UPDATE demo.zqdoc SET codpart = 7 WHERE coddoc = 3", false, none, last, last, row, 0, {}, {}, 3, doc3,
         doc3},
        // The header's read fails part way through a long list: the master
        // shows none, and so the lines.
        {"the document's refresh, its list failing part way",
         "UPDATE pg_temp.tmp_zqdoc SET codpart = 0 WHERE coddoc = 6000",
         "UPDATE pg_temp.tmp_zqdoc SET codpart = 5 WHERE coddoc = 6000", true, longList, refresh, refresh, row, 0, {},
         {}, 1, doc1, doc1Filtered},
    };
    for (const TFailedReadCase& c : cases) {
        SCOPED_TRACE(c.What);
        Conn->ExecSQL(QStringLiteral("CALL demo.zqtest_documente_initiale()"));
        View->GoTo(1);
        OpenWithClones();
        c.Prepare();
        (c.InWorkingTables ? Conn : Other)->ExecSQL(QString::fromLatin1(c.Break));

        const QString error = ErrorOf(c.Run);
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.Error))) << error.toStdString();
        EXPECT_EQ(Master->RecordCount(), c.MasterRows);
        if (c.MasterRows > 0) {
            EXPECT_EQ(Master->FieldByName(QStringLiteral("coddoc"))->AsInteger(), 1);
        }
        EXPECT_EQ(Lines->RecordCount(), int(c.Sorted.size()));
        ExpectClones(c.Sorted, c.Filtered);
        // The first document's extension row stays only under its header.
        EXPECT_EQ(Ext->RecordCount(), c.MasterRows);

        // Mended, the path shows the document and its lines again.
        (c.InWorkingTables ? Conn : Other)->ExecSQL(QString::fromLatin1(c.Mend));
        Conn->ExecSQL(QStringLiteral("DELETE FROM pg_temp.tmp_zqdoc WHERE coddoc >= 1000"));
        c.Again();
        EXPECT_EQ(Master->FieldByName(QStringLiteral("coddoc"))->AsLargeInt(), c.Document);
        ExpectClones(c.SortedAfter, c.FilteredAfter);
        Master->Close();
    }
}

// What a person sees of a document that failed to be read while moving on
// to another: neither the previous document's header nor its lines; moved
// again once the row is mended, the next document and its lines.
TEST_F(MasterDetailFailedRead, TheGridsShowNoOtherDocumentAfterAFailedMove)
{
    Master->Open();
    TDataSource headerSource, linesSource;
    headerSource.SetDataSet(Master.get());
    linesSource.SetDataSet(Lines.get());
    QWidget window;
    window.resize(520, 300);
    auto* layout = new QVBoxLayout(&window);
    auto* header = new TCustomDBGrid(&window);
    auto* lines = new TCustomDBGrid(&window);
    header->SetDataSource(&headerSource);
    lines->SetDataSource(&linesSource);
    layout->addWidget(header, 1);
    layout->addWidget(lines, 2);
    window.show();
    const auto shoot = [&](const QString& name) {
        QImage image(window.size(), QImage::Format_ARGB32);
        window.render(&image);
        QDir().mkpath(QStringLiteral("artifacts"));
        EXPECT_TRUE(image.save(ArtifactFile(name)));
    };
    ASSERT_EQ(lines->DataLink()->RecordCount(), 2);

    Other->ExecSQL(QStringLiteral("UPDATE demo.zqdoc_linii SET nrcrt = 0 WHERE codlinie = 31"));
    EXPECT_TRUE(ErrorOf([&] { Master->NetLast(); }).contains(QStringLiteral("division by zero")));
    EXPECT_EQ(header->DataLink()->RecordCount(), 0);
    EXPECT_EQ(lines->DataLink()->RecordCount(), 0);
    shoot(QStringLiteral("master_detail_failed_move.png"));

    Other->ExecSQL(QStringLiteral("UPDATE demo.zqdoc_linii SET nrcrt = 1 WHERE codlinie = 31"));
    Master->NetLast();
    EXPECT_EQ(header->DataLink()->RecordCount(), 1);
    EXPECT_EQ(lines->DataLink()->RecordCount(), 1);
    EXPECT_EQ(Dens(Lines.get()), QStringList{QStringLiteral("Saiba")});
    shoot(QStringLiteral("master_detail_after_move.png"));
}

// A document deleted whose re-read fails (the session lost after the
// working tables were emptied): neither its header nor its lines stay on
// show, where an edit would lock and write a document that is gone.
TEST_F(MasterDetailFailedRead, ADeletedDocumentIsNotShownAfterItsReadFails)
{
    struct TCase {
        const char* What;
        TDataSet* LostAt;
    };
    const TCase cases[] = {
        {"at the header's read", Master.get()},
        {"at the lines' read", Lines.get()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        Conn = OpenDocConnection();
        CurrentSQLConnection = Conn.get();
        Conn->ExecSQL(QStringLiteral("CALL demo.zqtest_documente_initiale()"));
        Master->SetConnection(Conn.get());
        Master->SetTableName(QStringLiteral("TMP_ZQDOC"));
        Lines->SetTableName(QStringLiteral("TMP_ZQDOC_LINII"));
        View->Rows.SetConnection(Conn.get());
        View->RefreshCrtRecord(1, false);
        Master->Open();
        ASSERT_EQ(Lines->RecordCount(), 2);
        const qint64 pid = Scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
        c.LostAt->BeforeRefresh = [pid](TDataSet*) {
            TestDbAdmin(QStringLiteral("SELECT pg_terminate_backend(%1, 300000)").arg(pid));
        };

        EXPECT_FALSE(ErrorOf([&] { Master->NetDelete(); }).isEmpty());
        c.LostAt->BeforeRefresh = nullptr;
        EXPECT_EQ(Other->ExecSQLScalar(QStringLiteral("SELECT count(*) FROM demo.zqdoc WHERE coddoc = 1")).toInt(), 0);
        EXPECT_EQ(Master->RecordCount(), 0);
        EXPECT_EQ(Lines->RecordCount(), 0);
        EXPECT_EQ(Ext->RecordCount(), 0);
        EXPECT_EQ(Lines->Clone()->RecordCount(), 0);
        Master->Close();
    }
}

// A grid editing a line through a clone when the move to another document
// fails (its header's read, or its lines' read before the second detail's):
// the emptied document takes the clone's edit with it, and the clone, its
// record gone, neither posts past the emptied lines nor crashes.
TEST_F(MasterDetailFailedRead, AnEditThroughACloneEndsWithTheDocumentItFailedToLeave)
{
    struct TCase {
        const char* What;
        const char* Break;
        const char* Mend;
        bool InSecondDetail;
    };
    const TCase cases[] = {
        {"the header's read failing", "UPDATE demo.zqdoc SET codpart = 0 WHERE coddoc = 3",
         "UPDATE demo.zqdoc SET codpart = 7 WHERE coddoc = 3", false},
        {"the lines' read failing, the second detail's clone editing",
         "UPDATE demo.zqdoc_linii SET nrcrt = 0 WHERE codlinie = 31",
         "UPDATE demo.zqdoc_linii SET nrcrt = 1 WHERE codlinie = 31", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        Conn->ExecSQL(QStringLiteral("CALL demo.zqtest_documente_initiale()"));
        View->GoTo(1);
        Master->Open();
        TTavrDBTable* detail = c.InSecondDetail ? static_cast<TTavrDBTable*>(Ext.get()) : Lines.get();
        ASSERT_GT(detail->RecordCount(), 0);
        TMemTable* clone = detail->Clone();
        clone->First();
        clone->Edit();
        clone->Fields()[1]->SetAsString(QStringLiteral("77"));
        Other->ExecSQL(QString::fromLatin1(c.Break));

        EXPECT_TRUE(ErrorOf([&] { Master->NetLast(); }).contains(QStringLiteral("division by zero")));
        EXPECT_EQ(Master->RecordCount(), 0);
        EXPECT_EQ(detail->RecordCount(), 0);
        EXPECT_EQ(detail->Clone(), clone);
        EXPECT_EQ(clone->State(), dsBrowse);
        EXPECT_TRUE(ErrorOf([&] { clone->Post(); }).contains(QStringLiteral("not in edit")));
        EXPECT_EQ(detail->RecordCount(), 0);
        EXPECT_EQ(detail->ChangeCount(), 0);

        // Mended, the move shows the next document and only its lines.
        Other->ExecSQL(QString::fromLatin1(c.Mend));
        Master->NetLast();
        EXPECT_EQ(Master->FieldByName(QStringLiteral("coddoc"))->AsInteger(), 3);
        EXPECT_EQ(Dens(Lines.get()), QStringList{QStringLiteral("Saiba")});
        Master->Close();
    }
}
