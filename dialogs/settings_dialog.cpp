/*
 * Builds a frameless settings window, fills it from the given State and Preferences, and collects
 * the result when Save is pressed. build_interface makes the controls first, since show_state and
 * show_preferences write straight into them. Dropdowns hold their own values until Save, while the
 * colours, installed font, folders and logo path are kept in preferences_shown and logo_image_path
 * as they are edited. save_settings merges both sources into saved, saved_login and saved_prefs
 * and then accepts; Cancel and "×" reject without writing these. Reset only refills the controls,
 * so it too takes effect through Save.
 */
#include "dialogs/settings_dialog.h"
#include "core/centring.h"

#include "core/settings_keys.h"
#include "core/ui_language.h"
#include "dialogs/picture_folders_dialog.h"
#include "dialogs/prompts.h"
#include "dialogs/shown_values.h"
#include "dialogs/style.h"
#include "dialogs/translation_entries.h"
#include "dialogs/wheel_guard.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

using namespace settings_keys;
using Preferences = preferences_keys::State;
using Shown = shown_values::Kind;

namespace {
const int DIALOG_WIDTH = 450;
const int DIALOG_HEIGHT = 600;
const int LOGO_LABEL_MAX_CHARS = 40;
// With the three dots in front, 37 characters make 40, so a shortened path never exceeds the limit
// above.
const int LOGO_LABEL_TAIL_CHARS = 37;

const QString CAPTION_STYLE = style::sheet("color: @text;");
const QString DROPDOWN_STYLE =
    style::sheet("background-color: @control; color: @text; padding: 5px;");
// Only marked for translation here. Each use passes it through tr(), because a constant set up at
// program start would miss a translator installed later.
const char* const NO_LOGO_TEXT = QT_TRANSLATE_NOOP("SettingsDialog", "No logo selected");
const char* const NO_INSTALLED_FONT_TEXT =
    QT_TRANSLATE_NOOP("SettingsDialog", "None: the default font above");

// Each step is both the label and the data of an entry. A stored 75 matches none of them, and
// select_data then leaves the dropdown on the entry it had.
const int OPACITY_STEPS[] = {60, 70, 80, 90};

// Counted in code points so a character outside the BMP is never cut in half.
QString shortened_path(const QString& path)
{
    const QList<uint> points = path.toUcs4();
    if (points.size() <= LOGO_LABEL_MAX_CHARS)
        return path;
    // A path of 50 code points starts its tail at 50 - 37 = 13. One of 41 loses its first 4 and
    // gains the dots, which makes 40.
    const QList<uint> tail = points.mid(points.size() - LOGO_LABEL_TAIL_CHARS);
    // uint and char32_t have the same width, so the cast only changes the type fromUcs4 asks for.
    // The size is passed because the list has no terminating zero.
    return QStringLiteral("...") +
           QString::fromUcs4(reinterpret_cast<const char32_t*>(tail.constData()), tail.size());
}

// A number shown as a share; the number itself is the entry's data.
void add_percents(QComboBox* dropdown, const QList<int>& numbers)
{
    // arg() replaces %1 and leaves the lone percent sign after it, so 80 becomes "80%" with 80 as
    // its data.
    for (const int number : numbers)
        //: A percentage; some languages put a (non-breaking) space before the sign.
        dropdown->addItem(QCoreApplication::translate("SettingsDialog", "%1%").arg(number), number);
}

// Selects the entry whose data is `value`; a value no entry holds leaves
// the dropdown as it is.
void select_data(QComboBox* dropdown, const QVariant& value)
{
    // findData gives -1 when nothing matches. Passing that on to setCurrentIndex would blank the
    // dropdown, and its currentData would then be read as 0 or false on Save.
    const int index = dropdown->findData(value);
    if (index >= 0)
        dropdown->setCurrentIndex(index);
}

// The field's name for assistive technology: its caption without the colon,
// wherever a language puts it.
QString without_colon(QString caption)
{
    caption = caption.trimmed();
    // U+FF1A is the full-width colon of Chinese and Japanese text. The caption is trimmed before
    // this test so that a trailing space cannot hide the colon, and again after it because some
    // languages put a space before the colon: "Police :" becomes "Police".
    if (caption.endsWith(QLatin1Char(':')) || caption.endsWith(QChar(0xFF1A)))
        caption.chop(1);
    return caption.trimmed();
}

// Sets the family, point size and weight only; no stretch is applied here.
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
        // The children are looked up once, here. A control added to the area later is not watched,
        // so the area must have its widget, with its fields in place, before this object is made.
        for (QWidget* w : area->widget()->findChildren<QWidget*>()) {
            if (w->focusPolicy() & Qt::TabFocus)
                w->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The type is tested first because the cast to QFocusEvent is valid only for focus events.
        // The cast of `watched` holds because the constructor installs this filter on widgets
        // alone.
        if (event->type() == QEvent::FocusIn &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason)
            area->ensureWidgetVisible(static_cast<QWidget*>(watched));
        // The base class returns false, so the control still gets the event and takes the focus as
        // usual.
        return QObject::eventFilter(watched, event);
    }

private:
    // Also the parent of this object, so the area deletes the filter with itself and the pointer
    // does not outlive it.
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
    setWindowTitle(tr("Settings | Nalemi"));
    setStyleSheet(style::sheet(style::WINDOW_BACKGROUND));
    // Without a system frame there is no title bar to close or drag the window by: build_interface
    // draws one with a "×", and the mouse handlers below move the dialog.
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);

    // The order matters: show_state dereferences the dropdowns that build_interface creates, and
    // needed_width can measure only what is already built and filled.
    build_interface();
    show_state(current_settings);

    // Captions wrap; a language whose buttons or entries need more room than
    // English's widens the dialog instead of cutting them.
    const int width = std::max(DIALOG_WIDTH, needed_width());
    setFixedSize(width, DIALOG_HEIGHT);
    // Centred over the parent. For a parent 1000 wide at x = 100 and a dialog 450 wide, the left
    // edge is 100 + 550 / 2 = 375. A parent smaller than the dialog gives a negative difference,
    // and the dialog then sticks out on both sides. With no parent the window system chooses the
    // place.
    if (parent_window) {
        const QRect area = parent_window->geometry();
        move(area.x() + floor_half(area.width() - width),
             area.y() + floor_half(area.height() - DIALOG_HEIGHT));
    }
}

