// Conversions between engine text and wide text into per-thread buffers.
// Wide characters are 4 bytes here, so the UTF-16 forms really convert.
#include "sqlcore/text_conv.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>

#include "baseutil/zul_trace.h"
#include "sqlcore/sql_layer.h"

namespace {

const char* const kSource = "func1";
char g_wideKey, g_ansiKey, g_utf8Key, g_hexKey, g_wideHexKey, g_char16Key, g_char32Key;

// A thread's results stay in one buffer from call to call: it starts large enough for
// every short text, so it does not move whenever the allocator cannot grow it in place.
constexpr size_t kFirstBufferBytes = 256;

template <class T>
T* buffer_for(const void* key, size_t units) {
    tls_impl::TlsBuffer* buf = perThreadBuffer(key);
    if (!buf || !buf->reserve(static_cast<unsigned>(std::max(units * sizeof(T), kFirstBufferBytes)))) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return nullptr;
    }
    return static_cast<T*>(buf->data);
}

// Length in input units; (unsigned)-1 means up to and including the terminator.
template <class T>
size_t input_length(const T* text, unsigned int length) {
    if (length != static_cast<unsigned int>(-1)) return length;
    size_t n = 0;
    while (text[n]) ++n;
    return n + 1;
}

// Decodes one UTF-8 sequence; invalid bytes give U+FFFD and advance by one.
char32_t decode_utf8(const unsigned char* s, size_t n, size_t& i) {
    unsigned char c = s[i];
    if (c < 0x80) {
        ++i;
        return c;
    }
    int extra = (c >= 0xF0 && c <= 0xF4) ? 3 : (c >= 0xE0 && c < 0xF0) ? 2 : (c >= 0xC2 && c < 0xE0) ? 1 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= n) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char cc = s[i + k];
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF))) {
        ++i;
        return 0xFFFD;
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

size_t encode_utf8(char32_t cp, char* out) {
    if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    if (cp > 0x10FFFF) return encode_utf8(0xFFFD, out);
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

const wchar_t* copy_wide(const std::wstring& w) {
    wchar_t* out = buffer_for<wchar_t>(&g_wideKey, w.size() + 1);
    if (!out) return nullptr;
    std::memcpy(out, w.data(), w.size() * sizeof(wchar_t));
    out[w.size()] = 0;
    return out;
}

} // namespace

// Decodes n input bytes into out (room for n + 1); returns the characters written, the
// input's own terminator included when it was counted.
static size_t decode_utf8_into(const char* text, size_t n, wchar_t* out) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    // Most stored text is ASCII: its leading run goes one byte to one character.
    size_t i = 0;
    while (i < n && s[i] < 0x80) {
        out[i] = static_cast<wchar_t>(s[i]);
        ++i;
    }
    size_t o = i;
    while (i < n) out[o++] = static_cast<wchar_t>(decode_utf8(s, n, i));
    out[o] = 0;
    return o;
}

const wchar_t* utf8_2_utf16(const char* text, unsigned int length) {
    if (!text) return nullptr;
    size_t n = input_length(text, length);
    if (n == 0) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return nullptr;
    }
    // At most one wide character per input byte, plus the terminator.
    wchar_t* out = buffer_for<wchar_t>(&g_wideKey, n + 1);
    if (!out) return nullptr;
    decode_utf8_into(text, n, out);
    return out;
}

bool utf8_2_wide(const char* text, std::wstring& out) {
    if (!text) return false;
    const size_t n = std::strlen(text);
    // Most stored text is ASCII: byte for character, straight over the string's old text
    // (a reader loop hands in the same string row after row).
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    if (out.size() != n) out.resize(n);
    wchar_t* d = out.data();
    size_t i = 0;
    // Eight bytes at a time while none has its high bit set.
    for (; i + 8 <= n; i += 8) {
        uint64_t block;
        std::memcpy(&block, s + i, 8);
        if (block & 0x8080808080808080ull) break;
        // Widened in locals, which alias nothing, so the compiler may do it in one go.
        unsigned char bytes[8];
        wchar_t wide[8];
        std::memcpy(bytes, &block, 8);
        for (int k = 0; k < 8; ++k) wide[k] = static_cast<wchar_t>(bytes[k]);
        std::memcpy(d + i, wide, sizeof(wide));
    }
    for (; i < n && s[i] < 0x80; ++i) d[i] = static_cast<wchar_t>(s[i]);
    if (i == n) return true;
    out.resize(n + 1);
    // Without the terminator: the string keeps its own.
    out.resize(decode_utf8_into(text, n, out.data()));
    return true;
}

