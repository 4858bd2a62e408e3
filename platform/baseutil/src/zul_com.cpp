#include "baseutil/zul_com.h"

#include <cstring>
#include <map>
#include <mutex>

#include "baseutil/zul_memory.h"

bool IsEqualGUID(REFGUID a, REFGUID b) {
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}

const GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_ISequentialStream = {0x0C733A30, 0x2A1C, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};
const IID IID_IStream = {0x0000000C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IPersist = {0x0000010C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IPersistStream = {0x00000109, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

void* CoTaskMemAlloc(size_t size) { return zul_malloc(size); }
void CoTaskMemFree(void* block) { zul_free(block); }

HRESULT WriteClassStm(IStream* stream, REFCLSID clsid) {
    if (!stream) return E_INVALIDARG;
    uint8_t b[16];
    for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(clsid.Data1 >> (8 * i));
    for (int i = 0; i < 2; ++i) b[4 + i] = static_cast<uint8_t>(clsid.Data2 >> (8 * i));
    for (int i = 0; i < 2; ++i) b[6 + i] = static_cast<uint8_t>(clsid.Data3 >> (8 * i));
    std::memcpy(b + 8, clsid.Data4, 8);
    return stream->Write(b, 16, nullptr);
}

HRESULT ReadClassStm(IStream* stream, CLSID* clsid) {
    if (!stream || !clsid) return E_INVALIDARG;
    uint8_t b[16] = {};
    uint32_t got = 0;
    const HRESULT hr = stream->Read(b, 16, &got);
    if (FAILED(hr)) return hr;
    if (got != 16) return STG_E_READFAULT;
    clsid->Data1 = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
                   static_cast<uint32_t>(b[3]) << 24;
    clsid->Data2 = static_cast<uint16_t>(b[4] | b[5] << 8);
    clsid->Data3 = static_cast<uint16_t>(b[6] | b[7] << 8);
    std::memcpy(clsid->Data4, b + 8, 8);
    return S_OK;
}

HRESULT CLSIDFromString(const wchar_t* text, CLSID* clsid) {
    if (!text || !clsid) return CO_E_CLASSSTRING;
    // Positions of the hyphens and digits inside the braces.
    static const char kShape[] = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
    uint8_t digits[32];
    int count = 0;
    for (int i = 0; kShape[i]; ++i) {
        const wchar_t c = text[i];
        if (c == L'\0') return CO_E_CLASSSTRING;
        if (kShape[i] != 'X') {
            if (c != static_cast<wchar_t>(kShape[i])) return CO_E_CLASSSTRING;
            continue;
        }
        if (c >= L'0' && c <= L'9') digits[count++] = static_cast<uint8_t>(c - L'0');
        else if (c >= L'a' && c <= L'f') digits[count++] = static_cast<uint8_t>(c - L'a' + 10);
        else if (c >= L'A' && c <= L'F') digits[count++] = static_cast<uint8_t>(c - L'A' + 10);
        else return CO_E_CLASSSTRING;
    }
    if (text[sizeof(kShape) - 1] != L'\0') return CO_E_CLASSSTRING;
    const auto take = [&](int from, int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) v = (v << 4) | digits[from + i];
        return v;
    };
    clsid->Data1 = take(0, 8);
    clsid->Data2 = static_cast<uint16_t>(take(8, 4));
    clsid->Data3 = static_cast<uint16_t>(take(12, 4));
    for (int i = 0; i < 8; ++i) clsid->Data4[i] = static_cast<uint8_t>(take(16 + 2 * i, 2));
    return S_OK;
}

int StringFromGUID2(REFGUID guid, wchar_t* buffer, int bufferChars) {
    constexpr int kChars = 39;
    if (!buffer || bufferChars < kChars) return 0;
    static const wchar_t kHex[] = L"0123456789ABCDEF";
    int at = 0;
    const auto put = [&](uint32_t value, int n) {
        for (int i = n - 1; i >= 0; --i) buffer[at++] = kHex[(value >> (4 * i)) & 0xF];
    };
    buffer[at++] = L'{';
    put(guid.Data1, 8);
    buffer[at++] = L'-';
    put(guid.Data2, 4);
    buffer[at++] = L'-';
    put(guid.Data3, 4);
    buffer[at++] = L'-';
    put(guid.Data4[0], 2);
    put(guid.Data4[1], 2);
    buffer[at++] = L'-';
    for (int i = 2; i < 8; ++i) put(guid.Data4[i], 2);
    buffer[at++] = L'}';
    buffer[at++] = L'\0';
    return at;
}

namespace {

struct GuidLess {
    bool operator()(const GUID& a, const GUID& b) const {
        if (a.Data1 != b.Data1) return a.Data1 < b.Data1;
        if (a.Data2 != b.Data2) return a.Data2 < b.Data2;
        if (a.Data3 != b.Data3) return a.Data3 < b.Data3;
        return std::memcmp(a.Data4, b.Data4, 8) < 0;
    }
};

std::mutex& CreatorLock() {
    static std::mutex m;
    return m;
}

std::map<GUID, zul_com::ClassCreator, GuidLess>& Creators() {
    static std::map<GUID, zul_com::ClassCreator, GuidLess> m;
    return m;
}

} // namespace

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, uint32_t context, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    if (!(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
    zul_com::ClassCreator creator = nullptr;
    {
        std::lock_guard<std::mutex> lock(CreatorLock());
        auto it = Creators().find(clsid);
        if (it != Creators().end()) creator = it->second;
    }
    if (!creator) return REGDB_E_CLASSNOTREG;
    return creator(iid, object);
}

namespace zul_com {

bool RegisterClassCreator(REFCLSID clsid, ClassCreator creator) {
    if (!creator) return false;
    std::lock_guard<std::mutex> lock(CreatorLock());
    return Creators().emplace(clsid, creator).second;
}

bool UnregisterClassCreator(REFCLSID clsid) {
    std::lock_guard<std::mutex> lock(CreatorLock());
    return Creators().erase(clsid) > 0;
}

} // namespace zul_com
