/*
 * Works out where the installed data lives and, from whether this process can write there, where
 * the user's own files go. resolve() picks the application directory; a Locations built on it
 * fixes the mode and the search order once, and its methods then combine those fields with a fresh
 * look at the disk. Nothing found is remembered, so a file added later turns up at the next call.
 * In per-user mode seed() has to run before the configuration directory can be expected to hold
 * settings.json.
 */
#include "core/app_directory.h"

#include "core/save_file.h"
#include "verse/regular_file.h"
#include "verse/verse_api.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace app_directory {

namespace {
const QString SETTINGS_FILE = QStringLiteral("settings.json");
const QString MESSAGES_FILE = QStringLiteral("messages.json");

// isFile() follows links, so a link to a verse list counts, while a folder or a dangling link of
// that name does not.
bool holds_verse_list(const QString& dir)
{
    return QFileInfo(QDir(dir).filePath(MESSAGES_FILE)).isFile();
}

// Whether this process may create and replace files in dir. access() also
// sees what the permission bits do not: a read-only mount, an immutable directory.
bool writable_directory(const QString& dir)
{
    // Creating an entry in a directory takes search permission as well as write permission, hence
    // both bits. A directory that does not exist fails here too, which is why the constructor of
    // Locations tests isDir() first.
    return ::access(QFile::encodeName(dir).constData(), W_OK | X_OK) == 0;
}

// QStandardPaths takes a relative XDG_CONFIG_HOME or XDG_DATA_HOME as it is,
// which would put the user's files below the working directory.
QString base_dir(QStandardPaths::StandardLocation generic, const char* default_under_home)
{
    const QString standard = QStandardPaths::writableLocation(generic);
    if (!standard.isEmpty() && QDir::isAbsolutePath(standard))
        return QDir::cleanPath(standard);
    return QDir(QDir::homePath()).filePath(QString::fromLatin1(default_under_home));
}

QString user_dir(const QString& base)
{
    return QDir(base).filePath(QString::fromLatin1(DESKTOP_ID));
}

bool copy_into(const QString& from, const QString& to, QString* error)
{
    QByteArray bytes;
    // The whole source is read, up to the size limit, before anything is written, so a failed read
    // leaves `to` untouched.
    if (!verse::read_regular_file(from, verse::MAX_DATA_FILE_BYTES, &bytes, error))
        return false;
    return save_file::save_to_file(to, bytes, error);
}
}  // namespace

QString resolve(const QString& program_dir)
{
    // A bundle that has its own verse list stays self-contained whatever lies around it.
    if (holds_verse_list(program_dir))
        return program_dir;
    // For programs in /usr/bin this gives /usr/share/nalemi. cleanPath() works on the text alone
    // and resolves no links. When neither place has a verse list the program's own directory is
    // the answer, so callers need no case for "not found".
    const QString shared = QDir::cleanPath(program_dir + QStringLiteral("/../share/nalemi"));
    return holds_verse_list(shared) ? shared : program_dir;
}

QString current() { return resolve(QCoreApplication::applicationDirPath()); }

QString config_home() { return base_dir(QStandardPaths::GenericConfigLocation, ".config"); }

QString data_home() { return base_dir(QStandardPaths::GenericDataLocation, ".local/share"); }

QString user_data_home() { return user_dir(data_home()); }

QString autostart_dir() { return QDir(config_home()).filePath(QStringLiteral("autostart")); }

QString autostart_entry_path()
{
    return QDir(autostart_dir())
        .filePath(QString::fromLatin1(DESKTOP_ID) + QStringLiteral(".desktop"));
}

QString app_file(const QString& app_dir, AppFile file)
{
    const char* name = "";
    switch (file) {
    case AppFile::WindowIcon: name = "nalemi_x256.ico"; break;
    case AppFile::TrayIcon: name = "nalemi_x48.ico"; break;
    case AppFile::AboutPicture: name = "nalemi.png"; break;
    }
    return QDir(app_dir).filePath(QString::fromLatin1(name));
}

QString ui_translations_dir(const QString& app_dir)
{
    return QDir(app_dir).filePath(QStringLiteral("translations"));
}

QString editor_program(const QString& program_dir)
{
    return QDir(program_dir).filePath(QStringLiteral("edit_json_messages"));
}

