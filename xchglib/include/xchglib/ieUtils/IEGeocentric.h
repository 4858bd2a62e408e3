// Latitude, longitude and ellipsoidal height on WGS84 against geocentric X, Y, Z, for the
// readers and writers of GNSS raw data and vectors. Angles in radians, lengths in metres.
#pragma once

class CIEPosition3D;

// False (output untouched) for latitude, longitude and height all 0, or for a height of
// the smallest normal double, which marks a missing height.
bool GeodeticToGeocentricWGS84(const CIEPosition3D& geodetic, CIEPosition3D& geocentric);
// False (output untouched) at the geocentre, or when the latitude has not settled within
// the tolerance after ten passes. The plug-ins pass 5e-11.
bool GeocentricToGeodeticWGS84(const CIEPosition3D& geocentric, CIEPosition3D& geodetic, double tolerance);
// Prime-vertical and meridian radii of curvature at the latitude.
void GetRadiiOfCurvatureWGS84(double latitude, double& primeVertical, double& meridian);
