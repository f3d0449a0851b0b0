/*
 * Turns each API operation into one form post and judges the answer. A method packs its arguments
 * into a JSON object and passes it to Call, which sends it and stores the text in Response;
 * CheckResult then parses that into FResponseObj and decides success. Response, FResponseObj,
 * ErrMessage and Failure are shared by all calls on the object, so a caller takes what it needs
 * before the next call. Some arguments are refused before anything is sent, and date fields are
 * read as UTC or as local time depending on the method.
 */
#include "app/ZevuRavodaIntf.h"

#include "app/JsonText.h"
#include "framework/core/FormatSettings.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

#include <QFile>
#include <QFileInfo>

using nlohmann::ordered_json;

namespace {

const QString PublishedBaseUrl = QStringLiteral("https://api.zevuravoda.com/");

// Ids travel as numbers; a text that is not a whole number becomes 0.
qint64 IdNumber(const QString& id)
{
    qint64 value = 0;
    // The 0 is not refused here: "A12" as an order id is sent as 0 unless the calling method tests
    // for it.
    return TryStrToInt64(id, value) ? value : 0;
}

// The zero date-time: 30.12.1899 00:00.
QDateTime ZeroDateTime() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC); }

// The date and time fields, read as UTC; a null value is the zero date-time.
QDateTime FieldsAsUtc(const QDateTime& value)
{
    // The fields are relabelled, not converted: 10:00 stays 10:00 whatever zone the value carried.
    // This also keeps the comparison in DateGiven independent of the machine's time zone.
    return value.isValid() ? QDateTime(value.date(), value.time(), Qt::UTC) : ZeroDateTime();
}

bool DateGiven(const QDateTime& value) { return FieldsAsUtc(value) > ZeroDateTime(); }

// Unix time of the date and time fields taken as UTC, without any shift.
qint64 UnixTimeAsUtc(const QDateTime& value) { return FieldsAsUtc(value).toSecsSinceEpoch(); }

// Unix time of the date and time fields taken as local time.
qint64 UnixTimeFromLocal(const QDateTime& value)
{
    const QDateTime utc = FieldsAsUtc(value);
    // Example: 01.07 12:00 on a machine at UTC+3 is 09:00 UTC, 10800 seconds less than
    // UnixTimeAsUtc gives for the same fields.
    return QDateTime(utc.date(), utc.time(), Qt::LocalTime).toSecsSinceEpoch();
}

std::string Utf8(const QString& text) { return text.toStdString(); }

} // namespace

QString DefaultZevuRavodaBaseUrl()
{
    // Read each time a client is constructed, so a changed variable reaches new objects only. A
    // value of blanks counts as unset.
    const QString configured = qEnvironmentVariable("ZQ_ZEVURAVODA_URL").trimmed();
    return configured.isEmpty() ? PublishedBaseUrl : configured;
}

qint64 DefaultZevuRavodaMaxAnswerBytes()
{
    qint64 megabytes = 0;
    // The upper bound, 1048576 MB or 2^40 bytes, keeps the multiplication well inside qint64. 50
    // gives 52428800 bytes; 0, a negative number, other text or a larger number falls through to
    // the default.
    if (TryStrToInt64(qEnvironmentVariable("ZQ_ZEVURAVODA_MAX_MB").trimmed(), megabytes) && megabytes > 0 &&
        megabytes <= 1024 * 1024)
        return megabytes * 1024 * 1024;
    return TRestCall::DefaultMaxAnswerBytes;
}

TZevuRavoda::TZevuRavoda(const QString& Token) : FToken(Token) {}

bool TZevuRavoda::CheckResult()
{
    // Cleared first, so that an unreadable answer leaves null here and not the data of an earlier
    // call. After a refusal it holds the refusing answer.
    FResponseObj = nullptr;
    try {
        FResponseObj = ParseJsonObject(Utf8(Response));
    } catch (const Exception&) {
        TraceIgnoredError(QStringLiteral("ZevuRavoda answer"));
        return false;
    }
    if (JsonMemberText(FResponseObj, "status") == QLatin1String("SUCCESS"))
        return true;
    Failure = {TRestFailure::Refused, THttpFailure::None, 200};
    ErrMessage = JsonMemberText(FResponseObj, "error_message");
    return false;
}

QString TZevuRavoda::ErrorText() const
{
    // Uses BaseUrl and Timeout as they are now, so ask for the text before changing them for
    // another call.
    return CallFailureText(Failure, QStringLiteral("ZevuRavoda"), BaseUrl, Timeout, ErrMessage);
}

bool TZevuRavoda::RefuseArgument(const QString& Text)
{
    // Drops the kind of failure left by an earlier call; otherwise ErrorText would combine an old
    // network failure with this reason. The constant false lets callers return the result
    // directly.
    Failure = {};
    ErrMessage = Text;
    return false;
}

