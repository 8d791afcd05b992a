// settings.json: loading and applying it at start-up, and writing it after
// every change, as a snapshot of the window or as a merge of a record.
#include "app/main_window.h"

#include "app/full_screen.h"
#include "app/picture_area.h"
#include "core/window_fit.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <vector>

using settings_file::Value;
using namespace settings_keys;

namespace {

// The primary screen's first, as the fall-back for a window on none of them.
std::vector<QRect> available_screen_areas()
{
    std::vector<QRect> areas;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        areas.push_back(primary->availableGeometry());
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != primary)
            areas.push_back(screen->availableGeometry());
    return areas;
}

}  // namespace

Value VerseWindow::get_window_geometry() const
{
    return settings_record::geometry_value(full_screen->windowed_geometry());
}

settings_record::State VerseWindow::settings_state() const
{
    settings_record::State s;
    s.bible_version = version_dropdown->currentText();
    s.font = font_dropdown->currentText();
    s.update_interval = update_interval_dropdown->currentText();
    s.auto_update_enabled = auto_update_enabled;
    s.overlay_opacity = overlay_opacity;
    s.minimize_to_tray_on_close = minimize_to_tray_on_close;
    s.image_format = image_format;
    s.screenshot_resolution = screenshot_resolution;
    s.logo_image_path = logo_image_path;
    s.logo_position = logo_position;
    s.is_transparent = is_transparent;
    // Always the window's own place, never the screen it fills.
    s.geometry = full_screen->windowed_geometry();
    s.current_wallpaper = picture->current_wallpaper();
    s.control_bar_visible = control_bar_visible;
    return s;
}

Value VerseWindow::load_settings() { return settings_store.load(settings_state()); }

void VerseWindow::save_settings(const Value* settings)
{
    if (settings)
        settings_store.save_merged(*settings, settings_state());
    else
        settings_store.save_snapshot(settings_state());
}

void VerseWindow::apply_stored_settings()
{
    const Value record = load_settings();
    settings_store.pause_writes(true);

    // A text the dropdown does not hold leaves its selection as it is.
    auto select = [&record](QComboBox* box, const Key& key) {
        if (const auto text = settings_record::text(record, key))
            box->setCurrentText(*text);
    };
    select(version_dropdown, DEFAULT_BIBLE_VERSION);
    select(font_dropdown, DEFAULT_FONT);
    select(update_interval_dropdown, DEFAULT_UPDATE_INTERVAL);

    image_format = settings_record::text_or_default(record, DEFAULT_IMAGE_FORMAT);
    screenshot_resolution = settings_record::text_or_default(record, DEFAULT_SCREENSHOT_RESOLUTION);
    logo_image_path = settings_record::text_or_default(record, LOGO_IMAGE_PATH);
    logo_position = settings_record::text_or_default(record, LOGO_POSITION);
    is_transparent = settings_record::flag(record, WINDOW_TRANSPARENT);
    auto_update_enabled = settings_record::flag(record, AUTO_UPDATE_ENABLED);
    minimize_to_tray_on_close = settings_record::flag(record, MINIMIZE_TO_TRAY_ON_CLOSE);
    picture->restore(settings_record::name(record, LAST_WALLPAPER));
    const Value* geo = record.find(WINDOW_GEOMETRY.key());
    window_geometry = geo ? *geo : Value::null();
    control_bar_visible = settings_record::flag(record, CONTROL_BAR_VISIBLE);
    overlay_opacity = settings_record::percent(record, OVERLAY_OPACITY);

    button_bar_widget->setVisible(control_bar_visible);
    apply_transparency();
    apply_overlay_style();

    // Fitted to a screen: a stored 20000x20000 would otherwise ask the
    // window system, and every rendering at the window's size, for gigabytes.
    if (const auto g = settings_record::geometry(record, WINDOW_GEOMETRY, geometry()))
        setGeometry(window_fit::fit(g->x, g->y, g->width, g->height, minimumSize(),
                                    available_screen_areas()));

    auto_update_action->setChecked(auto_update_enabled);
    minimize_on_close_action->setChecked(minimize_to_tray_on_close);
    control_bar_action->setText(control_bar_visible ? QStringLiteral("Hide Control Bar")
                                                    : QStringLiteral("Show Control Bar"));
    settings_store.pause_writes(false);
}

void VerseWindow::show_settings_dialog_apply(const QVariantMap& r)
{
    // Dropdown handlers run (with their own snapshot writes) before the merge.
    auto select = [&r](QComboBox* box, const Key& key) {
        box->setCurrentText(r.value(key.key()).toString());
    };
    select(version_dropdown, DEFAULT_BIBLE_VERSION);
    select(font_dropdown, DEFAULT_FONT);
    select(update_interval_dropdown, DEFAULT_UPDATE_INTERVAL);

    image_format = settings_record::dialog_text(r, DEFAULT_IMAGE_FORMAT);
    screenshot_resolution = settings_record::dialog_text(r, DEFAULT_SCREENSHOT_RESOLUTION);
    logo_image_path = settings_record::dialog_text(r, LOGO_IMAGE_PATH);
    logo_position = settings_record::dialog_text(r, LOGO_POSITION);
    auto_update_enabled = settings_record::dialog_flag(r, AUTO_UPDATE_ENABLED);
    overlay_opacity = settings_record::dialog_percent(r, OVERLAY_OPACITY);
    minimize_to_tray_on_close = settings_record::dialog_flag(r, MINIMIZE_TO_TRAY_ON_CLOSE);

    auto_update_action->setChecked(auto_update_enabled);
    minimize_on_close_action->setChecked(minimize_to_tray_on_close);
    apply_overlay_style();
    apply_auto_update_state();

    const Value record = settings_record::from_dialog(r);
    save_settings(&record);
}
