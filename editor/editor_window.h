// The verse editor's main window: the list of references on the left, a
// preview on the right, buttons and shortcuts for every edit.
#pragma once

#include "core/app_directory.h"

#include <QMainWindow>
#include <QMessageBox>

class PreviewPanel;
class QAction;
class QLabel;
class QPushButton;
class VerseListModel;
class VerseListView;

class EditorWindow : public QMainWindow {
    Q_OBJECT
public:
    // app_dir: the application directory; the list it edits is the one the
    // window reads (app_directory::Locations), the user's own beside a read-only install.
    explicit EditorWindow(const QString& app_dir, QWidget* parent = nullptr);
    ~EditorWindow() override;

    // Loads messages.json. False when there is nothing to edit: the file
    // cannot be read, or is not a verse list and the user keeps it as it is.
    bool open_list();
    bool save();

    void add_entry();
    void edit_current();
    void remove_selected();
    void move_selected(int delta);
    void select_translation(const QString& name);

    VerseListModel* list_model() const { return model; }
    VerseListView* list_view() const { return view; }
    PreviewPanel* preview() const { return preview_panel; }
    QString messages_path() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Asks through prompts, so that tests answer it: labels rename standard
    // buttons in the real box; the hooks see the standard ones.
    QMessageBox::StandardButton
    ask(QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons,
        const QList<QPair<QMessageBox::StandardButton, QString>>& labels = {},
        QMessageBox::StandardButton default_button = QMessageBox::NoButton);
    bool settle_change_on_disk();
    void reload_list();
    void show_list_start();
    QPushButton* make_button(const QString& name, const QString& text, const char* sheet,
                             const QString& tip);
    QAction* make_action(const QString& text, const QList<QKeySequence>& keys, QWidget* owner,
                         Qt::ShortcutContext context);
    void commit_edit();
    void load_translation_for(const QString& name);
    void update_preview();
    void update_title();
    void update_buttons();
    QString default_version() const;

    QString app_dir;
    app_directory::Locations locations;
    VerseListModel* model;
    VerseListView* view;
    PreviewPanel* preview_panel;
    QLabel* count_label;
    QPushButton* add_button;
    QPushButton* edit_button;
    QPushButton* remove_button;
    QPushButton* up_button;
    QPushButton* down_button;
    QPushButton* undo_button;
    QPushButton* redo_button;
    QPushButton* save_button;
};
