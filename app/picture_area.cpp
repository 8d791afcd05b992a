// The pick and the cache themselves are in wallpaper_rotation, the decode
// and the resize in image_pipeline.
#include "app/picture_area.h"
#include "core/picture_folders.h"

#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {
// A fitted key is the name, a NUL and the fit (picture_fit::cache_key).
QString name_of(const WallpaperCache::Key& key)
{
    const QString& text = std::get<0>(key);
    const qsizetype end = text.indexOf(QChar(u'\0'));
    return end < 0 ? text : text.left(end);
}
picture_fit::Fit fit_of(const WallpaperCache::Key& key)
{
    const QString& text = std::get<0>(key);
    const qsizetype end = text.indexOf(QChar(u'\0'));
    if (end < 0)
        return picture_fit::Fit::Stretch;
    return picture_fit::from_name(text.mid(end + 1)).value_or(picture_fit::Fit::Stretch);
}
QSize size_of(const WallpaperCache::Key& key) { return {std::get<1>(key), std::get<2>(key)}; }
}  // namespace

PictureArea::PictureArea(QLabel* label, const app_directory::Locations& where, QObject* parent,
                         WallpaperRotation pick)
    : QObject(parent), area(label), locations(where),
      folders(new PictureFolders(WallpaperRotation::list(where.data_dirs()), this)),
      files(folders->pictures()), rotation(std::move(pick))
{
    setObjectName(QStringLiteral("picture_area"));
    connect(folders, &PictureFolders::pictures_changed, this, [this] {
        files = folders->pictures();
        // The first pictures, from a listing: the area asked for one already.
        if (waiting_for_pictures && !files.isEmpty()) {
            waiting_for_pictures = false;
            update_wallpaper();
            return;
        }
        // The picture on the area left the set (excluded, its folder gone or
        // no longer chosen, the bundled ones left out once the folders are
        // listed): the next one shows; the verse stays. So does one on its
        // way, with what waits for it.
        const std::optional<QString> showing =
            pending ? std::optional<QString>(name_of(pending->key)) : current;
        if (picked && showing && !files.contains(*showing)) {
            Then then = pending ? std::move(pending->then) : Then();
            update_wallpaper(std::move(then));
            return;
        }
        // The picture rendered ahead may have left the set; the next update
        // picks again, and the one after it is rendered ahead from the new set.
        if (!pending && next_pick && !files.contains(*next_pick))
            render_ahead();
    });
    // One for the picture to show, one for the next: a slow decode ahead
    // never holds up the one the user waits for.
    workers.setMaxThreadCount(2);
    // A resize by dragging sends many events: the picture follows once they stop.
    resize_timer = new QTimer(this);
    resize_timer->setObjectName(QStringLiteral("wallpaper_resize_timer"));
    resize_timer->setSingleShot(true);
    resize_timer->setInterval(150);
    connect(resize_timer, &QTimer::timeout, this, [this] { show_current_wallpaper(); });
    label->installEventFilter(this);
}

PictureArea::~PictureArea()
{
    wanted->store(0);
    wanted_ahead->store(0);
    workers.clear();
    workers.waitForDone();
}

bool PictureArea::eventFilter(QObject* obj, QEvent* event)
{
    if (obj == area && event->type() == QEvent::Resize)
        emit resized();
    return QObject::eventFilter(obj, event);
}

QString PictureArea::file_of(const QString& name) const
{
    return QDir::isAbsolutePath(name) ? name : locations.data_file(name);
}

QString PictureArea::current_file() const
{
    if (!current || files.isEmpty())
        return {};
    return file_of(*current);
}

void PictureArea::set_sources(const QStringList& list, bool include_bundled,
                              const QStringList& excluded)
{
    folders->set_include_bundled(include_bundled);
    folders->set_excluded(excluded);
    folders->set_folders(list);
}

void PictureArea::set_fit(picture_fit::Fit fit)
{
    if (fit == fit_)
        return;
    fit_ = fit;
    show_current_wallpaper();
}

WallpaperCache::Key PictureArea::key_for(const QString& name, QSize pixels) const
{
    return picture_fit::cache_key(name, pixels, fit_);
}

bool PictureArea::any_usable() const
{
    // The set holds a failed picture only when nothing else is left.
    return failed.isEmpty() || std::any_of(files.begin(), files.end(), [this](const QString& name) {
               return !failed.contains(name);
           });
}

void PictureArea::restore(const std::optional<QString>& name) { current = name; }

