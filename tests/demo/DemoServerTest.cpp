// The demo ZevuRavoda service answers the editor's own API client as the
// real service would: every list the editor's pick-lists read, the token
// check, unknown methods and requests that are not API calls.
#include "app/JsonText.h"
#include "app/ZevuRavodaIntf.h"
#include "DemoService.h"
#include "tools/demo/DemoServer.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using nlohmann::ordered_json;

// Each test gets a service on a free port and a client with the token the service expects. Calls
// go over a real local connection, so the client's own request and reply code is tested too.
class DemoServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Port 0 means that the service could not listen. A fatal failure in SetUp() keeps the
        // test body from running against no server.
        ASSERT_NE(Service.Port(), 0);
        Client.BaseUrl = Service.BaseUrl();
        Client.Timeout = 10000;
    }
    DemoService Service;
    TZevuRavoda Client{QStringLiteral("demo-token")};
};

TEST_F(DemoServerTest, ListsOfThePickLists)
{
    // Array is the member of the reply that holds the list and Id the key of an entry. Both order
    // and return statuses come under "statuses", so their first ids are what tells the two replies
    // apart.
    const struct {
        const char* What;
        std::function<bool(TZevuRavoda&)> Call;
        const char* Array;
        const char* Id;
        const char* FirstId;
        const char* FirstName;
    } cases[] = {
        {"catalogues", [](TZevuRavoda& z) { return z.GetInventories(); }, "inventories", "inventory_id", "307",
         "Catalog principal"},
        {"price groups", [](TZevuRavoda& z) { return z.GetPriceGroups(); }, "price_groups", "price_group_id", "105",
         "Preț cu amănuntul"},
        {"order statuses", [](TZevuRavoda& z) { return z.GetOrderStatusList(); }, "statuses", "id", "1051",
         "Comandă nouă"},
        {"return statuses", [](TZevuRavoda& z) { return z.GetOrderReturnStatusList(); }, "statuses", "id", "2011",
         "Retur nou"},
        {"return product statuses", [](TZevuRavoda& z) { return z.GetOrderReturnProductStatuses(); },
         "order_return_product_statuses", "status_id", "1", "Acceptat"},
        {"invoice series", [](TZevuRavoda& z) { return z.GetSeries(); }, "series", "id", "15", "Facturi magazin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_TRUE(c.Call(Client)) << Client.ErrMessage.toStdString();
        // This refers into the client's last reply, so it is read before the next case makes
        // another call.
        const ordered_json& list = Client.ResponseObj()[c.Array];
        ASSERT_TRUE(list.is_array());
        ASSERT_GE(list.size(), 3u);
        EXPECT_EQ(JsonMemberText(list[0], c.Id), QString::fromUtf8(c.FirstId));
        EXPECT_EQ(JsonMemberText(list[0], "name"), QString::fromUtf8(c.FirstName));
    }
    ASSERT_TRUE(Client.GetInventories());
    // The id does not fit in 32 bits (the limit is 4294967295), so it must come through as text
    // with every digit kept.
    EXPECT_EQ(JsonMemberText(Client.ResponseObj()["inventories"][2], "inventory_id"), QStringLiteral("1000000000123"));
    ASSERT_TRUE(Client.GetPriceGroups());
    EXPECT_EQ(JsonMemberText(Client.ResponseObj()["price_groups"][2], "currency"), QStringLiteral("EUR"));
    ASSERT_TRUE(Client.GetSeries());
    int corrections = 0;
    for (const ordered_json& s : Client.ResponseObj()["series"])
        corrections += JsonMemberText(s, "type").compare(QStringLiteral("CORRECTION"), Qt::CaseInsensitive) == 0;
    EXPECT_EQ(corrections, 2);
}

TEST_F(DemoServerTest, ErrorsAsTheServiceGivesThem)
{
    // The address is the same and only the token differs, so the refusal can come from nothing
    // else. The client returns false and keeps the service's own message.
    TZevuRavoda stranger(QStringLiteral("other-token"));
    stranger.BaseUrl = Service.BaseUrl();
    stranger.Timeout = 10000;
    EXPECT_FALSE(stranger.GetInventories());
    EXPECT_EQ(stranger.ErrMessage, QStringLiteral("Invalid user token"));

    // The client has this call but the demo service does not answer it, which gives the error for
    // an unknown method.
    EXPECT_FALSE(Client.GetOrders(QDateTime(QDate(2024, 9, 1), QTime(0, 0))));
    EXPECT_EQ(Client.ErrMessage, QStringLiteral("An unknown method was called"));
}

// A request whose Content-Length matches its body.
QByteArray Post(const QByteArray& target, const QByteArray& headers, const QByteArray& body)
{
    // The headers passed in must each end with a line break, because Content-Length follows them
    // directly. The empty line after it separates the headers from the body.
    return "POST " + target + " HTTP/1.1\r\n" + headers + "Content-Length: " + QByteArray::number(body.size()) +
           "\r\n\r\n" + body;
}

// Parses the bytes and calls DemoAnswer() directly, without a thread or a socket, so requests can
// be sent that the client would never make.
TEST(DemoAnswer, RequestsThatAreNotApiCalls)
{
    // With the boundary b, each part opens with --b and the body ends with --b--.
    const QByteArray multipart = "X-BLToken: demo-token\r\nContent-Type: multipart/form-data; boundary=b\r\n";
    // The first three cases are refused by the HTTP status, the last two by an error code in the
    // body. The fourth also shows that a folder before connector.php and a query after it are
    // accepted, as it gets as far as the missing method.
    const struct {
        const char* What;
        QByteArray Bytes;
        const char* Answer;
    } cases[] = {
        {"another path", Post("/index.php", multipart, "--b--"), "HTTP/1.1 404 "},
        {"a GET", "GET /connector.php HTTP/1.1\r\n\r\n", "HTTP/1.1 404 "},
        {"form fields not multipart",
         Post("/connector.php", "Content-Type: application/x-www-form-urlencoded\r\n", "method=getSeries"),
         "HTTP/1.1 400 "},
        {"no method field",
         Post("/api/connector.php?x=1", multipart, "--b\r\nContent-Disposition: form-data; name=\"x\"\r\n\r\n1\r\n--b--"),
         "\"error_code\":\"ERROR_METHOD_MISSING\""},
        {"parameters that are not JSON",
         Post("/connector.php", multipart,
              "--b\r\nContent-Disposition: form-data; name=\"method\"\r\n\r\ngetSeries\r\n"
              "--b\r\nContent-Disposition: form-data; name=\"parameters\"\r\n\r\n{\"a\":\r\n--b--"),
         "\"error_code\":\"ERROR_PARAMETERS\""},
    };
    for (const auto& c : cases) {
        THttpRequest request;
        // The request must be complete before it is answered. The GET has no body and is complete
        // at its empty line.
        ASSERT_EQ(ParseHttpRequest(c.Bytes, request), THttpParseState::Complete) << c.What;
        const QByteArray answer = DemoAnswer(request, "demo-token");
        // Answer is either the start of the status line or a piece of the JSON body, so both
        // places are tried.
        EXPECT_TRUE(answer.startsWith(c.Answer) || answer.contains(c.Answer)) << c.What << ": " << answer.constData();
    }
}

} // namespace
