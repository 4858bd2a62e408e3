// Calculator engine: numbers as text, feet-and-inch literals, the memory register and the
// state handed between the calculator screens.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "baseutil/zul_trace.h"
#include "corekit/zul_units.h"
#include "uikit/calculatorlogic.h"

using zul_text::CZulString;
using Number = CCalculatorLogic::Number;

namespace {
constexpr const char* kSource = "CalculatorLogic";

// Significant digits without trailing zeros (empty for 0) and the exponent of the first
// one: value = 0.d1d2... is never used, value = d1.d2d3... times 10 to the power exp.
struct TDigits {
    bool negative = false;
    std::string digits;
    int exp = 0;
};

TDigits Decompose(const Number& v) {
    TDigits d;
    if (v == 0) return d;
    const std::string s = v.str(0, std::ios_base::scientific);
    size_t i = 0;
    if (s[i] == '-') {
        d.negative = true;
        ++i;
    }
    const size_t e = s.find('e', i);
    for (size_t k = i; k < e; ++k)
        if (s[k] >= '0' && s[k] <= '9') d.digits.push_back(s[k]);
    d.exp = std::stoi(s.substr(e + 1));
    const size_t lead = d.digits.find_first_not_of('0');
    if (lead == std::string::npos) return TDigits{};
    d.digits.erase(0, lead);
    d.exp -= static_cast<int>(lead);
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
    return d;
}

Number PowerOfTen(int n) { return Number("1e" + std::to_string(n)); }

// Half away from zero to `decimals` digits after the point: the rounding of the library's
// text output.
Number RoundHalfUp(const Number& v, int decimals) {
    const Number scale = PowerOfTen(decimals);
    Number r = floor(abs(v) * scale + Number("0.5")) / scale;
    return v < 0 ? Number(-r) : r;
}

// Fixed-point text with exactly `decimals` digits after the point (none for 0 or less).
std::string FixedText(const Number& value, int decimals) {
    const int n = std::max(decimals, 0);
    const TDigits d = Decompose(RoundHalfUp(value, n));
    // The digits of the whole number value times 10^n.
    std::string whole;
    if (!d.digits.empty()) {
        const int length = d.exp + n + 1;
        whole = d.digits.substr(0, static_cast<size_t>(std::max(length, 0)));
        if (static_cast<int>(whole.size()) < length) whole.append(static_cast<size_t>(length) - whole.size(), '0');
    }
    if (static_cast<int>(whole.size()) < n + 1) whole.insert(0, static_cast<size_t>(n + 1) - whole.size(), '0');
    std::string out = d.negative ? "-" : "";
    out += whole.substr(0, whole.size() - static_cast<size_t>(n));
    if (n > 0) out += "." + whole.substr(whole.size() - static_cast<size_t>(n));
    return out;
}

// Exponent text "d.ddd" + "E+x"/"E-x" with `decimals` digits in the mantissa.
std::string ExponentText(const Number& value, int decimals) {
    TDigits d = Decompose(CCalculatorLogic::Places(value, decimals));
    if (d.digits.empty()) d.digits = "0";
    d.digits.resize(static_cast<size_t>(decimals) + 1, '0');
    std::string out = d.negative ? "-" : "";
    out += d.digits.substr(0, 1);
    if (decimals > 0) out += "." + d.digits.substr(1);
    out += d.exp < 0 ? "E-" : "E+";
    out += std::to_string(std::abs(d.exp));
    return out;
}

CZulString Widen(const std::string& s) { return CZulString(std::wstring(s.begin(), s.end())); }

void RemoveTrailingZeros(std::string& mantissa) {
    if (mantissa.find('.') == std::string::npos) return;
    mantissa.erase(mantissa.find_last_not_of('0') + 1);
    if (!mantissa.empty() && mantissa.back() == '.') mantissa.pop_back();
}

// The library's default precision: the larger of 30 and the digits of both operands.
int DefaultPlaces(const Number& a, const Number& b) {
    return std::max({30, static_cast<int>(Decompose(a).digits.size()), static_cast<int>(Decompose(b).digits.size())});
}

// A plain decimal: optional sign, digits with at most one point, optional exponent.
bool IsPlainDecimal(const std::string& s) {
    size_t i = 0, mantissaDigits = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    bool point = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9') ++mantissaDigits;
        else if (s[i] == '.' && !point) point = true;
        else break;
    }
    if (mantissaDigits == 0) return false;
    if (i == s.size()) return true;
    if (s[i] != 'e' && s[i] != 'E') return false;
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exponentDigits = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) ++exponentDigits;
    // An exponent beyond any value the engine can hold is not a number it can read.
    return i == s.size() && exponentDigits > 0 && exponentDigits <= 6;
}
} // namespace

