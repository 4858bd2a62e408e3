// Numbers, units, angles and colours as the readers and writers turn them into text
// and back. Lengths of the exchange data are meters, angles decimal degrees.
#pragma once

#include <cstdint>
#include <limits>

#include "baseutil/zul_string.h"

using zul_text::CZulString;

// The value of a double that was not given; unit conversions pass it unchanged.
constexpr double kIEUndefinedValue = std::numeric_limits<double>::max();

namespace IEUtils {

CZulString& IntToString(CZulString& out, int value);
// decimals below 0: the shortest text that reads back the same.
CZulString& DoubleToString(CZulString& out, double value, int decimals);
// Mantissa in [0.1, 1) with 17 digits and a two-digit exponent, "0.12345600000000000E+03";
// a negative value has '-' in place of the leading 0. False when printing failed.
bool DoubleToExponentString(double value, CZulString& out);
// 1 to 40 characters, all digits, '-' only in front.
bool IsValidIntegerText(const CZulString& text);
// The value of valid integer text that fits 32 bits (a lone '-' is 0); false for any
// other text, so that a long name never wraps into a number.
bool TextToInt32(const CZulString& text, int& value);
// 0 when |value| < 0.0001.
double ZeroIfTiny(double value);

// Distance unit codes: 0 meters and 26 (the job's unit) leave the value as it is.
double FromMeters(double meters, int distanceUnit);
double ToMeters(double value, int distanceUnit);
CZulString& DistanceToString(CZulString& out, int distanceUnit, double meters, int decimals);

// Angle unit codes: 0 radians, 1 gons, 2 mils, 4 packed degrees-minutes-seconds; any
// other code leaves the value as it is.
double ToDegrees(double value, int angleUnit);
double FromDegrees(int angleUnit, double degrees, int precision);
// Text forms 0..6 of an angle; decimals -1 take the form's default. The hemisphere
// (form 6 only) writes the absolute value and N/S (1) or E/W (any other non-zero).
CZulString& AngleToString(CZulString& out, int form, double degrees, int decimals, int hemisphere);

// "#RRGGBB" of a 0x00BBGGRR colour.
CZulString& ColorToString(CZulString& out, const uint32_t& color);

// Only bit `kind` set; 0 for kinds of 64 and above.
uint64_t KindBit(unsigned kind);

} // namespace IEUtils
