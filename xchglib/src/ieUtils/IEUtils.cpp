#include "xchglib/ieUtils/IEUtils.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <cmath>

#include "baseutil/zul_numbers.h"
#include "baseutil/zul_trace.h"
#include "xchglib/ieObjects/IECoords.h"
#include "mathlib/zul_mathangles.h"
#include "mathlib/zul_mathunits.h"

namespace {

// Meters per unit of the distance unit codes 5 to 25; 0 marks the codes handled apart.
struct UnitFactors {
    double fromMeters;
    double toMeters;
};
const UnitFactors kUnitFactors[] = {
    {0, 0},
    {0, 0},
    {0, 0},
    {0, 0},
    {0, 0},
    {0.04970959595959596, 20.116840233680467},  // 5 US chains
    {0.049709695378986715, 20.1168},            // 6 international chains
    {0.0006213711922373339, 1609.344},          // 7 miles
    {39.37007874015748, 0.0254},                // 8 inches
    {1000, 0.001},                              // 9 millimeters
    {100, 0.01},                                // 10 centimeters
    {0.001, 1000},                              // 11 kilometers
    {39370078.74015748, 2.54e-08},              // 12 microinches (a millionth of an inch)
    {39370.07874015748, 2.54e-05},              // 13 mils
    {1.0936132983377078, 0.9144},               // 14 international yards
    {1.0936132983377078, 0.9144},               // 15 US yards
    {1e10, 1e-10},                              // 16 angstroms
    {999999999.9999999, 1e-09},                 // 17 nanometers
    {1e6, 1e-06},                               // 18 microns
    {10, 0.1},                                  // 19 decimeters
    {0.1, 10},                                  // 20 decameters
    {0.01, 100},                                // 21 hectometers
    {1e-09, 1e9},                               // 22 gigameters
    {6.684587122670599e-12, 149597870691},      // 23 astronomical units
    {1.0570008340246154e-16, 9460730472580800}, // 24 light years
    {3.2407790389471053e-17, 3.08567782e16},    // 25 parsecs
};
constexpr int kUnitCount = static_cast<int>(sizeof(kUnitFactors) / sizeof(kUnitFactors[0]));

enum DistanceUnit { US_FEET = 1, INT_FEET = 2, US_FEET_INCHES = 3, INT_FEET_INCHES = 4 };
enum AngleUnit { RADIANS = 0, GONS = 1, MILS = 2, PACKED_DMS = 4 };

// Feet and inches packed as feet.inches: 5 ft 6.25 in is 5.0625.
double FeetToFeetInches(double feet) {
    const double a = std::fabs(feet);
    const double whole = std::floor(a);
    const double packed = whole + (a - whole) * 12.0 / 100.0;
    return feet < 0 ? -packed : packed;
}

double FeetInchesToFeet(double packed) {
    const double a = std::fabs(packed);
    const double whole = std::floor(a);
    const double feet = whole + (a - whole) * 100.0 / 12.0;
    return packed < 0 ? -feet : feet;
}

// Number text of a packed angle with the point moved `shift` places to the right.
CZulString MovePoint(CZulString text, int& pointAt, int shift) {
    pointAt = text.Find(L'.');
    if (pointAt < 0) return text;
    text.Delete(pointAt, 1);
    text.Insert(pointAt + shift, L'.');
    return text;
}

// The number a text begins with (after blanks): sign, digits with one '.', and an exponent
// when digits follow the 'e'. No locale, no "inf"/"nan"/hexadecimal; false when no digit.
bool ScanLeadingNumber(const CZulString& text, double& value) {
    const int n = text.GetLength();
    int i = 0;
    while (i < n && zul_text::IsSpaceChar(text[i])) ++i;
    std::string number;
    if (i < n && (text[i] == L'-' || text[i] == L'+')) {
        if (text[i] == L'-') number += '-';
        ++i;
    }
    const auto isDigit = [&](int at) { return at < n && text[at] >= L'0' && text[at] <= L'9'; };
    bool digits = false;
    for (; isDigit(i); ++i, digits = true) number += static_cast<char>(text[i]);
    if (i < n && text[i] == L'.') {
        number += '.';
        for (++i; isDigit(i); ++i, digits = true) number += static_cast<char>(text[i]);
    }
    if (!digits) return false;
    if (i < n && (text[i] == L'e' || text[i] == L'E')) {
        int j = i + 1;
        std::string exponent = "e";
        if (j < n && (text[j] == L'-' || text[j] == L'+')) exponent += static_cast<char>(text[j++]);
        if (isDigit(j)) {
            for (; isDigit(j); ++j) exponent += static_cast<char>(text[j]);
            number += exponent;
        }
    }
    double read = 0.0;
    const auto done = std::from_chars(number.data(), number.data() + number.size(), read);
    if (done.ec != std::errc() || !std::isfinite(read)) return false;
    value = read;
    return true;
}

// The leading number of a text, 0 when it has none (the C library's wcstod, without locale).
double LeadingNumberOrZero(const CZulString& text) {
    double value = 0.0;
    return ScanLeadingNumber(text, value) ? value : 0.0;
}

// Status of the Ex parsers: empty text, a value, or no value.
enum ParseStatus { PARSE_FAILED = 0, PARSE_EMPTY = 1, PARSE_OK = 2 };

// The Ex parsers: 0 with status 1 for an empty text, else the parser's value and status.
template <class Parse>
double ParseWithStatus(const CZulString& text, int& status, Parse parse) {
    status = PARSE_EMPTY;
    if (text.IsEmpty()) return 0.0;
    bool ok = false;
    const double value = parse(ok);
    status = ok ? PARSE_OK : PARSE_FAILED;
    return value;
}

} // namespace