const wchar_t* char_2_utf16(const char* text, unsigned int length) {
    if (!text) return nullptr;
    size_t n = input_length(text, length);
    if (n == 0) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return nullptr;
    }
    zul_text::CZulString w = zul_text::ToWide(text, n, zul_text::CP_ANSI);
    return copy_wide(w.str());
}

// Encodes n wide characters into out (room for 4 * n + 1); returns the bytes written, the
// input's own terminator included when it was counted.
static size_t encode_utf8_into(const wchar_t* text, size_t n, char* out) {
    size_t o = 0;
    // The leading ASCII run goes one character to one byte.
    while (o < n && static_cast<char32_t>(text[o]) < 0x80) {
        out[o] = static_cast<char>(text[o]);
        ++o;
    }
    for (size_t i = o; i < n; ++i) {
        char32_t cp = static_cast<char32_t>(text[i]);
        // Wide text may carry UTF-16 surrogate pairs from 2-byte sources.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            ++i;
        }
        o += encode_utf8(cp, out + o);
    }
    out[o] = 0;
    return o;
}

const char* utf16_2_utf8(const wchar_t* text, unsigned int length) {
    if (!text) return nullptr;
    size_t n = input_length(text, length);
    if (n == 0) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return nullptr;
    }
    char* out = buffer_for<char>(&g_utf8Key, n * 4 + 1);
    if (!out) return nullptr;
    encode_utf8_into(text, n, out);
    return out;
}

size_t wide_2_utf8(const wchar_t* text, size_t n, char* out) { return encode_utf8_into(text, n, out); }

bool utf16_2_utf8_into(const wchar_t* text, std::string& out) {
    if (!text) return false;
    const size_t n = std::wcslen(text);
    out.resize(n * 4 + 1);
    out.resize(wide_2_utf8(text, n, out.data()));
    return true;
}

const char* utf16_2_char(const wchar_t* text, unsigned int length) {
    if (!text) return nullptr;
    size_t n = input_length(text, length);
    if (n == 0) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return nullptr;
    }
    zul_text::CZulString w(text, static_cast<int>(n));
    zul_text::CZulStringA a = zul_text::ToNarrow(w, zul_text::CP_ANSI);
    char* out = buffer_for<char>(&g_ansiKey, a.str().size() + 1);
    if (!out) return nullptr;
    std::memcpy(out, a.str().data(), a.str().size());
    out[a.str().size()] = 0;
    return out;
}

const char* char_2_utf8(const char* text, unsigned int length) {
    const wchar_t* w = char_2_utf16(text, length);
    return w ? utf16_2_utf8(w, static_cast<unsigned int>(-1)) : nullptr;
}

const char* utf8_2_char(const char* text, unsigned int length) {
    const wchar_t* w = utf8_2_utf16(text, length);
    return w ? utf16_2_char(w, static_cast<unsigned int>(-1)) : nullptr;
}

namespace {
template <class T>
const T* to_hex(const void* key, const void* data, int size) {
    if (!data || size <= 0) return nullptr;
    T* out = buffer_for<T>(key, static_cast<size_t>(size) * 2 + 1);
    if (!out) return nullptr;
    static const char digits[] = "0123456789ABCDEF";
    const auto* b = static_cast<const unsigned char*>(data);
    for (int i = 0; i < size; ++i) {
        out[2 * i] = static_cast<T>(digits[b[i] >> 4]);
        out[2 * i + 1] = static_cast<T>(digits[b[i] & 15]);
    }
    out[2 * size] = 0;
    return out;
}
} // namespace

