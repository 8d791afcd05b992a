// The main window: a verse in a translucent box over a background picture,
// with the control bar below. Its implementation is split by concern over
// main_window.cpp (construction), display_cycle.cpp, settings_store.cpp,
// menu_tray.cpp, outputs.cpp and companions.cpp. The picture (PictureArea),
// full screen (FullScreen) and the desktop background (BackgroundOutput) are
// parts of their own that the window creates, as its children, and wires;
// the units without widgets are in core/.
//
// Object names, stable for tests and tools that find the parts with
// findChild; a widget or timer is named after the member that holds it:
//   widgets   wallpaper_label, verse_label, button_bar_widget, save_button,
//             generate_button, update_interval_dropdown, font_dropdown,
//             version_dropdown, menu_button
//   the "+" menu (WindowMenu, window_menu.h)
//             menu, with settings_action, about_action, manual_action,
//             generate_action, copy_action, copy_passage_action,
//             copy_reference_action, export_current_action, export_all_action,
//             edit_verses_action, previous_verse_action, next_verse_action,
//             set_background_action, keep_background_action,
//             exclude_picture_action, show_picture_file_action,
//             full_screen_action, the submenu full_screen_menu with
//             full_screen_on_<i> for the i-th screen of the screen list,
//             transparency_action, control_bar_action,
//             auto_update_action, minimize_on_close_action,
//             minimize_to_tray_action, exit_action; menu_key_shortcut, the
//             Menu key and Shift+F10 that open it
//   the tray  (WindowMenu) tray_icon, its menu tray_menu with tray_show_action,
//             tray_generate_action, tray_previous_action, tray_pause_action,
//             tray_resume_action, tray_exit_action
//   the pause (PauseMark) paused_mark in the control bar, paused_corner_mark
//             on the picture
//   timers    update_timer; wallpaper_resize_timer (PictureArea), which
//             renders the picture again once a resize has settled;
//             pointer_timer (FullScreen), which hides the pointer in full
//             screen
//   parts     picture_area (PictureArea), full_screen (FullScreen),
//             background_output (BackgroundOutput), pause_mark (PauseMark)
#pragma once

#include "core/app_directory.h"
#include "core/preferences_file.h"
#include "core/remote_command.h"
#include "core/save_folders.h"
#include "core/settings_record.h"
#include "core/verse_history.h"
#include "core/verse_pick.h"
#include "verse/verse_api.h"

#include <QFont>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QSystemTrayIcon>

#include <optional>
#include <utility>
#include <vector>

class BackgroundOutput;
class FullScreen;
class PauseMark;
class PictureArea;
class QComboBox;
class QLabel;
class QPushButton;
class QScreen;
class QTimer;
class VerseListWatch;
class WindowMenu;
namespace verse {
class TranslationPreload;
}

class VerseWindow : public QMainWindow {
    Q_OBJECT

public:
    // app_dir: where the data files live and settings.json is written, or,
    // when it is read-only, beside which the user's copies are kept
    // (app_directory::Locations); empty means the directory that holds the program.
    explicit VerseWindow(const QString& app_dir = QString(), QWidget* parent = nullptr);
    ~VerseWindow() override;

    // The GUI tests' reading of state no widget shows (window_test_hooks.h).
    struct TestHooks;
    // How long an export runs before its progress dialog may show.
    static inline int export_progress_after_ms = 1000;

    // What the program and the tests call; everything else runs from the
    // window's own controls, menu and timers.
    // record: a record to merge into the file; none: the window's snapshot.
    void save_settings(const settings_file::Value* record = nullptr);
    void minimize_to_tray();
    void show_from_tray();
    // For a start at login: only the tray icon, without a message. False,
    // and nothing done, when there is no tray to come back from.
    bool start_in_tray();
    // A command of the remote (`nalemi --next`, a global shortcut): Next
    // steps forward through the history, or shows a new verse at its end;
    // Previous steps back; Pause, Resume and Toggle Pause turn Auto-Update
    // Enabled off and on. Show and Quit are the program's (ProgramWindow).
    void take_command(remote_command::Command command);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    // A minimum no larger than a small screen's room (outside full screen).
    void fit_minimum_to_screen();

    // Display cycle
    // stored: the translation read while the window was built, when it is the one chosen.
    void load_data(verse::TranslationPreload* stored = nullptr);
    // Whether the translation named so in the lists has a file where
    // load_data looks for it.
    bool translation_installed(const QString& name) const;
    void change_bible_version();
    void update_verse();
    void generate_verse();
    // Stepping through this run's verse history (Alt+Left, Alt+Right).
    void show_previous_verse();
    void show_next_verse();
    void apply_overlay_style();
    void apply_auto_update_state();
    void on_interval_changed();
    void update_font(const std::optional<QString>& selected_font = std::nullopt);
    // The verse box's look from the stored font and the preferences: colours,
    // family, size step and place, wherever the box is shown.
    void show_verse_look();
    // `next` becomes the preferences, written and shown at once.
    void take_preferences(const preferences_keys::State& next);
    // The pictures' folders, exclusions and fit from the preferences.
    void apply_picture_preferences();
    void position_verse_label();

