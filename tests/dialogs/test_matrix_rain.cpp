/*
 * Exercises a widget that draws columns of falling characters, looking straight into its drops,
 * columns and timer. Columns are 12 pixels wide and rows 12 pixels high; a resize sets the number
 * of columns and makes the drops, and a tick moves each drop by its speed or renews it far below
 * the view. Most tests therefore resize first, put drops of known position and text in place of
 * the random ones, and then call the tick or the painting by hand. The last ones check that a tick
 * repaints only around moved drops and that the combined region equals the one Qt builds.
 */
#include "dialogs/matrix_rain_widget.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QtTest>

namespace {
// The three alphabets share no character, so each character of the pool counts towards exactly one
// of them.
const QString LATIN = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
const QString KATAKANA_AND_SYMBOLS =
    "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン"
    "!@#$%^&*()_+{}[]|:;<>,.?/~`";
const QString GREEK = "αβγδεζηθικλμνξοπρστυφχψω";

// Delivers the resize at once, as showing the widget would.
void resize_now(MatrixRainWidget& widget, const QSize& size)
{
    // A hidden widget only notes that a resize is pending and gets the event when it is shown. The
    // event is sent here by hand, and the flag is then cleared so that it does not arrive a second
    // time, for instance when the widget is rendered.
    const QSize old = widget.size();
    widget.resize(size);
    QResizeEvent event(size, old);
    QCoreApplication::sendEvent(&widget, &event);
    widget.setAttribute(Qt::WA_PendingResizeEvent, false);
}

MatrixRainWidget::Drop make_drop(double position, int length, double speed, const QString& chars)
{
    // The length and the number of characters are set independently, so a test can make a drop
    // whose text is shorter than its length.
    MatrixRainWidget::Drop drop;
    drop.position = position;
    drop.length = length;
    drop.speed = speed;
    drop.characters = chars;
    return drop;
}

// Leaves one drop in column 0 and blanks the others.
void only_drop(MatrixRainWidget& widget, const MatrixRainWidget::Drop& drop)
{
    // With speed 0 and no text, the others neither move nor draw. The widget needs its columns by
    // now, so a resize has to come before this.
    for (auto& other : widget.drop_data)
        other = make_drop(-1000, 20, 0, QString());
    widget.drop_data[0] = drop;
}

QImage render(MatrixRainWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Empty flags leave out the window background and the children, so that whatever is not
    // transparent in the image comes from the widget's own painting.
    widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// Pixels touched by painting inside the given rectangle.
int painted_pixels(const QImage& image, const QRect& area)
{
    int count = 0;
    // bottom and right of a QRect are the last row and column inside it, hence the <= in both
    // loops.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                ++count;
    return count;
}
}  // namespace

class TestMatrixRain : public QObject {
    Q_OBJECT

private slots:
    void pool_uses_three_alphabets_in_their_shares();
    void timer_repeats_every_60_ms();
    void no_columns_before_first_resize();

    void columns_for_width_data();
    void columns_for_width();
    void new_drops_within_ranges();
    void same_column_count_keeps_drops();

    void renewal_after_falling_a_length_below_data();
    void renewal_after_falling_a_length_below();

    void char_color_data();
    void char_color();
    void visible_chars_skip_outside_and_beyond_count();

