// Checking a document before it is posted: the provider tables of the
// fixture, rules over local SQL and against the server, the values of the
// rule markers, extension fields, and the rule editor's test and actions.
#include "DocTestSupport.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/data/TavrDBValidation.h"
#include "framework/data/TavrUserRights.h"

#include <gtest/gtest.h>

namespace {
// One message as the view hook received it. In these tests Kind is 0 for errors and 2 for
// warnings.
struct Shown {
    QString Text, Heading;
    int Kind;
};
} // namespace

// Puts the three provider tables and a recording message hook around the document of DocTest. A
// test adds rules, posts through PostEdited() and reads ShownList; Answer is what the user would
// have clicked.
class ValidationTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        // A skip in the base SetUp() returns only from that function, so it is asked for here
        // before the connection is used.
        if (IsSkipped())
            return;
        Rules.SetConnection(Conn.get());
        // Left closed, unlike the other two tables, so that the rules a test inserts are there
        // when the check opens it. The order by codvalidare is the order of insertion, as
        // AddRule() numbers upwards.
        Rules.SetSQL(QStringLiteral("SELECT * FROM ravuviviv.zq_validari ORDER BY codvalidare"));
        DocTypes.SetConnection(Conn.get());
        DocTypes.SetSQL(QStringLiteral("SELECT * FROM ravuviviv.zq_tipdoc_validari"));
        DocTypes.Open();
        Definitions.SetConnection(Conn.get());
        Definitions.SetSQL(QStringLiteral("SELECT * FROM ravuviviv.zq_ext_campuri"));
        Definitions.Open();
        // The providers only lend the fixture's tables, which stay members of the fixture.
        GetValidationSQLTable = [this](bool) { return &Rules; };
        GetValidationDocTypesTable = [this](bool) { return &DocTypes; };
        GetExtensionFieldsTable = [this](bool) { return &Definitions; };
        // Stands in for the message window: it records the text and returns at once, so no test
        // waits for a person.
        ShowViewFrmHook = [this](const QString& text, const QString& heading, int kind) {
            ShownList.append({text, heading, kind});
            return Answer;
        };
        Master->OnValidatePost = [](QObject*, bool&) {};
    }
    // Kind 1 runs over the local copy of the document, kind 2 on the server. Sub-kind 2 is an
    // error, 1 a warning and 0 an action, which is found by its action number and the document
    // type.
    void AddRule(int kind, int subKind, const QString& sql, const QString& message, int docType = 200, int action = 0)
    {
        // The values go in by position, so their order must match the table's columns: the SQL
        // text is column 5, counted from 0, as the rule editor test reads it. On an empty table
        // coalesce makes the first number 1.
        Conn->ExecSQL(QStringLiteral("INSERT INTO ravuviviv.zq_validari VALUES ((SELECT coalesce(max(codvalidare), 0) + 1 "
                                     "FROM ravuviviv.zq_validari), :t, :k, :s, :a, :q, :m)"),
                      {docType, kind, subKind, action, sql, message});
        // An open rule table would still hold the rows from before the insert, so it is closed and
        // read again at the next check.
        if (Rules.Active())
            Rules.Close();
        Master->ResetReplaceFldList();
    }
    void ClearRules()
    {
        Conn->ExecSQL(QStringLiteral("DELETE FROM ravuviviv.zq_validari"));
        if (Rules.Active())
            Rules.Close();
        Master->ResetReplaceFldList();
    }
    // Edits document 1 and posts it; true when it was written.
    bool PostEdited(const std::function<void()>& change = {})
    {
        if (!Master->Active())
            Master->Open();
        Master->NetEdit();
        if (change)
            change();
        // Cleared after the change, so that the calls looked at below are those of the posting
        // alone.
        ClearCalls();
        try {
            Master->NetPost();
        } catch (const EAbort&) {
            // A refusal must come before anything is sent. The cancel then takes the master out of
            // its edit, so that the same test can call PostEdited() again. Exceptions other than
            // EAbort pass through and fail the test.
            EXPECT_FALSE(Calls().join(QLatin1Char(' ')).contains(QStringLiteral("POST")));
            Master->NetCancel();
            return false;
        }
        return true;
    }

    TTavrDBSQLTable Rules, DocTypes, Definitions;
    QList<Shown> ShownList;
    int Answer = mrOk;
};

