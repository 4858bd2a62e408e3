#include "baseutil/zul_unittext.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace zul_util {

namespace {

constexpr wchar_t kDegreeSign = L'\u00B0';
constexpr const wchar_t* kDegreeText = L"\u00B0";

int64_t Pow10(int n) {
    int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// Splits |packed| into whole degrees and `fieldDecimals` digits below them, as
// they would be written; false when the scaled value does not fit 64 bits.
bool SplitPacked(double packed, int fieldDecimals, int64_t& whole, int64_t& fraction) {
    const double scaled = std::fabs(packed) * static_cast<double>(Pow10(fieldDecimals));
    if (!std::isfinite(scaled) || scaled >= 9.0e18) return false;
    const int64_t n = std::llround(scaled);
    whole = n / Pow10(fieldDecimals);
    fraction = n % Pow10(fieldDecimals);
    return true;
}

CZulString Plain(double value, int decimals) {
    CZulString s;
    s.Format(L"%.*lf", decimals, value);
    return s;
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Unsigned decimal number "ddd", "ddd.ddd" or ".ddd"; nothing else.
bool ReadUnsigned(const CZulString& text, double& value) {
    if (text.IsEmpty()) return false;
    double v = 0.0, scale = 0.0;
    int digits = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t c = text[i];
        if (IsDigit(c)) {
            ++digits;
            if (scale == 0.0) {
                v = v * 10.0 + (c - L'0');
            } else {
                v += (c - L'0') * scale;
                scale /= 10.0;
            }
        } else if (c == L'.' && scale == 0.0) {
            scale = 0.1;
        } else {
            return false;
        }
    }
    if (digits == 0) return false;
    value = v;
    return true;
}

bool IsFieldMark(wchar_t c) { return c == kDegreeSign || c == L'\'' || c == L'"' || c == L' ' || c == L':'; }

// Fields of a text with marks; a mark at the end is allowed, two marks in a row are one.
std::vector<CZulString> Fields(const CZulString& text) {
    std::vector<CZulString> out;
    CZulString cur;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (IsFieldMark(text[i])) {
            if (!cur.IsEmpty()) out.push_back(cur);
            cur.Empty();
        } else {
            cur += text[i];
        }
    }
    if (!cur.IsEmpty()) out.push_back(cur);
    return out;
}

bool HasFieldMark(const CZulString& text) {
    for (int i = 0; i < text.GetLength(); ++i)
        if (IsFieldMark(text[i])) return true;
    return false;
}

// Packed number read digit by digit, so 12.30 means 30 minutes exactly.
bool ReadPacked(const CZulString& text, bool withSeconds, double& degrees) {
    const int dot = text.Find(L'.');
    const CZulString wholeText = dot < 0 ? text : text.Left(dot);
    CZulString frac = dot < 0 ? CZulString() : text.Mid(dot + 1);
    if (wholeText.IsEmpty() && frac.IsEmpty()) return false;
    for (int i = 0; i < wholeText.GetLength(); ++i)
        if (!IsDigit(wholeText[i])) return false;
    for (int i = 0; i < frac.GetLength(); ++i)
        if (!IsDigit(frac[i])) return false;
    double whole = 0.0;
    if (!wholeText.IsEmpty() && !ReadUnsigned(wholeText, whole)) return false;
    const int fieldDigits = withSeconds ? 4 : 2;
    while (frac.GetLength() < fieldDigits) frac += L'0';
    double minutes = 0.0, seconds = 0.0;
    if (withSeconds) {
        ReadUnsigned(frac.Left(2), minutes);
        CZulString s = frac.Mid(2, 2);
        if (frac.GetLength() > 4) s += L"." + frac.Mid(4);
        ReadUnsigned(s, seconds);
    } else {
        CZulString m = frac.Left(2);
        if (frac.GetLength() > 2) m += L"." + frac.Mid(2);
        ReadUnsigned(m, minutes);
    }
    if (minutes >= 60.0 || seconds >= 60.0) return false;
    degrees = whole + minutes / 60.0 + seconds / 3600.0;
    return true;
}

bool ReadMarked(const CZulString& text, bool withSeconds, double& degrees) {
    const std::vector<CZulString> f = Fields(text);
    const size_t maxFields = withSeconds ? 3 : 2;
    if (f.empty() || f.size() > maxFields) return false;
    double v[3] = {0.0, 0.0, 0.0};
    for (size_t i = 0; i < f.size(); ++i) {
        if (!ReadUnsigned(f[i], v[i])) return false;
        // Only the last field may carry decimals.
        if (i + 1 < f.size() && f[i].Find(L'.') >= 0) return false;
    }
    if (v[1] >= 60.0 || v[2] >= 60.0) return false;
    degrees = v[0] + v[1] / 60.0 + v[2] / 3600.0;
    return true;
}

} // namespace