    void paint_draws_characters_at_their_baselines();
    void paint_draws_katakana_and_greek();
    void tick_repaints_only_where_drops_moved();
    void banded_union_covers_what_a_grown_region_does_data();
    void banded_union_covers_what_a_grown_region_does();
};

void TestMatrixRain::pool_uses_three_alphabets_in_their_shares()
{
    MatrixRainWidget widget;
    QCOMPARE(widget.matrix_chars.size(), 1000);
    int latin = 0, katakana = 0, greek = 0;
    // Any character outside the three alphabets fails at once, so the three counts add up to the
    // 1000 of the pool.
    for (QChar c : widget.matrix_chars) {
        if (LATIN.contains(c))
            ++latin;
        else if (KATAKANA_AND_SYMBOLS.contains(c))
            ++katakana;
        else if (GREEK.contains(c))
            ++greek;
        else
            QFAIL(qPrintable(QString("character outside the alphabets: ") + c));
    }
    // 70 / 15 / 15 per cent; the bounds are more than six standard deviations wide.
    QVERIFY2(latin > 600 && latin < 800, qPrintable(QString::number(latin)));
    // 150 are expected, with a standard deviation of about 11.3 (the root of 1000 x 0.15 x 0.85),
    // so 70 either way is a little over six of them. For the 700 Latin ones it is about 14.5.
    QVERIFY2(katakana > 80 && katakana < 220, qPrintable(QString::number(katakana)));
    QVERIFY2(greek > 80 && greek < 220, qPrintable(QString::number(greek)));
}

void TestMatrixRain::timer_repeats_every_60_ms()
{
    MatrixRainWidget widget;
    QVERIFY(widget.timer->isActive());
    QCOMPARE(widget.timer->interval(), 60);
    QVERIFY(!widget.timer->isSingleShot());
}

void TestMatrixRain::no_columns_before_first_resize()
{
    MatrixRainWidget widget;
    QCOMPARE(widget.columns, 0);
    // A tick may come before the first resize. With no columns it must do nothing, and in
    // particular create no drops.
    widget.animate_matrix();
    QVERIFY(widget.drop_data.empty());
}

void TestMatrixRain::columns_for_width_data()
{
    // The width is divided by 12 and rounded down, with at least 10 columns: 131 gives 10, 132
    // gives 11 and 500 gives 41. The minimum holds even for a width of 0.
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("expected");
    QTest::newRow("100 px keeps the minimum of 10") << 100 << 10;
    QTest::newRow("zero width") << 0 << 10;
    QTest::newRow("131 px") << 131 << 10;
    QTest::newRow("132 px") << 132 << 11;
    QTest::newRow("500 px") << 500 << 41;
    QTest::newRow("1920 px") << 1920 << 160;
}

void TestMatrixRain::columns_for_width()
{
    QFETCH(int, width);
    QFETCH(int, expected);
    MatrixRainWidget widget;
    resize_now(widget, QSize(width, 300));
    QCOMPARE(widget.columns, expected);
    QCOMPARE(int(widget.drop_data.size()), expected);
}

void TestMatrixRain::new_drops_within_ranges()
{
    MatrixRainWidget widget;
    resize_now(widget, QSize(500, 600));
    bool count_differs_from_length = false;
    for (const auto& drop : widget.drop_data) {
        // Drops start at or above the top edge, spread over 300 rows, so that they do not all
        // enter the view together.
        QVERIFY(drop.position >= -300 && drop.position <= 0);
        // A new drop starts on a whole row; fractions come in later, through the speed.
        QCOMPARE(drop.position, std::floor(drop.position));
        QVERIFY(drop.length >= 20 && drop.length <= 40);
        QVERIFY(drop.speed >= 0.5 && drop.speed <= 1.5);
        // The number of characters has the same range as the length but is drawn separately, and
        // may be smaller or larger.
        QVERIFY(drop.characters.size() >= 20 && drop.characters.size() <= 40);
        for (QChar c : drop.characters)
            QVERIFY(widget.matrix_chars.contains(c));
        if (drop.characters.size() != drop.length)
            count_differs_from_length = true;
    }
    // Drawn apart, the two agree in all 41 columns with odds of 21^-41.
    QVERIFY(count_differs_from_length);
}

void TestMatrixRain::same_column_count_keeps_drops()
{
    MatrixRainWidget widget;
    resize_now(widget, QSize(500, 600));
    // A drop that a new one cannot equal: its position is below the top and it has only three
    // characters, where new drops have at least 20.
    only_drop(widget, make_drop(12.5, 25, 1.25, "ABC"));
    resize_now(widget, QSize(503, 300));  // still 41 columns
    QCOMPARE(widget.columns, 41);
    QCOMPARE(widget.drop_data[0].position, 12.5);
    QCOMPARE(widget.drop_data[0].characters, QString("ABC"));

    // 503 / 12 is still 41, and the lower height made no difference to the drops. 512 / 12 is 42,
    // which replaces them all, the first one included.
    resize_now(widget, QSize(512, 300));  // 42 columns: all drops are new
    QCOMPARE(int(widget.drop_data.size()), 42);
    QVERIFY(widget.drop_data[0].characters != QString("ABC"));
}

void TestMatrixRain::renewal_after_falling_a_length_below_data()
{
    // The check comes after the move by one row. At length 20 the limit is row 50 + 20 = 70: from
    // 69 the drop reaches 70 and stays, from 70 it reaches 71 and is renewed. At length 40 the
    // limit is row 90.
    QTest::addColumn<double>("position");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("renewed");
    // Height 600: a drop of length 20 leaves the view above row 50 and is
    // renewed only above row 70.
    QTest::newRow("still in view") << 40.0 << 20 << false;
    QTest::newRow("just left the view") << 50.0 << 20 << false;
    QTest::newRow("exactly a length below") << 69.0 << 20 << false;
    QTest::newRow("beyond a length below") << 70.0 << 20 << true;
    QTest::newRow("longer drop falls further") << 70.0 << 40 << false;
    QTest::newRow("longer drop beyond") << 90.0 << 40 << true;
}

void TestMatrixRain::renewal_after_falling_a_length_below()
{
    QFETCH(double, position);
    QFETCH(int, length);
    QFETCH(bool, renewed);
    MatrixRainWidget widget;
    // 10 columns and 50 rows, the height that the rows of the table are worked out for.
    resize_now(widget, QSize(120, 600));
    const QString chars(length, 'Q');
    only_drop(widget, make_drop(position, length, 1.0, chars));
    widget.animate_matrix();
    const auto& drop = widget.drop_data[0];
    if (renewed) {
        QVERIFY(drop.position >= -300 && drop.position <= 0);
        QCOMPARE(drop.position, std::floor(drop.position));
        QVERIFY(drop.length >= 20 && drop.length <= 40);
        // A renewed drop has exactly as many characters as its length, unlike the drops made by a
        // resize, where the two are drawn apart.
        QCOMPARE(int(drop.characters.size()), drop.length);
        QVERIFY(drop.characters != chars);
    } else {
        QCOMPARE(drop.position, position + 1.0);
        QCOMPARE(drop.characters, chars);
    }
    // Every drop moves on each tick, the blank ones too.
    QCOMPARE(widget.drop_data[1].position, -1000.0);
}

void TestMatrixRain::char_color_data()
{
    // Green falls evenly from top to bottom, as 255 x (1 - y / height) with the fraction cut off:
    // 12 of 600 gives 249.9, so 249, and 300 gives 127.5, so 127. Only y = 0 itself is white, and
    // the alpha is 64 throughout.
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("height");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("top edge is white") << 0.0 << 600 << QColor(255, 255, 255, 64);
    QTest::newRow("just below the top is green") << 0.5 << 600 << QColor(0, 254, 0, 64);
    QTest::newRow("one row down") << 12.0 << 600 << QColor(0, 249, 0, 64);
    QTest::newRow("half way truncates") << 300.0 << 600 << QColor(0, 127, 0, 64);
    QTest::newRow("bottom edge is black") << 600.0 << 600 << QColor(0, 0, 0, 64);
    QTest::newRow("small widget") << 6.0 << 12 << QColor(0, 127, 0, 64);
}

void TestMatrixRain::char_color()
{
    QFETCH(double, y);
    QFETCH(int, height);
    QFETCH(QColor, expected);
    QCOMPARE(MatrixRainWidget::char_color(y, height), expected);
}

void TestMatrixRain::visible_chars_skip_outside_and_beyond_count()
{
    MatrixRainWidget widget;
    resize_now(widget, QSize(120, 120));
    // Rows -2 .. 27 by length, but only five characters: rows -2 .. 2.
    only_drop(widget, make_drop(-2, 30, 1, "ABCDE"));
    // The last of the 10 columns, at x = 9 x 12 = 108. Rows 8, 9 and 10 have their baselines at
    // 96, 108 and 120; row 11 would be at 132, below the widget.
    widget.drop_data[9] = make_drop(8, 20, 1, QString(20, 'Z'));  // rows 8 .. 27
    const auto chars = widget.visible_chars();

    QStringList seen;
    // Written as character@x,y so that a failed comparison shows which character is wrong and
    // where. The order counts too: column by column, from top to bottom.
    for (const auto& c : chars)
        seen << QString("%1@%2,%3").arg(c.character).arg(c.baseline.x()).arg(c.baseline.y());
    // Above the top and beyond the character count nothing is drawn; the row
    // exactly on the bottom edge (y = 120) still is.
    const QStringList expected = {"C@0,0",    "D@0,12",    "E@0,24",
                                  "Z@108,96", "Z@108,108", "Z@108,120"};
    QCOMPARE(seen, expected);
    // C sits at y = 0 and is therefore white. D is at 12 of 120, where 255 x 0.9 = 229.5 is cut to
    // 229.
    QCOMPARE(chars.front().color, QColor(255, 255, 255, 64));
    QCOMPARE(chars[1].color, QColor(0, 229, 0, 64));
}

void TestMatrixRain::paint_draws_characters_at_their_baselines()
{
    MatrixRainWidget widget;
    resize_now(widget, QSize(120, 120));
    only_drop(widget, make_drop(2, 30, 1, "MMM"));  // baselines at 24, 36, 48
    const QImage image = render(widget);
    // Covers y from 12 to 48, the height between the top of the first character and the last
    // baseline. The exact count depends on the font, so only a low bound is asked for.
    QVERIFY(painted_pixels(image, QRect(0, 12, 12, 37)) > 20);
    // Nothing below the last character, nor in the other columns.
    QCOMPARE(painted_pixels(image, QRect(0, 52, 120, 68)), 0);
    // Starts at 14 rather than 12, which leaves a glyph two pixels to reach beyond its column.
    QCOMPARE(painted_pixels(image, QRect(14, 0, 106, 120)), 0);
    // Faint green: alpha at most 64, no red.
    for (int y = 0; y < 52; ++y)
        for (int x = 0; x < 12; ++x) {
            // pixel gives the colour with the alpha divided out again, so red can be checked
            // directly. It is 0 because no character of this drop is on the white top edge.
            const QRgb p = image.pixel(x, y);
            QVERIFY(qAlpha(p) <= 64);
            QCOMPARE(qRed(p), 0);
        }
}

void TestMatrixRain::paint_draws_katakana_and_greek()
{
    MatrixRainWidget widget;
    resize_now(widget, QSize(120, 120));
    // The area checked for this column is 14 pixels wide, two more than a column, as these glyphs
    // are broader than the Latin ones.
    only_drop(widget, make_drop(2, 30, 1, "アカサ"));
    // Column 5 starts at x = 5 x 12 = 60, which is where the second area below begins.
    widget.drop_data[5] = make_drop(2, 30, 1, "ωψλ");
    const QImage image = render(widget);
    QVERIFY(painted_pixels(image, QRect(0, 10, 14, 42)) > 20);
    QVERIFY(painted_pixels(image, QRect(60, 10, 12, 42)) > 20);
}

namespace {
// The regions of the paint events a widget receives.
class PaintRegions : public QObject {
public:
    QList<QRegion> regions;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            regions << static_cast<QPaintEvent*>(event)->region();
        // Passes every event on, so the widget still paints as usual while it is being watched.
        return false;
    }
};
}  // namespace

