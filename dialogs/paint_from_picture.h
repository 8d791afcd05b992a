// Keeps a picture of each widget it watches and draws those pictures into
// another widget's paint, the canvas beneath them. The About dialog's
// backdrop animates beneath its texts: painted as widgets, every label under
// a falling column would be visited, clipped and drawn on each tick. The
// widgets stay real widgets, so focus, clicks and accessibility are theirs,
// but they never paint on screen themselves; a picture is drawn again only
// once a widget's own look may have changed.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QSet>
#include <QSize>

#include <vector>

class QEvent;
class QWidget;

class PaintFromPicture : public QObject {
public:
    // canvas: a widget beneath every watched one, in the same window,
    // whose paint calls draw_into.
    explicit PaintFromPicture(QWidget* canvas, QObject* parent = nullptr);

    void watch(QWidget* widget);
    // Draws every picture again, for changes no event tells of, such as a
    // label's new text of the same size.
    void redraw_all();
    // A widget between the canvas and the watched ones that draws nothing
    // of its own there (a clear container): its paints are dropped, so a
    // tick of the canvas beneath it does not visit it.
    void see_through(QWidget* widget);

    // Source-over of every shown picture, where its widget lies on the
    // canvas and is not clipped away by its parents, within region (canvas
    // coordinates). The pixels are premultiplied 32-bit; origin is where the
    // canvas's (0, 0) lies in them and device their bounds.
    void draw_into(uchar* bits, qsizetype bpl, const QRect& device, QPoint origin,
                   const QRegion& region) const;

    // A widget as it last painted itself over transparency, kept as the
    // runs of inked pixels along each row: most of a label is clear, and a
    // tick reads only its ink.
    struct Picture {
        struct Run {
            int x;
            int length;
            int pixels;  // index of its first pixel in pixels
        };
        QSize size;
        std::vector<int> row_runs;  // row y's runs: [row_runs[y], row_runs[y + 1])
        std::vector<Run> runs;
        std::vector<quint32> pixels;  // premultiplied
    };
    const Picture* picture(QWidget* widget) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void redraw_later(QWidget* widget);
    void redraw_pending();
    Picture draw_picture(QWidget* widget);
    // Where the widget shows on the canvas: its rectangle there, clipped
    // by every parent's.
    QRect shown_rect(const QWidget* widget, QPoint* at) const;

    QPointer<QWidget> canvas;
    QHash<QWidget*, Picture> pictures;
    QList<QWidget*> order;  // watched widgets, drawn in this order
    QSet<QWidget*> pending;
    QSet<QObject*> clear_containers;
    bool drawing = false;
};
