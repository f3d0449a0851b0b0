/*
 * Runs the TZevuRavoda client against a local test server and checks both the requests it sends
 * and what it keeps of the answers. The fixture gives each of its tests a new server, client,
 * folder and a fixed time zone. A test calls client methods, then reads the requests the server
 * recorded; answers queued beforehand with Enqueue take the place of the default one. The plain
 * requests are covered by a table of cases, while failures, limits and addresses have their own
 * tests. The TLS test stands outside the fixture and starts its own server.
 */
#include "app/ZevuRavodaIntf.h"
#include "support/TestHttpServer.h"
#include "support/TimeZoneScope.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ctime>
#include <functional>

using nlohmann::ordered_json;

namespace {

const QString Token = QStringLiteral("9001-TOKEN-xyz");
// The smallest answer the client counts as a success; it carries no invoice_id.
const QByteArray Success = "{\"status\":\"SUCCESS\"}";

// Eastern European time: UTC+2 in winter, UTC+3 in summer.
const char* const TestTimeZone = "EET-2EEST,M3.5.0/3,M10.5.0/4";

// The result is a local time, so the moment it means depends on the zone in force: under
// TestTimeZone, 10:30 on 15 January 2024 is 08:30 UTC.
QDateTime Local(int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi)); }

class ZevuRavodaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so a server that did not
        // start is reported here and not as a failed request.
        ASSERT_TRUE(Server.IsListening()) << Server.ErrorString().toStdString();
        Server.SetDefaultAnswer({200, {}, Success, 0});
        Client.BaseUrl = Server.BaseUrl();
        Client.Timeout = 10000;
        ASSERT_TRUE(Folder.isValid());
        InvoiceFile = Folder.filePath(QStringLiteral("factura.pdf"));
        QFile f(InvoiceFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Bytes 0 to 99 include zero and control characters, so reading the file as text could
        // show up. 100 is 33 times 3 plus 1, so the base64 text also has to end in two padding
        // signs.
        QByteArray bytes;
        for (int i = 0; i < 100; ++i)
            bytes.append(char(i));
        // The file is closed, and its data written out, when f goes out of scope at the end of
        // SetUp, before a test reads it.
        f.write(bytes);
    }

    TestHttpRequest OnlyRequest() const
    {
        const QList<TestHttpRequest> all = Server.Requests();
        EXPECT_EQ(all.size(), 1);
        return all.isEmpty() ? TestHttpRequest() : all.last();
    }

    // Declared first, so the zone is set before the other members are built and is released after
    // they are gone.
    TimeZoneScope Zone{TestTimeZone};
    TestHttpServer Server;
    TZevuRavoda Client{Token};
    QTemporaryDir Folder;
    QString InvoiceFile;
};

// Parameters is compared as text, so the order of the fields and the form of the numbers are part
// of what a case demands.
struct MethodCase {
    const char* Label;
    // Takes the file path as an argument because the table is built before a fixture, and so its
    // temporary folder, exists.
    std::function<bool(TZevuRavoda&, const QString& invoiceFile)> Run;
    const char* ApiMethod;
    const char* Parameters; // nullptr: no "parameters" field
};

// Receives the id in the table cases, whose lambdas capture nothing. Its value is not checked
// there; InvoiceIdComesFromTheAnswer does that.
QString InvoiceIdOut;

// ordered_json keeps the keys as written, where the plain json type would sort them and change the
// text that is compared.
const ordered_json Items = ordered_json::parse(R"([{"order_product_id":7,"quantity":-1,"price_brutto":12.5}])");
// The id is a string and bl_206 stands before bl_1, so turning the id into a number or sorting the
// keys would change the text sent.
const ordered_json Stock = ordered_json::parse(R"({"inventory_id":"307","products":{"2685":{"bl_206":5,"bl_1":0}}})");
// Here "products" comes before "inventory_id", again not the sorted order, and the id is a number:
// the client must pass on either form.
const ordered_json Prices = ordered_json::parse(R"({"products":{"2685":{"105":12.99}},"inventory_id":307})");

// The base64 text of the bytes 0 to 99, as one line.
#define INVOICE_FILE_DATA                                                                                        \
    "data:AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4OTo7PD0+P0BBQkNERUZHSElKS0xNTk9Q" \
    "UVJTVFVWV1hZWltcXV5fYGFiYw=="

