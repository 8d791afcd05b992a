#include "app/single_instance.h"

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

namespace {
const QByteArray SHOW_REQUEST = "show\n";
const QByteArray SHOWN_ANSWER = "shown\n";
// Anyone of the user's may connect: a request is one short line, sent at
// once, or the connection is dropped, so that nothing piles up.
constexpr qint64 MAX_REQUEST = 64;
constexpr int CONNECTION_MS = 2000;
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
        const auto drop = [socket] {
            socket->abort();
            socket->deleteLater();
        };
        // Whatever the client does not send stays in its own buffers.
        socket->setReadBufferSize(MAX_REQUEST);
        QTimer::singleShot(CONNECTION_MS, socket, drop);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, drop] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() >= MAX_REQUEST)
                    drop();
                return;
            }
            if (socket->readLine(MAX_REQUEST) != SHOW_REQUEST) {
                socket->disconnectFromServer();
                return;
            }
            if (show_handler_)
                show_handler_();
            else
                show_pending_ = true;
            socket->write(SHOWN_ANSWER);
            socket->flush();
            socket->disconnectFromServer();
        });
    }
}

void SingleInstance::set_show_handler(std::function<void()> handler)
{
    show_handler_ = std::move(handler);
    if (show_pending_ && show_handler_) {
        show_pending_ = false;
        show_handler_();
    }
}

bool SingleInstance::ask_running_to_show(int timeout_ms)
{
    QElapsedTimer clock;
    clock.start();
    // The running instance may hold the lock a moment before it listens.
    while (clock.elapsed() < timeout_ms) {
        QLocalSocket socket;
        socket.connectToServer(socket_path());
        if (!socket.waitForConnected(qMax(1, int(timeout_ms - clock.elapsed())))) {
            QThread::msleep(50);
            continue;
        }
        socket.write(SHOW_REQUEST);
        if (!socket.waitForBytesWritten(qMax(1, int(timeout_ms - clock.elapsed()))))
            break;
        QByteArray answer;
        while (!answer.endsWith('\n') && clock.elapsed() < timeout_ms &&
               socket.waitForReadyRead(qMax(1, int(timeout_ms - clock.elapsed()))))
            answer += socket.readAll();
        answer += socket.readAll();  // what came with the hang-up
        if (answer == SHOWN_ANSWER)
            return true;
        break;
    }
    error_ = QStringLiteral("the running Nalemi did not answer");
    return false;
}
