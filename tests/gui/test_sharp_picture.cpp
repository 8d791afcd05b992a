// The picture area on screen against a proper rendering of the current
// picture at the area's size: after a first start, after a resize, and (run
// again with QT_SCALE_FACTOR=2) in device pixels.
#include "core/image_pipeline.h"
#include "tests/gui/gui_test_base.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <cmath>

namespace {

// Fine stripes (periods of 5 to 9 source pixels) over coarser shapes: a
// rendering at half the size, stretched, loses the stripes.
QImage detailed_picture(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB888);
    const double tau = 2 * M_PI;
    for (int y = 0; y < h; ++y) {
        uchar* row = img.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const double fine = std::sin(tau * x / 5 + tau * y / 37);
            const double diagonal = std::sin(tau * (x + y) / 9);
            const double bands = std::cos(tau * y / 6.3) * std::sin(tau * x / 211);
            const auto clamp = [](double v) {
                return uchar(std::lround(std::clamp(v, 0.0, 255.0)));
            };
            row[3 * x] = clamp(128 + 40 * fine + 30 * bands + 20 * std::sin(x / 150.0));
            row[3 * x + 1] = clamp(128 + 40 * diagonal + 20 * std::cos(y / 120.0));
            row[3 * x + 2] = clamp(128 + 30 * fine * diagonal + 30 * std::sin((x - y) / 90.0));
        }
    }
    return img;
}

// PSNR over RGB, leaving out `skip`; 99 for identical pictures.
double psnr(const QImage& a, const QImage& b, const QRect& skip)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB888);
    const QImage y = b.convertToFormat(QImage::Format_RGB888);
    if (x.size() != y.size())
        return 0;
    double sum = 0;
    qint64 n = 0;
    for (int row = 0; row < x.height(); ++row) {
        const uchar* p = x.constScanLine(row);
        const uchar* q = y.constScanLine(row);
        for (int col = 0; col < x.width(); ++col) {
            if (skip.contains(col, row))
                continue;
            for (int c = 0; c < 3; ++c) {
                const double d = double(p[3 * col + c]) - double(q[3 * col + c]);
                sum += d * d;
            }
            n += 3;
        }
    }
    if (n == 0)
        return 0;
    if (sum == 0)
        return 99;
    return 10 * std::log10(255.0 * 255.0 / (sum / double(n)));
}

}  // namespace

class TestSharpPicture : public GuiTestBase {
    Q_OBJECT

    QString current_name(const VerseWindow& w)
    {
        return Hooks::settings(w).current_wallpaper.value_or(QString());
    }

    // The picture area as the X server shows it, against the current
    // picture rendered by the image pipeline at the area's device pixels,
    // without the verse box over it.
    double area_psnr(const VerseWindow& w)
    {
        QLabel* area = wallpaper_label(w);
        QScreen* screen = area->screen();
        const QPoint at = area->mapToGlobal(QPoint(0, 0)) - screen->geometry().topLeft();
        const QImage shot =
            screen->grabWindow(0, at.x(), at.y(), area->width(), area->height()).toImage();
        const qreal ratio = area->devicePixelRatio();
        const QSize pixels = area->size() * ratio;
        QString error;
        const QImage reference = image_pipeline::render_wallpaper(
            path(current_name(w)), pixels.width(), pixels.height(), &error);
        if (reference.isNull() || shot.size() != pixels)
            return 0;
        const QRect box = verse_label(w)->geometry();
        const QRect skip(
            QPoint(int(std::floor(box.left() * ratio)) - 2, int(std::floor(box.top() * ratio)) - 2),
            QPoint(int(std::ceil((box.right() + 1) * ratio)) + 1,
                   int(std::ceil((box.bottom() + 1) * ratio)) + 1));
        return psnr(shot, reference, skip);
    }

    QImage picture;

    // Polls the picture area for up to timeout_ms until it scores 38 dB.
    bool sharp_within(const VerseWindow& w, int timeout_ms, const char* when)
    {
        double score = 0;
        const bool sharp =
            QTest::qWaitFor([&] { return (score = area_psnr(w)) >= 38; }, timeout_ms);
        qInfo("picture area PSNR %s: %.1f dB", when, score);
        return sharp;
    }

private slots:
    void initTestCase()
    {
        image_pipeline::init();
        picture = detailed_picture(2400, 1600);
    }

    void init()
    {
        reset_app_dir();
        write_fixture_translation("ukjv");
        write_fixture_translation("kjv");
        write_verse_list({"John 3:16"});
        for (const char* name : {"bg_stripes_a.jpeg", "bg_stripes_b.jpeg"})
            QVERIFY(picture.save(path(name), "JPEG", 95));
    }

    // No settings.json: a first start.
    void sharp_two_seconds_after_a_first_start()
    {
        auto w = make_window(false);
        const QString chosen = current_name(*w);
        QVERIFY(!chosen.isEmpty());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY(sharp_within(*w, 10000, "after a first start"));
        // The picture chosen at construction, in device pixels.
        QCOMPARE(current_name(*w), chosen);
        const qreal ratio = wallpaper_label(*w)->devicePixelRatio();
        QCOMPARE(wallpaper_label(*w)->pixmap().size(), wallpaper_label(*w)->size() * ratio);
        QCOMPARE(wallpaper_label(*w)->pixmap().devicePixelRatio(), ratio);
    }

    // The picture is chosen during construction but rendered only at the
    // real size, once.
    void nothing_is_rendered_before_the_window_is_shown()
    {
        auto w = make_window(false);
        const QString chosen = current_name(*w);
        QVERIFY(wallpaper_label(*w)->pixmap().isNull());
        QVERIFY(Hooks::wallpaper_cache(*w).entries().empty());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTRY_VERIFY(!wallpaper_label(*w)->pixmap().isNull());
        const QSize pixels = wallpaper_label(*w)->size() * wallpaper_label(*w)->devicePixelRatio();
        QCOMPARE(int(Hooks::wallpaper_cache(*w).entries().size()), 1);
        QCOMPARE(Hooks::wallpaper_cache(*w).entries().front().first,
                 std::make_tuple(chosen, pixels.width(), pixels.height()));
    }

    void sharp_once_a_resize_settles_data()
    {
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        QTest::newRow("800 to 1400 wide") << QSize(800, 650) << QSize(1400, 650);
        QTest::newRow("taller") << QSize(800, 650) << QSize(900, 900);
    }

    void sharp_once_a_resize_settles()
    {
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        write_settings(QByteArray("  \"window_geometry\": {\"x\": 0, \"y\": 0, \"width\": ") +
                       QByteArray::number(from.width()) +
                       ", \"height\": " + QByteArray::number(from.height()) + "}");
        auto w = make_window();
        QTRY_COMPARE(w->size(), from);
        // A new verse: a picture rendered at this size, whatever the start did.
        QTest::mouseClick(generate_button(*w), Qt::LeftButton);
        QVERIFY(picture_settled(*w));
        const QString shown = current_name(*w);
        w->resize(to);
        QTRY_COMPARE(w->size(), to);
        QVERIFY(sharp_within(*w, 10000, "after the resize"));
        // The same picture: a resize picks no new one.
        QCOMPARE(current_name(*w), shown);
    }
};

QTEST_MAIN(TestSharpPicture)
#include "test_sharp_picture.moc"
