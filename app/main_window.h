// The main window: a verse in a translucent box over a background picture,
// with the control bar below. Its implementation is split by concern over
// main_window.cpp (construction), display_cycle.cpp, wallpaper.cpp,
// settings_store.cpp, menu_tray.cpp, outputs.cpp and companions.cpp; the
// parts without widgets are units of their own in base/.
//
// Object names, stable for tests and tools that find the parts with
// findChild, each the name of the member that holds it:
//   widgets   wallpaper_label, verse_label, button_bar_widget, save_button,
//             generate_button, update_interval_dropdown, font_dropdown,
//             version_dropdown, menu_button
//   the "+" menu  menu, with settings_action, about_action, manual_action,
//             generate_action, copy_action, copy_passage_action,
//             copy_reference_action, export_current_action, export_all_action,
//             edit_verses_action, previous_verse_action, next_verse_action,
//             set_background_action, keep_background_action,
//             full_screen_action, the submenu full_screen_menu with
//             full_screen_on_<i> for the i-th screen of the screen list,
//             transparency_action, control_bar_action,
//             auto_update_action, minimize_on_close_action,
//             minimize_to_tray_action, exit_action
//   the tray  tray_icon, its menu tray_menu with tray_show_action,
//             tray_generate_action, tray_previous_action, tray_exit_action
//   timers    update_timer; wallpaper_resize_timer, which renders the
//             picture again once a resize has settled; pointer_timer, which
//             hides the pointer in full screen
#pragma once

#include "core/app_directory.h"
#include "core/image_pipeline.h"
#include "core/save_folders.h"
#include "core/settings_record.h"
#include "core/verse_history.h"
#include "core/verse_pick.h"
#include "core/wallpaper_rotation.h"
#include "verse/verse_api.h"

#include <QFont>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QVariantMap>

#include <optional>
#include <utility>
#include <vector>

class DesktopBackground;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QScreen;
class QShortcut;
class QTimer;
class VerseListWatch;

extern const QStringList FONT_OPTIONS;
extern const char* const APP_BG_COLOR;
extern const char* const BUTTON_BG_COLOR;
extern const char* const BUTTON_TEXT_COLOR;
extern const QString BUTTON_STYLE;
extern const QString MENU_BUTTON_STYLE;
extern const QString MENU_BUTTON_HOVER_STYLE;
extern const QString MENU_BUTTON_LEAVE_STYLE;

class VerseWindow : public QMainWindow {
    Q_OBJECT

public:
    // app_dir: where the data files live and settings.json is written, or,
    // when it is read-only, beside which the user's copies are kept
    // (app_directory::Locations); empty means the directory that holds the program.
    explicit VerseWindow(const QString& app_dir = QString(), QWidget* parent = nullptr);
    ~VerseWindow() override;

    using IntervalTable = std::vector<std::pair<QString, int>>;

    // The GUI tests' reading of state no widget shows (window_test_hooks.h).
    struct TestHooks;

    // Display cycle
    void load_data();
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
    void position_verse_label();

    // Wallpaper
    void update_wallpaper();
    // The current picture at the picture area's size in device pixels,
    // through the cache; nothing while the window is hidden. Unless `again`,
    // a rendering already tried at that size is not tried twice.
    void show_current_wallpaper(bool again = false);

    // Settings store
    settings_file::Value load_settings();
    void save_settings(const settings_file::Value* settings = nullptr);
    settings_file::Value get_window_geometry() const;

    // Menu, tray and window modes
    void show_menu();
    void setup_system_tray();
    void tray_icon_activated(QSystemTrayIcon::ActivationReason reason);
    void minimize_to_tray();
    void show_from_tray();
    // For a start at login: only the tray icon, without a message. False,
    // and nothing done, when there is no tray to come back from.
    bool start_in_tray();
    void toggle_transparency();
    void toggle_control_bar();
    void toggle_auto_update();
    void toggle_minimize_on_close();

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

    // Full screen on the window's screen or a chosen one (full_screen.cpp)
    void toggle_full_screen();
    void enter_full_screen(QScreen* target);
    void leave_full_screen();

    // The shown verse as the desktop background (background_output.cpp)
    void set_desktop_background();
    void toggle_keep_desktop_background();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    void build_control_bar();
    void build_menu();
    void apply_stored_settings();
    // The window's settings as a snapshot write stores them.
    settings_record::State settings_state() const;
    void show_settings_dialog_apply(const QVariantMap& record);
    // is_transparent on screen, where the window system can show it.
    void apply_transparency();
    void show_verse_box(const verse::VerseBoxText& box);
    void build_full_screen();
    void rebuild_full_screen_menu();
    void screen_removed(QScreen* gone);
    void move_to_screen(QScreen* target);
    // The stored font, grown with the picture area in full screen.
    QFont shown_verse_font() const;
    // The pointer in full screen; true when handled.
    bool full_screen_event(QObject* obj, QEvent* event);
    void show_history_entry(const VerseHistory::Entry* entry);
    // Which results of a hand-off get a message box: every one, failures, or
    // none (a line on standard output, for the updates kept in step).
    enum class BackgroundReport { Always, Failures, Print };
    void hand_over_desktop_background(BackgroundReport report);
    // After a verse update, while the desktop background is kept in step.
    void follow_desktop_background();
    // The picture and the verse box at the size of the window's screen.
    QImage compose_desktop_background() const;

