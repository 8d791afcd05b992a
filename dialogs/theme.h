// The programs' one dark look: a complete palette and the style sheet rules
// for what the widgets' own literal styles leave to the desktop (message
// boxes, menus, file dialogs, tooltips, scroll bars), plus a focus ring.
#pragma once

#include <QPalette>
#include <QString>

class QApplication;

namespace theme {

inline constexpr const char* WINDOW_COLOR = "#2d3640";
inline constexpr const char* CONTROL_COLOR = "#1e242b";
inline constexpr const char* TEXT_COLOR = "#ffffff";
inline constexpr const char* DISABLED_TEXT_COLOR = "#96a1ad";
// Dark enough for white text at 4.5:1; the brighter affirmative blue is not.
inline constexpr const char* HIGHLIGHT_COLOR = "#3367d6";
inline constexpr const char* FOCUS_RING_COLOR = "#fbbc04";

QPalette dark_palette();
QString application_style_sheet();

// Fusion style, the dark palette, the style sheet, the focus ring and the
// font look-alikes, for the whole application. Call once, before any window.
void apply_dark_theme(QApplication& app);

}  // namespace theme
