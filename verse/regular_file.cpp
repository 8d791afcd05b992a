#include "verse/regular_file.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace verse {

namespace {

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

QString reason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

}  // namespace

int open_regular_file(const QString& path, qint64 max_bytes, QString* error)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        fail(error, reason(errno));
        return -1;
    }
    struct stat st;
    QString why;
    if (fstat(fd, &st) != 0)
        why = reason(errno);
    else if (S_ISDIR(st.st_mode))
        why = QStringLiteral("%1 is a directory.").arg(QDir::toNativeSeparators(path));
    else if (!S_ISREG(st.st_mode))
        why = QStringLiteral("%1 is not a regular file.").arg(QDir::toNativeSeparators(path));
    else if (st.st_size > max_bytes)
        why = QStringLiteral("%1 is larger than %2 MB.")
                  .arg(QDir::toNativeSeparators(path))
                  .arg(max_bytes >> 20);
    else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        why = reason(errno);
    if (!why.isEmpty()) {
        ::close(fd);
        fail(error, why);
        return -1;
    }
    return fd;
}

bool read_regular_file(const QString& path, qint64 max_bytes, FileBytes* bytes, QString* error)
{
    const int fd = open_regular_file(path, max_bytes, error);
    if (fd < 0)
        return false;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return fail(error, reason(err));
    }
    // Sized by the file, so that the usual read is one pass with no copy;
    // one byte more shows whether the file has grown since.
    size_t capacity = size_t(st.st_size) + 1;
    // Left uninitialised: read() writes every byte that is kept.
    std::unique_ptr<char[]> data(new char[capacity + FileBytes::PADDING]);
    size_t size = 0;
    int err = 0;
    for (;;) {
        if (size == capacity) {
            // A file that grows while it is read stops at the bound all the same.
            if (qint64(size) > max_bytes)
                break;
            const size_t larger = std::min(capacity * 2, size_t(max_bytes) + 1);
            std::unique_ptr<char[]> grown(new char[larger + FileBytes::PADDING]);
            std::memcpy(grown.get(), data.get(), size);
            data = std::move(grown);
            capacity = larger;
        }
        const ssize_t n = ::read(fd, data.get() + size, capacity - size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            err = errno;
            break;
        }
        if (n == 0)
            break;
        size += size_t(n);
    }
    ::close(fd);
    if (err)
        return fail(error, reason(err));
    if (qint64(size) > max_bytes)
        return fail(error, QStringLiteral("%1 is larger than %2 MB.")
                               .arg(QDir::toNativeSeparators(path))
                               .arg(max_bytes >> 20));
    std::memset(data.get() + size, 0, FileBytes::PADDING);
    bytes->data = std::move(data);
    bytes->size = size;
    return true;
}

// The same read, for readers that want the bytes as a QByteArray: one copy
// of what was read, which these small files (settings, the verse list) afford.
bool read_regular_file(const QString& path, qint64 max_bytes, QByteArray* bytes, QString* error)
{
    FileBytes read;
    if (!read_regular_file(path, max_bytes, &read, error))
        return false;
    *bytes = QByteArray(read.data.get(), qsizetype(read.size));
    return true;
}

}  // namespace verse
