// Decoding and encoding pictures with the codec libraries directly: JPEG
// through TurboJPEG, PNG through libpng, WebP through libwebp. Internal to
// the picture pipeline. Every call keeps its state to itself, so any thread
// may call at any time.
#pragma once

#include "core/pixels.h"

#include <QByteArray>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace image_pipeline {

enum class PictureFormat { Jpeg, Png, Webp };

// The picture's own size from its header, nothing decoded yet; throws
// PictureError when the header cannot be read.
struct PictureHeader {
    int width = 0;
    int height = 0;
    bool cmyk = false;  // a JPEG in inks, which decode_jpeg_rows does not take
};
PictureHeader read_header(PictureFormat format, const uint8_t* data, size_t size);

// The whole picture as 8-bit RGB (bands 3) or RGBA (bands 4), whatever it
// holds: greyscale, palette, CMYK, 16-bit. A JPEG decodes at 1/shrink of
// its size (shrink 1, 2, 4 or 8), straight from the DCT; other formats
// take shrink 1 only. Orientation metadata is not applied. Truncated
// files throw.
Pixels decode_picture(PictureFormat format, const uint8_t* data, size_t size, int bands,
                      int shrink = 1);

// How many rows of a picture are decoded so far, for a reader on another
// thread; finished once the decoder stops, whether it got through or not.
class RowProgress {
public:
    void publish(int rows)
    {
        {
            const std::lock_guard<std::mutex> lock(m_);
            done_ = rows;
        }
        cv_.notify_all();
    }
    void finish()
    {
        {
            const std::lock_guard<std::mutex> lock(m_);
            finished_ = true;
        }
        cv_.notify_all();
    }
    // Waits until the first rows are there; false when the decoder stopped short.
    bool wait_for(int rows)
    {
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait(lock, [&] { return done_ >= rows || finished_; });
        return done_ >= rows;
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    int done_ = 0;
    bool finished_ = false;
};

// A JPEG (not CMYK) at 1/shrink as RGB into rgb, which the caller sized to
// the shrunk picture, its rows published to progress as they land, so that
// they can be resized while the rest decodes. The same bytes as
// decode_picture; throws what it throws, once the decoder has stopped.
// Never marks progress finished: the caller does, whatever happened.
void decode_jpeg_rows(const uint8_t* data, size_t size, int shrink, Pixels& rgb,
                      RowProgress& progress);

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
