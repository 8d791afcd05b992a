/*
 * Turns starting at login on and off by writing or deleting one desktop entry. enable() first lets
 * unwritable_reason() refuse a path that no Exec line can carry, then makes the absent folders,
 * then saves the text that entry_text() builds with exec_argument(). The refusal comes first so
 * that a bad path changes nothing on disk. Failures are written straight through the error
 * pointer, so callers must pass a valid one.
 */
#include "core/autostart.h"

#include "core/app_directory.h"
#include "core/save_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace autostart {

namespace {

QString system_reason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// mkdir -p, keeping the folders it made so a failed write can take them back.
bool make_folders(const QString& path, QStringList* made, QString* error)
{
    QStringList missing;
    QString at = QDir::cleanPath(path);
    while (!QFileInfo(at).exists() && !QFileInfo(at).isSymLink()) {
        missing.prepend(at);
        const QString up = QFileInfo(at).path();
        // The root is its own parent; without this test the walk could go on for ever.
        if (up == at)
            break;
        at = up;
    }
    for (const QString& folder : missing) {
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0) {
            *error = QCoreApplication::translate("autostart", "Could not create the folder %1: %2.")
                         .arg(QDir::toNativeSeparators(folder), system_reason(errno));
            return false;
        }
        // Prepended, so the deepest folder comes first, the order in which enable() can remove
        // them again.
        made->prepend(folder);
    }
    // Reached with nothing to create when the path is already taken by a plain file or a dangling
    // link, which the loop above does not notice.
    if (!QFileInfo(path).isDir()) {
        *error = QCoreApplication::translate("autostart", "Could not create the folder %1: %2.")
                     .arg(QDir::toNativeSeparators(path), system_reason(ENOTDIR));
        return false;
    }
    return true;
}

// Reserved characters of the Exec key: an argument holding one is quoted.
bool needs_quotes(const QString& argument)
{
    // Unquoted, an empty argument would disappear from the line.
    if (argument.isEmpty())
        return true;
    static const QString RESERVED = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    for (const QChar c : argument)
        if (RESERVED.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

// A desktop entry can hold a line break, a tab and a carriage return as
// escapes, and no other control character at all.
bool holds_unwritable_control(const QString& path)
{
    // Besides the ASCII controls this refuses DEL (0x7f) and the range 0x80 to 0x9f. The three
    // characters let through are the ones exec_argument() has escapes for.
    for (const QChar c : path) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != '\n' && u != '\t' && u != '\r') || u == 0x7f ||
            (u >= 0x80 && u < 0xa0))
            return true;
    }
    return false;
}

}  // namespace

// The order of the tests decides which sentence the user reads: an empty path would also fail the
// test for a full path, but has a reason of its own. "=" alone is accepted, because entry_text()
// brings in env only for a path with "%".
QString unwritable_reason(const QString& program_path)
{
    const QString shown = QDir::toNativeSeparators(program_path);
    // A path that was not valid UTF-8 reaches here empty or with U+FFFD in
    // the place of the bytes it had, and would start nothing.
    if (program_path.isEmpty())
        return QCoreApplication::translate(
            "autostart", "The program's own path is not known (is a folder name on it not "
                         "valid UTF-8?), so a login entry cannot start it.");
    if (program_path.contains(QChar::ReplacementCharacter))
        return QCoreApplication::translate(
                   "autostart", "The program's path %1 is not valid UTF-8, which a login entry "
                                "needs. Move the program to a folder whose name is.")
            .arg(shown);
    if (!QDir::isAbsolutePath(program_path))
        return QCoreApplication::translate(
                   "autostart", "A login entry needs the program's full path, and %1 is not one.")
            .arg(shown);
    if (holds_unwritable_control(program_path))
        return QCoreApplication::translate(
                   "autostart", "The program's path %1 holds a control character, which a login "
                                "entry cannot hold. Move the program to a folder without one.")
            .arg(shown);
    // "env" takes a word with "=" for a variable to set, not for the program.
    if (program_path.contains(QLatin1Char('%')) && program_path.contains(QLatin1Char('=')))
        return QCoreApplication::translate(
                   "autostart", "The program's path %1 holds both \"%\" and \"=\", which a login "
                                "entry cannot start. Move the program to a folder without them.")
            .arg(shown);
    return QString();
}

