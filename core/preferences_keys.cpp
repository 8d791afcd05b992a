/*
 * Fills, compares and copies State members through the pointers in the key table, and judges
 * whether a stored value is within its key's bound. The switches over a State pick the one member
 * pointer that the kind sets, so a new kind needs a case in each of them. The rest turns colour
 * texts into numbers and measures their contrast.
 */
#include "core/preferences_keys.h"

#include <algorithm>
#include <cmath>

namespace preferences_keys {

State::State()
{
    for (const Key& key : PREFERENCE_KEYS) {
        switch (key.kind) {
        case Kind::Flag: this->*key.flag_field = key.flag_default(); break;
        case Kind::Number: this->*key.number_field = key.number_default; break;
        case Kind::Choice:
        case Kind::Colour:
        case Kind::Text: this->*key.text_field = QString::fromLatin1(key.text_default); break;
        case Kind::TextList: (this->*key.list_field).clear(); break;
        }
    }
}

bool State::operator==(const State& other) const
{
    // Only members with an entry in the table count; a State member without one would differ
    // unnoticed, and the store would not write it.
    for (const Key& key : PREFERENCE_KEYS)
        if (!same_member(key, *this, other))
            return false;
    return true;
}

QStringList Key::choice_list() const
{
    QStringList list;
    for (std::size_t i = 0; i < choice_count; ++i)
        list << QLatin1String(choices[i]);
    return list;
}

namespace {
bool is_colour(const QString& text)
{
    // Seven units, a hash and six hex digits in either case: "#1E90ff" passes, "#fff" does not.
    if (text.size() != 7 || text[0] != QLatin1Char('#'))
        return false;
    for (qsizetype i = 1; i < 7; ++i) {
        const char16_t c = text[i].unicode();
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}
}  // namespace

bool Key::accepts(const QString& text) const
{
    switch (kind) {
    case Kind::Choice:
        for (std::size_t i = 0; i < choice_count; ++i)
            if (text == QLatin1String(choices[i]))
                return true;
        return false;
    case Kind::Colour: return is_colour(text);
    case Kind::Text: return text.size() <= max_length;
    default: return false;
    }
}

bool Key::accepts(std::int64_t number) const
{
    // The kind comes first, as step is 0 for the other kinds and would divide by zero. For
    // text_size, 80 to 200 by 10, 110 passes (30 % 10 is 0) and 115 does not (35 % 10 is 5).
    return kind == Kind::Number && number >= low && number <= high && (number - low) % step == 0;
}

bool Key::accepts_count(std::size_t count) const
{
    return kind == Kind::TextList && count <= std::size_t(max_count);
}

bool Key::accepts_item(const QString& item) const
{
    return kind == Kind::TextList && !item.isEmpty() && item.size() <= max_length;
}

const Key* find(const QString& name)
{
    for (const Key& key : PREFERENCE_KEYS)
        if (name == key.key())
            return &key;
    return nullptr;
}

bool same_member(const Key& key, const State& a, const State& b)
{
    switch (key.kind) {
    case Kind::Flag: return a.*key.flag_field == b.*key.flag_field;
    case Kind::Number: return a.*key.number_field == b.*key.number_field;
    case Kind::Choice:
    case Kind::Colour:
    case Kind::Text: return a.*key.text_field == b.*key.text_field;
    case Kind::TextList: return a.*key.list_field == b.*key.list_field;
    }
    return false;
}

void copy_member(const Key& key, State& to, const State& from)
{
    switch (key.kind) {
    case Kind::Flag: to.*key.flag_field = from.*key.flag_field; break;
    case Kind::Number: to.*key.number_field = from.*key.number_field; break;
    case Kind::Choice:
    case Kind::Colour:
    case Kind::Text: to.*key.text_field = from.*key.text_field; break;
    case Kind::TextList: to.*key.list_field = from.*key.list_field; break;
    }
}

std::uint32_t rgb(const QString& colour)
{
    // "#1e90ff" gives 0x1e90ff; a text that is no colour gives 0, the same as black.
    return is_colour(colour) ? std::uint32_t(colour.mid(1).toUInt(nullptr, 16)) : 0;
}

namespace {
// Relative luminance of an sRGB colour.
double luminance(std::uint32_t rgb)
{
    // Undoes the sRGB curve, which is linear near black: 0x77 is 119 / 255 = 0.467 and becomes
    // about 0.184.
    auto channel = [](std::uint32_t value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((rgb >> 16) & 0xff) + 0.7152 * channel((rgb >> 8) & 0xff) +
           0.0722 * channel(rgb & 0xff);
}
}  // namespace

double contrast_ratio(std::uint32_t a, std::uint32_t b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter one on top, so the order of a and b does not matter. White on black is 1.05 /
    // 0.05 = 21; #777777 on white is 1.05 / 0.234 = 4.48, just under MIN_CONTRAST.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace preferences_keys
