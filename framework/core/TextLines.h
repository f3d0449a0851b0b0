#pragma once
// Texts as lists of lines, split and joined the way the system's string lists
// do it: CR LF, a lone CR and a lone LF each end a line, and a final line
// break adds no empty line. Joined lines each end in CR LF.
#include <QString>
#include <QStringList>

QStringList TextToLines(const QString& text);
QString LinesToText(const QStringList& lines);
