#include "jobstore/styles/TsNetworkParams.h"

#include "baseutil/zul_trace.h"

void ResetTSParams(TSParams& p) { p = TSParams(); }

bool IsValidIpAddressText(const wchar_t* text) {
    if (!text || !*text) return true;
    const wchar_t* s = text;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (*s != L'.') return false;
            ++s;
        }
        unsigned value = 0;
        int digits = 0;
        while (*s >= L'0' && *s <= L'9' && digits < 3) {
            value = value * 10 + static_cast<unsigned>(*s - L'0');
            ++s;
            ++digits;
        }
        if (digits == 0 || value > 255) return false;
    }
    return *s == 0;
}

void NormalizeTSParams(TSParams& p) {
    if (p.kind < 1 || p.kind > 11) {
        zul_AssertFailed("TSParams", __LINE__, L"connection kind out of range");
        p.kind = 11;
    }
    if (p.index < 0 || p.index > 5) {
        zul_AssertFailed("TSParams", __LINE__, L"connection index out of range");
        p.index = 0;
    }
    p.text2.Empty();
    for (zul_text::CZulString* address : {&p.address1, &p.address2}) {
        if (!IsValidIpAddressText(address->c_str())) {
            zul_AssertFailed("TSParams", __LINE__, L"invalid IP address");
            address->Empty();
        }
    }
}
