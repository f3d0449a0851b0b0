// The inspector's page of associated actions: templates, the import rule,
// colours and captions by kind, completion, and "Test SQL" on the real
// server: a good statement (whose changes are rolled back), a refused one,
// a slow one stopped by the time-out, and a second statement that cannot
// ride along. Screenshots of the page in the three themes.
#include "data/ErpTestSupport.h"
#include "look/LookTestSupport.h"

#include "framework/controls/TavrDBActiveMemo.h"
#include "framework/core/TavrColors.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/data/TavrDBTables.h"
#include "framework/designer/ActionSQLHighlighter.h"
#include "framework/designer/DesignCnst.h"
#include "framework/designer/InspectorActions.h"
#include "framework/designer/ObjInspector.h"
#include "framework/controls/TavrTabCtrl.h"
#include "framework/designer/InspectorSplitter.h"
#include "framework/grid/TavrDBColumn.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrTheme.h"
#include "framework/search/TavrSynCompletion.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "framework/core/TavrGlobals.h"
#include "framework/forms/FormsState.h"
#include "framework/look/LookStartup.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QListWidget>
#include <QScrollBar>
#include <QPlainTextEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QListWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {
QString S(const char* s) { return QString::fromUtf8(s); }

// The design surface's actions table, as the page reads it by position.
struct TActionsTable : TMemTable {
    TActionsTable()
    {
        FieldDefs().Add(S("CODCFGACTIONS"), ftInteger);
        FieldDefs().Add(S("TIPDOC"), ftInteger);
        FieldDefs().Add(S("TipSQL"), ftInteger);
        FieldDefs().Add(S("Tip"), ftInteger);
        FieldDefs().Add(S("ORDINE"), ftInteger);
        FieldDefs().Add(S("SQLite"), ftMemo);
        FieldDefs().Add(S("MESAJ"), ftString, 200);
        FieldDefs().Add(S("ID"), ftInteger);
        CreateDataSet();
        OnNewRecord = [](TDataSet* d) {
            d->Fields()[0]->SetAsInteger(d->RecordCount() + 1);
            d->Fields()[1]->SetAsInteger(118);
            d->Fields()[ActTipSQLField]->SetAsInteger(0);
            d->Fields()[ActTipField]->SetAsInteger(1);
        };
    }
    void Add(int tipSql, int tip, const QString& sql, const QString& message = QString())
    {
        AppendRecord({RecordCount() + 1, 118, tipSql, tip, 0, sql, message, 10 + RecordCount()});
    }
};

QString Told() { return MsgHolder() ? MsgHolder()->MsgMemo->toPlainText() : QString(); }

struct InspectorActionsTest : ::testing::Test {
    TStateGuard state{CoreState, DataState, LookState, FormsState};
    TActionsTable actions;
    TInspectorActions page{nullptr};
    InspectorActionsTest()
    {
        page.resize(380, 560);
        page.SetActions(&actions);
    }
};
} // namespace

