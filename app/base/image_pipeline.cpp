// libvips must come before any Qt header: Qt's macros break its headers.
#include <vips/vips8>

#include "image_pipeline.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

using vips::VError;
using vips::VImage;

namespace image_pipeline {

namespace {

// Anything claiming more is refused from its header alone: decoding it could
// take gigabytes before the first pixel is seen.
constexpr qint64 kMaxPixels = 100'000'000;
constexpr int kLogoPadding = 30;
// zlib level 2 with the "up" filter: a 4K screenshot in well under half a
// second, about 10 MB; level 6 with adaptive filters is 5x slower for 15% less.
constexpr int kPngCompression = 2;
constexpr int kJpegQuality = 75;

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

// A packed, tightly strided 8-bit buffer from g_malloc, so that it can be
// handed on to a QImage or to libvips without another copy.
struct Pixels {
    struct GFree {
        void operator()(uint8_t* p) const { g_free(p); }
    };
    std::unique_ptr<uint8_t, GFree> data;
    int width = 0;
    int height = 0;
    int bands = 0;

    static Pixels allocate(int w, int h, int b)
    {
        Pixels p;
        p.width = w;
        p.height = h;
        p.bands = b;
        p.data.reset(static_cast<uint8_t*>(g_malloc(p.size())));
        return p;
    }
    size_t size() const { return size_t(width) * size_t(height) * size_t(bands); }
    size_t stride() const { return size_t(width) * size_t(bands); }

    static Pixels from_vips(const VImage& image)
    {
        Pixels p;
        size_t n = 0;
        p.data.reset(static_cast<uint8_t*>(image.write_to_memory(&n)));
        p.width = image.width();
        p.height = image.height();
        p.bands = image.bands();
        return p;
    }
    // A view: the caller keeps *this alive while the image is used.
    VImage view() const
    {
        return VImage::new_from_memory(data.get(), size(), width, height, bands, VIPS_FORMAT_UCHAR)
            .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    }
};

// --- Lanczos3 enlargement --------------------------------------------------
// libvips reduces with a true Lanczos3 kernel but enlarges only through
// interpolators (bicubic at best), so enlarging axes are done here.

constexpr int kWeightBits = 14;

double lanczos3(double x)
{
    x = std::fabs(x);
    if (x < 1e-12)
        return 1.0;
    if (x >= 3.0)
        return 0.0;
    const double px = M_PI * x;
    return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

struct Taps {
    int window = 0;             // weights per output sample
    std::vector<int> first;     // first input index per output sample
    std::vector<int> count;     // used weights per output sample
    std::vector<int16_t> weight;
};

Taps make_taps(int in, int out)
{
    const double scale = double(in) / out;
    const double filter_scale = std::max(scale, 1.0);
    const double support = 3.0 * filter_scale;
    Taps t;
    t.window = int(std::ceil(support)) * 2 + 1;
    t.first.resize(out);
    t.count.resize(out);
    t.weight.assign(size_t(out) * t.window, 0);
    std::vector<double> w(t.window);
    for (int o = 0; o < out; ++o) {
        const double centre = (o + 0.5) * scale;
        const int lo = std::max(int(centre - support + 0.5), 0);
        const int hi = std::min(int(centre + support + 0.5), in);
        const int n = std::min(hi - lo, t.window);
        double sum = 0;
        for (int k = 0; k < n; ++k) {
            w[k] = lanczos3((lo + k - centre + 0.5) / filter_scale);
            sum += w[k];
        }
        t.first[o] = lo;
        t.count[o] = n;
        for (int k = 0; k < n; ++k)
            t.weight[size_t(o) * t.window + k] =
                int16_t(std::lround(w[k] / (sum != 0 ? sum : 1) * (1 << kWeightBits)));
    }
    return t;
}

inline uint8_t clamp_fixed(int32_t acc)
{
    acc >>= kWeightBits;
    return uint8_t(acc < 0 ? 0 : acc > 255 ? 255 : acc);
}

// Runs fn(begin, end) over [0, n) split across as many threads as libvips
// may use, and returns when all are done: the call stays synchronous.
template <typename Fn>
void parallel_for(int n, Fn fn)
{
    const int threads = std::clamp(vips_concurrency_get(), 1, std::max(1, n / 8));
    if (threads == 1) {
        fn(0, n);
        return;
    }
    std::vector<std::thread> helpers;
    const int chunk = (n + threads - 1) / threads;
    for (int i = 1; i < threads; ++i)
        helpers.emplace_back([=, &fn] { fn(std::min(n, i * chunk), std::min(n, (i + 1) * chunk)); });
    fn(0, std::min(n, chunk));
    for (auto& h : helpers)
        h.join();
}

// The one hot loop: each output row is a weighted sum of whole input rows,
// which vectorises well. Widths are handled by transposing around it.
void resample_rows_portable(const uint8_t* src, size_t row, const Taps& t, int begin, int end, uint8_t* dst)
{
    std::vector<int32_t> acc(row);
    for (int y = begin; y < end; ++y) {
        std::fill(acc.begin(), acc.end(), 1 << (kWeightBits - 1));
        const int16_t* w = &t.weight[size_t(y) * t.window];
        for (int k = 0; k < t.count[y]; ++k) {
            const uint8_t* s = src + size_t(t.first[y] + k) * row;
            const int32_t wk = w[k];
            for (size_t i = 0; i < row; ++i)
                acc[i] += wk * int32_t(s[i]);
        }
        uint8_t* d = dst + size_t(y) * row;
        for (size_t i = 0; i < row; ++i)
            d[i] = clamp_fixed(acc[i]);
    }
}

#if defined(__x86_64__)
// Same sums, two input rows per multiply-add, 16 bytes at a time; the
// result is bit-identical to the portable loop.
__attribute__((target("avx2"))) void
resample_rows_avx2(const uint8_t* src, size_t row, const Taps& t, int begin, int end, uint8_t* dst)
{
    for (int y = begin; y < end; ++y) {
        const int16_t* w = &t.weight[size_t(y) * t.window];
        const int n = t.count[y];
        const uint8_t* base = src + size_t(t.first[y]) * row;
        uint8_t* d = dst + size_t(y) * row;
        size_t i = 0;
        for (; i + 16 <= row; i += 16) {
            __m256i lo = _mm256_set1_epi32(1 << (kWeightBits - 1));
            __m256i hi = lo;
            for (int k = 0; k < n; k += 2) {
                const uint8_t* s = base + size_t(k) * row + i;
                const __m256i a = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
                const bool pair = k + 1 < n;
                const __m256i b = pair ? _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + row)))
                                       : _mm256_setzero_si256();
                const __m256i wp = _mm256_set1_epi32(int32_t(uint16_t(w[k])) | (int32_t(pair ? w[k + 1] : 0) << 16));
                lo = _mm256_add_epi32(lo, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), wp));
                hi = _mm256_add_epi32(hi, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), wp));
            }
            // The unpacks and packs both work per 128-bit lane, so the order comes back.
            const __m256i p16 = _mm256_packs_epi32(_mm256_srai_epi32(lo, kWeightBits), _mm256_srai_epi32(hi, kWeightBits));
            const __m256i p8 = _mm256_permute4x64_epi64(_mm256_packus_epi16(p16, p16), 0x08);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm256_castsi256_si128(p8));
        }
        for (; i < row; ++i) {
            int32_t acc = 1 << (kWeightBits - 1);
            for (int k = 0; k < n; ++k)
                acc += w[k] * int32_t(base[size_t(k) * row + i]);
            d[i] = clamp_fixed(acc);
        }
    }
}
#endif

