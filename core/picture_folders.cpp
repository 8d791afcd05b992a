/*
 * Builds the list of pictures to pick from out of a fixed bundled list and the picture files found
 * under the user's folders. rescan() starts a worker thread that fills a Listing; when it
 * finishes, listing_done() runs on the object's own thread, takes over the results, renews the
 * directory watches and calls compose(), which filters and publishes the set. One listing runs at
 * a time. The setters for the filters go straight to compose(), since they need nothing new from
 * disk.
 */
#include "core/picture_folders.h"

#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

namespace {

// At most this many missing folders are named in one listing; a preferences
// file with thousands of stale folders gets a count instead of a flood.
constexpr int MAX_REPORTED = 20;
constexpr int MAX_SHOWN_NAME = 300;

// The last dot decides, in any letter case: "a.b.JPG" is a picture, "a.jpg.bak" is not. The
// content is not looked at.
bool is_picture_name(const char* name)
{
    const char* dot = std::strrchr(name, '.');
    if (!dot)
        return false;
    for (const char* ext : {".jpg", ".jpeg", ".png", ".webp"})
        if (strcasecmp(dot, ext) == 0)
            return true;
    return false;
}

}  // namespace

// One listing's input and output, shared with its thread: the thread alone
// touches it until it ends.
struct PictureFolders::Listing {
    QStringList folders;
    Limits limits;
    // Set by the owning object while run() reads it on the thread, hence atomic; the plain members
    // wait for the thread's end.
    std::atomic<bool> cancel{false};

    QStringList pictures;
    QStringList roots;                                 // the folders that could be listed
    QStringList subfolders;                            // the others listed, up to the watch bound
    std::vector<std::pair<QString, QString>> skipped;  // folder, why
    bool cut_short = false;  // a bound ended it, or a subfolder was not watched

    void run();

private:
    // Device and inode together, since an inode number is unique only within its device. Shared by
    // all roots of the listing, so a folder under two of them is listed under the one that reaches
    // it first.
    std::set<std::pair<dev_t, ino_t>> seen;
    int folder_count = 0;

    // A folder is listed once, however many links lead to it: a loop ends.
    bool first_visit(const struct stat& st) { return seen.insert({st.st_dev, st.st_ino}).second; }
    void walk(const QByteArray& root);
};

void PictureFolders::Listing::run()
{
    for (const QString& folder : std::as_const(folders)) {
        if (cancel)
            break;
        if (pictures.size() >= limits.max_pictures) {
            cut_short = true;
            break;
        }
        if (!QDir::isAbsolutePath(folder)) {
            skipped.emplace_back(folder, QStringLiteral("not a full path"));
            continue;
        }
        const QByteArray path = QFile::encodeName(QDir::cleanPath(folder));
        struct stat st;
        if (::stat(path.constData(), &st) != 0) {
            skipped.emplace_back(folder, QString::fromLocal8Bit(std::strerror(errno)));
            continue;
        }
        if (!S_ISDIR(st.st_mode)) {
            skipped.emplace_back(folder, QStringLiteral("not a folder"));
            continue;
        }
        // stat() succeeds on a folder whose entries may not be read. Opening it here puts the
        // reason in skipped, where walk() would pass over it in silence.
        DIR* probe = ::opendir(path.constData());
        if (!probe) {
            skipped.emplace_back(folder, QString::fromLocal8Bit(std::strerror(errno)));
            continue;
        }
        ::closedir(probe);
        if (!first_visit(st))
            continue;  // named twice, or inside one listed already
        roots << QFile::decodeName(path);
        walk(path);
    }
}

