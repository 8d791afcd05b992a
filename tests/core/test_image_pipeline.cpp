// libvips before Qt: Qt's macros break its headers. The fixtures are drawn
// with libvips here rather than committed.
#include <vips/vips8>

#include "core/image_pipeline.h"
#include "tests/common/files.h"
#include "tests/common/jpeg_tables.h"
#include "tests/common/no_hang.h"
#include "tests/common/stderr_capture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define NALEMI_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NALEMI_ASAN 1
#endif
#endif
#ifndef NALEMI_ASAN
#define NALEMI_ASAN 0
#endif

using vips::VImage;
namespace ip = image_pipeline;

namespace {

QList<int> as_list(const jpeg_tables::Table& t) { return QList<int>(t.begin(), t.end()); }

VImage two_halves(int w, int h)
{
    // Left half red, right half blue.
    VImage x = VImage::xyz(w, h).extract_band(0);
    return (x < w / 2)
        .ifthenelse(std::vector<double>{255, 0, 0}, std::vector<double>{0, 0, 255})
        .cast(VIPS_FORMAT_UCHAR)
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// Photo-like texture: smoothed noise over a gradient, so resampling errors show.
VImage textured(int w, int h)
{
    std::vector<VImage> bands;
    for (int b = 0; b < 3; ++b)
        bands.push_back(
            VImage::gaussnoise(w, h, VImage::option()->set("sigma", 60.0)->set("mean", 128.0))
                .gaussblur(0.7));
    VImage x = VImage::xyz(w, h).extract_band(0);
    VImage noise = VImage::bandjoin(bands);
    return (noise * 0.7 + x * (80.0 / w))
        .cast(VIPS_FORMAT_UCHAR)
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

void save_jpeg(const VImage& image, const QString& path)
{
    image.jpegsave(QFile::encodeName(path).constData(), VImage::option()->set("Q", 90));
}

double psnr(const QImage& a, const VImage& b)
{
    size_t n = 0;
    auto* px = static_cast<unsigned char*>(b.write_to_memory(&n));
    double sum = 0;
    const int row = a.width() * 3;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* p = a.constScanLine(y);
        const unsigned char* q = px + size_t(y) * row;
        for (int i = 0; i < row; ++i)
            sum += double(p[i] - q[i]) * (p[i] - q[i]);
    }
    g_free(px);
    const double mse = sum / (double(row) * a.height());
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

QImage flat_capture(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QString write_logo(const QString& dir, int w, int h, QColor colour, const char* name = "logo.png")
{
    QImage logo(w, h, QImage::Format_ARGB32);
    logo.fill(colour);
    const QString path = dir + QLatin1Char('/') + QLatin1String(name);
    if (!logo.save(path, "PNG"))
        return {};
    return path;
}

bool near(QRgb a, QRgb b, int tolerance = 6)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

}  // namespace

class TestImagePipeline : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    QString file(const char* name) const { return tmp.filePath(QLatin1String(name)); }

private slots:
    void initTestCase()
    {
        ip::init();
        QVERIFY(tmp.isValid());
    }

    // The optional modules cost a third of the library's start-up and none
    // is used; the environment is left as it was found.
    void library_starts_without_its_modules()
    {
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        QVERIFY(mapped.contains("libvips"));
        QVERIFY2(!mapped.contains("vips-modules"), mapped.constData());
        QVERIFY(!qEnvironmentVariableIsSet("VIPSHOME"));
        QCOMPARE(vips_concurrency_get(), 1);
    }

    // --- wallpaper ---------------------------------------------------------

    void wallpaper_size_and_content_data()
    {
        QTest::addColumn<int>("source_w");
        QTest::addColumn<int>("source_h");
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::newRow("shrink on load") << 1600 << 1200 << 190 << 130;
        QTest::newRow("plain reduce") << 300 << 200 << 190 << 130;
        QTest::newRow("enlarge both") << 60 << 40 << 250 << 170;
        QTest::newRow("shrink one, enlarge the other") << 400 << 40 << 150 << 120;
        QTest::newRow("odd row length") << 300 << 200 << 101 << 33;
    }
    void wallpaper_size_and_content()
    {
        QFETCH(int, source_w);
        QFETCH(int, source_h);
        QFETCH(int, w);
        QFETCH(int, h);
        const QString path = file("halves.jpeg");
        save_jpeg(two_halves(source_w, source_h), path);
        QString error;
        const QImage image = ip::render_wallpaper(path, w, h, &error);
        QVERIFY2(!image.isNull(), qPrintable(error));
        QCOMPARE(image.size(), QSize(w, h));
        QCOMPARE(image.format(), QImage::Format_RGB888);
        // Stretched, not cropped or letterboxed: both halves reach the edges.
        for (int y : {0, h / 2, h - 1}) {
            QVERIFY(near(image.pixel(1, y), qRgb(255, 0, 0), 20));
            QVERIFY(near(image.pixel(w - 2, y), qRgb(0, 0, 255), 20));
        }
    }

    void wallpaper_ignores_exif_orientation()
    {
        VImage oriented = two_halves(400, 200).copy();
        oriented.set("orientation", 6);
        const QString path = file("rotated.jpeg");
        save_jpeg(oriented, path);
        // The fixture really carries the tag: a loader that honours it turns it.
        VImage turned = VImage::jpegload(QFile::encodeName(path).constData(),
                                         VImage::option()->set("autorotate", true));
        QCOMPARE(turned.width(), 200);

        QString error;
        const QImage image = ip::render_wallpaper(path, 80, 60, &error);
        QVERIFY2(!image.isNull(), qPrintable(error));
        QVERIFY(near(image.pixel(2, 2), qRgb(255, 0, 0), 20));
        QVERIFY(near(image.pixel(2, 57), qRgb(255, 0, 0), 20));
        QVERIFY(near(image.pixel(77, 2), qRgb(0, 0, 255), 20));
    }

    void wallpaper_greyscale_and_cmyk_become_rgb()
    {
        const QString grey_path = file("grey.jpeg");
        save_jpeg((VImage::black(300, 200) + 100)
                      .cast(VIPS_FORMAT_UCHAR)
                      .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_B_W)),
                  grey_path);
        QString error;
        const QImage grey = ip::render_wallpaper(grey_path, 64, 48, &error);
        QVERIFY2(!grey.isNull(), qPrintable(error));
        QCOMPARE(grey.format(), QImage::Format_RGB888);
        QVERIFY(near(grey.pixel(30, 20), qRgb(100, 100, 100), 3));

        // Full cyan ink only.
        const QString cmyk_path = file("cmyk.jpeg");
        save_jpeg(VImage::black(300, 200, VImage::option()->set("bands", 4))
                      .linear({1, 1, 1, 1}, {255, 0, 0, 0})
                      .cast(VIPS_FORMAT_UCHAR)
                      .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_CMYK)),
                  cmyk_path);
        QCOMPARE(VImage::jpegload(QFile::encodeName(cmyk_path).constData()).bands(), 4);
        const QImage cmyk = ip::render_wallpaper(cmyk_path, 64, 48, &error);
        QVERIFY2(!cmyk.isNull(), qPrintable(error));
        QCOMPARE(cmyk.format(), QImage::Format_RGB888);
        const QRgb c = cmyk.pixel(30, 20);
        QVERIFY2(qRed(c) < 80 && qBlue(c) > 180 && qGreen(c) > 100,
                 qPrintable(QStringLiteral("cyan came out as %1,%2,%3")
                                .arg(qRed(c))
                                .arg(qGreen(c))
                                .arg(qBlue(c))));
    }

    void wallpaper_matches_full_resolution_lanczos_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::newRow("784x592") << 784 << 592;
        QTest::newRow("1000x500") << 1000 << 500;
        QTest::newRow("400x300") << 400 << 300;
    }
    void wallpaper_matches_full_resolution_lanczos()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        const QString path = file("photo.jpeg");
        if (!QFile::exists(path))
            save_jpeg(textured(3200, 2400), path);
        QString error;
        const QImage fast = ip::render_wallpaper(path, w, h, &error);
        QVERIFY2(!fast.isNull(), qPrintable(error));
        VImage full = VImage::jpegload(QFile::encodeName(path).constData());
        VImage reference = full.reduce(double(full.width()) / w, double(full.height()) / h,
                                       VImage::option()->set("kernel", VIPS_KERNEL_LANCZOS3));
        QCOMPARE(reference.width(), w);
        const double db = psnr(fast, reference);
        QVERIFY2(db >= 40.0, qPrintable(QStringLiteral("PSNR %1 dB").arg(db)));
    }

    void wallpaper_refuses_bad_files_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason_part");

        VImage source = textured(300, 200);
        void* buf = nullptr;
        size_t len = 0;
        source.write_to_buffer(".jpg", &buf, &len);
        const QByteArray jpeg(static_cast<const char*>(buf), qsizetype(len));
        g_free(buf);
        source.write_to_buffer(".png", &buf, &len);
        const QByteArray png(static_cast<const char*>(buf), qsizetype(len));
        g_free(buf);

        // A valid file whose frame header claims 20000 x 20000.
        QByteArray bomb = jpeg;
        const int sof = bomb.indexOf("\xff\xc0");
        QVERIFY(sof > 0);
        bomb[sof + 5] = char(0x4e);
        bomb[sof + 6] = char(0x20);
        bomb[sof + 7] = char(0x4e);
        bomb[sof + 8] = char(0x20);

        QTest::newRow("zero bytes") << QByteArray() << QString();
        QTest::newRow("truncated") << jpeg.left(jpeg.size() / 2) << QStringLiteral("Premature end");
        QTest::newRow("text") << QByteArray("not a picture at all\n") << QString();
        QTest::newRow("png named .jpeg") << png << QString();
        QTest::newRow("header over 100 megapixels") << bomb << QStringLiteral("100 megapixels");
    }
    void wallpaper_refuses_bad_files()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason_part);
        const QString path = file("bad.jpeg");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        QString error;
        StderrCapture err;
        const QImage image = ip::render_wallpaper(path, 320, 200, &error);
        // The reason reaches the caller, and nothing else is printed.
        QCOMPARE(err.finish(), QString());
        QVERIFY(image.isNull());
        QVERIFY(!error.isEmpty());
        QVERIFY2(!error.contains('\n'), qPrintable(error));
        if (!reason_part.isEmpty())
            QVERIFY2(error.contains(reason_part), qPrintable(error));
        // Nothing left behind to be glued onto the next failure's reason.
        QCOMPARE(QString::fromUtf8(vips_error_buffer()), QString());
    }

    // A FIFO among the pictures held the window up for good.
    void wallpaper_refuses_a_fifo()
    {
        const QString path = file("bg_fifo.jpeg");
        QFile::remove(path);
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        QString error;
        QImage image;
        {
            no_hang::FifoRelease release(path);
            image = ip::render_wallpaper(path, 320, 200, &error);
            QVERIFY2(!release.released(), "the picture's FIFO was waited on");
        }
        QVERIFY(image.isNull());
        QCOMPARE(error, QString("not a regular file"));
    }

    void wallpaper_missing_file_and_bad_size()
    {
        QString error;
        QVERIFY(ip::render_wallpaper(file("absent.jpeg"), 100, 100, &error).isNull());
        QVERIFY(!error.isEmpty());
        const QString path = file("ok.jpeg");
        save_jpeg(two_halves(100, 100), path);
        error.clear();
        QVERIFY(ip::render_wallpaper(path, 0, 100, &error).isNull());
        QVERIFY(!error.isEmpty());
    }

    // Lanczos3 is symmetric and its weights sum to one, so enlarging a linear
    // ramp must give the ramp back, sampled at the output pixel centres.
    void enlarging_keeps_a_ramp_data()
    {
        QTest::addColumn<bool>("horizontal");
        QTest::newRow("width") << true;
        QTest::newRow("height") << false;
    }
    void enlarging_keeps_a_ramp()
    {
        QFETCH(bool, horizontal);
        const int n = 64, scale = 4;
        QImage ramp(horizontal ? n : 8, horizontal ? 8 : n, QImage::Format_RGB32);
        for (int y = 0; y < ramp.height(); ++y)
            for (int x = 0; x < ramp.width(); ++x) {
                const int v = 40 + 2 * (horizontal ? x : y);
                ramp.setPixel(x, y, qRgb(v, v, 255 - v));
            }
        const QSize target = horizontal ? QSize(n * scale, 8) : QSize(8, n * scale);
        const ip::Screenshot shot =
            ip::compose_screenshot(ramp, target, QString(), QString(), nullptr);
        const QImage out = shot.to_qimage();
        QCOMPARE(out.size(), target);
        for (int o = 4 * scale; o < (n - 4) * scale; ++o) {
            const double centre = (o + 0.5) / scale - 0.5;
            const double expected = 40 + 2 * centre;
            const QRgb px = horizontal ? out.pixel(o, 4) : out.pixel(4, o);
            QVERIFY2(
                std::abs(qRed(px) - expected) <= 1.0,
                qPrintable(
                    QStringLiteral("at %1: %2, expected %3").arg(o).arg(qRed(px)).arg(expected)));
            QVERIFY(std::abs(qBlue(px) - (255 - expected)) <= 1.0);
        }
    }

    // --- screenshot geometry -----------------------------------------------

    void parse_resolution_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QSize>("size");
        QTest::newRow("with label") << "1024x768 (XGA)" << true << QSize(1024, 768);
        QTest::newRow("bare") << "3840x2160" << true << QSize(3840, 2160);
        QTest::newRow("zero width still parses") << "0x768" << true << QSize(0, 768);
        QTest::newRow("three parts") << "10x20x30" << false << QSize();
        QTest::newRow("words") << "Full HD" << false << QSize();
        QTest::newRow("empty") << "" << false << QSize();
        QTest::newRow("space before x") << "1024 x768" << false << QSize();
        QTest::newRow("upper-case X") << "1024X768" << false << QSize();
        QTest::newRow("not a number") << "1024xabc (XGA)" << false << QSize();
    }
    void parse_resolution()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QSize, size);
        const std::optional<QSize> parsed = ip::parse_resolution(text);
        QCOMPARE(parsed.has_value(), valid);
        if (valid)
            QCOMPARE(*parsed, size);
    }

    void logo_fit_and_place_data()
    {
        QTest::addColumn<QSize>("logo");
        QTest::addColumn<QSize>("shot");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QSize>("fitted");
        QTest::addColumn<QPoint>("at");
        const QSize xga(1024, 768);
        QTest::newRow("square by height, Bottom Right")
            << QSize(400, 400) << xga << "Bottom Right" << QSize(115, 115) << QPoint(879, 623);
        QTest::newRow("square by height, Center")
            << QSize(400, 400) << xga << "Center" << QSize(115, 115) << QPoint(454, 326);
        QTest::newRow("wide by width")
            << QSize(600, 200) << xga << "Bottom Right" << QSize(153, 51) << QPoint(841, 687);
        QTest::newRow("small kept, Top Left")
            << QSize(100, 80) << xga << "Top Left" << QSize(100, 80) << QPoint(30, 30);
        QTest::newRow("small kept, Bottom Right")
            << QSize(100, 80) << xga << "Bottom Right" << QSize(100, 80) << QPoint(894, 658);
        QTest::newRow("small kept, Top Right")
            << QSize(100, 80) << xga << "Top Right" << QSize(100, 80) << QPoint(894, 30);
        QTest::newRow("small kept, Bottom Left")
            << QSize(100, 80) << xga << "Bottom Left" << QSize(100, 80) << QPoint(30, 658);
        QTest::newRow("unknown position is Bottom Right")
            << QSize(100, 80) << xga << "Middle" << QSize(100, 80) << QPoint(894, 658);
        QTest::newRow("thin to zero height")
            << QSize(900, 5) << xga << "Bottom Right" << QSize(153, 0) << QPoint(841, 738);
        QTest::newRow("fitted side follows orientation")
            << QSize(160, 150) << xga << "Top Left" << QSize(153, 143) << QPoint(30, 30);
        QTest::newRow("tall by height") << QSize(100, 400) << QSize(3840, 2160) << "Bottom Right"
                                        << QSize(81, 324) << QPoint(3729, 1806);
        QTest::newRow("Center rounds down")
            << QSize(101, 81) << QSize(1024, 768) << "Center" << QSize(101, 81) << QPoint(461, 343);
        QTest::newRow("Center of a logo wider than the shot")
            << QSize(161, 150) << QSize(1024, 101) << "Center" << QSize(153, 142)
            << QPoint(435, -21);
    }
    void logo_fit_and_place()
    {
        QFETCH(QSize, logo);
        QFETCH(QSize, shot);
        QFETCH(QString, position);
        QFETCH(QSize, fitted);
        QFETCH(QPoint, at);
        const QSize got = ip::fit_logo_size(logo, shot);
        QCOMPARE(got, fitted);
        QCOMPARE(ip::logo_position(position, got, shot), at);
    }

    // --- compose -----------------------------------------------------------

    void compose_target_size_data()
    {
        QTest::addColumn<QString>("resolution");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("stretched to Full HD") << "1920x1080 (Full HD)" << QSize(1920, 1080);
        QTest::newRow("unreadable") << "big" << QSize(1024, 768);
        QTest::newRow("zero width") << "0x768" << QSize(1024, 768);
        QTest::newRow("negative") << "-5x768" << QSize(1024, 768);
        QTest::newRow("absurdly large") << "60000x60000" << QSize(1024, 768);
        QTest::newRow("smaller than the capture") << "300x200" << QSize(300, 200);
    }
    void compose_target_size()
    {
        QFETCH(QString, resolution);
        QFETCH(QSize, expected);
        const QImage capture = flat_capture(900, 600, QColor(10, 200, 30));
        QString logo_error;
        const ip::Screenshot shot = ip::compose_screenshot(
            capture, ip::parse_resolution(resolution), QString(), "Bottom Right", &logo_error);
        QVERIFY(!shot.is_null());
        QCOMPARE(shot.size(), expected);
        QCOMPARE(shot.bands(), 3);
        QVERIFY(logo_error.isEmpty());
        // A flat picture stays flat: the weights of every output pixel sum to one.
        const QImage out = shot.to_qimage();
        for (QPoint p : {QPoint(0, 0), QPoint(expected.width() / 2, expected.height() / 3),
                         QPoint(expected.width() - 1, expected.height() - 1)})
            QVERIFY(near(out.pixel(p), qRgb(10, 200, 30), 1));
    }

    void compose_null_capture()
    {
        const ip::Screenshot shot =
            ip::compose_screenshot(QImage(), QSize(100, 100), QString(), QString(), nullptr);
        QVERIFY(shot.is_null());
        QString error;
        QVERIFY(!ip::save_screenshot(shot, file("null.png"), true, &error));
        QVERIFY(!QFile::exists(file("null.png")));
    }

    void compose_pastes_logo_through_alpha()
    {
        const QImage capture = flat_capture(400, 300, QColor(100, 100, 100));
        // 100x80 on 1024x768 fits; half-transparent red.
        const QString logo = write_logo(tmp.path(), 100, 80, QColor(255, 0, 0, 128));
        QString logo_error;
        const ip::Screenshot shot =
            ip::compose_screenshot(capture, QSize(1024, 768), logo, "Top Left", &logo_error);
        QVERIFY2(logo_error.isEmpty(), qPrintable(logo_error));
        QCOMPARE(shot.bands(), 4);
        const QImage out = shot.to_qimage();
        QVERIFY(out.hasAlphaChannel());
        QVERIFY(near(out.pixel(30, 30), qRgb(178, 50, 50), 2));
        QVERIFY(near(out.pixel(129, 109), qRgb(178, 50, 50), 2));
        QCOMPARE(qAlpha(out.pixel(30, 30)), 255);
        QVERIFY(near(out.pixel(29, 29), qRgb(100, 100, 100), 1));
        QVERIFY(near(out.pixel(130, 110), qRgb(100, 100, 100), 1));
    }

    void compose_clips_logo_at_edges()
    {
        // Fitted by width to 153x143 on a 1024x100 shot: Bottom Right puts it
        // at y = -73, above the top edge.
        const QImage capture = flat_capture(512, 50, QColor(0, 0, 0));
        const QString logo = write_logo(tmp.path(), 160, 150, QColor(0, 255, 0), "wide.png");
        QString logo_error;
        const ip::Screenshot shot =
            ip::compose_screenshot(capture, QSize(1024, 100), logo, "Bottom Right", &logo_error);
        QVERIFY2(logo_error.isEmpty(), qPrintable(logo_error));
        QCOMPARE(shot.size(), QSize(1024, 100));
        const QImage out = shot.to_qimage();
        QVERIFY(near(out.pixel(1024 - 30 - 1, 0), qRgb(0, 255, 0), 2));
        QVERIFY(near(out.pixel(1024 - 30 - 1, 100 - 30 - 1), qRgb(0, 255, 0), 2));
        QVERIFY(near(out.pixel(1024 - 30, 50), qRgb(0, 0, 0), 2));
        QVERIFY(near(out.pixel(1024 - 30 - 1, 100 - 30), qRgb(0, 0, 0), 2));
    }

    void compose_logo_failures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("reported");
        QTest::newRow("fits to zero height") << "thin" << true;
        QTest::newRow("not a picture") << "text" << true;
        QTest::newRow("a directory") << "dir" << true;
        QTest::newRow("truncated") << "truncated" << true;
        QTest::newRow("a FIFO") << "fifo" << true;
        QTest::newRow("a link to /dev/zero") << "zero" << true;
        QTest::newRow("path does not exist") << "missing" << false;
        QTest::newRow("no logo") << "none" << false;
    }
    void compose_logo_failures()
    {
        QFETCH(QString, kind);
        QFETCH(bool, reported);
        QString path;
        if (kind == "thin") {
            path = write_logo(tmp.path(), 900, 5, QColor(0, 0, 255), "thin.png");
        } else if (kind == "text") {
            path = file("logo.txt.png");
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("hello");
        } else if (kind == "dir") {
            path = tmp.path();
        } else if (kind == "truncated") {
            void* buf = nullptr;
            size_t len = 0;
            textured(400, 300).bandjoin_const({255}).write_to_buffer(".png", &buf, &len);
            path = file("cut.png");
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(static_cast<const char*>(buf), qint64(len / 2));
            g_free(buf);
        } else if (kind == "missing") {
            path = file("no-such-logo.png");
        } else if (kind == "fifo" || kind == "zero") {
            path = file(kind == "fifo" ? "fifo-logo.png" : "zero-logo.png");
            QFile::remove(path);
            const QByteArray native = QFile::encodeName(path);
            QCOMPARE(kind == "fifo" ? mkfifo(native.constData(), 0600)
                                    : symlink("/dev/zero", native.constData()),
                     0);
        }
        QString logo_error;
        StderrCapture err;
        std::unique_ptr<no_hang::FifoRelease> release;
        if (kind == "fifo")
            release = std::make_unique<no_hang::FifoRelease>(path);
        const ip::Screenshot shot = ip::compose_screenshot(
            flat_capture(200, 150, Qt::white), QSize(1024, 768), path, "Center", &logo_error);
        if (release)
            QVERIFY2(!release->released(), "the logo's FIFO held Save Screenshot up");
        QCOMPARE(err.finish(), QString());
        QVERIFY(!shot.is_null());
        QCOMPARE(shot.bands(), 3);
        QCOMPARE(!logo_error.isEmpty(), reported);
        QVERIFY(near(shot.to_qimage().pixel(512, 384), qRgb(255, 255, 255), 1));
    }

    // Big logos are decoded at a fraction of their size or area-averaged
    // on the way in; the stamp must still match a full decode reduced with
    // Lanczos3, with no colour bleeding in from transparent pixels.
    void big_logo_matches_full_resolution_lanczos_data()
    {
        QTest::addColumn<bool>("png");
        QTest::addColumn<double>("min_db");
        // Colour bled in from the transparent cells costs the PNG over 15 dB;
        // the JPEG loses some to its decoder's own shrinking.
        QTest::newRow("PNG, half of it transparent") << true << 50.0;
        QTest::newRow("JPEG") << false << 40.0;
    }
    void big_logo_matches_full_resolution_lanczos()
    {
        QFETCH(bool, png);
        QFETCH(double, min_db);
        const int w = 2000, h = 1500;
        const QSize fitted = ip::fit_logo_size(QSize(w, h), QSize(1024, 768));
        QCOMPARE(fitted, QSize(153, 114));
        const QString path = file(png ? "big.png" : "big.jpeg");
        if (png) {
            // A disc with a soft rim, screened by a checkerboard of 2 x 2
            // cells so that every averaged box mixes opaque and transparent
            // pixels; loud noise where it is transparent.
            VImage xy = VImage::xyz(w, h);
            VImage dx = xy.extract_band(0) - w / 2, dy = xy.extract_band(1) - h / 2;
            VImage disc =
                ((h * 0.45 - (dx * dx + dy * dy).pow(0.5)) * 4 + 128).cast(VIPS_FORMAT_UCHAR);
            VImage cells = (xy.extract_band(0) / 2).floor() + (xy.extract_band(1) / 2).floor();
            VImage alpha =
                (cells.remainder_const({2}) == 0).ifthenelse(disc, std::vector<double>{0});
            VImage noise =
                VImage::gaussnoise(w, h, VImage::option()->set("sigma", 120.0)->set("mean", 128.0));
            VImage colour = (alpha > 0).ifthenelse(
                textured(w, h), VImage::bandjoin({noise, noise, noise}).cast(VIPS_FORMAT_UCHAR));
            colour.bandjoin(alpha)
                .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
                .pngsave(QFile::encodeName(path).constData(),
                         VImage::option()->set("compression", 1));
        } else {
            textured(w, h).jpegsave(QFile::encodeName(path).constData(),
                                    VImage::option()->set("Q", 95));
        }

        QString logo_error;
        const ip::Screenshot shot =
            ip::compose_screenshot(flat_capture(1024, 768, QColor(100, 100, 100)), QSize(1024, 768),
                                   path, "Top Left", &logo_error);
        QVERIFY2(logo_error.isEmpty(), qPrintable(logo_error));
        const QImage out = shot.to_qimage();

        VImage full = VImage::new_from_file(QFile::encodeName(path).constData());
        if (full.bands() == 3)
            full = full.bandjoin_const({255});
        auto lanczos = [] { return VImage::option()->set("kernel", VIPS_KERNEL_LANCZOS3); };
        VImage reference = full.premultiply()
                               .reducev(double(h) / fitted.height(), lanczos())
                               .reduceh(double(w) / fitted.width(), lanczos())
                               .unpremultiply()
                               .cast(VIPS_FORMAT_UCHAR);
        QCOMPARE(QSize(reference.width(), reference.height()), fitted);
        size_t n = 0;
        auto* ref = static_cast<unsigned char*>(reference.write_to_memory(&n));
        double sum = 0;
        for (int y = 0; y < fitted.height(); ++y)
            for (int x = 0; x < fitted.width(); ++x) {
                const unsigned char* r = ref + (size_t(y) * fitted.width() + x) * 4;
                const QRgb got = out.pixel(30 + x, 30 + y);
                const int a = r[3];
                const int want[3] = {(r[0] * a + 100 * (255 - a) + 127) / 255,
                                     (r[1] * a + 100 * (255 - a) + 127) / 255,
                                     (r[2] * a + 100 * (255 - a) + 127) / 255};
                const int have[3] = {qRed(got), qGreen(got), qBlue(got)};
                for (int c = 0; c < 3; ++c)
                    sum += double(want[c] - have[c]) * (want[c] - have[c]);
            }
        g_free(ref);
        const double mse = sum / (3.0 * fitted.width() * fitted.height());
        const double db = mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
        QVERIFY2(db >= min_db, qPrintable(QStringLiteral("PSNR %1 dB").arg(db)));
    }

    // A 9000 x 9000 logo used to be decoded whole, at full size, through
    // float buffers: about 750 MB for a 115 x 115 stamp.
    void big_logo_is_stamped_in_little_memory()
    {
        const int n = 9000;
        // Left half opaque red, right half transparent.
        VImage x = VImage::xyz(n, n).extract_band(0);
        const QString logo = file("huge_logo.png"), stamped = file("stamped.png");
        (x < n / 2)
            .ifthenelse(std::vector<double>{255, 0, 0, 255}, std::vector<double>{0, 0, 255, 0})
            .cast(VIPS_FORMAT_UCHAR)
            .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
            .pngsave(QFile::encodeName(logo).constData(), VImage::option()->set("compression", 1));

        QProcess child;
        child.start(QStringLiteral(STAMP_LOGO), {logo, stamped});
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());
        const QByteArray report = child.readAllStandardOutput().simplified();
        QVERIFY2(report.startsWith("VmHWM: ") && report.endsWith(" kB"), report.constData());
        const long peak_mb = report.mid(7, report.size() - 10).toLong() / 1024;

        // Fitted to 115 x 115 at (30, 30).
        const QImage out(stamped);
        QCOMPARE(out.size(), QSize(1024, 768));
        QVERIFY(near(out.pixel(40, 80), qRgb(255, 0, 0), 2));
        QVERIFY(near(out.pixel(135, 80), qRgb(100, 100, 100), 2));
        QVERIFY(near(out.pixel(29, 80), qRgb(100, 100, 100), 2));
