/*
 * Parses an HTTP/1.x answer from runs of bytes of whatever length the network gives. Take loops
 * over FPart: line parts go through NextLine, which gathers a line across calls in FLine, while
 * body parts go to FBody. The empty line after the headers leads to StartBody, which picks the
 * body's framing from FStatus, FChunked and FLeft. Once FState leaves Reading the loop ends for
 * good. Closed has to be called when the connection ends, since a body with no declared length is
 * complete only then.
 */
#include "ondemand/http/HttpAnswer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {
// A line of the status, the headers or a chunk's size is short; the headers
// of a service's answer are a few hundred bytes.
constexpr qsizetype MaxLine = 16 * 1024;
constexpr qint64 MaxHeaders = 64 * 1024;
} // namespace

bool THttpAnswerReader::Fail(const QString& Why)
{
    FState = Malformed;
    FError = Why;
    return false;
}

bool THttpAnswerReader::NextLine(const char*& Data, qint64& Size, QByteArray& Line)
{
    const char* end = static_cast<const char*>(memchr(Data, '\n', size_t(Size)));
    const qint64 taken = end ? end - Data + 1 : Size;
    // Checked before the append, so FLine never grows past the bound even when no line end ever
    // comes; the 2 leaves room for CR LF.
    if (FLine.size() + taken > MaxLine + 2) {
        return Fail(QStringLiteral("un rand al raspunsului are peste %1 octeti").arg(MaxLine));
    }
    FLine.append(Data, taken);
    Data += taken;
    Size -= taken;
    // Status line, headers and trailers share one total, so many short lines are bounded too.
    // StartBody sets it back to 0, which gives each interim answer and the trailers a fresh
    // allowance.
    if (FPart == StatusLine || FPart == Headers || FPart == Trailers) {
        FHeaderBytes += taken;
        if (FHeaderBytes > MaxHeaders) {
            return Fail(QStringLiteral("antetele raspunsului au peste %1 octeti").arg(MaxHeaders));
        }
    }
    // The line goes on in the next bytes: its start stays in FLine, and Size is now 0, which ends
    // the loop in Take.
    if (!end)
        return false;
    FLine.chop(1);
    if (FLine.endsWith('\r'))
        FLine.chop(1);
    Line = std::exchange(FLine, QByteArray());
    return true;
}

bool THttpAnswerReader::TakeStatusLine(const QByteArray& Line)
{
    // "HTTP/1.1 200 OK"
    if (!Line.startsWith("HTTP/1.") || Line.size() < 12 || Line.at(8) != ' ')
        return Fail(QStringLiteral("primul rand nu este un rand de stare HTTP"));
    int status = 0;
    for (int i = 9; i < 12; ++i) {
        if (Line.at(i) < '0' || Line.at(i) > '9')
            return Fail(QStringLiteral("starea HTTP nu este un numar"));
        status = status * 10 + (Line.at(i) - '0');
    }
    if (Line.size() > 12 && Line.at(12) != ' ')
        return Fail(QStringLiteral("starea HTTP nu este un numar de trei cifre"));
    FStatus = status;
    // Framing told by an interim answer's headers must not leak into the final answer, so each
    // status line clears it; -1 means no length declared.
    FChunked = false;
    FLeft = -1;
    FPart = Headers;
    return true;
}

bool THttpAnswerReader::TakeHeader(const QByteArray& Line)
{
    const qsizetype colon = Line.indexOf(':');
    if (colon <= 0)
        return Fail(QStringLiteral("un antet nu are forma nume: valoare"));
    const QByteArray name = Line.left(colon).trimmed().toLower();
    const QByteArray value = Line.mid(colon + 1).trimmed();
    if (name == "transfer-encoding") {
        // Only the last coding listed decides: "gzip, chunked" is taken as chunked, "chunked,
        // gzip" is refused.
        FChunked = value.toLower().split(',').last().trimmed() == "chunked";
        if (!FChunked)
            return Fail(QStringLiteral("codificarea \"%1\" a raspunsului nu este cunoscuta")
                            .arg(QString::fromLatin1(value))),
                   false;
    } else if (name == "content-length") {
        bool number = false;
        const qint64 length = value.toLongLong(&number);
        // A repeated length passes only when it equals the first one; two different lengths would
        // leave the end of the body ambiguous.
        if (!number || length < 0 || (FLeft >= 0 && FLeft != length))
            return Fail(QStringLiteral("lungimea declarata a raspunsului nu este valida"));
        FLeft = length;
    }
    return true;
}

