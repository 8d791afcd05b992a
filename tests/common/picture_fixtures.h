// Pictures drawn for the picture tests rather than committed, and a plain
// double-precision Lanczos3 to check the program's resizes against. Needs
// TurboJPEG (for CMYK and tagged files, which Qt cannot write).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <turbojpeg.h>

namespace picture_fixtures {

// Left half red, right half blue.
inline QImage two_halves(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        uchar* p = image.scanLine(y);
        for (int x = 0; x < w; ++x, p += 3) {
            const bool left = x < w / 2;
            p[0] = left ? 255 : 0;
            p[1] = 0;
            p[2] = left ? 0 : 255;
        }
    }
    return image;
}

// Photo-like texture: softened noise around mean over a ramp, so that
// resampling errors show.
inline QImage textured(int w, int h, uint32_t seed = 1, double mean = 128, double sigma = 60)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(mean, sigma);
    std::vector<double> raw(size_t(w) * h * 3);
    for (double& v : raw)
        v = noise(random);
    QImage image(w, h, QImage::Format_RGB888);
    auto at = [&](int x, int y, int c) {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        return raw[(size_t(y) * w + x) * 3 + c];
    };
    for (int y = 0; y < h; ++y) {
        uchar* p = image.scanLine(y);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                // A small blur, [1 2 1] both ways.
                double v = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        v += at(x + dx, y + dy, c) * (2 - std::abs(dx)) * (2 - std::abs(dy));
                v = v / 16 * 0.7 + x * (80.0 / w);
                *p++ = uchar(std::clamp(std::lround(v), 0L, 255L));
            }
    }
    return image;
}

// JPEG bytes at quality, 4:4:4 like the usual camera and editor output at
// high quality, so the decoder's chroma upsampling plays no part.
inline QByteArray jpeg_bytes(const QImage& picture, int quality = 90)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    tjhandle tj = tjInitCompress();
    unsigned char* buf = nullptr;
    unsigned long len = 0;
    const int failed = tjCompress2(tj, rgb.constBits(), rgb.width(), int(rgb.bytesPerLine()),
                                   rgb.height(), TJPF_RGB, &buf, &len, TJSAMP_444, quality, 0);
    QByteArray out = failed ? QByteArray() : QByteArray(reinterpret_cast<char*>(buf), int(len));
    tjFree(buf);
    tjDestroy(tj);
    return out;
}

// A CMYK JPEG of one flat colour, the inks stored inverted as such files
// keep them (0 = full ink).
inline QByteArray cmyk_jpeg_bytes(int w, int h, const uint8_t stored[4])
{
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = stored[i % 4];
    tjhandle tj = tjInitCompress();
    unsigned char* buf = nullptr;
    unsigned long len = 0;
    const int failed =
        tjCompress2(tj, px.data(), w, w * 4, h, TJPF_CMYK, &buf, &len, TJSAMP_444, 95, 0);
    QByteArray out = failed ? QByteArray() : QByteArray(reinterpret_cast<char*>(buf), int(len));
    tjFree(buf);
    tjDestroy(tj);
    return out;
}

// The JPEG with an Exif block holding only the orientation tag.
inline QByteArray with_orientation(const QByteArray& jpeg, int orientation)
{
    // Big-endian TIFF header, one IFD entry: tag 0x0112, SHORT, count 1.
    QByteArray tiff("MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01", 18);
    tiff.append(char(0));
    tiff.append(char(orientation));
    tiff.append(QByteArray(2, '\0'));  // value padding
    tiff.append(QByteArray(4, '\0'));  // no next IFD
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xff\xe1", 2);
    const int len = body.size() + 2;
    segment.append(char(len >> 8));
    segment.append(char(len & 0xff));
    segment.append(body);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

inline bool write_file(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return !bytes.isEmpty() && f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           f.write(bytes) == bytes.size();
}

// Lanczos3 over packed rows of bands doubles, rows first, then columns:
// the textbook kernel, widened by the factor when reducing.
inline std::vector<double> lanczos_reference(const std::vector<double>& in, int w, int h, int bands,
                                             int out_w, int out_h)
{
    auto kernel = [](double x) {
        x = std::fabs(x);
        if (x < 1e-12)
            return 1.0;
        if (x >= 3)
            return 0.0;
        const double px = M_PI * x;
        return 3 * std::sin(px) * std::sin(px / 3) / (px * px);
    };
    // One axis: out_n samples from n, each input sample step apart.
    auto axis = [&](const std::vector<double>& src, int n, int out_n, size_t lines,
                    size_t line_step, size_t sample_step) {
        const double scale = double(n) / out_n, fs = std::max(scale, 1.0), support = 3 * fs;
        std::vector<double> dst(lines * size_t(out_n) * bands);
        for (int o = 0; o < out_n; ++o) {
            const double centre = (o + 0.5) * scale;
            const int lo = std::max(int(std::floor(centre - support)), 0);
            const int hi = std::min(int(std::ceil(centre + support)), n);
            std::vector<double> wt;
            double sum = 0;
            for (int k = lo; k < hi; ++k)
                sum += wt.emplace_back(kernel((k + 0.5 - centre) / fs));
            for (size_t l = 0; l < lines; ++l)
                for (int c = 0; c < bands; ++c) {
                    double v = 0;
                    for (int k = lo; k < hi; ++k)
                        v += wt[size_t(k - lo)] * src[l * line_step + size_t(k) * sample_step + c];
                    // Output: out_n samples per line, the same layout turned.
                    dst[(l * size_t(out_n) + o) * bands + c] = v / sum;
                }
        }
        return dst;
    };
    // Rows: lines are columns (w of them), samples go down; result is
    // column-major, which the second pass reads back across.
    const std::vector<double> columns =
        axis(in, h, out_h, size_t(w), size_t(bands), size_t(w) * bands);
    const std::vector<double> turned =
        axis(columns, w, out_w, size_t(out_h), size_t(bands), size_t(out_h) * bands);
    // turned is [y][x] already: line y, sample x.
    return turned;
}

inline std::vector<double> to_doubles(const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    std::vector<double> out;
    out.reserve(size_t(rgb.width()) * rgb.height() * 3);
    for (int y = 0; y < rgb.height(); ++y)
        for (int i = 0; i < rgb.width() * 3; ++i)
            out.push_back(rgb.constScanLine(y)[i]);
    return out;
}

// Lanczos3 of an RGB picture to out_w x out_h, rounded to 8 bits.
inline QImage lanczos_reference(const QImage& picture, int out_w, int out_h)
{
    const std::vector<double> out =
        lanczos_reference(to_doubles(picture), picture.width(), picture.height(), 3, out_w, out_h);
    QImage image(out_w, out_h, QImage::Format_RGB888);
    for (int y = 0; y < out_h; ++y)
        for (int i = 0; i < out_w * 3; ++i)
            image.scanLine(y)[i] =
                uchar(std::clamp(std::lround(out[size_t(y) * out_w * 3 + i]), 0L, 255L));
    return image;
}

// Over the RGB bands; 99 for identical pictures.
inline double psnr(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB888);
    const QImage y = b.convertToFormat(QImage::Format_RGB888);
    if (x.size() != y.size())
        return 0;
    double sum = 0;
    for (int r = 0; r < x.height(); ++r)
        for (int i = 0; i < x.width() * 3; ++i) {
            const double d = double(x.constScanLine(r)[i]) - y.constScanLine(r)[i];
            sum += d * d;
        }
    const double mse = sum / (double(x.width()) * x.height() * 3);
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace picture_fixtures
