#include "app/MessageBox.h"

int ShowMessageBox(const QString& Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons, TMsgDlgBtn DefaultButton)
{
    return TavrMessageDlg(Text, QString(), DlgType, 0, Buttons, DefaultButton, 0, false);
}

void ShowMessageOk(const TShowMessageBox& Show, const QString& Text, TMsgDlgType DlgType)
{
    Show(Text, DlgType, TMsgDlgButtons{mbOK}, mbOK);
}
