// The view design file: the exact bytes other installations read, the
// designer's lists read back, and the texts a data view splices into its SQL
// still meaning what the user typed.
#include "framework/search/TavrSqlFragments.h"
#include "framework/search/TavrViewDesign.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrHolder.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/dataset/Field.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fields are positional: a column is expression, alias, display text, and a join is alias, table,
// condition, sub-query. The first join names a table and leaves the sub-query empty, the second
// does the reverse, so both written forms of a join are covered. The spaces around the filter are
// deliberate, since writing has to trim them.
TViewDesign ExampleDesign()
{
    TViewDesign d;
    d.Columns = {{QStringLiteral("x.PRET*1.19"), QStringLiteral("PRETTVA"), QStringLiteral("Pret cu TVA")},
                 {QStringLiteral("y.DENUMIRE"), QStringLiteral("DENGEST"), QStringLiteral("Gestiune")}};
    d.Joins = {{QStringLiteral("g"), QStringLiteral("NGEST"), QStringLiteral("g.COD = x.GEST"), QString()},
               {QStringLiteral("s"), QString(), QStringLiteral("s.COD = x.COD"),
                QStringLiteral("select COD, SUM(CANT) Q from STOC group by COD")}};
    d.Filter = QStringLiteral("  x.CANT > 0 ");
    return d;
}

const QByteArray ExampleBytes =
    "<SuplimJoins\r /*lj*/ left join NGEST g on g.COD = x.GEST  /*lj*/ left join /*clj*/(select COD, SUM(CANT) Q "
    "from STOC group by COD)/*clj*/ s on s.COD = x.COD  SuplimJoins>\r\n"
    "<SuplimCols\rx.PRET*1.19 as PRETTVA /*lc*/, y.DENUMIRE as DENGEST SuplimCols>\r\n"
    "<SuplimColsDisplay\r<PRETTVA Pret cu TVA PRETTVA>, <DENGEST Gestiune DENGEST> SuplimColsDisplay>\r\n"
    "<SuplimColsAlias\rPRETTVA, DENGEST SuplimColsAlias>\r\n"
    "<SuplimFilter\rx.CANT > 0 SuplimFilter>\r\n";

// Goes through the encoded bytes and not just the string, so a round trip also covers the choice
// of encoding and its detection on reading. No file is touched, and a test using this helper
// bypasses the checks made by ReadViewDesignFile.
TViewDesign ReadBack(const TViewDesign& design)
{
    TViewDesign back;
    back.readDesignFromText(ViewDesignFileText(ViewDesignFileBytes(design.getStringForDesignFile())));
    return back;
}

} // namespace

TEST(ViewDesignFile, ExampleIsWrittenByteForByteAndReadBack)
{
    const TViewDesign d = ExampleDesign();
    EXPECT_EQ(d.getStringForSuplimCols(), QStringLiteral("x.PRET*1.19 as PRETTVA /*lc*/, y.DENUMIRE as DENGEST"));
    EXPECT_EQ(d.getStringForSuplimColsDisplay(),
              QStringLiteral("<PRETTVA Pret cu TVA PRETTVA>, <DENGEST Gestiune DENGEST>"));
    // Each join brings its own leading and trailing space. That is why two spaces stand between
    // the joins, and why the file has two before the closing tag: one from the last join, one from
    // the block.
    EXPECT_EQ(d.getStringForSQLJoins(),
              QStringLiteral(" /*lj*/ left join NGEST g on g.COD = x.GEST  /*lj*/ left join /*clj*/(select COD, "
                             "SUM(CANT) Q from STOC group by COD)/*clj*/ s on s.COD = x.COD "));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("V_Liste_Articole_Design_ABC"));
    QString error;
    ASSERT_TRUE(d.writeDesignToFile(file, error)) << error.toStdString();
    QFile f(file);
    // Opened without the Text flag, so no line ends are translated and the CR and CR LF bytes are
    // compared as they lie on disk.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), ExampleBytes);

    TViewDesign back;
    back.readDesignFromFile(file);
    EXPECT_TRUE(back.FileExists);
    EXPECT_EQ(back.Columns, d.Columns);
    EXPECT_EQ(back.Joins, d.Joins);
    // Compared with the trimmed text and not with d.Filter: the outer spaces of "  x.CANT > 0 "
    // are lost on writing and do not come back.
    EXPECT_EQ(back.Filter, QStringLiteral("x.CANT > 0"));
}

