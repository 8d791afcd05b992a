/*
 * Drives the settings dialog the way a user would and checks what it shows and what it hands back.
 * Most tests build a SettingsDialog from a State record, optionally give it Preferences, work its
 * controls by object name, and then read the saved settings or preferences, which stay empty
 * unless Save was pressed. Native file and folder questions are answered through prompt hooks that
 * last as long as a small helper object, while Qt's own modal dialogs are worked from inside
 * drive_modal. The `_data` slots fill the tables for the tests they are named after. The hooks are
 * shared by the whole process, so one answering object at a time may be alive.
 */
#include "core/settings_keys.h"
#include "dialogs/picture_folders_dialog.h"
#include "dialogs/prompts.h"
#include "dialogs/settings_dialog.h"
#include "dialogs/settings_dialog_test_hooks.h"
#include "tests/common/drive_modal.h"
#include "tests/common/find_part.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QtTest>

using State = settings_keys::State;
using Preferences = preferences_keys::State;
using Hooks = SettingsDialog::TestHooks;
// The data tables keep a State in a QVariant, which needs this declaration, and it has to stand
// outside any namespace.
Q_DECLARE_METATYPE(State)

namespace {
// The order matters: a version that is not in the list shows as the first item, "KJV", while an
// absent one shows "WEB" and Reset prefers "UKJV". Keeping the three apart lets the tests tell
// which rule was applied.
const QStringList VERSIONS = {"KJV", "UKJV", "WEB", "YLT"};
const QStringList& FONTS = settings_keys::FONT_OPTIONS;
const settings_keys::IntervalTable INTERVALS = settings_keys::update_intervals();

// What the dialog shows when it is given no settings.
State none() { return settings_keys::fallback_state(); }

// The settings as the dialog is given none, with one member set.
template <typename T, typename V>
State with(T State::*member, const V& value)
{
    State state = none();
    state.*member = value;
    return state;
}

// Each member the dialog edits differs here from what it shows when given nothing, for instance 90
// against 70% and "jpg" against "png". A dialog that ignored its record would therefore fail the
// comparisons.
State full_record()
{
    State s;
    s.bible_version = "YLT";
    s.font = "Georgia";
    s.update_interval = "6 hours";
    s.auto_update_enabled = false;
    s.overlay_opacity = 90;
    s.minimize_to_tray_on_close = true;
    s.image_format = "jpg";
    s.screenshot_resolution = "2560x1440 (2K)";
    s.logo_image_path = "/home/user/logo.png";
    s.logo_position = "Top Left";
    // The members the dialog does not edit come back as they went in.
    s.is_transparent = true;
    s.geometry = QRect(10, 20, 800, 650);
    s.current_wallpaper = "bg_a.jpeg";
    s.control_bar_visible = false;
    return s;
}

QComboBox* dropdown_for(SettingsDialog& dialog, const QString& key)
{
    // The whole table is built on each call, so every dropdown named in it has to exist in the
    // dialog, whichever key is asked for.
    const QHash<QString, QComboBox*> controls = {
        {"default_bible_version", part<QComboBox>(dialog, "version_dropdown")},
        {"default_font", part<QComboBox>(dialog, "font_dropdown")},
        {"default_update_interval", part<QComboBox>(dialog, "interval_dropdown")},
        {"auto_update_enabled", part<QComboBox>(dialog, "auto_update_dropdown")},
        {"overlay_opacity", part<QComboBox>(dialog, "overlay_opacity_dropdown")},
        {"minimize_to_tray_on_close", part<QComboBox>(dialog, "minimize_to_tray_dropdown")},
        {"default_image_format", part<QComboBox>(dialog, "format_dropdown")},
        {"default_screenshot_resolution", part<QComboBox>(dialog, "resolution_dropdown")},
        {"logo_position", part<QComboBox>(dialog, "logo_position_dropdown")}};
    // An unknown key gives a null pointer, which the caller has to check before using it.
    return controls.value(key);
}

// Answers the logo file dialog with a fixed path, as a user would.
class FileAnswer {
public:
    // The lambda captures `this` to record what was asked, and the prompts keep the address of
    // `hooks`, so the object must not be moved or copied while it is in use.
    explicit FileAnswer(const QString& answer)
    {
        hooks.file = [this, answer](const QString& caption, const QString& filter) {
            asked_caption = caption;
            asked_filter = filter;
            return answer;
        };
        prompts::set_hooks(&hooks);
    }
    // Takes the hooks back before the member they point to is destroyed.
    ~FileAnswer() { prompts::set_hooks(nullptr); }
    // Both stay null until a file dialog has been asked for, so a test that compares them also
    // shows that the prompt was reached.
    QString asked_caption;
    QString asked_filter;

private:
    prompts::Hooks hooks;
};
}  // namespace

// Qt Test runs the private slots in the order they are declared and calls a `_data` slot before
// the test of the same name. A new test has to be declared here as a slot, or it will not run.
class TestSettingsDialog : public QObject {
    Q_OBJECT

private slots:
    void position_centres_on_parent_data();
    void position_centres_on_parent();
    void frameless_fixed_size();

    void initial_selection_data();
    void initial_selection();
    void save_without_changes_returns_same_record();
    void save_converts_types_and_unknown_opacity();

    void reset_then_cancel_saves_nothing();
    void reset_then_save_gives_defaults();
    void reset_picks_an_installed_translation_data();
    void reset_picks_an_installed_translation();

    void start_at_login_through_save_data();
    void start_at_login_through_save();

    void browse_shortens_long_paths_data();
    void browse_shortens_long_paths();
    void browse_cancelled_changes_nothing();
    void stored_logo_path_shown_whole_data();
    void stored_logo_path_shown_whole();
    void clear_logo_forgets_path();

    void dragging_moves_dialog();
    void press_on_control_does_not_drag();

    void tab_order_follows_layout();
    void focused_control_is_scrolled_into_view_data();
    void focused_control_is_scrolled_into_view();
    void escape_cancels();
    void return_in_dropdown_saves();

    void appearance_shows_and_saves_preferences();
    void appearance_reset_and_cancel();
    void colours_warn_below_the_contrast_data();
    void colours_warn_below_the_contrast();
    void installed_font_chosen_and_cleared();
    void picture_folders_wait_for_save_data();
    void picture_folders_wait_for_save();
    void picture_folders_summary_data();
    void picture_folders_summary();
};

