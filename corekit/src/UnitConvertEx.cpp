// Unit layer: conversions, texts and parsers of distances, stations, angles,
// areas and volumes. Stateless; the caller passes units and decimals.
#include "corekit/zul_units.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "baseutil/zul_unittext.h"
#include "baseutil/zul_numbers.h"
#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "mathlib/zul_mathangles.h"
#include "mathlib/zul_mathunits.h"

using zul_text::CZulString;

namespace {

constexpr const char* kSource = "UnitConvertEx";
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
constexpr double kTextBound = 1e64;
constexpr double kNearZero = 1e-12;
constexpr double kFeetPerMile = 5280.0;
constexpr const wchar_t* kOverflowText = L"#####";

void Trace(int line, const wchar_t* what) { zul_AssertFailed(kSource, line, what); }

bool IsFootUnit(int unit) { return unit >= 1 && unit <= 4; }
bool IsFeetInches(int unit) { return unit == 3 || unit == 4; }

double RoundTo(double value, int decimals) { return zul_util::Round(value, decimals); }

CZulString FixedText(double value, int decimals) {
    CZulString s;
    s.Format(L"%.*lf", decimals, value);
    return s;
}

// Plain number of a distance: width decimals + 1, as the lists align it.
CZulString PlainNumber(double value, int decimals) {
    if (std::isnan(value)) value = 0.0;
    value = RoundTo(value, decimals);
    CZulString s;
    s.Format(L"%*.*lf", decimals + 1, decimals, value);
    return s;
}

// Position of the unit mark that ends the whole part: the feet mark for feet and
// inches, else the decimal point; the length when there is none.
int WholePartEnd(const CZulString& s, int unit) {
    const int pos = s.Find(IsFeetInches(unit) ? L'\'' : L'.');
    return pos < 0 ? s.GetLength() : pos;
}

} // namespace

// ---------------------------------------------------------------- distances

double DistanceToMeters(double value, int unit) {
    switch (unit) {
    case 0: return value;
    case 1:
    case 3: return zul_math::FeetToMeters(value, true);
    case 2:
    case 4: return zul_math::FeetToMeters(value, false);
    case 5: return zul_math::ChainsToMeters(value, true);
    case 6: return zul_math::ChainsToMeters(value, false);
    default: Trace(__LINE__, L"unknown distance unit"); return kNoValue;
    }
}

double MetersToDistance(double meters, int unit) {
    switch (unit) {
    case 0: return meters;
    case 1:
    case 3: return zul_math::MetersToFeet(meters, true);
    case 2:
    case 4: return zul_math::MetersToFeet(meters, false);
    case 5: return zul_math::MetersToChains(meters, true);
    case 6: return zul_math::MetersToChains(meters, false);
    case 8: return meters * 0.001;
    case 11: return meters * 1000.0;
    default: Trace(__LINE__, L"unknown distance unit"); return kNoValue;
    }
}

double MetersToRangedDistance(double meters, int* unit) {
    const double value = MetersToDistance(meters, *unit);
    if (*unit == 0) {
        if (value > 1000.0) {
            *unit = 8;
            return meters * 0.001;
        }
        if (value < 0.001) {
            *unit = 11;
            return meters * 1000.0;
        }
    } else if (IsFootUnit(*unit) && value > kFeetPerMile) {
        *unit = 7;
        return value * (1.0 / kFeetPerMile);
    }
    return value;
}

double LargeDistanceToMeters(double value, const int unit) {
    switch (unit) {
    case 0:
    case 8: return value * 1000.0;
    case 1:
    case 2:
    case 3:
    case 4: return DistanceToMeters(value * kFeetPerMile, unit);
    case 11: return value * 0.001;
    default: return DistanceToMeters(value, unit);
    }
}

double TripleToMeters(double* triple, int unit) {
    double last = 0.0;
    for (int i = 0; i < 3; ++i) last = triple[i] = DistanceToMeters(triple[i], unit);
    return last;
}

double MetersToTriple(double* triple, int unit) {
    double last = 0.0;
    for (int i = 0; i < 3; ++i) last = triple[i] = MetersToDistance(triple[i], unit);
    return last;
}

