// The SQL editor assistant on the test server, in a schema of the test's own:
// tables offered after FROM, columns after a table or alias and a dot, the
// aliases of sub-queries and cursor loops learned while typing and after a
// paste, and sub-queries that would write or fail resolved by their
// description alone (nothing they would do is done). Then the text reading
// on its own (quotes, comments, parentheses), the colours, and what a
// person sees in the three themes.
#include "framework/search/TavrSQLEdit.h"
#include "framework/search/TavrSQLEditText.h"
#include "framework/search/TavrSQLHighlighter.h"
#include "framework/search/TavrSQLTokens.h"
#include "framework/search/TavrSynCompletion.h"
#include "framework/search/SearchState.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"
#include "look/LookTestSupport.h"
#include "platform/DbTestSupport.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/data/DataState.h"
#include "framework/data/TavrSQLConnection.h"
#include "framework/look/LookStartup.h"
#include "framework/look/LookState.h"
#include "framework/look/TavrTheme.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

QStringList Upper(QStringList list)
{
    for (QString& s : list)
        s = s.toUpper();
    return list;
}

class SQLEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZQ_REQUIRE_TEST_DB();
        IsPostgreSQL = true;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        Schema = QStringLiteral("zq_sqled_%1").arg(QString::fromLatin1(info->name())).toLower().left(60);
        Conn = std::make_unique<TTavrSQLConnection>();
        SetTestDbParams(*Conn);
        Conn->Open();
        Conn->ExecSQL(
            QStringLiteral(
                "DROP SCHEMA IF EXISTS %1 CASCADE; CREATE SCHEMA %1; SET search_path TO %1, public;"
                "CREATE TABLE ngest (cod int, den varchar(40));"
                "INSERT INTO ngest VALUES (1, 'Depozit'), (2, 'Magazin');"
                "CREATE TABLE articole (cod int, den varchar(40), pret numeric(12,2));"
                "CREATE TABLE judet (cod int, nume varchar(40)); CREATE TABLE listapret (cod int, valoare numeric);"
                "CREATE TABLE j_ngest (cod int); CREATE TABLE tmp_lucru (cod int);"
                "CREATE TABLE tmp_lista (nr int, denumire varchar(40));"
                "CREATE TABLE scrieri (n int); CREATE SEQUENCE numar;"
                "CREATE FUNCTION scrie() RETURNS int LANGUAGE sql AS "
                "'INSERT INTO scrieri VALUES (1) RETURNING n';")
                .arg(Schema));
        // The session stays on the schema; the editor reads its tables from it.
        Conn->SetAdmin(Schema);
        CurrentSQLConnection = Conn.get();
        Window = std::make_unique<QWidget>();
        Window->resize(560, 320);
        auto* layout = new QVBoxLayout(Window.get());
        Memo = new QPlainTextEdit(Window.get());
        layout->addWidget(Memo);
        Proposal = new TSynCompletionProposal(Window.get());
        Proposal->InsertList = {S("Select"), S("From"), S("Where"), S("Left join"), S("Order by")};
    }
    void TearDown() override
    {
        Editor.reset();
        Window.reset();
        if (Conn && Conn->Connected()) {
            while (Conn->InTransaction())
                Conn->Rollback();
            Conn->ExecSQL(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(Schema));
        }
        Conn.reset();
    }

    void MakeEditor(const QString& tmpTableName = S("?"))
    {
        Editor = std::make_unique<TSQLEditor>(Memo, Proposal, nullptr, tmpTableName);
        Window->show();
        Memo->setFocus();
        QApplication::processEvents();
    }

    void Key(int key, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(Memo, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QApplication::sendEvent(Memo, &release);
        QApplication::processEvents();
    }
    // Types text key by key, as an operator would.
    void Type(const QString& text)
    {
        for (const QChar c : text) {
            const int key = c == QLatin1Char(' ') ? int(Qt::Key_Space)
                            : c.unicode() < 128   ? int(c.toUpper().unicode())
                                                  : int(Qt::Key_unknown);
            Key(key, QString(c));
        }
    }
    // What the list offers after Ctrl+Space (empty when it does not open).
    QStringList Offered()
    {
        Key(Qt::Key_Space, S(" "), Qt::ControlModifier);
        QStringList items;
        if (!Proposal->IsOpen())
            return items;
        for (int i = 0; i < Proposal->List()->count(); ++i)
            if (!Proposal->List()->item(i)->isHidden())
                items.append(Proposal->List()->item(i)->text());
        return items;
    }
    QStringList OfferedAfter(const QString& text)
    {
        Memo->clear();
        Editor->Alias.clear();
        Type(text);
        return Offered();
    }
    qint64 Count(const QString& table)
    {
        return Conn->ExecSQLScalar(QStringLiteral("SELECT count(*) FROM ") + table).toLongLong();
    }

    TStateGuard State{CoreState, DataState, SearchState};
    QString Schema;
    std::unique_ptr<TTavrSQLConnection> Conn;
    std::unique_ptr<QWidget> Window;
    QPlainTextEdit* Memo = nullptr;
    TSynCompletionProposal* Proposal = nullptr;
    std::unique_ptr<TSQLEditor> Editor;
};

} // namespace

