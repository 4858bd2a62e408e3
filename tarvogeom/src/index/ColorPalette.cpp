#include "tarvogeom/index/ColorPalette.h"

#include <array>
#include <cstdlib>

namespace {

constexpr unsigned long Rgb(int r, int g, int b) {
    return static_cast<unsigned long>(r) | static_cast<unsigned long>(g) << 8 | static_cast<unsigned long>(b) << 16;
}

// 24 hues of 15 degrees, five brightness levels, full and half saturation.
constexpr std::array<unsigned long, 256> MakeDefault() {
    std::array<unsigned long, 256> t{};
    const unsigned long basic[9] = {Rgb(255, 0, 0),     Rgb(255, 255, 0),   Rgb(0, 255, 0),
                                    Rgb(0, 255, 255),   Rgb(0, 0, 255),     Rgb(255, 0, 255),
                                    Rgb(255, 255, 255), Rgb(128, 128, 128), Rgb(192, 192, 192)};
    for (int i = 0; i < 9; ++i) t[i] = basic[i];
    const int values[5] = {255, 204, 153, 127, 76};
    for (int k = 0; k < 24; ++k) {
        const int hue = 15 * k;
        for (int l = 0; l < 5; ++l) {
            // Level 2 was tabulated as 152 from 60 degrees on.
            const double v = (l == 2 && hue >= 60) ? 152.0 : values[l];
            for (int p = 0; p < 2; ++p) {
                const double sat = p == 0 ? 1.0 : 0.5;
                const double lo = v * (1.0 - sat);
                const int sector = hue / 60;
                const double f = (hue % 60) / 60.0;
                const double rising = lo + (v - lo) * f;
                const double falling = v - (v - lo) * f;
                double r = 0, g = 0, b = 0;
                switch (sector) {
                case 0: r = v, g = rising, b = lo; break;
                case 1: r = falling, g = v, b = lo; break;
                case 2: r = lo, g = v, b = rising; break;
                case 3: r = lo, g = falling, b = v; break;
                case 4: r = rising, g = lo, b = v; break;
                default: r = v, g = lo, b = falling; break;
                }
                t[9 + 10 * k + 2 * l + p] = Rgb(static_cast<int>(r), static_cast<int>(g), static_cast<int>(b));
            }
        }
    }
    const int greys[7] = {0, 51, 91, 132, 173, 214, 255};
    for (int i = 0; i < 7; ++i) t[249 + i] = Rgb(greys[i], greys[i], greys[i]);
    return t;
}

constexpr std::array<unsigned long, 256> kDefault = MakeDefault();

int ChannelDistance(unsigned long a, unsigned long b, int shift) {
    const int ca = static_cast<int>((a >> shift) & 0xFF);
    const int cb = static_cast<int>((b >> shift) & 0xFF);
    return std::abs((ca - cb) * 100 / 255); // integer division truncates toward zero
}

} // namespace

extern const unsigned long DefaultColorPalette[256] = {
#define ROW(i) kDefault[i], kDefault[i + 1], kDefault[i + 2], kDefault[i + 3]
#define ROW16(i) ROW(i), ROW(i + 4), ROW(i + 8), ROW(i + 12)
    ROW16(0),   ROW16(16),  ROW16(32),  ROW16(48),  ROW16(64),  ROW16(80),  ROW16(96),  ROW16(112),
    ROW16(128), ROW16(144), ROW16(160), ROW16(176), ROW16(192), ROW16(208), ROW16(224), ROW16(240),
#undef ROW16
#undef ROW
};

void ColorPalette::FromMemory(const unsigned long* source) {
    for (int i = 0; i < 256; ++i) colors[i] = static_cast<uint32_t>(source[i]);
}

void ColorPalette::ToMemory(unsigned long* target) const {
    for (int i = 0; i < 256; ++i) target[i] = colors[i];
}

unsigned char ColorPalette::FindClosestColor(unsigned long colour) const {
    int best = 300;
    unsigned char answer = 0;
    for (int i = 0; i < 256; ++i) {
        if (colors[i] == colour) return static_cast<unsigned char>(i);
        const int distance = ChannelDistance(colors[i], colour, 0) + ChannelDistance(colors[i], colour, 8) +
                             ChannelDistance(colors[i], colour, 16);
        if (distance < best) {
            best = distance;
            answer = static_cast<unsigned char>(i);
        }
    }
    return answer;
}