double CopyTripleToMeters(const double* in, double* out, int unit) {
    double last = 0.0;
    for (int i = 0; i < 3; ++i) last = out[i] = DistanceToMeters(in[i], unit);
    return last;
}

double CopyMetersToTriple(const double* in, double* out, int unit) {
    double last = 0.0;
    for (int i = 0; i < 3; ++i) last = out[i] = MetersToDistance(in[i], unit);
    return last;
}

bool ConvertDistanceUnit(double* value, int fromUnit, int toUnit) {
    if (fromUnit == toUnit) return true;
    double v = fromUnit == 0 ? *value : DistanceToMeters(*value, fromUnit);
    if (toUnit != 0) v = MetersToDistance(v, toUnit);
    // An unknown unit leaves the value as it was and says so.
    if (std::isnan(v) && !std::isnan(*value)) return false;
    *value = v;
    return true;
}

const wchar_t* GetDistanceUnitAbbreviation(int unit) {
    static const wchar_t* const names[] = {L"m",   L"USft",  L"Ift", L"USfti", L"Ifti",  L"USch",
                                           L"Ich", L"miles", L"km",  L"Iyds",  L"USyds", L"mm"};
    if (unit < 0 || unit > 11) {
        Trace(__LINE__, L"unknown distance unit");
        return names[0];
    }
    return names[unit];
}

CZulString& FormatDistanceText(CZulString& out, double meters, int decimals, int* unit, bool autoRange) {
    if (meters > kTextBound || meters < -kTextBound) {
        Trace(__LINE__, L"distance out of range");
        out = kOverflowText;
        return out;
    }
    const double value = autoRange ? MetersToRangedDistance(meters, unit) : MetersToDistance(meters, *unit);
    switch (*unit) {
    case 0:
    case 1:
    case 2:
    case 5:
    case 6:
    case 7:
    case 8:
    case 11: out = PlainNumber(value, decimals); break;
    case 3:
    case 4: FormatFeetInches(out, value, decimals); break;
    default:
        // Already traced by the conversion; a made-up number would mislead.
        out = kOverflowText;
        break;
    }
    return out;
}

CZulString& FormatFeetInches(CZulString& out, double feet, int fractionCode) {
    const bool negative = feet < 0.0;
    double whole = 0.0;
    const double fraction = std::modf(std::fabs(feet * 12.0), &whole);
    // 2^63 itself no longer fits a signed 64-bit count of inches.
    if (std::isnan(feet) || whole >= 9223372036854775808.0) {
        Trace(__LINE__, L"feet and inches out of range");
        out = kOverflowText;
        return out;
    }
    const int64_t inchesTotal = static_cast<int64_t>(whole);
    int64_t ft = inchesTotal / 12;
    int64_t in = inchesTotal % 12;

    static const int64_t denominators[] = {1, 8, 16, 32, 64, 128};
    int64_t denominator = fractionCode >= 0 && fractionCode <= 5 ? denominators[fractionCode] : 256;
    int64_t numerator = 0;
    if (fractionCode == 0) {
        // Half to even on the whole inches.
        if (fraction > 0.5 || (std::fabs(fraction - 0.5) < kNearZero && (in % 2) == 1)) ++in;
    } else {
        numerator = static_cast<int64_t>(RoundTo(fraction * static_cast<double>(denominator), 0));
        if (numerator == denominator) {
            numerator = 0;
            ++in;
        } else {
            while (numerator != 0 && numerator % 2 == 0) {
                numerator /= 2;
                denominator /= 2;
            }
        }
    }
    if (in == 12) {
        in = 0;
        ++ft;
    }
    out.Format(L"%ls%lld'%lld\"", negative ? L"-" : L"", static_cast<long long>(ft), static_cast<long long>(in));
    if (numerator != 0)
        out.AppendFormat(L"%lld/%lld", static_cast<long long>(numerator), static_cast<long long>(denominator));
    return out;
}

