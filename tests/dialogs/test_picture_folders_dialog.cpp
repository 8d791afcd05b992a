// The Picture Folders dialog: the choice it is given shows, Add (through the
// file-dialog seam), Remove and the checkbox change it, and OK hands it back
// while Cancel hands back nothing.
#include "dialogs/picture_folders_dialog.h"
#include "dialogs/prompts.h"
#include "tests/common/drive_modal.h"
#include "tests/common/find_part.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {

// Answers each folder dialog with the next of `answers`; records the captions.
struct FolderAnswers {
    // Taken from the front, one for each folder dialog; an empty string plays a cancelled one.
    QStringList answers;
    QStringList captions;
    prompts::Hooks hooks;

    // Hands out the address of a member and captures `this`, so the object has to stay where it
    // was built while its hooks are set.
    FolderAnswers()
    {
        hooks.file = [this](const QString& caption, const QString& filter) {
            captions << caption + "|" + filter;
            // takeFirst() needs a non-empty list, so once the answers run out any further dialog
            // counts as cancelled.
            return answers.isEmpty() ? QString() : answers.takeFirst();
        };
        prompts::set_hooks(&hooks);
    }
    ~FolderAnswers() { prompts::set_hooks(nullptr); }
};

QStringList shown(const QListWidget* list)
{
    QStringList rows;
    for (int row = 0; row < list->count(); ++row)
        rows << list->item(row)->text();
    return rows;
}

}  // namespace

class TestPictureFoldersDialog : public QObject {
    Q_OBJECT

private slots:
    void shows_the_choice_it_is_given()
    {
        const PictureFolderChoice given{{"/home/me/Pictures", "/srv/photos"}, false};
        PictureFoldersDialog dialog(given);
        dialog.show();
        // isVisible() is false for the children of a hidden dialog, so the empty note's check
        // below means something only once the window is up.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* list = part<QListWidget>(dialog, "picture_folders_list");
        QCOMPARE(shown(list), given.folders);
        QVERIFY(!part<QCheckBox>(dialog, "include_bundled_checkbox")->isChecked());
        QVERIFY(!part<QLabel>(dialog, "empty_note")->isVisible());
        QVERIFY(part<QPushButton>(dialog, "remove_folder_button")->isEnabled());
        QCOMPARE(dialog.choice(), given);
        for (const char* name :
             {"picture_folders_list", "add_folder_button", "remove_folder_button",
              "include_bundled_checkbox", "cancel_button", "ok_button"})
            QVERIFY2(!part<QWidget>(dialog, name)->accessibleName().isEmpty(), name);
    }

    void add_remove_and_the_checkbox_change_the_choice()
    {
        FolderAnswers folders;
        // Three answers for three clicks: a new folder with a trailing slash, a cancelled dialog,
        // and a folder the list already holds.
        folders.answers = {"/data/new/", "", "/home/me/Pictures"};
        PictureFoldersDialog dialog(PictureFolderChoice{{"/home/me/Pictures"}, true});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* list = part<QListWidget>(dialog, "picture_folders_list");
        auto* add = part<QPushButton>(dialog, "add_folder_button");
        auto* remove = part<QPushButton>(dialog, "remove_folder_button");

        // Added without its trailing slash, and selected.
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(shown(list), (QStringList{"/home/me/Pictures", "/data/new"}));
        QCOMPARE(list->currentRow(), 1);
        // Cancelled: nothing changes. Twice: only selected.
        QTest::mouseClick(add, Qt::LeftButton);
        // This click is answered with "/home/me/Pictures", already in row 0, so the selection goes
        // from row 1 to row 0 and the list keeps its two rows.
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(shown(list), (QStringList{"/home/me/Pictures", "/data/new"}));
        QCOMPARE(list->currentRow(), 0);
        // Three captions show that the cancelled and the duplicate click asked as well; nothing
        // after the "|" means that no filter was passed.
        QCOMPARE(folders.captions, QStringList(3, "Add a Picture Folder|"));

        // Row 0 is still current from the duplicate Add, so "/home/me/Pictures" is what goes.
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(shown(list), QStringList{"/data/new"});
        // Nothing is selected by hand in between: the dialog itself has to make the remaining row
        // current for this click to remove it.
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(list->count(), 0);
        QVERIFY(!remove->isEnabled());
        QVERIFY(part<QLabel>(dialog, "empty_note")->isVisible());

        part<QCheckBox>(dialog, "include_bundled_checkbox")->click();
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(dialog.choice(), (PictureFolderChoice{{}, false}));
    }

    void ok_hands_back_the_choice_and_cancel_nothing()
    {
        FolderAnswers folders;
        folders.answers = {"/data/more"};
        const PictureFolderChoice given{{"/a"}, true};
        std::optional<PictureFolderChoice> result;
        // The first callable blocks in edit() while the second presses the buttons, so `result` is
        // read once drive_modal has returned.
        QVERIFY(drive_modal([&] { result = PictureFoldersDialog::edit(given, nullptr); },
                            [](QWidget* dialog) {
                                part<QPushButton>(*dialog, "add_folder_button")->click();
                                part<QCheckBox>(*dialog, "include_bundled_checkbox")->click();
                                part<QPushButton>(*dialog, "ok_button")->click();
                            }));
        QCOMPARE(result, (PictureFolderChoice{{"/a", "/data/more"}, false}));

        // The first visit took its answer off the list, so the second needs a new one.
        folders.answers = {"/data/more"};
        // Filled beforehand, so that the empty result below has to come from Cancel and not from a
        // variable left unset.
        result = given;
        QVERIFY(drive_modal([&] { result = PictureFoldersDialog::edit(given, nullptr); },
                            [](QWidget* dialog) {
                                part<QPushButton>(*dialog, "add_folder_button")->click();
                                part<QPushButton>(*dialog, "cancel_button")->click();
                            }));
        QCOMPARE(result, std::nullopt);

        // Return accepts, also from the list.
        result.reset();
        QVERIFY(drive_modal([&] { result = PictureFoldersDialog::edit(given, nullptr); },
                            [](QWidget* dialog) {
                                auto* list = part<QListWidget>(*dialog, "picture_folders_list");
                                list->setFocus();
                                QTest::keyClick(list, Qt::Key_Return);
                            }));
        QCOMPARE(result, given);
    }
};

// The test class lives in a .cpp, so the moc output is included after it.
QTEST_MAIN(TestPictureFoldersDialog)
#include "test_picture_folders_dialog.moc"
