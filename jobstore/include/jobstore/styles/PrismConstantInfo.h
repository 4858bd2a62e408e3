// One reflector prism with its constant, and the built-in prisms.
#pragma once

#include <cstdint>
#include <vector>

#include "baseutil/zul_string.h"

struct PrismConstantInfo {
    int32_t Offset10 = 0; // prism constant in tenths of a millimetre
    bool isBuiltIn = false;
    zul_text::CZulString Name = L"0 Offset";
    bool Pemora360Prism = false;
    bool EnableHybridPositioning = false;
    double PrismToARP = 0.0; // metres from the prism to the antenna reference point

    PrismConstantInfo() = default;
    // The name is kept without surrounding white space.
    PrismConstantInfo(const wchar_t* name, int32_t offset10, bool pemora360Prism, bool enableHybridPositioning,
                      double prismToArp, bool builtIn);

    // Back to the values of a new record.
    void reset() { *this = PrismConstantInfo(); }
    // True when the name is empty once white space is trimmed.
    bool hasEmptyName() const;
    // "name{..}offset{..}.{..}type{..}enable{..}prismtoarp{..}": the identity of a prism in
    // the prism library. Always formatted in the C locale.
    zul_text::CZulString describe() const;
};

// The six built-in prisms, in a fresh vector.
std::vector<PrismConstantInfo> GetDefaultPrismConstants();
