// The picture area's background pictures: which one comes next (never the
// same twice in a row), and the current one rendered at the area's size in
// device pixels, through a cache of recent renderings and the kept decode of
// the current picture. A resize is followed once it settles.
#pragma once

#include "core/app_directory.h"
#include "core/image_pipeline.h"
#include "core/wallpaper_rotation.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QLabel;
class QTimer;

class PictureArea : public QObject {
    Q_OBJECT

public:
    static constexpr int max_wallpaper_cache = 10;

    // label: the picture area, which shows the picture scaled to its size.
    // The pictures are listed once, here, from where's data directories.
    PictureArea(QLabel* label, const app_directory::Locations& where, QObject* parent,
                WallpaperRotation pick = WallpaperRotation());

    const QStringList& wallpaper_files() const { return files; }
    // The picture shown last, or the one stored from the last run until
    // this run picks one.
    const std::optional<QString>& current_wallpaper() const { return current; }
    // Its file, or nothing when there is none.
    QString current_file() const;
    // The stored picture: only what the first pick avoids.
    void restore(const std::optional<QString>& name);

    // The next picture, shown at once when the area is visible.
    void update_wallpaper();
    // The current picture at the area's size in device pixels, through the
    // cache; nothing while the area is hidden. Unless `again`, a rendering
    // already tried at that size is not tried twice.
    void show_current_wallpaper(bool again = false);
    // A picture shown before (stepping through the verse history); nothing
    // when there are no pictures.
    void show_wallpaper(const QString& name);
    // After a resize or a change of screen: the current picture at the new
    // size, once the changes stop.
    void follow_resize();
    // In full screen the rendering may be as large as the whole screen,
    // otherwise only as its available part.
    void set_whole_screen(bool whole);

    const WallpaperCache& wallpaper_cache() const { return cache; }
    void clear_wallpaper_cache() { cache.clear(); }

signals:
    // The area took a new size, for whatever reason: the window's resize,
    // the control bar hidden or shown, full screen.
    void resized();

protected:
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    QLabel* area;
    app_directory::Locations locations;
    QStringList files;
    std::optional<QString> current;
    // Whether this run has picked a picture: the one stored from the last
    // run is only what the first pick avoids.
    bool picked = false;
    bool whole_screen = false;
    // The key of the rendering last set or tried on the area.
    std::optional<WallpaperCache::Key> shown_key;
    WallpaperCache cache{max_wallpaper_cache};
    // The current picture's decode, so a resize re-renders without decoding again.
    image_pipeline::PictureKeep keep;
    WallpaperRotation rotation;
    QTimer* resize_timer = nullptr;
};
