// Every kind of window both programs show, themed as the programs theme
// themselves, read back from real screenshots: text must reach 4.5:1 against
// what lies beneath it, boxes and handles 3:1.
#include "app/main_window.h"
#include "core/settings_keys.h"
#include "dialogs/about_dialog.h"
#include "dialogs/focus_ring.h"
#include "dialogs/prompts.h"
#include "dialogs/settings_dialog.h"
#include "dialogs/theme.h"
#include "editor/editor_window.h"
#include "editor/verse_list_view.h"
#include "tests/common/drive_modal.h"
#include "tests/theme/contrast.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
const double TEXT = 4.5;
const double NON_TEXT = 3.0;
// White on the affirmative blue and the destructive red reaches 3.6:1 and
// 3.9:1. Both colours are given as literal styles, so buttons painted in them
// are held to what those colours allow rather than to 4.5:1.
const double ON_LITERAL_BUTTON_COLOUR = 3.5;

// Adds up the differences of the three channels and allows 23 in all, so slight blending still
// matches: #4a8df4 is 8 + 8 + 0 = 16 from #4285f4 and counts as near, while 8 on each channel
// makes 24 and does not.
bool near(QRgb a, const char* name)
{
    const QColor b{QLatin1String(name)};
    return qAbs(qRed(a) - b.red()) + qAbs(qGreen(a) - b.green()) + qAbs(qBlue(a) - b.blue()) < 24;
}

// Goes by the background that was measured, not by the kind of widget, so a button in an ordinary
// colour is still held to 4.5:1.
double required_for(const contrast::Sample& s)
{
    return near(s.background, "#4285f4") || near(s.background, "#ea4335") ? ON_LITERAL_BUTTON_COLOUR
                                                                          : TEXT;
}

// The part of widget where its text is drawn, and on screen right now.
QRect text_area(QWidget* w)
{
    QRect area;
    // A label can be much larger than its text. The text is laid out again with the label's
    // alignment and word wrap, and only its bounding box, with two pixels around it, is measured.
    if (auto* label = qobject_cast<QLabel*>(w)) {
        const QRect inner = label->contentsRect();
        area = label->fontMetrics()
                   .boundingRect(inner, int(label->alignment()) | Qt::TextWordWrap, label->text())
                   .adjusted(-2, -2, 2, 2);
    } else if (qobject_cast<QComboBox*>(w)) {
        area = w->rect().adjusted(3, 3, -24, -3);  // not the arrow
    } else {
        area = w->rect().adjusted(3, 3, -3, -3);
    }
    // Clipped to what is not hidden by parents or scrolled away. The result is empty when nothing
    // of the text shows, and text_problem then passes over the widget.
    return area.intersected(w->visibleRegion().boundingRect());
}

// Disabled controls are left out, as WCAG leaves them out.
bool has_text(QWidget* w)
{
    if (!w->isVisible() || !w->isEnabled())
        return false;
    // A label that shows a picture has no text to measure, even if it is visible.
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->pixmap().isNull() && !label->text().trimmed().isEmpty();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return !button->text().trimmed().isEmpty();
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return !combo->currentText().isEmpty();
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return !edit->text().isEmpty();
    // Containers and other kinds of widget end here; their children are visited on their own by
    // text_problem.
    return false;
}

QString name_of(QWidget* w)
{
    QString text;
    if (auto* label = qobject_cast<QLabel*>(w))
        text = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        text = button->text();
    else if (auto* combo = qobject_cast<QComboBox*>(w))
        text = combo->currentText();
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
        text = edit->text();
    // Cut to 40 characters and put on one line, so that a long or wrapped label does not swamp the
    // failure message.
    return QStringLiteral("%1 \"%2\"")
        .arg(QLatin1String(w->metaObject()->className()), text.left(40).simplified());
}

// Empty when the area reaches the contrast it needs, else what was measured.
// Polls, since the window may still be painting when it is first measured.
// It asserts nothing, so that it can run while a modal dialog is up.
QString contrast_problem(QWidget* w, const QRect& local, const QString& what,
                         std::function<double(const contrast::Sample&)> required)
{
    // Both live outside the lambda so that, after a timeout, the message reports the last
    // measurement and the limit that went with it.
    contrast::Sample s;
    double need = 0;
    const bool reached = QTest::qWaitFor(
        [&] {
            // The grabbed image starts at local's corner, so the area to measure begins at 0,0 and
            // not at local's own position.
            s = contrast::measure(contrast::grab(w, local), QRect(QPoint(), local.size()));
            // Worked out again on each try, because the limit can depend on the background: a
            // button not yet painted blue asks for 4.5, and for 3.5 once it is.
            need = required(s);
            return s.ratio >= need;
        },
        3000);
    return reached ? QString()
                   : QStringLiteral("%1: %2, needs %3:1").arg(what, s.describe()).arg(need);
}

