// Wide and narrow strings: the out-of-line members and the code-page conversions.
#include "baseutil/zul_string.h"

#include <algorithm>
#include <cstring>

#include "baseutil/zul_format.h"
#include "baseutil/zul_trace.h"

namespace zul_text {

namespace {

// Windows-1252 bytes 0x80..0x9F; the five unassigned bytes keep their C1 code point.
constexpr char32_t kAnsiHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

wchar_t AnsiToWide(unsigned char b) {
    if (b >= 0x80 && b <= 0x9F) return static_cast<wchar_t>(kAnsiHigh[b - 0x80]);
    return static_cast<wchar_t>(b);
}

// -1 when the page has no byte for the character.
int WideToAnsi(wchar_t ch) {
    const auto c = static_cast<char32_t>(ch);
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (int i = 0; i < 32; ++i)
        if (kAnsiHigh[i] == c) return 0x80 + i;
    return -1;
}

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool IsValidCodePoint(char32_t c) { return c <= 0x10FFFF && !IsSurrogate(c); }

void AppendUtf8(std::string& out, char32_t c) {
    if (!IsValidCodePoint(c)) c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes UTF-8; each maximal invalid subpart becomes one U+FFFD.
std::wstring DecodeUtf8(const unsigned char* p, size_t n) {
    std::wstring out;
    out.reserve(n);
    size_t i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            out += static_cast<wchar_t>(b);
            ++i;
            continue;
        }
        int need = 0;
        char32_t c = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            c = b & 0x0F;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F; // no encoded surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            c = b & 0x07;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        } else {
            out += L'\uFFFD';
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < need; ++k, ++j) {
            if (j >= n) {
                ok = false;
                break;
            }
            const unsigned char t = p[j];
            const unsigned char tlo = (k == 0) ? lo : 0x80, thi = (k == 0) ? hi : 0xBF;
            if (t < tlo || t > thi) {
                ok = false;
                break;
            }
            c = (c << 6) | (t & 0x3F);
        }
        if (!ok) {
            out += L'\uFFFD';
            i = j;
            continue;
        }
        out += static_cast<wchar_t>(c);
        i = j;
    }
    return out;
}

bool KnownPage(unsigned codePage, const char* where) {
    if (codePage == CP_ANSI || codePage == CP_1252 || codePage == CP_UTF8) return true;
    zul_AssertFailed(__FILE__, __LINE__, where);
    return false;
}

// Simple case pairs: `upper` maps to `upper + delta`.
struct CaseRange {
    char32_t first, last;
    int delta;
    bool alternating;
};

// Alternating ranges hold upper/lower pairs side by side, the upper one on the even
// (or odd, when first is odd) code point.
constexpr CaseRange kCaseRanges[] = {
    {0x0041, 0x005A, 32, false}, {0x00C0, 0x00D6, 32, false}, {0x00D8, 0x00DE, 32, false}, {0x0100, 0x012F, 1, true},
    {0x0132, 0x0137, 1, true},   {0x0139, 0x0148, 1, true},   {0x014A, 0x0177, 1, true},   {0x0179, 0x017E, 1, true},
    {0x0386, 0x0386, 38, false}, {0x0388, 0x038A, 37, false}, {0x038C, 0x038C, 64, false}, {0x038E, 0x038F, 63, false},
    {0x0391, 0x03A1, 32, false}, {0x03A3, 0x03AB, 32, false}, {0x0400, 0x040F, 80, false}, {0x0410, 0x042F, 32, false},
    {0x0460, 0x0481, 1, true},   {0x048A, 0x04BF, 1, true},   {0x04C1, 0x04CE, 1, true},   {0x04D0, 0x052F, 1, true},
};

char32_t FoldLower(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (c == 0x0130) return 'i';
    if (c == 0x0178) return 0x00FF;
    if (c == 0x04C0) return 0x04CF;
    for (const auto& r : kCaseRanges) {
        if (c < r.first || c > r.last) continue;
        if (!r.alternating) return c + static_cast<char32_t>(r.delta);
        return ((c - r.first) % 2 == 0) ? c + 1 : c;
    }
    return c;
}

