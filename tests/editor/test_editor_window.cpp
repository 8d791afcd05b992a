// The editor window driven through its widgets, with its message boxes answered here.
#include "dialogs/prompts.h"
#include "editor/editor_window.h"
#include "editor/entry_status.h"
#include "editor/preview_panel.h"
#include "editor/verse_list_file.h"
#include "editor/verse_list_model.h"
#include "editor/verse_list_view.h"
#include "tests/common/drive_modal.h"
#include "tests/common/read_only_install.h"
#include "tests/common/write_failures.h"
#include "tests/editor/editor_fixtures.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// One question that reached the hook, kept so a test can check it after the window has already had
// its answer. The box title is not recorded.
struct Prompt {
    QMessageBox::Icon icon;
    QString text;
    QMessageBox::StandardButtons buttons;
};

// What a real message box offered, and whether the wanted button was there.
struct Box {
    // Stays empty when no message box was seen, which a test can use as proof that none appeared.
    QString text;
    QStringList labels;
    bool clicked = false;
};

// Clicks the button labelled label in a real message box, and keeps what the
// box offered; a box without that button is closed rather than left open.
std::function<void(QWidget*)> click_in_box(const QString& label, Box* seen)
{
    // The label is copied but seen is kept as a pointer, so the Box must outlive the modal loop
    // that runs this function.
    return [label, seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        // Some other modal widget is closed so that its event loop can end. The Box is left
        // untouched, so clicked stays false and the test fails on that instead of hanging.
        if (!box) {
            modal->close();
            return;
        }
        seen->text = box->text();
        QAbstractButton* wanted = nullptr;
        for (QAbstractButton* b : box->buttons()) {
            // Qt marks keyboard mnemonics with an ampersand, so "&Reload" has to become "Reload"
            // before it can match. text() returns a copy, so the button keeps its mnemonic.
            seen->labels << b->text().remove(QLatin1Char('&'));
            if (seen->labels.back() == label)
                wanted = b;
        }
        // Recorded before the click, which can end the box's event loop. Neither the box nor its
        // buttons are touched after that.
        seen->clicked = wanted != nullptr;
        if (wanted)
            wanted->click();
        else
            box->reject();
    };
}

}  // namespace

// Each test run works in its own temporary directory: init writes two translations and the
// settings, the test adds a messages.json and drives a window on it, then checks the model, the
// widgets and the bytes on disk. Message boxes are handled in one of two ways. Windows from
// make_window answer through the hook, while windows built directly show real boxes, which
// drive_modal and click_in_box handle. Qt Test calls init and cleanup around each data row, and
// takes the rows from the slot with the same name plus _data.
class TestEditorWindow : public QObject {
    Q_OBJECT
private:
    // Replaced by init, at which point the directory of the previous run is removed. Windows are
    // locals of the tests, so they are gone by then.
    std::unique_ptr<QTemporaryDir> dir;
    // The questions in the order they were asked, so an index such as prompts[1] means the second
    // box of that test.
    QList<Prompt> prompts;
    // Read when a question is asked, not when the window is made. NoButton suits the tests that
    // expect no question.
    QMessageBox::StandardButton prompt_answer = QMessageBox::NoButton;
    ::prompts::Hooks hooks;

