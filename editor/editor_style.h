// The main window's dark look, shared by the editor's widgets.
#pragma once

// Colours, a font name and one Qt style sheet per kind of widget, held as compile-time strings.
// The sheets repeat the colours as literals instead of using the constants, so changing #4285f4,
// say, means editing AFFIRMATIVE_COLOR and each sheet that contains it.
inline constexpr const char* APP_BG_COLOR = "#2d3640";
inline constexpr const char* BUTTON_BG_COLOR = "#1e242b";
inline constexpr const char* BUTTON_TEXT_COLOR = "white";
inline constexpr const char* AFFIRMATIVE_COLOR = "#4285f4";
inline constexpr const char* DESTRUCTIVE_COLOR = "#ea4335";
inline constexpr const char* UI_FONT_FAMILY = "Roboto Condensed";

// The QWidget rule reaches the descendants of the widget that gets this sheet, so a child looks
// different only through a more specific rule or a sheet of its own.
inline constexpr const char* WINDOW_STYLE =
    "QWidget { background-color: #2d3640; color: white; }"
    "QToolTip { background-color: #1e242b; color: white; border: 1px solid #4285f4; }"
    "QStatusBar { color: white; }"
    "QSplitter::handle { background-color: #2d3640; }";

inline constexpr const char* BUTTON_STYLE =
    "QPushButton { background-color: #1e242b; color: white; padding: 5px; border: none; }"
    "QPushButton:hover { background-color: #2a323b; }"
    "QPushButton:disabled { color: #6b7785; }";
// Unlike BUTTON_STYLE, the coloured sheets also change the background when disabled, as a full
// blue or red would still look clickable.
inline constexpr const char* AFFIRMATIVE_BUTTON_STYLE =
    "QPushButton { background-color: #4285f4; color: white; padding: 5px; border: none; }"
    "QPushButton:hover { background-color: #5a95f5; }"
    "QPushButton:disabled { background-color: #34527f; color: #a9b8cc; }";
inline constexpr const char* DESTRUCTIVE_BUTTON_STYLE =
    "QPushButton { background-color: #ea4335; color: white; padding: 5px; border: none; }"
    "QPushButton:hover { background-color: #ee5e52; }"
    "QPushButton:disabled { background-color: #7a3a35; color: #d2a9a5; }";

// The QLineEdit rule is for an in-place editor, which an item view creates as its own descendant.
inline constexpr const char* LIST_STYLE =
    "QListView { background-color: #1e242b; color: white; border: none; padding: 4px; outline: 0; }"
    "QListView::item { padding: 4px; }"
    "QListView::item:selected { background-color: #4285f4; color: white; }"
    "QLineEdit { background-color: #2d3640; color: white; border: 1px solid #4285f4; }";

// The popup list needs its own rule, since the QComboBox selector does not match it.
inline constexpr const char* COMBO_STYLE =
    "QComboBox { background-color: #1e242b; color: white; padding: 5px; border: none; }"
    "QComboBox QAbstractItemView { background-color: #1e242b; color: white;"
    " selection-background-color: #4285f4; }";

inline constexpr const char* PASSAGE_STYLE =
    "QTextBrowser { background-color: #1e242b; color: white; border: none; padding: 10px; }";
