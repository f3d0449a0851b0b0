// Connecting a handler that may raise to a signal Qt emits from its own
// event code (a button's clicked and toggled, a list's or tree's
// itemClicked and itemDoubleClicked, an action's triggered, a combo's or
// calendar's activated, a line edit's textEdited and returnPressed, the
// current item, text or value a pick or a key changes: emitted inside mouse
// and key handling; a timer's timeout: emitted inside its timer event).
#pragma once

#include "platform/Application.h"

#include <QObject>

#include <tuple>
#include <type_traits>
#include <utility>

// Calls Handler with as many of a signal's first arguments as it takes,
// none if it takes none (as Qt's connect does with a handler of fewer
// parameters: itemDoubleClicked's item without its column). A function
// template of its own, so that the calls not taken depend on its parameters
// and are never compiled (written inside the connection's lambda, clang
// compiles every call and refuses those that do not fit).
template <class Handler, class Arguments, std::size_t... First>
void CallWithFirstArguments(const Handler& Call, const Arguments& Given, std::index_sequence<First...>)
{
    if constexpr (sizeof...(First) == 0 ||
                  std::is_invocable_v<const Handler&, std::tuple_element_t<First, Arguments>...>)
        Call(std::get<First>(Given)...);
    else
        CallWithFirstArguments(Call, Given, std::make_index_sequence<sizeof...(First) - 1>());
}

template <class Handler, class... Args>
void CallWithSignalArguments(const Handler& Call, const Args&... Given)
{
    CallWithFirstArguments(Call, std::forward_as_tuple(Given...), std::index_sequence_for<Args...>());
}

// Connects Handler to Signal of Sender (called with as many of the signal's
// first arguments as it takes), run in Context's thread and dropped with it. The handler runs through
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
