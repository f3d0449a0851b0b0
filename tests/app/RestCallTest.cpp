/*
 * Runs the REST call against a test server on the loopback address and checks what is sent, what
 * is accepted as success and how failures are told. A test usually queues an answer, builds a call
 * with MakeCall, adds headers and fields and runs Execute, which returns only when the call is
 * over, so the answer must be queued first. A success leaves the parsed answer in Raspuns and its
 * text in ResponseText; a failure leaves its words in MesajEroare and, for the cases checked, its
 * kind in Failure. Two tests hand bytes straight to TakeAnswer and need no server.
 */
#include "app/RestCall.h"
#include "support/TestHttpServer.h"

#include <atomic>
#include <memory>
#include <QSslSocket>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// One answer of the server and what the call must make of it. Ok decides which of the two expected
// texts is compared.
struct AnswerCase {
    const char* Label;
    int Status;
    QByteArray Body;
    bool Ok;
    QString ResponseText; // checked when Ok
    QString Message; // checked when not Ok
    // Set where the parser's own wording follows the fixed beginning, so only that beginning is
    // compared.
    bool MessageIsPrefix;
};

// With 200 or 201 the body must be a JSON object whose status is exactly "SUCCESS". With the error
// statuses here the body itself is the message, its line breaks and indents run together into
// single blanks, while blanks inside a line stay, as in "d  e". The order id 9007199254740993 is
// 2^53 + 1, which a double would turn into ...992.
const AnswerCase AnswerCases[] = {
    {"200 success, text written out again, 64-bit id exact",
     200,
     "{ \"status\" : \"SUCCESS\",\r\n \"orders\": [ {\"order_id\": 9007199254740993, \"name\": \"Caiet \xc4\x83\"} ] }",
     true,
     QStringLiteral("{\"status\":\"SUCCESS\",\"orders\":[{\"order_id\":9007199254740993,\"name\":\"Caiet ă\"}]}"),
     {},
     false},
    {"201 treated like 200",
     201,
     "{\"status\":\"SUCCESS\"}",
     true,
     QStringLiteral("{\"status\":\"SUCCESS\"}"),
     {},
     false},
    // An error page's lines run on, a blank between each two.
    {"500 with two lines",
     500,
     "Eroare interna\r\nreincercati mai tarziu",
     false,
     {},
     QStringLiteral("Eroare interna reincercati mai tarziu"),
     false},
    {"every kind of line break, blank lines and indents",
     400,
     "a\nb\rc\r\n\r\n   d  e\t\n",
     false,
     {},
     QStringLiteral("a b c d  e"),
     false},
    {"an HTML error page",
     502,
     "<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n<body>\r\n</body>\r\n</html>\r\n",
     false,
     {},
     QStringLiteral("<html> <head><title>502 Bad Gateway</title></head> <body> </body> </html>"),
     false},
    {"error status with message",
     200,
     "{\"status\":\"ERROR\",\"error_code\":\"ERROR_BAD_TOKEN\",\"error_message\":\"Invalid user token\"}",
     false,
     {},
     QStringLiteral("Invalid user token"),
     false},
    {"status compared with case",
     200,
     "{\"status\":\"success\",\"error_message\":\"x\"}",
     false,
     {},
     QStringLiteral("x"),
     false},
    {"null status and message", 200, "{\"status\":null,\"error_message\":null}", false, {}, QString(), false},
    {"missing status", 200, "{}", false, {}, QString(), false},
    {"JSON array",
     200,
     "[{\"status\":\"SUCCESS\"}]",
     false,
     {},
     QStringLiteral("Invalid JSON answer: an object was expected, not array"),
     false},
    {"not JSON", 200, "<html><body>Gateway</body></html>", false, {}, QStringLiteral("Invalid JSON: "), true},
    {"empty 200 body", 200, "", false, {}, QStringLiteral("Invalid JSON: "), true},
    {"number beyond double range",
     200,
     "{\"status\":\"SUCCESS\",\"v\":1e400}",
     false,
     {},
     QStringLiteral("Invalid JSON: "),
     true},
    {"empty error page names the status", 503, "", false, {}, QStringLiteral("HTTP 503"), false},
};

