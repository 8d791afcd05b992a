// Start-up reads each data file once, even when the stored settings change
// the translation the window starts with; the icons it reads on a worker
// thread are the files' own.
#include "app/icon_read.h"
#include "tests/common/no_hang.h"
#include "tests/gui/gui_test_base.h"

#include <QHash>
#include <QIcon>
#include <QSystemTrayIcon>
#include <QTest>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace {

// Counts the opens of each file in a directory while it lives.
class OpenCounter {
public:
    // Non-blocking, so that opens() stops at an empty queue instead of waiting for the next event.
    explicit OpenCounter(const QString& dir) : fd(inotify_init1(IN_NONBLOCK))
    {
        if (fd >= 0)
            watch = inotify_add_watch(fd, QFile::encodeName(dir).constData(), IN_OPEN);
    }
    // Closing the descriptor also drops the watch that belongs to it.
    ~OpenCounter()
    {
        if (fd >= 0)
            close(fd);
    }
    // To be checked before counting: without a working watch every count would be zero.
    bool ok() const { return fd >= 0 && watch >= 0; }
    // Drains the queued events into counted, so the result runs from construction on and a second
    // call adds to the first.
    QHash<QString, int> opens()
    {
        // Large enough for one event with the longest file name, as read() fails when the next
        // event does not fit; aligned for the cast below.
        alignas(inotify_event) char buf[sizeof(inotify_event) + NAME_MAX + 1];
        for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) {
            for (char* p = buf; p < buf + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                // An event for the directory itself carries no name and is not counted.
                if (e->len > 0)
                    ++counted[QString::fromUtf8(e->name)];
                // Events vary in length, and len includes the padding after the name. With a
                // 16-byte header and a len of 16, p moves on by 32.
                p += sizeof(inotify_event) + e->len;
            }
        }
        return counted;
    }

private:
    int fd;
    int watch = -1;
    QHash<QString, int> counted;
};

}  // namespace

// Each test prepares the app folder first and only then makes the window, because the reads in
// question happen while it is being made.
class TestStartupReads : public GuiTestBase {
    Q_OBJECT

private slots:
    void init()
    {
        reset_app_dir();
        write_fixture_translation("kjv");
        write_verse_list({"John 3:16"});
    }

    void data_files_are_read_once_data()
    {
        QTest::addColumn<bool>("stored_settings");
        // Stored KJV replaces the window's initial translation.
        QTest::newRow("settings select another translation") << true;
        QTest::newRow("first start, no settings file") << false;
    }
    void data_files_are_read_once()
    {
        QFETCH(bool, stored_settings);
        // With no settings file the window starts with ukjv.json, so that row needs the file;
        // kjv.json is there from init().
        if (stored_settings)
            write_settings();
        else
            write_fixture_translation("ukjv");
        // Made after the fixtures are written, since writing opens the files too, and before the
        // window that is to be counted.
        OpenCounter counter(dir->path());
        QVERIFY(counter.ok());
        auto w = make_window(false);
        QVERIFY(!verse_label(*w)->text().isEmpty());
        QVERIFY2(!verse_label(*w)->text().startsWith("Passage not found"),
                 qPrintable(verse_label(*w)->text()));
        const QHash<QString, int> opens = counter.opens();
        QCOMPARE(opens.value("messages.json"), 1);
        // value() gives 0 for a file never opened, so this fails for a skipped read as well as for
        // a repeated one.
        QCOMPARE(opens.value(stored_settings ? "kjv.json" : "ukjv.json"), 1);
    }

    // A FIFO in a data file's place held start-up for good.
    void a_fifo_as_a_data_file_does_not_hold_start_up_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("settings.json") << "settings.json";
        QTest::newRow("messages.json") << "messages.json";
        QTest::newRow("the translation") << "kjv.json";
    }
    void a_fifo_as_a_data_file_does_not_hold_start_up()
    {
        QFETCH(QString, name);
        write_settings();
        // mkfifo() fails when the name is already taken, so the ordinary file goes first.
        QFile::remove(path(name));
        QCOMPARE(mkfifo(QFile::encodeName(path(name)).constData(), 0600), 0);
        StdoutCapture out;
        std::unique_ptr<VerseWindow> w;
        {
            // Opening a FIFO to read normally waits for a writer. The guard lives only as long as
            // start-up, and released() tells whether it had to step in.
            no_hang::FifoRelease release(path(name));
            w = make_window(false);
            QVERIFY2(!release.released(), "start-up waited on the FIFO");
        }
        // Each counts as unreadable, reported as such a file is.
        const QString printed = out.text();
        if (name == "settings.json") {
            QCOMPARE(printed,
                     "Error loading settings: " + path(name) + " is not a regular file.\n");
        } else {
            QVERIFY2(!printed.contains("Error"), qPrintable(printed));
        }
        // Without readable messages there is no verse to show, which brings up one message box;
        // the other two files cause none.
        if (name == "messages.json") {
            QCOMPARE(messages.size(), 1);
            QCOMPARE(messages[0].title, QString("No Verses"));
        } else {
            QVERIFY(messages.isEmpty());
        }
    }

    void icons_read_as_qicon_reads_them_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("window icon, seven sizes") << NALEMI_RESOURCES "/nalemi_x256.ico";
        QTest::newRow("tray icon, one image") << NALEMI_RESOURCES "/nalemi_x48.ico";
        QTest::newRow("not an image") << NALEMI_RESOURCES "/readme.md";
        QTest::newRow("no such file") << NALEMI_RESOURCES "/missing.ico";
    }
    void icons_read_as_qicon_reads_them()
    {
        QFETCH(QString, file);
        // QIcon's own reading is the reference, so the rows need no expected sizes, not even those
        // for a file that is no image or does not exist.
        const QIcon expected(file);
        const QIcon read = IconRead(file).take();
        QCOMPARE(read.isNull(), expected.isNull());
        QCOMPARE(read.availableSizes(), expected.availableSizes());
        for (const QSize& size : expected.availableSizes())
            QCOMPARE(read.pixmap(size).toImage(), expected.pixmap(size).toImage());
    }

    void the_window_and_the_tray_have_their_icons()
    {
        // Copied before the window is made, since it takes its icons from the app folder.
        for (const char* name : {"nalemi_x256.ico", "nalemi_x48.ico"})
            QVERIFY(QFile::copy(QStringLiteral(NALEMI_RESOURCES "/") + name, path(name)));
        auto w = make_window(false);
        const QList<QSize> window_sizes = QIcon(path("nalemi_x256.ico")).availableSizes();
        // Guards the next comparison, which two empty lists would pass as well.
        QCOMPARE(window_sizes.size(), 7);
        QCOMPARE(w->windowIcon().availableSizes(), window_sizes);
        auto* tray = w->findChild<QSystemTrayIcon*>("tray_icon");
        QVERIFY(tray);
        QCOMPARE(tray->icon().availableSizes(), QIcon(path("nalemi_x48.ico")).availableSizes());
        QVERIFY(!tray->icon().isNull());
    }
};

QTEST_MAIN(TestStartupReads)
#include "test_startup_reads.moc"