char32_t FoldUpper(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
    if (c == 0x0131 || c == 0x017F) return c == 0x0131 ? 'I' : 'S';
    if (c == 0x00FF) return 0x0178;
    if (c == 0x04CF) return 0x04C0;
    if (c == 0x03C2) return 0x03A3; // final sigma
    for (const auto& r : kCaseRanges) {
        if (r.alternating) {
            if (c >= r.first && c <= r.last + 1 && (c - r.first) % 2 == 1) return c - 1;
            continue;
        }
        const char32_t lf = r.first + static_cast<char32_t>(r.delta);
        const char32_t ll = r.last + static_cast<char32_t>(r.delta);
        if (c >= lf && c <= ll) return c - static_cast<char32_t>(r.delta);
    }
    return c;
}

} // namespace

wchar_t ToLowerChar(wchar_t ch) { return static_cast<wchar_t>(FoldLower(static_cast<char32_t>(ch))); }
wchar_t ToUpperChar(wchar_t ch) { return static_cast<wchar_t>(FoldUpper(static_cast<char32_t>(ch))); }

// Narrow text is in the ANSI page, so its letters fold through their wide form.
char ToLowerChar(char ch) {
    const int b = WideToAnsi(ToLowerChar(AnsiToWide(static_cast<unsigned char>(ch))));
    return b < 0 ? ch : static_cast<char>(b);
}
char ToUpperChar(char ch) {
    const int b = WideToAnsi(ToUpperChar(AnsiToWide(static_cast<unsigned char>(ch))));
    return b < 0 ? ch : static_cast<char>(b);
}

