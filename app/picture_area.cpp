// The pick and the cache themselves are in wallpaper_rotation, the decode
// and the resize in image_pipeline.
#include "app/picture_area.h"

#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include <cstdio>

PictureArea::PictureArea(QLabel* label, const app_directory::Locations& where, QObject* parent,
                         WallpaperRotation pick)
    : QObject(parent), area(label), locations(where),
      files(WallpaperRotation::list(where.data_dirs())), rotation(std::move(pick))
{
    setObjectName(QStringLiteral("picture_area"));
    // A resize by dragging sends many events: the picture follows once they stop.
    resize_timer = new QTimer(this);
    resize_timer->setObjectName(QStringLiteral("wallpaper_resize_timer"));
    resize_timer->setSingleShot(true);
    resize_timer->setInterval(150);
    connect(resize_timer, &QTimer::timeout, this, [this] { show_current_wallpaper(); });
    label->installEventFilter(this);
}

bool PictureArea::eventFilter(QObject* obj, QEvent* event)
{
    if (obj == area && event->type() == QEvent::Resize)
        emit resized();
    return QObject::eventFilter(obj, event);
}

QString PictureArea::current_file() const
{
    if (!current || files.isEmpty())
        return {};
    return locations.data_file(*current);
}

void PictureArea::restore(const std::optional<QString>& name) { current = name; }

void PictureArea::update_wallpaper()
{
    if (files.isEmpty()) {
        area->setPixmap(QPixmap());
        return;
    }
    if (area->width() <= 0 || area->height() <= 0)
        return;
    current = rotation.pick(files, current);
    picked = true;
    show_current_wallpaper(true);
}

void PictureArea::show_wallpaper(const QString& name)
{
    if (files.isEmpty())
        return;
    current = name;
    picked = true;
    show_current_wallpaper();
}

void PictureArea::follow_resize() { resize_timer->start(); }

void PictureArea::set_whole_screen(bool whole) { whole_screen = whole; }

void PictureArea::show_current_wallpaper(bool again)
{
    // Before the window is shown the area has no real size yet (and a
    // window started in the tray may never need this picture): the
    // rendering waits for the show.
    if (files.isEmpty() || !picked || !current || !area->isVisible())
        return;
    const qreal ratio = area->devicePixelRatio();
    QSize pixels = area->size() * ratio;
    if (pixels.width() <= 0 || pixels.height() <= 0)
        return;
    // Never rendered larger than the screen can show; the label stretches
    // the picture over whatever is left.
    if (const QScreen* s = area->screen()) {
        const QSize bound = (whole_screen ? s->geometry() : s->availableGeometry()).size() * ratio;
        if (!bound.isEmpty())
            pixels = pixels.boundedTo(bound);
    }

    // In device pixels: the same picture at the same logical size is another
    // rendering on a screen of another pixel ratio.
    const QString name = *current;
    const WallpaperCache::Key key{name, pixels.width(), pixels.height()};
    if (!again && shown_key == key)
        return;
    shown_key = key;

    if (const QPixmap* hit = cache.find(key)) {
        QPixmap pixmap = *hit;
        if (pixmap.devicePixelRatio() != ratio)
            pixmap.setDevicePixelRatio(ratio);
        area->setPixmap(pixmap);
        return;
    }

    QString error;
    const QImage image =
        keep.render(locations.data_file(name), pixels.width(), pixels.height(), &error);
    if (image.isNull()) {
        // The previous picture stays; the verse update goes on.
        std::printf("Error loading wallpaper: %s\n", qPrintable(error));
        std::fflush(stdout);
        return;
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    cache.insert(key, pixmap);
    area->setPixmap(pixmap);
}
