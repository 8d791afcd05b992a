#include "core/save_file.h"

#include <QFile>
#include <QRandomGenerator>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace save_file {

namespace {

constexpr int MAX_LINK_HOPS = 40;  // as the kernel allows before ELOOP
// Room for ".", ".xxxxxxxx.tmp" and the name within a 255-byte file name.
constexpr qsizetype MAX_TEMP_STEM = 200;
// A temporary file this old is no save in progress but one a killed writer left.
constexpr time_t STALE_TEMP_SECONDS = 60;

QString reason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

QByteArray dir_of(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray name_of(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

// A link is followed only when this user or root made it. Anyone else's
// link could send a privileged writer (a run under sudo with the user's
// HOME) to a file that user may not touch. The kernel's protected_symlinks
// rule also trusts a link its directory's owner made; that is the very case
// of a user's own folders, so it is left out here.
bool trusted_link(const struct stat& link) { return link.st_uid == geteuid() || link.st_uid == 0; }

// The path a save really replaces: symbolic links followed to their end,
// so that the link itself survives the rename. *untrusted names a link
// that was not followed.
int resolve_links(QByteArray path, QByteArray* resolved, QByteArray* untrusted)
{
    for (int hop = 0;; ++hop) {
        struct stat st;
        if (lstat(path.constData(), &st) != 0) {
            if (errno != ENOENT)
                return errno;
            break;  // a new file, possibly at the end of a dangling link
        }
        if (!S_ISLNK(st.st_mode))
            break;
        if (hop == MAX_LINK_HOPS)
            return ELOOP;
        if (!trusted_link(st)) {
            *untrusted = path;
            return EPERM;
        }
        QByteArray target(qMax<qsizetype>(st.st_size, 64) + 1, Qt::Uninitialized);
        ssize_t n;
        while ((n = readlink(path.constData(), target.data(), size_t(target.size()))) ==
               ssize_t(target.size()))
            target.resize(target.size() * 2);
        if (n < 0)
            return errno;
        target.truncate(n);
        path = target.startsWith('/') ? target : dir_of(path) + '/' + target;
    }
    *resolved = path;
    return 0;
}

// A new empty file beside the target; open() applies the umask to 0666.
int create_temporary(const QByteArray& dir, const QByteArray& name, QByteArray* temp, int* err)
{
    for (int attempt = 0; attempt < 64; ++attempt) {
        const QByteArray candidate =
            dir + "/." + name.left(MAX_TEMP_STEM) + '.' +
            QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0') +
            ".tmp";
        const int fd = open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            *temp = candidate;
            return fd;
        }
        if (errno != EEXIST && errno != EINTR) {
            *err = errno;
            return -1;
        }
    }
    *err = EEXIST;
    return -1;
}

int write_all(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ENOSPC;
        data += n;
        size -= n;
    }
    return 0;
}

bool is_temporary_of(const char* entry, const QByteArray& prefix)
{
    const size_t length = std::strlen(entry);
    const size_t fixed = size_t(prefix.size());
    if (length != fixed + 8 + 4 || std::strncmp(entry, prefix.constData(), fixed) != 0 ||
        std::strcmp(entry + fixed + 8, ".tmp") != 0)
        return false;
    for (size_t i = fixed; i < fixed + 8; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(entry[i])))
            return false;
    return true;
}

