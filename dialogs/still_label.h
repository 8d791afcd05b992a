// A label that paints itself from a picture of itself, made again only when
// something it shows changes: above an animated backdrop it is repainted on
// every frame, and laying out its text each time is most of that cost.
#pragma once

#include <QLabel>
#include <QPixmap>

class StillLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Everything the label's own painting depends on.
    struct Look {
        QString text;
        qint64 pixmap = 0;
        QSize size;
        QString font;
        QString style;
        qint64 palette = 0;
        int state = 0;
        qreal ratio = 0;
        bool operator==(const Look& o) const
        {
            return text == o.text && pixmap == o.pixmap && size == o.size && font == o.font &&
                   style == o.style && palette == o.palette && state == o.state && ratio == o.ratio;
        }
    };
    Look current_look() const;
    void take_picture();

    QPixmap picture;
    Look pictured;
    bool drawing_picture = false;
    bool picture_pending = false;
};
