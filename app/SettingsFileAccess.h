#pragma once
// What saving the settings file needs besides the INI class: the ".bak" copy
// of the old file, and the refusal to replace a file that is read-only or
// that another program holds locked (replacing a file by renaming over it
// would notice neither).
#include <QByteArray>
#include <QString>

// The ".bak" copy of a file while a save runs. Made before the save, it
// holds the old contents as file + ".bak.tmp": a second name for the old
// file (a hard link, so nothing is copied and nothing waits for the disk),
// or a copy where links are not possible. Commit, after a
// successful save, makes it the file's ".bak", replacing an older one at
// once; without Commit it goes away and an older ".bak" stays as it was.
// Nothing is made when the file does not exist; a failure is not reported.
class TBackupCopy {
public:
    explicit TBackupCopy(const QString& FileName);
    ~TBackupCopy();
    TBackupCopy(const TBackupCopy&) = delete;
    TBackupCopy& operator=(const TBackupCopy&) = delete;

    void Commit();

private:
    QByteArray FBackup; // the ".bak" name
    QByteArray FTemp;   // the temporary name; empty when nothing was made
};

// Raises Exception saying why when the file exists and is read-only (no
// write permission bit, or none for this user) or locked by another process
// (a POSIX record lock or a BSD lock on it).
void CheckReplaceable(const QString& FileName);
