// The surface iterator: one kind iterator behind one interface, and the tilted-axis search.
#include "tarvogeom/surface/CGeoSurfaceIterator.h"

#include <cstring>

#include "baseutil/zul_registry.h"
#include "baseutil/zul_trace.h"
#include "tarvogeom/cutfill/CGeoCutFillTIN.h"
#include "tarvogeom/geom/CGeo7PTrans.h"
#include "tarvogeom/geom/CGeoLine.h"
#include "tarvogeom/grid/CGeoGrid.h"
#include "tarvogeom/plane/CGeoPlane.h"
#include "tarvogeom/road/CGeoRoadIterator.h"
#include "tarvogeom/surface/CGeoSurface.h"

namespace {

constexpr const wchar_t* kOffsetValue = L"Last surface offset";
constexpr double kTinTolerance = 0.0005;
constexpr int kMaxPasses = 20;

} // namespace

CGeoSurfaceIterator::CGeoSurfaceIterator() = default;

CGeoSurfaceIterator::CGeoSurfaceIterator(CGeoSurface* facade, double offset, unsigned long interval,
                                         double tolerance) {
    Set(facade);
    SetAdditionalOffset(offset);
    SetReassessmentInterval(interval);
    SetCalculationTolerance(tolerance);
}

CGeoSurfaceIterator::CGeoSurfaceIterator(const zul_text::CZulStringT<wchar_t>& key) : regKey(key) {
    if (regKey.IsEmpty()) return;
    uint8_t bytes[8] = {};
    size_t size = 0;
    if (!zul_util::ReadRegistryBinary(zul_util::ZUL_HKEY_LOCAL_MACHINE, regKey, kOffsetValue, bytes, sizeof bytes,
                                      size) ||
        size != sizeof bytes)
        return;
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | bytes[i];
    std::memcpy(&additionalOffset, &bits, sizeof bits);
}

CGeoSurfaceIterator::CGeoSurfaceIterator(const CGeoSurfaceIterator& other) { *this = other; }

CGeoSurfaceIterator& CGeoSurfaceIterator::operator=(const CGeoSurfaceIterator& other) {
    if (this == &other) return *this;
    std::lock_guard<std::recursive_mutex> lock(surfaceLock);
    regKey = other.regKey;
    Set(other.surface);
    SetAdditionalOffset(other.additionalOffset);
    SetReassessmentInterval(other.reassessmentInterval);
    SetCalculationTolerance(other.calculationTolerance);
    return *this;
}

CGeoSurfaceIterator::~CGeoSurfaceIterator() {
    {
        std::lock_guard<std::recursive_mutex> lock(surfaceLock);
        Reset();
    }
    if (regKey.IsEmpty()) return;
    uint64_t bits = 0;
    std::memcpy(&bits, &additionalOffset, sizeof bits);
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    zul_util::WriteRegistryBinary(zul_util::ZUL_HKEY_LOCAL_MACHINE, regKey, kOffsetValue, bytes, sizeof bytes);
}

void CGeoSurfaceIterator::Set(CGeoSurface* facade) {
    std::lock_guard<std::recursive_mutex> lock(surfaceLock);
    Reset();
    surface = facade;
    surfaceType = facade && facade->Impl() ? facade->Impl()->GetSurfaceType() : geosurf_None;
    CGeoSurfaceImpl* impl = facade ? facade->Impl() : nullptr;
    switch (surfaceType) {
    case geosurf_TIN:
        tinIterator = std::make_unique<CGeoTINIterator>();
        tinIterator->Set(static_cast<CGeoTIN*>(impl));
        tinIterator->SetAdditionalOffset(additionalOffset);
        break;
    case geosurf_CutFill: {
        auto cutFill = std::make_unique<CGeoCutFillTINIterator>();
        cutFill->CGeoTINIterator::Set(static_cast<CGeoCutFillTIN*>(impl));
        cutFill->SetAdditionalOffset(additionalOffset);
        tinIterator = std::move(cutFill);
        break;
    }
    case geosurf_Plane:
        planeIterator = std::make_unique<CGeoPlaneIterator>();
        planeIterator->Set(static_cast<CGeoPlane*>(impl));
        planeIterator->SetAdditionalOffset(additionalOffset);
        break;
    case geosurf_Road:
        roadIterator = std::make_unique<CGeoRoadIterator>();
        roadIterator->Set(static_cast<CGeoRoad*>(impl));
        roadIterator->SetAdditionalOffset(additionalOffset);
        roadIterator->ForceStationReassessment(reassessmentInterval);
        break;
    case geosurf_Grid:
        gridIterator = std::make_unique<CGeoZGridIterator>();
        gridIterator->Set(static_cast<CGeoZGrid*>(impl));
        gridIterator->SetAdditionalOffset(additionalOffset);
        break;
    default: break;
    }
}

