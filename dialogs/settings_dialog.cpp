#include "dialogs/settings_dialog.h"
#include "core/centring.h"

#include "core/settings_keys.h"
#include "dialogs/prompts.h"
#include "dialogs/style.h"
#include "dialogs/translation_entries.h"
#include "dialogs/wheel_guard.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

using namespace settings_keys;
using Preferences = preferences_keys::State;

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

QStringList size_steps()
{
    const preferences_keys::Key& size = preferences_keys::TEXT_SIZE;
    QStringList steps;
    for (int step = size.low; step <= size.high; step += size.step)
        steps << QString::number(step) + "%";
    return steps;
}

const char* const NO_INSTALLED_FONT_TEXT = "None: the default font above";

QString as_percent(qint64 number) { return QString::number(number) + "%"; }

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

// Scrolls the area to each of its controls that takes the focus from the
// keyboard. The area does so itself only for a Tab pressed inside it, not
// for one that comes in from "×" or a Shift+Tab from Reset. A control the
// mouse picked is in view already, and must stay under the pointer.
class FocusInView : public QObject {
public:
    explicit FocusInView(QScrollArea* scroll_area) : QObject(scroll_area), area(scroll_area)
    {
        for (QWidget* w : area->widget()->findChildren<QWidget*>()) {
            if (w->focusPolicy() & Qt::TabFocus)
                w->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason)
            area->ensureWidgetVisible(static_cast<QWidget*>(watched));
        return QObject::eventFilter(watched, event);
    }

private:
    QScrollArea* area;
};
}  // namespace

SettingsDialog::SettingsDialog(QWidget* parent, const QStringList& bible_versions_,
                               const QStringList& font_options_,
                               const settings_keys::IntervalTable& update_intervals_,
                               const State& current_settings_)
    : QDialog(parent), parent_window(parent), bible_versions(bible_versions_),
      font_options(font_options_), update_intervals(update_intervals_),
      current_settings(current_settings_)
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
    show_state(current_settings);
}

void SettingsDialog::mark_translations(const std::function<bool(const QString& name)>& installed)
{
    translation_installed = installed;
    translation_entries::keep_marked(version_dropdown, installed);
}

