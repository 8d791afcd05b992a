// The window run from an application directory it cannot write, as an
// ordinary user runs a system install: its settings and verse list are the
// user's own copies, the user's translations and pictures join the
// installed ones, and the install is never written.
#include "tests/common/files.h"
#include "tests/common/read_only_install.h"
#include "tests/common/write_failures.h"
#include "tests/gui/gui_test_base.h"

#include "dialogs/about_dialog.h"
#include "dialogs/document_opener.h"

#include <QImage>
#include <QTest>

#include <memory>

// A test first writes what the install should hold, then locks it, opens a window and ends by
// checking that the install is unchanged. UserDirs stands for the user's own config and data
// directories, which stay writable.
class TestReadOnlyInstall : public GuiTestBase {
    Q_OBJECT

    std::unique_ptr<UserDirs> user;
    // Has to be released before the next test, whose init() writes into the same kind of directory
    // again.
    std::unique_ptr<ReadOnlyDir> lock;
    QStringList installed;          // the install's names once locked
    QByteArray installed_settings;  // and its settings.json

    // Call this once the installed files are in place: nothing more can be written there
    // afterwards. It also records the state that install_untouched() compares with.
    void lock_install()
    {
        installed_settings = read_file("settings.json");
        lock = std::make_unique<ReadOnlyDir>(dir->path());
        if (!lock->ok())
            QSKIP("the directory cannot be made read-only here");
        installed = lock->entries();
    }
    void write_user_file(const QString& name, const QByteArray& bytes)
    {
        // The data directory may not exist yet; mkpath also succeeds when it does.
        QVERIFY(QDir().mkpath(user->data()));
        QFile f(user->data() + "/" + name);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    // A translation with the single verse John 3:16. The text goes into the JSON as it is, so it
    // must not contain a double quote or a backslash.
    static QByteArray translation(const char* john_3_16)
    {
        return QByteArray(
                   R"({"verses": [{"book_name": "John", "chapter": 3, "verse": 16, "text": ")") +
               john_3_16 + "\"}]}";
    }
    QByteArray user_config(const QString& name) const
    {
        return read_bytes(user->config() + "/" + name, "<missing>");
    }
    // Names are compared for the directory, so an added or removed file shows up; contents are
    // compared for settings.json.
    void install_untouched()
    {
        QCOMPARE(lock->entries(), installed);
        QCOMPARE(read_file("settings.json"), installed_settings);
    }

private slots:
    void init()
    {
        reset_app_dir();
        user = std::make_unique<UserDirs>();
        write_fixture_translation("kjv");
        write_settings();
        // With one verse in the list the text on the label is known in advance, whichever way a
        // verse is chosen.
        write_verse_list({"John 3:16"});
    }
    void cleanup()
    {
        // The hook refers to locals of the test that set it. Clearing it here also covers a test
        // that left early on a failed check.
        set_document_opener_hook({});
        lock.reset();
        user.reset();
    }

    void first_start_seeds_and_changes_stay_with_the_user()
    {
        lock_install();
        QString printed, shown;
        QByteArray seeded_settings, seeded_list;
        {
            // Nothing is checked while standard output is captured: a failure
            // would print into the capture.
            StdoutCapture out;
            auto w = make_window(false);
            // Read before the font is changed, so that the copies can be compared with the
            // installed files byte for byte.
            seeded_settings = user_config("settings.json");
            seeded_list = user_config("messages.json");
            shown = verse_label(*w)->text();
            font_dropdown(*w)->setCurrentText("Verdana");
            // Closed while the capture still runs, so that anything printed on the way out is in
            // the text as well.
            w.reset();
            printed = out.text();
        }
        QVERIFY2(!printed.contains("Error"), qPrintable(printed));
        QCOMPARE(seeded_settings, installed_settings);
        QCOMPARE(seeded_list, read_file("messages.json"));
        QVERIFY2(shown.startsWith("For God so loved the world"), qPrintable(shown));
        QVERIFY2(user_config("settings.json").contains("\"default_font\": \"Verdana\""),
                 user_config("settings.json").constData());
        install_untouched();
        // A second start: the font must come from the user's copy, since the installed settings
        // still hold the old one.
        auto again = make_window(false);
        QCOMPARE(font_dropdown(*again)->currentText(), QString("Verdana"));
    }

    // A full ~/.config: the installed list still gives verses, and the
    // window says once that changes cannot be saved.
    void a_full_config_still_shows_the_installed_list()
    {
        // settings.json is not copied either: the window starts at the defaults.
        write_fixture_translation("ukjv");
        lock_install();
        // The directory has to exist before a full disk can stand in its place.
        QVERIFY(QDir().mkpath(user->config()));
        write_failures::FullDisk disk(user->config());
        if (!disk.mounted())
            QSKIP(qPrintable(disk.why_not()));
        // Filled before the window starts, so that its very first attempt to copy the files fails.
        QVERIFY(disk.fill());
        QString printed, shown;
        {
            StdoutCapture out;
            auto w = make_window(false);
            shown = verse_label(*w)->text();
            printed = out.text();
        }
        QVERIFY2(shown.startsWith("For God so loved the world"), qPrintable(shown));
        QVERIFY(messages.isEmpty());  // no "No Verses"
        // Both settings.json and messages.json fail to be copied, yet the general warning may
        // appear just once.
        QCOMPARE(printed.count("Changes cannot be saved"), 1);
        QVERIFY2(printed.contains("Error copying messages.json: " + write_failures::disk_full()),
                 qPrintable(printed));
        install_untouched();
    }

    // What the editor saved is what the window shows.
    void the_users_verse_list_is_read()
    {
        lock_install();
        QVERIFY(QDir().mkpath(user->config()));
        QFile list(user->config() + "/messages.json");
        // The user's list exists before the first start here. Seeding must leave it alone: were it
        // replaced by the installed one, the label would show John 3:16.
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write(R"([{"verse": "Romans 8:28"}])");
        // Closing flushes the list to disk before the window reads it.
        list.close();
        auto w = make_window(false);
        QVERIFY2(verse_label(*w)->text().startsWith("All things work together for good"),
                 qPrintable(verse_label(*w)->text()));
        install_untouched();
    }

    void translations_in_the_users_data_dir_are_found()
    {
        // The file base becomes the name in the dropdown, so web.json is chosen as WEB below.
        write_user_file("web.json", translation("God loved the world so much"));
        // The user's copy of a file base replaces the installed one.
        write_user_file("kjv.json", translation("The user's own kjv.json"));
        lock_install();
        auto w = make_window(false);
        QVERIFY2(verse_label(*w)->text().startsWith("The user's own kjv.json"),
                 qPrintable(verse_label(*w)->text()));
        version_dropdown(*w)->setCurrentText("WEB");
        QVERIFY2(verse_label(*w)->text().startsWith("God loved the world so much"),
                 qPrintable(verse_label(*w)->text()));
        // Switching the version saves the settings, and they have to land in the user's copy.
        QVERIFY(user_config("settings.json").contains("\"default_bible_version\": \"WEB\""));
        install_untouched();
    }

    void pictures_in_the_users_data_dir_join_the_installed_ones()
    {
        write_picture("bg_installed.jpeg", 64, 48, Qt::blue);
        QVERIFY(QDir().mkpath(user->data()));
        QImage red(64, 48, QImage::Format_RGB888);
        red.fill(Qt::red);
        // Goes straight into the user's directory, so that the two pictures lie in different
        // places.
        QVERIFY(red.save(user->data() + "/bg_mine.jpeg", "JPEG", 90));
        lock_install();
        auto w = make_window();
        QStringList files = Hooks::wallpaper_files(*w);
        // The test does not depend on the order in which the two directories are joined.
        files.sort();
        QCOMPARE(files, QStringList({"bg_installed.jpeg", "bg_mine.jpeg"}));
        // Each renders from where it lies (a picture that fails to load keeps
        // the one before), and the pick alternates between the two.
        QStringList seen;
        // Two rounds for two pictures: as the pick alternates, each name is seen once, in either
        // order.
        for (int i = 0; i < 2; ++i) {
            const QString name = Hooks::settings(*w).current_wallpaper.value_or(QString());
            // Any pixel would do, as the pictures are one plain colour. The limits of 200 and 60
            // leave room for JPEG losses.
            const QColor centre = wallpaper_label(*w)->pixmap().toImage().pixelColor(16, 12);
            QVERIFY2(name == "bg_mine.jpeg" ? centre.red() > 200 && centre.blue() < 60
                                            : centre.blue() > 200 && centre.red() < 60,
                     qPrintable(name + " " + centre.name()));
            seen << name;
            // Picks the picture for the next round; the one after the second round is not looked
            // at.
            generate_button(*w)->click();
        }
        seen.sort();
        QCOMPARE(seen, files);
        install_untouched();
    }

    void placeholder_documents_go_to_the_users_data_dir()
    {
        lock_install();
        QStringList opened;
        // Returning true reports the document as opened, so no outside program is started and the
        // path is merely noted.
        set_document_opener_hook([&](const QString& p, QString*) {
            opened << p;
            return true;
        });
        auto w = make_window();
        bool about = false;
        // Triggering the action opens a modal dialog and does not return until it closes, so the
        // work on the dialog is handed over as a second function.
        QVERIFY(drive_modal([&] { action(*w, "about_action")->trigger(); },
                            [&](QWidget* m) {
                                auto* d = qobject_cast<AboutDialog*>(m);
                                about = d != nullptr;
                                if (d) {
                                    d->open_file("manual.html");
                                    // Closes the dialog, which lets the trigger call above return.
                                    d->reject();
                                }
                            }));
        QVERIFY(about);
        const QString placeholder = user->data() + "/manual.html";
        QFile file(placeholder);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The install has no manual and cannot be given one, so a placeholder with this text is
        // written to the user's data directory.
        QCOMPARE(file.readAll(), QByteArray("Manual.html content goes here."));
        // The menu's Manual entry finds it there too.
        action(*w, "manual_action")->trigger();
        // The dialog and the menu have to arrive at the same file, hence the same path twice.
        QCOMPARE(opened, QStringList({placeholder, placeholder}));
        QVERIFY(messages.isEmpty());
        install_untouched();
    }
};

QTEST_MAIN(TestReadOnlyInstall)
#include "test_read_only_install.moc"
