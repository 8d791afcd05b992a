// An 8-bit pixel buffer that moves between the codecs, our own resampling
// and QImage without copies. Internal to the picture pipeline.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace image_pipeline {

// A picture that cannot be read, decoded or resized; what() is the one
// line the user sees.
struct PictureError : std::runtime_error {
    explicit PictureError(const std::string& reason) : std::runtime_error(reason) {}
};

// A packed, tightly strided 8-bit buffer from malloc, so that it can be
// handed on to a QImage (with std::free as its cleanup) without a copy.
struct Pixels {
    struct Free {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint8_t, Free> data;
    int width = 0;
    int height = 0;
    int bands = 0;

    static Pixels allocate(int w, int h, int b)
    {
        Pixels p;
        p.width = w;
        p.height = h;
        p.bands = b;
        p.data.reset(static_cast<uint8_t*>(std::malloc(p.size() ? p.size() : 1)));
        if (!p.data)
            throw std::bad_alloc();
        return p;
    }
    size_t size() const { return size_t(width) * size_t(height) * size_t(bands); }
    size_t stride() const { return size_t(width) * size_t(bands); }
};

// Lanczos3 resampling of one axis, to a smaller or a larger size.
Pixels resample_height(const Pixels& in, int out_h);
Pixels resample_width(const Pixels& in, int out_w);
// resample_height through the plain loop whatever the CPU offers: the
// vectorised loop it picks otherwise must give the same bytes.
Pixels resample_height_portable(const Pixels& in, int out_h);

// resample_height in strips of strip_rows output rows, each handed to take
// with the index of its first row as soon as ready(n) says that the input's
// first n rows may be read, so that the resize runs while a decoder still
// fills the input. False when ready says to stop.
bool resample_height_in_strips(const Pixels& in, int out_h, int strip_rows,
                               const std::function<bool(int)>& ready,
                               const std::function<void(Pixels&&, int)>& take);

// Lanczos3 in float for small pictures that need more than 8 bits between
// the steps (premultiplied alpha): bands floats a pixel, rows packed.
std::vector<float> resample_float(const std::vector<float>& in, int w, int h, int bands, int out_w,
                                  int out_h);

}  // namespace image_pipeline