// Dates are the subtle part. GetOrders reads the clock time as UTC, so 10:30 on 15 January 2024
// gives 1705314600; GetOrdersStatus converts from local time and gives 1705307400, two hours less,
// and three hours less in July. An empty date in GetOrders becomes midnight of 30 December 1899,
// 25569 days before 1970, hence -2209161600. The id 9007199254740993 is 2^53 + 1, which a double
// cannot hold, so it shows that ids do not pass through floating point.
const MethodCase MethodCases[] = {
    {"GetOrderStatusList", [](TZevuRavoda& z, const QString&) { return z.GetOrderStatusList(); }, "getOrderStatusList",
     nullptr},
    {"GetOrders: the date taken as UTC",
     [](TZevuRavoda& z, const QString&) { return z.GetOrders(Local(2024, 1, 15, 10, 30)); }, "getOrders",
     R"({"date_from":1705314600})"},
    {"GetOrders: empty date is still sent",
     [](TZevuRavoda& z, const QString&) { return z.GetOrders(QDateTime()); }, "getOrders",
     R"({"date_from":-2209161600})"},
    {"GetOrdersStatus: winter date from local time",
     [](TZevuRavoda& z, const QString&) { return z.GetOrdersStatus(5, Local(2024, 1, 15, 10, 30), 1700000000); },
     "getOrders", R"({"status_id":5,"date_from":1705307400,"date_confirmed_from":1700000000})"},
    {"GetOrdersStatus: summer date from local time",
     [](TZevuRavoda& z, const QString&) { return z.GetOrdersStatus(7, Local(2024, 7, 15, 10, 30), -1); },
     "getOrders", R"({"status_id":7,"date_from":1721028600})"},
    {"GetOrdersStatus: only the status",
     [](TZevuRavoda& z, const QString&) { return z.GetOrdersStatus(0, QDateTime(), 0); }, "getOrders",
     R"({"status_id":0})"},
    {"GetOrderByID: 64-bit id exact",
     [](TZevuRavoda& z, const QString&) { return z.GetOrderByID(QStringLiteral("9007199254740993")); }, "getOrders",
     R"({"order_id":9007199254740993})"},
    {"GetOrderByID: not a number",
     [](TZevuRavoda& z, const QString&) { return z.GetOrderByID(QStringLiteral("12a")); }, "getOrders",
     R"({"order_id":0})"},
    {"SetOrderStatus: empty id is 0",
     [](TZevuRavoda& z, const QString&) { return z.SetOrderStatus(QString(), 3); }, "setOrderStatus",
     R"({"order_id":0,"status_id":3})"},
    {"SetOrderStatus",
     [](TZevuRavoda& z, const QString&) { return z.SetOrderStatus(QStringLiteral("4242"), -2); }, "setOrderStatus",
     R"({"order_id":4242,"status_id":-2})"},
    {"GetOrderReturns: nothing given sends an empty object",
     [](TZevuRavoda& z, const QString&) { return z.GetOrderReturns(0, QDateTime(), 0, QString(), QString()); },
     "getOrderReturns", "{}"},
    {"GetOrderReturns: zero, negative and non-numbers omitted",
     [](TZevuRavoda& z, const QString&) {
         // Midnight of 30 December 1899 counts as no date, like an invalid QDateTime. "0" and "x"
         // are left out here, whereas GetOrderByID sends an id that is not a number as 0.
         return z.GetOrderReturns(-1, QDateTime(QDate(1899, 12, 30), QTime(0, 0)), -5, QStringLiteral("0"),
                                  QStringLiteral("x"));
     },
     "getOrderReturns", "{}"},
    {"GetOrderReturns: everything",
     [](TZevuRavoda& z, const QString&) {
         // The date is converted from local time, as in GetOrdersStatus: 10:30 becomes 08:30 UTC.
         return z.GetOrderReturns(2, Local(2024, 1, 15, 10, 30), 100, QStringLiteral("55"), QStringLiteral("66"));
     },
     "getOrderReturns", R"({"status_id":2,"date_from":1705307400,"id_from":100,"order_id":55,"return_id":66})"},
    {"GetOrderReturnStatusList", [](TZevuRavoda& z, const QString&) { return z.GetOrderReturnStatusList(); },
     "getOrderReturnStatusList", nullptr},
    {"GetOrderReturnProductStatuses",
     [](TZevuRavoda& z, const QString&) { return z.GetOrderReturnProductStatuses(); },
     "getOrderReturnProductStatuses", nullptr},
    {"SetOrderReturnStatus",
     [](TZevuRavoda& z, const QString&) { return z.SetOrderReturnStatus(QStringLiteral("77"), 4); },
     "setOrderReturnStatus", R"({"return_id":77,"status_id":4})"},
    {"GetInvoices: empty order sends no parameters",
     [](TZevuRavoda& z, const QString&) { return z.GetInvoices(QString()); }, "getInvoices", nullptr},
    {"GetInvoices: non-number order is 0",
     [](TZevuRavoda& z, const QString&) { return z.GetInvoices(QStringLiteral("abc")); }, "getInvoices",
     R"({"order_id":0})"},
    {"GetInvoices", [](TZevuRavoda& z, const QString&) { return z.GetInvoices(QStringLiteral("123")); },
     "getInvoices", R"({"order_id":123})"},
    {"GetInventories", [](TZevuRavoda& z, const QString&) { return z.GetInventories(); }, "getInventories", nullptr},
    {"GetSeries", [](TZevuRavoda& z, const QString&) { return z.GetSeries(); }, "getSeries", nullptr},
    {"AddInvoice: no VAT rate",
     [](TZevuRavoda& z, const QString&) {
         // An empty rate leaves the field out instead of sending an empty string.
         return z.AddInvoice(QStringLiteral("10"), QStringLiteral("20"), InvoiceIdOut, QString());
     },
     "addInvoice", R"({"order_id":10,"series_id":20})"},
    {"AddInvoice: VAT rate as a string",
     [](TZevuRavoda& z, const QString&) {
         // The two ids are sent as numbers, but the rate stays a string.
         return z.AddInvoice(QStringLiteral("10"), QStringLiteral("20"), InvoiceIdOut, QStringLiteral("19"));
     },
     "addInvoice", R"({"order_id":10,"series_id":20,"vat_rate":"19"})"},
    {"AddInvoiceCorrection: original invoice and series",
     [](TZevuRavoda& z, const QString&) {
         // Reason 0, no items, an invalid date and an empty return order are each left out, so
         // only the two ids remain.
         return z.AddInvoiceCorrection(QStringLiteral("500"), QStringLiteral("30"), InvoiceIdOut, 0, nullptr,
                                       QDateTime(), QString());
     },
     "addInvoiceCorrection", R"({"original_invoice_id":500,"series_id":30})"},
    {"AddInvoiceCorrection: return order, date as UTC, reason 10 omitted, items",
     [](TZevuRavoda& z, const QString&) {
         // A return order is enough without an original invoice. Giving items also adds
         // correcting_items with the value 1, and the date is read as UTC, as in GetOrders. Reason
         // 10 is not sent, while 9 is, as a case below shows.
         return z.AddInvoiceCorrection(QString(), QString(), InvoiceIdOut, 10, &Items, Local(2024, 1, 15, 10, 30),
                                       QStringLiteral("600"));
     },
     "addInvoiceCorrection",
     R"({"return_order_id":600,"date_sell":1705314600,"correcting_items":1,"items":[{"order_product_id":7,"quantity":-1,"price_brutto":12.5}]})"},
    {"AddInvoiceCorrection: reason 1",
     [](TZevuRavoda& z, const QString&) {
         // With both the original invoice and the return order given, both are sent; neither
         // replaces the other.
         return z.AddInvoiceCorrection(QStringLiteral("500"), QStringLiteral("30"), InvoiceIdOut, 1, nullptr,
                                       QDateTime(), QStringLiteral("600"));
     },
     "addInvoiceCorrection",
     R"({"original_invoice_id":500,"return_order_id":600,"series_id":30,"correcting_reason":1})"},
    {"AddInvoiceCorrection: reason 9",
     [](TZevuRavoda& z, const QString&) {
         // "x" is not empty, so it passes the check that an original invoice or a return order is
         // given, and is then sent as 0. An empty text in its place would be refused.
         return z.AddInvoiceCorrection(QStringLiteral("x"), QString(), InvoiceIdOut, 9, nullptr, QDateTime(),
                                       QString());
     },
     "addInvoiceCorrection", R"({"original_invoice_id":0,"correcting_reason":9})"},
    {"AddOrderInvoiceFile: no external number",
     [](TZevuRavoda& z, const QString& file) { return z.AddOrderInvoiceFile(QStringLiteral("900"), file, QString()); },
     "addOrderInvoiceFile", R"({"invoice_id":900,"file":")" INVOICE_FILE_DATA R"("})"},
    {"AddOrderInvoiceFile: external number of 30 characters",
     [](TZevuRavoda& z, const QString& file) {
         return z.AddOrderInvoiceFile(QStringLiteral("900"), file, QStringLiteral("FĂ-2024-0000000000000000000001"));
     },
     "addOrderInvoiceFile",
     R"({"invoice_id":900,"file":")" INVOICE_FILE_DATA R"(","external_invoice_number":"FĂ-2024-0000000000000000000001"})"},
    {"UpdateStocuri: the object unchanged",
     [](TZevuRavoda& z, const QString&) { return z.UpdateStocuri(Stock); }, "updateInventoryProductsStock",
     R"({"inventory_id":"307","products":{"2685":{"bl_206":5,"bl_1":0}}})"},
    {"UpdatePreturi: the object unchanged",
     [](TZevuRavoda& z, const QString&) { return z.UpdatePreturi(Prices); }, "updateInventoryProductsPrices",
     R"({"products":{"2685":{"105":12.99}},"inventory_id":307})"},
    {"GetPriceGroups", [](TZevuRavoda& z, const QString&) { return z.GetPriceGroups(); }, "getInventoryPriceGroups",
     nullptr},
    {"GetProducts",
     [](TZevuRavoda& z, const QString&) { return z.GetProducts(QStringLiteral("307"), 2); },
     "getInventoryProductsList", R"({"inventory_id":307,"page":2,"include_variants":true})"},
    {"GetProduct",
     [](TZevuRavoda& z, const QString&) { return z.GetProduct(QStringLiteral("307"), QStringLiteral("2685")); },
     "getInventoryProductsList", R"({"inventory_id":307,"filter_id":2685,"include_variants":true})"},
};

} // namespace