// Sets what every call needs. The time-out given by default keeps a test from hanging when no
// answer comes.
TRestCall MakeCall(const QString& url, int timeout = 10000)
{
    TRestCall call;
    call.SetBaseURL(url);
    call.SetTimeout(timeout);
    return call;
}

} // namespace

TEST(RestCallTest, SendsOneMultipartPostWithTheFixedHeaders)
{
    TestHttpServer server;
    ASSERT_TRUE(server.IsListening()) << server.ErrorString().toStdString();
    // The fields are the status, the headers, the body and the delay before the answer.
    server.Enqueue({200, {}, "{\"status\":\"SUCCESS\"}", 0});
    TRestCall call = MakeCall(server.BaseUrl() + QStringLiteral("connector.php"));
    call.AddHeader("X-BLToken", "1234-ABCD%20 /=+");
    call.AddFormField("method", "getOrders");
    // The keys stand out of alphabetical order and c8 99 is one letter in UTF-8, so a client that
    // parsed and rewrote the JSON, or recoded it, would be noticed.
    call.AddFormField("parameters", "{\"b\":1,\"a\":\"\xc8\x99\"}");
    ASSERT_TRUE(call.Execute()) << call.MesajEroare().toStdString();

    // Exactly one request, and a must before first() is taken from the list.
    ASSERT_EQ(server.RequestCount(), 1);
    const TestHttpRequest r = server.Requests().first();
    EXPECT_EQ(r.Method, "POST");
    EXPECT_EQ(r.Path, "/connector.php");
    EXPECT_EQ(r.Header("X-BLToken"), "1234-ABCD%20 /=+"); // not URL-encoded
    EXPECT_EQ(r.Header("Accept"), "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    EXPECT_EQ(r.Header("Accept-Charset"), "UTF-8, *;q=0.8");
    // Only the beginning is compared, because the boundary that follows is the client's choice.
    EXPECT_TRUE(r.Header("Content-Type").startsWith("multipart/form-data;"));
    ASSERT_TRUE(r.Multipart) << r.Body.toStdString();
    EXPECT_EQ(r.FieldNames(), (QList<QByteArray>{"method", "parameters"}));
    EXPECT_EQ(r.Fields[0].Value, "getOrders");
    EXPECT_EQ(r.Fields[1].Value, "{\"b\":1,\"a\":\"\xc8\x99\"}");
    // A file name would turn the field into an upload on the receiving side.
    EXPECT_TRUE(r.Fields[1].FileName.isEmpty());
}

// One server serves all the cases, each with a new call, so no header, field or message carries
// over from one to the next.
TEST(RestCallTest, ReadsEachKindOfAnswer)
{
    TestHttpServer server;
    ASSERT_TRUE(server.IsListening()) << server.ErrorString().toStdString();
    for (const AnswerCase& c : AnswerCases) {
        SCOPED_TRACE(c.Label);
        // The HTML pages are announced as JSON too, so the outcome rests on the status and the
        // body, not on this header.
        server.Enqueue({c.Status, {{"Content-Type", "application/json"}}, c.Body, 0});
        TRestCall call = MakeCall(server.BaseUrl());
        call.AddFormField("method", "x");
        const bool ok = call.Execute();
        EXPECT_EQ(ok, c.Ok) << call.MesajEroare().toStdString();
        if (c.Ok)
            EXPECT_EQ(call.ResponseText(), c.ResponseText);
        else if (c.MessageIsPrefix)
            EXPECT_TRUE(call.MesajEroare().startsWith(c.Message)) << call.MesajEroare().toStdString();
        else
            EXPECT_EQ(call.MesajEroare(), c.Message);
    }
}

TEST(RestCallTest, SuccessKeepsTheParsedAnswer)
{
    TRestCall call;
    // The id is 2^64 - 1, which fits neither a signed 64-bit number nor, exactly, a double. It
    // must stay an unsigned integer through the parser.
    ASSERT_TRUE(call.TakeAnswer(200, "{\"status\":\"SUCCESS\",\"inventories\":[{\"inventory_id\":18446744073709551615}]}"));
    EXPECT_EQ(call.Raspuns["inventories"][0]["inventory_id"].dump(), "18446744073709551615");
}

// Following the redirect would repeat the request, with its token header, at an address the caller
// never gave.
TEST(RestCallTest, RedirectIsNotFollowed)
{
    TestHttpServer server;
    ASSERT_TRUE(server.IsListening());
    server.Enqueue({302, {{"Location", (server.BaseUrl() + QStringLiteral("elsewhere")).toUtf8()}}, "", 0});
    TRestCall call = MakeCall(server.BaseUrl());
    call.AddHeader("X-BLToken", "secret");
    EXPECT_FALSE(call.Execute());
    // The body is empty, so the message falls back to the status.
    EXPECT_EQ(call.MesajEroare(), QStringLiteral("HTTP 302"));
    EXPECT_EQ(server.RequestCount(), 1);
}

TEST(RestCallTest, CutOffAnswerIsAFailure)
{
    TestHttpServer server;
    ASSERT_TRUE(server.IsListening());
    TestHttpAnswer cut;
    // The header promises 40 bytes and the connection closes after 20. Those 20 are a whole JSON
    // object reporting success, so only the comparison with the promised length reveals the cut.
    cut.Raw = "HTTP/1.1 200 OK\r\nContent-Length: 40\r\nConnection: close\r\n\r\n{\"status\":\"SUCCESS\"}";
    server.Enqueue(cut);
    TRestCall call = MakeCall(server.BaseUrl());
    EXPECT_FALSE(call.Execute());
    EXPECT_FALSE(call.MesajEroare().isEmpty());
    // The failure must come from the transfer; the parser must not have been given the part that
    // arrived.
    EXPECT_FALSE(call.MesajEroare().startsWith(QStringLiteral("Invalid JSON")));
}

TEST(RestCallTest, DeepNestingIsRefusedNotOverflowed)
{
    TRestCall call;
    // The brackets balance, so the text is well-formed JSON. A parser calling itself for each
    // level would need 200000 nested calls and could run out of stack.
    const QByteArray deep = QByteArray(200000, '[') + QByteArray(200000, ']');
    EXPECT_FALSE(call.TakeAnswer(200, deep));
    EXPECT_TRUE(call.MesajEroare().contains(QStringLiteral("nested deeper"))) << call.MesajEroare().toStdString();

    // Nesting well inside the limit is an ordinary answer.
    const QByteArray fine = "{\"status\":\"SUCCESS\",\"x\":" + QByteArray(400, '[') + QByteArray(400, ']') + '}';
    // The object and its 400 arrays make 401 levels.
    EXPECT_TRUE(call.TakeAnswer(200, fine)) << call.MesajEroare().toStdString();
}

TEST(RestCallTest, ConnectionRefusedIsAFailure)
{
    // A port on which nothing listens, so the system itself turns the connection down.
    const quint16 port = UnusedLoopbackPort();
    ASSERT_NE(port, 0);
    TRestCall call = MakeCall(QStringLiteral("http://127.0.0.1:%1/connector.php").arg(port));
    EXPECT_FALSE(call.Execute());
    // Only the one word is looked for, in any case of letters, as the text around it may vary.
    EXPECT_TRUE(call.MesajEroare().contains(QStringLiteral("refused"), Qt::CaseInsensitive))
        << call.MesajEroare().toStdString();
}

TEST(RestCallTest, TimeOutEndsTheWait)
{
    TestHttpServer server;
    ASSERT_TRUE(server.IsListening());
    // The answer is due long after the time-out, however late a busy
    // machine runs the test.
    server.Enqueue({200, {}, "{\"status\":\"SUCCESS\"}", 600000});
    // The call gives up after 300, while the answer is held back for 600000.
    TRestCall call = MakeCall(server.BaseUrl(), 300);
    EXPECT_FALSE(call.Execute());
    EXPECT_TRUE(call.MesajEroare().startsWith(QStringLiteral("Nu a venit niciun raspuns complet")))
        << call.MesajEroare().toStdString();
}

// A line break inside a value would end the header early: the first value would put a second
// header, X-Other, into the request.
TEST(RestCallTest, UnsafeHeaderIsRefusedWithoutSendingOrShowingIt)
{
    TestHttpServer server;
    ASSERT_TRUE(server.IsListening());
    // The last value holds a zero byte. Its length is given because the text would otherwise end
    // at "to".
    for (const QByteArray& value : {QByteArray("tok\r\nX-Other: 1"), QByteArray("tok\nen"), QByteArray("to\0k", 4)}) {
        TRestCall call = MakeCall(server.BaseUrl());
        call.AddHeader("X-BLToken", value);
        EXPECT_FALSE(call.Execute());
        // The message names the header, so the operator knows which one to correct, but leaves out
        // its value, which may be a token.
        EXPECT_TRUE(call.MesajEroare().contains(QStringLiteral("X-BLToken")));
        EXPECT_FALSE(call.MesajEroare().contains(QStringLiteral("tok")));
    }
    // Still none after all three calls: the values were refused before anything was sent.
    EXPECT_EQ(server.RequestCount(), 0);
}

TEST(RestCallTest, InvalidAddressIsAFailure)
{
    // An empty address, one without a scheme and one whose scheme is not HTTP are refused alike.
    for (const QString& url : {QString(), QStringLiteral("connector.php"), QStringLiteral("ftp://127.0.0.1/x")}) {
        TRestCall call = MakeCall(url);
        EXPECT_FALSE(call.Execute()) << url.toStdString();
        EXPECT_TRUE(call.MesajEroare().startsWith(QStringLiteral("Adresa serviciului")));
    }
}

TEST(RestCallTest, UntrustedCertificateIsRefused)
{
    TestHttpServer server(TestHttpServer::Mode::Https);
    // Where the HTTPS server cannot be started there is nothing to test, so the test is skipped
    // and not failed.
    if (!server.IsListening())
        GTEST_SKIP() << server.ErrorString().toStdString();
    // A good answer stands ready, so a failure can only come from the certificate.
    server.SetDefaultAnswer({200, {}, "{\"status\":\"SUCCESS\"}", 0});
    TRestCall call = MakeCall(server.BaseUrl());
    call.AddFormField("method", "x");
    EXPECT_FALSE(call.Execute());
    EXPECT_FALSE(call.MesajEroare().isEmpty());
    // The connection ends during the handshake, before the token or the fields could leave.
    EXPECT_EQ(server.RequestCount(), 0);
}

TEST(RestCallTest, TrustedCertificateAddedAsCaSucceeds)
{
    TestHttpServer server(TestHttpServer::Mode::Https);
    if (!server.IsListening())
        GTEST_SKIP() << server.ErrorString().toStdString();
    server.SetDefaultAnswer({200, {}, "{\"status\":\"SUCCESS\"}", 0});
    TRestCall call = MakeCall(server.BaseUrl() + QStringLiteral("connector.php"));
    // The one difference that matters from the test before: the same kind of server is accepted
    // once its authority is known to this call.
    call.AddCaCertificates(server.CaCertificates());
    call.AddFormField("method", "x");
    ASSERT_TRUE(call.Execute()) << call.MesajEroare().toStdString();
    ASSERT_EQ(server.RequestCount(), 1);
    EXPECT_EQ(server.Requests().first().FieldNames(), QList<QByteArray>{"method"});
}

// An answer of any size: reading stops past the bound, whether the answer
// declares its length or not, an error page alike; an answer of exactly the
// bound is read. The window is served meanwhile.
TEST(RestCallTest, AnAnswerPastTheBoundIsNotReadFurther)
{
    TestHttpServer server;
    ASSERT_TRUE(server.IsListening());
    // 1048576 bytes, the number that the message below spells out.
    constexpr qint64 bound = 1024 * 1024;
    // A JSON object of exactly n bytes.
    const auto answer = [](qint64 n) {
        // The frame takes 25 and 2 bytes, so for the bound itself 1048549 letters fill the rest.
        const QByteArray head = "{\"status\":\"SUCCESS\",\"x\":\"", tail = "\"}";
        return head + QByteArray(n - head.size() - tail.size(), 'a') + tail;
    };
    // Without a Content-Length the body ends where the connection closes, so the client learns its
    // size only by counting.
    const auto undeclared = [](const QByteArray& body) {
        TestHttpAnswer a;
        a.Raw = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n" + body;
        return a;
    };
    // The edge is exact: 1048576 bytes are read and 1048577 are refused, with or without a
    // declared length.
    const struct {
        const char* Label;
        TestHttpAnswer Answer;
        bool Ok;
    } cases[] = {
        {"declared, three times the bound", {200, {}, answer(3 * bound)}, false},
        {"undeclared, three times the bound", undeclared(answer(3 * bound)), false},
        {"an error page past the bound", {500, {}, QByteArray(2 * bound, 'e')}, false},
        {"one byte past the bound", undeclared(answer(bound + 1)), false},
        {"exactly the bound", {200, {}, answer(bound)}, true},
        {"exactly the bound, undeclared", undeclared(answer(bound)), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        server.Enqueue(c.Answer);
        TRestCall call = MakeCall(server.BaseUrl());
        call.SetMaxAnswerBytes(bound);
        int served = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] { ++served; });
        // A timer of interval 0 fires whenever the event loop turns, so the count shows whether
        // Execute kept the loop running while it waited.
        tick.start(0);
        EXPECT_EQ(call.Execute(), c.Ok) << call.MesajEroare().toStdString();
        EXPECT_GT(served, 0) << "the window was not served while the answer came";
        if (!c.Ok) {
            EXPECT_EQ(call.Failure().Kind, TRestFailure::TooLarge);
            EXPECT_EQ(call.Failure().MaxAnswerBytes, bound);
            // This message gives the limit in bytes, while the operator's text below gives it as 1
            // MB and adds who answered and where.
            EXPECT_EQ(call.MesajEroare(),
                      QStringLiteral("Raspunsul are peste 1048576 octeti; citirea s-a oprit la aceasta limita"));
            EXPECT_TRUE(
                CallFailureText(call.Failure(), QStringLiteral("ZevuRavoda"), server.BaseUrl(), 1000,
                                call.MesajEroare())
                    .startsWith(QStringLiteral("ZevuRavoda (127.0.0.1:%1) a trimis un raspuns mai mare de 1 MB: "
                                               "citirea s-a oprit la aceasta limita.")
                                    .arg(server.Port())));
        }
    }
}