void resample_rows(const uint8_t* src, size_t row, const Taps& t, int begin, int end, uint8_t* dst)
{
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        return resample_rows_avx2(src, row, t, begin, end, dst);
#endif
    resample_rows_portable(src, row, t, begin, end, dst);
}

template <int B>
void transpose_pixels(const uint8_t* src, int w, int h, uint8_t* dst)
{
    // Tiles keep both sides in cache; each inner run writes contiguously.
    constexpr int tile = 64;
    const size_t src_row = size_t(w) * B;
    parallel_for((w + tile - 1) / tile, [&](int begin, int end) {
        for (int x0 = begin * tile; x0 < std::min(w, end * tile); x0 += tile)
            for (int y0 = 0; y0 < h; y0 += tile) {
                const int x1 = std::min(x0 + tile, w), y1 = std::min(y0 + tile, h);
                for (int x = x0; x < x1; ++x) {
                    uint8_t* d = dst + (size_t(x) * h + y0) * B;
                    const uint8_t* s = src + size_t(y0) * src_row + size_t(x) * B;
                    for (int y = y0; y < y1; ++y, d += B, s += src_row)
                        for (int c = 0; c < B; ++c)
                            d[c] = s[c];
                }
            }
    });
}

Pixels transposed(const Pixels& in)
{
    Pixels out = Pixels::allocate(in.height, in.width, in.bands);
    switch (in.bands) {
    case 1: transpose_pixels<1>(in.data.get(), in.width, in.height, out.data.get()); break;
    case 3: transpose_pixels<3>(in.data.get(), in.width, in.height, out.data.get()); break;
    case 4: transpose_pixels<4>(in.data.get(), in.width, in.height, out.data.get()); break;
    default: throw VError("unsupported band count");
    }
    return out;
}

Pixels resample_height(const Pixels& in, int out_h)
{
    const Taps t = make_taps(in.height, out_h);
    Pixels out = Pixels::allocate(in.width, out_h, in.bands);
    parallel_for(out_h, [&](int begin, int end) {
        resample_rows(in.data.get(), in.stride(), t, begin, end, out.data.get());
    });
    return out;
}

