// The numeric operations the calculations hand their geometry to. Angles in radians
// unless a name says degrees; points are TCoords (north, east, elevation), on the
// ellipsoid latitude and longitude in radians.
#pragma once

#include "cogocalc/CogoTypes.h"

// A direction in radians; sums and differences are not wrapped until Normalised.
class CMathDirection {
public:
    explicit CMathDirection(double radians) : m_radians(radians) {}
    double Radians() const { return m_radians; }
    CMathDirection operator+(const CMathDirection& other) const { return CMathDirection(m_radians + other.m_radians); }
    CMathDirection operator-(const CMathDirection& other) const { return CMathDirection(m_radians - other.m_radians); }
    CMathDirection Normalised() const;

private:
    double m_radians;
};

// Plane inverse: azimuth (degrees), horizontal distance, slope distance, north, east and
// height differences, zenith angle (degrees), and the horizontal distance once more as
// the length the corner and station calculations report.
struct CMathInverse {
    double values[8] = {kUnsetDouble, kUnsetDouble, kUnsetDouble, kUnsetDouble,
                        kUnsetDouble, kUnsetDouble, kUnsetDouble, kUnsetDouble};
};

// Foot of a point on a line: distance along the line (along its slope when both line
// ends have heights), offset (right positive), line azimuth (degrees), height of the
// point above the foot, and the foot itself.
struct CMathStationOffset {
    double along = kUnsetDouble;
    double offset = kUnsetDouble;
    double angle = kUnsetDouble;
    double heightDifference = kUnsetDouble;
    TCoords foot = kUnsetCoords;
};

double math_normalise_radians(double radians);        // [0, 2 pi)
double math_normalise_radians_signed(double radians); // (-pi, pi]
double math_wrap_to_range(double value, double low, double high);

void math_inverse(const void* reserved, const TCoords& from, const TCoords& to, const void* reserved2,
                  CMathInverse& out);
bool math_geodesic_inverse(double semiMajor, double inverseFlattening, const TCoords& a, const TCoords& b,
                           double& azimuth1Degrees, double& azimuth2Degrees, double& distance);
// Height reduction factor at a latitude: mean radius / (mean radius + height).
bool math_point_scale_factor(double distance, double height, double semiMajor, double inverseFlattening,
                             double latitude, double& factor);
// Straight (chord) distance between the two points with their heights.
bool math_pair_distance(double semiMajor, double inverseFlattening, const TCoords& a, const TCoords& b,
                        double& distance);

void math_station_offset_on_points(CMathStationOffset& out, const TCoords& point, const TCoords& start,
                                   const TCoords& end, bool onEllipsoid, double semiMajor);
void math_station_offset_on_direction(CMathStationOffset& out, const TCoords& point, const TCoords& start,
                                      const CMathDirection& direction, bool onEllipsoid, double semiMajor);
// Zenith angle of the line from a to b; false when the two points share north and east.
bool math_angle_between_points(const TCoords& a, const TCoords& b, double& radians);

// Definition kinds: 0 the value is an azimuth from the point, 1 a distance (circle radius).
bool math_intersect(TCoords& first, TCoords& second, int& twoSolutions, const TCoords& point1, double value1,
                    int kind1, const TCoords& point2, double value2, int kind2);

bool math_radiate(TCoords& out, const TCoords& occupied, const CMathDirection& direction, double distance,
                  double verticalValue, bool onEllipsoid, double semiMajor);

bool math_triangle_area(double side1, double side2, double angleBetween, double& area);

struct TRadiationInput;
// 0 when the record can be radiated, else the number of the first problem found: 1 the
// occupied point, 2 the distance, 3 the angle, 4 the angle kind, 5 the reference kind,
// 6 the reference azimuth, 7 the backsight, 8 the ellipsoid. A non-zero check also
// asks for the vertical value (9).
int math_check_radiation_plane(int check, const TRadiationInput& in);
int math_check_radiation_ellipsoid(int check, const TRadiationInput& in, const double* referenceAzimuth);

// A plane line through a point (north, east) along an azimuth.
struct CMathLine2D {
    double north = kUnsetDouble, east = kUnsetDouble, azimuth = kUnsetDouble;
    static CMathLine2D CMathLine2DFromAzimuth(double north, double east, double azimuth) {
        return CMathLine2D{north, east, azimuth};
    }
};

// Result points of the two-line solver.
struct CMathTwoLineSolver {
    double north1 = kUnsetDouble, east1 = kUnsetDouble, north2 = kUnsetDouble, east2 = kUnsetDouble;
};

// Modes: 2 the crossing and the second line's point; 1 the first line's point and the
// crossing; 0 the foot of each line's point on the other line. Statuses: 0 solved,
// 2 parallel lines, 3 a line not defined, 4 an unknown mode.
int math_solve_two_lines(CMathTwoLineSolver& solver, const CMathLine2D& first, const CMathLine2D& second, int mode);
bool math_azimuth_between(double north1, double east1, double north2, double east2, double& azimuth);
bool math_distance_2d(double north1, double east1, double north2, double east2, double& distance);

// The crossing of line p1-p2, moved sideways by `offset` (right positive), with line
// p3-p4: north, east and the height along p1-p2.
bool math_solve_four_points(const TCoords& p1, const TCoords& p2, const TCoords& p3, const TCoords& p4,
                            const double* offset, double out[3]);
// The foot of p3 on line p1-p2: north, east and the height along p1-p2.
bool math_solve_three_points(const TCoords& p1, const TCoords& p2, const TCoords& p3, double out[3]);
// The crossing of line p1-p2 moved by the first offset with line p3-p4 moved by the
// second: north, distance from p1 along the first line, east.
bool math_solve_four_points_pair(const TCoords& p1, const TCoords& p2, const TCoords& p3, const TCoords& p4,
                                 const double* offset1, const double* offset2, double& out1, double& out2,
                                 double& out3);
// Horizontal distance and azimuth between two distinct points.
bool math_check_two_points(const TCoords& p1, const TCoords& p2, double& distance, double& azimuth);
// Check 0: the three points are defined and distinct; any other check: also not on one line.
bool math_check_three_points(int check, const TCoords& p1, const TCoords& p3, const TCoords& p2, const void* reserved);