void TestSettingsDialog::position_centres_on_parent_data()
{
    QTest::addColumn<QRect>("parent_geometry");
    QTest::addColumn<QPoint>("expected");
    // The dialog is 450 by 600, so x is 100 + (800 - 450) / 2 = 275 and y is 100 + (650 - 600) / 2
    // = 125.
    QTest::newRow("800x650 at 100,100") << QRect(100, 100, 800, 650) << QPoint(275, 125);
    // 801 - 450 = 351 halves to 175 and 651 - 600 = 51 halves to 25. In the row below, 301 - 450 =
    // -149 has to become -75 and 301 - 600 = -299 has to become -150, whereas C++ integer division
    // would give -74 and -149.
    QTest::newRow("odd difference rounds down") << QRect(0, 0, 801, 651) << QPoint(175, 25);
    // Smaller than the dialog: halves of negative odd numbers still round down.
    QTest::newRow("smaller parent") << QRect(10, 10, 301, 301) << QPoint(10 - 75, 10 - 150);
}

void TestSettingsDialog::position_centres_on_parent()
{
    QFETCH(QRect, parent_geometry);
    QFETCH(QPoint, expected);
    QWidget parent;
    // The geometry has to be set before the dialog is built: the dialog is not shown here, so its
    // position comes from the constructor alone.
    parent.setGeometry(parent_geometry);
    SettingsDialog dialog(&parent, VERSIONS, FONTS, INTERVALS, {});
    QCOMPARE(dialog.pos(), expected);
    // The cast gives both sides the same pointer type, which QCOMPARE needs.
    QCOMPARE(Hooks::parent_window(dialog), static_cast<QWidget*>(&parent));
}

void TestSettingsDialog::frameless_fixed_size()
{
    SettingsDialog dialog;
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(dialog.size(), QSize(450, 600));
    // Equal minimum and maximum sizes are what make the size fixed; the right size on its own
    // would still let the window be resized.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QCOMPARE(dialog.windowTitle(), QString("Settings | Nalemi"));
}

void TestSettingsDialog::initial_selection_data()
{
    QTest::addColumn<State>("record");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // These first rows use the fallback record, one for each dropdown the helper knows. The
    // version is "WEB" here, not the "UKJV" that Reset puts in.
    QTest::newRow("absent version falls back to WEB") << none() << "default_bible_version"
                                                      << "WEB";
    QTest::newRow("absent font") << none() << "default_font"
                                 << "Trebuchet MS";
    QTest::newRow("absent interval") << none() << "default_update_interval"
                                     << "1 minute";
    QTest::newRow("absent auto update") << none() << "auto_update_enabled"
                                        << "On";
    QTest::newRow("absent opacity") << none() << "overlay_opacity"
                                    << "70%";
    QTest::newRow("absent tray") << none() << "minimize_to_tray_on_close"
                                 << "Off";
    QTest::newRow("absent format") << none() << "default_image_format"
                                   << "png";
    QTest::newRow("absent resolution") << none() << "default_screenshot_resolution"
                                       << "1024x768 (XGA)";
    QTest::newRow("absent position") << none() << "logo_position"
                                     << "Bottom Right";

    // A value between two steps is not rounded to a neighbour: 75 shows as 60%, not as 70% or 80%.
    QTest::newRow("opacity 75 is not an item")
        << with(&State::overlay_opacity, 75) << "overlay_opacity"
        << "60%";
    // A stored version that is not offered is treated differently from an absent one: it shows the
    // first item of VERSIONS and not "WEB".
    QTest::newRow("unknown version")
        << with(&State::bible_version, "NOPE") << "default_bible_version"
        << "KJV";
    // If the match ignored case, this row would show "WEB".
    QTest::newRow("version is case sensitive")
        << with(&State::bible_version, "web") << "default_bible_version"
        << "KJV";
    QTest::newRow("unknown font") << with(&State::font, "Wingdings") << "default_font"
                                  << "Roboto Condensed";
    QTest::newRow("unknown interval")
        << with(&State::update_interval, "2 weeks") << "default_update_interval"
        << "30 Seconds";
    QTest::newRow("unknown position") << with(&State::logo_position, "Middle") << "logo_position"
                                      << "Top Left";
    QTest::newRow("unknown resolution")
        << with(&State::screenshot_resolution, "1x1") << "default_screenshot_resolution"
        << "800x600 (SVGA)";
    // The switches are bool in the record and On or Off in the dropdown. These two rows take the
    // values opposite to the fallback, so both directions of the mapping are covered.
    QTest::newRow("auto update off")
        << with(&State::auto_update_enabled, false) << "auto_update_enabled"
        << "Off";
    QTest::newRow("tray on") << with(&State::minimize_to_tray_on_close, true)
                             << "minimize_to_tray_on_close"
                             << "On";
}

void TestSettingsDialog::initial_selection()
{
    QFETCH(State, record);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    SettingsDialog dialog(nullptr, VERSIONS, FONTS, INTERVALS, record);
    QComboBox* dropdown = dropdown_for(dialog, key);
    // A misspelt key in the table ends the test here instead of dereferencing null on the next
    // line.
    QVERIFY(dropdown);
    QCOMPARE(dropdown->currentText(), expected);
}

