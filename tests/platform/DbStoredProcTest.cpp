/*
 * Runs TDBStoredProc against routines created on a live PostgreSQL server and checks that
 * preparing one fills its parameter list from the server's own description. Every test starts in
 * the schema PgTest makes, to which the fixture adds its routines. Proc then hands back a
 * component that is connected, named and prepared. The tests set inputs, call ExecProc or Open,
 * and read the outputs from the same parameter list.
 */
#include "DbTestSupport.h"
#include "platform/db/DbStoredProc.h"
#include "platform/dataset/Field.h"

class DbStoredProc : public PgTest {
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        // A skip in the base SetUp only returns from that function, and Conn is still null then,
        // so going on would dereference it.
        if (IsSkipped())
            return;
        Conn->ExecSQL(QStringLiteral(R"(
CREATE FUNCTION pkg_decode_dodecode(ptabela varchar, pcamp varchar, pexpr text, pcod numeric) RETURNS varchar
  LANGUAGE sql AS $$ SELECT ptabela || '/' || pcamp || '/' || pexpr || '/' || pcod::text $$;
CREATE FUNCTION pkg_calc(a int, INOUT b numeric, OUT suma numeric, OUT zi date)
  LANGUAGE plpgsql AS $$ BEGIN suma := a + b; b := b * 2; zi := DATE '2026-12-12'; END $$;
CREATE PROCEDURE pkg_post(pcod numeric, INOUT pstare int, OUT pmesaj varchar)
  LANGUAGE plpgsql AS $$ BEGIN pstare := pstare + 1; pmesaj := 'salvat ' || pcod; END $$;
CREATE FUNCTION pkg_lista(n int) RETURNS TABLE (cod int, den text)
  LANGUAGE sql AS $$ SELECT g, 'linia ' || g FROM generate_series(1, n) g $$;
CREATE FUNCTION nimic() RETURNS void LANGUAGE sql AS $$ SELECT $$;
)"));
    }
    // Prepare needs the connection and the name first, so the order here matters. The component
    // borrows Conn; as a local of the test body it is gone before TearDown uses the connection.
    std::unique_ptr<TDBStoredProc> Proc(const QString& name)
    {
        auto p = std::make_unique<TDBStoredProc>();
        p->SetConnection(Conn.get());
        p->SetStoredProcName(name);
        p->Prepare();
        return p;
    }
};

TEST_F(DbStoredProc, FunctionResultIsParameterZero)
{
    // The schema was created in lower case, so the upper-case name resolves only if case is
    // ignored.
    auto p = Proc(Schema.toUpper() + QStringLiteral(".PKG_DECODE_DODECODE"));
    ASSERT_EQ(p->Params().Count(), 5);
    const char* names[] = {"RESULT", "ptabela", "pcamp", "pexpr", "pcod"};
    const TParamType kinds[] = {ptResult, ptInput, ptInput, ptInput, ptInput};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(p->Params()[i].Name(), QLatin1String(names[i]));
        EXPECT_EQ(p->Params()[i].ParamType(), kinds[i]);
    }
    EXPECT_EQ(p->Params()[4].DataType(), ftFMTBcd);
    p->Params()[1].SetValue(QStringLiteral("NPART"));
    p->Params()[2].SetValue(QStringLiteral("CODPART"));
    // The quotes and bars must arrive as plain text: the function joins this value to the others
    // and never runs it.
    p->Params()[3].SetValue(QStringLiteral("DEN_PART || ';' || CUI"));
    // Twelve digits do not fit a 32-bit integer, and the text built from them must show them all.
    p->Params()[4].SetAsBCD(qlonglong(123456789012LL));
    p->ExecProc();
    EXPECT_EQ(p->Params()[0].AsString(), QStringLiteral("NPART/CODPART/DEN_PART || ';' || CUI/123456789012"));
}

