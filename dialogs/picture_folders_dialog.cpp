/*
 * Lets the user edit a list of picture folders and whether the bundled pictures are included. The
 * static edit fills a dialog from the current choice, runs it modally and hands back a new choice
 * only when it was accepted. In between, the list widget and the checkbox are the working state
 * themselves: adding and removing change the rows directly, and choice reads them back. After each
 * change update_controls brings the Remove button and the empty note into line with the list.
 */
#include "dialogs/picture_folders_dialog.h"
#include "dialogs/prompts.h"
#include "dialogs/style.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QFont condensed(int points, bool bold)
{
    return QFont(style::UI_FONT, points, bold ? QFont::Bold : QFont::Normal);
}

// The button is created without a parent; it gets one, and with it an owner, once its layout
// belongs to the dialog.
QPushButton* make_button(const QString& text, const QString& accessible, const char* sheet)
{
    auto* button = new QPushButton(text);
    button->setFont(condensed(11, true));
    button->setStyleSheet(style::sheet(sheet));
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(accessible);
    return button;
}

}  // namespace

PictureFoldersDialog::PictureFoldersDialog(const PictureFolderChoice& current, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Picture Folders"));
    setStyleSheet(style::sheet(style::WINDOW_BACKGROUND));
    resize(520, 380);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 15, 20, 15);
    layout->setSpacing(10);

    auto* caption = new QLabel(tr("Folders whose pictures are shown, with their subfolders:"));
    caption->setFont(QFont(style::CAPTION_FONT, 11, QFont::Bold));
    caption->setStyleSheet(style::sheet("color: @text;"));
    caption->setWordWrap(true);
    layout->addWidget(caption);

    list = new QListWidget;
    list->setFont(condensed(10, false));
    list->setStyleSheet(style::sheet(
        "QListWidget { background-color: @control; color: @text; border: 1px solid @border; }"
        "QListWidget::item { padding: 4px; }"
        "QListWidget::item:selected { background-color: @highlight; color: @text; }"));
    list->setAccessibleName(tr("Picture folders"));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->addItems(current.folders);
    caption->setBuddy(list);
    // The stretch factor gives the list the extra height when the dialog grows.
    layout->addWidget(list, 1);

    empty_note = new QLabel(tr("No folders: the bundled pictures are shown."));
    empty_note->setFont(condensed(10, false));
    empty_note->setStyleSheet(style::sheet("color: @disabled_text;"));
    layout->addWidget(empty_note);

    auto* folder_buttons = new QHBoxLayout;
    add_button = make_button(tr("Add Folder…"), tr("Add a picture folder"),
                             "background-color: @affirmative; color: @text; padding: 5px 15px;");
    remove_button =
        make_button(tr("Remove"), tr("Remove the selected picture folder"),
                    "QPushButton { background-color: @destructive; color: @text; padding: 5px "
                    "15px; } QPushButton:disabled { background-color: @mid; color: "
                    "@disabled_text; }");
    folder_buttons->addWidget(add_button);
    folder_buttons->addWidget(remove_button);
    folder_buttons->addStretch();
    layout->addLayout(folder_buttons);

    bundled_checkbox = new QCheckBox(tr("Include the bundled pictures"));
    bundled_checkbox->setFont(QFont(style::CAPTION_FONT, 11, QFont::Bold));
    bundled_checkbox->setStyleSheet(style::sheet("color: @text;"));
    bundled_checkbox->setAccessibleName(bundled_checkbox->text());
    bundled_checkbox->setChecked(current.include_bundled);
    layout->addWidget(bundled_checkbox);

    auto* buttons = new QHBoxLayout;
    auto* cancel_button = make_button(
        tr("Cancel"), tr("Cancel"),
        "background-color: @control; color: @text; padding: 8px 20px; border-radius: 4px;");
    auto* ok_button = make_button(
        tr("OK"), tr("OK"),
        "background-color: @affirmative; color: @text; padding: 8px 20px; border-radius: 4px;");
    buttons->addStretch();
    buttons->addWidget(cancel_button);
    buttons->addWidget(ok_button);
    layout->addLayout(buttons);

    // Return accepts, wherever the focus is, never Remove.
    add_button->setAutoDefault(false);
    // Push buttons in a dialog are auto-default unless told otherwise, and a focused one would
    // then take Return away from OK.
    remove_button->setAutoDefault(false);
    cancel_button->setAutoDefault(false);
    ok_button->setDefault(true);

    // These names are not translated, unlike the labels, so finding a widget by name does not
    // depend on the language.
    const std::pair<QWidget*, const char*> named[] = {
        {list, "picture_folders_list"},
        {add_button, "add_folder_button"},
        {remove_button, "remove_folder_button"},
        {bundled_checkbox, "include_bundled_checkbox"},
        {empty_note, "empty_note"},
        {cancel_button, "cancel_button"},
        {ok_button, "ok_button"},
    };
    for (const auto& [widget, name] : named)
        widget->setObjectName(QLatin1String(name));

    connect(add_button, &QPushButton::clicked, this, &PictureFoldersDialog::add_folder);
    connect(remove_button, &QPushButton::clicked, this, &PictureFoldersDialog::remove_folder);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok_button, &QPushButton::clicked, this, &QDialog::accept);
    connect(list, &QListWidget::itemSelectionChanged, this, &PictureFoldersDialog::update_controls);
    // Selecting a row also makes it the current one, so Remove can be used at once and add_folder
    // has a folder to start from.
    if (list->count() > 0)
        list->setCurrentRow(0);
    // Needed for an empty list, where no selection signal arrives to disable Remove and show the
    // note.
    update_controls();
}

