#pragma once
// The client of the ZevuRavoda REST API: one object per token, one method per
// API call. Each method returns true with the answer in Response and
// ResponseObj(), or false with the reason in ErrMessage. Calls are
// synchronous; one object serves one thread.
//
// Date-time arguments carry no time zone: their date and time fields are what
// counts; a null value or one at or before 30.12.1899 00:00 counts as empty.
#include "app/RestCall.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>

// The API's base address: the variable ZQ_ZEVURAVODA_URL when set, otherwise
// ZevuRavoda's published API host. Calls go to "connector.php" under it.
QString DefaultZevuRavodaBaseUrl();
// The largest answer read: the variable ZQ_ZEVURAVODA_MAX_MB (megabytes, a
// whole number above 0) when set, otherwise TRestCall's default.
qint64 DefaultZevuRavodaMaxAnswerBytes();

class TZevuRavoda {
public:
    explicit TZevuRavoda(const QString& Token);

    // Connection settings of the client.
    QString BaseUrl = DefaultZevuRavodaBaseUrl();
    int Timeout = TRestCall::DefaultTimeout; // ms
    qint64 MaxAnswerBytes = DefaultZevuRavodaMaxAnswerBytes();
    QByteArray CaCertificates; // PEM, trusted besides the system's

    // Error text of the last failed call; not cleared by a successful one.
    QString ErrMessage;
    // What the last failed call ran into (none for a refused argument).
    TCallFailure Failure;
    // The last failure in the operator's words: what went wrong, in
    // Romanian, then ErrMessage.
    QString ErrorText() const;
    // JSON text of the last successful answer.
    QString Response;
    // The parsed last successful answer (null before the first).
    const nlohmann::ordered_json& ResponseObj() const { return FResponseObj; }

    // Parses Response into ResponseObj(): true when its "status" is
    // "SUCCESS", otherwise ErrMessage := its "error_message". False with
    // ErrMessage unchanged when Response is not a JSON object.
    bool CheckResult();

    bool GetOrderStatusList();
    bool GetOrders(const QDateTime& DataStart);
    bool GetOrdersStatus(int StatusID, const QDateTime& DataAdaugareDeLa, qint64 DataConfirmareDeLa);
    bool GetOrderByID(const QString& OrderID);
    bool SetOrderStatus(const QString& OrderID, int StatusID);
    bool GetOrderReturns(int StatusID, const QDateTime& DataAdaugareDeLa, qint64 IDFrom, const QString& OrderID,
                         const QString& ReturnID);
    bool GetOrderReturnStatusList();
    bool GetOrderReturnProductStatuses();
    bool SetOrderReturnStatus(const QString& ReturnID, int StatusID);
    bool GetInvoices(const QString& OrderID);
    bool GetInventories();
    bool GetSeries();
    // InvoiceID is cleared first and set from the answer's "invoice_id".
    bool AddInvoice(const QString& OrderID, const QString& SeriesID, QString& InvoiceID, const QString& VatRate);
    // Items (nullptr when not given) is copied into the request.
    bool AddInvoiceCorrection(const QString& OriginalInvoiceID, const QString& SeriesID, QString& InvoiceID,
                              int CorrectingReason, const nlohmann::ordered_json* Items, const QDateTime& DateSell,
                              const QString& ReturnOrderID);
    bool AddOrderInvoiceFile(const QString& InvoiceID, const QString& FileName, const QString& ExternalInvoiceNumber);
    bool UpdateStocuri(const nlohmann::ordered_json& Stock);
    bool UpdatePreturi(const nlohmann::ordered_json& Prices);
    bool GetPriceGroups();
    bool GetProducts(const QString& InventoryID, int Page);
    bool GetProduct(const QString& InventoryID, const QString& ProductID);

private:
    // An argument refused before any request: Text is the whole reason.
    bool RefuseArgument(const QString& Text);
    // One request: "method" and, when parameters is given, "parameters".
    bool Call(const char* method, const nlohmann::ordered_json* parameters);
    bool Call(const char* method, const nlohmann::ordered_json& parameters) { return Call(method, &parameters); }

    QString FToken;
    nlohmann::ordered_json FResponseObj;
};