bool IsSpaceChar(wchar_t ch) { return ch == L' ' || (ch >= L'\t' && ch <= L'\r'); }
bool IsSpaceChar(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

// ---- CZulStringT members ----

template <class T>
const T* CZulStringT<T>::empty_literal() {
    static const T empty[1] = {T(0)};
    return empty;
}

namespace {
template <class T>
using UT = std::conditional_t<std::is_same_v<T, char>, unsigned char, T>;
template <class T>
size_t CLength(const T* p) {
    return std::char_traits<T>::length(p);
}
template <class T>
bool InSet(const T* set, T ch) {
    for (; *set; ++set)
        if (*set == ch) return true;
    return false;
}
} // namespace

template <class T>
CZulStringT<T>::CZulStringT(const YCHAR* p) : CZulStringT(p, CP_ANSI) {}

template <class T>
CZulStringT<T>::CZulStringT(const YCHAR* p, unsigned codePage) {
    if constexpr (std::is_same_v<T, wchar_t>) m_s = ToWide(p, codePage).str();
    else m_s = ToNarrow(p, codePage).str();
}

template <class T>
int CZulStringT<T>::Compare(const T* p) const {
    if (!p) p = empty_literal();
    const T* a = m_s.c_str();
    for (;; ++a, ++p) {
        const auto ca = static_cast<UT<T>>(*a), cb = static_cast<UT<T>>(*p);
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
}

template <class T>
int CZulStringT<T>::CompareNoCase(const T* p) const {
    if (!p) p = empty_literal();
    const T* a = m_s.c_str();
    for (;; ++a, ++p) {
        const auto ca = static_cast<UT<T>>(ToLowerChar(*a)), cb = static_cast<UT<T>>(ToLowerChar(*p));
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
}

template <class T>
int CZulStringT<T>::Find(T ch, int start) const {
    if (start < 0) start = 0;
    if (start >= GetLength()) return -1;
    const size_t i = m_s.find(ch, static_cast<size_t>(start));
    return i == string_type::npos ? -1 : static_cast<int>(i);
}

template <class T>
int CZulStringT<T>::Find(const T* sub, int start) const {
    if (!sub) return -1;
    if (start < 0) start = 0;
    if (start > GetLength()) return -1;
    const size_t i = m_s.find(sub, static_cast<size_t>(start));
    return i == string_type::npos ? -1 : static_cast<int>(i);
}

template <class T>
int CZulStringT<T>::ReverseFind(T ch) const {
    const size_t i = m_s.rfind(ch);
    return i == string_type::npos ? -1 : static_cast<int>(i);
}

template <class T>
int CZulStringT<T>::FindOneOf(const T* chars) const {
    if (!chars || !*chars) return -1;
    const size_t i = m_s.find_first_of(chars);
    return i == string_type::npos ? -1 : static_cast<int>(i);
}

template <class T>
CZulStringT<T> CZulStringT<T>::Mid(int first, int count) const {
    const int len = GetLength();
    if (first < 0) first = 0;
    if (count < 0 || first >= len) return CZulStringT();
    if (count > len - first) count = len - first;
    return CZulStringT(m_s.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

template <class T>
CZulStringT<T> CZulStringT<T>::Right(int count) const {
    const int len = GetLength();
    if (count <= 0) return CZulStringT();
    if (count >= len) return *this;
    return CZulStringT(m_s.substr(static_cast<size_t>(len - count)));
}

template <class T>
CZulStringT<T> CZulStringT<T>::SpanIncluding(const T* chars) const {
    if (!chars) return CZulStringT();
    size_t n = 0;
    while (n < m_s.size() && InSet(chars, m_s[n])) ++n;
    return CZulStringT(m_s.substr(0, n));
}

template <class T>
CZulStringT<T> CZulStringT<T>::SpanExcluding(const T* chars) const {
    if (!chars) return *this;
    size_t n = 0;
    while (n < m_s.size() && !InSet(chars, m_s[n])) ++n;
    return CZulStringT(m_s.substr(0, n));
}

template <class T>
CZulStringT<T>& CZulStringT<T>::TrimLeft() {
    size_t n = 0;
    while (n < m_s.size() && IsSpaceChar(m_s[n])) ++n;
    m_s.erase(0, n);
    return *this;
}

template <class T>
CZulStringT<T>& CZulStringT<T>::TrimLeft(T ch) {
    size_t n = 0;
    while (n < m_s.size() && m_s[n] == ch) ++n;
    m_s.erase(0, n);
    return *this;
}

template <class T>
CZulStringT<T>& CZulStringT<T>::TrimLeft(const T* chars) {
    if (!chars) return *this;
    size_t n = 0;
    while (n < m_s.size() && InSet(chars, m_s[n])) ++n;
    m_s.erase(0, n);
    return *this;
}

template <class T>
CZulStringT<T>& CZulStringT<T>::TrimRight() {
    size_t n = m_s.size();
    while (n > 0 && IsSpaceChar(m_s[n - 1])) --n;
    m_s.resize(n);
    return *this;
}

template <class T>
CZulStringT<T>& CZulStringT<T>::TrimRight(T ch) {
    size_t n = m_s.size();
    while (n > 0 && m_s[n - 1] == ch) --n;
    m_s.resize(n);
    return *this;
}

template <class T>
CZulStringT<T>& CZulStringT<T>::TrimRight(const T* chars) {
    if (!chars) return *this;
    size_t n = m_s.size();
    while (n > 0 && InSet(chars, m_s[n - 1])) --n;
    m_s.resize(n);
    return *this;
}

template <class T>
CZulStringT<T>& CZulStringT<T>::MakeLower() {
    for (auto& c : m_s) c = ToLowerChar(c);
    return *this;
}

template <class T>
CZulStringT<T>& CZulStringT<T>::MakeUpper() {
    for (auto& c : m_s) c = ToUpperChar(c);
    return *this;
}

template <class T>
CZulStringT<T>& CZulStringT<T>::MakeReverse() {
    std::reverse(m_s.begin(), m_s.end());
    return *this;
}

template <class T>
int CZulStringT<T>::Replace(T oldCh, T newCh) {
    int n = 0;
    for (auto& c : m_s)
        if (c == oldCh) {
            c = newCh;
            ++n;
        }
    return n;
}

template <class T>
int CZulStringT<T>::Replace(const T* oldText, const T* newText) {
    if (!oldText || !*oldText) return 0;
    if (!newText) newText = empty_literal();
    const size_t oldLen = CLength(oldText), newLen = CLength(newText);
    int n = 0;
    string_type out;
    size_t pos = 0;
    for (;;) {
        const size_t hit = m_s.find(oldText, pos, oldLen);
        if (hit == string_type::npos) break;
        out.append(m_s, pos, hit - pos);
        out.append(newText, newLen);
        pos = hit + oldLen;
        ++n;
    }
    if (n == 0) return 0;
    out.append(m_s, pos, string_type::npos);
    m_s.swap(out);
    return n;
}

template <class T>
int CZulStringT<T>::Remove(T ch) {
    const size_t before = m_s.size();
    m_s.erase(std::remove(m_s.begin(), m_s.end(), ch), m_s.end());
    return static_cast<int>(before - m_s.size());
}

template <class T>
int CZulStringT<T>::Insert(int index, T ch) {
    index = std::clamp(index, 0, GetLength());
    m_s.insert(static_cast<size_t>(index), 1, ch);
    return GetLength();
}

template <class T>
int CZulStringT<T>::Insert(int index, const T* text) {
    if (text) {
        index = std::clamp(index, 0, GetLength());
        m_s.insert(static_cast<size_t>(index), text);
    }
    return GetLength();
}

template <class T>
int CZulStringT<T>::Delete(int index, int count) {
    if (index < 0) index = 0;
    if (count > 0 && index < GetLength()) {
        count = std::min(count, GetLength() - index);
        m_s.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    }
    return GetLength();
}

template <class T>
CZulStringT<T> CZulStringT<T>::Tokenize(const T* delims, int& pos) const {
    const int len = GetLength();
    if (pos < 0 || pos > len) {
        pos = -1;
        return CZulStringT();
    }
    if (!delims) delims = empty_literal();
    size_t i = static_cast<size_t>(pos);
    while (i < m_s.size() && InSet(delims, m_s[i])) ++i;
    if (i >= m_s.size()) {
        pos = -1;
        return CZulStringT();
    }
    size_t end = i;
    while (end < m_s.size() && !InSet(delims, m_s[end])) ++end;
    pos = static_cast<int>(end) + 1;
    return CZulStringT(m_s.substr(i, end - i));
}

template <class T>
void CZulStringT<T>::Format(const T* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    FormatV(fmt, args);
    va_end(args);
}

template <class T>
void CZulStringT<T>::AppendFormat(const T* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    AppendFormatV(fmt, args);
    va_end(args);
}

template <class T>
void CZulStringT<T>::FormatVarargs(const T* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    FormatV(fmt, args);
    va_end(args);
}

template <class T>
void CZulStringT<T>::AppendFormatVarargs(const T* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    AppendFormatV(fmt, args);
    va_end(args);
}

template <class T>
void CZulStringT<T>::FormatV(const T* fmt, va_list args) {
    string_type out;
    FormatAppendV(out, fmt, args);
    m_s.swap(out);
}

template <class T>
void CZulStringT<T>::AppendFormatV(const T* fmt, va_list args) {
    FormatAppendV(m_s, fmt, args);
}

template class CZulStringT<wchar_t>;
template class CZulStringT<char>;

// ---- code pages ----

CZulStringA ToNarrow(const wchar_t* text, unsigned codePage) {
    if (!text) return CZulStringA();
    const size_t n = std::wcslen(text);
    std::string out;
    if (codePage == CP_UTF8) {
        out.reserve(n);
        for (size_t i = 0; i < n; ++i) AppendUtf8(out, static_cast<char32_t>(text[i]));
        return CZulStringA(std::move(out));
    }
    KnownPage(codePage, "ToNarrow: unknown code page, ANSI used");
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const int b = WideToAnsi(text[i]);
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return CZulStringA(std::move(out));
}

CZulStringA ToNarrow(const CZulString& text, unsigned codePage) { return ToNarrow(text.c_str(), codePage); }

CZulString ToWide(const char* bytes, size_t length, unsigned codePage) {
    if (!bytes || length == 0) return CZulString();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    if (codePage == CP_UTF8) return CZulString(DecodeUtf8(p, length));
    KnownPage(codePage, "ToWide: unknown code page, ANSI used");
    std::wstring out(length, L'\0');
    for (size_t i = 0; i < length; ++i) out[i] = AnsiToWide(p[i]);
    return CZulString(std::move(out));
}

CZulString ToWide(const char* text, unsigned codePage) {
    return text ? ToWide(text, std::strlen(text), codePage) : CZulString();
}

CZulString ToWide(const CZulStringA& text, unsigned codePage) {
    return ToWide(text.c_str(), static_cast<size_t>(text.GetLength()), codePage);
}

CZulStringA ToUtf8(const CZulString& text) { return ToNarrow(text, CP_UTF8); }

CZulString FromUtf8(std::string_view utf8) {
    return CZulString(DecodeUtf8(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size()));
}

CZulString Utf8ToWide(const char* utf8) { return utf8 ? FromUtf8(utf8) : CZulString(); }
CZulStringA WideToUtf8(const wchar_t* text) { return ToNarrow(text, CP_UTF8); }

// ---- UTF-16 ----

std::u16string ToUtf16(const CZulString& text) {
    std::u16string out;
    out.reserve(static_cast<size_t>(text.GetLength()));
    for (wchar_t wc : text.str()) {
        const auto c = static_cast<char32_t>(wc);
        if (!IsValidCodePoint(c)) {
            zul_AssertFailed(__FILE__, __LINE__, L"ToUtf16: text holds a surrogate or an invalid code point");
            return std::u16string();
        }
        if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            const char32_t v = c - 0x10000;
            out += static_cast<char16_t>(0xD800 + (v >> 10));
            out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        }
    }
    return out;
}

std::vector<uint8_t> ToUtf16LeBytes(const CZulString& text) {
    const std::u16string units = ToUtf16(text);
    std::vector<uint8_t> out;
    out.reserve(units.size() * 2);
    for (char16_t u : units) {
        out.push_back(static_cast<uint8_t>(u & 0xFF));
        out.push_back(static_cast<uint8_t>(u >> 8));
    }
    return out;
}

bool FromUtf16(const char16_t* units, size_t count, CZulString& out) {
    out.Empty();
    if (!units || count == 0) return true;
    std::wstring w;
    w.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            w += static_cast<wchar_t>(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            zul_AssertFailed(__FILE__, __LINE__, L"FromUtf16: lone surrogate in UTF-16 text");
            return false;
        } else {
            w += static_cast<wchar_t>(u);
        }
    }
    out = CZulString(std::move(w));
    return true;
}

bool FromUtf16(const std::u16string& units, CZulString& out) { return FromUtf16(units.data(), units.size(), out); }

bool FromUtf16LeBytes(const uint8_t* bytes, size_t size, CZulString& out) {
    out.Empty();
    if (size % 2 != 0) {
        zul_AssertFailed(__FILE__, __LINE__, L"FromUtf16LeBytes: odd byte count");
        return false;
    }
    if (!bytes) return size == 0;
    std::u16string units(size / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) units[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return FromUtf16(units, out);
}

size_t Utf16Length(const wchar_t* text) {
    if (!text) return 0;
    size_t n = 0;
    for (; *text; ++text) n += static_cast<char32_t>(*text) > 0xFFFF ? 2 : 1;
    return n;
}

size_t Utf16Length(const CZulString& text) {
    size_t n = 0;
    for (wchar_t c : text.str()) n += static_cast<char32_t>(c) > 0xFFFF ? 2 : 1;
    return n;
}

} // namespace zul_text
