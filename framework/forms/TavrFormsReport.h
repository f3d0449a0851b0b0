#pragma once
// How the form framework tells the user about its files: a message through
// the message dialog (or the hook that replaces it), and at most one message
// per file for a file that could not be written or was found damaged, so a
// folder the program may not write to does not repeat itself at every form.
#include <QString>

void ShowFormsMessage(const QString& Text, const QString& Caption, bool Error);
// Shows Text the first time it is called for File in this run; false when
// File was reported already.
bool ReportFileOnce(const QString& File, const QString& Text);
