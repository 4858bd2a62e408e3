// Angle conversions of the math library. Internal angles are decimal degrees.
//
// Without noWrap a result is brought into one turn, [0, turn); with noWrap the
// value is converted as it stands (negative and multi-turn values kept).
//
// Packed forms: DMS is ddd.mmss... (12 deg 30 min 15.5 s is 12.30155), degree and
// decimal minutes is ddd.mm... (12 deg 30.25 min is 12.3025). The sign of the
// packed value is the sign of the angle.
#pragma once

namespace zul_math {

constexpr double kPi = 3.14159265358979323846;

double DegreesToRadians(double degrees, bool noWrap);
double RadiansToDegrees(double radians, bool noWrap);
double DegreesToGons(double degrees, bool noWrap);
double GonsToDegrees(double gons, bool noWrap);
double DegreesToMils(double degrees, bool noWrap);
double MilsToDegrees(double mils, bool noWrap);

// `decimals` is the number of decimals of the packed value: 4 gives whole
// seconds (DMS) or hundredths of a minute (DM); fewer decimals round to whole
// minutes (2 or 3) or whole degrees (0 or 1). Carries run up to the degrees.
double DegreesToPackedDms(double degrees, int decimals, bool noWrap);
double PackedDmsToDegrees(double packed);
double DegreesToPackedDm(double degrees, int decimals, bool noWrap);
double PackedDmToDegrees(double packed);

// Vertical angles: zenith angle (0 straight up) and elevation angle (0 level).
double ZenithToElevation(double zenithDegrees);
double ElevationToZenith(double elevationDegrees);

// Horizontal angles: the alternative form counts the other way round
// (angle left instead of angle right), both within one turn.
double HzToAlternative(double degrees);
double HzFromAlternative(double degrees);

} // namespace zul_math

// Degrees brought into one turn, [0, 360).
double math_normalise_angle(double degrees);
// Face reduction: a zenith angle past 180 was read on the second face. Degrees.
bool math_is_face2(double zenithDegrees);
// The zenith angle as read on the first face.
double math_face1_zenith(double zenithDegrees);
// The horizontal angle as read on the first face, within one turn.
double math_face1_horizontal_angle(double hzDegrees, double zenithDegrees);
// a - b the short way round, in (-180, 180].
double math_angle_difference(double aDegrees, double bDegrees);
