// The programs' one look: the dark palette, the fonts, and the style sheets
// that more than one file uses. The window, the dialogs and the verse editor
// take every colour from here; a style sheet names them as @window, @control,
// @text and so on (the constant's name in lower case), and sheet() fills them in.
#pragma once

#include <QString>

namespace style {

inline constexpr char WINDOW[] = "#2d3640";
inline constexpr char CONTROL[] = "#1e242b";
inline constexpr char TEXT[] = "#ffffff";
inline constexpr char DISABLED_TEXT[] = "#96a1ad";
inline constexpr char PLACEHOLDER[] = "#a0aab4";
// Dark enough for white text at 4.5:1; the brighter affirmative blue is not.
inline constexpr char HIGHLIGHT[] = "#3367d6";
// The menu button, the focus ring, notes that ask for attention.
inline constexpr char ACCENT[] = "#fbbc04";
inline constexpr char AFFIRMATIVE[] = "#4285f4";
inline constexpr char DESTRUCTIVE[] = "#ea4335";
// Frames and handles, and a placeholder entry's text.
inline constexpr char BORDER[] = "#8a96a3";
inline constexpr char BRIGHT_BORDER[] = "#c9d1d9";
// Text that reports a fault or a success.
inline constexpr char FAULT_TEXT[] = "#ff8a80";
inline constexpr char SUCCESS_TEXT[] = "#8fd19e";
// Shades for the style's bevels and frames, between the window and black.
inline constexpr char LIGHT[] = "#56616e";
inline constexpr char MIDLIGHT[] = "#414b57";
inline constexpr char MID[] = "#262d35";
inline constexpr char DARK[] = "#161a1f";
inline constexpr char SHADOW[] = "#0a0c0f";
inline constexpr char LINK[] = "#8ab4f8";
inline constexpr char LINK_VISITED[] = "#c58af9";

// The controls' font, and the one of the Settings dialog's captions and the
// editor's passage.
inline constexpr char UI_FONT[] = "Roboto Condensed";
inline constexpr char CAPTION_FONT[] = "Trebuchet MS";

// text with every @name replaced by its colour. An unknown name is a
// programming error and stops the program.
QString sheet(const char* text);

// The window's.
inline constexpr char WINDOW_BACKGROUND[] = "background-color: @window;";
inline constexpr char CONTROL_BUTTON[] = "background-color: @control; color: @text; padding: 5px;";
inline constexpr char MENU_BUTTON_HOVER[] =
    "background-color: @accent; color: black; padding: 5px;";
inline constexpr char MENU_BUTTON_LEAVE[] =
    "background-color: @control; color: @accent; padding: 5px;";
inline constexpr char PAUSED_MARK[] = "background-color: @control; color: @accent; "
                                      "border: 1px solid @accent; border-radius: 3px; "
                                      "padding: 1px 6px;";
// %1, %2, %3: the box's red, green and blue; %4 its alpha, 0 to 255; %5 the
// text's colour. Both colours are the user's (white on black unless chosen).
inline constexpr char VERSE_BOX[] = "background-color: rgba(%1, %2, %3, %4); color: %5; "
                                    "padding: 20px; border-radius: 10px;";

// The verse editor's.
inline constexpr char EDITOR_WINDOW[] =
    "QWidget { background-color: @window; color: @text; }"
    "QToolTip { background-color: @control; color: @text; border: 1px solid @affirmative; }"
    "QStatusBar { color: @text; }"
    "QSplitter::handle { background-color: @window; }";
inline constexpr char EDITOR_BUTTON[] =
    "QPushButton { background-color: @control; color: @text; padding: 5px; border: none; }"
    "QPushButton:hover { background-color: #2a323b; }"
    "QPushButton:disabled { color: #6b7785; }";
inline constexpr char EDITOR_AFFIRMATIVE_BUTTON[] =
    "QPushButton { background-color: @affirmative; color: @text; padding: 5px; border: none; }"
    "QPushButton:hover { background-color: #5a95f5; }"
    "QPushButton:disabled { background-color: #34527f; color: #a9b8cc; }";
inline constexpr char EDITOR_DESTRUCTIVE_BUTTON[] =
    "QPushButton { background-color: @destructive; color: @text; padding: 5px; border: none; }"
    "QPushButton:hover { background-color: #ee5e52; }"
    "QPushButton:disabled { background-color: #7a3a35; color: #d2a9a5; }";
inline constexpr char EDITOR_LIST[] =
    "QListView { background-color: @control; color: @text; border: none; padding: 4px; outline: 0; "
    "}"
    "QListView::item { padding: 4px; }"
    "QListView::item:selected { background-color: @affirmative; color: @text; }"
    "QLineEdit { background-color: @window; color: @text; border: 1px solid @affirmative; }";
inline constexpr char EDITOR_COMBO[] =
    "QComboBox { background-color: @control; color: @text; padding: 5px; border: none; }"
    "QComboBox QAbstractItemView { background-color: @control; color: @text;"
    " selection-background-color: @affirmative; }";
inline constexpr char EDITOR_PASSAGE[] =
    "QTextBrowser { background-color: @control; color: @text; border: none; padding: 10px; }";

}  // namespace style
