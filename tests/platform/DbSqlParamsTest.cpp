#include "platform/db/SqlParamScanner.h"

#include <gtest/gtest.h>

namespace {

QString Dollar(int index) { return QLatin1Char('$') + QString::number(index + 1); }

struct ScanCase {
    const char* Sql;
    const char* Names;    // joined by ","
    const char* Rendered; // with $n placeholders
};

const ScanCase ScanCases[] = {
    {"SELECT * FROM t WHERE a = :a AND b = :B", "a,B", "SELECT * FROM t WHERE a = $1 AND b = $2"},
    // Repeated names (any case) share one value.
    {"SELECT :x + :X + :y", "x,y", "SELECT $1 + $1 + $2"},
    // Casts right after a parameter and on their own.
    {"SELECT :v::numeric(10,2), d::date FROM t", "v", "SELECT $1::numeric(10,2), d::date FROM t"},
    {"SELECT a:::b", "", "SELECT a:::b"},
    // Text inside strings, identifiers and comments stays text.
    {"SELECT 'a :b', \":c\", :d -- :e\n, :f /* :g /* :h */ :i */ + :j", "d,f,j",
     "SELECT 'a :b', \":c\", $1 -- :e\n, $2 /* :g /* :h */ :i */ + $3"},
    {"SELECT 'it''s :x', :y", "y", "SELECT 'it''s :x', $1"},
    {"SELECT E'\\' :x', :y", "y", "SELECT E'\\' :x', $1"},
    // Without the E a backslash is an ordinary character.
    {"SELECT '\\', :y", "y", "SELECT '\\', $1"},
    {"SELECT \"a\"\":x\", :y", "y", "SELECT \"a\"\":x\", $1"},
    // Dollar-quoted bodies, with and without a tag.
    {"DO $$ BEGIN x := :a; END $$; SELECT :b", "b", "DO $$ BEGIN x := :a; END $$; SELECT $1"},
    {"SELECT $body$ :a $x$ :b $body$, :c", "c", "SELECT $body$ :a $x$ :b $body$, $1"},
    // Identifiers holding '$' do not open dollar quotes.
    {"SELECT a$b$, :c, x$$", "c", "SELECT a$b$, $1, x$$"},
    // Assignments are not parameters.
    {"BEGIN v := :p; END;", "p", "BEGIN v := $1; END;"},
    // Unterminated quote or comment: the rest is text.
    {"SELECT :a, 'open :b", "a", "SELECT $1, 'open :b"},
    {"SELECT :a /* open :b", "a", "SELECT $1 /* open :b"},
    {"SELECT :a, $q$ open :b", "a", "SELECT $1, $q$ open :b"},
    // A colon before a digit or at the end is text.
    {"SELECT a[1:2], :", "", "SELECT a[1:2], :"},
    {"SELECT :_x1, :ăb", "_x1,ăb", "SELECT $1, $2"},
};

} // namespace

TEST(DbSqlParams, ScansAndRendersMarkers)
{
    for (const ScanCase& c : ScanCases) {
        const QString sql = QString::fromUtf8(c.Sql);
        const TSqlParamScan scan = ScanSqlParams(sql);
        EXPECT_EQ(scan.Names.join(QLatin1Char(',')), QString::fromUtf8(c.Names)) << c.Sql;
        EXPECT_EQ(RenderSqlParams(sql, scan, Dollar), QString::fromUtf8(c.Rendered)) << c.Sql;
    }
}

TEST(DbSqlParams, RenderingWithTheOriginalMarkersGivesTheTextBack)
{
    const QString sql = QStringLiteral("UPDATE t SET a = :A, b = :b::text WHERE k = :a AND s = ':a'");
    const TSqlParamScan scan = ScanSqlParams(sql);
    ASSERT_EQ(scan.Markers.size(), 3);
    EXPECT_EQ(scan.Markers[2].Index, 0);
    EXPECT_EQ(RenderSqlParams(sql, scan, [&](int i) { return QLatin1Char(':') + scan.Names[i]; }),
              QStringLiteral("UPDATE t SET a = :A, b = :b::text WHERE k = :A AND s = ':a'"));
}

namespace {

struct CodeCase {
    const char* Sql;
    int Statements;
    bool ReadsRowsOnly; // a server-side cursor can run it
    bool LocksRows;
};

const CodeCase CodeCases[] = {
    {"SELECT 1", 1, true, false},
    {"  (SELECT 1) UNION (select 2);", 1, true, false},
    {"VALUES (1), (2)", 1, true, false},
    {"TABLE ngest", 1, true, false},
    {"WITH a AS (SELECT 1) SELECT * FROM a", 1, true, false},
    // SELECT ... INTO makes a table, after any white space.
    {"SELECT 1 AS a INTO t", 1, false, false},
    {"SELECT 1 AS a\nINTO t", 1, false, false},
    {"SELECT 1 AS a\tinto\tt", 1, false, false},
    {"SELECT 1 AS a\r\n  InTo TEMP t", 1, false, false},
    // "into" as text, a name or a comment is no INTO.
    {"SELECT 'a into b' FROM t", 1, true, false},
    {"SELECT \"into\" FROM t", 1, true, false},
    {"SELECT 1 -- into t\n", 1, true, false},
    {"SELECT /* into /* nested */ into */ 1", 1, true, false},
    {"SELECT $$ into $$, $x$ into $x$", 1, true, false},
    {"SELECT intoarcere FROM t", 1, true, false},
    // Writing statements and data-modifying WITH.
    {"INSERT INTO t VALUES (1)", 1, false, false},
    {"WITH d AS (DELETE FROM t RETURNING *) SELECT * FROM d", 1, false, false},
    {"CALL p()", 1, false, false},
    // Several statements; a semicolon in text does not split.
    {"SELECT 1; SELECT 2", 2, false, false},
    {"CREATE TABLE a (x text); INSERT INTO a VALUES (';')", 2, false, false},
    {"DO $$ BEGIN PERFORM 1; PERFORM 2; END $$;", 1, false, false},
    {"SELECT 1;;  ; -- ;\n", 1, true, false},
    {"-- only a comment", 0, false, false},
    {"", 0, false, false},
    // Locked rows.
    {"SELECT * FROM t FOR UPDATE", 1, true, true},
    {"SELECT * FROM t FOR NO KEY UPDATE OF t", 1, true, true},
    {"select * from t for share", 1, true, true},
    {"SELECT * FROM t FOR KEY SHARE", 1, true, true},
    {"SELECT substring(a FOR 2) FROM t", 1, true, false},
    {"SELECT 'FOR UPDATE' FROM t", 1, true, false},
};

} // namespace

TEST(DbSqlParams, StatementsAndWhatTheyDo)
{
    for (const CodeCase& c : CodeCases) {
        SCOPED_TRACE(c.Sql);
        const TSqlCode code = ScanSqlCode(QString::fromUtf8(c.Sql));
        EXPECT_EQ(code.Statements, c.Statements);
        EXPECT_EQ(SqlReadsRowsOnly(code), c.ReadsRowsOnly);
        EXPECT_EQ(SqlLocksRows(code), c.LocksRows);
    }
}
