// printf-style formatting with the device's rules, for wide and narrow formats.
//
// In a wide format "%s" and "%c" take wide arguments and "%S"/"%C" narrow ones; in a
// narrow format the other way round. "%ls"/"%ws"/"%lc" are always wide, "%hs"/"%hc"
// always narrow. Integer sizes: "hh", "h", "l" (host long), "ll", "I64", "I32", "I"
// (pointer size), "z", "j", "t". Conversions: d i u o x X c s S f F e E g G a A p %%.
// A null string prints "(null)". Numbers always use the C locale ('.' decimal point).
// Narrow text is in the ANSI page when it meets wide text.
#pragma once

#include <cstdarg>
#include <string>

#include "baseutil/zul_string.h"

namespace zul_text {

// Appends the formatted text to `out`; `args` is not consumed (the caller still ends it).
void FormatAppendV(std::wstring& out, const wchar_t* fmt, va_list args);
void FormatAppendV(std::string& out, const char* fmt, va_list args);

// Returns the formatted text.
CZulString FormatString(const wchar_t* fmt, ...);
CZulStringA FormatString(const char* fmt, ...);
// String objects may be passed for "%s"; their text is handed on.
template <class... A>
CZulString FormatString(const wchar_t* fmt, const A&... args) {
    CZulString s;
    s.Format(fmt, args...);
    return s;
}
template <class... A>
CZulStringA FormatString(const char* fmt, const A&... args) {
    CZulStringA s;
    s.Format(fmt, args...);
    return s;
}
CZulString FormatStringV(const wchar_t* fmt, va_list args);
CZulStringA FormatStringV(const char* fmt, va_list args);

} // namespace zul_text