// Keeps the folders in row order. It reads the widgets as they stand, whether or not the dialog
// was accepted, so edit checks the result first.
PictureFolderChoice PictureFoldersDialog::choice() const
{
    PictureFolderChoice chosen;
    for (int row = 0; row < list->count(); ++row)
        chosen.folders << list->item(row)->text();
    chosen.include_bundled = bundled_checkbox->isChecked();
    return chosen;
}

// Cancelling or closing the dialog gives nullopt, which differs from accepting an empty list: that
// returns a choice with no folders.
std::optional<PictureFolderChoice> PictureFoldersDialog::edit(const PictureFolderChoice& current,
                                                              QWidget* parent)
{
    PictureFoldersDialog dialog(current, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

void PictureFoldersDialog::add_folder()
{
    // Browsing starts at the current folder, or at the home directory when the list has no current
    // item.
    const QListWidgetItem* selected = list->currentItem();
    const QString start = selected ? selected->text() : QDir::homePath();
    const QString chosen = prompts::existing_folder(this, tr("Add a Picture Folder"), start);
    if (chosen.isEmpty())
        return;
    // Cleaning lets different spellings of a path match: "/a/b/../c/" becomes "/a/c". It works on
    // the text alone and does not resolve symbolic links.
    const QString folder = QDir::cleanPath(chosen);
    // A folder listed already is only selected.
    const QList<QListWidgetItem*> same = list->findItems(folder, Qt::MatchExactly);
    if (same.isEmpty())
        list->addItem(folder);
    // The search ran before the insertion, so an empty result means the folder was just appended
    // and is the last row.
    list->setCurrentItem(same.isEmpty() ? list->item(list->count() - 1) : same.constFirst());
    update_controls();
}

void PictureFoldersDialog::remove_folder()
{
    const int row = list->currentRow();
    if (row < 0)
        return;
    // takeItem hands the item over to the caller, who must delete it. The row was read beforehand
    // because taking the item can move the current row.
    delete list->takeItem(row);
    // Selects the folder that moved up into the gap, or the new last one. Of rows 0 to 2, removing
    // 1 selects row 1 again, the former row 2; removing 2 selects min(2, 1) = 1.
    if (list->count() > 0)
        list->setCurrentRow(std::min(row, list->count() - 1));
    update_controls();
}

// Derives both states from the list alone, so calling it more often than needed does no harm.
void PictureFoldersDialog::update_controls()
{
    // Goes by the selection, not the current row: Ctrl+click can deselect an item that remains
    // current, and Remove is then disabled.
    remove_button->setEnabled(!list->selectedItems().isEmpty());
    empty_note->setVisible(list->count() == 0);
}