void PictureFolders::Listing::walk(const QByteArray& root)
{
    // A stack of its own instead of recursion, so a deep tree does not use up the thread's stack.
    // Each entry carries its depth below the root, which is 0.
    std::vector<std::pair<QByteArray, int>> pending{{root, 0}};
    while (!pending.empty() && !cancel) {
        auto [dir_path, depth] = std::move(pending.back());
        pending.pop_back();
        if (++folder_count > limits.max_folders) {
            cut_short = true;
            return;
        }
        DIR* dir = ::opendir(dir_path.constData());
        if (!dir)
            continue;  // vanished or unreadable since: its parent was listed
        // The root is in roots already. A subfolder past the watch bound is still listed, but
        // cut_short then tells listing_done() that the watcher cannot see every change.
        if (dir_path != root) {
            if (roots.size() + subfolders.size() < limits.max_watched)
                subfolders << QFile::decodeName(dir_path);
            else
                cut_short = true;
        }
        std::vector<QByteArray> names;
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] == '.')  // hidden, and "." and ".."
                continue;
            // Only links and folders need a look beyond the name.
            const bool other_file = entry->d_type == DT_REG && !is_picture_name(entry->d_name);
            // A file system that gives no type reports DT_UNKNOWN; such an entry passes both tests
            // and is settled by fstatat() below.
            const bool special = entry->d_type == DT_FIFO || entry->d_type == DT_SOCK ||
                                 entry->d_type == DT_CHR || entry->d_type == DT_BLK;
            if (!other_file && !special)
                names.emplace_back(entry->d_name);
        }
        // readdir() promises no order. Sorted, an unchanged folder yields the same list each time,
        // and compose() sees no change where there is none.
        std::sort(names.begin(), names.end());
        std::vector<std::pair<QByteArray, int>> below;
        for (const QByteArray& name : names) {
            struct stat st;
            // Followed: a link to a picture or a folder counts as what it names.
            if (::fstatat(::dirfd(dir), name.constData(), &st, 0) != 0)
                continue;
            const QByteArray path = dir_path + '/' + name;
            if (S_ISREG(st.st_mode) && is_picture_name(name.constData())) {
                if (pictures.size() >= limits.max_pictures) {
                    cut_short = true;
                    break;
                }
                pictures << QFile::decodeName(path);
            } else if (S_ISDIR(st.st_mode) && first_visit(st)) {
                if (depth < limits.max_depth)
                    below.emplace_back(path, depth + 1);
                else
                    cut_short = true;
            }
        }
        ::closedir(dir);
        // Taken from the back: the first subfolder is listed next.
        pending.insert(pending.end(), std::make_move_iterator(below.rbegin()),
                       std::make_move_iterator(below.rend()));
    }
}

PictureFolders::PictureFolders(QStringList bundled, QObject* parent)
    : PictureFolders(std::move(bundled), Limits(), parent)
{
}

PictureFolders::PictureFolders(QStringList bundled, Limits limits, QObject* parent)
    : QObject(parent), bundled_pictures(std::move(bundled)), bounds(limits),
      watcher(new QFileSystemWatcher(this)), settle_timer(new QTimer(this))
{
    settle_timer->setSingleShot(true);
    settle_timer->setInterval(bounds.settle_ms);
    // start() on a running timer begins it anew, so a burst gives one listing: with 500 ms,
    // changes at 0, 300 and 600 ms lead to a rescan at 1100 ms.
    connect(watcher, &QFileSystemWatcher::directoryChanged, settle_timer,
            qOverload<>(&QTimer::start));
    connect(settle_timer, &QTimer::timeout, this, &PictureFolders::rescan);
    compose();
}

PictureFolders::~PictureFolders()
{
    if (thread) {
        // The listing looks at cancel between folders, so the wait lasts no longer than the folder
        // in hand takes. Disconnecting keeps listing_done() from a half-destroyed object, and a
        // QThread must have ended before it is deleted.
        current->cancel = true;
        thread->disconnect(this);
        thread->wait();
        delete thread;
    }
}

void PictureFolders::set_folders(const QStringList& list)
{
    if (list == folders)
        return;
    folders = list;
    rescan();
}

void PictureFolders::set_include_bundled(bool include)
{
    include_bundled = include;
    compose();
}

void PictureFolders::set_excluded(const QStringList& pictures)
{
    excluded = QSet<QString>(pictures.begin(), pictures.end());
    compose();
}

