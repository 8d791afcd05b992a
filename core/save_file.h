// Durable replacement of a file: every writer of the program saves through
// here. No widgets.
//
// The new content goes to a temporary file beside the target, is flushed to
// the disk, and only then renamed over the target, and the directory entry is
// flushed too. Any failure (a full disk, a size limit, a missing directory)
// returns the system's reason, removes the temporary file and leaves the old
// file byte for byte. A symbolic link stays a link: the file it points to is
// replaced, as long as this user or root owns the link; another user's link
// is refused. An existing file that the user may not write is refused too,
// though the rename could replace it. An existing file keeps its permission
// bits; a new one gets the usual 0666 less the umask. A successful save also
// removes the target's temporary files that a killed save left (this user's,
// older than a minute).
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace save_file {

bool save_to_file(const QString& path, const QByteArray& bytes, QString* error);

// For writers that must create the file themselves: `produce` writes the
// whole content to `temp_path` (an empty file that already exists) and
// returns false with a reason when it cannot.
using Producer = std::function<bool(const QString& temp_path, QString* error)>;
bool save_with(const QString& path, const Producer& produce, QString* error);

// For producers: replaces the content of the file at temp_path, checking
// every write. False with the system's reason.
bool write_temporary(const QString& temp_path, const QByteArray& bytes, QString* error);

}  // namespace save_file
