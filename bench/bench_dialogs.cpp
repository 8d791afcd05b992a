// Painting cost of the About dialog's falling-character backdrop.
#include "matrix_rain_widget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QResizeEvent>
#include <QTimer>

namespace {
void resize_now(MatrixRainWidget& widget, const QSize& size)
{
    widget.resize(size);
    QResizeEvent event(size, QSize());
    QCoreApplication::sendEvent(&widget, &event);
    widget.setAttribute(Qt::WA_PendingResizeEvent, false);
}

void paint_full_hd(benchmark::State& state, int ticks, bool dense)
{
    MatrixRainWidget widget;
    widget.timer->stop();
    resize_now(widget, QSize(1920, 1080));
    for (int i = 0; i < ticks; ++i)
        widget.animate_matrix();
    if (dense) {
        // Worst case: every character of every drop on screen at once.
        for (auto& drop : widget.drop_data) {
            drop.length = 40;
            drop.position = 10;
            while (drop.characters.size() < 40)
                drop.characters.append(widget.matrix_chars.at(drop.characters.size()));
        }
    }
    QImage target(widget.size(), QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    const auto visible = widget.visible_chars().size();
    for (auto _ : state) {
        widget.render(&target, QPoint(), QRegion(), QWidget::RenderFlags());
        benchmark::ClobberMemory();
    }
    state.counters["chars"] = static_cast<double>(visible);
}

void BM_matrix_paint_1920x1080_steady(benchmark::State& state) { paint_full_hd(state, 400, false); }
void BM_matrix_paint_1920x1080_dense(benchmark::State& state) { paint_full_hd(state, 0, true); }
}  // namespace

BENCHMARK(BM_matrix_paint_1920x1080_steady)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_matrix_paint_1920x1080_dense)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
