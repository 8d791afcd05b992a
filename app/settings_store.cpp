// settings.json: loading and applying it at start-up, and writing it after
// every change, as a snapshot of the window or as a merge of a record.
#include "main_window.h"

#include "window_fit.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

using settings_file::Value;

namespace {

const QString SETTINGS_FILE = QStringLiteral("settings.json");

Value default_record()
{
    Value r = Value::object();
    r.set("default_bible_version", Value::string("UKJV"));
    r.set("default_font", Value::string("Trebuchet MS"));
    r.set("default_update_interval", Value::string("1 minute"));
    r.set("auto_update_enabled", Value::boolean(true));
    r.set("overlay_opacity", Value::integer(70));
    r.set("minimize_to_tray_on_close", Value::boolean(false));
    r.set("default_image_format", Value::string("png"));
    r.set("default_screenshot_resolution", Value::string("1024x768 (XGA)"));
    r.set("logo_image_path", Value::string(""));
    r.set("logo_position", Value::string("Bottom Right"));
    r.set("window_transparent", Value::boolean(false));
    r.set("window_geometry", Value::null());
    r.set("last_wallpaper", Value::null());
    r.set("control_bar_visible", Value::boolean(true));
    return r;
}

// Members of another type than the one the file format gives fall back to
// the default, except where the conversions below say otherwise.
QString text_member(const Value& record, const char* key, const QString& fallback)
{
    const Value* v = record.find(QLatin1String(key));
    return v && v->is_string() ? v->as_string() : fallback;
}

bool bool_member(const Value& record, const char* key, bool fallback)
{
    const Value* v = record.find(QLatin1String(key));
    return v && v->is_bool() ? v->as_bool() : fallback;
}

bool in_int_range(double d)
{
    return d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max();
}

// Integer conversion used for the stored geometry: integers, finite reals
// (truncated), booleans and integer texts.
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
    case Value::Type::Bool:
        return v.as_bool() ? 1 : 0;
    case Value::Type::String:
        return verse::text_to_int(v.as_string());
    default:
        return std::nullopt;
    }
}