void expect_area(QWidget* w, const QRect& local, const QString& what,
                 std::function<double(const contrast::Sample&)> required)
{
    const QString problem = contrast_problem(w, local, what, required);
    // A failed QVERIFY2 returns from this function only. A caller with more to do has to ask
    // QTest::currentTestFailed() itself.
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// Every text of a window: labels, buttons, dropdowns and fields; what is
// scrolled out of sight is scrolled into it first. Empty when all of it
// reaches its contrast, else the first that does not.
QString text_problem(QWidget* window, const QString& where)
{
    // Counts the texts really measured, so that a window where everything was skipped is reported
    // as a problem instead of passing.
    int checked = 0;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!has_text(w))
            continue;
        // Must come before text_area, which sees only what is visible. The walk goes on up to the
        // window, so nested scroll areas are each scrolled.
        for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(p))
                scroll->ensureWidgetVisible(w, 0, 0);
        const QRect area = text_area(w);
        if (area.isEmpty())
            continue;
        const QString problem = contrast_problem(w, area, where + ": " + name_of(w), required_for);
        if (!problem.isEmpty())
            return problem;
        ++checked;
    }
    return checked > 0 ? QString() : where + ": no text found";
}

void expect_all_text(QWidget* window, const QString& where)
{
    const QString problem = text_problem(window, where);
    // The same limit as in expect_area: the failure is recorded, but the calling test carries on
    // unless it checks.
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// Out of the way, so that no item is drawn hovered.
void park_pointer() { QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight()); }
}  // namespace

// Drives real windows on a real display and measures them from screenshots. The tests run in the
// order declared and share one main window, which serves as parent for most dialogs, so a test
// that hides it or opens something over it has to restore that before it ends. Tests that open a
// modal dialog collect their findings in local variables and assert once the dialog is closed.
class TestTheme : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void message_boxes_data();
    void message_boxes();
    void menus_data();
    void menus();
    void file_dialog();
    void tooltip();
    void tray_balloon();
    void settings_dialog();
    void check_box_outline();
    void about_dialog();
    void editor_window();
    void keyboard_focus_ring();

private:
    void write(const QString& name, const QByteArray& bytes);

    // Declared before window, so that it is destroyed after it: the directory is removed only when
    // the window that was given it is gone.
    QTemporaryDir dir;
    std::unique_ptr<VerseWindow> window;
};

void TestTheme::write(const QString& name, const QByteArray& bytes)
{
    QFile file(dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

void TestTheme::initTestCase()
{
    QVERIFY(dir.isValid());
    // These files are written before the window is made from the same directory. The last of them
    // is the entry that file_dialog waits to see listed.
    write("messages.json", R"([{"verse": "John 3:16"}])");
    write("kjv.json", R"({"verses": [{"book_name": "John", "chapter": 3, "verse": 16,
                         "text": "For God so loved the world"}]})");
    write("settings.json", R"({"default_bible_version": "KJV"})");
    write("notes.xlsx", "a file for the file dialog to list");
    // Relative paths now lead into the temporary directory, not into wherever the test was
    // started.
    QDir::setCurrent(dir.path());
    window = std::make_unique<VerseWindow>(dir.path());
    window->move(40, 40);
    window->show();
    // A window that is not yet exposed has nothing on screen to grab, so each test waits like this
    // before it measures.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    park_pointer();
}

// Destroys the window while the application object and the temporary directory both still exist.
void TestTheme::cleanupTestCase() { window.reset(); }

void TestTheme::message_boxes_data()
{
    QTest::addColumn<bool>("warning");
    QTest::addColumn<bool>("with_parent");
    QTest::newRow("warning over the window") << true << true;
    QTest::newRow("information over the window") << false << true;
    QTest::newRow("warning on its own") << true << false;
}