void CGeoSurfaceIterator::Reset() {
    std::lock_guard<std::recursive_mutex> lock(surfaceLock);
    tinIterator.reset();
    planeIterator.reset();
    roadIterator.reset();
    gridIterator.reset();
    surfaceType = geosurf_None;
    surface = nullptr;
}

void CGeoSurfaceIterator::SetAdditionalOffset(double offset) {
    std::lock_guard<std::recursive_mutex> lock(offsetLock);
    additionalOffset = offset;
    if (tinIterator) tinIterator->SetAdditionalOffset(offset);
    if (planeIterator) planeIterator->SetAdditionalOffset(offset);
    if (roadIterator) roadIterator->SetAdditionalOffset(offset);
    if (gridIterator) gridIterator->SetAdditionalOffset(offset);
}

double CGeoSurfaceIterator::AdditionalOffset() {
    std::lock_guard<std::recursive_mutex> lock(offsetLock);
    return additionalOffset;
}

void CGeoSurfaceIterator::SetReassessmentInterval(unsigned long interval) {
    reassessmentInterval = interval;
    if (roadIterator) roadIterator->ForceStationReassessment(interval);
}

void CGeoSurfaceIterator::SetCalculationTolerance(double tolerance) {
    calculationTolerance = tolerance;
    if (roadIterator) roadIterator->SetCalculationTolerance(tolerance);
}

double CGeoSurfaceIterator::Elevation(CGeoPoint& point) {
    std::lock_guard<std::recursive_mutex> lock(surfaceLock);
    if (tinIterator) return tinIterator->Elevation(point, nullptr, false, kTinTolerance);
    if (planeIterator) return planeIterator->Elevation(point);
    if (roadIterator) return roadIterator->Elevation(point);
    if (gridIterator) return gridIterator->Elevation(point);
    return GEO_NULL;
}

double CGeoSurfaceIterator::FastElevation(CGeoPoint& point) {
    std::lock_guard<std::recursive_mutex> lock(surfaceLock);
    if (tinIterator && surfaceType == geosurf_TIN) {
        CGeoPoint found;
        double scratch = 0.0;
        tinIterator->FastIntersection(point, 0.0, found, scratch, scratch, false, kTinTolerance);
        return found.Elevation();
    }
    return Elevation(point);
}

void CGeoSurfaceIterator::Untilted(CGeoPoint& start, double bearing, CGeoPoint& result, double& slopeAlong,
                                   double& slopeAcross) {
    if (tinIterator) tinIterator->FastIntersection(start, bearing, result, slopeAlong, slopeAcross, false, kTinTolerance);
    else if (planeIterator) planeIterator->Intersection(start, bearing, result, slopeAlong, slopeAcross);
    else if (roadIterator) roadIterator->Intersection(start, bearing, result, slopeAlong, slopeAcross);
    else if (gridIterator) gridIterator->Intersection(start, bearing, result, slopeAlong, slopeAcross);
}

void CGeoSurfaceIterator::Intersection(CGeoPoint& start, double bearing, CGeoPoint& result, double& slopeAlong,
                                       double& slopeAcross, double tilt1, double tilt2) {
    std::lock_guard<std::recursive_mutex> lock(surfaceLock);
    if (!tinIterator && !planeIterator && !roadIterator && !gridIterator) return;
    if (tilt1 == 0.0 && tilt2 == 0.0) {
        Untilted(start, bearing, result, slopeAlong, slopeAcross);
        return;
    }
    const CGeo7PTrans rotation(geo_nee{0.0, 0.0, 0.0}, -tilt1, tilt2, bearing, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0);
    CGeoPoint current(start);
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        Untilted(current, bearing, result, slopeAlong, slopeAcross);
        if (result.Elevation() == GEO_NULL) return;
        CGeoLine line(current, result);
        const double d = line.GridSlopeDistance();
        if (d < calculationTolerance) {
            zul_TraceW(L"Surface iterations %i\n", pass);
            return;
        }
        geo_vector v{0.0, 0.0, current.Elevation() > result.Elevation() ? -d : d};
        rotation.RotateVector(v);
        current.SetGrid(current.Northing() + v.y, current.Easting() + v.x, current.Elevation() + v.z);
    }
}

void CGeoSurfaceIterator::Section(CGeoSection& section) {
    std::lock_guard<std::recursive_mutex> lock(surfaceLock);
    if (tinIterator) tinIterator->FastSection(section);
    else if (planeIterator) planeIterator->Section(section);
    else if (roadIterator) roadIterator->Section(section);
    else if (gridIterator) gridIterator->Section(section);
}

void CGeoSurfaceIterator::SelectEntity(geo_nee& position, double tolerance) {
    if (surfaceType == geosurf_TIN && tinIterator) tinIterator->SelectEntity(position, tolerance);
}
