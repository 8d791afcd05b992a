// libvips must come before any Qt header: Qt's macros break its headers.
#include <vips/vips8>

#include "core/centring.h"
#include "core/image_pipeline.h"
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
#include <cstring>
#include <mutex>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using vips::VError;
using vips::VImage;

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

QString vips_reason(const VError& e)
{
    // VError carries the whole error buffer; one line is enough for the user.
    const QStringList lines = QString::fromUtf8(e.what()).split('\n', Qt::SkipEmptyParts);
    vips_error_clear();
    return lines.isEmpty() ? QStringLiteral("image library error") : lines.first().trimmed();
}

void set_error(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

VImage reduce_axes(VImage image, int w, int h)
{
    auto lanczos = [] { return VImage::option()->set("kernel", VIPS_KERNEL_LANCZOS3); };
    // Vertical first: here reducev runs several times faster than reduceh,
    // so reduceh should see as few rows as possible.
    if (image.height() > h)
        image = image.reducev(double(image.height()) / h, lanczos());
    if (image.width() > w)
        image = image.reduceh(double(image.width()) / w, lanczos());
    return image;
}

Pixels enlarge_to(Pixels p, int w, int h)
{
    if (p.width < w)
        p = resample_width(p, w);
    if (p.height < h)
        p = resample_height(p, h);
    if (p.width != w || p.height != h)
        throw VError("resize gave " + std::to_string(p.width) + "x" + std::to_string(p.height));
    return p;
}

// Exactly w x h with Lanczos3, aspect not kept; 8-bit input of any band count.
Pixels resize_exact(const VImage& image, int w, int h)
{
    return enlarge_to(Pixels::from_vips(reduce_axes(image, w, h)), w, h);
}

Pixels resize_exact(Pixels p, int w, int h)
{
    if (p.width > w || p.height > h)
        return resize_exact(p.view(), w, h);
    return enlarge_to(std::move(p), w, h);
}

// 3-band (or 4 with keep_alpha) 8-bit sRGB from whatever the decoder gave:
// greyscale, CMYK, 16-bit.
VImage to_srgb8(VImage image, bool keep_alpha)
{
    if (image.interpretation() != VIPS_INTERPRETATION_sRGB)
        image = image.colourspace(VIPS_INTERPRETATION_sRGB);
    const bool has_alpha = image.bands() >= 4;
    if (image.bands() > 4)
        image = image.extract_band(0, VImage::option()->set("n", 4));
    if (image.format() != VIPS_FORMAT_UCHAR)
        image = image.cast(VIPS_FORMAT_UCHAR);
    if (keep_alpha && !has_alpha)
        image = image.bandjoin_const({255});
    if (!keep_alpha && image.bands() > 3)
        image = image.extract_band(0, VImage::option()->set("n", 3));
    return image;
}

void check_pixel_count(int w, int h)
{
    if (qint64(w) * h > MAX_PIXELS)
        throw VError("picture too large (" + std::to_string(w) + "x" + std::to_string(h) +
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
// The result is premultiplied float, as VImage::premultiply gives.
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
            const double n = double(col_end[b] - (b ? col_end[b - 1] : 0)) * box_h;
            const uint64_t* t = &sums[size_t(b) * 4];
            for (int c = 0; c < 3; ++c)
                o[c] = float(t[c] / (255.0 * n));
            o[3] = float(t[3] / n);
        }
        std::fill(sums.begin(), sums.end(), 0);
        ++out_row;
    }

    VImage result() const
    {
        return VImage::new_from_memory(const_cast<float*>(out.data()), out.size() * sizeof(float),
                                       out_w, out_h, 4, VIPS_FORMAT_FLOAT);
    }

private:
    int out_w, out_h;
    std::vector<int> col_end, row_end;  // one past the last input column / row of each box
    std::vector<uint64_t> sums;
    std::vector<float> out;
    int row = 0, out_row = 0;
};

int add_strip(VipsRegion* region, VipsRect* area, void* average)
{
    for (int y = area->top; y < VIPS_RECT_BOTTOM(area); ++y)
        static_cast<AreaAverage*>(average)->add_row(VIPS_REGION_ADDR(region, area->left, y));
    return 0;
}

// Area averaging takes a big logo down to this many times its fitted size,
// Lanczos3 does the rest: beyond a few times, Lanczos3 over the full
// picture looks no different and costs seconds.
constexpr int LANCZOS_SHARE = 4;

// Exactly w x h from 8-bit RGBA, premultiplied throughout so that
// transparent pixels lend no colour to the soft edge.
Pixels reduce_logo(const VImage& logo, int w, int h)
{
    const int mid_w = std::min(logo.width(), w * LANCZOS_SHARE);
    const int mid_h = std::min(logo.height(), h * LANCZOS_SHARE);
    Pixels p;
    if (mid_w < logo.width() || mid_h < logo.height()) {
        AreaAverage average(logo.width(), logo.height(), mid_w, mid_h);
        // Strips come in order, one at a time, while the next is decoded.
        if (vips_sink_disc(logo.get_image(), add_strip, &average))
            throw VError();
        p = Pixels::from_vips(
            reduce_axes(average.result(), w, h).unpremultiply().cast(VIPS_FORMAT_UCHAR));
    } else {
        p = Pixels::from_vips(
            reduce_axes(logo.premultiply(), w, h).unpremultiply().cast(VIPS_FORMAT_UCHAR));
    }
    if (p.width != w || p.height != h)
        throw VError("logo resize gave the wrong size");
    return p;
}

