// Wide and narrow strings of the base utilities, with code-page and UTF-16LE conversions.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace zul_text {

template <class T>
class CZulStringT;

namespace detail {
template <class A>
struct IsTextObject : std::false_type {};
template <class C>
struct IsTextObject<CZulStringT<C>> : std::true_type {};
template <class C, class Tr, class Al>
struct IsTextObject<std::basic_string<C, Tr, Al>> : std::true_type {};

// What a printf argument becomes on its way through "...": string objects pass their
// text pointer (passing the object itself would hand the engine garbage).
template <class A>
auto VaPass(const A& a) {
    if constexpr (IsTextObject<A>::value) return a.c_str();
    else return static_cast<std::decay_t<const A&>>(a);
}
} // namespace detail

// Code pages the program uses: 0 is the device's ANSI page (Windows-1252).
constexpr unsigned CP_ANSI = 0;
constexpr unsigned CP_1252 = 1252;
constexpr unsigned CP_UTF8 = 65001;

template <class T>
class CZulStringT {
public:
    using XCHAR = T;
    using string_type = std::basic_string<T>;

    CZulStringT() = default;
    CZulStringT(const T* p) : m_s(p ? p : empty_literal()) {}
    CZulStringT(const T* p, int length)
        : m_s(p && length > 0 ? string_type(p, static_cast<size_t>(length)) : string_type()) {}
    CZulStringT(T ch, int repeat) : m_s(repeat > 0 ? static_cast<size_t>(repeat) : 0, ch) {}
    CZulStringT(const string_type& s) : m_s(s) {}
    CZulStringT(string_type&& s) : m_s(std::move(s)) {}
    CZulStringT(std::basic_string_view<T> s) : m_s(s) {}
    // Text of the other width, converted through a code page (0: the ANSI page).
    using YCHAR = std::conditional_t<std::is_same_v<T, wchar_t>, char, wchar_t>;
    CZulStringT(const YCHAR* p);
    CZulStringT(const YCHAR* p, unsigned codePage);
    CZulStringT& operator=(const YCHAR* p) { return *this = CZulStringT(p); }

    CZulStringT& operator=(const T* p) {
        m_s = p ? p : empty_literal();
        return *this;
    }
    CZulStringT& operator=(const string_type& s) {
        m_s = s;
        return *this;
    }
    CZulStringT& operator=(T ch) {
        m_s.assign(1, ch);
        return *this;
    }