QString document_path(const QString& app_dir, const QString& document_dir, const QString& name)
{
    const QString mine = QDir(document_dir).filePath(name);
    const QString installed = QDir(app_dir).filePath(name);
    // The installed copy is chosen only when it exists and the user's does not; with neither, the
    // answer is a path that does not exist yet.
    return !QFileInfo::exists(mine) && QFileInfo::exists(installed) ? installed : mine;
}

Locations::Locations(const QString& app_dir)
    : app_dir_(app_dir),
      mode_(QFileInfo(app_dir).isDir() && !writable_directory(app_dir) ? Mode::PerUser
                                                                       : Mode::Portable)
{
    // In portable mode the three locations are one directory, so the lookups below need no case of
    // their own for it: they search a list of one.
    if (mode_ == Mode::Portable) {
        config_dir_ = app_dir_;
        user_data_dir_ = app_dir_;
        data_dirs_ = QStringList{app_dir_};
        return;
    }
    config_dir_ = user_dir(config_home());
    user_data_dir_ = user_data_home();
    // The order is the precedence: dir_holding() stops at the first directory that has the file.
    data_dirs_ = QStringList{user_data_dir_, app_dir_};
}

QString Locations::settings_path() const { return QDir(config_dir_).filePath(SETTINGS_FILE); }

QString Locations::messages_path() const { return QDir(config_dir_).filePath(MESSAGES_FILE); }

QString Locations::preferences_path() const
{
    return QDir(config_dir_).filePath(QStringLiteral("preferences.json"));
}

QString Locations::verse_list_path() const
{
    const QString mine = messages_path();
    const QString installed = QDir(app_dir_).filePath(MESSAGES_FILE);
    // exists() is false for a dangling link, so the isSymLink() test keeps the user's path when
    // messages.json is a link whose target is gone.
    if (mode_ == Mode::PerUser && !QFileInfo::exists(mine) && !QFileInfo(mine).isSymLink() &&
        QFileInfo(installed).isFile())
        return installed;
    return mine;
}

QStringList Locations::seed() const
{
    QStringList errors;
    if (mode_ == Mode::Portable)
        return errors;
    // A failure here shows in the copies below.
    QDir().mkpath(config_dir_);
    for (const QString& name : {SETTINGS_FILE, MESSAGES_FILE}) {
        const QString mine = QDir(config_dir_).filePath(name);
        const QString installed = QDir(app_dir_).filePath(name);
        // A file the user already has is never replaced, so a later call copies just what is still
        // absent. A file the install does not ship is passed over without an error.
        if (QFileInfo::exists(mine) || !QFileInfo(installed).isFile())
            continue;
        QString error;
        if (!copy_into(installed, mine, &error))
            errors << QStringLiteral("Error copying %1: %2").arg(name, error);
    }
    // Said once, here, rather than at every change that then fails.
    if (!errors.isEmpty())
        errors.last() += QStringLiteral(". Changes cannot be saved until %1 can be written.")
                             .arg(QDir::toNativeSeparators(config_dir_));
    return errors;
}

QString Locations::dir_holding(const QString& name) const
{
    for (const QString& dir : data_dirs_)
        if (QFileInfo(QDir(dir).filePath(name)).isFile())
            return dir;
    return app_dir_;
}

QString Locations::data_file(const QString& name) const
{
    return QDir(dir_holding(name)).filePath(name);
}

QString Locations::manual_file(const QString& language) const
{
    QString wanted = language;
    // A Spanish manual serves every Spanish-speaking region.
    while (!wanted.isEmpty()) {
        // "es_MX" tries manual_es_MX.html, then manual_es.html; with no "_" left the name is cut
        // to nothing and the loop ends.
        const QString name = QStringLiteral("manual_%1.html").arg(wanted);
        const QString path = data_file(name);
        // data_file() answers with a path in the application directory even when no directory has
        // the file, so its result still has to be checked.
        if (QFileInfo(path).isFile())
            return path;
        const qsizetype cut = wanted.lastIndexOf(QLatin1Char('_'));
        wanted.truncate(cut < 0 ? 0 : cut);
    }
    return data_file(QStringLiteral("manual.html"));
}

QString Locations::translation_dir(const QString& display_name) const
{
    return dir_holding(verse::version_file_base(display_name) + QStringLiteral(".json"));
}

bool Locations::has_translation(const QString& display_name) const
{
    // translation_dir() falls back to the application directory when nothing is found, so the file
    // is looked for once more in the directory it returns.
    return verse::translation_installed(translation_dir(display_name), display_name);
}

}  // namespace app_directory