// The schema's tables after FROM, JOIN and a comma of a FROM list; journal
// and work tables left out, but not every table whose name starts with J.
// A table chosen from the list replaces the word typed.
TEST_F(SQLEditTest, TablesAreOfferedAfterFrom)
{
    MakeEditor();
    const QStringList tables = {S("ARTICOLE"), S("JUDET"), S("LISTAPRET"), S("NGEST"), S("SCRIERI")};
    EXPECT_EQ(Editor->Tbls, tables);
    const struct {
        const char* Text;
        bool Tables;
    } cases[] = {
        {"select * from ", true},
        {"select * FROM   ", true},
        {"select * from NGEST n inner join ", true},
        {"select * from NGEST n left outer join ", true},
        {"select * from NGEST n, ", true},
        {"select n.cod, ", false},
        {"select * ", false},
        {"select * from NGEST where x in (select cod from ARTICOLE a, ", true},
        {"select * from NGEST where ", false},
        {"-- select * from ", false},
        {"select 'from ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(OfferedAfter(S(c.Text)), c.Tables ? tables : Proposal->InsertList);
    }
    EXPECT_EQ(Editor->LastList, TSQLEditor::ListKeywords);

    // Typing narrows the open list; Enter puts the table in the text.
    Memo->clear();
    Type(S("select * from "));
    Key(Qt::Key_Space, S(" "), Qt::ControlModifier);
    ASSERT_TRUE(Proposal->IsOpen());
    // Arrows move over the shown items only, and stop at the ends.
    for (int i = 0; i < 3; ++i)
        Key(Qt::Key_Down);
    EXPECT_EQ(Proposal->List()->currentItem()->text(), S("NGEST"));
    for (int i = 0; i < 4; ++i)
        Key(Qt::Key_Up);
    EXPECT_EQ(Proposal->List()->currentRow(), 0);
    Type(S("ng"));
    ASSERT_TRUE(Proposal->IsOpen());
    EXPECT_EQ(Proposal->List()->currentItem()->text(), S("NGEST"));
    Key(Qt::Key_Return, S("\r"));
    EXPECT_FALSE(Proposal->IsOpen());
    EXPECT_EQ(Memo->toPlainText(), S("select * from NGEST"));
    // A name no table starts with opens no list.
    Memo->clear();
    Type(S("select * from x"));
    EXPECT_EQ(Offered(), QStringList());
    // Ctrl+Space after part of a name offers the tables it starts.
    Memo->clear();
    Type(S("select * from ar"));
    EXPECT_EQ(Offered(), QStringList({S("ARTICOLE")}));
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Proposal->IsOpen());
}

