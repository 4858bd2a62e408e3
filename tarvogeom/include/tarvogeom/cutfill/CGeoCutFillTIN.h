// The cut/fill surface between two surfaces: a TIN whose point elevations hold the
// separation existing minus design (positive cut, negative fill), stored as a CF3 file.
// A road or a bounded plane takes part in it as a TIN of its own, made by the
// conversions here.
#pragma once

#include <cstdint>

#include "tarvogeom/plane/CGeoPlane.h"
#include "tarvogeom/road/CGeoRoad.h"
#include "tarvogeom/tin/CGeoTIN.h"
#include "tarvogeom/tin/CGeoTINIterator.h"

class CGeoSurface;
class CLogFile;

// One side of a draped boundary: its two point indices.
struct geocutfill_DrapedSegment {
    uint32_t first;
    uint32_t second;
};

class CGeoCutFillTIN : public CGeoTIN {
public:
    TARVOGEOM_HEAP_OPERATORS

    CGeoCutFillTIN();
    CGeoCutFillTIN(const CGeoCutFillTIN& source);
    CGeoCutFillTIN& operator=(const CGeoCutFillTIN& source);
    // Takes a plain TIN's points as separations and computes the volumes.
    void operator=(const CGeoTIN& source);
    ~CGeoCutFillTIN() override;

    geosurf_SurfaceType GetSurfaceType() override { return geosurf_CutFill; }
    const wchar_t* GetFileExtension() override { return L"CF3"; }
    void Reset() override;
    using CGeoTIN::Read;
    // A CF3 file; the volumes are recomputed when it reads.
    virtual int Read(const wchar_t* path, geotin_Error* error);

    double CutVolume() const { return cutVolume; }
    double FillVolume() const { return fillVolume; }
    double BalancedVolume() const { return balancedVolume; }
    CGeoSurface* DesignSurface() const { return designSurface; }
    CGeoSurface* ExistingSurface() const { return existingSurface; }
    unsigned long NumberOfValidCutFillPoints() const { return pointCount; }
    // GEO_NULL past the end or for a point not in use.
    double NthPointSeparation(unsigned long index) const;
    // The separation TIN between any two of TIN, plane and road surfaces; 0 when none
    // can be made. With quick set, an unbounded design plane skips the index and the planes.
    int SetSurfaces(CGeoSurface* design, CGeoSurface* existing, CGeoProgressCtrl* progress, int quick);
    // Separations of a TIN against a design plane by the plane's equation.
    int SetCutFillSurfaces(CGeoSurface* design, CGeoSurface* existing, int copyExisting);
    // This surface becomes the part of tin inside the boundary (vertices at +-2e300 drape
    // the stretch to the next such vertex over tin), retriangulated.
    int PartialCutFillTIN(CGeoTIN* tin, CGeoPolyLine* boundary, int breaklines);
    // The design plane's perimeter cut out of the existing TIN, then its separations.
    int PartialCutFillTIN(CGeoSurface* design, CGeoSurface* existing, int againstPlane, int breaklines);
    // Separations of tin against a zero surface bounded by the boundary.
    int PartialTIN(CGeoTIN* tin, CGeoPolyLine* boundary, CGeoProgressCtrl* progress);
    // Splits the breakline segments the line crosses; the number split.
    int BreakLineInsertions(CGeoLine& line);
    void SetLogFile(CLogFile* log) { logFile = log; }
    void ClearLogFile() { logFile = nullptr; }

protected:
    void CalcVolumes();
    int SetTINs(CGeoTIN* design, CGeoTIN* existing, geotin_Progress progress, void* context, geotin_Error* error);
    void DrapeTINBoundary(CGeoTINIterator* source, CGeoTINIterator* other, int sourceIsExisting,
                          geotin_Polygon* polygon, geotin_Progress progress, void* context, double& position,
                          double step);
    void BuildCutFillHolesAndRegions();
    // A fresh point index over all points, and the extents.
    void RebuildPointIndex();
    // The share of cut in one triangle's prism (vertices as north, east, separation);
    // -1 for a prism of no volume.
    double CutVolRatio(const geo_nee triangle[3]);

    // A new TIN, owned by the caller: the road's centreline and template breaks sampled
    // station by station and triangulated inside the road's outline.
    CGeoTIN* ConvertRoadToTIN(CGeoRoad* road, CGeoTIN* unused);
    // A new TIN, owned by the caller: the plane's perimeter at the plane's elevations.
    CGeoTIN* ConvertPlaneToTIN(CGeoPlane* plane, CGeoTIN* unused);

    CLogFile* logFile = nullptr;
    CGeoSurface* designSurface = nullptr;
    CGeoSurface* existingSurface = nullptr;
    CGeoProgressCtrl* progressCtrl = nullptr;
    zul_vector<geocutfill_DrapedSegment> drapedSegments;
    int drapedSegmentCount = 0;
    double cutVolume = 0.0;
    double fillVolume = 0.0;
    double balancedVolume = 0.0;
};

// The internal name of a CF3 file into a buffer of 33 wide characters; 0 when the file
// cannot be read or is not a CF3 file.
int geocutfill_GetInternalName(const wchar_t* path, wchar_t* name);

// Separations at any plan position of a cut/fill surface.
class CGeoCutFillTINIterator : public CGeoTINIterator {
public:
    TARVOGEOM_HEAP_OPERATORS

    CGeoCutFillTINIterator() = default;
    CGeoCutFillTINIterator(const CGeoCutFillTINIterator&) = default;
    CGeoCutFillTINIterator& operator=(const CGeoCutFillTINIterator&) = default;
    ~CGeoCutFillTINIterator() override { cutFill = nullptr; }

    void SetTIN(CGeoCutFillTIN* surface) {
        cutFill = surface;
        Set(surface);
    }
    // The interpolated separation; GEO_NULL off the surface or in a triangle with a point
    // that is not in use.
    double Separation(CGeoPoint& position);

private:
    CGeoCutFillTIN* cutFill = nullptr;
};