// An answer in chunks past the bound, a gigabyte long: the reading stops at
// the bound from the network side, so the server gets to send the bound and
// what the network holds on its way, not the gigabyte; a chunk that says it
// is larger than the bound is refused before any of it is read; an answer in
// chunks within the bound is read whole.
TEST(RestCallTest, AnAnswerInChunksStopsAtTheBound)
{
    TestHttpServer server;
    ASSERT_TRUE(server.IsListening());
    constexpr qint64 bound = 1024 * 1024;
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
    // The generators below are copied into the answers, and the shared pointer keeps them all on
    // one counter. It is atomic, so the test can read it whatever thread the server makes its
    // pieces on.
    auto made = std::make_shared<std::atomic<qint64>>(0);
    // Builds a generator: it is told how much was made so far, notes it and returns the next
    // chunk, or nothing once the total is reached.
    const auto chunks = [made](qint64 total, qint64 size) {
        return [made, total, size](qint64 Made) {
            *made = Made;
            if (Made >= total)
                return QByteArray();
            // A chunk is its size in hexadecimal, a line break, the data and a line break. For
            // 0x8000 that is "8000" before 32768 blanks.
            return QByteArray::number(size, 16) + "\r\n" + QByteArray(size, ' ') + "\r\n";
        };
    };
    TestHttpAnswer gigabyte;
    gigabyte.Raw = head;
    gigabyte.Stream = chunks(qint64(1) << 30, 0x8000);
    TestHttpAnswer oneChunk;
    // 40000000 is hexadecimal for 1073741824. The size alone passes the bound, so the call can
    // refuse before the data.
    oneChunk.Raw = head + "40000000\r\n"; // a gigabyte, sent as it is made
    // The pieces are bare data of 65536 bytes without sizes of their own, since they all belong to
    // the one chunk announced above.
    oneChunk.Stream = [made](qint64 Made) {
        *made = Made;
        return Made >= (qint64(1) << 30) ? QByteArray() : QByteArray(0x10000, ' ');
    };
    for (const TestHttpAnswer& answer : {gigabyte, oneChunk}) {
        server.Enqueue(answer);
        TRestCall call = MakeCall(server.BaseUrl());
        call.SetMaxAnswerBytes(bound);
        EXPECT_FALSE(call.Execute());
        EXPECT_EQ(call.Failure().Kind, TRestFailure::TooLarge) << call.MesajEroare().toStdString();
        // 24 MiB leaves ample room for the buffers between server and client above the bound of 1
        // MiB, and is still far from the 1024 MiB on offer.
        EXPECT_LT(made->load(), qint64(24) << 20);
    }
    TestHttpAnswer fits;
    // 14 is hexadecimal for 20, the length of the object. The chunk of size 0 ends the data, and
    // the trailer line after it must be read past without becoming part of the body.
    fits.Raw = head + "14\r\n{\"status\":\"SUCCESS\"}\r\n0\r\nX-Trailer: t\r\n\r\n";
    server.Enqueue(fits);
    TRestCall call = MakeCall(server.BaseUrl());
    call.SetMaxAnswerBytes(bound);
    EXPECT_TRUE(call.Execute()) << call.MesajEroare().toStdString();
}

