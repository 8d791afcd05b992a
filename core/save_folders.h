// Where the save dialogs start: the user's Pictures folder for screenshots
// and Documents folder for spreadsheets, then the folder last saved to during
// this run, each kind on its own. Never the application directory unless the
// user picked it: a screenshot named nalemi.png there would replace the
// About dialog's picture.
#pragma once

#include <QString>

class SaveFolders {
public:
    enum class Kind { Screenshot, Spreadsheet };

    // An existing folder: the last one saved to for `kind`, else the user's
    // standard folder for it, else the home folder.
    QString start(Kind kind) const;
    // Remembers the folder of a file just saved.
    void used(Kind kind, const QString& saved_path);

private:
    QString last_screenshot;
    QString last_spreadsheet;
};
