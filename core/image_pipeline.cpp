#include "core/image_pipeline.h"
#include "core/centring.h"
#include "core/picture_codecs.h"
#include "core/pixels.h"
#include "core/save_file.h"
#include "verse/regular_file.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace image_pipeline {

namespace {

// Anything claiming more is refused from its header alone: decoding it could
// take gigabytes before the first pixel is seen.
constexpr qint64 MAX_PIXELS = 100'000'000;
constexpr int LOGO_PADDING = 30;
// PngOptions' default, zlib level 2 with the "up" filter: a 4K screenshot in
// well under half a second, about 10 MB; level 6 with adaptive filters is 5x
// slower for 15% less.
static_assert(PngOptions().compression == 2 && !PngOptions().adaptive_filters);
constexpr int JPEG_QUALITY = 75;

void set_error(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

QString reason(const std::exception& e)
{
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return QStringLiteral("out of memory");
    // One line is enough for the user, whatever the codec said.
    const QStringList lines = QString::fromUtf8(e.what()).split('\n', Qt::SkipEmptyParts);
    return lines.isEmpty() ? QStringLiteral("image library error") : lines.first().trimmed();
}

QImage to_qimage(Pixels p)
{
    const int w = p.width, h = p.height;
    uint8_t* data = p.data.release();
    return QImage(
        data, w, h, qsizetype(w) * 3, QImage::Format_RGB888, [](void* d) { std::free(d); }, data);
}

// Exactly w x h with Lanczos3, aspect not kept; shrinking axes first, the
// rows before the columns, then enlarging ones, columns first.
Pixels resize_exact(Pixels p, int w, int h)
{
    if (p.height > h)
        p = resample_height(p, h);
    if (p.width != w)
        p = resample_width(p, w);
    if (p.height < h)
        p = resample_height(p, h);
    if (p.width != w || p.height != h)
        throw PictureError("resize gave " + std::to_string(p.width) + "x" +
                           std::to_string(p.height));
    return p;
}

void check_pixel_count(int w, int h)
{
    if (qint64(w) * h > MAX_PIXELS)
        throw PictureError("picture too large (" + std::to_string(w) + "x" + std::to_string(h) +
                           ", more than 100 megapixels)");
}

// The largest DCT shrink that still leaves at least twice the target's area
// and no axis below the target, so Lanczos3 keeps most of its work.
int jpeg_shrink(int w, int h, int tw, int th)
{
    for (int s : {8, 4, 2}) {
        const qint64 dw = (w + s - 1) / s;
        const qint64 dh = (h + s - 1) / s;
        if (dw >= tw && dh >= th && dw * dh >= 2 * qint64(tw) * th)
            return s;
    }
    return 1;
}

// A wallpaper's decoder goes by its name, as the folder listing does, so a
// file is shown as what it says it is or not at all.
PictureFormat format_from_name(const QString& path)
{
    if (path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return PictureFormat::Png;
    if (path.endsWith(QLatin1String(".webp"), Qt::CaseInsensitive))
        return PictureFormat::Webp;
    return PictureFormat::Jpeg;
}

// A logo has no name rules: whatever its bytes are.
PictureFormat format_from_bytes(const uint8_t* p, size_t n)
{
    if (n >= 3 && p[0] == 0xff && p[1] == 0xd8 && p[2] == 0xff)
        return PictureFormat::Jpeg;
    if (n >= 8 && std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0)
        return PictureFormat::Png;
    if (n >= 12 && std::memcmp(p, "RIFF", 4) == 0 && std::memcmp(p + 8, "WEBP", 4) == 0)
        return PictureFormat::Webp;
    throw PictureError("not a JPEG, PNG or WebP picture");
}

struct FileData {
    verse::FileBytes bytes;
    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(bytes.data.get()); }
    size_t size() const { return bytes.size; }
};

FileData read_picture_file(const QString& path)
{
    FileData file;
    QString error;
    if (!verse::read_regular_file(path, verse::MAX_PICTURE_BYTES, &file.bytes, &error))
        throw PictureError(error.toStdString());
    if (file.size() == 0)
        throw PictureError("empty file");
    return file;
}

// Logo (RGBA) over the RGB shot at (x, y), weighted by the logo's alpha.
void paste_over(Pixels& shot, const Pixels& logo, int x, int y)
{
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + logo.width, shot.width);
    const int y1 = std::min(y + logo.height, shot.height);
    for (int sy = y0; sy < y1; ++sy) {
        uint8_t* d = shot.data.get() + sy * shot.stride() + size_t(x0) * 3;
        const uint8_t* s = logo.data.get() + (sy - y) * logo.stride() + size_t(x0 - x) * 4;
        for (int sx = x0; sx < x1; ++sx, d += 3, s += 4) {
            const int a = s[3], na = 255 - a;
            for (int c = 0; c < 3; ++c)
                d[c] = uint8_t((s[c] * a + d[c] * na + 127) / 255);
        }
    }
}

// Averages premultiplied RGBA over boxes of about in/out pixels, fed rows
// in order while the decoder runs ahead, so a big logo is never held whole.
// The result is premultiplied float, colour and alpha in 0..1.
class AreaAverage {
public:
    AreaAverage(int in_w, int in_h, int width, int height)
        : out_w(width), out_h(height), col_end(size_t(width)), row_end(size_t(height)),
          sums(size_t(width) * 4), out(size_t(width) * height * 4)
    {
        for (int b = 0; b < out_w; ++b)
            col_end[b] = int(qint64(b + 1) * in_w / out_w);
        for (int b = 0; b < out_h; ++b)
            row_end[b] = int(qint64(b + 1) * in_h / out_h);
    }

