#pragma once
// A local stand-in for the ZevuRavoda API, for the editor's demo: it answers
// the calls of the editor's pick-lists and overview (catalogues, price
// groups, order and return statuses, return product statuses, invoice
// series) from demo lists, on the API's own protocol: POST to
// "connector.php" with the header "X-BLToken" and the multipart form fields
// "method" and "parameters", JSON answers with "status" and, on an error,
// "error_code" and "error_message". Other methods get the API's unknown
// method error.
#include "platform/HttpRequest.h"

#include <QByteArray>
#include <QString>
#include <QTcpServer>
#include <nlohmann/json_fwd.hpp>

// The demo's lists: the answer members of each API method, by method name.
const nlohmann::ordered_json& DemoLists();

// The whole HTTP answer to one request, for a service that accepts Token.
QByteArray DemoAnswer(const THttpRequest& Request, const QByteArray& Token);

class TDemoServer : public QTcpServer {
    Q_OBJECT
public:
    explicit TDemoServer(const QByteArray& Token, QObject* owner = nullptr);

    // Requests larger than this are refused.
    static constexpr qsizetype MaxRequestBytes = 1 << 20;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    QByteArray FToken;
};
