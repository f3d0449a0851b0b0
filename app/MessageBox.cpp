/*
 * Sends every message through the function the caller hands in, always with OK as the sole and
 * default button.
 */
#include "app/MessageBox.h"

#include "framework/core/TavrServerWait.h"

int ShowMessageBox(const QString& Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons, TMsgDlgBtn DefaultButton)
{
    return TavrMessageDlg(Text, QString(), DlgType, 0, Buttons, DefaultButton, 0, false);
}

void ShowMessageOk(const TShowMessageBox& Show, const QString& Text, TMsgDlgType DlgType)
{
    Show(Text, DlgType, TMsgDlgButtons{mbOK}, mbOK);
}

void ShowFailureOk(const TShowMessageBox& Show, const QString& Text, bool GivenUp)
{
    // Captures by value, because the wait may call it after this function's references are gone.
    const auto say = [Show, Text, type = GivenUp ? mtInformation : mtError] { ShowMessageOk(Show, Text, type); };
    if (GivenUp && LeftToServerWait(say))
        return;
    say();
}
