// Every writer of the window on a disk that fails part-way: the old file
// keeps its bytes, no temporary file is left beside it, the failure is
// reported the writer's usual way, and no success message is ever shown.
#include "tests/common/write_failures.h"
#include "tests/gui/gui_test_base.h"

#include <QAction>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using write_failures::FileSizeLimit;
using write_failures::FullDisk;

class TestFailedSaves : public GuiTestBase {
    Q_OBJECT

private slots:
    void init() { reset_app_dir(); }

    void writer_fails_cleanly_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<bool>("full_disk");  // else a file size limit
        for (const char* writer : {"settings", "screenshot png", "screenshot jpg", "spreadsheet"}) {
            QTest::addRow("%s, size limit", writer) << QString(writer) << false;
            QTest::addRow("%s, full disk", writer) << QString(writer) << true;
        }
    }

    void writer_fails_cleanly()
    {
        QFETCH(QString, writer);
        QFETCH(bool, full_disk);
        std::unique_ptr<FullDisk> disk;
        if (full_disk) {
            disk = std::make_unique<FullDisk>(dir->path());
            if (!disk->mounted())
                QSKIP(qPrintable(disk->why_not()));
        }
        write_fixture_translation("kjv");
        write_verse_list({"John 3:16", "Psalm 23:1"});
        write_picture("bg_red.jpeg", 400, 300, Qt::red);
        const bool jpg = writer == "screenshot jpg";
        // A small picture: the writes that fail are small ones, which a
        // buffered writer holds back until it closes the file.
        write_settings(QByteArray("  \"default_screenshot_resolution\": \"64x48\",\n"
                                  "  \"default_image_format\": \"") +
                       (jpg ? "jpg" : "png") + "\"");
        QString target = "settings.json";
        if (writer.startsWith("screenshot"))
            target = "shot.img";
        else if (writer == "spreadsheet")
            target = "verses.xlsx";
        if (target != "settings.json")
            write_file(target, "the file saved last time");

        auto w = make_window();
        // The shortcuts work in the active window.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        messages.clear();
        const QByteArray before = read_file(target);
        QVERIFY(!before.isEmpty());
        const QStringList entries = write_failures::entries_of(dir->path());
        file_answers << path(target);

        StdoutCapture out;
        {
            std::unique_ptr<FileSizeLimit> limit;
            if (full_disk)
                QVERIFY(disk->fill());
            else
                QVERIFY((limit = std::make_unique<FileSizeLimit>(16))->ok());
            if (writer == "settings")
                QTest::keyClick(w.get(), Qt::Key_B, Qt::ControlModifier);
            else if (writer == "spreadsheet")
                action(*w, "export_all_action")->trigger();
            else
                QTest::mouseClick(save_button(*w), Qt::LeftButton);
        }
        const QString printed = out.text();
        const QString reason =
            full_disk ? write_failures::disk_full() : write_failures::too_large();

        QCOMPARE(read_file(target), before);
        QCOMPARE(write_failures::entries_of(dir->path()), entries);
        if (writer == "settings") {
            QCOMPARE(printed, "Error saving settings: " + reason + "\n");
            QVERIFY(messages.isEmpty());
            return;
        }
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].icon, QMessageBox::Warning);
        if (writer == "spreadsheet") {
            QCOMPARE(messages[0].title, QString("Export"));
            QCOMPARE(messages[0].text, "Could not save the spreadsheet: " + reason);
        } else {
            QCOMPARE(messages[0].title, QString("Save Screenshot"));
            QCOMPARE(messages[0].text, "Could not save the screenshot: " + reason);
        }
    }

    // A user who write-protects settings.json keeps it so, in a folder they may write.
    void write_protected_settings_stay()
    {
        write_fixture_translation("kjv");
        write_verse_list({"John 3:16"});
        write_settings();
        auto w = make_window();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        const QByteArray settings = QFile::encodeName(path("settings.json"));
        QCOMPARE(chmod(settings.constData(), 0444), 0);
        // Root may write any file: the change is made as another user, who
        // owns the folder and the file.
        constexpr uid_t NOBODY = 65534;
        const bool root = geteuid() == 0;
        if (root) {
            QCOMPARE(chown(QFile::encodeName(dir->path()).constData(), NOBODY, NOBODY), 0);
            QCOMPARE(chown(settings.constData(), NOBODY, NOBODY), 0);
        }
        const QByteArray before = read_file("settings.json");
        const QStringList entries = write_failures::entries_of(dir->path());

        StdoutCapture out;
        {
            struct AsNobody {
                bool on = false;
                ~AsNobody()
                {
                    if (on && (seteuid(0) != 0 || setegid(0) != 0))
                        qFatal("could not become root again");
                }
            } as_nobody;
            if (root)
                QVERIFY((as_nobody.on = setegid(NOBODY) == 0 && seteuid(NOBODY) == 0));
            QTest::keyClick(w.get(), Qt::Key_B, Qt::ControlModifier);
        }

        QCOMPARE(out.text(), QString("Error saving settings: Permission denied\n"));
        QCOMPARE(read_file("settings.json"), before);
        QCOMPARE(write_failures::entries_of(dir->path()), entries);
        QVERIFY(messages.isEmpty());
    }
};

QTEST_MAIN(TestFailedSaves)
#include "test_failed_saves.moc"
