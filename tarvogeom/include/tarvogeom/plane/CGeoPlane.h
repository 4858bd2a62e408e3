// A design plane: level through a point, or sloping with a mainfall along a bearing and a
// crossfall across it, optionally bounded by a perimeter; kept in PL3 files.
#pragma once

#include <cstdint>

#include "tarvogeom/geom/CGeoPolyLine.h"
#include "tarvogeom/geom/CGeoSection.h"
#include "tarvogeom/road/CGeoSurfaceImpl.h"

enum geoplane_Method : int32_t { geoplane_Flat = 0, geoplane_Sloping = 1, geoplane_Undefined = 2 };
enum geoplane_Error : int32_t { geoplane_ErrRead = 2, geoplane_ErrCreate = 3, geoplane_ErrMemory = 4 };

class CGeoPlane : public CGeoSurfaceImpl {
public:
    TARVOGEOM_HEAP_OPERATORS

    CGeoPlane();
    CGeoPlane(const CGeoPlane& other) = default;
    CGeoPlane& operator=(const CGeoPlane& other);
    ~CGeoPlane() override { CGeoPlane::Reset(); }

    geosurf_SurfaceType GetSurfaceType() override { return geosurf_Plane; }
    const wchar_t* GetFileExtension() override { return L"PL3"; }
    void Reset() override;
    void GridTransform(CGeo7PTrans& transformation) override;
    int IsAUsefulSurface() const override;

    void SetFlatPlane(const geo_nee& point);
    void SetSlopingPlane(const geo_nee& point, double orientation, double mainfall, double crossfall);
    void SetGridOrientation(double bearing);
    void SetGridInterval(double interval, double crossInterval);
    void GetPlaneParameters(double& a, double& b, double& c, double& d) const { a = planeA, b = planeB, c = planeC, d = planeD; }
    double SlopeAt(double bearing) const;
    // The plane's elevation at a plan position.
    double ElevationAt(double north, double east) const { return -(planeA * east + planeB * north + planeD) / planeC; }

    geoplane_Method Method() const { return method; }
    geo_nee& PointOnSurface() { return pointOnSurface; }
    double Elevation() const { return pointOnSurface.elevation; }
    double MainfallOrientation() const { return mainfallOrientation; }
    double Mainfall() const { return mainfall; }
    double Crossfall() const { return crossfall; }
    double MaxFall() const { return maxFall; }
    double MaxFallDirection() const { return maxFallDirection; }
    double GridInterval() const { return gridInterval; }
    double GridIntervalCross() const { return gridIntervalCross; }
    double CutFillRatio() const { return cutFillRatio; }
    double ExtraImportVolume() const { return extraImportVolume; }
    void SetCutFillRatio(double v) { cutFillRatio = v; }
    void SetExtraImportVolume(double v) { extraImportVolume = v; }
    CGeoPolyLine& Perimeter() { return perimeter; }
    void SetPerimeter(CGeoPolyLine& p) { perimeter = p; }
    int IsActive() const { return flags & 1u; }
    int IsValid() const { return flags & 2u; }
    void SetActive(int on) { flags = on ? flags | 1u : flags & ~1u; }
    void SetValid(int on) { flags = on ? flags | 2u : flags & ~2u; }
    unsigned long GridColor() const { return gridColor; }
    unsigned long PerimeterColor() const { return perimeterColor; }
    void SetGridColor(unsigned long c) { gridColor = static_cast<uint32_t>(c); }
    void SetPerimeterColor(unsigned long c) { perimeterColor = static_cast<uint32_t>(c); }
    int IsModified() const { return modified; }
    void SetModifiedFlag(int m) { modified = m; }

    int Read(const wchar_t* path, geoplane_Error* error);
    int Write(const wchar_t* path, geoplane_Error* error);
    // Reads a PL3 image from memory with the same checks as Read; once the header is
    // accepted the plane takes path (when given) as its file path.
    int ReadImage(const uint8_t* data, size_t size, geoplane_Error* error, const wchar_t* path = nullptr);
    void WritePlaneParameters(int append);

private:
    double planeA = GEO_NULL, planeB = GEO_NULL, planeC = GEO_NULL, planeD = GEO_NULL;
    geoplane_Method method = geoplane_Undefined;
    geo_nee pointOnSurface{GEO_NULL, GEO_NULL, GEO_NULL};
    double mainfallOrientation = GEO_NULL, mainfall = GEO_NULL, crossfall = GEO_NULL;
    double maxFall = GEO_NULL, maxFallDirection = GEO_NULL;
    double gridInterval = GEO_NULL, gridIntervalCross = GEO_NULL;
    double cutFillRatio = 1.0, extraImportVolume = 0.0;
    CGeoPolyLine perimeter;
    uint32_t flags = 3;
    uint32_t gridColor = 0xFFFFFF, perimeterColor = 0xFFFFFF;
    int modified = 0;
};

class CGeoPlaneIterator {
public:
    TARVOGEOM_HEAP_OPERATORS

    CGeoPlaneIterator() = default;
    CGeoPlaneIterator(CGeoPlane* plane, double additionalOffset);
    CGeoPlaneIterator(const CGeoPlaneIterator& other) = default;
    CGeoPlaneIterator& operator=(const CGeoPlaneIterator& other) = default;
    virtual ~CGeoPlaneIterator() = default;

    void Set(CGeoPlane* plane);
    void SetAdditionalOffset(double offset);
    double AdditionalOffset() const { return additionalOffset; }
    double Elevation(CGeoPoint& point);
    void Intersection(CGeoPoint& start, double bearing, CGeoPoint& result, double& slopeAlong, double& slopeAcross);
    void Section(CGeoSection& section);

private:
    double PlaneZ(double north, double east) const { return -(planeA * east + planeB * north + planeD) / planeC; }

    CGeoPlane* plane = nullptr;
    double additionalOffset = 0.0;
    double planeA = 0.0, planeB = 0.0, planeC = 0.0, planeD = 0.0;
    zul_vector<geo_nee> perimeterGrid;
};

int geoplane_GetInternalName(const wchar_t* path, wchar_t* name);
