/*
 * Passes form messages to the hook in FormsState when one is set, else to the message dialog, and
 * remembers which files were reported so each gets one message.
 */
#include "framework/forms/TavrFormsReport.h"

#include "framework/core/TavrMultiLangDlg.h"
#include "framework/forms/FormsState.h"

#include <QFileInfo>

void ShowFormsMessage(const QString& Text, const QString& Caption, bool Error)
{
    if (FormsState.Message) {
        FormsState.Message(Text, Caption, Error);
        return;
    }
    TavrMessageDlg(Text, Caption, Error ? mtError : mtInformation, 2, {mbOK}, mbOK, 0);
}

bool ReportFileOnce(const QString& File, const QString& Text)
{
    // A relative and an absolute name of the same file give one key.
    const QString key = QFileInfo(File).absoluteFilePath();
    if (FormsState.ReportedFiles.contains(key))
        return false;
    FormsState.ReportedFiles.insert(key);
    ShowFormsMessage(Text, QString(), true);
    return true;
}
