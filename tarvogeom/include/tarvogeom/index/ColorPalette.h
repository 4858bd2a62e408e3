// The 256-colour palette of machine-control files: colours are stored as one-byte indices.
#pragma once

#include <cstdint>

// Colour references 0x00BBGGRR (red in the low byte).
extern const unsigned long DefaultColorPalette[256];

class ColorPalette {
public:
    static const unsigned PALETTE_SIZE = 256;
    static const unsigned char PALETTE_SECOND_START_INDEX = 0;
    static const unsigned char PALETTE_SECOND_END_INDEX = 8;
    static const unsigned char PALETTE_LARGE_START_INDEX = 9;
    static const unsigned char PALETTE_LARGE_END_INDEX = 248;
    static const unsigned char PALETTE_THIRD_START_INDEX = 249;
    static const unsigned char PALETTE_THIRD_END_INDEX = 254;

    static unsigned GetSize() { return PALETTE_SIZE; }
    static unsigned char GetSecondPaletteStartIndex() { return PALETTE_SECOND_START_INDEX; }
    static unsigned char GetSecondPaletteEndIndex() { return PALETTE_SECOND_END_INDEX; }
    static unsigned char GetLargePaletteStartIndex() { return PALETTE_LARGE_START_INDEX; }
    static unsigned char GetLargePaletteEndIndex() { return PALETTE_LARGE_END_INDEX; }
    static unsigned char GetThirdPaletteStartIndex() { return PALETTE_THIRD_START_INDEX; }
    static unsigned char GetThirdPaletteEndIndex() { return PALETTE_THIRD_END_INDEX; }
    static unsigned char GetWhiteColorIndex() { return 6; }

    ColorPalette() { FromMemory(DefaultColorPalette); }
    ColorPalette(const ColorPalette&) = default;
    ColorPalette& operator=(const ColorPalette&) = default;

    unsigned long operator[](unsigned char index) const { return colors[index]; }
    void FromMemory(const unsigned long* source);
    void ToMemory(unsigned long* target) const;
    unsigned char FindClosestColor(unsigned long colour) const;

private:
    uint32_t colors[256];
};