void THttpAnswerReader::StartBody()
{
    FHeaderBytes = 0;
    if (FStatus == 101) {
        Fail(QStringLiteral("serverul a schimbat protocolul"));
        return;
    }
    if (FStatus >= 100 && FStatus < 200) {
        FPart = StatusLine; // an interim answer: the final one follows
        return;
    }
    // These statuses carry no body whatever their headers declare, so waiting for one would never
    // end.
    if (FStatus == 204 || FStatus == 304) {
        FPart = Done;
        FState = Complete;
        return;
    }
    // Chunked is tested first, so it wins over a declared length; ChunkHeader then reuses FLeft
    // for the size of each chunk.
    if (FChunked) {
        FPart = ChunkSize;
    } else if (FLeft >= 0) {
        if (FMaxBody > 0 && FLeft > FMaxBody) {
            FState = TooLarge;
            return;
        }
        FPart = LengthBody;
        // The length is only the server's word, so at most 1 MiB is set aside ahead; a longer body
        // grows as its bytes arrive.
        FBody.reserve(std::min<qint64>(FLeft, 1024 * 1024));
        // Completed here because Take acts only on bytes, and none may follow an empty body.
        if (FLeft == 0) {
            FPart = Done;
            FState = Complete;
        }
    } else {
        FPart = UntilClose;
    }
}

bool THttpAnswerReader::ChunkHeader(const QByteArray& Line)
{
    // "1a2b;extension"
    qint64 size = 0;
    // Hexadecimal digits, most significant first: "1a2b" goes 1, 26, 418, 6699. The first other
    // character ends the number.
    qsizetype i = 0;
    for (; i < Line.size(); ++i) {
        const char c = Line.at(i);
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0)
            break;
        // Tested before the multiplication: from at most 2^55 the next value is at most 2^59 + 15,
        // so neither it nor the sum with the body's size below overflows a qint64.
        if (size > (qint64(1) << 55))
            return Fail(QStringLiteral("marimea unei bucati a raspunsului nu este valida"));
        size = size * 16 + digit;
    }
    if (i == 0 || (i < Line.size() && Line.at(i) != ';' && Line.at(i) != ' ' && Line.at(i) != '\t'))
        return Fail(QStringLiteral("marimea unei bucati a raspunsului nu este un numar"));
    if (size == 0) {
        FPart = Trailers;
        return true;
    }
    // A chunk that would pass the bound is refused before any of it is read.
    if (FMaxBody > 0 && FBody.size() + size > FMaxBody) {
        FState = TooLarge;
        FBody.clear();
        return false;
    }
    FLeft = size;
    FPart = ChunkData;
    return true;
}

bool THttpAnswerReader::AddBody(const char* Data, qint64 Size)
{
    // Declared lengths and chunk sizes were already held to the bound, so this test decides for a
    // body that runs to the end of the connection.
    if (FMaxBody > 0 && FBody.size() + Size > FMaxBody) {
        FState = TooLarge;
        FBody.clear();
        return false;
    }
    FBody.append(Data, Size);
    return true;
}

THttpAnswerReader::TState THttpAnswerReader::Take(const char* Data, qint64 Size)
{
    QByteArray line;
    while (FState == Reading && Size > 0) {
        switch (FPart) {
        case StatusLine:
        case Headers:
        case ChunkSize:
        case ChunkEnd:
        case Trailers:
            if (!NextLine(Data, Size, line))
                break;
            if (FPart == StatusLine) {
                TakeStatusLine(line);
            } else if (FPart == Headers) {
                if (line.isEmpty())
                    StartBody();
                else
                    TakeHeader(line);
            } else if (FPart == ChunkSize) {
                ChunkHeader(line);
            } else if (FPart == ChunkEnd) {
                // The data of a chunk is followed by its own CR LF, so the line read here has to
                // be empty.
                if (!line.isEmpty())
                    Fail(QStringLiteral("o bucata a raspunsului nu se termina unde spune marimea ei"));
                FPart = ChunkSize;
            } else if (line.isEmpty()) {
                FPart = Done;
                FState = Complete;
            }
            break;
        case LengthBody:
        case ChunkData: {
            // Bytes past FLeft belong to the next part: with 5 left and 8 given, 5 go to the body
            // and 3 stay for the next turn of the loop.
            const qint64 n = std::min(Size, FLeft);
            if (!AddBody(Data, n))
                break;
            Data += n;
            Size -= n;
            FLeft -= n;
            if (FLeft == 0 && FPart == ChunkData) {
                FPart = ChunkEnd;
            } else if (FLeft == 0) {
                FPart = Done;
                FState = Complete;
            }
            break;
        }
        case UntilClose:
            if (AddBody(Data, Size))
                Size = 0;
            break;
        case Done: Size = 0; break;
        }
    }
    return FState;
}

THttpAnswerReader::TState THttpAnswerReader::Closed()
{
    // In any other part the end came too early; the state stays Reading, which tells the caller
    // that the answer was cut short.
    if (FState == Reading && FPart == UntilClose) {
        FPart = Done;
        FState = Complete;
    }
    return FState;
}
