/*
 * Answers HTTP requests from canned JSON lists, standing in for a web service. TDemoServer gathers
 * each connection's bytes until ParseHttpRequest settles on a result, then DemoAnswer turns a
 * complete request into one reply and the connection closes. DemoAnswer looks the method up in
 * DemoLists, which is parsed once and shared by all requests.
 */
#include "tools/demo/DemoServer.h"

#include <QFile>
#include <QTcpSocket>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::ordered_json;

QByteArray JsonAnswer(const ordered_json& answer)
{
    return HttpAnswerBytes(200, {{"Content-Type", "application/json; charset=utf-8"}},
                           QByteArray::fromStdString(answer.dump()));
}

// Refusals made here still travel as HTTP 200; the client tells them apart by "status" in the
// body.
QByteArray ErrorAnswer(const char* code, const char* message)
{
    return JsonAnswer({{"status", "ERROR"}, {"error_code", code}, {"error_message", message}});
}

} // namespace

// The lists travel inside the library; its resources are registered by hand.
static void LoadResources() { Q_INIT_RESOURCE(demo); }

const ordered_json& DemoLists()
{
    // Parsed on the first call only, so later calls return the same object.
    static const ordered_json lists = [] {
        LoadResources();
        QFile file(QStringLiteral(":/demo/DemoLists.json"));
        file.open(QIODevice::ReadOnly);
        return ordered_json::parse(file.readAll().toStdString());
    }();
    return lists;
}

QByteArray DemoAnswer(const THttpRequest& Request, const QByteArray& Token)
{
    // The query is cut off before the comparison: "/connector.php?a=1" passes.
    if (Request.Method != "POST" || !Request.Path.split('?').first().endsWith("connector.php"))
        return HttpAnswerBytes(404, {{"Content-Type", "text/plain"}}, "Not found");
    if (!Request.Multipart)
        return HttpAnswerBytes(400, {{"Content-Type", "text/plain"}}, "A multipart/form-data body is expected");
    if (Request.Header("X-BLToken") != Token)
        return ErrorAnswer("ERROR_BAD_TOKEN", "Invalid user token");
    const THttpFormField* method = Request.Field("method");
    if (!method)
        return ErrorAnswer("ERROR_METHOD_MISSING", "The method field is missing");
    // The field may be absent; when present it is only checked for syntax, and its values do not
    // affect the answer.
    if (const THttpFormField* parameters = Request.Field("parameters");
        parameters && !ordered_json::accept(parameters->Value.toStdString()))
        return ErrorAnswer("ERROR_PARAMETERS", "The parameters are not valid JSON");
    const std::string name = method->Value.toStdString();
    // Must precede the lookup below: operator[] on a const json requires an existing key.
    if (!DemoLists().contains(name))
        return ErrorAnswer("ERROR_UNKNOWN_METHOD", "An unknown method was called");
    ordered_json answer = {{"status", "SUCCESS"}};
    // Merges the list's keys after "status"; a "status" in the list itself would replace SUCCESS.
    answer.update(DemoLists()[name]);
    return JsonAnswer(answer);
}

TDemoServer::TDemoServer(const QByteArray& Token, QObject* owner) : QTcpServer(owner), FToken(Token) {}

void TDemoServer::incomingConnection(qintptr descriptor)
{
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        // No signal is connected yet, so nothing else would free the socket before the server
        // goes.
        delete socket;
        return;
    }
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
        // A request may arrive in several pieces; the property carries the earlier ones between
        // signals.
        QByteArray buffer = socket->property("request").toByteArray() + socket->readAll();
        THttpRequest request;
        const THttpParseState state = ParseHttpRequest(buffer, request);
        if (state == THttpParseState::Incomplete && buffer.size() <= MaxRequestBytes) {
            socket->setProperty("request", buffer);
            return;
        }
        socket->setProperty("request", QByteArray());
        socket->write(state == THttpParseState::Complete
                          ? DemoAnswer(request, FToken)
                          : HttpAnswerBytes(400, {{"Content-Type", "text/plain"}}, "Bad request"));
        // Closes only after the pending answer bytes are written; disconnected then deletes the
        // socket.
        socket->disconnectFromHost();
    });
}
