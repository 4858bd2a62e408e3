#include "mathlib/zul_mathangles.h"

#include <cmath>
#include <cstdint>

namespace zul_math {

namespace {

double WrapTurn(double value, double turn) {
    double r = std::fmod(value, turn);
    if (r < 0.0) r += turn;
    // fmod of a tiny negative value plus a turn can round up to the turn itself.
    if (r >= turn) r = 0.0;
    return r;
}

double FromDegrees(double degrees, double turn, bool noWrap) {
    if (!noWrap) degrees = WrapTurn(degrees, 360.0);
    return degrees * turn / 360.0;
}

double ToDegrees(double value, double turn, bool noWrap) {
    const double degrees = value * 360.0 / turn;
    return noWrap ? degrees : WrapTurn(degrees, 360.0);
}

// Scaled whole count of the smallest kept unit; false when the count would not
// fit a 64-bit integer (the value is then packed unrounded).
bool RoundedUnits(double amount, int decimals, int64_t& units) {
    const double scaled = amount * std::pow(10.0, decimals);
    if (!std::isfinite(scaled) || scaled >= 9.0e18) return false;
    units = std::llround(scaled);
    return true;
}

// Splits |degrees| into whole degrees, whole minutes and the rest in `restUnit`
// (seconds for DMS, minutes for DM), rounded to `decimals` of the packed value.
double Pack(double degrees, int decimals, bool noWrap, bool withSeconds) {
    if (!std::isfinite(degrees)) return degrees;
    if (!noWrap) degrees = WrapTurn(degrees, 360.0);
    const bool negative = degrees < 0.0;
    const double a = std::fabs(degrees);

    // Digits of the packed value below the degrees: "mmss" or "mm".
    const int fieldDigits = withSeconds ? 4 : 2;
    double whole = 0.0, minutes = 0.0, seconds = 0.0;
    int64_t units = 0;
    if (decimals >= fieldDigits) {
        // Rest (seconds or minutes) with decimals - fieldDigits decimals.
        const int q = decimals - fieldDigits;
        const double perDegree = withSeconds ? 3600.0 : 60.0;
        if (RoundedUnits(a * perDegree, q, units)) {
            const int64_t scale = static_cast<int64_t>(std::llround(std::pow(10.0, q)));
            const int64_t perDegreeUnits = static_cast<int64_t>(perDegree) * scale;
            whole = static_cast<double>(units / perDegreeUnits);
            int64_t rest = units % perDegreeUnits;
            if (withSeconds) {
                minutes = static_cast<double>(rest / (60 * scale));
                rest %= 60 * scale;
                seconds = static_cast<double>(rest) / static_cast<double>(scale);
            } else {
                minutes = static_cast<double>(rest) / static_cast<double>(scale);
            }
        } else {
            whole = std::floor(a);
            const double m = (a - whole) * 60.0;
            minutes = withSeconds ? std::floor(m) : m;
            seconds = withSeconds ? (m - minutes) * 60.0 : 0.0;
        }
    } else if (withSeconds && decimals >= 2) {
        RoundedUnits(a * 60.0, 0, units);
        whole = static_cast<double>(units / 60);
        minutes = static_cast<double>(units % 60);
    } else {
        whole = std::round(a);
    }
    if (!noWrap && whole >= 360.0) whole -= 360.0;
    const double packed = withSeconds ? whole + (minutes * 100.0 + seconds) / 10000.0 : whole + minutes / 100.0;
    return negative ? -packed : packed;
}

// Reads a packed value; small tolerances absorb the binary error of texts such
// as 12.30, which is stored a hair below 12.3.
double Unpack(double packed, bool withSeconds) {
    if (!std::isfinite(packed)) return packed;
    const bool negative = packed < 0.0;
    const double a = std::fabs(packed);
    double whole = std::floor(a + 1e-10);
    double f = a - whole;
    if (f < 0.0) f = 0.0;
    f *= 100.0; // minutes, with the seconds as fraction for DMS
    double degrees = 0.0;
    if (withSeconds) {
        const double minutes = std::floor(f + 1e-8);
        double seconds = (f - minutes) * 100.0;
        if (seconds < 0.0) seconds = 0.0;
        degrees = whole + minutes / 60.0 + seconds / 3600.0;
    } else {
        degrees = whole + f / 60.0;
    }
    return negative ? -degrees : degrees;
}

} // namespace

double DegreesToRadians(double degrees, bool noWrap) { return FromDegrees(degrees, 2.0 * kPi, noWrap); }
double RadiansToDegrees(double radians, bool noWrap) { return ToDegrees(radians, 2.0 * kPi, noWrap); }
double DegreesToGons(double degrees, bool noWrap) { return FromDegrees(degrees, 400.0, noWrap); }
double GonsToDegrees(double gons, bool noWrap) { return ToDegrees(gons, 400.0, noWrap); }
double DegreesToMils(double degrees, bool noWrap) { return FromDegrees(degrees, 6400.0, noWrap); }
double MilsToDegrees(double mils, bool noWrap) { return ToDegrees(mils, 6400.0, noWrap); }

double DegreesToPackedDms(double degrees, int decimals, bool noWrap) { return Pack(degrees, decimals, noWrap, true); }
double PackedDmsToDegrees(double packed) { return Unpack(packed, true); }
double DegreesToPackedDm(double degrees, int decimals, bool noWrap) { return Pack(degrees, decimals, noWrap, false); }
double PackedDmToDegrees(double packed) { return Unpack(packed, false); }

double ZenithToElevation(double zenithDegrees) { return 90.0 - zenithDegrees; }
double ElevationToZenith(double elevationDegrees) { return 90.0 - elevationDegrees; }

double HzToAlternative(double degrees) { return WrapTurn(360.0 - degrees, 360.0); }
double HzFromAlternative(double degrees) { return WrapTurn(360.0 - degrees, 360.0); }

} // namespace zul_math

double math_normalise_angle(double degrees) { return zul_math::WrapTurn(degrees, 360.0); }

bool math_is_face2(double zenithDegrees) { return math_normalise_angle(zenithDegrees) > 180.0; }

double math_face1_zenith(double zenithDegrees) {
    const double z = math_normalise_angle(zenithDegrees);
    return z > 180.0 ? 360.0 - z : z;
}

double math_face1_horizontal_angle(double hzDegrees, double zenithDegrees) {
    return math_normalise_angle(math_is_face2(zenithDegrees) ? hzDegrees + 180.0 : hzDegrees);
}

double math_angle_difference(double aDegrees, double bDegrees) {
    const double d = math_normalise_angle(aDegrees - bDegrees);
    return d > 180.0 ? d - 360.0 : d;
}
