// One Nalemi per settings file: the lock and the socket on their own, then
// real programs started a second time, and two copies side by side.
#include "app/program_window.h"
#include "app/single_instance.h"
#include "tests/common/stderr_capture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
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

#include <unistd.h>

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

// Of those, the ones larger than a tray icon (which is titled so too), with
// both conditions held (xdotool takes either by default, which counts every
// program's windows once two run).
int count_main_windows(qint64 pid)
{
    QProcess search;
    search.start("xdotool", {"search", "--all", "--onlyvisible", "--pid", QString::number(pid),
                             "--name", "^Nalemi$"});
    search.waitForFinished(10000);
    int count = 0;
    for (const QByteArray& id : search.readAllStandardOutput().split('\n')) {
        if (id.trimmed().isEmpty())
            continue;
        QProcess geometry;
        geometry.start("xdotool",
                       {"getwindowgeometry", "--shell", QString::fromLatin1(id.trimmed())});
        geometry.waitForFinished(10000);
        for (const QByteArray& line : geometry.readAllStandardOutput().split('\n'))
            if (line.startsWith("WIDTH=") && line.mid(6).toInt() > 64)
                ++count;
    }
    return count;
}

// A handler that counts the requests to show, and only those.
std::function<void(SingleInstance::Command)> counting_shows(int& shown)
{
    return [&shown](SingleInstance::Command c) { shown += c == SingleInstance::Command::Show; };
}