void TestMatrixRain::tick_repaints_only_where_drops_moved()
{
    MatrixRainWidget widget;
    // From here on only the ticks called by hand move the drops; a tick from the timer would add
    // repaints of its own.
    widget.timer->stop();
    // The widget is really shown in this test, so the pending resize arrives by itself and makes
    // 240 / 12 = 20 columns.
    widget.resize(240, 240);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    only_drop(widget, make_drop(2, 30, 1, "MMMM"));
    widget.drop_data[10] = make_drop(5, 30, 0, "WWWW");  // still: no repaint
    PaintRegions paints;
    // Installed after the window is exposed and the drops are in place, so that the full paint of
    // the first showing is not recorded.
    widget.installEventFilter(&paints);
    widget.animate_matrix();
    QTRY_VERIFY(!paints.regions.isEmpty());
    const QRect painted = paints.regions.first().boundingRect();
    // Column 0, rows 2 to 6 (24 .. 72 px) and the glyphs about them.
    QVERIFY2(painted.right() < 40 && painted.top() > 0 && painted.bottom() < 100,
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(painted.x())
                            .arg(painted.y())
                            .arg(painted.width())
                            .arg(painted.height())));
    // A point in the middle of the moved drop. Without it, a repaint of too small an area would
    // pass the limits above.
    QVERIFY(painted.contains(QPoint(4, 40)));
    // Nothing moved: nothing repainted. A marker update afterwards shows
    // what the tick queued, if anything, by arriving with it.
    paints.regions.clear();
    // Both drops with text now have speed 0, as the blank ones do, so the next tick moves nothing.
    widget.drop_data[0].speed = 0;
    widget.animate_matrix();
    const QRect marker(230, 230, 2, 2);
    widget.update(marker);
    QTRY_VERIFY(!paints.regions.isEmpty());
    QCOMPARE(paints.regions.first(), QRegion(marker));
}