namespace IEUtils {

CZulString& IntToString(CZulString& out, int value) {
    out = zul_util::IntToStr(value);
    return out;
}

CZulString& DoubleToString(CZulString& out, double value, int decimals) {
    out = decimals < 0 ? zul_util::DoubleToStr(value) : zul_util::DoubleToStr(value, decimals);
    return out;
}

bool DoubleToExponentString(double value, CZulString& out) {
    if (value == 0.0) {
        out = L"0.00000000000000000E+00";
        return true;
    }
    // "d.ddd...e+xx" of the magnitude; the point moves in front of the first digit. Our own
    // conversion, so the decimal point never follows the process locale.
    char printed[64];
    const auto done =
        std::to_chars(printed, printed + sizeof printed - 1, std::fabs(value), std::chars_format::scientific, 17);
    if (done.ec != std::errc()) return false;
    *done.ptr = '\0';
    const char* e = std::strchr(printed, 'e');
    const char* point = std::strchr(printed, '.');
    if (!e || !point || point == printed || point > e) return false;
    int exponent = 0;
    const char* exponentText = e + 1;
    if (*exponentText == '+') ++exponentText;
    const auto read = std::from_chars(exponentText, done.ptr, exponent);
    if (read.ec != std::errc() || read.ptr == exponentText) return false;
    std::string mantissa(printed, static_cast<size_t>(e - printed));
    const size_t at = static_cast<size_t>(point - printed);
    std::swap(mantissa[at], mantissa[at - 1]);
    mantissa = mantissa.substr(mantissa.find('.'), 18);
    const int shifted = exponent + 1;
    CZulString exponentPart;
    exponentPart.Format(L"E%c%02d", shifted < 0 ? L'-' : L'+', shifted < 0 ? -shifted : shifted);
    out = CZulString(value < 0 ? L"-" : L"0") + zul_text::FromUtf8(mantissa) + exponentPart;
    return true;
}

bool IsValidIntegerText(const CZulString& text) {
    const int n = text.GetLength();
    if (n < 1 || n > 40) return false;
    for (int i = 0; i < n; ++i) {
        const wchar_t c = text[i];
        if ((c < L'0' || c > L'9') && !(c == L'-' && i == 0)) return false;
    }
    return true;
}

bool IsValidRealText(const CZulString& text) {
    const int n = text.GetLength();
    if (n < 1 || n > 40) return false;
    for (int i = 0; i < n; ++i) {
        const wchar_t c = text[i];
        const bool digit = (c >= L'0' && c <= L'9') || c == L'.' || c == L',';
        if (!digit && !((c == L'-' || c == L'+') && i == 0)) return false;
    }
    return true;
}

bool StringToDouble(const CZulString& text, double& value, bool exponentForm) {
    if (exponentForm) return ScanLeadingNumber(text, value);
    if (!IsValidRealText(text)) {
        CZulString trimmed(text);
        if (!IsValidRealText(trimmed.Trim())) return false;
    }
    // Valid real text may carry one decimal comma ("1,5" is 1.5); a comma beside a point
    // or a second comma would cut the number short, so such texts are refused.
    CZulString pointed(text);
    const int commas = pointed.Replace(L',', L'.');
    if (commas == 0) return ScanLeadingNumber(text, value);
    if (commas > 1 || text.Find(L'.') >= 0) return false;
    return ScanLeadingNumber(pointed, value);
}

bool TextToInt32(const CZulString& text, int& value) {
    if (!IsValidIntegerText(text)) return false;
    const bool negative = text[0] == L'-';
    long long magnitude = 0;
    for (int i = negative ? 1 : 0; i < text.GetLength(); ++i) {
        magnitude = magnitude * 10 + (text[i] - L'0');
        if (magnitude > static_cast<long long>(INT_MAX) + 1) return false;
    }
    const long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT_MAX) return false;
    value = static_cast<int>(signedValue);
    return true;
}