TEST(InspectorActionsRules, TemplatesColoursAndCaptionsByKind)
{
    const struct {
        int tipSql, tip;
        const char* text;
    } cases[] = {
        {1, 1, "Select ?\rFrom ?TabelaMemorie\rWhere ?CoditieAtentionare"},
        {1, 2, "Select ?\rFrom ?TabelaMemorie\rWhere ?ConditieValidare"},
        {1, 3, "Select ?\rFrom ?TabelaMemorie\rWhere ?ConditieAfisare"},
        {1, 4, ""},
        {2, 1, "Select ?\rFrom ?\rWhere <NumeTabelaDB.NumeCamp> = ?"},
        {2, 4, "Select ?\rFrom ?\rWhere <NumeTabelaDB.NumeCamp> = ?"},
        {2, 5, ""},
        {0, 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ActionSQLTemplate(c.tipSql, c.tip), QLatin1String(c.text)) << c.tipSql << " " << c.tip;
    for (int kind = 1; kind <= 4; ++kind)
        EXPECT_EQ(ActionKindColor(kind), TColor(PastelPalette[size_t(10 * kind)]));
    EXPECT_EQ(ActionKindColor(3), TColor(0x00E7F5F3));
    EXPECT_EQ(ActionMessageCaption(3), S("Titlu macheta de afisare"));
    EXPECT_EQ(ActionMessageCaption(5), QString());
    EXPECT_EQ(SqlCompletionWords().size(), 12);
    EXPECT_EQ(SqlCompletionWords().last(), S("12*Extract(Year from Sysdate)+Extract(Month from Sysdate)"));
}

TEST_F(InspectorActionsTest, AddingChoosingImportAndTheTemplateOnEntering)
{
    page.btAddAClick();
    EXPECT_EQ(actions.State(), dsInsert);
    EXPECT_EQ(actions.Fields()[ActTipField]->AsInteger(), 1);
    EXPECT_EQ(page.GAct->SelectedIndex(), 1) << "the kind column";
    // An import always runs on the database.
    actions.Fields()[ActTipSQLField]->SetAsInteger(1);
    actions.Fields()[ActTipField]->SetAsInteger(4);
    EXPECT_EQ(actions.Fields()[ActTipSQLField]->AsInteger(), 2);
    EXPECT_EQ(page.LSQL->Caption(), S("SQL pe baza de date"));
    EXPECT_EQ(page.LMesaj->text(), S("Titlu macheta de import"));

    // A new validation over in-memory data gets its template on entering the editor.
    actions.Fields()[ActTipField]->SetAsInteger(2);
    actions.Fields()[ActTipSQLField]->SetAsInteger(1);
    page.MemoSEnter();
    EXPECT_EQ(actions.Fields()[ActSQLField]->AsString(), S("Select ?\rFrom ?TabelaMemorie\rWhere ?ConditieValidare"));
    EXPECT_EQ(page.MemoS->toPlainText(), S("Select ?\nFrom ?TabelaMemorie\nWhere ?ConditieValidare"));
    actions.Post();
    actions.Edit();
    actions.Fields()[ActSQLField]->SetAsString(S("SELECT 1"));
    page.MemoSEnter();
    EXPECT_EQ(actions.Fields()[ActSQLField]->AsString(), S("SELECT 1")) << "typed text stays";
    page.GActExit();
    EXPECT_EQ(actions.State(), dsBrowse);
    page.BDelAClick();
    EXPECT_EQ(actions.RecordCount(), 0);
    page.BDelAClick();
    EXPECT_EQ(actions.RecordCount(), 0) << "nothing to delete";
}

TEST_F(InspectorActionsTest, TheCurrentRowColoursTheMessagePanel)
{
    // No row: grey, no captions, no message memo.
    EXPECT_TRUE(page.MMesaj->isHidden());
    EXPECT_EQ(page.LSQL->Caption(), QString());
    EXPECT_EQ(page.LMesaj->text(), QString());
    EXPECT_EQ(page.PMesaj->Color(), ThemeColor(0x00B2B2B2, false));
    actions.Add(1, 3, S("SELECT 1"), S("Titlu"));
    actions.Add(2, 1, S("SELECT 2"), S("Atentie"));
    actions.First();
    EXPECT_EQ(page.PMesaj->Color(), ThemeColor(TColor(PastelPalette[30]), false));
    EXPECT_EQ(page.LMesaj->text(), S("Titlu macheta de afisare"));
    EXPECT_EQ(page.LSQL->Caption(), S("SQLite pe memorie"));
    EXPECT_FALSE(page.MMesaj->isHidden());
    actions.Next();
    EXPECT_EQ(page.LMesaj->text(), S("Mesaj atentionare"));
    EXPECT_EQ(page.LSQL->Caption(), S("SQL pe baza de date"));
    EXPECT_EQ(page.PMesaj->Color(), ThemeColor(TColor(PastelPalette[10]), false));
}

// Each row of the actions grid is painted in its kind's palette colour,
// entry 10 x kind, through the theme's mapping as every colour the designer
// shows, in every theme; odd rows of the zebra column darken their own
// kind's colour (they all took the first odd row's), and the current row
// shows the selection instead.
TEST(InspectorActionsGrid, EachRowIsPaintedInItsKindsColourInEveryTheme)
{
    TStateGuard state{CoreState, DataState, LookState, FormsState};
    InitLookUnit();
    for (TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        SCOPED_TRACE(ThemeModeName(mode).toStdString());
        TThemeModeScope scope(mode);
        TActionsTable actions;
        for (int kind : {1, 2, 3, 4, 1})
            actions.Add(1, kind, S("S"), S("M"));
        TInspectorActions page{nullptr};
        page.resize(380, 560);
        page.SetActions(&actions);
        page.show();
        actions.Last();
        QApplication::processEvents();
        TTavrDBGrid* grid = page.GAct;
        QImage image(grid->viewport()->size(), QImage::Format_ARGB32);
        grid->viewport()->render(&image);
        image.save(ArtifactFile(QStringLiteral("inspector_actions_rows_%1.png").arg(ThemeModeName(mode).toLower())));
        for (int row = 1; row <= 4; ++row) {
            SCOPED_TRACE(row);
            // Odd rows of a zebra column darken the row's own colour.
            const TColor own = ThemeColor(TColor(PastelPalette[size_t(10 * row % 48)]), false);
            const QColor kind = ToQColor(row % 2 == 1 ? DarkenColor(own, 15) : own);
            // The left end of the "Tip SQL" cell, clear of its right-aligned text.
            const QRect cell = grid->CellRect(grid->DataToRawColumn(2), grid->TitleOffset() + row - 1);
            EXPECT_EQ(image.pixelColor(cell.left() + 3, cell.center().y()), kind);
        }
    }
}

TEST_F(InspectorActionsTest, TheSqlEditorKeepsIndentsTrimsLinesAndTabsWithBlanks)
{
    page.show();
    actions.Add(2, 1, QString());
    actions.Edit();
    TTavrDBActiveMemo* memo = page.MemoS;
    memo->setFocus();
    // "|" marks the caret, before and after the key.
    const struct {
        const char* before;
        Qt::Key key;
        const char* after;
    } cases[] = {
        {"Select a,   |", Qt::Key_Return, "Select a,\n|"},
        {"    From t  |", Qt::Key_Return, "    From t\n    |"},
        {"  Where ab|cd", Qt::Key_Enter, "  Where ab\n  |cd"},
        {"\t x |", Qt::Key_Return, "\t x\n\t |"},
        {"  x|", Qt::Key_Tab, "  x |"},
        {"abcd|", Qt::Key_Tab, "abcd    |"},
        {"|a", Qt::Key_Tab, "    |a"},
        // Under the next word of the line above that has text.
        {"Select  Cod,  Den\n\n|", Qt::Key_Tab, "Select  Cod,  Den\n\n        |"},
        {"Select  Cod,  Den\n        |", Qt::Key_Tab, "Select  Cod,  Den\n              |"},
        {"Select  Cod,  Den\n              |", Qt::Key_Tab, "Select  Cod,  Den\n                |"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        const QString before = S(c.before);
        actions.Fields()[ActSQLField]->SetAsString(QString(before).remove(QLatin1Char('|')));
        QTextCursor at = memo->textCursor();
        at.setPosition(int(before.indexOf(QLatin1Char('|'))));
        memo->setTextCursor(at);
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, c.key == Qt::Key_Tab ? S("\t") : S("\r"));
        QApplication::sendEvent(memo, &press);
        QString shown = memo->toPlainText();
        shown.insert(memo->textCursor().position(), QLatin1Char('|'));
        EXPECT_EQ(shown, S(c.after));
    }
    // Over several lines Tab indents them, Shift+Tab unindents them.
    const struct {
        const char* text;
        int from, to;
        Qt::Key key;
        const char* after;
    } blocks[] = {
        {"a\n  b\nc", 0, 5, Qt::Key_Tab, "    a\n      b\nc"},
        {"      a\n  b\nc", 3, 13, Qt::Key_Backtab, "  a\nb\nc"},
        {"a\nb\nc", 2, 4, Qt::Key_Tab, "a\n    b\nc"},
    };
    for (const auto& b : blocks) {
        SCOPED_TRACE(b.text);
        actions.Fields()[ActSQLField]->SetAsString(S(b.text));
        QTextCursor sel = memo->textCursor();
        sel.setPosition(b.from);
        sel.setPosition(b.to, QTextCursor::KeepAnchor);
        memo->setTextCursor(sel);
        QKeyEvent press(QEvent::KeyPress, b.key, b.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier,
                        S("\t"));
        QApplication::sendEvent(memo, &press);
        EXPECT_EQ(memo->toPlainText(), S(b.after));
        EXPECT_TRUE(memo->textCursor().hasSelection()) << "the lines stay selected";
    }
    actions.Post();
    EXPECT_EQ(actions.Fields()[ActSQLField]->AsString(), S("a\n    b\nc")) << "typed into the record";
}

TEST_F(InspectorActionsTest, TheCompletionEntryInnerJoinInsertsInnerJoin)
{
    page.show();
    actions.Add(2, 1, QString());
    actions.Edit();
    page.MemoS->setFocus();
    page.MemoS->setPlainText(S("SELECT * FROM a Inn"));
    page.MemoS->moveCursor(QTextCursor::End);
    TSynCompletionProposal* c = page.SynCompletionProposal;
    EXPECT_EQ(c->ItemList, SqlCompletionWords());
    c->Execute();
    ASSERT_TRUE(c->IsOpen());
    c->Accept();
    EXPECT_EQ(page.MemoS->toPlainText(), S("SELECT * FROM a Inner join"));
}

// The regions the SQL editor folds, by its rule.
TEST(InspectorActionsRules, TheRegionsOfSqlTextsThatFold)
{
    const struct {
        const char* Sql;
        QList<TSqlFold> Folds;
    } cases[] = {
        {"Select a\nFrom (\n  Select b\n  From t\n) x\nWhere 1 = 1", {{1, 4}}},
        // Nothing inside to hide.
        {"Where x In (1,\n2)", {}},
        {"x /* a\n b */", {}},
        // END IF closes no region.
        {"BEGIN\n  x := 1;\n  IF a THEN\n    b;\n  END IF;\nEND;", {{0, 5}}},
        {"begin\n  null;\nend;", {{0, 2}}},
        {"Select\n  CASE\n    WHEN a THEN 1\n    ELSE 2\n  END x\nFrom t", {{1, 4}}},
        {"BEGIN\n CASE x\n  WHEN 1 THEN a;\n END CASE;\nEND;", {{0, 4}, {1, 3}}},
        {"BEGIN\n  Select (\n    1\n  ) Into x From dual;\nEND;", {{0, 4}, {1, 3}}},
        // Two regions from one line: the one reaching further.
        {"BEGIN (\n a\n b\n)\nc\nEND;", {{0, 5}}},
        {"/* one\n two\n three */\nSelect 1", {{0, 2}}},
        // A comment closed and another opened on the same line.
        {"/* a\n b\n c */ x /* d\n e\n f */", {{0, 2}, {2, 4}}},
        // Words and parentheses in strings and comments count for nothing.
        {"Select 'BEGIN (' -- (\n  , 1\n  , 2\n", {}},
        {"/* BEGIN */ Select 1\nx\nEND", {}},
        {"Select \"(\"\nx\ny)", {}},
        // Openers never closed, closers never opened.
        {"BEGIN\n x\n y", {}},
        {")\n(\n a\n)", {{1, 3}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Sql);
        EXPECT_EQ(SqlFoldRegions(S(c.Sql).split(QLatin1Char('\n'))), c.Folds);
    }
}

namespace {
// Which lines of the editor show.
QString Shown(const QPlainTextEdit* Memo)
{
    QString shown;
    for (QTextBlock b = Memo->document()->begin(); b.isValid(); b = b.next())
        shown += b.isVisible() ? QLatin1Char('+') : QLatin1Char('-');
    return shown;
}

// The operator clicks the fold marker of a line.
void ClickFold(TActionSQLMemo* Memo, int Line)
{
    const QTextCursor at(Memo->document()->findBlockByNumber(Line));
    const QPoint p(Memo->FoldColumnLeft() + 5, Memo->cursorRect(at).center().y());
    QMouseEvent press(QEvent::MouseButtonPress, p, Memo->Gutter()->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(Memo->Gutter(), &press);
}

void TypeAt(TActionSQLMemo* Memo, int Line, const QString& Text)
{
    QTextCursor c(Memo->document()->findBlockByNumber(Line));
    c.movePosition(QTextCursor::EndOfBlock);
    Memo->setTextCursor(c);
    for (const QChar ch : Text) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(Memo, &key);
    }
}
} // namespace

// Folded lines are hidden, never taken out: the record gets the whole text.
// A caret that comes into hidden lines opens their fold, and a fold whose
// region an edit took away opens by itself.
TEST_F(InspectorActionsTest, FoldingHidesLinesAndTheRecordKeepsTheWholeText)
{
    page.show();
    const QString sql = S("Select a,\n  (Select Max(b)\n     From t\n    Where c = 1) m\nFrom u\nWhere a In (\n  1,\n  "
                          "2\n)");
    actions.Add(2, 3, sql);
    TActionSQLMemo* memo = page.MemoS;
    QApplication::processEvents();
    ASSERT_EQ(memo->Folds(), (QList<TSqlFold>{{1, 3}, {5, 8}}));
    ClickFold(memo, 5);
    EXPECT_TRUE(memo->IsFolded(5));
    EXPECT_EQ(Shown(memo), S("++++++--+"));
    EXPECT_TRUE(memo->ToggleFold(1));
    EXPECT_FALSE(memo->ToggleFold(0)) << "no region starts there";
    EXPECT_EQ(Shown(memo), S("++-+++--+"));
    for (int line = 0; line < memo->blockCount(); ++line)
        EXPECT_EQ(memo->LineChange(line), TActionSQLMemo::lcNone) << "folding is no edit";

    // Typed on a line that shows, and the record posted: the whole text.
    actions.Edit();
    memo->setFocus();
    TypeAt(memo, 4, S(" x"));
    actions.Post();
    QString expected = sql;
    expected.insert(expected.indexOf(S("From u")) + 6, S(" x"));
    EXPECT_EQ(actions.Fields()[ActSQLField]->AsString(), expected);
    EXPECT_EQ(Shown(memo), S("++-+++--+")) << "still folded";

    // The caret into hidden lines opens their fold, the other stays.
    QTextCursor into(memo->document()->findBlockByNumber(6));
    memo->setTextCursor(into);
    EXPECT_FALSE(memo->IsFolded(5));
    EXPECT_EQ(Shown(memo), S("++-++++++"));
    // Folding with the caret inside puts it on the region's first line.
    memo->ToggleFold(5);
    EXPECT_EQ(memo->textCursor().blockNumber(), 5);
    EXPECT_EQ(Shown(memo), S("++-+++--+"));
    // An edit that takes the region away shows its lines again.
    actions.Edit();
    QTextCursor paren(memo->document()->findBlockByNumber(1));
    paren.setPosition(paren.position() + 2);
    paren.deleteChar();
    EXPECT_EQ(memo->Folds(), (QList<TSqlFold>{{5, 8}}));
    EXPECT_EQ(Shown(memo), S("++++++--+"));
    actions.Post();
    expected.remove(expected.indexOf(QLatin1Char('(')), 1);
    EXPECT_EQ(actions.Fields()[ActSQLField]->AsString(), expected);
    // Another record's text shows every line.
    actions.Add(2, 3, sql);
    EXPECT_EQ(Shown(memo), S("+++++++++"));
}

// A line typed since the text was loaded has a change mark; once written
// to the record the mark is the written one; another record's text starts
// without marks.
TEST_F(InspectorActionsTest, ChangeMarksFollowTheLinesTypedSinceTheTextWasLoaded)
{
    page.show();
    actions.Add(2, 1, S("Select a\nFrom t\nWhere b = 1"));
    actions.Add(2, 2, S("Select c\nFrom u"));
    actions.First();
    TActionSQLMemo* memo = page.MemoS;
    memo->setFocus();
    auto marks = [memo] {
        QString m;
        for (int line = 0; line < memo->blockCount(); ++line)
            m += QLatin1String(".CS").at(memo->LineChange(line));
        return m;
    };
    EXPECT_EQ(marks(), S("..."));
    actions.Edit();
    TypeAt(memo, 1, S(" x"));
    EXPECT_EQ(marks(), S(".C."));
    actions.Post();
    EXPECT_EQ(marks(), S(".S.")) << "written to the record";
    actions.Edit();
    TypeAt(memo, 2, S(" And 1 = 1"));
    EXPECT_EQ(marks(), S(".SC"));
    // Undone, the line is as loaded again.
    memo->undo();
    EXPECT_EQ(marks(), S(".S."));
    actions.Post();
    actions.Next();
    EXPECT_EQ(memo->toPlainText(), S("Select c\nFrom u"));
    EXPECT_EQ(marks(), S(".."));
    actions.Prior();
    EXPECT_EQ(memo->toPlainText(), S("Select a\nFrom t x\nWhere b = 1"));
    EXPECT_EQ(marks(), S("...")) << "loaded again";
}

namespace {
// The page over the company of the test server, with a master table to test against.
class InspectorSQLTest : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        if (IsSkipped())
            return;
        InteractiveMode = true;
        QuietAnswers = true;
        ConfigFolderPrefix = TraceFolder.Path() + QStringLiteral("/");
        ShowMsgHolder();
        Conn->ExecSQL(S("CREATE TEMP TABLE zq_probe (x integer)"));
        Page.SetActions(&Actions);
        Page.Master = &Master;
    }
    // Tests the action and answers what the operator was told.
    QString Test(const QString& sql)
    {
        Actions.EmptyDataSet();
        Actions.Add(2, 2, sql);
        MsgHolder()->MsgMemo->clear();
        Page.BTestSQLClick();
        return Told();
    }
    qint64 Probes() { return Conn->ExecSQLScalar(S("SELECT count(*) FROM zq_probe")).toLongLong(); }

    TStateGuard More{LookState, FormsState};
    // The trace window keeps its state here, not beside the tests.
    TempExeFolder TraceFolder;
    TActionsTable Actions;
    TInspectorActions Page{nullptr};
    TTavrDBMasterTable Master;
};
} // namespace

