/*
 * Joins a verse list model, its view and a preview panel into one window with buttons, shortcuts,
 * undo and saving. A button and its shortcut lead to the same slot, which changes the model;
 * signals from the model, its undo stack and the selection then refresh preview, buttons and
 * title. Text still open in the in-place editor is not yet in the model, so commands that move,
 * remove or write rows commit it first. The constructor leaves the file alone: open_list() loads
 * it afterwards, and its result says whether there is a list to edit. Closing the window goes
 * through save() when the user asks for it.
 */
#include "editor/editor_window.h"

#include "core/settings_keys.h"
#include "core/ui_language.h"
#include "dialogs/prompts.h"
#include "dialogs/style.h"
#include "editor/preview_panel.h"
#include "editor/verse_list_model.h"
#include "editor/verse_list_view.h"
#include "verse/verse_api.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

QFont ui_font(int points, bool bold)
{
    QFont font(QLatin1String(style::UI_FONT), points);
    font.setBold(bold);
    return font;
}

// The keys Insert and Ctrl+N, for instance, become "Ins, Ctrl+N", spelt as the platform spells
// them.
QString shortcut_hint(const QList<QKeySequence>& keys)
{
    QStringList names;
    for (const QKeySequence& key : keys)
        names << key.toString(QKeySequence::NativeText);
    return names.join(QStringLiteral(", "));
}

}  // namespace

