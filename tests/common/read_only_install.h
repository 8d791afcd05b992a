// The user's own directories in throwaway places, and (read_only_dir.h) a
// directory this process cannot write, as a system install is to an ordinary user.
#pragma once

#include "tests/common/read_only_dir.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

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
