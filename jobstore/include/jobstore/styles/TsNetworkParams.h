// Network connection parameters of a total station, two of which the optical style keeps.
#pragma once

#include <cstdint>

#include "baseutil/zul_string.h"

struct TSParams {
    zul_text::CZulString text1;
    int32_t kind = 11; // 1 to 11
    int32_t index = 0; // 0 to 5
    zul_text::CZulString text2;
    int32_t flag = 1;
    zul_text::CZulString address1; // dotted IPv4 address or empty
    zul_text::CZulString address2;
    friend bool operator==(const TSParams&, const TSParams&) = default;
};

// Texts emptied, kind 11, index 0, flag 1.
void ResetTSParams(TSParams& p);
// Kind and index back into range (reported), the second text emptied, and each address
// that is not four dot-separated numbers of at most 255 reported and emptied.
void NormalizeTSParams(TSParams& p);
// True for an empty text or a dotted IPv4 address with nothing after it.
bool IsValidIpAddressText(const wchar_t* text);