    // A window whose boxes are answered with prompt_answer and recorded.
    std::unique_ptr<EditorWindow> make_window()
    {
        // The hook is registered by address and its function captures this, so it lives in a
        // member that outlasts the window using it. A local here would dangle as soon as
        // make_window returned.
        hooks.question = [this](QMessageBox::Icon icon, const QString&, const QString& text,
                                QMessageBox::StandardButtons buttons) {
            prompts.append({icon, text, buttons});
            return prompt_answer;
        };
        ::prompts::set_hooks(&hooks);
        // The hook is set first, so that a box raised during construction would be answered as
        // well.
        return std::make_unique<EditorWindow>(dir->path());
    }
    // Reads the file afresh on each call, and from the test directory even when the window edits a
    // copy elsewhere.
    QByteArray messages() const
    {
        return fixtures::read_file(dir->path(), QStringLiteral("messages.json"));
    }
    // Finds the button by its object name, not by its caption. The result is null if no child of
    // the window carries that name.
    QPushButton* button(EditorWindow& w, const char* name)
    {
        return w.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // Item views make the in-place editor a child of their viewport, so this is null while no row
    // has been opened for editing. A closed editor is deleted later by the event loop and can
    // still be found for a moment, which is why callers also accept a hidden one.
    static QLineEdit* open_editor(EditorWindow& w)
    {
        return w.list_view()->viewport()->findChild<QLineEdit*>();
    }

private slots:
    // A failed check here makes Qt Test skip the test function, so a test can rely on these three
    // files being present.
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        QVERIFY(
            fixtures::write_file(dir->path(), QStringLiteral("kjv.json"), fixtures::KJV_FIXTURE));
        QVERIFY(
            fixtures::write_file(dir->path(), QStringLiteral("web.json"), fixtures::WEB_FIXTURE));
        // Makes KJV the translation a window starts with. The tests that compare passage text
        // depend on it.
        QVERIFY(fixtures::write_file(dir->path(), QStringLiteral("settings.json"),
                                     R"({"default_bible_version": "KJV"})"));
        // One object serves all the tests, so what an earlier one recorded or answered has to be
        // cleared here.
        prompts.clear();
        prompt_answer = QMessageBox::NoButton;
        // Real boxes unless the test makes its window with make_window.
        ::prompts::set_hooks(nullptr);
    }
    // Runs after a failed test too, so the hook does not stay set once a test has ended.
    void cleanup() { ::prompts::set_hooks(nullptr); }

    void add_entry_and_save()
    {
        // The extra key "added_by" is there to show that a save carries over keys beyond the verse
        // itself.
        QVERIFY(fixtures::write_file(dir->path(), QStringLiteral("messages.json"),
                                     R"([{"verse": "John 3:16", "added_by": "me"}])"));
        auto w = make_window();
        QVERIFY(w->open_list());
        w->show();
        // The typed keys need the window to be active, so that focus can move into the in-place
        // editor.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QCOMPARE(w->windowTitle(), QStringLiteral("Edit Verses | Nalemi"));

        // Add inserts a row and opens its editor within the click, so the editor can be looked up
        // on the next line without waiting.
        QTest::mouseClick(button(*w, "add_button"), Qt::LeftButton);
        QLineEdit* editor = open_editor(*w);
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("Psalm 23:1"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor goes away through the event loop, so the check is retried until it is gone or
        // hidden.
        QTRY_VERIFY(!open_editor(*w) || !open_editor(*w)->isVisible());
        QCOMPARE(w->list_model()->rowCount(), 2);
        // The trailing asterisk marks unsaved changes. It has to appear after the edit and go away
        // after the save.
        QCOMPARE(w->windowTitle(), QStringLiteral("Edit Verses | Nalemi*"));
        QCOMPARE(w->preview()->passage_text(), QStringLiteral("The LORD is my shepherd."));

        QTest::mouseClick(button(*w, "save_button"), Qt::LeftButton);
        QVERIFY(prompts.isEmpty());
        QCOMPARE(w->windowTitle(), QStringLiteral("Edit Verses | Nalemi"));
        // The whole file is compared, which fixes the indentation, the order of the keys and the
        // final newline. The new entry has just its verse, with no "added_by" made up for it.
        QCOMPARE(messages(), QByteArray(R"([
  {
    "verse": "John 3:16",
    "added_by": "me"
  },
  {
    "verse": "Psalm 23:1"
  }
]
)"));
    }

    // Escape right after Add leaves no blank entry behind.
    void escape_after_add_takes_it_back()
    {
        QVERIFY(fixtures::write_file(dir->path(), QStringLiteral("messages.json"),
                                     R"([{"verse": "John 3:16"}])"));
        auto w = make_window();
        QVERIFY(w->open_list());
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w->list_view(), Qt::Key_N, Qt::ControlModifier);
        // The blank row is already in the model while its editor is open, so Escape has to remove
        // it and not merely close the editor.
        QCOMPARE(w->list_model()->rowCount(), 2);
        QLineEdit* editor = open_editor(*w);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Escape);

