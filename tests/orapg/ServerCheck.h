#pragma once
// Translations run on the test server: a case is an Oracle routine or query
// (its parse tree), the calls that run its translation and the values Oracle
// gives for them, worked out from Oracle's documented semantics. Every case
// goes two ways: the product's own (the framework's OracleToPostgres, the
// parser agent answering the tree, the translator given the framework's
// current connection) and the tested one (a translator prepared by the
// test), each run on the server in a transaction undone after it.
#include "FakeParserAgent.h"
#include "OraPGTestSupport.h"
#include "OraTrees.h"

#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrUtils.h"
#include "framework/data/TavrSQLConnection.h"
#include "platform/DbTestSupport.h"
#include "support/StateGuard.h"
#include "tools/orapg/OraToPGStartup.h"

#include <functional>
#include <vector>

// One call of a translated routine and the value Oracle gives, as text
// ("<null>" for NULL, a number by its value); a statement run for its
// effect expects nothing.
struct TCall {
    QByteArray Sql;
    QByteArray Expected;
};

struct TCase {
    const char* Oracle; // the Oracle text, for the reader
    QString Tree;       // its parse tree: statements
    std::vector<TCall> Calls;
    // Set: the tested translator leaves the case to translate by hand,
    // naming this first among what it could not translate; so does the
    // product's way, unless the case has calls: then what the product's way
    // knows of the server (the tested translator not) is to give them.
    const char* Flag = nullptr;
};

inline void PrintTo(const TCase& c, std::ostream* os) { *os << c.Oracle; }

class TranslationOnServer : public PgTest {
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        if (IsSkipped())
            return;
        InitOraToPGUnit();
        // The framework's connection: a session of its own on the test's
        // schema, as the ERP's sessions work in the company's.
        FFramework = std::make_unique<TTavrSQLConnection>();
        SetTestDbParams(*FFramework);
        FFramework->Open();
        FFramework->ExecSQL(QStringLiteral("SET search_path TO %1, public").arg(Schema));
        CurrentSQLConnection = FFramework.get();
        FAgent = std::make_unique<FakeParserAgent>([this](const QByteArray&, bool) { return FAnswer; });
    }
    void TearDown() override
    {
        FAgent.reset();
        CurrentSQLConnection = nullptr;
        FFramework.reset();
        PgTest::TearDown();
    }

    // Sets up each case's translator before it translates (the tables and
    // routines it knows); the product's way is never prepared.
    std::function<void(TOracleToPostGre&)> PrepareTranslator;

    // The translation of the statements by t, prepared as the cases'
    // translators are, every one translated.
    QString Translated(const QString& statements, TOracleToPostGre& t)
    {
        t.SkemaOraVozive = QStringLiteral("VOZIVE");
        if (PrepareTranslator)
            PrepareTranslator(t);
        EXPECT_TRUE(t.LoadXml(OraTrees::Script(statements))) << t.ErrMessage().toStdString();
        t.XmlToPostgres();
        EXPECT_EQ(t.Netraduse(), QStringList()) << statements.left(300).toStdString();
        return LinesToText(t.PGOutput());
    }

    // The package Name, whose header declares Variables and whose body is
    // Body, translated by t's package driver (prepared as the cases'
    // translators are), every statement translated.
    QString TranslatedPackage(const QString& name, const QString& variables, const QString& body, TOracleToPostGre& t)
    {
        if (PrepareTranslator)
            PrepareTranslator(t);
        EXPECT_TRUE(t.OraPackageToPGFunctions(name, QStringLiteral("VOZIVE"),
                                              OraTrees::Script(OraTrees::PackageHeader(name, variables)),
                                              OraTrees::Script(body)))
            << t.ErrMessage().toStdString();
        EXPECT_EQ(t.Netraduse(), QStringList()) << body.left(300).toStdString();
        return LinesToText(t.PGOutput());
    }

    // The framework's translation of Oracle, the agent answering Tree: the
    // Oracle text itself when the translation failed.
    QString ProductTranslation(const QString& oracle, const QString& tree)
    {
        FAnswer = OraTrees::Script(tree);
        // An agent of the test's own may have stood in for this one.
        ParserExchangeFolder = FAgent->Folder();
        return OracleToPostgres(oracle);
    }

    QString Value(const QString& sql)
    {
        const QVariant v = Conn->ExecSQLScalar(
            QStringLiteral(
                "SELECT coalesce(CASE WHEN pg_typeof(v) = 'numeric'::regtype THEN trim_scale(v::text::numeric)::text "
                "ELSE v::text END, '<null>') FROM (%1) q(v)")
                .arg(sql));
        return v.toString();
    }

    // The routines of the case before: one of the same name and other
    // parameters would stay beside the new one.
    void DropRoutines()
    {
        Conn->ExecSQL(QStringLiteral(
            "DO $$DECLARE r record; BEGIN FOR r IN SELECT p.oid::regprocedure AS f FROM pg_proc p JOIN pg_namespace n "
            "ON n.oid = p.pronamespace WHERE n.nspname = current_schema() LOOP EXECUTE 'DROP FUNCTION ' || r.f; END LOOP; END$$"));
    }

    void Check(const TCase& c)
    {
        const QString oracle = QString::fromUtf8(c.Oracle);
        const QString product = ProductTranslation(oracle, c.Tree);
        TOracleToPostGre t;
        t.SkemaOraVozive = QStringLiteral("VOZIVE");
        if (PrepareTranslator)
            PrepareTranslator(t);
        EXPECT_TRUE(t.LoadXml(OraTrees::Script(c.Tree))) << t.ErrMessage().toStdString();
        t.XmlToPostgres();
        if (c.Flag) {
            EXPECT_TRUE(!t.Netraduse().isEmpty() && t.Netraduse()[0].startsWith(QString::fromUtf8(c.Flag)))
                << c.Oracle << "\n"
                << t.Netraduse().join(u'\n').toStdString();
            if (c.Calls.empty()) {
                EXPECT_EQ(product, oracle) << "the product's way translated " << c.Oracle;
            }
        } else {
            EXPECT_EQ(t.Netraduse(), QStringList()) << c.Oracle;
        }
        if (c.Flag && c.Calls.empty())
            return;
        if (product == oracle)
            ADD_FAILURE() << "the product's way left to translate by hand: " << c.Oracle;
        else
            Run(c, product, "product");
        if (!c.Flag)
            Run(c, LinesToText(t.PGOutput()), "tested");
    }

