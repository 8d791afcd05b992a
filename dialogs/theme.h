// The programs' one dark look applied to the whole application: a complete
// palette and the style sheet rules for what the widgets' own styles leave to
// the desktop (message boxes, menus, file dialogs, tooltips, scroll bars),
// plus a focus ring. The colours are style.h's.
#pragma once

#include <QPalette>
#include <QString>

class QApplication;

namespace theme {

QPalette dark_palette();
QString application_style_sheet();

// Fusion style, the dark palette, the style sheet, the focus ring and the
// font look-alikes, for the whole application. Call once, before any window.
void apply_dark_theme(QApplication& app);

}  // namespace theme