#if NALEMI_ASAN
        QSKIP("AddressSanitizer's shadow memory makes the peak meaningless");
#endif
        QVERIFY2(peak_mb < 150, qPrintable(QStringLiteral("peak %1 MB").arg(peak_mb)));
    }

    // --- save --------------------------------------------------------------

    void save_formats_data()
    {
        QTest::addColumn<bool>("png");
        QTest::addColumn<bool>("with_logo");
        QTest::addColumn<int>("bands");
        QTest::addColumn<QByteArray>("magic");
        const QByteArray png_magic("\x89PNG", 4), jpeg_magic("\xff\xd8\xff", 3);
        QTest::newRow("PNG keeps RGBA") << true << true << 4 << png_magic;
        QTest::newRow("PNG without logo is RGB") << true << false << 3 << png_magic;
        QTest::newRow("JPEG drops alpha") << false << true << 3 << jpeg_magic;
        QTest::newRow("JPEG without logo") << false << false << 3 << jpeg_magic;
    }
    void save_formats()
    {
        QFETCH(bool, png);
        QFETCH(bool, with_logo);
        QFETCH(int, bands);
        QFETCH(QByteArray, magic);
        const QString logo =
            with_logo ? write_logo(tmp.path(), 80, 60, QColor(255, 255, 0, 200)) : QString();
        QString logo_error;
        const ip::Screenshot shot =
            ip::compose_screenshot(flat_capture(300, 200, QColor(20, 40, 60)), QSize(640, 480),
                                   logo, "Top Left", &logo_error);
        // The extension plays no part: the flag picks the encoding.
        const QString path = file(png ? "shot.jpg" : "shot.png");
        QString error;
        QVERIFY2(ip::save_screenshot(shot, path, png, &error), qPrintable(error));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(magic.size()) == magic);
        VImage back = VImage::new_from_file(QFile::encodeName(path).constData());
        QCOMPARE(back.width(), 640);
        QCOMPARE(back.height(), 480);
        QCOMPARE(back.bands(), bands);
        const QImage read(path);
        QVERIFY(near(read.pixel(600, 400), qRgb(20, 40, 60), png ? 0 : 4));
        if (bands == 4)
            QCOMPARE(qAlpha(read.pixel(600, 400)), 255);
        QFile::remove(path);
    }

    // The pixels cannot tell quality 75 from 80; the quantisation tables can.
    void jpeg_is_written_at_quality_75()
    {
        const ip::Screenshot shot = ip::compose_screenshot(
            flat_capture(300, 200, QColor(20, 40, 60)), QSize(640, 480), {}, {}, nullptr);
        const QString path = file("quality.jpg");
        QString error;
        QVERIFY2(ip::save_screenshot(shot, path, false, &error), qPrintable(error));
        std::map<int, jpeg_tables::Table> saved = jpeg_tables::read(read_bytes(path));
        std::map<int, jpeg_tables::Table> expected = jpeg_tables::ijg_colour(75);
        QCOMPARE(saved.size(), size_t(2));
        for (int id : {0, 1})
            QCOMPARE(as_list(saved[id]), as_list(expected[id]));

        // The expected tables are what another IJG encoder, Qt's, writes at 75.
        QByteArray reference;
        QBuffer buffer(&reference);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QImage picture(64, 64, QImage::Format_RGB32);
        picture.fill(QColor(20, 40, 60));
        QVERIFY(picture.save(&buffer, "JPEG", 75));
        std::map<int, jpeg_tables::Table> written = jpeg_tables::read(reference);
        QCOMPARE(written.size(), size_t(2));
        for (int id : {0, 1})
            QCOMPARE(as_list(written[id]), as_list(expected[id]));
    }

    void save_replaces_existing_file()
    {
        const QString path = file("again.png");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
        old.close();
        const ip::Screenshot shot =
            ip::compose_screenshot(flat_capture(50, 50, Qt::red), QSize(64, 64), {}, {}, nullptr);
        QString error;
        QVERIFY2(ip::save_screenshot(shot, path, true, &error), qPrintable(error));
        QCOMPARE(QImage(path).size(), QSize(64, 64));
    }

    void save_unwritable_leaves_nothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("directory does not exist") << "missing-dir";
        QTest::newRow("path is a directory") << "is-dir";
    }
    void save_unwritable_leaves_nothing()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString path;
        if (kind == "missing-dir") {
            path = dir.filePath("nowhere/shot.png");
        } else {
            path = dir.filePath("taken");
            QVERIFY(QDir(dir.path()).mkdir("taken"));
        }
        const QStringList before =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        const ip::Screenshot shot =
            ip::compose_screenshot(flat_capture(50, 50, Qt::red), QSize(64, 64), {}, {}, nullptr);
        for (bool png : {true, false}) {
            QString error;
            QVERIFY(!ip::save_screenshot(shot, path, png, &error));
            QVERIFY(!error.isEmpty());
            QCOMPARE(
                QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                before);
        }
        QVERIFY(!QFileInfo(path).isFile());
    }
};

QTEST_GUILESS_MAIN(TestImagePipeline)
#include "test_image_pipeline.moc"
