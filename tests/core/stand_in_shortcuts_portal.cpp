// A stand-in for the desktop portal's GlobalShortcuts interface (and the
// host registry) on the session bus, for the tests.
//   stand_in_shortcuts_portal MODE
// MODE "bind": sessions are made and shortcuts bound, each given the key
// "Ctrl+Alt+<its first letter>"; "cancel": binding is answered as cancelled
// by the user; "absent": the service name is owned but nothing answers.
// A test drives it through the interface example.StandIn on the same path:
// Calls() gives every call as JSON, Activate(id, own_session) emits Activated
// for the last session made, or for a session of someone else.
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QVariantMap>

#include <cstdio>

struct WireShortcut {
    QString id;
    QVariantMap info;
};
Q_DECLARE_METATYPE(WireShortcut)
Q_DECLARE_METATYPE(QList<WireShortcut>)

QDBusArgument& operator<<(QDBusArgument& out, const WireShortcut& s)
{
    out.beginStructure();
    out << s.id << s.info;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, WireShortcut& s)
{
    in.beginStructure();
    in >> s.id >> s.info;
    in.endStructure();
    return in;
}

namespace {
const QString PATH = QStringLiteral("/org/freedesktop/portal/desktop");

QString sender_part(const QDBusMessage& m)
{
    QString sender = m.service();
    return sender.remove(0, 1).replace('.', '_');
}
}  // namespace

// What the adaptors share: the records, the last session, and the call being
// answered (the bus gives it to the object, not to its adaptors).
class Portal : public QObject, public QDBusContext {
    Q_OBJECT

public:
    explicit Portal(bool cancel) : cancel_binding(cancel) {}

    void record(const QString& method, const QJsonObject& args)
    {
        calls.append(QJsonObject{{"method", method}, {"args", args}});
    }
    // Response on the request object, after the reply, as a portal does.
    void respond_later(const QString& request, uint code, const QVariantMap& results)
    {
        QTimer::singleShot(0, this, [request, code, results] {
            QDBusMessage response =
                QDBusMessage::createSignal(request, "org.freedesktop.portal.Request", "Response");
            response << code << results;
            QDBusConnection::sessionBus().send(response);
        });
    }

    QJsonArray calls;
    QString session;
    bool cancel_binding;
};

class ShortcutsAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)

public:
    explicit ShortcutsAdaptor(Portal* owner) : QDBusAbstractAdaptor(owner), portal(owner) {}
    uint version() const { return 1; }

public slots:
    QDBusObjectPath CreateSession(const QVariantMap& options)
    {
        const QDBusMessage m = portal->message();
        portal->record("CreateSession", QJsonObject::fromVariantMap(options));
        const QString request =
            PATH + "/request/" + sender_part(m) + "/" + options.value("handle_token").toString();
        portal->session = PATH + "/session/" + sender_part(m) + "/" +
                          options.value("session_handle_token").toString();
        // Version 1 gives the session handle as a string.
        portal->respond_later(request, 0, {{"session_handle", portal->session}});
        return QDBusObjectPath(request);
    }

    QDBusObjectPath BindShortcuts(const QDBusObjectPath& session, const QList<WireShortcut>& list,
                                  const QString& parent_window, const QVariantMap& options)
    {
        const QDBusMessage m = portal->message();
        QJsonArray shortcuts;
        QList<WireShortcut> bound;
        for (const WireShortcut& s : list) {
            shortcuts.append(
                QJsonObject{{"id", s.id}, {"info", QJsonObject::fromVariantMap(s.info)}});
            const QVariantMap info{
                {"description", s.info.value("description")},
                {"trigger_description", QString("Ctrl+Alt+" + s.id.left(1).toUpper())}};
            bound.append(WireShortcut{s.id, info});
        }
        portal->record("BindShortcuts",
                       QJsonObject{{"session", session.path()},
                                   {"shortcuts", shortcuts},
                                   {"parent_window", parent_window},
                                   {"options", QJsonObject::fromVariantMap(options)}});
        const QString request =
            PATH + "/request/" + sender_part(m) + "/" + options.value("handle_token").toString();
        if (portal->cancel_binding)
            portal->respond_later(request, 1, {});
        else
            portal->respond_later(request, 0, {{"shortcuts", QVariant::fromValue(bound)}});
        return QDBusObjectPath(request);
    }

signals:
    void Activated(const QDBusObjectPath& session_handle, const QString& shortcut_id,
                   qulonglong timestamp, const QVariantMap& options);

private:
    Portal* portal;
};

class RegistryAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.host.portal.Registry")

public:
    explicit RegistryAdaptor(Portal* owner) : QDBusAbstractAdaptor(owner), portal(owner) {}

public slots:
    void Register(const QString& app_id, const QVariantMap& options)
    {
        portal->record("Register", QJsonObject{{"app_id", app_id},
                                               {"options", QJsonObject::fromVariantMap(options)}});
    }

private:
    Portal* portal;
};

class StandInAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "example.StandIn")

public:
    StandInAdaptor(Portal* owner, ShortcutsAdaptor* signals_from)
        : QDBusAbstractAdaptor(owner), portal(owner), shortcuts(signals_from)
    {
    }

public slots:
    QString Calls() const { return QString::fromUtf8(QJsonDocument(portal->calls).toJson()); }
    void Activate(const QString& id, bool own_session)
    {
        const QString session = own_session ? portal->session : PATH + "/session/other/s";
        emit shortcuts->Activated(QDBusObjectPath(session), id, 1, {});
    }

private:
    Portal* portal;
    ShortcutsAdaptor* shortcuts;
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: stand_in_shortcuts_portal bind|cancel|absent\n");
        return 2;
    }
    qDBusRegisterMetaType<WireShortcut>();
    qDBusRegisterMetaType<QList<WireShortcut>>();
    const QString mode = QString::fromLocal8Bit(argv[1]);
    QDBusConnection bus = QDBusConnection::sessionBus();
    Portal portal(mode == "cancel");
    auto* shortcuts = new ShortcutsAdaptor(&portal);
    new RegistryAdaptor(&portal);
    new StandInAdaptor(&portal, shortcuts);
    if (mode != "absent" && !bus.registerObject(PATH, &portal, QDBusConnection::ExportAdaptors)) {
        std::fprintf(stderr, "stand_in_shortcuts_portal: cannot register the object\n");
        return 1;
    }
    if (!bus.registerService("org.freedesktop.portal.Desktop")) {
        std::fprintf(stderr, "stand_in_shortcuts_portal: %s\n",
                     qPrintable(bus.lastError().message()));
        return 1;
    }
    return app.exec();
}

#include "stand_in_shortcuts_portal.moc"