QComboBox* SettingsDialog::add_field(QVBoxLayout* layout, const QString& caption,
                                     const QStringList& items)
{
    auto* label = new QLabel(caption);
    label->setFont(QFont(style::CAPTION_FONT, 11, QFont::Bold));
    label->setStyleSheet(CAPTION_STYLE);
    layout->addWidget(label);

    auto* dropdown = new QComboBox;
    dropdown->setFont(condensed(11, false));
    dropdown->setStyleSheet(DROPDOWN_STYLE);
    dropdown->addItems(items);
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
    // The fields are the stops; the area scrolls to each (FocusInView).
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

    version_dropdown = add_field(fields, "Default Bible Version:", bible_versions);
    font_dropdown = add_field(fields, "Default Font:", font_options);
    interval_dropdown = add_field(fields, "Default Update Interval:", interval_names);
    auto_update_dropdown = add_field(fields, "Auto-Update Enabled:", ON_OFF);
    overlay_opacity_dropdown = add_field(fields, "Overlay Opacity:", OPACITY_ITEMS);
    minimize_to_tray_dropdown = add_field(fields, "Minimize to Tray on Close:", ON_OFF);
    start_at_login_checkbox = new QCheckBox("Start at Login");
    start_at_login_checkbox->setFont(QFont(style::CAPTION_FONT, 11, QFont::Bold));
    start_at_login_checkbox->setStyleSheet(CAPTION_STYLE);
    start_at_login_checkbox->setCursor(Qt::PointingHandCursor);
    start_at_login_checkbox->setAccessibleName("Start at Login");
    start_at_login_checkbox->setToolTip(
        "Start Nalemi when you log in, hidden in the system tray when there is one.");
    fields->addWidget(start_at_login_checkbox);
    format_dropdown = add_field(fields, "Default Image Format:", FORMAT_ITEMS);
    resolution_dropdown = add_field(fields, "Default Screenshot Resolution:", RESOLUTION_ITEMS);

    auto* logo_caption = new QLabel("Logo/Watermark Image:");
    logo_caption->setFont(QFont(style::CAPTION_FONT, 11, QFont::Bold));
    logo_caption->setStyleSheet(CAPTION_STYLE);
    fields->addWidget(logo_caption);
    auto* logo_row = new QHBoxLayout;
    logo_row->setSpacing(10);
    logo_path_label = new QLabel;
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

    logo_position_dropdown = add_field(fields, "Logo Position:", POSITION_ITEMS);

    build_appearance(fields);

    scroll->setWidget(content);
    main_layout->addWidget(scroll);
    new FocusInView(scroll);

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
        {text_colour_button, "text_colour_button"},
        {box_colour_button, "box_colour_button"},
        {contrast_label, "contrast_label"},
        {box_position_dropdown, "box_position_dropdown"},
        {text_size_dropdown, "text_size_dropdown"},
        {installed_font_label, "installed_font_label"},
        {choose_font_button, "choose_font_button"},
        {clear_font_button, "clear_font_button"},
        {picture_fit_dropdown, "picture_fit_dropdown"},
        {start_at_login_checkbox, "start_at_login_checkbox"},
        {logo_path_label, "logo_path_label"},
        {close_button, "close_button"},
        {browse_button, "browse_button"},
        {clear_button, "clear_button"},
        {reset_button, "reset_button"},
        {cancel_button, "cancel_button"},
        {save_button, "save_button"},
        {scroll_area, "scroll_area"},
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
                                   text_colour_button,
                                   box_colour_button,
                                   box_position_dropdown,
                                   text_size_dropdown,
                                   choose_font_button,
                                   clear_font_button,
                                   picture_fit_dropdown,
                                   reset_button,
                                   cancel_button,
                                   save_button};
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    version_dropdown->setFocus(Qt::OtherFocusReason);
}

void SettingsDialog::build_appearance(QVBoxLayout* fields)
{
    auto* heading = new QLabel("Appearance");
    heading->setFont(condensed(13, true));
    heading->setStyleSheet(CAPTION_STYLE);
    fields->addSpacing(10);
    fields->addWidget(heading);

    auto colour_row = [&](const QString& caption, QPushButton*& button,
                          QString Preferences::*colour) {
        auto* label = new QLabel(caption);
        label->setFont(QFont(style::CAPTION_FONT, 11, QFont::Bold));
        label->setStyleSheet(CAPTION_STYLE);
        fields->addWidget(label);
        button = new QPushButton;
        button->setFont(condensed(11, false));
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoDefault(false);
        QString name = caption;
        name.chop(1);
        button->setAccessibleName(name);
        label->setBuddy(button);
        connect(button, &QPushButton::clicked, this, [this, colour] { choose_colour(colour); });
        fields->addWidget(button);
    };
    colour_row("Text Colour:", text_colour_button, &Preferences::text_colour);
    colour_row("Box Colour:", box_colour_button, &Preferences::box_colour);
    contrast_label = new QLabel;
    contrast_label->setFont(condensed(10, false));
    contrast_label->setStyleSheet(style::sheet("color: @fault_text;"));
    contrast_label->setWordWrap(true);
    contrast_label->hide();
    fields->addWidget(contrast_label);

    box_position_dropdown =
        add_field(fields, "Box Position:", preferences_keys::BOX_POSITION.choice_list());
    text_size_dropdown = add_field(fields, "Text Size:", size_steps());
    text_size_dropdown->setToolTip("The verse's size, as a share of the chosen font's; a long "
                                   "verse is still made smaller to fit.");

    auto* font_caption = new QLabel("Any Installed Font:");
    font_caption->setFont(QFont(style::CAPTION_FONT, 11, QFont::Bold));
    font_caption->setStyleSheet(CAPTION_STYLE);
    fields->addWidget(font_caption);
    auto* font_row = new QHBoxLayout;
    font_row->setSpacing(10);
    installed_font_label = new QLabel;
    installed_font_label->setFont(condensed(9, false));
    installed_font_label->setStyleSheet(
        style::sheet("color: #aaa; background-color: @control; padding: 5px; border-radius: 3px;"));
    installed_font_label->setWordWrap(true);
    installed_font_label->setAccessibleName("Installed font");
    font_row->addWidget(installed_font_label, 1);
    choose_font_button = new QPushButton("Choose...");
    choose_font_button->setFont(condensed(10, true));
    choose_font_button->setStyleSheet(
        style::sheet("background-color: @affirmative; color: @text; padding: 5px 15px;"));
    choose_font_button->setCursor(Qt::PointingHandCursor);
    choose_font_button->setAccessibleName("Choose an installed font");
    choose_font_button->setAutoDefault(false);
    connect(choose_font_button, &QPushButton::clicked, this, &SettingsDialog::choose_font);
    font_row->addWidget(choose_font_button);
    clear_font_button = new QPushButton("Clear");
    clear_font_button->setFont(condensed(10, true));
    clear_font_button->setStyleSheet(
        style::sheet("background-color: @destructive; color: @text; padding: 5px 15px;"));
    clear_font_button->setCursor(Qt::PointingHandCursor);
    clear_font_button->setAccessibleName("Clear the installed font");
    clear_font_button->setAutoDefault(false);
    connect(clear_font_button, &QPushButton::clicked, this, &SettingsDialog::clear_font);
    font_row->addWidget(clear_font_button);
    fields->addLayout(font_row);

    picture_fit_dropdown =
        add_field(fields, "Picture Fit:", preferences_keys::PICTURE_FIT.choice_list());

    show_preferences(preferences_shown);
}

