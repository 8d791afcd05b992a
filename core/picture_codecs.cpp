/*
 * Decodes JPEG, PNG and WebP bytes to 8-bit RGB or RGBA pixels and encodes RGB pixels back to JPEG
 * or PNG. The whole-picture decoders read the header first, allocate the output from its size and
 * let the library fill it; the row-wise ones hand rows on while the rest decodes. Failures end as
 * PictureError: TurboJPEG and libwebp return codes are checked, while libpng and plain libjpeg
 * jump back to a setjmp in a small helper, which returns false so that its caller can throw and
 * clean up. No decoder state is kept between calls.
 */
#include "core/picture_codecs.h"

#include <png.h>
#include <turbojpeg.h>

// jpeglib.h uses FILE and size_t without including what declares them.
#include <cstdio>

#include <jpeglib.h>
#include <webp/decode.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace image_pipeline {

namespace {

// --- JPEG ------------------------------------------------------------------

struct TjHandle {
    tjhandle h;
    // A failed init leaves no handle to ask, so the message is fetched with a null one. The
    // destructor does not run for a throw from here, and there is nothing to destroy.
    explicit TjHandle(tjhandle handle) : h(handle)
    {
        if (!h)
            throw PictureError(tjGetErrorStr2(nullptr));
    }
    ~TjHandle() { tjDestroy(h); }
    // A copy would call tjDestroy on the same handle twice.
    TjHandle(const TjHandle&) = delete;
    TjHandle& operator=(const TjHandle&) = delete;
};

// Of the decoder's complaints only stray or damaged bytes inside the data,
// which cameras write now and then, still let the picture show; a truncated
// file or a stream without an image fails. The error code cannot tell: it
// stays "warning" once any warning was seen, even for a fatal error.
bool jpeg_failed(tjhandle h, int result)
{
    // result must come from the latest call on h, since the code and text read below describe the
    // handle's last error.
    if (result == 0)
        return false;
    // With any code other than fatal the text decides: only a message starting with these 17
    // characters is let through.
    return tjGetErrorCode(h) == TJERR_FATAL ||
           std::strncmp(tjGetErrorStr2(h), "Corrupt JPEG data", 17) != 0;
}

// width and height are the stored size, before any shrink; colourspace is a TJCS_ value.
struct JpegInfo {
    int width = 0, height = 0, colourspace = 0;
};

JpegInfo jpeg_info(tjhandle h, const uint8_t* data, size_t size)
{
    JpegInfo info;
    int subsampling = 0;
    if (jpeg_failed(h, tjDecompressHeader3(h, data, (unsigned long)size, &info.width, &info.height,
                                           &subsampling, &info.colourspace)))
        throw PictureError(tjGetErrorStr2(h));
    // Tables alone, or a header cut short: nothing to show.
    if (info.width < 1 || info.height < 1)
        throw PictureError("JPEG datastream contains no image");
    return info;
}

Pixels decode_jpeg(const uint8_t* data, size_t size, int bands, int shrink)
{
    const TjHandle tj(tjInitDecompress());
    const JpegInfo info = jpeg_info(tj.h, data, size);
    // Rounds up: a width of 1001 at shrink 4 gives (1001 + 3) / 4 = 251. TurboJPEG picks the
    // largest scale that fits the size it is given, so asking for 250 would select a smaller scale
    // and leave part of the buffer unfilled.
    const int w = (info.width + shrink - 1) / shrink;
    const int h = (info.height + shrink - 1) / shrink;
    // Scans are capped: a progressive file of thousands of tiny scans costs
    // minutes to decode for a few kilobytes.
    const int flags = TJFLAG_LIMITSCANS;
    // TurboJPEG decodes both of these to CMYK only, not to RGB, hence the separate ink buffer
    // further down.
    const bool cmyk = info.colourspace == TJCS_CMYK || info.colourspace == TJCS_YCCK;
    Pixels out = Pixels::allocate(w, h, bands);
    if (!cmyk) {
        const int format = bands == 4 ? TJPF_RGBA : TJPF_RGB;
        if (jpeg_failed(tj.h, tjDecompress2(tj.h, data, (unsigned long)size, out.data.get(), w,
                                            int(out.stride()), h, format, flags)))
            throw PictureError(tjGetErrorStr2(tj.h));
        return out;
    }
    // CMYK files keep their inks inverted, as the first programs to write
    // them did; without a printer profile the plain conversion is the fair one.
    Pixels ink = Pixels::allocate(w, h, 4);
    if (jpeg_failed(tj.h, tjDecompress2(tj.h, data, (unsigned long)size, ink.data.get(), w,
                                        int(ink.stride()), h, TJPF_CMYK, flags)))
        throw PictureError(tjGetErrorStr2(tj.h));
    const uint8_t* s = ink.data.get();
    uint8_t* d = out.data.get();
    // Both buffers are walked as one run, so this relies on rows without gaps between them. The
    // cast makes the pixel count a size_t before it is multiplied.
    for (size_t i = 0, n = size_t(w) * h; i < n; ++i, s += 4, d += bands) {
        // Inverted, 255 means no ink, so a colour is its ink value scaled by the black one. Adding
        // 127 rounds the division: 200 with k 128 gives (25600 + 127) / 255 = 100.
        const int k = s[3];
        for (int c = 0; c < 3; ++c)
            d[c] = uint8_t((s[c] * k + 127) / 255);
        if (bands == 4)
            d[3] = 255;
    }
    return out;
}

// The same decoder through its scanline interface, which TurboJPEG's calls
// lack: rows can be handed on while the rest decodes. The settings are
// TurboJPEG's defaults (accurate integer DCT, smooth chroma upsampling), so
// the bytes are the same. libjpeg reports errors by longjmp; nothing with a
// destructor lives in the function that calls setjmp.
struct JpegRun {
    struct Error {
        // Must stay the first member: libjpeg holds a pointer to mgr alone, and the callbacks cast
        // it back to the whole Error.
        jpeg_error_mgr mgr;
        std::jmp_buf jump;
        char message[JMSG_LENGTH_MAX];
        char warning[JMSG_LENGTH_MAX];  // the first warning that fails the picture
    };
    struct Progress {
        // First for the same reason; on_progress casts this pointer back to Progress and reaches
        // the jump buffer through error.
        jpeg_progress_mgr mgr;
        Error* error;
    };
    jpeg_decompress_struct cinfo;
    Error error;
    Progress progress;
    const uint8_t* data;
    size_t size;
    int shrink;
    // Borrowed from the caller and already sized; jpeg_run compares its size with the decoder's
    // before writing a row.
    Pixels* rgb;
    RowProgress* rows;

