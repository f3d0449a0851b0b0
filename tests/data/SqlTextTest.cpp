/*
 * Checks the helpers that reshape SQL text for PostgreSQL or Oracle: package calls, blocks, schema
 * names, quoting and autonomous transactions. The direct command test chains two of them,
 * expanding the owner before PgDirectCommand wraps the block. Further tests cover address texts,
 * copying session variables, debugger calls with null pointers and the archive key.
 */
#include "framework/data/TavrDebugger.h"
#include "framework/data/TavrDocArchiveKey.h"
#include "framework/data/TavrSessionVars.h"
#include "framework/data/TavrSqlText.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

TEST(SqlText, PGProcName)
{
    struct Case { const char* in; const char* out; };
    // The dot that ends a PKG_ name becomes an underscore, while the dot after a schema stays:
    // FIRMA1.PKG_X.PROC gives FIRMA1.PKG_X_PROC. A lower-case pkg_ comes back in capitals with the
    // rest unchanged, and PKG_ with nothing after it is left alone.
    const Case cases[] = {
        {"PKG_X.PROC", "PKG_X_PROC"},
        {"FIRMA1.PKG_X.PROC", "FIRMA1.PKG_X_PROC"},
        {"pkg_x.proc", "PKG_x_proc"},
        {"SELECT 1 FROM T", "SELECT 1 FROM T"},
        {"BEGIN PKG_A.P1; PKG_B.P2; END;", "BEGIN PKG_A_P1; PKG_B_P2; END;"},
        {"PKG_", "PKG_"},
        {"x.PKG_", "x.PKG_"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PGProcName(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(SqlText, DirectCommandOnPostgreSQL)
{
    // Starts as true so that the false checked below must have been written by the call.
    bool autonomous = true;
    const QString owner = ExpandOwner(QStringLiteral("BEGIN <OWNER>.PKG_A.P(<NULL> 1); END;"), QStringLiteral("FIRMA1"), true);
    EXPECT_EQ(PgDirectCommand(owner, false, autonomous),
              QStringLiteral(" DO LANGUAGE plpgsql $$ \rBEGIN \"firma1\".PKG_A_P(Null, 1); END;\r $$; "));
    EXPECT_FALSE(autonomous);
    // The test looks for BEGIN anywhere, even inside a column name.
    EXPECT_TRUE(PgDirectCommand(QStringLiteral("UPDATE T SET DATA_BEGIN = 1"), false, autonomous).startsWith(QStringLiteral(" DO LANGUAGE")));
    // With the second argument true the text passes through without the DO wrapper, although it
    // holds BEGIN.
    EXPECT_EQ(PgDirectCommand(QStringLiteral("UPDATE T SET DATA_BEGIN = 1"), true, autonomous), QStringLiteral("UPDATE T SET DATA_BEGIN = 1"));
    EXPECT_EQ(PgDirectCommand(QStringLiteral("<perform> f()"), false, autonomous), QStringLiteral(" PERFORM  f()"));
    EXPECT_EQ(OraDirectCommand(QStringLiteral("BEGIN <PERFORM>f(<null>1); END;"), false), QStringLiteral("BEGIN f(1); END;"));
    // Case, outer spaces and a closing semicolon are ignored, but one more word makes it a
    // different command.
    EXPECT_TRUE(IsBareCommand(QStringLiteral(" commit; "), QStringLiteral("COMMIT")));
    EXPECT_TRUE(IsBareCommand(QStringLiteral("set role dba"), QStringLiteral("SET ROLE DBA")));
    EXPECT_FALSE(IsBareCommand(QStringLiteral("COMMIT WORK"), QStringLiteral("COMMIT")));
}

TEST(SqlText, StripAutonomousTransaction)
{
    QString block = QStringLiteral("DECLARE PRAGMA AUTONOMOUS_TRANSACTION; BEGIN INSERT INTO T VALUES (1); COMMIT; END;");
    EXPECT_TRUE(StripAutonomousTransaction(block));
    EXPECT_EQ(block, QStringLiteral(" BEGIN INSERT INTO T VALUES (1);  END;"));

    QString plain = QStringLiteral("BEGIN NULL; END;");
    EXPECT_FALSE(StripAutonomousTransaction(plain));
    EXPECT_EQ(plain, QStringLiteral("BEGIN NULL; END;"));

    // Texts without the expected pieces are changed safely, never past their ends.
    for (const char* odd : {"AUTONOMOUS_TRANSACTION", "x PRAGMA AUTONOMOUS_TRANSACTION", "COMMIT AUTONOMOUS_TRANSACTION;"}) {
        QString t = QString::fromUtf8(odd);
        EXPECT_TRUE(StripAutonomousTransaction(t)) << odd;
    }
}

// The schema macro names a schema and nothing else, folded as the server
// folds the bare name: PostgreSQL lowers only A to Z, Oracle raises all.
TEST(SqlText, SchemaSettingsNeverBreakOutOfTheStatement)
{
    struct Case {
        const char* Admin;
        bool Postgres;
        const char* Sent;
    } cases[] = {
        {"Demo", true, "SELECT * FROM \"demo\".ngest"},
        {" demo ", true, "SELECT * FROM \"demo\".ngest"},
        {"Demo", false, "SELECT * FROM \"DEMO\".ngest"},
        {"ȘCOALA", true, "SELECT * FROM \"Școala\".ngest"},
        {"școala", false, "SELECT * FROM \"ȘCOALA\".ngest"},
        {"x.ngest; DROP TABLE t; --", true, "SELECT * FROM \"x.ngest; drop table t; --\".ngest"},
        {"a\"b", true, "SELECT * FROM \"a\"\"b\".ngest"},
    };
    // The setting is trimmed, folded and put in double quotes, with inner quotes doubled, so
    // semicolons and dashes stay part of the name.
    for (const Case& c : cases)
        EXPECT_EQ(ExpandOwner(QStringLiteral("SELECT * FROM <owner>.ngest"), QString::fromUtf8(c.Admin), c.Postgres),
                  QString::fromUtf8(c.Sent))
            << c.Admin;
    EXPECT_EQ(FoldPgIdentifier(QStringLiteral("AbcȘĂÎ_Z9")), QStringLiteral("abcȘĂÎ_z9"));
    EXPECT_EQ(SqlQuoted(QStringLiteral("O'Hara")), QStringLiteral("'O''Hara'"));
}

TEST(SessionVars, HeaderTextsAndClone)
{
    EXPECT_EQ(PadPostalCode(QStringLiteral("1234")), QStringLiteral("001234"));
    EXPECT_EQ(PadPostalCode(QStringLiteral("1234567")), QStringLiteral("1234567"));
    EXPECT_EQ(PadPostalCode(QString()), QString());
    // The sector is added, and the town trimmed and raised, only for Bucuresti with a sector
    // given; otherwise the town comes back as it was.
    EXPECT_EQ(TownWithSector(QStringLiteral(" Bucuresti "), QStringLiteral("3")), QStringLiteral("BUCURESTI SECTOR 3"));
    EXPECT_EQ(TownWithSector(QStringLiteral("Cluj"), QStringLiteral("3")), QStringLiteral("Cluj"));
    EXPECT_EQ(TownWithSector(QStringLiteral("Bucuresti"), QString()), QStringLiteral("Bucuresti"));

    TVariabileSesiune source, target;
    source.g_sUser = QStringLiteral("ION");
    source.SysNumeFirma = QStringLiteral("Firma SRL");
    source.SysCodSwift = QStringLiteral("SWIFT");
    source.AnLucru = 2026;
    target.SysCodSwift = QStringLiteral("KEEP");
    // The target comes first. Not every field is copied: SysCodSwift keeps the target's KEEP, and
    // the 2026 in AnLucru does not replace the target's 0.
    CloneVariabileSesiune(target, source);
    EXPECT_EQ(target.g_sUser, QStringLiteral("ION"));
    EXPECT_EQ(target.SysNumeFirma, QStringLiteral("Firma SRL"));
    EXPECT_EQ(target.SysCodSwift, QStringLiteral("KEEP"));
    EXPECT_EQ(target.AnLucru, 0);
}

TEST(Debugger, IntegerTextAndSilentFacade)
{
    // Written as a subtraction because 2147483648 does not fit a 32-bit int; the minus sign and
    // ten digits make 11 characters.
    EXPECT_EQ(LongToShortStr(-2147483647 - 1).size(), 11);
    EXPECT_EQ(LongToShortStr(0), QStringLiteral("0"));
    TTavrDebugger::Attach(nullptr);
    TTavrDebugger::LogFunctionStart(nullptr, QStringLiteral("Create"));
    TTavrDebugger::LogFunctionEnd(nullptr);
    TTavrDebugger::Detach(nullptr);
    EXPECT_EQ(TTavrDebugger::GetDebugger(), nullptr);
}

TEST(DocArchiveKey, HashChainAndCaching)
{
    // One round is the plain SHA-256 of the seed's hex text and the word.
    EXPECT_EQ(BuildDocArchiveKey(QByteArray(1, '\x01'), QStringLiteral("ABCDE"), 1),
              QString::fromLatin1(QCryptographicHash::hash("01ABCDE", QCryptographicHash::Sha256).toHex().toUpper()));
    const QString key = DocArchiveKey();
    // SHA-256 gives 32 bytes, written as two hex digits each, hence 64 characters.
    EXPECT_EQ(key.size(), 64);
    EXPECT_EQ(key, key.toUpper());
    EXPECT_EQ(DocArchiveKey(), key);
}
