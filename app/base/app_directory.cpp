#include "app/base/app_directory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace app_directory {

namespace {
bool holds_verse_list(const QString& dir)
{
    return QFileInfo(QDir(dir).filePath(QStringLiteral("messages.json"))).isFile();
}
}  // namespace

QString resolve(const QString& program_dir)
{
    // A bundle that has its own verse list stays self-contained whatever lies around it.
    if (holds_verse_list(program_dir))
        return program_dir;
    const QString shared = QDir::cleanPath(program_dir + QStringLiteral("/../share/nalemi"));
    return holds_verse_list(shared) ? shared : program_dir;
}

QString current() { return resolve(QCoreApplication::applicationDirPath()); }

}  // namespace app_directory