    // libjpeg requires that error_exit does not return. The text is formatted first, while the
    // decoder still holds the error's details, then control goes to the setjmp in jpeg_run.
    static void on_error(j_common_ptr c)
    {
        auto* e = reinterpret_cast<Error*>(c->err);
        (*c->err->format_message)(c, e->message);
        std::longjmp(e->jump, 1);
    }
    static void on_message(j_common_ptr c, int level)
    {
        auto* e = reinterpret_cast<Error*>(c->err);
        // Negative levels are warnings, the others trace messages. Once a failing warning is
        // stored later ones are ignored, so the first cause is the one reported.
        if (level >= 0 || e->warning[0])
            return;
        char text[JMSG_LENGTH_MAX];
        (*c->err->format_message)(c, text);
        // Stray bytes inside the data are let through, as decode_picture does.
        if (std::strncmp(text, "Corrupt JPEG data", 17) != 0)
            std::snprintf(e->warning, sizeof e->warning, "%s", text);
    }
    static void on_progress(j_common_ptr c)
    {
        // A progressive file has its scans read inside jpeg_start_decompress, so this can stop the
        // decoder before any row exists. Scan 500 still passes, scan 501 does not.
        auto* p = reinterpret_cast<Progress*>(c->progress);
        // As TurboJPEG's scan limit.
        if (reinterpret_cast<j_decompress_ptr>(c)->input_scan_number > 500) {
            std::snprintf(p->error->message, sizeof p->error->message,
                          "Progressive JPEG image has more than 500 scans");
            std::longjmp(p->error->jump, 1);
        }
    }
};

bool jpeg_run(JpegRun& r)
{
    // Set before the first libjpeg call, because creating the decompressor can already fail. An
    // error below returns here with a nonzero value, and the text is then in r.error.message.
    if (setjmp(r.error.jump))
        return false;
    jpeg_create_decompress(&r.cinfo);
    // Has to follow jpeg_create_decompress, which zeroes the struct apart from its error pointer
    // and client data.
    r.cinfo.progress = &r.progress.mgr;
    jpeg_mem_src(&r.cinfo, r.data, (unsigned long)r.size);
    jpeg_read_header(&r.cinfo, TRUE);
    // libjpeg rounds the scaled size up, as decode_jpeg does, so both arrive at the same
    // dimensions.
    r.cinfo.scale_num = 1;
    r.cinfo.scale_denom = unsigned(r.shrink);
    // Greyscale and YCbCr are converted to this byte order; a CMYK source ends in a libjpeg error
    // when decompression starts.
    r.cinfo.out_color_space = JCS_EXT_RGB;
    r.cinfo.dct_method = JDCT_ISLOW;
    r.cinfo.do_fancy_upsampling = TRUE;
    jpeg_start_decompress(&r.cinfo);
    // Rows are written through raw pointers with rgb's stride, so a size that differs from the
    // caller's must stop here, before the first write.
    if (int(r.cinfo.output_width) != r.rgb->width || int(r.cinfo.output_height) != r.rgb->height ||
        r.cinfo.output_components != 3) {
        std::snprintf(r.error.message, sizeof r.error.message, "JPEG decoded to the wrong size");
        return false;
    }
    const size_t stride = r.rgb->stride();
    while (r.cinfo.output_scanline < r.cinfo.output_height) {
        // A few rows at a time: the reader's wait costs a lock each.
        JSAMPROW rows[16];
        const JDIMENSION first = r.cinfo.output_scanline;
        // The last batch may be short: 35 rows go as 16, 16 and 3.
        const JDIMENSION n = std::min<JDIMENSION>(16, r.cinfo.output_height - first);
        for (JDIMENSION i = 0; i < n; ++i)
            rows[i] = r.rgb->data.get() + (first + i) * stride;
        // libjpeg may return fewer rows than asked for, so it is called until the batch is full.
        for (JDIMENSION got = 0; got < n;)
            got += jpeg_read_scanlines(&r.cinfo, rows + got, n - got);
        // Checked before publishing, so rows from a batch that raised a failing warning are not
        // announced to the reader.
        if (r.error.warning[0])
            return false;
        // output_scanline has moved past the batch by now: it is the total of finished rows, which
        // is what wait_for compares with.
        r.rows->publish(int(r.cinfo.output_scanline));
    }
    // Finishing reads on to the end of the image, which can still raise a warning, so the flag is
    // tested once more.
    jpeg_finish_decompress(&r.cinfo);
    return !r.error.warning[0];
}

// --- PNG -------------------------------------------------------------------

// libpng reports errors by longjmp. Everything that needs cleaning up lives
// in this struct, outside the functions that call setjmp, so no destructor
// is ever skipped.
struct PngRead {
    png_structp png = nullptr;
    png_infop info = nullptr;
    const uint8_t* data;
    size_t size;
    // Next unread byte of data. It never passes size, which keeps the subtraction in on_read from
    // wrapping.
    size_t at = 0;
    int fd = -1;  // read from here instead when not -1
    // Empty until libpng reports an error; fail() tests the first byte. Longer messages are cut to
    // 199 characters.
    char error[200] = {};

