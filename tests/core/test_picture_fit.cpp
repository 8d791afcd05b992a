// Picture fit: where each fit puts a picture of known proportions, and what
// the rendered area shows (through the pipeline's own renderer).
#include "core/image_pipeline.h"
#include "core/picture_fit.h"
#include "core/preferences_keys.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

#include <sys/stat.h>

namespace pf = picture_fit;
using Fit = pf::Fit;
Q_DECLARE_METATYPE(Fit)

namespace {

const QSize AREA(800, 650);

QImage blank(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB888);
    image.fill(colour);
    return image;
}

// The pipeline's renderer over a file, as the picture area would call it.
pf::Renderer renderer_of(const QString& path)
{
    return [path](QSize size) {
        QString error;
        return image_pipeline::render_wallpaper(path, size.width(), size.height(), &error);
    };
}

bool near(QColor got, QColor want, int tolerance)
{
    return std::abs(got.red() - want.red()) <= tolerance &&
           std::abs(got.green() - want.green()) <= tolerance &&
           std::abs(got.blue() - want.blue()) <= tolerance;
}

QByteArray describe(QColor c)
{
    return QByteArray::number(c.red()) + "," + QByteArray::number(c.green()) + "," +
           QByteArray::number(c.blue());
}

}  // namespace

class TestPictureFit : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;

    QString save(const QImage& image, const char* name)
    {
        const QString path = tmp.filePath(QLatin1String(name));
        if (!image.save(path, nullptr, 95))
            qFatal("cannot write %s", name);
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(tmp.isValid());
        image_pipeline::init();
    }

    void geometry_data()
    {
        QTest::addColumn<Fit>("fit");
        QTest::addColumn<QSize>("source");
        // What ought to show, in the picture's pixels, and where it lands.
        QTest::addColumn<QRectF>("crop");
        QTest::addColumn<QRect>("destination");

        const QSize wide(1920, 1080), classic(1024, 768), tall(1080, 1920), square(1000, 1000);
        const QRect whole(QPoint(0, 0), AREA);
        // Stretch: all of the picture over all of the area, whatever its shape.
        for (const QSize& source : {wide, classic, tall, square})
            QTest::addRow("stretch %dx%d", source.width(), source.height())
                << Fit::Stretch << source << QRectF(QPointF(0, 0), QSizeF(source)) << whole;

        // Fill: the centre with the area's proportions, over all of the area.
        // 16:9 keeps its height and 1080 * 800 / 650 of its width.
        const double wide_w = 1080.0 * 800 / 650;
        QTest::newRow("fill 16:9")
            << Fit::Fill << wide << QRectF((1920 - wide_w) / 2, 0, wide_w, 1080) << whole;
        const double classic_w = 768.0 * 800 / 650;
        QTest::newRow("fill 4:3") << Fit::Fill << classic
                                  << QRectF((1024 - classic_w) / 2, 0, classic_w, 768) << whole;
        const double tall_h = 1080.0 * 650 / 800;
        QTest::newRow("fill tall")
            << Fit::Fill << tall << QRectF(0, (1920 - tall_h) / 2, 1080, tall_h) << whole;
        QTest::newRow("fill square")
            << Fit::Fill << square << QRectF(0, 93.75, 1000, 812.5) << whole;

        // Fit: all of the picture, as large as fits, centred; the rest is padding.
        const QRectF all_wide(0, 0, 1920, 1080);
        QTest::newRow("fit 16:9") << Fit::Fit << wide << all_wide << QRect(0, 100, 800, 450);
        QTest::newRow("fit 4:3") << Fit::Fit << classic << QRectF(0, 0, 1024, 768)
                                 << QRect(0, 25, 800, 600);
        // 1080 * 650 / 1920 = 365.6 columns, 434 left over, 217 on each side.
        QTest::newRow("fit tall") << Fit::Fit << tall << QRectF(0, 0, 1080, 1920)
                                  << QRect(217, 0, 366, 650);
        QTest::newRow("fit square")
            << Fit::Fit << square << QRectF(0, 0, 1000, 1000) << QRect(75, 0, 650, 650);
        QTest::newRow("fit same shape")
            << Fit::Fit << QSize(1600, 1300) << QRectF(0, 0, 1600, 1300) << whole;

        // A panorama would be cropped to a sliver, from a rendering 16 times the
        // area: it is fitted instead.
        QTest::newRow("fill panorama")
            << Fit::Fill << QSize(10000, 500) << QRectF(0, 0, 10000, 500) << QRect(0, 305, 800, 40);
    }

    void geometry()
    {
        QFETCH(Fit, fit);
        QFETCH(QSize, source);
        QFETCH(QRectF, crop);
        QFETCH(QRect, destination);

        const pf::Geometry g = pf::geometry(fit, source, AREA);
        QCOMPARE(g.destination, destination);
        // Whole output pixels: the crop is right to within one of the picture's.
        const double pixel = std::max(double(source.width()) / AREA.width(),
                                      double(source.height()) / AREA.height());
        for (auto [got, want] : {std::pair{g.source_crop.left(), crop.left()},
                                 {g.source_crop.top(), crop.top()},
                                 {g.source_crop.right(), crop.right()},
                                 {g.source_crop.bottom(), crop.bottom()}})
            QVERIFY2(std::abs(got - want) <= pixel,
                     qPrintable(QStringLiteral("crop edge %1, expected %2").arg(got).arg(want)));
        QVERIFY(QRectF(QPointF(0, 0), QSizeF(source))
                    .adjusted(-1e-9, -1e-9, 1e-9, 1e-9)
                    .contains(g.source_crop));

        // The rendering the crop is cut from holds the destination, and the
        // crop is that part of it.
        QVERIFY(QRect(QPoint(0, 0), g.scaled).contains(QRect(g.scaled_offset, destination.size())));
        const double sx = double(g.scaled.width()) / source.width();
        const double sy = double(g.scaled.height()) / source.height();
        QVERIFY(std::abs(g.source_crop.left() * sx - g.scaled_offset.x()) < 1e-6);
        QVERIFY(std::abs(g.source_crop.top() * sy - g.scaled_offset.y()) < 1e-6);
        QVERIFY(std::abs(g.source_crop.width() * sx - destination.width()) < 1e-6);
        QVERIFY(std::abs(g.source_crop.height() * sy - destination.height()) < 1e-6);
    }

    void degenerate_sizes_stretch()
    {
        for (const QSize& source : {QSize(), QSize(0, 10), QSize(10, -1)}) {
            const pf::Geometry g = pf::geometry(Fit::Fit, source, AREA);
            QCOMPARE(g.destination, QRect(QPoint(0, 0), AREA));
            QCOMPARE(g.scaled, AREA);
        }
        // A one-pixel line still gets a pixel.
        QCOMPARE(pf::geometry(Fit::Fit, QSize(100000, 1), AREA).destination.height(), 1);
    }

    void fill_shows_the_centre()
    {
        // 16:9 with red and blue sides outside the crop, and a white stripe
        // down the middle.
        QImage picture = blank(QSize(1600, 900), QColor(0, 160, 0));
        QPainter p(&picture);
        p.fillRect(0, 0, 200, 900, Qt::red);
        p.fillRect(1400, 0, 200, 900, Qt::blue);
        p.fillRect(790, 0, 20, 900, Qt::white);
        p.end();
        const QString path = save(picture, "wide.jpg");

        const QImage filled = pf::render(Fit::Fill, pf::stored_size(path), AREA, renderer_of(path));
        QCOMPARE(filled.size(), AREA);
        for (int x : {0, 5, 200, 600, 794, 799})
            QVERIFY2(
                near(filled.pixelColor(x, 325), QColor(0, 160, 0), 8),
                QByteArray(describe(filled.pixelColor(x, 325)) + " at x " + QByteArray::number(x))
                    .constData());
        // The stripe is 20 * 650 / 900 = 14 pixels wide, at the centre.
        QVERIFY(near(filled.pixelColor(400, 10), Qt::white, 8));
        QVERIFY(near(filled.pixelColor(396, 640), Qt::white, 16));
        QVERIFY(near(filled.pixelColor(386, 325), QColor(0, 160, 0), 16));
        QVERIFY(near(filled.pixelColor(413, 325), QColor(0, 160, 0), 16));

        // Stretch shows the sides.
        const QImage stretched = pf::render(Fit::Stretch, QSize(), AREA, renderer_of(path));
        QCOMPARE(stretched.size(), AREA);
        QVERIFY(near(stretched.pixelColor(2, 325), Qt::red, 8));
        QVERIFY(near(stretched.pixelColor(797, 325), Qt::blue, 8));
    }

    void fit_pads_with_the_pictures_own_colours_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<bool>("halves_across");  // top and bottom halves
        QTest::addColumn<QPoint>("first_pad");
        QTest::addColumn<QPoint>("second_pad");
        QTest::addColumn<QPoint>("inside");
        // 16:9: bands of 100 rows above and below, near the top's and bottom's colour.
        QTest::newRow("wide") << QSize(1600, 900) << true << QPoint(400, 40) << QPoint(400, 610)
                              << QPoint(400, 110);
        // Tall: 217 columns each side, near the left's and right's colour.
        QTest::newRow("tall") << QSize(900, 1600) << false << QPoint(60, 325) << QPoint(740, 325)
                              << QPoint(222, 325);
    }

    void fit_pads_with_the_pictures_own_colours()
    {
        QFETCH(QSize, source);
        QFETCH(bool, halves_across);
        QFETCH(QPoint, first_pad);
        QFETCH(QPoint, second_pad);
        QFETCH(QPoint, inside);
        const QColor first(30, 190, 40), second(200, 20, 190);
        QImage picture = blank(source, first);
        QPainter p(&picture);
        if (halves_across)
            p.fillRect(0, source.height() / 2, source.width(), source.height() / 2, second);
        else
            p.fillRect(source.width() / 2, 0, source.width() / 2, source.height(), second);
        p.end();
        const QString path = save(picture, "halves.jpg");

        const QImage fitted = pf::render(Fit::Fit, pf::stored_size(path), AREA, renderer_of(path));
        QCOMPARE(fitted.size(), AREA);
        QVERIFY2(near(fitted.pixelColor(inside), first, 12),
                 describe(fitted.pixelColor(inside)).constData());
        // Blurred, so not the exact colour, but clearly the near half's.
        QVERIFY2(near(fitted.pixelColor(first_pad), first, 40),
                 describe(fitted.pixelColor(first_pad)).constData());
        QVERIFY2(near(fitted.pixelColor(second_pad), second, 40),
                 describe(fitted.pixelColor(second_pad)).constData());
    }

    void fit_padding_is_blurred()
    {
        // Black and white stripes 60 pixels wide: blurred, only their mean is left.
        QImage stripes(QSize(1600, 900), QImage::Format_RGB888);
        for (int y = 0; y < stripes.height(); ++y)
            for (int x = 0; x < stripes.width(); ++x)
                stripes.setPixelColor(x, y, (x / 60) % 2 ? Qt::white : Qt::black);
        const QImage padding = pf::blurred_cover(stripes, AREA);
        QCOMPARE(padding.size(), AREA);
        for (int x = 80; x < AREA.width() - 80; x += 37)
            QVERIFY2(near(padding.pixelColor(x, 50), QColor(128, 128, 128), 24),
                     describe(padding.pixelColor(x, 50)).constData());
    }

    void a_failed_render_gives_nothing()
    {
        const pf::Renderer failing = [](QSize) { return QImage(); };
        for (Fit fit : {Fit::Stretch, Fit::Fill, Fit::Fit})
            QVERIFY(pf::render(fit, QSize(1600, 900), AREA, failing).isNull());
    }

    void each_fit_asks_for_the_size_it_needs()
    {
        QList<QSize> asked;
        const pf::Renderer record = [&](QSize size) {
            asked << size;
            return blank(size, Qt::gray);
        };
        for (Fit fit : {Fit::Stretch, Fit::Fill, Fit::Fit})
            QCOMPARE(pf::render(fit, QSize(1920, 1080), AREA, record).size(), AREA);
        // An unknown picture size is stretched.
        QCOMPARE(pf::render(Fit::Fill, QSize(), AREA, record).size(), AREA);
        QCOMPARE(asked, (QList<QSize>{AREA, QSize(1156, 650), QSize(800, 450), AREA}));
    }

    void stored_size_reads_the_header()
    {
        QCOMPARE(pf::stored_size(save(blank(QSize(321, 123), Qt::red), "a.jpg")), QSize(321, 123));
        QCOMPARE(pf::stored_size(save(blank(QSize(50, 70), Qt::red), "a.png")), QSize(50, 70));

        // The three kinds of WebP header, made by hand: the sizes sit at fixed places.
        auto webp = [&](const char* name, const char* chunk, QByteArray body) {
            QByteArray bytes = QByteArray("RIFF") + QByteArray(4, '\0') + "WEBP" + chunk +
                               QByteArray(4, '\0') + body + QByteArray(16, '\0');
            const QString path = tmp.filePath(QLatin1String(name));
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                qFatal("cannot write %s", name);
            return path;
        };
        // Canvas 3000 x 2000, stored less one, 24 bits each.
        const int w = 3000 - 1, h = 2000 - 1;
        QCOMPARE(pf::stored_size(webp("x.webp", "VP8X",
                                      QByteArray(4, '\0') + char(w & 255) + char(w >> 8) + '\0' +
                                          char(h & 255) + char(h >> 8) + '\0')),
                 QSize(3000, 2000));
        // Lossless: 14 bits each, less one, after the 0x2f signature.
        const quint32 bits = quint32(640 - 1) | quint32(480 - 1) << 14;
        QCOMPARE(pf::stored_size(webp("l.webp", "VP8L",
                                      QByteArray(1, '\x2f') + char(bits & 255) +
                                          char((bits >> 8) & 255) + char((bits >> 16) & 255) +
                                          char(bits >> 24))),
                 QSize(640, 480));
        // Lossy: after the frame tag and the start code, 14 bits each.
        QCOMPARE(pf::stored_size(webp("y.webp", "VP8 ",
                                      QByteArray(3, '\0') + "\x9d\x01\x2a" + char(800 & 255) +
                                          char(800 >> 8) + char(600 & 255) + char(600 >> 8))),
                 QSize(800, 600));

        // Not a picture, missing, or not a regular file: no size, and no wait.
        QFile text(tmp.filePath("notes.jpg"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture at all, but long enough to read a header from");
        text.close();
        QCOMPARE(pf::stored_size(text.fileName()), QSize());
        QCOMPARE(pf::stored_size(tmp.filePath("missing.png")), QSize());
        const QString fifo = tmp.filePath("fifo.jpg");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QCOMPARE(pf::stored_size(fifo), QSize());
        QCOMPARE(pf::stored_size(tmp.path()), QSize());
    }

    void names_and_cache_keys()
    {
        for (Fit fit : {Fit::Stretch, Fit::Fill, Fit::Fit})
            QCOMPARE(pf::from_name(pf::name(fit)), std::optional<Fit>(fit));
        // Spelled as preferences.json stores the fit and Settings shows it.
        const QStringList stored = preferences_keys::PICTURE_FIT.choice_list();
        QCOMPARE(stored, QStringList({"Stretch", "Fill", "Fit"}));
        for (const QString& choice : stored)
            QCOMPARE(pf::name(*pf::from_name(choice)), choice);
        QCOMPARE(pf::from_name("fill"), std::nullopt);
        QCOMPARE(pf::from_name(""), std::nullopt);

        // Stretch keeps the key renderings always had; each fit has its own.
        const WallpaperCache::Key plain{"bg_a.jpeg", 800, 650};
        QCOMPARE(pf::cache_key("bg_a.jpeg", AREA, Fit::Stretch), plain);
        const auto fill = pf::cache_key("bg_a.jpeg", AREA, Fit::Fill);
        const auto fit = pf::cache_key("bg_a.jpeg", AREA, Fit::Fit);
        QVERIFY(fill != plain && fit != plain && fill != fit);
        QCOMPARE(std::get<1>(fill), 800);
        QCOMPARE(std::get<2>(fit), 650);
        QVERIFY(pf::cache_key("bg_a.jpeg", QSize(800, 651), Fit::Fill) != fill);
        QVERIFY(pf::cache_key("bg_b.jpeg", AREA, Fit::Fill) != fill);
    }
};

QTEST_GUILESS_MAIN(TestPictureFit)
#include "test_picture_fit.moc"