        // The row is taken back once the editor's closing has been handled, which may need a turn
        // of the event loop.
        QTRY_COMPARE(w->list_model()->rowCount(), 1);
        QVERIFY(!w->list_model()->is_modified());
        // The withdrawn row must not remain as a redo step, or Redo would bring the blank entry
        // back.
        QVERIFY(!button(*w, "redo_button")->isEnabled());
    }

    void keyboard_moves_removes_and_undoes()
    {
        // Each verse starts with a different letter, so the order of the rows can be checked as a
        // short string such as "BAC".
        QVERIFY(fixtures::write_file(
            dir->path(), QStringLiteral("messages.json"),
            R"([{"verse": "A 1:1"}, {"verse": "B 1:1"}, {"verse": "C 1:1"}])"));
        auto w = make_window();
        QVERIFY(w->open_list());
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        VerseListView* view = w->list_view();
        view->setFocus();
        view->setCurrentIndex(w->list_model()->index(0));
        VerseListModel* model = w->list_model();
        // Reads the model at each call, so the same lambda serves before and after every key
        // press.
        auto order = [model] {
            QStringList s;
            for (int r = 0; r < model->rowCount(); ++r)
                s << model->verse_at(r).left(1);
            return s.join(QString());
        };
        QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(order(), QStringLiteral("BAC"));
        QCOMPARE(view->currentIndex().row(), 1);  // the selection travels with the entry
        QVERIFY(button(*w, "up_button")->isEnabled());
        QTest::keyClick(view, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(order(), QStringLiteral("ABC"));
        QVERIFY(!button(*w, "up_button")->isEnabled());  // now at the top
        // A moves down again, giving BAC with A selected in row 1, so Delete leaves BC.
        QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_Delete);
        QCOMPARE(order(), QStringLiteral("BC"));
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(order(), QStringLiteral("BAC"));
        // Four steps were made: down, up, down and delete. The delete is already undone, so three
        // more undos go from BAC through ABC and BAC to ABC. Each move must therefore be a step of
        // its own, not merged with its neighbour.
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(order(), QStringLiteral("ABC"));
        // Undoing everything returns to the state that was loaded, which counts as unmodified.
        QVERIFY(!model->is_modified());

        // F2 edits in place.
        view->setCurrentIndex(model->index(2));
        QTest::keyClick(view, Qt::Key_F2);
        QLineEdit* editor = open_editor(*w);
        QVERIFY(editor);
        // Selecting the old text first makes the typed verse replace it, whatever the editor
        // selected when it opened.
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("John 3:16"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(model->verse_at(2), QStringLiteral("John 3:16"));
    }

    // Add runs while the modifier that reached it is still down; that must
    // not extend the selection, or the next step also acts on the old row.
    void add_selects_only_the_new_row_data()
    {
        // B in row 1 is selected at the start, so the new verse J lands in row 2 and gives ABJCD.
        // From there Delete gives ABCD, up gives AJBCD and down gives ABCJD. If B were still
        // selected too, Delete would give ACD.
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("then");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Ctrl+N, Delete") << "ctrl+n"
                                        << "delete"
                                        << "ABCD";
        QTest::newRow("Ctrl+N, Move Up") << "ctrl+n"
                                         << "up"
                                         << "AJBCD";
        QTest::newRow("Ctrl+N, Move Down") << "ctrl+n"
                                           << "down"
                                           << "ABCJD";
        QTest::newRow("Ctrl+click on Add, Delete") << "ctrl+click"
                                                   << "delete"
                                                   << "ABCD";
        QTest::newRow("Shift+click on Add, Move Up") << "shift+click"
                                                     << "up"
                                                     << "AJBCD";
    }

    void add_selects_only_the_new_row()
    {
        QFETCH(QString, trigger);
        QFETCH(QString, then);
        QFETCH(QString, expected);
        QVERIFY(fixtures::write_file(
            dir->path(), QStringLiteral("messages.json"),
            R"([{"verse": "A 1:1"}, {"verse": "B 1:1"}, {"verse": "C 1:1"}, {"verse": "D 1:1"}])"));
        auto w = make_window();
        QVERIFY(w->open_list());
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        VerseListModel* model = w->list_model();
        VerseListView* view = w->list_view();
        view->setFocus();
        // A real click selects B, so the view also has the starting point that a later Ctrl or
        // Shift selection would extend from.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view->visualRect(model->index(1)).center());
        QCOMPARE(view->selected_rows(), std::vector<int>{1});

        // The shortcut and the button are both tried because each reaches Add with a modifier key
        // held down.
        if (trigger == QLatin1String("ctrl+n"))
            QTest::keyClick(view, Qt::Key_N, Qt::ControlModifier);
        else
            QTest::mouseClick(button(*w, "add_button"), Qt::LeftButton,
                              trigger == QLatin1String("ctrl+click") ? Qt::ControlModifier
                                                                     : Qt::ShiftModifier);
        QCOMPARE(model->rowCount(), 5);
        QLineEdit* editor = open_editor(*w);
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("John 3:16"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!open_editor(*w) || !open_editor(*w)->isVisible());
        // Both the selection and the current row must be the new entry alone, since the next key
        // acts on them.
        QCOMPARE(view->selected_rows(), std::vector<int>{2});
        QCOMPARE(view->currentIndex().row(), 2);

        if (then == QLatin1String("delete"))
            QTest::keyClick(view, Qt::Key_Delete);
        else
            QTest::keyClick(view, then == QLatin1String("up") ? Qt::Key_Up : Qt::Key_Down,
                            Qt::ControlModifier);
        QString order;
        for (int r = 0; r < model->rowCount(); ++r)
            order += model->verse_at(r).left(1);
        QCOMPARE(order, expected);
    }

    // Editor A saves a verse, then editor B saves another: B must not drop
    // A's verse without asking.
    void second_editor_asks_before_overwriting_data()
    {
        // saved is what B's save returns, file_has is the file afterwards and list_of_b is what B
        // then shows. Reload counts as not saved, because B takes A's list and its own Psalm 23:1
        // is dropped. Cancel leaves the two lists different.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("file_has");
        QTest::addColumn<QString>("list_of_b");
        QTest::newRow("Overwrite") << "Overwrite" << true << "A 1:1,B 1:1,Psalm 23:1"
                                   << "A 1:1,B 1:1,Psalm 23:1";
        QTest::newRow("Reload") << "Reload" << false << "A 1:1,B 1:1,John 3:16"
                                << "A 1:1,B 1:1,John 3:16";
        QTest::newRow("Cancel") << "Cancel" << false << "A 1:1,B 1:1,John 3:16"
                                << "A 1:1,B 1:1,Psalm 23:1";
    }

    void second_editor_asks_before_overwriting()
    {
        QFETCH(QString, answer);
        QFETCH(bool, saved);
        QFETCH(QString, file_has);
        QFETCH(QString, list_of_b);
        QVERIFY(fixtures::write_file(dir->path(), QStringLiteral("messages.json"),
                                     R"([{"verse": "A 1:1"}, {"verse": "B 1:1"}])"));
        // Built without make_window, so no hook is set and the real box appears. That lets the
        // test check the button labels the user would see.
        EditorWindow a(dir->path());
        EditorWindow b(dir->path());
        QVERIFY(a.open_list());
        QVERIFY(b.open_list());
        a.show();
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        auto verses = [](const VerseListModel& model) {
            QStringList list;
            for (int r = 0; r < model.rowCount(); ++r)
                list << model.verse_at(r);
            return list.join(QLatin1Char(','));
        };

        // Both lists had two entries when opened, so A and B each append at row 2 without knowing
        // of the other.
        a.list_model()->add_entry(2, QStringLiteral("John 3:16"));
        {
            // A box here would be cancelled and leave its text behind, so the empty text below
            // shows that A was not asked.
            Box unexpected;
            bool a_saved = false;
            drive_modal([&] { a_saved = a.save(); },
                        click_in_box(QStringLiteral("Cancel"), &unexpected));
            QVERIFY(a_saved);  // nothing changed under A
            QVERIFY(unexpected.text.isEmpty());
        }
        b.list_model()->add_entry(2, QStringLiteral("Psalm 23:1"));
        Box box;
        // Starts as the opposite of the expected result, so a save that did not run cannot pass
        // the comparison.
        bool b_saved = !saved;
        drive_modal([&] { b_saved = b.save(); }, click_in_box(answer, &box));
        QCOMPARE(b_saved, saved);
        QVERIFY(box.clicked);
        QVERIFY(box.text.startsWith(QStringLiteral("messages.json has changed")));
        QCOMPARE(box.labels.size(), 3);
        // The order is not checked, since Qt arranges dialog buttons differently from platform to
        // platform.
        for (const char* label : {"Overwrite", "Reload", "Cancel"})
            QVERIFY2(box.labels.contains(QLatin1String(label)), label);

        // A separate model reads the file, so the check does not rely on what either window
        // believes it saved.
        VerseListModel on_disk;
        QCOMPARE(on_disk.load(QDir(dir->path()).filePath(QStringLiteral("messages.json"))).status,
                 VerseListModel::LoadStatus::Loaded);
        QCOMPARE(verses(on_disk), file_has);
        QCOMPARE(verses(*b.list_model()), list_of_b);
        // Overwrite and Reload both leave B's list equal to the file. After Cancel the list still
        // holds a verse the file lacks, so it stays modified.
        QCOMPARE(b.list_model()->is_modified(), answer == QLatin1String("Cancel"));
        QCOMPARE(b.windowTitle().endsWith(QLatin1Char('*')), answer == QLatin1String("Cancel"));
        // Overwriting is news to A in turn; the other answers leave A's save in place.
        QCOMPARE(a.list_model()->changed_on_disk(), answer == QLatin1String("Overwrite"));
    }

    // A drop on the lower half of a row puts the dragged rows after it.
    void drop_moves_rows()
    {
        QVERIFY(fixtures::write_file(
            dir->path(), QStringLiteral("messages.json"),
            R"([{"verse": "A 1:1"}, {"verse": "B 1:1"}, {"verse": "C 1:1"}])"));
        auto w = make_window();
        QVERIFY(w->open_list());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        VerseListModel* model = w->list_model();
        VerseListView* view = w->list_view();
        // mimeData hands ownership to the caller, and the drag events below merely point at the
        // data, so it must live until the drop is done.
        std::unique_ptr<QMimeData> data(model->mimeData({model->index(0)}));
        const QRect target = view->visualRect(model->index(1));
        // Just above the bottom edge of B's row, which means after B. Dropping A there turns ABC
        // into BAC, while a point in the upper half would ask for a place before B.
        const QPoint at(target.center().x(), target.bottom() - 1);
        // Enter, move and drop go to the viewport in the order a real drag sends them, because a
        // view settles the drop position while the drag moves.
        QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        QDropEvent drop(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(model->verse_at(0), QStringLiteral("B 1:1"));
        QCOMPARE(model->verse_at(1), QStringLiteral("A 1:1"));
        // The drop has to be a step on the undo stack like the keyboard moves.
        QVERIFY(model->undo_stack()->canUndo());
    }

    void preview_follows_translation()
    {
        // John 3:17 is found in the KJV fixture but not in the WEB one, so changing the
        // translation alone changes the status of row 0.
        QVERIFY(fixtures::write_file(dir->path(), QStringLiteral("messages.json"),
                                     R"([{"verse": "John 3:17"}, {"verse": "Psalm 23"}])"));
        auto w = make_window();
        QVERIFY(w->open_list());
        QCOMPARE(w->preview()->current_version(), QStringLiteral("KJV"));  // from settings.json
        // No row was selected by the test, so opening the list must itself put the first entry in
        // the preview.
        QCOMPARE(w->preview()->passage_text(),
                 QStringLiteral("For God sent not his Son to condemn."));
        QCOMPARE(w->list_model()->status_at(0), EntryStatus::Ok);

        w->select_translation(QStringLiteral("WEB"));
        QCOMPARE(w->list_model()->status_at(0), EntryStatus::PassageNotFound);
        QVERIFY(w->preview()->status_text().startsWith(QStringLiteral("Passage not found")));

        w->list_view()->setCurrentIndex(w->list_model()->index(1));
        QVERIFY(w->preview()->status_text().startsWith(QStringLiteral("No chapter")));
        // A failed lookup must leave the passage empty, so that no earlier text stands under the
        // wrong reference.
        QVERIFY(w->preview()->passage_text().isEmpty());
    }

    void unparsable_file_data()
    {
        // Held as int, which a test column takes without registering a type, and cast back to a
        // button in the test.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("opened");
        QTest::newRow("keep the file") << int(QMessageBox::No) << false;
        QTest::newRow("start a new list") << int(QMessageBox::Yes) << true;
    }

    void unparsable_file()
    {
        QFETCH(int, answer);
        QFETCH(bool, opened);
        // The text breaks off inside the second entry, so the first entry alone would parse. The
        // window must ask about the file as a whole and not quietly keep part of it.
        const QByteArray broken = R"([{"verse": "John 3:16"}, {"verse": )";
        QVERIFY(fixtures::write_file(dir->path(), QStringLiteral("messages.json"), broken));
        prompt_answer = static_cast<QMessageBox::StandardButton>(answer);
        auto w = make_window();
        QCOMPARE(w->open_list(), opened);
        QCOMPARE(prompts.size(), 1);
        QCOMPARE(prompts[0].buttons, QMessageBox::Yes | QMessageBox::No);
        // Opening leaves the file's bytes alone whichever answer is given. Even Yes just adds a
        // backup, and the file is replaced at the next save.
        QCOMPARE(messages(), broken);
        const QByteArray backup =
            fixtures::read_file(dir->path(), QStringLiteral("messages.json.bak"));
        if (!opened) {
            QVERIFY(backup.isEmpty());
            return;
        }
        QCOMPARE(backup, broken);
        QCOMPARE(w->list_model()->rowCount(), 0);
        w->list_model()->add_entry(0, QStringLiteral("John 3:16"));
        QVERIFY(w->save());
        QVERIFY(parse_verse_list(messages()).ok);
        // The save must not refresh the backup, or the damaged text the user may still want to
        // rescue would be lost.
        QCOMPARE(fixtures::read_file(dir->path(), QStringLiteral("messages.json.bak")), broken);
    }

    void unreadable_file_is_not_touched()
    {
        // A directory under the file's name exists but cannot be read as a file, whatever rights
        // the test runs with.
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("messages.json")));
        prompt_answer = QMessageBox::Ok;
        auto w = make_window();
        QVERIFY(!w->open_list());
        QCOMPARE(prompts.size(), 1);
        QCOMPARE(prompts[0].icon, QMessageBox::Warning);
        QVERIFY(prompts[0].text.startsWith(QStringLiteral("messages.json could not be opened")));
        // The refused open must not have removed or replaced what stands under that name.
        QVERIFY(QFileInfo(QDir(dir->path()).filePath(QStringLiteral("messages.json"))).isDir());
    }

    void close_with_changes_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("written");
        // closes is what close() returns, and written says whether the new verse reaches the file.
        // Cancel refuses the close and leaves the file as it was.
        QTest::newRow("save") << int(QMessageBox::Save) << true << true;
        QTest::newRow("discard") << int(QMessageBox::Discard) << true << false;
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << false << false;
    }

    void close_with_changes()
    {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        QFETCH(bool, written);
        const QByteArray original = "[{\"verse\": \"John 3:16\"}]";
        QVERIFY(fixtures::write_file(dir->path(), QStringLiteral("messages.json"), original));
        prompt_answer = static_cast<QMessageBox::StandardButton>(answer);
        auto w = make_window();
        QVERIFY(w->open_list());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));

        // Closing hides the window but the object lives on, so the same window can be shown again
        // for the second half.
        QVERIFY(w->close());  // nothing changed: no question
        QVERIFY(prompts.isEmpty());
        w->show();
        w->list_model()->set_verse(0, QStringLiteral("John 3:17"));
        QCOMPARE(w->close(), closes);
        QCOMPARE(prompts.size(), 1);
        QCOMPARE(prompts[0].buttons,
                 QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        QCOMPARE(messages().contains("John 3:17"), written);
        // Comparing all the bytes also catches a rewrite that keeps the verse but changes the
        // layout.
        if (!written)
            QCOMPARE(messages(), original);
    }

    // Beside a read-only install the editor edits the user's copy, the one
    // the window reads, and previews in the user's chosen translation.
    void read_only_install_edits_the_users_copy()
    {
        QVERIFY(fixtures::write_file(dir->path(), QStringLiteral("messages.json"),
                                     R"([{"verse": "John 3:16"}])"));
        const QByteArray installed = messages();
        UserDirs user;
        QVERIFY(QDir().mkpath(user.config()));
        // The user's settings name WEB while those beside the install name KJV, so the translation
        // shown reveals which settings were read.
        QVERIFY(fixtures::write_file(user.config(), QStringLiteral("settings.json"),
                                     R"({"default_bible_version": "WEB"})"));
        // Taken after the install's files are written, because nothing can be added to the
        // directory once it is locked.
        ReadOnlyDir lock(dir->path());
        // Permissions do not bind every account, an administrator's for example, and then the test
        // would prove nothing.
        if (!lock.ok())
            QSKIP("the directory cannot be made read-only here");
        // The names are compared again at the end, to show that no backup or temporary file was
        // left beside the install.
        const QStringList names = lock.entries();

        auto w = make_window();
        QVERIFY(w->open_list());
        QCOMPARE(w->messages_path(), user.config() + QStringLiteral("/messages.json"));
        // No messages.json was written to the user's directory by this test, so this one entry
        // must come from the installed list.
        QCOMPARE(w->list_model()->rowCount(), 1);
        QCOMPARE(w->preview()->current_version(), QStringLiteral("WEB"));
        w->list_model()->add_entry(1, QStringLiteral("Psalm 23:1"));
        QVERIFY(w->save());
        QVERIFY(prompts.isEmpty());
        QVERIFY(fixtures::read_file(user.config(), QStringLiteral("messages.json"))
                    .contains("Psalm 23:1"));
        QCOMPARE(messages(), installed);
        QCOMPARE(lock.entries(), names);
    }

    // A save that fails says so and keeps the window open with its changes.
    void failed_save_on_close_keeps_window()
    {
        // make_window gives one answer to everything, but this test needs two: Save when asked
        // about the changes, then Ok to the notice that the save failed. The buttons offered tell
        // them apart.
        hooks.question = [this](QMessageBox::Icon icon, const QString&, const QString& text,
                                QMessageBox::StandardButtons buttons) {
            prompts.append({icon, text, buttons});
            return buttons.testFlag(QMessageBox::Save) ? QMessageBox::Save : QMessageBox::Ok;
        };
        ::prompts::set_hooks(&hooks);
        // The directory does not exist. A missing file opens as an empty list without a question,
        // but a save then has nowhere to write.
        auto w = std::make_unique<EditorWindow>(dir->path() + QStringLiteral("/missing_dir"));
        QVERIFY(w->open_list());
        w->show();
        w->list_model()->add_entry(0, QStringLiteral("John 3:16"));
        QVERIFY(!w->close());
        // The first prompt asks about the changes and the second reports the failure. Close must
        // then be refused, or the unsaved verse would be lost.
        QCOMPARE(prompts.size(), 2);
        QCOMPARE(prompts[1].icon, QMessageBox::Warning);
        QVERIFY(prompts[1].text.startsWith(QStringLiteral("Could not save messages.json")));
        QVERIFY(w->list_model()->is_modified());
    }

    // A save that fails part-way (a size limit, a full disk) keeps the file's
    // bytes, leaves no temporary file, says why, and never says "Saved".
    void failed_write_keeps_the_file_data()
    {
        QTest::addColumn<bool>("full_disk");  // else a file size limit
        QTest::newRow("size limit") << false;
        QTest::newRow("full disk") << true;
    }
    void failed_write_keeps_the_file()
    {
        QFETCH(bool, full_disk);
        // Declared before the window, so it is destroyed after it and the directory stays in place
        // for as long as the window uses it.
        std::unique_ptr<write_failures::FullDisk> disk;
        if (full_disk) {
            disk = std::make_unique<write_failures::FullDisk>(dir->path());
            if (!disk->mounted())
                QSKIP(qPrintable(disk->why_not()));
            // The fixtures again, on the small disk.
            QVERIFY(fixtures::write_file(dir->path(), QStringLiteral("kjv.json"),
                                         fixtures::KJV_FIXTURE));
            QVERIFY(fixtures::write_file(dir->path(), QStringLiteral("settings.json"),
                                         R"({"default_bible_version": "KJV"})"));
        }
        // Twenty entries make about 650 bytes, so the save has much more to write than either
        // failure leaves room for.
        QByteArray list = "[";
        for (int i = 1; i <= 20; ++i)
            list += QByteArray(i > 1 ? ", " : "") +
                    "{\"verse\": \"John 3:16\", \"n\": " + QByteArray::number(i) + "}";
        list += "]";
        QVERIFY(fixtures::write_file(dir->path(), QStringLiteral("messages.json"), list));
        auto w = make_window();
        QVERIFY(w->open_list());
        w->show();
        w->list_model()->add_entry(0, QStringLiteral("Psalm 23:1"));
        // Clears what opening the list may have shown, so that any text found later must come from
        // the save.
        w->statusBar()->clearMessage();
        const QStringList entries = write_failures::entries_of(dir->path());
        {
            // The limit covers just the click. It is lifted at the end of this block, before the
            // checks, so that it cannot interfere with what the test itself writes. The filled
            // disk stays full.
            std::unique_ptr<write_failures::FileSizeLimit> limit;
            if (full_disk)
                QVERIFY(disk->fill());
            else
                QVERIFY((limit = std::make_unique<write_failures::FileSizeLimit>(16))->ok());
            QTest::mouseClick(button(*w, "save_button"), Qt::LeftButton);
        }
        QCOMPARE(messages(), list);
        // The same names as before the save, so a partly written temporary file would show up
        // here.
        QCOMPARE(write_failures::entries_of(dir->path()), entries);
        QCOMPARE(prompts.size(), 1);
        QCOMPARE(prompts[0].icon, QMessageBox::Warning);
        const QString reason =
            full_disk ? write_failures::disk_full() : write_failures::too_large();
        QCOMPARE(prompts[0].text, QStringLiteral("Could not save messages.json: %1.").arg(reason));
        QCOMPARE(w->statusBar()->currentMessage(), QString());
        // The entry must still count as unsaved, so that the user can try again once there is
        // room.
        QVERIFY(w->list_model()->is_modified());
        QCOMPARE(w->windowTitle(), QStringLiteral("Edit Verses | Nalemi*"));
    }
};

// Supplies main with a QApplication, which widgets need. The moc file is included below because
// the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestEditorWindow)
#include "test_editor_window.moc"