// Builds the widgets, then the actions, then the connections, and chooses the translation last,
// because that choice reaches the model through a connected signal.
EditorWindow::EditorWindow(const QString& directory, QWidget* parent)
    : QMainWindow(parent), app_dir(directory), locations(directory), model(new VerseListModel(this))
{
    setWindowTitle(tr("Edit Verses | Nalemi"));
    setMinimumSize(640, 420);
    resize(900, 600);
    setStyleSheet(style::sheet(style::EDITOR_WINDOW));
    const QString icon_path = locations.app_file(app_directory::AppFile::WindowIcon);
    if (QFileInfo::exists(icon_path))
        setWindowIcon(QIcon(icon_path));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(10, 10, 10, 5);
    layout->setSpacing(8);

    auto* splitter = new QSplitter(Qt::Horizontal, central);
    auto* list_side = new QWidget(splitter);
    auto* list_layout = new QVBoxLayout(list_side);
    list_layout->setContentsMargins(0, 0, 0, 0);
    list_layout->setSpacing(6);
    count_label = new QLabel(list_side);
    count_label->setObjectName(QStringLiteral("count_label"));
    count_label->setFont(ui_font(11, true));
    list_layout->addWidget(count_label);
    view = new VerseListView(list_side);
    view->setObjectName(QStringLiteral("verse_list"));
    view->setFont(ui_font(12, false));
    // Must come before the connections to view->selectionModel() below, as setModel() gives the
    // view a new selection model.
    view->setModel(model);
    list_layout->addWidget(view, 1);

    preview_panel = new PreviewPanel(verse::bible_versions_list(), splitter);
    splitter->addWidget(list_side);
    splitter->addWidget(preview_panel);
    // The indexes follow the addWidget() calls: 0 is the list, 1 the preview. Equal factors share
    // extra width evenly.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter, 1);

    // Each key list serves both the button's tooltip and the action below, so the hint cannot
    // differ from the keys that work.
    const QList<QKeySequence> add_keys{QKeySequence(Qt::Key_Insert),
                                       QKeySequence(Qt::CTRL | Qt::Key_N)};
    // Return is the main key and Enter the one on the keypad; Qt treats them as different keys.
    const QList<QKeySequence> edit_keys{QKeySequence(Qt::Key_F2), QKeySequence(Qt::Key_Return),
                                        QKeySequence(Qt::Key_Enter)};
    const QList<QKeySequence> remove_keys{QKeySequence(QKeySequence::Delete)};
    const QList<QKeySequence> up_keys{QKeySequence(Qt::CTRL | Qt::Key_Up)};
    const QList<QKeySequence> down_keys{QKeySequence(Qt::CTRL | Qt::Key_Down)};
    const QList<QKeySequence> undo_keys = QKeySequence::keyBindings(QKeySequence::Undo);
    QList<QKeySequence> redo_keys = QKeySequence::keyBindings(QKeySequence::Redo);
    // Ctrl+Y is not the standard redo key on each platform. The check keeps it from being listed
    // twice where it is.
    if (!redo_keys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y)))
        redo_keys.append(QKeySequence(Qt::CTRL | Qt::Key_Y));
    const QList<QKeySequence> save_keys = QKeySequence::keyBindings(QKeySequence::Save);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    add_button =
        make_button(QStringLiteral("add_button"), tr("Add"), style::EDITOR_AFFIRMATIVE_BUTTON,
                    tr("Add a verse after the selected one (%1)").arg(shortcut_hint(add_keys)));
    edit_button = make_button(QStringLiteral("edit_button"), tr("Edit"), style::EDITOR_BUTTON,
                              tr("Edit the selected verse (%1)").arg(shortcut_hint(edit_keys)));
    remove_button =
        make_button(QStringLiteral("remove_button"), tr("Remove"), style::EDITOR_DESTRUCTIVE_BUTTON,
                    tr("Remove the selected verses (%1)").arg(shortcut_hint(remove_keys)));
    up_button = make_button(QStringLiteral("up_button"), tr("Move Up"), style::EDITOR_BUTTON,
                            tr("Move up (%1); or drag in the list").arg(shortcut_hint(up_keys)));
    down_button =
        make_button(QStringLiteral("down_button"), tr("Move Down"), style::EDITOR_BUTTON,
                    tr("Move down (%1); or drag in the list").arg(shortcut_hint(down_keys)));
    undo_button = make_button(QStringLiteral("undo_button"), tr("Undo"), style::EDITOR_BUTTON,
                              tr("Undo (%1)").arg(shortcut_hint(undo_keys)));
    redo_button = make_button(QStringLiteral("redo_button"), tr("Redo"), style::EDITOR_BUTTON,
                              tr("Redo (%1)").arg(shortcut_hint(redo_keys)));
    save_button =
        make_button(QStringLiteral("save_button"), tr("Save"), style::EDITOR_AFFIRMATIVE_BUTTON,
                    tr("Save messages.json (%1)").arg(shortcut_hint(save_keys)));
    for (QPushButton* b : {add_button, edit_button, remove_button, up_button, down_button})
        buttons->addWidget(b);
    buttons->addSpacing(10);
    buttons->addWidget(undo_button);
    buttons->addWidget(redo_button);
    buttons->addStretch(1);
    buttons->addWidget(save_button);
    layout->addLayout(buttons);
    setCentralWidget(central);

    statusBar()->setFont(ui_font(10, false));
    statusBar()->setSizeGripEnabled(false);

    // List-bound keys only act while the list itself has focus, so they never
    // steal Delete, Enter or Ctrl+arrows from the in-place editor.
    QAction* add_action = make_action(tr("Add"), add_keys, this, Qt::WindowShortcut);
    QAction* edit_action = make_action(tr("Edit"), edit_keys, view, Qt::WidgetShortcut);
    QAction* remove_action = make_action(tr("Remove"), remove_keys, view, Qt::WidgetShortcut);
    QAction* up_action = make_action(tr("Move Up"), up_keys, view, Qt::WidgetShortcut);
    QAction* down_action = make_action(tr("Move Down"), down_keys, view, Qt::WidgetShortcut);
    // These act from anywhere in the window, unlike the keys bound to the list.
    QAction* undo_action = make_action(tr("Undo"), undo_keys, this, Qt::WindowShortcut);
    QAction* redo_action = make_action(tr("Redo"), redo_keys, this, Qt::WindowShortcut);
    QAction* save_action = make_action(tr("Save"), save_keys, this, Qt::WindowShortcut);
    QAction* quit_action =
        make_action(tr("Quit"), {QKeySequence(Qt::CTRL | Qt::Key_Q)}, this, Qt::WindowShortcut);
    // Quitting through close() runs closeEvent(), so unsaved changes are asked about here too.
    connect(quit_action, &QAction::triggered, this, &QWidget::close);

    QUndoStack* undo = model->undo_stack();
    connect(add_action, &QAction::triggered, this, &EditorWindow::add_entry);
    connect(add_button, &QPushButton::clicked, this, &EditorWindow::add_entry);
    connect(edit_action, &QAction::triggered, this, &EditorWindow::edit_current);
    connect(edit_button, &QPushButton::clicked, this, &EditorWindow::edit_current);
    connect(remove_action, &QAction::triggered, this, &EditorWindow::remove_selected);
    connect(remove_button, &QPushButton::clicked, this, &EditorWindow::remove_selected);
    connect(up_action, &QAction::triggered, this, [this] { move_selected(-1); });
    connect(up_button, &QPushButton::clicked, this, [this] { move_selected(-1); });
    connect(down_action, &QAction::triggered, this, [this] { move_selected(1); });
    connect(down_button, &QPushButton::clicked, this, [this] { move_selected(1); });
    // Commits first, so that the stack does not move rows about under an editor that still holds
    // uncommitted text.
    auto do_undo = [this, undo] {
        commit_edit();
        undo->undo();
    };
    auto do_redo = [this, undo] {
        commit_edit();
        undo->redo();
    };
    connect(undo_action, &QAction::triggered, this, do_undo);
    connect(undo_button, &QPushButton::clicked, this, do_undo);
    connect(redo_action, &QAction::triggered, this, do_redo);
    connect(redo_button, &QPushButton::clicked, this, do_redo);
    connect(save_action, &QAction::triggered, this, &EditorWindow::save);
    connect(save_button, &QPushButton::clicked, this, &EditorWindow::save);

    // The asterisk in the title depends on the clean state, the Undo and Redo buttons on the
    // position in the stack.
    connect(undo, &QUndoStack::cleanChanged, this, &EditorWindow::update_title);
    connect(undo, &QUndoStack::indexChanged, this, &EditorWindow::update_buttons);

    // A verse added and left blank is taken back out, so Esc after Add undoes the Add.
    connect(
        view->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
        [this] {
            // Queued, so the row is removed after the view has finished closing its editor and not
            // in the middle of it. A negative row means no added verse is pending; text made of
            // spaces alone counts as blank.
            const int row = model->pending_new_row();
            if (row >= 0 && model->verse_at(row).trimmed().isEmpty())
                model->abandon_new_entry();
        },
        Qt::QueuedConnection);

    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &EditorWindow::update_preview);
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &EditorWindow::update_buttons);
    // A change to the rows can alter the current verse, its status, the move limits and the
    // counts, so both updates run for each of these signals.
    auto refresh = [this] {
        update_preview();
        update_buttons();
    };
    connect(model, &QAbstractItemModel::dataChanged, this, refresh);
    connect(model, &QAbstractItemModel::layoutChanged, this, refresh);
    connect(model, &QAbstractItemModel::modelReset, this, refresh);
    connect(model, &QAbstractItemModel::rowsInserted, this, refresh);
    connect(model, &QAbstractItemModel::rowsRemoved, this, refresh);
    connect(preview_panel, &PreviewPanel::version_changed, this,
            &EditorWindow::load_translation_for);

    preview_panel->select_version(default_version());
    // Normally version_changed has loaded the translation by now. If choosing the version sent no
    // signal, say because it was already selected, the model still has none and it is loaded
    // directly.
    if (!model->translation())
        load_translation_for(preview_panel->current_version());
    update_title();
    update_buttons();
    update_preview();
}

