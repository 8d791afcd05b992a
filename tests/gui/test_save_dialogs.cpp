// The real save dialogs of the window: where they start, with a home folder
// of the test's own.
#include "dialogs/file_names.h"
#include "tests/gui/gui_test_base.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

namespace {
// Opens the window's own save dialogs, answers them, and checks the folder they start in, the name
// they suggest and the file that lands on disk. Before each test, init notes HOME, XDG_CONFIG_HOME
// and the current directory and points both variables at a fresh temporary home; cleanup puts all
// three back, the variables through restore. A window is made only after that, inside the test.
// dialog_start and save_typing each run one save through drive_modal and return what the dialog
// offered before it was answered.
void restore(const char* name, const QByteArray& value)
{
    // qgetenv returns a null array for an unset variable and an empty, non-null one for a variable
    // set to nothing, so isNull keeps the two apart where isEmpty would not.
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}
}  // namespace

class TestSaveDialogs : public GuiTestBase {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> home;
    // Null if the variable was not set before the test, which restore turns back into an unset
    // variable.
    QByteArray saved_home, saved_config;
    QString saved_cwd;

    QString in_home(const QString& name) const { return QDir(home->path()).filePath(name); }

    // Runs `save`, which opens a save dialog, and answers it with `answer`
    // (empty: cancel). The folder the dialog started in, or "none".
    QString dialog_start(VerseWindow& w, const QString& save, const QString& answer)
    {
        // Kept if no file dialog reaches the second lambda, so the caller's comparison with a
        // folder fails and shows "none".
        QString started = "none";
        drive_modal(
            [&] {
                if (save == "screenshot")
                    QTest::mouseClick(save_button(w), Qt::LeftButton);
                else
                    action(w, "export_current_action")->trigger();
            },
            [&](QWidget* modal) {
                // Another modal, such as a message box, casts to null and is not answered here.
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                if (!dialog)
                    return;
                // Read before the dialog is answered, because the answer may name a file in a
                // different folder.
                started = dialog->directory().absolutePath();
                if (answer.isEmpty()) {
                    dialog->reject();
                    return;
                }
                // Typed into the name field, as a user would.
                auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
                // fileNameEdit is the object name inside Qt's own dialog widget; a native platform
                // dialog has no such child.
                if (!name)
                    return;
                name->setText(answer);
                QTest::keyClick(name, Qt::Key_Return);
            });
        return started;
    }

    // Opens the save dialog of `save` and types `typed` into its name
    // field; the name it suggested, or "none" when no dialog came.
    QString save_typing(VerseWindow& w, const QString& save, const QString& typed)
    {
        QString suggested = "none";
        drive_modal(
            [&] {
                // Matches both "screenshot png" and "screenshot jpg". The format is not chosen
                // here but comes from the settings the test wrote before making its window.
                if (save.startsWith("screenshot"))
                    QTest::mouseClick(save_button(w), Qt::LeftButton);
                else
                    action(w,
                           save == "current verse" ? "export_current_action" : "export_all_action")
                        ->trigger();
            },
            [&](QWidget* modal) {
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                auto* name = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
                if (!name)
                    return;
                // The suggestion has to be read first, since setText replaces it.
                suggested = name->text();
                name->setText(typed);
                QTest::keyClick(name, Qt::Key_Return);
            });
        return suggested;
    }

private slots:
    void init()
    {
        reset_app_dir();
        write_fixture_translation("kjv");
        write_settings();
        write_verse_list({"John 3:16"});
        saved_cwd = QDir::currentPath();
        saved_home = qgetenv("HOME");
        saved_config = qgetenv("XDG_CONFIG_HOME");
        // Assigning the new folder destroys the previous test's QTemporaryDir, which removes that
        // folder from disk.
        home = std::make_unique<QTemporaryDir>();
        QVERIFY(home->isValid());
        qputenv("HOME", QFile::encodeName(home->path()));
        // On Linux, QStandardPaths looks in this folder for user-dirs.dirs, so the real user's
        // configuration could otherwise move Pictures and Documents out of the test's home.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(in_home(".config")));
        // Pictures and Documents are the expected first folders; elsewhere lies outside both, so a
        // remembered folder cannot be mistaken for a standard one.
        for (const char* folder : {"Pictures", "Documents", "elsewhere"})
            QVERIFY(QDir(home->path()).mkpath(folder));
        use_real_file_dialogs();
    }

    void cleanup()
    {
        restore("HOME", saved_home);
        restore("XDG_CONFIG_HOME", saved_config);
        QDir::setCurrent(saved_cwd);
    }

