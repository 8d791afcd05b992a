#include "dialogs/matrix_rain_widget.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QSet>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>

namespace {
const QString LATIN = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
const QString KATAKANA_AND_SYMBOLS = QStringLiteral(
    "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン"
    "!@#$%^&*()_+{}[]|:;<>,.?/~`");
const QString GREEK = QStringLiteral("αβγδεζηθικλμνξοπρστυφχψω");
const int POOL_SIZE = 1000;
const int MIN_COLUMNS = 10;
const int FADE_LEVELS = 256;
const int CHAR_ALPHA = 64;

QRandomGenerator& rng() { return *QRandomGenerator::global(); }
int uniform_int(int low, int high) { return rng().bounded(low, high + 1); }
double uniform_real(double low, double high) { return low + rng().generateDouble() * (high - low); }
QChar pick(const QString& alphabet) { return alphabet.at(rng().bounded(alphabet.size())); }
}  // namespace

MatrixRainWidget::MatrixRainWidget(QWidget* parent)
    : QWidget(parent), draw_font("Courier New", font_size)
{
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
    for (QChar c : distinct) {
        QTextLayout layout(QString(c), draw_font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        if (runs.isEmpty() || runs.first().glyphIndexes().isEmpty())
            continue;  // no installed font has it: drawn as nothing
        const QRawFont raw = runs.first().rawFont();
        int slot = raw_fonts.indexOf(raw);
        if (slot < 0) {
            slot = raw_fonts.size();
            raw_fonts.append(raw);
        }
        glyphs.insert(c, Glyph{slot, runs.first().glyphIndexes().first()});
    }
    batches.resize(static_cast<size_t>(raw_fonts.size()) * FADE_LEVELS);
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
    for (Drop& drop : drop_data) {
        drop.position += drop.speed;
        if (drop.position * font_size > height_px + drop.length * font_size)
            renew(drop, -1);
    }
    update();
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

void MatrixRainWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(rect(), QColor(0, 0, 0, 0));

    // Characters of one font and one fade level share a colour and go out in
    // one glyph run.
    for (Batch& batch : batches) {
        batch.indexes.clear();
        batch.positions.clear();
    }
    for_each_visible([&](QChar c, double x, double y, int h) {
        const auto found = glyphs.constFind(c);
        if (found == glyphs.constEnd())
            return;
        const int fade = fade_level(y, h);
        Batch& batch = batches[static_cast<size_t>(found->font) * FADE_LEVELS + fade];
        batch.indexes.append(found->index);
        batch.positions.append(QPointF(x, y));
    });

    for (int font = 0; font < raw_fonts.size(); ++font) {
        for (int fade = 0; fade < FADE_LEVELS; ++fade) {
            Batch& batch = batches[static_cast<size_t>(font) * FADE_LEVELS + fade];
            if (batch.indexes.isEmpty())
                continue;
            painter.setPen(QPen(fade_color(fade), 1, Qt::SolidLine, Qt::RoundCap));
            QGlyphRun run;
            run.setRawFont(raw_fonts.at(font));
            run.setGlyphIndexes(batch.indexes);
            run.setPositions(batch.positions);
            painter.drawGlyphRun(QPointF(0, 0), run);
        }
    }
}
