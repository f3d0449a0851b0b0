#pragma once
// Lock files that let several programs share a text file on a common folder.
// The lock of a file F is the file F + "$$$"; it holds one line, the identity
// of the user who holds it.
#include "framework/core/CoreSwitches.h"

#include <QString>

// Names the current user in lock files and work lists.
inline QString& LockUserIdent = CoreSwitches.LockUserIdent;

// Takes the lock of FileName. A free lock is created at once (atomically, so
// of two programs only one gets it); the user's own lock is taken over. A
// lock held by another identity (an empty lock file counts as another's)
// asks "... figureaza blocat de ...": Yes breaks the lock and tries again, No
// tries again, Cancel (or no answer) gives false. Raises Exception when the
// lock file cannot be created or read.
bool AcquireFileLock(const QString& FileName);
// Deletes the lock file of FileName when it exists.
void ReleaseFileLock(const QString& FileName);

// The lock file of FileName (relative names lie in the current folder).
QString LockFileName(const QString& FileName);
