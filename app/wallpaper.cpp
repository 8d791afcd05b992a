// Background pictures: the next one (or one from the verse history) at the
// picture area's size, through the cache (the pick and the cache themselves
// are in wallpaper_rotation).
#include "app/base/image_pipeline.h"
#include "app/main_window.h"

#include <QDir>
#include <QLabel>
#include <QScreen>

#include <algorithm>
#include <cstdio>

void VerseWindow::update_wallpaper(const std::optional<QString>& chosen)
{
    if (wallpaper_files.isEmpty()) {
        wallpaper_label->setPixmap(QPixmap());
        return;
    }
    int W = wallpaper_label->width();
    int H = wallpaper_label->height();
    if (W <= 0 || H <= 0)
        return;
    // Never rendered larger than the screen can show (all of it in full
    // screen); the label stretches the picture over whatever is left.
    if (const QScreen* s = screen()) {
        const QSize bound = (full_screen ? s->geometry() : s->availableGeometry()).size();
        if (!bound.isEmpty()) {
            W = std::min(W, bound.width());
            H = std::min(H, bound.height());
        }
    }
    // A full screen shows the picture at the screen's own pixels.
    const qreal pixel_ratio = full_screen ? devicePixelRatioF() : 1.0;
    W = qRound(W * pixel_ratio);
    H = qRound(H * pixel_ratio);

    const QString name =
        chosen ? *chosen : wallpaper_rotation.pick(wallpaper_files, current_wallpaper);
    current_wallpaper = name;

    const WallpaperCache::Key key{name, W, H};
    if (const QPixmap* hit = wallpaper_cache.find(key)) {
        wallpaper_label->setPixmap(*hit);
        return;
    }

    QString error;
    const QImage image =
        image_pipeline::render_wallpaper(QDir(exe_dir).filePath(name), W, H, &error);
    if (image.isNull()) {
        // The previous picture stays; the verse update goes on.
        std::printf("Error loading wallpaper: %s\n", qPrintable(error));
        std::fflush(stdout);
        return;
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(pixel_ratio);
    wallpaper_cache.insert(key, pixmap);
    wallpaper_label->setPixmap(pixmap);
}
