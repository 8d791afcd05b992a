// The encoding check every reader of the data files makes before the JSON
// reader sees the bytes. Private to the verse library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace verse {

// Streaming UTF-8 check (no overlongs, no surrogates, nothing above
// U+10FFFF), which also refuses the control bytes 0x1A-0x1F. Checking the bytes up front lets the
// reader copy strings without validating each character: outside strings any byte above 0x7F is a
// syntax error anyway, so the outcome is that of the reader's own validation.
class Utf8Check {
public:
    bool feed(const unsigned char* p, size_t n)
    {
        size_t i = 0;
        while (i < n) {
            if (need_ == 0) {
#ifdef __SSE2__
                // Mostly ASCII: sixteen bytes at a time, past line breaks too;
                // only a byte above 0x7F or in 0x1A-0x1F needs a closer look.
                const __m128i low = _mm_set1_epi8(0x1A);
                const __m128i span = _mm_set1_epi8(0x1F - 0x1A);
                while (i + 16 <= n) {
                    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
                    const __m128i off = _mm_sub_epi8(b, low);
                    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(off, span), off);
                    if (_mm_movemask_epi8(_mm_or_si128(b, control)) != 0)
                        break;
                    i += 16;
                }
#endif
                // Mostly printable ASCII: eight bytes at a time.
                while (i + 8 <= n) {
                    uint64_t w;
                    std::memcpy(&w, p + i, 8);
                    const uint64_t below_space =
                        (w - 0x2020202020202020ull) & ~w & 0x8080808080808080ull;
                    if ((w & 0x8080808080808080ull) || below_space)
                        break;
                    i += 8;
                }
                if (i >= n)
                    break;
            }
            if (!step(p[i++]))
                return ok_ = false;
        }
        return ok_;
    }
    bool complete() const { return ok_ && need_ == 0; }

private:
    bool step(unsigned char b)
    {
        if (need_ > 0) {
            if (b < lo_ || b > hi_)
                return false;
            --need_;
            lo_ = 0x80;
            hi_ = 0xBF;
            return true;
        }
        // 0x1A-0x1F are invalid anywhere in JSON, and RapidJSON 1.1.0's SSE2
        // string scan lets them through (it compares against 0x19).
        if (b < 0x80)
            return b < 0x1A || b > 0x1F;
        lo_ = 0x80;
        hi_ = 0xBF;
        if (b >= 0xC2 && b <= 0xDF)
            need_ = 1;
        else if (b == 0xE0)
            need_ = 2, lo_ = 0xA0;
        else if (b == 0xED)
            need_ = 2, hi_ = 0x9F;
        else if (b >= 0xE1 && b <= 0xEF)
            need_ = 2;
        else if (b == 0xF0)
            need_ = 3, lo_ = 0x90;
        else if (b >= 0xF1 && b <= 0xF3)
            need_ = 3;
        else if (b == 0xF4)
            need_ = 3, hi_ = 0x8F;
        else
            return false;
        return true;
    }
    int need_ = 0;
    unsigned char lo_ = 0x80, hi_ = 0xBF;
    bool ok_ = true;
};

}  // namespace verse