CZulString FormatDmsText(double packed, int decimals, int flags) {
    if (decimals < 0) decimals = 0;
    int64_t whole = 0, fraction = 0;
    if (!std::isfinite(packed) || !SplitPacked(packed, decimals + 4, whole, fraction))
        return Plain(packed, decimals + 4);
    const int64_t minutes = fraction / Pow10(decimals + 2);
    const int64_t seconds = (fraction / Pow10(decimals)) % 100;
    const int64_t secondDecimals = fraction % Pow10(decimals);
    const bool negative = packed < 0.0 && (whole != 0 || fraction != 0);
    CZulString s;
    if (flags & ZUL_ANGLE_MARKS) {
        s.Format(L"%ls%lld%ls%02lld'%02lld", negative ? L"-" : L"", static_cast<long long>(whole), kDegreeText,
                 static_cast<long long>(minutes), static_cast<long long>(seconds));
        if (decimals > 0) s.AppendFormat(L".%0*lld", decimals, static_cast<long long>(secondDecimals));
        s += L'"';
    } else {
        s.Format(L"%ls%lld.%0*lld", negative ? L"-" : L"", static_cast<long long>(whole), decimals + 4,
                 static_cast<long long>(fraction));
    }
    return s;
}

CZulString FormatDegreesText(double degrees, int decimals, int flags) {
    if (decimals < 0) decimals = 0;
    CZulString s = Plain(degrees, decimals);
    if (flags & ZUL_ANGLE_MARKS) s += kDegreeSign;
    return s;
}

CZulString FormatDegMinText(double packed, int decimals, int flags) {
    if (decimals < 0) decimals = 0;
    const int fieldDecimals = decimals + 4;
    int64_t whole = 0, fraction = 0;
    if (!std::isfinite(packed) || !SplitPacked(packed, fieldDecimals, whole, fraction))
        return Plain(packed, fieldDecimals);
    const int minuteDecimals = fieldDecimals - 2;
    const int64_t minutes = fraction / Pow10(minuteDecimals);
    const int64_t minuteFraction = fraction % Pow10(minuteDecimals);
    const bool negative = packed < 0.0 && (whole != 0 || fraction != 0);
    CZulString s;
    if (flags & ZUL_ANGLE_MARKS) {
        s.Format(L"%ls%lld%ls%02lld.%0*lld'", negative ? L"-" : L"", static_cast<long long>(whole), kDegreeText,
                 static_cast<long long>(minutes), minuteDecimals, static_cast<long long>(minuteFraction));
    } else {
        s.Format(L"%ls%lld.%0*lld", negative ? L"-" : L"", static_cast<long long>(whole), fieldDecimals,
                 static_cast<long long>(fraction));
    }
    return s;
}

bool ParseAngleText(const CZulString& text, int angleUnit, int /*flags*/, double* degrees) {
    CZulString t(text);
    t.Trim();
    bool negative = false;
    if (!t.IsEmpty() && (t[0] == L'-' || t[0] == L'+')) {
        negative = t[0] == L'-';
        t = t.Mid(1);
        t.TrimLeft();
    }
    if (t.IsEmpty()) return false;
    double v = 0.0;
    bool ok = false;
    switch (angleUnit) {
    case 4:
        if (t[t.GetLength() - 1] == kDegreeSign) t = t.Left(t.GetLength() - 1);
        ok = ReadUnsigned(t, v);
        break;
    case 3:
    case 5: ok = HasFieldMark(t) ? ReadMarked(t, true, v) : ReadPacked(t, true, v); break;
    case 6: ok = HasFieldMark(t) ? ReadMarked(t, false, v) : ReadPacked(t, false, v); break;
    default: return false;
    }
    if (!ok) return false;
    *degrees = negative ? -v : v;
    return true;
}

bool SplitHemisphere(const CZulString& text, const wchar_t* letters, const wchar_t* negativeLetters, CZulString* rest,
                     bool* negative) {
    CZulString t(text);
    t.Trim();
    const CZulString letterSet(letters), negativeSet(negativeLetters);
    int found = -1, count = 0;
    for (int i = 0; i < t.GetLength(); ++i) {
        if (letterSet.Find(t[i]) >= 0) {
            found = i;
            ++count;
        }
    }
    if (count > 1) return false;
    bool neg = false;
    if (count == 1) {
        if (found != 0 && found != t.GetLength() - 1) return false;
        neg = negativeSet.Find(t[found]) >= 0;
        t.Delete(found);
        t.Trim();
    }
    if (t.IsEmpty()) return false;
    *rest = t;
    *negative = neg;
    return true;
}

bool IsSignedDecimalText(const CZulString& text) {
    CZulString t(text);
    t.Trim();
    if (!t.IsEmpty() && (t[0] == L'-' || t[0] == L'+')) t = t.Mid(1);
    double v = 0.0;
    return ReadUnsigned(t, v);
}

bool IsDegMinText(const CZulString& text) {
    CZulString t(text);
    t.Trim();
    if (!t.IsEmpty() && (t[0] == L'-' || t[0] == L'+')) t = t.Mid(1);
    if (!HasFieldMark(t)) return false;
    double v = 0.0;
    return Fields(t).size() == 2 && ReadMarked(t, false, v);
}

} // namespace zul_util
