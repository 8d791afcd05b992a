#include "dialogs/prompts.h"

#include <QFileDialog>

namespace prompts {
namespace {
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
                       const QString& filter)
{
    if (g_hooks && g_hooks->file)
        return g_hooks->file(caption, filter);
    return QFileDialog::getSaveFileName(parent, caption, folder, filter);
}

QString open_file_name(QWidget* parent, const QString& caption, const QString& filter)
{
    if (g_hooks && g_hooks->file)
        return g_hooks->file(caption, filter);
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

QMessageBox::StandardButton ask(QMessageBox& box)
{
    if (g_hooks && g_hooks->question)
        return g_hooks->question(box.icon(), box.windowTitle(), box.text(), box.standardButtons());
    box.exec();
    return box.standardButton(box.clickedButton());
}

}  // namespace prompts
