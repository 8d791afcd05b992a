#include "dialogs/matrix_rain_widget.h"
#include "dialogs/premultiplied.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QSet>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {
const QString LATIN =
    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
const QString KATAKANA_AND_SYMBOLS = QStringLiteral(
    "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン"
    "!@#$%^&*()_+{}[]|:;<>,.?/~`");
const QString GREEK = QStringLiteral("αβγδεζηθικλμνξοπρστυφχψω");
const int POOL_SIZE = 1000;
const int MIN_COLUMNS = 10;
const int CHAR_ALPHA = 64;

QRandomGenerator& rng() { return *QRandomGenerator::global(); }
int uniform_int(int low, int high) { return rng().bounded(low, high + 1); }
double uniform_real(double low, double high) { return low + rng().generateDouble() * (high - low); }
QChar pick(const QString& alphabet) { return alphabet.at(rng().bounded(alphabet.size())); }
}  // namespace

MatrixRainWidget::MatrixRainWidget(QWidget* parent)
    : QWidget(parent), draw_font("Courier New", font_size)
{
    // It clears what it paints itself, as the dialog's clear background
    // would: the dialog then has nothing to fill beneath it on each tick.
    setAttribute(Qt::WA_OpaquePaintEvent);
    matrix_chars = _generate_char_set();
    prepare_glyphs();
    timer = new QTimer(this);
    timer->setInterval(60);
    connect(timer, &QTimer::timeout, this, &MatrixRainWidget::animate_matrix);
    timer->start();
}

QString MatrixRainWidget::_generate_char_set() const
{
    QString pool;
    pool.reserve(POOL_SIZE);
    for (int i = 0; i < POOL_SIZE; ++i) {
        const double r = rng().generateDouble();
        if (r < 0.7)
            pool.append(pick(LATIN));
        else if (r < 0.85)
            pool.append(pick(KATAKANA_AND_SYMBOLS));
        else
            pool.append(pick(GREEK));
    }
    return pool;
}

