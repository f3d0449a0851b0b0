#pragma once
// Database work that may take long, run on a worker thread while the
// windows only repaint: no user input reaches them meanwhile that could
// start other database work, no timer of the program opens a window over
// them, and until the work ends the connection refuses every other thread,
// a timer or a queued call, as busy.
#include <QString>
#include <functional>

class TDBConnection;

// Runs work on a worker the connection is lent to and waits for it
// (TServerWait: past a second the progress window, under Caption, says
// Notice when one is given, with Renunt, which gives up the connection's
// waits: the work then ends with the cancelled wait's error); raises the
// worker's error with its own type.
void RunOnWorker(TDBConnection& conn, const std::function<void()>& work, const QString& Caption = QString(),
                 const QString& Notice = QString());
