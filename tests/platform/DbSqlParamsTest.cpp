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
