// Where the programs find their data and keep the user's files. The portable
// bundle keeps everything beside the programs; an install under a prefix
// keeps the programs in bin/ and the data in share/nalemi/.
//
// An application directory this user can write (the bundle, an install in
// one's own home) holds everything, settings.json included. One that exists
// but cannot be written (a system install) stays untouched: settings.json
// and messages.json move to the user's configuration directory, seeded from
// the installed copies, and translations, pictures and documents are looked
// for in the user's data directory before the install, so the user's file
// wins when both have one of the same name.
#pragma once

#include <QString>
#include <QStringList>

namespace app_directory {

// The name the desktop knows both programs by: desktop entry, icons, metainfo,
// and the per-user directories below.
inline const char* const DESKTOP_ID = "example.hopwell.Nalemi";

// The application directory for programs that live in program_dir.
QString resolve(const QString& program_dir);

// resolve() for the running program.
QString current();

// The user's base directories: XDG_CONFIG_HOME and XDG_DATA_HOME, or
// ~/.config and ~/.local/share when unset, empty or relative (the
// base-directory rules ignore a relative one).
QString config_home();
QString data_home();

// <data home>/<DESKTOP_ID> in either mode: for files that belong to the
// user, not to the bundle (the desktop background).
QString user_data_home();
// The user's autostart folder, <config home>/autostart, and the entry that
// starts the program at login in it.
QString autostart_dir();
QString autostart_entry_path();

// What only the application directory holds: the icons and the About
// dialog's picture.
enum class AppFile { WindowIcon, TrayIcon, AboutPicture };
QString app_file(const QString& app_dir, AppFile file);

// The folder of the interface translations, nalemi_<language>.qm.
QString ui_translations_dir(const QString& app_dir);

// The verse editor, beside the program in program_dir.
QString editor_program(const QString& program_dir);

// A companion document (manual.html, readme.md...): the user's copy in
// document_dir when there is one, else the installed one in app_dir, else
// document_dir's, where a placeholder may be written.
QString document_path(const QString& app_dir, const QString& document_dir, const QString& name);

class Locations {
public:
    enum class Mode {
        Portable,  // everything in the application directory
        PerUser,   // the application directory is read-only for this user
    };

    // Decided once, from whether this process may create files in app_dir
    // (access(2): the permission bits stop ordinary users; a read-only mount
    // or the immutable attribute stops root as well). A directory that does not
    // exist is no install to protect, so it counts as portable. The user's
    // directories are ~/.config/<DESKTOP_ID> and ~/.local/share/<DESKTOP_ID>
    // (under config_home() and data_home()), which is what QStandardPaths'
    // AppConfigLocation and AppDataLocation give for that id.
    explicit Locations(const QString& app_dir);

    Mode mode() const { return mode_; }
    bool per_user() const { return mode_ == Mode::PerUser; }
    const QString& app_dir() const { return app_dir_; }
    // Where settings.json and messages.json are read and written.
    const QString& config_dir() const { return config_dir_; }
    // Where the program may create files of its own (placeholder documents).
    const QString& user_data_dir() const { return user_data_dir_; }
    // Directories searched for translations, pictures and documents, the
    // user's first.
    const QStringList& data_dirs() const { return data_dirs_; }

    QString settings_path() const;
    QString messages_path() const;
    // preferences.json, beside settings.json; the install ships none to seed.
    QString preferences_path() const;
    // The verse list to read: messages_path(), or per user while the user has
    // no copy (it could not be made), the installed list.
    QString verse_list_path() const;
    QString app_file(AppFile file) const { return app_directory::app_file(app_dir_, file); }

    // Per user: makes the configuration directory and copies the install's
    // settings.json and messages.json into it, through the durable write,
    // where the user has none yet. Portable: nothing. Each failure adds one
    // line, "Error copying <file>: <reason>", to the answer; the last one
    // also says that changes cannot be saved.
    QStringList seed() const;

    // The first of data_dirs() holding a file `name`; the application
    // directory when none does, so that a missing file is reported there.
    QString dir_holding(const QString& name) const;
    QString data_file(const QString& name) const;

    // The manual to open for the interface language ("es", "es_MX"; empty
    // for English): manual_<language>.html, else manual_<its base>.html,
    // found as data_file() finds it; manual.html when there is neither.
    QString manual_file(const QString& language) const;

    // The translation file of a catalogue display name ("KJV" -> kjv.json),
    // found as data_file() finds it, and whether there is one.
    QString translation_dir(const QString& display_name) const;
    bool has_translation(const QString& display_name) const;

private:
    QString app_dir_;
    Mode mode_;
    QString config_dir_;
    QString user_data_dir_;
    QStringList data_dirs_;
};

}  // namespace app_directory
