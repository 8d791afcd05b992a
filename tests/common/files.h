// Reading back what a test or the program wrote.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The whole file, or if_unreadable when it cannot be opened (a test that must
// tell a missing file from an empty one passes a marker of its own).
inline QByteArray read_bytes(const QString& path, const QByteArray& if_unreadable = QByteArray())
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : if_unreadable;
}
