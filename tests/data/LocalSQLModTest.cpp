#include "framework/core/TavrGlobals.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/data/TavrLocalSQLMod.h"
#include "framework/data/TavrPGMetadata.h"
#include "framework/data/TavrSQLConnection.h"
#include "platform/DbTestSupport.h"
#include "platform/db/DbQuery.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {
QString S(const char* text) { return QString::fromUtf8(text); }

void Fill(TMemTable& t, const char* name, const QList<QVariantList>& rows)
{
    t.setObjectName(S(name));
    t.FieldDefs().Add(S("COD"), ftInteger);
    t.FieldDefs().Add(S("VAL"), ftString, 20);
    t.CreateDataSet();
    for (const QVariantList& r : rows)
        t.AppendRecord(r);
}
} // namespace

TEST(LocalSQLModTest, RunsSqlOverRegisteredCopies)
{
    TMemTable doc, lines;
    Fill(doc, "SRC", {{1, S("a")}, {2, QVariant()}, {3, S("c")}});
    Fill(lines, "L", {{1, S("x")}, {3, S("y")}, {3, S("z")}});
    doc.Locate(S("COD"), 3);

    TLocalSQLMod mod;
    mod.CloneCursor(&doc, S("DOC"));
    mod.AddCursor(&lines, S("LINII"));
    EXPECT_EQ(mod.CursorCount(), 2);
    // COALESCE, written in any case, runs as NVL in the local engine.
    mod.RunSql(S("SELECT d.COD, COUNT(*) AS N, coalesce(MAX(l.VAL), 'none') AS M "
                 "FROM DOC d JOIN LINII l ON l.COD = d.COD GROUP BY d.COD"), false);
    ASSERT_EQ(mod.Query->RecordCount(), 1);
    EXPECT_EQ(mod.Query->FieldByName(S("COD"))->AsInteger(), 3);
    EXPECT_EQ(mod.Query->FieldByName(S("N"))->AsInteger(), 2);
    EXPECT_EQ(mod.Query->FieldByName(S("M"))->AsString(), S("z"));

    // The shared table sees later changes of its source.
    lines.AppendRecord({3, S("w")});
    mod.RunSql(S("SELECT COUNT(*) AS N FROM LINII WHERE COD = 3"), false);
    EXPECT_EQ(mod.Query->Fields()[0]->AsInteger(), 3);

    // The one-row copy is a copy: its source moving does not change it.
    doc.First();
    mod.RunSql(S("SELECT COD, COALESCE(VAL, '-') AS V FROM DOC"), false);
    EXPECT_EQ(mod.Query->Fields()[0]->AsInteger(), 3);
    EXPECT_EQ(mod.Query->Fields()[1]->AsString(), S("c"));

    mod.ClearCursors();
    EXPECT_EQ(mod.CursorCount(), 0);
    EXPECT_THROW(mod.RunSql(S("SELECT * FROM DOC"), false), std::exception);
}

// Two copies under one name are both kept; the statement reads one of them
// (which one is the engine's choice), it is not refused.
TEST(LocalSQLModTest, TwoTablesOfOneNameAreBothRegistered)
{
    TMemTable a, b;
    Fill(a, "A", {{1, S("a")}});
    Fill(b, "B", {{2, S("b")}, {3, S("c")}});
    b.First();
    TLocalSQLMod mod;
    mod.AddCursor(&a, S("T"));
    mod.CloneCursor(&b, S("T"));
    EXPECT_EQ(mod.CursorCount(), 2);
    mod.RunSql(S("SELECT COD FROM T"), false);
    ASSERT_EQ(mod.Query->RecordCount(), 1);
    const int cod = mod.Query->Fields()[0]->AsInteger();
    EXPECT_TRUE(cod == 1 || cod == 2) << cod;
}

