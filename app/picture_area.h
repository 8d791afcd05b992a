// The picture area's background pictures: which one comes next (never the
// same twice in a row), and the current one rendered at the area's size in
// device pixels, through a cache of recent renderings and the kept decode of
// the current picture. A resize is followed once it settles.
//
// Decoding and resizing run on worker threads: the GUI thread only puts a
// finished rendering on the area, so no frame waits for a picture. While a
// picture renders the one before stays; the newest request wins. Once a
// picture is shown, the next one of the rotation is picked and rendered in
// the background at the same size, so that the next update finds it ready.
//
// The pictures come from PictureFolders: the bundled ones and the user's
// folders, listed in the background, less the excluded ones and those that
// failed to load in this run. Each is rendered as the picture fit says.
#pragma once

#include "core/app_directory.h"
#include "core/image_pipeline.h"
#include "core/picture_fit.h"
#include "core/wallpaper_rotation.h"

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class PictureFolders;
class QLabel;
class QTimer;

class PictureArea : public QObject {
    Q_OBJECT

public:
    static constexpr int max_wallpaper_cache = 10;
    // What the caller shows together with the picture (the verse), once the
    // picture is on the area, has failed, or cannot be rendered now. At once
    // when the rendering is ready; never when a newer request came first.
    using Then = std::function<void()>;

    // label: the picture area, which shows the picture scaled to its size.
    // The bundled pictures are listed once, here, from where's data
    // directories; the user's folders come with set_sources.
    PictureArea(QLabel* label, const app_directory::Locations& where, QObject* parent,
                WallpaperRotation pick = WallpaperRotation());
    // Waits for the renderings under way: they report to this object.
    ~PictureArea() override;

    // The pictures the rotation picks from now: a bundled one by its name,
    // one of the user's folders by its path.
    const QStringList& wallpaper_files() const { return files; }
    // The user's folders (listed again in the background when they differ),
    // whether the bundled pictures stay, and the pictures never to show. When
    // the picture on the area leaves the set, the next one shows.
    void set_sources(const QStringList& folders, bool include_bundled, const QStringList& excluded);
    // How a picture meets the area's shape: the current one is rendered so
    // at once, the ones after it too.
    void set_fit(picture_fit::Fit fit);
    picture_fit::Fit fit() const { return fit_; }
    // A picture's file: a bundled name found in the data directories, a
    // path as it is.
    QString file_of(const QString& name) const;
    // The picture shown last, or the one stored from the last run until
    // this run picks one. A picture still rendering is not current yet.
    const std::optional<QString>& current_wallpaper() const { return current; }
    // Its file, or nothing when there is none.
    QString current_file() const;
    // The stored picture: only what the first pick avoids.
    void restore(const std::optional<QString>& name);

    // The next picture, rendered when the area is visible; then follows it.
    void update_wallpaper(Then then = {});
    // The current picture at the area's size in device pixels, through the
    // cache; nothing while the area is hidden. Unless `again`, a rendering
    // already tried at that size is not tried twice.
    void show_current_wallpaper(bool again = false);
    // A picture shown before (stepping through the verse history); without
    // pictures, only `then`.
    void show_wallpaper(const QString& name, Then then = {});
    // After a resize or a change of screen: the current picture at the new
    // size, once the changes stop.
    void follow_resize();
    // In full screen the rendering may be as large as the whole screen,
    // otherwise only as its available part.
    void set_whole_screen(bool whole);

    // Whether a rendering is under way, for the picture to show or the
    // next, or the folders are being listed.
    bool busy() const;

    const WallpaperCache& wallpaper_cache() const { return cache; }
    void clear_wallpaper_cache() { cache.clear(); }

signals:
    // The area took a new size, for whatever reason: the window's resize,
    // the control bar hidden or shown, full screen.
    void resized();

protected:
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    // A decode kept between renderings of one picture, used by one worker
    // at a time.
    struct Keep {
        std::mutex lock;
        image_pipeline::PictureKeep pictures;
    };
    // The picture to show once its rendering is back.
    struct Pending {
        quint64 serial;
        WallpaperCache::Key key;
        Then then;
        // A pick of the rotation, which another picture may replace when it
        // fails; a history step or the current picture again is not.
        bool pick = false;
    };
    // The next picture of the rotation, rendered ahead; done once back.
    struct Ahead {
        quint64 serial;
        WallpaperCache::Key key;
        bool done = false;
        QPixmap pixmap;
        QString error;
    };

    // The rendering size for the area now, in device pixels; nothing while
    // it is hidden or empty.
    std::optional<QSize> target_pixels() const;
    void show(const QString& name, bool again, Then then, bool pick = false);
    WallpaperCache::Key key_for(const QString& name, QSize pixels) const;
    // Whether any picture of the set has not failed in this run.
    bool any_usable() const;
    void drop_pending();
    void start_render(quint64 serial, const WallpaperCache::Key& key, bool ahead);
    // On the GUI thread, with a worker's result.
    void rendered(quint64 serial, const WallpaperCache::Key& key, QImage image,
                  const QString& error);
    void present(const WallpaperCache::Key& key, const QPixmap& pixmap, Then then);
    void fail(const WallpaperCache::Key& key, const QString& error, Then then, bool pick);
    void render_ahead();

    QLabel* area;
    app_directory::Locations locations;
    PictureFolders* folders;
    // folders->pictures(), kept as it changes.
    QStringList files;
    // Those that failed in this run, also when the set falls back to them.
    QSet<QString> failed;
    picture_fit::Fit fit_ = picture_fit::Fit::Stretch;
    std::optional<QString> current;
    // Whether this run has picked a picture: the one stored from the last
    // run is only what the first pick avoids.
    bool picked = false;
    // An update found no pictures: the first ones a listing brings show.
    bool waiting_for_pictures = false;
    bool whole_screen = false;
    // The key of the rendering last set or tried on the area.
    std::optional<WallpaperCache::Key> shown_key;
    WallpaperCache cache{max_wallpaper_cache};
    // The current picture's decode, so a resize re-renders without decoding
    // again; the next picture's, swapped in when it is shown.
    std::shared_ptr<Keep> keep = std::make_shared<Keep>();
    std::shared_ptr<Keep> next_keep = std::make_shared<Keep>();
    WallpaperRotation rotation;
    // Picked when it was rendered ahead, shown at the next update.
    std::optional<QString> next_pick;
    std::optional<Pending> pending;
    std::optional<Ahead> ahead;
    quint64 last_serial = 0;
    // The newest requests, so that a worker skips one already superseded.
    std::shared_ptr<std::atomic<quint64>> wanted = std::make_shared<std::atomic<quint64>>(0);
    std::shared_ptr<std::atomic<quint64>> wanted_ahead = std::make_shared<std::atomic<quint64>>(0);
    QTimer* resize_timer = nullptr;
    QThreadPool workers;
};
