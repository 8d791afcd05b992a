/*
 * Plans how a picture is placed on an area of another shape and draws it so: stretched, cropped to
 * fill, or shown whole over a blurred copy of itself. geometry() makes the plan from the two sizes
 * alone; render() asks the caller's renderer for the picture at the planned size, then crops or
 * pads the result. Apart from that, a picture's stored size is read from its first bytes or
 * markers without decoding, and cache keys are built that keep the fits of one picture apart.
 */
#include "core/picture_fit.h"
#include "core/centring.h"
#include "core/preferences_keys.h"
#include "verse/regular_file.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <unistd.h>

namespace picture_fit {
namespace {

// The floor of 1 keeps a very thin picture visible: 0.3 would otherwise round to 0.
int rounded_at_least_one(double v) { return std::max(1, int(std::lround(v))); }

// The values are, in order, the part of the source used, where it lands in the area, the size to
// scale to, and where the visible part starts in the scaled picture.
Geometry stretched(QSize source, QSize area)
{
    return {QRectF(QPointF(0, 0), QSizeF(source)), QRect(QPoint(0, 0), area), area, QPoint(0, 0)};
}

Geometry fitted(QSize source, QSize area)
{
    // The smaller ratio wins, so both sides fit: 400x300 in 1920x1080 takes 3.6, not 4.8, giving
    // 1440x1080 and 480 columns of padding. Source sides must not be 0; geometry() checks that
    // first.
    const double scale =
        std::min(double(area.width()) / source.width(), double(area.height()) / source.height());
    const QSize scaled(std::min(area.width(), rounded_at_least_one(source.width() * scale)),
                       std::min(area.height(), rounded_at_least_one(source.height() * scale)));
    const QPoint at(floor_half(area.width() - scaled.width()),
                    floor_half(area.height() - scaled.height()));
    return {QRectF(QPointF(0, 0), QSizeF(source)), QRect(at, scaled), scaled, QPoint(0, 0)};
}

Geometry covered(QSize source, QSize area)
{
    const double scale =
        std::max(double(area.width()) / source.width(), double(area.height()) / source.height());
    // The larger ratio makes 400x300 over 1920x1080 scale by 4.8 to 1920x1440, so 360 rows are
    // cropped. The max keeps rounding from leaving an uncovered line.
    const QSize scaled(std::max(area.width(), rounded_at_least_one(source.width() * scale)),
                       std::max(area.height(), rounded_at_least_one(source.height() * scale)));
    const QPoint offset(floor_half(scaled.width() - area.width()),
                        floor_half(scaled.height() - area.height()));
    // The crop in the picture's own pixels, through the scale each axis really got.
    const double sx = double(source.width()) / scaled.width();
    const double sy = double(source.height()) / scaled.height();
    // For that picture the crop is 1920 * 400 / 1920 = 400 wide and 1080 * 300 / 1440 = 225 high.
    const QRectF crop(offset.x() * sx, offset.y() * sy, area.width() * sx, area.height() * sy);
    return {crop, QRect(QPoint(0, 0), area), scaled, offset};
}

Geometry filled(QSize source, QSize area)
{
    // A 10000x10 strip over 1000x1000 would scale to 1000000x1000, a thousand times the area's
    // pixels. Past the limit the picture is fitted instead; 64-bit products keep the comparison
    // from overflowing.
    const Geometry g = covered(source, area);
    if (qint64(g.scaled.width()) * g.scaled.height() >
        qint64(MAX_FILL_OVERSCAN) * area.width() * area.height())
        return fitted(source, area);
    return g;
}

// Three passes of a box blur approach a gaussian; edges repeat their pixel,
// so the colours at the border stay the picture's own.
void box_blur_rows(QImage& image, int radius)
{
    const int w = image.width();
    // A copy of the line, because the running sum still needs original pixels that have already
    // been overwritten. Three bytes per pixel are assumed, so the image must be RGB888.
    std::vector<uint8_t> row(size_t(w) * 3);
    for (int y = 0; y < image.height(); ++y) {
        uint8_t* line = image.scanLine(y);
        std::copy(line, line + row.size(), row.begin());
        for (int c = 0; c < 3; ++c) {
            int sum = 0;
            for (int i = -radius; i <= radius; ++i)
                sum += row[size_t(std::clamp(i, 0, w - 1)) * 3 + c];
            for (int x = 0; x < w; ++x) {
                // Adding radius rounds to nearest: at radius 3 a sum of 704 gives 707 / 7 = 101.
                // The window then slides by adding one pixel and dropping one, so the cost does
                // not grow with the radius.
                line[size_t(x) * 3 + c] = uint8_t((sum + radius) / (2 * radius + 1));
                sum += row[size_t(std::min(x + radius + 1, w - 1)) * 3 + c];
                sum -= row[size_t(std::max(x - radius, 0)) * 3 + c];
            }
        }
    }
}

// Swaps rows and columns of an RGB888 image, so that box_blur can use the row blur for columns
// too.
QImage transposed(const QImage& image)
{
    QImage out(image.height(), image.width(), QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y) {
        const uint8_t* in = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            std::copy(in + size_t(x) * 3, in + size_t(x) * 3 + 3, out.scanLine(x) + size_t(y) * 3);
    }
    return out;
}

void box_blur(QImage& image, int radius)
{
    for (int pass = 0; pass < 3; ++pass)
        box_blur_rows(image, radius);
    image = transposed(image);
    for (int pass = 0; pass < 3; ++pass)
        box_blur_rows(image, radius);
    // The second transpose restores the original orientation and size.
    image = transposed(image);
}

// The padding is blurred at a small size, where a blur is cheap, and then
// enlarged: blurred colours need no detail.
constexpr int BLUR_SIDE = 64;
constexpr int BLUR_RADIUS = 3;

// The top byte is cast before the shift, since 128 or more shifted by 24 does not fit an int.
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t le24(const uint8_t* p) { return uint32_t(p[0]) | p[1] << 8 | p[2] << 16; }
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

QSize png_size(const uint8_t* h, size_t n)
{
    static const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes cover the signature, the first chunk's length and type, and the two 4-byte sizes.
    if (n < 24 || !std::equal(signature, signature + 8, h) || !std::equal(h + 12, h + 16, "IHDR"))
        return {};
    return QSize(int(std::min<uint32_t>(be32(h + 16), INT32_MAX)),
                 int(std::min<uint32_t>(be32(h + 20), INT32_MAX)));
}

QSize webp_size(const uint8_t* h, size_t n)
{
    if (n < 30 || !std::equal(h, h + 4, "RIFF") || !std::equal(h + 8, h + 12, "WEBP"))
        return {};
    const uint8_t* chunk = h + 12;
    // The extended header stores each side minus one in 24 bits.
    if (std::equal(chunk, chunk + 4, "VP8X"))
        return QSize(int(le24(h + 24)) + 1, int(le24(h + 27)) + 1);
    if (std::equal(chunk, chunk + 4, "VP8L") && h[20] == 0x2f) {
        // Lossless files pack both sides minus one into 14 bits each, width lowest: 799 there
        // means 800.
        const uint32_t bits = uint32_t(h[21]) | h[22] << 8 | h[23] << 16 | uint32_t(h[24]) << 24;
        return QSize(int(bits & 0x3fff) + 1, int((bits >> 14) & 0x3fff) + 1);
    }
    // The three bytes are the key frame's start code; the mask drops the two scaling bits above
    // each 14-bit side.
    if (std::equal(chunk, chunk + 4, "VP8 ") && h[23] == 0x9d && h[24] == 0x01 && h[25] == 0x2a)
        return QSize(le16(h + 26) & 0x3fff, le16(h + 28) & 0x3fff);
    return {};
}

// Walks the markers up to the first start of frame; EXIF and other segments
// before it are skipped by their lengths, not read.
QSize jpeg_size(int fd)
{
    uint8_t b[10];
    off_t at = 2;
    // The bound also counts fill bytes and bare markers, so a file of endless small steps still
    // ends the loop.
    for (int segments = 0; segments < 1000; ++segments) {
        if (pread(fd, b, 4, at) != 4 || b[0] != 0xff)
            return {};
        const uint8_t marker = b[1];
        if (marker == 0xff) {  // fill byte
            ++at;
            continue;
        }
        // The three exceptions lie in the same range but hold tables or are reserved, not a frame.
        const bool frame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            if (pread(fd, b, sizeof b, at) != ssize_t(sizeof b))
                return {};
            // After marker, length and one precision byte comes the height, then the width.
            return QSize(be16(b + 7), be16(b + 5));
        }
        if (marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7) || marker == 0x01) {
            at += 2;
            continue;
        }
        // The length counts its own two bytes but not the marker: 16 moves on by 18.
        at += 2 + be16(b + 2);
    }
    return {};
}

}  // namespace

