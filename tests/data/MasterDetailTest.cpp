// Master and detail tables: the details list, the open order by level,
// lines that follow the master's editing, temporary line codes, clearing
// the working tables, renumbering, a refresh whose lines fail and the
// navigator's confirmations.
#include "DocTestSupport.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/data/TavrDBDataModule.h"

#include <gtest/gtest.h>

namespace {
QString ErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}
} // namespace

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
