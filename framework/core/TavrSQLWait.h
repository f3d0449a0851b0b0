#pragma once
// The SQL wait cursor for the length of a scope, while the server is asked
// something the operator waits for; only in an interactive widget program.
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"

#include <QApplication>

class TSQLWaitCursor {
public:
    TSQLWaitCursor()
    {
        if (FOn)
            QApplication::setOverrideCursor(CoreState.SQLWaitCursor);
    }
    ~TSQLWaitCursor()
    {
        if (FOn)
            QApplication::restoreOverrideCursor();
    }
    // Whether the cursor shows: only in an interactive widget program.
    bool Shown() const { return FOn; }
    TSQLWaitCursor(const TSQLWaitCursor&) = delete;
    TSQLWaitCursor& operator=(const TSQLWaitCursor&) = delete;

private:
    const bool FOn = InteractiveMode && qobject_cast<QApplication*>(QCoreApplication::instance());
};
