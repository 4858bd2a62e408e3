// Small settings blocks of the job options and the preferences, with the defaults the
// screens apply to copies they take, and the text setters of the fixed-size list elements.
#pragma once

#include <array>
#include <cstdint>

#include "baseutil/zul_string.h"
#include "jobstore/serializer/FieldCodecs.h"
#include "jobstore/serializer/PreferencesRecord.h"

inline bool isFlagSet(uint8_t flag) { return flag != 0; }
inline bool isFlagSet(bool flag) { return flag; }

struct FlagPair {
    std::array<uint8_t, 2> flags = {1, 1};
    friend bool operator==(const FlagPair&, const FlagPair&) = default;
};
inline bool areBothFlagsSet(const FlagPair& p) { return p.flags[0] != 0 && p.flags[1] != 0; }

struct IntPair {
    std::array<int32_t, 2> values = {0, 0};
    friend bool operator==(const IntPair&, const IntPair&) = default;
};

struct IntQuad {
    std::array<int32_t, 4> values = {1, 1, 1, 0};
    friend bool operator==(const IntQuad&, const IntQuad&) = default;
};

struct IntFive {
    std::array<int32_t, 5> values = {0, 0, 1, 1, 1};
    int32_t sixth = 0; // not touched by the reset, copied with the rest
    friend bool operator==(const IntFive&, const IntFive&) = default;
};

struct FourIntegers {
    std::array<int32_t, 4> values = {1000, 1000, 1000, 1000};
    friend bool operator==(const FourIntegers&, const FourIntegers&) = default;
};

void resetFlagPair(FlagPair& p);
void resetIntPair(IntPair& p);
void resetIntQuad(IntQuad& p);
void resetIntFive(IntFive& p);
// 1000 each; 0, 6, 3, 7 in the site edition.
void resetFourIntegers(FourIntegers& p);

// The preferences' cloud section and file-exchange section.
using StyleSectionA = PreferencesCloudService;
using StyleCloudSection = PreferencesExchangeService;
void resetStyleSectionA(StyleSectionA& section);
void resetStyleCloudSection(StyleCloudSection& section);
// Keeps the upload interval between 60 and 3600 seconds.
void setIntervalSeconds(StyleSectionA& section, unsigned seconds);
// The exchange is on when its flag is set, or always in the data-exchange edition.
bool isStyleCloudSectionActive(const StyleCloudSection& section);

// Caster login element: address of 255 units, port (-1 when new), login and password of
// 127 units. Setters cut a longer text to what the element can store, so a list holding
// the element can always be written.
void resetTextElement(zul_serializer::CasterLogin& element);
void setElementAddress(zul_serializer::CasterLogin& element, const zul_text::CZulString& text);
void setElementLogin(zul_serializer::CasterLogin& element, const zul_text::CZulString& text);
void setElementPassword(zul_serializer::CasterLogin& element, const zul_text::CZulString& text);
// Path pair element: two texts of 260 units each.
void setElementPath1(zul_serializer::PathPairEntry& element, const zul_text::CZulString& text);
void setElementPath2(zul_serializer::PathPairEntry& element, const zul_text::CZulString& text);

// The text cut to at most `units` UTF-16 code units, never inside a surrogate pair.
zul_text::CZulString CutToUtf16Units(const zul_text::CZulString& text, size_t units);
