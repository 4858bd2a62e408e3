// Picture files: Windows bitmaps read field by field (little-endian) into a bitmap of ours.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "baseutil/zul_paths.h"
#include "win32ce/wce_api.h"
#include "win32ce/wce_gdi.h"

namespace {
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

// Value of a channel under a bit mask, spread to 0..255.
uint8_t Channel(uint32_t pixel, uint32_t mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const uint32_t max = mask >> shift;
    return static_cast<uint8_t>(((pixel & mask) >> shift) * 255 / max);
}

HBITMAP Fail(DWORD error) {
    SetLastError(error);
    return nullptr;
}
} // namespace

HBITMAP SHLoadDIBitmap(LPCWSTR fileName) {
    if (!fileName) return Fail(ERROR_INVALID_PARAMETER);
    std::ifstream in(zul_util::ToUtf8Path(zul_text::CZulString(fileName)), std::ios::binary);
    if (!in) return Fail(ERROR_FILE_NOT_FOUND);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return Fail(ERROR_BAD_FORMAT);
    const uint32_t dataAt = U32(b, 10), headerSize = U32(b, 14);
    if (headerSize < 40 || 14 + static_cast<size_t>(headerSize) > b.size()) return Fail(ERROR_BAD_FORMAT);
    const int32_t width = static_cast<int32_t>(U32(b, 18)), rawHeight = static_cast<int32_t>(U32(b, 22));
    const uint16_t planes = U16(b, 26), bpp = U16(b, 28);
    const uint32_t compression = U32(b, 30);
    uint32_t colours = U32(b, 46);
    if (width <= 0 || rawHeight == 0 || width > 16384 || rawHeight > 16384 || rawHeight < -16384 || planes != 1)
        return Fail(ERROR_BAD_FORMAT);
    const bool fields = compression == BI_BITFIELDS && (bpp == 16 || bpp == 32);
    if (compression != BI_RGB && !fields) return Fail(ERROR_BAD_FORMAT);
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return Fail(ERROR_BAD_FORMAT);
    const int height = rawHeight < 0 ? -rawHeight : rawHeight;
    const size_t stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
    if (dataAt > b.size() || b.size() - dataAt < stride * static_cast<size_t>(height)) return Fail(ERROR_BAD_FORMAT);

    uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (bpp == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    if (fields) {
        const size_t at = 14 + (headerSize >= 52 ? 40 : headerSize);
        if (at + 12 > b.size()) return Fail(ERROR_BAD_FORMAT);
        for (int i = 0; i < 3; ++i) masks[i] = U32(b, at + 4 * static_cast<size_t>(i));
    }
    std::vector<uint32_t> palette;
    if (bpp <= 8) {
        if (colours == 0 || colours > (1u << bpp)) colours = 1u << bpp;
        const size_t at = 14 + headerSize;
        if (at + 4 * static_cast<size_t>(colours) > b.size()) return Fail(ERROR_BAD_FORMAT);
        for (uint32_t i = 0; i < colours; ++i) palette.push_back(U32(b, at + 4 * static_cast<size_t>(i)) & 0xFFFFFF);
    }

    // 32-bit pixels, blue first, rows from the top.
    std::vector<uint8_t> out(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        const size_t row = dataAt + stride * static_cast<size_t>(rawHeight > 0 ? height - 1 - y : y);
        for (int x = 0; x < width; ++x) {
            uint8_t r = 0, g = 0, bl = 0;
            if (bpp <= 8) {
                const size_t bit = static_cast<size_t>(x) * bpp;
                const unsigned index = (b[row + bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                const uint32_t c = index < palette.size() ? palette[index] : 0;
                r = static_cast<uint8_t>(c >> 16), g = static_cast<uint8_t>(c >> 8), bl = static_cast<uint8_t>(c);
            } else if (bpp == 24) {
                const size_t at = row + static_cast<size_t>(x) * 3;
                bl = b[at], g = b[at + 1], r = b[at + 2];
            } else {
                const uint32_t p =
                    bpp == 16 ? U16(b, row + static_cast<size_t>(x) * 2) : U32(b, row + static_cast<size_t>(x) * 4);
                r = Channel(p, masks[0]), g = Channel(p, masks[1]), bl = Channel(p, masks[2]);
            }
            uint8_t* q = &out[(static_cast<size_t>(y) * width + x) * 4];
            q[0] = bl, q[1] = g, q[2] = r, q[3] = 0xFF;
        }
    }
    return CreateBitmap(width, height, 1, 32, out.data());
}
