// Numbers to and from text, always with '.' as the decimal point, whatever the locale.
//
// Parsing takes the whole text (blanks around it allowed): "12abc" is no number. The out
// value is only written on success, so callers can preset their default.
#pragma once

#include <cstdint>

#include "baseutil/zul_string.h"

namespace zul_util {

using zul_text::CZulString;

// Signed 32-bit decimal with optional sign; false on no digits, junk or overflow.
bool StrToInt(const wchar_t* text, int* value);
bool StrToInt(const wchar_t* text, int& value);
bool StrToInt(const char* text, int* value);
bool StrToInt(const char* text, int& value);
bool StrToInt64(const wchar_t* text, int64_t& value);
// Unsigned 32-bit decimal, optional '+'; a '-' sign fails.
bool StrToUInt(const wchar_t* text, unsigned* value);
bool StrToUInt(const wchar_t* text, unsigned& value);
bool StrToUInt(const char* text, unsigned* value);
bool StrToUInt(const char* text, unsigned& value);
bool StrToUInt64(const wchar_t* text, uint64_t& value);
// Decimal number: sign, digits with an optional '.', optional exponent. "nan", "inf",
// hexadecimal and out-of-range texts fail.
bool StrToDouble(const wchar_t* text, double* value);
bool StrToDouble(const wchar_t* text, double& value);
bool StrToDouble(const char* text, double* value);
bool StrToDouble(const char* text, double& value);

CZulString IntToStr(int value);
CZulString UIntToStr(unsigned value);
CZulString Int64ToStr(int64_t value);
CZulString UInt64ToStr(uint64_t value);
// The shortest text that reads back to the same double ("0.1", "1e+20").
CZulString DoubleToStr(double value);
// Exactly `decimals` decimals (rounded); a negative count gives the shortest text.
CZulString DoubleToStr(double value, int decimals);
// `decimals` decimals, trailing zeros (and a bare '.') removed unless `keepTrailingZeros`.
CZulString NumberToDisplayStr(double value, int decimals, int keepTrailingZeros);

// Rounds to `decimals` decimals (negative: tens, hundreds...), halves away from zero,
// judged on the value's 15 significant decimal digits so 2.675 rounds to 2.68.
double Round(double value, int decimals);

// Raises the trailing number of a name by `step`, keeping its zero padding:
// "PT009" -> "PT010", "A9" -> "A10", "7" -> "8"; a name without a trailing number gets
// one ("A" -> "A1", "" -> "1"). False, name unchanged, when the number would drop below 0.
bool IncrementName(CZulString& name, int step = 1);

// True when the list holds the text (exact comparison).
template <class List>
bool IsInList(const CZulString& text, const List& list) {
    for (const auto& item : list)
        if (text == item) return true;
    return false;
}

// Tidies a typed number for parsing: trims blanks and maps the look-alikes a keyboard or
// a paste brings (full-width digits and signs, U+2212 minus, no-break space) to ASCII.
CZulString NormalizeNumberText(const CZulString& text, int kind = 0);

} // namespace zul_util
