// The falling-character backdrop of the About dialog.
#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QTimer;

class MatrixRainWidget : public QWidget {
    Q_OBJECT

public:
    struct Drop {
        double position = 0;  // in rows; row 0 is the top edge, negative rows are above it
        int length = 0;       // in characters
        double speed = 0;     // rows per tick
        QString characters;   // one pool character per element
    };

    // One character as paintEvent draws it.
    struct VisibleChar {
        QChar character;
        QPointF baseline;
        QColor color;
    };

    explicit MatrixRainWidget(QWidget* parent = nullptr);

    // Each pool character is rendered once, through the fallback fonts the
    // text layout chose, as a coverage mask; painting only blends masks.
    struct Glyph {
        QPoint offset;  // of the mask's top-left from the baseline origin
        QImage mask;    // Format_Alpha8: coverage times the characters' alpha
        // The mask's own, read on every tick without a call into it.
        int width = 0;
        int height = 0;
        const uchar* bits = nullptr;
        qsizetype bpl = 0;
    };

    // Colour of a character whose baseline row lies at y in a widget of the
    // given height: white only on the top edge, green darkening downwards.
    static QColor char_color(double y, int height);
    static int fade_level(double y, int height);
    static QColor fade_color(int fade);

    // The union of rects as a region, built without growing one.
    static QRegion banded_union(const std::vector<QRect>& rects);

    // What the next paint draws, in drawing order.
    std::vector<VisibleChar> visible_chars() const;

    // Drawn over the characters in every paint, into the same premultiplied
    // 32-bit pixels: bits and bytes per line, their bounds, where the
    // widget's (0, 0) lies in them, and the region being painted (widget
    // coordinates). What lies over the backdrop can be drawn this way
    // instead of being painted again above it on every tick.
    using Overlay = std::function<void(uchar* bits, qsizetype bpl, const QRect& device,
                                       QPoint origin, const QRegion& region)>;
    void set_overlay(Overlay draw) { overlay = std::move(draw); }

    const int font_size = 12;
    int columns = 0;
    std::vector<Drop> drop_data;
    QString matrix_chars;
    QTimer* timer = nullptr;

public slots:
    void animate_matrix();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString _generate_char_set() const;
    void _update_columns();
    void prepare_glyphs();
    template <typename Visit>
    void for_each_visible(Visit&& visit) const;
    QChar random_pool_char() const;
    // A negative count gives the drop as many characters as its new length.
    void renew(Drop& drop, int character_count) const;
    // The area a drop's visible characters cover, glyph overhang included.
    QRect drop_area(const Drop& drop, int column) const;
    // Blends the characters that reach area (in the image's pixels) into a
    // premultiplied 32-bit image whose pixel origin is the widget's (0, 0),
    // where area was just filled with clear.
    void draw_chars(uchar* bits, qsizetype bpl, QPoint origin, const QRect& area,
                    quint32 clear) const;

    QFont draw_font;
    QHash<QChar, Glyph> glyphs;
    QRect glyph_bounds;  // union of every glyph's mask about the origin
    // For paint devices that are not a raster image: the characters over
    // transparency, drawn only where a paint asks.
    QImage layer;
    Overlay overlay;
    std::vector<QRect> moved;  // kept from tick to tick
};
