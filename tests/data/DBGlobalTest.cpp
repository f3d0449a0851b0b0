/*
 * Tests lookup texts fetched from the server and their cache, the conversion of field lists and
 * values to display form, and the writing of change log rows to demo.pass_modif. The fixture opens
 * a company and the tests reach the server through its Conn. Several functions take their input
 * from globals such as IsPostgreSQL, ChangeLogTable and LockUserIdent, which must be set before
 * the call. The last test works without the fixture, since it compares generated SQL text and
 * constants.
 */
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrLockFiles.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/data/TavrDBGlobal.h"
#include "framework/data/TavrSQLConnection.h"
#include "ErpTestSupport.h"
#include "platform/RangeError.h"
#include "platform/db/DbQuery.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <gtest/gtest.h>

namespace {
QString S(const char* text) { return QString::fromUtf8(text); }

class DBGlobalTest : public ErpTest {
protected:
    void SetUp() override
    {
        ErpTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked here
        // before a company is opened.
        if (IsSkipped())
            return;
        QuietAnswers = true;
        OpenCompany();
    }
    // Reads a running counter kept in the database. It is not reset here, so tests compare it with
    // a value taken beforehand.
    int Calls() { return Conn->ExecSQLScalar(S("SELECT n FROM demo.zq_decode_calls")).toInt(); }
};

} // namespace

TEST_F(DBGlobalTest, DisplayTextsAreReadOnceAndCached)
{
    const int before = Calls();
    struct Case {
        const char* fields;
        qint64 key;
        const char* separator;
        const char* text;
    };
    // No two cases share fields, key and separator, so each one goes to the server and the counter
    // rises by 6. The "#" separator comes out as a carriage return.
    const Case cases[] = {
        {"Nume;Prenume", 1, ";", "Popescu;Ion"},
        {"Nume;Prenume", 1, "#", "Popescu\rIon"},
        {"Nume", 2, ";", "Depozit 10"},   // texts keep their zeros
        {"Pret", 1, ";", "12,5"},         // numbers lose their trailing zeros
        {"Pret", 2, ";", "7"},
        {"Versiune", 1, ";", "2.10"},     // the version keeps its text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        EXPECT_EQ(GetTextFromServer(S("zqtest_pers"), S("codpers"), S(c.fields), c.key, S(c.separator), false), S(c.text));
    }
    // The same fields with another separator are another text.
    EXPECT_EQ(Calls(), before + 6);
    // Repeats the third case exactly; the unchanged counter shows that the cache answered.
    EXPECT_EQ(GetTextFromServer(S("zqtest_pers"), S("codpers"), S("Nume"), 2, S(";"), false), S("Depozit 10"));
    EXPECT_EQ(Calls(), before + 6);

    // Upper-cased names are cached apart from the given ones.
    EXPECT_EQ(GetTextFromServer(S("zqtest_pers"), S("codpers"), S("nume"), 2, S(";"), true), S("Depozit 10"));
    EXPECT_EQ(Calls(), before + 7);
    // The table is named in small letters here and in capitals in the next lookup; the eighth call
    // shows that no cached text answered it.
    ForgetLookupText(S("zqtest_pers"), 2);
    EXPECT_EQ(GetTextFromServer(S("ZQTEST_PERS"), S("CODPERS"), S("NUME"), 2, S(";"), false), S("Depozit 10"));
    EXPECT_EQ(Calls(), before + 8);

    // Server errors give an empty text that is not kept.
    const int cached = LookupTextCacheCount();
    EXPECT_EQ(GetTextFromServer(S("nu_exista"), S("cod"), S("den"), 1, S(";"), false), QString());
    EXPECT_EQ(LookupTextCacheCount(), cached);
}

TEST_F(DBGlobalTest, FieldExpressionsAndClientTexts)
{
    EXPECT_EQ(DecodeFieldExpression(S("Nume;Prenume"), S("#")), S("Nume || Chr(13) || Prenume"));
    // The given ", " does not reach the expression: the names are joined with ';' instead.
    EXPECT_EQ(DecodeFieldExpression(S("Nume;Prenume"), S(", ")), S("Nume ||';'|| Prenume"));
    EXPECT_EQ(DecodedText(S("12.000"), S("Pret")), S("12"));
    // The value is not a number as a whole, so the final zero of "10" stays.
    EXPECT_EQ(DecodedText(S("S.R.L. 10"), S("Den")), S("S.R.L. 10"));
    EXPECT_EQ(DecodedText(S("1.50"), S("VERSIUNE")), S("1.50"));
    // Without PostgreSQL the zeros are not trimmed: 12.500 stays whole, while 12.000 became 12
    // above.
    IsPostgreSQL = false;
    EXPECT_EQ(DecodedText(S("12.500"), S("Pret")), S("12.500"));
}

