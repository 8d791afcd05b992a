// The frameless Settings dialog: ten preferences edited together, handed in
// and back as one settings State, "Start at Login", which is no member of
// that State: the window reads and writes it elsewhere, and below them the
// Appearance section, which edits preferences.json's State the same way.
//
// Object names of its controls, for tests and tools that find them, each the
// name of the member that holds it: version_dropdown, font_dropdown,
// interval_dropdown, auto_update_dropdown, overlay_opacity_dropdown,
// minimize_to_tray_dropdown, format_dropdown, resolution_dropdown,
// logo_position_dropdown, start_at_login_checkbox, logo_path_label,
// close_button, browse_button, clear_button, reset_button, cancel_button,
// save_button, and the scroll_area that holds the fields; in the Appearance
// section text_colour_button, box_colour_button, contrast_label,
// box_position_dropdown, text_size_dropdown, installed_font_label,
// choose_font_button, clear_font_button, picture_folders_label,
// picture_folders_button, picture_fit_dropdown.
#pragma once

#include "core/preferences_keys.h"
#include "core/settings_keys.h"

#include <QDialog>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QMouseEvent;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class WheelGuard;

class SettingsDialog : public QDialog {
    Q_OBJECT

public:
    using State = settings_keys::State;

    // Without settings it shows settings_keys::fallback_state().
    explicit SettingsDialog(QWidget* parent = nullptr, const QStringList& bible_versions = {},
                            const QStringList& font_options = {},
                            const settings_keys::IntervalTable& update_intervals = {},
                            const State& current_settings = settings_keys::fallback_state());

    // The tests' reading of state no widget shows (settings_dialog_test_hooks.h).
    struct TestHooks;

    // Greys the translations that have no file (dialogs/translation_entries.h),
    // and lets Reset pick one that has.
    void mark_translations(const std::function<bool(const QString& name)>& installed);

    // Like the other controls, the checkbox acts only through Save.
    void set_start_at_login(bool enabled);

    // Set by Save: the incoming State with the ten members the dialog edits
    // taken from its controls. None until the user saves.
    const std::optional<State>& saved_settings() const { return saved; }
    bool saved_start_at_login() const { return saved_login; }

    // The preferences the Appearance section shows (the table's defaults
    // unless given), and, set by Save with saved_settings, the incoming
    // ones with what the section edits taken from its controls.
    void set_preferences(const preferences_keys::State& preferences);
    const std::optional<preferences_keys::State>& saved_preferences() const { return saved_prefs; }

public slots:
    void browse_logo();
    void clear_logo();
    void save_settings();
    void reset_to_defaults();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void build_interface();
    // The least width that shows every text whole.
    int needed_width() const;
    QLabel* add_caption(QVBoxLayout* layout, const QString& caption);
    // A captioned dropdown, empty: its entries are filled in by the caller.
    QComboBox* add_field(QVBoxLayout* layout, const QString& caption);
    // The ten members' controls showing `state`, as Reset and construction set them.
    void show_state(const State& state);
    void build_appearance(QVBoxLayout* fields);
    void show_preferences(const preferences_keys::State& preferences);
    // The system's dialogs for a colour (the text's or the box's) and a font.
    void choose_colour(QString preferences_keys::State::*colour);
    void choose_font();
    void clear_font();
    // The buttons' swatches and the warning when the pair reads poorly.
    void show_colours();
    // "Picture Folders…", whose choice waits here for Save like the others.
    void choose_picture_folders();
    void show_picture_folders();

    QWidget* parent_window = nullptr;
    QStringList bible_versions;
    QStringList font_options;
    settings_keys::IntervalTable update_intervals;
    State current_settings;
    QString logo_image_path;
    // Whether a translation has a file; none: every one counts as having one.
    std::function<bool(const QString& name)> translation_installed;
    bool dragging = false;
    QPoint offset;
    // Whether the last press handed the move to the window system; dragging
    // (moving by hand) is left for where it refuses.
    bool system_move_started = false;

    QComboBox* version_dropdown = nullptr;
    QComboBox* font_dropdown = nullptr;
    QComboBox* interval_dropdown = nullptr;
    QComboBox* auto_update_dropdown = nullptr;
    QComboBox* overlay_opacity_dropdown = nullptr;
    QComboBox* minimize_to_tray_dropdown = nullptr;
    QComboBox* format_dropdown = nullptr;
    QComboBox* resolution_dropdown = nullptr;
    QComboBox* logo_position_dropdown = nullptr;
    QCheckBox* start_at_login_checkbox = nullptr;
    QLabel* logo_path_label = nullptr;

    QPushButton* close_button = nullptr;
    QPushButton* browse_button = nullptr;
    QPushButton* clear_button = nullptr;
    QPushButton* reset_button = nullptr;
    QPushButton* cancel_button = nullptr;
    QPushButton* save_button = nullptr;
    QScrollArea* scroll_area = nullptr;

    // Appearance: the preferences shown; the colours and the family live
    // here, the others in their dropdowns.
    preferences_keys::State preferences_shown;
    QPushButton* text_colour_button = nullptr;
    QPushButton* box_colour_button = nullptr;
    QLabel* contrast_label = nullptr;
    QComboBox* box_position_dropdown = nullptr;
    QComboBox* text_size_dropdown = nullptr;
    QLabel* installed_font_label = nullptr;
    QPushButton* choose_font_button = nullptr;
    QPushButton* clear_font_button = nullptr;
    QLabel* picture_folders_label = nullptr;
    QPushButton* picture_folders_button = nullptr;
    QComboBox* picture_fit_dropdown = nullptr;

    std::optional<State> saved;
    bool saved_login = false;
    std::optional<preferences_keys::State> saved_prefs;

    WheelGuard* wheel_guard = nullptr;
};
