// A directory this process cannot write, as a system install is to an
// ordinary user, and the user's own directories in throwaway places.
//
// The permission bits stop an ordinary user; root ignores them, so for root
// the directory gets the immutable attribute (chattr +i), which refuses new
// files and renames even to root and makes access(2) say so. Either way the
// program sees a real read-only directory: nothing is injected.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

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

// XDG_CONFIG_HOME and XDG_DATA_HOME in a fresh directory while it lives, so a
// test never reads or writes the real user's files.
class UserDirs {
public:
    UserDirs() : old_config_(qgetenv("XDG_CONFIG_HOME")), old_data_(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_home()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(data_home()));
    }
    ~UserDirs()
    {
        restore("XDG_CONFIG_HOME", old_config_);
        restore("XDG_DATA_HOME", old_data_);
    }
    UserDirs(const UserDirs&) = delete;
    UserDirs& operator=(const UserDirs&) = delete;

    QString config_home() const { return home_.filePath(QStringLiteral("config")); }
    QString data_home() const { return home_.filePath(QStringLiteral("data")); }
    // The program's own directories in them.
    QString config() const { return config_home() + QStringLiteral("/example.hopwell.Nalemi"); }
    QString data() const { return data_home() + QStringLiteral("/example.hopwell.Nalemi"); }

private:
    static void restore(const char* name, const QByteArray& value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    QTemporaryDir home_;
    QByteArray old_config_;
    QByteArray old_data_;
};
