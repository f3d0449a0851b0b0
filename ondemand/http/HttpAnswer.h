#pragma once
// An HTTP/1.1 answer read as its bytes come from the network: the status
// line, the headers, then the body by its declared length, in chunks
// (Transfer-Encoding: chunked) or up to the end of the connection; interim
// answers (1xx) are passed over. Past the bound of the body it stops at once,
// before it takes more: a declared length or a chunk past the bound is
// refused as soon as it is read, so the bytes behind it are never held.
#include <QByteArray>
#include <QByteArrayList>
#include <QString>

class THttpAnswerReader {
public:
    // MaxBody: the largest body taken, in bytes (none when 0 or less).
    explicit THttpAnswerReader(qint64 MaxBody) : FMaxBody(MaxBody) {}

    enum TState { Reading, Complete, TooLarge, Malformed };
    // Takes the next bytes; answers the state after them. Once the state is
    // not Reading, more bytes change nothing.
    TState Take(const char* Data, qint64 Size);
    // The connection ended: an answer whose body runs to the end is complete.
    TState Closed();

    TState State() const { return FState; }
    // The status of the (final) answer; 0 before its status line.
    int Status() const { return FStatus; }
    // The body read; none once it passed the bound.
    const QByteArray& Body() const { return FBody; }
    // Why a Malformed answer was refused.
    const QString& Error() const { return FError; }

private:
    enum TPart { StatusLine, Headers, LengthBody, ChunkSize, ChunkData, ChunkEnd, Trailers, UntilClose, Done };

    // The next line (without its CR LF) from the bytes taken; false while
    // it is not complete.
    bool NextLine(const char*& Data, qint64& Size, QByteArray& Line);
    bool TakeStatusLine(const QByteArray& Line);
    bool TakeHeader(const QByteArray& Line);
    // The headers ended: the body's framing.
    void StartBody();
    bool ChunkHeader(const QByteArray& Line);
    // Appends body bytes, refusing them past the bound.
    bool AddBody(const char* Data, qint64 Size);
    // Refuses the answer as malformed; false.
    bool Fail(const QString& Why);

    const qint64 FMaxBody;
    TState FState = Reading;
    TPart FPart = StatusLine;
    int FStatus = 0;
    QByteArray FLine;  // the line being read
    qint64 FLeft = -1; // bytes left of the declared body or of the chunk
    bool FChunked = false;
    qint64 FHeaderBytes = 0;
    QByteArray FBody;
    QString FError;
};
