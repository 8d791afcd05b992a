// The verse box's place in the picture area and the size its text starts
// from, for each preference.
#include "core/verse_look.h"

#include <QtTest>

using verse_look::Place;

// Rows of names, areas and sizes go through place_named() and position(); the other tests check
// the room left for text, the point size and the font family.
class TestVerseLook : public QObject {
    Q_OBJECT

private slots:
    void each_place_keeps_its_margin_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QPoint>("expected");
        // Each margin is a twentieth of its own side: 1000 / 20 = 50 across and 600 / 20 = 30
        // down.
        const QSize area(1000, 600);  // margins of 50 and 30
        const QSize box(400, 200);
        // The centre ignores the margins: (1000 - 400) / 2 = 300 and (600 - 200) / 2 = 200.
        QTest::newRow("centre") << "Center" << area << box << QPoint(300, 200);
        QTest::newRow("top") << "Top" << area << box << QPoint(300, 30);
        QTest::newRow("bottom") << "Bottom" << area << box << QPoint(300, 370);
        QTest::newRow("top left") << "Top Left" << area << box << QPoint(50, 30);
        // The right edge is reached from the far side: 1000 - 400 - 50 = 550. The bottom rows do
        // the same downwards: 600 - 200 - 30 = 370.
        QTest::newRow("top right") << "Top Right" << area << box << QPoint(550, 30);
        QTest::newRow("bottom left") << "Bottom Left" << area << box << QPoint(50, 370);
        QTest::newRow("bottom right") << "Bottom Right" << area << box << QPoint(550, 370);
        QTest::newRow("unknown is the centre") << "Middle" << area << box << QPoint(300, 200);
        // A box wider or taller than the room left stays inside the area's top-left.
        QTest::newRow("too wide for the corner")
            << "Bottom Right" << QSize(400, 300) << QSize(400, 290) << QPoint(0, 0);
        // 801 / 20 = 40.05 becomes 40 and 602 / 20 = 30.1 becomes 30, which puts the box at (660,
        // 470).
        QTest::newRow("margins rounded") << "Bottom Right" << QSize(801, 602) << QSize(101, 102)
                                         << QPoint(801 - 101 - 40, 602 - 102 - 30);
    }
    void each_place_keeps_its_margin()
    {
        QFETCH(QString, name);
        QFETCH(QSize, area);
        QFETCH(QSize, box);
        QFETCH(QPoint, expected);
        const Place place = verse_look::place_named(name);
        QCOMPARE(verse_look::position(place, area, box), expected);
    }

    void every_stored_position_has_its_place()
    {
        // Names that lead to the same place collapse into one element, so a stored name that
        // place_named() does not know, and so treats as the centre, makes the set too small.
        QSet<int> places;
        for (const char* name : preferences_keys::BOX_POSITIONS)
            places.insert(int(verse_look::place_named(QLatin1String(name))));
        QCOMPARE(places.size(), int(std::size(preferences_keys::BOX_POSITIONS)));
    }

    void room_leaves_both_margins_away_from_the_centre()
    {
        // The centre may use the full height, while top and bottom places lose the margin twice:
        // 600 - 2 * 30 = 540.
        QCOMPARE(verse_look::room_height(Place::Center, QSize(1000, 600)), 600);
        QCOMPARE(verse_look::room_height(Place::Top, QSize(1000, 600)), 540);
        QCOMPARE(verse_look::room_height(Place::BottomLeft, QSize(1000, 600)), 540);
    }

    void size_step_scales_the_font_choice_data()
    {
        // The step is a percentage of the default 20 points: 80 gives 20 * 80 / 100 = 16.
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("points");
        QTest::newRow("80%") << 80 << 16;
        QTest::newRow("100%") << 100 << 20;
        QTest::newRow("150%") << 150 << 30;
        QTest::newRow("200%") << 200 << 40;
    }
    void size_step_scales_the_font_choice()
    {
        QFETCH(int, step);
        QFETCH(int, points);
        preferences_keys::State p;
        p.text_size = step;
        QCOMPARE(verse_look::point_size(p), points);
    }

    void installed_family_replaces_the_stored_font()
    {
        preferences_keys::State p;
        // With the preference at its default, the family passed in comes back; once font_family is
        // set to another font, that one wins.
        QCOMPARE(verse_look::family("Georgia", p), "Georgia");
        p.font_family = "DejaVu Serif";
        QCOMPARE(verse_look::family("Georgia", p), "DejaVu Serif");
    }
};

QTEST_GUILESS_MAIN(TestVerseLook)
#include "test_verse_look.moc"
