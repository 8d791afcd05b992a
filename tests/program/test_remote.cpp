// The remote: `nalemi --next` and the other commands, run as real programs
// against a window of this process or a real running program, and the
// desktop's global shortcuts through a stand-in portal. Runs on a session bus
// of its own (dbus-run-session).
#include "app/program_window.h"
#include "app/single_instance.h"
#include "app/window_test_hooks.h"
#include "core/global_shortcuts.h"
#include "tests/common/stand_in_shortcuts_portal.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>

using Hooks = VerseWindow::TestHooks;

namespace {

struct Run {
    int exit_code = -1;
    QString err;
    qint64 ms = -1;
};

QString shown_verse(const QWidget& w) { return w.findChild<QLabel*>("verse_label")->text(); }

QString shown_picture(const VerseWindow& w)
{
    return Hooks::settings(w).current_wallpaper.value_or(QString());
}

bool auto_update_on(const QWidget& w)
{
    return w.findChild<QAction*>("auto_update_action")->isChecked();
}

}  // namespace

class TestRemote : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        runtime = std::make_unique<QTemporaryDir>();
        app = std::make_unique<QTemporaryDir>();
        QVERIFY(runtime->isValid() && app->isValid());
        install_program(app->path());
    }

    // Each command, sent by the real program, acts on this process's window.
    void the_commands_act_on_the_running_window()
    {
        ProgramWindow window(app->path());
        SingleInstance instance(SingleInstance::name_for_program(app->path()), runtime->path());
        QCOMPARE(instance.claim(), SingleInstance::Role::First);
        window.take_remote(instance);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString first_verse = shown_verse(window);
        const QString first_picture = shown_picture(window);

        // At the end of the history: a new verse, which never has the same picture.
        QCOMPARE(command("--next").exit_code, 0);
        QVERIFY(shown_picture(window) != first_picture);
        const QString second_verse = shown_verse(window);
        const QString second_picture = shown_picture(window);
        QCOMPARE(command("--previous").exit_code, 0);
        QCOMPARE(shown_verse(window), first_verse);
        QCOMPARE(shown_picture(window), first_picture);
        // Within the history: forward again.
        QCOMPARE(command("--next").exit_code, 0);
        QCOMPARE(shown_verse(window), second_verse);
        QCOMPARE(shown_picture(window), second_picture);

        // Pause is Auto-Update Enabled, stored at once.
        QVERIFY(auto_update_on(window));
        QCOMPARE(command("--pause").exit_code, 0);
        QVERIFY(!auto_update_on(window));
        QVERIFY(!window.findChild<QTimer*>("update_timer")->isActive());
        QVERIFY(window.findChild<QLabel*>("paused_mark")->isVisible());
        QVERIFY(settings_text().contains("\"auto_update_enabled\": false"));
        QCOMPARE(command("--pause").exit_code, 0);
        QVERIFY(!auto_update_on(window));
        QCOMPARE(command("--toggle-pause").exit_code, 0);
        QVERIFY(auto_update_on(window));
        QVERIFY(window.findChild<QTimer*>("update_timer")->isActive());
        QVERIFY(!window.findChild<QLabel*>("paused_mark")->isVisible());
        QVERIFY(settings_text().contains("\"auto_update_enabled\": true"));
        QCOMPARE(command("--toggle-pause").exit_code, 0);
        QVERIFY(!auto_update_on(window));
        QCOMPARE(command("--resume").exit_code, 0);
        QVERIFY(auto_update_on(window));
        QCOMPARE(command("--resume").exit_code, 0);
        QVERIFY(auto_update_on(window));

        // Show brings the window back from the tray.
        window.minimize_to_tray();
        if (QSystemTrayIcon::isSystemTrayAvailable())
            QTRY_VERIFY(!window.isVisible());
        QCOMPARE(command("--show").exit_code, 0);
        QTRY_VERIFY(window.isVisible() && !window.isMinimized());
    }

    // The figure the remote is made for: a key's `nalemi --next` against a
    // running window. The verse changes before the answer, so the program's
    // run, start to exit, bounds it.
    void next_changes_the_verse_at_once()
    {
        ProgramWindow window(app->path());
        SingleInstance instance(SingleInstance::name_for_program(app->path()), runtime->path());
        QCOMPARE(instance.claim(), SingleInstance::Role::First);
        window.take_remote(instance);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QList<qint64> times;
        for (int i = 0; i < 10; ++i) {
            const QString before = shown_picture(window);
            const Run run = command("--next");
            QCOMPARE(run.exit_code, 0);
            QVERIFY(shown_picture(window) != before);
            times << run.ms;
        }
        std::sort(times.begin(), times.end());
        qInfo("nalemi --next, start to exit: median %lld ms, slowest %lld ms", times.at(5),
              times.last());
        // Well above the 200 ms it takes on a quiet machine, so that only a
        // wait inside the remote (a retry, a time-out) fails it.
        QVERIFY2(times.at(5) < 1000, qPrintable(QString::number(times.at(5))));
    }

    // With no Nalemi running, the commands say so and end with 1 at once;
    // --show starts one, which --quit ends even while it would go to the
    // tray on a close.
    void without_a_running_copy_only_show_starts_one()
    {
        for (const char* option :
             {"--next", "--previous", "--pause", "--resume", "--toggle-pause", "--quit"}) {
            const Run run = command(option);
            QCOMPARE(run.exit_code, 1);
            QVERIFY2(run.err == "Nalemi is not running (nalemi --show starts it).\n",
                     qPrintable(run.err));
            QVERIFY2(run.ms < 3000, qPrintable(QString::number(run.ms)));
        }
        QCOMPARE(command("--next", "--pause").exit_code, 2);

        write("settings.json", R"({"default_bible_version": "KJV",
                                   "minimize_to_tray_on_close": true})");
        QProcess shown;
        start(shown, {"--show"});
        QVERIFY2(shown.waitForStarted(), qPrintable(shown.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(
            !QDir(runtime->path()).entryList({"*.socket"}, QDir::System).isEmpty(), 30000);
        QCOMPARE(command("--pause").exit_code, 0);
        QCOMPARE(command("--quit").exit_code, 0);
        QVERIFY(shown.waitForFinished(10000));
        QCOMPARE(shown.exitStatus(), QProcess::NormalExit);
        QCOMPARE(shown.exitCode(), 0);
        // It saved on the way out.
        QVERIFY(settings_text().contains("\"auto_update_enabled\": false"));
        QCOMPARE(command("--next").exit_code, 1);
    }

    // The desktop's keys for Next Verse and Previous Verse, through the
    // stand-in portal.
    void global_shortcuts_step_through_the_verses()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus: run under dbus-run-session");
        StandInShortcutsPortal portal("bind");
        QVERIFY(portal.ok());
        ProgramWindow window(app->path());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.bind_global_shortcuts();
        QTRY_COMPARE(window.global_shortcuts()->state(), GlobalShortcuts::State::Bound);
        const QJsonArray bound = portal.last_call("BindShortcuts").value("shortcuts").toArray();
        QCOMPARE(bound.size(), 2);
        QCOMPARE(bound.at(0).toObject().value("info").toObject().value("description").toString(),
                 QString("Next Verse"));
        QCOMPARE(bound.at(1).toObject().value("info").toObject().value("description").toString(),
                 QString("Previous Verse"));

        const QString first_picture = shown_picture(window);
        const QString first_verse = shown_verse(window);
        portal.activate("next-verse");
        QTRY_VERIFY(shown_picture(window) != first_picture);
        portal.activate("previous-verse");
        QTRY_COMPARE(shown_picture(window), first_picture);
        QCOMPARE(shown_verse(window), first_verse);
    }

