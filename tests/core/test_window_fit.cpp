// Fitting a stored window geometry onto the screens' available areas, and
// the smallest window onto a small screen.
#include "core/window_fit.h"

#include <QTest>

#include <climits>

using Areas = std::vector<QRect>;
// Lets the test table store and fetch the list of areas as a column. The alias keeps the type name
// simple for the macro.
Q_DECLARE_METATYPE(Areas)

class TestWindowFit : public QObject {
    Q_OBJECT
private slots:
    void fit_data();
    void fit();
    void minimum_for_data();
    void minimum_for();
};

// Expected values follow one pattern: choose the area the window overlaps most, or the first if
// none, limit the size to that area but not below 800x650, then move the window inside.
void TestWindowFit::fit_data()
{
    QTest::addColumn<QList<int>>("stored");  // x, y, width, height as read
    QTest::addColumn<Areas>("areas");        // the primary screen's first
    QTest::addColumn<QRect>("fitted");

    const QRect one(0, 0, 1920, 1050);
    const Areas single{one};
    // A second screen to the right of the first, lower and smaller.
    const Areas two{one, QRect(1920, 200, 1280, 1000)};

    QTest::newRow("fits as it is")
        << QList<int>{40, 50, 900, 700} << single << QRect(40, 50, 900, 700);
    QTest::newRow("20000x20000") << QList<int>{0, 0, 20000, 20000} << single << one;
    // x + width does not fit in an int here, so edges have to be computed in a wider type or
    // without that sum.
    QTest::newRow("int max everywhere")
        << QList<int>{INT_MAX, INT_MAX, INT_MAX, INT_MAX} << single << one;
    QTest::newRow("int min everywhere")
        << QList<int>{INT_MIN, INT_MIN, INT_MIN, INT_MIN} << single << QRect(0, 0, 800, 650);
    // The window is pulled back until its far edges touch the area's: 1920 - 800 = 1120 and 1050 -
    // 650 = 400.
    QTest::newRow("off screen at 5000,4000")
        << QList<int>{5000, 4000, 800, 650} << single << QRect(1120, 400, 800, 650);
    QTest::newRow("negative position")
        << QList<int>{-5000, -4000, 900, 700} << single << QRect(0, 0, 900, 700);
    QTest::newRow("negative size")
        << QList<int>{100, 100, -300, -200} << single << QRect(100, 100, 800, 650);
    QTest::newRow("below the minimum")
        << QList<int>{100, 100, 10, 10} << single << QRect(100, 100, 800, 650);
    QTest::newRow("hanging over the right edge")
        << QList<int>{1500, 900, 800, 650} << single << QRect(1120, 400, 800, 650);
    // The minimum wins over the area: 900x700 is cut to 640x480, then raised to 800x650, and the
    // window sits at the top-left and overhangs.
    QTest::newRow("screen smaller than the minimum")
        << QList<int>{50, 50, 900, 700} << Areas{QRect(0, 0, 640, 480)} << QRect(0, 0, 800, 650);
    QTest::newRow("mostly on the second screen")
        << QList<int>{2000, 300, 800, 650} << two << QRect(2000, 300, 800, 650);
    QTest::newRow("second screen, too big for it")
        << QList<int>{2000, 300, 3000, 3000} << two << QRect(1920, 200, 1280, 1000);
    // Of the 1200 pixels of width, 920 lie on the first screen and 280 on the second. The first is
    // chosen, and x becomes 1920 - 1200 = 720.
    QTest::newRow("across both, more on the first")
        << QList<int>{1000, 100, 1200, 700} << two << QRect(720, 100, 1200, 700);
    QTest::newRow("on neither: the primary")
        << QList<int>{9000, 9000, 800, 650} << two << QRect(1120, 400, 800, 650);
    // The area ends at x = 0, so the window moves left to 0 - 800 = -800, and y rises from 0 to
    // the area's top at 24.
    QTest::newRow("primary not at the origin")
        << QList<int>{0, 0, 800, 650} << Areas{QRect(-1280, 24, 1280, 1000)}
        << QRect(-800, 24, 800, 650);
    // Overlap is measured on each axis against that axis's own extent.
    const Areas stacked{one, QRect(0, 1050, 1920, 1050)};
    QTest::newRow("stacked, on the lower screen")
        << QList<int>{100, 1200, 800, 650} << stacked << QRect(100, 1200, 800, 650);
    // The window spans y 800 to 1450, with 250 pixels on the upper screen and 400 on the lower, so
    // it moves down to the lower one's top at 1050.
    QTest::newRow("stacked, across both, more on the lower")
        << QList<int>{100, 800, 800, 650} << stacked << QRect(100, 1050, 800, 650);
    const QRect portrait(0, 0, 1080, 1920);
    const Areas portrait_first{portrait, QRect(1080, 0, 1920, 1080)};
    // The window starts right of the portrait screen and below the landscape one, so it touches
    // neither. The primary takes it, at 1080 - 800 = 280 and 1920 - 650 = 1270.
    QTest::newRow("portrait primary, below the landscape screen beside it")
        << QList<int>{1200, 1300, 800, 650} << portrait_first << QRect(280, 1270, 800, 650);
    // At y 1200 the window is below the primary's end at 1050, so the 380 pixels of width on the
    // portrait screen decide.
    QTest::newRow("low on a portrait screen beside the primary")
        << QList<int>{1500, 1200, 800, 650} << Areas{one, QRect(1920, 0, 1080, 1920)}
        << QRect(1920, 1200, 800, 650);
    QTest::newRow("portrait screen alone, taller than wide")
        << QList<int>{0, 0, 3000, 3000} << Areas{portrait} << portrait;
    // With nothing to limit the size against, the stored geometry is dropped altogether for the
    // minimum at the origin.
    QTest::newRow("no screens at all")
        << QList<int>{300, 300, 5000, 5000} << Areas{} << QRect(0, 0, 800, 650);
}