bool SplitDistanceUnitSuffix(CZulString& text, int* unit) {
    struct Suffix {
        const wchar_t* text;
        int unit;
    };
    // Longer suffixes before the shorter ones that end them.
    static const Suffix suffixes[] = {{L"m", 0},   {L"if", 2},  {L"f", 1}, {L"ifti", 4},
                                      {L"fti", 3}, {L"ich", 6}, {L"ch", 5}};
    CZulString lower(text);
    lower.MakeLower();
    lower.TrimRight();
    for (const auto& s : suffixes) {
        CZulString suffix = zul_text::Translate(s.text);
        suffix.MakeLower();
        if (suffix.IsEmpty()) continue;
        const int pos = lower.Find(suffix.c_str());
        if (pos >= 0 && pos + suffix.GetLength() == lower.GetLength()) {
            *unit = s.unit;
            text = text.Left(pos);
            return true;
        }
    }
    return false;
}

bool ParseDistanceText(const CZulString& text, double* value, int* unit) {
    CZulString t(text);
    SplitDistanceUnitSuffix(t, unit);
    // A feet-and-inches text that does not read is no number at all.
    if (IsFeetInches(*unit) && !FeetInchTextToFeet(t)) return false;
    t.Trim();
    return zul_util::StrToDouble(t.c_str(), value);
}

namespace {

// Read without a log line: the station parser reads its parts with it and writes one line itself.
bool ReadDistanceInUnit(const CZulString& text, double* value, int unit) {
    int found = unit;
    double v = 0.0;
    const CZulString t = zul_util::NormalizeNumberText(text, unit);
    if (!ParseDistanceText(t, &v, &found)) return false;
    if (!ConvertDistanceUnit(&v, found, unit)) return false;
    *value = v;
    return true;
}

void LogUnreadable(const wchar_t* what, const CZulString& text) {
    zul_LogW(2, L"%ls text '%ls' does not read", what, text.c_str());
}

} // namespace

bool ParseDistanceInUnit(const CZulString& text, double* value, int unit) {
    if (ReadDistanceInUnit(text, value, unit)) return true;
    LogUnreadable(L"Distance", text);
    return false;
}

// ---------------------------------------------------------- feet and inches

bool FeetInchTextToFeet(CZulString& text) {
    return text.Find(L'.') >= 0 ? DottedFeetInchToFeet(text) : MarkedFeetInchToFeet(text);
}

bool FeetInchTextToFeetIfNeeded(CZulString& text, int /*ignored*/, const int unit) {
    return IsFeetInches(unit) ? FeetInchTextToFeet(text) : false;
}

namespace {

std::vector<CZulString> SplitKeepingEmpty(const CZulString& text, wchar_t sep) {
    std::vector<CZulString> parts;
    int start = 0;
    for (;;) {
        const int pos = text.Find(sep, start);
        if (pos < 0) {
            parts.push_back(text.Mid(start));
            return parts;
        }
        parts.push_back(text.Mid(start, pos - start));
        start = pos + 1;
    }
}

bool ReadInt(const CZulString& part, long long& value) {
    CZulString t(part);
    t.Trim();
    if (t.IsEmpty()) return false;
    int v = 0;
    if (!zul_util::StrToInt(t.c_str(), &v)) return false;
    value = v;
    return true;
}

} // namespace

bool DottedFeetInchToFeet(CZulString& text) {
    CZulString t(text);
    t.Trim();
    if (t.IsEmpty()) return false;
    const std::vector<CZulString> parts = SplitKeepingEmpty(t, L'.');
    if (parts.size() == 1) {
        text = parts[0];
        return true;
    }
    if (parts.size() != 2 && parts.size() != 4) return false;
    long long f = 0, i = 0;
    if (!ReadInt(parts[0], f) || !ReadInt(parts[1], i)) return false;
    int sign = (f < 0 || (f == 0 && parts[0].Find(L'-') >= 0)) ? -1 : 1;
    long long feet = f < 0 ? -f : f;
    long long inches = i;
    if (i < 0 || i > 11) {
        const long long a = i < 0 ? -i : i;
        feet += a / 12;
        inches = a % 12;
        if (i < 0) sign = -1;
    }
    double value = static_cast<double>(feet) + static_cast<double>(inches) / 12.0;
    bool shortest = false;
    if (parts.size() == 4) {
        long long n = 0, d = 0;
        if (!ReadInt(parts[2], n) || !ReadInt(parts[3], d)) return false;
        const bool knownDenominator =
            d == 2 || d == 4 || d == 8 || d == 16 || d == 32 || d == 64 || d == 128 || d == 256;
        if (knownDenominator && n < d) {
            if (n < 0) {
                n = -n;
                sign = -1;
            }
            value += static_cast<double>(n) / static_cast<double>(d) / 12.0;
        } else if (knownDenominator) {
            shortest = true;
        }
    }
    text = shortest ? zul_util::DoubleToStr(sign * value) : FixedText(sign * value, 15);
    return true;
}

