// Stamping a 9000x9000 logo (PNG with alpha, and JPEG) on a screenshot.
// The fixtures are made by a run of their own, so that making them does not
// count towards the peak memory of the timed run:
//   bench_logo --make DIR
//   /usr/bin/time -v bench_logo DIR --benchmark_filter=png_xga
#include <vips/vips8>

#include "image_pipeline.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QImage>

#include <cstdio>

namespace {

QString data_dir = QStringLiteral("/tmp/nalemi-logo-bench");

QString fixture(const char* name)
{
    return data_dir + QLatin1Char('/') + QLatin1String(name);
}

// A disc with a soft edge over a transparent surround, gradients and
// stripes inside: smooth enough to compress like a real logo.
int make_fixtures()
{
    using vips::VImage;
    const int n = 9000;
    VImage xy = VImage::xyz(n, n);
    VImage x = xy.extract_band(0), y = xy.extract_band(1);
    VImage d = ((x - n / 2) * (x - n / 2) + (y - n / 2) * (y - n / 2)).pow(0.5);
    VImage alpha = ((n * 0.45 - d) * 2 + 128).cast(VIPS_FORMAT_UCHAR);
    VImage stripes = (x / 300).floor().remainder_const({2}) * 60;
    VImage rgb = VImage::bandjoin({x * (255.0 / n) + stripes, y * (255.0 / n), (x + y) * (127.0 / n)})
                     .cast(VIPS_FORMAT_UCHAR)
                     .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    try {
        rgb.bandjoin(alpha).pngsave(QFile::encodeName(fixture("logo_9000.png")).constData());
        rgb.jpegsave(QFile::encodeName(fixture("logo_9000.jpeg")).constData(), VImage::option()->set("Q", 90));
    } catch (const vips::VError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

void stamp(benchmark::State& state, const char* logo, int w, int h)
{
    const QString path = fixture(logo);
    if (!QFile::exists(path)) {
        state.SkipWithError("no fixture: run bench_logo --make DIR first");
        return;
    }
    QImage capture(800, 600, QImage::Format_RGB32);
    capture.fill(QColor(60, 80, 100));
    for (auto _ : state) {
        QString logo_error;
        const auto shot = image_pipeline::compose_screenshot(capture, QSize(w, h), path, "Bottom Right", &logo_error);
        if (shot.is_null() || !logo_error.isEmpty()) {
            state.SkipWithError(logo_error.toUtf8().constData());
            break;
        }
        benchmark::DoNotOptimize(shot.bands());
    }
}

}  // namespace

BENCHMARK_CAPTURE(stamp, png_xga, "logo_9000.png", 1024, 768)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(stamp, jpeg_xga, "logo_9000.jpeg", 1024, 768)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(stamp, png_4k, "logo_9000.png", 3840, 2160)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(stamp, jpeg_4k, "logo_9000.jpeg", 3840, 2160)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    image_pipeline::init();
    const bool make = argc > 1 && QByteArray(argv[1]) == "--make";
    if (make) {
        --argc;
        ++argv;
    }
    if (argc > 1)
        data_dir = QString::fromLocal8Bit(argv[1]);
    if (make)
        return make_fixtures();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
