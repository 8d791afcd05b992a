/*
 * Gives the whole application its dark look, from the colours in dialogs/style.h.
 * apply_dark_theme() does the work on the QApplication it is handed: resources first, then the
 * widget style, the palette, the style sheet, the fonts and the focus ring. Palette and sheet
 * share the same constants, so what a widget draws from its palette matches what the sheet's rules
 * paint. A colour changed in style.h therefore changes in both.
 */
#include "dialogs/theme.h"

#include "dialogs/focus_ring.h"
#include "dialogs/font_faces.h"
#include "dialogs/style.h"

#include <QApplication>
#include <QColor>
#include <QStyle>
#include <QStyleFactory>

// Stands outside the namespace on purpose: Q_INIT_RESOURCE declares the resource's initialiser
// where it is used, and inside namespace theme that declaration would name a function that does
// not exist, which fails at link time.
static void init_theme_resources() { Q_INIT_RESOURCE(theme); }

namespace theme {
namespace {
// Rules only for what no widget styles itself. A widget's own style sheet,
// and the main window's, win over these wherever both set the same thing.
// A dialog's button with a colour but no border would otherwise get the
// style's light bevel under its white text.
const char* const STYLE_SHEET = R"(
QToolTip { background-color: @control; color: @text; border: 1px solid @border; padding: 4px; }
QBalloonTip { background-color: @control; }
QBalloonTip QLabel { color: @text; background-color: transparent; }

QMenu { background-color: @window; color: @text; border: 1px solid @light; padding: 4px 0px; }
QMenu::item { background-color: transparent; color: @text; padding: 5px 24px 5px 30px; }
QMenu::item:selected { background-color: @highlight; color: @text; }
QMenu::item:disabled { color: @disabled_text; }
QMenu::separator { height: 1px; background-color: @light; margin: 4px 10px; }
QMenu::indicator { width: 12px; height: 12px; left: 9px; }
QMenu::indicator:non-exclusive { border: 1px solid @bright_border; border-radius: 2px; background-color: @control; }
QMenu::indicator:non-exclusive:checked { background-color: @highlight; image: url(:/nalemi/theme/check.png); }
QMenu::indicator:non-exclusive:selected { border-color: @text; }

QScrollBar:vertical { background-color: @control; width: 12px; margin: 0px; border: none; }
QScrollBar:horizontal { background-color: @control; height: 12px; margin: 0px; border: none; }
QScrollBar::handle { background-color: @border; border-radius: 4px; margin: 2px; }
QScrollBar::handle:hover, QScrollBar::handle:pressed { background-color: @bright_border; }
QScrollBar::handle:vertical { min-height: 32px; }
QScrollBar::handle:horizontal { min-width: 32px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }

QDialog QPushButton { border: none; }
QMessageBox QPushButton, QFileDialog QPushButton, QDialogButtonBox QPushButton {
  background-color: @control; color: @text; border: 1px solid @border; border-radius: 4px;
  padding: 5px 16px; min-width: 60px; }
QMessageBox QPushButton:hover, QFileDialog QPushButton:hover, QDialogButtonBox QPushButton:hover {
  border-color: @text; }
QMessageBox QPushButton:pressed, QFileDialog QPushButton:pressed, QDialogButtonBox QPushButton:pressed {
  background-color: @dark; }
QMessageBox QPushButton:disabled, QFileDialog QPushButton:disabled, QDialogButtonBox QPushButton:disabled {
  color: @disabled_text; border-color: @light; }
QMessageBox QLabel { color: @text; }

QFileDialog QLineEdit, QFileDialog QComboBox, QFileDialog QAbstractItemView {
  background-color: @control; color: @text; border: 1px solid @light;
  selection-background-color: @highlight; selection-color: @text; }
QFileDialog QToolButton { background-color: @control; border: 1px solid @light; border-radius: 3px; padding: 2px; }
QFileDialog QToolButton:hover { border-color: @text; }
QHeaderView::section { background-color: @window; color: @text; border: none;
  border-right: 1px solid @light; border-bottom: 1px solid @light; padding: 4px 6px; }
QComboBox QAbstractItemView { selection-background-color: @highlight; selection-color: @text; }
QComboBox::item:disabled { color: @disabled_text; }
QCheckBox::indicator { width: 13px; height: 13px; border: 1px solid @bright_border; border-radius: 2px; background-color: @control; }
QCheckBox::indicator:checked { background-color: @highlight; image: url(:/nalemi/theme/check.png); }
QCheckBox::indicator:hover, QCheckBox::indicator:focus { border-color: @text; }
QCheckBox::indicator:disabled { border-color: @light; }
)";

// Takes the "#rrggbb" strings of style.h; a string QColor cannot parse would give an invalid
// colour without any error.
QColor c(const char* name) { return QColor(QLatin1String(name)); }
}  // namespace