TEST_F(DbStoredProc, OutAndInOutValuesComeBack)
{
    auto f = Proc(QStringLiteral("pkg_calc"));
    ASSERT_EQ(f->Params().Count(), 4);
    EXPECT_EQ(f->ParamByName(QStringLiteral("a")).ParamType(), ptInput);
    EXPECT_EQ(f->ParamByName(QStringLiteral("b")).ParamType(), ptInputOutput);
    EXPECT_EQ(f->ParamByName(QStringLiteral("suma")).ParamType(), ptOutput);
    EXPECT_EQ(f->ParamByName(QStringLiteral("zi")).DataType(), ftDate);
    f->ParamByName(QStringLiteral("a")).SetAsInteger(2);
    f->ParamByName(QStringLiteral("b")).SetAsBCD(1.25);
    // The body adds before it doubles b: suma is 2 + 1.25 = 3.25, then b becomes 2.5.
    f->ExecProc();
    EXPECT_DOUBLE_EQ(f->ParamByName(QStringLiteral("suma")).AsFloat(), 3.25);
    EXPECT_DOUBLE_EQ(f->ParamByName(QStringLiteral("b")).AsFloat(), 2.5);
    EXPECT_EQ(f->ParamByName(QStringLiteral("zi")).AsDate(), QDate(2026, 12, 12));

    // PostgreSQL does not run a procedure from a SELECT, so the same ExecProc has to cope with
    // both kinds of routine.
    auto p = Proc(QStringLiteral("PKG_POST"));
    ASSERT_EQ(p->Params().Count(), 3);
    EXPECT_EQ(p->ParamByName(QStringLiteral("pmesaj")).ParamType(), ptOutput);
    p->ParamByName(QStringLiteral("pcod")).SetAsBCD(qlonglong(42));
    p->ParamByName(QStringLiteral("pstare")).SetAsInteger(7);
    p->ExecProc();
    EXPECT_EQ(p->ParamByName(QStringLiteral("pstare")).AsInteger(), 8);
    EXPECT_EQ(p->ParamByName(QStringLiteral("pmesaj")).AsString(), QStringLiteral("salvat 42"));

    // A void function gets no RESULT parameter, so the list is empty.
    auto v = Proc(QStringLiteral("nimic"));
    EXPECT_EQ(v->Params().Count(), 0);
    v->ExecProc();
}

TEST_F(DbStoredProc, SetReturningFunctionOpensAsRows)
{
    auto p = Proc(QStringLiteral("pkg_lista"));
    ASSERT_EQ(p->Params().Count(), 3);
    p->ParamByName(QStringLiteral("n")).SetAsInteger(3);
    p->Open();
    EXPECT_EQ(p->RecordCount(), 3);
    p->Last();
    EXPECT_EQ(p->FieldByName(QStringLiteral("den"))->AsString(), QStringLiteral("linia 3"));
}

TEST_F(DbStoredProc, UnknownRoutineIsAClearError)
{
    auto p = std::make_unique<TDBStoredProc>();
    p->SetConnection(Conn.get());
    p->SetStoredProcName(QStringLiteral("RAVUVIVIV.PKG_NU_EXISTA"));
    // The message itself is checked, which EXPECT_THROW cannot do; it must quote the name as it
    // was given.
    try {
        p->Prepare();
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String("Stored procedure 'RAVUVIVIV.PKG_NU_EXISTA' not found"))) << qPrintable(e.Message());
    }
    // A routine in another schema is not found without its schema.
    Conn->ExecSQL(QStringLiteral("CREATE SCHEMA %1_x; CREATE FUNCTION %1_x.ascunsa() RETURNS int LANGUAGE sql AS $$ SELECT 1 $$").arg(Schema));
    // The search path holds only the test's schema and public, so the bare name cannot resolve.
    // The component is reused after its failed Prepare.
    p->SetStoredProcName(QStringLiteral("ascunsa"));
    EXPECT_THROW(p->Prepare(), EDatabaseError);
    p->SetStoredProcName(Schema + QStringLiteral("_X.ASCUNSA"));
    p->Prepare();
    p->ExecProc();
    EXPECT_EQ(p->Params()[0].AsInteger(), 1);
    // TearDown drops only the test's own schema, so this one must go here.
    Conn->ExecSQL(QStringLiteral("DROP SCHEMA %1_x CASCADE").arg(Schema));
}