Pixels load_logo(const QString& path, QSize shot)
{
    // Never blocks: a FIFO or a device as the logo is refused at once.
    QString error;
    const int fd = verse::open_regular_file(path, verse::MAX_PICTURE_BYTES, &error);
    if (fd < 0)
        throw VError(error.toStdString());
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } const closer{fd};
    struct stat st;
    if (fstat(fd, &st) == 0 && st.st_size == 0)
        throw VError("empty file");
    // Read through a descriptor: a path holding "[...]" would be taken as
    // load options. The source streams, so a big file is never held whole.
    const vips::VSource source = vips::VSource::new_from_descriptor(fd);
    auto options = [] {
        return VImage::option()
            ->set("access", VIPS_ACCESS_SEQUENTIAL)
            ->set("fail_on", VIPS_FAIL_ON_TRUNCATED);
    };
    VImage logo = VImage::new_from_source(source, "", options());
    check_pixel_count(logo.width(), logo.height());
    const QSize fitted = fit_logo_size(QSize(logo.width(), logo.height()), shot);
    if (fitted.width() < 1 || fitted.height() < 1)
        throw VError("cannot resize the logo to " + std::to_string(fitted.width()) + "x" +
                     std::to_string(fitted.height()));
    if (fitted == QSize(logo.width(), logo.height()))
        return Pixels::from_vips(to_srgb8(logo, true));
    // Fitting only ever shrinks. A JPEG decodes straight to a fraction of its size.
    if (std::strcmp(logo.get_string("vips-loader"), "jpegload_source") == 0) {
        const int shrink =
            jpeg_shrink(logo.width(), logo.height(), fitted.width(), fitted.height());
        if (shrink > 1)
            logo = VImage::new_from_source(source, "", options()->set("shrink", shrink));
    }
    return reduce_logo(to_srgb8(logo, true), fitted.width(), fitted.height());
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

namespace {

// libvips reports a failure twice: as an error, which becomes the caller's
// one line, and as GLib warnings on stderr, one per tile ("error in tile",
// "not enough data"), hundreds for one bad file. Only the error is kept.
void drop_library_message(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

}  // namespace

void init()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Criticals still show: they mean this code misused the library.
        g_log_set_handler("VIPS",
                          GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE |
                                         G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG),
                          drop_library_message, nullptr);
        // libvips loads its optional modules (heif, jxl, magick, openslide,
        // poppler: a third of its start-up, none of them used here) from
        // VIPSHOME/lib/vips-modules-X.Y. It has no switch for that, so for
        // the start-up alone VIPSHOME is pointed below /dev/null, where no
        // directory can exist, and then put back as it was: neither the
        // user's environment nor a child process sees a difference.
        const QByteArray saved = qgetenv("VIPSHOME");
        const bool had = qEnvironmentVariableIsSet("VIPSHOME");
        qputenv("VIPSHOME", "/dev/null");
        const int failed = VIPS_INIT("nalemi");
        if (had)
            qputenv("VIPSHOME", saved);
        else
            qunsetenv("VIPSHOME");
        if (failed)
            return;
        // The program is single-threaded by design, and a second worker
        // measured within 5% of one at window sizes.
        vips_concurrency_set(1);
        // Every render reads its file afresh; nothing to gain from caching.
        vips_cache_set_max(0);
    });
}

