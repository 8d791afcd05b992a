// How long the GUI thread stops during a verse update with camera-sized
// pictures: 200 real updates (the Generate button) of the window at
// 1920x1080 over 6000x4000 JPEGs, with a 4 ms heartbeat timer on the GUI
// thread. A stall is the longest gap between two heartbeats from the click
// until the next update is due; the counters give its percentiles over the
// updates, how long the click itself took and the new picture took to
// appear, and the same gaps with no update, the machine's floor. Run under a
// 1920x1080 display, after make_inputs.py:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bin/update_stall
#include "app/main_window.h"
#include "app/window_test_hooks.h"
#include "bench/bench_data.h"
#include "bench/first_paint_probe.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int HEARTBEAT_MS = 4;
// The time from one update to the next: the shortest interval the window
// offers is far longer, and this leaves room for what an update starts in
// the background to finish, as it would between real updates.
constexpr int UPDATE_EVERY_MS = 500;
// The same photo under this many names: a rotation of distinct pictures.
constexpr int PICTURES = 12;
// Heartbeat windows as long as an update's but without one, for what the
// machine's own load costs.
constexpr int IDLE_WINDOWS = 40;

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<size_t>(p * double(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

// The bundle's data in a scratch directory, its pictures replaced by the
// large test photo, so that the settings the window writes leave the
// bundle alone.
bool lay_out(const QString& into)
{
    const QString photo = bench::data_file("bg_photo_6000x4000.jpeg");
    if (!QFile::exists(photo))
        return false;
    const QDir bundle(QStringLiteral(NALEMI_BUNDLE_DIR));
    const QDir dir(into);
    for (const QString& name : bundle.entryList(QDir::Files)) {
        if (name == QLatin1String("settings.json") || name.toLower().startsWith("bg_"))
            continue;
        QFile::link(bundle.filePath(name), dir.filePath(name));
    }
    QFile::copy(bundle.filePath("settings.json"), dir.filePath("settings.json"));
    for (int i = 0; i < PICTURES; ++i)
        QFile::link(photo,
                    dir.filePath(QStringLiteral("bg_photo_%1.jpeg").arg(i, 2, 10, QChar('0'))));
    return true;
}

// Processes events until `done` or the deadline (ms on `clock`); the
// heartbeat wakes the loop often enough.
template <typename Done>
bool run_until(const QElapsedTimer& clock, qint64 deadline, Done done)
{
    while (!done()) {
        if (clock.elapsed() >= deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void BM_update_stall_6000x4000_at_1920x1080(benchmark::State& state)
{
    QTemporaryDir scratch;
    if (!lay_out(scratch.path())) {
        state.SkipWithError(bench::missing_inputs("bg_photo_6000x4000.jpeg").c_str());
        return;
    }
    VerseWindow window(scratch.path());
    window.setGeometry(0, 0, 1920, 1080);
    window.show();
    auto* area = window.findChild<QLabel*>(QStringLiteral("wallpaper_label"));
    auto* generate = window.findChild<QPushButton*>(QStringLiteral("generate_button"));
    bench::FirstPaintWatch painted(window.findChild<QWidget*>(QStringLiteral("verse_label")));
    QElapsedTimer clock;
    clock.start();
    if (!run_until(clock, 10000, [&] { return painted.seen() && !area->pixmap().isNull(); })) {
        state.SkipWithError("the first picture never came");
        return;
    }

    qint64 last_beat = clock.elapsed();
    qint64 worst_gap = 0;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(HEARTBEAT_MS);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        worst_gap = std::max(worst_gap, now - last_beat);
        last_beat = now;
    });
    heartbeat.start();

    // The floor this machine sets: the same windows with no update in them.
    std::vector<double> idle;
    for (int i = 0; i < IDLE_WINDOWS; ++i) {
        const qint64 start = clock.elapsed();
        last_beat = start;
        worst_gap = 0;
        run_until(clock, start + UPDATE_EVERY_MS, [] { return false; });
        idle.push_back(double(worst_gap));
    }

    const int updates = int(state.range(0));
    std::vector<double> stalls, shown_after, in_click;
    int missing = 0;
    for (auto _ : state) {
        for (int i = 0; i < updates; ++i) {
            // As with a folder of many photos: the next pick has not been
            // shown lately, so no recent rendering of it is kept.
            VerseWindow::TestHooks::clear_wallpaper_cache(window);
            const qint64 before = area->pixmap().cacheKey();
            const qint64 start = clock.elapsed();
            last_beat = start;
            worst_gap = 0;
            generate->click();
            in_click.push_back(double(clock.elapsed() - start));
            if (!run_until(clock, start + 10000,
                           [&] { return area->pixmap().cacheKey() != before; }))
                ++missing;
            shown_after.push_back(double(clock.elapsed() - start));
            run_until(clock, start + UPDATE_EVERY_MS, [] { return false; });
            stalls.push_back(double(worst_gap));
        }
    }
    heartbeat.stop();
    state.counters["updates"] = double(stalls.size());
    state.counters["stall_p50_ms"] = percentile(stalls, 0.50);
    state.counters["stall_p99_ms"] = percentile(stalls, 0.99);
    state.counters["stall_max_ms"] = percentile(stalls, 1.0);
    state.counters["stalls_over_16ms"] =
        double(std::count_if(stalls.begin(), stalls.end(), [](double s) { return s > 16; }));
    state.counters["click_p99_ms"] = percentile(in_click, 0.99);
    state.counters["idle_stall_p50_ms"] = percentile(idle, 0.50);
    state.counters["idle_stall_p99_ms"] = percentile(idle, 0.99);
    state.counters["shown_p50_ms"] = percentile(shown_after, 0.50);
    state.counters["shown_p99_ms"] = percentile(shown_after, 0.99);
    if (missing)
        state.SkipWithError("some updates showed no new picture");
}

}  // namespace

BENCHMARK(BM_update_stall_6000x4000_at_1920x1080)
    ->Arg(200)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
