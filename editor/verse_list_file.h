// Reading and writing messages.json without losing anything the editor does
// not understand: every entry keeps its own JSON, members in file order.
#pragma once

#include "verse/verse_api.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

// One element of the verse list, as the verse library read it (it need not be
// an object); numbers keep their source text.
struct VerseEntry {
    std::shared_ptr<const verse::WrittenJson> json;

    static VerseEntry from_verse(const QString& verse);
    // The text the main window reads: the last "verse" member when it is text.
    QString verse() const;
    bool has_verse_text() const;
    // A copy whose "verse" is replaced (or added last); other members untouched.
    VerseEntry with_verse(const QString& verse) const;
};

struct VerseListParse {
    bool ok = false;
    QString error;  // why the bytes are not a verse list
    std::vector<VerseEntry> entries;
};

// Read as the main window reads it (verse::VerseList): a leading BOM, NaN and
// Infinity are accepted; anything but a JSON array at the top level is not a
// verse list.
VerseListParse parse_verse_list(const QByteArray& bytes);

// UTF-8, two-space indentation, non-ASCII left unescaped, final line break.
QByteArray write_verse_list(const std::vector<VerseEntry>& entries);

// A free name beside path for a backup copy: path + ".bak", or when that is
// taken, path + ".<yyyyMMdd-HHmmss>.bak" (with a counter if that is taken too).
QString backup_path_for(const QString& path);
// Copies path to a fresh backup name; returns it, or empty with *error set.
QString keep_backup(const QString& path, QString* error);

// A whole file as it is now; a file that does not exist reads as ok and empty.
struct FileRead {
    bool exists = false;
    bool ok = false;
    QByteArray bytes;
    QString error;  // why it could not be read
};
FileRead read_whole_file(const QString& path);

// Tells two contents apart for change checks (SHA-256 of the bytes).
QByteArray content_digest(const QByteArray& bytes);