bool MarkedFeetInchToFeet(CZulString& text) {
    struct Token {
        CZulString text;
        bool feet = false;
        bool inch = false;
        bool fraction() const { return text.Find(L'/') >= 0; }
    };
    std::vector<Token> tokens;
    CZulString current;
    auto flush = [&] {
        if (!current.IsEmpty()) tokens.push_back({current});
        current.Empty();
    };
    for (int k = 0; k < text.GetLength(); ++k) {
        const wchar_t c = text[k];
        if (c == L' ' || c == L'\t' || c == L'\'' || c == L'"') {
            flush();
            if (c == L'\'' || c == L'"') {
                if (tokens.empty()) return false; // a mark with nothing before it
                (c == L'\'' ? tokens.back().feet : tokens.back().inch) = true;
            }
        } else {
            current += c;
        }
    }
    flush();
    for (size_t k = 0; k < tokens.size(); ++k) {
        const Token& t = tokens[k];
        if (t.feet && t.inch) return false;
        if (t.fraction() && (t.feet || k + 1 != tokens.size())) return false;
    }
    auto fractionParts = [](const CZulString& f) {
        const int slash = f.Find(L'/');
        CZulString n = f.Left(slash), d = f.Mid(slash + 1);
        if (n.IsEmpty()) n = L"0";
        if (d.IsEmpty()) d = L"0";
        return n + L"." + d;
    };
    CZulString dotted;
    switch (tokens.size()) {
    case 1: {
        const Token& a = tokens[0];
        if (a.fraction()) dotted = L"0.0." + fractionParts(a.text);
        else if (a.inch) dotted = L"0." + a.text;
        else {
            text = a.text;
            return true;
        }
        break;
    }
    case 2: {
        const Token &a = tokens[0], &b = tokens[1];
        if (!b.fraction()) {
            if (b.feet || a.inch) return false;
            dotted = a.text + L"." + b.text;
        } else if (a.feet) {
            dotted = a.text + L".0." + fractionParts(b.text);
        } else {
            dotted = L"0." + a.text + L"." + fractionParts(b.text);
        }
        break;
    }
    case 3: {
        const Token &a = tokens[0], &b = tokens[1], &c = tokens[2];
        if (c.fraction()) {
            if (a.inch || b.feet) return false;
            dotted = a.text + L"." + b.text + L"." + fractionParts(c.text);
        } else {
            if (b.feet || b.inch || c.feet || c.inch) return false;
            dotted = a.feet ? a.text + L".0." + b.text + L"." + c.text : L"0." + a.text + L"." + b.text + L"." + c.text;
        }
        break;
    }
    case 4: {
        const Token &a = tokens[0], &b = tokens[1], &c = tokens[2], &d = tokens[3];
        if (d.fraction() || a.inch || b.feet || c.feet || c.inch || d.feet || d.inch) return false;
        dotted = a.text + L"." + b.text + L"." + c.text + L"." + d.text;
        break;
    }
    default: return false;
    }
    if (!DottedFeetInchToFeet(dotted)) return false;
    text = dotted;
    return true;
}

// ----------------------------------------------------------------- stations