double ZeroIfTiny(double value) { return std::fabs(value) < 0.0001 ? 0.0 : value; }

double FromMeters(double meters, int unit) {
    if (meters == kIEUndefinedValue) return meters;
    switch (unit) {
    case US_FEET: return zul_math::MetersToFeet(meters, true);
    case INT_FEET: return zul_math::MetersToFeet(meters, false);
    case US_FEET_INCHES: return FeetToFeetInches(zul_math::MetersToFeet(meters, true));
    case INT_FEET_INCHES: return FeetToFeetInches(zul_math::MetersToFeet(meters, false));
    default: break;
    }
    if (unit > INT_FEET_INCHES && unit < kUnitCount) return meters * kUnitFactors[unit].fromMeters;
    return meters;
}

double ToMeters(double value, int unit) {
    if (value == kIEUndefinedValue) return value;
    switch (unit) {
    case US_FEET: return zul_math::FeetToMeters(value, true);
    case INT_FEET: return zul_math::FeetToMeters(value, false);
    case US_FEET_INCHES: return zul_math::FeetToMeters(FeetInchesToFeet(value), true);
    case INT_FEET_INCHES: return zul_math::FeetToMeters(FeetInchesToFeet(value), false);
    default: break;
    }
    if (unit > INT_FEET_INCHES && unit < kUnitCount) return value * kUnitFactors[unit].toMeters;
    return value;
}

CZulString& DistanceToString(CZulString& out, int unit, double meters, int decimals) {
    return DoubleToString(out, FromMeters(meters, unit), decimals);
}

double StringToMeters(int unit, const CZulString& text) {
    return text.IsEmpty() ? 0.0 : ToMeters(LeadingNumberOrZero(text), unit);
}

double ParseDistance(int unit, const CZulString& text, bool& ok) {
    double value = 0.0;
    ok = StringToDouble(text, value, false);
    return ok ? ToMeters(value, unit) : 0.0;
}

double ParseDistanceEx(int unit, const CZulString& text, int& status) {
    return ParseWithStatus(text, status, [&](bool& ok) { return ParseDistance(unit, text, ok); });
}

double TemperatureFromCelsius(double celsius, int keepCelsius) {
    return keepCelsius != 0 ? celsius : celsius * 1.8 + 32.0;
}

double PressureFromMillibars(double millibars, int unit) {
    switch (unit) {
    case 0: return millibars * 0.7500615758456564; // mmHg
    case 2: return millibars * 0.02953;            // inHg
    default: return millibars;
    }
}

double ToDegrees(double value, int unit) {
    if (value == kIEUndefinedValue) return value;
    switch (unit) {
    case RADIANS: return zul_math::RadiansToDegrees(value, false);
    case GONS: return zul_math::GonsToDegrees(value, false);
    case MILS: return zul_math::MilsToDegrees(value, false);
    case PACKED_DMS: return zul_math::PackedDmsToDegrees(value);
    default: return value;
    }
}

double FromDegrees(int unit, double degrees, int precision) {
    if (degrees == kIEUndefinedValue) return degrees;
    switch (unit) {
    case RADIANS: return zul_math::DegreesToRadians(degrees, false);
    case GONS: return zul_math::DegreesToGons(degrees, false);
    case MILS: return zul_math::DegreesToMils(degrees, false);
    case PACKED_DMS: return zul_math::DegreesToPackedDms(degrees, precision, false);
    default: return degrees;
    }
}