// Asks from a thread of its own, as from another process: the answer needs
// this thread's event loop, which the wait runs. The ask gives up after 5 s.
bool asked_from_another_thread(SingleInstance& second,
                               SingleInstance::Command command = SingleInstance::Command::Show)
{
    std::atomic<bool> answered = false;
    std::unique_ptr<QThread> asking(QThread::create(
        [&] { answered = second.ask_running(command, 5000) == SingleInstance::Answer::Done; }));
    asking->start();
    const bool finished = QTest::qWaitFor([&] { return asking->isFinished(); }, 10000);
    asking->wait();
    return finished && answered;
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
        first.set_command_handler(counting_shows(shown));

        SingleInstance second(NAME, runtime->path());
        QCOMPARE(second.claim(), SingleInstance::Role::Other);
        QVERIFY(asked_from_another_thread(second));
        QCOMPARE(shown, 1);
    }

    void a_request_before_the_window_waits_for_it()
    {
        SingleInstance first(NAME, runtime->path());
        QCOMPARE(first.claim(), SingleInstance::Role::First);
        SingleInstance second(NAME, runtime->path());
        QCOMPARE(second.claim(), SingleInstance::Role::Other);
        QVERIFY(asked_from_another_thread(second));
        int shown = 0;
        first.set_command_handler(counting_shows(shown));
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
        first.set_command_handler(counting_shows(shown));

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
        QVERIFY(asked_from_another_thread(second));
        QCOMPARE(shown, 1);
    }

    // Every command arrives, in its order; a request before the handler waits.
    void each_command_reaches_the_handler()
    {
        SingleInstance first(NAME, runtime->path());
        QCOMPARE(first.claim(), SingleInstance::Role::First);
        SingleInstance second(NAME, runtime->path());
        QVERIFY(asked_from_another_thread(second, SingleInstance::Command::Quit));
        QList<SingleInstance::Command> got;
        first.set_command_handler([&got](SingleInstance::Command c) { got << c; });
        QList<SingleInstance::Command> sent{SingleInstance::Command::Quit};
        for (const remote_command::Entry& e : remote_command::COMMANDS) {
            QVERIFY2(asked_from_another_thread(second, e.command), e.word);
            sent << e.command;
        }
        QCOMPARE(got, sent);
    }

    // Only the commands' words: anything else is dropped unanswered, with one
    // line on standard error that shows what came in printable characters.
    void anything_else_is_dropped_with_one_line_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("logged");
        QTest::newRow("an unknown word") << QByteArray("nexty\n") << "unknown command \"nexty\"";
        QTest::newRow("upper case") << QByteArray("NEXT\n") << "unknown command \"NEXT\"";
        QTest::newRow("the option") << QByteArray("--next\n") << "unknown command \"--next\"";
        QTest::newRow("a word and more")
            << QByteArray("quit now\n") << "unknown command \"quit now\"";
        QTest::newRow("a carriage return") << QByteArray("show\r\n") << "unknown command \"show?\"";
        QTest::newRow("terminal escapes")
            << QByteArray("\x1b[2J\x1b]0;x\x07\n") << "unknown command \"?[2J?]0;x?\"";
        QTest::newRow("two lines") << QByteArray("pause\nquit\n") << QString();
        QTest::newRow("a long line") << QByteArray(200, 'n') + '\n'
                                     << "a line longer than 63 bytes";
        QTest::newRow("nothing") << QByteArray() << "no request came within 2 s";
    }
    void anything_else_is_dropped_with_one_line()
    {
        QFETCH(QByteArray, sent);
        QFETCH(QString, logged);
        SingleInstance first(NAME, runtime->path());
        QCOMPARE(first.claim(), SingleInstance::Role::First);
        QList<SingleInstance::Command> got;
        first.set_command_handler([&got](SingleInstance::Command c) { got << c; });

        StderrCapture err;
        QLocalSocket client;
        client.connectToServer(first.socket_path());
        QVERIFY(client.waitForConnected(2000));
        client.write(sent);
        QTRY_VERIFY_WITH_TIMEOUT(client.state() == QLocalSocket::UnconnectedState, 4000);
        const QString said = err.finish();
        if (logged.isEmpty()) {
            // One line, one command: the first is taken, the rest unread.
            QCOMPARE(got, QList<SingleInstance::Command>{SingleInstance::Command::Pause});
            QCOMPARE(said, QString());
            return;
        }
        QCOMPARE(got, QList<SingleInstance::Command>());
        QCOMPARE(client.readAll(), QByteArray());
        QCOMPARE(said, "Nalemi: dropped a request on its command socket: " + logged + ".\n");
    }

    // The socket is the user's alone; where its folder has been opened up to
    // others, their requests are still refused.
    void another_users_request_is_refused()
    {
        if (geteuid() != 0)
            QSKIP("needs root to send as another user");
        SingleInstance first(NAME, runtime->path());
        QCOMPARE(first.claim(), SingleInstance::Role::First);
        QList<SingleInstance::Command> got;
        first.set_command_handler([&got](SingleInstance::Command c) { got << c; });
        QVERIFY(QFile::setPermissions(runtime->path(), QFile::Permissions(0x7777)));
        QVERIFY(QFile::setPermissions(first.socket_path(), QFile::Permissions(0x7777)));

        StderrCapture err;
        QProcess other;
        other.setProcessChannelMode(QProcess::SeparateChannels);
        other.start("setpriv",
                    {"--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/python3", "-c",
                     "import socket, sys\n"
                     "s = socket.socket(socket.AF_UNIX)\n"
                     "s.connect(sys.argv[1])\n"
                     "s.sendall(b'quit\\n')\n"
                     "try:\n"
                     "    answer = s.recv(16)\n"
                     "except ConnectionResetError:\n"
                     "    answer = b''\n"
                     "print(repr(answer))\n",
                     first.socket_path()});
        QVERIFY(QTest::qWaitFor([&] { return other.state() == QProcess::NotRunning; }, 20000));
        QVERIFY2(other.exitCode() == 0, other.readAllStandardError().constData());
        // Hung up on, unanswered.
        QCOMPARE(other.readAllStandardOutput(), QByteArray("b''\n"));
        QCOMPARE(got, QList<SingleInstance::Command>());
        QCOMPARE(err.finish(), QString("Nalemi: dropped a request on its command socket: it "
                                       "came from another user (uid 65534).\n"));
    }

    // Without a live holder of the lock, at once; a lock left by a dead
    // process counts as none.
    void none_running_is_told_at_once()
    {
        SingleInstance asking(NAME, runtime->path());
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(asking.ask_running(SingleInstance::Command::Next, 5000),
                 SingleInstance::Answer::NotRunning);
        QFile lock(asking.lock_path());
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write("4194303\nnalemi\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        lock.close();
        QCOMPARE(asking.ask_running(SingleInstance::Command::Next, 5000),
                 SingleInstance::Answer::NotRunning);
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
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

    // One name for each settings file however its path is spelled, another
    // for every other file, also before the file or its directory exists.
    void one_name_per_settings_file_data()
    {
        QTest::addColumn<QString>("one");
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("same");
        QTest::newRow("the same path") << "a/settings.json"
                                       << "a/settings.json" << true;
        QTest::newRow("through ..") << "a/settings.json"
                                    << "b/../a/settings.json" << true;
        QTest::newRow("through a linked folder") << "a/settings.json"
                                                 << "link/settings.json" << true;
        QTest::newRow("a linked file") << "a/settings.json"
                                       << "b/linked.json" << true;
        QTest::newRow("two folders") << "a/settings.json"
                                     << "b/settings.json" << false;
        QTest::newRow("a folder not made yet") << "new/settings.json"
                                               << "new/./settings.json" << true;
        QTest::newRow("made and not yet made") << "a/settings.json"
                                               << "new/settings.json" << false;
    }
    void one_name_per_settings_file()
    {
        QFETCH(QString, one);
        QFETCH(QString, other);
        QFETCH(bool, same);
        const QDir root(runtime->path());
        QVERIFY(root.mkpath("a") && root.mkpath("b"));
        QFile settings(root.filePath("a/settings.json"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.close();
        QVERIFY(QFile::link(root.filePath("a"), root.filePath("link")));
        QVERIFY(QFile::link(root.filePath("a/settings.json"), root.filePath("b/linked.json")));

        const QString first = SingleInstance::name_for(NAME, root.filePath(one));
        const QString second = SingleInstance::name_for(NAME, root.filePath(other));
        QVERIFY2(first.startsWith(NAME + "-"), qPrintable(first));
        QCOMPARE(first == second, same);
        // Short enough for a socket path in any runtime directory.
        QVERIFY(first.size() < NAME.size() + 20);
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

    // A running copy started again comes forward and says so; the second
    // start ends with 0.
    void a_second_start_says_so_and_brings_the_first_forward()
    {
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("the first copy waits in the tray, which this display lacks");
        QTemporaryDir app;
        QVERIFY(app.isValid());
        install_program(app.path());
        QProcess first;
        start(first, app.path(), {"--hidden"});
        QVERIFY2(first.waitForStarted(), qPrintable(first.errorString()));
        // Listening, with its window in the tray.
        QTRY_VERIFY_WITH_TIMEOUT(
            !QDir(runtime->path()).entryList({"*.socket"}, QDir::System).isEmpty(), 30000);
        QCOMPARE(count_main_windows(first.processId()), 0);

        QProcess second;
        start(second, app.path(), {}, QProcess::SeparateChannels);
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        const QString said = QString::fromUtf8(second.readAllStandardError());
        QVERIFY2(said.contains("Nalemi is already running; its window was brought forward.\n"),
                 qPrintable(said));
        QTRY_VERIFY_WITH_TIMEOUT(count_main_windows(first.processId()) == 1, 20000);
        QCOMPARE(first.state(), QProcess::Running);

        first.terminate();
        QVERIFY(first.waitForFinished(10000));
    }

    // Two application directories, each with its settings.json: two
    // programs, each with its window.
    void two_copies_run_side_by_side()
    {
        QTemporaryDir one;
        QTemporaryDir other;
        QVERIFY(one.isValid() && other.isValid());
        install_program(one.path());
        install_program(other.path());
        QProcess first;
        QProcess second;
        start(first, one.path());
        start(second, other.path());
        QVERIFY2(first.waitForStarted() && second.waitForStarted(),
                 qPrintable(first.errorString() + second.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(count_main_windows(first.processId()) == 1, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(count_main_windows(second.processId()) == 1, 30000);
        QCOMPARE(first.state(), QProcess::Running);
        QCOMPARE(second.state(), QProcess::Running);

        for (QProcess* p : {&first, &second}) {
            p->terminate();
            QVERIFY(p->waitForFinished(10000));
        }
    }

    // This process as the running one, its window hidden in the tray; the
    // real program, started again, brings it back.
    void a_second_program_brings_a_hidden_window_back()
    {
        QTemporaryDir app;
        QVERIFY(app.isValid());
        install_program(app.path());
        ProgramWindow window(app.path());
        SingleInstance instance(SingleInstance::name_for(NAME, app.filePath("settings.json")),
                                runtime->path());
        QCOMPARE(instance.claim(), SingleInstance::Role::First);
        window.take_remote(instance);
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

    void start(QProcess& process, const QString& dir, const QStringList& arguments = {},
               QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime->path());
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(channels);
        process.start(dir + "/nalemi", arguments);
    }

    std::unique_ptr<QTemporaryDir> runtime;
};

QTEST_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
