// Two ways to make a save fail part-way, as a full disk does: a file size
// limit (no privileges needed; oversized writes fail with EFBIG) and a small
// tmpfs left without a free byte (root only; writes fail with ENOSPC).
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <csignal>
#include <cstring>

#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace write_failures {

// The system's texts for the two failures, as a writer reports them.
inline QString too_large() { return QString::fromLocal8Bit(std::strerror(EFBIG)); }
inline QString disk_full() { return QString::fromLocal8Bit(std::strerror(ENOSPC)); }

// Limits the size of every file this process writes while it lives. SIGXFSZ
// is ignored, so a write past the limit fails instead of killing the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        if (getrlimit(RLIMIT_FSIZE, &saved) != 0)
            return;
        old_handler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limited = saved;
        limited.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        if (ok_)
            setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, old_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool ok() const { return ok_; }

private:
    struct rlimit saved {};
    void (*old_handler)(int) = SIG_DFL;
    bool ok_ = false;
};

// The same in a child process, e.g. from QProcess::setChildProcessModifier;
// the ignored signal survives exec.
inline void limit_file_size_here(rlim_t bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited;
    if (getrlimit(RLIMIT_FSIZE, &limited) == 0) {
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
}

// A small tmpfs mounted over an existing directory while it lives; what the
// directory held is hidden until it is unmounted again.
class FullDisk {
public:
    explicit FullDisk(const QString& dir, const QString& size = QStringLiteral("1m")) : dir_(dir)
    {
        if (geteuid() != 0) {
            why_not_ = QStringLiteral("mounting a small file system needs root");
            return;
        }
        QProcess mount;
        mount.start(QStringLiteral("mount"),
                    {"-t", "tmpfs", "-o", "size=" + size, "nalemi-test", dir_});
        if (!mount.waitForFinished(10000) || mount.exitCode() != 0) {
            why_not_ = QStringLiteral("mount failed: ") +
                       QString::fromLocal8Bit(mount.readAllStandardError()).trimmed();
            return;
        }
        mounted_ = true;
    }
    ~FullDisk()
    {
        // Lazily, so that a file a failed test left open cannot keep it mounted.
        if (mounted_)
            QProcess::execute(QStringLiteral("umount"), {"-l", dir_});
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool mounted() const { return mounted_; }
    QString why_not() const { return why_not_; }
    // The name of the file that takes up the space; not part of what is saved.
    static QString filler() { return QStringLiteral("zz_filler"); }

    // Takes every free block; true when none is left.
    bool fill() const
    {
        // dd stops at the first failed write: the disk is full.
        QProcess dd;
        dd.setStandardErrorFile(QProcess::nullDevice());
        dd.start(QStringLiteral("dd"),
                 {"if=/dev/zero", "of=" + QDir(dir_).filePath(filler()), "bs=4k", "status=none"});
        dd.waitForFinished(60000);
        struct statvfs fs;
        return statvfs(QFile::encodeName(dir_).constData(), &fs) == 0 && fs.f_bavail == 0;
    }

private:
    QString dir_;
    QString why_not_;
    bool mounted_ = false;
};

// Everything in a directory (hidden files and broken links included) but the filler.
inline QStringList entries_of(const QString& dir)
{
    QStringList names = QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    names.removeAll(FullDisk::filler());
    return names;
}

}  // namespace write_failures
