// Hands a picture to the desktop as its background, without widgets: the
// XDG desktop portal's Wallpaper interface on the session bus first; where
// no portal takes it, GNOME's org.gnome.desktop.background keys through
// gsettings, or Xfce's backdrops through xfconf-query.
#pragma once

#include <QObject>
#include <QString>

class QDBusMessage;
class QDBusPendingCallWatcher;
class QTimer;

class DesktopBackground : public QObject {
    Q_OBJECT

public:
    enum class Outcome { Set, Cancelled, Failed };
    struct Result {
        Outcome outcome = Outcome::Failed;
        // "portal", "gsettings" or "xfconf-query"; empty when none took it.
        QString route;
        // Why it failed, as one sentence without its full stop: why the
        // portal did not take it, and why the desktop's settings did not.
        QString error;
    };

    explicit DesktopBackground(QObject* parent = nullptr);
    ~DesktopBackground() override;

    // Starts handing `file` (an absolute path) over; finished() follows
    // once, never before this returns. A call while one is under way
    // replaces it: only the newer one finishes. parent_window identifies
    // the asking window to the portal ("x11:<hex id>", or empty).
    void set(const QString& file, const QString& parent_window);

    // How long the portal may take to answer the call, then to report the
    // result, before the desktop's own settings are tried.
    void set_portal_timeout(int ms) { portal_timeout_ms = ms; }

signals:
    void finished(const DesktopBackground::Result& result);

private slots:
    void on_portal_response(const QDBusMessage& message);

private:
    void on_portal_reply(QDBusPendingCallWatcher* watcher, int request);
    void watch_request(const QString& path);
    void unwatch_request();
    // The desktop's own settings, after the portal failed for `reason`.
    void fall_back(const QString& reason);
    void finish(Result result);

    QString file;
    QString request_path;
    int request = 0;
    int portal_timeout_ms = 15000;
    QTimer* response_timer = nullptr;
};

Q_DECLARE_METATYPE(DesktopBackground::Result)
