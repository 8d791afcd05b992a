// Background pictures without widgets: which files qualify, the pick that
// never shows the same picture twice in a row, and the cache of recent
// renderings.
#pragma once

#include "core/random_index.h"

#include <QPixmap>
#include <QString>
#include <QStringList>

#include <optional>
#include <tuple>
#include <utility>
#include <vector>

class WallpaperRotation {
public:
    explicit WallpaperRotation(RandomIndex random = system_random_index());

    // The names of the entries of `dir` whose lower-case form starts with
    // "bg_" and ends with ".jpeg"; none when it cannot be listed.
    static QStringList list(const QString& dir);
    // The same over several directories: the first one's names, then the
    // names of each later one that no earlier one has.
    static QStringList list(const QStringList& dirs);

    // With one file, that file; otherwise uniform picks until one differs
    // from `current`. `files` must not be empty.
    QString pick(const QStringList& files, const std::optional<QString>& current) const;

private:
    RandomIndex random_index;
};

// Renderings keyed by (file name, width, height), in insertion order. Beyond
// its capacity the entry inserted first goes.
class WallpaperCache {
public:
    using Key = std::tuple<QString, int, int>;
    using Entry = std::pair<Key, QPixmap>;

    explicit WallpaperCache(int capacity);

    // A hit keeps its place: it does not make the entry younger.
    const QPixmap* find(const Key& key) const;
    void insert(const Key& key, const QPixmap& rendering);
    void clear() { cache.clear(); }

    const std::vector<Entry>& entries() const { return cache; }
    int capacity() const { return max_entries; }

private:
    int max_entries;
    std::vector<Entry> cache;
};
