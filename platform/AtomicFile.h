#pragma once
// Replaces a file's contents all at once; every replace-a-file write of the
// program goes through here. The new bytes go to a temporary file in the
// same folder, are flushed to disk, and the file is then renamed over the
// old one and the folder flushed too, so after a crash the file holds either
// the old bytes or the new ones.
//
// The temporary file has no name while it is written where the file system
// allows it (it is linked in only for the rename), so a writer killed on the
// way leaves nothing behind. Elsewhere it is "<file>.tmpXXXXXX", locked while
// its writer lives; the next write of that file removes the ones whose writer
// is gone.
//
// A symbolic link is followed, also one whose target does not exist yet (that
// file is created), so the file it points to is replaced and the link stays;
// a loop of links is refused. An existing file keeps its permissions; a new
// one gets those the umask allows, as open(2) gives.
#include <QByteArray>
#include <QString>

// Named: always through a named temporary file (the file systems that have no
// unnamed ones; tests use it to reach that road).
enum class TStaging { Auto, Named };

// False with the reason in error when the file could not be written; the old
// file is then as it was.
bool WriteFileAtomic(const QString& path, const QByteArray& bytes, QString& error,
                     TStaging staging = TStaging::Auto);
