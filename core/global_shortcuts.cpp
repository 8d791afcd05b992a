/*
 * Talks to the desktop portal in a chain of asynchronous calls: Register, CreateSession,
 * BindShortcuts, each started from the handler of the one before. The last two answer twice, first
 * with a method reply naming a Request object, then with a Response signal on that object, so
 * expect() subscribes to the predicted path before the call goes out. step_ and request_path_
 * describe the one request under way; session_ ties the later signals to this object. An error
 * reply or a refusing Response ends in Unavailable, and as start() acts only from Idle, there is
 * no second attempt.
 */
#include "core/global_shortcuts.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QVariantMap>

#include <utility>

namespace global_shortcuts_wire {
// One shortcut as the portal takes and gives it: a(sa{sv}).
struct Shortcut {
    QString id;
    QVariantMap info;
};
using ShortcutList = QList<Shortcut>;

// The D-Bus signature follows from the order streamed here, so operator>> has to read the same
// fields in the same order.
QDBusArgument& operator<<(QDBusArgument& out, const Shortcut& s)
{
    out.beginStructure();
    out << s.id << s.info;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, Shortcut& s)
{
    in.beginStructure();
    in >> s.id >> s.info;
    in.endStructure();
    return in;
}
}  // namespace global_shortcuts_wire

Q_DECLARE_METATYPE(global_shortcuts_wire::Shortcut)
Q_DECLARE_METATYPE(global_shortcuts_wire::ShortcutList)

namespace {
const char* const PORTAL_SERVICE = "org.freedesktop.portal.Desktop";
const char* const PORTAL_PATH = "/org/freedesktop/portal/desktop";
const char* const SHORTCUTS_INTERFACE = "org.freedesktop.portal.GlobalShortcuts";
const char* const REQUEST_INTERFACE = "org.freedesktop.portal.Request";
const char* const REGISTRY_INTERFACE = "org.freedesktop.host.portal.Registry";
// Long enough for a loaded desktop; the user's dialog comes after the reply.
constexpr int CALL_TIMEOUT_MS = 15000;

// The bus name as request paths spell it, without the leading colon and with dots as underscores:
// ":1.42" becomes "1_42".
QString sender_part(const QDBusConnection& bus)
{
    QString sender = bus.baseService();
    return sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
}

QDBusMessage portal_call(const char* interface, const char* method)
{
    return QDBusMessage::createMethodCall(QLatin1String(PORTAL_SERVICE), QLatin1String(PORTAL_PATH),
                                          QLatin1String(interface), QLatin1String(method));
}

// Where neither the environment nor the runtime directory names a session
// bus, asking for one could start a bus daemon (autolaunch) only for this.
bool session_bus_known()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // With XDG_RUNTIME_DIR at /run/user/1000 this looks for /run/user/1000/bus; an unset variable
    // reads as empty and no path is tried.
    return !runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/bus")).exists();
}

// A handle the portal gives as a string or an object path, by its version.
QString handle_text(const QVariant& v)
{
    // toString() does not unwrap a QDBusObjectPath, so that type needs its own branch. An absent
    // value comes out as an empty string, which on_response() takes as no session.
    if (v.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return v.value<QDBusObjectPath>().path();
    return v.toString();
}
}  // namespace

GlobalShortcuts::GlobalShortcuts(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<GlobalShortcuts::State>();
    // bind() and take_triggers() can only marshal these types once they are registered. The
    // element comes before the list, whose signature is built from it.
    qDBusRegisterMetaType<global_shortcuts_wire::Shortcut>();
    qDBusRegisterMetaType<global_shortcuts_wire::ShortcutList>();
}

GlobalShortcuts::~GlobalShortcuts() { unwatch(); }

void GlobalShortcuts::start(const QList<Shortcut>& shortcuts, const QString& app_id,
                            const QString& parent_window)
{
    if (state_ != State::Idle)
        return;
    shortcuts_ = shortcuts;
    parent_window_ = parent_window;
    if (!session_bus_known()) {
        // Emitted from inside start(), so a listener has to be connected before that call to hear
        // it.
        set_state(State::Unavailable);
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        set_state(State::Unavailable);
        return;
    }
    set_state(State::Starting);
    // A program outside a sandbox names itself first, where the portal asks
    // that; an older portal does not know the call, which changes nothing.
    QDBusMessage name = portal_call(REGISTRY_INTERFACE, "Register");
    name << app_id << QVariantMap();
    // The session waits for this reply and goes ahead whether it is a success or an error, so a
    // silent portal delays it by CALL_TIMEOUT_MS at worst.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(name, CALL_TIMEOUT_MS), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        create_session();
    });
}

void GlobalShortcuts::create_session()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString token = QStringLiteral("nalemi_session");
    // The last path element must equal the handle_token sent below, or the watch sits on the wrong
    // object until the reply corrects it. For ":1.42" the path ends in
    // /request/1_42/nalemi_create.
    expect(Step::CreateSession, QLatin1String(PORTAL_PATH) + QStringLiteral("/request/") +
                                    sender_part(bus) + QStringLiteral("/nalemi_create"));
    QDBusMessage call = portal_call(SHORTCUTS_INTERFACE, "CreateSession");
    call << QVariantMap{{QStringLiteral("handle_token"), QStringLiteral("nalemi_create")},
                        {QStringLiteral("session_handle_token"), token}};
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, CALL_TIMEOUT_MS), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &GlobalShortcuts::on_call_reply);
}

