#pragma once
// One POST to a JSON web service: the fixed request settings, the run of the
// request and the reading of its answer. Made for a single call: the owner
// sets the address, adds headers and form fields, calls Execute and reads the
// answer or the error text.
#include "ondemand/http/HttpPost.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <nlohmann/json.hpp>

// What a failed call ran into: the request could not go out (a bad address
// or header), no answer came (Network says why) or not in time, the user
// gave up the wait, the answer was larger than the bound, had an HTTP status
// other than 200 and 201, was not a JSON object, or was the service's own
// refusal (a "status" other than "SUCCESS").
enum class TRestFailure { None, Request, Network, Timeout, Cancelled, TooLarge, HttpStatus, NotJson, Refused };
struct TCallFailure {
    TRestFailure Kind = TRestFailure::None;
    THttpFailure Network = THttpFailure::None;
    int HttpStatus = 0;
    qint64 MaxAnswerBytes = 0; // the bound a TooLarge answer passed
};

// A failed call in the operator's words: what went wrong with the service
// (named Service, at the address Url) in Romanian, then the technical Detail
// (the call's error text) after an empty line.
QString CallFailureText(const TCallFailure& Failure, const QString& Service, const QString& Url, int TimeoutMs,
                        const QString& Detail);

class TRestCall {
public:
    static constexpr int DefaultTimeout = 120000; // ms
    // The lists a service answers with are a few kilobytes.
    static constexpr qint64 DefaultMaxAnswerBytes = 8 * 1024 * 1024;

    TRestCall();

    void SetBaseURL(const QString& url) { FBaseURL = url; }
    // The service's name, as the wait's notice says it.
    void SetService(const QString& name) { FService = name; }
    // Headers go out as given, without URL encoding.
    void AddHeader(const QByteArray& name, const QByteArray& value);
    // Form fields travel as parts of a multipart/form-data body, in the order added.
    void AddFormField(const QByteArray& name, const QByteArray& value);
    void SetTimeout(int milliseconds) { FTimeout = milliseconds; }
    // An answer past this many bytes is not read further and fails the call.
    void SetMaxAnswerBytes(qint64 bytes) { FMaxAnswerBytes = bytes; }
    // Certificates (PEM) trusted besides the system's; verification stays on.
    void AddCaCertificates(const QByteArray& pem);

    // Runs the request and waits for the answer (TServerWait: the windows
    // paint, take no input, and past a second the progress window says which
    // server is awaited and for how long at most, with Renunt to give the
    // wait up). True when the service answered HTTP 200 or 201 with a JSON
    // object whose "status" is "SUCCESS": ResponseText() then holds the
    // answer. False otherwise, with MesajEroare() saying why. Never raises.
    bool Execute();
    // The answer-reading half of Execute, for an answer already received.
    bool TakeAnswer(int status, const QByteArray& body);
    // Parses ResponseText() into Raspuns and tests its "status"; raises when
    // the text is not a JSON object.
    bool GetResponseInfo();

    const QString& ResponseText() const { return FResponseText; }
    const QString& MesajEroare() const { return FMesajEroare; }
    // Why the last call failed, for a message in the operator's words.
    const TCallFailure& Failure() const { return FFailure; }

    // The parsed answer.
    nlohmann::ordered_json Raspuns;

private:
    QString FBaseURL;
    QString FService = QStringLiteral("serviciul web");
    QList<QPair<QByteArray, QByteArray>> FHeaders;
    QList<QPair<QByteArray, QByteArray>> FFormFields;
    int FTimeout = DefaultTimeout;
    qint64 FMaxAnswerBytes = DefaultMaxAnswerBytes;
    QByteArray FCaCertificates;
    QString FResponseText;
    QString FMesajEroare;
    TCallFailure FFailure;
};