int SettingsDialog::needed_width() const
{
    // The area scrolls only up and down: its fields need their whole width
    // beside the scroll bar.
    ensurePolished();
    // ensurePolished comes before any measuring, since fonts and style sheet padding change the
    // size hints.
    const QWidget* content = scroll_area->widget();
    // With 420 for the content, no frame and a 15 pixel scroll bar this gives 435, and the
    // constructor's minimum of 450 wins; a content of 460 gives 475 and widens the dialog.
    const int fields = content->minimumSizeHint().width() + 2 * scroll_area->frameWidth() +
                       scroll_area->verticalScrollBar()->sizeHint().width();
    // The layout's own minimum covers the title bar and the button row, which lie outside the
    // scroll area and may be the wider part in some languages.
    return std::max(fields, layout()->minimumSize().width());
}

void SettingsDialog::mark_translations(const std::function<bool(const QString& name)>& installed)
{
    // Kept for reset_to_defaults, which asks it whether the default translation is there. Until
    // this is called the function is empty, and Reset then takes the default without asking.
    translation_installed = installed;
    translation_entries::keep_marked(version_dropdown, installed);
}

// Returns the label so that a caller can make it the buddy of its control; rows with several
// controls ignore it.
QLabel* SettingsDialog::add_caption(QVBoxLayout* layout, const QString& caption)
{
    auto* label = new QLabel(caption);
    label->setFont(QFont(style::CAPTION_FONT, 11, QFont::Bold));
    label->setStyleSheet(CAPTION_STYLE);
    // A longer language wraps rather than widening the dialog.
    label->setWordWrap(true);
    layout->addWidget(label);
    return label;
}

// The widgets are made without a parent: adding them to the layout hands them to the widget that
// layout belongs to. Options are filled in by the caller, so a dropdown returned from here is
// still empty.
QComboBox* SettingsDialog::add_field(QVBoxLayout* layout, const QString& caption)
{
    QLabel* label = add_caption(layout, caption);
    auto* dropdown = new QComboBox;
    dropdown->setFont(condensed(11, false));
    dropdown->setStyleSheet(DROPDOWN_STYLE);
    dropdown->setAccessibleName(without_colon(caption));
    label->setBuddy(dropdown);
    // Scrolling the dialog must not change the dropdown under the pointer.
    wheel_guard->guard(dropdown);
    layout->addWidget(dropdown);
    return dropdown;
}

