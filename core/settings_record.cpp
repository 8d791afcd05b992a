/*
 * Converts between JSON records, which may hold values of the wrong type, and the window's typed
 * State. Loading overlays the file on the defaults without checking types; read(), geometry() and
 * the single-member functions check them when a value is taken out. Saving goes the other way
 * through value_of(), as a full snapshot or as a merge into what the file holds at that moment.
 * Both end in Store::write(), which leaves an identical file alone.
 */
#include "core/settings_record.h"

#include "verse/regular_file.h"
#include "verse/verse_api.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace settings_record {

using namespace settings_keys;

namespace {

QString text_default(const Key& key) { return QString::fromLatin1(key.text_default); }

Value default_value(const Key& key)
{
    switch (key.kind) {
    case Kind::Text: return Value::string(text_default(key));
    case Kind::Flag: return Value::boolean(key.flag_default());
    case Kind::Percent: return Value::integer(key.number_default);
    case Kind::Geometry:
    case Kind::Name: break;
    }
    return Value::null();
}

// Casting an out-of-range double to int is undefined, so to_int() asks here first.
bool in_int_range(double d)
{
    return d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max();
}

// Integer conversion of one stored coordinate.
std::optional<int> to_int(const Value& v)
{
    switch (v.type()) {
    case Value::Type::Int:
    case Value::Type::UInt:
    case Value::Type::Double: {
        const double d = v.as_double();
        // Truncating before the range test lets 2147483647.5 through as 2147483647, while 3e9
        // gives none. The finite test is needed because the parser accepts NaN and Infinity.
        if (!std::isfinite(d) || !in_int_range(std::trunc(d)))
            return std::nullopt;
        return static_cast<int>(std::trunc(d));
    }
    case Value::Type::Bool: return v.as_bool() ? 1 : 0;
    case Value::Type::String: return verse::text_to_int(v.as_string());
    default: return std::nullopt;
    }
}

// The member of `state` that `key` names, as the file holds it.
Value value_of(const Key& key, const State& state)
{
    switch (key.kind) {
    case Kind::Text: return Value::string(state.*key.text_field);
    case Kind::Flag: return Value::boolean(state.*key.flag_field);
    case Kind::Percent: return Value::integer(state.*key.percent_field);
    case Kind::Geometry: return geometry_value(state.*key.geometry_field);
    case Kind::Name: {
        const std::optional<QString>& file = state.*key.name_field;
        return file ? Value::string(*file) : Value::null();
    }
    }
    return Value::null();
}

// The result is not limited to 0..100, so callers must allow for any int. "80%" is read as 80; a
// real gives none, and percent() then takes the key's default.
std::optional<int> percent_of(const Value& v)
{
    // Clamped as a 64-bit number before the cast, so 5000000000 becomes 2147483647 instead of
    // wrapping.
    if (v.type() == Value::Type::Int)
        return static_cast<int>(std::clamp<int64_t>(v.as_int(), std::numeric_limits<int>::min(),
                                                    std::numeric_limits<int>::max()));
    // A huge opacity stays opaque.
    if (v.type() == Value::Type::UInt)
        return std::numeric_limits<int>::max();
    if (v.is_string()) {
        QString digits = v.as_string();
        digits.remove(QLatin1Char('%'));
        return verse::text_to_int_saturated(digits);
    }
    return std::nullopt;
}

}  // namespace

Value defaults()
{
    Value record = Value::object();
    for (const Key& key : SETTINGS_KEYS)
        record.set(key.key(), default_value(key));
    return record;
}

Value preset()
{
    Value record = defaults();
    record.set(DEFAULT_BIBLE_VERSION.key(),
               Value::string(QString::fromLatin1(PRESET_BIBLE_VERSION)));
    return record;
}

Value overlaid(const Value& file)
{
    // Starting from the defaults fixes the order: table members first, then the file's unknown
    // ones in the file's order. A null or wrongly typed value replaces its default too and is left
    // to the conversions below.
    Value record = defaults();
    for (const auto& [key, value] : file.members())
        record.set(key, value);
    return record;
}

std::optional<QString> text(const Value& record, const Key& key)
{
    const Value* v = record.find(key.key());
    if (v && v->is_string())
        return v->as_string();
    return std::nullopt;
}

QString text_or_default(const Value& record, const Key& key)
{
    return text(record, key).value_or(text_default(key));
}

bool flag(const Value& record, const Key& key)
{
    const Value* v = record.find(key.key());
    return v && v->is_bool() ? v->as_bool() : key.flag_default();
}

int percent(const Value& record, const Key& key)
{
    const Value* v = record.find(key.key());
    return (v ? percent_of(*v) : std::nullopt).value_or(key.number_default);
}

