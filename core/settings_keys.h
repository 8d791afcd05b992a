// Every member of settings.json: its key, its type, its default. The store,
// the Settings dialog, the verse editor and the bundle's preset file are all
// built from this one table, in its order. Qt Core only, so that any program
// may link it.
//
// Adding a setting: one entry here (and in SETTINGS_KEYS, where its place is
// its place in the file), then what the window takes it from and applies it
// to in settings_record.cpp.
#pragma once

#include <QLatin1String>
#include <QStringList>

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace settings_keys {

// How a member is read back. A stored value of another type than its kind
// reads as the default, except where settings_record.h says otherwise.
enum class Kind {
    Text,      // a text
    Flag,      // true or false
    Percent,   // an integer percent; a text may carry "%" signs
    Geometry,  // an object of GEOMETRY_MEMBERS; null in the default record only
    Name,      // a file name, or null for none
};

struct Key {
    const char* name;
    Kind kind;
    const char* text_default;  // for Text
    int number_default;        // for Flag (0 or 1) and Percent
    bool in_dialog;            // one of the ten members the Settings dialog edits

    constexpr bool flag_default() const { return number_default != 0; }
    QLatin1String key() const { return QLatin1String(name); }
};

inline constexpr bool IN_DIALOG = true;
inline constexpr bool WINDOW_ONLY = false;

constexpr Key text_member(const char* name, const char* value, bool in_dialog)
{
    return Key{name, Kind::Text, value, 0, in_dialog};
}
constexpr Key flag_member(const char* name, bool value, bool in_dialog)
{
    return Key{name, Kind::Flag, "", value ? 1 : 0, in_dialog};
}
constexpr Key percent_member(const char* name, int value, bool in_dialog)
{
    return Key{name, Kind::Percent, "", value, in_dialog};
}
constexpr Key other_member(const char* name, Kind kind)
{
    return Key{name, kind, "", 0, WINDOW_ONLY};
}

// The translation a first start selects. No free text of it exists, so the
// bundle cannot ship it (see PRESET_BIBLE_VERSION).
inline constexpr Key DEFAULT_BIBLE_VERSION =
    text_member("default_bible_version", "UKJV", IN_DIALOG);
inline constexpr Key DEFAULT_FONT = text_member("default_font", "Trebuchet MS", IN_DIALOG);
inline constexpr Key DEFAULT_UPDATE_INTERVAL =
    text_member("default_update_interval", "1 minute", IN_DIALOG);
inline constexpr Key AUTO_UPDATE_ENABLED = flag_member("auto_update_enabled", true, IN_DIALOG);
inline constexpr Key OVERLAY_OPACITY = percent_member("overlay_opacity", 70, IN_DIALOG);
inline constexpr Key MINIMIZE_TO_TRAY_ON_CLOSE =
    flag_member("minimize_to_tray_on_close", false, IN_DIALOG);
inline constexpr Key DEFAULT_IMAGE_FORMAT = text_member("default_image_format", "png", IN_DIALOG);
inline constexpr Key DEFAULT_SCREENSHOT_RESOLUTION =
    text_member("default_screenshot_resolution", "1024x768 (XGA)", IN_DIALOG);
inline constexpr Key LOGO_IMAGE_PATH = text_member("logo_image_path", "", IN_DIALOG);
inline constexpr Key LOGO_POSITION = text_member("logo_position", "Bottom Right", IN_DIALOG);
inline constexpr Key WINDOW_TRANSPARENT = flag_member("window_transparent", false, WINDOW_ONLY);
inline constexpr Key WINDOW_GEOMETRY = other_member("window_geometry", Kind::Geometry);
inline constexpr Key LAST_WALLPAPER = other_member("last_wallpaper", Kind::Name);
inline constexpr Key CONTROL_BAR_VISIBLE = flag_member("control_bar_visible", true, WINDOW_ONLY);

// In the order the file is written.
inline constexpr std::array<Key, 14> SETTINGS_KEYS = {
    DEFAULT_BIBLE_VERSION,   DEFAULT_FONT,
    DEFAULT_UPDATE_INTERVAL, AUTO_UPDATE_ENABLED,
    OVERLAY_OPACITY,         MINIMIZE_TO_TRAY_ON_CLOSE,
    DEFAULT_IMAGE_FORMAT,    DEFAULT_SCREENSHOT_RESOLUTION,
    LOGO_IMAGE_PATH,         LOGO_POSITION,
    WINDOW_TRANSPARENT,      WINDOW_GEOMETRY,
    LAST_WALLPAPER,          CONTROL_BAR_VISIBLE,
};

// The members of a stored geometry, in order: position and size of the
// window's client area.
inline constexpr std::array<const char*, 4> GEOMETRY_MEMBERS = {"x", "y", "width", "height"};

// What the window shows before the stored settings apply, so what a stored
// name the catalogue lacks leaves selected; also the Settings dialog's choice
// for a record without one.
inline constexpr const char* FALLBACK_BIBLE_VERSION = "WEB";

// The bundle's preset selects a translation it ships instead of the default.
inline constexpr const char* PRESET_BIBLE_VERSION = "KJV";

// The keys of the dialog settings record, in record order.
QStringList dialog_keys();

// The entry named `name`, or none.
const Key* find(const QString& name);

// The update intervals the user picks from (default_update_interval), in
// order, with their milliseconds.
std::vector<std::pair<QString, int>> update_intervals();

}  // namespace settings_keys
