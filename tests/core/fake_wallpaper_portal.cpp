// A stand-in for the desktop portal's Wallpaper interface on the session bus,
// for the tests: it records every SetWallpaperURI call and answers as told.
//   fake_wallpaper_portal RECORD_DIR ANSWER
// ANSWER is the Response code to send (0 done, 1 cancelled, 2 failed), or
// "absent": the service name is owned but no Wallpaper interface answers.
// Each call N leaves RECORD_DIR/call-N.json (parent window, URI, options) and
// RECORD_DIR/picture-N.png, the file the URI named at the time of the call.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include <cstdio>

class Wallpaper : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Wallpaper")

public:
    Wallpaper(QString record_dir, uint answer) : dir(std::move(record_dir)), code(answer) {}

public slots:
    QDBusObjectPath SetWallpaperURI(const QString& parent_window, const QString& uri,
                                    const QVariantMap& options)
    {
        const int n = ++calls;
        QJsonObject record{{"parent_window", parent_window},
                           {"uri", uri},
                           {"options", QJsonObject::fromVariantMap(options)}};
        // The picture first, and the record whole under its name, so that a
        // test that sees the record finds both complete.
        QFile::copy(QUrl(uri).toLocalFile(), QDir(dir).filePath(QString("picture-%1.png").arg(n)));
        const QString name = QDir(dir).filePath(QString("call-%1.json").arg(n));
        QFile out(name + ".part");
        if (out.open(QIODevice::WriteOnly)) {
            out.write(QJsonDocument(record).toJson());
            out.close();
            out.rename(name);
        }

        QString sender = message().service();
        sender.remove(0, 1).replace('.', '_');
        const QString path = "/org/freedesktop/portal/desktop/request/" + sender + "/" +
                             options.value("handle_token").toString();
        // After the reply, as a portal does.
        QTimer::singleShot(0, this, [path, this] {
            QDBusMessage response =
                QDBusMessage::createSignal(path, "org.freedesktop.portal.Request", "Response");
            response << code << QVariantMap();
            QDBusConnection::sessionBus().send(response);
        });
        return QDBusObjectPath(path);
    }

private:
    QString dir;
    uint code;
    int calls = 0;
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: fake_wallpaper_portal RECORD_DIR ANSWER\n");
        return 2;
    }
    const QString answer = QString::fromLocal8Bit(argv[2]);
    QDBusConnection bus = QDBusConnection::sessionBus();
    Wallpaper wallpaper(QString::fromLocal8Bit(argv[1]), answer.toUInt());
    if (answer != "absent" && !bus.registerObject("/org/freedesktop/portal/desktop", &wallpaper,
                                                  QDBusConnection::ExportAllSlots)) {
        std::fprintf(stderr, "fake_wallpaper_portal: cannot register the object\n");
        return 1;
    }
    if (!bus.registerService("org.freedesktop.portal.Desktop")) {
        std::fprintf(stderr, "fake_wallpaper_portal: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    return app.exec();
}

#include "fake_wallpaper_portal.moc"