QString name(Fit fit)
{
    // The table's choices are in the enum's order.
    return QLatin1String(preferences_keys::PICTURE_FITS[int(fit)]);
}

std::optional<Fit> from_name(const QString& text)
{
    for (const Fit fit : {Fit::Stretch, Fit::Fill, Fit::Fit})
        if (text == name(fit))
            return fit;
    return std::nullopt;
}

Geometry geometry(Fit fit, QSize source, QSize area)
{
    // An empty side would make the scale divide by zero, so such sizes skip the ratio code.
    if (source.width() < 1 || source.height() < 1 || area.width() < 1 || area.height() < 1)
        return stretched(source, area);
    switch (fit) {
    case Fit::Fill: return filled(source, area);
    case Fit::Fit: return fitted(source, area);
    case Fit::Stretch: break;
    }
    return stretched(source, area);
}

QImage blurred_cover(const QImage& picture, QSize area)
{
    if (picture.isNull() || area.isEmpty())
        return {};
    // 1920x1080 becomes 64x36; expandedTo keeps a very narrow area at least one pixel wide.
    const QSize small =
        area.scaled(BLUR_SIDE, BLUR_SIDE, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    const Geometry cover = covered(picture.size(), small);
    QImage blurred = picture.scaled(cover.scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .copy(QRect(cover.scaled_offset, small))
                         .convertToFormat(QImage::Format_RGB888);
    box_blur(blurred, BLUR_RADIUS);
    return blurred.scaled(area, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB888);
}

QImage render(Fit fit, QSize source, QSize area, const Renderer& renderer)
{
    // With an unknown source size no proportions can be kept, so the picture is stretched.
    if (fit == Fit::Stretch || source.isEmpty())
        return renderer(area);
    const Geometry g = geometry(fit, source, area);
    const QImage scaled = renderer(g.scaled);
    if (scaled.isNull())
        return {};
    // True for a fill, and for a fit whose shape matches the area; no padding is needed then.
    if (g.destination == QRect(QPoint(0, 0), area))
        return scaled.copy(QRect(g.scaled_offset, area)).convertToFormat(QImage::Format_RGB888);
    // The padding is made from the picture already rendered, so the renderer runs only once.
    QImage out = blurred_cover(scaled, area);
    QPainter painter(&out);
    painter.drawImage(g.destination.topLeft(), scaled);
    painter.end();
    return out;
}

QSize stored_size(const QString& path)
{
    const int fd = verse::open_regular_file(path, verse::MAX_PICTURE_BYTES);
    if (fd < 0)
        return {};
    uint8_t head[32] = {};
    const ssize_t n = pread(fd, head, sizeof head, 0);
    QSize size;
    // The content picks the parser, not the file's suffix. pread takes its own offset, so
    // jpeg_size can start over from the descriptor.
    if (n >= 3 && head[0] == 0xff && head[1] == 0xd8 && head[2] == 0xff)
        size = jpeg_size(fd);
    else if (n > 0)
        size = head[0] == 0x89 ? png_size(head, size_t(n)) : webp_size(head, size_t(n));
    ::close(fd);
    return size.width() > 0 && size.height() > 0 ? size : QSize();
}

// The fit is part of the key because one picture at one size looks different under each; Stretch
// keeps the bare name.
WallpaperCache::Key cache_key(const QString& name_of_picture, QSize pixels, Fit fit)
{
    // A NUL is in no file name, so no picture's name can meet another's fitted key.
    const QString key_name =
        fit == Fit::Stretch ? name_of_picture : name_of_picture + QChar(u'\0') + name(fit);
    return {key_name, pixels.width(), pixels.height()};
}

}  // namespace picture_fit