void TestWindowFit::fit()
{
    QFETCH(QList<int>, stored);
    QFETCH(Areas, areas);
    QFETCH(QRect, fitted);
    QCOMPARE(window_fit::fit(stored[0], stored[1], stored[2], stored[3], QSize(800, 650), areas),
             fitted);
}

// The frame is taken off the available size first, and each side of the result is the smaller of
// what is left and the wanted minimum.
void TestWindowFit::minimum_for_data()
{
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QSize>("minimum");

    QTest::newRow("1920x1050") << QSize(1920, 1050) << QMargins() << QSize(800, 650);
    QTest::newRow("exactly the smallest") << QSize(800, 650) << QMargins() << QSize(800, 650);
    QTest::newRow("1024x600") << QSize(1024, 600) << QMargins() << QSize(800, 600);
    QTest::newRow("1024x600 less a 24-pixel panel")
        << QSize(1024, 576) << QMargins() << QSize(800, 576);
    // QMargins lists left, top, right, bottom, so the height left is 600 - 28 - 2 = 570, while the
    // width of 1020 still exceeds 800.
    QTest::newRow("1024x600 with a title bar and borders")
        << QSize(1024, 600) << QMargins(2, 28, 2, 2) << QSize(800, 570);
    QTest::newRow("roomy enough for the frame too")
        << QSize(1280, 800) << QMargins(2, 28, 2, 2) << QSize(800, 650);
    QTest::newRow("narrow and low") << QSize(640, 480) << QMargins(4, 4, 4, 4) << QSize(632, 472);
    // The two sides are limited separately: the width shrinks to 600 and the height keeps its 650.
    QTest::newRow("portrait 600x1024") << QSize(600, 1024) << QMargins() << QSize(600, 650);
    // A default QSize is invalid, with both sides at -1; it counts as no limit and not as a very
    // small screen.
    QTest::newRow("no screen") << QSize() << QMargins() << QSize(800, 650);
    // 100 - 120 leaves -20, which is raised to 1 so that the minimum stays a positive size.
    QTest::newRow("a frame larger than the screen")
        << QSize(100, 100) << QMargins(60, 60, 60, 60) << QSize(1, 1);
}

void TestWindowFit::minimum_for()
{
    QFETCH(QSize, available);
    QFETCH(QMargins, frame);
    QFETCH(QSize, minimum);
    QCOMPARE(window_fit::minimum_for(window_fit::SMALLEST, available, frame), minimum);
}

QTEST_APPLESS_MAIN(TestWindowFit)
#include "test_window_fit.moc"
