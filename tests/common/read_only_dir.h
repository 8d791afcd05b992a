// A directory this process cannot write, as a system install is to an
// ordinary user, or as a full or locked-down destination is to anyone.
//
// The permission bits stop an ordinary user; root ignores them, so for root
// the directory gets the immutable attribute (chattr +i), which refuses new
// files and renames even to root and makes access(2) say so. Either way the
// program sees a real read-only directory: nothing is injected.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <unistd.h>

class ReadOnlyDir {
public:
    explicit ReadOnlyDir(const QString& path) : path_(path)
    {
        if (::geteuid() == 0) {
            immutable_ = true;
            QProcess chattr;
            chattr.start(QStringLiteral("chattr"), {QStringLiteral("+i"), path_});
            chattr.waitForFinished();
        } else {
            QFile::setPermissions(path_, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                             QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        }
        ok_ = ::access(QFile::encodeName(path_).constData(), W_OK) != 0;
    }
    ~ReadOnlyDir()
    {
        if (immutable_)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path_});
        else
            QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ReadOnlyDir(const ReadOnlyDir&) = delete;
    ReadOnlyDir& operator=(const ReadOnlyDir&) = delete;

    // False when the directory could not be made read-only here (chattr
    // missing, or a file system without the attribute).
    bool ok() const { return ok_; }
    // The names in the directory, to show that nothing was added or removed.
    QStringList entries() const
    {
        return QDir(path_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

private:
    QString path_;
    bool immutable_ = false;
    bool ok_ = false;
};