// After a table, a table alias or "Lista" and a dot: the columns, the dot
// itself opening the list. A name the editor does not know offers nothing.
TEST_F(SQLEditTest, ColumnsAreOfferedAfterATableOrAliasAndADot)
{
    MakeEditor(S("tmp_lista"));
    EXPECT_TRUE(Editor->Tbls.contains(S("Lista")));
    Type(S("select * from ARTICOLE a where a."));
    ASSERT_TRUE(Proposal->IsOpen()) << "the dot opens the list";
    EXPECT_EQ(Editor->Alias, QStringList({S("a=ARTICOLE")}));
    EXPECT_EQ(Upper(Proposal->ItemList), QStringList({S("COD"), S("DEN"), S("PRET")}));
    EXPECT_EQ(Editor->LastList, TSQLEditor::ListColumns);
    Type(S("pr"));
    Key(Qt::Key_Tab);
    EXPECT_EQ(Memo->toPlainText(), S("select * from ARTICOLE a where a.pret"));

    EXPECT_EQ(Upper(OfferedAfter(S("select ngest."))), QStringList({S("COD"), S("DEN")}));
    EXPECT_EQ(Upper(OfferedAfter(S("select Lista."))), QStringList({S("NR"), S("DENUMIRE")}));
    // Only the name Lista itself stands for the temporary table.
    EXPECT_EQ(Upper(OfferedAfter(S("select listapret."))), QStringList({S("COD"), S("VALOARE")}));
    EXPECT_EQ(OfferedAfter(S("select necunoscut.")), QStringList());
    // Lower-case table names are the same tables.
    EXPECT_EQ(Upper(OfferedAfter(S("select * from judet j where j."))), QStringList({S("COD"), S("NUME")}));
}

// A sub-query followed by its alias, and the record of a cursor loop, give
// the sub-query's columns; FOR and IN are read in upper case only, and a
// word of the language is never an alias.
TEST_F(SQLEditTest, SubQueryAndLoopAliasesAreLearned)
{
    MakeEditor();
    Type(S("select s. from (select COD, DEN as nume from NGEST where den <> ')') s "));
    EXPECT_EQ(Editor->Alias, QStringList({S("s=Localcod,nume,")}));
    Memo->moveCursor(QTextCursor::Start);
    for (int i = 0; i < 9; ++i)
        Memo->moveCursor(QTextCursor::NextCharacter);
    EXPECT_EQ(Offered(), QStringList({S("cod"), S("nume")}));

    EXPECT_EQ(OfferedAfter(S("begin FOR r IN (select COD, DEN from NGEST) LOOP x := r.")),
              QStringList({S("cod"), S("den")}));
    EXPECT_EQ(Editor->Alias, QStringList({S("r=Localcod,den,")}));
    EXPECT_EQ(OfferedAfter(S("begin for r in (select COD, DEN from NGEST) loop x := r.")), QStringList());
    EXPECT_TRUE(Editor->Alias.isEmpty());

    // "where" after a table is not its alias.
    Memo->clear();
    Editor->Alias.clear();
    Type(S("select * from NGEST where cod in (select cod from ARTICOLE) and "));
    EXPECT_TRUE(Editor->Alias.isEmpty()) << Editor->Alias.join(S("|")).toStdString();
}

