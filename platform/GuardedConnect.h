// Connecting a handler that may raise to a signal Qt emits from its own
// event code (a button's clicked, emitted inside its mouse and key handling).
#pragma once

#include "platform/Application.h"

#include <QObject>

#include <type_traits>

// Calls Handler with a signal's arguments when it takes them, else with
// none. A function template of its own, so that the call not taken depends
// on its parameters and is never compiled (written inside the connection's
// lambda, clang compiles both calls and refuses one).
template <class Handler, class... Args>
void CallWithSignalArguments(const Handler& Call, const Args&... Arguments)
{
    if constexpr (std::is_invocable_v<const Handler&, const Args&...>)
        Call(Arguments...);
    else
        Call();
}

// Connects Handler to Signal of Sender (called with the signal's arguments
// when it takes them, with none otherwise), run in
// Context's thread and dropped with it. The handler runs through
// TApplication::GuardCall: an error it raises is said there and never
// crosses Qt's code, which is built without exceptions and would leave its
// guards behind; the slots connected after it still run.
template <class Sender, class Signal, class Handler>
QMetaObject::Connection ConnectGuarded(const Sender* Source, Signal Which, const QObject* Context, Handler Call)
{
    return QObject::connect(Source, Which, Context, [Call = std::move(Call)](const auto&... Args) {
        TApplication::GuardCall([&] { CallWithSignalArguments(Call, Args...); });
    });
}