void SettingsDialog::build_interface()
{
    // Must exist before the first add_field, which hands each dropdown to it; build_appearance
    // relies on it in the same way.
    wheel_guard = new WheelGuard(this);
    auto* main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);

    auto* title_bar = new QFrame;
    title_bar->setStyleSheet("background-color: #272a2f;");
    auto* title_layout = new QHBoxLayout(title_bar);
    title_layout->setContentsMargins(10, 5, 10, 5);
    auto* title = new QLabel(tr("Settings"));
    title->setFont(condensed(12, true));
    title->setStyleSheet(CAPTION_STYLE);
    title_layout->addWidget(title);
    title_layout->addStretch();
    close_button = new QPushButton("×");
    close_button->setFont(condensed(16, true));
    close_button->setStyleSheet(style::sheet(
        "background-color: transparent; color: @text; border: none; padding: 0px 5px;"));
    close_button->setCursor(Qt::PointingHandCursor);
    close_button->setAccessibleName(tr("Close"));
    // Keeps the button from taking over the default role from Save when it gets the focus.
    close_button->setAutoDefault(false);
    connect(close_button, &QPushButton::clicked, this, &QDialog::reject);
    title_layout->addWidget(close_button);
    main_layout->addWidget(title_bar);

    // The local name is a shorthand for the member, which needed_width reads after the build is
    // done.
    auto* scroll = scroll_area = new QScrollArea;
    // The content follows the width of the viewport, which is what makes the captions wrap.
    scroll->setWidgetResizable(true);
    // The fields are the stops; the area scrolls to each (FocusInView).
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setStyleSheet(style::sheet("QScrollArea { background-color: @window; border: none; }"));
    // Nothing wider than the viewport could be reached by scrolling, so the constructor widens the
    // dialog by needed_width instead.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* fields = new QVBoxLayout(content);
    fields->setContentsMargins(20, 20, 20, 20);
    fields->setSpacing(15);

    // The names follow the order of the table, and that is the order of the dropdown's entries.
    QStringList interval_names;
    for (const auto& interval : update_intervals)
        interval_names << interval.first;

    // The data are real booleans: show_state finds the entry by them and save_settings reads them
    // back, so neither depends on the translated words.
    const auto add_on_off = [](QComboBox* dropdown) {
        dropdown->addItem(tr("On"), true);
        dropdown->addItem(tr("Off"), false);
    };

    // The translations go by their own names in every language.
    version_dropdown = add_field(fields, tr("Default Bible Version:"));
    // Plain entries without data of their own, which is why save_settings reads this dropdown's
    // text and not its data.
    version_dropdown->addItems(bible_versions);
    font_dropdown = add_field(fields, tr("Default Font:"));
    shown_values::fill(font_dropdown, Shown::Font, font_options);
    interval_dropdown = add_field(fields, tr("Default Update Interval:"));
    shown_values::fill(interval_dropdown, Shown::UpdateInterval, interval_names);
    auto_update_dropdown = add_field(fields, tr("Auto-Update Enabled:"));
    add_on_off(auto_update_dropdown);
    overlay_opacity_dropdown = add_field(fields, tr("Overlay Opacity:"));
    // Two pointers into the array, not two numbers: the braces build a list from that range, 60 to
    // 90.
    add_percents(overlay_opacity_dropdown, {std::begin(OPACITY_STEPS), std::end(OPACITY_STEPS)});
    minimize_to_tray_dropdown = add_field(fields, tr("Minimize to Tray on Close:"));
    add_on_off(minimize_to_tray_dropdown);
    // Carries its own text, so it needs no caption. It is not part of State: set_start_at_login
    // fills it, and show_state leaves it alone.
    start_at_login_checkbox = new QCheckBox(tr("Start at Login"));
    start_at_login_checkbox->setFont(QFont(style::CAPTION_FONT, 11, QFont::Bold));
    start_at_login_checkbox->setStyleSheet(CAPTION_STYLE);
    start_at_login_checkbox->setCursor(Qt::PointingHandCursor);
    start_at_login_checkbox->setAccessibleName(start_at_login_checkbox->text());
    start_at_login_checkbox->setToolTip(
        tr("Start Nalemi when you log in, hidden in the system tray when there is one."));
    fields->addWidget(start_at_login_checkbox);
    format_dropdown = add_field(fields, tr("Default Image Format:"));
    // These values come from shown_values and not from the caller, unlike the translations, fonts
    // and intervals, which are constructor arguments.
    shown_values::fill(format_dropdown, Shown::ImageFormat,
                       shown_values::values(Shown::ImageFormat));
    resolution_dropdown = add_field(fields, tr("Default Screenshot Resolution:"));
    shown_values::fill(resolution_dropdown, Shown::ScreenshotResolution,
                       shown_values::values(Shown::ScreenshotResolution));

    add_caption(fields, tr("Logo/Watermark Image:"));
    auto* logo_row = new QHBoxLayout;
    logo_row->setSpacing(10);
    logo_path_label = new QLabel;
    logo_path_label->setFont(condensed(9, false));
    logo_path_label->setStyleSheet(
        style::sheet("color: #aaa; background-color: @control; padding: 5px; border-radius: 3px;"));
    logo_path_label->setWordWrap(true);
    logo_path_label->setAccessibleName(tr("Logo/Watermark Image"));
    // The stretch of 1 gives the label the spare width, so the buttons beside it stay at their
    // natural size and a long path wraps.
    logo_row->addWidget(logo_path_label, 1);
    browse_button = new QPushButton(tr("Browse..."));
    browse_button->setFont(condensed(10, true));
    browse_button->setStyleSheet(
        style::sheet("background-color: @affirmative; color: @text; padding: 5px 15px;"));
    browse_button->setCursor(Qt::PointingHandCursor);
    browse_button->setAccessibleName(tr("Browse for a logo image"));
    connect(browse_button, &QPushButton::clicked, this, &SettingsDialog::browse_logo);
    logo_row->addWidget(browse_button);
    clear_button = new QPushButton(tr("Clear"));
    clear_button->setFont(condensed(10, true));
    clear_button->setStyleSheet(
        style::sheet("background-color: @destructive; color: @text; padding: 5px 15px;"));
    clear_button->setCursor(Qt::PointingHandCursor);
    clear_button->setAccessibleName(tr("Clear the logo image"));
    connect(clear_button, &QPushButton::clicked, this, &SettingsDialog::clear_logo);
    logo_row->addWidget(clear_button);
    fields->addLayout(logo_row);

    logo_position_dropdown = add_field(fields, tr("Logo Position:"));
    shown_values::fill(logo_position_dropdown, Shown::LogoPosition,
                       shown_values::values(Shown::LogoPosition));

    // Continues in the same column, and must run before the naming and the tab order below, which
    // use the controls it creates.
    build_appearance(fields);

    // QScrollArea wants the content's layout in place before it takes the widget; set earlier, the
    // content might not show.
    scroll->setWidget(content);
    main_layout->addWidget(scroll);
    // Made only now because its constructor searches the area's content for controls. The area
    // owns it, so no pointer is kept.
    new FocusInView(scroll);

    auto* button_bar = new QFrame;
    button_bar->setStyleSheet(style::sheet(style::WINDOW_BACKGROUND));
    auto* buttons = new QHBoxLayout(button_bar);
    buttons->setContentsMargins(20, 10, 20, 15);
    buttons->setSpacing(10);
    // The new button has no parent yet; adding it to the button row below gives it one. The sheet
    // still holds @ names, which style::sheet handles here.
    auto make_button = [&](const QString& text, const char* sheet) {
        auto* button = new QPushButton(text);
        button->setFont(condensed(11, true));
        button->setStyleSheet(style::sheet(sheet));
        button->setCursor(Qt::PointingHandCursor);
        button->setAccessibleName(text);
        return button;
    };
    reset_button = make_button(
        tr("Reset"),
        "background-color: @destructive; color: @text; padding: 8px 15px; border-radius: 4px;");
    cancel_button = make_button(
        tr("Cancel"),
        "background-color: @control; color: @text; padding: 8px 20px; border-radius: 4px;");
    save_button = make_button(
        tr("Save"),
        "background-color: @affirmative; color: @text; padding: 8px 20px; border-radius: 4px;");
    // Reset leaves the dialog open, with the defaults shown but not yet saved; a Cancel after it
    // drops them.
    connect(reset_button, &QPushButton::clicked, this, &SettingsDialog::reset_to_defaults);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_button, &QPushButton::clicked, this, &SettingsDialog::save_settings);
    buttons->addWidget(reset_button);
    // Pushes Reset to the left edge, away from Cancel and Save on the right.
    buttons->addStretch();
    buttons->addWidget(cancel_button);
    buttons->addWidget(save_button);
    main_layout->addWidget(button_bar);

    // Each pointer listed is dereferenced below, so a control has to be created before this table.
    // A new one needs its own row here to be found by name.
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
        {picture_folders_label, "picture_folders_label"},
        {picture_folders_button, "picture_folders_button"},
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

    // Follows the controls from top to bottom as they are laid out. A control added to the dialog
    // belongs in this list too, or Tab reaches it out of turn.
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
                                   picture_folders_button,
                                   picture_fit_dropdown,
                                   reset_button,
                                   cancel_button,
                                   save_button};
    // Each call places the second widget straight after the first, so the pairs must run from
    // front to back. Both must already be in the same window, hence after the area and the button
    // bar have joined the main layout.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    // "×" comes first in the chain, so without this line the dialog could open with the focus on
    // it.
    version_dropdown->setFocus(Qt::OtherFocusReason);
}

