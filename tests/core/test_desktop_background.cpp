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

// Makes Outcome known to Qt's metatype system, which the outcome column of routes_data and the
// matching QFETCH in routes go through.
Q_DECLARE_METATYPE(DesktopBackground::Outcome)

namespace {

// A failure comes back as text, with what the program wrote to stderr, so a comparison in a test
// shows the cause as the actual value. Good output loses its trailing newline through trimmed().
QString command_output(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // waitForFinished is false for a program that could not be started as well as for one still
    // running after ten seconds; the exit code is read only once the program has ended.
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return QStringLiteral("<failed: %1>").arg(QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// gsettings prints a string value inside single quotes, which is why routes() wraps the expected
// URI in quotes. The program is found through PATH, so this is called only while the real PATH is
// in place.
QString gsettings_get(const QString& key)
{
    return command_output("gsettings", {"get", "org.gnome.desktop.background", key});
}

// The %1 takes a workspace number: arg(1) gives a path with workspace1 in it. routes() creates,
// and later reads back, workspaces 0 up to its backdrops count.
const QString BACKDROP = "/backdrop/screen0/monitorVirtual1/workspace%1/last-image";

}  // namespace

// The rows steer the class and the tools it starts through the process environment. init() runs
// before every data row and gives it a new home and the original PATH, so no row depends on
// settings written by another.
class TestDesktopBackground : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> home;
    // PATH as it was at the start. Tests that hide or replace the tools put it back straight after
    // the call they check.
    QByteArray saved_path;
    // Set once in initTestCase. It decides whether init() fails the test, whether Xfce's store is
    // cleared, and which half of without_a_session_bus() runs.
    bool bus = false;

    // Hands `file` over and waits for the one result.
    DesktopBackground::Result set_background(const QString& file)
    {
        // A new object for each call, so a late result from an earlier row cannot reach this spy.
        DesktopBackground background;
        // Kept below the 15 s wait further down, so that a portal that gives no answer runs out of
        // time before the spy does and the fallback can still report.
        background.set_portal_timeout(5000);
        QSignalSpy finished(&background, &DesktopBackground::finished);
        background.set(file, "x11:1a");
        if (finished.count() != 0)  // never before set() returns
            return {DesktopBackground::Outcome::Failed, "", "finished before set() returned"};
        // The results made up here carry an empty route and a sentence in error. In a row that
        // expects Failed, outcome and route would match, and the comparison of error is what gives
        // the problem away.
        if (!finished.wait(15000))
            return {DesktopBackground::Outcome::Failed, "", "did not finish"};
        // Once the first result is in, a second is given 200 ms to turn up. The wait ends early
        // only when one does, so a good run pays the full 200 ms.
        if (!QTest::qWaitFor([&] { return finished.count() > 1; }, 200) && finished.count() == 1)
            return finished.first().first().value<DesktopBackground::Result>();
        return {DesktopBackground::Outcome::Failed, "", "finished more than once"};
    }

    // gsettings and xfconf-query that say two lines on stderr and fail.
    bool put_failing_tools_first()
    {
        const QString bin = home->filePath("failing-tools");
        if (!QDir().mkpath(bin))
            return false;
        // The scripts write "No such schema." and an indented "  Try another."; routes() expects
        // "No such schema. Try another", so the reason has the lines joined by one space, with the
        // indentation and the last full stop gone.
        for (const char* name : {"gsettings", "xfconf-query"}) {
            QFile tool(bin + "/" + name);
            if (!tool.open(QIODevice::WriteOnly) ||
                tool.write("#!/bin/sh\necho 'No such schema.' >&2\necho '  Try another.' >&2\n"
                           "exit 1\n") < 0)
                return false;
            // Closed before use: this flushes the script, and Linux refuses to run a file that is
            // still open for writing.
            tool.close();
            // Without the execute bit the search along PATH would pass over the script and find
            // the real tool behind it.
            if (!tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
                return false;
        }
        // The directory goes in front of the old PATH rather than replacing it, so everything but
        // the two tools is still found in its usual place.
        qputenv("PATH", (bin + ":" + QString::fromLocal8Bit(saved_path)).toLocal8Bit());
        return true;
    }

private slots:
    void initTestCase()
    {
        bus = QDBusConnection::sessionBus().isConnected();
        saved_path = qgetenv("PATH");
    }

    void init()
    {
        // Only the run without a bus (started by without_a_session_bus) lacks one.
        if (!bus && QTest::currentTestFunction() != QByteArray("without_a_session_bus"))
            QFAIL("run under dbus-run-session");
        // Replacing the pointer also deletes the directory of the test before.
        home = std::make_unique<QTemporaryDir>();
        // The tools inherit these variables. The keyfile back end stores its settings under
        // XDG_CONFIG_HOME, so a new directory means GNOME's keys start at their defaults and the
        // user's own are left alone.
        qputenv("XDG_CONFIG_HOME", home->path().toUtf8());
        qputenv("GSETTINGS_BACKEND", "keyfile");
        qputenv("PATH", saved_path);
        // Xfce's store lives on in its daemon: emptied for every test.
        if (bus)
            QProcess::execute("xfconf-query",
                              {"-c", "xfce4-desktop", "-p", "/backdrop", "-r", "-R"});
    }

    // The first four columns set the scene and the rest say what must come of it. A failed row's
    // error has two halves: why the portal did not do it, then why the desktop's own tool did not.
    // "absent" with KDE gives "the portal cannot set backgrounds", then ", and the desktop KDE is
    // neither GNOME nor Xfce".
    void routes_data()
    {
        QTest::addColumn<QString>("portal");   // none, or the stand-in's answer
        QTest::addColumn<QString>("desktop");  // XDG_CURRENT_DESKTOP
        QTest::addColumn<int>("backdrops");    // Xfce pictures there are to change
        QTest::addColumn<QString>("tools");    // gsettings and xfconf-query: real, none, failing
        QTest::addColumn<DesktopBackground::Outcome>("outcome");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("error");  // the whole reason
        QTest::addColumn<bool>("gnome_set");
        QTest::addColumn<bool>("xfce_set");

        using O = DesktopBackground::Outcome;
        QTest::newRow("portal sets it") << "0"
                                        << "GNOME" << 0 << "real" << O::Set << "portal"
                                        << "" << false << false;
        // A cancel is the user's answer and not a failure: GNOME's tools work in this row, yet its
        // keys must stay as they were.
        QTest::newRow("portal cancelled: nothing else tried")
            << "1"
            << "GNOME" << 0 << "real" << O::Cancelled << "portal"
            << "" << false << false;
        QTest::newRow("portal fails, GNOME keys") << "2"
                                                  << "GNOME" << 0 << "real" << O::Set << "gsettings"
                                                  << "" << true << false;
        // XDG_CURRENT_DESKTOP may hold several names separated by colons; GNOME as one of them is
        // enough.
        QTest::newRow("portal without Wallpaper, GNOME keys")
            << "absent"
            << "ubuntu:GNOME" << 0 << "real" << O::Set << "gsettings"
            << "" << true << false;
        QTest::newRow("no portal, GNOME keys") << "none"
                                               << "GNOME" << 0 << "real" << O::Set << "gsettings"
                                               << "" << true << false;
        QTest::newRow("no portal, Xfce backdrops")
            << "none"
            << "XFCE" << 2 << "real" << O::Set << "xfconf-query"
            << "" << false << true;
        // The tool itself works here, but with no picture property to change the result has to be
        // Failed and not Set.
        QTest::newRow("no portal, Xfce without backdrops")
            << "none"
            << "XFCE" << 0 << "real" << O::Failed << ""
            << "no portal is running, and xfconf-query lists no backdrop picture to change" << false
            << false;
        QTest::newRow("no portal, other desktop")
            << "none"
            << "KDE" << 0 << "real" << O::Failed << ""
            << "no portal is running, and the desktop KDE is neither GNOME nor Xfce" << false
            << false;
        QTest::newRow("no portal, unnamed desktop")
            << "none"
            << "" << 0 << "real" << O::Failed << ""
            << "no portal is running, and the desktop does not say whether it is GNOME or Xfce"
            << false << false;
        QTest::newRow("portal without Wallpaper, other desktop")
            << "absent"
            << "KDE" << 0 << "real" << O::Failed << ""
            << "the portal cannot set backgrounds, and the desktop KDE is neither GNOME nor Xfce"
            << false << false;
        QTest::newRow("no portal, no gsettings")
            << "none"
            << "GNOME" << 0 << "none" << O::Failed << ""
            << "no portal is running, and gsettings could not be started" << false << false;
        QTest::newRow("portal fails, gsettings fails")
            << "2"
            << "GNOME" << 0 << "failing" << O::Failed << ""
            << "the portal could not set it, and gsettings failed: No such schema. Try another"
            << false << false;
        // One backdrop exists, so the reason must be the missing tool and not an empty list;
        // routes() also checks that this backdrop still says /old.png.
        QTest::newRow("portal fails, no xfconf-query")
            << "2"
            << "XFCE" << 1 << "none" << O::Failed << ""
            << "the portal could not set it, and xfconf-query could not be started" << false
            << false;
    }

    void routes()
    {
        QFETCH(QString, portal);
        QFETCH(QString, desktop);
        QFETCH(int, backdrops);
        QFETCH(QString, tools);
        QFETCH(DesktopBackground::Outcome, outcome);
        QFETCH(QString, route);
        QFETCH(QString, error);
        QFETCH(bool, gnome_set);
        QFETCH(bool, xfce_set);

        // The space in the directory name makes the encoding matter: the URI must carry %20, while
        // Xfce's property is compared with the plain path.
        const QString file = home->filePath("my pictures/desktop-background.png");
        const QString uri = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
        QVERIFY(uri.contains("%20"));
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QVERIFY(QImage(8, 8, QImage::Format_RGB32).save(file));
        // The default depends on the installed schema, so it is read here and serves as the
        // expected value where GNOME's keys must not change.
        const QString before = gsettings_get("picture-uri");
        // -n creates the property and needs -t for its type. /old.png is the mark that tells an
        // untouched backdrop from a changed one.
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
        // PATH changes last, since the preparations above need the real tools.
        if (tools == "none")
            qputenv("PATH", home->filePath("nothing-here").toUtf8());
        if (tools == "failing")
            QVERIFY(put_failing_tools_first());

        const auto result = set_background(file);
        // Put back before the first comparison: a failed QCOMPARE leaves the function, and the
        // checks below run the real tools.
        qputenv("PATH", saved_path);
        QCOMPARE(result.outcome, outcome);
        QCOMPARE(result.route, route);
        QCOMPARE(result.error, error);

        // The portal is asked once whatever it answers; a cancel or a failure does not bring a
        // second try. Its calls are numbered from 1.
        if (fake && portal != "absent") {
            QCOMPARE(fake->calls(), 1);
            const QJsonObject call = fake->call(1);
            QCOMPARE(call["uri"].toString(), uri);
            QCOMPARE(call["parent_window"].toString(), QString("x11:1a"));
            // The default of true makes a missing option fail too: show-preview has to be there
            // and be false.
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
    }

    // Without a session bus there is no portal to ask; the test runs itself
    // again without one.
    void without_a_session_bus_data()
    {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QString>("error");
        QTest::newRow("unnamed desktop")
            << ""
            << "there is no session bus, and the desktop does not say whether it is GNOME or Xfce";
        QTest::newRow("other desktop")
            << "KDE"
            << "there is no session bus, and the desktop KDE is neither GNOME nor Xfce";
        QTest::newRow("GNOME without gsettings")
            << "GNOME"
            << "there is no session bus, and gsettings could not be started";
    }
    void without_a_session_bus()
    {
        if (bus) {
            // The child process runs all three rows itself, so the first row is enough to start it
            // and the others return at once.
            if (QTest::currentDataTag() != QByteArray("unnamed desktop"))
                return;  // one run without a bus checks every row
            QProcess again;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // The address names a socket that does not exist, so connecting fails. A new process
            // is needed because Qt keeps this one's session bus connection once it is made.
            env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home->filePath("no-bus"));
            again.setProcessEnvironment(env);
            again.setProcessChannelMode(QProcess::MergedChannels);
            again.start(QCoreApplication::applicationFilePath(), {"without_a_session_bus"});
            QVERIFY(again.waitForFinished(60000));
            const QString said = QString::fromLocal8Bit(again.readAll());
            QVERIFY2(again.exitStatus() == QProcess::NormalExit && again.exitCode() == 0,
                     qPrintable(said));
            // Five is initTestCase, the three rows and cleanupTestCase. The count also catches a
            // child that exits with 0 without having run the rows; adding a row means raising it.
            QVERIFY2(said.contains("Totals: 5 passed, 0 failed"), qPrintable(said));
            return;
        }
        QFETCH(QString, desktop);
        QFETCH(QString, error);
        const QString file = home->filePath("desktop-background.png");
        QVERIFY(QImage(8, 8, QImage::Format_RGB32).save(file));
        qputenv("XDG_CURRENT_DESKTOP", desktop.toUtf8());
        // No tool can be found along this PATH, which gives the GNOME row its reason.
        qputenv("PATH", home->filePath("nothing-here").toUtf8());
        const auto result = set_background(file);
        qputenv("PATH", saved_path);
        QCOMPARE(result.outcome, DesktopBackground::Outcome::Failed);
        QCOMPARE(result.error, error);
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
        // The event loop does not run between the two calls, so the first is still under way when
        // the second comes.
        background.set(first, QString());
        background.set(second, QString());
        QVERIFY(finished.wait(15000));
        // Both requests reach the portal: replacing a call drops its result, not the request
        // already made.
        QTRY_COMPARE(fake.calls(), 2);
        // The first call's answer came first and was passed over.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().value<DesktopBackground::Result>().route,
                 QString("portal"));
        QCOMPARE(fake.call(2)["uri"].toString(), QUrl::fromLocalFile(second).toString());
    }
};

// The application object is made without a GUI, so the tests need no display; QImage works without
// one.
QTEST_GUILESS_MAIN(TestDesktopBackground)
#include "test_desktop_background.moc"