    void add_row(const uint8_t* p)
    {
        uint64_t* s = sums.data();
        for (int b = 0, x = 0; b < out_w; ++b, s += 4) {
            uint64_t r = 0, g = 0, bl = 0, a = 0;
            for (; x < col_end[b]; ++x, p += 4) {
                const uint32_t alpha = p[3];
                r += p[0] * alpha;
                g += p[1] * alpha;
                bl += p[2] * alpha;
                a += alpha;
            }
            s[0] += r, s[1] += g, s[2] += bl, s[3] += a;
        }
        if (++row < row_end[out_row])
            return;
        const int box_h = row_end[out_row] - (out_row ? row_end[out_row - 1] : 0);
        float* o = out.data() + size_t(out_row) * out_w * 4;
        for (int b = 0; b < out_w; ++b, o += 4) {
            const double n = double(col_end[b] - (b ? col_end[b - 1] : 0)) * box_h * 255.0 * 255.0;
            const uint64_t* t = &sums[size_t(b) * 4];
            for (int c = 0; c < 3; ++c)
                o[c] = float(t[c] / n);
            o[3] = float(t[3] * 255.0 / n);
        }
        std::fill(sums.begin(), sums.end(), 0);
        ++out_row;
    }

    std::vector<float>& result() { return out; }

private:
    int out_w, out_h;
    std::vector<int> col_end, row_end;  // one past the last input column / row of each box
    std::vector<uint64_t> sums;
    std::vector<float> out;
    int row = 0, out_row = 0;
};

// Area averaging takes a big logo down to this many times its fitted size,
// Lanczos3 does the rest: beyond a few times, Lanczos3 over the full
// picture looks no different and costs seconds.
constexpr int LANCZOS_SHARE = 4;

// Takes the logo's rows as they are decoded and gives it back fitted to the
// screenshot, premultiplied throughout so that transparent pixels lend no
// colour to the soft edge.
class LogoFit : public RgbaRows {
public:
    explicit LogoFit(QSize shot) : shot_(shot) {}

    void start(int width, int height) override
    {
        check_pixel_count(width, height);
        begin(fit_logo_size(QSize(width, height), shot_), width, height);
    }

