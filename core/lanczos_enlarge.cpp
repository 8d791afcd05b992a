// Lanczos3 resampling along one axis, vectorised where the CPU allows.
#include "core/pixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace image_pipeline {

namespace {

// A reduction widens the kernel by the reduction factor, so every input
// pixel is weighed; an enlargement keeps it three pixels each side.

constexpr int WEIGHT_BITS = 14;

// The kernel is sinc(x) * sinc(x/3) folded into one fraction, and it is zero from three units
// outwards. At x = 0 that fraction is 0/0, so distances near zero return the limit, 1, directly.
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

// Weights of all output samples lie in one flat array, window entries apart: those of sample o
// start at o * window, and the first count[o] of them apply to the consecutive inputs from
// first[o] on. Slots past count[o] stay 0, and the row loops don't read them.
struct Taps {
    int window = 0;          // weights per output sample
    std::vector<int> first;  // first input index per output sample
    std::vector<int> count;  // used weights per output sample
    std::vector<int16_t> weight;
};

// Works out which inputs feed each output sample and how strongly, in 14-bit fixed point. For 100
// to 50, scale is 2, support 6 and window 13; output 10 is centred at 21 and takes inputs 15 to
// 26, so its count is 12. The output size must be above 0, since it divides.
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
        // Near the borders the range is cut to inputs that exist rather than padded: for 100 to
        // 50, output 0 is centred at 1 and keeps just inputs 0 to 6.
        const int lo = std::max(int(centre - support + 0.5), 0);
        const int hi = std::min(int(centre + support + 0.5), in);
        const int n = std::min(hi - lo, t.window);
        double sum = 0;
        for (int k = 0; k < n; ++k) {
            // Distance runs from pixel centre to pixel centre, hence the 0.5, and is measured in
            // widened kernel units. Input 15 against centre 21 at filter scale 2 gives (15 - 21 +
            // 0.5) / 2 = -2.75, still inside the kernel.
            w[k] = lanczos3((lo + k - centre + 0.5) / filter_scale);
            sum += w[k];
        }
        t.first[o] = lo;
        t.count[o] = n;
        // Dividing by the sum makes the weights add up to about 1 << 14 even where the border cut
        // some off; without it the edges would change brightness. A weight of 1.0 becomes 16384,
        // which fits int16_t.
        for (int k = 0; k < n; ++k)
            t.weight[size_t(o) * t.window + k] =
                int16_t(std::lround(w[k] / (sum != 0 ? sum : 1) * (1 << WEIGHT_BITS)));
    }
    return t;
}

// Expects the rounding half to be in acc already. The kernel's negative lobes can push a sum below
// 0 or above 255 beside a sharp edge, so the result is clamped, not wrapped.
inline uint8_t clamp_fixed(int32_t acc)
{
    acc >>= WEIGHT_BITS;
    return uint8_t(acc < 0 ? 0 : acc > 255 ? 255 : acc);
}

// Runs fn(begin, end) over [0, n) split across two threads, and returns
// when both are done: the call stays synchronous. These loops are the
// screenshot's enlargement and the picture's resize, where a second thread
// halves the wait.
constexpr int RESAMPLE_THREADS = 2;

template <typename Fn>
void parallel_for(int n, Fn fn)
{
    // Fewer than 16 items stay on the calling thread. The inner max keeps the upper bound at 1 or
    // more, as std::clamp needs its bounds in order.
    const int threads = std::clamp(RESAMPLE_THREADS, 1, std::max(1, n / 8));
    if (threads == 1) {
        fn(0, n);
        return;
    }
    std::vector<std::thread> helpers;
    // Rounded up so that no item is left over: 17 items give a chunk of 9, the caller taking 0 to
    // 8 and the helper 9 to 16. The ranges don't overlap, so fn needs no locking as long as each
    // item writes its own output.
    const int chunk = (n + threads - 1) / threads;
    for (int i = 1; i < threads; ++i)
        helpers.emplace_back(
            [=, &fn] { fn(std::min(n, i * chunk), std::min(n, (i + 1) * chunk)); });
    fn(0, std::min(n, chunk));
    // The helper holds fn by reference, so it has to finish before this frame goes away.
    for (auto& h : helpers)
        h.join();
}