private:
    // The built program with three verses, a translation, two pictures and
    // its settings, in a directory of its own (it reads its data beside itself).
    void install_program(const QString& dir)
    {
        QVERIFY(QFile::copy(QStringLiteral(NALEMI_PROGRAM), dir + "/nalemi"));
        QFile::setPermissions(dir + "/nalemi",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        write("messages.json",
              R"([{"verse": "John 3:16"}, {"verse": "John 3:17"}, {"verse": "John 3:18"}])");
        write("kjv.json", R"({"verses": [
            {"book_name": "John", "chapter": 3, "verse": 16, "text": "For God so loved the world"},
            {"book_name": "John", "chapter": 3, "verse": 17, "text": "For God sent not his Son"},
            {"book_name": "John", "chapter": 3, "verse": 18, "text": "He that believeth on him"}]})");
        write("settings.json", R"({"default_bible_version": "KJV"})");
        for (const char* name : {"bg_one.jpeg", "bg_two.jpeg"}) {
            QImage picture(64, 48, QImage::Format_RGB32);
            picture.fill(name[3] == 'o' ? Qt::darkBlue : Qt::darkGreen);
            QVERIFY(picture.save(dir + "/" + name, "JPEG"));
        }
    }

    void write(const char* name, const QByteArray& bytes)
    {
        QFile file(app->path() + "/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QString settings_text() const
    {
        QFile file(app->path() + "/settings.json");
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    void start(QProcess& process, const QStringList& arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime->path());
        process.setProcessEnvironment(env);
        process.start(app->path() + "/nalemi", arguments);
    }

    // The real program with `option`, this process's event loop running
    // meanwhile, since it may be the one that answers.
    Run command(const QString& option, const QString& another = QString())
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::SeparateChannels);
        QElapsedTimer clock;
        clock.start();
        start(process, another.isEmpty() ? QStringList{option} : QStringList{option, another});
        Run run;
        if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 20000)) {
            process.kill();
            process.waitForFinished();
            return run;
        }
        run.ms = clock.elapsed();
        run.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    std::unique_ptr<QTemporaryDir> runtime;
    std::unique_ptr<QTemporaryDir> app;
};

QTEST_MAIN(TestRemote)
#include "test_remote.moc"