TEST_F(DBGlobalTest, ChangeLogRowsOfOneTableAreWritten)
{
    Conn->ExecSQL(S("DELETE FROM demo.pass_modif"));
    TMemTable log;
    MakeChangeLog(log);
    ChangeLogTable = &log;
    LockUserIdent = S("ana");
    // The TMP_ prefix is dropped, so the rows for ABC are the ones written, with 42 as codmaster.
    // Rows that were written leave the memory table.
    WritePassModifLog(S("TMP_ABC"), 42);
    EXPECT_EQ(log.RecordCount(), 1); // the other table's row stays
    EXPECT_EQ(log.FieldByName(S("TABELA"))->AsString(), S("ALTA"));

    TDBQuery q;
    q.SetConnection(Conn.get());
    q.SetSQL(S("SELECT persmodif, codmaster, tablename, fieldname, oldvalue, newvalue, explic, datamodif "
               "FROM demo.pass_modif ORDER BY fieldname"));
    q.Open();
    ASSERT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.Fields()[0]->AsInteger(), 15);
    EXPECT_EQ(q.Fields()[1]->AsInteger(), 42);
    EXPECT_EQ(q.Fields()[2]->AsString(), S("ABC"));
    EXPECT_EQ(q.Fields()[4]->AsString(), S("O'Brien"));
    // The value holds $$ and a whole statement, which would break out of a dollar-quoted block if
    // pasted in raw; it has to come back unchanged.
    EXPECT_EQ(q.Fields()[5]->AsString(), S("$$; DROP TABLE demo.pass_modif; $$"));
    // The user from LockUserIdent is put in brackets before the row's own explanation.
    EXPECT_EQ(q.Fields()[6]->AsString(), S("[ana]corectie"));
    EXPECT_FALSE(q.Fields()[7]->IsNull());
}

TEST_F(DBGlobalTest, FailedChangeLogKeepsItsRows)
{
    TMemTable log;
    MakeChangeLog(log);
    ChangeLogTable = &log;
    // 1 << 31 is 2147483648, one above the largest signed 32-bit integer. The cast comes before
    // the shift so that the shift itself does not overflow an int.
    EXPECT_THROW(WritePassModifLog(S("ABC"), qint64(1) << 31), ERangeError);
    EXPECT_EQ(log.RecordCount(), 3);
    {
        // The table comes back even when an assertion fails.
        Conn->ExecSQL(S("ALTER TABLE demo.pass_modif RENAME TO pass_modif_x"));
        // Declared after the rename, so a rename that throws is not undone. While the table is
        // renamed, the write has no pass_modif to insert into.
        const AtScopeEnd restore([this] { Conn->ExecSQL(S("ALTER TABLE demo.pass_modif_x RENAME TO pass_modif")); });
        WritePassModifLog(S("ABC"), 1); // told to the user, not raised
    }
    EXPECT_EQ(log.RecordCount(), 3);
    // A transaction left open by the failed write would take in the connection's later statements.
    EXPECT_FALSE(Conn->InTransaction());
}

TEST(DBGlobalTextTest, OracleChangeLogBlock)
{
    TStateGuard state{CoreState};
    IsPostgreSQL = false;
    // The quote in O'B is doubled, and the user is prefixed to the explanation as [ion]e. The
    // person's code 15 goes in without quotes.
    const QString block = PassModifOracleBlock(S("tmp_abc"), 7, {{15, S("ABC"), S("DEN"), S("O'B"), S("n"), S("e")}}, S("ion"));
    EXPECT_EQ(block, S("BEGIN\rInsert into Pass_MODIF (datamodif,persmodif,codmaster,tablename,fieldname,oldvalue,newvalue,explic)\r"
                       "Values (SysDate, 15,7,'ABC','DEN','O''B','n','[ion]e');\rCommit; END;"));
    // As that code stands unquoted in the statement, text that is not a number raises instead of
    // being written.
    EXPECT_THROW(PassModifOracleBlock(S("ABC"), 7, {{S("1 OR 1=1"), S("ABC"), S("D"), S(""), S(""), S("")}}, S("x")),
                 Exception);
    // Both the schema and the tmp_ prefix are removed and the rest is put in capitals.
    EXPECT_EQ(PassModifTableName(S("demo.tmp_linii")), S("LINII"));
    EXPECT_EQ(SQLCurrentTimestamp(), S("SysDate"));
    EXPECT_EQ(SQLToTimestampFunc(), S("TO_DATE"));
    // Switching the flag midway shows that both functions read it at each call.
    IsPostgreSQL = true;
    EXPECT_EQ(SQLCurrentTimestamp(), S("CURRENT_TIMESTAMP"));
    EXPECT_EQ(SQLToTimestampFunc(), S("TO_TIMESTAMP"));
    EXPECT_EQ(DesignerDataConnections.size(), 21u);
    // Index 20 is the last of the 21 entries, so adding or reordering entries affects both checks.
    EXPECT_STREQ(DesignerDataConnections[20].DisplayFields, "Simbol;Denumire");
}