CZulString& FormatStationText(CZulString& out, double meters, int stationFormat, int decimals, int unit,
                              double customStationLength) {
    if (std::isnan(meters) || std::fabs(meters) < kNearZero) meters = 0.0;
    const wchar_t separator = stationFormat == 3 ? L'/' : L'+';
    if (stationFormat >= 0 && stationFormat <= 3) {
        int u = unit;
        CZulString s;
        FormatDistanceText(s, meters, decimals, &u, false);
        if (stationFormat == 1 || s == kOverflowText) {
            out = s;
            return out;
        }
        const int sign = s.GetAt(0) == L'-' ? 1 : 0;
        int mark = WholePartEnd(s, unit);
        const int digits = stationFormat == 0 ? 2 : 3;
        if (mark < sign + digits + 1) {
            s.Insert(sign, CZulString(L'0', sign + digits + 1 - mark).c_str());
            mark = sign + digits + 1;
        }
        s.Insert(mark - digits, separator);
        out = s;
        return out;
    }
    if (stationFormat != 4) {
        Trace(__LINE__, L"unknown station format");
        out.Empty();
        return out;
    }
    const double length = customStationLength;
    if (!(length > 0.0)) {
        out = L"Invalid customStationLength";
        return out;
    }
    if (meters > kTextBound || meters < -kTextBound) {
        Trace(__LINE__, L"station out of range");
        out = kOverflowText;
        return out;
    }
    const bool negative = meters < 0.0;
    const double v = std::fabs(meters);
    const double number = std::floor(MetersToDistance(v, unit) / length);
    const double rest = std::fmod(v, DistanceToMeters(length, unit));
    const int width = static_cast<int>(std::ceil(std::log10(length)));
    int u = unit;
    CZulString r;
    FormatDistanceText(r, rest, decimals, &u, false);
    if (std::isnan(number) || r == kOverflowText) {
        out = kOverflowText;
        return out;
    }
    const int mark = WholePartEnd(r, unit);
    out.Format(L"%ls%0.0lf", negative ? L"-" : L"", number);
    out += separator;
    if (mark < width) out += CZulString(L'0', width - mark);
    out += r;
    return out;
}

namespace {

bool ReadStation(double* meters, const CZulString& text, int stationFormat, int unit, double customStationLength) {
    if (stationFormat < 0 || stationFormat > 4) {
        Trace(__LINE__, L"unknown station format");
        return false;
    }
    if (stationFormat == 4 && !(customStationLength > 0.0)) {
        Trace(__LINE__, L"custom station length must be above zero");
        return false;
    }
    CZulString t = zul_util::NormalizeNumberText(text, unit);
    t.TrimLeft();
    t.TrimLeft(L'+');
    if (t.IsEmpty()) return false;

    double factor = 0.0;
    switch (stationFormat) {
    case 0: factor = 100.0; break;
    case 2:
    case 3: factor = 1000.0; break;
    case 4: factor = customStationLength; break;
    default: factor = 0.0; break;
    }
    int sep = t.Find(L'+');
    if (sep < 0) {
        const int slash = t.Find(L'/');
        const bool fractionSlash = stationFormat == 1 && IsFeetInches(unit) && slash >= 4;
        if (slash >= 0 && !fractionSlash) {
            sep = slash;
            factor = 1000.0;
        } else {
            sep = t.Find(L'-', 1);
        }
    }
    if (sep < 0) {
        double v = 0.0;
        if (!ReadDistanceInUnit(t, &v, unit)) return false;
        const double m = DistanceToMeters(v, unit);
        if (std::isnan(m)) return false;
        *meters = m;
        return true;
    }
    SplitDistanceUnitSuffix(t, &unit);
    double station = 0.0, offset = 0.0;
    if (!ReadDistanceInUnit(t.Left(sep), &station, unit)) return false;
    if (!ReadDistanceInUnit(t.Mid(sep + 1), &offset, unit)) return false;
    const double value =
        t.Find(L'-') < 0 ? factor * station + offset : -(std::fabs(factor * station) + std::fabs(offset));
    const double m = DistanceToMeters(value, unit);
    if (std::isnan(m)) return false;
    *meters = m;
    return true;
}

} // namespace

bool ParseStationText(double* meters, const CZulString& text, int stationFormat, int unit, double customStationLength) {
    if (ReadStation(meters, text, stationFormat, unit, customStationLength)) return true;
    LogUnreadable(L"Station", text);
    return false;
}

// ------------------------------------------------------------------- angles

double AngleToDegrees(double value, int angleUnit) {
    switch (angleUnit) {
    case 0: return zul_math::RadiansToDegrees(value, true);
    case 1: return zul_math::GonsToDegrees(value, true);
    case 2: return zul_math::MilsToDegrees(value, true);
    case 3:
    case 5: return zul_math::PackedDmsToDegrees(value);
    case 4: return value;
    case 6: return zul_math::PackedDmToDegrees(value);
    default: Trace(__LINE__, L"unknown angle unit"); return kNoValue;
    }
}