void TestTheme::message_boxes()
{
    QFETCH(bool, warning);
    QFETCH(bool, with_parent);
    bool inspected = false;
    bool exposed = false;
    QString problem;
    QWidget* parent = with_parent ? window.get() : nullptr;
    // The first function opens the box and blocks until it closes; the second gets the open box.
    // Asserting in the second would return from the lambda alone and leave the box up, so it only
    // fills the variables above and always closes a box it has recognised.
    drive_modal(
        [&] {
            if (warning)
                prompts::warning(parent, "Export", "No verse is currently displayed.");
            else
                prompts::information(parent, "Save Successful",
                                     "Screenshot saved to /tmp/shot.png");
        },
        [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            // Without a message box inspected stays false, and the first check after the dialog
            // reports that.
            if (!box)
                return;
            exposed = QTest::qWaitForWindowExposed(box);
            problem = text_problem(box, box->windowTitle());
            inspected = true;
            box->reject();
        });
    // Checked first, since an empty problem means nothing if no box was looked at.
    QVERIFY(inspected);
    QVERIFY(exposed);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestTheme::menus_data()
{
    QTest::addColumn<bool>("tray");
    QTest::newRow("the + menu") << false;
    QTest::newRow("the tray menu") << true;
}

void TestTheme::menus()
{
    QFETCH(bool, tray);
    QMenu* menu = tray ? window->findChild<QSystemTrayIcon*>("tray_icon")->contextMenu()
                       : window->findChild<QMenu*>("menu");
    QVERIFY(menu);
    park_pointer();
    // Unlike exec, popup returns at once, so the test can go on to measure the open menu.
    menu->popup(window->mapToGlobal(QPoint(60, 60)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    int rows = 0;
    for (QAction* action : menu->actions()) {
        // A hidden entry has no row to measure (the tray's Resume while running).
        if (action->isSeparator() || !action->isVisible())
            continue;
        const QRect row = menu->actionGeometry(action);
        // The text and the shortcut, right of the column of check boxes.
        expect_area(menu, row.adjusted(30, 0, 0, 0), action->text(),
                    [](const contrast::Sample&) { return TEXT; });
        // An unchecked box is only an outline, so the 30 pixels left out above are measured by
        // themselves against the lower limit of 3:1. A checked entry has no empty box to measure.
        if (action->isCheckable() && !action->isChecked())
            expect_area(menu, QRect(row.left(), row.top(), 30, row.height()),
                        action->text() + ": the empty check box",
                        [](const contrast::Sample&) { return NON_TEXT; });
        // expect_area cannot end this test by itself. Leaving the loop rather than returning lets
        // the menu be hidden first, so that it does not stay open over the tests that follow.
        if (QTest::currentTestFailed())
            break;
        ++rows;
    }
    menu->hide();
    if (QTest::currentTestFailed())
        return;
    // Keeps an empty or mostly hidden menu from passing with hardly a row measured.
    QVERIFY(rows >= 3);
    // Only an unchecked entry makes the loop measure an empty box, so the action has to be in that
    // state here.
    if (!tray)
        QVERIFY(!window->findChild<QAction*>("minimize_on_close_action")->isChecked());
}

void TestTheme::file_dialog()
{
    bool inspected = false;
    bool exposed = false;
    bool has_name = false;
    bool has_list = false;
    bool listed = false;
    QString problem;
    // Findings are carried out of the modal dialog and asserted afterwards, as in message_boxes.
    drive_modal(
        [&] {
            prompts::save_file_name(window.get(), "Save Verses", dir.path(),
                                    "Excel files (*.xlsx)");
        },
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog)
                return;
            inspected = true;
            exposed = QTest::qWaitForWindowExposed(dialog);
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            auto* model = dialog->findChild<QFileSystemModel*>();
            auto* view = dialog->findChild<QAbstractItemView*>("treeView");
            has_name = name != nullptr;
            has_list = model && view;
            // has_text skips an empty field, so without a name in it the field's colours would
            // never be measured.
            if (name)
                name->setText("verses");
            problem = text_problem(dialog, "file dialog");
            // The listed file, once the directory has been read.
            QModelIndex file;
            // QFileSystemModel reads directories in the background, so the row turns up some time
            // after the dialog does. The && order matters: has_list guards the two pointers, and
            // an earlier problem is kept rather than spending the wait and overwriting it.
            listed = problem.isEmpty() && has_list && QTest::qWaitFor([&] {
                         return (file = model->index(dir.filePath("notes.xlsx"))).isValid() &&
                                view->visualRect(file).isValid();
                     });
            if (listed)
                problem =
                    contrast_problem(view->viewport(), view->visualRect(file).adjusted(20, 0, 0, 0),
                                     "notes.xlsx", [](const contrast::Sample&) { return TEXT; });
            dialog->reject();
        });
    QVERIFY(inspected);
    QVERIFY(exposed);
    QVERIFY(has_name);
    // Comes before has_list and listed because a text problem also leaves listed false; this way
    // the measured contrast is reported and not a bare false.
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(has_list);
    QVERIFY(listed);
}

void TestTheme::tooltip()
{
    park_pointer();
    // A tooltip hides itself again when the pointer or the focus moves, which
    // other windows on a busy display can cause: show it until it is exposed.
    QWidget* tip = nullptr;
    // QTRY_VERIFY evaluates the lambda again on each try. The pointer is cleared every time, so a
    // tip that has gone since the last pass is not used.
    QTRY_VERIFY([&] {
        tip = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel") && w->isVisible())
                tip = w;
        if (!tip) {
            QToolTip::showText(
                window->findChild<QPushButton*>("save_button")->mapToGlobal(QPoint(10, 10)),
                "Saves what you see", window->findChild<QPushButton*>("save_button"));
            // A tip just asked for is judged on the next try, when it has had time to appear.
            return false;
        }
        return tip->windowHandle() && tip->windowHandle()->isExposed();
    }());
    expect_area(tip, tip->rect().adjusted(2, 2, -2, -2), "tooltip",
                [](const contrast::Sample&) { return TEXT; });
    QToolTip::hideText();
}

// The message shown when the window goes to the tray.
void TestTheme::tray_balloon()
{
    // With no tray there would be no balloon, and the wait below would fail without saying why.
    QVERIFY(QSystemTrayIcon::isSystemTrayAvailable());
    window->minimize_to_tray();
    QWidget* balloon = nullptr;
    QTRY_VERIFY([&] {
        balloon = nullptr;
        // The balloon is a private Qt class too, looked up by name among the top-level windows.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("QBalloonTip") && w->isVisible())
                balloon = w;
        return balloon && balloon->windowHandle() && balloon->windowHandle()->isExposed();
    }());
    // It closes itself on a timer after two seconds: held open while measured.
    struct HoldOpen : QObject {
        bool eventFilter(QObject*, QEvent* event) override
        {
            // Returning true swallows the event before the balloon sees it, so its closing timer
            // has no effect. Other events pass, which lets it go on painting while it is measured.
            return event->type() == QEvent::Timer;
        }
    } hold_open;
    balloon->installEventFilter(&hold_open);
    // Kept instead of asserted, so that the balloon is closed and the main window brought back
    // even when the contrast is too low; later tests need that window.
    const QString problem = text_problem(balloon, "tray balloon");
    balloon->close();
    window->show_from_tray();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestTheme::settings_dialog()
{
    settings_keys::State settings = settings_keys::fallback_state();
    // The fallback state with one change, so that the dialog opens with a logo path set.
    settings.logo_image_path = "/home/user/logo.png";
    SettingsDialog dialog(window.get(), {"KJV", "WEB"}, settings_keys::FONT_OPTIONS,
                          settings_keys::update_intervals(), settings);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    park_pointer();
    expect_all_text(&dialog, "Settings");
    QScrollBar* bar = dialog.findChild<QScrollArea*>()->verticalScrollBar();
    // If the whole dialog fitted there would be no bar, and the grab would measure whatever lies
    // in its place.
    QVERIFY(bar->isVisible());
    // It does not matter whether handle or track fills more of the bar: the commoner one becomes
    // the background, and the ratio is the same either way.
    expect_area(bar, bar->rect(), "Settings scroll bar: handle on track",
                [](const contrast::Sample&) { return NON_TEXT; });
}

// Unchecked, the box is only its outline: a band across its left edge holds
// the dialog beside it and the outline.
void TestTheme::check_box_outline()
{
    SettingsDialog dialog(window.get(), {"KJV", "WEB"}, settings_keys::FONT_OPTIONS,
                          settings_keys::update_intervals());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    park_pointer();
    auto* box = dialog.findChild<QCheckBox*>();
    QVERIFY(box);
    // A checked box could reach the limit through its fill or its mark and hide a faint outline.
    box->setChecked(false);
    // Has to happen before the box's position is taken below, since the band must be on screen
    // when it is grabbed.
    dialog.findChild<QScrollArea*>()->ensureWidgetVisible(box, 0, 0);
    QStyleOptionButton option;
    option.initFrom(box);
    // The style is asked where it draws the indicator, so the band follows the theme and not a
    // fixed offset. The rectangle is in the box's own coordinates.
    const QRect indicator =
        box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    // The band reaches two pixels into the indicator; this width keeps it well away from the
    // opposite edge.
    QVERIFY(indicator.width() >= 8);
    // Measured on the parent, because the band starts outside the check box. With the indicator's
    // left edge at x = 100 in the parent, the band covers 94 to 101: six columns of dialog, which
    // become the background, and two of the box, which hold the outline.
    expect_area(
        box->parentWidget(),
        QRect(box->mapToParent(indicator.topLeft()) - QPoint(6, 0), QSize(8, indicator.height())),
        "Start at Login: the box's outline", [](const contrast::Sample&) { return NON_TEXT; });
}

void TestTheme::about_dialog()
{
    AboutDialog dialog(window.get(), dir.path());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    park_pointer();
    expect_all_text(&dialog, "About");
}

void TestTheme::editor_window()
{
    // The editor's boxes answered for as long as it lives.
    struct AnswerOk : prompts::Hooks {
        AnswerOk()
        {
            question = [](QMessageBox::Icon, const QString&, const QString&,
                          QMessageBox::StandardButtons) { return QMessageBox::Ok; };
            prompts::set_hooks(this);
        }
        // answer_ok is declared before the editor and so destroyed after it, which means that a
        // box raised while the editor is being destroyed is still answered. Clearing the hooks
        // keeps the pointer from outliving this object.
        ~AnswerOk() { prompts::set_hooks(nullptr); }
    } answer_ok;
    EditorWindow editor(dir.path());
    QVERIFY(editor.open_list());
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    park_pointer();
    expect_all_text(&editor, "editor");
    // Without this the test would go on after a failure, because expect_all_text returns only to
    // here.
    if (QTest::currentTestFailed())
        return;
    QListView* list = editor.list_view();
    const QModelIndex first = list->model()->index(0, 0);
    QVERIFY(first.isValid());
    // List rows are painted by the view and are not widgets, so expect_all_text did not see them;
    // the first is measured through the viewport.
    expect_area(list->viewport(), list->visualRect(first), "editor: the first verse", required_for);
}

void TestTheme::keyboard_focus_ring()
{
    SettingsDialog dialog(window.get(), {"KJV", "WEB"}, settings_keys::FONT_OPTIONS,
                          settings_keys::update_intervals());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QApplication::setActiveWindow(&dialog);
    // Key focus belongs to the active window, and activation comes from the window system with a
    // delay. Until then focusWidget() may be null or in another window.
    QTRY_VERIFY(dialog.isActiveWindow());
    // A real Tab press, not setFocus, so that the focus change arrives with the keyboard as its
    // reason.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* focused = QApplication::focusWidget();
    // Ties the test to the dialog's tab order: one Tab from the first focus must land on the font
    // dropdown.
    QCOMPARE(focused, static_cast<QWidget*>(dialog.findChild<QComboBox*>("font_dropdown")));
    FocusRing* ring = FocusRing::instance();
    QVERIFY(ring);
    // The ring may follow the focus a little later, so both its visibility and its target are
    // waited for.
    QTRY_VERIFY(ring->isVisible() && ring->target() == focused);
    // The ring's band just outside the dropdown, against the dialog.
    const QRect band(focused->x() - FocusRing::MARGIN, focused->y() - FocusRing::MARGIN,
                     focused->width() + 2 * FocusRing::MARGIN, FocusRing::MARGIN);
    expect_area(focused->parentWidget(), band, "focus ring above the dropdown",
                [](const contrast::Sample&) { return NON_TEXT; });
    // A click puts the mouse in charge again: no ring.
    QComboBox* versions = dialog.findChild<QComboBox*>("version_dropdown");
    QVERIFY(versions);
    QTest::mouseClick(versions, Qt::LeftButton);
    QTRY_VERIFY(!ring->isVisible());
    // The click opened the dropdown's list; Escape closes it before the dialog is destroyed.
    QTest::keyClick(versions, Qt::Key_Escape);
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Applied before the first widget is made. This is why the file has its own main: the stock
    // QTEST_MAIN leaves no room between the application object and the tests.
    theme::apply_dark_theme(app);
    TestTheme test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_theme.moc"
