// Time from constructing the main window on the bundle's data until the
// first verse has been painted on screen. Run under a display, e.g.
//   xvfb-run -a build/bin/bench_startup
// The bundle's files are linked into a scratch directory so that the
// settings the window writes do not touch the bundle.
#include "app/main_window.h"
#include "app/window_test_hooks.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

namespace {

QString g_dir;

class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

void BM_StartupToFirstVerse(benchmark::State& state)
{
    for (auto _ : state) {
        QFile::remove(QDir(g_dir).filePath("settings.json"));
        QFile::copy(QStringLiteral(NALEMI_BUNDLE_DIR "/settings.json"),
                    QDir(g_dir).filePath("settings.json"));
        QElapsedTimer timer;
        timer.start();
        auto* w = new VerseWindow(g_dir);
        PaintWatch watch;
        w->findChild<QLabel*>(QStringLiteral("verse_label"))->installEventFilter(&watch);
        w->show();
        while (!watch.painted)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        if (VerseWindow::TestHooks::current_passage_text(*w).value_or(QString()).isEmpty())
            state.SkipWithError("no verse was shown");
        delete w;
        QApplication::processEvents();
    }
}
BENCHMARK(BM_StartupToFirstVerse)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir scratch;
    g_dir = scratch.path();
    const QDir bundle(QStringLiteral(NALEMI_BUNDLE_DIR));
    for (const QString& name : bundle.entryList(QDir::Files)) {
        if (name != "settings.json")
            QFile::link(bundle.filePath(name), QDir(g_dir).filePath(name));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
