// Start at login: where the entry goes, what it says (read back as a desktop
// reads it), and that a failed write or removal says why and changes nothing.
#include "core/autostart.h"
#include "tests/common/files.h"
#include "tests/common/write_failures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <glib.h>

namespace {

// The Exec line as a desktop's launcher takes it apart: the key file's
// string escapes, "%%", then the quoting rules (those of a shell's double
// quotes for the characters the format escapes).
QStringList launched_arguments(const QByteArray& entry, QString* problem)
{
    // Each failure below returns this list still empty, with the reason in *problem. Success
    // leaves *problem alone, so callers pass an empty string and check that it stayed empty.
    QStringList out;
    GKeyFile* file = g_key_file_new();
    GError* err = nullptr;
    if (!g_key_file_load_from_data(file, entry.constData(), gsize(entry.size()), G_KEY_FILE_NONE,
                                   &err)) {
        *problem = QString::fromUtf8(err->message);
        g_error_free(err);
        g_key_file_free(file);
        return out;
    }
    // GLib undoes the key file's own escapes here, such as "\\" for one backslash, and returns a
    // new string. That is why the key file can be freed before the result is looked at.
    gchar* exec = g_key_file_get_string(file, "Desktop Entry", "Exec", &err);
    g_key_file_free(file);
    if (!exec) {
        *problem = QString::fromUtf8(err->message);
        g_error_free(err);
        return out;
    }
    QString line = QString::fromUtf8(exec);
    g_free(exec);
    // Has to follow the key file's unescaping and come before the split into words.
    // "/opt/100%%/nalemi" becomes "/opt/100%/nalemi". Field codes such as %u are not expanded, so
    // a path that holds one comes back whole only if its percent sign was doubled.
    line.replace(QStringLiteral("%%"), QStringLiteral("%"));
    gchar** argv = nullptr;
    // Splits and unquotes by shell rules without running a shell: $HOME and backticks stay as
    // text. An empty line or an unclosed quote is an error.
    if (!g_shell_parse_argv(line.toUtf8().constData(), nullptr, &argv, &err)) {
        *problem = QString::fromUtf8(err->message);
        g_error_free(err);
        return out;
    }
    // The array ends with a null pointer, so no count is needed.
    for (gchar** a = argv; *a; ++a)
        out << QString::fromUtf8(*a);
    g_strfreev(argv);
    // env runs the rest as it stands.
    if (!out.isEmpty() && out.first() == "env")
        out.removeFirst();
    return out;
}

}  // namespace

// HOME and XDG_CONFIG_HOME point into a new temporary directory for each test, so that enabling
// and disabling never touch the real login entries of whoever runs the tests. The tests compare
// the entry's text, its place on disk and the error messages, and some hand the entry to the
// desktop's own tools.
class TestAutostart : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> home;
    // Both values are read once before the first test and put back after the last one.
    QByteArray saved_home;
    QByteArray saved_config;

    // init() does not create this directory. Several tests rely on that: if it exists after a
    // refused or failed call, something was left behind.
    QString config() const { return home->filePath("config"); }
    // Spelled out instead of asking autostart::entry_path(), so that the path is checked against
    // an independent value.
    QString expected_entry() const
    {
        return config() + "/autostart/example.hopwell.Nalemi.desktop";
    }