CZulString& AngleToString(CZulString& out, int form, double degrees, int decimals, int hemisphere) {
    static const int kDefaultDecimals[] = {12, 12, 9, 9, 4, 3, 9};
    out.Empty();
    if (form < 0 || form > 6) return out;
    if (decimals == -1 || form == 4) decimals = kDefaultDecimals[form];
    const bool withHemisphere = form == 6 && hemisphere != 0;
    const double value = withHemisphere ? std::fabs(degrees) : degrees;
    // Coordinates keep their sign: no wrapping into one turn.
    const auto packed = [&] { return zul_math::DegreesToPackedDms(value, decimals, true); };
    int pointAt = -1;
    switch (form) {
    case 0: return DoubleToString(out, value, decimals);
    case 1: return DoubleToString(out, packed(), decimals);
    case 2: return out = MovePoint(DoubleToString(out, packed(), decimals), pointAt, 4);
    case 3:
        out = MovePoint(DoubleToString(out, packed(), decimals), pointAt, 4);
        if (pointAt >= 0) {
            out.Insert(pointAt + 2, L' ');
            out.Insert(pointAt, L' ');
        }
        return out;
    case 4:
        DoubleToString(out, packed(), decimals);
        out.Remove(L'.');
        return out;
    case 5: return DoubleToString(out, ZeroIfTiny(value), decimals);
    default:
        out = MovePoint(DoubleToString(out, packed(), decimals), pointAt, 4);
        if (pointAt >= 0) {
            out.Insert(pointAt + 2, L'\'');
            out.Insert(pointAt, wchar_t(176));
        }
        out += L'"';
        if (withHemisphere) {
            const bool positive = degrees >= 0.0;
            out += hemisphere == 1 ? (positive ? L'N' : L'S') : (positive ? L'E' : L'W');
        }
        return out;
    }
}

CZulString& ColorToHtml(CZulString& out, const uint32_t& color) {
    out.Format(L"#%02X%02X%02X", color & 0xFFu, (color >> 8) & 0xFFu, (color >> 16) & 0xFFu);
    return out;
}


double StringToDegrees(int unit, const CZulString& text) {
    return text.IsEmpty() ? 0.0 : ToDegrees(LeadingNumberOrZero(text), unit);
}

double StringToAngle(int form, const CZulString& text, bool& ok) {
    ok = false;
    double number = 0.0;
    switch (form) {
    case 0:
    case 5:
        if (!StringToDouble(text, number, false)) return 0.0;
        ok = true;
        return number;
    case 1:
        if (!StringToDouble(text, number, false)) return 0.0;
        ok = true;
        return zul_math::PackedDmsToDegrees(number);
    case 2:
    case 4:
        if (!StringToDouble(text, number, false)) return 0.0;
        ok = true;
        return zul_math::PackedDmsToDegrees(number * 0.0001);
    case 3:
    case 6: {
        const bool marked = form == 6;
        CZulString t(text);
        double sign = 1.0;
        // The hemisphere letter follows the seconds mark, so look for it before the cut.
        const int letter = t.FindOneOf(L"SWsw");
        if (letter >= 0) {
            t.Delete(letter, 1);
            sign = -1.0;
        }
        if (marked) {
            const int mark = t.Find(L'"');
            if (mark >= 0) t = t.Left(mark);
        }
        const int p = t.Find(marked ? wchar_t(176) : L' ');
        if (p < 0) return 0.0;
        t.Delete(p, 1);
        int q = t.Find(marked ? L'\'' : L' ', p);
        if (q < 0) return 0.0;
        t.Delete(q, 1);
        for (int pads = 0; q < p + 2 && (!marked || pads < 1); ++pads, ++q) t.Insert(p, L'0');
        int r = t.Find(L'.');
        if (r >= 0) t.Delete(r, 1);
        else r = t.GetLength();
        for (; r < q + 2; ++r) t.Insert(q, L'0');
        t.Insert(p, L'.');
        if (!StringToDouble(t, number, false)) return 0.0;
        ok = true;
        return zul_math::PackedDmsToDegrees(number) * sign;
    }
    default: return 0.0;
    }
}

double ParseAngleEx(int form, const CZulString& text, int& status) {
    return ParseWithStatus(text, status, [&](bool& ok) { return StringToAngle(form, text, ok); });
}

