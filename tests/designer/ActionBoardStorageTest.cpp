// The action board's storage: the board file at another screen density,
// the shift that brings a board back on screen, copy and paste through the
// scratch file, files that are missing, empty or damaged, the file name in
// "Design.ini", and the user group's board in the database.
#include "designer/ActionBoardSupport.h"

#include "framework/core/CoreState.h"
#include "framework/core/ScreenForms.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrIniFiles.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/data/TavrDBTables.h"
#include "framework/data/TavrSQLConnection.h"
#include "framework/data/TavrUserRights.h"
#include "platform/DbTestSupport.h"
#include "platform/FileSystem.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {
// Saves tiles laid on the fixture's board and reads them back in two ways: as raw table rows
// through StoredRows, and as a live board through LoadedBoard on a second window. The raw rows
// show what is kept in the file, the second board what a user gets back from it. Questions are
// answered quietly from the constructor on, and a test that needs a refusal turns that off for a
// few lines and then on again. The database test saves to both places and makes them differ, so
// that the caption which comes back tells which one answered.
struct ActionBoardStorageTest : BoardTest {
    ActionBoardStorageTest()
    {
        InteractiveMode = true;
        QuietAnswers = true;
    }
    // Builds on ExeFolder, the same folder the expected default of CfgName lies in, so both can be
    // compared as whole paths.
    QString File(const QString& name) const { return QDir(ExeFolder()).filePath(name); }
    // A second board on a second window of the same name, loading File.
    std::unique_ptr<TABO_Obj> LoadedBoard(TBoardHost& host, TABOType tip, const QString& file)
    {
        // The board gets a pointer to the caller's window, so the window must be declared before
        // the returned board and outlive it.
        auto board = std::make_unique<TABO_Obj>(&host, nullptr, false, true);
        board->LoadIcons(tip, file, true);
        return board;
    }
};

// One row as the file holds it, before a board scales or shifts anything on loading.
struct TStoredRow {
    int Left, Top, Width, Height;
    QString Text;
};
QList<TStoredRow> StoredRows(const QString& file)
{
    TMemTable t;
    t.LoadFromFile(file);
    QList<TStoredRow> rows;
    // Rows come back in table order, not in z-order. The first test leans on this: row 0 is the
    // tile added first, although its IndexLocal is the higher one.
    for (t.First(); !t.Eof(); t.Next())
        rows.append({t.FieldByName("Left")->AsInteger(), t.FieldByName("Top")->AsInteger(),
                     t.FieldByName("Width")->AsInteger(), t.FieldByName("Height")->AsInteger(),
                     t.FieldByName("Text")->AsString()});
    return rows;
}
} // namespace

