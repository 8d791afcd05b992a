#include "core/settings_record.h"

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
        if (!std::isfinite(d) || !in_int_range(std::trunc(d)))
            return std::nullopt;
        return static_cast<int>(std::trunc(d));
    }
    case Value::Type::Bool: return v.as_bool() ? 1 : 0;
    case Value::Type::String: return verse::text_to_int(v.as_string());
    default: return std::nullopt;
    }
}

Value from_variant(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool: return Value::boolean(v.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong: return Value::integer(v.toLongLong());
    case QMetaType::Double: return Value::real(v.toDouble());
    default: return v.isNull() ? Value::null() : Value::string(v.toString());
    }
}

QVariant to_variant(const Value& v)
{
    switch (v.type()) {
    case Value::Type::Bool: return v.as_bool();
    case Value::Type::Int:
        if (v.as_int() >= std::numeric_limits<int>::min() &&
            v.as_int() <= std::numeric_limits<int>::max())
            return static_cast<int>(v.as_int());
        return static_cast<qlonglong>(v.as_int());
    case Value::Type::String: return v.as_string();
    default: return QVariant();
    }
}

Value wallpaper_value(const State& state)
{
    return state.current_wallpaper ? Value::string(*state.current_wallpaper) : Value::null();
}

}  // namespace

State::State()
    : bible_version(text_default(DEFAULT_BIBLE_VERSION)), font(text_default(DEFAULT_FONT)),
      update_interval(text_default(DEFAULT_UPDATE_INTERVAL)),
      auto_update_enabled(AUTO_UPDATE_ENABLED.flag_default()),
      overlay_opacity(OVERLAY_OPACITY.number_default),
      minimize_to_tray_on_close(MINIMIZE_TO_TRAY_ON_CLOSE.flag_default()),
      image_format(text_default(DEFAULT_IMAGE_FORMAT)),
      screenshot_resolution(text_default(DEFAULT_SCREENSHOT_RESOLUTION)),
      logo_image_path(text_default(LOGO_IMAGE_PATH)), logo_position(text_default(LOGO_POSITION)),
      is_transparent(WINDOW_TRANSPARENT.flag_default()),
      control_bar_visible(CONTROL_BAR_VISIBLE.flag_default())
{
}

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
    if (!v)
        return key.number_default;
    if (v->type() == Value::Type::Int)
        return static_cast<int>(std::clamp<int64_t>(v->as_int(), std::numeric_limits<int>::min(),
                                                    std::numeric_limits<int>::max()));
    // A huge opacity stays opaque.
    if (v->type() == Value::Type::UInt)
        return std::numeric_limits<int>::max();
    if (v->is_string()) {
        QString digits = v->as_string();
        digits.remove(QLatin1Char('%'));
        return verse::text_to_int_saturated(digits).value_or(key.number_default);
    }
    return key.number_default;
}

std::optional<QString> name(const Value& record, const Key& key) { return text(record, key); }

std::optional<Geometry> geometry(const Value& record, const Key& key, const QRect& current)
{
    const Value* stored = record.find(key.key());
    if (!stored || !stored->is_object())
        return std::nullopt;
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

Value snapshot(const State& s)
{
    Value members = Value::object();
    members.set(DEFAULT_BIBLE_VERSION.key(), Value::string(s.bible_version));
    members.set(DEFAULT_FONT.key(), Value::string(s.font));
    members.set(DEFAULT_UPDATE_INTERVAL.key(), Value::string(s.update_interval));
    members.set(AUTO_UPDATE_ENABLED.key(), Value::boolean(s.auto_update_enabled));
    members.set(OVERLAY_OPACITY.key(), Value::integer(s.overlay_opacity));
    members.set(MINIMIZE_TO_TRAY_ON_CLOSE.key(), Value::boolean(s.minimize_to_tray_on_close));
    members.set(DEFAULT_IMAGE_FORMAT.key(), Value::string(s.image_format));
    members.set(DEFAULT_SCREENSHOT_RESOLUTION.key(), Value::string(s.screenshot_resolution));
    members.set(LOGO_IMAGE_PATH.key(), Value::string(s.logo_image_path));
    members.set(LOGO_POSITION.key(), Value::string(s.logo_position));
    members.set(WINDOW_TRANSPARENT.key(), Value::boolean(s.is_transparent));
    members.set(WINDOW_GEOMETRY.key(), geometry_value(s.geometry));
    members.set(LAST_WALLPAPER.key(), wallpaper_value(s));
    members.set(CONTROL_BAR_VISIBLE.key(), Value::boolean(s.control_bar_visible));

    // In the table's order, whatever the order above.
    Value record = Value::object();
    for (const Key& key : SETTINGS_KEYS)
        record.set(key.key(), *members.find(key.key()));
    return record;
}

Value merged(const Value& existing, const Value& record, const State& now)
{
    Value result = existing.is_object() ? existing : Value::object();
    for (const auto& [key, value] : record.members())
        result.set(key, value);
    result.set(WINDOW_TRANSPARENT.key(), Value::boolean(now.is_transparent));
    result.set(WINDOW_GEOMETRY.key(), geometry_value(now.geometry));
    result.set(LAST_WALLPAPER.key(), wallpaper_value(now));
    return result;
}

QVariantMap dialog_record(const State& state)
{
    const Value all = snapshot(state);
    QVariantMap record;
    for (const Key& key : SETTINGS_KEYS)
        if (key.in_dialog)
            record.insert(key.key(), to_variant(*all.find(key.key())));
    return record;
}

Value from_dialog(const QVariantMap& record)
{
    Value result = Value::object();
    for (const Key& key : SETTINGS_KEYS)
        if (key.in_dialog && record.contains(key.key()))
            result.set(key.key(), from_variant(record.value(key.key())));
    return result;
}

QString dialog_text(const QVariantMap& record, const Key& key)
{
    return record.value(key.key(), text_default(key)).toString();
}

bool dialog_flag(const QVariantMap& record, const Key& key)
{
    return record.value(key.key(), key.flag_default()).toBool();
}

int dialog_percent(const QVariantMap& record, const Key& key)
{
    return record.contains(key.key()) ? record.value(key.key()).toInt() : key.number_default;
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
    const settings_file::ReadResult existing = settings_file::read(path_);
    write(merged(existing.status == settings_file::ReadResult::Status::Ok ? existing.value
                                                                          : Value::object(),
                 record, now));
}

void Store::write(const Value& object)
{
    QString error;
    if (!settings_file::write(path_, object, &error)) {
        std::printf("Error saving settings: %s\n", qPrintable(error));
        std::fflush(stdout);
    }
}

}  // namespace settings_record
