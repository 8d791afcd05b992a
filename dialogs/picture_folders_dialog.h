// "Picture Folders…": the folders whose pictures join the rotation, and
// whether the bundled pictures stay in it. It edits a copy of the choice and
// hands it back on OK; the caller stores it.
//
// Object names of its controls, for tests and tools that find them:
// picture_folders_list, add_folder_button, remove_folder_button,
// include_bundled_checkbox, empty_note, cancel_button, ok_button.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <optional>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

struct PictureFolderChoice {
    QStringList folders;
    bool include_bundled = true;

    bool operator==(const PictureFolderChoice& other) const
    {
        return folders == other.folders && include_bundled == other.include_bundled;
    }
    bool operator!=(const PictureFolderChoice& other) const { return !(*this == other); }
};

class PictureFoldersDialog : public QDialog {
    Q_OBJECT

public:
    explicit PictureFoldersDialog(const PictureFolderChoice& current, QWidget* parent = nullptr);

    // What the controls show now.
    PictureFolderChoice choice() const;

    // Runs the dialog: the new choice on OK, nothing on Cancel.
    static std::optional<PictureFolderChoice> edit(const PictureFolderChoice& current,
                                                   QWidget* parent);

private:
    void add_folder();
    void remove_folder();
    void update_controls();

    QListWidget* list;
    QPushButton* add_button;
    QPushButton* remove_button;
    QCheckBox* bundled_checkbox;
    QLabel* empty_note;
};