TEST_F(ActionBoardStorageTest, AtAHundredAndFortyFourDpiTheFileKeepsNinetySixDpiPixels)
{
    // 144 / 96 = 1.5. The tile sizes below all divide by 1.5 without a remainder, so rounding
    // can't blur the comparison.
    DesignerState.BoardScale = 1.5;
    TTavrGraph* a = AddTile({150, 60, 375, 90});
    a->SetAction(Host->Act(QStringLiteral("AFacturi")));
    a->SetText(QStringLiteral("Facturi#emise"));
    a->EnabledColor = 0x00465AEA;
    a->Shape = tsCircular;
    a->is3D = true;
    a->FIsTxtBottom = true;
    a->Font = QFont(QStringLiteral("Segoe UI"), 11);
    a->Font.setItalic(true);
    a->FontColor = 0x00123456;
    // The first tile gets the higher number on purpose: file order and z-order then differ, and
    // the loaded list must come out reversed.
    a->IndexLocal = 4;
    TTavrGraph* b = AddTile({30, 300, 90, 45});
    b->SetCommand(QStringLiteral("plan.png"));
    b->SetText(QStringLiteral("Plan"));
    b->IndexLocal = 2;
    b->is3D = false;
    b->FIsShadow = true;
    const QString file = File(QStringLiteral("board.ABO"));
    Board->SaveIcons(aboLocal, file, true);
    const QList<TStoredRow> rows = StoredRows(file);
    ASSERT_EQ(rows.size(), 2);
    // Each value is divided by the scale: 150 / 1.5 = 100, 60 / 1.5 = 40, 375 / 1.5 = 250 and 90 /
    // 1.5 = 60.
    EXPECT_EQ(QRect(rows[0].Left, rows[0].Top, rows[0].Width, rows[0].Height), QRect(100, 40, 250, 60));
    EXPECT_EQ(QRect(rows[1].Left, rows[1].Top, rows[1].Width, rows[1].Height), QRect(20, 200, 60, 30));
    EXPECT_EQ(Board->Changes, 0);

    TBoardHost host2;
    auto loaded = LoadedBoard(host2, aboLocal, file);
    ASSERT_EQ(loaded->IconsColl.size(), 2);
    // Loaded in z-order: the tile numbered 2 first.
    TTavrGraph* lb = loaded->IconsColl[0];
    TTavrGraph* la = loaded->IconsColl[1];
    // The scale is still 1.5 while loading, so the stored 100, 40, 250, 60 are multiplied back to
    // the starting pixels.
    EXPECT_EQ(la->geometry(), QRect(150, 60, 375, 90));
    EXPECT_EQ(la->Action(), host2.Act(QStringLiteral("AFacturi")));
    EXPECT_EQ(la->Text(), "Facturi#emise");
    EXPECT_EQ(la->EnabledColor, 0x00465AEAu);
    EXPECT_EQ(la->Color(), 0x00465AEAu);
    EXPECT_EQ(la->Shape, tsCircular);
    EXPECT_TRUE(la->is3D);
    EXPECT_TRUE(la->FIsTxtBottom);
    EXPECT_FALSE(la->FIsTxtTop);
    EXPECT_FALSE(la->FIsShadow);
    EXPECT_EQ(la->Font.family(), "Segoe UI");
    EXPECT_EQ(la->Font.pointSize(), 11);
    EXPECT_TRUE(la->Font.italic());
    EXPECT_FALSE(la->Font.bold());
    EXPECT_EQ(la->FontColor, 0x00123456u);
    EXPECT_EQ(lb->Command(), "plan.png");
    EXPECT_EQ(lb->Action(), nullptr);
    EXPECT_TRUE(lb->FIsShadow);
    EXPECT_FALSE(lb->is3D);
    // The highest number follows the loaded tiles, while the lowest stays at 0 although the
    // smallest number in the file is 2.
    EXPECT_EQ(loaded->MaxActionIndex, 4);
    EXPECT_EQ(loaded->MinActionIndex, 0);
    EXPECT_FALSE(la->AllowResize());
    EXPECT_EQ(loaded->Changes, 0);
}

TEST_F(ActionBoardStorageTest, ABoardPastTheFreeAreaMovesBackAsAWhole)
{
    TBoardHost host2;
    ShowAndWait(&host2);
    // The limit is the child area of the program's main window.
    auto* main = qobject_cast<TTavrMainWnd*>(MainForm());
    ASSERT_TRUE(main);
    const QRect area = main->GetChildrenRect();
    const int right = area.x() + area.width();
    // Beyond is how far the first tile's right edge passes the limit, negative when it stops short
    // of it; Shift is how far left the load must then move every tile.
    struct TCase {
        int Beyond, Shift;
    } cases[] = {{30, 25}, {5, 0}, {-10, 0}};
    for (const TCase& c : cases) {
        // Without this the tiles of the round before would be saved again and the count of two
        // below would fail.
        Board->ClearIcons();
        AddTile({right - 200 + c.Beyond, 100, 200, 60});
        AddTile({50, 200, 100, 60});
        const QString file = File(QStringLiteral("wide.ABO"));
        Board->SaveIcons(aboLocal, file, true);
        auto loaded = LoadedBoard(host2, aboLocal, file);
        ASSERT_EQ(loaded->IconsColl.size(), 2);
        // The first five pixels past the limit are tolerated. With 30 beyond, the shift is 30 - 5
        // = 25 and the right edge ends 5 past the limit; with 5 beyond nothing moves. The second
        // tile goes from 50 to 25 although it fits by itself, which keeps the layout together, and
        // its y is untouched.
        EXPECT_EQ(loaded->IconsColl[0]->x(), right - 200 + c.Beyond - c.Shift) << c.Beyond;
        EXPECT_EQ(loaded->IconsColl[1]->x(), 50 - c.Shift) << c.Beyond;
        EXPECT_EQ(loaded->IconsColl[1]->y(), 200) << c.Beyond;
    }
}

