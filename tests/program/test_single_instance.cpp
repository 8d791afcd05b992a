// One Nalemi per user: the lock and the socket on their own, then real
// programs started a second time.
#include "app/program_window.h"
#include "app/single_instance.h"

#include <QApplication>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {
const QString NAME = QStringLiteral("example.hopwell.Nalemi");

// Visible windows titled Nalemi of a process, as the X server lists them.
int count_windows(qint64 pid)
{
    QProcess search;
    search.start("xdotool",
                 {"search", "--onlyvisible", "--pid", QString::number(pid), "--name", "^Nalemi$"});
    search.waitForFinished(10000);
    int count = 0;
    for (const QByteArray& line : search.readAllStandardOutput().split('\n'))
        count += !line.trimmed().isEmpty();
    return count;
}
}  // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        runtime = std::make_unique<QTemporaryDir>();
        QVERIFY(runtime->isValid());
    }

    void the_first_start_listens_the_second_finds_it()
    {
        SingleInstance first(NAME, runtime->path());
        QCOMPARE(first.claim(), SingleInstance::Role::First);
        QVERIFY(QFile::exists(first.lock_path()));
        QVERIFY(QFile::exists(first.socket_path()));
        int shown = 0;
        first.set_show_handler([&shown] { ++shown; });

        SingleInstance second(NAME, runtime->path());
        QCOMPARE(second.claim(), SingleInstance::Role::Other);
        // Asked from a thread of its own, as from another process: the
        // answer needs this thread's event loop, which QTRY runs.
        std::atomic<bool> answered = false;
        std::unique_ptr<QThread> asking(
            QThread::create([&] { answered = second.ask_running_to_show(5000); }));
        asking->start();
        QTRY_VERIFY(asking->isFinished());
        QVERIFY(answered);
        QCOMPARE(shown, 1);
    }

    void a_request_before_the_window_waits_for_it()
    {
        SingleInstance first(NAME, runtime->path());
        QCOMPARE(first.claim(), SingleInstance::Role::First);
        SingleInstance second(NAME, runtime->path());
        QCOMPARE(second.claim(), SingleInstance::Role::Other);
        std::atomic<bool> answered = false;
        std::unique_ptr<QThread> asking(
            QThread::create([&] { answered = second.ask_running_to_show(5000); }));
        asking->start();
        QTRY_VERIFY(asking->isFinished());
        QVERIFY(answered);
        int shown = 0;
        first.set_show_handler([&shown] { ++shown; });
        QCOMPARE(shown, 1);
    }

    // Anyone of the user's may connect: a line without its end, or a
    // client that sends nothing, must not hold the first instance's memory
    // or its connections.
    void requests_are_one_short_line_sent_at_once_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<int>("dropped_within_ms");
        QTest::newRow("a megabyte without a newline") << QByteArray(1 << 20, 'x') << 1000;
        QTest::newRow("a long line") << QByteArray(200, 's') + '\n' << 1000;
        QTest::newRow("nothing") << QByteArray() << 4000;
        QTest::newRow("a request never finished") << QByteArray("sho") << 4000;
    }
    void requests_are_one_short_line_sent_at_once()
    {
        QFETCH(QByteArray, sent);
        QFETCH(int, dropped_within_ms);
        SingleInstance first(NAME, runtime->path());
        QCOMPARE(first.claim(), SingleInstance::Role::First);
        int shown = 0;
        first.set_show_handler([&shown] { ++shown; });

        QLocalSocket client;
        client.connectToServer(first.socket_path());
        QVERIFY(client.waitForConnected(2000));
        client.write(sent);
        QTRY_VERIFY_WITH_TIMEOUT(client.state() == QLocalSocket::UnconnectedState,
                                 dropped_within_ms);
        QCOMPARE(shown, 0);

        // The first instance still answers a proper request.
        SingleInstance second(NAME, runtime->path());
        QCOMPARE(second.claim(), SingleInstance::Role::Other);
        std::atomic<bool> answered = false;
        std::unique_ptr<QThread> asking(
            QThread::create([&] { answered = second.ask_running_to_show(5000); }));
        asking->start();
        QTRY_VERIFY(asking->isFinished());
        QVERIFY(answered);
        QCOMPARE(shown, 1);
    }

    void nobody_answering_is_reported()
    {
        // The lock is held, but nothing listens.
        QLockFile held(runtime->filePath(NAME + ".lock"));
        QVERIFY(held.tryLock(0));
        SingleInstance second(NAME, runtime->path());
        QCOMPARE(second.claim(), SingleInstance::Role::Other);
        QVERIFY(!second.ask_running_to_show(300));
        QVERIFY(!second.error().isEmpty());
    }

    void what_a_dead_instance_left_is_taken_over()
    {
        // A lock whose process is gone, and its socket file.
        QFile lock(runtime->filePath(NAME + ".lock"));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write("4194303\nnalemi\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        lock.close();
        QFile socket(runtime->filePath(NAME + ".socket"));
        QVERIFY(socket.open(QIODevice::WriteOnly));
        socket.close();

        SingleInstance first(NAME, runtime->path());
        QCOMPARE(first.claim(), SingleInstance::Role::First);
        SingleInstance second(NAME, runtime->path());
        QCOMPARE(second.claim(), SingleInstance::Role::Other);
    }

    void no_runtime_directory_is_reported()
    {
        QFile blocker(runtime->filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        SingleInstance instance(NAME, runtime->filePath("file/below"));
        QCOMPARE(instance.claim(), SingleInstance::Role::Failed);
        QVERIFY(!instance.error().isEmpty());
    }

    // Two real programs: the second one ends at once, and the first shows
    // its one window still.
    void a_second_program_ends_and_the_first_stays()
    {
        QTemporaryDir app;
        QVERIFY(app.isValid());
        install_program(app.path());
        QProcess first;
        start(first, app.path());
        QVERIFY2(first.waitForStarted(), qPrintable(first.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(count_windows(first.processId()) == 1, 30000);

        QProcess second;
        start(second, app.path());
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
        QCOMPARE(count_windows(first.processId()), 1);

        first.terminate();
        QVERIFY(first.waitForFinished(10000));
    }

    // This process as the running one, its window hidden in the tray; the
    // real program, started again, brings it back.
    void a_second_program_brings_a_hidden_window_back()
    {
        QTemporaryDir app;
        QVERIFY(app.isValid());
        install_program(app.path());
        ProgramWindow window(app.path());
        SingleInstance instance(NAME, runtime->path());
        QCOMPARE(instance.claim(), SingleInstance::Role::First);
        instance.set_show_handler([&window] { window.bring_forward(); });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.minimize_to_tray();
        if (QSystemTrayIcon::isSystemTrayAvailable())
            QTRY_VERIFY(!window.isVisible());
        else
            QTRY_VERIFY(window.isMinimized());

        QProcess second;
        start(second, app.path());
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 20000);
        QCOMPARE(second.exitCode(), 0);
        QTRY_VERIFY(window.isVisible() && !window.isMinimized());
        QVERIFY(!window.findChild<QSystemTrayIcon*>("tray_icon")->isVisible());
    }

private:
    // The built program with a verse list, a translation and its settings,
    // in a directory of its own (it reads its data beside itself).
    void install_program(const QString& dir)
    {
        QVERIFY(QFile::copy(QStringLiteral(NALEMI_PROGRAM), dir + "/nalemi"));
        QFile::setPermissions(dir + "/nalemi",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        auto write = [&dir](const char* name, const QByteArray& bytes) {
            QFile file(dir + "/" + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        write("messages.json", R"([{"verse": "John 3:16"}])");
        write("kjv.json", R"({"verses": [{"book_name": "John", "chapter": 3, "verse": 16,
                             "text": "For God so loved the world"}]})");
        write("settings.json", R"({"default_bible_version": "KJV"})");
    }

    void start(QProcess& process, const QString& dir)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime->path());
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(dir + "/nalemi", {});
    }

    std::unique_ptr<QTemporaryDir> runtime;
};

QTEST_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
