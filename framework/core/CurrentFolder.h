#pragma once
// The program's current folder, where bare store file names (a save name with
// no configuration-folder prefix) live. Tests point it at a temporary folder
// with SetCurrentFolder; an empty text restores the process's current folder.
#include <QString>

QString CurrentFolder();
void SetCurrentFolder(const QString& folder);

// A path as given when absolute; a relative one ("\" splits like "/") below
// the current folder.
QString CurrentFolderFile(const QString& path);