bool TZevuRavoda::Call(const char* method, const ordered_json* parameters)
{
    // A base address with or without its final slash leads to the same endpoint.
    QString endpoint = BaseUrl;
    if (!endpoint.endsWith(QLatin1Char('/')))
        endpoint += QLatin1Char('/');
    endpoint += QStringLiteral("connector.php");

    TRestCall call;
    call.SetBaseURL(endpoint);
    call.SetService(QStringLiteral("ZevuRavoda"));
    call.SetTimeout(Timeout);
    call.SetMaxAnswerBytes(MaxAnswerBytes);
    call.AddCaCertificates(CaCertificates);
    call.AddHeader("X-BLToken", FToken.toUtf8());
    call.AddFormField("method", method);
    if (parameters)
        call.AddFormField("parameters", QByteArray::fromStdString(JsonToText(*parameters)));
    // When the request itself fails, Response and FResponseObj still hold the previous answer;
    // only the returned false tells the caller not to read them.
    if (!call.Execute()) {
        ErrMessage = call.MesajEroare();
        Failure = call.Failure();
        return false;
    }
    Response = call.ResponseText();
    return CheckResult();
}

bool TZevuRavoda::GetOrderStatusList() { return Call("getOrderStatusList", nullptr); }

bool TZevuRavoda::GetOrders(const QDateTime& DataStart)
{
    ordered_json p = ordered_json::object();
    // Sent even for a null DataStart, which becomes -2209161600, the zero date-time. The fields
    // count as UTC here, but as local time in GetOrdersStatus.
    p["date_from"] = UnixTimeAsUtc(DataStart);
    return Call("getOrders", p);
}

bool TZevuRavoda::GetOrdersStatus(int StatusID, const QDateTime& DataAdaugareDeLa, qint64 DataConfirmareDeLa)
{
    ordered_json p = ordered_json::object();
    p["status_id"] = StatusID;
    if (DateGiven(DataAdaugareDeLa))
        p["date_from"] = UnixTimeFromLocal(DataAdaugareDeLa);
    // Already a Unix time, so it goes out unshifted, unlike the date above; 0 or less means no
    // such filter.
    if (DataConfirmareDeLa > 0)
        p["date_confirmed_from"] = DataConfirmareDeLa;
    return Call("getOrders", p);
}

bool TZevuRavoda::GetOrderByID(const QString& OrderID)
{
    ordered_json p = ordered_json::object();
    p["order_id"] = IdNumber(OrderID);
    return Call("getOrders", p);
}

bool TZevuRavoda::SetOrderStatus(const QString& OrderID, int StatusID)
{
    ordered_json p = ordered_json::object();
    p["order_id"] = IdNumber(OrderID);
    p["status_id"] = StatusID;
    return Call("setOrderStatus", p);
}

bool TZevuRavoda::GetOrderReturns(int StatusID, const QDateTime& DataAdaugareDeLa, qint64 IDFrom,
                                  const QString& OrderID, const QString& ReturnID)
{
    // Each filter is optional and left out unless it is given. With none, an empty object is still
    // sent as the parameters.
    ordered_json p = ordered_json::object();
    if (StatusID > 0)
        p["status_id"] = StatusID;
    if (DateGiven(DataAdaugareDeLa))
        p["date_from"] = UnixTimeFromLocal(DataAdaugareDeLa);
    if (IDFrom > 0)
        p["id_from"] = IDFrom;
    if (IdNumber(OrderID) > 0)
        p["order_id"] = IdNumber(OrderID);
    if (IdNumber(ReturnID) > 0)
        p["return_id"] = IdNumber(ReturnID);
    return Call("getOrderReturns", p);
}

bool TZevuRavoda::GetOrderReturnStatusList() { return Call("getOrderReturnStatusList", nullptr); }

bool TZevuRavoda::GetOrderReturnProductStatuses() { return Call("getOrderReturnProductStatuses", nullptr); }

bool TZevuRavoda::SetOrderReturnStatus(const QString& ReturnID, int StatusID)
{
    ordered_json p = ordered_json::object();
    p["return_id"] = IdNumber(ReturnID);
    p["status_id"] = StatusID;
    return Call("setOrderReturnStatus", p);
}

bool TZevuRavoda::GetInvoices(const QString& OrderID)
{
    ordered_json p = ordered_json::object();
    if (!OrderID.isEmpty())
        p["order_id"] = IdNumber(OrderID);
    // Without an order id the "parameters" field is omitted altogether. The test is on the text,
    // so a non-empty id that is not a number still filters by 0.
    return Call("getInvoices", p.empty() ? nullptr : &p);
}

bool TZevuRavoda::GetInventories() { return Call("getInventories", nullptr); }

bool TZevuRavoda::GetSeries() { return Call("getSeries", nullptr); }

