// Background pictures: listing, the never-twice-in-a-row pick and the
// cache of recent renderings.
#include "image_pipeline.h"
#include "main_window.h"

#include <QDir>
#include <QLabel>
#include <QRandomGenerator>
#include <QScreen>

#include <algorithm>
#include <cstdio>

void VerseWindow::list_wallpapers()
{
    wallpaper_files.clear();
    const QStringList names = QDir(exe_dir).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QString lower = name.toLower();
        if (lower.startsWith(QLatin1String("bg_")) && lower.endsWith(QLatin1String(".jpeg")))
            wallpaper_files << name;
    }
}

void VerseWindow::update_wallpaper()
{
    if (wallpaper_files.isEmpty()) {
        wallpaper_label->setPixmap(QPixmap());
        return;
    }
    int W = wallpaper_label->width();
    int H = wallpaper_label->height();
    if (W <= 0 || H <= 0)
        return;
    // Never rendered larger than the screen can show; the label stretches
    // the picture over whatever is left.
    if (const QScreen* s = screen()) {
        const QSize bound = s->availableGeometry().size();
        if (!bound.isEmpty()) {
            W = std::min(W, bound.width());
            H = std::min(H, bound.height());
        }
    }

    QString name;
    if (wallpaper_files.size() == 1) {
        name = wallpaper_files.front();
    } else {
        do {
            name = wallpaper_files.at(QRandomGenerator::global()->bounded(wallpaper_files.size()));
        } while (current_wallpaper && name == *current_wallpaper);
    }
    current_wallpaper = name;

    const auto key = std::make_tuple(name, W, H);
    for (const auto& [cached_key, pixmap] : wallpaper_cache) {
        if (cached_key == key) {
            wallpaper_label->setPixmap(pixmap);
            return;
        }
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
    wallpaper_cache.emplace_back(key, pixmap);
    if (static_cast<int>(wallpaper_cache.size()) > max_wallpaper_cache)
        wallpaper_cache.erase(wallpaper_cache.begin());
    wallpaper_label->setPixmap(pixmap);
}
