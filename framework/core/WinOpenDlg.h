#pragma once
// The one open dialog and the one save dialog of the whole program, made on
// first use and reused, so every caller gets the same titles, options and
// starting-folder rule. The name passed in chooses the starting folder, the
// proposed name and the default extension; the chosen name comes back in it.
#include <QString>

class QFileDialog;

// Asks for an existing file. True with FileName set to it; False when the
// user cancels (FileName then holds the last name chosen, if any).
bool OpenFileDlg(const QString& Filter, QString& FileName);
// Asks for a name to save under. True with FileName set to it; False on cancel.
bool SaveFileDlg(const QString& Filter, QString& FileName);

// The shared dialogs made ready for FileName and Filter, not shown.
QFileDialog* PrepareOpenDlg(const QString& Filter, const QString& FileName);
QFileDialog* PrepareSaveDlg(const QString& Filter, const QString& FileName);

// The system's filter text ("Text files|*.txt;*.log|All|*.*") as Qt's name
// filters ("Text files (*.txt *.log)", "All (*)").
QStringList FilterToNameFilters(const QString& Filter);

// Where a dialog starts for FileName: its folder (the executable's folder when
// it has none), the proposed name and the default extension (without the dot).
struct TFileDlgStart {
    QString Folder;
    QString Name;
    QString DefaultExt;
};
TFileDlgStart FileDlgStart(const QString& FileName);

// A name chosen in the save dialog with every doubled backslash made single.
QString SingleBackslashes(const QString& FileName);