// Only the provider of the extension fields is taken away, yet the rule is not applied either,
// although it returns a row for every document.
TEST_F(ValidationTest, WithoutProvidersEveryDocumentPasses)
{
    GetExtensionFieldsTable = nullptr;
    AddRule(2, 2, QStringLiteral("SELECT 'refuzat' AS M"), QStringLiteral("<M>"));
    EXPECT_TRUE(PostEdited());
    EXPECT_TRUE(ShownList.isEmpty());
}

TEST_F(ValidationTest, AnErrorRuleAbortsThePostWithSortedUniqueMessages)
{
    // The rules yield Beta, Alfa and Alfa again, and the message lists Alfa and Beta once each.
    // The marker <m> finds the column M, so case does not matter. All errors are gathered into one
    // message instead of stopping at the first.
    AddRule(2, 2, QStringLiteral("SELECT 'Beta' AS M UNION ALL SELECT 'Alfa'"), QStringLiteral("<m> lipsa"));
    AddRule(2, 2, QStringLiteral("SELECT 'Alfa' AS M WHERE <ZQDOC.CODDOC> = 1"), QStringLiteral("<M> lipsa"));
    EXPECT_FALSE(PostEdited());
    ASSERT_EQ(ShownList.size(), 1);
    EXPECT_EQ(ShownList[0].Text, QStringLiteral("\r\nAlfa lipsa\r\nBeta lipsa\r\n"));
    EXPECT_EQ(ShownList[0].Heading, QStringLiteral("Error!"));
    EXPECT_EQ(ShownList[0].Kind, 0);
}

TEST_F(ValidationTest, WarningsAbortOnlyWhenTheUserDoesNotConfirm)
{
    AddRule(2, 1, QStringLiteral("SELECT 'Atentie la ' || nrdoc AS M FROM zqdoc WHERE coddoc = <ZQDOC.CODDOC>"),
            QStringLiteral("<M>"));
    EXPECT_TRUE(PostEdited());
    ASSERT_EQ(ShownList.size(), 1);
    EXPECT_EQ(ShownList[0].Text, QStringLiteral("\r\nAtentie la F-001\r\n"));
    EXPECT_EQ(ShownList[0].Heading, QStringLiteral("Warning!"));
    EXPECT_EQ(ShownList[0].Kind, 2);
    // The rule is still stored and only the answer changes, so the same warning now stops the
    // post.
    Answer = mrCancel;
    EXPECT_FALSE(PostEdited());
}

TEST_F(ValidationTest, MarkerValuesAreBoundNeverSpliced)
{
    CurrentUserCode = 15;
    // A rule that returns a row refuses the document, so refused says whether the condition must
    // hold for the values set below.
    struct Case { const char* obs; bool nullPartner; const char* rule; bool refused; };
    const Case cases[] = {
        // A quote in a value is just a character of it.
        {"O'Brien", false, "SELECT 'x' AS M WHERE <ZQDOC.OBS> = 'O''Brien'", true},
        // Spliced into the text, this value would match every document.
        {"x' OR '1'='1", false, "SELECT 'x' AS M FROM zqdoc WHERE obs = <ZQDOC.OBS>", false},
        // The user markers, in any case.
        {"u", false, "SELECT 'x' AS M WHERE <user_id> = 15 AND <User_Group> = 0 AND <ZQDOC.CODPART> = 7", true},
        // A null number is 0.
        {"u", true, "SELECT 'x' AS M WHERE <ZQDOC.CODPART> = 0", true},
        // Both marker forms of one numeric field get the same value.
        {"n", false, "SELECT 'x' AS M WHERE <<ZQDOC.TOTAL>> = 12.5 AND <<zqdoc.total>> * 2 = 25", true},
        {"n", false, "SELECT 'x' AS M WHERE <ZQDOC.TOTAL> = 12.5 AND <<ZQDOC.TOTAL>> * 2 = 25", true},
        {"d", false, "SELECT 'x' AS M WHERE <ZQDOC.DATADOC> = timestamp '2024-03-05 10:30'", true},
    };
    for (const Case& c : cases) {
        // The rule of the case before would otherwise still run and could refuse this document.
        ClearRules();
        AddRule(2, 2, QString::fromUtf8(c.rule), QStringLiteral("<M>"));
        ShownList.clear();
        const bool posted = PostEdited([&] {
            // The values are set in the open edit and not yet written, so the markers must take
            // them from the master's record and not from the server.
            Master->FieldByName(QStringLiteral("obs"))->SetAsString(QString::fromUtf8(c.obs));
            Master->FieldByName(QStringLiteral("total"))->SetAsFloat(12.5);
            if (c.nullPartner)
                Master->FieldByName(QStringLiteral("codpart"))->Clear();
        });
        EXPECT_EQ(!posted, c.refused) << c.rule;
    }
    // The values never reached the server as text.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM demo.zqdoc WHERE obs LIKE '%OR%'")).toInt(), 1);
}

