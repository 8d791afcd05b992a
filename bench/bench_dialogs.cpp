// Painting cost of the About dialog's falling-character backdrop, and what an
// open, idle About dialog costs.
#include "dialogs/about_dialog.h"
#include "dialogs/matrix_rain_widget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QResizeEvent>
#include <QTimer>

#include <sys/resource.h>

namespace {
// A hidden widget's resize() stores the size but leaves the event pending until it is shown or
// rendered. Sending it here lets the widget's resize handling run before the caller's first tick.
void resize_now(MatrixRainWidget& widget, const QSize& size)
{
    widget.resize(size);
    QResizeEvent event(size, QSize());
    QCoreApplication::sendEvent(&widget, &event);
    // The event has just been delivered by hand; with the flag still set, render() would send
    // another inside the timed loop.
    widget.setAttribute(Qt::WA_PendingResizeEvent, false);
}

void paint_full_hd(benchmark::State& state, int ticks, bool dense)
{
    MatrixRainWidget widget;
    // From here the drops move through the explicit ticks below, so the frames being timed all
    // show the same state.
    widget.timer->stop();
    resize_now(widget, QSize(1920, 1080));
    for (int i = 0; i < ticks; ++i)
        widget.animate_matrix();
    if (dense) {
        // Worst case: every character of every drop on screen at once.
        for (auto& drop : widget.drop_data) {
            drop.length = 40;
            drop.position = 10;
            // Fills from the current count on: a drop holding 12 characters gets matrix_chars 12
            // to 39. matrix_chars must therefore hold at least 40.
            while (drop.characters.size() < 40)
                drop.characters.append(widget.matrix_chars.at(drop.characters.size()));
        }
    }
    QImage target(widget.size(), QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    const auto visible = widget.visible_chars().size();
    for (auto _ : state) {
        // Empty render flags leave out the window background and child widgets, and an empty
        // region means the whole widget. The target isn't cleared between passes.
        widget.render(&target, QPoint(), QRegion(), QWidget::RenderFlags());
        benchmark::ClobberMemory();
    }
    state.counters["chars"] = static_cast<double>(visible);
}

void BM_matrix_paint_1920x1080_steady(benchmark::State& state) { paint_full_hd(state, 400, false); }
void BM_matrix_paint_1920x1080_dense(benchmark::State& state) { paint_full_hd(state, 0, true); }
double process_cpu_seconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Ten seconds of an open About dialog doing nothing but its animation.
void BM_about_dialog_idle_10s(benchmark::State& state)
{
    for (auto _ : state) {
        AboutDialog dialog(nullptr, QCoreApplication::applicationDirPath());
        dialog.show();
        QEventLoop settle;
        QTimer::singleShot(500, &settle, &QEventLoop::quit);
        settle.exec();
        const double before = process_cpu_seconds();
        QEventLoop loop;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        // 0.25 s of CPU time over the ten seconds gives 2.5. Several busy threads can push it past
        // 100.
        state.counters["cpu_percent_of_core"] = (process_cpu_seconds() - before) / 10.0 * 100.0;
    }
}
}  // namespace

BENCHMARK(BM_about_dialog_idle_10s)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_matrix_paint_1920x1080_steady)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_matrix_paint_1920x1080_dense)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
