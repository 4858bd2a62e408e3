// The road of the machine-control library: horizontal alignment of lines, arcs and
// clothoids, vertical profile, cross-section templates and their applications, and the
// road file.
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "baseutil/zul_memory.h"
#include "baseutil/zul_string.h"
#include "tarvogeom/geom/CGeoArc.h"
#include "tarvogeom/geom/CGeoLine.h"
#include "tarvogeom/geom/CGeoPointArray.h"
#include "tarvogeom/geom/CGeoSpiral.h"
#include "tarvogeom/road/CGeoSurfaceImpl.h"
#include "tarvogeom/road/CGeoTemplate.h"

namespace zul_util {
class CZulFile;
}

enum georoad_HorzElementType : int32_t {
    georoad_HorzLine = 0,
    georoad_HorzArc = 1,
    georoad_HorzEntrySpiral = 2,
    georoad_HorzExitSpiral = 3,
    georoad_HorzNone = 6
};

enum georoad_VertElementType : int32_t {
    georoad_VertPoint = 0,
    georoad_VertParabola = 1,
    georoad_VertCircular = 2,
    georoad_VertNone = 3
};

enum georoad_Error : int32_t {
    georoad_ErrOpen = 2,
    georoad_ErrCreate = 3,
    georoad_ErrMemory = 4,
    georoad_ErrVertical = 5
};

enum geodef_RoadSide : int32_t { geodef_LeftSide = 1, geodef_RightSide = 2, geodef_BothSides = 3 };

class CGeoRoad;

// Vertical definitions: the intersection point and, for curves, the curve length.
class CGeoVertPoint {
public:
    CGeoVertPoint(double station = 0.0, double elevation = 0.0) { Set(station, elevation); }
    void Set(double station, double elevation) { m_station = station, m_elevation = elevation; }
    double Station() const { return m_station; }
    double Elevation() const { return m_elevation; }

private:
    double m_station, m_elevation;
};

class CGeoVertCurve {
public:
    CGeoVertCurve(double station = 0.0, double elevation = 0.0, double length = 0.0) {
        Set(station, elevation, length);
    }
    void Set(double station, double elevation, double length) {
        m_station = station, m_elevation = elevation, m_length = length;
    }
    double StationPVI() const { return m_station; }
    double ElevationPVI() const { return m_elevation; }
    double CurveLength() const { return m_length; }

private:
    double m_station, m_elevation, m_length;
};
class CGeoVertSymParabola : public CGeoVertCurve {
    using CGeoVertCurve::CGeoVertCurve;
};
class CGeoVertCircular : public CGeoVertCurve {
    using CGeoVertCurve::CGeoVertCurve;
};

class CGeoTemplateApplication {
public:
    TARVOGEOM_HEAP_OPERATORS

    CGeoTemplateApplication() = default;
    CGeoTemplateApplication(double station, geodef_RoadSide side, const wchar_t* templateName, int templateIndex)
        : station(station), side(side), templateName(templateName), templateIndex(templateIndex) {}

    // The cached index of the template, looked up by name (without case) on first need.
    int TemplateIndex(CGeoRoad& road);
    int TemplateIndex(const zul_vector<CGeoTemplate>& templates);
    // Same template name (with case), side and station.
    bool operator==(const CGeoTemplateApplication& o) const {
        return station == o.station && side == o.side && templateName == o.templateName;
    }

    double station = 0.0;
    geodef_RoadSide side = geodef_LeftSide;
    zul_text::CZulStringT<wchar_t> templateName;
    int templateIndex = -1;
};

class CGeoRoad : public CGeoSurfaceImpl {
public:
    using Geometry = std::variant<CGeoLine, CGeoArc, CGeoEntrySpiral, CGeoExitSpiral>;

    struct HorzElement {
        georoad_HorzElementType kind = georoad_HorzLine;
        Geometry geometry;
        double startStation = 0.0;
        geo_nee startCoords{0.0, 0.0, 0.0};
        double startAzimuth = GEO_NULL;
    };

    struct VertElement {
        georoad_VertElementType kind = georoad_VertPoint;
        double definitionStation = 0.0, definitionElevation = 0.0, definitionLength = 0.0;
        double pviStation = 0.0, pviElevation = 0.0;
        double startStation = 0.0, endStation = 0.0;
        double startElevation = 0.0, endElevation = 0.0;
        double gradeIn = GEO_NULL, gradeOut = GEO_NULL;
        double a = 0.0, b = 0.0, c = 0.0;
    };

    CGeoRoad();
    CGeoRoad(const CGeoRoad& other);
    CGeoRoad& operator=(const CGeoRoad& other);
    ~CGeoRoad() override;

