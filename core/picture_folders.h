// The pictures the rotation picks from: those of the user's folders, listed
// recursively on a thread of their own, and the bundled ones, less the
// excluded pictures and those that failed to load in this run. The set in use
// stays until a listing ends, so the window never waits for one; a change in
// a listed folder lists them again once the changes settle.
//
// The set holds the bundled pictures as they are given (names, which the
// caller resolves in its data directories) and the folders' pictures by their
// paths; the excluded and failed lists name pictures the same way.
#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class QFileSystemWatcher;
class QThread;
class QTimer;

class PictureFolders : public QObject {
    Q_OBJECT

public:
    // Bounds on one listing, so that a huge tree or a loop of links ends.
    struct Limits {
        int max_depth = 32;
        int max_folders = 100000;
        int max_pictures = 100000;
        // Folders watched for changes; a deeper change waits for rescan().
        int max_watched = 2000;
        // How long changes must stop before the folders are listed again.
        int settle_ms = 500;
    };

    explicit PictureFolders(QStringList bundled, QObject* parent = nullptr);
    PictureFolders(QStringList bundled, Limits limits, QObject* parent = nullptr);
    // Stops a listing under way and waits for its thread.
    ~PictureFolders() override;

    // Lists these folders (in the background) when they differ from the ones
    // set before.
    void set_folders(const QStringList& folders);
    void set_include_bundled(bool include);
    void set_excluded(const QStringList& pictures);
    // A picture that cannot be loaded: out of the set for the rest of the run.
    void mark_failed(const QString& picture);

    // Lists the folders again, as after a change in one of them.
    void rescan();
    // The same, only when the watcher may miss a change: a folder could not
    // be listed (it may come back), or there were more than it watches. For
    // each verse.
    void rescan_if_unwatched();

    // The set to pick from: the bundled pictures when they are included, and
    // the folders' pictures as last listed, less the excluded and failed ones;
    // the bundled pictures (less those that failed, unless that leaves none)
    // when that is empty.
    const QStringList& pictures() const { return set; }
    // The folders' pictures as last listed, before anything is taken out.
    const QStringList& listed() const { return found; }
    bool listing() const { return thread != nullptr; }
    const QStringList& watched_folders() const { return watched; }

signals:
    // pictures() changed.
    void pictures_changed();
    // A listing ended (whether or not it changed the set).
    void listed_folders();

private:
    struct Listing;

    void start_listing();
    void listing_done();
    void compose();

    QStringList bundled_pictures;
    Limits bounds;
    QStringList folders;
    bool include_bundled = true;
    QSet<QString> excluded;
    QSet<QString> failed;
    QStringList found;
    QStringList set;
    QStringList watched;
    bool watch_complete = true;
    bool watch_refused = false;
    // Folders already reported missing: one line each in a run.
    QSet<QString> reported;

    QThread* thread = nullptr;
    std::shared_ptr<Listing> current;
    bool list_again = false;
    QFileSystemWatcher* watcher;
    QTimer* settle_timer;
};