    // Wallpaper (PictureArea)
    void update_wallpaper();
    // "Don't Show This Picture Again": the current picture joins the excluded
    // ones in preferences.json, and the next one shows; the file stays.
    void exclude_current_picture();
    // "Show Picture File": the current picture's folder, through the desktop.
    void show_picture_file();
    // The current picture at the picture area's size in device pixels,
    // through the cache; nothing while the window is hidden. Unless `again`,
    // a rendering already tried at that size is not tried twice.
    void show_current_wallpaper(bool again = false);

    // Settings store
    settings_file::Value load_settings();
    // The stored translation, read on another thread from here on.
    verse::TranslationPreload preload_stored_translation() const;

    // Menu, tray and window modes
    void show_menu();
    void setup_system_tray(const QIcon& icon);
    void tray_icon_activated(QSystemTrayIcon::ActivationReason reason);
    void toggle_transparency();
    void toggle_control_bar();
    // on: the entry's checked state after the click.
    void toggle_auto_update(bool on);
    // The tray's Pause and Resume, and the remote's: the menu entry follows.
    void set_paused(bool paused);
    void toggle_minimize_on_close(bool on);

    // Outputs and companions
    void save_screenshot();
    void export_current_to_excel();
    void export_to_excel(bool only_current);
    void copy_text();
    void copy_passage_only();
    void copy_reference_only();
    void open_manual();
    void edit_verses();
    void show_settings_dialog();
    void show_about();

    // Full screen on the window's screen or a chosen one (FullScreen)
    void toggle_full_screen();
    void enter_full_screen(QScreen* target);
    void leave_full_screen();

    // The shown verse as the desktop background (BackgroundOutput)
    void set_desktop_background();
    void toggle_keep_desktop_background();

    void build_control_bar();
    void build_menu();
    void apply_stored_settings();
    // The window's settings as a snapshot write stores them: `settings`
    // with the window's place and the current picture.
    settings_record::State settings_state() const;
    // `next` becomes `settings`, and the control bar's dropdowns show it.
    void take_settings(settings_record::State next);
    void show_settings_dialog_apply(const settings_record::State& saved);
    // settings.is_transparent on screen, where the window system can show it.
    void apply_transparency();
    void show_verse_box(const verse::VerseBoxText& box);
    // The picture, full screen and the desktop background, wired to the window.
    void build_parts();
    // The stored font, grown with the picture area in full screen.
    QFont shown_verse_font() const;
    void show_history_entry(const VerseHistory::Entry* entry);

    // The intervals as the control bar shows them, with their milliseconds.
    settings_keys::IntervalTable update_intervals;
    QFont verse_font;
    QLabel* wallpaper_label = nullptr;
    QLabel* verse_label = nullptr;
    QWidget* button_bar_widget = nullptr;
    QPushButton* save_button = nullptr;
    QPushButton* generate_button = nullptr;
    QComboBox* update_interval_dropdown = nullptr;
    QComboBox* font_dropdown = nullptr;
    QComboBox* version_dropdown = nullptr;
    QPushButton* menu_button = nullptr;

    // The "+" menu with its actions, and the tray icon with its menu.
    WindowMenu* window_menu = nullptr;

    // Where the data files live (the bundle, or share/nalemi of an install).
    QString application_dir;
    // Where the program itself lives, and with it the verse editor.
    QString program_dir;
    app_directory::Locations locations;
    SaveFolders save_folders;
    settings_record::Store settings_store;
    // preferences.json, and the preferences the window goes by.
    preferences_file::Store preferences;
    QTimer* update_timer = nullptr;
    // The window's parts, its children.
    PictureArea* picture = nullptr;
    FullScreen* full_screen = nullptr;
    BackgroundOutput* background = nullptr;
    PauseMark* pause_mark = nullptr;
    bool missing_messages_notified = false;
    // Every stored setting the window goes by. The three dropdowns keep
    // theirs in step; the geometry and the wallpaper in it are not kept here
    // but taken from the window and the picture for each write (settings_state).
    settings_record::State settings = settings_keys::fallback_state();

    verse::VerseList messages;
    // Reads messages.json again when it changes on disk.
    VerseListWatch* verse_list_watch = nullptr;
    QString current_version;
    // The Bible text of current_version with its verse index.
    verse::Translation translation;
    VersePick verse_pick;
    VerseHistory verse_history;

    std::optional<QString> current_passage_text;
    std::optional<QString> current_reference_display;
    // What the verse box shows before it is fitted: the tail (the reference
    // lines) is never cut.
    QString box_body;
    QString box_tail;
};
