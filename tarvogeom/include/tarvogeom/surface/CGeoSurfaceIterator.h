// Elevations, intersections and sections on whatever surface a facade holds, with an
// additional vertical offset; stake-out asks it from the instrument's thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "baseutil/zul_string.h"
#include "tarvogeom/geom/CGeoPoint.h"
#include "tarvogeom/geom/CGeoSection.h"
#include "tarvogeom/road/CGeoSurfaceImpl.h"

class CGeoSurface;
class CGeoTINIterator;
class CGeoPlaneIterator;
class CGeoRoadIterator;
class CGeoZGridIterator;

class CGeoSurfaceIterator {
public:
    TARVOGEOM_HEAP_OPERATORS

    CGeoSurfaceIterator();
    CGeoSurfaceIterator(CGeoSurface* surface, double additionalOffset, unsigned long reassessmentInterval,
                        double calculationTolerance);
    // Starts from the offset remembered under the key, and remembers it there when destroyed.
    explicit CGeoSurfaceIterator(const zul_text::CZulStringT<wchar_t>& key);
    CGeoSurfaceIterator(const CGeoSurfaceIterator& other);
    CGeoSurfaceIterator& operator=(const CGeoSurfaceIterator& other);
    virtual ~CGeoSurfaceIterator();

    void Set(CGeoSurface* surface);
    void Reset();
    CGeoSurface* Surface() const { return surface; }
    geosurf_SurfaceType SurfaceType() const { return surfaceType; }

    void SetAdditionalOffset(double offset);
    double AdditionalOffset();
    void SetReassessmentInterval(unsigned long interval);
    unsigned long ReassessmentInterval() const { return reassessmentInterval; }
    void SetCalculationTolerance(double tolerance);
    double CalculationTolerance() const { return calculationTolerance; }

    // GEO_NULL where the surface has no elevation, or with no surface.
    double Elevation(CGeoPoint& point);
    double FastElevation(CGeoPoint& point);
    // The surface point on the axis through `start`, tilted by the two tilts and turned to
    // the bearing; untilted, the point on the vertical. Outputs stay as they were with no surface.
    void Intersection(CGeoPoint& start, double bearing, CGeoPoint& result, double& slopeAlong, double& slopeAcross,
                      double tilt1, double tilt2);
    void Section(CGeoSection& section);
    void SelectEntity(geo_nee& position, double tolerance);

private:
    void Untilted(CGeoPoint& start, double bearing, CGeoPoint& result, double& slopeAlong, double& slopeAcross);

    // One of these is set, by the kind of the surface (the TIN one for TIN and cut/fill).
    std::unique_ptr<CGeoTINIterator> tinIterator;
    std::unique_ptr<CGeoPlaneIterator> planeIterator;
    std::unique_ptr<CGeoRoadIterator> roadIterator;
    std::unique_ptr<CGeoZGridIterator> gridIterator;
    double additionalOffset = 0.0;
    unsigned long reassessmentInterval = 0xFFFFFFFFul;
    double calculationTolerance = 0.001;
    std::recursive_mutex offsetLock;
    CGeoSurface* surface = nullptr;
    geosurf_SurfaceType surfaceType = geosurf_None;
    zul_text::CZulStringT<wchar_t> regKey;
    std::recursive_mutex surfaceLock;
};
