#include "dialogs/settings_dialog.h"
#include "core/centring.h"

#include "core/settings_keys.h"
#include "dialogs/prompts.h"
#include "dialogs/style.h"
#include "dialogs/translation_entries.h"
#include "dialogs/wheel_guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>

using namespace settings_keys;

namespace {
const int DIALOG_WIDTH = 450;
const int DIALOG_HEIGHT = 600;
const int LOGO_LABEL_MAX_CHARS = 40;
const int LOGO_LABEL_TAIL_CHARS = 37;

const QString CAPTION_STYLE = style::sheet("color: @text;");
const QString DROPDOWN_STYLE =
    style::sheet("background-color: @control; color: @text; padding: 5px;");
const char* const NO_LOGO_TEXT = "No logo selected";

const QStringList ON_OFF = {"On", "Off"};
const QStringList OPACITY_ITEMS = {"60%", "70%", "80%", "90%"};
const QStringList FORMAT_ITEMS = {"jpg", "png"};
const QStringList RESOLUTION_ITEMS = {"800x600 (SVGA)",      "1024x768 (XGA)", "1280x720 (HD)",
                                      "1920x1080 (Full HD)", "2560x1440 (2K)", "3840x2160 (4K)"};
const QStringList POSITION_ITEMS = {"Top Left", "Top Right", "Bottom Left", "Bottom Right",
                                    "Center"};

// Counted in code points so a character outside the BMP is never cut in half.
QString shortened_path(const QString& path)
{
    const QList<uint> points = path.toUcs4();
    if (points.size() <= LOGO_LABEL_MAX_CHARS)
        return path;
    const QList<uint> tail = points.mid(points.size() - LOGO_LABEL_TAIL_CHARS);
    return QStringLiteral("...") +
           QString::fromUcs4(reinterpret_cast<const char32_t*>(tail.constData()), tail.size());
}

QString on_off(bool on) { return on ? QStringLiteral("On") : QStringLiteral("Off"); }

QString as_percent(qint64 number) { return QString::number(number) + "%"; }

// The record may come from a hand-edited file, so any value type is accepted.
QString text_member(const QVariantMap& record, const Key& key, const char* fallback)
{
    return record.contains(key.key()) ? record.value(key.key()).toString()
                                      : QString::fromLatin1(fallback);
}

QString text_member(const QVariantMap& record, const Key& key)
{
    return text_member(record, key, key.text_default);
}

bool bool_member(const QVariantMap& record, const Key& key)
{
    return record.contains(key.key()) ? record.value(key.key()).toBool() : key.flag_default();
}

QString opacity_selection(const QVariantMap& record)
{
    if (!record.contains(OVERLAY_OPACITY.key()))
        return as_percent(OVERLAY_OPACITY.number_default);
    const QVariant value = record.value(OVERLAY_OPACITY.key());
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double number = value.toDouble();
        if (!std::isfinite(number))
            return QString();
        // Saturated: converting a real beyond 64 bits is undefined.
        const double whole = std::clamp(std::trunc(number), -9.2e18, 9.2e18);
        return as_percent(static_cast<qint64>(whole));
    }
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    return ok ? as_percent(number) : QString();
}

void select_text(QComboBox* dropdown, const QString& text)
{
    const int index = dropdown->findText(text);
    if (index >= 0)
        dropdown->setCurrentIndex(index);
}

QFont condensed(int points, bool bold)
{
    return QFont(style::UI_FONT, points, bold ? QFont::Bold : QFont::Normal);
}
}  // namespace

const QStringList& SettingsDialog::dialog_settings_keys()
{
    static const QStringList keys = dialog_keys();
    return keys;
}

SettingsDialog::SettingsDialog(QWidget* parent, const QStringList& bible_versions_,
                               const QStringList& font_options_,
                               const IntervalTable& update_intervals_,
                               const QVariantMap& current_settings_)
    : QDialog(parent), parent_window(parent), bible_versions(bible_versions_),
      font_options(font_options_), update_intervals(update_intervals_),
      current_settings(current_settings_),
      logo_image_path(current_settings_.value(LOGO_IMAGE_PATH.key()).toString())
{
    setWindowTitle("Settings | Nalemi");
    setFixedSize(DIALOG_WIDTH, DIALOG_HEIGHT);
    setStyleSheet(style::sheet(style::WINDOW_BACKGROUND));
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);

    if (parent_window) {
        const QRect area = parent_window->geometry();
        move(area.x() + floor_half(area.width() - DIALOG_WIDTH),
             area.y() + floor_half(area.height() - DIALOG_HEIGHT));
    }

    build_interface();
}

