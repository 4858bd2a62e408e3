#include "jobstore/styles/PrismConstantInfo.h"

#include <charconv>
#include <string>

PrismConstantInfo::PrismConstantInfo(const wchar_t* name, int32_t offset10, bool pemora360Prism,
                                     bool enableHybridPositioning, double prismToArp, bool builtIn)
    : Offset10(offset10),
      isBuiltIn(builtIn),
      Name(name),
      Pemora360Prism(pemora360Prism),
      EnableHybridPositioning(enableHybridPositioning),
      PrismToARP(prismToArp) {
    Name.Trim();
}

bool PrismConstantInfo::hasEmptyName() const {
    zul_text::CZulString trimmed(Name);
    return trimmed.Trim().IsEmpty();
}

zul_text::CZulString PrismConstantInfo::describe() const {
    // Built by hand rather than through a printf so that no locale can change the
    // decimal point: the text is a stored key.
    char number[64];
    auto res = std::to_chars(number, number + sizeof number, PrismToARP, std::chars_format::fixed, 6);
    std::wstring arp(number, res.ptr); // ASCII digits, sign and point only

    std::wstring s = L"name{";
    s += Name.str();
    s += L"}offset{";
    s += std::to_wstring(Offset10 / 10); // C++ division truncates toward zero,
    s += L"}.{";
    s += std::to_wstring(Offset10 % 10); // so the remainder keeps the sign
    s += L"}type{";
    s += Pemora360Prism ? L"Pemora 360 Prism" : L"Prism";
    s += L"}enable{";
    s += EnableHybridPositioning ? L"1" : L"0";
    s += L"}prismtoarp{";
    s += arp;
    s += L"}";
    return zul_text::CZulString(std::move(s));
}

std::vector<PrismConstantInfo> GetDefaultPrismConstants() {
    return {
        PrismConstantInfo(L"0 Offset", 0, false, false, 0.0, true),
        PrismConstantInfo(L"-30 Offset", -300, false, false, 0.0, true),
        PrismConstantInfo(L"Orvane Kite 360", 0, true, false, 0.0, true),
        PrismConstantInfo(L"Orvane Falcon 360", -20, true, true, 0.032, true),
        PrismConstantInfo(L"Egret 360", -70, true, true, 0.055, true),
        PrismConstantInfo(L"Osprey 360", -70, true, true, 0.055, true),
    };
}