// disconnect(this) also cuts the lambda connections, since each was made with this window as its
// context object.
EditorWindow::~EditorWindow()
{
    // The children outlive this body: none of them may reach the slots of a
    // window that is already half gone while they are being destroyed.
    model->undo_stack()->disconnect(this);
    model->disconnect(this);
    view->selectionModel()->disconnect(this);
    view->itemDelegate()->disconnect(this);
    preview_panel->disconnect(this);
}

QString EditorWindow::messages_path() const { return locations.messages_path(); }

QString EditorWindow::default_version() const
{
    // Preview in the translation the main window shows, when it says.
    const std::optional<QString> name =
        verse::read_text_member(locations.config_dir(), QStringLiteral("settings.json"),
                                settings_keys::DEFAULT_BIBLE_VERSION.key());
    // A stored name that is not in the list of versions counts as no setting.
    if (name && verse::bible_versions_list().contains(*name))
        return *name;
    // The main window's first-start choice.
    return QString::fromLatin1(settings_keys::DEFAULT_BIBLE_VERSION.text_default);
}

// Returns true when there is a list to edit, which includes a missing file. It returns false when
// the file cannot be opened, when the user declines a new list, or when no backup can be made; in
// these cases the model gets no new list.
bool EditorWindow::open_list()
{
    // Started on its own, the editor may be the first to need the user's copy.
    for (const QString& error : locations.seed())
        std::printf("%s\n", qPrintable(error));
    // The dialogs below wait for the user, and buffered output would otherwise stay unseen until
    // they close.
    std::fflush(stdout);
    const QString path = messages_path();
    const VerseListModel::LoadOutcome outcome = model->load(path);
    switch (outcome.status) {
    case VerseListModel::LoadStatus::Loaded:
        statusBar()->showMessage(tr("Loaded %1.").arg(QDir::toNativeSeparators(path)), 5000);
        break;
    case VerseListModel::LoadStatus::Missing:
        // Shown without a timeout, unlike the message for a loaded file, so it stays until another
        // message replaces it.
        statusBar()->showMessage(tr("messages.json does not exist yet; saving creates it."));
        break;
    // Kept apart from Unparsable: a file that cannot be opened may hold a good list, so no new one
    // is offered in its place.
    case VerseListModel::LoadStatus::Unreadable:
        ask(QMessageBox::Warning,
            tr("messages.json could not be opened: %1.\nThe editor closes and leaves "
               "the file as it is.")
                .arg(outcome.error),
            QMessageBox::Ok);
        return false;
    case VerseListModel::LoadStatus::Unparsable: {
        const QMessageBox::StandardButton answer =
            ask(QMessageBox::Warning,
                tr("messages.json is not a readable verse list: %1.\n\n"
                   "Start a new, empty list? A backup copy of the current file is kept first, "
                   "and the file itself is only replaced when you save.")
                    .arg(outcome.error),
                QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return false;
        QString error;
        const QString backup = keep_backup(path, &error);
        // Without a backup no new list is started, because saving it would replace the one copy of
        // the old file. The order matters for the same reason: backup first, then
        // start_new_list().
        if (backup.isEmpty()) {
            ask(QMessageBox::Warning,
                tr("No backup copy could be made (%1), so messages.json is left as it is.")
                    .arg(error),
                QMessageBox::Ok);
            return false;
        }
        model->start_new_list(path);
        statusBar()->showMessage(tr("Started a new list; the old file is kept as %1.")
                                     .arg(QFileInfo(backup).fileName()));
        break;
    }
    }
    // Reached by the three outcomes that leave a list to edit: loaded, missing and newly started.
    show_list_start();
    return true;
}

// An empty list gets no current row. The updates are called directly because the current row may
// be the same as before, in which case the selection reports no change.
void EditorWindow::show_list_start()
{
    if (model->rowCount() > 0)
        view->setCurrentIndex(model->index(0));
    update_title();
    update_buttons();
    update_preview();
}

// Returns true only once the file is written. closeEvent() relies on this: a failed write, a
// cancelled overwrite or a reload must keep the window open.
bool EditorWindow::save()
{
    // Comes first, so that the text being typed is part of what is compared and written.
    commit_edit();
    // Another editor may have saved since; writing now would silently drop its list.
    if (model->changed_on_disk() && !settle_change_on_disk())
        return false;
    QString error;
    if (!model->save(&error)) {
        ask(QMessageBox::Warning, tr("Could not save messages.json: %1.").arg(error),
            QMessageBox::Ok);
        return false;
    }
    statusBar()->showMessage(tr("Saved %n verses to messages.json.", nullptr, model->rowCount()),
                             5000);
    return true;
}

// True when the user chose to overwrite the file.
bool EditorWindow::settle_change_on_disk()
{
    // The standard buttons Save and Reset carry the new labels but keep their roles, so ask()
    // colours Overwrite as the affirmative one and leaves Reload plain. Cancel is the default, so
    // pressing Enter at once overwrites nothing.
    const QMessageBox::StandardButton answer =
        ask(QMessageBox::Warning,
            tr("messages.json has changed since this editor last opened or saved it, "
               "perhaps in another editor.\n\n"
               "Overwrite replaces the file with the list shown here.\n"
               "Reload shows the file's list instead and drops the changes made here.\n"
               "Cancel saves nothing."),
            QMessageBox::Save | QMessageBox::Reset | QMessageBox::Cancel,
            {{QMessageBox::Save, tr("Overwrite")}, {QMessageBox::Reset, tr("Reload")}},
            QMessageBox::Cancel);
    if (answer == QMessageBox::Save)
        return true;
    if (answer == QMessageBox::Reset)
        reload_list();
    else
        statusBar()->showMessage(tr("Nothing was saved."), 5000);
    // A reload also answers false: the list now comes from the file, so save() has nothing left to
    // write.
    return false;
}

void EditorWindow::reload_list()
{
    QString error;
    // On failure the method returns before show_list_start(), so the current row and the selection
    // stay where they were.
    if (!model->reload(&error)) {
        ask(QMessageBox::Warning,
            tr("messages.json could not be reloaded: %1.\nThe list here is kept as it is, "
               "and nothing was saved.")
                .arg(error),
            QMessageBox::Ok);
        return;
    }
    show_list_start();
    statusBar()->showMessage(
        tr("Reloaded %n verses from messages.json; nothing was saved.", nullptr, model->rowCount()),
        5000);
}

// Inserts below the current row, or at the end when there is none: with five verses and row 2
// current the new one becomes row 3, and with no current row it becomes row 5. Leaving the editor
// opened here blank takes the row out again through the closeEditor handler in the constructor.
void EditorWindow::add_entry()
{
    commit_edit();
    const QModelIndex current = view->currentIndex();
    const int row = current.isValid() ? current.row() + 1 : model->rowCount();
    model->add_entry(row);
    const QModelIndex added = model->index(row);
    view->setFocus();
    // Not setCurrentIndex: it reads the modifiers still held from Ctrl+N or a
    // Ctrl/Shift click and would keep the old rows selected with the new one.
    view->selectionModel()->setCurrentIndex(added, QItemSelectionModel::ClearAndSelect);
    view->scrollTo(added);
    view->edit(added);
}

void EditorWindow::edit_current()
{
    const QModelIndex current = view->currentIndex();
    if (current.isValid())
        view->edit(current);
}

// Works on the selected rows, or on the current row when nothing is selected, and does nothing
// when there is neither.
void EditorWindow::remove_selected()
{
    commit_edit();
    std::vector<int> rows = view->selected_rows();
    if (rows.empty() && view->currentIndex().isValid())
        rows.push_back(view->currentIndex().row());
    if (rows.empty())
        return;
    // The row that slides into the place of the first removed one becomes current. Removing rows 2
    // and 4 of six leaves four, and min(2, 3) picks row 2, formerly row 3; removing the last, row
    // 5, gives min(5, 4), the new last row. This relies on selected_rows() being in ascending
    // order.
    const int next = rows.front();
    if (model->remove_rows_list(rows) && model->rowCount() > 0)
        view->setCurrentIndex(model->index(std::min(next, model->rowCount() - 1)));
}

// A delta of -1 moves up and 1 moves down. The limits are left to shift_rows(): the Ctrl+arrow
// actions stay enabled when the buttons are greyed, so it is also called for rows already at an
// edge.
void EditorWindow::move_selected(int delta)
{
    commit_edit();
    std::vector<int> rows = view->selected_rows();
    if (rows.empty() && view->currentIndex().isValid())
        rows.push_back(view->currentIndex().row());
    model->shift_rows(rows, delta);
    view->scrollTo(view->currentIndex());
}

// Goes through the panel and not straight to the model, so that the version shown there and the
// loaded translation stay in step.
void EditorWindow::select_translation(const QString& name) { preview_panel->select_version(name); }

void EditorWindow::load_translation_for(const QString& name)
{
    auto translation = std::make_shared<verse::Translation>(
        verse::load_translation(locations.translation_dir(name), name));
    // Read before the move below, which leaves this pointer empty.
    const bool loaded = translation->loaded();
    // A translation that failed to load is set as well. Its verses then show as not found, as the
    // note says, instead of appearing in the translation chosen before.
    model->set_translation(std::move(translation));
    preview_panel->set_translation_note(
        loaded ? QString()
               : tr("%1.json could not be read, so every verse shows as not found.")
                     .arg(verse::version_file_base(name)));
    update_preview();
}

// The passage is looked up afresh from the current row's text, while the status comes from the
// model. Without a current row or a translation the panel is emptied.
void EditorWindow::update_preview()
{
    const QModelIndex current = view->currentIndex();
    const auto translation = model->translation();
    if (!current.isValid() || !translation) {
        preview_panel->show_nothing();
        return;
    }
    const verse::PassageResult result =
        verse::lookup_entry(*translation, model->verse_at(current.row()));
    preview_panel->show_entry(result, model->status_at(current.row()));
}

void EditorWindow::update_title()
{
    const QString title = tr("Edit Verses | Nalemi");
    // Built from the plain title each time, so repeated calls never add a second asterisk.
    setWindowTitle(model->is_modified() ? title + QLatin1Char('*') : title);
}

// Edit depends on the current row, Remove and the moves on the selection. With rows 0 and 1 of
// five selected, Move Up is off because the first is at the top, and Move Down is on because 1 is
// below 4. As in remove_selected(), the selected rows must be in ascending order.
void EditorWindow::update_buttons()
{
    const int rows = model->rowCount();
    const std::vector<int> selected = view->selected_rows();
    const bool any = !selected.empty();
    edit_button->setEnabled(view->currentIndex().isValid());
    remove_button->setEnabled(any);
    up_button->setEnabled(any && selected.front() > 0);
    down_button->setEnabled(any && selected.back() < rows - 1);
    undo_button->setEnabled(model->undo_stack()->canUndo());
    redo_button->setEnabled(model->undo_stack()->canRedo());

    // Recounted over the whole list on each call, as an edit, an undo or another translation can
    // change the status of many rows.
    int flagged = 0;
    for (int r = 0; r < rows; ++r) {
        if (model->status_at(r) != EntryStatus::Ok)
            ++flagged;
    }
    // With 12 verses of which 3 are flagged the label reads "12 verses, 3 not resolving": tr()
    // fills in %n with the flagged count, then arg() puts the text made here in place of %1.
    QString count = ui_language::counted("EditorWindow", "1 verse",
                                         QT_TRANSLATE_N_NOOP("EditorWindow", "%n verses"), rows);
    // One text, so that a language may put the two counts in its own order.
    if (flagged > 0)
        count =
            tr("%1, %n not resolving", "verse count, then how many of them", flagged).arg(count);
    count_label->setText(count);
}

// Harmless to call before a command that finds nothing to do, so callers do not check whether an
// editor is open.
void EditorWindow::commit_edit() { view->commit_open_editor(); }

void EditorWindow::closeEvent(QCloseEvent* event)
{
    // The text being typed may be the one unsaved change, so it has to be in the model before
    // is_modified() is asked.
    commit_edit();
    if (!model->is_modified()) {
        event->accept();
        return;
    }
    const QMessageBox::StandardButton answer = ask(
        QMessageBox::Question, tr("The verse list has unsaved changes. Save them before closing?"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    if (answer == QMessageBox::Save) {
        // The window closes only if the save went through; otherwise it stays open with the list
        // still in it.
        if (save())
            event->accept();
        else
            event->ignore();
    } else if (answer == QMessageBox::Discard) {
        event->accept();
    } else {
        event->ignore();
    }
}

// Shows a message box in the editor's style and returns the button chosen. labels renames standard
// buttons for one question, and NoButton as the default leaves the choice of default to
// QMessageBox.
QMessageBox::StandardButton
EditorWindow::ask(QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons,
                  const QList<QPair<QMessageBox::StandardButton, QString>>& labels,
                  QMessageBox::StandardButton default_button)
{
    QMessageBox box(icon, tr("Edit Verses"), text, buttons, this);
    box.setFont(ui_font(11, false));
    const QList<QAbstractButton*> box_buttons = box.buttons();
    for (QAbstractButton* b : box_buttons) {
        // The colour follows the role and not the text, so Save, OK and Yes are affirmative,
        // Discard is destructive, and Cancel, No and Reset are plain.
        const QMessageBox::ButtonRole role = box.buttonRole(b);
        const char* sheet = style::EDITOR_BUTTON;
        if (role == QMessageBox::AcceptRole || role == QMessageBox::YesRole)
            sheet = style::EDITOR_AFFIRMATIVE_BUTTON;
        else if (role == QMessageBox::DestructiveRole)
            sheet = style::EDITOR_DESTRUCTIVE_BUTTON;
        b->setStyleSheet(style::sheet(sheet));
        b->setFont(ui_font(11, true));
        b->setMinimumWidth(80);
    }
    for (const auto& [button, label] : labels) {
        // Labels for buttons that are not in this box are passed over, as button() returns null
        // for them.
        if (QAbstractButton* b = box.button(button))
            b->setText(label);
    }
    if (default_button != QMessageBox::NoButton)
        box.setDefaultButton(default_button);
    // Makes Esc or closing the box count as Cancel, or as No where there is no Cancel. The callers
    // take either answer as leaving the file untouched.
    if (buttons & QMessageBox::Cancel)
        box.setEscapeButton(QMessageBox::Cancel);
    else if (buttons & QMessageBox::No)
        box.setEscapeButton(QMessageBox::No);
    return prompts::ask(box);
}

// The window is the first parent; adding the button to the layout later hands it to the central
// widget.
QPushButton* EditorWindow::make_button(const QString& name, const QString& text, const char* sheet,
                                       const QString& tip)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(name);
    button->setFont(ui_font(11, true));
    button->setStyleSheet(style::sheet(sheet));
    button->setToolTip(tip);
    // Reached by Tab but not by clicking, so a click leaves the focus in the list and its Delete,
    // Enter and Ctrl+arrow keys go on working.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// The owner both deletes the action and sets its reach: with WidgetShortcut the keys act while the
// owner has the focus, with WindowShortcut while its window is active.
QAction* EditorWindow::make_action(const QString& text, const QList<QKeySequence>& keys,
                                   QWidget* owner, Qt::ShortcutContext context)
{
    auto* action = new QAction(text, owner);
    action->setShortcuts(keys);
    action->setShortcutContext(context);
    // Being the parent is not enough: the shortcuts work only once the action is added to a
    // widget.
    owner->addAction(action);
    return action;
}
