// The PG work list is shared with other programs and edited by hand. Whatever
// it holds, marking and unmarking an action (every question answered Yes)
// keeps every line of the other actions, in order, and releases the lock.
#include "FuzzApp.h"
#include "FuzzFiles.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrLockFiles.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrPGActions.h"
#include "framework/core/TextLines.h"

#include <QAction>
#include <cstdint>
#include <cstdlib>

namespace {
QStringList OtherLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QString& line : TextToLines(QString::fromLatin1(f.readAll())))
        if (!line.contains(QStringLiteral("[actFuzz]")))
            lines.append(line);
    return lines;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureGuiApplication();
    InteractiveMode = true;
    QuietAnswers = true;
    LockUserIdent = QStringLiteral("FUZZ");
    PGActionsFolder = FuzzFolder("worklist");
    static QAction action;
    action.setObjectName(QStringLiteral("actFuzz"));
    action.setText(QStringLiteral("Fuzz [actiune]"));
    const QString path = PGActionsFile(0);
    WriteOrAbort(path, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QStringList others = OtherLines(path);
    for (bool tester : {false, true}) {
        MarkPGAction(0, &action, tester);
        UnmarkPGAction(0, &action, tester);
        if (OtherLines(path) != others || QFile::exists(LockFileName(path)))
            std::abort();
    }
    return 0;
}