TEST_F(InspectorSQLTest, AGoodStatementIsReportedAndItsChangesRolledBack)
{
    const QString told = Test(S("INSERT INTO zq_probe VALUES (1) RETURNING x"));
    EXPECT_TRUE(told.contains(S("SQL OK!"))) << told.toStdString();
    EXPECT_EQ(Probes(), 0) << "the test left no change";
    EXPECT_FALSE(Conn->InTransaction());
    EXPECT_EQ(Conn->ExecSQLScalar(S("SHOW statement_timeout")).toString(), S("0"));
}

TEST_F(InspectorSQLTest, ARefusedStatementGivesTheServersMessage)
{
    const QString told = Test(S("SELECT * FROM tabela_inexistenta"));
    EXPECT_TRUE(told.contains(S("tabela_inexistenta"))) << told.toStdString();
    EXPECT_FALSE(told.contains(S("SQL OK!")));
    EXPECT_FALSE(Conn->InTransaction());
    EXPECT_EQ(Conn->ExecSQLScalar(S("SELECT 41 + 1")).toInt(), 42) << "the session goes on";
}

TEST_F(InspectorSQLTest, ASlowStatementIsStoppedByTheTimeOut)
{
    Page.TestTimeoutMs = 200;
    const QString told = Test(S("SELECT pg_sleep(60)"));
    EXPECT_TRUE(told.contains(S("statement timeout"))) << told.toStdString();
    EXPECT_EQ(Conn->ExecSQLScalar(S("SHOW statement_timeout")).toString(), S("0")) << "only for the test";
}

