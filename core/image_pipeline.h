// Picture work for the window: rendering wallpapers and composing
// screenshots. No widgets. Only Qt value types cross this header; the
// codec libraries stay inside the implementation. Every function may be
// called from any thread: nothing is shared between calls, and a
// PictureKeep belongs to one thread at a time.
#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <cstddef>
#include <memory>
#include <optional>

namespace image_pipeline {

// Nothing to start any more; kept so that callers need not change.
void init();

// Decodes the file (orientation metadata not applied) and resizes it to
// exactly width x height with Lanczos3, aspect not kept, as 8-bit RGB.
// The name says how: ".png" and ".webp" (any case) as such, anything else
// as JPEG. Returns a null image and sets error to one line on failure
// (unreadable, not a picture, truncated, more than 100 megapixels).
QImage render_wallpaper(const QString& path, int width, int height, QString* error);

// The decoded, shrunk-on-load image of the current picture, kept so that a
// render of the same picture at another size (the window resized) costs only
// the resize. Holds one picture at most: rendering another one drops it.
class PictureKeep {
public:
    // A decode larger than this is resized and dropped, not kept: a 4K
    // window over a 24-megapixel photo would hold 72 MB.
    static constexpr size_t MAX_KEPT_BYTES = size_t(32) << 20;

    explicit PictureKeep(size_t max_bytes = MAX_KEPT_BYTES);
    ~PictureKeep();
    PictureKeep(const PictureKeep&) = delete;
    PictureKeep& operator=(const PictureKeep&) = delete;

    // What render_wallpaper(path, width, height, error) gives. The kept
    // decode is used when it is of this file as it is now (same size and
    // modification time) and at least as fine as a fresh decode for this
    // size would be; otherwise the file is decoded again and that decode is
    // kept instead. A failure drops what was kept.
    QImage render(const QString& path, int width, int height, QString* error);

    void clear();
    bool holds(const QString& path) const;
    size_t kept_bytes() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Screenshot resolution text "WxH (label)" -> size; nullopt when the text
// before the first space is not two integers separated by "x".
std::optional<QSize> parse_resolution(const QString& text);

// The logo size after fitting into 15% of the screenshot (the fitted side
// follows the logo's orientation only).
QSize fit_logo_size(QSize logo, QSize shot);
// Top-left corner of the logo for a position name, padding 30.
QPoint logo_position(const QString& position, QSize logo, QSize shot);

// A composed screenshot, ready to be encoded.
class Screenshot {
public:
    Screenshot();
    ~Screenshot();
    Screenshot(Screenshot&&) noexcept;
    Screenshot& operator=(Screenshot&&) noexcept;

    bool is_null() const;
    QSize size() const;
    int bands() const;         // 3 (RGB) or 4 (RGBA)
    QImage to_qimage() const;  // for tests and previews

    struct Impl;
    Impl* impl() const { return d.get(); }
    explicit Screenshot(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> d;
};

// Resizes the capture to target (1024x768 when target is absent or a side
// is below 1) and, when logo_path is non-empty and exists, pastes the logo
// at logo_position through its own alpha. A logo failure sets logo_error
// and leaves the screenshot without a logo.
Screenshot compose_screenshot(const QImage& capture, std::optional<QSize> target,
                              const QString& logo_path, const QString& logo_position,
                              QString* logo_error);

// How PNG is compressed. The default is what the program writes: zlib level
// 2 with the "up" filter. Others are for comparisons only.
struct PngOptions {
    int compression = 2;
    bool adaptive_filters = false;
};

// Encodes to path: PNG when png is true (alpha kept), else JPEG quality 75
// (alpha dropped). Saved durably (see save_file.h), so a failure leaves the
// old file as it was and no partial one. Returns false with a reason.
bool save_screenshot(const Screenshot& shot, const QString& path, bool png, QString* error,
                     PngOptions png_options = {});

}  // namespace image_pipeline
