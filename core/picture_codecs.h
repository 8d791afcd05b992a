// Decoding and encoding pictures with the codec libraries directly: JPEG
// through TurboJPEG, PNG through libpng, WebP through libwebp. Internal to
// the picture pipeline. Every call keeps its state to itself, so any thread
// may call at any time.
#pragma once

#include "core/pixels.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace image_pipeline {

enum class PictureFormat { Jpeg, Png, Webp };

// The picture's own size from its header, nothing decoded yet; throws
// PictureError when the header cannot be read.
struct PictureHeader {
    int width = 0;
    int height = 0;
};
PictureHeader read_header(PictureFormat format, const uint8_t* data, size_t size);

// The whole picture as 8-bit RGB (bands 3) or RGBA (bands 4), whatever it
// holds: greyscale, palette, CMYK, 16-bit. A JPEG decodes at 1/shrink of
// its size (shrink 1, 2, 4 or 8), straight from the DCT; other formats
// take shrink 1 only. Orientation metadata is not applied. Truncated
// files throw.
Pixels decode_picture(PictureFormat format, const uint8_t* data, size_t size, int bands,
                      int shrink = 1);

// A PNG read from the descriptor and fed to consumer one 8-bit RGBA row at
// a time, in order, so that a big picture is never held whole, neither its
// file nor its pixels (an interlaced one's pixels are: it has no other
// way). The consumer sees the header first and may throw to stop.
class RgbaRows {
public:
    virtual ~RgbaRows() = default;
    virtual void start(int width, int height) = 0;
    virtual void row(const uint8_t* rgba) = 0;
};
void stream_png(int fd, RgbaRows& consumer);

// JPEG with 4:2:0 chroma subsampling from 3-band pixels.
QByteArray encode_jpeg(const Pixels& rgb, int quality);
// PNG from 3-band pixels, written as RGBA (alpha 255) when with_alpha.
QByteArray encode_png(const Pixels& rgb, bool with_alpha, int level, bool adaptive_filters);

}  // namespace image_pipeline
