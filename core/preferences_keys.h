// Every member of preferences.json, the file beside settings.json for what
// settings.json's fixed members leave out: its key, its kind, its default,
// its bound, and the member of State that holds it. Reading, writing and
// comparing loop over this one table. Qt Core only, so the dialogs may link it.
//
// Adding a preference: its member in State, its entry here (and in
// PREFERENCE_KEYS, where its place is its place in a new file), and the
// control that shows it.
#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>

namespace preferences_keys {

// What the window keeps of its preferences. A State left as constructed
// holds the table's defaults.
struct State {
    State();

    // The verse box's look.
    QString text_colour;
    QString box_colour;
    QString box_position;
    int text_size{};  // percent of the chosen font's size
    // A family beyond the eight of the stored font; empty for none.
    QString font_family;
    // The pictures.
    QStringList picture_folders;
    bool include_bundled_pictures{};
    QStringList excluded_pictures;
    QString picture_fit;

    bool operator==(const State& other) const;
    bool operator!=(const State& other) const { return !(*this == other); }
};

// How a member is read back. A stored value of another type, or beyond its
// bound, counts as absent: the member keeps its default.
enum class Kind {
    Flag,      // true or false
    Number,    // an integer from low to high, a multiple of step
    Choice,    // one of `choices`, spelled exactly
    Colour,    // "#rrggbb"
    Text,      // a text of at most max_length UTF-16 units
    TextList,  // at most max_count non-empty texts of at most max_length units each
};

struct Key {
    const char* name;
    Kind kind;
    const char* text_default;  // Choice, Colour, Text
    int number_default;        // Flag (0 or 1), Number
    int low, high, step;       // Number
    int max_length;            // Text, TextList
    int max_count;             // TextList
    const char* const* choices;
    std::size_t choice_count;
    QString State::*text_field;  // Choice, Colour, Text
    bool State::*flag_field;
    int State::*number_field;
    QStringList State::*list_field;

    constexpr bool flag_default() const { return number_default != 0; }
    QLatin1String key() const { return QLatin1String(name); }
    QStringList choice_list() const;

    // Whether a value of the key's kind is within its bound.
    bool accepts(const QString& text) const;
    bool accepts(std::int64_t number) const;
    // A list is judged by its size before its items are looked at.
    bool accepts_count(std::size_t count) const;
    bool accepts_item(const QString& item) const;
};

constexpr Key flag_key(const char* name, bool value, bool State::*field)
{
    Key key{};
    key.name = name;
    key.kind = Kind::Flag;
    key.text_default = "";
    key.number_default = value ? 1 : 0;
    key.flag_field = field;
    return key;
}
constexpr Key number_key(const char* name, int value, int low, int high, int step,
                         int State::*field)
{
    Key key{};
    key.name = name;
    key.kind = Kind::Number;
    key.text_default = "";
    key.number_default = value;
    key.low = low;
    key.high = high;
    key.step = step;
    key.number_field = field;
    return key;
}
template <std::size_t N>
constexpr Key choice_key(const char* name, const char* value, const char* const (&choices)[N],
                         QString State::*field)
{
    Key key{};
    key.name = name;
    key.kind = Kind::Choice;
    key.text_default = value;
    key.choices = choices;
    key.choice_count = N;
    key.text_field = field;
    return key;
}
constexpr Key colour_key(const char* name, const char* value, QString State::*field)
{
    Key key{};
    key.name = name;
    key.kind = Kind::Colour;
    key.text_default = value;
    key.text_field = field;
    return key;
}
constexpr Key text_key(const char* name, const char* value, int max_length, QString State::*field)
{
    Key key{};
    key.name = name;
    key.kind = Kind::Text;
    key.text_default = value;
    key.max_length = max_length;
    key.text_field = field;
    return key;
}
constexpr Key list_key(const char* name, int max_count, int max_length, QStringList State::*field)
{
    Key key{};
    key.name = name;
    key.kind = Kind::TextList;
    key.text_default = "";
    key.max_count = max_count;
    key.max_length = max_length;
    key.list_field = field;
    return key;
}

// The box's places in the picture area; the first is the default.
inline constexpr const char* BOX_POSITIONS[] = {
    "Center", "Top", "Bottom", "Top Left", "Top Right", "Bottom Left", "Bottom Right"};
// How a picture meets the picture area's shape; the first is the default.
inline constexpr const char* PICTURE_FITS[] = {"Stretch", "Fill", "Fit"};

// A path as long as the system allows one.
inline constexpr int MAX_PATH_LENGTH = 4096;

inline constexpr Key TEXT_COLOUR = colour_key("text_colour", "#ffffff", &State::text_colour);
inline constexpr Key BOX_COLOUR = colour_key("box_colour", "#000000", &State::box_colour);
inline constexpr Key BOX_POSITION =
    choice_key("box_position", BOX_POSITIONS[0], BOX_POSITIONS, &State::box_position);
inline constexpr Key TEXT_SIZE = number_key("text_size", 100, 80, 200, 10, &State::text_size);
// No family name comes near 256 units; a longer one is no font.
inline constexpr Key FONT_FAMILY = text_key("font_family", "", 256, &State::font_family);
inline constexpr Key PICTURE_FOLDERS =
    list_key("picture_folders", 1000, MAX_PATH_LENGTH, &State::picture_folders);
inline constexpr Key INCLUDE_BUNDLED_PICTURES =
    flag_key("include_bundled_pictures", true, &State::include_bundled_pictures);
inline constexpr Key EXCLUDED_PICTURES =
    list_key("excluded_pictures", 10000, MAX_PATH_LENGTH, &State::excluded_pictures);
inline constexpr Key PICTURE_FIT =
    choice_key("picture_fit", PICTURE_FITS[0], PICTURE_FITS, &State::picture_fit);

// In the order a new file is written.
inline constexpr std::array PREFERENCE_KEYS = {
    TEXT_COLOUR,
    BOX_COLOUR,
    BOX_POSITION,
    TEXT_SIZE,
    FONT_FAMILY,
    PICTURE_FOLDERS,
    INCLUDE_BUNDLED_PICTURES,
    EXCLUDED_PICTURES,
    PICTURE_FIT,
};

// The entry named `name`, or none.
const Key* find(const QString& name);

// Whether `a` and `b` hold the same value of `key`; `to` with `key`'s member
// taken from `from`.
bool same_member(const Key& key, const State& a, const State& b);
void copy_member(const Key& key, State& to, const State& from);

// 0xRRGGBB of a colour the table accepts.
std::uint32_t rgb(const QString& colour);

// The contrast ratio of two colours (1 to 21) as the accessibility
// guidelines define it, and the least the verse box keeps.
double contrast_ratio(std::uint32_t a, std::uint32_t b);
inline constexpr double MIN_CONTRAST = 4.5;

}  // namespace preferences_keys