// Fills every role for all colour groups first, then overrides the Disabled group. The order
// matters, because a later both() on the same role would overwrite the disabled colour again.
QPalette dark_palette()
{
    QPalette p;
    // QPalette::All covers the Active, Inactive and Disabled groups, so a window that loses focus
    // keeps its colours.
    auto both = [&p](QPalette::ColorRole role, const QColor& color) {
        p.setColor(QPalette::All, role, color);
    };
    using namespace style;
    both(QPalette::Window, c(WINDOW));
    both(QPalette::WindowText, c(TEXT));
    both(QPalette::Base, c(CONTROL));
    // Striped views alternate this with Base: #262d35 beside #1e242b, a slight step that leaves
    // white text readable on both rows.
    both(QPalette::AlternateBase, c(MID));
    both(QPalette::Text, c(TEXT));
    both(QPalette::Button, c(CONTROL));
    both(QPalette::ButtonText, c(TEXT));
    both(QPalette::BrightText, c(ACCENT));
    both(QPalette::ToolTipBase, c(CONTROL));
    both(QPalette::ToolTipText, c(TEXT));
    both(QPalette::PlaceholderText, c(PLACEHOLDER));
    both(QPalette::Highlight, c(HIGHLIGHT));
    both(QPalette::HighlightedText, c(TEXT));
    both(QPalette::Link, c(LINK));
    both(QPalette::LinkVisited, c(LINK_VISITED));
    // The shades for bevels run from light to dark, #56616e down to #0a0c0f, with the Window
    // colour #2d3640 falling between Midlight and Mid. Keep that order when changing one, or
    // raised edges look sunken.
    both(QPalette::Light, c(LIGHT));
    both(QPalette::Midlight, c(MIDLIGHT));
    both(QPalette::Mid, c(MID));
    both(QPalette::Dark, c(DARK));
    both(QPalette::Shadow, c(SHADOW));
    // Only the Disabled group changes here: WindowText, for one, stays #ffffff when enabled and
    // becomes #96a1ad when disabled.
    for (QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
        p.setColor(QPalette::Disabled, role, c(DISABLED_TEXT));
    // A selection in a disabled view turns from blue to the grey #414b57, in keeping with its
    // greyed text.
    p.setColor(QPalette::Disabled, QPalette::Highlight, c(MIDLIGHT));
    return p;
}

// Substitutes the colours anew on each call. A misspelt @name in STYLE_SHEET stops the program
// here, so it shows at the first start and not as a missing colour.
QString application_style_sheet() { return style::sheet(STYLE_SHEET); }

// Needs the QApplication to exist already, since style, palette and sheet are all set on it.
void apply_dark_theme(QApplication& app)
{
    // Comes before the sheet is set, whose checked indicators load check.png from these resources;
    // without it a ticked box would show its fill but no tick.
    init_theme_resources();
    // The desktop's own style may ignore parts of the palette; Fusion draws
    // everything from it.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);
    // Still applied when Fusion could not be created: the style in place then stays, and gets the
    // same palette and sheet.
    app.setPalette(dark_palette());
    app.setStyleSheet(application_style_sheet());
    install_font_look_alikes();
    FocusRing::install(app);
}

}  // namespace theme