// All cases share one client and one server, so they also show that no parameter of one call leaks
// into the next.
TEST_F(ZevuRavodaTest, EachMethodSendsItsRequest)
{
    int index = 0;
    for (const MethodCase& c : MethodCases) {
        SCOPED_TRACE(c.Label);
        // Fatal on purpose: a case that sent nothing would put the count of requests wrong for the
        // cases after it.
        ASSERT_TRUE(c.Run(Client, InvoiceFile)) << Client.ErrMessage.toStdString();
        const QList<TestHttpRequest> all = Server.Requests();
        // The server keeps the requests of earlier cases too, so the total must grow by exactly
        // one for each call.
        ASSERT_EQ(all.size(), index + 1);
        const TestHttpRequest& r = all.last();
        ++index;
        EXPECT_EQ(r.Method, "POST");
        EXPECT_EQ(r.Path, "/connector.php");
        EXPECT_EQ(r.Header("X-BLToken"), Token.toUtf8());
        ASSERT_TRUE(r.Multipart);
        if (c.Parameters) {
            // Checks the names, and with them the number of fields, before Fields[1] is read; a
            // missing field would otherwise be an index out of range.
            ASSERT_EQ(r.FieldNames(), (QList<QByteArray>{"method", "parameters"}));
            EXPECT_EQ(r.Fields[1].Value.toStdString(), c.Parameters);
        } else {
            // A method without parameters must leave the field out altogether; an empty object, as
            // GetOrderReturns can send, is a different request.
            ASSERT_EQ(r.FieldNames(), QList<QByteArray>{"method"});
        }
        EXPECT_EQ(r.Fields[0].Value.toStdString(), c.ApiMethod);
    }
}

