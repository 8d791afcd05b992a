#include "app/verse_list_watch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include <cstdio>

#include <sys/stat.h>

namespace {
// Long enough for a writer's burst of events (a temporary file, its rename,
// the directory's own change) to settle into one read.
constexpr int SETTLE_MS = 250;
}  // namespace

VerseListWatch::VerseListWatch(const QString& base_dir, const QString& file_name,
                               std::function<void(verse::VerseList list)> replace_, QObject* parent)
    : QObject(parent), dir(base_dir), name(file_name), replace(std::move(replace_)),
      watcher(new QFileSystemWatcher(this)), settle(new QTimer(this))
{
    settle->setSingleShot(true);
    settle->setInterval(SETTLE_MS);
    connect(settle, &QTimer::timeout, this, &VerseListWatch::reload);
    // A durable save replaces the file by a rename, which only the
    // directory sees; the file's own watch catches writes in place.
    connect(watcher, &QFileSystemWatcher::fileChanged, this, &VerseListWatch::changed);
    connect(watcher, &QFileSystemWatcher::directoryChanged, this, &VerseListWatch::changed);
    if (QDir(dir).exists())
        watcher->addPath(dir);
    note_read();
}

void VerseListWatch::note_read()
{
    seen = signature();
    const QString file = QDir(dir).filePath(name);
    if (QFileInfo::exists(file) && !watcher->files().contains(file))
        watcher->addPath(file);
}

void VerseListWatch::changed() { settle->start(); }

// Which file is there and when it was last written; settings.json and the
// writers' temporary files change the directory without touching the list.
QString VerseListWatch::signature() const
{
    struct stat st {};
    if (::stat(QFile::encodeName(QDir(dir).filePath(name)).constData(), &st) != 0)
        return QString();
    return QStringLiteral("%1:%2:%3:%4.%5")
        .arg(st.st_dev)
        .arg(st.st_ino)
        .arg(st.st_size)
        .arg(st.st_mtim.tv_sec)
        .arg(st.st_mtim.tv_nsec);
}

void VerseListWatch::reload()
{
    const QString before = seen;
    // A file replaced by a rename is a new one to watch.
    note_read();
    if (seen == before)
        return;
    verse::VerseList list = verse::load_verse_list(dir, name);
    if (!list.loaded()) {
        // Half-written or mistyped: the verses go on from the last good list.
        std::printf("Error loading %s: it is not a readable verse list; the list read before "
                    "stays in use\n",
                    qPrintable(name));
        std::fflush(stdout);
        return;
    }
    replace(std::move(list));
}
