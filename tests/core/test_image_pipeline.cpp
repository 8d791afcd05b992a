/*
 * Renders pictures to wallpaper size, and composes screen captures with an optional logo before
 * saving them as PNG or JPEG, checking the pixels that come out. The pictures are made in code and
 * written to one temporary directory that lasts for the whole run; file names recur there, so a
 * test writes its picture before it renders it. Results are judged by size, format and sample
 * pixels, or by PSNR against a separate Lanczos3 reduction. A refused wallpaper must come back as
 * a null image with a one-line reason, while a bad logo must still leave a usable screenshot. The
 * library's init() has to run before any of this, which initTestCase sees to.
 */
#include "core/image_pipeline.h"
#include "tests/common/files.h"
#include "tests/common/jpeg_tables.h"
#include "tests/common/no_hang.h"
#include "tests/common/picture_fixtures.h"
#include "tests/common/stderr_capture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>
#include <webp/encode.h>
#include <zlib.h>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with a macro, Clang through __has_feature. The Clang test is
// nested because a preprocessor without __has_feature could not parse its call on the same line as
// the defined() check.
#define NALEMI_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NALEMI_ASAN 1
#endif
#endif
#ifndef NALEMI_ASAN
// Defined as 0 rather than left out, so the memory test can use a plain #if on it.
#define NALEMI_ASAN 0
#endif

namespace ip = image_pipeline;
using picture_fixtures::jpeg_bytes;
using picture_fixtures::lanczos_reference;
using picture_fixtures::psnr;
using picture_fixtures::textured;
using picture_fixtures::two_halves;
using picture_fixtures::write_file;

namespace {

// QCOMPARE can name the first differing entry of two lists, which a failed comparison of
// quantisation tables needs.
QList<int> as_list(const jpeg_tables::Table& t) { return QList<int>(t.begin(), t.end()); }

// QVERIFY returns from this helper only: a failed write marks the test as failed, but the calling
// test carries on.
void save_jpeg(const QImage& image, const QString& path)
{
    QVERIFY(write_file(path, jpeg_bytes(image)));
}

// Encodes in memory, so that callers can cut the bytes short or patch them before they reach a
// file.
QByteArray png_bytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray webp_lossless_bytes(const QImage& picture)
{
    // The encoder reads three bytes a pixel in the order red, green, blue, so any other layout is
    // converted first, and alpha is dropped.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    uint8_t* out = nullptr;
    // The row length goes along because QImage pads rows to four bytes: a width of 101 takes 303
    // bytes of pixels but 304 of memory. On failure the size is 0 and the result is an empty
    // array, which the bad-files data checks for.
    const size_t n = WebPEncodeLosslessRGB(rgb.constBits(), rgb.width(), rgb.height(),
                                           int(rgb.bytesPerLine()), &out);
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(n));
    // The buffer belongs to the WebP library and is released with its own function, after
    // QByteArray has taken its copy.
    WebPFree(out);
    return bytes;
}

// The lossless WebP with its header claiming width x height (its bitstream
// header has no checksum).
QByteArray webp_claiming(QByteArray webp, quint32 width, quint32 height)
{
    // The chunk name sits at byte 12, after the RIFF header, and the chunk's data starts at byte
    // 20 with the lossless signature 0x2f. Anything else gives an empty array.
    if (webp.mid(12, 4) != "VP8L" || uchar(webp[20]) != 0x2f)
        return {};
    quint32 bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= quint32(uchar(webp[21 + i])) << (8 * i);
    // The four bytes after the signature form a little-endian number: 14 bits of width minus one,
    // 14 bits of height minus one, then four bits that are kept as they were. 16000 is stored as
    // 15999, and 16384 is the largest side that fits.
    bits = (bits & 0xf0000000u) | (width - 1) | ((height - 1) << 14);
    for (int i = 0; i < 4; ++i)
        webp[21 + i] = char(bits >> (8 * i));
    return webp;
}

// How the JPEG's header says its colours are kept, -1 when unreadable.
int jpeg_colourspace(const QString& path)
{
    const QByteArray bytes = read_bytes(path);
    tjhandle tj = tjInitDecompress();
    int w = 0, h = 0, sampling = 0, space = -1;
    // Reads only the header, so no pixels are decoded. The value is set to -1 again on failure
    // because the call may already have written to it.
    if (tjDecompressHeader3(tj, reinterpret_cast<const unsigned char*>(bytes.constData()),
                            (unsigned long)bytes.size(), &w, &h, &sampling, &space) != 0)
        space = -1;
    tjDestroy(tj);
    return space;
}

// The PNG with its header claiming width x height, its checksum made good
// again so that only the size is wrong.
QByteArray png_claiming(QByteArray png, quint32 width, quint32 height)
{
    // In a PNG the width is at byte 16 and the height at byte 20, both big-endian: 20000 becomes
    // 00 00 4E 20.
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = char(width >> (24 - 8 * i));
        png[20 + i] = char(height >> (24 - 8 * i));
    }
    // The checksum covers the chunk's type and its 13 bytes of data, 17 bytes from offset 12, and
    // is stored right after them at byte 29. With the old one left in, a decoder could refuse the
    // file for that and not for its size.
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(png.constData() + 12), 17));
    for (int i = 0; i < 4; ++i)
        png[29 + i] = char(crc >> (24 - 8 * i));
    return png;
}

