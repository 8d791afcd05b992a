// One running Nalemi per settings file. The first start holds a lock file in
// the user's runtime directory and listens on a local socket beside it; a
// later start finds the lock taken, asks the running one to come forward, and
// ends. Copies with settings of their own (another build, the installed
// package) run side by side.
// The socket is also the remote: `nalemi --next` and the other commands of
// remote_command reach the running copy through it. A request is one line,
// a command's word, sent within 2 s by the same user; anything else is
// dropped with one line on standard error.
#pragma once

#include "core/remote_command.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

class SingleInstance : public QObject {
    Q_OBJECT

public:
    using Command = remote_command::Command;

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
    // The name for the program whose application directory is app_dir.
    static QString name_for_program(const QString& app_dir);

    enum class Role { First, Other, Failed };
    // Takes the lock and starts listening, or finds the lock held by a
    // running instance. Failed: neither (error() tells why).
    Role claim();

    enum class Answer { Done, NotRunning, NoAnswer };
    // Sends `command` to the running instance and waits for its answer;
    // needs no claim(). NotRunning: no live process holds the lock.
    Answer ask_running(Command command, int timeout_ms = 5000);
    // Only after claim() returned Other: asks the running instance to bring
    // its window forward; true once it has answered.
    bool ask_running_to_show(int timeout_ms = 5000)
    {
        return ask_running(Command::Show, timeout_ms) == Answer::Done;
    }

    // Only for the first instance: what to do with each command. Requests
    // that came before the handler was set run at once, in their order.
    void set_command_handler(std::function<void(Command)> handler);

    QString lock_path() const;
    QString socket_path() const;
    QString error() const { return error_; }

private:
    void answer_connection();
    void take_request(QLocalSocket* socket);
    bool holder_alive() const;

    QString dir_;
    QString name_;
    QString error_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
    std::function<void(Command)> handler_;
    QList<Command> pending_;
};
