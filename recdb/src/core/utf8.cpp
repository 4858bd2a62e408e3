#include "recdb/core/utf8.h"

#include <cstdint>
#include <cstring>

#include "recdb/core/exceptions.h"

namespace zul::dbsdk {

namespace {

constexpr int32_t kHighFirst = 0xD800, kHighLast = 0xDBFF, kLowFirst = 0xDC00, kLowLast = 0xDFFF;

void appendUtf8(zul_text::CZulStringA::string_type& out, int32_t cp) {
    if (cp < 0) throw TranscodingException(TranscodingException::eInvalidUtf32Character);
    const uint32_t u = static_cast<uint32_t>(cp);
    if (u <= 0x7F) {
        out += static_cast<char>(u);
        return;
    }
    // The six-byte form of the original: lead marks and the count of following bytes.
    int trailing;
    uint8_t lead;
    if (u <= 0x7FF) trailing = 1, lead = 0xC0;
    else if (u <= 0xFFFF) trailing = 2, lead = 0xE0;
    else if (u <= 0x1FFFFF) trailing = 3, lead = 0xF0;
    else if (u <= 0x3FFFFFF) trailing = 4, lead = 0xF8;
    else trailing = 5, lead = 0xFC;
    out += static_cast<char>(lead | (u >> (6 * trailing)));
    for (int i = trailing - 1; i >= 0; --i) out += static_cast<char>(0x80 | ((u >> (6 * i)) & 0x3F));
}

// False when the character ends the text.
bool appendWide(zul_text::CZulString::string_type& out, int32_t cp) {
    if (cp < 0) throw TranscodingException(TranscodingException::eInvalidUtf32Character);
    // Beyond the UTF-16 range only the five- and six-byte forms reach; the device kept the
    // low 16 bits, and so do we, so texts read here and there agree.
    if (cp > 0x10FFFF) cp &= 0xFFFF;
    // A zero written long (C0 80, or cut down to 16 bits) ends the text as a zero byte
    // does, so no wide text carries a zero inside it.
    if (cp == 0) return false;
    // A pair of surrogates written one by one is one character, as it was in UTF-16.
    if (cp >= kLowFirst && cp <= kLowLast && !out.empty()) {
        const int32_t high = static_cast<int32_t>(out.back());
        if (high >= kHighFirst && high <= kHighLast) {
            out.back() = static_cast<wchar_t>(0x10000 + (high - kHighFirst) * 1024 + (cp - kLowFirst));
            return true;
        }
    }
    out += static_cast<wchar_t>(cp);
    return true;
}

} // namespace

zul_text::CZulStringA toUtf8(const wchar_t* text) {
    zul_text::CZulStringA::string_type out;
    if (!text) return {};
    for (const wchar_t* p = text; *p; ++p) {
        int32_t cp = static_cast<int32_t>(*p);
        if (cp >= kHighFirst && cp <= kLowLast) {
            const int32_t next = static_cast<int32_t>(p[1]);
            if (cp > kHighLast || next < kLowFirst || next > kLowLast)
                throw TranscodingException(TranscodingException::eInvalidUtf16Sequence);
            cp = 0x10000 + (cp - kHighFirst) * 1024 + (next - kLowFirst);
            ++p;
        }
        appendUtf8(out, cp);
    }
    return zul_text::CZulStringA(std::move(out));
}

zul_text::CZulStringA toUtf8(const zul_text::CZulString& text) { return toUtf8(text.c_str()); }

zul_text::CZulString fromUtf8(const char* text, size_t length) {
    zul_text::CZulString::string_type out;
    if (!text) return {};
    const auto* p = reinterpret_cast<const uint8_t*>(text);
    const uint8_t* end = p + length;
    while (p < end && *p) {
        const uint8_t lead = *p++;
        int trailing;
        int32_t cp;
        if (lead < 0x80) trailing = 0, cp = lead;
        else if ((lead & 0xE0) == 0xC0) trailing = 1, cp = lead & 0x1F;
        else if ((lead & 0xF0) == 0xE0) trailing = 2, cp = lead & 0x0F;
        else if ((lead & 0xF8) == 0xF0) trailing = 3, cp = lead & 0x07;
        else if ((lead & 0xFC) == 0xF8) trailing = 4, cp = lead & 0x03;
        else if ((lead & 0xFE) == 0xFC) trailing = 5, cp = lead & 0x01;
        else throw TranscodingException(TranscodingException::eInvalidUtf8Start);
        for (int i = 0; i < trailing; ++i) {
            // A sequence cut short by the end: never read past it.
            if (p >= end || *p == 0) throw TranscodingException(TranscodingException::eInvalidUtf8Start);
            cp = (cp << 6) | (*p++ & 0x3F);
        }
        if (!appendWide(out, cp)) break;
    }
    return zul_text::CZulString(std::move(out));
}

zul_text::CZulString fromUtf8(const char* text) { return fromUtf8(text, text ? std::strlen(text) : 0); }

} // namespace zul::dbsdk