// The stored opacity's text form with every "%" removed, read as an integer;
// integers beyond 32 bits saturate, so that a huge opacity stays opaque.
int opacity_from(const Value* v)
{
    if (!v)
        return 70;
    if (v->type() == Value::Type::Int)
        return static_cast<int>(std::clamp<int64_t>(v->as_int(), std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
    if (v->type() == Value::Type::UInt)
        return std::numeric_limits<int>::max();
    if (v->is_string()) {
        QString text = v->as_string();
        text.remove(QLatin1Char('%'));
        return verse::text_to_int_saturated(text).value_or(70);
    }
    return 70;
}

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

Value from_variant(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return Value::boolean(v.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
        return Value::integer(v.toLongLong());
    case QMetaType::Double:
        return Value::real(v.toDouble());
    default:
        return v.isNull() ? Value::null() : Value::string(v.toString());
    }
}

}  // namespace

Value VerseWindow::get_window_geometry() const
{
    const QRect g = geometry();
    Value geo = Value::object();
    geo.set("x", Value::integer(g.x()));
    geo.set("y", Value::integer(g.y()));
    geo.set("width", Value::integer(g.width()));
    geo.set("height", Value::integer(g.height()));
    return geo;
}

Value VerseWindow::load_settings()
{
    const QString path = QDir(exe_dir).filePath(SETTINGS_FILE);
    Value record = default_record();
    const settings_file::ReadResult file = settings_file::read(path);
    switch (file.status) {
    case settings_file::ReadResult::Status::Ok:
        for (const auto& [key, value] : file.value.members())
            record.set(key, value);
        return record;
    case settings_file::ReadResult::Status::Missing:
        save_settings(&record);
        return record;
    case settings_file::ReadResult::Status::Error:
        break;
    }
    std::printf("Error loading settings: %s\n", qPrintable(file.error));
    std::fflush(stdout);
    return record;
}

Value VerseWindow::snapshot_record() const
{
    Value r = Value::object();
    r.set("default_bible_version", Value::string(version_dropdown->currentText()));
    r.set("default_font", Value::string(font_dropdown->currentText()));
    r.set("default_update_interval", Value::string(update_interval_dropdown->currentText()));
    r.set("auto_update_enabled", Value::boolean(auto_update_enabled));
    r.set("overlay_opacity", Value::integer(overlay_opacity));
    r.set("minimize_to_tray_on_close", Value::boolean(minimize_to_tray_on_close));
    r.set("default_image_format", Value::string(image_format));
    r.set("default_screenshot_resolution", Value::string(screenshot_resolution));
    r.set("logo_image_path", Value::string(logo_image_path));
    r.set("logo_position", Value::string(logo_position));
    r.set("window_transparent", Value::boolean(is_transparent));
    r.set("window_geometry", get_window_geometry());
    r.set("last_wallpaper", current_wallpaper ? Value::string(*current_wallpaper) : Value::null());
    r.set("control_bar_visible", Value::boolean(control_bar_visible));
    return r;
}

void VerseWindow::save_settings(const Value* settings)
{
    if (applying_settings)
        return;
    if (!settings) {
        write_settings_file(snapshot_record());
        return;
    }
    const QString path = QDir(exe_dir).filePath(SETTINGS_FILE);
    const settings_file::ReadResult existing = settings_file::read(path);
    Value merged = existing.status == settings_file::ReadResult::Status::Ok ? existing.value
                                                                            : Value::object();
    for (const auto& [key, value] : settings->members())
        merged.set(key, value);
    merged.set("window_transparent", Value::boolean(is_transparent));
    merged.set("window_geometry", get_window_geometry());
    merged.set("last_wallpaper",
               current_wallpaper ? Value::string(*current_wallpaper) : Value::null());
    write_settings_file(merged);
}

void VerseWindow::write_settings_file(const Value& record)
{
    QString error;
    if (!settings_file::write(QDir(exe_dir).filePath(SETTINGS_FILE), record, &error)) {
        std::printf("Error saving settings: %s\n", qPrintable(error));
        std::fflush(stdout);
    }
}

void VerseWindow::apply_stored_settings()
{
    const Value record = load_settings();
    applying_settings = true;

    // A text the dropdown does not hold leaves its selection as it is.
    auto select = [&record](QComboBox* box, const char* key) {
        const Value* v = record.find(QLatin1String(key));
        if (v && v->is_string())
            box->setCurrentText(v->as_string());
    };
    select(version_dropdown, "default_bible_version");
    select(font_dropdown, "default_font");
    select(update_interval_dropdown, "default_update_interval");

    image_format = text_member(record, "default_image_format", QStringLiteral("png"));
    screenshot_resolution =
        text_member(record, "default_screenshot_resolution", QStringLiteral("1024x768 (XGA)"));
    logo_image_path = text_member(record, "logo_image_path", QString());
    logo_position = text_member(record, "logo_position", QStringLiteral("Bottom Right"));
    is_transparent = bool_member(record, "window_transparent", false);
    auto_update_enabled = bool_member(record, "auto_update_enabled", true);
    minimize_to_tray_on_close = bool_member(record, "minimize_to_tray_on_close", false);
    const Value* last = record.find(QStringLiteral("last_wallpaper"));
    if (last && last->is_string())
        current_wallpaper = last->as_string();
    else
        current_wallpaper.reset();
    const Value* geo = record.find(QStringLiteral("window_geometry"));
    window_geometry = geo ? *geo : Value::null();
    control_bar_visible = bool_member(record, "control_bar_visible", true);

    overlay_opacity = opacity_from(record.find(QStringLiteral("overlay_opacity")));

    button_bar_widget->setVisible(control_bar_visible);
    setWindowOpacity(is_transparent ? 0.75 : 1.0);
    apply_overlay_style();

    if (window_geometry.is_object()) {
        const QRect current = geometry();
        auto part = [this](const char* key, int fallback) -> std::optional<int> {
            const Value* v = window_geometry.find(QLatin1String(key));
            return v ? to_int(*v) : std::optional<int>(fallback);
        };
        const auto x = part("x", current.x());
        const auto y = part("y", current.y());
        const auto w = part("width", current.width());
        const auto h = part("height", current.height());
        // Fitted to a screen: a stored 20000x20000 would otherwise ask the
        // window system, and every rendering at the window's size, for gigabytes.
        if (x && y && w && h)
            setGeometry(window_fit::fit(*x, *y, *w, *h, minimumSize(), available_screen_areas()));
    }

    auto_update_action->setChecked(auto_update_enabled);
    minimize_on_close_action->setChecked(minimize_to_tray_on_close);
    control_bar_action->setText(control_bar_visible ? QStringLiteral("Hide Control Bar")
                                                    : QStringLiteral("Show Control Bar"));
    applying_settings = false;
}

void VerseWindow::show_settings_dialog_apply(const QVariantMap& r, const QStringList& keys)
{
    // Dropdown handlers run (with their own snapshot writes) before the merge.
    auto select = [&r](QComboBox* box, const char* key) {
        box->setCurrentText(r.value(QLatin1String(key)).toString());
    };
    select(version_dropdown, "default_bible_version");
    select(font_dropdown, "default_font");
    select(update_interval_dropdown, "default_update_interval");

    image_format = r.value("default_image_format", QStringLiteral("png")).toString();
    screenshot_resolution =
        r.value("default_screenshot_resolution", QStringLiteral("1024x768 (XGA)")).toString();
    logo_image_path = r.value("logo_image_path", QString()).toString();
    logo_position = r.value("logo_position", QStringLiteral("Bottom Right")).toString();
    auto_update_enabled = r.value("auto_update_enabled", true).toBool();
    overlay_opacity = r.contains("overlay_opacity") ? r.value("overlay_opacity").toInt() : 70;
    minimize_to_tray_on_close = r.value("minimize_to_tray_on_close", false).toBool();

    auto_update_action->setChecked(auto_update_enabled);
    minimize_on_close_action->setChecked(minimize_to_tray_on_close);
    apply_overlay_style();
    apply_auto_update_state();

    Value record = Value::object();
    for (const QString& key : keys) {
        if (r.contains(key))
            record.set(key, from_variant(r.value(key)));
    }
    save_settings(&record);
}