private:
    // The text loaded and the calls made in a transaction undone after.
    void Run(const TCase& c, const QString& pg, const char* way)
    {
        Conn->StartTransaction();
        Runs(c, pg, way);
        Conn->Rollback();
    }
    void Runs(const TCase& c, const QString& pg, const char* way)
    {
        try {
            DropRoutines();
            Conn->ExecSQL(pg);
        } catch (const Exception& e) {
            ADD_FAILURE() << way << ": " << c.Oracle << "\n" << e.Message().toStdString() << "\n" << pg.toStdString();
            return;
        }
        for (const TCall& call : c.Calls) {
            try {
                if (call.Expected.isEmpty())
                    Conn->ExecSQL(QString::fromUtf8(call.Sql));
                else
                    EXPECT_EQ(Value(QString::fromUtf8(call.Sql)), QString::fromUtf8(call.Expected))
                        << way << ": " << c.Oracle << "\n"
                        << call.Sql.constData();
            } catch (const Exception& e) {
                ADD_FAILURE() << way << ": " << c.Oracle << "\n"
                              << call.Sql.constData() << "\n"
                              << e.Message().toStdString() << "\n"
                              << pg.toStdString();
                return;
            }
        }
    }

    TStateGuard FCore{CoreState};
    std::unique_ptr<TTavrSQLConnection> FFramework;
    std::unique_ptr<FakeParserAgent> FAgent;
    QByteArray FAnswer;
};

// F(params) RETURN type IS BEGIN RETURN value; END; under the name F.
inline QString Returns(const QString& value, const char* type = "VARCHAR2", const QList<OraTrees::TParam>& params = {},
                       const QString& declarations = {}, const QString& before = {})
{
    return OraTrees::Function(QStringLiteral("F"), params, QString::fromLatin1(type), declarations,
                              before + OraTrees::Return(value));
}