TEST_F(InspectorSQLTest, TypedSqlCannotAddAStatement)
{
    const QString told = Test(S("SELECT 1; DROP TABLE zq_probe"));
    EXPECT_FALSE(told.contains(S("SQL OK!"))) << told.toStdString();
    EXPECT_EQ(Probes(), 0) << "the table is still there";
    // Nothing is tested without a master table or for an action of no SQL kind.
    Page.Master = nullptr;
    EXPECT_TRUE(Test(S("SELECT 1")).isEmpty());
}

TEST(InspectorActionsRules, TheSqlIsColouredByToken)
{
    QTextDocument doc;
    TActionSQLHighlighter sql(&doc);
    doc.setPlainText(S("Select Cod, 'Da' From T Where X = 12 -- c\n"
                       "Cast(Pret As Number) /* a\n"
                       "b */ \"Nume\" ?TabelaMemorie"));
    sql.rehighlight();
    // The format of the first occurrence of Text in the line.
    auto format = [&doc](int Line, const QString& Text) {
        const QTextBlock block = doc.findBlockByNumber(Line);
        const int at = int(block.text().indexOf(Text));
        for (const QTextLayout::FormatRange& r : block.layout()->formats())
            if (r.start <= at && at < r.start + r.length)
                return r.format;
        return QTextCharFormat();
    };
    const struct {
        int line;
        const char* text;
        TColor color; // clNone: the editor's text colour
        bool bold;
        bool italic;
    } cases[] = {
        {0, "Select", clBlue, false, false},  {0, "Cod", clNavy, true, false},   {0, ",", clRed, true, false},
        {0, "'Da'", clRed, false, false},     {0, "=", clRed, true, false},      {0, "12", clRed, true, false},
        {0, "-- c", clNone, false, true},     {1, "Number", clMaroon, false, false}, {1, "(", clRed, true, false},
        {1, "Pret", clNavy, true, false},     {1, "/* a", clNone, false, true},  {2, "b */", clNone, false, true},
        {2, "\"Nume\"", clNavy, true, false}, {2, "?", clRed, true, false},     {2, "TabelaMemorie", clNavy, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QTextCharFormat f = format(c.line, S(c.text));
        if (c.color == clNone)
            EXPECT_EQ(f.foreground().style(), Qt::NoBrush);
        else
            EXPECT_EQ(FromQColor(f.foreground().color()), c.color);
        EXPECT_EQ(f.fontWeight() == QFont::Bold, c.bold);
        EXPECT_EQ(f.fontItalic(), c.italic);
    }

    // On a dark editor every coloured token reads; comments keep the text colour.
    TStateGuard state{CoreState, LookState};
    InitLookUnit();
    TThemeModeScope scope(TTavrThemeMode::Dark);
    const TColor dark = 0x00302820;
    sql.ThemeAgainst(dark);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QTextCharFormat f = format(c.line, S(c.text));
        if (c.color == clNone)
            EXPECT_EQ(f.foreground().style(), Qt::NoBrush);
        else
            EXPECT_GE(ContrastRatio(FromQColor(f.foreground().color()), dark), 4.5);
    }
}