// The one hot loop: each output row is a weighted sum of whole input rows,
// which vectorises well. Widths are handled by transposing around it.
void resample_rows_portable(const uint8_t* src, size_t row, const Taps& t, int begin, int end,
                            uint8_t* dst)
{
    std::vector<int32_t> acc(row);
    for (int y = begin; y < end; ++y) {
        // Starting at 8192, half of 1 << 14, makes the later shift round to the nearest value
        // instead of down.
        std::fill(acc.begin(), acc.end(), 1 << (WEIGHT_BITS - 1));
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
            __m256i lo = _mm256_set1_epi32(1 << (WEIGHT_BITS - 1));
            __m256i hi = lo;
            // With an odd count the last step has no partner row. It uses zeros and leaves s + row
            // unread, as that row may lie past the end of the input.
            for (int k = 0; k < n; k += 2) {
                const uint8_t* s = base + size_t(k) * row + i;
                const __m256i a =
                    _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
                const bool pair = k + 1 < n;
                const __m256i b = pair ? _mm256_cvtepu8_epi16(_mm_loadu_si128(
                                             reinterpret_cast<const __m128i*>(s + row)))
                                       : _mm256_setzero_si256();
                // Both weights as raw 16-bit halves: shifting a negative
                // int16 left would be undefined.
                const uint32_t w_hi = pair ? uint16_t(w[k + 1]) : 0u;
                const __m256i wp =
                    _mm256_set1_epi32(int32_t(uint32_t(uint16_t(w[k])) | (w_hi << 16)));
                // The unpack interleaves a and b, so each 32-bit lane holds one byte position from
                // both rows. The multiply-add then yields a * w[k] + b * w[k + 1] there, the low
                // half of wp belonging to a.
                lo = _mm256_add_epi32(lo, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), wp));
                hi = _mm256_add_epi32(hi, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), wp));
            }
            // The unpacks and packs both work per 128-bit lane, so the order comes back.
            const __m256i p16 = _mm256_packs_epi32(_mm256_srai_epi32(lo, WEIGHT_BITS),
                                                   _mm256_srai_epi32(hi, WEIGHT_BITS));
            // The two saturating packs clamp to 0..255 as clamp_fixed does. Each 128-bit lane then
            // holds its eight bytes twice, and 0x08 picks quadwords 0 and 2 to bring the 16
            // distinct bytes together in the low half.
            const __m256i p8 = _mm256_permute4x64_epi64(_mm256_packus_epi16(p16, p16), 0x08);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm256_castsi256_si128(p8));
        }
        // Bytes left after the last full 16: a row of 300 bytes is done as 18 blocks and 12 single
        // bytes.
        for (; i < row; ++i) {
            int32_t acc = 1 << (WEIGHT_BITS - 1);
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
    // Asked once and remembered. The AVX2 version is built for that instruction set whatever the
    // CPU, so it must not be reached without this check.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        return resample_rows_avx2(src, row, t, begin, end, dst);
#endif
    resample_rows_portable(src, row, t, begin, end, dst);
}