bool TZevuRavoda::AddInvoice(const QString& OrderID, const QString& SeriesID, QString& InvoiceID,
                             const QString& VatRate)
{
    // Cleared before the inputs are read, so a failure leaves no stale id; InvoiceID must
    // therefore not be the same variable as OrderID or SeriesID.
    InvoiceID.clear();
    ordered_json p = ordered_json::object();
    p["order_id"] = IdNumber(OrderID);
    p["series_id"] = IdNumber(SeriesID);
    // Travels as text, not as a number; an empty rate leaves the field out.
    if (!VatRate.isEmpty())
        p["vat_rate"] = Utf8(VatRate);
    if (!Call("addInvoice", p))
        return false;
    InvoiceID = JsonMemberText(FResponseObj, "invoice_id");
    return true;
}

bool TZevuRavoda::AddInvoiceCorrection(const QString& OriginalInvoiceID, const QString& SeriesID,
                                       QString& InvoiceID, int CorrectingReason, const ordered_json* Items,
                                       const QDateTime& DateSell, const QString& ReturnOrderID)
{
    // As in AddInvoice, the output must be a separate variable: passing the original invoice's id
    // variable here would empty it before the check below.
    InvoiceID.clear();
    if (OriginalInvoiceID.isEmpty() && ReturnOrderID.isEmpty()) {
        return RefuseArgument(QStringLiteral("Corectia cere factura originala (original_invoice_id) sau comanda de "
                                             "retur (return_order_id)"));
    }
    ordered_json p = ordered_json::object();
    if (!OriginalInvoiceID.isEmpty())
        p["original_invoice_id"] = IdNumber(OriginalInvoiceID);
    if (!ReturnOrderID.isEmpty())
        p["return_order_id"] = IdNumber(ReturnOrderID);
    if (!SeriesID.isEmpty())
        p["series_id"] = IdNumber(SeriesID);
    // Read as UTC so the day cannot slip: 15.03 00:00 taken as local time at UTC+2 would go out as
    // 14.03 22:00 UTC.
    if (DateGiven(DateSell))
        p["date_sell"] = UnixTimeAsUtc(DateSell);
    // A reason outside 1 to 9 is silently left out, not refused.
    if (CorrectingReason >= 1 && CorrectingReason <= 9)
        p["correcting_reason"] = CorrectingReason;
    // The flag and the list go together; without Items neither is sent.
    if (Items) {
        p["correcting_items"] = 1;
        p["items"] = *Items;
    }
    if (!Call("addInvoiceCorrection", p))
        return false;
    InvoiceID = JsonMemberText(FResponseObj, "invoice_id");
    return true;
}

bool TZevuRavoda::AddOrderInvoiceFile(const QString& InvoiceID, const QString& FileName,
                                      const QString& ExternalInvoiceNumber)
{
    // Also refuses a folder, which exists but is not a file.
    if (!QFileInfo(FileName).isFile()) {
        return RefuseArgument(QStringLiteral("Nu exista fisierul facturii ") + FileName);
    }
    // ZevuRavoda counts characters, not UTF-16 units.
    if (ExternalInvoiceNumber.toUcs4().size() > 30) {
        return RefuseArgument(QStringLiteral("Numarul facturii \"") + ExternalInvoiceNumber +
                              QStringLiteral("\" depaseste 30 de caractere (limita ZevuRavoda)"));
    }
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return RefuseArgument(QStringLiteral("Nu se poate citi fisierul facturii ") + FileName + QStringLiteral(": ") +
                              file.errorString());
    }
    // The whole file is held in memory, and base64 makes it a third larger: 3 MB becomes 4 MB of
    // text in the request.
    const QByteArray bytes = file.readAll();
    ordered_json p = ordered_json::object();
    p["invoice_id"] = IdNumber(InvoiceID);
    p["file"] = "data:" + bytes.toBase64().toStdString();
    if (!ExternalInvoiceNumber.isEmpty())
        p["external_invoice_number"] = Utf8(ExternalInvoiceNumber);
    return Call("addOrderInvoiceFile", p);
}

// The caller builds the complete parameters object; it is sent as it stands, as in UpdatePreturi.
bool TZevuRavoda::UpdateStocuri(const ordered_json& Stock) { return Call("updateInventoryProductsStock", Stock); }

bool TZevuRavoda::UpdatePreturi(const ordered_json& Prices) { return Call("updateInventoryProductsPrices", Prices); }

bool TZevuRavoda::GetPriceGroups() { return Call("getInventoryPriceGroups", nullptr); }

// Fetches one page per call; the caller advances Page.
bool TZevuRavoda::GetProducts(const QString& InventoryID, int Page)
{
    ordered_json p = ordered_json::object();
    p["inventory_id"] = IdNumber(InventoryID);
    p["page"] = Page;
    p["include_variants"] = true;
    return Call("getInventoryProductsList", p);
}

// Uses the same list call as GetProducts, narrowed by filter_id.
bool TZevuRavoda::GetProduct(const QString& InventoryID, const QString& ProductID)
{
    ordered_json p = ordered_json::object();
    p["inventory_id"] = IdNumber(InventoryID);
    p["filter_id"] = IdNumber(ProductID);
    p["include_variants"] = true;
    return Call("getInventoryProductsList", p);
}
