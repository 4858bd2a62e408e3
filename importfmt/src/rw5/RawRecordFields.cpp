#include "rw5/RawRecordFields.h"

#include <charconv>
#include <string>

#include "xchglib/ieUtils/IEUtils.h"

namespace importfmt {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f'; }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

} // namespace

bool ScanDouble(const CZulString& text, int start, double& value, int& end) {
    const int n = text.GetLength();
    int i = start < 0 ? 0 : start;
    while (i < n && IsBlank(text[i])) ++i;
    std::string number;
    if (i < n && (text[i] == L'+' || text[i] == L'-')) {
        if (text[i] == L'-') number.push_back('-');
        ++i;
    }
    int digits = 0;
    for (; i < n && IsDigit(text[i]); ++i, ++digits) number.push_back(static_cast<char>(text[i]));
    if (i < n && text[i] == L'.') {
        number.push_back('.');
        for (++i; i < n && IsDigit(text[i]); ++i, ++digits) number.push_back(static_cast<char>(text[i]));
    }
    if (digits == 0) return false;
    // An exponent counts only with digits after it.
    if (i < n && (text[i] == L'e' || text[i] == L'E')) {
        int j = i + 1;
        std::string exponent = "e";
        if (j < n && (text[j] == L'+' || text[j] == L'-')) exponent.push_back(static_cast<char>(text[j++]));
        if (j < n && IsDigit(text[j])) {
            for (; j < n && IsDigit(text[j]); ++j) exponent.push_back(static_cast<char>(text[j]));
            number += exponent;
            i = j;
        }
    }
    double read = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), read);
    // Out of range reads as the C library does: the largest magnitude or zero.
    if (result.ec == std::errc::result_out_of_range)
        read = number.find("e-") != std::string::npos
                   ? 0.0
                   : (number[0] == '-' ? -kIEUndefinedValue : kIEUndefinedValue);
    else if (result.ec != std::errc())
        return false;
    value = read;
    end = i;
    return true;
}

} // namespace importfmt