    // The two rows swap roles: the kind in "save" writes a file to elsewhere, then the kind in
    // "other" must still start in its own standard folder.
    void start_in_the_users_folder_then_the_last_one_data()
    {
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("standard");
        QTest::addColumn<QString>("other_standard");
        QTest::newRow("screenshot") << "screenshot"
                                    << "spreadsheet"
                                    << "verse.png"
                                    << "Pictures"
                                    << "Documents";
        QTest::newRow("spreadsheet") << "spreadsheet"
                                     << "screenshot"
                                     << "verse.xlsx"
                                     << "Documents"
                                     << "Pictures";
    }

    void start_in_the_users_folder_then_the_last_one()
    {
        QFETCH(QString, save);
        QFETCH(QString, other);
        QFETCH(QString, file);
        QFETCH(QString, standard);
        QFETCH(QString, other_standard);
        // Started from the application directory, which must not be offered.
        QVERIFY(QDir::setCurrent(dir->path()));
        auto w = make_window();

        const QString saved = in_home("elsewhere/" + file);
        // The answer is an absolute path, so the file leaves the starting folder. In the
        // screenshot row the dialog starts in Pictures and writes elsewhere/verse.png.
        QCOMPARE(dialog_start(*w, save, saved), in_home(standard));
        QTRY_VERIFY(QFile::exists(saved));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].icon, QMessageBox::Information);

        // An empty answer cancels, so this only reads the starting folder, now that of the last
        // save.
        QCOMPARE(dialog_start(*w, save, QString()), in_home("elsewhere"));
        // The other kind keeps its own folder.
        QCOMPARE(dialog_start(*w, other, QString()), in_home(other_standard));
        // Still the one message from the real save: neither cancelled dialog added another.
        QCOMPARE(messages.size(), 1);
    }

    void suggested_names_and_suffixes_data()
    {
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("suggested");  // a pattern
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");  // in the folder the dialog starts in
        const QString shot = "Nalemi screenshot \\d{4}-\\d\\d-\\d\\d \\d\\d\\.\\d\\d";
        QTest::newRow("screenshot, PNG") << "screenshot png" << shot + "\\.png"
                                         << "shot1"
                                         << "Pictures/shot1.png";
        QTest::newRow("screenshot, JPEG") << "screenshot jpg" << shot + "\\.jpg"
                                          << "shot1"
                                          << "Pictures/shot1.jpg";
        // The typed extension wins over the configured one for the name only; the test then finds
        // PNG data in shot1.jpeg.
        QTest::newRow("screenshot with an extension, as typed")
            << "screenshot png" << shot + "\\.png"
            << "shot1.jpeg"
            << "Pictures/shot1.jpeg";
        // The verse is John 3:16 from init, with a dot in place of the colon in the file name.
        QTest::newRow("current verse") << "current verse"
                                       << "John 3\\.16\\.xlsx"
                                       << "cur"
                                       << "Documents/cur.xlsx";
        QTest::newRow("all verses") << "all verses"
                                    << "Nalemi verses\\.xlsx"
                                    << "all"
                                    << "Documents/all.xlsx";
    }

    void suggested_names_and_suffixes()
    {
        QFETCH(QString, save);
        QFETCH(QString, suggested);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        if (save == "screenshot jpg")
            write_settings("  \"default_image_format\": \"jpg\"");
        auto w = make_window();
        // The two times bracket the dialog because the minute can change in between. With before
        // at 13.45 and after at 13.46, a name carrying either minute passes.
        const QDateTime before = QDateTime::currentDateTime();
        const QString offered = save_typing(*w, save, typed);
        const QDateTime after = QDateTime::currentDateTime();
        QVERIFY2(QRegularExpression("^" + suggested + "$").match(offered).hasMatch(),
                 qPrintable(offered));
        // The time of the save, to the minute.
        if (save.startsWith("screenshot"))
            QVERIFY2(offered.startsWith(file_names::screenshot(before, "").chopped(1)) ||
                         offered.startsWith(file_names::screenshot(after, "").chopped(1)),
                     qPrintable(offered));
        QTRY_VERIFY2(QFile::exists(in_home(written)), qPrintable(in_home(written)));
        // For "shot1" this is Pictures/shot1, which must not exist beside Pictures/shot1.png. For
        // "shot1.jpeg" it equals the written name, so the check is skipped.
        const QString as_typed = QFileInfo(written).path() + "/" + typed;
        if (as_typed != written)
            QVERIFY(!QFile::exists(in_home(as_typed)));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].icon, QMessageBox::Information);
        // What the format says, whatever the name.
        if (save.startsWith("screenshot"))
            QCOMPARE(QImageReader(in_home(written)).format(),
                     QByteArray(save.endsWith("png") ? "png" : "jpeg"));
        else
            QVERIFY(QFile(in_home(written)).open(QIODevice::ReadOnly));
    }
};

QTEST_MAIN(TestSaveDialogs)
#include "test_save_dialogs.moc"
