/*
 * Reads a user's rights as words of access bits, one per function code, and checks what the access
 * functions make of them. Each test sets the globals first (user code, connection, labels, log
 * switch), then compares the answers with the loaded rights table and the trace lines in the
 * message holder. Two tests run without a connection to show that no query is made; the others
 * call OpenCompany() before they ask for a right.
 */
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/data/TavrSQLConnection.h"
#include "framework/data/TavrUserRights.h"
#include "ErpTestSupport.h"
#include "platform/dataset/MemTable.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {
QString S(const char* text) { return QString::fromUtf8(text); }

class UserRightsTest : public ErpTest {
protected:
    void SetUp() override
    {
        ErpTest::SetUp();
        QuietAnswers = true;
        ConfigFolderPrefix = exe.Path() + QLatin1Char('/');
    }
    void TearDown() override
    {
        if (MsgHolder())
            MsgHolder()->close();
        // No event loop runs between tests, so deletions queued by the close are carried out here,
        // before the base class tears down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ErpTest::TearDown();
    }
    // Without a holder the count is 0. The tests compare it with a running total, so a refusal
    // traced twice fails as well as one not traced.
    int DeniedLines()
    {
        return MsgHolder() ? int(MsgHolder()->PMemo->toPlainText().count(S("Denied:"))) : 0;
    }
    TempExeFolder exe;
};
} // namespace

TEST_F(UserRightsTest, UserWithoutCodeHasEveryRightWithoutAQuery)
{
    CurrentUserCode = 0;
    CurrentSQLConnection = nullptr; // any query would fail
    for (const char* code : {"CONFIGVIEW", "NUEXISTA", ""}) {
        // 2147483647 has the 31 low bits set, so it covers the mask 63 asked for below, even for
        // an unknown or empty code.
        EXPECT_EQ(GetFunctionAccess(S(code), true, S("@")), 2147483647);
        EXPECT_FALSE(AccessDenied(S(code), S("CFG")));
        EXPECT_TRUE(HasAccess(S(code), S("@"), 1 | 2 | 4 | 8 | 16 | 32));
    }
    EXPECT_EQ(UserRightsTable(), nullptr);
    EXPECT_EQ(GetFunctionName(S("CONFIGVIEW")), S("CONFIGVIEW"));
}

TEST_F(UserRightsTest, EmptyCodeIsNeverAskedFor)
{
    CurrentUserCode = 7;
    CurrentSQLConnection = nullptr;
    EXPECT_FALSE(AccessDenied(QString(), S("CFG")));
    EXPECT_TRUE(HasAccess(QString(), S("CFG"), 4));
    EXPECT_EQ(UserRightsTable(), nullptr);
}

TEST_F(UserRightsTest, AccessWordsOfALoggedInUser)
{
    OpenCompany();
    ShowMsgHolder();
    CurrentUserCode = 7;
    QLabel module, option;
    RightsModuleLabel = &module;
    RightsOptionLabel = &option;
    SavedModuleCaption = S("Modul salvat");

    // The blanks around the code are ignored. The word 5 is 1 | 4, which the cases below take
    // apart.
    EXPECT_EQ(GetFunctionAccess(S(" CONFIGVIEW "), true, S("DWH")), 5);
    ASSERT_NE(UserRightsTable(), nullptr);
    EXPECT_EQ(UserRightsTable()->RecordCount(), 3);
    EXPECT_EQ(module.text(), DWHModuleLabel);
    EXPECT_EQ(option.text(), S("Optiune Configurare vizualizare"));

    struct Case {
        const char* code;
        quint32 required;
        bool granted;
    };
    // Every required bit must be in the word: 5 & 3 gives 1, not 3, so 3 is refused although bit 1
    // is there. An unknown code is refused too.
    const Case cases[] = {
        {"CONFIGVIEW", 1, true}, {"CONFIGVIEW", 4, true}, {"CONFIGVIEW", 5, true}, {"CONFIGVIEW", 2, false},
        {"CONFIGVIEW", 3, false}, {"ISTORICPRETURI", 1, true}, {"COLSUPLIMVIEW", 1, false}, {"NUEXISTA", 1, false},
    };
    int denials = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(HasAccess(S(c.code), S("@"), c.required), c.granted);
        denials += c.granted ? 0 : 1;
        EXPECT_EQ(DeniedLines(), denials);
    }
    EXPECT_TRUE(MsgHolder()->PMemo->toPlainText().contains(S("Denied:Configurare vizualizari (@)")));

    // The basic right: a refusal is told to the user and traced.
    module.setText(S("altceva"));
    EXPECT_TRUE(AccessDenied(S("COLSUPLIMVIEW"), S("?")));
    EXPECT_EQ(DeniedLines(), denials + 1);
    EXPECT_EQ(module.text(), S("Modul salvat"));
    EXPECT_FALSE(AccessDenied(S("ISTORICPRETURI"), S("CFG")));
    EXPECT_EQ(option.text(), S("Optiune Istoric preturi"));

    EXPECT_EQ(GetFunctionName(S("ISTORICPRETURI")), S("Istoricul preturilor"));
    EXPECT_EQ(GetFunctionName(S("NUEXISTA")), S("NUEXISTA"));

    // Rights logging off: no trace lines.
    RightsLogOn = false;
    EXPECT_FALSE(HasAccess(S("CONFIGVIEW"), S("@"), 2));
    EXPECT_EQ(DeniedLines(), denials + 1);
}

TEST_F(UserRightsTest, LoadingReplacesTheRightsOfAnotherUser)
{
    OpenCompany();
    CurrentUserCode = 7;
    EXPECT_TRUE(HasAccess(S("ISTORICPRETURI"), S("@"), 1));
    // CurrentUserCode stays 7 here: the answers follow the table loaded last.
    LoadUserRights(8);
    EXPECT_EQ(UserRightsTable()->RecordCount(), 1);
    EXPECT_FALSE(HasAccess(S("ISTORICPRETURI"), S("@"), 1));
    EXPECT_EQ(GetFunctionAccess(S("CONFIGVIEW"), false, S("@")), 1);
    // A user without rows gets an empty table and the word 0, the opposite of user code 0.
    LoadUserRights(99);
    EXPECT_EQ(UserRightsTable()->RecordCount(), 0);
    EXPECT_EQ(GetFunctionAccess(S("CONFIGVIEW"), false, S("@")), 0);
}
