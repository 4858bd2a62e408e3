// Evaluation of a road for the machine: grid points at a station and offset, the station,
// offset and height of a measured point, templates and the surface under a point, sections,
// the plan-view drawing cache and the plan TIN of the road.
#pragma once

#include <cstdint>

#include "baseutil/zul_memory.h"
#include "baseutil/zul_string.h"
#include "tarvogeom/geom/CGeoPointArray.h"
#include "tarvogeom/geom/CGeoSection.h"
#include "tarvogeom/road/CGeoRoad.h"
#include "tarvogeom/road/CGeoTemplate.h"
#include "tarvogeom/tin/CGeoTIN.h"
#include "tarvogeom/tin/CGeoTINIterator.h"

enum RoadPointCode : int32_t {
    RoadStart = 0,
    LineToArc = 1,
    ArcToLine = 2,
    LineToSpiral = 3,
    SpiralToLine = 5,
    SpiralToSpiral = 6,
    ArcToArc = 7,
    SpiralToArc = 8,
    ArcToSpiral = 9,
    RoadEnd = 10,
    VerticalPoint = 11,
    VerticalCurveStart = 12,
    VerticalCurveEnd = 13,
    OrdinaryPoint = 14
};

struct RoadDrawingVertex {
    double north = 0.0;
    double east = 0.0;
    double reserved = 0.0;
    int16_t marker = -1;
};

struct RoadDrawingLabel {
    double north = 0.0;
    double east = 0.0;
    double reserved = 0.0;
    int32_t marker = -1;
    double station = 0.0;
    int32_t code = OrdinaryPoint;
};

struct RoadDrawingPolyline {
    uint32_t colour = 0x00FFFFFF;
    uint32_t attribute1 = 0;
    uint32_t attribute2 = 1;
    zul_vector<RoadDrawingVertex> vertices;
    zul_text::CZulStringT<wchar_t> name;
    int32_t featureIndex = 0x7FFFFFFF;
    int32_t side = geodef_BothSides;
};

class CGeoRoad2DDrawingCache {
public:
    TARVOGEOM_HEAP_OPERATORS

    CGeoRoad2DDrawingCache() = default;
    CGeoRoad2DDrawingCache(const CGeoRoad2DDrawingCache&) = default;
    CGeoRoad2DDrawingCache& operator=(const CGeoRoad2DDrawingCache&) = default;
    virtual ~CGeoRoad2DDrawingCache() = default;

    virtual bool OnCacheLoadingProgress(double) { return true; }
    void Reset();
    // `tolerance` is the largest distance between a curve and its chords and the small
    // station step next to element joints; it must be positive.
    void Set(CGeoRoad* road, double tolerance, bool ticks, bool features);

    zul_vector<RoadDrawingPolyline> lines;
    zul_vector<RoadDrawingPolyline> tickLines;
    zul_vector<RoadDrawingLabel> tickLabels;
    zul_vector<RoadDrawingLabel> alignmentLabels;
    zul_vector<RoadDrawingLabel> verticalLabels;
};

class CGeoRoadIterator {
public:
    TARVOGEOM_HEAP_OPERATORS

    CGeoRoadIterator() = default;
    explicit CGeoRoadIterator(CGeoRoad* road) { Set(road); }
    CGeoRoadIterator(const CGeoRoadIterator&) = default;
    CGeoRoadIterator& operator=(const CGeoRoadIterator&) = default;
    virtual ~CGeoRoadIterator() = default;

    void Set(CGeoRoad* road);
    CGeoRoad* Surface() const { return road; }
    double MaxNorthing() const { return maxNorthing; }
    double MaxEasting() const { return maxEasting; }
    double MinNorthing() const { return minNorthing; }
    double MinEasting() const { return minEasting; }
    double AdditionalOffset() const { return additionalOffset; }
    void SetAdditionalOffset(double offset) { additionalOffset = offset; }
    int CurrentHorizontalElement() const { return currentHorizontal; }
    int CurrentVerticalElement() const { return currentVertical; }
    void SetCalculationTolerance(double tolerance) { calculationTolerance = tolerance; }
    void EnableExtrapolationBeyondRoadExtents(bool on) { extrapolate = on; }
    const zul_vector<geo_nee>& CentrelinePoints() const { return centrelinePoints; }

    void ForceStation(double station);
    void ForceStationReassessment(unsigned long interval);
    void VerticalCurveDeltas(double station, double& elevation, double& grade);
    void CenterlinePoint(double station, double offset, double normalOffset, CGeoPoint& point, double& azimuth,
                         double* radius, double* grade);
    double RadiusAtStation(double station);
    void CenterlineDeltas(CGeoPoint& point, double& station, double& offset, double& dz, double& azimuth,
                          double& grade, double* radius);
    void CenterlineIntersects(CGeoLine& line, CGeoPointArray& crossings);

    // Templates, surface intersections and sections.
    void CalcTemplate(geodef_RoadSide side, double station, CGeoTemplate* out);
    void Intersection(CGeoPoint& point, double direction, CGeoPoint& result, double& grade1, double& grade2);
    double Elevation(CGeoPoint& point);
    void IntersectionHorizontal(CGeoPoint& point, CGeoPoint& result);
    void Section(CGeoSection& section);

    // The road as a plan TIN (every point at elevation 0) with its feature lines as breaklines.
    void GenerateTin(CGeoTIN* tin, double tolerance);

    // How many whole-road searches `CenterlineDeltas` has made (for the reassessment).
    unsigned long WholeRoadSearches() const { return wholeRoadSearches; }

protected:
    int CheckPointOnRoadWay(double station, double offset);
    int FindTemplateTransitionPoint(CGeoLine& line, int code, CGeoPoint& out);
    // Milliseconds of a steady clock, wrapping at 2^32.
    virtual uint32_t TickCount() const;

private:
    using AppCursor = zul_list<CGeoTemplateApplication>::iterator;
    void LocateHorizontal(double station);
    // Station, offset, height, azimuth and grade of a point on the road; false when any is
    // missing or the station lies off the road without extrapolation.
    bool LocateOnRoad(CGeoPoint& point, double& s, double& o, double& dz, double& alpha, double& g);
    double SignedRadius(CGeoRoad::HorzElement& element, double along);

    CGeoRoad* road = nullptr;
    double additionalOffset = 0.0;
    int currentHorizontal = -1;
    int currentVertical = 0;
    CGeoTemplate workTemplate;
    AppCursor leftApplicationCursor{};
    AppCursor rightApplicationCursor{};
    zul_vector<geo_nee> centrelinePoints;
    double maxNorthing = 0.0, maxEasting = 0.0, minNorthing = 0.0, minEasting = 0.0;
    double lastStation = GEO_NULL;
    uint32_t reassessmentInterval = 0xFFFFFFFFu;
    uint32_t lastAssessmentTick = 0;
    double calculationTolerance = 0.0001;
    bool extrapolate = true;
    CGeoRoad2DDrawingCache drawingCache;
    CGeoTIN tin;
    CGeoTINIterator tinIterator;
    unsigned long wholeRoadSearches = 0;
};