TEST_F(ActionBoardStorageTest, PastedTilesComeTenPixelsOffSelectedAndOnTop)
{
    TTavrGraph* a = AddTile({20, 100, 100, 60});
    TTavrGraph* b = AddTile({150, 100, 100, 60});
    AddTile({300, 100, 100, 60});
    a->IndexLocal = 1;
    b->IndexLocal = 2;
    // AddTile doesn't keep the board's highest number up to date, so it is set by hand; the pasted
    // tiles must continue from it with 4 and 5.
    Board->MaxActionIndex = 3;
    Board->EditLevelDEXECUTE();
    // The rectangle ends at x 280: the first two tiles end at 120 and 250 and are taken, the third
    // starts at 300 and is not.
    Board->SelectItems(0, 0, 280, 300);
    Board->CopyIcons();
    // The copy goes through the board's scratch file, which holds the two selected tiles and not
    // the whole board.
    ASSERT_EQ(StoredRows(Board->LocalName).size(), 2);
    Board->PasteIcons();
    ASSERT_EQ(Board->IconsColl.size(), 5);
    // Ten pixels are added both ways: 20, 100 becomes 30, 110 and 150, 100 becomes 160, 110.
    EXPECT_EQ(Board->IconsColl[3]->geometry(), QRect(30, 110, 100, 60));
    EXPECT_EQ(Board->IconsColl[4]->geometry(), QRect(160, 110, 100, 60));
    EXPECT_EQ(Board->IconsColl[3]->IndexLocal, 4);
    EXPECT_EQ(Board->IconsColl[4]->IndexLocal, 5);
    EXPECT_TRUE(Board->IconsColl[3]->Selectat());
    EXPECT_TRUE(Board->IconsColl[4]->AllowResize());
    EXPECT_FALSE(a->Selectat()) << "the paste locked the board first";
    EXPECT_EQ(Board->SelectedCount(), 2);
    // Two tiles pasted together count as a single change.
    EXPECT_EQ(Board->Changes, 1);
}