// Configured SQL over a form's records is written for SQLite's reading of
// texts: its LIKE ignores the case of a to z (and only theirs), its GLOB
// minds it. upper() upper-cases every letter alone, as the grids' filters
// do (ß stays, a title-case letter takes its capital), keeps NULL, and
// leaves the bytes of a value that is no UTF-8 as SQLite's own does; it is
// deterministic, so an index or a generated column may use it.
TEST(LocalSQLModTest, ConfiguredSqlReadsTextsAsSQLiteDoes)
{
    TMemTable names;
    Fill(names, "NUME", {{1, S("Popescu")}, {2, S("POPA")}, {3, S("pop")}, {4, S("ștefan")}, {5, S("Ștefan")},
                         {6, S("Ionescu")}, {7, QVariant()}});
    TLocalSQLMod mod;
    mod.AddCursor(&names, S("NUME"));
    const auto value = [&](const QString& sql) {
        mod.RunSql(S("SELECT ") + sql + S(" FROM (SELECT 1)"), false);
        const TField* f = mod.Query->Fields()[0];
        return f->IsNull() ? S("null") : f->AsString();
    };
    const auto codes = [&](const char* condition) {
        mod.RunSql(S("SELECT COD FROM NUME WHERE ") + S(condition) + S(" ORDER BY COD"), false);
        QStringList found;
        for (mod.Query->First(); !mod.Query->Eof(); mod.Query->Next())
            found << mod.Query->Fields()[0]->AsString();
        return found.join(QLatin1Char(','));
    };
    const std::pair<const char*, const char*> conditions[] = {
        {"VAL LIKE 'pop%'", "1,2,3"},
        {"VAL LIKE 'POP_'", "2"},
        {"VAL NOT LIKE 'p%'", "4,5,6"},
        {"VAL LIKE 'ș%'", "4"},
        {"VAL GLOB 'P*'", "1,2"},
        {"UPPER(VAL) = 'ȘTEFAN'", "4,5"},
        {"UPPER(VAL) LIKE 'Ș%'", "4,5"},
        {"UPPER(VAL) IS NULL", "7"},
    };
    for (const auto& [condition, expected] : conditions)
        EXPECT_EQ(codes(condition), S(expected)) << condition;

    const std::pair<const char*, const char*> values[] = {
        {"UPPER('ștefan țară ăîâ')", "ȘTEFAN ȚARĂ ĂÎÂ"},
        {"UPPER('straße')", "STRAßE"},
        {"UPPER('ǅ ǆ')", "Ǆ Ǆ"},
        {"UPPER('ı i İ')", "I I İ"},
        {"UPPER(NULL)", "null"},
        {"typeof(UPPER(12.5)) || UPPER(12.5)", "text12.5"},
        {"hex(UPPER(CAST(x'61C3' AS TEXT)))", "41C3"},
        {"hex(UPPER(x'6100FF62'))", "4100FF42"},
        {"typeof(UPPER('')) || length(UPPER(''))", "text0"},
        {"UPPER(replace(hex(zeroblob(50000)), '00', 'ș')) = replace(hex(zeroblob(50000)), '00', 'Ș')", "1"},
    };
    for (const auto& [expression, expected] : values)
        EXPECT_EQ(value(S(expression)), S(expected)) << expression;

    mod.RunSql(S("CREATE TABLE SEEN (T TEXT, U TEXT GENERATED ALWAYS AS (UPPER(T)))"), true);
    mod.RunSql(S("CREATE INDEX SEEN_UPPER ON SEEN (UPPER(T))"), true);
    mod.RunSql(S("INSERT INTO SEEN (T) VALUES ('ăla'), ('Ăla'), ('bala')"), true);
    EXPECT_EQ(value(S("(SELECT group_concat(U, ',') FROM SEEN WHERE UPPER(T) = 'ĂLA')")), S("ĂLA,ĂLA"));
    mod.RunSql(S("EXPLAIN QUERY PLAN SELECT T FROM SEEN WHERE UPPER(T) = 'ĂLA'"), false);
    EXPECT_TRUE(mod.Query->FieldByName(S("detail"))->AsString().contains(S("SEEN_UPPER")));
}

TEST(PGMetadataTest, ScopeConditionTexts)
{
    EXPECT_EQ(PGMetaScopeCondition(QString(), {osMy, osOther, osSystem}, S("C.RELNAME")), QString());
    EXPECT_EQ(PGMetaScopeCondition(S("dbo'--"), {osMy}, S("C.RELNAME")), S("N.NSPNAME = 'dbo''--'"));
    EXPECT_EQ(PGMetaScopeCondition(QString(), {osMy}, S("C.RELNAME")), S("((A.USENAME = USER))"));
    EXPECT_EQ(PGMetaScopeCondition(QString(), {osSystem}, S("P.PRONAME")),
              S("((N.NSPNAME = 'information_schema') OR (N.NSPNAME = 'pg_catalog') OR (substr(P.PRONAME, 1, 3) = 'pg_'))"));
    EXPECT_EQ(PGMetaScopeColumn(S("E")),
              S("CASE WHEN (N.NSPNAME = 'information_schema') OR (N.NSPNAME = 'pg_catalog') OR (N.NSPNAME = 'dbo') OR "
                "(N.NSPNAME = 'sys') OR (SUBSTR(E, 1, 3) = 'pg_') THEN 2 WHEN A.USENAME = USER THEN 0 ELSE 1 END::SMALLINT"));
}

TEST(PGMetadataTest, ListingsOnTheServerPlaceDboAndSys)
{
    ZQ_REQUIRE_TEST_DB();
    TDBConnection conn;
    SetTestDbParams(conn, TestLogin::Erp); // the owner of the fixture's objects
    conn.Open();
    // schema.table -> scope, for the fixture's own objects.
    auto list = [&](const QString& schema, TPGObjectScopes scopes) {
        TDBQuery q;
        q.SetConnection(&conn);
        q.SetSQL(PGMetaTablesSQL(schema, scopes));
        q.Open();
        QMap<QString, int> found;
        for (; !q.Eof(); q.Next()) {
            const QString name = q.Fields()[0]->AsString() + QLatin1Char('.') + q.Fields()[1]->AsString();
            if (name.contains(S(".zq_meta_")) || name == S("demo.ngest") || name == S("pg_catalog.pg_class"))
                found.insert(name, q.Fields()[2]->AsInteger());
        }
        return found;
    };
    const QMap<QString, int> all = list(QString(), {osMy, osOther, osSystem});
    EXPECT_EQ(all, (QMap<QString, int>{{S("dbo.zq_meta_dbo"), 2}, {S("sys.zq_meta_sys"), 2}, {S("demo.zq_meta_other"), 1},
                                       {S("demo.ngest"), 0}, {S("pg_catalog.pg_class"), 2}}));
    // Other users' objects leave out dbo and sys; the system scope names only
    // the catalogue schemas, so dbo and sys are not listed there either.
    EXPECT_EQ(list(QString(), {osOther}), (QMap<QString, int>{{S("demo.zq_meta_other"), 1}}));
    EXPECT_EQ(list(QString(), {osSystem}), (QMap<QString, int>{{S("pg_catalog.pg_class"), 2}}));
    // Own objects: everything the test login owns, including dbo and sys tables.
    const QMap<QString, int> mine = list(QString(), {osMy});
    EXPECT_TRUE(mine.contains(S("demo.ngest")));
    EXPECT_FALSE(mine.contains(S("demo.zq_meta_other")));
    EXPECT_EQ(list(S("sys"), {osMy}), (QMap<QString, int>{{S("sys.zq_meta_sys"), 2}}));
}
