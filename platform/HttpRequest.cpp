/*
 * Turns the raw bytes of an HTTP request into a THttpRequest and builds the bytes of an answer.
 * ParseHttpRequest splits head from body, takes the body by chunks or by length, and hands a form
 * body to ParseMultipartBody, which fills the fields that the lookup methods then search. No parse
 * state is kept between calls: each parse starts at the first byte of the data it is given, so an
 * Incomplete result is followed up by passing the whole data again with more at its end.
 */
#include "platform/HttpRequest.h"

// The first of several equal names wins. An empty result means either an absent header or an empty
// value; HasHeader tells the two apart.
QByteArray THttpRequest::Header(const QByteArray& name) const
{
    for (const auto& h : Headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

bool THttpRequest::HasHeader(const QByteArray& name) const
{
    for (const auto& h : Headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QList<QByteArray> THttpRequest::FieldNames() const
{
    QList<QByteArray> names;
    for (const THttpFormField& f : Fields)
        names << f.Name;
    return names;
}

// Names match case-sensitively, unlike header names. The pointer goes into Fields and holds only
// while that list is unchanged; null means no such field.
const THttpFormField* THttpRequest::Field(const QByteArray& name) const
{
    for (const THttpFormField& f : Fields)
        if (f.Name == name)
            return &f;
    return nullptr;
}

namespace {

QByteArray ReasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Value of a parameter of a header such as `form-data; name="x"` or
// `multipart/form-data; boundary=abc`; quotes are removed.
QByteArray HeaderParam(const QByteArray& header, const QByteArray& param)
{
    for (const QByteArray& piece : header.split(';')) {
        const QByteArray p = piece.trimmed();
        const int eq = p.indexOf('=');
        // Skips pieces without a name before "=", such as the leading `form-data`. Only the
        // piece's name is lowered, so param must be given in lower case.
        if (eq <= 0 || p.left(eq).trimmed().toLower() != param)
            continue;
        QByteArray v = p.mid(eq + 1).trimmed();
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
            v = v.mid(1, v.size() - 2);
        return v;
    }
    return {};
}

// Header lines "Name: value" separated by CR LF.
THttpHeaderList ParseHeaderLines(const QByteArray& block)
{
    THttpHeaderList headers;
    for (const QByteArray& line : block.split('\n')) {
        // Splitting at LF leaves the CR on the line; a line ending in LF alone is read too.
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        // The first colon divides, so "Host: a:80" keeps "a:80" as its value.
        const int colon = l.indexOf(':');
        if (colon > 0)
            headers.append({l.left(colon).trimmed(), l.mid(colon + 1).trimmed()});
    }
    return headers;
}

// Joins a chunked body; false while incomplete or when malformed.
bool JoinChunks(const QByteArray& data, qsizetype from, QByteArray& body, bool& malformed)
{
    qsizetype pos = from;
    for (;;) {
        const qsizetype eol = data.indexOf("\r\n", pos);
        if (eol < 0)
            return false;
        bool ok = false;
        // Sizes are hexadecimal and anything after ";" is dropped: "1a;x=y" gives 26.
        const qsizetype size = data.mid(pos, eol - pos).split(';').first().trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0) {
            malformed = true;
            return false;
        }
        pos = eol + 2;
        if (size == 0)
            return data.indexOf("\r\n", pos) >= 0; // end of the (ignored) trailer
        // The 2 is the CR LF after the chunk. Subtracting on this side keeps a huge size from
        // overflowing a sum.
        if (size > data.size() - pos - 2)
            return false;
        body += data.mid(pos, size);
        pos += size + 2;
    }
}

} // namespace

// Method, Path and Headers are already written when the body turns out incomplete; Body is set
// only once all of it is there.
THttpParseState ParseHttpRequest(const QByteArray& data, THttpRequest& request)
{
    const qsizetype headEnd = data.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return THttpParseState::Incomplete;
    const QByteArray head = data.left(headEnd);
    const qsizetype firstEol = head.indexOf("\r\n");
    // A doubled blank yields an empty fourth part, so it counts as malformed.
    const QList<QByteArray> requestLine = head.left(firstEol < 0 ? head.size() : firstEol).split(' ');
    if (requestLine.size() != 3)
        return THttpParseState::Malformed;
    request.Method = requestLine[0];
    request.Path = requestLine[1];
    request.Headers = firstEol < 0 ? THttpHeaderList() : ParseHeaderLines(head.mid(firstEol + 2));
    const qsizetype bodyStart = headEnd + 4;
    // Chunked coding takes precedence; Content-Length is then not read.
    if (request.Header("Transfer-Encoding").toLower().contains("chunked")) {
        bool malformed = false;
        QByteArray body;
        if (!JoinChunks(data, bodyStart, body, malformed))
            return malformed ? THttpParseState::Malformed : THttpParseState::Incomplete;
        request.Body = body;
    } else {
        bool ok = true;
        const QByteArray lengthText = request.Header("Content-Length");
        // Without the header the length is 0 and ok stays true, so a request without a body
        // completes at once.
        const qsizetype length = lengthText.isEmpty() ? 0 : lengthText.toLongLong(&ok);
        if (!ok || length < 0)
            return THttpParseState::Malformed;
        if (data.size() - bodyStart < length)
            return THttpParseState::Incomplete;
        request.Body = data.mid(bodyStart, length);
    }
    const QByteArray contentType = request.Header("Content-Type");
    // A form body that fails to parse leaves Multipart false, yet the request is still Complete.
    if (contentType.toLower().startsWith("multipart/form-data"))
        request.Multipart = ParseMultipartBody(contentType, request.Body, request.Fields);
    return THttpParseState::Complete;
}

bool ParseMultipartBody(const QByteArray& contentType, const QByteArray& body, QList<THttpFormField>& fields)
{
    fields.clear();
    const QByteArray boundary = HeaderParam(contentType, "boundary");
    if (boundary.isEmpty())
        return false;
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = body.indexOf(delimiter);
    if (pos < 0)
        return false;
    for (;;) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--")
            return true; // closing delimiter
        if (body.mid(pos, 2) != "\r\n")
            return false;
        pos += 2;
        const qsizetype headEnd = body.indexOf("\r\n\r\n", pos);
        if (headEnd < 0)
            return false;
        // The CR LF before a delimiter belongs to the delimiter, not to the value. Searching from
        // headEnd + 4 lets an empty value match at once.
        const qsizetype next = body.indexOf("\r\n" + delimiter, headEnd + 4);
        if (next < 0)
            return false;
        THttpFormField field;
        field.Headers = ParseHeaderLines(body.mid(pos, headEnd - pos));
        for (const auto& h : field.Headers)
            if (h.first.compare("Content-Disposition", Qt::CaseInsensitive) == 0) {
                field.Name = HeaderParam(h.second, "name");
                field.FileName = HeaderParam(h.second, "filename");
            }
        field.Value = body.mid(headEnd + 4, next - headEnd - 4);
        fields.append(field);
        // Steps over the CR LF only, leaving pos on the delimiter that the loop's start skips.
        pos = next + 2;
    }
}

QByteArray HttpAnswerBytes(int status, const THttpHeaderList& headers, const QByteArray& body)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + ReasonPhrase(status) + "\r\n";
    for (const auto& h : headers)
        out += h.first + ": " + h.second + "\r\n";
    // Counted from body itself, so callers need not pass a length among the headers.
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += body;
    return out;
}

