#pragma once
// Texts as lists of lines, split and joined the way the system's string lists
// do it: CR LF, a lone CR and a lone LF each end a line, and a final line
// break adds no empty line. Joined lines each end in CR LF. Trimming as the
// system trims: every character up to the blank goes, control codes too.
#include <QString>
#include <QStringList>

QStringList TextToLines(const QString& text);
QString LinesToText(const QStringList& lines);
QString TrimText(const QString& text);
