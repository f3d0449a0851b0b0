#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/data/DataStartup.h"
#include "framework/data/TavrGlobalException.h"
#include "framework/core/TavrHolder.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"

#include "support/StateGuard.h"
#include "support/TestSupport.h"
#include "platform/PlatformState.h"

#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {
QString Shown(const QString& message)
{
    TTavrGlobalException handler;
    return handler.MessageFor(Exception(message));
}
} // namespace

TEST(GlobalException, OracleErrors)
{
    TStateGuard state{CoreState, DataState};
    struct Case { const char* raw; const char* shown; };
    const Case cases[] = {
        {"[FireDAC][Phys][Ora] ORA-00054: resource busy", "Aceasta inregistrare este blocata si nu poate fi editata "},
        {"ORA-00060: deadlock detected", "A aparut un conflict cu o alta tranzactie la salvarea documentului.\rIncearca din nou"},
        {"ORA-02292: integrity constraint (ERP.FK_DOC) violated", "Exista referinte in baza de date la aceasta inregistrare !\r(ERP.FK_DOC)"},
        {"ORA-20200: voucher", "Exista voucher generat! Nu se poate sterge documentul."},
        {"ORA-20999: |XStoc insuficient| at line 4", "Stoc insuficient"},
        {"ORA-20999: | Stoc insuficient| at line 4", "Stoc insuficient"},
        {"ORA-01403: no data found", "Oracle Error: 1403 -  no data found"},
        {"ORA-xyz: odd", "Oracle Error: 0 -  odd"},
        {"[FireDAC][FireDAC] plain", "[FireDAC] plain"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shown(QString::fromUtf8(c.raw)), QString::fromUtf8(c.shown)) << c.raw;
}

TEST(GlobalException, LockConflictDuringSaveIsReportedOnce)
{
    TStateGuard state{CoreState, DataState};
    SaveTouchesLockedDocs = true;
    EXPECT_TRUE(Shown(QStringLiteral("ORA-00054: busy")).startsWith(QStringLiteral("Aceasta salvare")));
    EXPECT_FALSE(SaveTouchesLockedDocs);
    EXPECT_TRUE(Shown(QStringLiteral("ORA-00054: busy")).startsWith(QStringLiteral("Aceasta inregistrare")));
}

TEST(GlobalException, PostgreSQLErrors)
{
    TStateGuard state{CoreState};
    IsPostgreSQL = true;
    struct Case { const char* raw; const char* shown; };
    const Case cases[] = {
        {"ERROR:  |Documentul este inchis|\nCONTEXT: PL/pgSQL function", "Documentul este inchis"},
        {"ERROR:  || nimic", "ERROR:  || nimic"},
        {"ERROR:  update or delete on table \"nparteneri\" violates foreign key constraint \"fk_doc_part\" on table \"docs\"",
         "Exista referinte in baza de date la aceasta inregistrare !\r(FK_DOC_PART)"},
        {"ERROR:  update or delete on table \"x\" violates a constraint", "Exista referinte in baza de date la aceasta inregistrare !"},
        {"could not connect to server", "could not connect to server"},
        {"ERROR:  relation \"nu_exista\" does not exist", "ERROR:  relation \"nu_exista\" does not exist"},
        // Upper-casing "ß" gives two letters: the bars are still found in the text itself.
        {"Straße error:|Adresa lipseste|", "Adresa lipseste"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shown(QString::fromUtf8(c.raw)), QString::fromUtf8(c.shown).replace(QLatin1Char('\n'), QLatin1Char('\r'))) << c.raw;
}

TEST(GlobalException, StripsPrefixesFromTheExceptionItself)
{
    Exception e(QStringLiteral("[FireDAC][Phys]boom"));
    TTavrGlobalException handler;
    EXPECT_EQ(handler.CleanDBError(e), QStringLiteral("boom"));
    EXPECT_EQ(e.Message(), QStringLiteral("boom"));
    EXPECT_EQ(TTavrGlobalException::OracleErrorCode(QStringLiteral("Oracle Error: 2292 - x")), 2292);
    EXPECT_EQ(TTavrGlobalException::OracleErrorCode(QStringLiteral("Oracle Error: abc")), 0);
}

// Any exception from an event handler reaches the handler: the raw text is
// traced as a server error line and the cleaned text is logged as shown.
TEST(GlobalException, InstalledHandlerTracesAndReports)
{
    TStateGuard state{CoreState, DataState, PlatformState};
    IsPostgreSQL = true;
    TempExeFolder exe; // the trace window's files stay in a temporary folder
    ConfigFolderPrefix = exe.Path() + QLatin1Char('/');
    InitDataUnit();
    ShowMsgHolder();
    ASSERT_NE(MsgHolder(), nullptr);
    TApplication::HandleException(Exception(QStringLiteral("ERROR:  |Nu poti sterge|")));
    const QString log = MsgHolder()->MsgMemo->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral(" Eroare SERVER  ERROR:  |Nu poti sterge|"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Nu poti sterge"))) << log.toStdString();
    MsgHolder()->close();
}
