#include "jobstore/serializer/SettingsBlocks.h"

#include <algorithm>

#include "corekit/zul_edition.h"

namespace {
constexpr int kSiteEdition = 1;
constexpr int kDataExchangeEdition = 3;
constexpr size_t kAddressUnits = 255;
constexpr size_t kLoginUnits = 127;
constexpr size_t kPathUnits = 260;
} // namespace

void resetFlagPair(FlagPair& p) { p = FlagPair(); }
void resetIntPair(IntPair& p) { p = IntPair(); }
void resetIntQuad(IntQuad& p) { p = IntQuad(); }

void resetIntFive(IntFive& p) {
    const int32_t sixth = p.sixth;
    p = IntFive();
    p.sixth = sixth;
}

void resetFourIntegers(FourIntegers& p) {
    p = FourIntegers();
    if (GetProductEdition() == kSiteEdition) p.values = {0, 6, 3, 7};
}

void resetStyleSectionA(StyleSectionA& section) { section = PreferencesRecord().cloud; }
void resetStyleCloudSection(StyleCloudSection& section) { section = PreferencesRecord().exchange; }

void setIntervalSeconds(StyleSectionA& section, unsigned seconds) {
    section.i32_3010 = static_cast<int32_t>(std::clamp(seconds, 60u, 3600u));
}

bool isStyleCloudSectionActive(const StyleCloudSection& section) {
    return section.exchangeEnabled || GetProductEdition() == kDataExchangeEdition;
}

zul_text::CZulString CutToUtf16Units(const zul_text::CZulString& text, size_t units) {
    size_t used = 0;
    int keep = 0;
    for (; keep < text.GetLength(); ++keep) {
        const size_t width = static_cast<uint32_t>(text.GetAt(keep)) > 0xFFFF ? 2 : 1;
        if (used + width > units) break;
        used += width;
    }
    return text.Left(keep);
}

void resetTextElement(zul_serializer::CasterLogin& element) { element = zul_serializer::CasterLogin(); }
void setElementAddress(zul_serializer::CasterLogin& e, const zul_text::CZulString& t) {
    e.address = CutToUtf16Units(t, kAddressUnits);
}
void setElementLogin(zul_serializer::CasterLogin& e, const zul_text::CZulString& t) {
    e.login = CutToUtf16Units(t, kLoginUnits);
}
void setElementPassword(zul_serializer::CasterLogin& e, const zul_text::CZulString& t) {
    e.password = CutToUtf16Units(t, kLoginUnits);
}
void setElementPath1(zul_serializer::PathPairEntry& e, const zul_text::CZulString& t) {
    e.path1 = CutToUtf16Units(t, kPathUnits);
}
void setElementPath2(zul_serializer::PathPairEntry& e, const zul_text::CZulString& t) {
    e.path2 = CutToUtf16Units(t, kPathUnits);
}