const char* bin2hex_utf8(const void* data, int size) { return to_hex<char>(&g_hexKey, data, size); }
const wchar_t* bin2hex_utf16(const void* data, int size) { return to_hex<wchar_t>(&g_wideHexKey, data, size); }

namespace {
// UTF-16 units to wide characters; surrogate pairs join, lone surrogates pass as they are.
size_t units_to_wide(const unsigned short* text, size_t n, wchar_t* out) {
    size_t o = 0;
    for (size_t i = 0; i < n; ++i) {
        unsigned u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            out[o++] = static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00u));
            ++i;
        } else {
            out[o++] = static_cast<wchar_t>(u);
        }
    }
    return o;
}
} // namespace

const wchar_t* char16_2_char32(const unsigned short* text, unsigned int length) {
    if (!text) return nullptr;
    size_t n = input_length(text, length);
    wchar_t* out = buffer_for<wchar_t>(&g_char32Key, n + 1);
    if (!out) return nullptr;
    out[units_to_wide(text, n, out)] = 0;
    return out;
}

const wchar_t* char16_2_char32(const unsigned short* text, unsigned int length, tmpbuf_t* buf) {
    if (!buf) return char16_2_char32(text, length);
    if (!text) return nullptr;
    size_t n = input_length(text, length);
    buf->text.assign(n + 1, L'\0');
    buf->text.resize(units_to_wide(text, n, buf->text.data()));
    return buf->text.c_str();
}

const unsigned short* char32_2_char16(const wchar_t* text, unsigned int length) {
    if (!text) return nullptr;
    size_t n = input_length(text, length);
    auto* out = buffer_for<unsigned short>(&g_char16Key, n * 2 + 1);
    if (!out) return nullptr;
    size_t o = 0;
    for (size_t i = 0; i < n; ++i) {
        auto cp = static_cast<uint32_t>(text[i]);
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            cp -= 0x10000;
            out[o++] = static_cast<unsigned short>(0xD800 + (cp >> 10));
            out[o++] = static_cast<unsigned short>(0xDC00 + (cp & 0x3FF));
        } else {
            out[o++] = static_cast<unsigned short>(cp > 0x10FFFF ? 0xFFFD : cp);
        }
    }
    out[o] = 0;
    return out;
}

namespace {
// Zero-fills the destination and copies at most capacity - 1 units.
template <class D, class S>
size_t copy_bounded(D* dest, const S* src, size_t srcCount, size_t capacity) {
    if (!dest || capacity == 0) return 0;
    for (size_t i = 0; i < capacity; ++i) dest[i] = 0;
    if (!src) return 0;
    size_t i = 0;
    for (; i + 1 < capacity && i < srcCount; ++i) {
        if (src[i] == 0) return i;
        dest[i] = static_cast<D>(src[i]);
    }
    return i;
}
} // namespace

bool CopyCZulStringToChar16Array(const zul_text::CZulStringT<wchar_t>& source, unsigned short* destination,
                                 unsigned int sizeInBytes) {
    // Fixed fields hold UTF-16 units: convert first, so a character above U+FFFF takes two.
    const unsigned short* units = char32_2_char16(source.c_str(), static_cast<unsigned int>(source.GetLength()));
    size_t count = 0;
    if (units)
        while (units[count]) ++count;
    copy_bounded(destination, units, count, sizeInBytes / 2);
    return true;
}

void CopyChar16ArrayToCZulString(const unsigned short* source, zul_text::CZulStringT<wchar_t>& destination, int count) {
    destination.Empty();
    if (!source) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return;
    }
    if (count <= 0) return;
    size_t n = 0;
    while (n < static_cast<size_t>(count) && source[n]) ++n;
    tmpbuf_t buf;
    const wchar_t* w = char16_2_char32(source, static_cast<unsigned int>(n), &buf);
    destination = w ? w : L"";
}
