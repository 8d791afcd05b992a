/*
 * Builds, compares, copies and looks up settings by looping over SETTINGS_KEYS. An entry carries
 * several pointers to members of State, of which just the one for its kind is set, so the loops
 * switch on the kind before using one; going through another would be undefined behaviour. A new
 * kind therefore needs a case in the constructor, same_member() and copy_member() alike.
 */
#include "core/settings_keys.h"

namespace settings_keys {

State::State()
{
    for (const Key& key : SETTINGS_KEYS) {
        switch (key.kind) {
        case Kind::Text: this->*key.text_field = QString::fromLatin1(key.text_default); break;
        case Kind::Flag: this->*key.flag_field = key.flag_default(); break;
        case Kind::Percent: this->*key.percent_field = key.number_default; break;
        case Kind::Geometry: this->*key.geometry_field = QRect(); break;
        case Kind::Name: this->*key.name_field = std::nullopt; break;
        }
    }
}

bool State::operator==(const State& other) const
{
    for (const Key& key : SETTINGS_KEYS)
        if (!same_member(key, *this, other))
            return false;
    return true;
}

// The constructor first gives bible_version the table's "UKJV"; replacing it with "WEB" afterwards
// leaves the other members at their defaults.
State fallback_state()
{
    State state;
    state.*DEFAULT_BIBLE_VERSION.text_field = QString::fromLatin1(FALLBACK_BIBLE_VERSION);
    return state;
}

bool same_member(const Key& key, const State& a, const State& b)
{
    switch (key.kind) {
    case Kind::Text: return a.*key.text_field == b.*key.text_field;
    case Kind::Flag: return a.*key.flag_field == b.*key.flag_field;
    case Kind::Percent: return a.*key.percent_field == b.*key.percent_field;
    case Kind::Geometry: return a.*key.geometry_field == b.*key.geometry_field;
    case Kind::Name: return a.*key.name_field == b.*key.name_field;
    }
    // Reached only for a kind outside the enumeration; such a member counts as different.
    return false;
}

void copy_member(const Key& key, State& to, const State& from)
{
    switch (key.kind) {
    case Kind::Text: to.*key.text_field = from.*key.text_field; break;
    case Kind::Flag: to.*key.flag_field = from.*key.flag_field; break;
    case Kind::Percent: to.*key.percent_field = from.*key.percent_field; break;
    case Kind::Geometry: to.*key.geometry_field = from.*key.geometry_field; break;
    case Kind::Name: to.*key.name_field = from.*key.name_field; break;
    }
}

void take_dialog_members(State& to, const State& from)
{
    // Members with another source, such as the geometry and control_bar_visible, keep what `to`
    // already held.
    for (const Key& key : SETTINGS_KEYS)
        if (key.in_dialog())
            copy_member(key, to, from);
}

QStringList dialog_keys()
{
    QStringList keys;
    for (const Key& key : SETTINGS_KEYS)
        if (key.in_dialog())
            keys << key.key();
    return keys;
}

const Key* find(const QString& name)
{
    // The comparison is case-sensitive. The result points into the constant table, so it stays
    // valid for the whole program and must not be deleted.
    for (const Key& key : SETTINGS_KEYS)
        if (name == key.key())
            return &key;
    return nullptr;
}

IntervalTable update_intervals()
{
    // "1 minute" has to stay spelled as in the default of default_update_interval, or that default
    // would match no entry.
    return {
        {QStringLiteral("30 Seconds"), 30000},  {QStringLiteral("1 minute"), 60000},
        {QStringLiteral("5 minutes"), 300000},  {QStringLiteral("30 minutes"), 1800000},
        {QStringLiteral("1 hour"), 3600000},    {QStringLiteral("6 hours"), 21600000},
        {QStringLiteral("12 hours"), 43200000}, {QStringLiteral("1 day"), 86400000},
    };
}

const QStringList FONT_OPTIONS = {
    QStringLiteral("Roboto Condensed"), QStringLiteral("Trebuchet MS"),
    QStringLiteral("Verdana"),          QStringLiteral("Times New Roman"),
    QStringLiteral("Comic Sans MS"),    QStringLiteral("Georgia"),
    QStringLiteral("Cambria"),          QStringLiteral("Palatino Linotype"),
};

}  // namespace settings_keys
