#pragma once
// How the editor reports to the operator: the framework's message dialog with
// the dialog type's own caption. The editor's objects hold the function they
// call, so a test can answer in place of the operator.
#include "framework/core/TavrMultiLangDlg.h"

#include <functional>

// The modal result of the dialog (mrNone while the program is not interactive).
int ShowMessageBox(const QString& Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons, TMsgDlgBtn DefaultButton);

using TShowMessageBox =
    std::function<int(const QString& Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons, TMsgDlgBtn DefaultButton)>;

// An information, warning or error with the single button OK.
void ShowMessageOk(const TShowMessageBox& Show, const QString& Text, TMsgDlgType DlgType);

// A failure with OK. One that only gave up a wait is the operator's choice,
// said as information ("Informatie :"), else an error ("Eroare !"); given up
// because the wait around it ended for good, it is that wait's caller's to
// say (LeftToServerWait), and nothing shows now.
void ShowFailureOk(const TShowMessageBox& Show, const QString& Text, bool GivenUp);
