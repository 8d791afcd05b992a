/*
 * used() stores a folder without checking it and start() checks it at every call, so a folder
 * deleted since the last save falls through to the next choice.
 */
#include "core/save_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// An empty path, as before the first save of a kind, counts as no folder.
bool is_folder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }
}  // namespace

QString SaveFolders::start(Kind kind) const
{
    const QString& last = kind == Kind::Screenshot ? last_screenshot : last_spreadsheet;
    if (is_folder(last))
        return last;
    // Read each time: the user may create the folder while the program runs.
    const QString standard = QStandardPaths::writableLocation(
        kind == Kind::Screenshot ? QStandardPaths::PicturesLocation
                                 : QStandardPaths::DocumentsLocation);
    if (is_folder(standard))
        return standard;
    return QDir::homePath();
}

void SaveFolders::used(Kind kind, const QString& saved_path)
{
    (kind == Kind::Screenshot ? last_screenshot : last_spreadsheet) =
        QFileInfo(saved_path).absolutePath();
}
