// An 8-bit pixel buffer that moves between libvips, our own resampling and
// QImage without copies. Internal to the picture pipeline.
#pragma once

// libvips must come before any Qt header: Qt's macros break its headers.
#include <vips/vips8>

#include <cstdint>
#include <memory>

namespace image_pipeline {

using vips::VImage;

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

// Lanczos3 resampling of one axis to a larger size (libvips enlarges only
// through interpolators, bicubic at best).
Pixels resample_height(const Pixels& in, int out_h);
Pixels resample_width(const Pixels& in, int out_w);
// resample_height through the plain loop whatever the CPU offers: the
// vectorised loop it picks otherwise must give the same bytes.
Pixels resample_height_portable(const Pixels& in, int out_h);

}  // namespace image_pipeline
