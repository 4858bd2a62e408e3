// Drawing helpers of the resource libraries that declare their pictures in code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mfcce/mfc_template.h"

namespace zul_respic {
// A w x h picture of one colour.
inline TMfcBitmapRes Fill(int w, int h, uint32_t rgb) {
    TMfcBitmapRes b;
    b.width = w;
    b.height = h;
    b.rgb.assign(static_cast<size_t>(w) * static_cast<size_t>(h), rgb);
    return b;
}

// One pixel; outside the picture nothing happens.
inline void Set(TMfcBitmapRes& b, int x, int y, uint32_t rgb) {
    if (x >= 0 && y >= 0 && x < b.width && y < b.height) b.rgb[static_cast<size_t>(y * b.width + x)] = rgb;
}
} // namespace zul_respic
