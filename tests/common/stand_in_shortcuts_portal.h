// Starts tests/core/stand_in_shortcuts_portal on the session bus for as long
// as it lives, and drives it. The test must run on a bus of its own
// (dbus-run-session).
#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

class StandInShortcutsPortal {
public:
    // mode: "bind", "cancel" or "absent" (see stand_in_shortcuts_portal.cpp).
    explicit StandInShortcutsPortal(const QString& mode)
    {
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QStringLiteral(STAND_IN_SHORTCUTS_PORTAL), {mode});
        up = process.waitForStarted(10000) && QTest::qWaitFor([] { return registered(); }, 10000);
    }
    ~StandInShortcutsPortal()
    {
        process.kill();
        process.waitForFinished(10000);
        // Gone from the bus before the next test looks for a portal.
        if (!QTest::qWaitFor([] { return !registered(); }, 10000))
            qWarning("the stand-in portal is still on the bus");
    }
    StandInShortcutsPortal(const StandInShortcutsPortal&) = delete;
    StandInShortcutsPortal& operator=(const StandInShortcutsPortal&) = delete;

    bool ok() const { return up; }

    // Every call so far: {"method": ..., "args": {...}}.
    QJsonArray calls() const
    {
        const QDBusMessage reply = QDBusConnection::sessionBus().call(control("Calls"));
        return reply.arguments().isEmpty()
                   ? QJsonArray()
                   : QJsonDocument::fromJson(reply.arguments().first().toString().toUtf8()).array();
    }
    QStringList methods() const
    {
        QStringList names;
        for (const QJsonValue& c : calls())
            names << c.toObject().value("method").toString();
        return names;
    }
    QJsonObject last_call(const QString& method) const
    {
        QJsonObject found;
        for (const QJsonValue& c : calls())
            if (c.toObject().value("method").toString() == method)
                found = c.toObject().value("args").toObject();
        return found;
    }
    // Presses the shortcut `id` of the last session made, or of someone else's.
    void activate(const QString& id, bool own_session = true) const
    {
        QDBusMessage call = control("Activate");
        call << id << own_session;
        QDBusConnection::sessionBus().call(call);
    }

private:
    static QDBusMessage control(const char* method)
    {
        return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                              QStringLiteral("/org/freedesktop/portal/desktop"),
                                              QStringLiteral("example.StandIn"),
                                              QLatin1String(method));
    }
    static bool registered()
    {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(
            QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    QProcess process;
    bool up = false;
};