void MatrixRainWidget::prepare_glyphs()
{
    QSet<QChar> distinct;
    for (QChar c : matrix_chars)
        distinct.insert(c);
    const int room = QFontMetrics(draw_font).height() * 2;
    for (QChar c : distinct) {
        QTextLayout layout(QString(c), draw_font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        if (runs.isEmpty() || runs.first().glyphIndexes().isEmpty())
            continue;  // no installed font has it: drawn as nothing
        // Drawn once as painting drew it on every tick before: the same
        // font, glyph and antialiasing, at an integer baseline.
        QGlyphRun run;
        run.setRawFont(runs.first().rawFont());
        run.setGlyphIndexes({runs.first().glyphIndexes().first()});
        run.setPositions({QPointF(0, 0)});
        QImage canvas(room * 2, room * 2, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        {
            QPainter painter(&canvas);
            painter.setPen(Qt::white);
            painter.drawGlyphRun(QPointF(room, room), run);
        }
        QRect ink;
        for (int y = 0; y < canvas.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
            for (int x = 0; x < canvas.width(); ++x)
                if (qAlpha(line[x]))
                    ink |= QRect(x, y, 1, 1);
        }
        if (ink.isEmpty())
            continue;  // a blank glyph
        // The mask holds what a pixel takes of the character's colour: its
        // coverage at the characters' faint alpha.
        QImage mask(ink.size(), QImage::Format_Alpha8);
        for (int y = 0; y < ink.height(); ++y) {
            const auto* line =
                reinterpret_cast<const QRgb*>(canvas.constScanLine(ink.top() + y)) + ink.left();
            uchar* out = mask.scanLine(y);
            for (int x = 0; x < ink.width(); ++x)
                out[x] = uchar((CHAR_ALPHA * qAlpha(line[x]) + 127) / 255);
        }
        const QPoint offset = ink.topLeft() - QPoint(room, room);
        glyph_bounds |= QRect(offset, ink.size());
        Glyph& glyph = glyphs[c];
        glyph.offset = offset;
        glyph.mask = mask;
        glyph.width = mask.width();
        glyph.height = mask.height();
        glyph.bits = glyph.mask.constBits();
        glyph.bpl = glyph.mask.bytesPerLine();
    }
}

QChar MatrixRainWidget::random_pool_char() const
{
    return matrix_chars.at(rng().bounded(matrix_chars.size()));
}

void MatrixRainWidget::renew(Drop& drop, int character_count) const
{
    drop.position = uniform_int(-300, 0);
    drop.length = uniform_int(20, 40);
    drop.speed = uniform_real(0.5, 1.5);
    if (character_count < 0)
        character_count = drop.length;
    drop.characters.clear();
    drop.characters.reserve(character_count);
    for (int i = 0; i < character_count; ++i)
        drop.characters.append(random_pool_char());
}

void MatrixRainWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    _update_columns();
}

void MatrixRainWidget::_update_columns()
{
    columns = std::max(MIN_COLUMNS, width() / font_size);
    if (static_cast<int>(drop_data.size()) == columns)
        return;
    // The character counts are drawn first and apart from the lengths.
    std::vector<int> counts(columns);
    for (int& count : counts)
        count = uniform_int(20, 40);
    drop_data.assign(columns, Drop{});
    for (int i = 0; i < columns; ++i)
        renew(drop_data[i], counts[i]);
}

void MatrixRainWidget::animate_matrix()
{
    const int height_px = height();
    moved.clear();
    for (size_t i = 0; i < drop_data.size(); ++i) {
        Drop& drop = drop_data[i];
        const QRect before = drop_area(drop, int(i));
        drop.position += drop.speed;
        if (drop.position * font_size > height_px + drop.length * font_size)
            renew(drop, -1);
        const QRect after = drop_area(drop, int(i));
        if (before != after)
            moved.push_back(before | after);
    }
    if (moved.empty())
        return;
    update(banded_union(moved));
}

QRegion MatrixRainWidget::banded_union(const std::vector<QRect>& rects)
{
    // The region's own form built in one sweep down the rows, left to
    // right within each band: a region grown one rectangle at a time, or
    // in pairs, allocates and copies for each drop on every tick.
    static thread_local std::vector<int> edges;
    static thread_local std::vector<QRect> out;
    static thread_local std::vector<QRect> band;
    edges.clear();
    out.clear();
    for (const QRect& r : rects) {
        if (r.isEmpty())
            continue;
        edges.push_back(r.top());
        edges.push_back(r.bottom() + 1);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    size_t previous_start = 0, previous_count = 0;
    for (size_t e = 0; e + 1 < edges.size(); ++e) {
        const int top = edges[e];
        const int bottom = edges[e + 1] - 1;
        band.clear();
        for (const QRect& r : rects)
            if (!r.isEmpty() && r.top() <= top && r.bottom() >= bottom)
                band.push_back(QRect(r.left(), top, r.width(), bottom - top + 1));
        if (band.empty()) {
            previous_count = 0;
            continue;
        }
        std::sort(band.begin(), band.end(),
                  [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
        // Overlapping or touching spans become one.
        size_t merged = 0;
        for (size_t i = 1; i < band.size(); ++i) {
            if (band[i].left() <= band[merged].right() + 1)
                band[merged].setRight(std::max(band[merged].right(), band[i].right()));
            else
                band[++merged] = band[i];
        }
        band.resize(merged + 1);
        // A band with the spans of the one just above it, and touching it,
        // lengthens that one.
        bool same = previous_count == band.size() && out[previous_start].bottom() + 1 == top;
        for (size_t i = 0; same && i < band.size(); ++i)
            same = out[previous_start + i].left() == band[i].left() &&
                   out[previous_start + i].right() == band[i].right();
        if (same) {
            for (size_t i = 0; i < band.size(); ++i)
                out[previous_start + i].setBottom(bottom);
            continue;
        }
        previous_start = out.size();
        previous_count = band.size();
        out.insert(out.end(), band.begin(), band.end());
    }
    QRegion region;
    if (!out.empty())
        region.setRects(out.data(), int(out.size()));
    return region;
}

QRect MatrixRainWidget::drop_area(const Drop& drop, int column) const
{
    const int h = height();
    const int drawn = std::min(drop.length, static_cast<int>(drop.characters.size()));
    // The rows j with 0 <= (position + j) * font_size <= h, as for_each_visible.
    int first = std::max(0, static_cast<int>(std::ceil(-drop.position)));
    while (first < drawn && (drop.position + first) * font_size < 0)
        ++first;
    int last = std::min(drawn - 1,
                        static_cast<int>(std::floor(double(h) / font_size - drop.position)) + 1);
    while (last >= first && (drop.position + last) * font_size > h)
        --last;
    if (h <= 0 || first > last || glyph_bounds.isEmpty())
        return {};
    const int x = column * font_size;
    const int top = static_cast<int>(std::floor((drop.position + first) * font_size)) - 1;
    const int bottom = static_cast<int>(std::ceil((drop.position + last) * font_size)) + 1;
    return QRect(QPoint(x + glyph_bounds.left(), top + glyph_bounds.top()),
                 QPoint(x + glyph_bounds.right(), bottom + glyph_bounds.bottom()));
}

int MatrixRainWidget::fade_level(double y, int height)
{
    return std::max(0, static_cast<int>(255.0 * (1.0 - y / height)));
}

QColor MatrixRainWidget::fade_color(int fade)
{
    if (fade >= 255)
        return QColor(255, 255, 255, CHAR_ALPHA);
    return QColor(0, fade, 0, CHAR_ALPHA);
}

QColor MatrixRainWidget::char_color(double y, int height)
{
    return fade_color(fade_level(y, height));
}

template <typename Visit>
void MatrixRainWidget::for_each_visible(Visit&& visit) const
{
    const int h = height();
    if (h <= 0)
        return;
    for (size_t i = 0; i < drop_data.size(); ++i) {
        const Drop& drop = drop_data[i];
        const double x = static_cast<double>(i) * font_size;
        const int drawn = std::min(drop.length, static_cast<int>(drop.characters.size()));
        for (int j = 0; j < drawn; ++j) {
            const double y = (drop.position + j) * font_size;
            if (y < 0 || y > h)
                continue;
            visit(drop.characters.at(j), x, y, h);
        }
    }
}

std::vector<MatrixRainWidget::VisibleChar> MatrixRainWidget::visible_chars() const
{
    std::vector<VisibleChar> result;
    for_each_visible([&](QChar c, double x, double y, int h) {
        result.push_back(VisibleChar{c, QPointF(x, y), char_color(y, h)});
    });
    return result;
}

namespace {
// Rounded fade * a / 255, as premultiplied::byte_mul rounds each channel.
quint32 mul_255(quint32 value, quint32 a)
{
    const quint32 t = value * a;
    return (t + (t >> 8) + 0x80) >> 8;
}

// One character's mask over the image, clipped to area: source-over of its
// colour (green at fade, white at the top edge) at the mask's alpha. Most of
// its pixels fall on the cleared background, where the blend reduces to the
// colour itself over clear.
void blend_mask(uchar* bits, qsizetype bpl, const MatrixRainWidget::Glyph& glyph, QPoint at,
                const QRect& area, int fade, quint32 clear)
{
    const int left = std::max(at.x(), area.left());
    const int right = std::min(at.x() + glyph.width - 1, area.right());
    const int top = std::max(at.y(), area.top());
    const int bottom = std::min(at.y() + glyph.height - 1, area.bottom());
    if (left > right || top > bottom)
        return;
    const bool white = fade >= 255;
    const quint32 clear_alpha = clear & 0xff000000u;
    const int width = right - left + 1;
    for (int y = top; y <= bottom; ++y) {
        const uchar* cover = glyph.bits + (y - at.y()) * glyph.bpl + (left - at.x());
        auto* d = reinterpret_cast<quint32*>(bits + y * bpl) + left;
        for (int x = 0; x < width; ++x) {
            const quint32 a = cover[x];
            if (!a)
                continue;
            const quint32 source =
                white ? a * 0x01010101u : (a << 24) | (mul_255(quint32(fade), a) << 8);
            if (d[x] == clear)
                d[x] = source + (clear_alpha ? (255u - a) << 24 : 0u);
            else
                d[x] = source + premultiplied::byte_mul(d[x], 255 - a);
        }
    }
}
}  // namespace

void MatrixRainWidget::draw_chars(uchar* bits, qsizetype bpl, QPoint origin, const QRect& area,
                                  quint32 clear) const
{
    // area is in the image's pixels; origin is where the widget's (0, 0) is.
    const QRect local = area.translated(-origin);
    const int first = std::max(0, (local.left() - glyph_bounds.right()) / font_size - 1);
    const int last = std::min(static_cast<int>(drop_data.size()) - 1,
                              (local.right() - glyph_bounds.left()) / font_size + 1);
    const int h = height();
    struct Item {
        quint32 order;  // band of rows, then column: see below
        QPoint at;
        const Glyph* glyph;
        int fade;
    };
    // Kept from paint to paint: a paint has a list for each of its rectangles.
    static thread_local std::vector<Item> items;
    items.clear();
    for (int i = first; i <= last; ++i) {
        const Drop& drop = drop_data[static_cast<size_t>(i)];
        const int x = i * font_size;
        const int drawn = std::min(drop.length, static_cast<int>(drop.characters.size()));
        // Only the rows whose glyphs can reach the area, with a row to spare
        // either side for the rounding of the baseline.
        const int from = std::max(
            0, static_cast<int>(std::floor(double(local.top() - glyph_bounds.bottom()) / font_size -
                                           drop.position)) -
                   1);
        for (int j = from; j < drawn; ++j) {
            const double y = (drop.position + j) * font_size;
            if (y < 0 || y > h)
                continue;
            const int baseline = static_cast<int>(y + 0.5);  // y >= 0
            if (baseline + glyph_bounds.top() > local.bottom())
                break;
            if (baseline + glyph_bounds.bottom() < local.top())
                continue;
            const auto found = glyphs.constFind(drop.characters.at(j));
            if (found == glyphs.constEnd())
                continue;
            items.push_back(Item{quint32(baseline / font_size) << 16 | quint32(i),
                                 origin + QPoint(x, baseline) + found->offset, &*found,
                                 fade_level(y, h)});
        }
    }
    // Drops run down the columns; the pixels lie along the rows. Blended in
    // bands of rows, left to right, neighbouring glyphs share the rows'
    // cache lines where drops are dense. Characters of one column never
    // overlap, so the order of blending changes the result only by rounding
    // where neighbours' glyphs overhang.
    std::sort(items.begin(), items.end(),
              [](const Item& a, const Item& b) { return a.order < b.order; });
    for (const Item& item : items)
        blend_mask(bits, bpl, *item.glyph, item.at, area, item.fade, clear);
}

void MatrixRainWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Straight into the raster image being painted when there is one, as
    // the toolkit's own glyph drawing does: premultiplied 32-bit pixels,
    // no transform beyond the widget's offset.
    QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    const QTransform& transform = painter.deviceTransform();
    auto* image =
        device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    if (image && transform.type() <= QTransform::TxTranslate &&
        transform.dx() == std::floor(transform.dx()) &&
        transform.dy() == std::floor(transform.dy()) &&
        (image->format() == QImage::Format_ARGB32_Premultiplied ||
         image->format() == QImage::Format_RGB32)) {
        const QPoint origin(int(transform.dx()), int(transform.dy()));
        uchar* bits = image->bits();
        const qsizetype bpl = image->bytesPerLine();
        // Transparent black, as a source fill writes it into each format.
        const quint32 clear = image->format() == QImage::Format_RGB32 ? 0xff000000u : 0u;
        const QRegion& region = event->region();
        for (const QRect& rect : region) {
            const QRect area = rect.translated(origin) & image->rect();
            if (area.isEmpty())
                continue;
            for (int y = area.top(); y <= area.bottom(); ++y)
                std::fill_n(reinterpret_cast<quint32*>(bits + y * bpl) + area.left(), area.width(),
                            clear);
            draw_chars(bits, bpl, origin, area, clear);
        }
        if (overlay)
            overlay(bits, bpl, image->rect(), origin, region);
        return;
    }
    // Anything else: over transparency in a layer of our own, then drawn.
    if (layer.size() != size())
        layer = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    const QRegion region = event->region() & layer.rect();
    for (const QRect& area : region) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            std::fill_n(reinterpret_cast<quint32*>(layer.scanLine(y)) + area.left(), area.width(),
                        0u);
        draw_chars(layer.bits(), layer.bytesPerLine(), QPoint(), area, 0u);
    }
    if (overlay)
        overlay(layer.bits(), layer.bytesPerLine(), layer.rect(), QPoint(), region);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& area : region)
        painter.drawImage(area.topLeft(), layer, area);
}
