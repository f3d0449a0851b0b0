#pragma once
// Shared libraries loaded on their first use instead of at program start:
// start-up then pays neither for mapping them nor for the libraries they
// pull in. A library, once loaded, stays for the life of the program.
// A library is a system soname ("libsqlite3.so.0") or one of the program's
// own modules ("libondemand_charts.so"), which the build puts in the lib
// folder beside the program's folder and the program's run path names.
#include "platform/Exceptions.h"

#include <QString>

// The address of a function of the library; nullptr with Error saying why
// when the library or the function is missing. A failed load is tried again
// on the next call.
void* OnDemandSymbol(const char* Library, const char* Name, QString& Error);

// The function as a typed pointer; raises Exception when it is missing.
template <typename F>
F* OnDemandFunction(const char* Library, const char* Name)
{
    QString error;
    void* const symbol = OnDemandSymbol(Library, Name, error);
    if (!symbol)
        throw Exception(error);
    return reinterpret_cast<F*>(symbol);
}

// A module's function, looked up by the name it is declared with, so that
// the name and the type looked up cannot drift apart.
#define ZQ_ONDEMAND_FUNCTION(Library, Function) OnDemandFunction<decltype(Function)>(Library, #Function)

// Defines a function of a library under the library's own name, forwarding
// to the library loaded on first use: the library's header then serves the
// callers unchanged. Resolve(name) gives the function's address or raises;
// each function resolves its target once, and a failed load raises and is
// tried again on the next call.
#define ZQ_ONDEMAND_FORWARD(Resolve, Ret, Name, Params, Args)                                                           \
    Ret Name Params                                                                                                    \
    {                                                                                                                  \
        static const auto target = reinterpret_cast<Ret(*) Params>(Resolve(#Name));                                    \
        return target Args;                                                                                            \
    }