    IntervalTable update_intervals;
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

    QMenu* menu = nullptr;
    QAction* settings_action = nullptr;
    QAction* about_action = nullptr;
    QAction* manual_action = nullptr;
    QAction* generate_action = nullptr;
    QAction* previous_verse_action = nullptr;
    QAction* next_verse_action = nullptr;
    QAction* set_background_action = nullptr;
    QAction* keep_background_action = nullptr;
    QAction* full_screen_action = nullptr;
    QMenu* full_screen_menu = nullptr;
    QAction* copy_action = nullptr;
    QAction* copy_passage_action = nullptr;
    QAction* copy_reference_action = nullptr;
    QAction* export_current_action = nullptr;
    QAction* export_all_action = nullptr;
    QAction* edit_verses_action = nullptr;
    QAction* transparency_action = nullptr;
    QAction* control_bar_action = nullptr;
    QAction* auto_update_action = nullptr;
    QAction* minimize_on_close_action = nullptr;

    // Where the data files live (the bundle, or share/nalemi of an install).
    QString application_dir;
    // Where the program itself lives, and with it the verse editor.
    QString program_dir;
    app_directory::Locations locations;
    SaveFolders save_folders;
    settings_record::Store settings_store;
    QStringList wallpaper_files;
    std::optional<QString> current_wallpaper;
    QTimer* update_timer = nullptr;
    QTimer* wallpaper_resize_timer = nullptr;
    // The key of the rendering last set or tried on the picture area.
    std::optional<WallpaperCache::Key> shown_wallpaper_key;
    // Whether this run has picked a picture: the one stored from the last
    // run is only what the first pick avoids.
    bool wallpaper_picked = false;
    const int max_wallpaper_cache = 10;
    WallpaperCache wallpaper_cache{max_wallpaper_cache};
    // The current picture's decode, so a resize re-renders without decoding again.
    image_pipeline::PictureKeep picture_keep;
    WallpaperRotation wallpaper_rotation;
    bool missing_messages_notified = false;
    // Until the stored settings apply, every preference is at its default.
    int overlay_opacity = settings_keys::OVERLAY_OPACITY.number_default;
    bool auto_update_enabled = settings_keys::AUTO_UPDATE_ENABLED.flag_default();
    bool minimize_to_tray_on_close = settings_keys::MINIMIZE_TO_TRAY_ON_CLOSE.flag_default();

    QString image_format = QString::fromLatin1(settings_keys::DEFAULT_IMAGE_FORMAT.text_default);
    QString screenshot_resolution =
        QString::fromLatin1(settings_keys::DEFAULT_SCREENSHOT_RESOLUTION.text_default);
    QString logo_image_path = QString::fromLatin1(settings_keys::LOGO_IMAGE_PATH.text_default);
    QString logo_position = QString::fromLatin1(settings_keys::LOGO_POSITION.text_default);
    bool is_transparent = settings_keys::WINDOW_TRANSPARENT.flag_default();
    settings_file::Value window_geometry;
    bool control_bar_visible = settings_keys::CONTROL_BAR_VISIBLE.flag_default();

    QSystemTrayIcon* tray_icon = nullptr;

    verse::VerseList messages;
    // Reads messages.json again when it changes on disk.
    VerseListWatch* verse_list_watch = nullptr;
    QString current_version;
    // The Bible text of current_version with its verse index.
    verse::Translation translation;
    VersePick verse_pick;
    VerseHistory verse_history;
    // Not stored: every run starts with the desktop left alone.
    bool keep_background_in_step = false;
    BackgroundReport background_report = BackgroundReport::Always;
    DesktopBackground* desktop_background = nullptr;

    bool full_screen = false;
    QPointer<QScreen> full_screen_screen;
    // Where the window was before full screen: what settings.json stores
    // and where leaving puts it back.
    QRect windowed_geometry;
    QPointer<QScreen> windowed_screen;
    QSize windowed_minimum;
    QTimer* pointer_timer = nullptr;
    QShortcut* leave_full_screen_shortcut = nullptr;

    std::optional<QString> current_passage_text;
    std::optional<QString> current_reference_display;
    // What the verse box shows before it is fitted: the tail (the reference
    // lines) is never cut.
    QString box_body;
    QString box_tail;
};
