// settings.json: loading and applying it at start-up, and writing it after
// every change, as a snapshot of the window or as a merge of a record.
#include "app/main_window.h"
#include "app/window_menu.h"

#include "app/full_screen.h"
#include "app/picture_area.h"
#include "core/window_fit.h"
#include "dialogs/shown_values.h"
#include "verse/translation_preload.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <utility>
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

settings_record::State VerseWindow::settings_state() const
{
    settings_record::State s = settings;
    // Always the window's own place, never the screen it fills.
    s.geometry = full_screen->windowed_geometry();
    s.current_wallpaper = picture->current_wallpaper();
    return s;
}

Value VerseWindow::load_settings() { return settings_store.load(settings_state()); }

verse::TranslationPreload VerseWindow::preload_stored_translation() const
{
    // The file is read again, in full, by apply_stored_settings; a name it
    // does not settle on only costs the read started here.
    const settings_file::ReadResult file = settings_file::read(settings_store.path());
    const Value record = file.status == settings_file::ReadResult::Status::Ok
                             ? settings_record::overlaid(file.value)
                             : settings_record::defaults();
    const QString name = settings_record::read(record, settings).bible_version;
    if (!translation_installed(name))
        return {};
    return verse::TranslationPreload(locations.translation_dir(name), name);
}

void VerseWindow::save_settings(const Value* record)
{
    if (record)
        settings_store.save_merged(*record, settings_state());
    else
        settings_store.save_snapshot(settings_state());
}

void VerseWindow::take_settings(settings_record::State next)
{
    using State = settings_record::State;
    const std::pair<QComboBox*, QString State::*> dropdowns[] = {
        {version_dropdown, &State::bible_version},
        {font_dropdown, &State::font},
        {update_interval_dropdown, &State::update_interval},
    };
    // A value a dropdown does not hold leaves it, and its setting, as they are.
    for (const auto& [box, value] : dropdowns)
        if (box->findData(next.*value, shown_values::STORED_ROLE) < 0)
            next.*value = shown_values::current(box);
    settings = std::move(next);
    // The dropdowns' change handlers run here, with their own snapshot writes.
    for (const auto& [box, value] : dropdowns)
        shown_values::select(box, settings.*value);
}

void VerseWindow::apply_stored_settings()
{
    const Value record = load_settings();
    settings_store.pause_writes(true);

    const settings_record::State stored = settings_record::read(record, settings);
    take_settings(stored);
    picture->restore(stored.current_wallpaper);

    button_bar_widget->setVisible(settings.control_bar_visible);
    apply_transparency();
    apply_overlay_style();

    // Fitted to a screen: a stored 20000x20000 would otherwise ask the
    // window system, and every rendering at the window's size, for gigabytes.
    if (const auto g = settings_record::geometry(record, WINDOW_GEOMETRY, geometry()))
        setGeometry(window_fit::fit(g->x, g->y, g->width, g->height, minimumSize(),
                                    available_screen_areas()));

    window_menu->set_auto_update_checked(settings.auto_update_enabled);
    window_menu->set_minimize_on_close_checked(settings.minimize_to_tray_on_close);
    window_menu->set_control_bar_shown(settings.control_bar_visible);
    settings_store.pause_writes(false);
}

void VerseWindow::show_settings_dialog_apply(const settings_record::State& saved)
{
    settings_record::State next = settings;
    settings_keys::take_dialog_members(next, saved);
    take_settings(next);

    window_menu->set_auto_update_checked(settings.auto_update_enabled);
    window_menu->set_minimize_on_close_checked(settings.minimize_to_tray_on_close);
    apply_overlay_style();
    apply_auto_update_state();

    // The dialog's values as it gave them, merged into the file.
    const Value record = settings_record::dialog_members(saved);
    save_settings(&record);
}
