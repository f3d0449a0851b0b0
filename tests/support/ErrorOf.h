#pragma once
// The message of the framework's error a call raises; empty when it raises
// none.
#include "platform/Exceptions.h"

#include <QString>
#include <functional>

inline QString ErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}
