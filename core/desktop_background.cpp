/*
 * Sets the desktop picture through the desktop portal on D-Bus, and through the desktop's own
 * command-line tool when the portal fails. set() returns at once; on_portal_reply() takes the
 * answer to the call, on_portal_response() the later result, and response_timer limits the wait
 * between them. The outcome is reported by the finished signal. A new set() replaces the one in
 * progress: the request counter makes its late callbacks recognisable, and request_path names the
 * one request object listened to. The fallback tools run synchronously and hold up the calling
 * thread.
 */
#include "core/desktop_background.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

namespace {

const char* const PORTAL_SERVICE = "org.freedesktop.portal.Desktop";
const char* const PORTAL_PATH = "/org/freedesktop/portal/desktop";
const char* const PORTAL_WALLPAPER = "org.freedesktop.portal.Wallpaper";
const char* const PORTAL_REQUEST = "org.freedesktop.portal.Request";
const char* const GNOME_SCHEMA = "org.gnome.desktop.background";
// Long enough for a loaded desktop; a settings tool that takes longer is stuck.
constexpr int COMMAND_TIMEOUT_MS = 5000;

// error is set on each failure and stays empty on success; output is read only once the process
// has ended.
struct Run {
    bool ok = false;
    QString output;
    QString error;
};

// One command, started with an argument list (never through a shell).
Run run(const QString& program, const QStringList& args)
{
    // Blocks until the command ends. The limits add up: 5 s to start, 5 s to finish and 1 s after
    // a kill, so 11 s at worst.
    QProcess p;
    p.start(program, args);
    Run r;
    if (!p.waitForStarted(COMMAND_TIMEOUT_MS)) {
        r.error = program + QStringLiteral(" could not be started");
        return r;
    }
    if (!p.waitForFinished(COMMAND_TIMEOUT_MS)) {
        p.kill();
        // Gives the killed process time to go before p is destroyed, since QProcess complains when
        // its destructor finds one still running.
        p.waitForFinished(1000);
        r.error = program + QStringLiteral(" did not finish");
        return r;
    }
    r.output = QString::fromLocal8Bit(p.readAllStandardOutput());
    // The exit code means something only after a normal exit, so a crash is tested for first.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        // Its own words, on one line and without a full stop, since they
        // end up inside a longer sentence.
        QString said = QString::fromLocal8Bit(p.readAllStandardError()).simplified();
        while (said.endsWith(QLatin1Char('.')))
            said.chop(1);
        r.error = program + QStringLiteral(" failed") +
                  (said.isEmpty() ? QString() : QStringLiteral(": ") + said);
        return r;
    }
    r.ok = true;
    return r;
}

QString set_with_gsettings(const QString& uri)
{
    const QString schema = QLatin1String(GNOME_SCHEMA);
    // Asking for the keys first lets an absent picture-uri-dark be skipped instead of making the
    // set command fail.
    const Run keys = run(QStringLiteral("gsettings"), {QStringLiteral("list-keys"), schema});
    if (!keys.ok)
        return keys.error;
    QStringList names = keys.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& n : names)
        n = n.trimmed();
    // The dark style's picture exists from GNOME 42 on.
    for (const QString& key : {QStringLiteral("picture-uri"), QStringLiteral("picture-uri-dark")}) {
        if (!names.contains(key))
            continue;
        const Run r = run(QStringLiteral("gsettings"), {QStringLiteral("set"), schema, key, uri});
        if (!r.ok)
            return r.error;
    }
    // The loop passes over absent keys without a word, so the absence of the main one has to be
    // caught here; setting the dark key alone is not a success.
    return names.contains(QStringLiteral("picture-uri"))
               ? QString()
               : QStringLiteral("gsettings has no picture-uri in ") + schema;
}