private slots:
    void initTestCase()
    {
        saved_home = qgetenv("HOME");
        saved_config = qgetenv("XDG_CONFIG_HOME");
    }
    void init()
    {
        // Assigning the new directory deletes the previous test's, so no cleanup step is needed
        // between tests.
        home = std::make_unique<QTemporaryDir>();
        QVERIFY(home->isValid());
        qputenv("HOME", QFile::encodeName(home->path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config()));
    }
    void cleanupTestCase()
    {
        qputenv("HOME", saved_home);
        qputenv("XDG_CONFIG_HOME", saved_config);
    }

    void entry_path_follows_config_home_data()
    {
        QTest::addColumn<QByteArray>("config_home");
        // Empty means that the base is /elsewhere/cfg; otherwise this is appended to the temporary
        // home.
        QTest::addColumn<QString>("under_home");
        QTest::newRow("set") << QByteArray("/elsewhere/cfg") << QString();
        QTest::newRow("unset") << QByteArray() << QString("/.config");
        // A relative value would depend on where the program was started, so the path falls back
        // to .config, just as when the variable is unset.
        QTest::newRow("relative is ignored") << QByteArray("cfg") << QString("/.config");
        // The expected path has a single slash before "autostart".
        QTest::newRow("trailing slash") << QByteArray("/elsewhere/cfg/") << QString();
    }
    void entry_path_follows_config_home()
    {
        QFETCH(QByteArray, config_home);
        QFETCH(QString, under_home);
        if (config_home.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", config_home);
        const QString base =
            under_home.isEmpty() ? QString("/elsewhere/cfg") : home->path() + under_home;
        // Only the path is worked out; /elsewhere/cfg does not have to exist.
        QCOMPARE(autostart::entry_path(), base + "/autostart/example.hopwell.Nalemi.desktop");
    }

    void exec_line_gives_back_the_path_data()
    {
        QTest::addColumn<QString>("program");
        // Whether exec_argument() is expected to wrap the path in double quotes.
        QTest::addColumn<bool>("quoted");
        QTest::newRow("plain") << "/usr/bin/nalemi" << false;
        QTest::newRow("space") << "/home/ann/My Programs/nalemi" << true;
        QTest::newRow("double quote") << "/opt/\"x\"/nalemi" << true;
        QTest::newRow("single quote") << "/home/o'neil/nalemi" << true;
        // The path holds one backslash, which has to survive two layers: four in the file are two
        // after the key file's escapes and one after the quoting rules.
        QTest::newRow("backslash") << "/opt/a\\b/nalemi" << true;
        QTest::newRow("dollar and backtick") << "/opt/$HOME/`id`/nalemi" << true;
        // A percent sign is doubled, which needs no quotes.
        QTest::newRow("percent") << "/opt/100%/nalemi" << false;
        // The quotes are due to the space; the percent sign alone, in the row above, does not call
        // for them.
        QTest::newRow("percent field code lookalike") << "/opt/%u dir/nalemi" << true;
        // A raw newline would end the Exec line in the middle of the path, so it has to be escaped
        // for the key file as well as quoted.
        QTest::newRow("newline and tab") << "/opt/a\nb\tc/nalemi" << true;
        QTest::newRow("shell characters") << "/opt/a;b&c|d>e<f*g?h#i(j)~k/nalemi" << true;
        QTest::newRow("non-ASCII") << QString::fromUtf8("/home/zoë/Programme/nalemi") << false;
    }
    void exec_line_gives_back_the_path()
    {
        QFETCH(QString, program);
        QFETCH(bool, quoted);
        const QByteArray entry = autostart::entry_text(program);
        QString problem;
        const QStringList args = launched_arguments(entry, &problem);
        // Checked ahead of the arguments, so that an unreadable entry shows its reason and not
        // just an empty list.
        QCOMPARE(problem, QString());
        // The whole path has to come back as a single argument, followed by the option.
        QCOMPARE(args, QStringList({program, "--hidden"}));
        QCOMPARE(autostart::exec_argument(program).startsWith('"'), quoted);
    }

    void written_entry_is_valid()
    {
        QString error;
        QVERIFY(autostart::enable("/opt/My Programs/nalemi", &error));
        QCOMPARE(error, QString());
        QProcess validate;
        // The tool has to be installed: if it cannot be started, the wait below returns false and
        // the test fails.
        validate.start("desktop-file-validate", {expected_entry()});
        QVERIFY(validate.waitForFinished(30000));
        // Both output channels are joined, so the check does not depend on which one the tool
        // writes to.
        const QString said =
            QString::fromUtf8(validate.readAllStandardOutput() + validate.readAllStandardError());
        QVERIFY2(validate.exitCode() == 0 && !said.contains("error:"), qPrintable(said));
        // Warnings count as failures too, even when the exit code is 0.
        QVERIFY2(!said.contains("warning:"), qPrintable(said));
    }

    // The entry as a GLib-based session starts it: validated, then run with
    // `gio launch`, which must start the very program at that path.
    void login_entry_starts_the_program_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << "bin";
        QTest::newRow("space") << "My Programs";
        QTest::newRow("double quote") << "\"x\"";
        QTest::newRow("single quote") << "o'neil";
        QTest::newRow("backslash") << "a\\b";
        QTest::newRow("dollar and backtick") << "$HOME`id`";
        QTest::newRow("percent") << "100%";
        QTest::newRow("percent field code lookalike") << "%u dir";
        QTest::newRow("newline and tab") << "a\nb\tc";
        QTest::newRow("shell characters") << "a;b&c|d>e<f*g?h#i(j)~k";
        // The env command, which launched_arguments() allows for at the front, takes a word with
        // "=" as a variable to set and not as the program to run, so such a path needs care.
        QTest::newRow("equals sign") << "a=b";
        QTest::newRow("non-ASCII") << QString::fromUtf8("zoë");
    }
    void login_entry_starts_the_program()
    {
        QFETCH(QString, folder);
        const QString program = home->filePath(folder + "/nalemi");
        // Kept outside the odd folder, so that its own name adds no quoting trouble to the script.
        const QString ran = home->filePath("ran");
        QVERIFY(QDir().mkpath(QFileInfo(program).path()));
        {
            // The inner block closes the file before it is launched. Otherwise its text might
            // still be in the buffer, and Linux refuses to execute a file that is open for
            // writing.
            QFile script(program);
            QVERIFY(script.open(QIODevice::WriteOnly));
            // The script records its own path and then each argument, one to a line, so the test
            // can see exactly what was started and with what.
            script.write("#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + QFile::encodeName(ran) +
                         "'\n");
        }
        QVERIFY(
            QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QString error;
        QVERIFY2(autostart::enable(program, &error), qPrintable(error));

        QProcess validate;
        validate.start("desktop-file-validate", {expected_entry()});
        QVERIFY(validate.waitForFinished(30000));
        const QString said =
            QString::fromUtf8(validate.readAllStandardOutput() + validate.readAllStandardError());
        QVERIFY2(validate.exitCode() == 0 && !said.contains("error:"), qPrintable(said));
        QVERIFY2(!said.contains("warning:"), qPrintable(said));

        QProcess launch;
        // Joins the error output to the normal output, so that the failure message below can show
        // both.
        launch.setProcessChannelMode(QProcess::MergedChannels);
        launch.start("gio", {"launch", expected_entry()});
        QVERIFY(launch.waitForFinished(30000));
        QVERIFY2(launch.exitCode() == 0, launch.readAll().constData());
        // Retried for a while, because the launcher may return before the script has written its
        // file. For the folder "100%" the file must hold the program's path ending in
        // "100%/nalemi", then "--hidden".
        QTRY_COMPARE(read_bytes(ran), QFile::encodeName(program) + "\n--hidden\n");
    }

    // What no entry can start is refused with a reason, and nothing is written.
    void unusual_paths_are_refused_data()
    {
        QTest::addColumn<QString>("program");
        // A piece of the expected message, not the whole of it.
        QTest::addColumn<QString>("reason");
        // What the running program's path reads as when it is not valid UTF-8.
        QTest::newRow("no path known") << ""
                                       << "is not known";
        // fromUtf8() turns the stray byte into the replacement character U+FFFD, and that
        // character is what enable() gets to see.
        QTest::newRow("not valid UTF-8")
            << QString::fromUtf8("/opt/a\xff/nalemi") << "is not valid UTF-8";
        QTest::newRow("relative") << "bin/nalemi"
                                  << "is not one";
        // A hexadecimal escape takes in every hex digit that follows, so "\x01b" is the single
        // character 0x1b (escape), not 0x01 and a letter b.
        QTest::newRow("a control character") << "/opt/a\x01b/nalemi"
                                             << "holds a control character";
        QTest::newRow("delete") << "/opt/a\x7f/nalemi"
                                << "holds a control character";
        // Either character alone is accepted, as the "percent" and "equals sign" rows of the
        // launch test show; only the two together are refused.
        QTest::newRow("percent and equals") << "/opt/100%=x/nalemi"
                                            << "holds both \"%\" and \"=\"";
    }
    void unusual_paths_are_refused()
    {
        QFETCH(QString, program);
        QFETCH(QString, reason);
        QString error;
        QVERIFY(!autostart::enable(program, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        QVERIFY(!autostart::is_enabled());
        // Not even the folder was made, so the path must be judged before anything is created.
        QVERIFY(!QFileInfo::exists(config()));
    }

    void enable_then_disable()
    {
        QVERIFY(!autostart::is_enabled());
        QString error;
        QVERIFY(autostart::enable("/usr/bin/nalemi", &error));
        QVERIFY(autostart::is_enabled());
        QCOMPARE(autostart::entry_path(), expected_entry());
        // The file has to match entry_text() byte for byte, which lets the tests of that text
        // speak for the written file too.
        QCOMPARE(read_bytes(expected_entry()), autostart::entry_text("/usr/bin/nalemi"));
        // Enabling again rewrites the entry for the program as it is now.
        QVERIFY(autostart::enable("/opt/nalemi/nalemi", &error));
        QCOMPARE(read_bytes(expected_entry()), autostart::entry_text("/opt/nalemi/nalemi"));
        QVERIFY(autostart::disable(&error));
        QVERIFY(!autostart::is_enabled());
        QVERIFY(!QFileInfo::exists(expected_entry()));
        // Nothing to remove is no failure.
        QVERIFY(autostart::disable(&error));
        // The same string went through two enables and two disables; calls that succeed leave it
        // empty.
        QCOMPARE(error, QString());
    }

    void state_is_the_file_alone()
    {
        // enable() is not called here, so the folder has to be made by hand.
        QVERIFY(QDir().mkpath(config() + "/autostart"));
        QFile hand_made(expected_entry());
        QVERIFY(hand_made.open(QIODevice::WriteOnly));
        hand_made.write("[Desktop Entry]\nType=Application\nName=Mine\nExec=true\n");
        // Closing writes out the buffered text before the state is asked for.
        hand_made.close();
        // The entry has another name and runs another command, yet it counts: the state depends on
        // the file being there, not on what it says.
        QVERIFY(autostart::is_enabled());
    }

    void set_enabled_uses_the_running_program()
    {
        QString error;
        QVERIFY(autostart::set_enabled(true, &error));
        QString problem;
        const QStringList args = launched_arguments(read_bytes(expected_entry()), &problem);
        // The running program is this test itself, so its own path is expected in the entry.
        QCOMPARE(args, QStringList({QCoreApplication::applicationFilePath(), "--hidden"}));
        QVERIFY(QFileInfo(args.first()).isAbsolute());
        QVERIFY(autostart::set_enabled(false, &error));
        QVERIFY(!autostart::is_enabled());
    }

    void config_home_is_a_file()
    {
        QFile blocker(config());
        // Opening for writing is enough to create an empty file where the configuration folder
        // should go.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString error;
        QVERIFY(!autostart::enable("/usr/bin/nalemi", &error));
        // ENOTDIR is the system's error when a part of a path is a file and not a folder; its text
        // is built in, not hard-coded, since it can vary with the system.
        QCOMPARE(error, "Could not create the folder " + config() +
                            "/autostart: " + QString::fromLocal8Bit(std::strerror(ENOTDIR)) + ".");
        QVERIFY(QFileInfo(config()).isFile());
        QVERIFY(!autostart::is_enabled());
    }

    // The reasons the settings dialog shows, in the language loaded.
    void reasons_in_spanish_data()
    {
        QTest::addColumn<QString>("program");
        // True puts a file in place of the configuration folder, so that a valid program path
        // fails at making the folder.
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<QString>("reason");
        QTest::newRow("relative")
            << "bin/nalemi" << false
            << "Una entrada de inicio de sesión necesita la ruta completa del "
               "programa, y bin/nalemi no lo es.";
        QTest::newRow("percent and equals")
            << "/opt/100%=x/nalemi" << false
            << "La ruta del programa, /opt/100%=x/nalemi, contiene a la vez «%» y «=», y una "
               "entrada de inicio de sesión no puede iniciarlo así. Mueva el programa a una "
               "carpeta sin ellos.";
        QTest::newRow("folder not made")
            << "/usr/bin/nalemi" << true << "No se pudo crear la carpeta ";
    }
    void reasons_in_spanish()
    {
        QFETCH(QString, program);
        QFETCH(bool, blocked);
        QFETCH(QString, reason);
        QTranslator spanish;
        // The directory is a macro set by the build and is joined to the file name at compile
        // time, so the compiled Spanish translation must exist there.
        QVERIFY(spanish.load(QStringLiteral(UI_TRANSLATIONS_DIR "/nalemi_es.qm")));
        QCoreApplication::installTranslator(&spanish);
        if (blocked) {
            QFile blocker(config());
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        QString error;
        const bool enabled = autostart::enable(program, &error);
        // Taken out before the checks, because a failed one returns at once and the remaining
        // tests expect English messages. The error text is already made and does not change.
        QCoreApplication::removeTranslator(&spanish);
        QVERIFY(!enabled);
        // For the blocked row only the beginning is compared: the folder's temporary path and the
        // system's own reason come after it.
        QVERIFY2(blocked ? error.startsWith(reason) : error == reason, qPrintable(error));
    }

    void failed_write_changes_nothing()
    {
        // No room for the entry: the folders made for it go again.
        {
            // The line "[Desktop Entry]" with its newline already takes 16 bytes, so no complete
            // entry fits. The limit ends with the block, before the checks that follow it.
            write_failures::FileSizeLimit limit(16);
            QVERIFY(limit.ok());
            QString error;
            QVERIFY(!autostart::enable("/usr/bin/nalemi", &error));
            QCOMPARE(error, "Could not write " + expected_entry() + ": " +
                                write_failures::too_large() + ".");
        }
        // Both the autostart folder and the configuration folder above it were missing before the
        // call, and both must be gone again.
        QVERIFY(!QFileInfo::exists(config()));

        // An existing entry keeps its bytes.
        QString error;
        QVERIFY(autostart::enable("/usr/bin/nalemi", &error));
        const QByteArray before = read_bytes(expected_entry());
        {
            write_failures::FileSizeLimit limit(16);
            // A different program path, so an entry that was partly or wholly rewritten would
            // differ from the saved bytes.
            QVERIFY(!autostart::enable("/opt/other/place/nalemi", &error));
        }
        QCOMPARE(read_bytes(expected_entry()), before);
        // Hidden files are listed too, so a leftover temporary file with a leading dot would show
        // up.
        QCOMPARE(QDir(config() + "/autostart").entryList(QDir::Files | QDir::Hidden),
                 QStringList("example.hopwell.Nalemi.desktop"));
    }

    void failed_removal_says_why()
    {
        QString error;
        QVERIFY(autostart::enable("/usr/bin/nalemi", &error));
        const QString folder = config() + "/autostart";
        // Even root cannot unlink from an immutable folder.
        if (QProcess::execute("chattr", {"+i", folder}) != 0)
            QSKIP("chattr +i is not possible here");
        // The result is kept until the flag is cleared. A check made here could return early and
        // leave a folder that the temporary directory cannot delete.
        const bool removed = autostart::disable(&error);
        QProcess::execute("chattr", {"-i", folder});
        QVERIFY(!removed);
        QVERIFY2(error.startsWith("Could not remove " + expected_entry() + ": "),
                 qPrintable(error));
        // The compared text has an empty place between ": " and the full stop, so a longer message
        // must carry a reason.
        QVERIFY(error.size() > QString("Could not remove " + expected_entry() + ": .").size());
        QVERIFY(autostart::is_enabled());
    }
};

// The QCoreApplication made here provides the program path for set_enabled() and lets the
// translator be installed; no display is needed.
QTEST_GUILESS_MAIN(TestAutostart)
#include "test_autostart.moc"
