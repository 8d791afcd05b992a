// Every member of settings.json: its key, its type, its default, and the
// member of State that holds it in memory. The store, the Settings dialog,
// the verse editor and the bundle's preset file are all built from this one
// table, in its order. Qt Core only, so that any program may link it.
//
// Adding a setting: its member in State, its entry here (and in
// SETTINGS_KEYS, where its place is its place in the file), and the control
// that shows it. Reading, writing, merging and comparing loop over the table.
#pragma once

#include <QLatin1String>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace settings_keys {

// What the window keeps of its settings, as a snapshot write stores them,
// one member per entry of SETTINGS_KEYS, which gives its default. A State
// left as constructed holds the table's defaults (with an empty geometry).
struct State {
    State();

    QString bible_version;
    QString font;
    QString update_interval;
    bool auto_update_enabled{};
    int overlay_opacity{};
    bool minimize_to_tray_on_close{};
    QString image_format;
    QString screenshot_resolution;
    QString logo_image_path;
    QString logo_position;
    bool is_transparent{};
    QRect geometry;
    std::optional<QString> current_wallpaper;
    bool control_bar_visible{};

    bool operator==(const State& other) const;
    bool operator!=(const State& other) const { return !(*this == other); }
};

// How a member is read back. A stored value of another type than its kind
// does not count (settings_record.h says what takes its place), except for
// the conversions settings_record.h gives.
enum class Kind {
    Text,      // a text
    Flag,      // true or false
    Percent,   // an integer percent; a text may carry "%" signs
    Geometry,  // an object of GEOMETRY_MEMBERS; null in the default record only
    Name,      // a file name, or null for none
};

// Who changes a member, and so what a merge write does with it. A snapshot
// write takes every member from the window.
enum class Source {
    Dialog,  // the Settings dialog: a merge writes the record's value
    Window,  // the window's own state: every merge writes the window's value
    Stored,  // the window, but a merge writes the record's value or keeps the file's
};

struct Key {
    const char* name;
    Kind kind;
    const char* text_default;  // for Text
    int number_default;        // for Flag (0 or 1) and Percent
    Source source;
    // The member of State that holds it: the one for its kind is set.
    QString State::*text_field;
    bool State::*flag_field;
    int State::*percent_field;
    QRect State::*geometry_field;
    std::optional<QString> State::*name_field;

    constexpr bool flag_default() const { return number_default != 0; }
    constexpr bool in_dialog() const { return source == Source::Dialog; }
    QLatin1String key() const { return QLatin1String(name); }
};

constexpr Key text_key(const char* name, const char* value, QString State::*field, Source source)
{
    Key key{};
    key.name = name;
    key.kind = Kind::Text;
    key.text_default = value;
    key.source = source;
    key.text_field = field;
    return key;
}
constexpr Key flag_key(const char* name, bool value, bool State::*field, Source source)
{
    Key key{};
    key.name = name;
    key.kind = Kind::Flag;
    key.text_default = "";
    key.number_default = value ? 1 : 0;
    key.source = source;
    key.flag_field = field;
    return key;
}
constexpr Key percent_key(const char* name, int value, int State::*field, Source source)
{
    Key key{};
    key.name = name;
    key.kind = Kind::Percent;
    key.text_default = "";
    key.number_default = value;
    key.source = source;
    key.percent_field = field;
    return key;
}
constexpr Key geometry_key(const char* name, QRect State::*field, Source source)
{
    Key key{};
    key.name = name;
    key.kind = Kind::Geometry;
    key.text_default = "";
    key.source = source;
    key.geometry_field = field;
    return key;
}
constexpr Key name_key(const char* name, std::optional<QString> State::*field, Source source)
{
    Key key{};
    key.name = name;
    key.kind = Kind::Name;
    key.text_default = "";
    key.source = source;
    key.name_field = field;
    return key;
}

// The translation a first start selects. No free text of it exists, so the
// bundle cannot ship it (see PRESET_BIBLE_VERSION).
inline constexpr Key DEFAULT_BIBLE_VERSION =
    text_key("default_bible_version", "UKJV", &State::bible_version, Source::Dialog);
inline constexpr Key DEFAULT_FONT =
    text_key("default_font", "Trebuchet MS", &State::font, Source::Dialog);
inline constexpr Key DEFAULT_UPDATE_INTERVAL =
    text_key("default_update_interval", "1 minute", &State::update_interval, Source::Dialog);
inline constexpr Key AUTO_UPDATE_ENABLED =
    flag_key("auto_update_enabled", true, &State::auto_update_enabled, Source::Dialog);
inline constexpr Key OVERLAY_OPACITY =
    percent_key("overlay_opacity", 70, &State::overlay_opacity, Source::Dialog);
inline constexpr Key MINIMIZE_TO_TRAY_ON_CLOSE =
    flag_key("minimize_to_tray_on_close", false, &State::minimize_to_tray_on_close, Source::Dialog);
inline constexpr Key DEFAULT_IMAGE_FORMAT =
    text_key("default_image_format", "png", &State::image_format, Source::Dialog);
inline constexpr Key DEFAULT_SCREENSHOT_RESOLUTION =
    text_key("default_screenshot_resolution", "1024x768 (XGA)", &State::screenshot_resolution,
             Source::Dialog);
inline constexpr Key LOGO_IMAGE_PATH =
    text_key("logo_image_path", "", &State::logo_image_path, Source::Dialog);
inline constexpr Key LOGO_POSITION =
    text_key("logo_position", "Bottom Right", &State::logo_position, Source::Dialog);
inline constexpr Key WINDOW_TRANSPARENT =
    flag_key("window_transparent", false, &State::is_transparent, Source::Window);
inline constexpr Key WINDOW_GEOMETRY =
    geometry_key("window_geometry", &State::geometry, Source::Window);
inline constexpr Key LAST_WALLPAPER =
    name_key("last_wallpaper", &State::current_wallpaper, Source::Window);
inline constexpr Key CONTROL_BAR_VISIBLE =
    flag_key("control_bar_visible", true, &State::control_bar_visible, Source::Stored);

// In the order the file is written.
inline constexpr std::array SETTINGS_KEYS = {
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
// when it is given no settings.
inline constexpr const char* FALLBACK_BIBLE_VERSION = "WEB";

// The bundle's preset selects a translation it ships instead of the default.
inline constexpr const char* PRESET_BIBLE_VERSION = "KJV";

// The defaults with FALLBACK_BIBLE_VERSION: what the window goes by until the
// stored settings apply, and what the Settings dialog shows when given none.
State fallback_state();

// Whether `a` and `b` hold the same value of `key`.
bool same_member(const Key& key, const State& a, const State& b);
// `to` with `key`'s member taken from `from`.
void copy_member(const Key& key, State& to, const State& from);
// `to` with the members the Settings dialog edits taken from `from`.
void take_dialog_members(State& to, const State& from);

// The keys of the dialog's members, in table order.
QStringList dialog_keys();

// The entry named `name`, or none.
const Key* find(const QString& name);

// The update intervals the user picks from (default_update_interval), in
// order, with their milliseconds.
using IntervalTable = std::vector<std::pair<QString, int>>;
IntervalTable update_intervals();

// The eight font families the user picks from (default_font), in order.
extern const QStringList FONT_OPTIONS;

}  // namespace settings_keys
