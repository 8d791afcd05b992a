// A stand-in for the desktop's document opener (xdg-open) that ends with a
// chosen status, first on PATH for as long as it lives.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

class StandInOpener {
public:
    // Each run leaves the file ran_mark() behind, then exits with `status`.
    explicit StandInOpener(int status) : saved_path(qgetenv("PATH"))
    {
        QFile script(bin.filePath(QStringLiteral("xdg-open")));
        ok_ = bin.isValid() && script.open(QIODevice::WriteOnly) &&
              script.write(QStringLiteral("#!/bin/sh\ntouch '%1'\nexit %2\n")
                               .arg(ran_mark())
                               .arg(status)
                               .toUtf8()) > 0;
        script.close();
        ok_ = ok_ && script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The system's own tools stay reachable for the script itself.
        qputenv("PATH", QFile::encodeName(bin.path()) + ":/usr/bin:/bin");
    }
    ~StandInOpener() { qputenv("PATH", saved_path); }
    StandInOpener(const StandInOpener&) = delete;
    StandInOpener& operator=(const StandInOpener&) = delete;

    bool ok() const { return ok_; }
    QString ran_mark() const { return bin.filePath(QStringLiteral("ran")); }
    QString dir() const { return bin.path(); }

private:
    QTemporaryDir bin;
    QByteArray saved_path;
    bool ok_ = false;
};