QImage flat_capture(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// ARGB32 keeps the alpha of the given colour, so a half-transparent logo can be asked for. An
// empty path comes back when saving fails.
QString write_logo(const QString& dir, int w, int h, QColor colour, const char* name = "logo.png")
{
    QImage logo(w, h, QImage::Format_ARGB32);
    logo.fill(colour);
    const QString path = dir + QLatin1Char('/') + QLatin1String(name);
    if (!logo.save(path, "PNG"))
        return {};
    return path;
}

// Compares each channel on its own and leaves alpha out; tests that care about alpha check it with
// qAlpha.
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

    // Rendering moves off the GUI thread: renders of one picture on several
    // threads at once give the bytes of a render on its own.
    void wallpaper_renders_on_several_threads_alike()
    {
        const QString path = file("threads.jpeg");
        save_jpeg(textured(1200, 800, 7), path);
        QString error;
        const QImage alone = ip::render_wallpaper(path, 301, 203, &error);
        QVERIFY2(!alone.isNull(), qPrintable(error));
        // Sized before the threads start, so the elements never move while the threads hold
        // references to them. Each thread writes to its own element, and the results are read only
        // after join(), so no lock is needed.
        std::vector<QImage> results(6);
        std::vector<std::thread> runs;
        for (QImage& result : results)
            runs.emplace_back([path, &result] {
                ip::PictureKeep keep;
                QString e;
                // The first render, at another size, is thrown away. It means the second one comes
                // from a keep that is already in use, and its result must still equal a render
                // made from nothing.
                keep.render(path, 400, 300, &e);
                result = keep.render(path, 301, 203, &e);
            });
        for (std::thread& run : runs)
            run.join();
        for (const QImage& result : results)
            QCOMPARE(result, alone);
    }

    // --- wallpaper ---------------------------------------------------------

    void wallpaper_size_and_content_data()
    {
        QTest::addColumn<int>("source_w");
        QTest::addColumn<int>("source_h");
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        // The sides shrink by 8.4 and 9.2. A JPEG decoder can hand over one eighth directly, here
        // 200 x 150, which is still no smaller than the target.
        QTest::newRow("shrink on load") << 1600 << 1200 << 190 << 130;
        QTest::newRow("plain reduce") << 300 << 200 << 190 << 130;
        QTest::newRow("enlarge both") << 60 << 40 << 250 << 170;
        // Width goes from 400 down to 150 while height goes from 40 up to 120, so the two
        // directions need filters of different reach.
        QTest::newRow("shrink one, enlarge the other") << 400 << 40 << 150 << 120;
        // Three bytes for each of 101 pixels make 303, which is not a multiple of four, so code
        // that took rows to be packed would shear the picture.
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
            // Sampled one pixel in from the edge; the tolerance of 20 leaves room for JPEG loss.
            QVERIFY(near(image.pixel(1, y), qRgb(255, 0, 0), 20));
            QVERIFY(near(image.pixel(w - 2, y), qRgb(0, 0, 255), 20));
        }
    }

    void wallpaper_ignores_exif_orientation()
    {
        const QString path = file("rotated.jpeg");
        QVERIFY(write_file(
            path, picture_fixtures::with_orientation(jpeg_bytes(two_halves(400, 200)), 6)));
        // The fixture really carries the tag: a reader that honours it turns it.
        QImageReader turned(path);
        turned.setAutoTransform(true);
        // Orientation 6 asks for a quarter turn, so the 400 x 200 picture becomes 200 wide when
        // the tag is honoured.
        QCOMPARE(turned.read().width(), 200);

        QString error;
        const QImage image = ip::render_wallpaper(path, 80, 60, &error);
        QVERIFY2(!image.isNull(), qPrintable(error));
        QVERIFY(near(image.pixel(2, 2), qRgb(255, 0, 0), 20));
        // Turned clockwise, the red left half would end up on top, making this corner blue and the
        // top right one red. The two corners together show that no turn took place.
        QVERIFY(near(image.pixel(2, 57), qRgb(255, 0, 0), 20));
        QVERIFY(near(image.pixel(77, 2), qRgb(0, 0, 255), 20));
    }

    void wallpaper_greyscale_and_cmyk_become_rgb()
    {
        const QString grey_path = file("grey.jpeg");
        QImage grey_source(300, 200, QImage::Format_Grayscale8);
        grey_source.fill(QColor(100, 100, 100));
        QVERIFY(grey_source.save(grey_path, "JPEG", 90));
        // Makes sure that Qt stored a single grey component; a JPEG in colour would not test the
        // conversion.
        QCOMPARE(jpeg_colourspace(grey_path), int(TJCS_GRAY));
        QString error;
        const QImage grey = ip::render_wallpaper(grey_path, 64, 48, &error);
        QVERIFY2(!grey.isNull(), qPrintable(error));
        QCOMPARE(grey.format(), QImage::Format_RGB888);
        QVERIFY(near(grey.pixel(30, 20), qRgb(100, 100, 100), 3));

        // Full cyan ink only.
        const QString cmyk_path = file("cmyk.jpeg");
        // Ink values are stored inverted here: 0 is full ink and 255 none, so only the first of
        // the four, cyan, is printed.
        const uint8_t cyan[4] = {0, 255, 255, 255};
        QVERIFY(write_file(cmyk_path, picture_fixtures::cmyk_jpeg_bytes(300, 200, cyan)));
        // Four-component JPEGs are kept either as plain CMYK or as YCCK, and either one serves the
        // test.
        QVERIFY(jpeg_colourspace(cmyk_path) == TJCS_YCCK ||
                jpeg_colourspace(cmyk_path) == TJCS_CMYK);
        const QImage cmyk = ip::render_wallpaper(cmyk_path, 64, 48, &error);
        QVERIFY2(!cmyk.isNull(), qPrintable(error));
        QCOMPARE(cmyk.format(), QImage::Format_RGB888);
        const QRgb c = cmyk.pixel(30, 20);
        // The limits are wide because turning ink into RGB has no single right answer; they only
        // require a colour with little red and much blue and green. An inverted reading would fall
        // outside them.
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
        // The source is 3200 x 2400. This size is just below a quarter of it (800 x 600), the next
        // shrinks the sides by 3.2 and 4.8, and the last is exactly one eighth, where a decoder's
        // own shrinking could do the whole job.
        QTest::newRow("784x592") << 784 << 592;
        QTest::newRow("1000x500") << 1000 << 500;
        QTest::newRow("400x300") << 400 << 300;
    }
    void wallpaper_matches_full_resolution_lanczos()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        const QString path = file("photo.jpeg");
        // The directory outlives the row, so the large picture is made once and used again by the
        // rows that follow.
        if (!QFile::exists(path))
            save_jpeg(textured(3200, 2400), path);
        QString error;
        const QImage fast = ip::render_wallpaper(path, w, h, &error);
        QVERIFY2(!fast.isNull(), qPrintable(error));
        // Qt decodes the same file at full size, so JPEG loss is in both pictures and only the way
        // of reducing them is compared.
        const QImage full(path);
        QCOMPARE(full.size(), QSize(3200, 2400));
        const QImage reference = lanczos_reference(full, w, h);
        const double db = psnr(fast, reference);
        // 40 dB means a mean squared error of about 6.5, or roughly 2.5 levels out of 255.
        QVERIFY2(db >= 40.0, qPrintable(QStringLiteral("PSNR %1 dB").arg(db)));
    }

    void wallpaper_refuses_bad_files_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason_part");

        const QImage source = textured(300, 200);
        const QByteArray jpeg = jpeg_bytes(source);
        const QByteArray png = png_bytes(source);
        const QByteArray webp = webp_lossless_bytes(source);
        QVERIFY(!webp.isEmpty());

        // A valid file whose frame header claims 20000 x 20000.
        QByteArray bomb = jpeg;
        // Finds the baseline frame header. After the two marker bytes come two of length and one
        // of precision, so the height starts at offset 5 and the width at offset 7, both
        // big-endian; 0x4E20 is 20000.
        const int sof = bomb.indexOf("\xff\xc0");
        QVERIFY(sof > 0);
        bomb[sof + 5] = char(0x4e);
        bomb[sof + 6] = char(0x20);
        bomb[sof + 7] = char(0x4e);
        bomb[sof + 8] = char(0x20);

        QTest::newRow("zero bytes") << "bad.jpeg" << QByteArray() << QString();
        QTest::newRow("truncated")
            << "bad.jpeg" << jpeg.left(jpeg.size() / 2) << QStringLiteral("Premature end");
        // The length is given because the text holds zero bytes: a plain literal would end at the
        // first of them, after four bytes.
        QTest::newRow("header cut short")
            << "bad.jpeg" << QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) << QString();
        QTest::newRow("text") << "bad.jpeg" << QByteArray("not a picture at all\n") << QString();
        // A sound picture, but not of the kind its name says; it has to be refused, as does the
        // JPEG named .png below.
        QTest::newRow("png named .jpeg") << "bad.jpeg" << png << QString();
        QTest::newRow("header over 100 megapixels")
            << "bad.jpeg" << bomb << QStringLiteral("100 megapixels");
        QTest::newRow("truncated PNG")
            << "bad.png" << png.left(png.size() / 2) << QStringLiteral("Premature end");
        QTest::newRow("PNG header over 100 megapixels")
            << "bad.png" << png_claiming(png, 20000, 20000) << QStringLiteral("100 megapixels");
        QTest::newRow("jpeg named .png") << "bad.png" << jpeg << QString();
        QTest::newRow("truncated WebP")
            << "bad.webp" << webp.left(webp.size() / 2) << QStringLiteral("Premature end");
        // 16000 and not 20000, since the header's 14-bit fields stop at 16384. It still claims 256
        // megapixels.
        QTest::newRow("WebP header over 100 megapixels")
            << "bad.webp" << webp_claiming(webp, 16000, 16000) << QStringLiteral("100 megapixels");
        // Carries the marks of the WebP container with nothing valid behind them, so looking at
        // the first bytes alone would accept it.
        QTest::newRow("text named .webp")
            << "bad.webp" << QByteArray("RIFF....WEBPVP8 junk") << QString();
    }
    void wallpaper_refuses_bad_files()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason_part);
        const QString path = tmp.filePath(name);
        QFile f(path);
        // Rows share their file names, so what an earlier row wrote must be cut off.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        // Closing flushes the bytes; the render opens the file by name and has to see them all.
        f.close();
        QString error;
        StderrCapture err;
        const QImage image = ip::render_wallpaper(path, 320, 200, &error);
        // The reason reaches the caller, and nothing else is printed.
        QCOMPARE(err.finish(), QString());
        QVERIFY(image.isNull());
        QVERIFY(!error.isEmpty());
        QVERIFY2(!error.contains('\n'), qPrintable(error));
        // An empty part means that any reason will do, as its wording is left to the decoder.
        if (!reason_part.isEmpty())
            QVERIFY2(error.contains(reason_part), qPrintable(error));
    }

    // Stray bytes before a marker, as some cameras write, are only a warning:
    // the picture still shows, and quietly.
    void wallpaper_shows_a_jpeg_with_stray_bytes()
    {
        QByteArray jpeg = jpeg_bytes(two_halves(300, 200));
        // The marker of the first Huffman table. Bytes put in front of it lie between two
        // segments, where a decoder skips ahead to the next marker and warns.
        const int dht = jpeg.indexOf("\xff\xc4");
        QVERIFY(dht > 0);
        jpeg.insert(dht, QByteArray("\x00\x00\x00", 3));
        const QString path = file("stray.jpeg");
        QVERIFY(write_file(path, jpeg));
        QString error;
        StderrCapture err;
        const QImage image = ip::render_wallpaper(path, 90, 60, &error);
        QCOMPARE(err.finish(), QString());
        QVERIFY2(!image.isNull(), qPrintable(error));
        QVERIFY(near(image.pixel(2, 30), qRgb(255, 0, 0), 20));
        QVERIFY(near(image.pixel(87, 30), qRgb(0, 0, 255), 20));
    }

    // Users' folders hold PNG and WebP pictures too: the same pixels give
    // the same wallpaper whatever they were stored as, and alpha, grey and
    // palettes all come out as plain RGB.
    void wallpaper_from_png_and_webp_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        const QImage source = textured(500, 400, 3);
        // The alpha pattern runs through all 256 values while the colours stay those of the opaque
        // source. As the result is compared with the opaque source, alpha must be dropped:
        // blending with any background would pull the picture far from the reference.
        QImage with_alpha = source.convertToFormat(QImage::Format_RGBA8888);
        for (int y = 0; y < with_alpha.height(); ++y)
            for (int x = 0; x < with_alpha.width(); ++x)
                with_alpha.setPixelColor(
                    x, y,
                    QColor::fromRgba(qRgba(qRed(source.pixel(x, y)), qGreen(source.pixel(x, y)),
                                           qBlue(source.pixel(x, y)), (x * 7 + y) % 256)));
        QTest::newRow("PNG") << "pic.png" << png_bytes(source);
        // The suffix has to be recognised whatever its case.
        QTest::newRow("PNG upper-case name") << "pic.PNG" << png_bytes(source);
        QTest::newRow("PNG with alpha") << "alpha.png" << png_bytes(with_alpha);
        QTest::newRow("WebP lossless") << "pic.webp" << webp_lossless_bytes(source);
    }
    void wallpaper_from_png_and_webp()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const QString path = tmp.filePath(name);
        QVERIFY(write_file(path, bytes));
        QString error;
        const QImage image = ip::render_wallpaper(path, 190, 130, &error);
        QVERIFY2(!image.isNull(), qPrintable(error));
        QCOMPARE(image.format(), QImage::Format_RGB888);
        // Rebuilt with the same arguments as in the data function, so the reference comes from the
        // pixels before they were encoded. Both formats are lossless, which leaves only the
        // reduction to differ.
        const QImage reference = lanczos_reference(textured(500, 400, 3), 190, 130);
        const double db = psnr(image, reference);
        QVERIFY2(db >= 40.0, qPrintable(QStringLiteral("PSNR %1 dB").arg(db)));
    }

    void wallpaper_grey_and_palette_png_become_rgb()
    {
        QImage grey(200, 100, QImage::Format_Grayscale8);
        grey.fill(QColor(90, 90, 90));
        // Each pixel holds index 0, so a reader that took indexes for grey levels would give black
        // in place of 10, 200, 30.
        QImage palette(200, 100, QImage::Format_Indexed8);
        palette.setColorTable({qRgb(10, 200, 30), qRgb(0, 0, 0)});
        palette.fill(0);
        for (const auto& [picture, colour] :
             {std::pair{grey, qRgb(90, 90, 90)}, std::pair{palette, qRgb(10, 200, 30)}}) {
            const QString path = file("flat.png");
            QVERIFY(write_file(path, png_bytes(picture)));
            QString error;
            const QImage image = ip::render_wallpaper(path, 64, 48, &error);
            QVERIFY2(!image.isNull(), qPrintable(error));
            // A flat picture stored without loss should come back as it was; one level is allowed
            // for rounding.
            QVERIFY(near(image.pixel(30, 20), colour, 1));
        }
    }

    // A FIFO among the pictures held the window up for good.
    void wallpaper_refuses_a_fifo()
    {
        const QString path = file("bg_fifo.jpeg");
        QFile::remove(path);
        // Opening a FIFO for reading normally blocks until something opens it for writing, and
        // nothing here does.
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        QString error;
        QImage image;
        {
            // Watches over the render alone, hence the inner block. If the render gets stuck the
            // FIFO is released and released() tells of it, so the test fails instead of hanging.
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
        // Cleared so that the reason left by the missing file cannot stand in for the one expected
        // next.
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
                // Runs from 40 to 166 over the 64 pixels, while blue falls from 215 to 89. Neither
                // comes near 0 or 255, so no clipping bends the line.
                const int v = 40 + 2 * (horizontal ? x : y);
                ramp.setPixel(x, y, qRgb(v, v, 255 - v));
            }
        const QSize target = horizontal ? QSize(n * scale, 8) : QSize(8, n * scale);
        // With no logo and a target size, composing is just a resize, so it serves here to test
        // the enlarging filter. The null error pointer is allowed.
        const ip::Screenshot shot =
            ip::compose_screenshot(ramp, target, QString(), QString(), nullptr);
        const QImage out = shot.to_qimage();
        QCOMPARE(out.size(), target);
        // Lanczos3 reaches three source pixels to each side. Leaving out four at both ends keeps
        // to outputs whose neighbours all exist, where the ramp is not bent by the edge.
        for (int o = 4 * scale; o < (n - 4) * scale; ++o) {
            // Pixel centres lie at half positions in both pictures. Output 16 at scale 4 falls on
            // 16.5 / 4 - 0.5 = 3.625 in the source, so 47.25 is expected.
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
        // Parsing checks only the form. A size that cannot be used is turned down later, when
        // compose_screenshot falls back to 1024 x 768.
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
        // Stops the test on a mismatch, so the value below is read only when there is one.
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
        // On this shot the limits come to 153 for a wide logo (15% of 1024 is 153.6) and 115 for a
        // tall or square one (15% of 768 is 115.2), both rounded down. The logo stays 30 pixels
        // from the edges: bottom right puts a 115 square at 1024 - 115 - 30 = 879 and 768 - 115 -
        // 30 = 623.
        const QSize xga(1024, 768);
        QTest::newRow("square by height, Bottom Right")
            << QSize(400, 400) << xga << "Bottom Right" << QSize(115, 115) << QPoint(879, 623);
        QTest::newRow("square by height, Center")
            << QSize(400, 400) << xga << "Center" << QSize(115, 115) << QPoint(454, 326);
        // The width is brought down to 153 and the height follows in proportion: 200 * 153 / 600 =
        // 51.
        QTest::newRow("wide by width")
            << QSize(600, 200) << xga << "Bottom Right" << QSize(153, 51) << QPoint(841, 687);
        // The longer side, 100, is under the limit of 153, and a logo is never enlarged to reach
        // it.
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
        // 5 * 153 / 900 is 0.85, which rounds down to 0. The empty size is returned as it is;
        // compose_logo_failures covers what happens to such a logo.
        QTest::newRow("thin to zero height")
            << QSize(900, 5) << xga << "Bottom Right" << QSize(153, 0) << QPoint(841, 738);
        // Only the longer side is held to its limit: the width goes to 153, and the height of 143
        // may pass the 115 that a tall logo would get.
        QTest::newRow("fitted side follows orientation")
            << QSize(160, 150) << xga << "Top Left" << QSize(153, 143) << QPoint(30, 30);
        // Here the height rules: 15% of 2160 is 324, and the width becomes 100 * 324 / 400 = 81.
        QTest::newRow("tall by height") << QSize(100, 400) << QSize(3840, 2160) << "Bottom Right"
                                        << QSize(81, 324) << QPoint(3729, 1806);
        QTest::newRow("Center rounds down")
            << QSize(101, 81) << QSize(1024, 768) << "Center" << QSize(101, 81) << QPoint(461, 343);
        // The fitted height of 142 is more than the shot's 101, so the offset is negative. Half of
        // -41 is -20.5, and it goes down to -21, where plain integer division would give -20.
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
        // The capture is 900 x 600, so this stretches both sides, and by different factors.
        QTest::newRow("stretched to Full HD") << "1920x1080 (Full HD)" << QSize(1920, 1080);
        QTest::newRow("unreadable") << "big" << QSize(1024, 768);
        // This text parses, but a picture without width cannot be made. The default size is used,
        // not the capture's own.
        QTest::newRow("zero width") << "0x768" << QSize(1024, 768);
        QTest::newRow("negative") << "-5x768" << QSize(1024, 768);
        // Would come to 3600 megapixels, so it too gets the default size.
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
        // Without a logo there is no alpha to keep, so the shot has three bands; a stamped one has
        // four.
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
        // A null capture gives a null screenshot, and saving that must fail before any file is
        // made.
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
        // Half-transparent red over grey 100: red is (255 * 128 + 100 * 127) / 255, about 178, and
        // the other two are 100 * 127 / 255, about 50.
        QVERIFY(near(out.pixel(30, 30), qRgb(178, 50, 50), 2));
        // The last pixel of the logo: 30 + 100 - 1 across and 30 + 80 - 1 down. The pixels checked
        // further below lie just outside two of its corners.
        QVERIFY(near(out.pixel(129, 109), qRgb(178, 50, 50), 2));
        // The stamp mixes colours only; the capture below it is opaque, so the result must be too.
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
        // Of the logo's 143 rows the first 73 fall above the shot, so row 0 of the shot shows row
        // 73 of the logo. The remaining 70 rows fill rows 0 to 69.
        QVERIFY(near(out.pixel(1024 - 30 - 1, 0), qRgb(0, 255, 0), 2));
        QVERIFY(near(out.pixel(1024 - 30 - 1, 100 - 30 - 1), qRgb(0, 255, 0), 2));
        // One pixel past the logo on the right, then one row below it: clipping at the top must
        // not shift or stretch the part that stays.
        QVERIFY(near(out.pixel(1024 - 30, 50), qRgb(0, 0, 0), 2));
        QVERIFY(near(out.pixel(1024 - 30 - 1, 100 - 30), qRgb(0, 0, 0), 2));
    }

    void compose_logo_failures_data()
    {
        QTest::addColumn<QString>("kind");
        // Whether a reason is expected. A missing file and an empty path are passed over without
        // one; the other kinds must tell the user why no logo was stamped.
        QTest::addColumn<bool>("reported");
        QTest::newRow("fits to zero height") << "thin" << true;
        QTest::newRow("not a picture") << "text" << true;
        QTest::newRow("a directory") << "dir" << true;
        QTest::newRow("truncated") << "truncated" << true;
        QTest::newRow("a FIFO") << "fifo" << true;
        // A source without end: reading it until it is finished would go on for ever and fill the
        // memory.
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
            // A sound picture, but 900 x 5 fits to 153 x 0, so there is nothing to stamp.
            path = write_logo(tmp.path(), 900, 5, QColor(0, 0, 255), "thin.png");
        } else if (kind == "text") {
            path = file("logo.txt.png");
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The file is closed, and so flushed, when it goes out of scope at the end of this
            // branch, before composing starts.
            f.write("hello");
        } else if (kind == "dir") {
            path = tmp.path();
        } else if (kind == "truncated") {
            const QByteArray png =
                png_bytes(textured(400, 300).convertToFormat(QImage::Format_RGBA8888));
            path = file("cut.png");
            QVERIFY(write_file(path, png.left(png.size() / 2)));
        } else if (kind == "missing") {
            path = file("no-such-logo.png");
        } else if (kind == "fifo" || kind == "zero") {
            path = file(kind == "fifo" ? "fifo-logo.png" : "zero-logo.png");
            // mkfifo and symlink both fail if the name is already taken.
            QFile::remove(path);
            const QByteArray native = QFile::encodeName(path);
            QCOMPARE(kind == "fifo" ? mkfifo(native.constData(), 0600)
                                    : symlink("/dev/zero", native.constData()),
                     0);
        }
        QString logo_error;
        StderrCapture err;
        // Made only for the FIFO and only after it exists. It stays alive through composing, so a
        // blocked read ends and is reported by the check below.
        std::unique_ptr<no_hang::FifoRelease> release;
        if (kind == "fifo")
            release = std::make_unique<no_hang::FifoRelease>(path);
        const ip::Screenshot shot = ip::compose_screenshot(
            flat_capture(200, 150, Qt::white), QSize(1024, 768), path, "Center", &logo_error);
        if (release)
            QVERIFY2(!release->released(), "the logo's FIFO held Save Screenshot up");
        QCOMPARE(err.finish(), QString());
        QVERIFY(!shot.is_null());
        // Three bands show that the shot was made as if no logo had been given, whatever went
        // wrong.
        QCOMPARE(shot.bands(), 3);
        QCOMPARE(!logo_error.isEmpty(), reported);
        // The middle of the shot, where a centred logo would have landed, must still be the white
        // of the capture.
        QVERIFY(near(shot.to_qimage().pixel(512, 384), qRgb(255, 255, 255), 1));
    }

    // Big logos are decoded at a fraction of their size or area-averaged
    // on the way in; the stamp must still match a full decode reduced with
    // Lanczos3, with no colour bleeding in from transparent pixels.
    void big_logo_matches_full_resolution_lanczos_data()
    {
        QTest::addColumn<bool>("png");
        // 50 dB allows an error of about 0.8 levels and 40 dB about 2.5.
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
        // 1500 * 153 / 2000 is 114.75, rounded down to 114. The reference below is built to this
        // size, so it is checked first.
        QCOMPARE(fitted, QSize(153, 114));
        const QString path = file(png ? "big.png" : "big.jpeg");
        if (png) {
            // A disc with a soft rim, screened by a checkerboard of 2 x 2
            // cells so that every averaged box mixes opaque and transparent
            // pixels; loud noise where it is transparent.
            const QImage inside = textured(w, h);
            const QImage outside = textured(w, h, 9, 128, 120);
            QImage logo(w, h, QImage::Format_RGBA8888);
            for (int y = 0; y < h; ++y) {
                uchar* d = logo.scanLine(y);
                const uchar* in = inside.constScanLine(y);
                const uchar* out = outside.constScanLine(y);
                for (int x = 0; x < w; ++x, d += 4) {
                    const double r = std::hypot(x - w / 2, y - h / 2);
                    // The rim lies at a radius of 675. Alpha falls by four for each pixel
                    // outwards, from 255 at about 643 to 0 at 707, so partly transparent pixels
                    // occur as well as the two extremes.
                    const int disc = int(std::clamp((h * 0.45 - r) * 4 + 128, 0.0, 255.0));
                    // Halving the coordinates makes the cells 2 x 2, and those with an odd sum are
                    // fully transparent.
                    const int alpha = ((x / 2 + y / 2) % 2 == 0) ? disc : 0;
                    const uchar* c = alpha > 0 ? in + x * 3 : out + x * 3;
                    // Where alpha is 0, one channel of the noise goes into all three colours.
                    // These values must never show, and they differ enough from the picture that a
                    // plain average over the cells would be off.
                    d[0] = alpha > 0 ? c[0] : c[1];
                    d[1] = alpha > 0 ? c[1] : c[1];
                    d[2] = alpha > 0 ? c[2] : c[1];
                    d[3] = uchar(alpha);
                }
            }
            QVERIFY(logo.save(path, "PNG", 80));
        } else {
            QVERIFY(write_file(path, jpeg_bytes(textured(w, h), 95)));
        }

        QString logo_error;
        const ip::Screenshot shot =
            ip::compose_screenshot(flat_capture(1024, 768, QColor(100, 100, 100)), QSize(1024, 768),
                                   path, "Top Left", &logo_error);
        QVERIFY2(logo_error.isEmpty(), qPrintable(logo_error));
        const QImage out = shot.to_qimage();

        // The reference: the full picture, premultiplied, through Lanczos3.
        const QImage full = QImage(path).convertToFormat(QImage::Format_RGBA8888);
        QCOMPARE(full.size(), QSize(w, h));
        // Colours are multiplied by alpha before they are reduced, so a transparent pixel adds
        // nothing, whatever colour it hides. Doubles keep rounding out of the reference.
        std::vector<double> premultiplied;
        premultiplied.reserve(size_t(w) * h * 4);
        for (int y = 0; y < h; ++y) {
            const uchar* p = full.constScanLine(y);
            for (int x = 0; x < w; ++x, p += 4) {
                for (int c = 0; c < 3; ++c)
                    premultiplied.push_back(p[c] * (p[3] / 255.0));
                premultiplied.push_back(p[3]);
            }
        }
        const std::vector<double> reference =
            lanczos_reference(premultiplied, w, h, 4, fitted.width(), fitted.height());
        double sum = 0;
        for (int y = 0; y < fitted.height(); ++y)
            for (int x = 0; x < fitted.width(); ++x) {
                const double* r = &reference[(size_t(y) * fitted.width() + x) * 4];
                // Lanczos has negative lobes and can pass the ends of the range next to a sharp
                // edge, so alpha and colour are both cut back to 0 to 255.
                const double a = std::clamp(r[3], 0.0, 255.0);
                // Top Left puts the stamp 30 pixels in from both edges.
                const QRgb got = out.pixel(30 + x, 30 + y);
                const int have[3] = {qRed(got), qGreen(got), qBlue(got)};
                for (int c = 0; c < 3; ++c) {
                    // Over the grey capture, as the stamp lands.
                    const double colour = a > 0 ? std::clamp(r[c] * 255.0 / a, 0.0, 255.0) : 0;
                    // Repeats the stamping in steps of 8 bits: the colour is divided by alpha
                    // again, rounded, then laid over grey 100. Colour 200 at alpha 128 gives (200
                    // * 128 + 100 * 127) / 255, or 150; alpha 0 leaves 100.
                    const double want = std::round(
                        (std::round(colour) * std::round(a) + 100 * (255 - std::round(a))) / 255);
                    sum += (want - have[c]) * (want - have[c]);
                }
            }
        const double mse = sum / (3.0 * fitted.width() * fitted.height());
        // Equal pictures have no error to divide by, so they are given a fixed high value.
        const double db = mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
        QVERIFY2(db >= min_db, qPrintable(QStringLiteral("PSNR %1 dB").arg(db)));
    }

    // A 9000 x 9000 logo used to be decoded whole, at full size, through
    // float buffers: about 750 MB for a 115 x 115 stamp.
    void big_logo_is_stamped_in_little_memory()
    {
        const int n = 9000;
        // Left half opaque red, right half transparent.
        const QString logo = file("huge_logo.png"), stamped = file("stamped.png");
        {
            // These pixels take 324 MB. The block frees them before the child starts.
            QImage picture(n, n, QImage::Format_RGBA8888);
            QByteArray row;
            // The transparent half is blue underneath, so colour leaking out of it would show. The
            // length is given because the bytes include zeros.
            for (int x = 0; x < n; ++x)
                row.append(x < n / 2 ? QByteArray("\xff\0\0\xff", 4) : QByteArray("\0\0\xff\0", 4));
            for (int y = 0; y < n; ++y)
                std::memcpy(picture.scanLine(y), row.constData(), size_t(row.size()));
            QVERIFY(picture.save(logo, "PNG"));
        }

        // The peak is counted over the whole life of a process, and this one has just held the
        // full picture, so the stamping is measured in a process of its own.
        QProcess child;
        child.start(QStringLiteral(STAMP_LOGO), {logo, stamped});
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());
        // simplified() turns the tabs, runs of spaces and the newline of the report into single
        // spaces, which gives it a fixed shape.
        const QByteArray report = child.readAllStandardOutput().simplified();
        QVERIFY2(report.startsWith("VmHWM: ") && report.endsWith(" kB"), report.constData());
        // Cuts off the 7 characters in front and the 3 behind: "VmHWM: 51200 kB" leaves 51200,
        // which is 50 MB.
        const long peak_mb = report.mid(7, report.size() - 10).toLong() / 1024;

        // Fitted to 115 x 115 at (30, 30).
        const QImage out(stamped);
        QCOMPARE(out.size(), QSize(1024, 768));
        // The logo spans x from 30 to 144 and turns transparent near 87. So 40 is in the red half,
        // 135 shows the capture through the clear half, and 29 is just outside.
        QVERIFY(near(out.pixel(40, 80), qRgb(255, 0, 0), 2));
        QVERIFY(near(out.pixel(135, 80), qRgb(100, 100, 100), 2));
        QVERIFY(near(out.pixel(29, 80), qRgb(100, 100, 100), 2));
