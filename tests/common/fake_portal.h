// Starts tests/core/fake_wallpaper_portal on the session bus for as long as
// it lives, and reads what it recorded. The test must run on a bus of its
// own (dbus-run-session).
#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class FakePortal {
public:
    // answer: "0", "1", "2" or "absent" (see fake_wallpaper_portal.cpp).
    explicit FakePortal(const QString& answer)
    {
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QStringLiteral(FAKE_WALLPAPER_PORTAL), {records.path(), answer});
        up = process.waitForStarted(10000) && QTest::qWaitFor([] { return registered(); }, 10000);
    }
    ~FakePortal()
    {
        process.kill();
        process.waitForFinished(10000);
        // Gone from the bus before the next test looks for a portal.
        if (!QTest::qWaitFor([] { return !registered(); }, 10000))
            qWarning("the stand-in portal is still on the bus");
    }
    bool ok() const { return up; }

    int calls() const
    {
        return int(QDir(records.path()).entryList({QStringLiteral("call-*.json")}).size());
    }
    // Call n, from 1.
    QJsonObject call(int n) const
    {
        QFile f(records.filePath(QStringLiteral("call-%1.json").arg(n)));
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object()
                                           : QJsonObject();
    }
    // The picture call n was given, as it was then.
    QString picture(int n) const
    {
        return records.filePath(QStringLiteral("picture-%1.png").arg(n));
    }

private:
    static bool registered()
    {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(
            QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    QTemporaryDir records;
    QProcess process;
    bool up = false;
};