QString entry_path() { return app_directory::autostart_entry_path(); }

// Only the file's presence counts, not its contents. A dangling link reads as off.
bool is_enabled() { return QFileInfo::exists(entry_path()); }

QString exec_argument(const QString& argument)
{
    // First the Exec quoting rules, then the string escapes on top of them,
    // which a reader undoes first.
    QString quoted;
    // For /opt/a$b the first pass gives "/opt/a\$b" in quotes, and the second doubles the
    // backslash: "/opt/a\\$b". A backslash in the path itself therefore ends up as four.
    if (needs_quotes(argument)) {
        quoted += QLatin1Char('"');
        for (const QChar c : argument) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                c == QLatin1Char('\\'))
                quoted += QLatin1Char('\\');
            quoted += c;
        }
        quoted += QLatin1Char('"');
    } else {
        quoted = argument;
    }
    QString escaped;
    for (const QChar c : quoted) {
        switch (c.unicode()) {
        case '\\': escaped += QStringLiteral("\\\\"); break;
        case '\n': escaped += QStringLiteral("\\n"); break;
        case '\t': escaped += QStringLiteral("\\t"); break;
        case '\r': escaped += QStringLiteral("\\r"); break;
        // "%" begins a field code in an Exec line, so /opt/50%/x is written /opt/50%%/x. It does
        // not call for quotes.
        case '%': escaped += QStringLiteral("%%"); break;
        default: escaped += c;
        }
    }
    return escaped;
}

QByteArray entry_text(const QString& program_path)
{
    // GLib checks that the Exec line's first word names a program before it
    // undoes "%%", so a path holding "%" goes through env.
    const QString runner =
        program_path.contains(QLatin1Char('%')) ? QStringLiteral("env ") : QString();
    // "env " stays outside exec_argument(), which would otherwise quote its space and make it part
    // of the program's name.
    const QString exec = runner + exec_argument(program_path) + QLatin1Char(' ') +
                         QString::fromLatin1(HIDDEN_OPTION);
    // Both values go in through one arg() call, which replaces the markers in a single pass. With
    // chained calls a path containing "%2" would have the icon name put into it.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Nalemi\n"
                          "Comment=Show a Bible passage over a background picture\n"
                          "Exec=%1\n"
                          "Icon=%2\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(exec, QString::fromLatin1(app_directory::DESKTOP_ID))
        .toUtf8();
}

bool enable(const QString& program_path, QString* error)
{
    const QString unwritable = unwritable_reason(program_path);
    if (!unwritable.isEmpty()) {
        *error = unwritable;
        return false;
    }
    const QString path = entry_path();
    QStringList made;
    if (!make_folders(QFileInfo(path).path(), &made, error))
        return false;
    QString reason;
    if (!save_file::save_to_file(path, entry_text(program_path), &reason)) {
        // rmdir() removes empty folders only, so one that something else has begun to use stays.
        for (const QString& folder : made)
            QDir().rmdir(folder);
        *error = QCoreApplication::translate("autostart", "Could not write %1: %2.")
                     .arg(QDir::toNativeSeparators(path), reason);
        return false;
    }
    return true;
}

bool disable(QString* error)
{
    const QString path = entry_path();
    QFile file(path);
    // An entry that is already gone counts as success. exists() misses a dangling link, so that is
    // tested separately; remove() then deletes the link itself.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return true;
    if (!file.remove()) {
        *error = QCoreApplication::translate("autostart", "Could not remove %1: %2.")
                     .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

bool set_enabled(bool enabled, QString* error)
{
    return enabled ? enable(QCoreApplication::applicationFilePath(), error) : disable(error);
}

}  // namespace autostart