namespace {

auto jpeg_options()
{
    return VImage::option()
        ->set("access", VIPS_ACCESS_SEQUENTIAL)
        ->set("fail_on", VIPS_FAIL_ON_TRUNCATED);
}

bool valid_size(int width, int height, QString* error)
{
    if (width >= 1 && height >= 1)
        return true;
    set_error(error, QStringLiteral("invalid size %1x%2").arg(width).arg(height));
    return false;
}

// The file shrunk on load for width x height; the header alone is read
// first, so an oversized picture is refused before any pixel is decoded.
VImage open_wallpaper(const QByteArray& name, int width, int height, int* shrink,
                      QSize* full = nullptr)
{
    // The loader's open() would wait on a FIFO for good.
    struct stat st;
    if (stat(name.constData(), &st) != 0)
        throw VError(std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        throw VError("not a regular file");
    // jpegload reads the header only; autorotate stays off.
    VImage image = VImage::jpegload(name.constData(), jpeg_options());
    check_pixel_count(image.width(), image.height());
    if (full)
        *full = QSize(image.width(), image.height());
    *shrink = jpeg_shrink(image.width(), image.height(), width, height);
    if (*shrink > 1)
        image = VImage::jpegload(name.constData(), jpeg_options()->set("shrink", *shrink));
    return image;
}

// Decoded (streamed or in memory) -> exactly width x height, 8-bit RGB.
QImage finish_wallpaper(const VImage& image, int width, int height)
{
    if (image.width() >= width && image.height() >= height) {
        // Common case: reduce -> colour straight into the buffer the QImage
        // will own.
        VImage out = to_srgb8(reduce_axes(image, width, height), false);
        if (out.width() != width || out.height() != height)
            throw VError("resize gave the wrong size");
        size_t n = 0;
        void* data = out.write_to_memory(&n);
        return QImage(static_cast<uchar*>(data), width, height, qsizetype(width) * 3,
                      QImage::Format_RGB888, g_free, data);
    }
    Pixels p = resize_exact(to_srgb8(image, false), width, height);
    uint8_t* data = p.data.release();
    return QImage(data, width, height, qsizetype(width) * 3, QImage::Format_RGB888, g_free, data);
}

}  // namespace

QImage render_wallpaper(const QString& path, int width, int height, QString* error)
{
    // As a keep that is dropped at once: decoded into memory and resized
    // with our own Lanczos3 when the decode is small enough to keep,
    // streamed through libvips otherwise.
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

namespace {

// Exactly width x height from the kept decode with Lanczos3, the rows first:
// here that axis shrinks most and our row loop is vectorised, where libvips'
// horizontal reduction is not (3000x2000 -> 1920x1032 took 78 ms through
// libvips, 38 ms here on one thread).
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
    uint8_t* data = out.data.release();
    return QImage(data, width, height, qsizetype(width) * 3, QImage::Format_RGB888, g_free, data);
}

}  // namespace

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
    init();
    vips_error_clear();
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
        int shrink = 1;
        QSize full;
        VImage image = open_wallpaper(QFile::encodeName(path), width, height, &shrink, &full);
        const size_t bytes = size_t(image.width()) * size_t(image.height()) * 3;
        if (bytes > d->max_bytes)
            return finish_wallpaper(image, width, height);
        d->decoded = Pixels::from_vips(to_srgb8(image, false));
        d->path = path;
        d->file_size = info.size();
        d->modified = info.lastModified();
        d->shrink = shrink;
        d->full = full;
        d->bytes = bytes;
        return resize_kept(d->decoded, width, height);
    } catch (const VError& e) {
        clear();
        set_error(error, vips_reason(e));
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
    init();
    vips_error_clear();
    if (capture.isNull())
        return {};

    QSize size = target.value_or(QSize(1024, 768));
    // A size from an edited settings file could ask for gigabytes; treat it
    // as a resize that fails, like a side below 1.
    if (size.width() < 1 || size.height() < 1 || qint64(size.width()) * size.height() > MAX_PIXELS)
        size = QSize(1024, 768);

    // Packed RGB rows; a QImage pads each row to 4 bytes.
    const QImage rgb = capture.convertToFormat(QImage::Format_RGB888);
    Pixels src = Pixels::allocate(rgb.width(), rgb.height(), 3);
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(src.data.get() + y * src.stride(), rgb.constScanLine(y), src.stride());

    auto impl = std::make_unique<Screenshot::Impl>();
    try {
        impl->pixels = resize_exact(std::move(src), size.width(), size.height());
    } catch (const VError& e) {
        vips_reason(e);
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
    } catch (const VError& e) {
        if (logo_error)
            *logo_error = vips_reason(e);
        else
            vips_reason(e);
    }
    return shot;
}

bool save_screenshot(const Screenshot& shot, const QString& path, bool png, QString* error,
                     PngOptions png_options)
{
    init();
    vips_error_clear();
    if (shot.is_null()) {
        set_error(error, QStringLiteral("no image to save"));
        return false;
    }
    std::unique_ptr<void, void (*)(void*)> buffer(nullptr, g_free);
    QByteArray encoded;
    try {
        VImage image = shot.impl()->pixels.view();
        void* buf = nullptr;
        size_t len = 0;
        if (png) {
            if (shot.bands() == 4)
                image = image.bandjoin_const({255});
            image.write_to_buffer(".png", &buf, &len,
                                  VImage::option()
                                      ->set("compression", png_options.compression)
                                      ->set("filter", png_options.adaptive_filters
                                                          ? VIPS_FOREIGN_PNG_FILTER_ALL
                                                          : VIPS_FOREIGN_PNG_FILTER_UP));
        } else {
            // JPEG has no alpha: the RGB pixels are the RGBA ones without it.
            image.write_to_buffer(".jpg", &buf, &len, VImage::option()->set("Q", JPEG_QUALITY));
        }
        buffer.reset(buf);
        encoded = QByteArray::fromRawData(static_cast<const char*>(buf), qsizetype(len));
    } catch (const VError& e) {
        set_error(error, vips_reason(e));
        return false;
    }

    return save_file::save_to_file(path, encoded, error);
}

}  // namespace image_pipeline