void GlobalShortcuts::bind()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Activations may come as soon as the portal has the shortcuts.
    bus.connect(QLatin1String(PORTAL_SERVICE), QLatin1String(PORTAL_PATH),
                QLatin1String(SHORTCUTS_INTERFACE), QStringLiteral("Activated"), this,
                SLOT(on_activated(QDBusMessage)));
    bus.connect(QLatin1String(PORTAL_SERVICE), QLatin1String(PORTAL_PATH),
                QLatin1String(SHORTCUTS_INTERFACE), QStringLiteral("ShortcutsChanged"), this,
                SLOT(on_shortcuts_changed(QDBusMessage)));

    global_shortcuts_wire::ShortcutList list;
    for (const Shortcut& s : shortcuts_)
        list.append({s.id, {{QStringLiteral("description"), s.description}}});
    expect(Step::Bind, QLatin1String(PORTAL_PATH) + QStringLiteral("/request/") + sender_part(bus) +
                           QStringLiteral("/nalemi_bind"));
    QDBusMessage call = portal_call(SHORTCUTS_INTERFACE, "BindShortcuts");
    // The session goes out as an object path even if the portal gave it as a plain string.
    call << QVariant::fromValue(QDBusObjectPath(session_)) << QVariant::fromValue(list)
         << parent_window_
         << QVariantMap{{QStringLiteral("handle_token"), QStringLiteral("nalemi_bind")}};
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, CALL_TIMEOUT_MS), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &GlobalShortcuts::on_call_reply);
}

// Serves both CreateSession and BindShortcuts. A good reply leaves the state alone, since the
// outcome arrives later in on_response().
void GlobalShortcuts::on_call_reply(QDBusPendingCallWatcher* watcher)
{
    watcher->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
    if (reply.isError()) {
        // No portal, or one without the interface: the command line remains.
        unwatch();
        set_state(State::Unavailable);
        return;
    }
    // Portals older than handle_token pick a path of their own.
    if (reply.value().path() != request_path_)
        expect(step_, reply.value().path());
}

void GlobalShortcuts::expect(Step step, const QString& path)
{
    // Has to run before request_path_ is overwritten, because disconnecting needs the old path.
    unwatch();
    step_ = step;
    request_path_ = path;
    QDBusConnection::sessionBus().connect(
        QLatin1String(PORTAL_SERVICE), request_path_, QLatin1String(REQUEST_INTERFACE),
        QStringLiteral("Response"), this, SLOT(on_response(QDBusMessage)));
}

void GlobalShortcuts::unwatch()
{
    // An empty path means nothing is watched, so a repeated call does nothing.
    if (request_path_.isEmpty())
        return;
    QDBusConnection::sessionBus().disconnect(
        QLatin1String(PORTAL_SERVICE), request_path_, QLatin1String(REQUEST_INTERFACE),
        QStringLiteral("Response"), this, SLOT(on_response(QDBusMessage)));
    request_path_.clear();
}

void GlobalShortcuts::on_response(const QDBusMessage& message)
{
    if (message.path() != request_path_)
        return;
    // Step and watch are cleared before the answer is acted on: bind() sets both anew through
    // expect(), and clearing afterwards would drop the watch for its Response.
    const Step step = std::exchange(step_, Step::None);
    unwatch();
    const QList<QVariant> args = message.arguments();
    // Code 0 is success. A Response without arguments counts as 2 and so takes the refusal branch.
    const uint code = args.isEmpty() ? 2 : args.first().toUInt();
    const QVariantMap results =
        args.size() > 1 ? qdbus_cast<QVariantMap>(args.at(1)) : QVariantMap();
    if (code != 0) {
        // Refused or cancelled in the desktop's dialog: the keys stay unbound.
        set_state(State::Unavailable);
        return;
    }
    if (step == Step::CreateSession) {
        session_ = handle_text(results.value(QStringLiteral("session_handle")));
        if (session_.isEmpty()) {
            set_state(State::Unavailable);
            return;
        }
        bind();
    } else if (step == Step::Bind) {
        // Filled before the state changes, so a slot on state_changed(Bound) already finds the
        // keys in triggers().
        take_triggers(results.value(QStringLiteral("shortcuts")));
        set_state(State::Bound);
    }
}

void GlobalShortcuts::take_triggers(const QVariant& shortcuts)
{
    // Each requested id gets an entry first, and ids not asked for are ignored. With "next" and
    // "prev" requested and only "next" reported as "Super+N", the map holds "Super+N" and an empty
    // string. An unreadable list leaves all entries empty.
    triggers_.clear();
    for (const Shortcut& s : shortcuts_)
        triggers_.insert(s.id, QString());
    if (!shortcuts.canConvert<QDBusArgument>())
        return;
    const auto list = qdbus_cast<global_shortcuts_wire::ShortcutList>(shortcuts);
    for (const global_shortcuts_wire::Shortcut& s : list)
        if (triggers_.contains(s.id))
            triggers_[s.id] = s.info.value(QStringLiteral("trigger_description")).toString();
}

void GlobalShortcuts::on_activated(const QDBusMessage& message)
{
    const QList<QVariant> args = message.arguments();
    // The signal comes from the portal's shared object, so the session handle decides whether it
    // is meant for this one.
    if (args.size() < 2 || handle_text(args.at(0)) != session_)
        return;
    const QString id = args.at(1).toString();
    for (const Shortcut& s : shortcuts_) {
        if (s.id == id) {
            emit activated(id);
            return;
        }
    }
}

void GlobalShortcuts::on_shortcuts_changed(const QDBusMessage& message)
{
    const QList<QVariant> args = message.arguments();
    // Rebuilds the whole map from the new list and emits nothing; callers see the change when they
    // next read triggers().
    if (args.size() >= 2 && handle_text(args.at(0)) == session_)
        take_triggers(args.at(1));
}

void GlobalShortcuts::set_state(State state)
{
    if (state == state_)
        return;
    // Stored before the signal, so a slot that calls state() reads the new value.
    state_ = state;
    emit state_changed(state);
}
