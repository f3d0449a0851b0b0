/*
 * Moves one action a step forward or back in a shared text list, where the wording of a line is
 * the action's only record of state. Both public calls go through RunStep, which takes the file
 * lock, loads the lines, lets a TMarkStep find the action's line and ask the user, and writes the
 * lines back if the step ends in Saved. FindLine reads a state from a line and TMarkStep's small
 * builders write one, so the two must agree on the format. The lock stays held while the dialogs
 * are open.
 */
#include "framework/core/TavrPGActions.h"
#include "framework/core/CurrentFolder.h"
#include "framework/core/TavrLockFiles.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/TextLines.h"
#include "platform/AtomicFile.h"
#include "platform/Component.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>

namespace {
enum class TState { Absent, Programming, Ready, Testing, Done };

// Index is -1 only for Absent, and Holder stays empty for Ready and Done.
struct TActionLine {
    TState State = TState::Absent;
    QString Holder;   // the user of a Programming or Testing line
    int Index = -1;   // the line in the list
};

// Tells RunStep whether to write the list. Saved does not prove that a line changed: a declined
// Ask ends in it too, and the lines go back as loaded.
enum class TEnd { Saved, NotSaved };

QString Text(const char* item) { return MLCtrl32()->Text(QString::fromLatin1(item)); }

// The work list is shared with programs that write their own code page:
// reading and writing it byte for byte keeps their lines as they were.
QStringList LoadList(const QString& path)
{
    QFile f(path);
    // An unreadable list must not pass for an empty one, or the next save would wipe the other
    // users' marks.
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(path, f.errorString()));
    return TextToLines(QString::fromLatin1(f.readAll()));
}

void SaveList(const QString& path, const QStringList& lines)
{
    QString error;
    if (!WriteFileAtomic(path, LinesToText(lines).toLatin1(), error))
        throw Exception(QStringLiteral("Cannot write file \"%1\". %2").arg(path, error));
}

// The first line with the bracketed key decides. For key 12, "ana.[12]" is Programming and
// "[12]...ana" is Testing, both with holder "ana"; the brackets keep 12 from matching "[112]".
TActionLine FindLine(const QStringList& lines, const QString& markedKey, bool tester)
{
    TActionLine found;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.isEmpty() || !line.contains(markedKey))
            continue;
        found.Index = i;
        const qsizetype programmer = line.indexOf(QStringLiteral(".["));
        // The tester view takes any text before the bracket as a programmer's claim, even without
        // the dot.
        if (programmer >= 0 || (tester && line.indexOf(QLatin1Char('[')) >= 1)) {
            found.State = TState::Programming;
            found.Holder = line.left(programmer >= 0 ? programmer : line.indexOf(QLatin1Char('['))).trimmed();
        } else if (line.indexOf(PGDoneMarker) >= 1) {
            // Tested before the bare dots, or "[12]...Done" would read as Testing by a user called
            // Done.
            found.State = TState::Done;
        } else if (const qsizetype dots = line.indexOf(QStringLiteral("...")); dots >= 0) {
            found.State = TState::Testing;
            found.Holder = line.mid(dots + 3).trimmed();
        } else {
            found.State = TState::Ready;
        }
        return found;
    }
    return found;
}

// One Mark or Unmark step on the loaded list.
class TMarkStep {
public:
    // Looks up the line at once and keeps a reference to the list, so the list must be loaded
    // beforehand and outlive the step.
    TMarkStep(QStringList& lines, QAction* action, int moduleKind, bool tester) : FLines(lines), FTester(tester)
    {
        const QString key = moduleKind == PGListModuleKind ? QString::number(ComponentTag(action))
                                                           : action->objectName();
        FMarked = QLatin1Char('[') + key + QLatin1Char(']');
        // Brackets in the action's text enclose the display name: "Open [Invoices]" gives
        // "Invoices". A text without them is used whole.
        FName = action->text();
        if (const qsizetype open = FName.indexOf(QLatin1Char('[')); open >= 0)
            FName.remove(0, open + 1);
        if (const qsizetype close = FName.indexOf(QLatin1Char(']')); close >= 0)
            FName.truncate(close);
        FLine = FindLine(lines, FMarked, tester);
    }

    TEnd Mark();
    TEnd Unmark();

private:
    QString Programming() const { return LockUserIdent + QLatin1Char('.') + FMarked; }
    QString Ready() const { return FMarked; }
    QString Testing() const { return FMarked + QStringLiteral("...") + LockUserIdent; }
    QString Done() const { return FMarked + PGDoneMarker; }
    bool Own() const { return FLine.Holder == LockUserIdent; }