// Adds the controls that edit Preferences, where build_interface itself makes those for State. The
// dropdowns here are read on Save, while each button changes preferences_shown as soon as its own
// dialog is confirmed.
void SettingsDialog::build_appearance(QVBoxLayout* fields)
{
    auto* heading = new QLabel(tr("Appearance"));
    heading->setFont(condensed(13, true));
    heading->setStyleSheet(CAPTION_STYLE);
    fields->addSpacing(10);
    fields->addWidget(heading);

    // `button` is a reference to the member, so the row fills text_colour_button or
    // box_colour_button itself. The pointer to member tells which colour the row edits.
    auto colour_row = [&](const QString& caption, QPushButton*& button,
                          QString Preferences::*colour) {
        QLabel* label = add_caption(fields, caption);
        button = new QPushButton;
        button->setFont(condensed(11, false));
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoDefault(false);
        button->setAccessibleName(without_colon(caption));
        label->setBuddy(button);
        // `colour` is captured by value because the click comes long after this function has
        // returned.
        connect(button, &QPushButton::clicked, this, [this, colour] { choose_colour(colour); });
        fields->addWidget(button);
    };
    colour_row(tr("Text Colour:"), text_colour_button, &Preferences::text_colour);
    colour_row(tr("Box Colour:"), box_colour_button, &Preferences::box_colour);
    contrast_label = new QLabel;
    contrast_label->setFont(condensed(10, false));
    contrast_label->setStyleSheet(style::sheet("color: @fault_text;"));
    contrast_label->setWordWrap(true);
    // A hidden label takes no room in the column. show_colours brings it up when the two colours
    // are too close.
    contrast_label->hide();
    fields->addWidget(contrast_label);

    box_position_dropdown = add_field(fields, tr("Box Position:"));
    shown_values::fill(box_position_dropdown, Shown::BoxPosition,
                       preferences_keys::BOX_POSITION.choice_list());
    text_size_dropdown = add_field(fields, tr("Text Size:"));
    const preferences_keys::Key& size = preferences_keys::TEXT_SIZE;
    QList<int> size_steps;
    // The high bound is offered only when whole steps lead to it: bounds of 80 and 120 with a step
    // of 20 would give 80, 100 and 120, but a step of 30 would stop at 110. The step must be above
    // zero for the loop to end.
    for (int step = size.low; step <= size.high; step += size.step)
        size_steps << step;
    add_percents(text_size_dropdown, size_steps);
    text_size_dropdown->setToolTip(tr("The verse's size, as a share of the chosen font's; a long "
                                      "verse is still made smaller to fit."));

    add_caption(fields, tr("Any Installed Font:"));
    auto* font_row = new QHBoxLayout;
    font_row->setSpacing(10);
    installed_font_label = new QLabel;
    installed_font_label->setFont(condensed(9, false));
    installed_font_label->setStyleSheet(
        style::sheet("color: #aaa; background-color: @control; padding: 5px; border-radius: 3px;"));
    installed_font_label->setWordWrap(true);
    installed_font_label->setAccessibleName(tr("Installed font"));
    font_row->addWidget(installed_font_label, 1);
    choose_font_button = new QPushButton(tr("Choose..."));
    choose_font_button->setFont(condensed(10, true));
    choose_font_button->setStyleSheet(
        style::sheet("background-color: @affirmative; color: @text; padding: 5px 15px;"));
    choose_font_button->setCursor(Qt::PointingHandCursor);
    choose_font_button->setAccessibleName(tr("Choose an installed font"));
    // As with "×", focusing this button does not make it the one that Return presses; the other
    // buttons of this section are set the same way.
    choose_font_button->setAutoDefault(false);
    connect(choose_font_button, &QPushButton::clicked, this, &SettingsDialog::choose_font);
    font_row->addWidget(choose_font_button);
    clear_font_button = new QPushButton(tr("Clear"));
    clear_font_button->setFont(condensed(10, true));
    clear_font_button->setStyleSheet(
        style::sheet("background-color: @destructive; color: @text; padding: 5px 15px;"));
    clear_font_button->setCursor(Qt::PointingHandCursor);
    clear_font_button->setAccessibleName(tr("Clear the installed font"));
    clear_font_button->setAutoDefault(false);
    connect(clear_font_button, &QPushButton::clicked, this, &SettingsDialog::clear_font);
    font_row->addWidget(clear_font_button);
    fields->addLayout(font_row);

    add_caption(fields, tr("Pictures:"));
    auto* pictures_row = new QHBoxLayout;
    pictures_row->setSpacing(10);
    picture_folders_label = new QLabel;
    picture_folders_label->setFont(condensed(9, false));
    picture_folders_label->setStyleSheet(
        style::sheet("color: #aaa; background-color: @control; padding: 5px; border-radius: 3px;"));
    picture_folders_label->setWordWrap(true);
    picture_folders_label->setAccessibleName(tr("Pictures shown"));
    pictures_row->addWidget(picture_folders_label, 1);
    picture_folders_button = new QPushButton(tr("Picture Folders…"));
    picture_folders_button->setFont(condensed(10, true));
    picture_folders_button->setStyleSheet(
        style::sheet("background-color: @affirmative; color: @text; padding: 5px 15px;"));
    picture_folders_button->setCursor(Qt::PointingHandCursor);
    picture_folders_button->setAccessibleName(tr("Choose the picture folders"));
    picture_folders_button->setAutoDefault(false);
    connect(picture_folders_button, &QPushButton::clicked, this,
            &SettingsDialog::choose_picture_folders);
    pictures_row->addWidget(picture_folders_button);
    fields->addLayout(pictures_row);

    picture_fit_dropdown = add_field(fields, tr("Picture Fit:"));
    shown_values::fill(picture_fit_dropdown, Shown::PictureFit,
                       preferences_keys::PICTURE_FIT.choice_list());

    // Gives the new controls their first contents, so labels and swatches are not blank if
    // set_preferences is never called. The argument is the member itself, so the assignment inside
    // changes nothing.
    show_preferences(preferences_shown);
}

