// The reference for the start-up figure: a bare Qt Widgets window showing
// one widget, ended after that widget's first paint, as the program's
// start-up build is after the verse box's.
#include "bench/first_paint_probe.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("In the beginning"));
    label.resize(800, 600);
    label.show();
    bench::quit_after_first_paint(&label);
    return app.exec();
}