void SettingsDialog::set_preferences(const preferences_keys::State& preferences)
{
    show_preferences(preferences);
}

void SettingsDialog::show_preferences(const preferences_keys::State& preferences)
{
    // Members without a control here (the picture folders) go back as they came.
    preferences_shown = preferences;
    select_text(box_position_dropdown, preferences.box_position);
    select_text(text_size_dropdown, as_percent(preferences.text_size));
    select_text(picture_fit_dropdown, preferences.picture_fit);
    installed_font_label->setText(preferences.font_family.isEmpty()
                                      ? QString(NO_INSTALLED_FONT_TEXT)
                                      : preferences.font_family);
    show_colours();
}

void SettingsDialog::show_colours()
{
    const auto swatch = [](QPushButton* button, const QString& name) {
        const QColor colour(name);
        // The name on the swatch in whichever of black or white reads better.
        const std::uint32_t rgb = preferences_keys::rgb(colour.name());
        const bool dark_text = preferences_keys::contrast_ratio(rgb, 0x000000) >=
                               preferences_keys::contrast_ratio(rgb, 0xffffff);
        button->setText(colour.name());
        button->setStyleSheet(QStringLiteral("background-color: %1; color: %2; padding: 5px; "
                                             "border: 1px solid %3;")
                                  .arg(colour.name(), dark_text ? "#000000" : "#ffffff",
                                       QLatin1String(style::BORDER)));
    };
    swatch(text_colour_button, preferences_shown.text_colour);
    swatch(box_colour_button, preferences_shown.box_colour);
    const double ratio =
        preferences_keys::contrast_ratio(preferences_keys::rgb(preferences_shown.text_colour),
                                         preferences_keys::rgb(preferences_shown.box_colour));
    if (ratio < preferences_keys::MIN_CONTRAST) {
        contrast_label->setText(QStringLiteral("These colours contrast at %1:1, less than "
                                               "%2:1: the verse may be hard to read.")
                                    .arg(QString::number(ratio, 'f', 1),
                                         QString::number(preferences_keys::MIN_CONTRAST, 'f', 1)));
        contrast_label->show();
    } else {
        contrast_label->hide();
        contrast_label->clear();
    }
}