// Replaces the whole working copy, so it belongs before the user starts editing: colours, font or
// folders already chosen in the dialog would be overwritten.
void SettingsDialog::set_preferences(const preferences_keys::State& preferences)
{
    show_preferences(preferences);
}

void SettingsDialog::show_preferences(const preferences_keys::State& preferences)
{
    // Members without a control here (the excluded pictures) go back as they came.
    preferences_shown = preferences;
    // From here on the dropdown is the one to ask: later changes to it, to the text size or to the
    // picture fit do not reach preferences_shown, and save_settings reads them from the controls.
    shown_values::select(box_position_dropdown, preferences.box_position);
    select_data(text_size_dropdown, preferences.text_size);
    shown_values::select(picture_fit_dropdown, preferences.picture_fit);
    // An empty family stands for no installed font, and the label then points to the font
    // dropdown.
    installed_font_label->setText(preferences.font_family.isEmpty() ? tr(NO_INSTALLED_FONT_TEXT)
                                                                    : preferences.font_family);
    show_colours();
    show_picture_folders();
}

void SettingsDialog::show_picture_folders()
{
    // Four cases, by whether there are folders and whether the bundled pictures are in. Three
    // folders without them read "3 folders, without the bundled pictures" in English. With no
    // folders and the bundled pictures off, the text says that they are shown all the same. The
    // one-folder wording is passed separately from the plural.
    const int folders = static_cast<int>(preferences_shown.picture_folders.size());
    QString summary;
    if (folders == 0)
        summary = preferences_shown.include_bundled_pictures
                      ? tr("Bundled pictures only")
                      : tr("No folders: the bundled pictures are shown.");
    else if (preferences_shown.include_bundled_pictures)
        summary = ui_language::counted(
            "SettingsDialog", "Bundled pictures and 1 folder",
            QT_TRANSLATE_N_NOOP("SettingsDialog", "Bundled pictures and %n folders"), folders);
    else
        summary = ui_language::counted(
            "SettingsDialog", "1 folder, without the bundled pictures",
            QT_TRANSLATE_N_NOOP("SettingsDialog", "%n folders, without the bundled pictures"),
            folders);
    picture_folders_label->setText(summary);
    // The folders themselves, one a line, for whoever wants them without opening the dialog.
    picture_folders_label->setToolTip(preferences_shown.picture_folders.join(QLatin1Char('\n')));
}

