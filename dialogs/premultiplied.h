// Arithmetic on premultiplied 32-bit pixels, shared by the painters that
// blend straight into a raster image (the rain, the About dialog's texts).
#pragma once

#include <QtGlobal>

namespace premultiplied {

// Each byte of a premultiplied pixel times a / 255, rounded, two channels
// per multiply.
inline quint32 byte_mul(quint32 x, quint32 a)
{
    quint32 t = (x & 0xff00ff) * a;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return x | t;
}

}  // namespace premultiplied
