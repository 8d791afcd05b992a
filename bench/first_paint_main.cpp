// The program as it starts (program_run::run), ending right after the verse
// box is first painted: the start-up benchmark's measured side (README.md).
#include "app/program_run.h"
#include "bench/first_paint_probe.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    return program_run::run(app, [](QWidget& window) {
        bench::quit_after_first_paint(window.findChild<QWidget*>(QStringLiteral("verse_label")));
    });
}