TEST_F(ZevuRavodaTest, SameLocalTimeDiffersByTheZoneOffset)
{
    // A quarter past midnight on 1 March is still 29 February, 22:15, in UTC, so the conversion
    // has to cross a day and a month. Summer time starts only at the end of March, so the offset
    // is two hours.
    const QDateTime when = Local(2024, 3, 1, 0, 15);
    ASSERT_TRUE(Client.GetOrders(when));
    ASSERT_TRUE(Client.GetOrdersStatus(1, when, 0));
    const QList<TestHttpRequest> all = Server.Requests();
    ASSERT_EQ(all.size(), 2);
    const qint64 asUtc = ordered_json::parse(all[0].Field("parameters")->Value.toStdString())["date_from"];
    const qint64 fromLocal = ordered_json::parse(all[1].Field("parameters")->Value.toStdString())["date_from"];
    // The UTC reading is the later moment: 00:15 against 22:15 the evening before, 7200 seconds
    // apart.
    EXPECT_EQ(asUtc - fromLocal, 2 * 3600);
}

TEST_F(ZevuRavodaTest, InvoiceIdComesFromTheAnswer)
{
    struct Case {
        QByteArray Answer;
        bool Ok;
        QString InvoiceID;
    };
    // The long number is above 2^53 and must keep every digit; a text id is taken as it is. A
    // success without an id still returns true, and the id in an ERROR answer is ignored.
    const Case cases[] = {
        {"{\"status\":\"SUCCESS\",\"invoice_id\":123456789012345678}", true, QStringLiteral("123456789012345678")},
        {"{\"status\":\"SUCCESS\",\"invoice_id\":\"FV-7\"}", true, QStringLiteral("FV-7")},
        {"{\"status\":\"SUCCESS\"}", true, QString()},
        {"{\"status\":\"ERROR\",\"error_message\":\"Comanda nu exista\",\"invoice_id\":5}", false, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Answer.toStdString());
        Server.Enqueue({200, {}, c.Answer, 0});
        // Starts with a stale value, so the cases that expect an empty id prove that the call
        // clears it.
        QString id = QStringLiteral("old");
        EXPECT_EQ(Client.AddInvoice(QStringLiteral("1"), QStringLiteral("2"), id, QString()), c.Ok);
        EXPECT_EQ(id, c.InvoiceID);
        // The first call used up the queued answer; without a second one the correction would get
        // the default answer, which has no invoice_id.
        Server.Enqueue({200, {}, c.Answer, 0});
        id = QStringLiteral("old");
        EXPECT_EQ(Client.AddInvoiceCorrection(QStringLiteral("1"), QString(), id, 0, nullptr, QDateTime(), QString()),
                  c.Ok);
        EXPECT_EQ(id, c.InvoiceID);
    }
}

