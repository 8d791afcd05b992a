/*
 * Routes message boxes and file dialogs either to the real Qt dialogs or to the callbacks of the
 * Hooks set last. Each function tests the one callback it would use, so a Hooks with only `file`
 * filled still shows real message boxes. What the user chose comes back as a path or a standard
 * button.
 */
#include "dialogs/prompts.h"
#include "dialogs/file_names.h"

#include <QDir>
#include <QFileDialog>

namespace prompts {
namespace {
// Borrowed, not owned: the Hooks given to set_hooks must live until another pointer, or nullptr,
// takes its place.
const Hooks* g_hooks = nullptr;

void show_box(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text)
{
    if (g_hooks && g_hooks->message) {
        g_hooks->message(icon, title, text);
        return;
    }
    if (icon == QMessageBox::Warning)
        QMessageBox::warning(parent, title, text);
    else
        QMessageBox::information(parent, title, text);
}
}  // namespace

void set_hooks(const Hooks* hooks) { g_hooks = hooks; }

void warning(QWidget* parent, const QString& title, const QString& text)
{
    show_box(parent, QMessageBox::Warning, title, text);
}

void information(QWidget* parent, const QString& title, const QString& text)
{
    show_box(parent, QMessageBox::Information, title, text);
}

QString save_file_name(QWidget* parent, const QString& caption, const QString& folder,
                       const QString& filter, const QString& suggested_name,
                       const QString& default_suffix)
{
    // Stays empty when the dialog is cancelled.
    QString chosen;
    if (g_hooks && g_hooks->file) {
        chosen = g_hooks->file(caption, filter);
    } else {
        // The dialog adds the suffix itself, so that it asks before
        // replacing the file that will really be written.
        QFileDialog dialog(
            parent, caption,
            suggested_name.isEmpty() ? folder : QDir(folder).filePath(suggested_name), filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(default_suffix);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().constFirst();
    }
    // Applied to the hook's answer too, so a test that answers with a bare name gets the same
    // suffix handling as a typed one.
    return file_names::with_default_suffix(chosen, default_suffix);
}

QString open_file_name(QWidget* parent, const QString& caption, const QString& filter)
{
    if (g_hooks && g_hooks->file)
        return g_hooks->file(caption, filter);
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

QString existing_folder(QWidget* parent, const QString& caption, const QString& folder)
{
    if (g_hooks && g_hooks->file)
        return g_hooks->file(caption, QString());
    return QFileDialog::getExistingDirectory(parent, caption, folder);
}

QMessageBox::StandardButton ask(QMessageBox& box)
{
    if (g_hooks && g_hooks->question)
        return g_hooks->question(box.icon(), box.windowTitle(), box.text(), box.standardButtons());
    box.exec();
    // The return value of exec() is not used: standardButton() maps the clicked button instead,
    // and gives NoButton for a custom button or none.
    return box.standardButton(box.clickedButton());
}

}  // namespace prompts