TEST_F(ValidationTest, BracketSubQueriesRunOverTheDocumentCopy)
{
    struct Case { const char* rule; const char* message; };
    // The bracket runs locally and its result takes its place in the text. With the document's two
    // lines the first rule ends in 2 = 2; in the second no line is named like the document number,
    // so it ends in 0 = 0 and also returns a row.
    const Case cases[] = {
        // Only the bracket is replaced: the literal keeps its case.
        {"SELECT 'Are Linii' AS M WHERE [SELECT count(*) FROM ZQDOC_LINII] = 2", "Are Linii"},
        {"SELECT 'x' AS M WHERE [SELECT count(*) FROM ZQDOC_LINII WHERE den = <ZQDOC.NRDOC>] = 0", "x"},
        // A "]" before any "[" and a "[" without a "]" end the evaluation.
        {"SELECT ']' AS M WHERE [SELECT 1] = 1", "]"},
        {"SELECT 'a[b' AS M", "a[b"},
    };
    for (const Case& c : cases) {
        ClearRules();
        AddRule(2, 2, QString::fromUtf8(c.rule), QStringLiteral("<M>"));
        ShownList.clear();
        EXPECT_FALSE(PostEdited()) << c.rule;
        ASSERT_EQ(ShownList.size(), 1) << c.rule;
        EXPECT_EQ(ShownList[0].Text, QStringLiteral("\r\n") + QString::fromUtf8(c.message) + QStringLiteral("\r\n"));
    }
}

TEST_F(ValidationTest, LocalRulesSeeTheLinesBeingEdited)
{
    AddRule(1, 2, QStringLiteral("SELECT den AS D FROM ZQDOC_LINII WHERE pret < 6 ORDER BY den"),
            QStringLiteral("Pret mic: <D>"));
    EXPECT_FALSE(PostEdited([&] {
        Lines->First();
        // The line stays in edit with the price 9, without a post of its own. The rule must
        // already see the 9, so only the other line is reported as below 6.
        Lines->Edit();
        Lines->FieldByName(QStringLiteral("pret"))->SetAsFloat(9);
    }));
    ASSERT_EQ(ShownList.size(), 1);
    EXPECT_EQ(ShownList[0].Text, QStringLiteral("\r\nPret mic: Piulita M6\r\n"));
}

TEST_F(ValidationTest, MandatoryExtensionFields)
{
    auto extension = MakeLines(Master.get(), QStringLiteral("TblExt"), QStringLiteral("TMP_ZQDOC_EXT"));
    extension->UpdateOptions().KeyFields = QStringLiteral("codext");
    Master->Open();
    Master->SetTblExtensie(extension.get());
    EXPECT_TRUE(PostEdited());
    Master->SetTblExtensie(extension.get());
    EXPECT_FALSE(PostEdited([&] {
        extension->Edit();
        // A null text and a zero number both count as not filled in, so both captions appear in
        // the message.
        extension->FieldByName(QStringLiteral("contract"))->Clear();
        extension->FieldByName(QStringLiteral("termen"))->SetAsInteger(0);
    }));
    ASSERT_EQ(ShownList.size(), 1);
    EXPECT_EQ(ShownList[0].Text,
              QStringLiteral("EXTMaster: ( ZQDOC_EXT ) ``Nu ai completat campurile:\r\nContract\r\nTermen de plata\r\n"));
    EXPECT_EQ(ShownList[0].Heading, QStringLiteral("Error: ExtensionValidate"));

    // From document type 1001 on the master's own fields are checked.
    ShownList.clear();
    // Detached so that the master's own fields are looked at, and because this local table is
    // destroyed before the master. An empty string counts as missing here, like the null above.
    Master->SetTblExtensie(nullptr);
    Master->TipDocTbl = 1500;
    EXPECT_FALSE(PostEdited([&] { Master->FieldByName(QStringLiteral("nrdoc"))->SetAsString(QString()); }));
    ASSERT_EQ(ShownList.size(), 1);
    EXPECT_EQ(ShownList[0].Text, QStringLiteral("Master: ( ZQDOC ) ``Nu ai completat campurile:\r\nNumar document\r\n"));
}

