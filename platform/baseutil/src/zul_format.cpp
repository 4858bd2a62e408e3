// Our own printf engine: the whole format is walked here, and only a single numeric
// conversion is handed to snprintf (under the C locale), so "%s" keeps the device's meaning.
#include "baseutil/zul_format.h"

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <locale.h>
#include <vector>

namespace zul_text {

namespace {

// Widths and precisions beyond this are treated as this: a typo must not eat the heap.
constexpr int kMaxField = 1 << 20;

locale_t CLocale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// Runs snprintf for one conversion spec under the C locale.
template <class V>
std::string FormatOne(const std::string& spec, V value) {
    const locale_t old = uselocale(CLocale());
    char small[128];
    int n = std::snprintf(small, sizeof small, spec.c_str(), value);
    std::string out;
    if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
        out.assign(small, static_cast<size_t>(n));
    } else if (n > 0) {
        std::vector<char> big(static_cast<size_t>(n) + 1);
        n = std::snprintf(big.data(), big.size(), spec.c_str(), value);
        if (n > 0) out.assign(big.data(), static_cast<size_t>(n));
    }
    uselocale(old);
    return out;
}

enum class Size { None, Char, Short, Long, LongLong, Int32, Int64, Ptr, LongDouble, Wide, Narrow };

struct Spec {
    bool left = false, plus = false, space = false, alt = false, zero = false;
    int width = -1;
    int precision = -1;
    Size size = Size::None;
    char conv = 0;
};

template <class T>
void AppendNarrowBytes(std::basic_string<T>& out, const char* s, size_t n);

template <>
void AppendNarrowBytes<char>(std::string& out, const char* s, size_t n) {
    out.append(s, n);
}
template <>
void AppendNarrowBytes<wchar_t>(std::wstring& out, const char* s, size_t n) {
    // Numeric output is plain ASCII.
    for (size_t i = 0; i < n; ++i) out += static_cast<wchar_t>(static_cast<unsigned char>(s[i]));
}

template <class T>
void Pad(std::basic_string<T>& out, int count, T ch) {
    if (count > 0) out.append(static_cast<size_t>(count), ch);
}

// Appends text of `len` characters with width and alignment.
template <class T>
void AppendField(std::basic_string<T>& out, const Spec& sp, const T* text, size_t len) {
    const int pad = sp.width > 0 && len < static_cast<size_t>(sp.width) ? sp.width - static_cast<int>(len) : 0;
    if (!sp.left) Pad(out, pad, sp.zero ? T('0') : T(' '));
    out.append(text, len);
    if (sp.left) Pad(out, pad, T(' '));
}

std::wstring Widen(const char* s, size_t n) { return ToWide(s, n, CP_ANSI).str(); }
std::string Narrow(const wchar_t* s, size_t n) { return ToNarrow(std::wstring(s, n).c_str(), CP_ANSI).str(); }

template <class C>
size_t BoundedLength(const C* s, int precision) {
    size_t n = 0;
    const size_t limit = precision >= 0 ? static_cast<size_t>(precision) : SIZE_MAX;
    while (n < limit && s[n]) ++n;
    return n;
}

template <class T>
void AppendString(std::basic_string<T>& out, const Spec& sp, const void* arg, bool wideArg) {
    if (!arg) {
        static const char kNull[] = "(null)";
        std::basic_string<T> t;
        AppendNarrowBytes(t, kNull, sizeof kNull - 1);
        AppendField(out, sp, t.c_str(), t.size());
        return;
    }
    if constexpr (std::is_same_v<T, wchar_t>) {
        if (wideArg) {
            const auto* s = static_cast<const wchar_t*>(arg);
            AppendField(out, sp, s, BoundedLength(s, sp.precision));
        } else {
            const auto* s = static_cast<const char*>(arg);
            const std::wstring w = Widen(s, BoundedLength(s, sp.precision));
            AppendField(out, sp, w.c_str(), w.size());
        }
    } else {
        if (wideArg) {
            const auto* s = static_cast<const wchar_t*>(arg);
            const std::string n = Narrow(s, BoundedLength(s, sp.precision));
            AppendField(out, sp, n.c_str(), n.size());
        } else {
            const auto* s = static_cast<const char*>(arg);
            AppendField(out, sp, s, BoundedLength(s, sp.precision));
        }
    }
}

template <class T>
void AppendChar(std::basic_string<T>& out, const Spec& sp, unsigned value, bool wideArg) {
    T ch;
    if constexpr (std::is_same_v<T, wchar_t>) {
        if (wideArg) {
            ch = static_cast<wchar_t>(value);
        } else {
            const char c = static_cast<char>(value);
            ch = Widen(&c, 1)[0];
        }
    } else {
        if (wideArg) {
            const wchar_t w = static_cast<wchar_t>(value);
            ch = Narrow(&w, 1)[0];
        } else {
            ch = static_cast<char>(value);
        }
    }
    AppendField(out, sp, &ch, 1);
}

std::string NumericSpec(const Spec& sp, const char* length, char conv) {
    std::string s = "%";
    if (sp.left) s += '-';
    if (sp.plus) s += '+';
    if (sp.space) s += ' ';
    if (sp.alt) s += '#';
    if (sp.zero) s += '0';
    if (sp.width > 0) s += std::to_string(sp.width);
    if (sp.precision >= 0) s += '.' + std::to_string(sp.precision);
    s += length;
    s += conv;
    return s;
}

// Lower-case s/c take the format's own width, upper-case the other; h and l/w decide alone.
bool WideArgument(Size size, bool lowerCase, bool wideFormat) {
    if (size == Size::Short) return false;
    if (size == Size::Long || size == Size::Wide) return true;
    return lowerCase == wideFormat;
}

template <class T>
int ReadNumber(const T*& p) {
    long long v = 0;
    while (*p >= T('0') && *p <= T('9')) {
        v = v * 10 + (*p - T('0'));
        if (v > kMaxField) v = kMaxField;
        ++p;
    }
    return static_cast<int>(v);
}

template <class T>
void FormatImpl(std::basic_string<T>& out, const T* fmt, va_list& ap) {
    constexpr bool kWideFormat = std::is_same_v<T, wchar_t>;
    const T* p = fmt;
    while (*p) {
        if (*p != T('%')) {
            const T* start = p;
            while (*p && *p != T('%')) ++p;
            out.append(start, static_cast<size_t>(p - start));
            continue;
        }
        const T* specStart = p++;
        if (*p == T('%')) {
            out += T('%');
            ++p;
            continue;
        }
        Spec sp;
        for (;; ++p) {
            if (*p == T('-')) sp.left = true;
            else if (*p == T('+')) sp.plus = true;
            else if (*p == T(' ')) sp.space = true;
            else if (*p == T('#')) sp.alt = true;
            else if (*p == T('0')) sp.zero = true;
            else break;
        }
        if (*p == T('*')) {
            ++p;
            int w = va_arg(ap, int);
            if (w < 0) {
                sp.left = true;
                w = w == INT32_MIN ? kMaxField : -w;
            }
            sp.width = w > kMaxField ? kMaxField : w;
        } else {
            sp.width = ReadNumber(p);
        }
        if (*p == T('.')) {
            ++p;
            if (*p == T('*')) {
                ++p;
                const int pr = va_arg(ap, int);
                sp.precision = pr < 0 ? -1 : (pr > kMaxField ? kMaxField : pr);
            } else {
                sp.precision = ReadNumber(p);
            }
        }
        // Length modifiers, the device's I64/I32/I included.
        if (*p == T('h')) {
            ++p;
            sp.size = Size::Short;
            if (*p == T('h')) {
                ++p;
                sp.size = Size::Char;
            }
        } else if (*p == T('l')) {
            ++p;
            sp.size = Size::Long;
            if (*p == T('l')) {
                ++p;
                sp.size = Size::LongLong;
            }
        } else if (*p == T('w')) {
            ++p;
            sp.size = Size::Wide;
        } else if (*p == T('L')) {
            ++p;
            sp.size = Size::LongDouble;
        } else if (*p == T('q') || *p == T('j')) {
            ++p;
            sp.size = Size::LongLong;
        } else if (*p == T('z') || *p == T('t')) {
            ++p;
            sp.size = Size::Ptr;
        } else if (*p == T('I')) {
            if (p[1] == T('6') && p[2] == T('4')) {
                p += 3;
                sp.size = Size::Int64;
            } else if (p[1] == T('3') && p[2] == T('2')) {
                p += 3;
                sp.size = Size::Int32;
            } else {
                ++p;
                sp.size = Size::Ptr;
            }
        }
        const T conv = *p;
        if (conv == T(0)) {
            out.append(specStart, static_cast<size_t>(p - specStart));
            break;
        }
        ++p;
        // The "0" flag is ignored with '-' and, for integers, with a precision.
        const bool isInt =
            conv == T('d') || conv == T('i') || conv == T('u') || conv == T('o') || conv == T('x') || conv == T('X');
        if (sp.left || (isInt && sp.precision >= 0)) sp.zero = false;
        switch (conv) {
        case T('d'):
        case T('i'): {
            long long v;
            switch (sp.size) {
            case Size::Char: v = static_cast<signed char>(va_arg(ap, int)); break;
            case Size::Short: v = static_cast<short>(va_arg(ap, int)); break;
            case Size::Long: v = va_arg(ap, long); break;
            case Size::LongLong:
            case Size::Int64: v = va_arg(ap, long long); break;
            case Size::Ptr: v = va_arg(ap, ptrdiff_t); break;
            default: v = va_arg(ap, int); break;
            }
            const std::string s = FormatOne(NumericSpec(sp, "ll", 'd'), v);
            AppendNarrowBytes(out, s.data(), s.size());
            break;
        }
        case T('u'):
        case T('o'):
        case T('x'):
        case T('X'): {
            unsigned long long v;
            switch (sp.size) {
            case Size::Char: v = static_cast<unsigned char>(va_arg(ap, unsigned)); break;
            case Size::Short: v = static_cast<unsigned short>(va_arg(ap, unsigned)); break;
            case Size::Long: v = va_arg(ap, unsigned long); break;
            case Size::LongLong:
            case Size::Int64: v = va_arg(ap, unsigned long long); break;
            case Size::Ptr: v = va_arg(ap, size_t); break;
            default: v = va_arg(ap, unsigned); break;
            }
            const std::string s = FormatOne(NumericSpec(sp, "ll", static_cast<char>(conv)), v);
            AppendNarrowBytes(out, s.data(), s.size());
            break;
        }
        case T('f'):
        case T('F'):
        case T('e'):
        case T('E'):
        case T('g'):
        case T('G'):
        case T('a'):
        case T('A'): {
            std::string s;
            if (sp.size == Size::LongDouble)
                s = FormatOne(NumericSpec(sp, "L", static_cast<char>(conv)), va_arg(ap, long double));
            else s = FormatOne(NumericSpec(sp, "", static_cast<char>(conv)), va_arg(ap, double));
            AppendNarrowBytes(out, s.data(), s.size());
            break;
        }
        case T('p'): {
            const auto v = reinterpret_cast<uintptr_t>(va_arg(ap, void*));
            Spec hex;
            hex.width = static_cast<int>(2 * sizeof(void*));
            hex.zero = true;
            const std::string s = FormatOne(NumericSpec(hex, "ll", 'X'), static_cast<unsigned long long>(v));
            std::basic_string<T> t;
            AppendNarrowBytes(t, s.data(), s.size());
            sp.zero = false;
            AppendField(out, sp, t.c_str(), t.size());
            break;
        }
        case T('s'):
        case T('S'):
            sp.zero = false;
            AppendString(out, sp, va_arg(ap, const void*), WideArgument(sp.size, conv == T('s'), kWideFormat));
            break;
        case T('c'):
        case T('C'):
            sp.zero = false;
            AppendChar(out, sp, va_arg(ap, unsigned), WideArgument(sp.size, conv == T('c'), kWideFormat));
            break;
        case T('n'):
            // Writing through an argument pointer is never done; the pointer is skipped.
            (void)va_arg(ap, void*);
            break;
        default:
            // Unknown conversion: shown as written, no argument taken.
            out.append(specStart, static_cast<size_t>(p - specStart));
            break;
        }
    }
}

template <class T>
void FormatAppend(std::basic_string<T>& out, const T* fmt, va_list args) {
    if (!fmt) return;
    va_list ap;
    va_copy(ap, args);
    FormatImpl(out, fmt, ap);
    va_end(ap);
}

} // namespace

void FormatAppendV(std::wstring& out, const wchar_t* fmt, va_list args) { FormatAppend(out, fmt, args); }
void FormatAppendV(std::string& out, const char* fmt, va_list args) { FormatAppend(out, fmt, args); }

CZulString FormatStringV(const wchar_t* fmt, va_list args) {
    std::wstring out;
    FormatAppendV(out, fmt, args);
    return CZulString(std::move(out));
}

CZulStringA FormatStringV(const char* fmt, va_list args) {
    std::string out;
    FormatAppendV(out, fmt, args);
    return CZulStringA(std::move(out));
}

CZulString FormatString(const wchar_t* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    CZulString s = FormatStringV(fmt, args);
    va_end(args);
    return s;
}

CZulStringA FormatString(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    CZulStringA s = FormatStringV(fmt, args);
    va_end(args);
    return s;
}

} // namespace zul_text
