#include "xchglib/ieUtils/IEUtils.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <cmath>

#include "baseutil/zul_numbers.h"
#include "mathlib/zul_mathangles.h"
#include "mathlib/zul_mathunits.h"

namespace {

// Meters per unit of the distance unit codes 5 to 25; 0 marks the codes handled apart.
struct UnitFactors {
    double fromMeters;
    double toMeters;
};
const UnitFactors kUnitFactors[] = {
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
    {0.04970959595959596, 20.116840233680467},      // 5 US chains
    {0.049709695378986715, 20.1168},                // 6 international chains
    {0.0006213711922373339, 1609.344},              // 7 miles
    {39.37007874015748, 0.0254},                    // 8 inches
    {1000, 0.001},                                  // 9 millimeters
    {100, 0.01},                                    // 10 centimeters
    {0.001, 1000},                                  // 11 kilometers
    {39370078.74015748, 2.54e-08},                  // 12 microinches (a millionth of an inch)
    {39370.07874015748, 2.54e-05},                  // 13 mils
    {1.0936132983377078, 0.9144},                   // 14 international yards
    {1.0936132983377078, 0.9144},                   // 15 US yards
    {1e10, 1e-10},                                  // 16 angstroms
    {999999999.9999999, 1e-09},                     // 17 nanometers
    {1e6, 1e-06},                                   // 18 microns
    {10, 0.1},                                      // 19 decimeters
    {0.1, 10},                                      // 20 decameters
    {0.01, 100},                                    // 21 hectometers
    {1e-09, 1e9},                                   // 22 gigameters
    {6.684587122670599e-12, 149597870691},          // 23 astronomical units
    {1.0570008340246154e-16, 9460730472580800},     // 24 light years
    {3.2407790389471053e-17, 3.08567782e16},        // 25 parsecs
};
constexpr int kUnitCount = static_cast<int>(sizeof(kUnitFactors) / sizeof(kUnitFactors[0]));

enum DistanceUnit { US_FEET = 1, INT_FEET = 2, US_FEET_INCHES = 3, INT_FEET_INCHES = 4 };
enum AngleUnit { RADIANS = 0, GONS = 1, MILS = 2, PACKED_DMS = 4 };

// Feet and inches packed as feet.inches: 5 ft 6.25 in is 5.0625.
double FeetToFeetInches(double feet)
{
    const double a = std::fabs(feet);
    const double whole = std::floor(a);
    const double packed = whole + (a - whole) * 12.0 / 100.0;
    return feet < 0 ? -packed : packed;
}

double FeetInchesToFeet(double packed)
{
    const double a = std::fabs(packed);
    const double whole = std::floor(a);
    const double feet = whole + (a - whole) * 100.0 / 12.0;
    return packed < 0 ? -feet : feet;
}

// Number text of a packed angle with the point moved `shift` places to the right.
CZulString MovePoint(CZulString text, int& pointAt, int shift)
{
    pointAt = text.Find(L'.');
    if (pointAt < 0) return text;
    text.Delete(pointAt, 1);
    text.Insert(pointAt + shift, L'.');
    return text;
}

} // namespace

namespace IEUtils {

CZulString& IntToString(CZulString& out, int value)
{
    out = zul_util::IntToStr(value);
    return out;
}

CZulString& DoubleToString(CZulString& out, double value, int decimals)
{
    out = decimals < 0 ? zul_util::DoubleToStr(value) : zul_util::DoubleToStr(value, decimals);
    return out;
}

bool DoubleToExponentString(double value, CZulString& out)
{
    if (value == 0.0) {
        out = L"0.00000000000000000E+00";
        return true;
    }
    // "%23.17E" of the magnitude is "d.ddd...E+xx"; the point moves in front of the first digit.
    char printed[64];
    std::snprintf(printed, sizeof printed, "%23.17E", std::fabs(value));
    const char* e = std::strchr(printed, 'E');
    const char* point = std::strchr(printed, '.');
    if (!e || !point || point == printed || point > e) return false;
    char* end = nullptr;
    const long exponent = std::strtol(e + 1, &end, 10);
    if (end == e + 1) return false;
    std::string mantissa(printed, static_cast<size_t>(e - printed));
    const size_t at = static_cast<size_t>(point - printed);
    std::swap(mantissa[at], mantissa[at - 1]);
    mantissa = mantissa.substr(mantissa.find('.'), 18);
    const long shifted = exponent + 1;
    CZulString exponentText;
    exponentText.Format(L"E%c%02ld", shifted < 0 ? L'-' : L'+', shifted < 0 ? -shifted : shifted);
    out = CZulString(value < 0 ? L"-" : L"0") + zul_text::FromUtf8(mantissa) + exponentText;
    return true;
}

bool IsValidIntegerText(const CZulString& text)
{
    const int n = text.GetLength();
    if (n < 1 || n > 40) return false;
    for (int i = 0; i < n; ++i) {
        const wchar_t c = text[i];
        if ((c < L'0' || c > L'9') && !(c == L'-' && i == 0)) return false;
    }
    return true;
}

bool TextToInt32(const CZulString& text, int& value)
{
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

double ZeroIfTiny(double value)
{
    return std::fabs(value) < 0.0001 ? 0.0 : value;
}

double FromMeters(double meters, int unit)
{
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

double ToMeters(double value, int unit)
{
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

CZulString& DistanceToString(CZulString& out, int unit, double meters, int decimals)
{
    return DoubleToString(out, FromMeters(meters, unit), decimals);
}

double ToDegrees(double value, int unit)
{
    if (value == kIEUndefinedValue) return value;
    switch (unit) {
    case RADIANS: return zul_math::RadiansToDegrees(value, false);
    case GONS: return zul_math::GonsToDegrees(value, false);
    case MILS: return zul_math::MilsToDegrees(value, false);
    case PACKED_DMS: return zul_math::PackedDmsToDegrees(value);
    default: return value;
    }
}

double FromDegrees(int unit, double degrees, int precision)
{
    if (degrees == kIEUndefinedValue) return degrees;
    switch (unit) {
    case RADIANS: return zul_math::DegreesToRadians(degrees, false);
    case GONS: return zul_math::DegreesToGons(degrees, false);
    case MILS: return zul_math::DegreesToMils(degrees, false);
    case PACKED_DMS: return zul_math::DegreesToPackedDms(degrees, precision, false);
    default: return degrees;
    }
}

CZulString& AngleToString(CZulString& out, int form, double degrees, int decimals, int hemisphere)
{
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

CZulString& ColorToString(CZulString& out, const uint32_t& color)
{
    out.Format(L"#%02X%02X%02X", color & 0xFFu, (color >> 8) & 0xFFu, (color >> 16) & 0xFFu);
    return out;
}

uint64_t KindBit(unsigned kind)
{
    return kind < 64 ? uint64_t{1} << kind : 0;
}

} // namespace IEUtils