// A sub-query that would write (a function that inserts, a sequence, a
// DELETE ... RETURNING) or fail when run is only described: the alias gets
// its columns and nothing is written. A text of two statements is refused,
// and a refusal inside the caller's transaction spoils nothing.
TEST_F(SQLEditTest, SubQueryAliasIsResolvedWithoutRunningIt)
{
    MakeEditor();
    const struct {
        const char* Text;
        const char* Alias;
    } cases[] = {
        {"select w. from (select scrie() as n) w ", "w=Localn,"},
        {"select q. from (select nextval('numar') as v, scrie() as n2) q ", "q=Localv,n2,"},
        {"select z. from (select 1/0 as x, cod/(cod-cod) as y from NGEST) z ", "z=Localx,y,"},
        {"begin FOR d IN (delete from ngest returning cod) LOOP ", "d=Localcod,"},
        {"select e. from (select cod from ngest; delete from ngest) e ", nullptr},
        {"select f. from (select nimic from ngest) f ", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        Memo->clear();
        Editor->Alias.clear();
        Type(S(c.Text));
        EXPECT_EQ(Editor->Alias, c.Alias ? QStringList({S(c.Alias)}) : QStringList());
    }
    EXPECT_EQ(Count(S("scrieri")), 0);
    EXPECT_EQ(Count(S("ngest")), 2);
    EXPECT_FALSE(Conn->ExecSQLScalar(S("SELECT is_called FROM numar")).toBool());

    // Inside the caller's transaction: its work survives a refused sub-query.
    Conn->StartTransaction();
    Conn->ExecSQL(S("INSERT INTO ngest VALUES (3, 'Nou')"));
    Memo->clear();
    Editor->Alias.clear();
    Type(S("select f. from (select nimic from ngest) f , (select den from ngest) g "));
    EXPECT_EQ(Editor->Alias, QStringList({S("g=Localden,")}));
    Conn->Commit();
    EXPECT_EQ(Count(S("ngest")), 3);
}

// A paste (Ctrl+V or Shift+Insert) makes the next change learn the aliases
// of the whole text anew; a read-only editor learns nothing.
TEST_F(SQLEditTest, APasteRebuildsTheAliasesFromTheWholeText)
{
    MakeEditor();
    Editor->Alias = {S("old=NGEST")};
    QApplication::clipboard()->setText(
        S("select a.cod, s.nume\r\nfrom ARTICOLE a,\n\t(select den as nume\n from NGEST -- (\n) s\n"
          "/* from JUDET x */ join JUDET j on j.cod = a.cod"));
    Key(Qt::Key_V, QString(), Qt::ControlModifier);
    EXPECT_FALSE(Editor->AfterInsert);
    EXPECT_TRUE(Memo->toPlainText().startsWith(S("select a.cod")));
    EXPECT_EQ(Editor->Alias, QStringList({S("a=ARTICOLE"), S("s=Localnume,"), S("j=JUDET")}));

    Memo->setReadOnly(true);
    Key(Qt::Key_Insert, QString(), Qt::ShiftModifier);
    Memo->setPlainText(S("select * from NGEST n "));
    EXPECT_EQ(Editor->Alias, QStringList({S("a=ARTICOLE"), S("s=Localnume,"), S("j=JUDET")}));
}

// Switched off when the editor is made: the proposal is not attached.
TEST_F(SQLEditTest, AutocompleteOffDetachesTheProposal)
{
    AutocompleteOff = true;
    MakeEditor();
    EXPECT_EQ(Proposal->Editor(), nullptr);
    Type(S("select * from NGEST."));
    EXPECT_FALSE(Proposal->IsOpen());
}

// The Oracle catalogue is SQL text only here (there is no Oracle client):
// the schema travels as a value, and "_" of the prefixes is a plain character.
TEST(SQLEditText, TheTableListTextOfBothDialects)
{
    const QString ora = SQLEditorTablesSQL(false);
    EXPECT_TRUE(ora.contains(S("from all_tables where TEMPORARY = 'N'")));
    EXPECT_TRUE(ora.contains(S("OWNER = upper(:S)")));
    EXPECT_TRUE(ora.contains(S("SEGMENT_CREATED = 'YES'")));
    EXPECT_TRUE(ora.contains(S("like 'J\\_%' escape '\\'")));
    const QString pg = SQLEditorTablesSQL(true);
    EXPECT_TRUE(pg.contains(S("information_schema.tables where table_type = 'BASE TABLE'")));
    EXPECT_TRUE(pg.contains(S("table_schema = lower(:S)")));
    EXPECT_TRUE(pg.contains(S("like 'tmp\\_%' escape '\\'")));
}

// The reading of typed text: quotes, quoted names, comments, unbalanced
// parentheses and keywords.
TEST(SQLEditText, AliasesAreReadOnlyFromCode)
{
    const QStringList tables = {S("NGEST"), S("ARTICOLE")};
    const struct {
        const char* Text;
        TSQLAliasCandidate::TKind Kind;
        const char* Alias;
        const char* Value;
    } cases[] = {
        {"from NGEST n", TSQLAliasCandidate::TableAlias, "n", "NGEST"},
        {"from ngest   n", TSQLAliasCandidate::TableAlias, "n", "ngest"},
        {"from NGEST /* depozite */ n", TSQLAliasCandidate::TableAlias, "n", "NGEST"},
        {"from NGEST -- (\r\n n", TSQLAliasCandidate::TableAlias, "n", "NGEST"},
        {"from NGEST n,ARTICOLE a", TSQLAliasCandidate::TableAlias, "a", "ARTICOLE"},
        {"from NGEST \"N n\"", TSQLAliasCandidate::TableAlias, "\"N n\"", "NGEST"},
        {"from NGEST", TSQLAliasCandidate::None, "", ""},
        {"from NGEST where", TSQLAliasCandidate::None, "", ""},
        {"from X x", TSQLAliasCandidate::None, "", ""},
        {"from (select ')' from NGEST) s", TSQLAliasCandidate::SubQueryAlias, "s", "select ')' from NGEST"},
        {"from (select \"(\" from NGEST) s", TSQLAliasCandidate::SubQueryAlias, "s", "select \"(\" from NGEST"},
        {"from (select (1) /* ) */ from NGEST)s", TSQLAliasCandidate::SubQueryAlias, "s",
         "select (1) /* ) */ from NGEST"},
        {"from select 1) s", TSQLAliasCandidate::None, "", ""},
        {"from ((select 1) s", TSQLAliasCandidate::SubQueryAlias, "s", "select 1"},
        {"from (NGEST) s", TSQLAliasCandidate::None, "", ""},
        {"from () s", TSQLAliasCandidate::None, "", ""},
        {"where x in (1, 2) and", TSQLAliasCandidate::None, "", ""},
        {"FOR r IN (select 1 as c from dual) LOOP", TSQLAliasCandidate::SubQueryAlias, "r", "select 1 as c from dual"},
        {"FOR r IN (select 1) loop", TSQLAliasCandidate::SubQueryAlias, "r", "select 1"},
        {"for r in (select 1) LOOP", TSQLAliasCandidate::None, "", ""},
        {"BEFORE r IN (select 1) LOOP", TSQLAliasCandidate::None, "", ""},
        {"FOR r IN select 1) LOOP", TSQLAliasCandidate::None, "", ""},
        {"IN (select 1) LOOP", TSQLAliasCandidate::None, "", ""},
        {"select 'from NGEST n", TSQLAliasCandidate::None, "", ""},
        {"", TSQLAliasCandidate::None, "", ""},
        {")", TSQLAliasCandidate::None, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const QString text = S(c.Text);
        const TSQLAliasCandidate found = TSQLAliasText(text).CandidateAt(text.size(), tables);
        EXPECT_EQ(found.Kind, c.Kind);
        EXPECT_EQ(found.Alias, S(c.Alias));
        EXPECT_EQ(found.Value, S(c.Value));
    }
    // A blank inside a string or a comment is no place to look.
    const QString text = S("select 'a b' -- x y\n from NGEST n ");
    const TSQLAliasText scan(text);
    for (const qsizetype pos : scan.ScanPositions())
        EXPECT_TRUE(pos == text.size() || scan.IsCodeAt(pos)) << pos;
    EXPECT_FALSE(scan.IsCodeAt(text.indexOf(S("a b")) + 1));
    EXPECT_EQ(scan.CandidateAt(text.indexOf(S(" y")), tables).Kind, TSQLAliasCandidate::None);
}

TEST(SQLEditText, TheWordBeforeTheCaretChoosesTheList)
{
    using R = TSQLCompletionRequest;
    const struct {
        const char* Text;
        R::TKind Kind;
        const char* Name;
    } cases[] = {
        {"select * from ", R::Tables, ""},
        {"select * from\r\n", R::Tables, ""},
        {"select * from a InnerJoin ", R::Tables, ""},
        {"select * from a join", R::Tables, ""},
        {"select a.", R::Columns, "a"},
        {"select x+a.", R::Columns, "a"},
        {"select count(a.", R::Columns, "a"},
        {"select \"A b\".", R::Columns, "\"A b\""},
        {"select a", R::Keywords, ""},
        {"select .", R::Keywords, ""},
        {"", R::Keywords, ""},
        {"select 'a.", R::Keywords, ""},
        {"select /* from ", R::Keywords, ""},
        {"select * from t /* c */ ", R::Keywords, ""},
        {"from t /* c */, ", R::Tables, ""},
        {"from t where (a, ", R::Keywords, ""},
        {"from (select 1 from t where b, ", R::Keywords, ""},
        {"))) from ", R::Tables, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const R r = CompletionRequest(S(c.Text));
        EXPECT_EQ(r.Kind, c.Kind);
        EXPECT_EQ(r.Name, S(c.Name));
    }
}

// Keywords, strings, quoted names, numbers and comments get their colours,
// also when a comment or a string runs over lines; "--" in a string is no
// comment.
TEST(SQLEditText, HighlighterColoursWhatTheServerReads)
{
    QTextDocument doc;
    TSQLHighlighter hl(&doc, false);
    doc.setPlainText(S("select '--x' from t /* a\nselect */ where n = 10 -- end\n\"Col\" 'b\nc'"));
    // The first colouring waits for the event loop; asked for here at once.
    hl.rehighlight();
    auto tokenAt = [&](int line, int column) -> QString {
        const QTextBlock block = doc.findBlockByNumber(line);
        for (const QTextLayout::FormatRange& r : block.layout()->formats())
            if (column >= r.start && column < r.start + r.length) {
                for (TSQLHighlighter::TToken t :
                     {TSQLHighlighter::Keyword, TSQLHighlighter::Literal, TSQLHighlighter::QuotedName,
                      TSQLHighlighter::Number, TSQLHighlighter::Comment})
                    if (r.format.foreground() == hl.Format(t).foreground())
                        return QString::number(t);
            }
        return S("-");
    };
    const QString K = QString::number(TSQLHighlighter::Keyword), L = QString::number(TSQLHighlighter::Literal),
                  Q = QString::number(TSQLHighlighter::QuotedName), N = QString::number(TSQLHighlighter::Number),
                  C = QString::number(TSQLHighlighter::Comment);
    EXPECT_EQ(tokenAt(0, 0), K);  // select
    EXPECT_EQ(tokenAt(0, 9), L);  // '--x'
    EXPECT_EQ(tokenAt(0, 13), K); // from
    EXPECT_EQ(tokenAt(0, 18), S("-"));
    EXPECT_EQ(tokenAt(0, 22), C); // /* a
    EXPECT_EQ(tokenAt(1, 0), C);  // select */ still in the comment
    EXPECT_EQ(tokenAt(1, 10), K); // where
    EXPECT_EQ(tokenAt(1, 20), N); // 10
    EXPECT_EQ(tokenAt(1, 24), C); // -- end
    EXPECT_EQ(tokenAt(2, 1), Q);  // "Col"
    EXPECT_EQ(tokenAt(2, 7), L);  // 'b
    EXPECT_EQ(tokenAt(3, 0), L);  // c'
    // The dark colours differ from the light ones.
    TSQLHighlighter dark(nullptr, true);
    EXPECT_NE(dark.Format(TSQLHighlighter::Keyword).foreground(), hl.Format(TSQLHighlighter::Keyword).foreground());
}

// The editors' line reader: the tokens of a line, what it starts inside and
// what it leaves open; "#" is a letter of words only where asked.
TEST(SQLEditText, ALineIsReadIntoTokensAndWhatItLeavesOpen)
{
    // Tokens as kind letters (Comment, Literal, Quoted name, Number, Word,
    // Symbol) with their text.
    const struct {
        const char* Line;
        int CarryIn;
        bool Hash;
        const char* Tokens;
        int CarryOut;
    } cases[] = {
        {"Select a#b, 12 -- x", SqlInCode, true, "W:Select W:a#b S:, N:12 C:-- x", SqlInCode},
        {"Select a#b", SqlInCode, false, "W:Select W:a S:# W:b", SqlInCode},
        {"x /* open", SqlInCode, false, "W:x C:/* open", SqlInBlockComment},
        {"still */ y", SqlInBlockComment, false, "C:still */ W:y", SqlInCode},
        {"", SqlInBlockComment, false, "", SqlInBlockComment},
        {"'it''s", SqlInCode, false, "L:'it' L:'s", SqlInLiteral},
        {"end' \"Nu me\"(", SqlInLiteral, false, "L:end' Q:\"Nu me\" S:(", SqlInCode},
        {"\"open", SqlInCode, false, "Q:\"open", SqlInQuotedName},
        {"12a 7 '--'", -1, false, "W:12a N:7 L:'--'", SqlInCode},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        const QString line = S(c.Line);
        int carry = c.CarryIn;
        QStringList read;
        for (const TSqlToken& t : ScanSqlLine(line, carry, c.Hash))
            read << QString(QLatin1String("CLQNWS").at(t.Kind)) + QLatin1Char(':') + line.mid(t.Start, t.Length);
        EXPECT_EQ(read.join(QLatin1Char(' ')), S(c.Tokens));
        EXPECT_EQ(carry, c.CarryOut);
    }
}

// What a person sees: highlighted SQL with the column list open under the
// caret, in the three themes (tests/artifacts/sqleditor_<theme>.png).
TEST_F(SQLEditTest, EditorWithTheListOpenInTheThreeThemes)
{
    TStateGuard look{LookState};
    InitLookUnit();
    for (TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        TThemeModeScope scope(mode);
        Editor.reset();
        Window.reset();
        Window = std::make_unique<QWidget>();
        Window->resize(560, 320);
        ThemeDarkWindow(Window.get());
        auto* layout = new QVBoxLayout(Window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        Memo = new QPlainTextEdit(Window.get());
        ThemeDarkWindow(Memo);
        QFont font(S("DejaVu Sans Mono"));
        font.setPointSize(10);
        Memo->setFont(font);
        layout->addWidget(Memo);
        Proposal = new TSynCompletionProposal(Window.get());
        MakeEditor();
        Memo->setPlainText(S("-- stocuri pe depozite\nselect a.den, s.nume, 'activ' as stare\n"
                             "from ARTICOLE a\n  join (select cod, den as nume from NGEST) s on s.cod = a.cod\n"
                             "where a.pret > 100 and "));
        Memo->moveCursor(QTextCursor::End);
        Editor->CheckAliases();
        Type(S("s."));
        ASSERT_TRUE(Proposal->IsOpen());
        EXPECT_EQ(Editor->Highlighter()->DarkBackground(), mode == TTavrThemeMode::Dark);
        const QString file = ArtifactFile(QStringLiteral("sqleditor_%1.png").arg(ThemeModeName(mode).toLower()));
        ASSERT_TRUE(Window->grab().save(file)) << file.toStdString();
        Window->hide();
    }
}