Number CCalculatorLogic::Places(const Number& value, int places) {
    if (value == 0) return value;
    return RoundHalfUp(value, places - Decompose(value).exp);
}

void CCalculatorLogic::SetError(CZulString& error, const CZulString& message) {
    if (error.IsEmpty()) error = message;
}

void CCalculatorLogic::SetSyntaxError(CZulString& error) { SetError(error, L"ERR: Syntax"); }

CZulString CCalculatorLogic::FormatNumber(const Number& value) const {
    if (displayMode == 2) {
        CZulString out;
        return FormatFeetInches(out, ToDouble(value), 12);
    }
    Number v = value;
    bool exponentForm = false;
    int g = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const int e = v == 0 ? 1 : Decompose(v).exp + 1;
        const bool small = displayMode == 1 && e < -5;
        exponentForm = e > m_digits || small;
        int decimals;
        if (exponentForm) {
            g = 1 + (e == 0 ? 0 : static_cast<int>(std::to_string(std::abs(e)).size()));
            decimals = m_digits - e - g;
        } else {
            g = 0;
            decimals = e > 0 ? m_digits - e : m_digits - 1;
        }
        v = RoundToDecimals(v, decimals);
        if (!exponentForm && pass == 1) return Widen([&] {
            std::string s = FixedText(v, decimals);
            RemoveTrailingZeros(s);
            return s;
        }());
    }
    std::string s = ExponentText(v, std::max(m_digits - g, 0));
    const size_t e = s.find('E');
    std::string mantissa = s.substr(0, e), exponent = s.substr(e + 1);
    if (!exponent.empty() && exponent[0] == '+') exponent.erase(0, 1);
    RemoveTrailingZeros(mantissa);
    return Widen(mantissa + "E" + exponent);
}

Number CCalculatorLogic::RoundToDecimals(const Number& value, int decimals) {
    const Number s = PowerOfTen(decimals);
    const Number r = abs(value) * s;
    Number i = floor(r);
    const Number f = r - i;
    if (f > Number("0.5") || (f == Number("0.5") && fmod(i, Number(2)) == 1)) i += 1;
    const Number result = i / s;
    return value < 0 ? Number(-result) : result;
}

CZulString CCalculatorLogic::ToText(const Number& value) { return Widen(ExponentText(value, 30)); }

double CCalculatorLogic::ToDouble(const Number& value) {
    const std::string s = ExponentText(value, 20);
    if (s.empty()) return 0.0;
    double d = 0.0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    if (ec == std::errc::result_out_of_range) return value < 0 ? -HUGE_VAL : HUGE_VAL;
    return d;
}

