// The tests' one seam into SettingsDialog: the state no widget shows (the
// parent it was placed on, the logo path behind the label, the drag).
// Everything else the tests reach by object name (settings_dialog.h).
// Included by tests only.
#pragma once

#include "dialogs/settings_dialog.h"

struct SettingsDialog::TestHooks {
    static QWidget* parent_window(const SettingsDialog& d) { return d.parent_window; }
    static const QString& logo_image_path(const SettingsDialog& d) { return d.logo_image_path; }
    static bool dragging(const SettingsDialog& d) { return d.dragging; }
    static QPoint offset(const SettingsDialog& d) { return d.offset; }
    static bool system_move_started(const SettingsDialog& d) { return d.system_move_started; }
};