// What answers at the address is no HTTP server: said so, in words, with
// what was wrong in the answer.
TEST(RestCallTest, AnAnswerThatIsNoHttpIsSaidSo)
{
    TestHttpServer server;
    ASSERT_TRUE(server.IsListening());
    // Three places to go wrong: no HTTP status line at all, a status code that is not a number,
    // and a chunk size that is not hexadecimal.
    for (const QByteArray& raw : {QByteArray("SSH-2.0-OpenSSH_9.2\r\n"), QByteArray("HTTP/1.1 20x OK\r\n\r\n"),
                                  QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n")}) {
        SCOPED_TRACE(raw.toStdString());
        TestHttpAnswer answer;
        answer.Raw = raw;
        server.Enqueue(answer);
        TRestCall call = MakeCall(server.BaseUrl());
        EXPECT_FALSE(call.Execute());
        // The kind is kept beside the message, so the operator's text below can be chosen by it
        // and not by comparing words.
        EXPECT_EQ(call.Failure().Network, THttpFailure::Malformed);
        EXPECT_TRUE(call.MesajEroare().startsWith(QStringLiteral("Raspunsul nu este un raspuns HTTP valid: ")))
            << call.MesajEroare().toStdString();
        // The operator is told that something does answer at this address, which points to a wrong
        // address or port and not to a server that is down.
        EXPECT_TRUE(
            CallFailureText(call.Failure(), QStringLiteral("ZevuRavoda"), server.BaseUrl(), 1000, call.MesajEroare())
                .startsWith(QStringLiteral("Nu ma pot conecta la ZevuRavoda (127.0.0.1:%1): la aceasta adresa "
                                           "raspunde un server care nu vorbeste HTTP cum trebuie.")
                                .arg(server.Port())));
    }
}
