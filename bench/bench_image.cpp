// Wallpaper and screenshot jobs. "--psnr" first prints the wallpaper
// quality against a full decode (which raises the process's peak memory,
// so leave it out when measuring that).
#include "bench/bench_data.h"
#include "core/image_pipeline.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <cmath>
#include <cstdio>

namespace {

using bench::data_file;

void wallpaper(benchmark::State& state, const char* file, int w, int h)
{
    const QString path = data_file(file);
    for (auto _ : state) {
        QString error;
        QImage image = image_pipeline::render_wallpaper(path, w, h, &error);
        if (image.isNull()) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The window resized: the picture decoded once, then rendered again at the
// new size from the kept decode, as PictureKeep does for the window.
void rerender(benchmark::State& state, const QString& path, int w, int h)
{
    image_pipeline::PictureKeep keep;
    QString error;
    if (keep.render(path, 1920, 1080, &error).isNull() || !keep.holds(path)) {
        state.SkipWithError(
            (error.isEmpty() ? QStringLiteral("not kept") : error).toUtf8().constData());
        return;
    }
    for (auto _ : state) {
        QImage image = keep.render(path, w, h, &error);
        if (image.isNull()) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["kept_bytes"] = double(keep.kept_bytes());
}

void rerender_test_picture(benchmark::State& state)
{
    rerender(state, data_file("bg_photo_6000x4000.jpeg"), 1920, 1032);
}
void rerender_bundled_picture(benchmark::State& state)
{
    rerender(state, QStringLiteral(NALEMI_BUNDLE_DIR "/bg_sunset.jpeg"), 1920, 1032);
}

void screenshot(benchmark::State& state, bool png, image_pipeline::PngOptions png_options = {})
{
    const QImage capture(data_file("capture_800x600.png"));
    if (capture.isNull()) {
        state.SkipWithError(bench::missing_inputs("capture_800x600.png").c_str());
        return;
    }
    const QString out = bench::scratch_file(png ? "screenshot_4k.png" : "screenshot_4k.jpg");
    for (auto _ : state) {
        QString logo_error, error;
        auto shot = image_pipeline::compose_screenshot(
            capture, image_pipeline::parse_resolution("3840x2160 (4K UHD)"),
            data_file("logo_400x400.png"), "Bottom Right", &logo_error);
        if (shot.is_null() || !logo_error.isEmpty() ||
            !image_pipeline::save_screenshot(shot, out, png, &error, png_options)) {
            state.SkipWithError("screenshot failed");
            break;
        }
    }
    state.counters["file_bytes"] = double(QFileInfo(out).size());
}

// What a wallpaper cache hit still costs the window: QPixmap from the QImage.
void cache_hit_pixmap(benchmark::State& state)
{
    QString error;
    const QImage image =
        image_pipeline::render_wallpaper(data_file("bg_photo_1920x1080.jpeg"), 1920, 1080, &error);
    if (image.isNull()) {
        state.SkipWithError(bench::missing_inputs("bg_photo_1920x1080.jpeg").c_str());
        return;
    }
    for (auto _ : state) {
        QPixmap pixmap = QPixmap::fromImage(image);
        benchmark::DoNotOptimize(pixmap.cacheKey());
    }
}

// Quality of the shrink-on-load render against a full decode + Lanczos3
// (Qt's decoder, then the screenshot's resize, which never shrinks on load).
void report_psnr(int w, int h)
{
    QString error;
    const QImage fast =
        image_pipeline::render_wallpaper(data_file("bg_photo_6000x4000.jpeg"), w, h, &error);
    const QImage full(data_file("bg_photo_6000x4000.jpeg"));
    if (fast.isNull() || full.isNull())
        return;
    const QImage ref =
        image_pipeline::compose_screenshot(full, QSize(w, h), QString(), QString(), nullptr)
            .to_qimage();
    double sum = 0;
    for (int y = 0; y < h; ++y) {
        const uchar* a = fast.constScanLine(y);
        const uchar* b = ref.constScanLine(y);
        for (int i = 0; i < w * 3; ++i)
            sum += double(a[i] - b[i]) * (a[i] - b[i]);
    }
    const double mse = sum / (double(w) * h * 3);
    std::printf("# psnr wallpaper %dx%d vs full-resolution Lanczos3: %.2f dB\n", w, h,
                10 * std::log10(255.0 * 255.0 / mse));
}

}  // namespace

// Real time throughout: the decoder and half the resize run on other
// threads, which CPU time on the calling thread would not see.
BENCHMARK_CAPTURE(wallpaper, wallpaper_1920x1080, "bg_photo_6000x4000.jpeg", 1920, 1080)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(wallpaper, wallpaper_784x592, "bg_photo_6000x4000.jpeg", 784, 592)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(wallpaper, wallpaper_1920x1080_from_4000x3000, "bg_photo_4000x3000.jpeg", 1920,
                  1080)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(rerender_bundled_picture)
    ->Name("rerender_bundled_1920x1080_at_1920x1032")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(rerender_test_picture)
    ->Name("rerender_6000x4000_at_1920x1032")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(screenshot, screenshot_4k_png, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// The same work as a level-6 encoder with adaptive filters (the usual
// default elsewhere), for a like-for-like comparison; not what ships.
BENCHMARK_CAPTURE(screenshot, screenshot_4k_png_level6_adaptive, true,
                  image_pipeline::PngOptions{6, true})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(screenshot, screenshot_4k_jpeg, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(cache_hit_pixmap)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bool psnr = false;
    if (argc > 1 && QByteArray(argv[1]) == "--psnr") {
        psnr = true;
        --argc;
        ++argv;
    }
    image_pipeline::init();
    if (psnr) {
        report_psnr(1920, 1080);
        report_psnr(784, 592);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