State read(const Value& record, State base)
{
    for (const Key& key : SETTINGS_KEYS) {
        const Value* v = record.find(key.key());
        if (!v)
            continue;
        switch (key.kind) {
        case Kind::Text:
            if (v->is_string())
                base.*key.text_field = v->as_string();
            break;
        case Kind::Flag:
            if (v->is_bool())
                base.*key.flag_field = v->as_bool();
            break;
        case Kind::Percent:
            if (const std::optional<int> number = percent_of(*v))
                base.*key.percent_field = *number;
            break;
        // Assigned even when empty, unlike the other kinds, because a stored null means no file
        // and has to clear the name in `base`.
        case Kind::Name: base.*key.name_field = name(record, key); break;
        case Kind::Geometry: break;
        }
    }
    return base;
}

std::optional<QString> name(const Value& record, const Key& key) { return text(record, key); }

std::optional<Geometry> geometry(const Value& record, const Key& key, const QRect& current)
{
    const Value* stored = record.find(key.key());
    if (!stored || !stored->is_object())
        return std::nullopt;
    // In the order of GEOMETRY_MEMBERS, since the loop pairs them by index. With a current
    // rectangle of 0, 0, 800, 600, a stored {"x": 10} gives 10, 0, 800, 600; a member that is
    // present but null rejects the whole geometry.
    const int fallback[] = {current.x(), current.y(), current.width(), current.height()};
    int numbers[4];
    for (size_t i = 0; i < GEOMETRY_MEMBERS.size(); ++i) {
        const Value* v = stored->find(QLatin1String(GEOMETRY_MEMBERS[i]));
        const std::optional<int> n = v ? to_int(*v) : std::optional<int>(fallback[i]);
        if (!n)
            return std::nullopt;
        numbers[i] = *n;
    }
    return Geometry{numbers[0], numbers[1], numbers[2], numbers[3]};
}

Value geometry_value(const QRect& rect)
{
    const int numbers[] = {rect.x(), rect.y(), rect.width(), rect.height()};
    Value geo = Value::object();
    for (size_t i = 0; i < GEOMETRY_MEMBERS.size(); ++i)
        geo.set(QLatin1String(GEOMETRY_MEMBERS[i]), Value::integer(numbers[i]));
    return geo;
}

Value snapshot(const State& state)
{
    // Built from an empty object, not from the file, so members the table lacks are not part of a
    // snapshot.
    Value record = Value::object();
    for (const Key& key : SETTINGS_KEYS)
        record.set(key.key(), value_of(key, state));
    return record;
}

// The window's members go in last, so they win over both the file and the record.
// control_bar_visible is not among them: when the file holds false and the record lacks it, false
// stays even if `now` says true.
Value merged(const Value& existing, const Value& record, const State& now)
{
    Value result = existing.is_object() ? existing : Value::object();
    for (const auto& [key, value] : record.members())
        result.set(key, value);
    for (const Key& key : SETTINGS_KEYS)
        if (key.source == Source::Window)
            result.set(key.key(), value_of(key, now));
    return result;
}

Value dialog_members(const State& state)
{
    Value record = Value::object();
    for (const Key& key : SETTINGS_KEYS)
        if (key.in_dialog())
            record.set(key.key(), value_of(key, state));
    return record;
}

// ---------------------------------------------------------------- Store

Store::Store(const QString& path) : path_(path) {}

Value Store::load(const State& now)
{
    const settings_file::ReadResult file = settings_file::read(path_);
    switch (file.status) {
    case settings_file::ReadResult::Status::Ok: return overlaid(file.value);
    case settings_file::ReadResult::Status::Missing: {
        const Value record = defaults();
        // The new file gets transparency, geometry and wallpaper from `now`, but the caller is
        // handed the plain defaults, where the last two are null. While writes are paused no file
        // is created.
        save_merged(record, now);
        return record;
    }
    case settings_file::ReadResult::Status::Error: break;
    }
    std::printf("Error loading settings: %s\n", qPrintable(file.error));
    std::fflush(stdout);
    return defaults();
}

void Store::save_snapshot(const State& now)
{
    if (!paused_)
        write(snapshot(now));
}

void Store::save_merged(const Value& record, const State& now)
{
    if (paused_)
        return;
    // Read again at each merge, so that members written to the file since load() are kept.
    const settings_file::ReadResult existing = settings_file::read(path_);
    write(merged(existing.status == settings_file::ReadResult::Status::Ok ? existing.value
                                                                          : Value::object(),
                 record, now));
}

// Does not look at paused_, so both callers test it first. A failure is printed, not returned.
void Store::write(const Value& object)
{
    // Closing the window writes its snapshot even when nothing changed: a
    // file that already holds these bytes is left alone, without the two
    // disk syncs of a durable save.
    QByteArray on_disk;
    // Compared byte for byte, so a file with equal values in another layout is rewritten.
    if (verse::read_regular_file(path_, verse::MAX_SETTINGS_BYTES, &on_disk) &&
        on_disk == settings_file::serialize(object))
        return;
    QString error;
    if (!settings_file::write(path_, object, &error)) {
        std::printf("Error saving settings: %s\n", qPrintable(error));
        std::fflush(stdout);
    }
}

}  // namespace settings_record
