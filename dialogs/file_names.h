// The names the save dialogs suggest, and the extension a typed name gets.
#pragma once

#include <QDateTime>
#include <QString>

namespace file_names {

// `path` with "." and `suffix` appended when the file's own name has no
// extension (no "." in it), as the save dialog does; other paths, and an
// empty one (a cancelled dialog), come back as they are.
QString with_default_suffix(const QString& path, const QString& suffix);

// "Nalemi screenshot 2026-12-21 10.15.png" for that local time.
QString screenshot(const QDateTime& local, const QString& suffix);

// The reference as a file name, "John 3:16" giving "John 3.16.xlsx";
// empty when nothing usable is left of it.
QString for_reference(const QString& reference, const QString& suffix);

}  // namespace file_names
