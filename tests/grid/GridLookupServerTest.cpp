// A lookup column over a data connection whose view is closed, or whose
// texts the server decodes: the cell shows what the server's decode function
// answers for the code. Each test has a schema of its own holding the decode
// function, its table and a count of the calls.
#include "data/ErpTestSupport.h"
#include "support/ProgramFormats.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include "framework/controls/ControlsState.h"
#include "framework/data/TavrDBGlobal.h"
#include "framework/grid/TavrDBGrid.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QImage>
#include <thread>
#include <gtest/gtest.h>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

const char* const Decoder = R"(
CREATE TABLE %1.pers (codpers integer PRIMARY KEY, nume varchar(40), prenume varchar(40));
INSERT INTO %1.pers VALUES (1, 'Popescu', 'Ion'), (2, 'Depozit 10', 'Ana');
CREATE TABLE %1.calls (n integer NOT NULL);
INSERT INTO %1.calls VALUES (0);
CREATE FUNCTION %1.pkg_decode_dodecode(p_table varchar, p_key varchar, p_fields varchar, p_value numeric)
RETURNS varchar LANGUAGE plpgsql AS $$
DECLARE
    r varchar;
BEGIN
    UPDATE %1.calls SET n = n + 1;
    EXECUTE format('SELECT (%s)::varchar FROM %1.%s WHERE %s = $1', p_fields, p_table, p_key) INTO r USING p_value;
    RETURN r;
END;
$$;
)";

class GridLookupServerTest : public ErpTest {
protected:
    void SetUp() override
    {
        ErpTest::SetUp();
        if (IsSkipped())
            return;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        Schema = S("zq_gridlookup_") + QString::fromLatin1(info->name()).toLower().left(40);
        TestDbAdmin(S("DROP SCHEMA IF EXISTS %1 CASCADE; CREATE SCHEMA %1 AUTHORIZATION %2")
                        .arg(Schema, TestDb(TestLogin::Erp).User));
        OpenCompany(Schema);
        Conn->ExecSQL(QString::fromLatin1(Decoder).arg(Schema));
        // The connection's view: its own texts differ from the server's.
        View.FieldDefs().Add(S("CODPERS"), ftInteger);
        View.FieldDefs().Add(S("NUME"), ftString, 40);
        View.FieldDefs().Add(S("PRENUME"), ftString, 40);
        ViewSource.SetDataSet(&View);
        ControlsState.LookupViewInfo = [this](TDataSource* Source, TControlsState::TLookupView& Info) {
            if (Source != &ViewSource)
                return false;
            Info.DecodeFromServer = FromServer;
            Info.DecodeTable = DecodeTable;
            return true;
        };
        Rows.FieldDefs().Add(S("COD"), ftLargeint);
        Rows.Open();
        for (const qint64 code : {1, 2, 1, 7})
            Rows.AppendRecord({code});
        Rows.First();
        RowSource.SetDataSet(&Rows);
        Grid.resize(260, 120);
        Grid.SetDataSource(&RowSource);
        Grid.show();
        Column = Grid.GetColumnByFieldName(S("COD"));
        Column->SetButtonStyle(cbsLookupOnly);
        Column->LookupSource = &ViewSource;
        Column->SetLookupField(S("CODPERS"));
        Column->SetLookupDisplay(S("NUME;PRENUME"));
        Column->SetWidth(180);
    }
    void TearDown() override
    {
        Grid.SetDataSource(nullptr);
        ErpTest::TearDown();
        if (!Schema.isEmpty())
            TestDbAdmin(S("DROP SCHEMA IF EXISTS %1 CASCADE").arg(Schema));
    }
    int Calls() { return Conn->ExecSQLScalar(S("SELECT n FROM %1.calls").arg(Schema)).toInt(); }
    void OpenView()
    {
        View.Open();
        View.AppendRecord({1, S("Local"), S("Unu")});
    }

    TStateGuard Controls{ControlsState};
    TProgramFormats Formats;
    QString Schema;
    bool FromServer = false;
    QString DecodeTable = S("pers");
    TMemTable View, Rows;
    TDataSource ViewSource, RowSource;
    TTavrDBGrid Grid;
    TTavrDBColumn* Column = nullptr;
};

} // namespace

TEST_F(GridLookupServerTest, AClosedOrServerDecodedViewTakesTheServersText)
{
    struct Case {
        bool Open, FromServer;
        const char* Table;
        const char* Separator;
        qint64 Code;
        const char* Text;
    } const cases[] = {
        {false, false, "pers", ";", 1, "Popescu;Ion"},
        {false, false, "pers", "#", 1, "Popescu\rIon"},     // the server breaks the line
        {false, false, "pers", ";", 9, ""},                 // no such code: the server's empty text
        {false, false, "", ";", 1, "?"},                    // nothing to decode with
        {true, true, "pers", ";", 1, "Popescu;Ion"},        // decoded although the view is open
        {true, false, "pers", ";", 1, "Local;Unu"},         // an open view gives its own row
        {true, false, "pers", ";", 5, "Cod inexistent: 5"}, // and names a code it lacks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Open << c.FromServer << c.Table << c.Code);
        if (c.Open && !View.Active())
            OpenView();
        FromServer = c.FromServer;
        DecodeTable = S(c.Table);
        Column->Separator = S(c.Separator);
        EXPECT_EQ(Column->GetLookupText(c.Code), S(c.Text));
    }
    // A live view is needed at all: a source without one shows "?".
    ViewSource.SetDataSet(nullptr);
    EXPECT_EQ(Column->GetLookupText(1), S("?"));
}

TEST_F(GridLookupServerTest, EachCodeIsAskedOnceAndPainted)
{
    const int before = Calls();
    // Rows 1, 2, 1, 7: codes 1 and 2 are asked once each, code 7 (no person)
    // once, however often the grid is painted.
    QImage shot(Grid.size(), QImage::Format_ARGB32);
    for (int i = 0; i < 2; ++i)
        Grid.render(&shot);
    EXPECT_EQ(Calls(), before + 3);
    QStringList shown;
    for (Rows.First(); !Rows.Eof(); Rows.Next())
        shown << Column->CellText();
    EXPECT_EQ(shown, (QStringList{S("Popescu;Ion"), S("Depozit 10;Ana"), S("Popescu;Ion"), QString()}));
    EXPECT_EQ(Calls(), before + 3);
    Rows.First();
    Grid.render(&shot);
    EXPECT_TRUE(shot.save(ArtifactFile(S("grid_lookup_server.png"))));
}

// The server cannot be asked while the session is taken (a wait under way on
// it, work lent to a worker): the cell shows no text then, and asks again
// the next time it is drawn, instead of keeping the blank for good.
TEST_F(GridLookupServerTest, ATextTheServerDidNotGiveIsAskedAgain)
{
    Rows.First();
    const TField* code = Rows.FieldByName(S("COD"));
    std::thread elsewhere([] {});
    const std::thread::id other = elsewhere.get_id();
    elsewhere.join();
    Conn->LendTo(other);
    const QString whileTaken = Column->GetCachedLookupText(code);
    Conn->LendTo(std::thread::id());
    EXPECT_EQ(whileTaken, QString());
    EXPECT_EQ(Column->GetCachedLookupText(code), S("Popescu;Ion"));
}
