// The main window: a verse in a translucent box over a background picture,
// with the control bar below. Its implementation is split by concern over
// main_window.cpp (construction), display_cycle.cpp, wallpaper.cpp,
// settings_store.cpp, menu_tray.cpp and outputs.cpp.
#pragma once

#include "settings_record.h"
#include "verse_utils.h"
#include "wallpaper_rotation.h"

#include <QFont>
#include <QMainWindow>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QVariantMap>

#include <optional>
#include <tuple>
#include <utility>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;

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
    // app_dir: where the data files live and settings.json is written;
    // empty means the directory that holds the program.
    explicit VerseWindow(const QString& app_dir = QString(), QWidget* parent = nullptr);
    ~VerseWindow() override;

    using IntervalTable = std::vector<std::pair<QString, int>>;

    // Display cycle
    void load_data();
    void change_bible_version();
    void update_verse();
    void generate_verse();
    void apply_overlay_style();
    void apply_auto_update_state();
    void on_interval_changed();
    void update_font(const std::optional<QString>& selected_font = std::nullopt);
    void position_verse_label();

    // Wallpaper
    void update_wallpaper();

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

    // State read by tests and by the outputs.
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

    QString exe_dir;
    QStringList wallpaper_files;
    std::optional<QString> current_wallpaper;
    QTimer* update_timer = nullptr;
    const int max_wallpaper_cache = 10;
    WallpaperCache wallpaper_cache{max_wallpaper_cache};
    WallpaperRotation wallpaper_rotation;
    bool missing_messages_notified = false;
    int overlay_opacity = 70;
    bool auto_update_enabled = true;
    bool minimize_to_tray_on_close = false;

    QString image_format = QStringLiteral("png");
    QString screenshot_resolution = QStringLiteral("1024x768 (XGA)");
    QString logo_image_path;
    QString logo_position = QStringLiteral("Bottom Right");
    bool is_transparent = false;
    settings_file::Value window_geometry;
    bool control_bar_visible = true;

    QSystemTrayIcon* tray_icon = nullptr;

    verse::JsonFile messages{verse::JsonFile::Default::EmptyList};
    QString current_version;
    verse::JsonFile net_data;
    verse::VerseIndex verse_index;

    std::optional<QString> current_passage_text;
    std::optional<QString> current_reference_display;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    void build_control_bar();
    void build_menu();
    void apply_stored_settings();
    // The window's settings as a snapshot write stores them.
    settings_record::State settings_state() const;
    void show_settings_dialog_apply(const QVariantMap& record);

    settings_record::Store settings_store;
};