    // Pixels of width x height to come, to be fitted to fitted: a JPEG
    // decoded at a fraction of its size still fits as the whole would.
    void begin(QSize fitted, int width, int height)
    {
        fitted_ = fitted;
        if (fitted_.width() < 1 || fitted_.height() < 1)
            throw PictureError("cannot resize the logo to " + std::to_string(fitted_.width()) +
                               "x" + std::to_string(fitted_.height()));
        mid_w_ = std::min(width, fitted_.width() * LANCZOS_SHARE);
        mid_h_ = std::min(height, fitted_.height() * LANCZOS_SHARE);
        if (mid_w_ < width || mid_h_ < height)
            average_.emplace(width, height, mid_w_, mid_h_);
        else
            whole_ = Pixels::allocate(width, height, 4);
    }

    void row(const uint8_t* rgba) override
    {
        if (average_) {
            average_->add_row(rgba);
        } else {
            std::memcpy(whole_.data.get() + size_t(rows_) * whole_.stride(), rgba, whole_.stride());
            ++rows_;
        }
    }

    Pixels result()
    {
        const int w = fitted_.width(), h = fitted_.height();
        if (!average_ && QSize(whole_.width, whole_.height) == fitted_)
            return std::move(whole_);
        std::vector<float> premultiplied;
        if (average_) {
            premultiplied = std::move(average_->result());
        } else {
            premultiplied.resize(whole_.size());
            const uint8_t* s = whole_.data.get();
            for (size_t i = 0; i < whole_.size(); i += 4) {
                const float a = s[i + 3] / 255.0f;
                for (int c = 0; c < 3; ++c)
                    premultiplied[i + c] = s[i + c] / 255.0f * a;
                premultiplied[i + 3] = a;
            }
        }
        const std::vector<float> small = resample_float(premultiplied, mid_w_, mid_h_, 4, w, h);
        Pixels out = Pixels::allocate(w, h, 4);
        uint8_t* d = out.data.get();
        auto to_byte = [](float v) {
            return uint8_t(std::clamp(std::lround(v * 255.0f), 0L, 255L));
        };
        for (size_t i = 0; i < out.size(); i += 4) {
            const float a = std::clamp(small[i + 3], 0.0f, 1.0f);
            for (int c = 0; c < 3; ++c)
                d[i + c] = a > 0 ? to_byte(small[i + c] / a) : 0;
            d[i + 3] = to_byte(a);
        }
        return out;
    }

private:
    QSize shot_, fitted_;
    int mid_w_ = 0, mid_h_ = 0, rows_ = 0;
    std::optional<AreaAverage> average_;
    Pixels whole_;
};

Pixels load_logo(const QString& path, QSize shot)
{
    // Never blocks: a FIFO or a device as the logo is refused at once.
    QString error;
    const int fd = verse::open_regular_file(path, verse::MAX_PICTURE_BYTES, &error);
    if (fd < 0)
        throw PictureError(error.toStdString());
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } const closer{fd};
    uint8_t magic[12] = {};
    ssize_t got = 0;
    do
        got = ::pread(fd, magic, sizeof magic, 0);
    while (got < 0 && errno == EINTR);
    if (got < 0)
        throw PictureError(std::strerror(errno));
    if (got == 0)
        throw PictureError("empty file");
    const PictureFormat format = format_from_bytes(magic, size_t(got));
    LogoFit fit(shot);
    if (format == PictureFormat::Png) {
        // Row by row from the file: a 9000x9000 logo would otherwise take 300 MB.
        stream_png(fd, fit);
        return fit.result();
    }
    const FileData file = read_picture_file(path);
    const PictureHeader header = read_header(format, file.data(), file.size());
    check_pixel_count(header.width, header.height);
    const QSize fitted = fit_logo_size(QSize(header.width, header.height), shot);
    // Fitting only ever shrinks. A JPEG decodes straight to a fraction of its size.
    const int shrink =
        format == PictureFormat::Jpeg && fitted.width() > 0 && fitted.height() > 0
            ? jpeg_shrink(header.width, header.height, fitted.width(), fitted.height())
            : 1;
    const Pixels decoded = decode_picture(format, file.data(), file.size(), 4, shrink);
    fit.begin(fitted, decoded.width, decoded.height);
    for (int y = 0; y < decoded.height; ++y)
        fit.row(decoded.data.get() + size_t(y) * decoded.stride());
    return fit.result();
}

}  // namespace