    PngRead(const uint8_t* d, size_t n) : data(d), size(n) { create(); }
    // The descriptor is borrowed: the destructor frees libpng's structs but does not close it.
    explicit PngRead(int descriptor) : data(nullptr), size(0), fd(descriptor) { create(); }
    void create()
    {
        // libpng keeps this pointer for its callbacks, so the object must stay where it is;
        // copying is deleted for that reason as well as for the double free.
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, on_error, on_warning);
        if (png)
            info = png_create_info_struct(png);
        // Freed by hand, because a constructor that throws does not run its own destructor.
        if (!png || !info) {
            png_destroy_read_struct(&png, &info, nullptr);
            throw PictureError("out of memory");
        }
        png_set_read_fn(png, this, on_read);
    }
    ~PngRead() { png_destroy_read_struct(&png, &info, nullptr); }
    PngRead(const PngRead&) = delete;
    PngRead& operator=(const PngRead&) = delete;

    static void on_error(png_structp png, png_const_charp message)
    {
        auto* self = static_cast<PngRead*>(png_get_error_ptr(png));
        std::snprintf(self->error, sizeof self->error, "%s", message);
        // The target must belong to a function still running, so each helper that calls into
        // libpng sets its own jump before doing so.
        png_longjmp(png, 1);
    }
    // Warnings (a bad ancillary chunk) leave the picture readable.
    static void on_warning(png_structp, png_const_charp) {}
    // libpng wants exactly n bytes: the callback has no way to report a short read, so it either
    // fills the request or raises an error.
    static void on_read(png_structp png, png_bytep out, size_t n)
    {
        auto* self = static_cast<PngRead*>(png_get_io_ptr(png));
        if (self->fd >= 0) {
            while (n > 0) {
                const ssize_t got = ::read(self->fd, out, n);
                // A signal interrupted the read before any byte arrived; that is no failure, so it
                // is tried again.
                if (got < 0 && errno == EINTR)
                    continue;
                if (got < 0)
                    png_error(png, std::strerror(errno));
                if (got == 0)
                    png_error(png, "Premature end of PNG file");
                out += got;
                n -= size_t(got);
            }
            return;
        }
        // Compared by subtraction, since at + n could overflow for a huge n.
        if (self->size - self->at < n)
            png_error(png, "Premature end of PNG file");
        std::memcpy(out, self->data + self->at, n);
        self->at += n;
    }
    // Called once a helper has returned false, after the jump is over, so the throw unwinds
    // normally and ~PngRead runs.
    [[noreturn]] void fail() const { throw PictureError(error[0] ? error : "PNG error"); }
};

