/*
 * Lists picture names in folders, picks one at random, avoiding the current where there is a
 * choice, and caches rendered pixmaps.
 */
#include "core/wallpaper_rotation.h"

#include <QDir>

WallpaperRotation::WallpaperRotation(RandomIndex random) : random_index(std::move(random)) {}

QStringList WallpaperRotation::list(const QString& dir)
{
    QStringList pictures;
    const QStringList names =
        QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        // Only the test is lower-cased: BG_1.JPEG passes and keeps its own spelling in the result.
        const QString lower = name.toLower();
        if (lower.startsWith(QLatin1String("bg_")) && lower.endsWith(QLatin1String(".jpeg")))
            pictures << name;
    }
    return pictures;
}

QStringList WallpaperRotation::list(const QStringList& dirs)
{
    QStringList pictures;
    for (const QString& dir : dirs)
        for (const QString& name : list(dir))
            if (!pictures.contains(name))
                pictures << name;
    return pictures;
}

QString WallpaperRotation::pick(const QStringList& files,
                                const std::optional<QString>& current) const
{
    // A single file is returned even when it is the current one; the loop below would draw it
    // forever.
    if (files.size() == 1)
        return files.front();
    QString name;
    do {
        name = files.at(random_index(files.size()));
    } while (current && name == *current);
    return name;
}

WallpaperCache::WallpaperCache(int capacity) : max_entries(capacity) {}

// The pointer leads into the cache itself, so it must not be kept across an insert, which may drop
// the entry.
const QPixmap* WallpaperCache::find(const Key& key) const
{
    for (const auto& [cached_key, rendering] : cache)
        if (cached_key == key)
            return &rendering;
    return nullptr;
}

void WallpaperCache::insert(const Key& key, const QPixmap& rendering)
{
    cache.emplace_back(key, rendering);
    // A find reorders nothing, so the front is the oldest insertion, however recently it was used.
    if (static_cast<int>(cache.size()) > max_entries)
        cache.erase(cache.begin());
}