double DegreesToAngle(double degrees, int angleUnit, int decimals, bool noWrap) {
    switch (angleUnit) {
    case 0:
    case 1:
    case 2: {
        static const double turns[] = {6.283185307179586, 400.0, 6400.0};
        double v = angleUnit == 0   ? zul_math::DegreesToRadians(degrees, noWrap)
                   : angleUnit == 1 ? zul_math::DegreesToGons(degrees, noWrap)
                                    : zul_math::DegreesToMils(degrees, noWrap);
        v = RoundTo(v, decimals);
        if (!noWrap) v = std::fmod(v, turns[angleUnit]);
        return v;
    }
    case 4:
        if (noWrap) return degrees;
        return RoundTo(std::fmod(degrees, 360.0), decimals);
    case 3:
    case 5: return zul_math::DegreesToPackedDms(degrees, decimals + 4, noWrap);
    case 6: return zul_math::DegreesToPackedDm(degrees, decimals + 4, noWrap);
    default: Trace(__LINE__, L"unknown angle unit"); return kNoValue;
    }
}

CZulString& FormatAngleValue(CZulString& out, double value, int angleUnit, int decimals) {
    if (value > kTextBound || value < -kTextBound) {
        Trace(__LINE__, L"angle out of range");
        out = kOverflowText;
        return out;
    }
    switch (angleUnit) {
    case 0:
    case 1:
    case 2: out = FixedText(value, decimals); break;
    case 3:
    case 5: out = zul_util::FormatDmsText(value, decimals, 1); break;
    case 4: out = zul_util::FormatDegreesText(value, decimals, 1); break;
    case 6: out = zul_util::FormatDegMinText(value, decimals, 1); break;
    default:
        Trace(__LINE__, L"unknown angle unit");
        out = kOverflowText;
        break;
    }
    return out;
}

namespace {

bool ReadAngle(const CZulString& text, double* degrees, int angleUnit, bool noWrap) {
    if (angleUnit >= 3 && angleUnit <= 6) return zul_util::ParseAngleText(text, angleUnit, 0, degrees);
    if (angleUnit < 0 || angleUnit > 6) {
        Trace(__LINE__, L"unknown angle unit");
        return false;
    }
    double v = 0.0;
    const bool ok = zul_util::StrToDouble(text.c_str(), &v);
    *degrees = angleUnit == 0   ? zul_math::RadiansToDegrees(v, noWrap)
               : angleUnit == 1 ? zul_math::GonsToDegrees(v, noWrap)
                                : zul_math::MilsToDegrees(v, noWrap);
    return ok;
}

} // namespace

bool ParseAngle(const CZulString& text, double* degrees, int angleUnit, bool noWrap) {
    if (ReadAngle(text, degrees, angleUnit, noWrap)) return true;
    LogUnreadable(L"Angle", text);
    return false;
}

namespace {

bool ParseGeographic(const CZulString& text, double* degrees, int angleUnit, const wchar_t* letters,
                     const wchar_t* negativeLetters) {
    if (angleUnit >= 0 && angleUnit <= 2) return ReadAngle(text, degrees, angleUnit, false);
    if (angleUnit < 0 || angleUnit > 6) {
        Trace(__LINE__, L"unknown angle unit");
        *degrees = 0.0;
        return false;
    }
    CZulString rest;
    bool negative = false;
    if (!zul_util::SplitHemisphere(text, letters, negativeLetters, &rest, &negative)) {
        *degrees = 0.0;
        return false;
    }
    double v = 0.0;
    bool read = false;
    if (angleUnit == 4 && zul_util::IsSignedDecimalText(rest)) read = zul_util::ParseAngleText(rest, 4, 0, &v);
    if (angleUnit == 6 && zul_util::IsDegMinText(rest)) read = zul_util::ParseAngleText(rest, 6, 0, &v);
    if (!read && !zul_util::ParseAngleText(rest, angleUnit, 0, &v)) {
        *degrees = 0.0;
        return false;
    }
    *degrees = negative ? -v : v;
    return true;
}

} // namespace

bool ParseLatitude(const CZulString& text, double* degrees, int angleUnit) {
    if (ParseGeographic(text, degrees, angleUnit, L"NnSs", L"Ss")) return true;
    LogUnreadable(L"Latitude", text);
    return false;
}

