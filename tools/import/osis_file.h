// Reading a Bible from a file: OSIS XML (verses as containers or as
// milestones), or the JSON form of OSIS that some packages carry
// ({"osis": {"osisText": {"div": [books with chapter[] and verse[]]}}}).
#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace import {

struct Verse {
    QString book;
    int chapter = 0;
    int verse = 0;
    QString text;
};

struct FileError {
    // Where in the file, counting from 1; 0 when the reason has no one place.
    qint64 line = 0;
    qint64 column = 0;
    QString reason;
};

struct FileBible {
    std::vector<Verse> verses;  // in file order
    QStringList unknown_books;  // ids that name no known book, kept as written
    QStringList duplicates;     // references given twice; the first text is kept
};

// True when path names a file rather than a module (it exists and is not a directory).
bool is_bible_file(const QString& path);

// The verses of the file, or why it cannot be read. Never resolves external
// entities or fetches anything; a document type that declares entities is refused.
std::optional<FileError> read_bible_file(const QString& path, FileBible* bible, bool keep_strongs);

// The two forms on their own. The XML is read as it streams in, so a large
// file needs little memory; the JSON form is read whole.
std::optional<FileError> read_osis_xml(QIODevice* device, FileBible* bible, bool keep_strongs);
std::optional<FileError> read_osis_json(const QByteArray& data, FileBible* bible,
                                        bool keep_strongs);

// The translation file the program reads: {"verses": [{book_name, chapter, verse, text}]}.
QByteArray translation_json(const std::vector<Verse>& verses);

}  // namespace import
