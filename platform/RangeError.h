#pragma once
// The platform's range error: an index or length past what a fixed-size
// structure holds.
#include "platform/Exceptions.h"

class ERangeError : public Exception {
public:
    ERangeError() : Exception(QStringLiteral("Range check error")) {}
};
