// Keys the desktop binds for the program, through the XDG desktop portal's
// GlobalShortcuts interface on the session bus: a session, the shortcuts
// bound to it without a preferred key (the desktop, or the user in its
// dialog, picks one), and activated() whenever one is pressed. Where no
// portal offers the interface, nothing happens and nothing is said: the
// command line (`nalemi --next`) is the way there.
#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class QDBusMessage;
class QDBusPendingCallWatcher;

class GlobalShortcuts : public QObject {
    Q_OBJECT

public:
    struct Shortcut {
        QString id;           // what activated() names
        QString description;  // what the desktop shows
    };
    enum class State { Idle, Starting, Bound, Unavailable };

    explicit GlobalShortcuts(QObject* parent = nullptr);
    ~GlobalShortcuts() override;

    // Once. app_id: the desktop entry's id, for portals that ask a program
    // outside a sandbox to name itself; parent_window: "x11:<hex id>" or
    // empty, for the portal's dialog.
    void start(const QList<Shortcut>& shortcuts, const QString& app_id,
               const QString& parent_window);

    State state() const { return state_; }
    // The key the desktop reports for each shortcut once bound, by id (empty
    // where it has none yet).
    const QMap<QString, QString>& triggers() const { return triggers_; }

signals:
    void activated(const QString& id);
    void state_changed(GlobalShortcuts::State state);

private slots:
    void on_response(const QDBusMessage& message);
    void on_activated(const QDBusMessage& message);
    void on_shortcuts_changed(const QDBusMessage& message);

private:
    enum class Step { None, CreateSession, Bind };
    void create_session();
    void bind();
    // Watches the Request at `path` for the answer to `step`.
    void expect(Step step, const QString& path);
    void unwatch();
    void on_call_reply(QDBusPendingCallWatcher* watcher);
    void set_state(State state);
    void take_triggers(const QVariant& shortcuts);

    QList<Shortcut> shortcuts_;
    QString parent_window_;
    QString session_;
    QString request_path_;
    Step step_ = Step::None;
    State state_ = State::Idle;
    QMap<QString, QString> triggers_;
};

Q_DECLARE_METATYPE(GlobalShortcuts::State)
