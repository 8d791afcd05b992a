// "Start at Login" in the Settings dialog: it shows whether the login entry
// exists, acts only on Save, leaves settings.json as it was, and says why
// when the entry cannot be written. And a start for the login: in the tray.
#include "dialogs/settings_dialog.h"
#include "tests/common/write_failures.h"
#include "tests/gui/gui_test_base.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// Drives the Settings dialog of a real main window and compares its login checkbox with a desktop
// entry on disk. init() gives each test a fresh app folder and points XDG_CONFIG_HOME at a new
// temporary folder, so entry() and the program under test look at the same path. Tests that only
// tick the box and leave go through run_dialog(); those that press other controls call
// drive_modal() themselves. The two tray tests at the end complement each other: one is skipped
// without a tray host, the other with one.
class TestStartAtLogin : public GuiTestBase {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> config;

    // Worked out on each call, because init() replaces config for every test; not to be called
    // before init() has run.
    QString entry() const { return config->filePath("autostart/example.hopwell.Nalemi.desktop"); }

    // Opens Settings, sets the box (unless how is "keep"), and leaves by
    // "save" or "cancel". What the box showed on opening goes to *shown.
    bool run_dialog(VerseWindow& w, const char* box, const char* how, bool* shown = nullptr)
    {
        // Stays false when no Settings dialog appears, so callers check the return value before
        // they rely on *shown.
        bool seen = false;
        const bool opened =
            drive_modal([&] { action(w, "settings_action")->trigger(); },
                        [&](QWidget* m) {
                            // A modal widget of another type is left alone: nothing is read from
                            // it and no button is clicked.
                            auto* d = qobject_cast<SettingsDialog*>(m);
                            if (!d)
                                return;
                            auto* check = part<QCheckBox>(*d, "start_at_login_checkbox");
                            // Read before the box is changed, so that *shown is what the dialog
                            // loaded and not what the test set.
                            seen = check->isChecked();
                            // qstrcmp() gives 0 for equal strings. Whatever is neither "keep" nor
                            // "on" clears the box, "off" by convention.
                            if (qstrcmp(box, "keep") != 0)
                                check->setChecked(qstrcmp(box, "on") == 0);
                            const char* button =
                                qstrcmp(how, "save") == 0 ? "save_button" : "cancel_button";
                            QTest::mouseClick(part<QPushButton>(*d, button), Qt::LeftButton);
                        });
        if (shown)
            *shown = seen;
        return opened;
    }

private slots:
    void init()
    {
        reset_app_dir();
        write_fixture_translation("kjv");
        write_settings();
        write_verse_list({"John 3:16"});
        // Replacing the pointer deletes the previous test's folder together with any entry in it,
        // so each test begins without one.
        config = std::make_unique<QTemporaryDir>();
        QVERIFY(config->isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config->path()));
    }
    // Qt Test calls this after a failed test too, so a changed config home does not outlast its
    // test.
    void cleanup() { qunsetenv("XDG_CONFIG_HOME"); }

    void save_writes_and_removes_the_entry()
    {
        auto w = make_window();
        // Starts as the opposite of what is expected, so the check below cannot pass on an
        // untouched variable.
        bool shown = true;
        QVERIFY(run_dialog(*w, "keep", "save", &shown));
        QVERIFY(!shown);
        QVERIFY(!QFileInfo::exists(entry()));
        // Taken after a Save that left the box alone, so any later difference comes from a Save
        // that changed it or followed the change.
        const QByteArray settings_before = read_file("settings.json");

        QVERIFY(run_dialog(*w, "on", "save"));
        QVERIFY(QFileInfo(entry()).isFile());
        QFile written(entry());
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The newlines at both ends make this match a whole line: the bare program path, one
        // argument and nothing more.
        const QByteArray exec_line =
            "\nExec=" + QFile::encodeName(QCoreApplication::applicationFilePath()) + " --hidden\n";
        QVERIFY(written.readAll().contains(exec_line));
        // The preference lives in the entry alone.
        QCOMPARE(read_file("settings.json"), settings_before);

        // Saving with the box already ticked must keep the entry, not toggle it.
        QVERIFY(run_dialog(*w, "keep", "save", &shown));
        QVERIFY(shown);
        QVERIFY(QFileInfo::exists(entry()));

        QVERIFY(run_dialog(*w, "off", "save"));
        QVERIFY(!QFileInfo::exists(entry()));
        QCOMPARE(read_file("settings.json"), settings_before);
        QVERIFY(messages.isEmpty());
    }

    void cancel_changes_nothing()
    {
        auto w = make_window();
        QVERIFY(run_dialog(*w, "on", "cancel"));
        QVERIFY(!QFileInfo::exists(entry()));

        // The cancelled dialog above left no entry, so the folder may not exist yet; opening the
        // file for writing would not create it.
        QVERIFY(QDir().mkpath(config->filePath("autostart")));
        QFile hand_made(entry());
        QVERIFY(hand_made.open(QIODevice::WriteOnly));
        // This Exec line differs from the one Save writes, yet the box is expected to be ticked
        // for it.
        hand_made.write("[Desktop Entry]\nType=Application\nName=Nalemi\nExec=nalemi\n");
        hand_made.close();
        bool shown = false;
        QVERIFY(run_dialog(*w, "off", "cancel", &shown));
        QVERIFY(shown);
        QVERIFY(QFileInfo::exists(entry()));
        QVERIFY(messages.isEmpty());
    }

    void failed_write_is_reported_and_the_rest_applies()
    {
        auto w = make_window();
        // The config home is a file: no autostart folder can be made in it.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config->filePath("not-a-folder")));
        QFile blocker(config->filePath("not-a-folder"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // run_dialog() is not used here, since a second setting has to change in the same Save.
        bool opened =
            drive_modal([&] { action(*w, "settings_action")->trigger(); },
                        [&](QWidget* m) {
                            auto* d = qobject_cast<SettingsDialog*>(m);
                            if (!d)
                                return;
                            part<QCheckBox>(*d, "start_at_login_checkbox")->setChecked(true);
                            part<QComboBox>(*d, "overlay_opacity_dropdown")->setCurrentText("90%");
                            QTest::mouseClick(part<QPushButton>(*d, "save_button"), Qt::LeftButton);
                        });
        QVERIFY(opened);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].icon, QMessageBox::Warning);
        QCOMPARE(messages[0].title, QString("Start at Login"));
        // The reason is built from ENOTDIR, the error for a path that leads through a regular
        // file, so the comparison does not depend on the language of the system's messages.
        QCOMPARE(messages[0].text, "Could not create the folder " +
                                       config->filePath("not-a-folder/autostart") + ": " +
                                       QString::fromLocal8Bit(std::strerror(ENOTDIR)) + ".");
        QVERIFY(QFileInfo(config->filePath("not-a-folder")).isFile());
        // The failed entry must not hold back the other choice: "90%" arrives as the number 90,
        // first in the running window and then in settings.json.
        QCOMPARE(Hooks::settings(*w).overlay_opacity, 90);
        QCOMPARE(QJsonDocument::fromJson(read_file("settings.json"))
                     .object()
                     .value("overlay_opacity")
                     .toInt(),
                 90);
    }

    void reset_clears_the_box_until_save()
    {
        auto w = make_window();
        QVERIFY(run_dialog(*w, "on", "save"));
        QVERIFY(QFileInfo::exists(entry()));
        bool opened = drive_modal(
            [&] { action(*w, "settings_action")->trigger(); },
            [&](QWidget* m) {
                auto* d = qobject_cast<SettingsDialog*>(m);
                if (!d)
                    return;
                // Reset followed by Cancel never reaches Save, so the entry written above has to
                // survive.
                QTest::mouseClick(part<QPushButton>(*d, "reset_button"), Qt::LeftButton);
                QTest::mouseClick(part<QPushButton>(*d, "cancel_button"), Qt::LeftButton);
            });
        QVERIFY(opened);
        QVERIFY(QFileInfo::exists(entry()));
    }

    void start_in_tray_with_a_tray()
    {
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("needs the tray host the test script starts");
        auto w = make_window(false);
        QVERIFY(w->start_in_tray());
        // Waited for, as the tray host may show the icon only after events have been processed.
        QTRY_VERIFY(tray_icon(*w)->isVisible());
        QVERIFY(!w->isVisible());
        // The tray brings it back like any window hidden there.
        action(*tray_icon(*w)->contextMenu(), "tray_show_action")->trigger();
        QTRY_VERIFY(w->isVisible());
        QVERIFY(!tray_icon(*w)->isVisible());
    }

    void without_a_tray_start_in_tray_refuses()
    {
        if (QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("runs on a display without a tray host (see the no-tray test)");
        auto w = make_window(false);
        // A refusal leaves both the window and the icon hidden, so the caller has to act on the
        // false it gets.
        QVERIFY(!w->start_in_tray());
        QVERIFY(!tray_icon(*w)->isVisible());
        QVERIFY(!w->isVisible());
    }
};

QTEST_MAIN(TestStartAtLogin)
#include "test_start_at_login.moc"