double GetDistance2D(const CIEPosition2D& a, const CIEPosition2D& b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

double GetDirection2D(const CIEPosition2D& a, const CIEPosition2D& b) { return std::atan2(b.y - a.y, b.x - a.x); }

bool GetTangentArc(const CIEPosition2D* a, const CIEPosition2D* b, const CIEPosition2D* c, CIEPosition3D* center,
                   double* radius, double* startDirection, double* endDirection) {
    if (!a || !b || !c || !center || !radius || !startDirection || !endDirection) return false;
    const double d = 2.0 * ((b->x - a->x) * (c->y - b->y) - (b->y - a->y) * (c->x - b->x));
    if (d == 0.0) return false;
    const double h = b->x * b->x + b->y * b->y - (a->x * b->x + a->y * b->y);
    const double k = c->x * c->x + c->y * c->y - (b->x * b->x + b->y * b->y);
    center->x = (2.0 * (c->y - b->y) * h - (b->y - a->y) * k) / d;
    center->y = ((b->x - a->x) * k - 2.0 * (c->x - b->x) * h) / d;
    center->z = 0.0;
    const CIEPosition2D mid(center->x, center->y);
    *radius = GetDistance2D(*b, mid);
    *startDirection = GetDirection2D(*b, mid);
    *endDirection = GetDirection2D(*c, mid);
    return true;
}

double Interpolate(double x0, double y0, double x1, double y1, double x) {
    if (x1 == x0) return y0;
    return y0 + (x - x0) * (y1 - y0) / (x1 - x0);
}

bool IsInRange(double value, double min, double max) { return min <= value && value <= max; }

bool IsCounterClockwise(unsigned count, const CIEPosition3D* points) {
    if (count == 0 || !points) return true;
    int turns = 0;
    for (unsigned n = 0; n < count; ++n) {
        const CIEPosition3D& p = points[n];
        const CIEPosition3D& q = points[(n + 1) % count];
        const CIEPosition3D& s = points[(n + 2) % count];
        const double cross = (s.y - q.y) * (q.x - p.x) - (s.x - q.x) * (q.y - p.y);
        if (cross < 0) --turns;
        else if (cross > 0) ++turns;
    }
    return turns >= 0;
}

int NormalizeFacePoints(unsigned& count, CIEPosition3D* points) {
    if (!points || (count != 3 && count != 4)) return 0;
    if (count == 4) {
        for (unsigned i = 0; i < count; ++i) {
            for (unsigned j = i + 1; j < count;) {
                if (points[i].x == points[j].x && points[i].y == points[j].y) {
                    std::swap(points[j], points[count - 1]);
                    --count;
                } else {
                    ++j;
                }
            }
        }
    }
    if (count > 2 && !IsCounterClockwise(count, points)) std::swap(points[0], points[count == 3 ? 1 : 2]);
    return 0;
}

double GetHeightScaleFactor(double height, double earthRadius) {
    if (!(earthRadius > 6000000.0) && earthRadius != 0.0)
        zul_AssertFailed("IEUtils", __LINE__, L"unusual earth radius");
    if (earthRadius <= 1.0) earthRadius = 6371000.0;
    return height / earthRadius + 1.0;
}

bool IsOdd(int n) { return n % 2 != 0; }

bool ParseHtmlColor(const CZulString& text, uint32_t& color) {
    if (text.GetLength() != 7 || text[0] != L'#') return false;
    uint32_t bytes[3] = {0, 0, 0};
    for (int i = 0; i < 6; ++i) {
        const wchar_t c = text[1 + i];
        int digit = -1;
        if (c >= L'0' && c <= L'9') digit = c - L'0';
        else if (c >= L'A' && c <= L'F') digit = c - L'A' + 10;
        else if (c >= L'a' && c <= L'f') digit = c - L'a' + 10;
        if (digit < 0) return false;
        bytes[i / 2] = bytes[i / 2] * 16 + static_cast<uint32_t>(digit);
    }
    color = bytes[0] | bytes[1] << 8 | bytes[2] << 16;
    return true;
}

} // namespace IEUtils

CIETimeStamp::CIETimeStamp(int year, int month, int day, int hour, int minute, int second, int16_t milliseconds,
                           int dst)
    : m_time(year, month, day, hour, minute, second, dst), m_milliseconds(milliseconds) {}

CIETimeStamp::CIETimeStamp(const SYSTEMTIME& st, int16_t milliseconds, int dst)
    : m_time(st, dst), m_milliseconds(milliseconds) {}

CIETimeStamp& CIETimeStamp::operator+=(const CIETimeStamp& other) {
    const int16_t sum = static_cast<int16_t>(m_milliseconds + other.m_milliseconds);
    m_milliseconds = static_cast<int16_t>(sum % 1000);
    m_time += zul_util::CZulTimeSpan(other.m_time.GetTime() + (sum >= 1000 ? 1 : 0));
    return *this;
}

CIETimeStamp& CIETimeStamp::operator-=(const CIETimeStamp& other) {
    const int16_t d = static_cast<int16_t>(m_milliseconds - other.m_milliseconds + 1000);
    m_milliseconds = static_cast<int16_t>(d % 1000);
    m_time -= zul_util::CZulTimeSpan(other.m_time.GetTime() + (d < 1000 ? 1 : 0));
    return *this;
}