bool PictureArea::busy() const { return pending || (ahead && !ahead->done) || folders->listing(); }

void PictureArea::update_wallpaper(Then then)
{
    // A folder the watcher cannot follow is listed again with each verse.
    folders->rescan_if_unwatched();
    if (files.isEmpty()) {
        waiting_for_pictures = true;
        drop_pending();
        area->setPixmap(QPixmap());
        if (then)
            then();
        return;
    }
    if (area->width() <= 0 || area->height() <= 0 || !any_usable()) {
        if (then)
            then();
        return;
    }
    // The pick made when it was rendered ahead, unless a step through the
    // history has since shown that very picture.
    QString name;
    if (next_pick && files.contains(*next_pick) &&
        (files.size() == 1 || !current || *next_pick != *current))
        name = *next_pick;
    else
        name = rotation.pick(files, current);
    next_pick.reset();
    picked = true;
    show(name, true, std::move(then), true);
}

void PictureArea::show_wallpaper(const QString& name, Then then)
{
    // An excluded or failed picture is not shown again: the one on the area stays.
    if (files.isEmpty() || failed.contains(name) || !files.contains(name)) {
        if (then)
            then();
        return;
    }
    picked = true;
    show(name, false, std::move(then));
}

void PictureArea::follow_resize() { resize_timer->start(); }

void PictureArea::set_whole_screen(bool whole) { whole_screen = whole; }

std::optional<QSize> PictureArea::target_pixels() const
{
    if (!area->isVisible())
        return std::nullopt;
    const qreal ratio = area->devicePixelRatio();
    QSize pixels = area->size() * ratio;
    if (pixels.width() <= 0 || pixels.height() <= 0)
        return std::nullopt;
    // Never rendered larger than the screen can show; the label stretches
    // the picture over whatever is left.
    if (const QScreen* s = area->screen()) {
        const QSize bound = (whole_screen ? s->geometry() : s->availableGeometry()).size() * ratio;
        if (!bound.isEmpty())
            pixels = pixels.boundedTo(bound);
    }
    return pixels;
}

void PictureArea::show_current_wallpaper(bool again)
{
    // Before the window is shown the area has no real size yet (and a
    // window started in the tray may never need this picture): the
    // rendering waits for the show.
    if (files.isEmpty() || !picked || !current)
        return;
    const std::optional<QSize> pixels = target_pixels();
    if (!pixels)
        return;
    if (!pending) {
        show(*current, again, {});
        return;
    }
    // The picture on its way, at the new size or fit; what waits for it still does.
    const QString name = name_of(pending->key);
    if (pending->key == key_for(name, *pixels))
        return;
    Then then = std::move(pending->then);
    const bool pick = pending->pick;
    show(name, true, std::move(then), pick);
}

void PictureArea::drop_pending()
{
    pending.reset();
    wanted->store(0);
}

void PictureArea::show(const QString& name, bool again, Then then, bool pick)
{
    const std::optional<QSize> pixels = target_pixels();
    if (!pixels) {
        drop_pending();
        current = name;
        if (then)
            then();
        return;
    }
    // In device pixels: the same picture at the same logical size is another
    // rendering on a screen of another pixel ratio.
    const WallpaperCache::Key key = key_for(name, *pixels);
    if (pending && pending->key == key) {
        pending->then = std::move(then);
        pending->pick = pick;
        return;
    }
    if (!again && !pending && shown_key == key) {
        current = name;
        if (then)
            then();
        return;
    }
    drop_pending();

    if (const QPixmap* hit = cache.find(key)) {
        present(key, *hit, std::move(then));
        return;
    }
    if (ahead && ahead->key == key) {
        if (!ahead->done) {
            // Already under way: its result is the one to show.
            pending = Pending{ahead->serial, key, std::move(then), pick};
            return;
        }
        const Ahead ready = std::move(*ahead);
        ahead.reset();
        std::swap(keep, next_keep);
        if (ready.pixmap.isNull())
            fail(key, ready.error, std::move(then), pick);
        else
            present(key, ready.pixmap, std::move(then));
        return;
    }
    const quint64 serial = ++last_serial;
    pending = Pending{serial, key, std::move(then), pick};
    wanted->store(serial);
    start_render(serial, key, false);
}