TEST_F(ActionBoardStorageTest, EmptyMissingAndDamagedFiles)
{
    const QString file = File(QStringLiteral("board.ABO"));
    AddTile({20, 100, 100, 60});
    Board->SaveIcons(aboLocal, file, true);
    ASSERT_TRUE(QFile::exists(file));

    // A damaged file leaves the board as it was.
    QFile damaged(File(QStringLiteral("damaged.ABO")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The space after \x01 ends the escape. A hex digit there would be read as part of it.
    damaged.write("ZQMEMTAB\x01 not a board");
    // Closing writes out what QFile still buffers; without it LoadIcons could find a shorter file.
    damaged.close();
    Board->LoadIcons(aboLocal, damaged.fileName(), true);
    EXPECT_EQ(Board->IconsColl.size(), 1);
    // A missing file or "?" loads nothing and keeps the tiles.
    Board->LoadIcons(aboLocal, File(QStringLiteral("none.ABO")), true);
    Board->LoadIcons(aboLocal, QStringLiteral("?"), true);
    EXPECT_EQ(Board->IconsColl.size(), 1);

    // Saving into a folder that does not exist writes nothing.
    Board->SaveIcons(aboLocal, File(QStringLiteral("nofolder/board.ABO")), true);
    EXPECT_FALSE(QFileInfo::exists(File(QStringLiteral("nofolder"))));

    // Declining the question keeps the file.
    QuietAnswers = false;
    // With the quiet answers off, the remembered "no" stands in for the user. Its key is built
    // from the question's own text, so a changed wording in the board would no longer match it.
    CoreState.RememberedAnswers.Add(SplitDlgKey(NormalizeDlgText(QStringLiteral(
                                          "Export RozodeVuzov curent la grupul din care faci parte.#Continui?")))
                              .Key,
                          mrNo);
    // The board has to be empty here: saving an empty board is what deletes the file, so the
    // file's survival shows that the refusal was heeded.
    Board->ClearIcons();
    Board->SaveIcons(aboLocal, file, true);
    EXPECT_TRUE(QFile::exists(file));
    // Both settings go back before the next save, or the remembered refusal would keep the file
    // there too.
    CoreState.RememberedAnswers.Clear();
    QuietAnswers = true;

    // An empty board deletes its file.
    Board->SaveIcons(aboLocal, file, true);
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(ActionBoardStorageTest, TheBoardFileNameComesFromDesignIni)
{
    // The default name is made of "ZQE_", the window's object name and ".ABO".
    EXPECT_EQ(Board->CfgName(), File(QStringLiteral("ZQE_FrmMain.ABO")));
    const QString elsewhere = QDir(ExeFolder()).filePath(QStringLiteral("plans/main.ABO"));
    // The key is the window's object name. Every TBoardHost starts as "FrmMain", so the second
    // board finds this entry.
    WriteIniString(QStringLiteral("ZQE_ACTION"), QStringLiteral("FrmMain"), elsewhere, QStringLiteral("Design.ini"));
    TBoardHost host2;
    TABO_Obj board(&host2, nullptr, false, true);
    EXPECT_EQ(board.CfgName(), elsewhere);
    // Loading another file remembers it for the form.
    Board->LoadFile(File(QStringLiteral("other.ABO")));
    // No file of that name was created, so the name is remembered even when there is nothing to
    // load.
    EXPECT_EQ(
        ReadIniString(QStringLiteral("ZQE_ACTION"), QStringLiteral("FrmMain"), QString(), QStringLiteral("Design.ini")),
        File(QStringLiteral("other.ABO")));
}

TEST_F(ActionBoardStorageTest, AnEditionGivesItsMainFormsOneName)
{
    DesignerState.HostEditionCode = 3;
    // For edition 3, main forms take the name FrmZQE, except those in the list, here FrmKeep.
    DesignerState.EditionMainForms.insert(3, {QStringLiteral("FrmZQE"), {QStringLiteral("FrmKeep")}});
    TBoardHost renamed, kept;
    // The name must be set before the board is built, since building the board is what renames the
    // window.
    kept.setObjectName(QStringLiteral("FrmKeep"));
    TABO_Obj a(&renamed, nullptr, false, true), b(&kept, nullptr, false, true);
    EXPECT_EQ(renamed.objectName(), "FrmZQE");
    EXPECT_EQ(a.CfgName(), File(QStringLiteral("ZQE_FrmZQE.ABO")));
    EXPECT_EQ(kept.objectName(), "FrmKeep");
}

// The user group's board in the database takes the place of the file; an
// empty one leaves the file to answer.
TEST_F(ActionBoardStorageTest, TheGroupsBoardInTheDatabase)
{
    ZQ_REQUIRE_TEST_DB();
    IsPostgreSQL = true;
    TTavrSQLConnection conn;
    SetTestDbParams(conn, TestLogin::Erp);
    conn.SetAdmin(QStringLiteral("DEMO"));
    conn.SkipCreateTemps = true;
    conn.Open();
    CurrentSQLConnection = &conn;
    // Two users in two groups: 9101 in group 71, which gets a board below, and 9102 in group 72,
    // which has none.
    conn.ExecSQL(QStringLiteral("INSERT INTO ravuviviv.utilizator (codutilizator, codgruputilizator) VALUES "
                                "(:u1, :g1), (:u2, :g2)"),
                 {9101, 71, 9102, 72});
    CurrentUserCode = 9101;
    CurrentUserGroup = 71;
    DesignerState.HostVariantNumber = 2;
    Host->SetKind(mDocument);
    // The key depends on the window's kind, so a board is found again only from a window of the
    // same kind.
    const int key = int(mDocument) + 16;
    ASSERT_EQ(Board->BoardKey(), key);

    // The quotes and SQL words would break a statement that had the caption pasted into its text,
    // so getting it back unchanged shows that it travels as a value.
    const QString caption = QStringLiteral("Plati 'restante'; DROP TABLE x");
    TTavrGraph* a = AddTile({20, 100, 100, 60});
    a->SetText(caption);
    a->SetAction(Host->Act(QStringLiteral("APlati")));
    a->is3D = true;
    const QString file = File(QStringLiteral("group.ABO"));
    Board->SaveIcons(aboOracle, file, true);
    Board->SaveIcons(aboOracle, file, true); // the group's rows are replaced, not added to
    // The count must be 1 after two saves; rows that were added instead of replaced would give 2.
    EXPECT_EQ(conn.ExecSQLScalar(QStringLiteral("SELECT count(*) FROM ravuviviv.rozodevuzov WHERE codgrup = :g "
                                                "AND modul = :m AND text = :t AND is3d = 1 AND txtshadow = 0"),
                                 {71, key, caption})
                  .toInt(),
              1);

    // The file now says something else: the database answers.
    Board->ClearIcons();
    // This tile goes to the file alone, so from here on the file and the database hold different
    // captions.
    AddTile({400, 200, 120, 60})->SetText(QStringLiteral("Din fisier"));
    QuietAnswers = true;
    Board->SaveIcons(aboLocal, file, true);
    TBoardHost host2;
    // The kind is set before loading so that this window's board looks under the key the rows were
    // saved with.
    host2.SetKind(mDocument);
    auto fromDb = LoadedBoard(host2, aboOracle, file);
    ASSERT_EQ(fromDb->IconsColl.size(), 1);
    EXPECT_EQ(fromDb->IconsColl[0]->Text(), caption);
    EXPECT_EQ(fromDb->IconsColl[0]->Action(), host2.Act(QStringLiteral("APlati")));
    EXPECT_TRUE(fromDb->IconsColl[0]->is3D);

    // Another group has no board: the file answers.
    CurrentUserCode = 9102;
    // Only the user code has changed and CurrentUserGroup is still 71, so this passes only if the
    // group is looked up from the user.
    auto fromFile = LoadedBoard(host2, aboOracle, file);
    ASSERT_EQ(fromFile->IconsColl.size(), 1);
    EXPECT_EQ(fromFile->IconsColl[0]->Text(), "Din fisier");
}
