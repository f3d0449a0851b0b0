// The framework's OracleToPostgres goes through the translator once the
// tool's start-up installed it; the parser's message is what a person sees
// when there is no parser.
#include "FakeParserAgent.h"
#include "OraPGTestSupport.h"
#include "support/StateGuard.h"

#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMessage.h"
#include "framework/core/TavrUtils.h"
#include "tools/orapg/OraToPGStartup.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <iostream>

namespace {

const QByteArray SelectSysdate =
    "<sqlscript><statement type=\"sstselect\"><select_statement><query_expression><query_specification>"
    "<select_list><result_column><expression expr_type=\"simple_object_name_t\"><column_referenced_expr>"
    "<objectName object_type=\"unknown\"><full_name>SYSDATE</full_name></objectName></column_referenced_expr>"
    "</expression></result_column></select_list><from_clause><table_reference type=\"objectname\">"
    "<named_table_reference><table_name><full_name>DUAL</full_name></table_name></named_table_reference>"
    "</table_reference></from_clause></query_specification></query_expression></select_statement></statement>"
    "</sqlscript>";

class HookTest : public ::testing::Test {
protected:
    void SetUp() override { InitOraToPGUnit(); }
    TStateGuard State{CoreState};
};

TEST_F(HookTest, OracleToPostgresTranslates)
{
    FakeParserAgent agent([](const QByteArray&, bool) { return SelectSysdate; });
    EXPECT_EQ(OracleToPostgres(QStringLiteral("select sysdate\r\nfrom dual")),
              QStringLiteral("SELECT LOCALTIMESTAMP(0);\r\n"));
    EXPECT_EQ(agent.Sources, QList<QByteArray>({"select sysdate\nfrom dual\n"}));
}

TEST_F(HookTest, TheOracleTextStaysWhenTheTranslationFails)
{
    const QString sql = QStringLiteral("select sysdate from dual");
    {
        FakeParserAgent agent([](const QByteArray&, bool) { return SelectSysdate; }, false);
        EXPECT_EQ(OracleToPostgres(sql), sql);
    }
    {
        FakeParserAgent agent([](const QByteArray&, bool) { return QByteArray("ORA-00923: FROM keyword not found"); });
        EXPECT_EQ(OracleToPostgres(sql), sql);
    }
    // A statement left to translate by hand: the server is to refuse the
    // Oracle text rather than run less than it says.
    {
        FakeParserAgent agent([](const QByteArray&, bool) {
            return QByteArray("<sqlscript><statement type=\"sstcommit\"/></sqlscript>");
        });
        EXPECT_EQ(OracleToPostgres(sql), sql);
    }
    // A damaged functions catalogue beside the program.
    TempExeFolder exe;
    exe.Write(QStringLiteral("ZQE_Functions.fds"), "not a table");
    FakeParserAgent agent([](const QByteArray&, bool) { return SelectSysdate; });
    EXPECT_EQ(OracleToPostgres(sql), sql);
}

// Without a parser the translator says so in the framework's message
// dialog; the window is saved for a person to look at.
TEST(ParserMessageTest, ServerInactiveScreenshot)
{
    TStateGuard state{CoreState};
    FakeParserAgent agent([](const QByteArray&, bool) { return QByteArray(); }, false);
    InteractiveMode = true;
    QImage shot;
    QString title;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* form = qobject_cast<TMessageForm*>(QApplication::activeModalWidget());
        if (!form)
            return;
        shot = form->grab().toImage();
        title = form->Titlu->text();
        form->done(-1);
    });
    poll.start();
    TOracleToPostGre t;
    EXPECT_FALSE(t.OracleToXmlByClipBoard({QStringLiteral("SELECT 1 FROM DUAL")}, false));
    poll.stop();

    EXPECT_EQ(t.ErrMessage(), QStringLiteral("Server TO_XML inactiv"));
    ASSERT_FALSE(shot.isNull());
    const QString file = ArtifactFile(QStringLiteral("orapg_server_inactiv.png"));
    ASSERT_TRUE(shot.save(file));
    std::cout << "parser message screenshot: " << file.toStdString() << " (" << title.toStdString() << ")" << std::endl;
}

} // namespace
