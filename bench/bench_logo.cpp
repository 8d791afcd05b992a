// Stamping a 9000x9000 logo (PNG with alpha, and JPEG) on a screenshot.
// make_inputs.py draws the logos beforehand, so that making them does not
// count towards the peak memory of the timed run:
//   /usr/bin/time -v bench_logo --benchmark_filter=png_xga
#include "bench/bench_data.h"
#include "core/image_pipeline.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>

namespace {

void stamp(benchmark::State& state, const char* logo, int w, int h)
{
    const QString path = bench::data_file(logo);
    if (!QFile::exists(path)) {
        state.SkipWithError(bench::missing_inputs(logo).c_str());
        return;
    }
    QImage capture(800, 600, QImage::Format_RGB32);
    capture.fill(QColor(60, 80, 100));
    for (auto _ : state) {
        QString logo_error;
        const auto shot = image_pipeline::compose_screenshot(capture, QSize(w, h), path,
                                                             "Bottom Right", &logo_error);
        if (shot.is_null() || !logo_error.isEmpty()) {
            state.SkipWithError(logo_error.toUtf8().constData());
            break;
        }
        benchmark::DoNotOptimize(shot.bands());
    }
}

}  // namespace

BENCHMARK_CAPTURE(stamp, png_xga, "logo_9000.png", 1024, 768)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(stamp, jpeg_xga, "logo_9000.jpeg", 1024, 768)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(stamp, png_4k, "logo_9000.png", 3840, 2160)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(stamp, jpeg_4k, "logo_9000.jpeg", 3840, 2160)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    image_pipeline::init();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