void PictureFolders::mark_failed(const QString& picture)
{
    failed.insert(picture);
    compose();
}

void PictureFolders::rescan()
{
    // The running listing may have passed the changed folder already, so its result is dropped:
    // listing_done() sees list_again and starts over with the folders as they are then. Several
    // requests in the meantime cost one new listing.
    if (thread) {
        current->cancel = true;
        list_again = true;
        return;
    }
    start_listing();
}

void PictureFolders::rescan_if_unwatched()
{
    if (!watch_complete)
        rescan();
}

void PictureFolders::start_listing()
{
    list_again = false;
    current = std::make_shared<Listing>();
    current->folders = folders;
    current->limits = bounds;
    std::shared_ptr<Listing> listing = current;
    thread = QThread::create([listing] { listing->run(); });
    connect(thread, &QThread::finished, this, &PictureFolders::listing_done);
    thread->start(QThread::LowPriority);
}

void PictureFolders::listing_done()
{
    // finished is emitted shortly before the thread has really ended, so it is waited for before
    // the delete.
    thread->wait();
    delete thread;
    thread = nullptr;
    if (list_again) {
        start_listing();
        return;
    }
    const Listing& done = *current;

    int reported_now = 0;
    int unreported = 0;
    for (const auto& [folder, why] : done.skipped) {
        if (reported.contains(folder))
            continue;
        reported.insert(folder);
        // A name of any length in preferences.json must still be one line.
        QString shown = folder.size() > MAX_SHOWN_NAME
                            ? folder.left(MAX_SHOWN_NAME) + QStringLiteral("…")
                            : folder;
        for (QChar& c : shown)
            if (c.category() == QChar::Other_Control)
                c = u'?';
        // With 25 new names, 20 get a line and the last 5 the count below.
        if (reported_now++ < MAX_REPORTED)
            std::printf("Skipping picture folder %s: %s\n", qPrintable(shown), qPrintable(why));
        else
            ++unreported;
    }
    if (unreported > 0)
        std::printf("Skipping %d more picture folders that cannot be listed\n", unreported);
    std::fflush(stdout);
    // Back again: a later loss is reported again.
    for (const QString& root : done.roots)
        reported.remove(root);

    const QStringList now_watched = done.roots + done.subfolders;
    // The same folders keep their watches. After a refusal watched is shorter than the list, so
    // the same list found again differs from it and the refused ones are tried once more.
    if (now_watched != watched) {
        if (const QStringList old = watcher->directories(); !old.isEmpty())
            watcher->removePaths(old);
        // Refused when the user's inotify watches run out.
        const QStringList refused =
            now_watched.isEmpty() ? QStringList() : watcher->addPaths(now_watched);
        const QSet<QString> not_added(refused.begin(), refused.end());
        watched.clear();
        for (const QString& folder : now_watched)
            if (!not_added.contains(folder))
                watched << folder;
        watch_refused = !refused.isEmpty();
    }

    watch_complete = done.skipped.empty() && !done.cut_short && !watch_refused;
    found = done.pictures;
    // done refers to this object and is not used from here on. Cleared before the signals, so a
    // slot that calls rescan() starts a listing whose current stays.
    current.reset();
    compose();
    emit listed_folders();
}

void PictureFolders::compose()
{
    QStringList pictures;
    auto add_usable = [&](const QStringList& from) {
        for (const QString& picture : from)
            if (!excluded.contains(picture) && !failed.contains(picture))
                pictures << picture;
    };
    if (include_bundled)
        add_usable(bundled_pictures);
    add_usable(found);
    // Nothing left: the bundled pictures step in even when not included or excluded, first without
    // the failed ones, then with them. The set is empty only when no bundled pictures were given.
    if (pictures.isEmpty()) {
        for (const QString& picture : bundled_pictures)
            if (!failed.contains(picture))
                pictures << picture;
        if (pictures.isEmpty())
            pictures = bundled_pictures;
    }
    if (pictures != set) {
        set = pictures;
        emit pictures_changed();
    }
}