// Temporary files of this target that a killed save left behind: this
// user's own, and old enough that no save can still be writing them.
void remove_stale_temporaries(const QByteArray& dir, const QByteArray& name)
{
    DIR* listing = opendir(dir.constData());
    if (!listing)
        return;
    const QByteArray prefix = "." + name.left(MAX_TEMP_STEM) + '.';
    const time_t now = std::time(nullptr);
    while (const struct dirent* entry = readdir(listing)) {
        if (!is_temporary_of(entry->d_name, prefix))
            continue;
        struct stat st;
        if (fstatat(dirfd(listing), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(st.st_mode) && st.st_uid == geteuid() && now - st.st_mtime > STALE_TEMP_SECONDS)
            unlinkat(dirfd(listing), entry->d_name, 0);
    }
    closedir(listing);
}

int sync_directory(const QByteArray& dir)
{
    const int fd = open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int err = 0;
    // Some file systems cannot sync a directory at all; nothing more can be done there.
    if (fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP)
        err = errno;
    close(fd);
    return err;
}

bool save(const QString& path, const QByteArray* bytes, const Producer* produce, QString* error)
{
    if (path.isEmpty())
        return fail(error, reason(ENOENT));
    QByteArray target;
    QByteArray untrusted;
    if (const int err = resolve_links(QFile::encodeName(path), &target, &untrusted)) {
        if (!untrusted.isEmpty())
            return fail(error, QStringLiteral("%1 is a symbolic link that another user owns; it "
                                              "is not followed")
                                   .arg(QFile::decodeName(untrusted)));
        return fail(error, reason(err));
    }
    const QByteArray dir = dir_of(target);
    const QByteArray name = name_of(target);
    if (name.isEmpty())
        return fail(error, reason(EISDIR));

    struct stat existing;
    const bool exists = stat(target.constData(), &existing) == 0;
    if (!exists && errno != ENOENT)
        return fail(error, reason(errno));
    if (exists && S_ISDIR(existing.st_mode))
        return fail(error, reason(EISDIR));
    if (exists && !S_ISREG(existing.st_mode))
        return fail(error, QStringLiteral("%1 is not a regular file").arg(path));
    // The rename could replace a file the user may not write, in a folder they
    // may write: a file made read-only to keep it as it is must stay so.
    if (exists && faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        return fail(error, reason(errno));

    QByteArray temp;
    int err = 0;
    int fd = create_temporary(dir, name, &temp, &err);
    if (fd < 0)
        return fail(error, reason(err));
    const auto discard = [&](const QString& why) {
        if (fd >= 0)
            close(fd);
        unlink(temp.constData());
        return fail(error, why);
    };

    if (bytes) {
        err = write_all(fd, bytes->constData(), bytes->size());
        if (err)
            return discard(reason(err));
    } else {
        close(fd);
        fd = -1;
        QString why;
        if (!(*produce)(QFile::decodeName(temp), &why))
            return discard(why.isEmpty() ? QStringLiteral("the file could not be written") : why);
        // Whatever the producer did with the name, sync what it left there.
        fd = open(temp.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return discard(reason(errno));
    }

    if (exists && fchmod(fd, existing.st_mode & 07777) != 0)
        return discard(reason(errno));
    if (fsync(fd) != 0)
        return discard(reason(errno));
    // Linux releases the descriptor even when close() is interrupted.
    const int closed = close(fd);
    fd = -1;
    if (closed != 0 && errno != EINTR)
        return discard(reason(errno));
    if (rename(temp.constData(), target.constData()) != 0)
        return discard(reason(errno));
    // The new file is in place; until the directory is on disk a crash could still lose it.
    if ((err = sync_directory(dir)))
        return fail(error, reason(err));
    remove_stale_temporaries(dir, name);
    return true;
}

}  // namespace

bool save_to_file(const QString& path, const QByteArray& bytes, QString* error)
{
    return save(path, &bytes, nullptr, error);
}

bool save_with(const QString& path, const Producer& produce, QString* error)
{
    return save(path, nullptr, &produce, error);
}

bool write_temporary(const QString& temp_path, const QByteArray& bytes, QString* error)
{
    const int fd = open(QFile::encodeName(temp_path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return fail(error, reason(errno));
    const int err = write_all(fd, bytes.constData(), bytes.size());
    // The save that handed out the file syncs it; only the writes matter here.
    close(fd);
    return err == 0 || fail(error, reason(err));
}

}  // namespace save_file