// An empty design and a missing file must stay distinguishable: both give empty lists, and only
// FileExists tells them apart. The five tags are therefore written even when there is nothing
// between them.
TEST(ViewDesignFile, EmptyDesignIsFiveEmptyBlocksAndReadsAsExisting)
{
    const TViewDesign empty;
    EXPECT_EQ(ViewDesignFileBytes(empty.getStringForDesignFile()),
              QByteArray("<SuplimJoins\r SuplimJoins>\r\n<SuplimCols\r SuplimCols>\r\n"
                         "<SuplimColsDisplay\r SuplimColsDisplay>\r\n<SuplimColsAlias\r SuplimColsAlias>\r\n"
                         "<SuplimFilter\r SuplimFilter>\r\n"));
    const TViewDesign back = ReadBack(empty);
    EXPECT_TRUE(back.FileExists);
    EXPECT_TRUE(back.Columns.isEmpty());
    EXPECT_TRUE(back.Joins.isEmpty());
    EXPECT_TRUE(back.Filter.isEmpty());

    TViewDesign none;
    none.readDesignFromFile(QStringLiteral("/nonexistent/V_X_Design"));
    EXPECT_FALSE(none.FileExists);
}

TEST(ViewDesignFile, CodePageAndByteOrderMarks)
{
    TViewDesign d;
    // U+0163 has a place in Windows-1250 (0xFE); U+021B has none.
    d.Columns = {{QStringLiteral("x.A"), QStringLiteral("A"), QStringLiteral("Ţară \u0163")}};
    const QByteArray ansi = ViewDesignFileBytes(d.getStringForDesignFile());
    EXPECT_FALSE(ansi.startsWith("\xEF\xBB\xBF"));
    // The literal is split after \xDE because a hex escape takes in as many hex digits as follow,
    // and the "a" of "ar" is one of them.
    EXPECT_TRUE(ansi.contains("<A \xDE" "ar\xE3 \xFE A>"));
    EXPECT_EQ(ReadBack(d).Columns, d.Columns);

    // One character outside the code page switches the whole file to UTF-8 with a mark, although
    // U+0103 beside it would still fit in Windows-1250 as 0xE3.
    d.Columns[0].Display = QStringLiteral("\u021Bar\u0103");
    const QByteArray utf8 = ViewDesignFileBytes(d.getStringForDesignFile());
    EXPECT_TRUE(utf8.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(ReadBack(d).Columns, d.Columns);

    // Files saved by an editor: UTF-16 with its mark, lone LF line ends.
    const QString text = QString::fromLatin1(ExampleBytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // FF FE is the little-endian mark, so the loop below has to put the low byte of each unit
    // first. Only the CR LF pairs were changed to LF; the lone CR after each opening tag is still
    // there, so the reader meets both kinds of line end in one text.
    QByteArray utf16("\xFF\xFE");
    for (const QChar c : text) {
        utf16.append(char(c.unicode() & 0xFF));
        utf16.append(char(c.unicode() >> 8));
    }
    TViewDesign fromUtf16;
    fromUtf16.readDesignFromText(ViewDesignFileText(utf16));
    EXPECT_EQ(fromUtf16.Columns, ExampleDesign().Columns);
    EXPECT_EQ(fromUtf16.Joins, ExampleDesign().Joins);
}

// The user's SQL may contain the same pieces the file format uses as separators. Whatever the
// writer adds to keep them apart, the reader must take off again, so that expressions, aliases,
// conditions and sub-queries come back unchanged.
TEST(ViewDesignFile, RoundTripKeepsEveryColumnAndJoin)
{
    struct Case {
        const char* what;
        QList<TViewDesignColumn> columns;
        QList<TViewDesignJoin> joins;
    };
    const QString crlf = QStringLiteral("\r\n");
    const std::vector<Case> cases = {
        {"cast inside the expression", {{QStringLiteral("CAST(x.COD as varchar)"), QStringLiteral("CODTXT"), {}}}, {}},
        {"as inside a literal and a quoted name",
         {{QStringLiteral("'(' || x.DEN || ' as ' || \"a as b\".X"), QStringLiteral("T"), QStringLiteral("Text")}},
         {}},
        {"column marker inside a literal",
         {{QStringLiteral("' /*lc*/, '"), QStringLiteral("A"), {}}, {QStringLiteral("x.B"), QStringLiteral("B"), {}}},
         {}},
        {"expression over lines", {{QStringLiteral("x.PRET") + crlf + QStringLiteral("* 1.19"), QStringLiteral("P"), {}}},
         {}},
        {"expression ending in a line comment",
         {{QStringLiteral("x.PRET * 2 -- dublu, as X"), QStringLiteral("P2"), QStringLiteral("Dublu")},
          {QStringLiteral("x.Q"), QStringLiteral("Q"), {}}},
         {}},
        {"block comment over lines holding as and a comma",
         {{QStringLiteral("x.A /* nota,") + crlf + QStringLiteral(" as inainte */ + 1"), QStringLiteral("A1"), {}},
          {QStringLiteral("x.B"), QStringLiteral("B"), {}}},
         {}},
        {"unclosed parenthesis", {{QStringLiteral("COALESCE(x.A as"), QStringLiteral("A"), {}}}, {}},
        {"display of a longer alias",
         {{QStringLiteral("x.P2"), QStringLiteral("PRETTVA2"), QStringLiteral("Alt pret")},
          {QStringLiteral("x.P"), QStringLiteral("PRETTVA"), QStringLiteral("Pret cu TVA")}},
         {}},
        {"join condition ending in a line comment",
         {},
         {{QStringLiteral("g"), QStringLiteral("NGEST"), QStringLiteral("g.COD = x.GEST -- gestiunea"), {}},
          {QStringLiteral("h"), QStringLiteral("NSUBUNIT"), QStringLiteral("h.COD = x.SUB"), {}}}},
        {"sub-query ending in a line comment and holding the closing marker in a literal",
         {},
         {{QStringLiteral("s"), {}, QStringLiteral("s.COD = x.COD"),
           QStringLiteral("select COD, ')/*clj*/' T from STOC -- stoc")},
          {QStringLiteral("t"), QStringLiteral("T2"), QStringLiteral("t.C = x.C"), {}}}},
        {"join condition over lines",
         {},
         {{QStringLiteral("g"), QStringLiteral("NGEST"), QStringLiteral("g.COD = x.GEST") + crlf + QStringLiteral("and g.ON = 1"),
           {}},
          {QStringLiteral("k"), {}, QStringLiteral("k.A = x.A"),
           QStringLiteral("select A") + crlf + QStringLiteral("from K /* left join */")}}},
    };
    for (const Case& c : cases) {
        // The cases share the same two checks, so the trace is what names the failing one.
        SCOPED_TRACE(c.what);
        TViewDesign d;
        d.Columns = c.columns;
        d.Joins = c.joins;
        const TViewDesign back = ReadBack(d);
        EXPECT_EQ(back.Columns, d.Columns);
        EXPECT_EQ(back.Joins, d.Joins);
    }
}

TEST(ViewDesignFile, NamesLoseLineBreaksAndFilterJoinsItsLines)
{
    TViewDesign d;
    d.Columns = {{QStringLiteral("x.A"), QStringLiteral("A"), QStringLiteral("Titlu")}};
    d.Filter = QStringLiteral("x.A > 0\r\nand x.B < 5");
    // The filter, unlike an expression or a condition, does not keep its line break: CR LF becomes
    // one space, as there is no line comment or literal here that depends on it.
    EXPECT_EQ(ReadBack(d).Filter, QStringLiteral("x.A > 0 and x.B < 5"));

    // Files edited by hand: every name broken over lines reads as the name
    // without its line breaks; expressions and conditions keep theirs.
    struct Case {
        const char* what;
        QString text;
        QList<TViewDesignColumn> columns;
        QList<TViewDesignJoin> joins;
    };
    const QString crlf = QStringLiteral("\r\n");
    // A break inside a name is removed and nothing is put in its place: "NG", CR LF, "EST" gives
    // NGEST, and an alias over two lines, g and h, gives gh. The space in "Pret cu TVA" was
    // already in the text after the break. A condition drops the break before its first character
    // but keeps the one before "and". The opening tags here end in CR LF where the writer uses a
    // lone CR, and the reader takes both.
    const std::vector<Case> cases = {
        {"table name", QStringLiteral("<SuplimJoins\r\n /*lj*/ left join NG\r\nEST g on g.C = 1 SuplimJoins>\r\n"), {},
         {{QStringLiteral("g"), QStringLiteral("NGEST"), QStringLiteral("g.C = 1"), {}}}},
        {"table name and alias",
         QStringLiteral("<SuplimJoins\r\n /*lj*/ left join NG\r\nEST g\r\nh\r\n on g.C = 1 SuplimJoins>\r\n"), {},
         {{QStringLiteral("gh"), QStringLiteral("NGEST"), QStringLiteral("g.C = 1"), {}}}},
        {"table name ending the line",
         QStringLiteral("<SuplimJoins\r\n /*lj*/ left join NGEST\r\n g on g.C = 1 SuplimJoins>\r\n"), {},
         {{QStringLiteral("g"), QStringLiteral("NGEST"), QStringLiteral("g.C = 1"), {}}}},
        {"condition starting on the next line",
         QStringLiteral("<SuplimJoins\r\n /*lj*/ left join NGEST g on\r\ng.C = 1\r\nand g.D = 2 SuplimJoins>\r\n"), {},
         {{QStringLiteral("g"), QStringLiteral("NGEST"), QStringLiteral("g.C = 1") + crlf + QStringLiteral("and g.D = 2"),
           {}}}},
        {"sub-query alias", QStringLiteral("<SuplimJoins\r\n /*lj*/ left join /*clj*/(select 1 C)/*clj*/ s\r\nq on sq.C = 1 "
                                           "SuplimJoins>\r\n"),
         {}, {{QStringLiteral("sq"), {}, QStringLiteral("sq.C = 1"), QStringLiteral("select 1 C")}}},
        {"column alias", QStringLiteral("<SuplimCols\r\nx.A as A\r\nB SuplimCols>\r\n"),
         {{QStringLiteral("x.A"), QStringLiteral("AB"), {}}}, {}},
        {"display text",
         QStringLiteral("<SuplimCols\r\nx.A as A SuplimCols>\r\n<SuplimColsDisplay\r\n<A Pret\r\n cu TVA A> "
                        "SuplimColsDisplay>\r\n"),
         {{QStringLiteral("x.A"), QStringLiteral("A"), QStringLiteral("Pret cu TVA")}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TViewDesign back;
        // Most of these texts hold a single block. readDesignFromText accepts that, whereas
        // ReadViewDesignFile, tested further down, refuses a file that lacks a section.
        back.readDesignFromText(c.text);
        EXPECT_EQ(back.Columns, c.columns);
        EXPECT_EQ(back.Joins, c.joins);
    }
}

TEST(ViewDesignFile, TextThatDoesNotFollowTheGrammar)
{
    struct Case {
        const char* what;
        QString text;
        QList<TViewDesignColumn> columns;
        QList<TViewDesignJoin> joins;
    };
    // Text that cannot be split is kept in the field where the user can still see and edit it:
    // without "on", the "g" after the table name becomes the condition and the alias stays empty;
    // without "as", the whole piece becomes the expression. A block with no closing tag is read to
    // the end of the text. Display entries alone create no columns, since the column block decides
    // which columns exist.
    const std::vector<Case> cases = {
        // Kept whole as its condition: no character is lost.
        {"join without on", QStringLiteral("<SuplimJoins\r\n /*lj*/ left join NGEST g SuplimJoins>\r\n"), {},
         {{{}, QStringLiteral("NGEST"), QStringLiteral("g"), {}}}},
        {"column without as", QStringLiteral("<SuplimCols\r\nx.A + 1 SuplimCols>\r\n"),
         {{QStringLiteral("x.A + 1"), {}, {}}}, {}},
        {"only line breaks", QStringLiteral("<SuplimCols\r\n\r\n SuplimCols>\r\n<SuplimJoins\r\n\r\n SuplimJoins>"), {}, {}},
        {"column block missing, display block present",
         QStringLiteral("<SuplimColsDisplay\r\n<A x A> SuplimColsDisplay>\r\n"), {}, {}},
        {"closing tag missing", QStringLiteral("<SuplimCols\r\nx.A as A"), {{QStringLiteral("x.A"), QStringLiteral("A"), {}}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TViewDesign d;
        d.readDesignFromText(c.text);
        EXPECT_EQ(d.Columns, c.columns);
        EXPECT_EQ(d.Joins, c.joins);
    }
}

// A file whose columns all name one alias with one long title: every
// column shows that title, held once, so memory does not grow as columns
// times title length.
TEST(ViewDesignFile, ColumnsNamingOneAliasShareItsTitle)
{
    const int columns = 2000;
    // The title has 20006 characters, about 40 KB in UTF-16. One copy for each of the 2000 columns
    // would take some 80 MB.
    const QString title = QStringLiteral("Titlu ") + QString(20000, QLatin1Char('x'));
    QStringList pieces;
    for (int i = 0; i < columns; ++i)
        pieces.append(QStringLiteral("x.C%1 as DUBLU").arg(i));
    const QString text = QStringLiteral("<SuplimCols\r\n") + pieces.join(QStringLiteral(" /*lc*/, ")) +
                         QStringLiteral(" SuplimCols>\r\n<SuplimColsDisplay\r\n<DUBLU ") + title +
                         QStringLiteral(" DUBLU> SuplimColsDisplay>\r\n");
    TViewDesign d;
    d.readDesignFromText(text);
    // Fatal, because the loop below calls first() on the list. The checks inside the loop are
    // fatal too, so a mismatch is reported once and not 2000 times with a 20000-character title.
    ASSERT_EQ(d.Columns.size(), columns);
    for (const TViewDesignColumn& c : d.Columns) {
        ASSERT_EQ(c.Display, title);
        // Equal data pointers show that the strings share one buffer; comparing the text alone
        // would also pass for separate copies. constData is used because it never detaches a
        // shared QString.
        ASSERT_EQ(c.Display.constData(), d.Columns.first().Display.constData());
    }
}

// A search form takes an alias's entries in turn, each cut out of the list
// once taken: a later entry never comes from text an earlier one took. So
// the titles together are never longer than the list, however its entries
// open and close: a list that opens an alias's entry for every column and
// closes one took memory in the square of the columns.
TEST(ViewDesignTexts, SearchFormTitlesTakeEntriesInTurnInLinearMemory)
{
    const struct {
        const char* What;
        QString Cols, Display;
        QStringList Titles;
    } cases[] = {
        {"an entry inside another's is cut out with it",
         QStringLiteral("x.A as A /*lc*/, x.B as B"),
         QStringLiteral("<A foo <B bar B> A>, <B baz B>"),
         {QStringLiteral("foo <B bar B>"), QStringLiteral("baz")}},
        {"one taken first leaves its place",
         QStringLiteral("x.B as B /*lc*/, x.A as A"),
         QStringLiteral("<A foo <B bar B> A>, <B baz B>"),
         {QStringLiteral("bar"), QStringLiteral("foo ")}},
        {"an alias named twice takes its entries in order, then its own name",
         QStringLiteral("x.A as A /*lc*/, y.A as A /*lc*/, z.A as A"),
         QStringLiteral("<A unu A>, <A doi A>"),
         {QStringLiteral("unu"), QStringLiteral("doi"), QStringLiteral("A")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        QStringList titles;
        // In the second case B takes "<B bar B>" out first, leaving "<A foo  A>" with two spaces.
        // One of them belongs to the closing " A>", so the title of A is "foo " with its trailing
        // space: titles are not trimmed. In the first case A takes the inner entry along, so B
        // finds only "<B baz B>".
        for (const TViewDesignGridColumn& column : SplitSuplimColumns(c.Cols, c.Display))
            titles << column.Title;
        EXPECT_EQ(titles, c.Titles);
    }

    const int columns = 3000;
    QStringList pieces;
    QString display;
    // Builds 3000 openings of 13 characters and, after the loop, a single close of 7, 39007
    // characters in total. If each column took the text from its own opening to that close, the
    // titles would add up to roughly 58 million characters.
    for (int i = 0; i < columns; ++i) {
        pieces << QStringLiteral("x.C%1 as DUBLU").arg(i);
        display += QStringLiteral("<DUBLU titlu ");
    }
    display += QStringLiteral(" DUBLU>");
    const QList<TViewDesignGridColumn> grid = SplitSuplimColumns(pieces.join(QStringLiteral(" /*lc*/, ")), display);
    ASSERT_EQ(grid.size(), columns);
    qsizetype held = 0;
    for (const TViewDesignGridColumn& column : grid)
        held += column.Title.size();
    // The bound is the list itself plus one alias per column for the fallback titles; sizeof
    // counts the terminating zero, so it allows 6 characters for each 5-letter alias. Here 38993 +
    // 2999 * 5 = 53988 are held, against a limit of 57007.
    EXPECT_LE(held, display.size() + columns * qsizetype(sizeof "DUBLU"));
    // The first column takes everything from the first opening to the only close: 7 characters of
    // "<DUBLU " are cut at the front and 7 of " DUBLU>" at the end. Nothing is left for the second
    // column, which shows its alias.
    EXPECT_EQ(grid[0].Title, display.mid(7, display.size() - 14));
    EXPECT_EQ(grid[1].Title, QStringLiteral("DUBLU"));
}

// A design file cut off, bytes that are no design at all, or a file far
// larger than any design (by its size, unread) is refused whole, in words;
// an empty file is no design; the designer and the data view read the same.
TEST(ViewDesignFile, DamagedOrHugeFilesAreRefused)
{
    QTemporaryDir dir;
    // The QFile is closed when the lambda returns, so the bytes are on disk before a case reads
    // them. The check is EXPECT because the fatal ASSERT form can only be used in a function that
    // returns nothing.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return dir.filePath(name);
    };
    // One megabyte stays under the size limit, so these bytes are refused for their content and
    // not for their length.
    QByteArray random(1 << 20, 0);
    quint32 seed = 7;
    for (char& b : random) {
        // A fixed seed gives the same bytes on each run, and unsigned arithmetic wraps without
        // overflow. The top byte is taken because the low bits of such a generator repeat after
        // very short periods.
        seed = seed * 1103515245 + 12345;
        b = char(seed >> 24);
    }
    // Sparse: no disk is used.
    const auto sized = [&dir](const QString& name, qint64 size) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(size));
        return f.fileName();
    };
    const QString huge = sized(QStringLiteral("huge"), 100 << 20);
    const QString over = sized(QStringLiteral("over"), ViewDesignFileLimit + 1);
    // Why is only the start of the expected reason, and an empty one means that no reason may be
    // given. "Cut in half" leaves the section name open, so it does not depend on where the middle
    // of the example falls. The ten bytes cut from the last block are CR LF and "mFilter>", which
    // leaves its closing tag incomplete.
    const struct {
        const char* What;
        QString File;
        TViewDesignFile Expected;
        const char* Why;
    } cases[] = {
        {"the example", write(QStringLiteral("ok"), ExampleBytes), TViewDesignFile::Read, ""},
        {"cut in half", write(QStringLiteral("half"), ExampleBytes.left(ExampleBytes.size() / 2)),
         TViewDesignFile::Refused, "nu are sectiunea Suplim"},
        {"cut inside its last block", write(QStringLiteral("last"), ExampleBytes.left(ExampleBytes.size() - 10)),
         TViewDesignFile::Refused, "nu are sectiunea SuplimFilter intreaga"},
        {"random bytes", write(QStringLiteral("random"), random), TViewDesignFile::Refused,
         "nu are sectiunea SuplimJoins intreaga"},
        {"a hundred megabytes", huge, TViewDesignFile::Refused,
         "are 104857600 octeti, mult peste orice design de lista (cel mult 4194304 octeti)"},
        // Its size as it is: never "4 MB ... (at most 4 MB)".
        {"one byte over", over, TViewDesignFile::Refused,
         "are 4194305 octeti, mult peste orice design de lista (cel mult 4194304 octeti)"},
        {"empty", write(QStringLiteral("empty"), QByteArray()), TViewDesignFile::Read, ""},
        {"missing", dir.filePath(QStringLiteral("none")), TViewDesignFile::Missing, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        QString text, why;
        EXPECT_EQ(ReadViewDesignFile(c.File, text, why), c.Expected);
        if (*c.Why) {
            EXPECT_TRUE(why.startsWith(QLatin1String(c.Why))) << why.toStdString();
        } else {
            EXPECT_TRUE(why.isEmpty()) << why.toStdString();
        }
        // A refusal hands back no partial text, so a caller that overlooks the result still has
        // nothing to splice into a query.
        if (c.Expected == TViewDesignFile::Refused) {
            EXPECT_TRUE(text.isEmpty());
        }
        TViewDesign design;
        EXPECT_EQ(design.readDesignFromFile(c.File), why);
        // The file cut in its last block still has an intact column block, yet it gives no
        // columns: a design is taken whole or not at all. Only the first case holds a readable
        // design with columns, and it has two.
        EXPECT_EQ(design.Columns.size(), c.File == cases[0].File ? 2 : 0);
    }
    // The reason is placed between the path and a full stop, so it has to be a predicate without
    // its own subject or end mark, as the reasons above beginning with "are" and "nu are" are.
    EXPECT_EQ(ViewDesignRefusal(QStringLiteral("/cfg/V_Design_ABC"), QStringLiteral("are 100 MB")),
              QStringLiteral("Fisierul de design al listei /cfg/V_Design_ABC are 100 MB. Nu a fost folosit: lista se "
                             "deschide fara coloanele, legaturile si filtrul lui. Salveaza din nou designul listei din "
                             "designerul de coloane."));
}

TEST(ViewDesignTexts, DataViewTextsOfTheExample)
{
    const QString text = ViewDesignFileText(ExampleBytes);
    TViewDesignTexts t = ReadViewDesignTexts(text, true);
    // The column and alias lists start with ", " so that they can follow the view's own select
    // list directly. The display list is not SQL and gets no comma.
    EXPECT_EQ(t.SuplimCols, QStringLiteral(", x.PRET*1.19 as PRETTVA /*lc*/, y.DENUMIRE as DENGEST"));
    EXPECT_EQ(t.SuplimColsAlias, QStringLiteral(", PRETTVA, DENGEST"));
    EXPECT_EQ(t.SuplimColsDisplay, QStringLiteral("<PRETTVA Pret cu TVA PRETTVA>, <DENGEST Gestiune DENGEST> "));
    EXPECT_TRUE(t.SuplimJoins.startsWith(QStringLiteral(" /*lj*/ left join NGEST g")));
    EXPECT_EQ(t.SuplimFilter, QStringLiteral("x.CANT > 0"));
    EXPECT_TRUE(t.FilterRead);

    t = ReadViewDesignTexts(text, false);
    // FilterRead tells a filter that was not asked for from one that was read and is empty;
    // SuplimFilter is empty in both situations.
    EXPECT_FALSE(t.FilterRead);
    EXPECT_TRUE(t.SuplimFilter.isEmpty());

    // The leading comma is accepted here, so SuplimCols can be passed on as it was read. PRETTVA
    // comes first in the display list but second among the columns, which shows that entries are
    // found by full alias and not by position or prefix. Q has no entry and is titled by its
    // alias.
    const QList<TViewDesignGridColumn> grid = SplitSuplimColumns(
        QStringLiteral(", CAST(x.A as varchar) as PRETTVA2 /*lc*/, x.P as PRETTVA /*lc*/, x.Q as Q"),
        QStringLiteral("<PRETTVA Pret cu TVA PRETTVA>, <PRETTVA2 Alt PRETTVA2>"));
    ASSERT_EQ(grid.size(), 3);
    EXPECT_EQ(grid[0].Alias, QStringLiteral("PRETTVA2"));
    EXPECT_EQ(grid[0].Title, QStringLiteral("Alt"));
    EXPECT_EQ(grid[1].Title, QStringLiteral("Pret cu TVA"));
    EXPECT_EQ(grid[2].Title, QStringLiteral("Q"));
}

// For a custom form the company code is ignored even when one is passed, so such a form has one
// design for all companies. The folder prefix set here brings its own final slash.
TEST(ViewDesignTexts, FileNameFollowsCompanyUnlessCustomForm)
{
    TStateGuard state{CoreState};
    ConfigFolderPrefix = QStringLiteral("/cfg/");
    EXPECT_EQ(ViewDesignFileName(QStringLiteral("V_Liste_Articole"), false, QStringLiteral("ABC")),
              QStringLiteral("/cfg/V_Liste_Articole_Design_ABC"));
    EXPECT_EQ(ViewDesignFileName(QStringLiteral("V_Liste_Articole"), true, QStringLiteral("ABC")),
              QStringLiteral("/cfg/V_Liste_Articole_Design"));
}

// The fragments, spliced into a view's SQL as a view does it, run and give the
// extra columns, joins and filter the user typed, comments and line breaks
// included.
TEST(ViewDesignTexts, SplicedFragmentsRunOnSQLite)
{
    TDBConnection conn;
    conn.SetDriverName(QStringLiteral("SQLite"));
    conn.Open();
    // The rows are chosen for the checks below: article 1 has two stock rows that add up to 5, and
    // article 3 costs 10, so the price filter leaves it out.
    conn.ExecSQL(QStringLiteral("create table ART (COD integer, GEST integer, PRET real, DEN text);"
                                "create table NGEST (COD integer, DENUMIRE text);"
                                "create table STOC (COD integer, CANT real);"
                                "insert into ART values (1, 10, 100, 'a'), (2, 20, 50, 'b'), (3, 10, 10, 'c');"
                                "insert into NGEST values (10, 'Central'), (20, 'Magazin');"
                                "insert into STOC values (1, 2), (1, 3), (2, 7);"));
    TViewDesign d;
    d.Columns = {{QStringLiteral("x.PRET * 2 -- dublu, as X"), QStringLiteral("P2"), QStringLiteral("Dublu")},
                 {QStringLiteral("CAST(x.COD as text) || ' as ' || g.DENUMIRE"), QStringLiteral("ETICHETA"), {}},
                 {QStringLiteral("coalesce(s.Q, 0) /* stoc,\r\n as total */"), QStringLiteral("Q"), {}}};
    d.Joins = {{QStringLiteral("g"), QStringLiteral("NGEST"), QStringLiteral("g.COD = x.GEST -- gestiunea"), {}},
               {QStringLiteral("s"), {}, QStringLiteral("s.COD = x.COD"),
                QStringLiteral("select COD, SUM(CANT) Q from STOC\r\ngroup by COD -- pe articol")}};
    // The break after the "--" comment has to survive writing and reading; turned into a space, it
    // would make "and x.COD > 0" part of the comment.
    d.Filter = QStringLiteral("x.PRET >= 50 -- doar cele scumpe\r\nand x.COD > 0");
    const TViewDesignTexts t = ReadViewDesignTexts(ViewDesignFileText(ViewDesignFileBytes(d.getStringForDesignFile())), true);

    // No separator is added around the columns and joins, because those fragments bring their own.
    // The main table must be called x, the alias that the expressions, conditions and filter use.
    const QString sql = QStringLiteral("select x.COD") + t.SuplimCols + QStringLiteral(" from ART x") + t.SuplimJoins +
                        QStringLiteral(" where ") + t.SuplimFilter + QStringLiteral(" order by x.COD");
    TDBQuery q;
    q.SetConnection(&conn);
    q.SetSQL(sql);
    q.Open();
    ASSERT_EQ(q.RecordCount(), 2) << sql.toStdString();
    // The view's own COD plus the three added columns. If the "--" comment of the first one ran
    // on, it would swallow the columns after it.
    ASSERT_EQ(q.Fields().Count(), 4);
    EXPECT_EQ(q.FieldByName(QStringLiteral("P2"))->AsFloat(), 200);
    EXPECT_EQ(q.FieldByName(QStringLiteral("ETICHETA"))->AsString(), QStringLiteral("1 as Central"));
    // The sum 2 + 3 from the grouped sub-query. Joining STOC directly would give article 1 two
    // rows.
    EXPECT_EQ(q.FieldByName(QStringLiteral("Q"))->AsFloat(), 5);
    q.Next();
    EXPECT_EQ(q.FieldByName(QStringLiteral("ETICHETA"))->AsString(), QStringLiteral("2 as Magazin"));

    const QList<TViewDesignGridColumn> grid = SplitSuplimColumns(t.SuplimCols, t.SuplimColsDisplay);
    ASSERT_EQ(grid.size(), 3);
    EXPECT_EQ(grid[0].Title, QStringLiteral("Dublu"));
    EXPECT_EQ(grid[1].Title, QStringLiteral("ETICHETA"));
    // The "as total" inside the block comment is not taken for the alias, even though it comes
    // after the expression.
    EXPECT_EQ(grid[2].Alias, QStringLiteral("Q"));
}

TEST(SqlFragments, LinesJoinUnlessABreakKeepsItsMeaning)
{
    // A break may become a space only where that changes nothing. After "--" it ends the comment,
    // and inside a literal it is part of the value, so both are kept. Within a block comment it is
    // replaced even if "--" follows, since that opens no line comment there; the two spaces in the
    // result are the replaced break and the one already present. CR LF gives one space, as do a
    // lone CR and a lone LF.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("a\r\nb"), QStringLiteral("a b")},
        {QStringLiteral("a -- c\r\nb"), QStringLiteral("a -- c\r\nb")},
        {QStringLiteral("'x\r\ny' b"), QStringLiteral("'x\r\ny' b")},
        {QStringLiteral("/* c\r\n -- d */ b\r\nc"), QStringLiteral("/* c  -- d */ b c")},
        {QStringLiteral("a\nb\rc"), QStringLiteral("a b c")},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(JoinSqlLines(in), out) << in.toStdString();
    // Trimming keeps a final break that closes a "--" comment, because text appended later would
    // otherwise fall into the comment. In the next check the "--" lies inside a block comment, so
    // the end is trimmed as usual.
    EXPECT_EQ(TrimSqlFragment(QStringLiteral(" a -- c\r\n")), QStringLiteral("a -- c\r\n"));
    EXPECT_EQ(TrimSqlFragment(QStringLiteral(" a /* -- */ ")), QStringLiteral("a /* -- */"));
}