void SettingsDialog::choose_colour(QString preferences_keys::State::*colour)
{
    const bool text = colour == &Preferences::text_colour;
    const QColor chosen =
        QColorDialog::getColor(QColor(preferences_shown.*colour), this,
                               text ? QStringLiteral("Text Colour") : QStringLiteral("Box Colour"));
    // The box's opacity is the stored one, so the dialog offers no alpha.
    if (!chosen.isValid())
        return;
    preferences_shown.*colour = chosen.name();
    show_colours();
}

void SettingsDialog::choose_font()
{
    bool ok = false;
    QFont start(preferences_shown.font_family.isEmpty() ? font_dropdown->currentText()
                                                        : preferences_shown.font_family);
    const QFont chosen = QFontDialog::getFont(&ok, start, this, QStringLiteral("Verse Font"));
    if (!ok || chosen.family().isEmpty())
        return;
    // Only the family is kept: the size comes from the size step, the style from the box.
    if (!preferences_keys::FONT_FAMILY.accepts(chosen.family()))
        return;
    preferences_shown.font_family = chosen.family();
    installed_font_label->setText(chosen.family());
}

void SettingsDialog::clear_font()
{
    preferences_shown.font_family.clear();
    installed_font_label->setText(NO_INSTALLED_FONT_TEXT);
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

void SettingsDialog::show_state(const State& state)
{
    // A selection a dropdown does not hold leaves it as it is.
    select_text(version_dropdown, state.bible_version);
    select_text(font_dropdown, state.font);
    select_text(interval_dropdown, state.update_interval);
    select_text(auto_update_dropdown, on_off(state.auto_update_enabled));
    select_text(overlay_opacity_dropdown, as_percent(state.overlay_opacity));
    select_text(minimize_to_tray_dropdown, on_off(state.minimize_to_tray_on_close));
    select_text(format_dropdown, state.image_format);
    select_text(resolution_dropdown, state.screenshot_resolution);
    select_text(logo_position_dropdown, state.logo_position);
    // A stored path is shown whole; only a freshly browsed one is shortened.
    logo_image_path = state.logo_image_path;
    logo_path_label->setText(logo_image_path.isEmpty() ? QString(NO_LOGO_TEXT) : logo_image_path);
    logo_path_label->setToolTip(QString());
}

void SettingsDialog::save_settings()
{
    QString opacity = overlay_opacity_dropdown->currentText();
    opacity.remove('%');

    State state = current_settings;
    state.bible_version = version_dropdown->currentText();
    state.font = font_dropdown->currentText();
    state.update_interval = interval_dropdown->currentText();
    state.auto_update_enabled = auto_update_dropdown->currentText() == "On";
    state.overlay_opacity = opacity.toInt();
    state.minimize_to_tray_on_close = minimize_to_tray_dropdown->currentText() == "On";
    state.image_format = format_dropdown->currentText();
    state.screenshot_resolution = resolution_dropdown->currentText();
    state.logo_image_path = logo_image_path;
    state.logo_position = logo_position_dropdown->currentText();
    saved = state;
    saved_login = start_at_login_checkbox->isChecked();

    Preferences preferences = preferences_shown;
    preferences.box_position = box_position_dropdown->currentText();
    QString size = text_size_dropdown->currentText();
    size.remove('%');
    preferences.text_size = size.toInt();
    preferences.picture_fit = picture_fit_dropdown->currentText();
    saved_prefs = preferences;
    accept();
}

void SettingsDialog::reset_to_defaults()
{
    State defaults;
    // The default translation ships nowhere: without its file every verse
    // would read "Passage not found", so the bundle's own choice stands in.
    if (translation_installed && !translation_installed(defaults.bible_version))
        defaults.bible_version = QString::fromLatin1(PRESET_BIBLE_VERSION);
    show_state(defaults);
    start_at_login_checkbox->setChecked(false);
    show_preferences(Preferences());
}

void SettingsDialog::set_start_at_login(bool enabled)
{
    start_at_login_checkbox->setChecked(enabled);
    saved_login = enabled;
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