void TestSettingsDialog::save_without_changes_returns_same_record()
{
    const State record = full_record();
    SettingsDialog dialog(nullptr, VERSIONS, FONTS, INTERVALS, record);
    QTest::mouseClick(part<QPushButton>(dialog, "save_button"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.saved_settings());
    // Compared member by member so that a failure names the key. The loop goes by the keys' own
    // table, so members without a control are checked for each key listed there.
    for (const settings_keys::Key& key : settings_keys::SETTINGS_KEYS)
        QVERIFY2(settings_keys::same_member(key, *dialog.saved_settings(), record), key.name);
}

void TestSettingsDialog::save_converts_types_and_unknown_opacity()
{
    // 75 is no item of the opacity dropdown, so the dialog opens on 60%.
    SettingsDialog dialog(nullptr, VERSIONS, FONTS, INTERVALS, with(&State::overlay_opacity, 75));
    dialog.save_settings();
    QVERIFY(dialog.saved_settings());
    const State& saved = *dialog.saved_settings();
    // Saving reads the dropdowns and not the record it was given, so the stored 75 is replaced by
    // the 60 on show, as a number without its percent sign.
    QCOMPARE(saved.overlay_opacity, 60);
    QCOMPARE(saved.auto_update_enabled, true);
    QCOMPARE(saved.minimize_to_tray_on_close, false);
    QCOMPARE(saved.logo_image_path, QString());
}

void TestSettingsDialog::reset_then_cancel_saves_nothing()
{
    // The record holds "YLT", 90 and a logo path, so the values checked below can only have come
    // from Reset.
    SettingsDialog dialog(nullptr, VERSIONS, FONTS, INTERVALS, full_record());
    QTest::mouseClick(part<QPushButton>(dialog, "reset_button"), Qt::LeftButton);
    // The fields show the defaults ...
    QCOMPARE(part<QComboBox>(dialog, "version_dropdown")->currentText(), QString("UKJV"));
    QCOMPARE(part<QComboBox>(dialog, "overlay_opacity_dropdown")->currentText(), QString("70%"));
    QCOMPARE(part<QLabel>(dialog, "logo_path_label")->text(), QString("No logo selected"));
    // ... but nothing leaves the dialog unless it is saved.
    QTest::mouseClick(part<QPushButton>(dialog, "cancel_button"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // Empty after Cancel, which is how a caller tells that there is nothing to store.
    QVERIFY(!dialog.saved_settings());
}

void TestSettingsDialog::reset_then_save_gives_defaults()
{
    SettingsDialog dialog(nullptr, VERSIONS, FONTS, INTERVALS, full_record());
    // Ticked first, so that the unticked box two lines down shows Reset at work and not just the
    // box's initial state.
    dialog.set_start_at_login(true);
    dialog.reset_to_defaults();
    QVERIFY(!part<QCheckBox>(dialog, "start_at_login_checkbox")->isChecked());
    dialog.save_settings();
    // Reset changes the box alone; this value follows when save_settings() reads it.
    QVERIFY(!dialog.saved_start_at_login());
    QVERIFY(dialog.saved_settings());
    const State& saved = *dialog.saved_settings();
    // "UKJV" is the default that Reset uses; the fallback for a record without a version is "WEB".
    QCOMPARE(saved.bible_version, QString("UKJV"));
    QCOMPARE(saved.font, QString("Trebuchet MS"));
    QCOMPARE(saved.update_interval, QString("1 minute"));
    QCOMPARE(saved.auto_update_enabled, true);
    QCOMPARE(saved.overlay_opacity, 70);
    QCOMPARE(saved.minimize_to_tray_on_close, false);
    QCOMPARE(saved.image_format, QString("png"));
    QCOMPARE(saved.screenshot_resolution, QString("1024x768 (XGA)"));
    QCOMPARE(saved.logo_image_path, QString(""));
    QCOMPARE(saved.logo_position, QString("Bottom Right"));
}

void TestSettingsDialog::reset_picks_an_installed_translation_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("expected");
    // The default wins when it is installed, although "KJV" is there too.
    QTest::newRow("the default installed") << QStringList{"UKJV", "KJV"} << "UKJV";
    QTest::newRow("only the preset") << QStringList{"KJV"} << "KJV";
    // The record's own "YLT" is installed and "WEB" stands first, yet Reset passes over both in
    // favour of "KJV".
    QTest::newRow("others") << QStringList{"WEB", "YLT", "KJV"} << "KJV";
    // Nothing known of the files: the default, as ever.
    QTest::newRow("not marked") << QStringList{"*"} << "UKJV";
}

void TestSettingsDialog::reset_picks_an_installed_translation()
{
    QFETCH(QStringList, installed);
    QFETCH(QString, expected);
    SettingsDialog dialog(nullptr, VERSIONS, FONTS, INTERVALS, full_record());
    // "*" is a marker of this table, not a translation: for that row mark_translations is not
    // called, so the dialog knows nothing about installed files.
    if (installed != QStringList{"*"})
        dialog.mark_translations([&](const QString& name) { return installed.contains(name); });
    // The marking has to come before this call, since the choice of version is made during the
    // reset.
    dialog.reset_to_defaults();
    QCOMPARE(part<QComboBox>(dialog, "version_dropdown")->currentText(), expected);
    dialog.save_settings();
    QVERIFY(dialog.saved_settings());
    // The version on show is also the one saved, not the default it stands in for.
    QCOMPARE(dialog.saved_settings()->bible_version, expected);
}

void TestSettingsDialog::start_at_login_through_save_data()
{
    // `at_start` is the state given to the dialog, and `click` says whether the user then toggles
    // the box.
    QTest::addColumn<bool>("at_start");
    QTest::addColumn<bool>("click");
    QTest::newRow("off, left") << false << false;
    QTest::newRow("off, ticked") << false << true;
    QTest::newRow("on, left") << true << false;
    QTest::newRow("on, cleared") << true << true;
}

void TestSettingsDialog::start_at_login_through_save()
{
    QFETCH(bool, at_start);
    QFETCH(bool, click);
    SettingsDialog dialog(nullptr, VERSIONS, FONTS, INTERVALS, full_record());
    dialog.set_start_at_login(at_start);
    auto* box = part<QCheckBox>(dialog, "start_at_login_checkbox");
    QCOMPARE(box->isChecked(), at_start);
    QCOMPARE(box->text(), QString("Start at Login"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    if (click) {
        // A space toggles the check box that has the focus, so this goes the keyboard's way.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
    }
    // Only Save hands the box's state over.
    QCOMPARE(dialog.saved_start_at_login(), at_start);
    QTest::mouseClick(part<QPushButton>(dialog, "save_button"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // A toggle inverts the state, and != on two bools says just that: on and clicked gives false,
    // off and clicked gives true, and without a click the starting state remains.
    QCOMPARE(dialog.saved_start_at_login(), at_start != click);
    // It is no member of the settings the window merges into settings.json.
    QVERIFY(dialog.saved_settings());
    QVERIFY(*dialog.saved_settings() == full_record());
}

void TestSettingsDialog::browse_shortens_long_paths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");

    // More than 40 characters are cut to "..." and the last 37, which makes 40 again. These 50
    // lose their first 13 and show as ".../pictures/logos/church-logo-20245.png".
    const QString fifty = "/home/someone/pictures/logos/church-logo-20245.png";
    QTest::newRow("50 characters") << fifty << "..." + fifty.right(37);
    // Exactly at the limit, so nothing is cut; one more character, as in the next row, is enough
    // to shorten the path.
    const QString forty = "/home/someone/pictures/logos/church1.png";
    QTest::newRow("exactly 40") << forty << forty;
    const QString forty_one = "/home/someone/pictures/logos/church12.png";
    // The last 37 of 41 leave out "/hom", so the label begins with "...e/someone", a cut in the
    // middle of a name.
    QTest::newRow("41 characters") << forty_one << "..." + forty_one.right(37);
    QTest::newRow("short") << "/a.png"
                           << "/a.png";
    // 41 code points with one outside the BMP right where the tail begins:
    // shortening counts characters and never splits its surrogate pair.
    const QString tail = QString::fromUtf8("\xF0\x9F\x99\x8F") + QString(36, 'x');
    // Four characters, the wide one and 36 times "x" make 41 code points but 42 QChars, as the
    // wide one takes two. A plain right(37) would count QChars and start with the second half of
    // the pair.
    const QString wide = "/abc" + tail;
    QTest::newRow("outside the BMP") << wide << "..." + tail;
}

void TestSettingsDialog::browse_shortens_long_paths()
{
    QFETCH(QString, path);
    QFETCH(QString, shown);
    SettingsDialog dialog(nullptr, VERSIONS, FONTS, INTERVALS, {});
    // Has to be in place before the click, because the prompt looks for its hooks while the click
    // is being handled.
    FileAnswer answer(path);
    QTest::mouseClick(part<QPushButton>(dialog, "browse_button"), Qt::LeftButton);
    QCOMPARE(answer.asked_caption, QString("Select Logo/Watermark Image"));
    QCOMPARE(answer.asked_filter, QString("PNG Images (*.png);;All Images (*.png *.jpg *.jpeg)"));
    QCOMPARE(part<QLabel>(dialog, "logo_path_label")->text(), shown);
    // The tooltip carries the whole path, so the user can still read what the label leaves out.
    QCOMPARE(part<QLabel>(dialog, "logo_path_label")->toolTip(), path);
    dialog.save_settings();
    QVERIFY(dialog.saved_settings());
    // Shortening is for display: the full path is what gets saved.
    QCOMPARE(dialog.saved_settings()->logo_image_path, path);
}

void TestSettingsDialog::browse_cancelled_changes_nothing()
{
    SettingsDialog dialog(nullptr, VERSIONS, FONTS, INTERVALS,
                          with(&State::logo_image_path, "/old.png"));
    // An empty path plays a cancelled dialog. The braces are needed: with round brackets this
    // would declare a function named `answer`.
    FileAnswer answer{QString()};
    dialog.browse_logo();
    QCOMPARE(part<QLabel>(dialog, "logo_path_label")->text(), QString("/old.png"));
    // The hook reads the pending path itself, since an unchanged label would not prove that the
    // path behind it was kept.
    QCOMPARE(Hooks::logo_image_path(dialog), QString("/old.png"));
}

void TestSettingsDialog::stored_logo_path_shown_whole_data()
{
    QTest::addColumn<State>("record");
    QTest::addColumn<QString>("shown");
    // Well over the 40 characters at which a freshly browsed path is shortened; a path that came
    // with the record is shown whole.
    const QString long_path =
        "/home/someone/a/rather/deep/folder/structure/for/pictures/our-logo.png";
    QTest::newRow("long stored path") << with(&State::logo_image_path, long_path) << long_path;
    QTest::newRow("no logo member") << none() << "No logo selected";
    // Empty and null strings are given separately because QString tells them apart with isNull(),
    // while the dialog has to treat both as no logo.
    QTest::newRow("empty logo") << with(&State::logo_image_path, "") << "No logo selected";
    QTest::newRow("null logo") << with(&State::logo_image_path, QString()) << "No logo selected";
}

void TestSettingsDialog::stored_logo_path_shown_whole()
{
    QFETCH(State, record);
    QFETCH(QString, shown);
    SettingsDialog dialog(nullptr, VERSIONS, FONTS, INTERVALS, record);
    QCOMPARE(part<QLabel>(dialog, "logo_path_label")->text(), shown);
    // A stored path is already readable in full, so unlike a browsed one it sets no tooltip.
    QCOMPARE(part<QLabel>(dialog, "logo_path_label")->toolTip(), QString());
}

void TestSettingsDialog::clear_logo_forgets_path()
{
    SettingsDialog dialog(nullptr, VERSIONS, FONTS, INTERVALS, full_record());
    // Browsing first gives the label a tooltip, so the empty tooltip checked below shows that
    // Clear removes it as well.
    FileAnswer answer("/some/new/logo.png");
    dialog.browse_logo();
    QTest::mouseClick(part<QPushButton>(dialog, "clear_button"), Qt::LeftButton);
    QCOMPARE(part<QLabel>(dialog, "logo_path_label")->text(), QString("No logo selected"));
    QCOMPARE(part<QLabel>(dialog, "logo_path_label")->toolTip(), QString());
    dialog.save_settings();
    QVERIFY(dialog.saved_settings());
    // Neither the browsed path nor the one in the record may come back on saving. A null QString
    // compares equal to an empty one, so either passes.
    QCOMPARE(dialog.saved_settings()->logo_image_path, QString());
}

void TestSettingsDialog::dragging_moves_dialog()
{
    SettingsDialog dialog(nullptr, VERSIONS, FONTS, INTERVALS, {});
    dialog.move(300, 200);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Read after the window is exposed, because showing it may change the position asked for
    // above.
    const QPoint start = dialog.pos();

    // A point in the title bar between the caption and "×".
    const QPoint grab(200, 15);
    // childAt() gives null where no child lies. A label would do no harm here, but a button would
    // be the wrong place to start a drag.
    QVERIFY(dialog.childAt(grab) == nullptr || !dialog.childAt(grab)->inherits("QAbstractButton"));
    QTest::mousePress(&dialog, Qt::LeftButton, {}, grab);
    // This platform moves no window for its clients: the dialog moves itself.
    QVERIFY(!Hooks::system_move_started(dialog));
    // The offset is the cursor's distance from the dialog's top left corner. The window has no
    // frame, so that is the local point that was pressed, (200, 15).
    QVERIFY(Hooks::dragging(dialog));
    QCOMPARE(Hooks::offset(dialog), grab);
    QTest::mouseMove(&dialog, grab + QPoint(50, 30));
    // Polled, because the move may take effect only after events have been handled.
    QTRY_COMPARE(dialog.pos(), start + QPoint(50, 30));
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, grab + QPoint(50, 30));
    // Releasing the button has to end the drag, or later mouse moves would keep carrying the
    // dialog along.
    QVERIFY(!Hooks::dragging(dialog));
    QCOMPARE(dialog.size(), QSize(450, 600));

    const QPoint after = dialog.pos();
    // A move without a drag in progress; the dialog has to stay where it was dropped.
    QTest::mouseMove(&dialog, QPoint(10, 10));
    QCOMPARE(dialog.pos(), after);
}

void TestSettingsDialog::press_on_control_does_not_drag()
{
    SettingsDialog dialog(nullptr, VERSIONS, FONTS, INTERVALS, {});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mousePress(part<QPushButton>(dialog, "cancel_button"), Qt::LeftButton);
    // Checked between press and release, since a release would end a drag and hide it from this
    // check.
    QVERIFY(!Hooks::dragging(dialog));
    QTest::mouseRelease(part<QPushButton>(dialog, "cancel_button"), Qt::LeftButton);
}

void TestSettingsDialog::tab_order_follows_layout()
{
    SettingsDialog dialog(nullptr, VERSIONS, FONTS, INTERVALS, {});
    // The order a user meets the controls in, from the close button down to Save. A new control
    // that takes the Tab key has to be added here at its place.
    const QList<QWidget*> expected = {part<QPushButton>(dialog, "close_button"),
                                      part<QComboBox>(dialog, "version_dropdown"),
                                      part<QComboBox>(dialog, "font_dropdown"),
                                      part<QComboBox>(dialog, "interval_dropdown"),
                                      part<QComboBox>(dialog, "auto_update_dropdown"),
                                      part<QComboBox>(dialog, "overlay_opacity_dropdown"),
                                      part<QComboBox>(dialog, "minimize_to_tray_dropdown"),
                                      part<QCheckBox>(dialog, "start_at_login_checkbox"),
                                      part<QComboBox>(dialog, "format_dropdown"),
                                      part<QComboBox>(dialog, "resolution_dropdown"),
                                      part<QPushButton>(dialog, "browse_button"),
                                      part<QPushButton>(dialog, "clear_button"),
                                      part<QComboBox>(dialog, "logo_position_dropdown"),
                                      part<QPushButton>(dialog, "text_colour_button"),
                                      part<QPushButton>(dialog, "box_colour_button"),
                                      part<QComboBox>(dialog, "box_position_dropdown"),
                                      part<QComboBox>(dialog, "text_size_dropdown"),
                                      part<QPushButton>(dialog, "choose_font_button"),
                                      part<QPushButton>(dialog, "clear_font_button"),
                                      part<QPushButton>(dialog, "picture_folders_button"),
                                      part<QComboBox>(dialog, "picture_fit_dropdown"),
                                      part<QPushButton>(dialog, "reset_button"),
                                      part<QPushButton>(dialog, "cancel_button"),
                                      part<QPushButton>(dialog, "save_button")};
    QList<QWidget*> chain;
    QWidget* w = part<QPushButton>(dialog, "close_button");
    // The focus chain is a ring, so the walk ends when it is back at the button it began with.
    // Testing at the end of the loop is needed, because at the start the two are equal.
    do {
        // The chain also holds labels, containers and the dialog itself. The mask keeps what Tab
        // can reach, and that includes widgets with strong focus, as their policy contains the Tab
        // bit.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w != &dialog)
            chain << w;
        w = w->nextInFocusChain();
    } while (w != part<QPushButton>(dialog, "close_button"));
    QCOMPARE(chain, expected);
    // Screen readers announce this name, so no control in the order may be without one.
    for (QWidget* control : expected)
        QVERIFY2(!control->accessibleName().isEmpty(), control->metaObject()->className());
    QCOMPARE(part<QComboBox>(dialog, "version_dropdown")->accessibleName(),
             QString("Default Bible Version"));
}

void TestSettingsDialog::focused_control_is_scrolled_into_view_data()
{
    QTest::addColumn<bool>("backwards");
    QTest::newRow("Tab") << false;
    QTest::newRow("Shift+Tab") << true;
}

void TestSettingsDialog::focused_control_is_scrolled_into_view()
{
    QFETCH(bool, backwards);
    SettingsDialog dialog(nullptr, VERSIONS, FONTS, INTERVALS, {});
    // Short enough that a few fields fill the view.
    dialog.setFixedSize(450, 320);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    // A widget gets the keyboard focus only in the active window, so the loop below depends on
    // this wait.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* area = part<QScrollArea>(dialog, "scroll_area");
    QWidget* view = area->viewport();
    QWidget* start = part<QPushButton>(dialog, "close_button");
    start->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(start->hasFocus());

    // Twice round, so that each field is reached from both ends of the area
    // and from the controls outside it ("×" above, the buttons below).
    QSet<QString> seen;
    // The tab order has 24 stops, so two rounds take 48 steps and 50 cover them in either
    // direction.
    for (int step = 0; step < 50; ++step) {
        // Sent to whichever widget has the focus now, so each step continues from the one before.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        // The close button and the three buttons at the bottom are outside the scroll area and
        // have no part in this check.
        if (!area->widget()->isAncestorOf(focused))
            continue;
        // Collected in a set, so the second round does not count a control twice.
        seen << focused->objectName();
        // In the viewport's coordinates, where y 0 is the top edge on view. A control scrolled off
        // above gets a negative y and one below ends past the height, and contains() refuses both,
        // as it does a control cut in half.
        const QRect shown(focused->mapTo(view, QPoint(0, 0)), focused->size());
        QVERIFY2(view->rect().contains(shown),
                 qPrintable(QString("%1 at y %2..%3, the view is %4 high")
                                .arg(focused->objectName())
                                .arg(shown.top())
                                .arg(shown.bottom())
                                .arg(view->height())));
    }
    // Every control of the area: nine dropdowns, the checkbox, Browse and Clear,
    // and the Appearance section's two colours, three dropdowns, Choose, Clear
    // and Picture Folders.
    QCOMPARE(seen.size(), 20);
}

void TestSettingsDialog::escape_cancels()
{
    SettingsDialog dialog(nullptr, VERSIONS, FONTS, INTERVALS, full_record());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    // Sent to a dropdown whose list is closed: the key has to pass on to the dialog and cancel it,
    // not stop at the control.
    QTest::keyClick(part<QComboBox>(dialog, "font_dropdown"), Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // The record was complete, yet closing by Escape hands back nothing, as the Cancel button
    // does.
    QVERIFY(!dialog.saved_settings());
}

void TestSettingsDialog::return_in_dropdown_saves()
{
    SettingsDialog dialog(nullptr, VERSIONS, FONTS, INTERVALS, full_record());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    part<QComboBox>(dialog, "font_dropdown")->setFocus();
    // The dropdown's list is closed, so Return has to reach the dialog and save. The font checked
    // below shows that the key left the selection alone.
    QTest::keyClick(part<QComboBox>(dialog, "font_dropdown"), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.saved_settings());
    QCOMPARE(dialog.saved_settings()->font, QString("Georgia"));
}

namespace {
// The colours, box position, text size, font and folders here differ from the defaults, so a value
// that got lost on the way shows up in a comparison.
Preferences sample_preferences()
{
    Preferences p;
    p.text_colour = "#ffff00";
    p.box_colour = "#101060";
    p.box_position = "Bottom Left";
    p.text_size = 150;
    p.font_family = "DejaVu Serif";
    p.picture_fit = "Fill";
    // Left alone, these come back as they went in.
    p.picture_folders = {"/home/u/Pictures"};
    p.include_bundled_pictures = false;
    // No control of the dialog changes this list. An ordinary save has to carry it through, while
    // Reset followed by Save empties it.
    p.excluded_pictures = {"/home/u/Pictures/a.jpg"};
    return p;
}
}  // namespace

void TestSettingsDialog::appearance_shows_and_saves_preferences()
{
    // set_preferences is not called at first, so the checks that follow see the dialog's own
    // starting values.
    SettingsDialog dialog(nullptr, VERSIONS, FONTS, INTERVALS, full_record());
    // Given none, the table's defaults.
    QCOMPARE(part<QComboBox>(dialog, "box_position_dropdown")->currentText(), "Center");
    QCOMPARE(part<QComboBox>(dialog, "text_size_dropdown")->currentText(), "100%");
    QCOMPARE(part<QPushButton>(dialog, "text_colour_button")->text(), "#ffffff");
    QCOMPARE(part<QPushButton>(dialog, "box_colour_button")->text(), "#000000");

    dialog.set_preferences(sample_preferences());
    QCOMPARE(part<QComboBox>(dialog, "box_position_dropdown")->currentText(), "Bottom Left");
    QCOMPARE(part<QComboBox>(dialog, "text_size_dropdown")->currentText(), "150%");
    QCOMPARE(part<QComboBox>(dialog, "picture_fit_dropdown")->currentText(), "Fill");
    QCOMPARE(part<QPushButton>(dialog, "text_colour_button")->text(), "#ffff00");
    QCOMPARE(part<QPushButton>(dialog, "box_colour_button")->text(), "#101060");
    QCOMPARE(part<QLabel>(dialog, "installed_font_label")->text(), "DejaVu Serif");
    // Every step from 80% to 200%, ten at a time.
    auto* sizes = part<QComboBox>(dialog, "text_size_dropdown");
    // (200 - 80) / 10 + 1 = 13 items, so the last one has index 12.
    QCOMPARE(sizes->count(), 13);
    QCOMPARE(sizes->itemText(0), "80%");
    QCOMPARE(sizes->itemText(12), "200%");

    QTest::mouseClick(part<QPushButton>(dialog, "save_button"), Qt::LeftButton);
    QVERIFY(dialog.saved_preferences());
    // Compares the whole struct, so the folders and the excluded picture that were not touched are
    // covered too.
    QCOMPARE(*dialog.saved_preferences(), sample_preferences());

    SettingsDialog changed(nullptr, VERSIONS, FONTS, INTERVALS, full_record());
    changed.set_preferences(sample_preferences());
    // On a dropdown that cannot be typed into, setCurrentText does nothing if no item has that
    // text. A renamed item would therefore show up in the comparison at the end.
    part<QComboBox>(changed, "box_position_dropdown")->setCurrentText("Top Right");
    part<QComboBox>(changed, "text_size_dropdown")->setCurrentText("80%");
    part<QComboBox>(changed, "picture_fit_dropdown")->setCurrentText("Fit");
    QTest::mouseClick(part<QPushButton>(changed, "save_button"), Qt::LeftButton);
    Preferences expected = sample_preferences();
    expected.box_position = "Top Right";
    // "80%" in the dropdown is saved as the number 80.
    expected.text_size = 80;
    expected.picture_fit = "Fit";
    QCOMPARE(*changed.saved_preferences(), expected);
    // The settings are saved beside them as before.
    QCOMPARE(*changed.saved_settings(), full_record());
}

void TestSettingsDialog::appearance_reset_and_cancel()
{
    {
        SettingsDialog dialog(nullptr, VERSIONS, FONTS, INTERVALS, full_record());
        dialog.set_preferences(sample_preferences());
        QTest::mouseClick(part<QPushButton>(dialog, "reset_button"), Qt::LeftButton);
        QCOMPARE(part<QComboBox>(dialog, "box_position_dropdown")->currentText(), "Center");
        // An empty font family reads as this text: without an installed font, the one chosen in
        // the font dropdown applies.
        QCOMPARE(part<QLabel>(dialog, "installed_font_label")->text(),
                 "None: the default font above");
        QTest::mouseClick(part<QPushButton>(dialog, "save_button"), Qt::LeftButton);
        // Every preference at the table's default, the pictures' too.
        QCOMPARE(*dialog.saved_preferences(), Preferences());
    }
    {
        SettingsDialog dialog(nullptr, VERSIONS, FONTS, INTERVALS, full_record());
        dialog.set_preferences(sample_preferences());
        // A change of its own, then a reset, then Cancel: neither of the two pending states may be
        // handed back.
        part<QComboBox>(dialog, "box_position_dropdown")->setCurrentText("Top");
        QTest::mouseClick(part<QPushButton>(dialog, "reset_button"), Qt::LeftButton);
        QTest::mouseClick(part<QPushButton>(dialog, "cancel_button"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.saved_preferences());
    }
}

void TestSettingsDialog::colours_warn_below_the_contrast_data()
{
    // Names the button to press, which also decides the expected title and the preference that is
    // read at the end.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QColor>("picked");
    QTest::addColumn<bool>("warned");
    // Against the other colour at its default: white text, a black box.
    QTest::newRow("grey text, 4.7:1") << "text_colour_button" << QColor("#777777") << false;
    QTest::newRow("dark grey text, 2.9:1") << "text_colour_button" << QColor("#555555") << true;
    // By the usual contrast formula, pure blue has a luminance of 0.0722, and against black that
    // gives (0.0722 + 0.05) / (0 + 0.05) = 2.44, below the limit of 4.5.
    QTest::newRow("blue text, 2.4:1") << "text_colour_button" << QColor("#0000ff") << true;
    // White text on a white box has a contrast of 1:1, the lowest there is. The box rows show that
    // either colour can set off the warning.
    QTest::newRow("white box") << "box_colour_button" << QColor("#ffffff") << true;
    QTest::newRow("navy box") << "box_colour_button" << QColor("#000080") << false;
}

void TestSettingsDialog::colours_warn_below_the_contrast()
{
    QFETCH(QString, button);
    QFETCH(QColor, picked);
    QFETCH(bool, warned);
    SettingsDialog dialog(nullptr, VERSIONS, FONTS, INTERVALS, full_record());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* label = part<QLabel>(dialog, "contrast_label");
    // At the defaults, white on black, there is no warning. isVisibleTo asks whether the label
    // itself is hidden, whatever the state of the window.
    QVERIFY(!label->isVisibleTo(&dialog));
    QString title;
    // The click does not return until the colour dialog closes, so picking the colour has to
    // happen in the second callable.
    const bool opened = drive_modal([&] { part<QPushButton>(dialog, qPrintable(button))->click(); },
                                    [&](QWidget* m) {
                                        auto* colours = qobject_cast<QColorDialog*>(m);
                                        // With another kind of dialog the title stays empty, and
                                        // the comparison below then fails.
                                        if (!colours)
                                            return;
                                        title = colours->windowTitle();
                                        colours->setCurrentColor(picked);
                                        colours->accept();
                                    });
    QVERIFY(opened);
    QCOMPARE(title, button == "text_colour_button" ? "Text Colour" : "Box Colour");
    // The button shows its colour as text, in the "#rrggbb" form that QColor::name() gives.
    QCOMPARE(part<QPushButton>(dialog, qPrintable(button))->text(), picked.name());
    QCOMPARE(label->isVisibleTo(&dialog), warned);
    if (warned)
        QVERIFY2(label->text().contains("less than 4.5:1"), qPrintable(label->text()));

    QTest::mouseClick(part<QPushButton>(dialog, "save_button"), Qt::LeftButton);
    const Preferences& saved = *dialog.saved_preferences();
    // A poor contrast warns but does not block: the warned colours are saved like the others.
    QCOMPARE(button == "text_colour_button" ? saved.text_colour : saved.box_colour, picked.name());
}

void TestSettingsDialog::installed_font_chosen_and_cleared()
{
    // Which fonts are installed depends on the machine, so the family is picked at run time.
    const QStringList families = QFontDatabase::families();
    QVERIFY(!families.isEmpty());
    // One the eight do not hold, as a user would pick it.
    QString family = families.first();
    // Takes the first family that is not in FONTS. If FONTS holds them all, the first installed
    // family stays, and the test still runs.
    for (const QString& f : families)
        if (!FONTS.contains(f)) {
            family = f;
            break;
        }
    SettingsDialog dialog(nullptr, VERSIONS, FONTS, INTERVALS, full_record());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Cancelled, the font dialog changes nothing.
    QVERIFY(drive_modal([&] { part<QPushButton>(dialog, "choose_font_button")->click(); },
                        [&](QWidget* m) {
                            // Rejecting from inside the callable is what lets the blocked click
                            // return.
                            if (auto* fonts = qobject_cast<QFontDialog*>(m))
                                fonts->reject();
                        }));
    QCOMPARE(part<QLabel>(dialog, "installed_font_label")->text(), "None: the default font above");
    QVERIFY(drive_modal([&] { part<QPushButton>(dialog, "choose_font_button")->click(); },
                        [&](QWidget* m) {
                            auto* fonts = qobject_cast<QFontDialog*>(m);
                            if (!fonts)
                                return;
                            // The size of 33 should leave no trace: the dialog keeps the family,
                            // and the label has to show just that.
                            fonts->setCurrentFont(QFont(family, 33));
                            fonts->accept();
                        }));
    QCOMPARE(part<QLabel>(dialog, "installed_font_label")->text(), family);

    QTest::mouseClick(part<QPushButton>(dialog, "save_button"), Qt::LeftButton);
    QCOMPARE(dialog.saved_preferences()->font_family, family);
    // The stored font stays one of the eight, as it was.
    QCOMPARE(dialog.saved_settings()->font, full_record().font);

    // A new dialog that opens with the font already set, so Clear is tested on a stored choice and
    // not on one just made.
    SettingsDialog cleared(nullptr, VERSIONS, FONTS, INTERVALS, full_record());
    Preferences with_font;
    with_font.font_family = family;
    cleared.set_preferences(with_font);
    QTest::mouseClick(part<QPushButton>(cleared, "clear_font_button"), Qt::LeftButton);
    QTest::mouseClick(part<QPushButton>(cleared, "save_button"), Qt::LeftButton);
    // Saved as empty, which stands for having no installed font.
    QCOMPARE(cleared.saved_preferences()->font_family, QString());
}

namespace {
// Answers the folder dialog's "Add Folder…" with `folder`.
class FolderAnswer {
public:
    // The folder is captured by copy, so the caller's string may go away, but the object itself
    // has to live for as long as its hooks are set.
    explicit FolderAnswer(const QString& folder)
    {
        hooks.file = [folder](const QString&, const QString&) { return folder; };
        prompts::set_hooks(&hooks);
    }
    // Unsets the hooks for the whole process, and does not restore any that were set before.
    ~FolderAnswer() { prompts::set_hooks(nullptr); }

private:
    prompts::Hooks hooks;
};

// Opens "Picture Folders…" and, in the dialog it opens, records what it
// shows and ticks the bundled pictures, adds `folder` and presses OK, or
// presses Cancel.
struct FoldersVisit {
    // What the folder dialog showed on opening, read before anything in it is changed.
    QStringList shown;
    bool bundled_shown = false;
    // Callers check this first, because without a dialog the list above is empty, just as it is
    // for a choice without folders.
    bool opened = false;

    // The whole visit happens in the constructor; afterwards the object just holds what was seen.
    // `folder` matters when `confirm` is true, since a cancelled visit does not press Add.
    FoldersVisit(SettingsDialog& dialog, bool confirm, const QString& folder = {})
    {
        // A local, so the hooks are gone again by the time the constructor returns.
        FolderAnswer answer(folder);
        opened = drive_modal([&] { part<QPushButton>(dialog, "picture_folders_button")->click(); },
                             [&](QWidget* m) {
                                 auto* folders = qobject_cast<PictureFoldersDialog*>(m);
                                 // Another kind of dialog is left alone, and `shown` stays empty,
                                 // which a comparison with a non-empty list will catch.
                                 if (!folders)
                                     return;
                                 auto* list = part<QListWidget>(*folders, "picture_folders_list");
                                 for (int row = 0; row < list->count(); ++row)
                                     shown << list->item(row)->text();
                                 auto* bundled =
                                     part<QCheckBox>(*folders, "include_bundled_checkbox");
                                 bundled_shown = bundled->isChecked();
                                 if (!confirm) {
                                     part<QPushButton>(*folders, "cancel_button")->click();
                                     return;
                                 }
                                 // Set, not clicked, so the box ends up ticked whatever state it
                                 // opened in.
                                 bundled->setChecked(true);
                                 // The prompt is answered at once by the hook, so the new folder
                                 // is in the list before OK is pressed.
                                 part<QPushButton>(*folders, "add_folder_button")->click();
                                 part<QPushButton>(*folders, "ok_button")->click();
                             });
    }
};
}  // namespace

// The folders' choice is one more pending preference: the dialog opens on
// it, Save hands it over, Cancel drops it and Reset puts back the default.
void TestSettingsDialog::picture_folders_wait_for_save_data()
{
    // What follows the visit. "cancel folders" cancels the inner dialog and then saves the outer
    // one; the other three confirm the inner dialog first.
    QTest::addColumn<QString>("then");
    QTest::newRow("saved") << "save";
    QTest::newRow("cancelled") << "cancel";
    QTest::newRow("reset, then saved") << "reset";
    QTest::newRow("folder dialog cancelled") << "cancel folders";
}

void TestSettingsDialog::picture_folders_wait_for_save()
{
    QFETCH(QString, then);
    SettingsDialog dialog(nullptr, VERSIONS, FONTS, INTERVALS, full_record());
    dialog.set_preferences(sample_preferences());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* summary = part<QLabel>(dialog, "picture_folders_label");
    QCOMPARE(summary->text(), "1 folder, without the bundled pictures");

    // Runs the whole visit on this line; the summary label is expected to be up to date as soon as
    // it returns.
    const FoldersVisit visit(dialog, then != "cancel folders", "/srv/photos");
    QVERIFY(visit.opened);
    QCOMPARE(visit.shown, sample_preferences().picture_folders);
    // The sample has the bundled pictures off, so ticking the box during the visit is a real
    // change.
    QVERIFY(!visit.bundled_shown);

    Preferences expected = sample_preferences();
    if (then != "cancel folders") {
        // A folder added in the dialog goes after the ones already there.
        expected.picture_folders << "/srv/photos";
        expected.include_bundled_pictures = true;
        QCOMPARE(summary->text(), "Bundled pictures and 2 folders");
        // One folder to a line, in the order of the list, as the summary itself gives just the
        // number.
        QCOMPARE(summary->toolTip(), "/home/u/Pictures\n/srv/photos");
    } else {
        QCOMPARE(summary->text(), "1 folder, without the bundled pictures");
    }
    // The inner dialog was confirmed and its choice already shows in the summary, yet cancelling
    // the outer one drops it.
    if (then == "cancel") {
        QTest::mouseClick(part<QPushButton>(dialog, "cancel_button"), Qt::LeftButton);
        QVERIFY(!dialog.saved_preferences());
        return;
    }
    if (then == "reset") {
        QTest::mouseClick(part<QPushButton>(dialog, "reset_button"), Qt::LeftButton);
        QCOMPARE(summary->text(), "Bundled pictures only");
        // Reset discards the folder just added together with the rest of the sample, so the plain
        // defaults are expected.
        expected = Preferences();
    }
    QTest::mouseClick(part<QPushButton>(dialog, "save_button"), Qt::LeftButton);
    QVERIFY(dialog.saved_preferences());
    // For "cancel folders" this is the unchanged sample: cancelling the inner dialog leaves the
    // outer one with its old choice to save.
    QCOMPARE(*dialog.saved_preferences(), expected);

    // Opened again after a Reset, the folders dialog starts from the default.
    if (then == "reset") {
        // Uses a dialog of its own, because the first has already been accepted by Save.
        SettingsDialog again(nullptr, VERSIONS, FONTS, INTERVALS, full_record());
        again.set_preferences(sample_preferences());
        again.reset_to_defaults();
        // Cancelled, as this visit is there to read what the folder dialog opens with.
        const FoldersVisit after_reset(again, false);
        QVERIFY(after_reset.opened);
        QVERIFY(after_reset.shown.isEmpty());
        QVERIFY(after_reset.bundled_shown);
    }
}

void TestSettingsDialog::picture_folders_summary_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<bool>("bundled");
    QTest::addColumn<QString>("summary");
    const QStringList two = {"/a", "/b"};
    // The expected texts cover the singular and the plural, with and without the bundled pictures.
    QTest::newRow("default") << QStringList() << true << "Bundled pictures only";
    QTest::newRow("one and the bundled")
        << QStringList{"/a"} << true << "Bundled pictures and 1 folder";
    QTest::newRow("two and the bundled") << two << true << "Bundled pictures and 2 folders";
    QTest::newRow("two alone") << two << false << "2 folders, without the bundled pictures";
    // An empty set falls back to the bundled pictures, and the summary says so.
    QTest::newRow("nothing") << QStringList() << false
                             << "No folders: the bundled pictures are shown.";
}

void TestSettingsDialog::picture_folders_summary()
{
    QFETCH(QStringList, folders);
    QFETCH(bool, bundled);
    QFETCH(QString, summary);
    SettingsDialog dialog(nullptr, VERSIONS, FONTS, INTERVALS, full_record());
    // Starts from the defaults, so the two members set next are the only ones that can shape the
    // summary.
    Preferences preferences;
    preferences.picture_folders = folders;
    preferences.include_bundled_pictures = bundled;
    dialog.set_preferences(preferences);
    // Read straight after set_preferences: the label has to be right without the dialog being
    // shown or the folders being visited.
    QCOMPARE(part<QLabel>(dialog, "picture_folders_label")->text(), summary);
}

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included below;
// without it the build fails at linking.
QTEST_MAIN(TestSettingsDialog)
#include "test_settings_dialog.moc"
