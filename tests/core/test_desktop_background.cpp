// Handing a picture to the desktop, on a session bus of the test's own: the
// portal (a stand-in that records the call), then GNOME's keys through the
// real gsettings (keyfile back end) or Xfce's through the real xfconf-query.
#include "core/desktop_background.h"
#include "tests/common/fake_portal.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(DesktopBackground::Outcome)

namespace {

QString command_output(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return QStringLiteral("<failed: %1>").arg(QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

QString gsettings_get(const QString& key)
{
    return command_output("gsettings", {"get", "org.gnome.desktop.background", key});
}

const QString BACKDROP = "/backdrop/screen0/monitorVirtual1/workspace%1/last-image";

}  // namespace

class TestDesktopBackground : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> home;
    QByteArray saved_path;

private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"),
                 "run under dbus-run-session");
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        saved_path = qgetenv("PATH");
    }

    void init()
    {
        home = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", home->path().toUtf8());
        qputenv("GSETTINGS_BACKEND", "keyfile");
        qputenv("PATH", saved_path);
        // Xfce's store lives on in its daemon: emptied for every test.
        QProcess::execute("xfconf-query", {"-c", "xfce4-desktop", "-p", "/backdrop", "-r", "-R"});
    }

    void routes_data()
    {
        QTest::addColumn<QString>("portal");   // none, or the stand-in's answer
        QTest::addColumn<QString>("desktop");  // XDG_CURRENT_DESKTOP
        QTest::addColumn<int>("backdrops");    // Xfce pictures there are to change
        QTest::addColumn<bool>("tools");       // gsettings and xfconf-query on PATH
        QTest::addColumn<DesktopBackground::Outcome>("outcome");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("error");  // a part of the reason
        QTest::addColumn<bool>("gnome_set");
        QTest::addColumn<bool>("xfce_set");

        using O = DesktopBackground::Outcome;
        QTest::newRow("portal sets it") << "0"
                                        << "GNOME" << 0 << true << O::Set << "portal"
                                        << "" << false << false;
        QTest::newRow("portal cancelled: nothing else tried")
            << "1"
            << "GNOME" << 0 << true << O::Cancelled << "portal"
            << "" << false << false;
        QTest::newRow("portal fails, GNOME keys") << "2"
                                                  << "GNOME" << 0 << true << O::Set << "gsettings"
                                                  << "" << true << false;
        QTest::newRow("portal without Wallpaper, GNOME keys")
            << "absent"
            << "ubuntu:GNOME" << 0 << true << O::Set << "gsettings"
            << "" << true << false;
        QTest::newRow("no portal, GNOME keys") << "none"
                                               << "GNOME" << 0 << true << O::Set << "gsettings"
                                               << "" << true << false;
        QTest::newRow("no portal, Xfce backdrops")
            << "none"
            << "XFCE" << 2 << true << O::Set << "xfconf-query"
            << "" << false << true;
        QTest::newRow("no portal, Xfce without backdrops")
            << "none"
            << "XFCE" << 0 << true << O::Failed << ""
            << "xfconf-query lists no backdrop" << false << false;
        QTest::newRow("no portal, other desktop")
            << "none"
            << "KDE" << 0 << true << O::Failed << ""
            << "the desktop KDE is neither GNOME nor Xfce" << false << false;
        QTest::newRow("no portal, unnamed desktop") << "none"
                                                    << "" << 0 << true << O::Failed << ""
                                                    << "the desktop is not named" << false << false;
        QTest::newRow("no portal, no gsettings")
            << "none"
            << "GNOME" << 0 << false << O::Failed << ""
            << "gsettings could not be started" << false << false;
        QTest::newRow("portal fails, no xfconf-query")
            << "2"
            << "XFCE" << 1 << false << O::Failed << ""
            << "the portal could not set it; xfconf-query could not be started" << false << false;
    }

    void routes()
    {
        QFETCH(QString, portal);
        QFETCH(QString, desktop);
        QFETCH(int, backdrops);
        QFETCH(bool, tools);
        QFETCH(DesktopBackground::Outcome, outcome);
        QFETCH(QString, route);
        QFETCH(QString, error);
        QFETCH(bool, gnome_set);
        QFETCH(bool, xfce_set);

        const QString file = home->filePath("my pictures/desktop-background.png");
        const QString uri = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
        QVERIFY(uri.contains("%20"));
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QVERIFY(QImage(8, 8, QImage::Format_RGB32).save(file));
        const QString before = gsettings_get("picture-uri");
        for (int i = 0; i < backdrops; ++i)
            QCOMPARE(
                QProcess::execute("xfconf-query", {"-c", "xfce4-desktop", "-p", BACKDROP.arg(i),
                                                   "-n", "-t", "string", "-s", "/old.png"}),
                0);

        std::unique_ptr<FakePortal> fake;
        if (portal != "none") {
            fake = std::make_unique<FakePortal>(portal);
            QVERIFY(fake->ok());
        }
        qputenv("XDG_CURRENT_DESKTOP", desktop.toUtf8());
        if (!tools)
            qputenv("PATH", home->filePath("nothing-here").toUtf8());

        DesktopBackground background;
        background.set_portal_timeout(5000);
        QSignalSpy finished(&background, &DesktopBackground::finished);
        background.set(file, "x11:1a");
        QCOMPARE(finished.count(), 0);  // never before set() returns
        QVERIFY(finished.wait(15000));
        qputenv("PATH", saved_path);
        const auto result = finished.first().first().value<DesktopBackground::Result>();
        QCOMPARE(result.outcome, outcome);
        QCOMPARE(result.route, route);
        QVERIFY2(result.error.contains(error), qPrintable(result.error));
        QCOMPARE(result.error.isEmpty(), error.isEmpty());

        if (fake && portal != "absent") {
            QCOMPARE(fake->calls(), 1);
            const QJsonObject call = fake->call(1);
            QCOMPARE(call["uri"].toString(), uri);
            QCOMPARE(call["parent_window"].toString(), QString("x11:1a"));
            QCOMPARE(call["options"]["show-preview"].toBool(true), false);
            QCOMPARE(call["options"]["set-on"].toString(), QString("background"));
            QVERIFY(!QImage(fake->picture(1)).isNull());
        }
        const QString quoted = "'" + uri + "'";
        QCOMPARE(gsettings_get("picture-uri"), gnome_set ? quoted : before);
        if (gnome_set)
            QCOMPARE(gsettings_get("picture-uri-dark"), quoted);
        for (int i = 0; i < backdrops; ++i)
            QCOMPARE(command_output("xfconf-query", {"-c", "xfce4-desktop", "-p", BACKDROP.arg(i)}),
                     xfce_set ? file : QString("/old.png"));
        QCOMPARE(finished.count(), 1);
    }

    void a_newer_call_replaces_one_under_way()
    {
        FakePortal fake("0");
        QVERIFY(fake.ok());
        const QString first = home->filePath("first.png");
        const QString second = home->filePath("second.png");
        QVERIFY(QImage(4, 4, QImage::Format_RGB32).save(first));
        QVERIFY(QImage(6, 6, QImage::Format_RGB32).save(second));
        DesktopBackground background;
        QSignalSpy finished(&background, &DesktopBackground::finished);
        background.set(first, QString());
        background.set(second, QString());
        QVERIFY(finished.wait(15000));
        QTRY_COMPARE(fake.calls(), 2);
        // The first call's answer came first and was passed over.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().value<DesktopBackground::Result>().route,
                 QString("portal"));
        QCOMPARE(fake.call(2)["uri"].toString(), QUrl::fromLocalFile(second).toString());
    }
};

QTEST_GUILESS_MAIN(TestDesktopBackground)
#include "test_desktop_background.moc"
