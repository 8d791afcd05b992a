// The quantisation tables of a JPEG file, and the ones the IJG encoder
// (libjpeg, libjpeg-turbo) derives for a quality from the example tables of
// the JPEG standard (ITU T.81, Annex K). Comparing the two tells the quality a
// file was written at, which its pixels alone do not.
#pragma once

#include <QByteArray>

#include <array>
#include <map>

namespace jpeg_tables {

using Table = std::array<int, 64>;  // in the file's (zigzag) order

// Table id -> table, from every DQT segment before the image data. Empty
// when the file is not a JPEG or a segment is cut short.
inline std::map<int, Table> read(const QByteArray& b)
{
    std::map<int, Table> tables;
    if (b.size() < 4 || uchar(b[0]) != 0xFF || uchar(b[1]) != 0xD8)
        return {};
    for (int i = 2; i + 4 <= b.size();) {
        if (uchar(b[i]) != 0xFF)
            return {};
        const uchar marker = uchar(b[i + 1]);
        const int length = (uchar(b[i + 2]) << 8) | uchar(b[i + 3]);
        if (marker == 0xDA || i + 2 + length > b.size())
            break;
        if (marker == 0xDB) {
            for (int p = i + 4; p < i + 2 + length;) {
                const int precision = uchar(b[p]) >> 4;  // 0: 8-bit entries, 1: 16-bit
                const int id = uchar(b[p]) & 0x0F;
                const int size = precision ? 2 : 1;
                if (p + 1 + 64 * size > i + 2 + length)
                    return {};
                Table t{};
                for (int k = 0; k < 64; ++k)
                    t[k] = precision ? (uchar(b[p + 1 + 2 * k]) << 8) | uchar(b[p + 2 + 2 * k])
                                     : uchar(b[p + 1 + k]);
                tables[id] = t;
                p += 1 + 64 * size;
            }
        }
        i += 2 + length;
    }
    return tables;
}

// clang-format off
// Where each entry of the file's order sits in the 8x8 block, row by row.
inline constexpr int ZIGZAG_TO_NATURAL[64] = {
     0,  1,  8, 16,  9,  2,  3, 10, 17, 24, 32, 25, 18, 11,  4,  5,
    12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13,  6,  7, 14, 21, 28,
    35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
    58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The standard's example tables, row by row: luminance (table 0) and chrominance (table 1).
inline constexpr int LUMINANCE[64] = {
    16, 11, 10, 16,  24,  40,  51,  61,
    12, 12, 14, 19,  26,  58,  60,  55,
    14, 13, 16, 24,  40,  57,  69,  56,
    14, 17, 22, 29,  51,  87,  80,  62,
    18, 22, 37, 56,  68, 109, 103,  77,
    24, 35, 55, 64,  81, 104, 113,  92,
    49, 64, 78, 87, 103, 121, 120, 101,
    72, 92, 95, 98, 112, 100, 103,  99};
inline constexpr int CHROMINANCE[64] = {
    17, 18, 24, 47, 99, 99, 99, 99,
    18, 21, 26, 66, 99, 99, 99, 99,
    24, 26, 56, 99, 99, 99, 99, 99,
    47, 66, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99};
// clang-format on

// What jpeg_set_quality(quality, baseline) makes of the example table, in the file's order.
inline Table ijg(const int (&example)[64], int quality)
{
    const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    Table t{};
    for (int k = 0; k < 64; ++k) {
        const int v = (example[ZIGZAG_TO_NATURAL[k]] * scale + 50) / 100;
        t[k] = v < 1 ? 1 : v > 255 ? 255 : v;
    }
    return t;
}

// Both tables of a colour JPEG written at quality by an IJG encoder.
inline std::map<int, Table> ijg_colour(int quality)
{
    return {{0, ijg(LUMINANCE, quality)}, {1, ijg(CHROMINANCE, quality)}};
}

}  // namespace jpeg_tables
