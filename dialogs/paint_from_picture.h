// Paints the widgets it watches from a picture of each, drawn again only
// once a widget's own look may have changed. The About dialog's backdrop
// animates beneath its texts: without this, every label under a falling
// column would lay out and draw its text anew on each tick. The widgets
// stay real widgets, so focus, clicks and accessibility are theirs.
#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>

class QEvent;
class QWidget;

class PaintFromPicture : public QObject {
public:
    using QObject::QObject;

    void watch(QWidget* widget);

    // A widget as it last painted itself over transparency, and the first
    // and last inked column of each row (first > last for a clear row).
    struct Picture {
        QImage image;
        QList<QPair<int, int>> ink;
    };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // False lets the widget paint itself, while its picture is out of date.
    bool paint(QWidget* widget, QEvent* event_region);
    Picture draw_picture(QWidget* widget);

    QHash<QWidget*, Picture> pictures;
    QSet<QWidget*> pending;
    bool drawing = false;
};