    // Confirms the new line; Yes puts it in place of the action's line.
    TEnd Confirm(const QString& newLine)
    {
        const int answer = TavrMessageDlg(FormatText(Text("mlOptiuneaVaDeveniSok"), {newLine}), QString(),
                                          mtInformation, 2, mbYesNo, mbYes, 0);
        if (answer != mrYes)
            return TEnd::NotSaved;
        if (FLine.Index >= 0)
            FLines[FLine.Index] = newLine;
        else
            FLines.append(newLine);
        return TEnd::Saved;
    }
    // A question on another user's line; the line is the caption.
    bool Ask(const QString& text)
    {
        // Needs a found line, as Absent's index of -1 is out of range; the callers rule Absent out
        // first. No and Cancel both count as a refusal.
        return TavrMessageDlg(text, FLines[FLine.Index], mtWarning, 2, mbYesNoCancel, mbCancel, 0) == mrYes;
    }
    QString AboutHolder(const char* item) const { return FormatText(Text(item), {FName, FLine.Holder}); }
    TEnd Notice(const char* item)
    {
        TavrMessageDlg(FormatText(Text(item), {FName}), QString(), mtInformation, 2, {mbOK}, mbOK, 0);
        return TEnd::NotSaved;
    }
    // Removing the line makes the action Absent again. Unmark also comes here for another user's
    // line once Ask got a Yes.
    TEnd ProgrammerUnmarkOwn()
    {
        if (TavrMessageDlg(Text("mlOptiuneaVaDeveniOk"), QString(), mtInformation, 2, mbYesNo, mbYes, 0) != mrYes)
            return TEnd::NotSaved;
        FLines.removeAt(FLine.Index);
        return TEnd::Saved;
    }

    QStringList& FLines;
    bool FTester;
    QString FMarked;
    QString FName;
    TActionLine FLine;
};

// A programmer goes from Absent through Programming to Ready, a tester from Ready through Testing
// to Done. Acting on another user's line takes two Yes answers, one to Ask and one to Confirm.
TEnd TMarkStep::Mark()
{
    if (!FTester) {
        switch (FLine.State) {
        case TState::Absent:
            return Confirm(Programming());
        case TState::Programming:
            if (Own())
                return Confirm(Ready());
            return Ask(AboutHolder("mlSLuataDeSPreieiTu")) ? Confirm(Programming()) : TEnd::Saved;
        // Ready, Testing and Done land here: a new claim discards the testing state and puts the
        // current user on the line.
        default:
            return Ask(FormatText(Text("mlSFigureazaGataPtTestarePreieiTuPentruProgramare"), {FName}))
                       ? Confirm(Programming())
                       : TEnd::Saved;
        }
    }
    switch (FLine.State) {
    case TState::Absent:
    case TState::Programming:
        return Notice("mlSNuEVerificataDeProgramatoriInca");
    case TState::Done:
        return Notice("mlSEFinalizataDeQa");
    case TState::Testing:
        if (Own())
            return Confirm(Done());
        return Ask(AboutHolder("mlSLuataDeSMarkezFinalizataQa")) ? Confirm(Done()) : TEnd::Saved;
    case TState::Ready:
        return Confirm(Testing());
    }
    return TEnd::NotSaved;
}

// For a programmer, a line past Programming is claimed again, not removed. For a tester, Done
// returns to Testing under the current user, whoever finished it, since a Done line names nobody.
TEnd TMarkStep::Unmark()
{
    if (FLine.State == TState::Absent)
        return TEnd::NotSaved;
    if (!FTester) {
        if (FLine.State != TState::Programming)
            return Confirm(Programming());
        if (Own())
            return ProgrammerUnmarkOwn();
        return Ask(AboutHolder("mlSLuataDeSMarkezLiberaPtProgramatori")) ? ProgrammerUnmarkOwn() : TEnd::Saved;
    }
    switch (FLine.State) {
    case TState::Programming:
        return Notice("mlSNuEVerificataDeProgramatoriInca");
    case TState::Done:
        return Confirm(Testing());
    case TState::Testing:
        if (Own())
            return Confirm(Ready());
        return Ask(AboutHolder("mlSLuataDeSMarkezLiberaQa")) ? Confirm(Ready()) : TEnd::Saved;
    case TState::Ready:
        return Notice("mlSEFinalizataDeQa");
    case TState::Absent:
        break;
    }
    return TEnd::NotSaved;
}

// Releases the work list's lock however the step ends.
class TListLock {
public:
    explicit TListLock(const QString& file) : FFile(file) {}
    // Remembers whether the lock was obtained, so that the destructor does not release one held by
    // another program.
    bool Take() { return FTaken = AcquireFileLock(FFile); }
    ~TListLock()
    {
        if (FTaken)
            ReleaseFileLock(FFile);
    }

private:
    QString FFile;
    bool FTaken = false;
};

void RunStep(int moduleKind, QAction* action, bool tester, bool mark)
{
    if (!action)
        return;
    const QString file = PGActionsFile(moduleKind);
    const bool exists = QFileInfo::exists(file);
    // The lock is taken for a new list too, so that two programs making
    // the list at the same time cannot overwrite each other.
    if (!mark && !exists)
        return;
    TListLock lock(file);
    if (!lock.Take())
        return;
    QStringList lines = exists ? LoadList(file) : QStringList();
    TMarkStep step(lines, action, moduleKind, tester);
    if ((mark ? step.Mark() : step.Unmark()) == TEnd::Saved)
        SaveList(file, lines);
}
} // namespace

QString PGActionsFile(int ModuleKind)
{
    QString folder = NormalizePath(PGActionsFolder);
    // An empty folder gets no slash, which would make the name start at the root. A folder of
    // "lists" gives "lists/PGActionsLST.txt" for the list module kind.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return CurrentFolderFile(folder + QStringLiteral("PGActions")
                             + (ModuleKind == PGListModuleKind ? QStringLiteral("LST") : QString())
                             + QStringLiteral(".txt"));
}

void MarkPGAction(int ModuleKind, QAction* Action, bool Tester) { RunStep(ModuleKind, Action, Tester, true); }

void UnmarkPGAction(int ModuleKind, QAction* Action, bool Tester) { RunStep(ModuleKind, Action, Tester, false); }
