// The geodesy library: ellipsoids, PROJ transformations, point scale factors, geoid
// separations and the lookup of the datum and geoid files the device refers to.
//
// Coordinates cross this interface in PROJ's visual order: longitude, latitude in
// degrees for geographic systems, easting, northing for projected ones, X, Y, Z for
// geocentric ones. Every thread works with its own PROJ context and its own cache of
// transformations; PROJ never goes to the network here.
#pragma once

#include <cstddef>
#include <string>

#include "baseutil/zul_string.h"

namespace zul::geodesy {

using zul_text::CZulString;

struct TEllipsoid {
    const wchar_t* name;
    double a;            // semi-major axis, metres
    double invf;         // inverse flattening
    const char* projKey; // PROJ's +ellps key
};

// The ellipsoid of that name (matched without case), or null.
const TEllipsoid* FindEllipsoid(const CZulString& name);
// Every known ellipsoid, ended by a record with a null name.
const TEllipsoid* GetEllipsoids();

// Transforms one point from one CRS definition (PROJ text) to another; false, with a
// trace line, when either definition is refused or the point cannot be transformed.
// The transformation is built once per thread and (source, target) pair.
bool TransformPoint(const std::string& sourceCrs, const std::string& targetCrs, const double in[3], double out[3]);
// Runs a PROJ operation (not a CRS pair) on one point, in PROJ's own units (radians for
// angles); cached per thread like the transformations.
bool RunOperation(const std::string& operation, const double in[3], double out[3]);
// Whether PROJ accepts the CRS definition.
bool IsValidCrs(const std::string& crs);

// Point scale factor (and meridian convergence in radians, when asked) of a projected
// CRS at a geographic position given in radians on the CRS's own datum.
bool PointScaleFactor(const std::string& projectedCrs, double latRad, double lonRad, double& k,
                      double* convergence = nullptr);

// Geodesic problems on an ellipsoid (a, inverse flattening); angles in radians, azimuths
// clockwise from north, distances in metres.
bool GeodesicInverse(double a, double invf, double lat1, double lon1, double lat2, double lon2, double& distance,
                     double& azimuth1, double* azimuth2 = nullptr);
bool GeodesicDirect(double a, double invf, double lat1, double lon1, double azimuth1, double distance, double& lat2,
                    double& lon2);

// Geoid separation N (ellipsoidal height = orthometric height + N) from a vertical grid
// file at a WGS84 position in radians.
bool GeoidSeparation(const CZulString& gridFile, double latRad, double lonRad, double& n);

// The path under which PROJ reads a grid file found on disk (PROJ tells formats by a
// lower-case extension; other names are reached through a link); empty when unusable.
std::string GridPathForProj(const CZulString& file);

// A datum or geoid file name as the device stores it ("\" separators, any case) found
// on disk: the name itself (device paths under the device root), else its file name in
// the folders searched for geodetic data (the program data folder's "Geodata", the
// program folder's "Geodata", PROJ's data folder), matched without case. False when no
// such file exists; the stored name is never changed by the lookup.
bool FindDataFile(const CZulString& storedName, CZulString& foundPath);
// The PROJ data folder in use (from PROJ_DATA / PROJ_LIB, else the installed one).
CZulString GetProjDataDir();

// Transformations cached for the calling thread (tests and diagnostics).
size_t CachedTransformCount();
// The calling thread's PROJ context, as an opaque pointer (tests: one per thread).
const void* ThreadContextId();

} // namespace zul::geodesy
