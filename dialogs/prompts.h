// Message boxes and file dialogs, with one seam so that tests can answer
// them instead of a person. Users always get the real modal dialogs.
#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace prompts {

void warning(QWidget* parent, const QString& title, const QString& text);
void information(QWidget* parent, const QString& title, const QString& text);

// Empty text when the user cancels. The save dialog starts in `folder` with
// `suggested_name` filled in; a name typed without an extension gets
// `default_suffix` (file_names::with_default_suffix).
QString save_file_name(QWidget* parent, const QString& caption, const QString& folder,
                       const QString& filter, const QString& suggested_name = QString(),
                       const QString& default_suffix = QString());
QString open_file_name(QWidget* parent, const QString& caption, const QString& filter);
// A folder that exists, starting in `folder`; empty when the user cancels.
// Answered by the same hook as the file dialogs, with an empty filter.
QString existing_folder(QWidget* parent, const QString& caption, const QString& folder);

// Runs a box the caller has made (its buttons styled, renamed, a default
// chosen) and returns the standard button the user chose, NoButton when the
// box was closed without one.
QMessageBox::StandardButton ask(QMessageBox& box);

struct Hooks {
    // Called instead of showing a warning or information box.
    std::function<void(QMessageBox::Icon icon, const QString& title, const QString& text)> message;
    // Called instead of a save, open or folder dialog; returns the chosen path or empty.
    std::function<QString(const QString& caption, const QString& filter)> file;
    // Called instead of running a box given to ask; returns the button chosen.
    std::function<QMessageBox::StandardButton(QMessageBox::Icon icon, const QString& title,
                                              const QString& text,
                                              QMessageBox::StandardButtons buttons)>
        question;
};
// nullptr restores the real dialogs.
void set_hooks(const Hooks* hooks);

}  // namespace prompts