// Header and transforms to 8-bit RGB or RGBA; false on a libpng error.
bool png_start(PngRead& r, int bands, png_uint_32* w, png_uint_32* h, int* passes)
{
    if (setjmp(png_jmpbuf(r.png)))
        return false;
    // Pictures far over the pixel limit are refused by the caller, from
    // the header; this only stops libpng's own default limit getting in
    // the way below it.
    png_set_user_limits(r.png, 0x7fffffff, 0x7fffffff);
    // The size is taken straight after this and before the transforms, which change the row format
    // but not the dimensions.
    png_read_info(r.png, r.info);
    *w = png_get_image_width(r.png, r.info);
    *h = png_get_image_height(r.png, r.info);
    // Expand turns palettes into RGB, widens greys below 8 bits and makes transparency entries
    // into alpha. With the calls after it, a 1-bit grey, a palette and a 16-bit picture all end as
    // the same 8-bit layout. For three bands the alpha is dropped, not blended with a background.
    png_set_expand(r.png);
    png_set_strip_16(r.png);
    png_set_gray_to_rgb(r.png);
    if (bands == 4)
        png_set_add_alpha(r.png, 0xff, PNG_FILLER_AFTER);
    else
        png_set_strip_alpha(r.png);
    *passes = png_set_interlace_handling(r.png);
    // Applies the transforms requested above; they must all be set before it, or the rows would
    // not have the width the callers allocate.
    png_read_update_info(r.png, r.info);
    return true;
}

// Reads n rows, passes times over, into the same buffers. With several passes rows must cover the
// whole picture and keep its contents, as each pass fills in only some of the pixels. With one
// pass it can be called again and again for the following rows, as stream_png does.
bool png_rows(PngRead& r, uint8_t* const* rows, png_uint_32 n, int passes)
{
    if (setjmp(png_jmpbuf(r.png)))
        return false;
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < n; ++y)
            png_read_row(r.png, rows[y], nullptr);
    return true;
}

