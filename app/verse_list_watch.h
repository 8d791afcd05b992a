// Notices when the verse list changes on disk (saved by the verse editor,
// another program or a restore) and reads it again.
#pragma once

#include "verse/verse_api.h"

#include <QObject>
#include <QString>

#include <functional>

class QFileSystemWatcher;
class QTimer;

class VerseListWatch : public QObject {
    Q_OBJECT

public:
    // Watches base_dir/file_name; `replace` receives each list read after a
    // change that parses. A list that does not parse leaves the one in use.
    VerseListWatch(const QString& base_dir, const QString& file_name,
                   std::function<void(verse::VerseList list)> replace, QObject* parent = nullptr);

    // The file as it is now counts as seen, so that only later changes are
    // read (the owner has just read it itself).
    void note_read();

private:
    void changed();
    void reload();
    QString signature() const;

    QString dir;
    QString name;
    std::function<void(verse::VerseList)> replace;
    QFileSystemWatcher* watcher;
    QTimer* settle;
    QString seen;
};