// Pixel (x, y) goes to row x, column y of an output h pixels wide. Input rows must be packed, w *
// B bytes apart.
template <int B>
void transpose_pixels(const uint8_t* src, int w, int h, uint8_t* dst)
{
    // Tiles keep both sides in cache; each inner run writes contiguously.
    constexpr int tile = 64;
    const size_t src_row = size_t(w) * B;
    // The split is by strips of 64 input columns, which are separate output rows, so the threads
    // never write the same row. It takes 16 strips, a width of 961 or more, to use the second
    // thread.
    parallel_for((w + tile - 1) / tile, [&](int begin, int end) {
        for (int x0 = begin * tile; x0 < std::min(w, end * tile); x0 += tile)
            for (int y0 = 0; y0 < h; y0 += tile) {
                // Within a strip the tiles must go downwards: the spare fourth byte from a tile's
                // last pixel lands in the first pixel of the tile below, which is written
                // afterwards.
                const int x1 = std::min(x0 + tile, w), y1 = std::min(y0 + tile, h);
                for (int x = x0; x < x1; ++x) {
                    uint8_t* d = dst + (size_t(x) * h + y0) * B;
                    const uint8_t* s = src + size_t(y0) * src_row + size_t(x) * B;
                    int y = y0;
                    if constexpr (B == 3) {
                        // Four bytes at a time, the fourth overwritten by the
                        // next pixel; a column's last pixel ends the run, so
                        // no write lands beyond it.
                        for (const int last = std::min(y1, h - 1); y < last;
                             ++y, d += B, s += src_row)
                            std::memcpy(d, s, 4);
                    }
                    // For three bands this is left with just the picture's last row, copied at its
                    // exact size; other band counts are copied here entirely.
                    for (; y < y1; ++y, d += B, s += src_row)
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
    default: throw PictureError("unsupported band count");
    }
    return out;
}

}  // namespace

namespace {
using RowKernel = void (*)(const uint8_t*, size_t, const Taps&, int, int, uint8_t*);

// The input and the taps are shared read-only, and each thread fills its own range of output rows,
// so the result doesn't depend on the split.
Pixels resample_height_with(const Pixels& in, int out_h, RowKernel kernel)
{
    const Taps t = make_taps(in.height, out_h);
    Pixels out = Pixels::allocate(in.width, out_h, in.bands);
    parallel_for(out_h, [&](int begin, int end) {
        kernel(in.data.get(), in.stride(), t, begin, end, out.data.get());
    });
    return out;
}
}  // namespace

Pixels resample_height(const Pixels& in, int out_h)
{
    return resample_height_with(in, out_h, resample_rows);
}

Pixels resample_height_portable(const Pixels& in, int out_h)
{
    return resample_height_with(in, out_h, resample_rows_portable);
}

// Delivers the output in strips from the top, asking ready before each one for the number of
// leading input rows it reads. Shrinking 1000 rows to 500 in strips of 100, the first strip needs
// 205. Rows beyond that are not touched yet, but in.height must be final from the start, as the
// taps derive from it. A refusal returns false, with earlier strips already handed to take.
// strip_rows must be above 0 for the loop to advance.
bool resample_height_in_strips(const Pixels& in, int out_h, int strip_rows,
                               const std::function<bool(int)>& ready,
                               const std::function<void(Pixels&&, int)>& take)
{
    const Taps t = make_taps(in.height, out_h);
    const size_t row = in.stride();
    for (int a = 0; a < out_h; a += strip_rows) {
        const int b = std::min(out_h, a + strip_rows);
        int needed = 0;
        for (int y = a; y < b; ++y)
            needed = std::max(needed, t.first[y] + t.count[y]);
        if (!ready(needed))
            return false;
        // The strip's own taps, so that the kernel writes its rows from 0.
        Taps part;
        // Only the output side is renumbered; first keeps its input row numbers, so the kernel
        // still gets the whole input's base pointer.
        part.window = t.window;
        part.first.assign(t.first.begin() + a, t.first.begin() + b);
        part.count.assign(t.count.begin() + a, t.count.begin() + b);
        part.weight.assign(t.weight.begin() + size_t(a) * t.window,
                           t.weight.begin() + size_t(b) * t.window);
        Pixels strip = Pixels::allocate(in.width, b - a, in.bands);
        resample_rows(in.data.get(), row, part, 0, b - a, strip.data.get());
        take(std::move(strip), a);
    }
    return true;
}

// Turns columns into rows, resamples those and turns the result back: 200x100 to width 50 goes
// through 100x200 and 100x50 to 50x100. The transposing limits it to 1, 3 or 4 bands; others throw
// PictureError.
Pixels resample_width(const Pixels& in, int out_w)
{
    return transposed(resample_height(transposed(in), out_w));
}

namespace {

struct FloatTaps {
    std::vector<int> first, count;
    std::vector<std::vector<double>> weight;
};

// Same centres, ranges and normalising as make_taps, but the weights stay doubles, without the
// 14-bit rounding, and each output sample has a vector of exactly count entries.
FloatTaps make_float_taps(int in, int out)
{
    const double scale = double(in) / out;
    const double filter_scale = std::max(scale, 1.0);
    const double support = 3.0 * filter_scale;
    FloatTaps t;
    t.first.resize(out);
    t.count.resize(out);
    t.weight.resize(out);
    for (int o = 0; o < out; ++o) {
        const double centre = (o + 0.5) * scale;
        const int lo = std::max(int(centre - support + 0.5), 0);
        const int hi = std::min(int(centre + support + 0.5), in);
        std::vector<double>& w = t.weight[o];
        double sum = 0;
        for (int k = lo; k < hi; ++k)
            sum += w.emplace_back(lanczos3((k - centre + 0.5) / filter_scale));
        for (double& x : w)
            x /= sum != 0 ? sum : 1;
        t.first[o] = lo;
        t.count[o] = hi - lo;
    }
    return t;
}

}  // namespace

// Takes and returns packed rows of interleaved bands. Nothing is clamped or rounded to whole
// values, so overshoot from the negative lobes stays in the result.
std::vector<float> resample_float(const std::vector<float>& in, int w, int h, int bands, int out_w,
                                  int out_h)
{
    // Rows first, as for the 8-bit loops: the second pass sees fewer rows.
    const FloatTaps ty = make_float_taps(h, out_h);
    const size_t row = size_t(w) * bands;
    // Both passes add into their buffers, relying on the vector to start them at zero.
    std::vector<float> mid(row * out_h);
    for (int y = 0; y < out_h; ++y) {
        float* d = &mid[size_t(y) * row];
        for (int k = 0; k < ty.count[y]; ++k) {
            const float* s = &in[size_t(ty.first[y] + k) * row];
            const double wk = ty.weight[y][k];
            for (size_t i = 0; i < row; ++i)
                d[i] += float(wk * s[i]);
        }
    }
    const FloatTaps tx = make_float_taps(w, out_w);
    std::vector<float> out(size_t(out_w) * out_h * bands);
    for (int y = 0; y < out_h; ++y) {
        const float* s = &mid[size_t(y) * row];
        float* d = &out[size_t(y) * out_w * bands];
        for (int x = 0; x < out_w; ++x, d += bands)
            for (int k = 0; k < tx.count[x]; ++k) {
                // Taps count pixels, so the index is multiplied by bands to stay on the same band
                // of each neighbour.
                const float* p = s + size_t(tx.first[x] + k) * bands;
                for (int c = 0; c < bands; ++c)
                    d[c] += float(tx.weight[x][k] * p[c]);
            }
    }
    return out;
}

}  // namespace image_pipeline