void check_png_size(png_uint_32 w, png_uint_32 h)
{
    // 0x7fffffff is the largest int, so the callers' casts to int after this check cannot turn
    // negative.
    if (w < 1 || h < 1 || w > 0x7fffffff || h > 0x7fffffff)
        throw PictureError("invalid PNG size");
}

Pixels decode_png(const uint8_t* data, size_t size, int bands)
{
    PngRead r(data, size);
    png_uint_32 w = 0, h = 0;
    // png_start sets this to 7 for an interlaced picture and leaves it at 1 for any other.
    int passes = 1;
    if (!png_start(r, bands, &w, &h, &passes))
        r.fail();
    check_png_size(w, h);
    Pixels out = Pixels::allocate(int(w), int(h), bands);
    // The row table lives here and not in png_rows, where a longjmp would skip its destructor.
    std::vector<uint8_t*> rows(h);
    for (png_uint_32 y = 0; y < h; ++y)
        rows[y] = out.data.get() + y * out.stride();
    if (!png_rows(r, rows.data(), h, passes))
        r.fail();
    return out;
}

// --- WebP ------------------------------------------------------------------

const char* webp_reason(VP8StatusCode status)
{
    switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY: return "out of memory";
    case VP8_STATUS_INVALID_PARAM: return "invalid WebP parameter";
    case VP8_STATUS_BITSTREAM_ERROR: return "not a valid WebP file";
    case VP8_STATUS_UNSUPPORTED_FEATURE: return "unsupported WebP feature";
    case VP8_STATUS_NOT_ENOUGH_DATA: return "Premature end of WebP file";
    default: return "WebP decoding failed";
    }
}

WebPBitstreamFeatures webp_features(const uint8_t* data, size_t size)
{
    WebPBitstreamFeatures features;
    const VP8StatusCode status = WebPGetFeatures(data, size, &features);
    if (status != VP8_STATUS_OK)
        throw PictureError(webp_reason(status));
    // Refused from the header, before a buffer is allocated; WebPDecode handles still pictures
    // only.
    if (features.has_animation)
        throw PictureError("animated WebP is not supported");
    return features;
}

Pixels decode_webp(const uint8_t* data, size_t size, int bands)
{
    const WebPBitstreamFeatures features = webp_features(data, size);
    Pixels out = Pixels::allocate(features.width, features.height, bands);
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        throw PictureError("WebP decoder version mismatch");
    config.output.colorspace = bands == 4 ? MODE_RGBA : MODE_RGB;
    // libwebp writes into out's memory and neither allocates nor frees it. The size below lets it
    // refuse a buffer that is too small.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = out.data.get();
    config.output.u.RGBA.stride = int(out.stride());
    config.output.u.RGBA.size = out.size();
    const VP8StatusCode status = WebPDecode(data, size, &config);
    // Runs before the status check so that success and failure both pass through it; external
    // memory is left alone, so out keeps its pixels.
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK)
        throw PictureError(webp_reason(status));
    return out;
}

}  // namespace

PictureHeader read_header(PictureFormat format, const uint8_t* data, size_t size)
{
    if (size == 0)
        throw PictureError("empty file");
    switch (format) {
    case PictureFormat::Jpeg: {
        const TjHandle tj(tjInitDecompress());
        const JpegInfo info = jpeg_info(tj.h, data, size);
        // The size is the stored one, without any shrink, and both ink colour spaces set cmyk.
        return {info.width, info.height,
                info.colourspace == TJCS_CMYK || info.colourspace == TJCS_YCCK};
    }
    case PictureFormat::Png: {
        PngRead r(data, size);
        png_uint_32 w = 0, h = 0;
        int passes = 1;
        // The 3 only satisfies the signature: no row is read here, so the band count does not
        // affect the result.
        if (!png_start(r, 3, &w, &h, &passes))
            r.fail();
        check_png_size(w, h);
        return {int(w), int(h)};
    }
    case PictureFormat::Webp: {
        const WebPBitstreamFeatures features = webp_features(data, size);
        return {features.width, features.height};
    }
    }
    throw PictureError("unknown format");
}

