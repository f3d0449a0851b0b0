#pragma once
// Every helper that answers the modal windows of the code under test polls
// the active modal window. Two helpers alive at once that answer the same
// kind of window race for it: which one answers depends on their timers'
// order, so the test passes or fails by chance. Each helper holds one of
// these for the kind it answers; a second one for a kind that overlaps a
// live one fails the test at once.
#include <QMetaObject>
#include <QWidget>
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

// How long an answerer leaves a window open before it closes it: only a
// test whose window nothing would ever answer meets it, so it is far beyond
// what a step takes on a busy machine. Shorter, a slow step on a loaded
// machine would find its window closed under it and fail by chance.
inline constexpr qint64 ModalHangBoundMs = 10 * 60 * 1000;

class TModalAnswerer {
public:
    explicit TModalAnswerer(const QMetaObject* Kind) : FKind(Kind)
    {
        for (const QMetaObject* live : Live())
            if (Kind->inherits(live) || live->inherits(Kind))
                ADD_FAILURE() << "a second answerer of " << Kind->className()
                              << " windows while one of " << live->className()
                              << " windows lives: which one answers a window would depend on their timers";
        Live().push_back(Kind);
    }
    ~TModalAnswerer()
    {
        auto& live = Live();
        live.erase(std::find(live.begin(), live.end(), FKind));
    }
    TModalAnswerer(const TModalAnswerer&) = delete;
    TModalAnswerer& operator=(const TModalAnswerer&) = delete;

private:
    static std::vector<const QMetaObject*>& Live()
    {
        static std::vector<const QMetaObject*> live;
        return live;
    }
    const QMetaObject* FKind;
};