// The capture is opaque and pasting over an opaque picture keeps it opaque,
// so an RGBA screenshot's alpha is 255 throughout: the pixels stay RGB and
// the alpha band is added only where RGBA is handed out.
struct Screenshot::Impl {
    Pixels pixels;
    bool rgba = false;
};

Screenshot::Screenshot() = default;
Screenshot::Screenshot(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
Screenshot::~Screenshot() = default;
Screenshot::Screenshot(Screenshot&&) noexcept = default;
Screenshot& Screenshot::operator=(Screenshot&&) noexcept = default;

bool Screenshot::is_null() const { return !d || !d->pixels.data; }

QSize Screenshot::size() const
{
    return is_null() ? QSize() : QSize(d->pixels.width, d->pixels.height);
}

int Screenshot::bands() const { return is_null() ? 0 : d->rgba ? 4 : 3; }

QImage Screenshot::to_qimage() const
{
    if (is_null())
        return {};
    const Pixels& p = d->pixels;
    const QImage view(p.data.get(), p.width, p.height, qsizetype(p.stride()),
                      QImage::Format_RGB888);
    return d->rgba ? view.convertToFormat(QImage::Format_RGBA8888) : view.copy();
}

void init()
{
    // The codecs keep no state between calls: nothing to start.
}

namespace {

bool valid_size(int width, int height, QString* error)
{
    if (width >= 1 && height >= 1)
        return true;
    set_error(error, QStringLiteral("invalid size %1x%2").arg(width).arg(height));
    return false;
}

// Exactly width x height from a decode with Lanczos3, the rows first: here
// that axis shrinks most, and the row loop is the vectorised one.
QImage resize_kept(const Pixels& kept, int width, int height)
{
    Pixels out;
    if (kept.height != height)
        out = resample_height(kept, height);
    if (kept.width != width)
        out = resample_width(out.data ? out : kept, width);
    if (!out.data) {
        out = Pixels::allocate(kept.width, kept.height, kept.bands);
        std::memcpy(out.data.get(), kept.data.get(), kept.size());
    }
    return to_qimage(std::move(out));
}

// Output rows the resize takes at a time from the decoder: the last strip is
// all that is left to do once the decoder is through.
constexpr int STRIP_ROWS = 64;

// Exactly width x height from a decode still being filled, the same bytes
// as resize_kept; a null image when the decoder stopped short.
QImage resize_while_decoding(const Pixels& in, int width, int height, RowProgress& progress)
{
    if (in.height == height)
        return progress.wait_for(in.height) ? resize_kept(in, width, height) : QImage();
    Pixels out = Pixels::allocate(width, height, 3);
    const bool whole = resample_height_in_strips(
        in, height, STRIP_ROWS, [&](int rows) { return progress.wait_for(rows); },
        [&](Pixels&& strip, int first) {
            const Pixels wide =
                strip.width != width ? resample_width(strip, width) : std::move(strip);
            std::memcpy(out.data.get() + size_t(first) * out.stride(), wide.data.get(),
                        wide.size());
        });
    return whole ? to_qimage(std::move(out)) : QImage();
}

// The JPEG decoded on a thread of its own into decoded while this one
// resizes what is there: the resize costs hardly more than the decode.
QImage decode_and_resize(const FileData& file, int shrink, Pixels& decoded, int width, int height)
{
    RowProgress progress;
    std::exception_ptr failure;
    std::thread decoder([&] {
        try {
            decode_jpeg_rows(file.data(), file.size(), shrink, decoded, progress);
        } catch (...) {
            failure = std::current_exception();
        }
        progress.finish();
    });
    struct Joiner {
        std::thread& t;
        ~Joiner()
        {
            if (t.joinable())
                t.join();
        }
    } const joiner{decoder};
    QImage image = resize_while_decoding(decoded, width, height, progress);
    decoder.join();
    if (failure)
        std::rethrow_exception(failure);
    return image;
}

}  // namespace

QImage render_wallpaper(const QString& path, int width, int height, QString* error)
{
    // As a keep that is dropped at once.
    return PictureKeep().render(path, width, height, error);
}

struct PictureKeep::Impl {
    size_t max_bytes = 0;
    QString path;
    // Which version of the file the decode is: a picture replaced under the
    // same name is decoded afresh.
    qint64 file_size = -1;
    QDateTime modified;
    QSize full;  // the picture's own size
    int shrink = 0;
    Pixels decoded;  // 8-bit RGB, as render_wallpaper would resize it
    size_t bytes = 0;
};

PictureKeep::PictureKeep(size_t max_bytes) : d(std::make_unique<Impl>())
{
    d->max_bytes = max_bytes;
}
PictureKeep::~PictureKeep() = default;

void PictureKeep::clear()
{
    const size_t max_bytes = d->max_bytes;
    *d = Impl();
    d->max_bytes = max_bytes;
}

bool PictureKeep::holds(const QString& path) const { return d->bytes > 0 && d->path == path; }

size_t PictureKeep::kept_bytes() const { return d->bytes; }

QImage PictureKeep::render(const QString& path, int width, int height, QString* error)
{
    if (!valid_size(width, height, error))
        return {};
    const QFileInfo info(path);
    try {
        if (holds(path) && info.size() == d->file_size && info.lastModified() == d->modified) {
            // A decode at least as fine as a fresh one would be: the same
            // bytes when the shrink is the same, never a blurrier picture.
            if (d->shrink <= jpeg_shrink(d->full.width(), d->full.height(), width, height))
                return resize_kept(d->decoded, width, height);
        }
        clear();
        // Said before any read, in the words the user knows: a FIFO is
        // refused, never waited on.
        struct stat st;
        if (stat(QFile::encodeName(path).constData(), &st) != 0)
            throw PictureError(std::strerror(errno));
        if (!S_ISREG(st.st_mode))
            throw PictureError("not a regular file");
        const FileData file = read_picture_file(path);
        const PictureFormat format = format_from_name(path);
        // The header alone first, so an oversized picture is refused
        // before any pixel is decoded.
        const PictureHeader header = read_header(format, file.data(), file.size());
        check_pixel_count(header.width, header.height);
        const int shrink = format == PictureFormat::Jpeg
                               ? jpeg_shrink(header.width, header.height, width, height)
                               : 1;
        Pixels decoded;
        QImage image;
        if (format == PictureFormat::Jpeg && !header.cmyk) {
            decoded = Pixels::allocate((header.width + shrink - 1) / shrink,
                                       (header.height + shrink - 1) / shrink, 3);
            image = decode_and_resize(file, shrink, decoded, width, height);
        } else {
            decoded = decode_picture(format, file.data(), file.size(), 3, shrink);
            image = resize_kept(decoded, width, height);
        }
        const size_t bytes = decoded.size();
        if (bytes > d->max_bytes)
            return image;
        d->decoded = std::move(decoded);
        d->path = path;
        d->file_size = info.size();
        d->modified = info.lastModified();
        d->shrink = shrink;
        d->full = QSize(header.width, header.height);
        d->bytes = bytes;
        return image;
    } catch (const std::exception& e) {
        clear();
        set_error(error, reason(e));
        return {};
    }
}

std::optional<QSize> parse_resolution(const QString& text)
{
    const QString head = text.section(QLatin1Char(' '), 0, 0);
    const QStringList parts = head.split(QLatin1Char('x'));
    if (parts.size() != 2)
        return std::nullopt;
    bool ok_w = false, ok_h = false;
    const int w = parts[0].toInt(&ok_w);
    const int h = parts[1].toInt(&ok_h);
    if (!ok_w || !ok_h)
        return std::nullopt;
    return QSize(w, h);
}

QSize fit_logo_size(QSize logo, QSize shot)
{
    const int max_w = int(shot.width() * 0.15);
    const int max_h = int(shot.height() * 0.15);
    if (logo.height() <= 0 || (logo.width() <= max_w && logo.height() <= max_h))
        return logo;
    const double aspect = double(logo.width()) / logo.height();
    if (logo.width() > logo.height()) {
        const int w = max_w;
        return QSize(w, int(w / aspect));
    }
    const int h = max_h;
    return QSize(int(h * aspect), h);
}

QPoint logo_position(const QString& position, QSize logo, QSize shot)
{
    const int sw = shot.width(), sh = shot.height();
    const int lw = logo.width(), lh = logo.height();
    const int p = LOGO_PADDING;
    if (position == QLatin1String("Top Left"))
        return {p, p};
    if (position == QLatin1String("Top Right"))
        return {sw - lw - p, p};
    if (position == QLatin1String("Bottom Left"))
        return {p, sh - lh - p};
    if (position == QLatin1String("Center"))
        return {floor_half(sw - lw), floor_half(sh - lh)};
    return {sw - lw - p, sh - lh - p};
}

Screenshot compose_screenshot(const QImage& capture, std::optional<QSize> target,
                              const QString& logo_path, const QString& position,
                              QString* logo_error)
{
    if (capture.isNull())
        return {};

    QSize size = target.value_or(QSize(1024, 768));
    // A size from an edited settings file could ask for gigabytes; treat it
    // as a resize that fails, like a side below 1.
    if (size.width() < 1 || size.height() < 1 || qint64(size.width()) * size.height() > MAX_PIXELS)
        size = QSize(1024, 768);

    auto impl = std::make_unique<Screenshot::Impl>();
    try {
        // Packed RGB rows; a QImage pads each row to 4 bytes.
        const QImage rgb = capture.convertToFormat(QImage::Format_RGB888);
        Pixels src = Pixels::allocate(rgb.width(), rgb.height(), 3);
        for (int y = 0; y < rgb.height(); ++y)
            std::memcpy(src.data.get() + y * src.stride(), rgb.constScanLine(y), src.stride());
        impl->pixels = resize_exact(std::move(src), size.width(), size.height());
    } catch (const std::exception&) {
        return {};
    }
    Screenshot::Impl& composed = *impl;
    Screenshot shot(std::move(impl));

    if (logo_path.isEmpty() || !QFile::exists(logo_path))
        return shot;
    try {
        const Pixels logo = load_logo(logo_path, size);
        const QPoint at = logo_position(position, QSize(logo.width, logo.height), size);
        paste_over(composed.pixels, logo, at.x(), at.y());
        composed.rgba = true;
    } catch (const std::exception& e) {
        set_error(logo_error, reason(e));
    }
    return shot;
}

bool save_screenshot(const Screenshot& shot, const QString& path, bool png, QString* error,
                     PngOptions png_options)
{
    if (shot.is_null()) {
        set_error(error, QStringLiteral("no image to save"));
        return false;
    }
    QByteArray encoded;
    try {
        const Pixels& pixels = shot.impl()->pixels;
        // JPEG has no alpha: the RGB pixels are the RGBA ones without it.
        encoded = png ? encode_png(pixels, shot.bands() == 4, png_options.compression,
                                   png_options.adaptive_filters)
                      : encode_jpeg(pixels, JPEG_QUALITY);
    } catch (const std::exception& e) {
        set_error(error, reason(e));
        return false;
    }
    return save_file::save_to_file(path, encoded, error);
}

}  // namespace image_pipeline