// The caller names the format; the bytes are not sniffed. shrink reaches the JPEG decoder alone,
// and the other two ignore it and decode at full size.
Pixels decode_picture(PictureFormat format, const uint8_t* data, size_t size, int bands, int shrink)
{
    if (size == 0)
        throw PictureError("empty file");
    switch (format) {
    case PictureFormat::Jpeg: return decode_jpeg(data, size, bands, shrink);
    case PictureFormat::Png: return decode_png(data, size, bands);
    case PictureFormat::Webp: return decode_webp(data, size, bands);
    }
    throw PictureError("unknown format");
}

void decode_jpeg_rows(const uint8_t* data, size_t size, int shrink, Pixels& rgb,
                      RowProgress& progress)
{
    if (size == 0)
        throw PictureError("empty file");
    // Zeroed, so message and warning start as empty strings, which on_message and the final throw
    // test by their first byte. It also lets jpeg_destroy_decompress run if creation failed early.
    // cinfo will point into r, so r must not move.
    JpegRun r{};
    r.data = data;
    r.size = size;
    r.shrink = shrink;
    r.rgb = &rgb;
    r.rows = &progress;
    // Needed before jpeg_run, since jpeg_create_decompress already reports through err.
    // jpeg_std_error fills in every handler, so the two overrides have to come after it.
    r.cinfo.err = jpeg_std_error(&r.error.mgr);
    r.error.mgr.error_exit = JpegRun::on_error;
    r.error.mgr.emit_message = JpegRun::on_message;
    r.progress.mgr.progress_monitor = JpegRun::on_progress;
    r.progress.error = &r.error;
    const bool ok = jpeg_run(r);
    // Reached after success and after a jump alike; jpeg_run never frees the decoder itself.
    jpeg_destroy_decompress(&r.cinfo);
    // The warning goes first: when a warning alone failed the picture, message is empty. If a
    // fatal error followed a warning, the warning is still the one reported.
    if (!ok)
        throw PictureError(r.error.warning[0] ? r.error.warning : r.error.message);
}

void stream_png(int fd, RgbaRows& consumer)
{
    PngRead r(fd);
    png_uint_32 w = 0, h = 0;
    int passes = 1;
    if (!png_start(r, 4, &w, &h, &passes))
        r.fail();
    check_png_size(w, h);
    // The consumer is called from here and not from inside libpng, so an exception from it crosses
    // no C code and r is cleaned up on the way out.
    consumer.start(int(w), int(h));
    if (passes > 1) {
        Pixels whole = Pixels::allocate(int(w), int(h), 4);
        std::vector<uint8_t*> rows(h);
        for (png_uint_32 y = 0; y < h; ++y)
            rows[y] = whole.data.get() + y * whole.stride();
        if (!png_rows(r, rows.data(), h, passes))
            r.fail();
        // Handed over only now, because no row of an interlaced picture is sure to be complete
        // before the last pass.
        for (png_uint_32 y = 0; y < h; ++y)
            consumer.row(rows[y]);
        return;
    }
    // One buffer is reused for the whole picture, so the consumer must take what it needs before
    // its row call returns.
    std::vector<uint8_t> row(size_t(w) * 4);
    uint8_t* one[1] = {row.data()};
    for (png_uint_32 y = 0; y < h; ++y) {
        // Asks for one row in one pass; r.png remembers the position between calls.
        if (!png_rows(r, one, 1, 1))
            r.fail();
        consumer.row(row.data());
    }
}

QByteArray encode_jpeg(const Pixels& rgb, int quality)
{
    const TjHandle tj(tjInitCompress());
    // A null buffer makes TurboJPEG allocate the output itself, so it must be released with
    // tjFree, on failure too.
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    const int result = tjCompress2(tj.h, rgb.data.get(), rgb.width, int(rgb.stride()), rgb.height,
                                   TJPF_RGB, &buffer, &length, TJSAMP_420, quality, 0);
    if (result != 0) {
        tjFree(buffer);
        throw PictureError(tjGetErrorStr2(tj.h));
    }
    QByteArray encoded(reinterpret_cast<const char*>(buffer), qsizetype(length));
    tjFree(buffer);
    return encoded;
}

