#pragma once
// Opening a document or link with the right program: web pages and links in
// the browser, pictures in the picture viewer, programs by starting them, and
// any other file with the program the desktop associates with it, the one
// remembered for its extension ("Defaults.Ini" [OPEN_WIDTH]) or one the user
// picks.
#include "framework/core/CoreState.h"

#include <QString>
#include <functional>

class QWidget;
class TBlobField;

// The picture viewer; the form framework installs it.
inline TShowPictureViewer& ShowPictureViewer = CoreState.ShowPictureViewer;

// Opens FileName (nothing for an empty name). Params go before the document
// on the program's command line. Missing programs and documents are reported
// by message, never raised. Blob, when given and not null, is the document:
// it is saved under "Documente" beside the executable with FileName's name.
void OpenDocument(QWidget* Form, const QString& Caption, const QString& FileName, const TBlobField* Blob,
                  const QString& Params, int ShowCmd);

// The desktop's web browser program; empty when there is none.
QString DefaultBrowserPath();
// Runs the browser with Url (a quoted file name or a link); nothing when no
// browser is found; errors are ignored.
void OpenInBrowser(const QString& Url);

// Whether a running process has that executable (its file name or its full
// name, without regard to case).
bool ProcessRunning(const QString& ExeName);