TEST_F(ValidationTest, RuleEditorTestAndDocumentActions)
{
    Master->TipDocTbl = 1500;
    View->GoTo(3);
    Master->Open();
    // A local rule with COALESCE is refused before it runs.
    AddRule(1, 1, QStringLiteral("SELECT COALESCE(FROM"), QString(), 1500);
    // The three leading characters are the bytes of a UTF-8 byte-order mark, each read as a
    // character of its own.
    AddRule(2, 1, QStringLiteral("\u00EF\u00BB\u00BFSELECT nrdoc FROM zqdoc WHERE coddoc = <ZQDOC.CODDOC>"), QString(), 1500);
    AddRule(2, 1, QStringLiteral("SELECT * FROM tabela_inexistenta"), QString(), 1500);
    TTavrDBSQLTable row;
    row.SetConnection(Conn.get());
    row.SetSQL(QStringLiteral("SELECT * FROM ravuviviv.zq_validari ORDER BY codvalidare"));
    // The test of a rule can change its stored text, so this table is told which table and key its
    // edits belong to.
    row.UpdateOptions().UpdateTableName = QStringLiteral("ravuviviv.zq_validari");
    row.UpdateOptions().KeyFields = QStringLiteral("codvalidare");
    row.Open();
    Master->TestSQLValidare(&row);
    row.Next();
    Master->TestSQLValidare(&row);
    // The byte-order mark was taken out of the stored rule.
    EXPECT_EQ(row.Fields()[5]->AsString(), QStringLiteral("SELECT nrdoc FROM zqdoc WHERE coddoc = <ZQDOC.CODDOC>"));
    // One change in all: the refused first rule was left as it was, and its refusal raised no
    // exception.
    EXPECT_EQ(row.ChangeCount(), 1);
    row.Next();
    // This rule does reach the server, whose error comes out to the caller.
    EXPECT_THROW(Master->TestSQLValidare(&row), EDatabaseError);

    // Actions: per line of the main detail when the SQL names it.
    ClearRules();
    Master->MainDetail = Lines.get();
    // The line's fields are named here, so the rule runs once per line: the document's only line
    // gives Saiba and 3 * 2 = 6. The next rule names only the header and runs once.
    AddRule(2, 0, QStringLiteral("SELECT <ZQDOC_LINII.DEN> AS den, <ZQDOC_LINII.CANTITATE> * 2 AS dublu"), QStringLiteral("Dublat"),
            1500, 7);
    AddRule(2, 0, QStringLiteral("SELECT nrdoc AS den, 0 AS dublu FROM zqdoc WHERE coddoc = <ZQDOC.CODDOC>"),
            QStringLiteral("Antet"), 1500, 7);
    AddRule(1, 0, QStringLiteral("SELECT count(*) AS n FROM ZQDOC_LINII"), QStringLiteral("Local"), 1500, 8);
    QString mesaj;
    // The caller owns the returned table. It holds the rows of both rules of action 7 in rule
    // order, while mesaj keeps the message of the last one.
    std::unique_ptr<TMemTable> rows(Master->CursorFromDesignSQL(7, mesaj));
    EXPECT_EQ(mesaj, QStringLiteral("Antet"));
    ASSERT_EQ(rows->RecordCount(), 2);
    rows->First();
    EXPECT_EQ(rows->Fields()[0]->AsString(), QStringLiteral("Saiba"));
    EXPECT_EQ(rows->Fields()[1]->AsFloat(), 6.0);
    rows->Next();
    EXPECT_EQ(rows->Fields()[0]->AsString(), QStringLiteral("C-001"));
    rows.reset(Master->CursorFromDesignSQL(8, mesaj));
    EXPECT_EQ(mesaj, QStringLiteral("Local"));
    EXPECT_EQ(rows->Fields()[0]->AsInteger(), 1);
    // An action without rules still returns a table, but one that is not open, with "?" as its
    // message.
    rows.reset(Master->CursorFromDesignSQL(99, mesaj));
    EXPECT_EQ(mesaj, QStringLiteral("?"));
    EXPECT_FALSE(rows->Active());
}
