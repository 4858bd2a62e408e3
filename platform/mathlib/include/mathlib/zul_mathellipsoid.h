// Geodesics on an ellipsoid given by its semi-major axis (metres) and inverse
// flattening (0 for a sphere). Latitudes, longitudes and azimuths in degrees.
#pragma once

namespace zul_math {

// From a point, a distance along the geodesic in a start azimuth: the end point and the
// azimuth there. False for an ellipsoid that cannot exist or non-finite values.
bool EllipsoidDirect(double semiMajor, double inverseFlattening, double lat1, double lon1, double azimuth1,
                     double distance, double& lat2, double& lon2, double& azimuth2);
// Distance between two points and the geodesic's azimuths at both ends.
bool EllipsoidInverse(double semiMajor, double inverseFlattening, double lat1, double lon1, double lat2, double lon2,
                      double& distance, double& azimuth1, double& azimuth2);

} // namespace zul_math