    geosurf_SurfaceType GetSurfaceType() override { return geosurf_Road; }
    const wchar_t* GetFileExtension() override { return L"RD3"; }
    void Reset() override;
    void GridTransform(CGeo7PTrans& transformation) override;
    int IsAUsefulSurface() const override { return applications.empty() ? 0 : 1; }
    int IsAUsefulSurface() { return leftApps.size() >= 2 || rightApps.size() >= 2 ? 1 : 0; }

    // Horizontal alignment.
    int NumberHorizontalElements() const { return static_cast<int>(horz.size()); }
    double StartStationHorizontal() const { return startStation; }
    double EndStationHorizontal() const { return endStation; }
    double StartAzimuthHorizontal() const { return startAzimuth; }
    double EndAzimuthHorizontal() const { return endAzimuth; }
    CGeoPoint& StartPtHorizontal() { return startPoint; }
    CGeoPoint& EndPtHorizontal() { return endPoint; }
    double HorzElementStartStation(int n) const { return horz[n].startStation; }
    double HorzElementStartAzimuth(int n) const { return horz[n].startAzimuth; }
    const geo_nee& HorzElementStartCoords(int n) const { return horz[n].startCoords; }
    double StationInterval() const { return stationInterval; }
    void SetStationInterval(double interval);
    int IsModified() const { return modified; }
    void SetModifiedFlag(int flag) { modified = flag; }

    georoad_HorzElementType NthHorizontalType(int n) const;
    int GetNthHorizontal(int n, georoad_HorzElementType kind, double& station, CGeoPoint& start, double& azimuth,
                         void* geometry) const;
    double HorzElementEndStation(int n) const;
    // Element n itself, for the evaluators that walk the alignment.
    HorzElement& HorizontalElement(int n) { return horz[n]; }
    int AddHorizontal(georoad_HorzElementType kind, const void* geometry);
    int InsertHorizontal(int n, georoad_HorzElementType kind, const void* geometry, int tangent);
    int SetNthHorizontal(int n, georoad_HorzElementType kind, const void* geometry, int tangent);
    int DeleteNthHorizontal(int n, int tangent);
    int CopyHorizontal(const CGeoRoad& other);
    void ReverseHorizontal();
    void SetPOBInfo(double station, double northing, double easting, double interval);
    void NextLikelyHorizontal(georoad_HorzElementType& kind, double& station, CGeoPoint& point, double& azimuth,
                              double& radius, geodef_Direction& direction);
    void PreviousLikelyHorizontal(int n, georoad_HorzElementType& kind, double& station, CGeoPoint& point,
                                  double& azimuth, double& radius, geodef_Direction& direction);
    void ConvertHorizontalToPoints(zul_vector<geo_nee>& points, double tolerance) const;
    void ConvertHorizontalToPoints(CGeoPointArray& points, double tolerance) const;
    double Min3DCLStationing() const;
    double Max3DCLStationing() const;

    // Vertical profile.
    int NumberVerticalElements() const { return static_cast<int>(vert.size()); }
    double NthPVIStation(int n) const { return vert[n].pviStation; }
    double NthPVIElevation(int n) const { return vert[n].pviElevation; }
    double StartStationVertical() const { return startVerticalStation; }
    double EndStationVertical() const { return endVerticalStation; }
    georoad_VertElementType NthVerticalType(int n) const;
    int GetNthVertical(int n, georoad_VertElementType kind, double& station, double& elevation, double& startElevation,
                       double& gradeIn, double& gradeOut, double& startStation, double& endStation,
                       double& curveLength) const;
    int AddVertical(georoad_VertElementType kind, double station, double elevation, double length,
                    georoad_Error* error);
    int InsertVertical(int n, georoad_VertElementType kind, double station, double elevation, double length,
                       georoad_Error* error);
    int SetNthVertical(int n, georoad_VertElementType kind, double station, double elevation, double length,
                       georoad_Error* error);
    int DeleteNthVertical(int n);
    int CopyVertical(const CGeoRoad& other);
    void NextLikelyVertical(georoad_VertElementType& kind, double& value) const;
    // The derived values of element n, as the iterator reads them.
    const VertElement& VerticalElement(int n) const { return vert[n]; }

