#pragma once
// The one way tests change process-wide state: a guard over the states a
// test touches (CoreState, DataState, LookState, FormatSettings(), ...).
// Each is Reset() when the guard is made and again when it ends, so a test
// starts from the start-up values and leaves nothing behind, also when an
// assertion fails half-way. Make it a fixture member, or a local before the
// first change:
//     TStateGuard state{CoreState, DataState};
//     IsPostgreSQL = true;
#include <functional>

class TStateGuard {
public:
    template <class... TState>
    explicit TStateGuard(TState&... states) : FReset([&states...] { (states.Reset(), ...); })
    {
        FReset();
    }
    ~TStateGuard() { FReset(); }
    TStateGuard(const TStateGuard&) = delete;
    TStateGuard& operator=(const TStateGuard&) = delete;

private:
    std::function<void()> FReset;
};
