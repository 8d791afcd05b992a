// The settings record built on the settings table (settings_keys.h): the
// default record, the conversions of stored members into a State, and the
// records the window writes. Store reads and writes settings.json. No widgets.
#pragma once

#include "core/settings_file.h"
#include "core/settings_keys.h"

#include <QRect>
#include <QString>

#include <optional>

namespace settings_record {

using settings_file::Value;
using settings_keys::Key;

// What the window keeps of its settings (settings_keys.h, beside the table
// that names its members).
using settings_keys::State;

// Every member at its default; the geometry and the last wallpaper null.
Value defaults();
// The bundle's first settings file: the defaults, with a translation it ships.
Value preset();
// The default record overlaid with a file's object: the file's members
// replace the defaults, and members the table lacks are carried along.
Value overlaid(const Value& file);

// ---- Conversions of a record's members

// The member when it is a text.
std::optional<QString> text(const Value& record, const Key& key);
// The member when it is a text, else the key's default.
QString text_or_default(const Value& record, const Key& key);
// The member when it is a boolean, else the key's default.
bool flag(const Value& record, const Key& key);
// The member's text form with every "%" removed, read as a decimal integer
// (white space and a sign allowed); the default when it does not read as
// one, so 80.0 gives the default. Integers beyond 32 bits saturate.
int percent(const Value& record, const Key& key);
// The member when it is a text; none for null and anything else.
std::optional<QString> name(const Value& record, const Key& key);
// `base` with every member `record` holds in a form its kind reads: a text,
// a boolean, a percent as percent() reads it, a text or null for a name.
// Members it lacks or holds otherwise keep `base`'s value, and so does the
// geometry, which the window fits to a screen first (geometry()).
State read(const Value& record, State base);
// A stored geometry as its four numbers, which need not make a sane
// rectangle (a width of INT_MIN would overflow a QRect).
struct Geometry {
    int x, y, width, height;
    bool operator==(const Geometry& o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};
// A stored geometry object: each of its GEOMETRY_MEMBERS as an integer (reals truncated, integer
// texts, true and false as 1 and 0), taken from `current` when absent. None when it is not an
// object or any member does not convert.
std::optional<Geometry> geometry(const Value& record, const Key& key, const QRect& current);
// The geometry object of a rectangle.
Value geometry_value(const QRect& rect);

// ---- The records written

// The table's members, in its order, each from `state`.
Value snapshot(const State& state);
// `existing` (an empty object unless it is one) with `record`'s members
// overlaid, then the members whose source is the window (transparency,
// geometry, last wallpaper) taken from `now`. A member keeps its position;
// new ones are appended in order.
Value merged(const Value& existing, const Value& record, const State& now);

// The members the Settings dialog edits, in the table's order, from `state`:
// the record its merge writes.
Value dialog_members(const State& state);

// settings.json at one path. Failures print one line to standard output,
// "Error loading settings: " or "Error saving settings: " and the reason,
// and never stop the program.
class Store {
public:
    explicit Store(const QString& path);

    const QString& path() const { return path_; }

    // load_settings: the default record overlaid with the file. A missing
    // file is created with the defaults (merge form, with `now`); a file that
    // cannot be read, is not UTF-8, does not parse or holds no object gives
    // the defaults and is left as it is.
    Value load(const State& now);
    // The two forms of save_settings.
    void save_snapshot(const State& now);
    void save_merged(const Value& record, const State& now);

    // While paused, neither form writes anything.
    void pause_writes(bool paused) { paused_ = paused; }
    bool writes_paused() const { return paused_; }

private:
    void write(const Value& object);

    QString path_;
    bool paused_ = false;
};

}  // namespace settings_record