void SettingsDialog::mark_translations(const std::function<bool(const QString& name)>& installed)
{
    translation_entries::keep_marked(version_dropdown, installed);
}

QComboBox* SettingsDialog::add_field(QVBoxLayout* layout, const QString& caption,
                                     const QStringList& items, const QString& selection)
{
    auto* label = new QLabel(caption);
    label->setFont(QFont(style::CAPTION_FONT, 11, QFont::Bold));
    label->setStyleSheet(CAPTION_STYLE);
    layout->addWidget(label);

    auto* dropdown = new QComboBox;
    dropdown->setFont(condensed(11, false));
    dropdown->setStyleSheet(DROPDOWN_STYLE);
    dropdown->addItems(items);
    select_text(dropdown, selection);
    QString name = caption;
    name.chop(1);  // the caption's trailing colon
    dropdown->setAccessibleName(name);
    label->setBuddy(dropdown);
    // Scrolling the dialog must not change the dropdown under the pointer.
    wheel_guard->guard(dropdown);
    layout->addWidget(dropdown);
    return dropdown;
}

void SettingsDialog::build_interface()
{
    wheel_guard = new WheelGuard(this);
    auto* main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);

    auto* title_bar = new QFrame;
    title_bar->setStyleSheet("background-color: #272a2f;");
    auto* title_layout = new QHBoxLayout(title_bar);
    title_layout->setContentsMargins(10, 5, 10, 5);
    auto* title = new QLabel("Settings");
    title->setFont(condensed(12, true));
    title->setStyleSheet(CAPTION_STYLE);
    title_layout->addWidget(title);
    title_layout->addStretch();
    close_button = new QPushButton("×");
    close_button->setFont(condensed(16, true));
    close_button->setStyleSheet(style::sheet(
        "background-color: transparent; color: @text; border: none; padding: 0px 5px;"));
    close_button->setCursor(Qt::PointingHandCursor);
    close_button->setAccessibleName("Close");
    close_button->setAutoDefault(false);
    connect(close_button, &QPushButton::clicked, this, &QDialog::reject);
    title_layout->addWidget(close_button);
    main_layout->addWidget(title_bar);

    auto* scroll = scroll_area = new QScrollArea;
    scroll->setWidgetResizable(true);
    // Tabbing scrolls to each field by itself; the area needs no stop of its own.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setStyleSheet(style::sheet("QScrollArea { background-color: @window; border: none; }"));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* fields = new QVBoxLayout(content);
    fields->setContentsMargins(20, 20, 20, 20);
    fields->setSpacing(15);

    QStringList interval_names;
    for (const auto& interval : update_intervals)
        interval_names << interval.first;

    const QVariantMap& in = current_settings;
    version_dropdown = add_field(fields, "Default Bible Version:", bible_versions,
                                 text_member(in, DEFAULT_BIBLE_VERSION, FALLBACK_BIBLE_VERSION));
    font_dropdown = add_field(fields, "Default Font:", font_options, text_member(in, DEFAULT_FONT));
    interval_dropdown = add_field(fields, "Default Update Interval:", interval_names,
                                  text_member(in, DEFAULT_UPDATE_INTERVAL));
    auto_update_dropdown = add_field(fields, "Auto-Update Enabled:", ON_OFF,
                                     on_off(bool_member(in, AUTO_UPDATE_ENABLED)));
    overlay_opacity_dropdown =
        add_field(fields, "Overlay Opacity:", OPACITY_ITEMS, opacity_selection(in));
    minimize_to_tray_dropdown = add_field(fields, "Minimize to Tray on Close:", ON_OFF,
                                          on_off(bool_member(in, MINIMIZE_TO_TRAY_ON_CLOSE)));
    start_at_login_checkbox = new QCheckBox("Start at Login");
    start_at_login_checkbox->setFont(QFont(style::CAPTION_FONT, 11, QFont::Bold));
    start_at_login_checkbox->setStyleSheet(CAPTION_STYLE);
    start_at_login_checkbox->setCursor(Qt::PointingHandCursor);
    start_at_login_checkbox->setAccessibleName("Start at Login");
    start_at_login_checkbox->setToolTip(
        "Start Nalemi when you log in, hidden in the system tray when there is one.");
    fields->addWidget(start_at_login_checkbox);
    format_dropdown = add_field(fields, "Default Image Format:", FORMAT_ITEMS,
                                text_member(in, DEFAULT_IMAGE_FORMAT));
    resolution_dropdown = add_field(fields, "Default Screenshot Resolution:", RESOLUTION_ITEMS,
                                    text_member(in, DEFAULT_SCREENSHOT_RESOLUTION));

    auto* logo_caption = new QLabel("Logo/Watermark Image:");
    logo_caption->setFont(QFont(style::CAPTION_FONT, 11, QFont::Bold));
    logo_caption->setStyleSheet(CAPTION_STYLE);
    fields->addWidget(logo_caption);
    auto* logo_row = new QHBoxLayout;
    logo_row->setSpacing(10);
    // A stored path is shown whole; only a freshly browsed one is shortened.
    logo_path_label =
        new QLabel(logo_image_path.isEmpty() ? QString(NO_LOGO_TEXT) : logo_image_path);
    logo_path_label->setFont(condensed(9, false));
    logo_path_label->setStyleSheet(
        style::sheet("color: #aaa; background-color: @control; padding: 5px; border-radius: 3px;"));
    logo_path_label->setWordWrap(true);
    logo_path_label->setAccessibleName("Logo/Watermark Image");
    logo_row->addWidget(logo_path_label, 1);
    browse_button = new QPushButton("Browse...");
    browse_button->setFont(condensed(10, true));
    browse_button->setStyleSheet(
        style::sheet("background-color: @affirmative; color: @text; padding: 5px 15px;"));
    browse_button->setCursor(Qt::PointingHandCursor);
    browse_button->setAccessibleName("Browse for a logo image");
    connect(browse_button, &QPushButton::clicked, this, &SettingsDialog::browse_logo);
    logo_row->addWidget(browse_button);
    clear_button = new QPushButton("Clear");
    clear_button->setFont(condensed(10, true));
    clear_button->setStyleSheet(
        style::sheet("background-color: @destructive; color: @text; padding: 5px 15px;"));
    clear_button->setCursor(Qt::PointingHandCursor);
    clear_button->setAccessibleName("Clear the logo image");
    connect(clear_button, &QPushButton::clicked, this, &SettingsDialog::clear_logo);
    logo_row->addWidget(clear_button);
    fields->addLayout(logo_row);

    logo_position_dropdown =
        add_field(fields, "Logo Position:", POSITION_ITEMS, text_member(in, LOGO_POSITION));

    scroll->setWidget(content);
    main_layout->addWidget(scroll);

    auto* button_bar = new QFrame;
    button_bar->setStyleSheet(style::sheet(style::WINDOW_BACKGROUND));
    auto* buttons = new QHBoxLayout(button_bar);
    buttons->setContentsMargins(20, 10, 20, 15);
    buttons->setSpacing(10);
    auto make_button = [&](const QString& text, const char* sheet) {
        auto* button = new QPushButton(text);
        button->setFont(condensed(11, true));
        button->setStyleSheet(style::sheet(sheet));
        button->setCursor(Qt::PointingHandCursor);
        button->setAccessibleName(text);
        return button;
    };
    reset_button = make_button(
        "Reset",
        "background-color: @destructive; color: @text; padding: 8px 15px; border-radius: 4px;");
    cancel_button = make_button(
        "Cancel",
        "background-color: @control; color: @text; padding: 8px 20px; border-radius: 4px;");
    save_button = make_button(
        "Save",
        "background-color: @affirmative; color: @text; padding: 8px 20px; border-radius: 4px;");
    connect(reset_button, &QPushButton::clicked, this, &SettingsDialog::reset_to_defaults);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_button, &QPushButton::clicked, this, &SettingsDialog::save_settings);
    buttons->addWidget(reset_button);
    buttons->addStretch();
    buttons->addWidget(cancel_button);
    buttons->addWidget(save_button);
    main_layout->addWidget(button_bar);

    const std::pair<QWidget*, const char*> named[] = {
        {version_dropdown, "version_dropdown"},
        {font_dropdown, "font_dropdown"},
        {interval_dropdown, "interval_dropdown"},
        {auto_update_dropdown, "auto_update_dropdown"},
        {overlay_opacity_dropdown, "overlay_opacity_dropdown"},
        {minimize_to_tray_dropdown, "minimize_to_tray_dropdown"},
        {format_dropdown, "format_dropdown"},
        {resolution_dropdown, "resolution_dropdown"},
        {logo_position_dropdown, "logo_position_dropdown"},
        {start_at_login_checkbox, "start_at_login_checkbox"},
        {logo_path_label, "logo_path_label"},
        {close_button, "close_button"},
        {browse_button, "browse_button"},
        {clear_button, "clear_button"},
        {reset_button, "reset_button"},
        {cancel_button, "cancel_button"},
        {save_button, "save_button"},
    };
    for (const auto& [widget, name] : named)
        widget->setObjectName(QLatin1String(name));

    // Return from a dropdown saves; it must never land on "×" or Reset, which
    // QDialog would otherwise pick as the first auto-default button.
    save_button->setDefault(true);

    const QList<QWidget*> order = {close_button,
                                   version_dropdown,
                                   font_dropdown,
                                   interval_dropdown,
                                   auto_update_dropdown,
                                   overlay_opacity_dropdown,
                                   minimize_to_tray_dropdown,
                                   start_at_login_checkbox,
                                   format_dropdown,
                                   resolution_dropdown,
                                   browse_button,
                                   clear_button,
                                   logo_position_dropdown,
                                   reset_button,
                                   cancel_button,
                                   save_button};
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    version_dropdown->setFocus(Qt::OtherFocusReason);
}