    // Access
    operator const T*() const { return m_s.c_str(); }
    const T* c_str() const { return m_s.c_str(); }
    const T* GetString() const { return m_s.c_str(); }
    int GetLength() const { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    T GetAt(int i) const { return (i >= 0 && i < GetLength()) ? m_s[static_cast<size_t>(i)] : T(0); }
    void SetAt(int i, T ch) {
        if (i >= 0 && i < GetLength()) m_s[static_cast<size_t>(i)] = ch;
    }
    T operator[](int i) const { return GetAt(i); }
    string_type& str() { return m_s; }
    const string_type& str() const { return m_s; }
    std::basic_string_view<T> view() const { return m_s; }

    // Buffer access in the MFC manner: write up to minLength characters, then release.
    T* GetBuffer(int minLength = 0) {
        if (minLength > GetLength()) m_s.resize(static_cast<size_t>(minLength));
        return m_s.data();
    }
    // Buffer of exactly `length` characters (cut or padded with zeros).
    T* GetBufferSetLength(int length) {
        m_s.resize(length > 0 ? static_cast<size_t>(length) : 0);
        return m_s.data();
    }
    void ReleaseBuffer(int newLength = -1) {
        if (newLength < 0) {
            size_t n = 0;
            while (n < m_s.size() && m_s[n] != T(0)) ++n;
            m_s.resize(n);
        } else if (static_cast<size_t>(newLength) <= m_s.size()) {
            m_s.resize(static_cast<size_t>(newLength));
        }
    }

    // Concatenation
    CZulStringT& operator+=(const CZulStringT& o) {
        m_s += o.m_s;
        return *this;
    }
    CZulStringT& operator+=(const T* p) {
        if (p) m_s += p;
        return *this;
    }
    CZulStringT& operator+=(T ch) {
        m_s += ch;
        return *this;
    }
    CZulStringT& Append(const T* p, int n) {
        if (p && n > 0) m_s.append(p, static_cast<size_t>(n));
        return *this;
    }
    CZulStringT& AppendChar(T ch) {
        m_s += ch;
        return *this;
    }

    friend CZulStringT operator+(const CZulStringT& a, const CZulStringT& b) {
        CZulStringT r(a);
        r += b;
        return r;
    }
    friend CZulStringT operator+(const CZulStringT& a, const T* b) {
        CZulStringT r(a);
        r += b;
        return r;
    }
    friend CZulStringT operator+(const T* a, const CZulStringT& b) {
        CZulStringT r(a);
        r += b;
        return r;
    }
    friend CZulStringT operator+(const CZulStringT& a, T b) {
        CZulStringT r(a);
        r += b;
        return r;
    }
    friend CZulStringT operator+(T a, const CZulStringT& b) {
        CZulStringT r(a, 1);
        r += b;
        return r;
    }

    // Comparison (0 when equal, like the C library)
    int Compare(const T* p) const;
    int CompareNoCase(const T* p) const;
    friend bool operator==(const CZulStringT& a, const CZulStringT& b) { return a.m_s == b.m_s; }
    friend bool operator==(const CZulStringT& a, const T* b) { return a.Compare(b) == 0; }
    friend bool operator==(const T* a, const CZulStringT& b) { return b.Compare(a) == 0; }
    friend bool operator!=(const CZulStringT& a, const CZulStringT& b) { return !(a == b); }
    friend bool operator!=(const CZulStringT& a, const T* b) { return !(a == b); }
    friend bool operator!=(const T* a, const CZulStringT& b) { return !(b == a); }
    friend bool operator<(const CZulStringT& a, const CZulStringT& b) { return a.m_s < b.m_s; }

    // Searching (index or -1)
    int Find(T ch, int start = 0) const;
    int Find(const T* sub, int start = 0) const;
    int ReverseFind(T ch) const;
    int FindOneOf(const T* chars) const;

    // Extraction
    CZulStringT Mid(int first) const { return Mid(first, GetLength()); }
    CZulStringT Mid(int first, int count) const;
    CZulStringT Left(int count) const { return Mid(0, count); }
    CZulStringT Right(int count) const;
    CZulStringT SpanIncluding(const T* chars) const;
    CZulStringT SpanExcluding(const T* chars) const;

    // Changes in place; each returns *this
    CZulStringT& TrimLeft();
    CZulStringT& TrimLeft(T ch);
    CZulStringT& TrimLeft(const T* chars);
    CZulStringT& TrimRight();
    CZulStringT& TrimRight(T ch);
    CZulStringT& TrimRight(const T* chars);
    CZulStringT& Trim() {
        TrimRight();
        return TrimLeft();
    }
    CZulStringT& Trim(T ch) {
        TrimRight(ch);
        return TrimLeft(ch);
    }
    CZulStringT& Trim(const T* chars) {
        TrimRight(chars);
        return TrimLeft(chars);
    }
    CZulStringT& MakeLower();
    CZulStringT& MakeUpper();
    CZulStringT& MakeReverse();
    int Replace(T oldCh, T newCh);
    int Replace(const T* oldText, const T* newText);
    int Remove(T ch);
    int Insert(int index, T ch);
    int Insert(int index, const T* text);
    int Delete(int index, int count = 1);
    void Truncate(int length) {
        if (length >= 0 && length < GetLength()) m_s.resize(static_cast<size_t>(length));
    }

    // Next token after `pos` separated by any of `delims`; pos becomes -1 at the end.
    CZulStringT Tokenize(const T* delims, int& pos) const;

    // printf-style with the original's rules (see zul_format.h). String objects may be
    // passed for "%s": the templates hand their text on.
    void Format(const T* fmt, ...);
    void AppendFormat(const T* fmt, ...);
    template <class... A>
    void Format(const T* fmt, const A&... args) {
        FormatVarargs(fmt, detail::VaPass(args)...);
    }
    template <class... A>
    void AppendFormat(const T* fmt, const A&... args) {
        AppendFormatVarargs(fmt, detail::VaPass(args)...);
    }
    void FormatVarargs(const T* fmt, ...);
    void AppendFormatVarargs(const T* fmt, ...);
    void FormatV(const T* fmt, va_list args);
    void AppendFormatV(const T* fmt, va_list args);

private:
    static const T* empty_literal();
    string_type m_s;
};

using CZulString = CZulStringT<wchar_t>;
using CZulStringA = CZulStringT<char>;

extern template class CZulStringT<wchar_t>;
extern template class CZulStringT<char>;

// Case folding of our own: ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic,
// the same in every locale the program runs in.
wchar_t ToLowerChar(wchar_t ch);
wchar_t ToUpperChar(wchar_t ch);
char ToLowerChar(char ch);
char ToUpperChar(char ch);
bool IsSpaceChar(wchar_t ch);
bool IsSpaceChar(char ch);

// Conversion between wide text and bytes in a code page (0/1252 ANSI, 65001 UTF-8).
// Characters the ANSI page lacks become '?'. Invalid UTF-8 becomes U+FFFD.
CZulStringA ToNarrow(const wchar_t* text, unsigned codePage = CP_ANSI);
CZulStringA ToNarrow(const CZulString& text, unsigned codePage = CP_ANSI);
CZulString ToWide(const char* text, unsigned codePage = CP_ANSI);
CZulString ToWide(const CZulStringA& text, unsigned codePage = CP_ANSI);
CZulString ToWide(const char* bytes, size_t length, unsigned codePage);
CZulStringA ToUtf8(const CZulString& text);
CZulString FromUtf8(std::string_view utf8);
CZulString Utf8ToWide(const char* utf8);
CZulStringA WideToUtf8(const wchar_t* text);

// UTF-16LE: the one way wide text leaves memory. A surrogate pair counts as two units.
std::vector<uint8_t> ToUtf16LeBytes(const CZulString& text);
std::u16string ToUtf16(const CZulString& text);
// Decodes UTF-16 code units; false (and `out` empty) on a lone surrogate.
bool FromUtf16(const char16_t* units, size_t count, CZulString& out);
bool FromUtf16(const std::u16string& units, CZulString& out);
// Decodes UTF-16LE bytes; false on an odd byte count or a lone surrogate.
bool FromUtf16LeBytes(const uint8_t* bytes, size_t size, CZulString& out);
// Number of UTF-16 code units the text takes (characters above U+FFFF count 2).
size_t Utf16Length(const CZulString& text);
size_t Utf16Length(const wchar_t* text);

} // namespace zul_text

namespace std {
template <class T>
struct hash<zul_text::CZulStringT<T>> {
    size_t operator()(const zul_text::CZulStringT<T>& s) const noexcept { return hash<basic_string<T>>()(s.str()); }
};
} // namespace std
