// Small files the editor tests write into a temporary application directory.
#pragma once

#include "tests/common/files.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace fixtures {

inline bool write_file(const QString& dir, const QString& name, const QByteArray& bytes)
{
    QFile f(QDir(dir).filePath(name));
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray read_file(const QString& dir, const QString& name)
{
    return read_bytes(QDir(dir).filePath(name));
}

// Flat shape; "Psalms" is looked up as "Psalm" only by the loose scan.
inline const QByteArray KJV_FIXTURE = R"({"verses": [
  {"book_name": "John", "chapter": 3, "verse": 16, "text": "For God so loved the world."},
  {"book_name": "John", "chapter": 3, "verse": 17, "text": "For God sent not his Son to condemn."},
  {"book_name": "Psalms", "chapter": 23, "verse": 1, "text": "The LORD is my shepherd."},
  {"book_name": "Genesis", "chapter": 1, "verse": 1, "text": "In the beginning."}
]})";

// Nested shape, without John 3:17.
inline const QByteArray WEB_FIXTURE = R"({"books": [
  {"name": "John", "chapters": [{"chapter": 3, "verses": [
    {"verse": 16, "text": "For God so loved the world, that he gave."}]}]},
  {"name": "Genesis", "chapters": [{"chapter": 1, "verses": [
    {"verse": 1, "text": "In the beginning, God created."}]}]}
]})";

}  // namespace fixtures