TEST(InspectorActionsGrid, ResizingTheControlListWidensItsGridAndTheActionsGrid)
{
    // The columns keep their designed widths (none of them spreads); a
    // column narrowed under 20 pixels comes back to 20 in both grids.
    TStateGuard state{CoreState, DataState, LookState, FormsState};
    TFrmObjInspector form;
    form.resize(390, 679);
    form.show();
    QApplication::processEvents();
    TTavrDBGrid* list = form.Tools.Grid;
    TTavrDBGrid* grid = form.PAction->GAct;
    const struct {
        const char* how;
        std::function<void()> resize;
    } cases[] = {
        {"a wider window", [&form] { form.resize(form.width() + 60, form.height()); }},
        {"a narrower window", [&form] { form.resize(form.width() - 30, form.height()); }},
        {"the splitter", [&form] { form.Tools.Splitter->SetAboveHeight(form.Tools.PObiecte->height() + 40); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        list->Column(2)->SetWidth(5);
        grid->Column(0)->SetWidth(5);
        c.resize();
        QApplication::processEvents();
        EXPECT_EQ(list->Column(2)->Width(), 20);
        EXPECT_EQ(grid->Column(0)->Width(), 20);
        EXPECT_EQ(list->Column(0)->Width(), 121);
        EXPECT_EQ(list->Column(1)->Width(), 115);
        EXPECT_EQ(grid->Column(2)->Width(), 139);
    }
}

TEST(InspectorActionsScreens, ThePageActiuniAsociateInTheThreeThemes)
{
    TStateGuard state{CoreState, DataState, LookState, FormsState};
    InitLookUnit();
    for (TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        TThemeModeScope scope(mode);
        TActionsTable actions;
        actions.Add(1, 1, S("Select count(*)\nFrom ?TabelaMemorie\nWhere Cantitate < 0"), S("Cantitati negative"));
        actions.Add(1, 2, S("Select 'X' As M"), S("Validare"));
        actions.Add(2, 3,
                    S("Select NrDoc, Cast(DataDoc As Date) D, 'Activ' As Stare\nFrom Comanda\nWhere CodPart In (\n"
                      "  Select CodPart\n  From Partener\n  Where Activ = 1\n)\n  And Anul = 2024 -- partener\n"
                      "/* comenzi\n   deschise\n   azi */"),
                    S("Comenzi ale partenerului"));
        actions.Add(2, 4, S("Select * From ?"), S("Import linii"));
        TFrmObjInspector form;
        form.TipDoc = [] { return 118; };
        form.resize(390, 679);
        form.show();
        form.PAction->SetActions(&actions);
        form.Tab->SetActivePageIndex(1);
        actions.First();
        actions.Next();
        actions.Next();
        QApplication::processEvents();
        TTavrDBActiveMemo* memo = form.PAction->MemoS;
        memo->setFocus();
        QTextCursor caret(memo->document()->findBlockByNumber(2));
        caret.movePosition(QTextCursor::EndOfBlock);
        memo->setTextCursor(caret);
        form.PAction->SynCompletionProposal->Execute();
        QApplication::processEvents();
        EXPECT_TRUE(form.PAction->SynCompletionProposal->IsOpen());
        // The list is the editor's colour to its corners, and no scroll bar
        // hides its last row: the longest item is cut short instead.
        QListWidget* list = form.PAction->SynCompletionProposal->List();
        EXPECT_EQ(list->palette().color(QPalette::Window), list->palette().color(QPalette::Base));
        EXPECT_EQ(list->palette().color(QPalette::Base), memo->palette().color(QPalette::Base));
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
        const QString file =
            ArtifactFile(QStringLiteral("inspector_actiuni_%1.png").arg(ThemeModeName(mode).toLower()));
        ASSERT_TRUE(form.grab().save(file)) << file.toStdString();
        form.PAction->SynCompletionProposal->Close();

        // The gutter: a folded comment under an open region, a line typed
        // and written to the record, and a line only typed.
        TActionSQLMemo* sql = form.PAction->MemoS;
        ASSERT_TRUE(sql->ToggleFold(8));
        actions.Edit();
        TypeAt(sql, 1, S(" C"));
        actions.Post();
        actions.Edit();
        TypeAt(sql, 5, S(" And Luna = 5"));
        sql->moveCursor(QTextCursor::Start);
        QApplication::processEvents();
        EXPECT_EQ(sql->LineChange(1), TActionSQLMemo::lcStored);
        EXPECT_EQ(sql->LineChange(5), TActionSQLMemo::lcChanged);
        const QString gutter =
            ArtifactFile(QStringLiteral("inspector_actiuni_gutter_%1.png").arg(ThemeModeName(mode).toLower()));
        ASSERT_TRUE(form.grab().save(gutter)) << gutter.toStdString();
        actions.Cancel();
    }
}