namespace {

struct PngWrite {
    png_structp png = nullptr;
    png_infop info = nullptr;
    QByteArray* out;
    // Null unless alpha is added. encode_png allocates it and the destructor frees it; kept here,
    // it is not lost when libpng jumps out of png_write_all.
    uint8_t* rgba_row = nullptr;  // one row's room, when alpha is added
    char error[200] = {};

    explicit PngWrite(QByteArray* o) : out(o)
    {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, on_error, on_warning);
        if (png)
            info = png_create_info_struct(png);
        if (!png || !info) {
            png_destroy_write_struct(&png, &info);
            throw PictureError("out of memory");
        }
        png_set_write_fn(png, this, on_write, nullptr);
    }
    ~PngWrite()
    {
        png_destroy_write_struct(&png, &info);
        std::free(rgba_row);
    }
    PngWrite(const PngWrite&) = delete;
    PngWrite& operator=(const PngWrite&) = delete;

    static void on_error(png_structp png, png_const_charp message)
    {
        auto* self = static_cast<PngWrite*>(png_get_error_ptr(png));
        std::snprintf(self->error, sizeof self->error, "%s", message);
        png_longjmp(png, 1);
    }
    static void on_warning(png_structp, png_const_charp) {}
    static void on_write(png_structp png, png_bytep data, size_t n)
    {
        static_cast<PngWrite*>(png_get_io_ptr(png))
            ->out->append(reinterpret_cast<const char*>(data), qsizetype(n));
    }
};

bool png_write_all(PngWrite& wr, const Pixels& rgb, bool with_alpha, int level, bool adaptive)
{
    if (setjmp(png_jmpbuf(wr.png)))
        return false;
    png_set_IHDR(wr.png, wr.info, png_uint_32(rgb.width), png_uint_32(rgb.height), 8,
                 with_alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Level and filter have to be set before the first row is written, as compression starts
    // there.
    png_set_compression_level(wr.png, level);
    // With all filters allowed libpng tries them on each row and keeps the one it judges best,
    // which costs time; otherwise each row uses the single Up filter.
    png_set_filter(wr.png, PNG_FILTER_TYPE_BASE, adaptive ? PNG_ALL_FILTERS : PNG_FILTER_UP);
    png_write_info(wr.png, wr.info);
    for (int y = 0; y < rgb.height; ++y) {
        const uint8_t* row = rgb.data.get() + size_t(y) * rgb.stride();
        if (with_alpha) {
            // libpng only strips a filler when writing; the opaque alpha is added here.
            const uint8_t* s = row;
            // Widens 3 bytes to 4 per pixel: a row two pixels wide reads 6 bytes and writes 8. The
            // same buffer serves every row.
            for (uint8_t *d = wr.rgba_row, *end = d + size_t(rgb.width) * 4; d < end;
                 d += 4, s += 3) {
                d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 0xff;
            }
            row = wr.rgba_row;
        }
        png_write_row(wr.png, row);
    }
    // Writes the closing chunk, without which the file is incomplete; null means no metadata
    // follows the pixels.
    png_write_end(wr.png, nullptr);
    return true;
}

}  // namespace

QByteArray encode_png(const Pixels& rgb, bool with_alpha, int level, bool adaptive_filters)
{
    // Declared before wr, which only borrows it and appends to it. The reserve is a first guess of
    // half the pixel bytes, at most 1 GiB: 1000 x 1000 pixels in 3 bands reserve 1,500,000 bytes,
    // and append grows past that if need be.
    QByteArray encoded;
    // Compressed, the picture is rarely over a third of its pixels.
    encoded.reserve(qsizetype(std::min<size_t>(rgb.size() / 2, size_t(1) << 30)));
    PngWrite wr(&encoded);
    if (with_alpha) {
        wr.rgba_row = static_cast<uint8_t*>(std::malloc(size_t(rgb.width) * 4));
        if (!wr.rgba_row)
            throw std::bad_alloc();
    }
    if (!png_write_all(wr, rgb, with_alpha, level, adaptive_filters))
        throw PictureError(wr.error[0] ? wr.error : "PNG error");
    return encoded;
}

}  // namespace image_pipeline