Number CCalculatorLogic::ParsePlainNumber(const CZulString& text) {
    CZulString trimmed(text);
    trimmed.Trim();
    std::string narrow;
    for (int i = 0; i < trimmed.GetLength() && narrow.size() < 49; ++i) {
        const wchar_t c = trimmed[i];
        narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    if (!IsPlainDecimal(narrow)) {
        zul_LogW(1, L"calculator: \"%s\" is not a number, read as 0", trimmed.c_str());
        return Number(0);
    }
    return Number(narrow);
}

bool CCalculatorLogic::IsDigitOrPoint(wchar_t c) { return (c >= L'0' && c <= L'9') || c == L'.'; }

bool CCalculatorLogic::ParseNumberToken(const CZulString& token, Number& value, CZulString& error) const {
    if (token.FindOneOf((CZulString(L"'\"") + kFractionBar).c_str()) >= 0) return ParseFeetInches(token, value, error);
    value = ParsePlainNumber(token);
    return true;
}

bool CCalculatorLogic::ParseFeetInches(const CZulString& literal, Number& value, CZulString& error) const {
    struct TPart {
        std::wstring buffer;
        bool point = false, digit = false;
        bool Append(wchar_t c) {
            if (c == L'.') {
                if (point) return false;
                point = true;
            } else {
                digit = true;
            }
            buffer.push_back(c);
            return true;
        }
        // Closes the part into `target`; a lone point is no number.
        bool Flush(Number& target) {
            if (point && !digit) return false;
            target = buffer.empty() ? Number(0) : ParsePlainNumber(CZulString(buffer));
            *this = TPart{};
            return true;
        }
        bool WholeNumber() const { return digit && !point; }
    };
    const auto fail = [&] {
        value = 0;
        SetSyntaxError(error);
        return false;
    };

    Number feet = 0, inches = 0, numerator = 0, denominator = 0;
    bool negative = false;
    int state = 0;
    TPart part;
    const std::wstring& s = literal.str();
    size_t i = 0;
    if (!s.empty() && s[0] == L'-') {
        negative = true;
        i = 1;
    }
    for (; i < s.size(); ++i) {
        const wchar_t c = s[i];
        if (state == 4) {
            ZUL_ASSERT_FAILED(kSource);
            return fail();
        }
        if (IsDigitOrPoint(c)) {
            if (!part.Append(c)) return fail();
        } else if (c == L'\'' && state == 0) {
            if (!part.Flush(feet)) return fail();
            state = 1;
        } else if (c == L'"' && (state == 0 || state == 1)) {
            if (!part.Flush(inches)) return fail();
            state = 2;
        } else if (c == kFractionBar && state <= 2) {
            if (!part.WholeNumber() || !part.Flush(numerator)) return fail();
            state = 3;
        } else if (c == L'"' && state == 3) {
            // A zero denominator is no fraction: refused rather than silently left out.
            if (!part.WholeNumber() || !part.Flush(denominator) || denominator == 0) return fail();
            state = 4;
        } else {
            return fail();
        }
    }
    switch (state) {
    case 0: return fail();
    case 1:
        if (!part.Flush(inches)) return fail();
        break;
    case 2:
        if (part.digit || part.point) return fail();
        break;
    case 3:
        if (!part.WholeNumber() || !part.Flush(denominator) || denominator == 0) return fail();
        break;
    default: break;
    }
    Number inchTotal = inches;
    if (denominator != 0) inchTotal += Places(numerator / denominator, DefaultPlaces(numerator, denominator));
    Number result = feet + Places(inchTotal / 12, DefaultPlaces(inchTotal, Number(12)));
    value = negative ? Number(-result) : result;
    return true;
}

void CCalculatorLogic::TypeValue(const Number& value) {
    const CZulString text = FromDisplayText(FormatNumber(value));
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t c = text[i];
        if (i == 0 && c == L'-') {
            AddKey(L'T');
        } else if (c == kFractionBar) {
            AddFraction(text.Mid(i));
            break;
        } else {
            if (c == L' ') ZUL_ASSERT_FAILED(kSource);
            AddKey(c);
        }
    }
}

CZulString CCalculatorLogic::SetValue(const CZulString& text) {
    Clear();
    if (!text.IsEmpty()) {
        Number v;
        CZulString error;
        if (ParseNumberToken(FromDisplayText(text), v, error) && error.IsEmpty()) TypeValue(v);
        else ZUL_ASSERT_FAILED(kSource);
    }
    return ToDisplayText(m_expression);
}

void CCalculatorLogic::MemoryClear() { m_memory = 0; }

void CCalculatorLogic::MemoryStore(const CZulString& text) {
    if (!m_error.IsEmpty()) return;
    Number v;
    CZulString error;
    if (ParseNumberToken(FromDisplayText(text), v, error) && error.IsEmpty()) m_memory = v;
    else ZUL_ASSERT_FAILED(kSource);
}

void CCalculatorLogic::MemoryAdd(const CZulString& text) {
    if (!m_error.IsEmpty()) return;
    Number v;
    CZulString error;
    if (ParseNumberToken(FromDisplayText(text), v, error) && error.IsEmpty()) m_memory += v;
    else ZUL_ASSERT_FAILED(kSource);
}

CZulString CCalculatorLogic::MemoryRecall() {
    if (!m_error.IsEmpty()) return m_error;
    if (CanStartOperand()) TypeValue(m_memory);
    return ToDisplayText(m_expression);
}

void CCalculatorLogic::GetState(CZulString& codes, CZulString& memoryText) const {
    codes = m_expression;
    memoryText = ToText(m_memory);
}

CZulString CCalculatorLogic::SetState(const CZulString& codes, const CZulString& memoryText) {
    m_expression = codes;
    Number v;
    CZulString error;
    if (ParseNumberToken(FromDisplayText(memoryText), v, error) && error.IsEmpty()) m_memory = v;
    else ZUL_ASSERT_FAILED(kSource);
    m_error.Empty();
    return ToDisplayText(m_expression);
}
