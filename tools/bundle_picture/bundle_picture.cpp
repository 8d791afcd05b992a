// Makes one of the bundle's background pictures: the photograph (or the
// area of it given as LEFT TOP WIDTH HEIGHT) scaled with Lanczos3 to cover
// WIDTHxHEIGHT, cropped about its centre, written as JPEG without metadata.
// Run by the build.
#include "core/picture_codecs.h"
#include "core/pixels.h"
#include "verse/regular_file.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace image_pipeline;

namespace {

// Copies a rectangle into a new picture row by row, since source rows may be wider than the copied
// ones. main uses it for the optional input area and for the final crop.
Pixels area_of(const Pixels& p, int left, int top, int w, int h)
{
    // An area may touch the far edges: in a picture 1000 wide, left 200 with w 800 passes and w
    // 801 throws.
    if (left < 0 || top < 0 || w < 1 || h < 1 || left + w > p.width || top + h > p.height)
        throw PictureError("area outside the picture");
    Pixels out = Pixels::allocate(w, h, p.bands);
    for (int y = 0; y < h; ++y)
        std::memcpy(out.data.get() + size_t(y) * out.stride(),
                    p.data.get() + size_t(top + y) * p.stride() + size_t(left) * p.bands,
                    out.stride());
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    // Five arguments, or nine with an area, plus the program name. Wrong usage returns 2, a
    // failure during the work 1.
    if (argc != 6 && argc != 10) {
        std::fprintf(stderr,
                     "usage: bundle_picture INPUT OUTPUT WIDTH HEIGHT QUALITY [LEFT TOP W H]\n");
        return 2;
    }
    const int width = std::atoi(argv[3]), height = std::atoi(argv[4]);
    const int quality = std::atoi(argv[5]);
    try {
        verse::FileBytes bytes;
        QString error;
        if (!verse::read_regular_file(QString::fromLocal8Bit(argv[1]), verse::MAX_PICTURE_BYTES,
                                      &bytes, &error))
            throw PictureError(error.toStdString());
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data.get());
        Pixels picture = decode_picture(PictureFormat::Jpeg, data, bytes.size, 3);
        if (argc == 10)
            picture = area_of(picture, std::atoi(argv[6]), std::atoi(argv[7]), std::atoi(argv[8]),
                              std::atoi(argv[9]));
        // Cover: the side that fits first sets the scale, the other is cropped.
        const double scale =
            std::max(double(width) / picture.width, double(height) / picture.height);
        // A 4000x3000 picture for 1920x1080 gets scale max(0.48, 0.36) = 0.48 and becomes
        // 1920x1440. std::max guards against rounding one pixel short, which would make the crop
        // throw.
        const int cover_w = std::max(width, int(std::lround(picture.width * scale)));
        const int cover_h = std::max(height, int(std::lround(picture.height * scale)));
        if (cover_h != picture.height)
            picture = resample_height(picture, cover_h);
        if (cover_w != picture.width)
            picture = resample_width(picture, cover_w);
        // In that example 360 surplus rows give a top offset of 180. An odd surplus loses its
        // extra pixel at the right or bottom.
        const Pixels out =
            area_of(picture, (cover_w - width) / 2, (cover_h - height) / 2, width, height);
        // Encoding comes before the output is opened, so a failure up to here does not truncate an
        // existing file.
        const QByteArray jpeg = encode_jpeg(out, quality);
        QFile file(QString::fromLocal8Bit(argv[2]));
        // A short write counts as failure, and flush brings out errors in buffered data while they
        // can still be reported.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(jpeg) != jpeg.size() || !file.flush())
            throw PictureError(file.errorString().toStdString());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bundle_picture: %s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
