// One running Nalemi per settings file. The first start holds a lock file in
// the user's runtime directory and listens on a local socket beside it; a
// later start finds the lock taken, asks the running one to come forward, and
// ends. Copies with settings of their own (another build, the installed
// package) run side by side.
// A request is one short line sent within 2 s; other connections are dropped.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;

class SingleInstance : public QObject {
    Q_OBJECT

public:
    // name: the lock's and the socket's base name; runtime_dir: where they
    // live, the user's runtime directory when empty.
    explicit SingleInstance(const QString& name, const QString& runtime_dir = QString(),
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // The name for the copy that keeps its settings at settings_path: base,
    // a dash and a hash of that file's canonical path, so that every way of
    // spelling the path (a link, "..") gives one name. The file and its
    // directory need not exist yet.
    static QString name_for(const QString& base, const QString& settings_path);

    enum class Role { First, Other, Failed };
    // Takes the lock and starts listening, or finds the lock held by a
    // running instance. Failed: neither (error() tells why).
    Role claim();

    // Only after claim() returned Other: asks the running instance to bring
    // its window forward; true once it has answered.
    bool ask_running_to_show(int timeout_ms = 5000);

    // Only for the first instance: what to do when another start asks. A
    // request that came before the handler was set runs it at once.
    void set_show_handler(std::function<void()> handler);

    QString lock_path() const;
    QString socket_path() const;
    QString error() const { return error_; }

private:
    void answer_connection();

    QString dir_;
    QString name_;
    QString error_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
    std::function<void()> show_handler_;
    bool show_pending_ = false;
};