bool ParseLongitude(const CZulString& text, double* degrees, int angleUnit) {
    if (ParseGeographic(text, degrees, angleUnit, L"EeWw", L"Ww")) return true;
    LogUnreadable(L"Longitude", text);
    return false;
}

double HzAngleToDegrees(double value, int angleUnit, bool alt) {
    const double d = AngleToDegrees(value, angleUnit);
    return alt ? zul_math::HzFromAlternative(d) : d;
}

bool ParseHzAngle(const CZulString& text, double* degrees, int angleUnit, bool alt) {
    const bool ok = ParseAngle(text, degrees, angleUnit, false);
    if (ok && alt) *degrees = zul_math::HzFromAlternative(*degrees);
    return ok;
}

double DegreesToHzAngle(double degrees, int angleUnit, bool alt, int decimals) {
    return DegreesToAngle(alt ? zul_math::HzToAlternative(degrees) : degrees, angleUnit, decimals, false);
}

double VtAngleToDegrees(double value, int angleUnit, bool alt) {
    const double d = AngleToDegrees(value, angleUnit);
    return alt ? zul_math::ElevationToZenith(d) : d;
}

bool ParseVtAngle(const CZulString& text, double* degrees, int angleUnit, bool alt) {
    const bool ok = ParseAngle(text, degrees, angleUnit, false);
    if (ok && alt) *degrees = zul_math::ElevationToZenith(*degrees);
    return ok;
}

double DegreesToVtAngle(double degrees, int angleUnit, bool alt, int decimals) {
    return DegreesToAngle(alt ? zul_math::ZenithToElevation(degrees) : degrees, angleUnit, decimals, false);
}

const wchar_t* GetAngleUnitAbbreviation(int angleUnit) {
    switch (angleUnit) {
    case 0: return L"rad";
    case 1: return L"grd";
    case 2: return L"mls";
    default: return L"";
    }
}

CZulString& FormatArcSecondsAsMilligons(CZulString& out, double arcSeconds, int decimals) {
    const double mg = zul_math::DegreesToGons(arcSeconds * 0.0002777777777777778, true) * 1000.0;
    if (std::isnan(mg) || mg > kTextBound || mg < -kTextBound) {
        Trace(__LINE__, L"milligons out of range");
        out = kOverflowText;
        return out;
    }
    if (decimals < 3) {
        const double step = std::pow(10.0, 3 - decimals);
        // Half away from zero, the same for negative values as for positive ones.
        // (+ 0.0 turns a rounded -0 into 0.)
        out = FixedText(std::round(mg / step) * step + 0.0, 0);
    } else {
        out = FixedText(mg, decimals - 3);
    }
    return out;
}

// --------------------------------------------------------- areas and volumes

double SquareMetersToArea(double value, int distanceUnit) {
    switch (distanceUnit) {
    case 1:
    case 3: return zul_math::SquareMetersToSquareFeet(value, true);
    case 2:
    case 4: return zul_math::SquareMetersToSquareFeet(value, false);
    case 5: return zul_math::SquareMetersToSquareChains(value, true);
    case 6: return zul_math::SquareMetersToSquareChains(value, false);
    default: return value;
    }
}

double CubicMetersToVolume(double value, int distanceUnit) {
    switch (distanceUnit) {
    case 1:
    case 3: return zul_math::CubicMetersToCubicFeet(value, true);
    case 2:
    case 4: return zul_math::CubicMetersToCubicFeet(value, false);
    case 5: return zul_math::CubicMetersToCubicChains(value, true);
    case 6: return zul_math::CubicMetersToCubicChains(value, false);
    case 9: return zul_math::CubicMetersToCubicYards(value, false);
    case 10: return zul_math::CubicMetersToCubicYards(value, true);
    default: return value;
    }
}

double SquareMetersToAcres(double value) { return value * 0.0002471053814671653; }

CZulString& FormatAreaHectares(CZulString& out, double value, int code) {
    if (code < 0) {
        Trace(__LINE__, L"unknown area code");
        out = kOverflowText;
        return out;
    }
    const double area = zul_math::SquareMetersToReportArea(value, false);
    out = code <= 3 ? FixedText(area * 0.0001, code) : FixedText(area, code - 4);
    return out;
}
