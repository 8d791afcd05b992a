// The background-picture rotation without a window: which files qualify,
// the pick with a scripted random source, and the first-in cache.
#include "core/wallpaper_rotation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Yields `values` in turn and counts the draws.
struct Script {
    // Must not be empty, since the draw takes a remainder by its size.
    std::vector<qsizetype> values;
    int draws = 0;
    // The returned function holds a pointer to this object, so the Script must outlive the
    // rotation using it and must not be copied or moved in between.
    RandomIndex source()
    {
        return [this](qsizetype n) {
            // The values start over once used up, so a pick that draws more often than expected
            // shows up as a wrong count and not as an exception.
            const qsizetype v = values.at(size_t(draws++) % values.size());
            // Keeps the index inside the list: a scripted 2 with two files becomes 1.
            return v < n ? v : n - 1;
        };
    }
};

QPixmap coloured(Qt::GlobalColor colour)
{
    QPixmap p(4, 3);
    p.fill(colour);
    return p;
}

// Both the name and the width depend on the number: key(3) is bg_3.jpeg at 803 by 600.
WallpaperCache::Key key(int i) { return {QStringLiteral("bg_%1.jpeg").arg(i), 800 + i, 600}; }

}  // namespace

class TestWallpaperRotation : public QObject {
    Q_OBJECT

private slots:
    void listing_takes_bg_jpeg_in_any_case()
    {
        QTemporaryDir dir;
        // A name needs "bg_" at its very start and ".jpeg" at its very end, in any case. So
        // ".jpg", a trailing ".txt" and a leading dot are refused, while the doubled ending
        // passes.
        for (const char* name : {"BG_Sunset.JPEG", "bg_lake.jpeg", "bg_sunset.jpg", "sunset.jpeg",
                                 "bg_.jpeg.txt", ".bg_hidden.jpeg", "bg_x.jpeg.jpeg"}) {
            // Opening for writing creates an empty file, so the listing is shown to go by name and
            // not by picture content.
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QStringList found = WallpaperRotation::list(dir.path());
        // Sorted so that the check does not depend on the order of the listing; capitals sort
        // before small letters.
        found.sort();
        QCOMPARE(found, QStringList({"BG_Sunset.JPEG", "bg_lake.jpeg", "bg_x.jpeg.jpeg"}));
        QCOMPARE(WallpaperRotation::list(dir.filePath("missing")), QStringList());
    }

    // The user's pictures beside an install's: each name once, the first
    // directory's entry standing for both.
    void listing_over_directories_names_each_picture_once()
    {
        QTemporaryDir mine, installed;
        for (const char* name : {"bg_lake.jpeg", "bg_mine.jpeg"}) {
            QFile f(mine.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // The shared bg_lake.jpeg is counted once, but BG_LAKE.jpeg remains: names are compared
        // with case when duplicates are removed, though not when files are matched.
        for (const char* name : {"bg_lake.jpeg", "bg_hills.jpeg", "BG_LAKE.jpeg"}) {
            QFile f(installed.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QStringList found = WallpaperRotation::list(QStringList{mine.path(), installed.path()});
        found.sort();
        QCOMPARE(found,
                 QStringList({"BG_LAKE.jpeg", "bg_hills.jpeg", "bg_lake.jpeg", "bg_mine.jpeg"}));
        // A missing directory adds nothing and does not stop the next one from being read.
        QCOMPARE(
            WallpaperRotation::list(QStringList{mine.filePath("missing"), installed.path()}).size(),
            3);
        QCOMPARE(WallpaperRotation::list(QStringList{}), QStringList());
    }

    void pick_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("current");  // empty: none
        QTest::addColumn<std::vector<qsizetype>>("draws");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<int>("draws_made");
        const QStringList two{"bg_a.jpeg", "bg_b.jpeg"};
        const QStringList three{"bg_a.jpeg", "bg_b.jpeg", "bg_c.jpeg"};
        // The single file comes back even though it is the current one; trying to avoid it would
        // never end.
        QTest::newRow("one file, no draw") << QStringList{"bg_a.jpeg"} << "bg_a.jpeg"
                                           << std::vector<qsizetype>{0} << "bg_a.jpeg" << 0;
        QTest::newRow("none shown yet")
            << two << "" << std::vector<qsizetype>{0} << "bg_a.jpeg" << 1;
        // Index 1 is the current bg_b.jpeg, so it is drawn and rejected twice before 2 gives
        // bg_c.jpeg, three draws in all.
        QTest::newRow("the current one drawn again")
            << three << "bg_b.jpeg" << std::vector<qsizetype>{1, 1, 2} << "bg_c.jpeg" << 3;
        // The current picture is no longer in the list, so there is nothing to avoid and the first
        // draw stands.
        QTest::newRow("a current one not listed")
            << two << "bg_gone.jpeg" << std::vector<qsizetype>{1} << "bg_b.jpeg" << 1;
    }

    void pick()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, current);
        QFETCH(std::vector<qsizetype>, draws);
        QFETCH(QString, picked);
        QFETCH(int, draws_made);
        Script script{draws};
        const WallpaperRotation rotation(script.source());
        const std::optional<QString> shown =
            current.isEmpty() ? std::nullopt : std::optional<QString>(current);
        QCOMPARE(rotation.pick(files, shown), picked);
        // Here "draws" is the script's counter, not the list of values fetched above.
        QCOMPARE(script.draws, draws_made);
    }

    void never_the_same_twice_with_the_real_source()
    {
        const WallpaperRotation rotation;
        // With two files the picks have to alternate; with four, 200 picks leave ample room for
        // each to appear.
        for (const QStringList& files : {QStringList{"a", "b"}, QStringList{"a", "b", "c", "d"}}) {
            std::optional<QString> previous;
            QSet<QString> seen;
            for (int i = 0; i < 200; ++i) {
                const QString next = rotation.pick(files, previous);
                QVERIFY(files.contains(next));
                // On the first round previous is empty, and an empty optional differs from any
                // string, so the check passes.
                QVERIFY(next != previous);
                seen.insert(next);
                previous = next;
            }
            QCOMPARE(seen.size(), files.size());
        }
    }

    void cache_keeps_the_last_ten_insertions()
    {
        WallpaperCache cache(10);
        QCOMPARE(cache.capacity(), 10);
        for (int i = 0; i < 10; ++i)
            cache.insert(key(i), coloured(Qt::red));
        QCOMPARE(int(cache.entries().size()), 10);
        // This lookup is part of the test: in a cache that evicts the least recently used entry,
        // it would save key 0 from the next insertion.
        QVERIFY(cache.find(key(0)) != nullptr);
        // A hit does not make the entry younger: the eleventh evicts it all the same.
        cache.insert(key(10), coloured(Qt::blue));
        QCOMPARE(int(cache.entries().size()), 10);
        QVERIFY(cache.find(key(0)) == nullptr);
        // The entries run from oldest to newest, so after the eviction key 1 is at the front.
        QCOMPARE(cache.entries().front().first, key(1));
        QCOMPARE(cache.entries().back().first, key(10));
        QCOMPARE(cache.find(key(10))->toImage().pixelColor(0, 0), QColor(Qt::blue));
        cache.clear();
        QVERIFY(cache.entries().empty());
    }

    void cache_keys_by_name_and_size()
    {
        WallpaperCache cache(10);
        cache.insert({"bg_a.jpeg", 800, 600}, coloured(Qt::red));
        // A hit needs the exact name, width and height. One pixel more on either side or another
        // case in the name is a miss, so a picture scaled for another size is not reused.
        QVERIFY(cache.find({"bg_a.jpeg", 800, 600}) != nullptr);
        QVERIFY(cache.find({"bg_a.jpeg", 800, 601}) == nullptr);
        QVERIFY(cache.find({"bg_a.jpeg", 801, 600}) == nullptr);
        QVERIFY(cache.find({"BG_A.jpeg", 800, 600}) == nullptr);
    }
};

// A full GUI application is needed here because the cache tests create QPixmap objects.
QTEST_MAIN(TestWallpaperRotation)
#include "test_wallpaper_rotation.moc"
