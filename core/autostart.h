// Start at login: the desktop entry in the user's autostart folder
// ($XDG_CONFIG_HOME/autostart, ~/.config/autostart by default). Whether the
// program starts at login is whether that file exists; settings.json knows
// nothing of it. No widgets.
#pragma once

#include <QByteArray>
#include <QString>

namespace autostart {

// Given to the program by the entry: start hidden in the tray when a tray
// exists, shown otherwise.
inline const char* const HIDDEN_OPTION = "--hidden";

// $XDG_CONFIG_HOME/autostart/<desktop id>.desktop, as
// app_directory::autostart_entry_path() finds it.
QString entry_path();

bool is_enabled();

// One argument of an Exec line, quoted only when it must be, then escaped
// as a desktop-entry string value ("%" doubled, "\" and control characters
// escaped).
QString exec_argument(const QString& argument);

// Why no entry can start the program at program_path (empty or not
// absolute, not valid UTF-8, a control character that cannot be written,
// "%" beside "="), as sentences for the user; empty when one can.
QString unwritable_reason(const QString& program_path);

// The whole entry for a program at program_path (absolute). A path holding
// "%" runs through env, which GLib-based launchers need.
QByteArray entry_text(const QString& program_path);

// Writes the entry (creating the folders it needs) or removes it. On
// failure, a path that unwritable_reason refuses included: false, a
// sentence for the user in *error, and the file as it was.
bool enable(const QString& program_path, QString* error);
bool disable(QString* error);

// enable() for the running program, or disable().
bool set_enabled(bool enabled, QString* error);

}  // namespace autostart