Pixels resample_width(const Pixels& in, int out_w)
{
    return transposed(resample_height(transposed(in), out_w));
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
    if (qint64(w) * h > kMaxPixels)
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

Pixels load_logo(const QString& path, QSize shot)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw VError(file.errorString().toStdString());
    // Read through Qt: a path holding "[...]" would be taken as load options.
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        throw VError("empty file");
    VImage logo = VImage::new_from_buffer(bytes.constData(), size_t(bytes.size()), "",
                                          VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
    check_pixel_count(logo.width(), logo.height());
    logo = to_srgb8(logo, true);
    const QSize fitted = fit_logo_size(QSize(logo.width(), logo.height()), shot);
    if (fitted.width() < 1 || fitted.height() < 1)
        throw VError("cannot resize the logo to " + std::to_string(fitted.width()) + "x" +
                     std::to_string(fitted.height()));
    if (fitted == QSize(logo.width(), logo.height()))
        return Pixels::from_vips(logo);
    // Fitting only ever shrinks. Premultiplied, so that transparent pixels
    // lend no colour to the soft edge.
    Pixels p = Pixels::from_vips(reduce_axes(logo.premultiply(), fitted.width(), fitted.height())
                                     .unpremultiply()
                                     .cast(VIPS_FORMAT_UCHAR));
    if (p.width != fitted.width() || p.height != fitted.height())
        throw VError("logo resize gave the wrong size");
    return p;
}

int floor_half(int v)
{
    return v >= 0 ? v / 2 : -((-v + 1) / 2);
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

bool Screenshot::is_null() const
{
    return !d || !d->pixels.data;
}

QSize Screenshot::size() const
{
    return is_null() ? QSize() : QSize(d->pixels.width, d->pixels.height);
}

int Screenshot::bands() const
{
    return is_null() ? 0 : d->rgba ? 4 : 3;
}

QImage Screenshot::to_qimage() const
{
    if (is_null())
        return {};
    const Pixels& p = d->pixels;
    const QImage view(p.data.get(), p.width, p.height, qsizetype(p.stride()), QImage::Format_RGB888);
    return d->rgba ? view.convertToFormat(QImage::Format_RGBA8888) : view.copy();
}

void init()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (VIPS_INIT("nalemi"))
            return;
        // One thread per core multiplies the decode buffers; two is plenty
        // for the window-sized work done here.
        vips_concurrency_set(2);
        // Every render reads its file afresh; nothing to gain from caching.
        vips_cache_set_max(0);
    });
}

QImage render_wallpaper(const QString& path, int width, int height, QString* error)
{
    init();
    vips_error_clear();
    if (width < 1 || height < 1) {
        set_error(error, QStringLiteral("invalid size %1x%2").arg(width).arg(height));
        return {};
    }
    const QByteArray name = QFile::encodeName(path);
    auto load_options = [] {
        return VImage::option()
            ->set("access", VIPS_ACCESS_SEQUENTIAL)
            ->set("fail_on", VIPS_FAIL_ON_TRUNCATED);
    };
    try {
        // jpegload reads the header only; autorotate stays off.
        VImage image = VImage::jpegload(name.constData(), load_options());
        check_pixel_count(image.width(), image.height());
        const int shrink = jpeg_shrink(image.width(), image.height(), width, height);
        if (shrink > 1)
            image = VImage::jpegload(name.constData(), load_options()->set("shrink", shrink));

        if (image.width() >= width && image.height() >= height) {
            // Common case: stream decode -> reduce -> colour straight into
            // the buffer the QImage will own.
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
    } catch (const VError& e) {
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
    const int p = kLogoPadding;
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
    if (size.width() < 1 || size.height() < 1 || qint64(size.width()) * size.height() > kMaxPixels)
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

bool save_screenshot(const Screenshot& shot, const QString& path, bool png, QString* error)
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
                                      ->set("compression", kPngCompression)
                                      ->set("filter", VIPS_FOREIGN_PNG_FILTER_UP));
        } else {
            // JPEG has no alpha: the RGB pixels are the RGBA ones without it.
            image.write_to_buffer(".jpg", &buf, &len, VImage::option()->set("Q", kJpegQuality));
        }
        buffer.reset(buf);
        encoded = QByteArray::fromRawData(static_cast<const char*>(buf), qsizetype(len));
    } catch (const VError& e) {
        set_error(error, vips_reason(e));
        return false;
    }

    // Temporary file beside the destination, renamed on success.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        set_error(error, file.errorString());
        return false;
    }
    if (file.write(encoded) != encoded.size()) {
        set_error(error, file.errorString());
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        set_error(error, file.errorString());
        return false;
    }
    return true;
}

}  // namespace image_pipeline
