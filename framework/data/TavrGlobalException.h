#pragma once
// The one place where unhandled errors reach the user: the raw text goes to
// the trace, driver prefixes are stripped, the server errors users meet are
// turned into Romanian sentences, and the result is shown as an error.
#include "framework/data/DataState.h"

#include <QString>
#include <exception>

// True while a table's post procedure runs: a lock conflict then means the
// save touches documents that others are editing.
inline bool& SaveTouchesLockedDocs = DataState.SaveTouchesLockedDocs;

class TTavrGlobalException {
public:
    // The application's exception event: traces, cleans and shows the error.
    void OnException(const std::exception& e);

    // The exception's text without driver prefixes; Oracle errors rewritten.
    // Strips the prefixes from the exception's own message as well.
    QString CleanDBError(const std::exception& e);
    static QString TranslateDBError(const QString& text);
    static int OracleErrorCode(const QString& text);

    // The text OnException shows for an exception.
    QString MessageFor(const std::exception& e);
};

// The process-wide handler.
TTavrGlobalException& GlobalExceptionHandler();
// Makes the handler the application's exception event.
void InstallGlobalExceptionHandler();
