#include "app/single_instance.h"

#include "core/app_directory.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>
#include <utility>

#include <sys/socket.h>
#include <unistd.h>

namespace {
const QByteArray DONE_ANSWER = "done\n";
// A request is one short line, sent at once, or the connection is dropped,
// so that nothing piles up.
constexpr qint64 MAX_REQUEST = 64;
constexpr int CONNECTION_MS = 2000;
// Requests before the window exists; a flood beyond this is dropped.
constexpr qsizetype MAX_PENDING = 16;

void log_dropped(const QString& why)
{
    std::fprintf(stderr, "Nalemi: dropped a request on its command socket: %s.\n", qPrintable(why));
    std::fflush(stderr);
}

// What was sent, quoted, in printable ASCII only, so that the log line stays
// one line whatever the bytes.
QString quoted(const QByteArray& bytes)
{
    QString shown;
    for (const char c : bytes)
        shown += (c >= 0x20 && c < 0x7f) ? QLatin1Char(c) : QLatin1Char('?');
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

// Empty when the peer is this user; else why it is refused. The socket's
// mode already keeps others out; this holds where the runtime directory
// has been opened up.
QString other_user(qintptr fd)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return QStringLiteral("its sender cannot be told");
    if (peer.uid != geteuid())
        return QStringLiteral("it came from another user (uid %1)").arg(peer.uid);
    return QString();
}
}  // namespace

SingleInstance::SingleInstance(const QString& name, const QString& runtime_dir, QObject* parent)
    : QObject(parent),
      dir_(runtime_dir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                                 : runtime_dir),
      name_(name)
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::name_for(const QString& base, const QString& settings_path)
{
    const QFileInfo file(settings_path);
    QString path = file.canonicalFilePath();
    if (path.isEmpty()) {
        // Not there yet: its directory, resolved where it exists.
        QString dir = QFileInfo(file.absolutePath()).canonicalFilePath();
        if (dir.isEmpty())
            dir = QDir::cleanPath(file.absolutePath());
        path = QDir(dir).filePath(file.fileName());
    }
    // A hash keeps the socket's path short whatever the settings path is.
    const QByteArray hash =
        QCryptographicHash::hash(QFile::encodeName(path), QCryptographicHash::Sha256).toHex();
    return base + QLatin1Char('-') + QString::fromLatin1(hash.left(16));
}

QString SingleInstance::name_for_program(const QString& app_dir)
{
    return name_for(QString::fromLatin1(app_directory::DESKTOP_ID),
                    app_directory::Locations(app_dir).settings_path());
}

QString SingleInstance::lock_path() const { return QDir(dir_).filePath(name_ + ".lock"); }

QString SingleInstance::socket_path() const { return QDir(dir_).filePath(name_ + ".socket"); }

SingleInstance::Role SingleInstance::claim()
{
    if (dir_.isEmpty() || !QDir().mkpath(dir_)) {
        error_ = QStringLiteral("no runtime directory");
        return Role::Failed;
    }
    lock_ = std::make_unique<QLockFile>(lock_path());
    // A lock left by a program that died is taken over at once: QLockFile
    // sees that its process is gone.
    if (!lock_->tryLock(0)) {
        if (lock_->error() == QLockFile::LockFailedError)
            return Role::Other;
        error_ = QStringLiteral("cannot write %1").arg(lock_path());
        return Role::Failed;
    }
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Holding the lock, a socket file still there is a dead instance's.
    QLocalServer::removeServer(socket_path());
    if (!server_->listen(socket_path())) {
        error_ = server_->errorString();
        return Role::Failed;
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::answer_connection);
    return Role::First;
}

void SingleInstance::answer_connection()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (const QString refused = other_user(socket->socketDescriptor()); !refused.isEmpty()) {
            log_dropped(refused);
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Whatever the client does not send stays in its own buffers.
        socket->setReadBufferSize(MAX_REQUEST);
        auto* deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, socket, [socket] {
            log_dropped(QStringLiteral("no request came within %1 s").arg(CONNECTION_MS / 1000));
            socket->abort();
            socket->deleteLater();
        });
        deadline->start(CONNECTION_MS);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, deadline] {
            if (!deadline->isActive())
                return;  // answered already
            if (!socket->canReadLine() && socket->bytesAvailable() < MAX_REQUEST)
                return;
            deadline->stop();
            take_request(socket);
        });
    }
}

void SingleInstance::take_request(QLocalSocket* socket)
{
    QByteArray line = socket->readLine(MAX_REQUEST);
    const auto drop = [socket](const QString& why) {
        log_dropped(why);
        socket->abort();
        socket->deleteLater();
    };
    if (!line.endsWith('\n')) {
        drop(QStringLiteral("a line longer than %1 bytes").arg(MAX_REQUEST - 1));
        return;
    }
    line.chop(1);
    const std::optional<Command> command = remote_command::from_word(line);
    if (!command) {
        drop(QStringLiteral("unknown command ") + quoted(line));
        return;
    }
    if (handler_)
        handler_(*command);
    else if (pending_.size() < MAX_PENDING)
        pending_.append(*command);
    // The handler may have ended the program's loop; the answer still goes.
    socket->write(DONE_ANSWER);
    socket->flush();
    socket->disconnectFromServer();
}

void SingleInstance::set_command_handler(std::function<void(Command)> handler)
{
    handler_ = std::move(handler);
    if (!handler_)
        return;
    for (const Command c : std::exchange(pending_, {}))
        handler_(c);
}

bool SingleInstance::holder_alive() const
{
    QLockFile lock(lock_path());
    qint64 pid = 0;
    QString host;
    QString app;
    if (!lock.getLockInfo(&pid, &host, &app) || pid <= 0)
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

SingleInstance::Answer SingleInstance::ask_running(Command command, int timeout_ms)
{
    const QByteArray request = QByteArray(remote_command::word(command)) + '\n';
    QElapsedTimer clock;
    clock.start();
    const auto left = [&] { return qMax(1, int(timeout_ms - clock.elapsed())); };
    // The running instance may hold the lock a moment before it listens.
    while (clock.elapsed() < timeout_ms) {
        QLocalSocket socket;
        socket.connectToServer(socket_path());
        if (!socket.waitForConnected(left())) {
            if (!holder_alive()) {
                error_ = QStringLiteral("Nalemi is not running");
                return Answer::NotRunning;
            }
            QThread::msleep(20);
            continue;
        }
        socket.write(request);
        if (!socket.waitForBytesWritten(left()))
            break;
        QByteArray answer;
        while (!answer.endsWith('\n') && clock.elapsed() < timeout_ms &&
               socket.waitForReadyRead(left()))
            answer += socket.readAll();
        answer += socket.readAll();  // what came with the hang-up
        if (answer == DONE_ANSWER)
            return Answer::Done;
        break;
    }
    error_ = QStringLiteral("the running Nalemi did not answer");
    return Answer::NoAnswer;
}
