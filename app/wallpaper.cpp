// Background pictures: the next one, and the current one rendered at the
// picture area's size in device pixels, through the cache (the pick and the
// cache themselves are in wallpaper_rotation).
#include "app/main_window.h"
#include "core/image_pipeline.h"

#include <QDir>
#include <QLabel>
#include <QScreen>

#include <algorithm>
#include <cstdio>

void VerseWindow::update_wallpaper()
{
    if (wallpaper_files.isEmpty()) {
        wallpaper_label->setPixmap(QPixmap());
        return;
    }
    if (wallpaper_label->width() <= 0 || wallpaper_label->height() <= 0)
        return;
    current_wallpaper = wallpaper_rotation.pick(wallpaper_files, current_wallpaper);
    wallpaper_picked = true;
    show_current_wallpaper(true);
}

void VerseWindow::show_current_wallpaper(bool again)
{
    // Before the window is shown the picture area has no real size yet (and
    // a window started in the tray may never need this picture): the
    // rendering waits for the show.
    if (wallpaper_files.isEmpty() || !wallpaper_picked || !current_wallpaper || !isVisible())
        return;
    const qreal ratio = wallpaper_label->devicePixelRatio();
    QSize pixels = wallpaper_label->size() * ratio;
    if (pixels.width() <= 0 || pixels.height() <= 0)
        return;
    // Never rendered larger than the screen can show (all of it in full
    // screen); the label stretches the picture over whatever is left.
    if (const QScreen* s = screen()) {
        const QSize bound = (full_screen ? s->geometry() : s->availableGeometry()).size() * ratio;
        if (!bound.isEmpty())
            pixels = pixels.boundedTo(bound);
    }

    // In device pixels: the same picture at the same logical size is another
    // rendering on a screen of another pixel ratio.
    const QString name = *current_wallpaper;
    const WallpaperCache::Key key{name, pixels.width(), pixels.height()};
    if (!again && shown_wallpaper_key == key)
        return;
    shown_wallpaper_key = key;

    if (const QPixmap* hit = wallpaper_cache.find(key)) {
        QPixmap pixmap = *hit;
        if (pixmap.devicePixelRatio() != ratio)
            pixmap.setDevicePixelRatio(ratio);
        wallpaper_label->setPixmap(pixmap);
        return;
    }

    QString error;
    const QImage image =
        picture_keep.render(locations.data_file(name), pixels.width(), pixels.height(), &error);
    if (image.isNull()) {
        // The previous picture stays; the verse update goes on.
        std::printf("Error loading wallpaper: %s\n", qPrintable(error));
        std::fflush(stdout);
        return;
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    wallpaper_cache.insert(key, pixmap);
    wallpaper_label->setPixmap(pixmap);
}
