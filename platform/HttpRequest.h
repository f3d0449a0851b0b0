#pragma once
// The server side of HTTP/1.1 for the local servers the project runs (the
// tests' web server and the demo ZevuRavoda service): reading one request
// from the bytes received so far, its multipart/form-data fields, and
// writing an answer. Requests come from outside: any bytes give a result,
// never a crash.
#include <QByteArray>
#include <QList>
#include <QPair>

using THttpHeaderList = QList<QPair<QByteArray, QByteArray>>;

// One part of a multipart/form-data body.
struct THttpFormField {
    QByteArray Name;
    QByteArray FileName; // empty unless the part says it carries a file
    THttpHeaderList Headers;
    QByteArray Value;
};

struct THttpRequest {
    QByteArray Method;
    QByteArray Path; // the request target as sent, e.g. "/connector.php"
    THttpHeaderList Headers; // in the order and spelling sent
    QByteArray Body; // raw body (a chunked body is joined)
    QList<THttpFormField> Fields; // the multipart parts, in order
    bool Multipart = false; // the body was multipart/form-data and parsed cleanly

    // First header of that name (case-insensitive); empty when missing.
    QByteArray Header(const QByteArray& name) const;
    bool HasHeader(const QByteArray& name) const;
    QList<QByteArray> FieldNames() const;
    // The field of that name, or nullptr.
    const THttpFormField* Field(const QByteArray& name) const;
};

enum class THttpParseState { Incomplete, Complete, Malformed };

// Reads the request at the start of data: Incomplete while its head or body
// has not all arrived.
THttpParseState ParseHttpRequest(const QByteArray& data, THttpRequest& request);
// Splits a multipart/form-data body; false when it is malformed.
bool ParseMultipartBody(const QByteArray& contentType, const QByteArray& body, QList<THttpFormField>& fields);
// An answer with "Content-Length" and "Connection: close" added.
QByteArray HttpAnswerBytes(int status, const THttpHeaderList& headers, const QByteArray& body);
