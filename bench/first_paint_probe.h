// Ends the program once a widget has been painted for the first time, so
// that a whole-process timer measures start-up to that paint. Used by the
// start-up benchmark's builds only, never by the shipped program.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace bench {

class FirstPaintProbe : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !done) {
            done = true;
            // Queued: the paint itself and its flush to the screen finish first.
            QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool done = false;
};

// Notes the first paint of a widget, for a caller that goes on afterwards.
class FirstPaintWatch : public QObject {
public:
    explicit FirstPaintWatch(QWidget* widget) : QObject(widget)
    {
        widget->installEventFilter(this);
    }
    bool seen() const { return painted; }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }

private:
    bool painted = false;
};

inline void quit_after_first_paint(QWidget* widget)
{
    if (!widget) {
        std::fputs("first paint probe: no widget to watch\n", stderr);
        std::exit(2);
    }
    widget->installEventFilter(new FirstPaintProbe(widget));
}

}  // namespace bench