void SettingsDialog::browse_logo()
{
    const QString path = prompts::open_file_name(
        this, "Select Logo/Watermark Image", "PNG Images (*.png);;All Images (*.png *.jpg *.jpeg)");
    if (path.isEmpty())
        return;
    logo_path_label->setText(shortened_path(path));
    logo_path_label->setToolTip(path);
    logo_image_path = path;
}

void SettingsDialog::clear_logo()
{
    logo_path_label->setText(NO_LOGO_TEXT);
    logo_path_label->setToolTip(QString());
    logo_image_path.clear();
}

void SettingsDialog::save_settings()
{
    QString opacity = overlay_opacity_dropdown->currentText();
    opacity.remove('%');

    QVariantMap record;
    record.insert(DEFAULT_BIBLE_VERSION.key(), version_dropdown->currentText());
    record.insert(DEFAULT_FONT.key(), font_dropdown->currentText());
    record.insert(DEFAULT_UPDATE_INTERVAL.key(), interval_dropdown->currentText());
    record.insert(AUTO_UPDATE_ENABLED.key(), auto_update_dropdown->currentText() == "On");
    record.insert(OVERLAY_OPACITY.key(), opacity.toInt());
    record.insert(MINIMIZE_TO_TRAY_ON_CLOSE.key(),
                  minimize_to_tray_dropdown->currentText() == "On");
    record.insert(DEFAULT_IMAGE_FORMAT.key(), format_dropdown->currentText());
    record.insert(DEFAULT_SCREENSHOT_RESOLUTION.key(), resolution_dropdown->currentText());
    record.insert(LOGO_IMAGE_PATH.key(), logo_image_path);
    record.insert(LOGO_POSITION.key(), logo_position_dropdown->currentText());
    saved_settings = record;
    saved_start_at_login = start_at_login_checkbox->isChecked();
    accept();
}

