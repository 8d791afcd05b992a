// The full-screen verse size against the picture area's height.
#include "core/verse_scale.h"

#include <QtTest>

// The stored size of 20 points holds up to a height of 602, grows in proportion above it and stops
// at four times, 80 points.
class TestVerseScale : public QObject {
    Q_OBJECT

private slots:
    void point_size_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<double>("points");
        QTest::newRow("the smallest window's area") << 602 << 20.0;
        QTest::newRow("lower: never below the stored size") << 400 << 20.0;
        // About 35.9 points; the 4K row gives about 71.8, still under the limit.
        QTest::newRow("1080p screen") << 1080 << 20.0 * 1080 / 602;
        QTest::newRow("twice the area") << 1204 << 40.0;
        QTest::newRow("4K screen") << 2160 << 20.0 * 2160 / 602;
        // 4 * 602 = 2408 is the height where the limit is just reached.
        QTest::newRow("four times") << 2408 << 80.0;
        QTest::newRow("beyond four times") << 5000 << 80.0;
        QTest::newRow("no area") << 0 << 20.0;
    }

    void point_size()
    {
        QFETCH(int, height);
        QFETCH(double, points);
        // QCOMPARE allows doubles a tiny relative difference, so rounding in the division does no
        // harm.
        QCOMPARE(verse_scale::point_size(20, height), points);
    }
};

QTEST_APPLESS_MAIN(TestVerseScale)
#include "test_verse_scale.moc"
