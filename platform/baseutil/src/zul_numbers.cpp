// Number texts: strict parsing, locale-free output, rounding and name numbering.
#include "baseutil/zul_numbers.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "baseutil/zul_format.h"

namespace zul_util {

namespace {

// Copies the trimmed text as ASCII; false when it holds anything else.
template <class C>
bool TrimmedAscii(const C* text, std::string& out) {
    out.clear();
    if (!text) return false;
    std::basic_string_view<C> s(text);
    while (!s.empty() && zul_text::IsSpaceChar(s.front())) s.remove_prefix(1);
    while (!s.empty() && zul_text::IsSpaceChar(s.back())) s.remove_suffix(1);
    if (s.empty()) return false;
    for (C c : s) {
        const auto u = static_cast<uint32_t>(static_cast<std::make_unsigned_t<C>>(c));
        if (u == 0 || u > 0x7E) return false;
        out += static_cast<char>(u);
    }
    return true;
}

// Sign and digits only; `negative` reports a '-'.
bool ParseDigits(const std::string& s, bool& negative, uint64_t& magnitude) {
    size_t i = 0;
    negative = false;
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        ++i;
    }
    if (i == s.size()) return false;
    const auto r = std::from_chars(s.data() + i, s.data() + s.size(), magnitude, 10);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

template <class C>
bool ParseInt64(const C* text, int64_t& value) {
    std::string s;
    bool negative;
    uint64_t m;
    if (!TrimmedAscii(text, s) || !ParseDigits(s, negative, m)) return false;
    if (negative) {
        if (m > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1) return false;
        value = m == 0 ? 0 : static_cast<int64_t>(0 - m);
    } else {
        if (m > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
        value = static_cast<int64_t>(m);
    }
    return true;
}

template <class C>
bool ParseUInt64(const C* text, uint64_t& value) {
    std::string s;
    bool negative;
    uint64_t m;
    if (!TrimmedAscii(text, s) || !ParseDigits(s, negative, m)) return false;
    if (negative) return false;
    value = m;
    return true;
}

template <class C>
bool ParseInt(const C* text, int& value) {
    int64_t v;
    if (!ParseInt64(text, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(v);
    return true;
}

template <class C>
bool ParseUInt(const C* text, unsigned& value) {
    uint64_t v;
    if (!ParseUInt64(text, v) || v > std::numeric_limits<unsigned>::max()) return false;
    value = static_cast<unsigned>(v);
    return true;
}

// [sign] digits [. digits] [e|E [sign] digits], at least one mantissa digit.
bool IsDecimalText(const std::string& s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t exp = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            ++i;
            ++exp;
        }
        if (exp == 0) return false;
    }
    return i == s.size();
}

template <class C>
bool ParseDouble(const C* text, double& value) {
    std::string s;
    if (!TrimmedAscii(text, s) || !IsDecimalText(s)) return false;
    // from_chars does not take a leading '+'.
    const char* first = s.data() + (s[0] == '+' ? 1 : 0);
    double v = 0;
    const auto r = std::from_chars(first, s.data() + s.size(), v, std::chars_format::general);
    if (r.ptr != s.data() + s.size()) return false;
    if (r.ec == std::errc::result_out_of_range) {
        // Underflow to a subnormal or zero is a number; overflow is not.
        errno = 0;
        v = std::strtod(first, nullptr);
        if (!std::isfinite(v)) return false;
    } else if (r.ec != std::errc()) {
        return false;
    }
    value = v;
    return true;
}

CZulString Ascii(const char* s, size_t n) {
    std::wstring w(n, L'\0');
    for (size_t i = 0; i < n; ++i) w[i] = static_cast<wchar_t>(s[i]);
    return CZulString(std::move(w));
}

} // namespace

bool StrToInt(const wchar_t* text, int* value) {
    int v;
    if (!value || !ParseInt(text, v)) return false;
    *value = v;
    return true;
}
bool StrToInt(const wchar_t* text, int& value) { return ParseInt(text, value); }
bool StrToInt(const char* text, int* value) {
    int v;
    if (!value || !ParseInt(text, v)) return false;
    *value = v;
    return true;
}
bool StrToInt(const char* text, int& value) { return ParseInt(text, value); }
bool StrToInt64(const wchar_t* text, int64_t& value) { return ParseInt64(text, value); }
bool StrToUInt(const wchar_t* text, unsigned* value) {
    unsigned v;
    if (!value || !ParseUInt(text, v)) return false;
    *value = v;
    return true;
}
bool StrToUInt(const wchar_t* text, unsigned& value) { return ParseUInt(text, value); }
bool StrToUInt(const char* text, unsigned* value) {
    unsigned v;
    if (!value || !ParseUInt(text, v)) return false;
    *value = v;
    return true;
}
bool StrToUInt(const char* text, unsigned& value) { return ParseUInt(text, value); }
bool StrToUInt64(const wchar_t* text, uint64_t& value) { return ParseUInt64(text, value); }
bool StrToDouble(const wchar_t* text, double* value) {
    double v;
    if (!value || !ParseDouble(text, v)) return false;
    *value = v;
    return true;
}
bool StrToDouble(const wchar_t* text, double& value) { return ParseDouble(text, value); }
bool StrToDouble(const char* text, double* value) {
    double v;
    if (!value || !ParseDouble(text, v)) return false;
    *value = v;
    return true;
}
bool StrToDouble(const char* text, double& value) { return ParseDouble(text, value); }

CZulString IntToStr(int value) { return Int64ToStr(value); }
CZulString UIntToStr(unsigned value) { return UInt64ToStr(value); }

CZulString Int64ToStr(int64_t value) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return Ascii(buf, static_cast<size_t>(r.ptr - buf));
}

CZulString UInt64ToStr(uint64_t value) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return Ascii(buf, static_cast<size_t>(r.ptr - buf));
}

