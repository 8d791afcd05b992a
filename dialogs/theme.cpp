#include "dialogs/theme.h"

#include "dialogs/focus_ring.h"
#include "dialogs/font_faces.h"

#include <QApplication>
#include <QColor>
#include <QStyle>
#include <QStyleFactory>

static void init_theme_resources() { Q_INIT_RESOURCE(theme); }

namespace theme {
namespace {
// Shades for the style's bevels and frames, between the window and black.
const char* const LIGHT = "#56616e";
const char* const MIDLIGHT = "#414b57";
const char* const MID = "#262d35";
const char* const DARK = "#161a1f";
const char* const SHADOW = "#0a0c0f";
const char* const LINK = "#8ab4f8";
const char* const LINK_VISITED = "#c58af9";
const char* const PLACEHOLDER = "#a0aab4";

// Rules only for what no widget styles itself. A widget's own style sheet,
// and the main window's, win over these wherever both set the same thing.
// A dialog's button with a colour but no border would otherwise get the
// style's light bevel under its white text.
const char* const STYLE_SHEET = R"(
QToolTip { background-color: #1e242b; color: #ffffff; border: 1px solid #8a96a3; padding: 4px; }

QMenu { background-color: #2d3640; color: #ffffff; border: 1px solid #56616e; padding: 4px 0px; }
QMenu::item { background-color: transparent; color: #ffffff; padding: 5px 24px 5px 30px; }
QMenu::item:selected { background-color: #3367d6; color: #ffffff; }
QMenu::item:disabled { color: #96a1ad; }
QMenu::separator { height: 1px; background-color: #56616e; margin: 4px 10px; }
QMenu::indicator { width: 12px; height: 12px; left: 9px; }
QMenu::indicator:non-exclusive { border: 1px solid #c9d1d9; border-radius: 2px; background-color: #1e242b; }
QMenu::indicator:non-exclusive:checked { background-color: #3367d6; image: url(:/nalemi/theme/check.png); }
QMenu::indicator:non-exclusive:selected { border-color: #ffffff; }

QScrollBar:vertical { background-color: #1e242b; width: 12px; margin: 0px; border: none; }
QScrollBar:horizontal { background-color: #1e242b; height: 12px; margin: 0px; border: none; }
QScrollBar::handle { background-color: #8a96a3; border-radius: 4px; margin: 2px; }
QScrollBar::handle:hover, QScrollBar::handle:pressed { background-color: #c9d1d9; }
QScrollBar::handle:vertical { min-height: 32px; }
QScrollBar::handle:horizontal { min-width: 32px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }

QDialog QPushButton { border: none; }
QMessageBox QPushButton, QFileDialog QPushButton, QDialogButtonBox QPushButton {
  background-color: #1e242b; color: #ffffff; border: 1px solid #8a96a3; border-radius: 4px;
  padding: 5px 16px; min-width: 60px; }
QMessageBox QPushButton:hover, QFileDialog QPushButton:hover, QDialogButtonBox QPushButton:hover {
  border-color: #ffffff; }
QMessageBox QPushButton:pressed, QFileDialog QPushButton:pressed, QDialogButtonBox QPushButton:pressed {
  background-color: #161a1f; }
QMessageBox QPushButton:disabled, QFileDialog QPushButton:disabled, QDialogButtonBox QPushButton:disabled {
  color: #96a1ad; border-color: #56616e; }
QMessageBox QLabel { color: #ffffff; }

QFileDialog QLineEdit, QFileDialog QComboBox, QFileDialog QAbstractItemView {
  background-color: #1e242b; color: #ffffff; border: 1px solid #56616e;
  selection-background-color: #3367d6; selection-color: #ffffff; }
QFileDialog QToolButton { background-color: #1e242b; border: 1px solid #56616e; border-radius: 3px; padding: 2px; }
QFileDialog QToolButton:hover { border-color: #ffffff; }
QHeaderView::section { background-color: #2d3640; color: #ffffff; border: none;
  border-right: 1px solid #56616e; border-bottom: 1px solid #56616e; padding: 4px 6px; }
QComboBox QAbstractItemView { selection-background-color: #3367d6; selection-color: #ffffff; }
QComboBox::item:disabled { color: #96a1ad; }
)";

QColor c(const char* name) { return QColor(QLatin1String(name)); }
}  // namespace

QPalette dark_palette()
{
    QPalette p;
    auto both = [&p](QPalette::ColorRole role, const QColor& color) {
        p.setColor(QPalette::All, role, color);
    };
    both(QPalette::Window, c(WINDOW_COLOR));
    both(QPalette::WindowText, c(TEXT_COLOR));
    both(QPalette::Base, c(CONTROL_COLOR));
    both(QPalette::AlternateBase, c(MID));
    both(QPalette::Text, c(TEXT_COLOR));
    both(QPalette::Button, c(CONTROL_COLOR));
    both(QPalette::ButtonText, c(TEXT_COLOR));
    both(QPalette::BrightText, c(FOCUS_RING_COLOR));
    both(QPalette::ToolTipBase, c(CONTROL_COLOR));
    both(QPalette::ToolTipText, c(TEXT_COLOR));
    both(QPalette::PlaceholderText, c(PLACEHOLDER));
    both(QPalette::Highlight, c(HIGHLIGHT_COLOR));
    both(QPalette::HighlightedText, c(TEXT_COLOR));
    both(QPalette::Link, c(LINK));
    both(QPalette::LinkVisited, c(LINK_VISITED));
    both(QPalette::Light, c(LIGHT));
    both(QPalette::Midlight, c(MIDLIGHT));
    both(QPalette::Mid, c(MID));
    both(QPalette::Dark, c(DARK));
    both(QPalette::Shadow, c(SHADOW));
    for (QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
        p.setColor(QPalette::Disabled, role, c(DISABLED_TEXT_COLOR));
    p.setColor(QPalette::Disabled, QPalette::Highlight, c(MIDLIGHT));
    return p;
}

QString application_style_sheet() { return QString::fromLatin1(STYLE_SHEET); }

void apply_dark_theme(QApplication& app)
{
    init_theme_resources();
    // The desktop's own style may ignore parts of the palette; Fusion draws
    // everything from it.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);
    app.setPalette(dark_palette());
    app.setStyleSheet(application_style_sheet());
    install_font_look_alikes();
    FocusRing::install(app);
}

}  // namespace theme
