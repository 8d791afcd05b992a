// Which screen grabs count as no picture at all.
#include "core/screen_capture.h"

#include <QtTest>

class TestScreenCapture : public QObject {
    Q_OBJECT

private slots:
    void is_blank_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<bool>("blank");
        QImage black(40, 30, QImage::Format_RGB32);
        // Opaque black in RGB32 is 0xff000000 per pixel, so the bytes are not all zero.
        black.fill(Qt::black);
        QImage clear(40, 30, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        QImage one_dot = black;
        // The last pixel of 40 x 30, one step away from black: a scan that stops early or
        // tolerates near-black would miss it.
        one_dot.setPixel(39, 29, qRgb(0, 0, 1));
        QImage hidden_colour(40, 30, QImage::Format_ARGB32);
        // White in the colour channels but alpha 0, so nothing shows; looking at colour alone
        // would call it a picture.
        hidden_colour.fill(qRgba(255, 255, 255, 0));
        // Three bytes per pixel, unlike the 32-bit images above.
        QImage red(40, 30, QImage::Format_RGB888);
        red.fill(Qt::red);
        QTest::newRow("null") << QImage() << true;
        QTest::newRow("zero width") << QImage(0, 30, QImage::Format_RGB32) << true;
        QTest::newRow("all black") << black << true;
        QTest::newRow("all transparent") << clear << true;
        QTest::newRow("transparent white") << hidden_colour << true;
        QTest::newRow("one dark blue pixel in the last corner") << one_dot << false;
        QTest::newRow("a picture") << red << false;
    }
    void is_blank()
    {
        QFETCH(QImage, image);
        QFETCH(bool, blank);
        QCOMPARE(screen_capture::is_blank(image), blank);
    }
};

QTEST_GUILESS_MAIN(TestScreenCapture)
#include "test_screen_capture.moc"