TEST_F(ZevuRavodaTest, FailedPreconditionsSendNothing)
{
    const QString missing = Folder.filePath(QStringLiteral("lipsa.pdf"));
    const QString number31 = QStringLiteral("FACT-2024-000000000000000000001");
    // Guards the literal itself: at 30 characters the number would be accepted and the last case
    // would test nothing.
    ASSERT_EQ(number31.size(), 31);
    struct Case {
        const char* Label;
        std::function<bool()> Run;
        QString Message;
    };
    // Only the correction case touches it. It must come out empty, which shows that the id is
    // cleared even when the call is refused before sending.
    QString id = QStringLiteral("old");
    const Case cases[] = {
        {"correction without original invoice or return order",
         [&] { return Client.AddInvoiceCorrection(QString(), QStringLiteral("5"), id, 1, &Items, QDateTime(), QString()); },
         QStringLiteral("Corectia cere factura originala (original_invoice_id) sau comanda de retur (return_order_id)")},
        {"missing invoice file",
         [&] { return Client.AddOrderInvoiceFile(QStringLiteral("1"), missing, QString()); },
         QStringLiteral("Nu exista fisierul facturii ") + missing},
        {"a folder is not an invoice file",
         [&] { return Client.AddOrderInvoiceFile(QStringLiteral("1"), Folder.path(), QString()); },
         QStringLiteral("Nu exista fisierul facturii ") + Folder.path()},
        {"external number of 31 characters",
         [&] { return Client.AddOrderInvoiceFile(QStringLiteral("1"), InvoiceFile, number31); },
         QStringLiteral("Numarul facturii \"FACT-2024-000000000000000000001\" depaseste 30 de caractere (limita ZevuRavoda)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        // Cleared so that a message left by the case before cannot pass for this one's.
        Client.ErrMessage.clear();
        EXPECT_FALSE(c.Run());
        EXPECT_EQ(Client.ErrMessage, c.Message);
    }
    EXPECT_TRUE(id.isEmpty());
    // Checked once after the loop, since the server counts the requests of all the cases together.
    EXPECT_EQ(Server.RequestCount(), 0);
}

TEST_F(ZevuRavodaTest, ExternalNumberLimitCountsCharacters)
{
    // 30 characters outside the basic plane are 60 UTF-16 units.
    QString number;
    // Each character is a surrogate pair, so a limit measured with QString::size() would refuse
    // this number.
    for (int i = 0; i < 30; ++i)
        number += QString::fromUcs4(U"\U0001D7D8", 1);
    EXPECT_TRUE(Client.AddOrderInvoiceFile(QStringLiteral("1"), InvoiceFile, number)) << Client.ErrMessage.toStdString();
    // The added x makes 31 characters, one over the limit. The count below shows that only the
    // first call reached the server.
    EXPECT_FALSE(Client.AddOrderInvoiceFile(QStringLiteral("1"), InvoiceFile, number + QLatin1Char('x')));
    EXPECT_EQ(Server.RequestCount(), 1);
}

TEST_F(ZevuRavodaTest, FailuresKeepTheLastSuccessfulAnswer)
{
    Server.Enqueue({200, {}, "{\"status\":\"SUCCESS\",\"inventories\":[{\"inventory_id\":307,\"name\":\"Magazin\"}]}", 0});
    ASSERT_TRUE(Client.GetInventories());
    // A copy of the text, so it still holds this answer if a later call changes Response.
    const QString first = Client.Response;
    EXPECT_EQ(first, QStringLiteral("{\"status\":\"SUCCESS\",\"inventories\":[{\"inventory_id\":307,\"name\":\"Magazin\"}]}"));
    EXPECT_EQ(Client.ResponseObj()["inventories"][0]["inventory_id"], 307);

    struct Case {
        TestHttpAnswer Answer;
        QString Message;
    };
    // Three ways to fail: an error reported by the service, an HTTP error whose line break becomes
    // a single blank in the message, and valid JSON that is not an object.
    const Case cases[] = {
        {{200, {}, "{\"status\":\"ERROR\",\"error_message\":\"Token invalid\"}", 0}, QStringLiteral("Token invalid")},
        {{500, {}, "Eroare\r\ninterna", 0}, QStringLiteral("Eroare interna")},
        {{200, {}, "[]", 0}, QStringLiteral("Invalid JSON answer: an object was expected, not array")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Message.toStdString());
        Server.Enqueue(c.Answer);
        EXPECT_FALSE(Client.GetSeries());
        EXPECT_EQ(Client.ErrMessage, c.Message);
        // The failed calls change ErrMessage only; both the text and the parsed object still
        // belong to GetInventories.
        EXPECT_EQ(Client.Response, first);
        EXPECT_EQ(Client.ResponseObj()["inventories"][0]["name"], "Magazin");
    }
}

TEST_F(ZevuRavodaTest, TransportFailureAndTimeOut)
{
    // Nothing listens on this port, so the connection is refused at once and the test need not
    // wait for the time-out.
    Client.BaseUrl = QStringLiteral("http://127.0.0.1:%1").arg(UnusedLoopbackPort());
    EXPECT_FALSE(Client.GetSeries());
    EXPECT_TRUE(Client.ErrMessage.contains(QStringLiteral("refused"), Qt::CaseInsensitive))
        << Client.ErrMessage.toStdString();

    Client.BaseUrl = Server.BaseUrl();
    // Shortened only now, for the call that must run into it; SetUp gives the other tests 10000.
    Client.Timeout = 200;
    // Due long after the time-out, however late a busy machine runs the test.
    Server.Enqueue({200, {}, Success, 600000});
    EXPECT_FALSE(Client.GetSeries());
    EXPECT_TRUE(Client.ErrMessage.startsWith(QStringLiteral("Nu a venit niciun raspuns complet")))
        << Client.ErrMessage.toStdString();
}

TEST_F(ZevuRavodaTest, CheckResultReadsResponse)
{
    // CheckResult judges whatever Response holds, so the test can set the text directly and needs
    // no request.
    Client.ErrMessage = QStringLiteral("before");
    Client.Response = QStringLiteral("not json");
    EXPECT_FALSE(Client.CheckResult());
    // Text that cannot be parsed leaves the earlier message in place, and ResponseObj gives null.
    EXPECT_EQ(Client.ErrMessage, QStringLiteral("before"));
    EXPECT_TRUE(Client.ResponseObj().is_null());

    Client.Response = QStringLiteral("{\"status\":\"WARNING\"}");
    EXPECT_FALSE(Client.CheckResult());
    // Here the text parses, so the message is replaced; without an error_message in the answer it
    // becomes empty, although the result is false.
    EXPECT_EQ(Client.ErrMessage, QString());
    EXPECT_EQ(Client.ResponseObj()["status"], "WARNING");

    Client.Response = QStringLiteral("{\"status\":\"SUCCESS\",\"x\":[1]}");
    EXPECT_TRUE(Client.CheckResult());
}

TEST_F(ZevuRavodaTest, TokenNeverShowsInErrors)
{
    // The line break would end the token's header and begin another one. The client must fail
    // before sending, with a message that holds no part of the token.
    TZevuRavoda bad(QStringLiteral("secret-token\r\nX-Injected: 1"));
    bad.BaseUrl = Server.BaseUrl();
    EXPECT_FALSE(bad.GetSeries());
    EXPECT_FALSE(bad.ErrMessage.isEmpty());
    EXPECT_FALSE(bad.ErrMessage.contains(QStringLiteral("secret")));
    EXPECT_EQ(Server.RequestCount(), 0);
}

TEST_F(ZevuRavodaTest, BaseAddressComesFromTheEnvironment)
{
    const QByteArray old = qgetenv("ZQ_ZEVURAVODA_URL");
    // qgetenv gives an empty value both for a variable that is empty and for one that is not set;
    // this flag tells them apart when the old state is put back.
    const bool had = qEnvironmentVariableIsSet("ZQ_ZEVURAVODA_URL");
    qunsetenv("ZQ_ZEVURAVODA_URL");
    EXPECT_TRUE(DefaultZevuRavodaBaseUrl().startsWith(QStringLiteral("https://")));

    struct Case {
        QString Base;
        QByteArray Path;
    };
    // With or without a slash at the end, the base address must lead to exactly one slash before
    // connector.php.
    const Case cases[] = {
        {QStringLiteral("http://127.0.0.1:%1").arg(Server.Port()), "/connector.php"},
        {QStringLiteral("http://127.0.0.1:%1/api/").arg(Server.Port()), "/api/connector.php"},
    };
    for (const Case& c : cases) {
        qputenv("ZQ_ZEVURAVODA_URL", c.Base.toUtf8());
        // A new client for each address, with BaseUrl left alone, so the address can only come
        // from the variable.
        TZevuRavoda z(Token);
        EXPECT_TRUE(z.GetSeries()) << z.ErrMessage.toStdString();
        EXPECT_EQ(Server.Requests().last().Path, c.Path);
    }
    // The environment belongs to the whole process, so later tests would see the change. The
    // checks above are EXPECTs, which do not return early, so a failed one still gets here.
    if (had)
        qputenv("ZQ_ZEVURAVODA_URL", old);
    else
        qunsetenv("ZQ_ZEVURAVODA_URL");
}

TEST(ZevuRavodaTlsTest, TrustsOnlyTheConfiguredCertificates)
{
    TestHttpServer server(TestHttpServer::Mode::Https);
    // Skips instead of failing when the HTTPS server cannot start, unlike the fixture, where a
    // server that does not listen is an error.
    if (!server.IsListening())
        GTEST_SKIP() << server.ErrorString().toStdString();
    server.SetDefaultAnswer({200, {}, Success, 0});
    TZevuRavoda z(Token);
    z.BaseUrl = server.BaseUrl();
    z.Timeout = 10000;
    EXPECT_FALSE(z.GetInventories());
    EXPECT_FALSE(z.ErrMessage.isEmpty());
    // The connection fails before any HTTP request, so the server has seen no request and no token
    // header.
    EXPECT_EQ(server.RequestCount(), 0);

    // The only change between the two calls, so the certificates alone turn the failure into a
    // success.
    z.CaCertificates = server.CaCertificates();
    EXPECT_TRUE(z.GetInventories()) << z.ErrMessage.toStdString();
    // One request for two calls confirms that the first never arrived; it also makes sure that
    // first() below has an element.
    ASSERT_EQ(server.RequestCount(), 1);
    EXPECT_EQ(server.Requests().first().Header("X-BLToken"), Token.toUtf8());
}
