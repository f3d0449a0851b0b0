#pragma once
// Files "beside the executable" and path handling. The system names its files
// in any case ("Defaults.Ini", "DESIGN.INI") and writes paths with "\"; Linux
// file names are case-sensitive and use "/", so every lookup goes through here.
#include <QString>

// Folder of the running program, without a trailing separator. Tests point it
// at a temporary folder with SetExeFolder; an empty text restores the default.
QString ExeFolder();
void SetExeFolder(const QString& folder);

// Turns "\" into "/" so that paths written by the system split on both.
QString NormalizePath(const QString& path);

// Resolves a relative path (any separators) below folder, matching every
// component without regard to case. When a component does not exist yet, the
// rest is appended as given, so the result is also the path to create.
QString FindPathNoCase(const QString& folder, const QString& relative);

// A file beside the executable: FindPathNoCase(ExeFolder(), name).
QString ExeFile(const QString& name);