void SettingsDialog::reset_to_defaults()
{
    auto select_default = [](QComboBox* dropdown, const Key& key) {
        select_text(dropdown, QString::fromLatin1(key.text_default));
    };
    select_default(version_dropdown, DEFAULT_BIBLE_VERSION);
    select_default(font_dropdown, DEFAULT_FONT);
    select_default(interval_dropdown, DEFAULT_UPDATE_INTERVAL);
    select_text(auto_update_dropdown, on_off(AUTO_UPDATE_ENABLED.flag_default()));
    select_text(overlay_opacity_dropdown, as_percent(OVERLAY_OPACITY.number_default));
    select_text(minimize_to_tray_dropdown, on_off(MINIMIZE_TO_TRAY_ON_CLOSE.flag_default()));
    select_default(format_dropdown, DEFAULT_IMAGE_FORMAT);
    select_default(resolution_dropdown, DEFAULT_SCREENSHOT_RESOLUTION);
    select_default(logo_position_dropdown, LOGO_POSITION);
    start_at_login_checkbox->setChecked(false);
    clear_logo();
}

void SettingsDialog::set_start_at_login(bool enabled)
{
    start_at_login_checkbox->setChecked(enabled);
    saved_start_at_login = enabled;
}

void SettingsDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // The window system moves the dialog where it can; on Wayland a
        // client cannot place its own windows, so move() would do nothing.
        QWindow* window = windowHandle();
        system_move_started = window && window->startSystemMove();
        dragging = !system_move_started;
        offset = event->position().toPoint();
    }
    QDialog::mousePressEvent(event);
}

void SettingsDialog::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging)
        move(event->globalPosition().toPoint() - offset);
    QDialog::mouseMoveEvent(event);
}

void SettingsDialog::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragging = false;
    QDialog::mouseReleaseEvent(event);
}