void PictureArea::start_render(quint64 serial, const WallpaperCache::Key& key, bool for_ahead)
{
    std::shared_ptr<Keep> decode = for_ahead ? next_keep : keep;
    std::shared_ptr<std::atomic<quint64>> newest = for_ahead ? wanted_ahead : wanted;
    const QString path = file_of(name_of(key));
    const picture_fit::Fit fit = fit_of(key);
    // `this` outlives the job: the destructor waits for the workers.
    workers.start([this, serial, key, path, fit, decode, newest] {
        if (newest->load() != serial)
            return;
        QString error;
        QImage image;
        {
            // Only the other fits need the picture's shape, from its header.
            const QSize source =
                fit == picture_fit::Fit::Stretch ? QSize() : picture_fit::stored_size(path);
            const std::lock_guard<std::mutex> hold(decode->lock);
            image = picture_fit::render(fit, source, size_of(key), [&](QSize size) {
                return decode->pictures.render(path, size.width(), size.height(), &error);
            });
        }
        // The pixmap's own format, so that the GUI thread only wraps it.
        if (!image.isNull())
            image = std::move(image).convertToFormat(QImage::Format_RGB32);
        QMetaObject::invokeMethod(
            this,
            [this, serial, key, image = std::move(image), error]() mutable {
                rendered(serial, key, std::move(image), error);
            },
            Qt::QueuedConnection);
    });
}

void PictureArea::rendered(quint64 serial, const WallpaperCache::Key& key, QImage image,
                           const QString& error)
{
    const bool for_ahead = ahead && ahead->serial == serial;
    const bool for_pending = pending && pending->serial == serial;
    if (!for_ahead && !for_pending)
        return;  // superseded
    const std::optional<QSize> pixels = target_pixels();
    // A hidden area keeps whatever comes; a resized one is rendered again.
    const bool size_current = !pixels || *pixels == size_of(key);
    QPixmap pixmap;
    // Moved in: the pixmap takes the worker's pixels without a copy.
    if (!image.isNull())
        pixmap = QPixmap::fromImage(std::move(image), Qt::NoFormatConversion);

    if (for_ahead) {
        if (!for_pending) {
            if (!size_current) {
                ahead.reset();
                return;
            }
            ahead->done = true;
            ahead->pixmap = pixmap;
            ahead->error = error;
            return;
        }
        ahead.reset();
        std::swap(keep, next_keep);
    }
    Then then = std::move(pending->then);
    const bool pick = pending->pick;
    pending.reset();
    if (!size_current)
        show(name_of(key), true, std::move(then), pick);
    else if (pixmap.isNull())
        fail(key, error, std::move(then), pick);
    else
        present(key, pixmap, std::move(then));
}

void PictureArea::present(const WallpaperCache::Key& key, const QPixmap& rendering, Then then)
{
    QPixmap pixmap = rendering;
    const qreal ratio = area->devicePixelRatio();
    if (pixmap.devicePixelRatio() != ratio)
        pixmap.setDevicePixelRatio(ratio);
    if (!cache.find(key))
        cache.insert(key, pixmap);
    area->setPixmap(pixmap);
    shown_key = key;
    current = name_of(key);
    if (then)
        then();
    render_ahead();
}

void PictureArea::fail(const WallpaperCache::Key& key, const QString& error, Then then, bool pick)
{
    std::printf("Error loading wallpaper: %s\n", qPrintable(error));
    std::fflush(stdout);
    const QString name = name_of(key);
    // Out of the set for the rest of the run (files follows at once).
    failed.insert(name);
    folders->mark_failed(name);
    // A pick of the rotation goes on to the next picture; each failure
    // takes one out, so this ends.
    if (pick && any_usable() && target_pixels()) {
        show(rotation.pick(files, current), true, std::move(then), true);
        return;
    }
    // Otherwise the previous picture stays; the verse update goes on.
    shown_key = key;
    current = name;
    if (then)
        then();
    render_ahead();
}

void PictureArea::render_ahead()
{
    if (files.isEmpty())
        return;
    if (!any_usable())
        return;
    if (!next_pick || !files.contains(*next_pick) ||
        (files.size() > 1 && current && *next_pick == *current))
        next_pick = rotation.pick(files, current);
    const std::optional<QSize> pixels = target_pixels();
    if (!pixels)
        return;
    const WallpaperCache::Key key = key_for(*next_pick, *pixels);
    if (ahead && ahead->key == key)
        return;
    if (cache.find(key)) {
        ahead.reset();
        wanted_ahead->store(0);
        return;
    }
    const quint64 serial = ++last_serial;
    ahead = Ahead{serial, key, false, QPixmap(), QString()};
    wanted_ahead->store(serial);
    start_render(serial, key, true);
}