QString set_with_xfconf(const QString& file)
{
    const QString channel = QStringLiteral("xfce4-desktop");
    // Lists the property names of the channel, one to a line.
    const Run list =
        run(QStringLiteral("xfconf-query"), {QStringLiteral("-c"), channel, QStringLiteral("-l")});
    if (!list.ok)
        return list.error;
    // One picture per monitor and workspace.
    static const QRegularExpression backdrop(
        QStringLiteral("^/backdrop/screen\\d+/monitor[^/]+/workspace\\d+/last-image$"));
    int changed = 0;
    for (const QString& line : list.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString property = line.trimmed();
        // /backdrop/screen0/monitorHDMI-1/workspace0/last-image matches; a sibling such as
        // .../workspace0/image-style does not and is left alone.
        if (!backdrop.match(property).hasMatch())
            continue;
        // Takes the plain file path, where the GNOME keys take a URI.
        const Run r = run(QStringLiteral("xfconf-query"),
                          {QStringLiteral("-c"), channel, QStringLiteral("-p"), property,
                           QStringLiteral("-s"), file});
        if (!r.ok)
            return r.error;
        ++changed;
    }
    // The tool can succeed and still list no backdrop; that has to count as a failure, or the user
    // would be told that a picture was set.
    return changed ? QString() : QStringLiteral("xfconf-query lists no backdrop picture to change");
}

// Why the portal call failed, as part of a sentence.
QString portal_error(const QDBusError& error)
{
    // The answers begin in lower case and have no full stop, because fall_back() puts ", and " and
    // a second reason after them.
    switch (error.type()) {
    case QDBusError::ServiceUnknown: return QStringLiteral("no portal is running");
    // Something answers under the portal's name, but without the wallpaper interface or its
    // method.
    case QDBusError::UnknownObject:
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownMethod: return QStringLiteral("the portal cannot set backgrounds");
    // Running out of portal_timeout_ms during the call ends up here.
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut: return QStringLiteral("the portal did not answer");
    default: {
        QString said = error.message().simplified();
        while (said.endsWith(QLatin1Char('.')))
            said.chop(1);
        return said.isEmpty() ? QStringLiteral("the portal refused it")
                              : QStringLiteral("the portal refused it (") + said + QLatin1Char(')');
    }
    }
}

// The desktops of XDG_CURRENT_DESKTOP, upper case.
QStringList current_desktops()
{
    // "ubuntu:GNOME" gives UBUNTU and GNOME, so callers compare whole names in upper case. When
    // the variable is unset the list is empty.
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP")
        .toUpper()
        .split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

}  // namespace

DesktopBackground::DesktopBackground(QObject* parent)
    : QObject(parent), response_timer(new QTimer(this))
{
    // Lets a Result be carried by a queued signal connection.
    qRegisterMetaType<DesktopBackground::Result>();
    response_timer->setSingleShot(true);
    connect(response_timer, &QTimer::timeout, this, [this] {
        // Stops listening first, so that a Response arriving later cannot report a second outcome
        // after the fallback's.
        unwatch_request();
        fall_back(QStringLiteral("the portal did not report a result"));
    });
}

DesktopBackground::~DesktopBackground() { unwatch_request(); }

void DesktopBackground::set(const QString& picture, const QString& parent_window)
{
    unwatch_request();
    response_timer->stop();
    file = picture;
    // The callbacks below keep this number. If one call gets 4 and the next gets 5, the reply to 4
    // finds that request is 5 and is dropped.
    const int this_request = ++request;

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // Always after set() returns, as with the portal.
        QTimer::singleShot(0, this, [this, this_request] {
            if (this_request == request)
                fall_back(QStringLiteral("there is no session bus"));
        });
        return;
    }

    // The request's object path is known before the call, so that its
    // Response cannot come before the match for it is in place.
    const QString token = QStringLiteral("nalemi%1").arg(this_request);
    QString sender = bus.baseService();
    // The portal builds the path from the caller's unique name without its colon and with dots as
    // underscores: ":1.42" becomes "1_42", and the path ends in /request/1_42/nalemi3 for request
    // 3.
    sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
    watch_request(QLatin1String(PORTAL_PATH) + QStringLiteral("/request/") + sender +
                  QLatin1Char('/') + token);

    QDBusMessage call = QDBusMessage::createMethodCall(
        QLatin1String(PORTAL_SERVICE), QLatin1String(PORTAL_PATH), QLatin1String(PORTAL_WALLPAPER),
        QStringLiteral("SetWallpaperURI"));
    // handle_token must be the same token as in the path watched above, or the Response would come
    // from another object.
    const QVariantMap options{{QStringLiteral("handle_token"), token},
                              {QStringLiteral("show-preview"), false},
                              {QStringLiteral("set-on"), QStringLiteral("background")}};
    // The order is the method's signature: parent window, URI, options. Full encoding turns a
    // space in the file name into %20.
    call << parent_window << QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded) << options;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, portal_timeout_ms), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, this_request](QDBusPendingCallWatcher* w) { on_portal_reply(w, this_request); });
}

