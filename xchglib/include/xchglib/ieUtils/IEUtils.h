// Numbers, units, angles and colours as the readers and writers turn them into text
// and back. Lengths of the exchange data are meters, angles decimal degrees.
#pragma once

#include <cstdint>
#include <limits>

#include "baseutil/zul_string.h"
#include "baseutil/zul_time.h"

using zul_text::CZulString;

struct CIEPosition2D;
class CIEPosition3D;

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
// 1 to 40 characters of digits, '.' and ',', with '-' or '+' only in front.
bool IsValidRealText(const CZulString& text);
// With the exponent form any leading number ("1.5E+02") is taken; otherwise the text (or
// its trimmed copy) must be valid real text and start with a number. '.' is always the
// decimal point, whatever the locale. `value` is written only on success.
bool StringToDouble(const CZulString& text, double& value, bool exponentForm);
// The value of valid integer text that fits 32 bits (a lone '-' is 0); false for any
// other text, so that a long name never wraps into a number.
bool TextToInt32(const CZulString& text, int& value);
// 0 when |value| < 0.0001.
double ZeroIfTiny(double value);

// Distance unit codes: 0 meters and 26 (the job's unit) leave the value as it is.
double FromMeters(double meters, int distanceUnit);
double ToMeters(double value, int distanceUnit);
CZulString& DistanceToString(CZulString& out, int distanceUnit, double meters, int decimals);
// Empty text is 0; otherwise the leading number of the text (0 when there is none).
double StringToMeters(int distanceUnit, const CZulString& text);
// ok tells whether the text was a number; 0 when not.
double ParseDistance(int distanceUnit, const CZulString& text, bool& ok);
// status 1 for an empty text (0 m), 2 for a number, 0 for anything else.
double ParseDistanceEx(int distanceUnit, const CZulString& text, int& status);
// Fahrenheit unless the flag is set.
double TemperatureFromCelsius(double celsius, int keepCelsius);
// 0 mmHg, 2 inHg, any other unit millibars.
double PressureFromMillibars(double millibars, int unit);

// Angle unit codes: 0 radians, 1 gons, 2 mils, 4 packed degrees-minutes-seconds; any
// other code leaves the value as it is.
double ToDegrees(double value, int angleUnit);
double FromDegrees(int angleUnit, double degrees, int precision);
// Text forms 0..6 of an angle; decimals -1 take the form's default. The hemisphere
// (form 6 only) writes the absolute value and N/S (1) or E/W (any other non-zero).
CZulString& AngleToString(CZulString& out, int form, double degrees, int decimals, int hemisphere);
// Empty text is 0; otherwise the leading number of the text in the unit.
double StringToDegrees(int angleUnit, const CZulString& text);
// Reads what AngleToString writes; ok false (and 0) when the text is not of the form.
double StringToAngle(int form, const CZulString& text, bool& ok);
// status 1 for an empty text (0), 2 for an angle, 0 for anything else.
double ParseAngleEx(int form, const CZulString& text, int& status);

// Plane geometry on the first two coordinates; directions in radians.
double GetDistance2D(const CIEPosition2D& a, const CIEPosition2D& b);
double GetDirection2D(const CIEPosition2D& a, const CIEPosition2D& b);
// The arc from b to c that leaves b along a->b: false for a missing argument or when the
// three points are collinear.
bool GetTangentArc(const CIEPosition2D* a, const CIEPosition2D* b, const CIEPosition2D* c, CIEPosition3D* center,
                   double* radius, double* startDirection, double* endDirection);
// y at x on the line through (x0, y0) and (x1, y1); y0 when x1 == x0.
double Interpolate(double x0, double y0, double x1, double y1, double x);
bool IsInRange(double value, double min, double max);
// By the signs of the turns at every corner; an empty ring counts as counter-clockwise.
bool IsCounterClockwise(unsigned count, const CIEPosition3D* points);
// A face of 3 or 4 points without repeated corners, counter-clockwise; returns 0.
int NormalizeFacePoints(unsigned& count, CIEPosition3D* points);
// height / radius + 1; a radius of 1 m or less is the mean earth radius.
double GetHeightScaleFactor(double height, double earthRadius);
bool IsOdd(int n);

// "#RRGGBB" to a 0x00BBGGRR colour; false (colour untouched) for any other text.
bool ParseHtmlColor(const CZulString& text, uint32_t& color);
// "#RRGGBB" of a 0x00BBGGRR colour.
CZulString& ColorToHtml(CZulString& out, const uint32_t& color);

// Only bit n % 256 set; 0 for 64 to 255.
uint64_t BitOf(unsigned n);

} // namespace IEUtils

// A time to the millisecond: whole seconds of the base utilities' time plus milliseconds.
class CIETimeStamp {
public:
    CIETimeStamp() = default;
    CIETimeStamp(int64_t seconds, int16_t milliseconds) : m_time(seconds), m_milliseconds(milliseconds) {}
    // Local calendar fields; dst as the base utilities' time takes it.
    CIETimeStamp(int year, int month, int day, int hour, int minute, int second, int16_t milliseconds, int dst);
    CIETimeStamp(const SYSTEMTIME& st, int16_t milliseconds, int dst);
    CIETimeStamp(const CIETimeStamp& other, int16_t milliseconds)
        : m_time(other.m_time), m_milliseconds(milliseconds) {}
    CIETimeStamp(const CIETimeStamp&) = default;
    CIETimeStamp& operator=(const CIETimeStamp&) = default;

    const zul_util::CZulTime& GetTime() const { return m_time; }
    int16_t GetMilliseconds() const { return m_milliseconds; }
    void SetMilliseconds(int16_t milliseconds) { m_milliseconds = milliseconds; }

    // Adds / subtracts the other stamp taken as a span (its seconds and milliseconds).
    CIETimeStamp& operator+=(const CIETimeStamp& other);
    CIETimeStamp& operator-=(const CIETimeStamp& other);

private:
    zul_util::CZulTime m_time;
    int16_t m_milliseconds = 0;
};
