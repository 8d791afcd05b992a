// The falling-character backdrop of the About dialog.
#pragma once

#include <QColor>
#include <QGlyphRun>
#include <QHash>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <QVector>
#include <QWidget>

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

    // Colour of a character whose baseline row lies at y in a widget of the
    // given height: white only on the top edge, green darkening downwards.
    static QColor char_color(double y, int height);
    static int fade_level(double y, int height);
    static QColor fade_color(int fade);

    // What the next paint draws, in drawing order.
    std::vector<VisibleChar> visible_chars() const;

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
    struct Glyph {
        int font = -1;  // index into raw_fonts
        quint32 index = 0;
    };
    void prepare_glyphs();
    template <typename Visit>
    void for_each_visible(Visit&& visit) const;
    QChar random_pool_char() const;
    // A negative count gives the drop as many characters as its new length.
    void renew(Drop& drop, int character_count) const;

    QFont draw_font;
    // Glyphs are looked up once per pool character, with the fallback fonts
    // the text layout chose, so painting needs no text shaping.
    QVector<QRawFont> raw_fonts;
    QHash<QChar, Glyph> glyphs;
    struct Batch {
        QVector<quint32> indexes;
        QVector<QPointF> positions;
    };
    std::vector<Batch> batches;  // raw font x fade level, reused between paints
};