void DesktopBackground::on_portal_reply(QDBusPendingCallWatcher* watcher, int this_request)
{
    // Placed before the early return so that the watcher of a replaced request is released too.
    // The deletion waits for the event loop, so the watcher can still be read below.
    watcher->deleteLater();
    if (this_request != request)
        return;
    const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
    if (reply.isError()) {
        unwatch_request();
        fall_back(portal_error(reply.error()));
        return;
    }
    // Portals older than handle_token pick a path of their own.
    const QString path = reply.value().path();
    // watch_request() drops the match on the expected path before it adds the one for this path.
    if (path != request_path)
        watch_request(path);
    // A reply without an error only means that the request was accepted. The result comes as a
    // Response, which gets a time limit of its own, as long as the call's.
    response_timer->start(portal_timeout_ms);
}

void DesktopBackground::on_portal_response(const QDBusMessage& message)
{
    // Ignores a Response for any request but the one being watched.
    if (message.path() != request_path)
        return;
    // Cleared before finish() emits, so that a slot calling set() straight away does not have its
    // new request torn down here.
    unwatch_request();
    response_timer->stop();
    const QList<QVariant> args = message.arguments();
    // A Response without arguments is read as code 2, which, like all codes except 0 and 1, leads
    // to the fallback.
    const uint code = args.isEmpty() ? 2 : args.first().toUInt();
    if (code == 0) {
        finish({Outcome::Set, QStringLiteral("portal"), QString()});
        return;
    }
    if (code == 1) {
        // The user said no in the portal's own dialog: nothing else is tried.
        finish({Outcome::Cancelled, QStringLiteral("portal"), QString()});
        return;
    }
    fall_back(QStringLiteral("the portal could not set it"));
}

void DesktopBackground::watch_request(const QString& path)
{
    unwatch_request();
    request_path = path;
    QDBusConnection::sessionBus().connect(QLatin1String(PORTAL_SERVICE), request_path,
                                          QLatin1String(PORTAL_REQUEST), QStringLiteral("Response"),
                                          this, SLOT(on_portal_response(QDBusMessage)));
}

void DesktopBackground::unwatch_request()
{
    // An empty path means that nothing is being watched, so this can be called at any time and
    // more than once.
    if (request_path.isEmpty())
        return;
    // The arguments have to be the same as those given to connect() in watch_request(), or the
    // match stays in place.
    QDBusConnection::sessionBus().disconnect(
        QLatin1String(PORTAL_SERVICE), request_path, QLatin1String(PORTAL_REQUEST),
        QStringLiteral("Response"), this, SLOT(on_portal_response(QDBusMessage)));
    request_path.clear();
}

// The reason says why the portal failed and is used only if the desktop's tool fails as well, as
// in "no portal is running, and gsettings could not be started".
void DesktopBackground::fall_back(const QString& reason)
{
    const QStringList desktops = current_desktops();
    QString route;
    QString error;
    // Xfce is tested first, so it wins if the variable names both kinds of desktop.
    if (desktops.contains(QStringLiteral("XFCE"))) {
        route = QStringLiteral("xfconf-query");
        error = set_with_xfconf(file);
    } else if (desktops.contains(QStringLiteral("GNOME")) ||
               desktops.contains(QStringLiteral("UNITY")) ||
               desktops.contains(QStringLiteral("BUDGIE"))) {
        route = QStringLiteral("gsettings");
        error = set_with_gsettings(QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded));
    } else {
        // Read again because current_desktops() has changed the case, and the message should show
        // the name as it was set.
        const QString name = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
        error = name.isEmpty()
                    ? QStringLiteral("the desktop does not say whether it is GNOME or Xfce")
                    : QStringLiteral("the desktop %1 is neither GNOME nor Xfce").arg(name);
    }
    if (!route.isEmpty() && error.isEmpty()) {
        finish({Outcome::Set, route, QString()});
        return;
    }
    // One sentence: why the portal did not take it, and why the desktop's
    // own settings did not either.
    finish({Outcome::Failed, QString(), reason + QStringLiteral(", and ") + error});
}

// Slots connected directly run inside this call, so callers settle their own state before it and
// do nothing afterwards.
void DesktopBackground::finish(Result result) { emit finished(result); }