// "-0" and "-0.000" read as a sign on nothing; they are shown without it.
static CZulString WithoutNegativeZero(CZulString text) {
    if (text.GetLength() > 1 && text[0] == L'-' && text.Mid(1).SpanIncluding(L"0.").GetLength() == text.GetLength() - 1)
        text.Delete(0);
    return text;
}

CZulString DoubleToStr(double value) {
    if (value == 0) return CZulString(L"0");
    if (std::isnan(value)) return CZulString(L"nan");
    if (std::isinf(value)) return CZulString(value < 0 ? L"-inf" : L"inf");
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return Ascii(buf, static_cast<size_t>(r.ptr - buf));
}

CZulString DoubleToStr(double value, int decimals) {
    if (decimals < 0) return DoubleToStr(value);
    return WithoutNegativeZero(zul_text::FormatString(L"%.*f", decimals, value));
}

CZulString NumberToDisplayStr(double value, int decimals, int keepTrailingZeros) {
    CZulString s = DoubleToStr(value, decimals < 0 ? 0 : decimals);
    if (!keepTrailingZeros && s.Find(L'.') >= 0 && std::isfinite(value)) {
        s.TrimRight(L'0');
        s.TrimRight(L'.');
    }
    return s;
}

double Round(double value, int decimals) {
    if (!std::isfinite(value) || value == 0) return value;
    // 15 significant digits: "d.dddddddddddddde+XX".
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    std::string digits;
    digits += buf[0];
    digits.append(buf + 2, 14);
    const int exp10 = std::atoi(buf + 17);
    // Digits kept: those down to 10^-decimals.
    const long long keep = static_cast<long long>(exp10) + 1 + decimals;
    if (keep >= 15) return value;
    const double sign = value < 0 ? -1.0 : 1.0;
    if (keep < 0) return 0.0;
    std::string kept = digits.substr(0, static_cast<size_t>(keep));
    int scale = exp10 + 1; // value = 0.<kept> * 10^scale
    if (digits[static_cast<size_t>(keep)] >= '5') {
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[static_cast<size_t>(i)] == '9') kept[static_cast<size_t>(i--)] = '0';
        if (i >= 0) ++kept[static_cast<size_t>(i)];
        else {
            kept.insert(kept.begin(), '1');
            ++scale;
        }
    }
    if (kept.empty()) return 0.0;
    const std::string text = "0." + kept + "e" + std::to_string(scale);
    double r = 0;
    std::from_chars(text.data(), text.data() + text.size(), r);
    return sign * r;
}

bool IncrementName(CZulString& name, int step) {
    const std::wstring& s = name.str();
    size_t start = s.size();
    while (start > 0 && s[start - 1] >= L'0' && s[start - 1] <= L'9') --start;
    std::string number;
    for (size_t i = start; i < s.size(); ++i) number += static_cast<char>(s[i]);
    const size_t width = number.size();
    const bool padded = width > 1 && number[0] == '0';
    if (number.empty()) number = "0";

    // Decimal arithmetic on the digit text, so long numbers never overflow.
    std::string result;
    if (step >= 0) {
        std::string add = std::to_string(step);
        int carry = 0;
        for (size_t i = 0; i < std::max(number.size(), add.size()) || carry; ++i) {
            int d = carry;
            if (i < number.size()) d += number[number.size() - 1 - i] - '0';
            if (i < add.size()) d += add[add.size() - 1 - i] - '0';
            result.insert(result.begin(), static_cast<char>('0' + d % 10));
            carry = d / 10;
        }
    } else {
        const std::string sub = std::to_string(-static_cast<long long>(step));
        const std::string a = number.substr(std::min(number.find_first_not_of('0'), number.size()));
        if (a.size() < sub.size() || (a.size() == sub.size() && a < sub)) return false;
        int borrow = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            int d = (a[a.size() - 1 - i] - '0') - borrow;
            if (i < sub.size()) d -= sub[sub.size() - 1 - i] - '0';
            borrow = d < 0 ? 1 : 0;
            if (d < 0) d += 10;
            result.insert(result.begin(), static_cast<char>('0' + d));
        }
    }
    const size_t nz = result.find_first_not_of('0');
    result = nz == std::string::npos ? "0" : result.substr(nz);
    if (padded && result.size() < width) result.insert(0, width - result.size(), '0');
    name = CZulString(s.substr(0, start)) + Ascii(result.data(), result.size());
    return true;
}

CZulString NormalizeNumberText(const CZulString& text, int /*kind*/) {
    std::wstring s = text.str();
    for (wchar_t& c : s) {
        if (c >= 0xFF01 && c <= 0xFF5E) c = static_cast<wchar_t>(c - 0xFF01 + 0x21); // full-width ASCII
        else if (c == 0x2212 || c == 0x2013 || c == 0x2012) c = L'-';
        else if (c == 0x00A0 || c == 0x2007 || c == 0x202F || c == 0x3000) c = L' ';
    }
    CZulString r(std::move(s));
    r.Trim();
    return r;
}

} // namespace zul_util
