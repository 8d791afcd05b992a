// Starting things from the menu: the manual, the verse editor and the dialogs.
#include "app/main_window.h"
#include "core/autostart.h"
#include "core/ui_language.h"
#include "dialogs/about_dialog.h"
#include "dialogs/document_opener.h"
#include "dialogs/prompts.h"
#include "dialogs/settings_dialog.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

void VerseWindow::open_manual()
{
    const QString path = locations.manual_file(ui_language::loaded());
    if (!QFileInfo::exists(path)) {
        prompts::warning(this, tr("Manual"), tr("manual.html file not found."));
        return;
    }
    // Shared by both ways of failing: called below when open_document returns false, and handed to
    // it as a callback.
    const auto report = [this](const QString& reason) {
        prompts::warning(this, tr("Manual"), tr("Error opening manual: %1").arg(reason));
    };
    QString error;
    if (!open_document(path, &error, this, report))
        report(error);
}

void VerseWindow::edit_verses()
{
    const QString path = app_directory::editor_program(program_dir);
    if (!QFileInfo::exists(path)) {
        prompts::warning(this, tr("Edit Verses"), tr("edit_json_messages was not found."));
        return;
    }
    // A detached start leaves the editor running on its own, so this local object can go at once;
    // success means only that the program started.
    QProcess process;
    process.setProgram(path);
    // The editor is found through program_dir but runs in application_dir, so its relative paths
    // resolve there.
    process.setWorkingDirectory(application_dir);
    if (!process.startDetached())
        prompts::warning(this, tr("Edit Verses"),
                         tr("Failed to launch editor: %1").arg(process.errorString()));
}

// Fills the dialog from the current state, runs it modally and applies the outcome only when it
// was accepted with saved settings; otherwise preferences and login start stay untouched too.
void VerseWindow::show_settings_dialog()
{
    // The stored interval names: the dialog's choice is written to settings.json.
    SettingsDialog dialog(this, verse::bible_versions_list(), settings_keys::FONT_OPTIONS,
                          settings_keys::update_intervals(), settings_state());
    dialog.mark_translations([this](const QString& name) { return translation_installed(name); });
    // Kept to compare with the choice afterwards: on before and still on makes no set_enabled
    // call.
    const bool starts_at_login = autostart::is_enabled();
    dialog.set_start_at_login(starts_at_login);
    dialog.set_preferences(preferences.state());
    if (dialog.exec() != QDialog::Accepted || !dialog.saved_settings())
        return;
    show_settings_dialog_apply(*dialog.saved_settings());
    // Last: the font dropdown changing above drops an installed font, which
    // the dialog may have chosen again.
    if (dialog.saved_preferences())
        take_preferences(*dialog.saved_preferences());
    // Settings and preferences are already applied here, so a failed login change only warns and
    // undoes neither.
    QString error;
    if (dialog.saved_start_at_login() != starts_at_login &&
        !autostart::set_enabled(dialog.saved_start_at_login(), &error))
        prompts::warning(this, tr("Start at Login"), error);
}

void VerseWindow::show_about()
{
    show_about_dialog(this, application_dir, locations.user_data_dir());
}
