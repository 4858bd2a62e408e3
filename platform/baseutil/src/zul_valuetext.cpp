#include "baseutil/zul_valuetext.h"

#include <cwctype>
#include <string_view>

#include "baseutil/zul_numbers.h"

namespace {
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Reads exactly `count` digits at `pos`.
bool Digits(std::wstring_view s, size_t pos, size_t count, int& value) {
    if (pos + count > s.size()) return false;
    value = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        if (!IsDigit(s[i])) return false;
        value = value * 10 + (s[i] - L'0');
    }
    return true;
}

bool IsDate(std::wstring_view s) {
    int y = 0, m = 0, d = 0;
    if (s.size() != 10 || s[4] != L'-' || s[7] != L'-') return false;
    if (!Digits(s, 0, 4, y) || !Digits(s, 5, 2, m) || !Digits(s, 8, 2, d)) return false;
    if (m < 1 || m > 12 || d < 1) return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= days[m - 1] + (m == 2 && leap ? 1 : 0);
}

bool IsTime(std::wstring_view s) {
    int h = 0, mi = 0, se = 0;
    if (s.size() != 5 && s.size() != 8) return false;
    if (s[2] != L':' || !Digits(s, 0, 2, h) || !Digits(s, 3, 2, mi)) return false;
    if (s.size() == 8 && (s[5] != L':' || !Digits(s, 6, 2, se))) return false;
    return h < 24 && mi < 60 && se < 60;
}

bool EqualsNoCase(std::wstring_view s, std::wstring_view word) {
    if (s.size() != word.size()) return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (std::towlower(static_cast<wint_t>(s[i])) != static_cast<wint_t>(word[i])) return false;
    return true;
}
} // namespace

int zul_ClassifyValueText(const wchar_t* text) {
    std::wstring_view s = text ? std::wstring_view(text) : std::wstring_view();
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    if (s.empty()) return 3;
    size_t first = (s[0] == L'+' || s[0] == L'-') ? 1 : 0;
    if (first < s.size()) {
        bool digits = true;
        for (size_t i = first; i < s.size() && digits; ++i) digits = IsDigit(s[i]);
        if (digits) return 1;
    }
    double number = 0;
    if (zul_util::StrToDouble(std::wstring(s).c_str(), number)) return 2;
    if (IsDate(s)) return 4;
    if (s.size() > 11 && s[10] == L' ' && IsDate(s.substr(0, 10)) && IsTime(s.substr(11))) return 5;
    if (EqualsNoCase(s, L"true") || EqualsNoCase(s, L"false")) return 6;
    return 0;
}
