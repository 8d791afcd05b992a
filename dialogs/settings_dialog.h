// The frameless Settings dialog: ten preferences edited together and handed
// back to the main window as one record, and "Start at Login", which is no
// member of that record: the window reads and writes it elsewhere.
//
// Object names of its controls, for tests and tools that find them, each the
// name of the member that holds it: version_dropdown, font_dropdown,
// interval_dropdown, auto_update_dropdown, overlay_opacity_dropdown,
// minimize_to_tray_dropdown, format_dropdown, resolution_dropdown,
// logo_position_dropdown, start_at_login_checkbox, logo_path_label,
// close_button, browse_button, clear_button, reset_button, cancel_button,
// save_button.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QMouseEvent;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class WheelGuard;

// Interval names shown to the user, in order, with their milliseconds.
using IntervalTable = std::vector<std::pair<QString, int>>;

class SettingsDialog : public QDialog {
    Q_OBJECT

public:
    explicit SettingsDialog(QWidget* parent = nullptr, const QStringList& bible_versions = {},
                            const QStringList& font_options = {},
                            const IntervalTable& update_intervals = {},
                            const QVariantMap& current_settings = {});

    // The keys of the record exchanged with the main window, in record order.
    static const QStringList& dialog_settings_keys();

    // Greys the translations that have no file (dialogs/translation_entries.h).
    void mark_translations(const std::function<bool(const QString& name)>& installed);

    QWidget* parent_window = nullptr;
    QStringList bible_versions;
    QStringList font_options;
    IntervalTable update_intervals;
    QVariantMap current_settings;
    QString logo_image_path;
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

    // Set by save_settings; empty until the user saves.
    QVariantMap saved_settings;
    // Like the other controls, the checkbox acts only through Save.
    void set_start_at_login(bool enabled);
    bool saved_start_at_login = false;

    QScrollArea* scroll_area = nullptr;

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
    QComboBox* add_field(QVBoxLayout* layout, const QString& caption, const QStringList& items,
                         const QString& selection);

    WheelGuard* wheel_guard = nullptr;
};
