// The two Lanczos3 enlargement loops against each other: on the same input
// the vectorised one must give the plain one's bytes exactly, including the
// columns it leaves to its scalar tail and the sums that clamp.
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
    void initTestCase()
    {
        ip::init();
#if defined(__x86_64__)
        if (!__builtin_cpu_supports("avx2"))
            QSKIP("no AVX2 on this CPU: both calls run the plain loop");
#else
        QSKIP("no vectorised loop on this architecture");
#endif
    }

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
};

QTEST_GUILESS_MAIN(TestLanczosKernels)
#include "test_lanczos_kernels.moc"
