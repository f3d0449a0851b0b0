#pragma once
// Exception types shared by every layer. Exceptions never cross Qt's event
// loop: TApplication::notify catches them and hands them to the handler that
// the data layer installs (see Application.h).
#include <QString>
#include <exception>
#include <string>

// Base of the system's own errors: carries a message as the user will read it.
class Exception : public std::exception {
public:
    explicit Exception(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toStdString()) {}
    const QString& Message() const { return FMessage; }
    // The global exception handler strips driver prefixes from the message.
    void SetMessage(const QString& message)
    {
        FMessage = message;
        FUtf8 = FMessage.toStdString();
    }
    const char* what() const noexcept override { return FUtf8.c_str(); }

private:
    QString FMessage;
    std::string FUtf8;
};

// Silent abort: ends the current operation without any message.
class EAbort : public Exception {
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
};

// Raises the silent abort.
[[noreturn]] inline void Abort() { throw EAbort(); }

// Conversion errors of the format routines ("'x' is not a valid date").
class EConvertError : public Exception {
public:
    using Exception::Exception;
};
