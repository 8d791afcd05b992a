// Starting things from the menu: the manual, the verse editor and the dialogs.
#include "about_dialog.h"
#include "document_opener.h"
#include "main_window.h"
#include "prompts.h"
#include "settings_dialog.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

void VerseWindow::open_manual()
{
    const QString path = QDir(exe_dir).filePath(QStringLiteral("manual.html"));
    if (!QFileInfo::exists(path)) {
        prompts::warning(this, QStringLiteral("Manual"),
                         QStringLiteral("manual.html file not found."));
        return;
    }
    QString error;
    if (!open_document(path, &error))
        prompts::warning(this, QStringLiteral("Manual"),
                         QStringLiteral("Error opening manual: ") + error);
}

void VerseWindow::edit_verses()
{
    const QString path = QDir(exe_dir).filePath(QStringLiteral("edit_json_messages"));
    if (!QFileInfo::exists(path)) {
        prompts::warning(this, QStringLiteral("Edit Verses"),
                         QStringLiteral("edit_json_messages was not found."));
        return;
    }
    QProcess process;
    process.setProgram(path);
    process.setWorkingDirectory(exe_dir);
    if (!process.startDetached())
        prompts::warning(this, QStringLiteral("Edit Verses"),
                         QStringLiteral("Failed to launch editor: ") + process.errorString());
}

void VerseWindow::show_settings_dialog()
{
    QVariantMap record;
    record["default_bible_version"] = version_dropdown->currentText();
    record["default_font"] = font_dropdown->currentText();
    record["default_update_interval"] = update_interval_dropdown->currentText();
    record["auto_update_enabled"] = auto_update_enabled;
    record["overlay_opacity"] = overlay_opacity;
    record["minimize_to_tray_on_close"] = minimize_to_tray_on_close;
    record["default_image_format"] = image_format;
    record["default_screenshot_resolution"] = screenshot_resolution;
    record["logo_image_path"] = logo_image_path;
    record["logo_position"] = logo_position;

    SettingsDialog dialog(this, verse::bible_versions_list(), FONT_OPTIONS, update_intervals,
                          record);
    if (dialog.exec() != QDialog::Accepted)
        return;
    show_settings_dialog_apply(dialog.saved_settings, SettingsDialog::dialog_settings_keys());
}

void VerseWindow::show_about() { show_about_dialog(this, exe_dir); }