#if NALEMI_ASAN
        // Skipped only here, after the pixel checks, so those still count under the sanitizer.
        QSKIP("AddressSanitizer's shadow memory makes the peak meaningless");
#endif
        QVERIFY2(peak_mb < 150, qPrintable(QStringLiteral("peak %1 MB").arg(peak_mb)));
    }

    // --- save --------------------------------------------------------------

    void save_formats_data()
    {
        QTest::addColumn<bool>("png");
        QTest::addColumn<bool>("with_logo");
        // Bands expected in the written file, not in the shot: a JPEG has no alpha, so a stamped
        // shot of four bands is saved with three.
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
        // The first bytes tell which encoder ran, whatever the file is called.
        QVERIFY(f.read(magic.size()) == magic);
        const QImage read(path);
        QCOMPARE(read.size(), QSize(640, 480));
        if (png) {
            // The header's colour type: 6 is RGBA, 2 RGB.
            QCOMPARE(int(read_bytes(path).at(25)), bands == 4 ? 6 : 2);
        } else {
            // The usual colour form of a JPEG; a stamped shot must not end up as a four-component
            // file.
            QCOMPARE(jpeg_colourspace(path), int(TJCS_YCbCr));
        }
        // This point is far from the logo, which ends at 109, 89. PNG must give the capture's
        // colour exactly, while JPEG may be off by a few levels.
        QVERIFY(near(read.pixel(600, 400), qRgb(20, 40, 60), png ? 0 : 4));
        if (bands == 4)
            QCOMPARE(qAlpha(read.pixel(600, 400)), 255);
        // Two rows share each name, so the file is removed before the next row could read it in
        // place of its own.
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
        // Two tables, number 0 for brightness and number 1 for colour. The count is checked first
        // because operator[] below would quietly add an empty table for a missing id.
        QCOMPARE(saved.size(), size_t(2));
        for (int id : {0, 1})
            QCOMPARE(as_list(saved[id]), as_list(expected[id]));

        // The expected tables are what another IJG encoder, Qt's, writes at 75.
        QByteArray reference;
        QBuffer buffer(&reference);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QImage picture(64, 64, QImage::Format_RGB32);
        picture.fill(QColor(20, 40, 60));
        // Checks the expectation itself: if the computed tables were wrong, the comparison with
        // Qt's output would fail here.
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
        // The old content is no picture, so the size read at the end can only come from the new
        // file.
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
        // Hidden files are listed as well, so a temporary file left behind by a failed save is
        // noticed even if its name starts with a dot.
        const QStringList before =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        const ip::Screenshot shot =
            ip::compose_screenshot(flat_capture(50, 50, Qt::red), QSize(64, 64), {}, {}, nullptr);
        // Each encoder has its own way to fail, so both are tried against the same path.
        for (bool png : {true, false}) {
            QString error;
            QVERIFY(!ip::save_screenshot(shot, path, png, &error));
            QVERIFY(!error.isEmpty());
            QCOMPARE(
                QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                before);
        }
        // Holds for both kinds: the missing directory was not created to make room, and the
        // directory in the way was not replaced by a file.
        QVERIFY(!QFileInfo(path).isFile());
    }
};

QTEST_GUILESS_MAIN(TestImagePipeline)
#include "test_image_pipeline.moc"
