// Polar points of a set-up instrument and the offset geometries built on them: a point on
// two lines, beside a line or a plane, at the tip of a two-prism rod, at an offset from a
// shot, and the set-up of a station on a reference line. Angles in degrees (directions
// are circle readings, zenith angles first-face), lengths in metres.
#pragma once

#include "mathlib/zul_mathangle.h"

// The set-up instrument: its station, the grid azimuth of the backsight and the circle
// reading set on it, and the instrument height.
struct TMathStationFrame {
    double north = 0.0, east = 0.0, height = 0.0;
    double backsightAzimuth = 0.0;
    double backsightCircle = 0.0;
    double instrumentHeight = 0.0;
};

// A reduced reading: first-face direction, first-face zenith angle, slope distance.
struct TMathPolarValues {
    double direction = 0.0, zenith = 0.0, distance = 0.0;
};

struct TMathPoint3 {
    double north = 0.0, east = 0.0, height = 0.0;
};

// Grid azimuth of a coordinate difference in [0, 360); 0 for no difference.
double math_azimuth_2d(double dEast, double dNorth);
// Scales the horizontal part of a slope distance and zenith angle, keeping the height
// difference. False, nothing changed, for a scale that is not a positive number.
bool math_scale_distance(double& slopeDistance, double& zenithDegrees, double scale);

// The point a reading reaches from the frame (its horizontal distance times `scale`), at
// the height of the line of sight (no target height taken off).
bool math_polar_point(const TMathStationFrame& frame, const TMathPolarValues& values, double scale, TMathPoint3& out);
// The reading that observes the point from the frame, with no target height.
bool math_polar_inverse(const TMathStationFrame& frame, const TMathPoint3& point, double& direction,
                        double& zenith, double& distance);

// The plan intersection of the line through the first two readings with the line through
// the last two; the height interpolated on the first line. Target heights are taken off.
bool math_two_lines_offset(const TMathStationFrame& frame, double targetHeight, const TMathPolarValues values[4],
                           TMathPoint3& out);
// The point of the line through the first two readings that lies in the direction of the
// third (a corner seen but not measured).
bool math_line_and_corner_offset(const TMathStationFrame& frame, double targetHeight,
                                 const TMathPolarValues values[3], TMathPoint3& out);
// The point `along` the line from the first to the second reading, `across` to its right,
// raised by `height`.
bool math_ptl_offset(const TMathStationFrame& frame, double targetHeight, const TMathPolarValues values[2],
                     double along, double across, double height, TMathPoint3& out);
// The distance along the fourth reading's line of sight to the plane through the first
// three, written into distances[3]. Works in the instrument's own frame.
bool math_plane_and_corner_offset(const double directions[4], const double zeniths[4], double distances[4]);
// The tip of a rod through two prisms, `spacing` beyond the second prism on the line from
// the first.
bool math_hidden_point(const TMathPoint3& first, const TMathPoint3& second, double spacing, TMathPoint3& out);

// Offsets from a reference reading: type 1 the reference turned by `a` (degrees) at its
// horizontal distance; type 2 turned by `a` and tilted by `b` (zenith degrees) at the
// same horizontal distance; type 3 moved `a` away along the line of sight, `b` to its
// right and `c` up.
bool math_simple_offset(const TMathStationFrame& frame, const TMathPolarValues& reference, int type, double a,
                        double b, double c, TMathPoint3& out);

// ---- Station on a reference line ----

// One known point of the line and the reading to it. The first value is the distance
// of the measured target from the point along the line, the second its distance to the
// right of the line.
class CMathRefLinePoint {
public:
    CMathRefLinePoint() { Reset(); }
    void Reset();
    void SetFirstValue(double v) { m_first = v; }
    void SetSecondValue(double v) { m_second = v; }
    double FirstValue() const { return m_first; }
    double SecondValue() const { return m_second; }

    CMathAngle direction;
    CMathAngle zenith;
    double distance = 0.0;
    double targetHeight = 0.0;
    TMathPoint3 coords;
    bool hasHeight = false;

private:
    double m_first = 0.0, m_second = 0.0;
};

class CMathRefLineInput {
public:
    CMathRefLineInput() { Reset(); }
    void Reset();

    CMathRefLinePoint first, second;
    // 0 the first point is held, 1 the second, 2 both share the misfit.
    int fixedPoint = 2;
    double instrumentHeight = 0.0;
};

class CMathRefLineResult {
public:
    CMathRefLineResult() { Reset(); }
    void Reset();

    TMathPoint3 station;
    bool hasHeight = false;
    CMathAngle lineDirection;
    // Grid azimuth of the circle's zero.
    double orientation = 0.0;
};

enum EMathRefLineResult : int { MATH_REFLINE_OK = 0, MATH_REFLINE_BAD_GEOMETRY = 1, MATH_REFLINE_BAD_INPUT = 3 };

// The station from readings to two known points of a line; 0 when it could be set up.
int math_reference_line_setup(const CMathRefLineInput& input, CMathRefLineResult& result);
