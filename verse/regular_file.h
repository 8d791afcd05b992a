// Opening a data file for reading without ever blocking: a FIFO, a device
// such as /dev/zero or a socket in the place of a data file is refused at
// once instead of holding the program up or reading without end. Used by
// every reader of the programs' files.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <memory>

namespace verse {

// Bounds for what a reader takes in; a larger file counts as unreadable.
inline constexpr qint64 MAX_DATA_FILE_BYTES = qint64(256) << 20;  // translations, verse lists
inline constexpr qint64 MAX_SETTINGS_BYTES = qint64(4) << 20;
inline constexpr qint64 MAX_PICTURE_BYTES = qint64(512) << 20;

// A descriptor open for reading on path, which must be a regular file of at
// most max_bytes; -1 with a sentence in *error (if given) otherwise.
int open_regular_file(const QString& path, qint64 max_bytes, QString* error = nullptr);

// The whole file, on the same terms; false with a sentence in *error.
bool read_regular_file(const QString& path, qint64 max_bytes, QByteArray* bytes,
                       QString* error = nullptr);

// A file's bytes in one buffer of their own, followed by zero bytes, for a
// reader that parses them in place and scans ahead in blocks.
struct FileBytes {
    static constexpr size_t PADDING = 32;
    std::unique_ptr<char[]> data;  // size bytes, then PADDING zero bytes
    size_t size = 0;
};

// The whole file into *bytes, on the same terms.
bool read_regular_file(const QString& path, qint64 max_bytes, FileBytes* bytes,
                       QString* error = nullptr);

}  // namespace verse