void TestMatrixRain::banded_union_covers_what_a_grown_region_does_data()
{
    QTest::addColumn<QList<QRect>>("rects");
    QTest::newRow("none") << QList<QRect>{};
    QTest::newRow("one") << QList<QRect>{{5, 6, 7, 8}};
    QTest::newRow("empty ones skipped") << QList<QRect>{{0, 0, 0, 5}, {3, 3, 4, 4}, {9, 9, 5, 0}};
    // The first rectangle covers x from 0 to 13 and the second starts at 12, so the two overlap in
    // columns 12 and 13 but at different heights.
    QTest::newRow("overlapping columns") << QList<QRect>{{0, 10, 14, 40}, {12, 0, 14, 30}};
    QTest::newRow("touching side by side") << QList<QRect>{{0, 0, 12, 20}, {12, 0, 12, 20}};
    QTest::newRow("touching end to end") << QList<QRect>{{0, 0, 12, 20}, {0, 20, 12, 20}};
    QTest::newRow("one inside another") << QList<QRect>{{0, 0, 40, 40}, {10, 10, 5, 5}};
    QTest::newRow("apart, out of order") << QList<QRect>{{50, 5, 10, 10}, {0, 0, 10, 30}};
    // Drop-like columns: one per 12 pixels, wider than a column, at random rows.
    QRandomGenerator random(7);
    // The generator has a fixed seed, so the five rounds give the same rectangles on every run and
    // a failure can be repeated.
    for (int round = 0; round < 5; ++round) {
        QList<QRect> columns;
        // About one column in three is left out, which makes gaps. The others start 2 pixels early
        // and are 17 wide, so neighbours overlap: the first covers -2 to 14 and the second starts
        // at 10.
        for (int i = 0; i < 40; ++i)
            if (random.bounded(3))
                columns << QRect(i * 12 - 2, random.bounded(-50, 600), 17, random.bounded(1, 500));
        QTest::newRow(qPrintable(QStringLiteral("columns %1").arg(round))) << columns;
    }
}

void TestMatrixRain::banded_union_covers_what_a_grown_region_does()
{
    QFETCH(QList<QRect>, rects);
    // The reference: a region grown one rectangle at a time by Qt itself, which ignores empty
    // rectangles.
    QRegion expected;
    for (const QRect& r : rects)
        expected += r;
    const QRegion region =
        MatrixRainWidget::banded_union(std::vector<QRect>(rects.begin(), rects.end()));
    QCOMPARE(region.boundingRect(), expected.boundingRect());
    // ^ keeps the points that lie in just one of the two regions, so an empty result means that
    // both cover the same points.
    QVERIFY((region ^ expected).isEmpty());
    // Its rectangles as a region keeps them: y-x sorted, apart, none abutting.
    QRegion rebuilt;
    // Growing a region from the result's own rectangles gives Qt's own division into bands.
    // Needless splits would cover the same points, but the count of rectangles would then differ.
    for (const QRect& r : region) {
        QVERIFY(!rebuilt.intersects(r));
        rebuilt += r;
    }
    QCOMPARE(rebuilt.rectCount(), region.rectCount());
}

QTEST_MAIN(TestMatrixRain)
#include "test_matrix_rain.moc"