void SettingsDialog::choose_picture_folders()
{
    // Starts from the working copy, so opening the folders dialog twice shows the first round's
    // choice even though nothing is saved yet.
    const std::optional<PictureFolderChoice> chosen = PictureFoldersDialog::edit(
        {preferences_shown.picture_folders, preferences_shown.include_bundled_pictures}, this);
    if (!chosen)
        return;
    // Only what preferences.json takes back: a list beyond its bound would be
    // read as none at the next start, and every folder lost.
    const preferences_keys::Key& key = preferences_keys::PICTURE_FOLDERS;
    QStringList kept;
    // The count is tested as if the folder were already added. With a bound of 3, the fourth
    // acceptable folder asks about 4 and is left out, as are those after it. A folder refused for
    // itself takes up no place, so later ones can still fill the list, and the order stays as
    // chosen.
    for (const QString& folder : chosen->folders) {
        if (key.accepts_count(static_cast<std::size_t>(kept.size()) + 1) &&
            key.accepts_item(folder))
            kept << folder;
    }
    preferences_shown.picture_folders = kept;
    preferences_shown.include_bundled_pictures = chosen->include_bundled;
    // Refreshes the summary only; the choice leaves the dialog with the other preferences on Save.
    show_picture_folders();
}

void SettingsDialog::show_colours()
{
    const auto swatch = [](QPushButton* button, const QString& name) {
        // Everything below uses colour.name(), the #rrggbb form, and not the stored text. A text
        // QColor cannot read gives an invalid colour, whose name is #000000, so the swatch is
        // black with white writing.
        const QColor colour(name);
        // The name on the swatch in whichever of black or white reads better.
        const std::uint32_t rgb = preferences_keys::rgb(colour.name());
        // A tie goes to black.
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
    // Compares the two colours with each other, unlike the swatches, which are each judged against
    // black and white. It runs after every change to either colour, since changing one can cause
    // or cure the problem.
    const double ratio =
        preferences_keys::contrast_ratio(preferences_keys::rgb(preferences_shown.text_colour),
                                         preferences_keys::rgb(preferences_shown.box_colour));
    // A ratio exactly at the minimum brings no warning. The warning informs only: the colours can
    // still be saved.
    if (ratio < preferences_keys::MIN_CONTRAST) {
        // A default QLocale writes the ratios with the decimal mark of the program's current
        // locale, such as 2,9 instead of 2.9.
        const QLocale locale;
        //: %1 and %2 are contrast ratios, such as 2.9 and 4.5.
        contrast_label->setText(tr("These colours contrast at %1:1, less than "
                                   "%2:1: the verse may be hard to read.")
                                    .arg(locale.toString(ratio, 'f', 1),
                                         locale.toString(preferences_keys::MIN_CONTRAST, 'f', 1)));
        contrast_label->show();
    } else {
        contrast_label->hide();
        // Emptied as well as hidden, so no outdated warning stays behind in the label.
        contrast_label->clear();
    }
}

// One handler for both colour buttons: the pointer to member says which colour is read, which is
// replaced and which title the picker gets.
void SettingsDialog::choose_colour(QString preferences_keys::State::*colour)
{
    const bool text = colour == &Preferences::text_colour;
    // Opens on the present colour. Cancel returns an invalid QColor, and the old colour then
    // stays.
    const QColor chosen = QColorDialog::getColor(QColor(preferences_shown.*colour), this,
                                                 text ? tr("Text Colour") : tr("Box Colour"));
    // The box's opacity is the stored one, so the dialog offers no alpha.
    if (!chosen.isValid())
        return;
    // name() writes #rrggbb without an alpha part, the same form the swatch shows.
    preferences_shown.*colour = chosen.name();
    show_colours();
}

void SettingsDialog::choose_font()
{
    bool ok = false;
    // With no installed font chosen yet, the picker starts at the font selected in the dropdown,
    // which is the one in use.
    QFont start(preferences_shown.font_family.isEmpty() ? shown_values::current(font_dropdown)
                                                        : preferences_shown.font_family);
    const QFont chosen = QFontDialog::getFont(&ok, start, this, tr("Verse Font"));
    // `ok` has to be tested, because on Cancel getFont still returns a font, the one it was
    // started with; storing that would turn the dropdown's font into an installed one.
    if (!ok || chosen.family().isEmpty())
        return;
    // Only the family is kept: the size comes from the size step, the style from the box.
    if (!preferences_keys::FONT_FAMILY.accepts(chosen.family()))
        return;
    // The font dropdown keeps its selection, so clearing the installed font later brings that one
    // back.
    preferences_shown.font_family = chosen.family();
    installed_font_label->setText(chosen.family());
}

void SettingsDialog::clear_font()
{
    // The empty family is what save_settings then passes on. The label is set by hand because
    // show_preferences does not run again here.
    preferences_shown.font_family.clear();
    installed_font_label->setText(tr(NO_INSTALLED_FONT_TEXT));
}

void SettingsDialog::browse_logo()
{
    //: The patterns in brackets are file names to match: keep them as they are.
    const QString path =
        prompts::open_file_name(this, tr("Select Logo/Watermark Image"),
                                tr("PNG Images (*.png);;All Images (*.png *.jpg *.jpeg)"));
    // A cancelled dialog keeps the logo chosen before; removing it is left to clear_logo.
    if (path.isEmpty())
        return;
    // The label may hold only the end of the path, so it is never read back. The tooltip gives the
    // whole path, and logo_image_path is what gets saved.
    logo_path_label->setText(shortened_path(path));
    logo_path_label->setToolTip(path);
    logo_image_path = path;
}

void SettingsDialog::clear_logo()
{
    logo_path_label->setText(tr(NO_LOGO_TEXT));
    logo_path_label->setToolTip(QString());
    logo_image_path.clear();
}

// Used both for the settings given at the start and for the defaults on Reset. The login checkbox
// and the Preferences controls lie outside State, so reset_to_defaults handles those itself.
void SettingsDialog::show_state(const State& state)
{
    // A selection a dropdown does not hold leaves it as it is.
    shown_values::select(version_dropdown, state.bible_version);
    shown_values::select(font_dropdown, state.font);
    shown_values::select(interval_dropdown, state.update_interval);
    // Looked up by data, as the entries' texts are translated; the boolean finds "On" or "Off" in
    // any language.
    select_data(auto_update_dropdown, state.auto_update_enabled);
    select_data(overlay_opacity_dropdown, state.overlay_opacity);
    select_data(minimize_to_tray_dropdown, state.minimize_to_tray_on_close);
    shown_values::select(format_dropdown, state.image_format);
    shown_values::select(resolution_dropdown, state.screenshot_resolution);
    shown_values::select(logo_position_dropdown, state.logo_position);
    // A stored path is shown whole; only a freshly browsed one is shortened.
    logo_image_path = state.logo_image_path;
    logo_path_label->setText(logo_image_path.isEmpty() ? tr(NO_LOGO_TEXT) : logo_image_path);
    // Removes the tooltip a browsed path may have left, which would otherwise name the old file
    // after a Reset.
    logo_path_label->setToolTip(QString());
}

void SettingsDialog::save_settings()
{
    // The stored values behind the entries, in English whatever the dropdowns show.
    State state = current_settings;
    // The copy made above carries over members of State that no control here edits; the lines from
    // here on replace those that have one.
    state.bible_version = version_dropdown->currentText();
    state.font = shown_values::current(font_dropdown);
    state.update_interval = shown_values::current(interval_dropdown);
    state.auto_update_enabled = auto_update_dropdown->currentData().toBool();
    state.overlay_opacity = overlay_opacity_dropdown->currentData().toInt();
    state.minimize_to_tray_on_close = minimize_to_tray_dropdown->currentData().toBool();
    state.image_format = shown_values::current(format_dropdown);
    state.screenshot_resolution = shown_values::current(resolution_dropdown);
    state.logo_image_path = logo_image_path;
    state.logo_position = shown_values::current(logo_position_dropdown);
    // Must be complete before accept(), because a caller waiting in exec() may read the results as
    // soon as the dialog closes.
    saved = state;
    saved_login = start_at_login_checkbox->isChecked();

    // Colours, font family, picture folders and the members without a control are already up to
    // date in the working copy. Only the three dropdown values still have to be fetched.
    Preferences preferences = preferences_shown;
    preferences.box_position = shown_values::current(box_position_dropdown);
    preferences.text_size = text_size_dropdown->currentData().toInt();
    preferences.picture_fit = shown_values::current(picture_fit_dropdown);
    saved_prefs = preferences;
    // Comes last: it closes the dialog and tells listeners that the results are ready.
    accept();
}

void SettingsDialog::reset_to_defaults()
{
    // Built fresh rather than taken from current_settings, so it holds the defaults of State and
    // none of the user's stored values.
    State defaults;
    // The default translation ships nowhere: without its file every verse
    // would read "Passage not found", so the bundle's own choice stands in.
    if (translation_installed && !translation_installed(defaults.bible_version))
        defaults.bible_version = QString::fromLatin1(PRESET_BIBLE_VERSION);
    // The fallback above has to be settled before this call: a translation missing from the
    // dropdown would leave the old selection standing.
    show_state(defaults);
    start_at_login_checkbox->setChecked(false);
    // Replaces the whole working copy, so preferences without a control, such as the excluded
    // pictures, go back to their defaults as well once Save is pressed.
    show_preferences(Preferences());
}

// Sets the result along with the checkbox, so after a Cancel saved_login still holds the value
// given here and not an unsaved tick.
void SettingsDialog::set_start_at_login(bool enabled)
{
    start_at_login_checkbox->setChecked(enabled);
    saved_login = enabled;
}

void SettingsDialog::mousePressEvent(QMouseEvent* event)
{
    // Only presses that no child has taken arrive here. Those on a button do not, so clicking "×"
    // does not start a drag.
    if (event->button() == Qt::LeftButton) {
        // The window system moves the dialog where it can; on Wayland a
        // client cannot place its own windows, so move() would do nothing.
        QWindow* window = windowHandle();
        // windowHandle() is null until the dialog has a native window. startSystemMove returns
        // false where the platform offers no such move, and the drag is then done by hand in
        // mouseMoveEvent.
        system_move_started = window && window->startSystemMove();
        dragging = !system_move_started;
        // The grabbed point, measured from the dialog's top left corner; mouseMoveEvent keeps it
        // under the pointer.
        offset = event->position().toPoint();
    }
    QDialog::mousePressEvent(event);
}

void SettingsDialog::mouseMoveEvent(QMouseEvent* event)
{
    // A press at (30, 10) inside the dialog followed by a pointer at (530, 310) on the screen puts
    // the corner at (500, 300). With no window frame, the corner that move() sets is also the
    // origin of the offset.
    if (dragging)
        move(event->globalPosition().toPoint() - offset);
    QDialog::mouseMoveEvent(event);
}

void SettingsDialog::mouseReleaseEvent(QMouseEvent* event)
{
    // Only the left button ends the drag, as only it starts one; releasing another button in the
    // middle leaves the dialog following the pointer.
    if (event->button() == Qt::LeftButton)
        dragging = false;
    QDialog::mouseReleaseEvent(event);
}
