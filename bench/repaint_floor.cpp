// The least an animated window can cost: an empty top-level widget of the
// About dialog's size, repainted at the backdrop's rate (every 60 ms), its
// paint only a fill. What it uses is the toolkit's and the display's share of
// the dialog's figure, which no drawing of ours can remove.
//   repaint_floor [--seconds S] [--size WxH] [--still]
// --still runs the timer without repainting: the event loop's own share.
#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <cstdio>

namespace {
double process_cpu_seconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class Empty : public QWidget {
public:
    Empty() { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), Qt::black);
    }
};
}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    int seconds = 60;
    QSize size(800, 650);
    bool still = false;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--seconds" && i + 1 < args.size()) {
            seconds = args[++i].toInt();
        } else if (args[i] == "--size" && i + 1 < args.size()) {
            const QStringList wh = args[++i].split('x');
            if (wh.size() == 2)
                size = QSize(wh[0].toInt(), wh[1].toInt());
        } else if (args[i] == "--still") {
            still = true;
        } else {
            std::fprintf(stderr, "usage: repaint_floor [--seconds S] [--size WxH] [--still]\n");
            return 2;
        }
    }
    Empty widget;
    widget.resize(size);
    widget.show();
    QTimer tick;
    tick.setInterval(60);
    QObject::connect(&tick, &QTimer::timeout, &widget, [&] {
        if (!still)
            widget.update();
    });
    tick.start();
    // A moment to settle, as the dialog's figure leaves its opening out.
    double before = 0;
    QElapsedTimer clock;
    QTimer::singleShot(2000, &app, [&] {
        before = process_cpu_seconds();
        clock.start();
        QTimer::singleShot(seconds * 1000, &app, [&] {
            const double wall = double(clock.nsecsElapsed()) / 1e9;
            std::printf("%s %dx%d: %.2f%% of a core over %.1f s\n",
                        still ? "timer only" : "full repaint", size.width(), size.height(),
                        (process_cpu_seconds() - before) / wall * 100.0, wall);
            QCoreApplication::quit();
        });
    });
    return app.exec();
}
