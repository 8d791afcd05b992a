// The two Lanczos3 row loops against each other: on the same input the
// vectorised one must give the plain one's bytes exactly, including the
// columns it leaves to its scalar tail and the sums that clamp; and widths,
// done on the turned picture, against a plain turn around the plain loop.
#include "core/pixels.h"

#include "core/image_pipeline.h"

#include <QtTest>

#include <cstring>
#include <random>

namespace ip = image_pipeline;

namespace {

enum class Fill { Noise, Stripes, Flat };

// Noise rings hardest; stripes of 0 and 255 overshoot both ends and clamp;
// flat white shows any weight set that sums above one.
ip::Pixels make_input(int w, int h, int bands, Fill fill)
{
    ip::Pixels p = ip::Pixels::allocate(w, h, bands);
    uint8_t* d = p.data.get();
    std::mt19937 random(uint32_t(w * 7919 + h * 31 + bands));
    for (size_t i = 0; i < p.size(); ++i) {
        const size_t y = i / p.stride(), x = i % p.stride() / size_t(bands);
        switch (fill) {
        case Fill::Noise: d[i] = uint8_t(random()); break;
        case Fill::Stripes: d[i] = ((x / 3 + y) % 2) ? 255 : 0; break;
        case Fill::Flat: d[i] = 255; break;
        }
    }
    return p;
}

}  // namespace

Q_DECLARE_METATYPE(Fill)

class TestLanczosKernels : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ip::init(); }

    void vectorised_matches_plain_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("bands");
        QTest::addColumn<int>("out_height");
        QTest::addColumn<Fill>("fill");
        // A row of `width * bands` bytes goes 16 at a time, the rest one by one.
        QTest::newRow("1x1 to 2") << 1 << 1 << 1 << 2 << Fill::Noise;
        QTest::newRow("one pixel, 4 bands, to 9") << 1 << 1 << 4 << 9 << Fill::Flat;
        QTest::newRow("15 bytes a row") << 5 << 4 << 3 << 11 << Fill::Noise;
        QTest::newRow("16 bytes a row") << 4 << 4 << 4 << 11 << Fill::Stripes;
        QTest::newRow("17 bytes a row") << 17 << 5 << 1 << 13 << Fill::Noise;
        QTest::newRow("odd width, 3 bands") << 333 << 7 << 3 << 20 << Fill::Noise;
        QTest::newRow("odd width, stripes") << 101 << 9 << 3 << 31 << Fill::Stripes;
        QTest::newRow("one row to 300") << 37 << 1 << 4 << 300 << Fill::Noise;
        QTest::newRow("2 rows to 500") << 37 << 2 << 4 << 500 << Fill::Stripes;
        QTest::newRow("3 rows to 1080, full width") << 1920 << 3 << 3 << 1080 << Fill::Noise;
        QTest::newRow("one row more") << 63 << 100 << 3 << 101 << Fill::Noise;
        QTest::newRow("flat white, 1.5 times") << 50 << 40 << 3 << 60 << Fill::Flat;
        QTest::newRow("stripes, 4 bands, 7 times") << 29 << 13 << 4 << 91 << Fill::Stripes;
    }

    void vectorised_matches_plain()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, bands);
        QFETCH(int, out_height);
        QFETCH(Fill, fill);
#if defined(__x86_64__)
        if (!__builtin_cpu_supports("avx2"))
            QSKIP("no AVX2 on this CPU: both calls run the plain loop");
#else
        QSKIP("no vectorised loop on this architecture");
#endif
        const ip::Pixels in = make_input(width, height, bands, fill);
        const ip::Pixels fast = ip::resample_height(in, out_height);
        const ip::Pixels plain = ip::resample_height_portable(in, out_height);
        QCOMPARE(fast.width, width);
        QCOMPARE(fast.height, out_height);
        QCOMPARE(plain.height, out_height);
        QCOMPARE(fast.size(), plain.size());
        const uint8_t* a = fast.data.get();
        const uint8_t* b = plain.data.get();
        if (std::memcmp(a, b, fast.size()) == 0)
            return;
        size_t i = 0;
        while (a[i] == b[i])
            ++i;
        QFAIL(qPrintable(QString("first difference at row %1, byte %2: %3 vectorised, %4 plain")
                             .arg(i / fast.stride())
                             .arg(i % fast.stride())
                             .arg(a[i])
                             .arg(b[i])));
    }

    // Widths go through the row loop on the picture turned on its side; the
    // turning copies pixels in tiles, three-byte ones in four-byte moves, so
    // tile edges and the last pixel of each column are where it could slip.
    void width_matches_the_turned_rows_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("bands");
        QTest::addColumn<int>("out_width");
        QTest::newRow("one pixel to 5") << 1 << 1 << 3 << 5;
        QTest::newRow("one column of 3 bands") << 1 << 70 << 3 << 2;
        QTest::newRow("a tile and one, enlarged") << 65 << 3 << 3 << 130;
        QTest::newRow("reduced, 129 rows") << 300 << 129 << 3 << 190;
        QTest::newRow("exact tiles") << 128 << 64 << 3 << 100;
        QTest::newRow("4 bands") << 77 << 66 << 4 << 200;
        QTest::newRow("1 band") << 200 << 65 << 1 << 31;
    }
    void width_matches_the_turned_rows()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, bands);
        QFETCH(int, out_width);
        const ip::Pixels in = make_input(width, height, bands, Fill::Noise);
        auto turn = [](const ip::Pixels& p) {
            ip::Pixels t = ip::Pixels::allocate(p.height, p.width, p.bands);
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x)
                    for (int c = 0; c < p.bands; ++c)
                        t.data.get()[(size_t(x) * p.height + y) * p.bands + c] =
                            p.data.get()[(size_t(y) * p.width + x) * p.bands + c];
            return t;
        };
        const ip::Pixels expected = turn(ip::resample_height_portable(turn(in), out_width));
        const ip::Pixels got = ip::resample_width(in, out_width);
        QCOMPARE(got.width, out_width);
        QCOMPARE(got.height, height);
        QCOMPARE(got.bands, bands);
        QVERIFY(std::memcmp(got.data.get(), expected.data.get(), got.size()) == 0);
    }
};

QTEST_GUILESS_MAIN(TestLanczosKernels)
#include "test_lanczos_kernels.moc"
