// The kept decode of the current picture: a render at another size gives
// what a fresh render gives, without reading the file again.
#include "core/image_pipeline.h"
#include "tests/common/picture_fixtures.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace ip = image_pipeline;

namespace {

// Noise over a ramp, so that a resize from another decode shows in the bytes.
void write_photo(const QString& path, int w, int h, double mean)
{
    picture_fixtures::write_file(path, picture_fixtures::jpeg_bytes(picture_fixtures::textured(
                                           w, h, uint32_t(mean), mean, 50)));
}

// Garbage of the same length and the same modification time: only a reader
// that opens the file again can notice.
bool spoil_in_place(const QString& path)
{
    const QDateTime when = QFileInfo(path).lastModified();
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const QByteArray junk(int(f.size()), 'x');
    f.write(junk);
    f.close();
    if (!f.open(QIODevice::ReadWrite) || !f.setFileTime(when, QFileDevice::FileModificationTime))
        return false;
    return QFileInfo(path).lastModified() == when && QFileInfo(path).size() == junk.size();
}

// A fresh keep's first render: what the window would show after a restart.
QImage fresh_render(const QString& path, QSize size)
{
    QString error;
    return ip::PictureKeep().render(path, size.width(), size.height(), &error);
}

double psnr(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width() * 3; ++x) {
            const double d = a.constScanLine(y)[x] - b.constScanLine(y)[x];
            sum += d * d;
        }
    const double mse = sum / (double(a.width()) * a.height() * 3);
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace

class TestPictureKeep : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    QString file(const char* name) const { return tmp.filePath(QLatin1String(name)); }

private slots:
    void initTestCase()
    {
        ip::init();
        QVERIFY(tmp.isValid());
    }

    // Sizes whose shrink on load is the same as the first render's, or
    // coarser: the kept decode serves them all, byte for byte as a fresh
    // render where the shrink is the same.
    void resize_reuses_the_decode_data()
    {
        QTest::addColumn<QSize>("first");
        QTest::addColumn<QSize>("second");
        QTest::addColumn<bool>("same_bytes");
        QTest::newRow("same shrink, shorter") << QSize(500, 400) << QSize(500, 380) << true;
        QTest::newRow("same shrink, wider") << QSize(500, 400) << QSize(540, 400) << true;
        QTest::newRow("full decode, shorter") << QSize(700, 500) << QSize(700, 460) << true;
        QTest::newRow("smaller, coarser shrink") << QSize(900, 700) << QSize(200, 150) << false;
        QTest::newRow("no shrink, enlarged") << QSize(1500, 1000) << QSize(1800, 1300) << true;
    }
    void resize_reuses_the_decode()
    {
        QFETCH(QSize, first);
        QFETCH(QSize, second);
        QFETCH(bool, same_bytes);
        const QString path = file("photo.jpeg");
        write_photo(path, 1600, 1200, 120);
        QString error;
        const QImage expected = fresh_render(path, second);
        QVERIFY(!expected.isNull());

        ip::PictureKeep keep;
        QVERIFY2(!keep.render(path, first.width(), first.height(), &error).isNull(),
                 qPrintable(error));
        QVERIFY(keep.holds(path));
        QVERIFY(spoil_in_place(path));
        const QImage again = keep.render(path, second.width(), second.height(), &error);
        QVERIFY2(!again.isNull(), qPrintable(error));
        QCOMPARE(again.size(), second);
        QCOMPARE(again.format(), QImage::Format_RGB888);
        if (same_bytes) {
            QCOMPARE(again, expected);
        } else {
            // From a finer decode: close to the fresh render.
            QVERIFY2(psnr(again, expected) >= 35.0,
                     qPrintable(QString::number(psnr(again, expected))));
        }
    }

    // A larger window needs a finer decode than the one kept: the file is
    // read again, and the new decode replaces the old.
    void finer_size_decodes_again()
    {
        const QString path = file("grow.jpeg");
        write_photo(path, 1600, 1200, 120);
        QString error;
        ip::PictureKeep keep;
        QVERIFY(!keep.render(path, 190, 140, &error).isNull());
        const size_t coarse = keep.kept_bytes();
        const QImage big = keep.render(path, 900, 700, &error);
        QCOMPARE(big, fresh_render(path, QSize(900, 700)));
        QVERIFY(keep.kept_bytes() > coarse);
    }

    // The picture replaced under the same name is the new picture.
    void changed_file_is_read_again()
    {
        const QString path = file("changed.jpeg");
        write_photo(path, 400, 300, 60);
        QString error;
        ip::PictureKeep keep;
        const QImage dark = keep.render(path, 200, 150, &error);
        QVERIFY(!dark.isNull());
        write_photo(path, 400, 300, 200);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(5),
                              QFileDevice::FileModificationTime));
        f.close();
        const QImage light = keep.render(path, 200, 150, &error);
        QCOMPARE(light, fresh_render(path, QSize(200, 150)));
        QVERIFY(light != dark);
    }

    void another_picture_replaces_the_kept_one()
    {
        const QString a = file("a.jpeg"), b = file("b.jpeg");
        write_photo(a, 400, 300, 80);
        write_photo(b, 300, 400, 160);
        QString error;
        ip::PictureKeep keep;
        QVERIFY(!keep.render(a, 100, 80, &error).isNull());
        QVERIFY(!keep.render(b, 100, 80, &error).isNull());
        QVERIFY(keep.holds(b));
        QVERIFY(!keep.holds(a));
    }

    // Too large to keep: streamed through the image library instead, to
    // the same size and format and all but the same pixels; nothing held.
    void large_decode_is_not_kept()
    {
        const QString path = file("large.jpeg");
        write_photo(path, 400, 300, 120);
        QString error;
        ip::PictureKeep keep(400 * 300 * 3 - 1);
        const QImage image = keep.render(path, 390, 290, &error);
        const QImage kept = ip::render_wallpaper(path, 390, 290, &error);
        QCOMPARE(image.size(), kept.size());
        QCOMPARE(image.format(), kept.format());
        QVERIFY2(psnr(image, kept) >= 40.0, qPrintable(QString::number(psnr(image, kept))));
        QCOMPARE(keep.kept_bytes(), size_t(0));
        QVERIFY(!keep.holds(path));
    }

    // A failure gives the reason and drops the kept picture.
    void failure_drops_the_kept_picture()
    {
        const QString good = file("good.jpeg"), bad = file("bad.jpeg");
        write_photo(good, 400, 300, 120);
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
        f.close();
        QString error;
        ip::PictureKeep keep;
        QVERIFY(!keep.render(good, 100, 80, &error).isNull());
        QVERIFY(keep.render(bad, 100, 80, &error).isNull());
        QVERIFY(!error.isEmpty());
        QCOMPARE(keep.kept_bytes(), size_t(0));
        error.clear();
        QVERIFY(keep.render(good, 0, 80, &error).isNull());
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPictureKeep)
#include "test_picture_keep.moc"