    // Templates and their applications.
    int NumberTemplates() const { return static_cast<int>(templates.size()); }
    int NumberTemplateApplications() const { return static_cast<int>(applications.size()); }
    int GetNthTemplate(int n, CGeoTemplate* out) const;
    int SetNthTemplate(int n, const CGeoTemplate* value);
    int AddTemplate(const CGeoTemplate* value);
    int DeleteNthTemplate(int n);
    void DeleteAllTemplates();
    int GetTemplateIndex(const wchar_t* name) const;
    zul_vector<CGeoTemplate> ReduceTemplates();
    const zul_vector<CGeoTemplate>& Templates() const { return templates; }
    CGeoTemplate* NthTemplate(int n) { return n >= 0 && n < NumberTemplates() ? &templates[n] : nullptr; }

    int GetNthTemplateApplication(int n, CGeoTemplateApplication& out) const;
    int GetNthTemplateApplication(int n, zul_text::CZulStringT<wchar_t>& name, double& station, geodef_RoadSide& side,
                                  int* templateIndex);
    int AddTemplateApplication(const CGeoTemplateApplication& app);
    int AddTemplateApplication(const wchar_t* name, double station, geodef_RoadSide side);
    int AddTemplateApplications(const std::vector<CGeoTemplateApplication>& apps);
    int SetNthTemplateApplication(int n, const CGeoTemplateApplication& app);
    int SetNthTemplateApplication(int n, const wchar_t* name, double station, geodef_RoadSide side);
    int DeleteNthTemplateApplication(int n);
    void DeleteAllTemplateApplications();
    int GetFirstTemplateApplicationIndex(const zul_text::CZulStringT<wchar_t>& name, geodef_RoadSide side) const;
    int TemplateAppliedToThisSideOnly(const zul_text::CZulStringT<wchar_t>& name, geodef_RoadSide side) const;
    zul_vector<CGeoTemplateApplication> ReduceTemplateApps();
    const zul_list<CGeoTemplateApplication>& LeftApplications() const { return leftApps; }
    const zul_list<CGeoTemplateApplication>& RightApplications() const { return rightApps; }
    zul_list<CGeoTemplateApplication>& LeftApplications() { return leftApps; }
    zul_list<CGeoTemplateApplication>& RightApplications() { return rightApps; }
    double Min3DStationing();
    double Max3DStationing();
    int NumberCurbFeatures();
    // A layer `depth` below the template at `index`, along a line of `slopeAngle`; `endMode`
    // closes it at the template's end, else it runs `extension` beyond it.
    int CalcNewSubgradeTemplate(CGeoTemplate* out, int index, double depth, double slopeAngle, int endMode,
                                double extension);
    // Derives the subgrade templates of every application, side by side, and re-points
    // the applications at them.
    int SetSubgradeFeature(double depth, double leftValue, double rightValue, int leftEndMode, int rightEndMode,
                           double extension, int useTemplateSlope);

    // Station search and polygon test.
    double FindStationWithClosestOffset(CGeoPoint& point, double& offset, double tolerance, bool extend,
                                        int* index) const;
    bool GeoRoadInPoly(const zul_vector<geo_nee>& polygon) const;

    // Road file.
    int Write(const zul_text::CZulStringT<wchar_t>& fileName, georoad_Error* error);
    int Read(const zul_text::CZulStringT<wchar_t>& fileName, georoad_Error* error);

protected:
    void UpdateStationing(int first);
    void UpdateHorizontalElements(int first, int tangent);
    void UpdateVerticalElements(int first);
    void RebuildSideLists();
    // `header` is the 218-byte header whose directory the chains are entered in.
    int WriteElements(zul_util::CZulFile& file, uint8_t* header, uint16_t& entryIndex);
    int ReadElements(zul_util::CZulFile& file, const uint8_t* header);

private:
    bool MakeGeometry(georoad_HorzElementType kind, const void* source, Geometry& out) const;
    bool VerticalAllowed(int position, bool replacing, georoad_VertElementType kind, double station, double length,
                         bool adding) const;

    double startStation = 0.0;
    double startAzimuth = GEO_NULL;
    CGeoPoint startPoint;
    double stationInterval = 15.24;
    std::vector<HorzElement> horz;
    std::vector<VertElement> vert;
    zul_vector<CGeoTemplateApplication> applications;
    zul_list<CGeoTemplateApplication> leftApps;
    zul_list<CGeoTemplateApplication> rightApps;
    zul_vector<CGeoTemplate> templates;
    double endStation = 0.0;
    CGeoPoint endPoint;
    double endAzimuth = GEO_NULL;
    double startVerticalStation = GEO_NULL;
    double endVerticalStation = GEO_NULL;
    int modified = 0;
};

int georoad_GetInternalName(const zul_text::CZulStringT<wchar_t>& fileName, wchar_t* name);
int geoplane_GetInternalName(const zul_text::CZulStringT<wchar_t>& fileName, wchar_t* name);
