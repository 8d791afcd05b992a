// How a picture fills the picture area: stretched to it (aspect not kept),
// filling it (scaled to cover, the centre cropped), or fitted inside it with
// the rest of the area in the picture's own colours, blurred. The picture
// itself is always resampled by the caller's renderer (the pipeline's
// Lanczos3), at the area's size in device pixels. No widgets.
#pragma once

#include "core/wallpaper_rotation.h"

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

namespace picture_fit {

// In the order of preferences_keys::PICTURE_FITS.
enum class Fit { Stretch, Fill, Fit };

// "Stretch", "Fill", "Fit": as preferences.json stores it and Settings shows
// it (preferences_keys::PICTURE_FITS).
QString name(Fit fit);
// nullopt for anything else (case counts).
std::optional<Fit> from_name(const QString& name);

// Where a picture of `source` pixels goes in an area of `area` pixels.
struct Geometry {
    // The part of the picture that shows, in its own pixels.
    QRectF source_crop;
    // Where that part lands in the area; outside it the Fit padding shows.
    QRect destination;
    // The size the whole picture is resampled to, so that source_crop becomes
    // destination: the crop is then `destination.size()` at `scaled_offset`
    // of that rendering.
    QSize scaled;
    QPoint scaled_offset;
};

// Fill resamples the whole picture to cover the area and crops that. A picture
// whose cover would be more than this many times the area (a panorama in a
// square area) would cost as much memory and show a sliver: it is fitted instead.
inline constexpr int MAX_FILL_OVERSCAN = 4;

// Both sizes must be at least 1x1; otherwise the area as it is, stretched.
Geometry geometry(Fit fit, QSize source, QSize area);

// The whole picture resampled to exactly this size (aspect not kept), or a
// null image on failure: PictureKeep::render or render_wallpaper.
using Renderer = std::function<QImage(QSize size)>;

// The picture as `fit` shows it at `area` pixels, as 8-bit RGB. For Stretch
// `source` is not needed; for the others an unknown source (empty size)
// falls back to Stretch. A null image when the renderer fails.
QImage render(Fit fit, QSize source, QSize area, const Renderer& renderer);

// Fit's padding: `picture` scaled to cover `area`, its centre kept, blurred
// so that only its colours remain. Exposed for tests and benchmarks.
QImage blurred_cover(const QImage& picture, QSize area);

// The picture's size in pixels as stored (orientation metadata not applied,
// as the pipeline renders it), read from its header: JPEG, PNG or WebP.
// An empty size when the file is not a regular file or not one of those.
QSize stored_size(const QString& path);

// The rendering cache's key for a picture at a size and fit. Stretch keeps
// the plain key, so that its renderings are keyed as they always were.
WallpaperCache::Key cache_key(const QString& name, QSize pixels, Fit fit);

}  // namespace picture_fit
