#include "tarvogeom/road/CGeoRoad.h"

#include <algorithm>
#include <cmath>

#include "baseutil/zul_trace.h"
#include "tarvogeom/geom/CGeo7PTrans.h"
#include "tarvogeom/geom/geo_functions.h"

namespace {

constexpr const char* kSource = "GeoRoad";

double Length(CGeoRoad::Geometry& g) {
    switch (g.index()) {
    case 0: return std::get<CGeoLine>(g).GridHDistance();
    case 1: return std::get<CGeoArc>(g).GridArcLength();
    case 2: return std::get<CGeoEntrySpiral>(g).Length();
    default: return std::get<CGeoExitSpiral>(g).Length();
    }
}

double StartAzimuth(CGeoRoad::Geometry& g) {
    switch (g.index()) {
    case 0: return std::get<CGeoLine>(g).GridAzimuth();
    case 1: return std::get<CGeoArc>(g).EntryAzimuth();
    case 2: return std::get<CGeoEntrySpiral>(g).EntryAzimuth();
    default: return std::get<CGeoExitSpiral>(g).EntryAzimuth();
    }
}

double EndAzimuth(CGeoRoad::Geometry& g) {
    switch (g.index()) {
    case 0: return std::get<CGeoLine>(g).GridAzimuth();
    case 1: {
        CGeoArc& arc = std::get<CGeoArc>(g);
        return arc.GridAzimuth(arc.GridArcLength());
    }
    case 2: return std::get<CGeoEntrySpiral>(g).ExitAzimuth();
    default: return std::get<CGeoExitSpiral>(g).ExitAzimuth();
    }
}

geo_nee EndPoint(CGeoRoad::Geometry& g) {
    switch (g.index()) {
    case 0: return std::get<CGeoLine>(g).EndPt().Grid();
    case 1: return std::get<CGeoArc>(g).EndPt().Grid();
    case 2: return std::get<CGeoEntrySpiral>(g).EndPt().Grid();
    default: return std::get<CGeoExitSpiral>(g).EndPt().Grid();
    }
}

// The element placed again at `at`, leaving with `azimuth`, with its own defining values.
void Rebuild(CGeoRoad::Geometry& g, const geo_nee& at, double azimuth) {
    CGeoPoint p;
    p.SetGrid(at);
    switch (g.index()) {
    case 0: {
        CGeoLine& line = std::get<CGeoLine>(g);
        line.Set(p, azimuth, line.GridHDistance(), 0.0);
        break;
    }
    case 1: {
        CGeoArc& arc = std::get<CGeoArc>(g);
        arc.Set(p, azimuth, arc.Radius(), arc.GridArcLength(), arc.Direction(), 0.0);
        break;
    }
    default: {
        CGeoSpiral& s = g.index() == 2 ? static_cast<CGeoSpiral&>(std::get<CGeoEntrySpiral>(g))
                                       : static_cast<CGeoSpiral&>(std::get<CGeoExitSpiral>(g));
        s.Set(p, azimuth, s.Direction(), s.Radius(), s.Length(), s.Radius2());
        break;
    }
    }
}

} // namespace

int CGeoTemplateApplication::TemplateIndex(CGeoRoad& road) { return TemplateIndex(road.Templates()); }

int CGeoTemplateApplication::TemplateIndex(const zul_vector<CGeoTemplate>& list) {
    // A cached index that no longer lies in the list is looked up again.
    if (templateIndex >= static_cast<int>(list.size())) templateIndex = -1;
    if (templateIndex == -1)
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].Name().CompareNoCase(templateName.c_str()) == 0) {
                templateIndex = static_cast<int>(i);
                break;
            }
    return templateIndex;
}

CGeoRoad::CGeoRoad() { Reset(); }

CGeoRoad::CGeoRoad(const CGeoRoad& other) : CGeoSurfaceImpl() {
    Reset();
    *this = other;
}

CGeoRoad::~CGeoRoad() { Reset(); }

void CGeoRoad::Reset() {
    horz.clear();
    vert.clear();
    templates.clear();
    applications.clear();
    leftApps.clear();
    rightApps.clear();
    startStation = 0.0;
    startAzimuth = GEO_NULL;
    startPoint = CGeoPoint(0.0, 0.0, 0.0);
    stationInterval = 15.24;
    endStation = 0.0;
    endPoint = CGeoPoint(0.0, 0.0, 0.0);
    endAzimuth = GEO_NULL;
    startVerticalStation = GEO_NULL;
    endVerticalStation = GEO_NULL;
    modified = 0;
}

CGeoRoad& CGeoRoad::operator=(const CGeoRoad& other) {
    if (this == &other) return *this; // assigning a road to itself keeps it
    Reset();
    SetName(other.name);
    SetFilePath(other.filePath);
    CGeoPoint pob = other.startPoint;
    SetPOBInfo(other.startStation, pob.Northing(), pob.Easting(), other.stationInterval);
    for (const HorzElement& e : other.horz) {
        Geometry copy = e.geometry;
        std::visit([&](auto& g) { AddHorizontal(e.kind, &g); }, copy);
    }
    // The profile is copied as it stands: adding its elements one by one would refuse a
    // curve at the start, which inserting or setting may have put there.
    CopyVertical(other);
    templates = other.templates;
    applications = other.applications;
    leftApps = other.leftApps;
    rightApps = other.rightApps;
    modified = 1;
    return *this;
}

void CGeoRoad::SetStationInterval(double interval) {
    stationInterval = interval > 0.1 ? interval : 0.1;
    modified = 1;
}

georoad_HorzElementType CGeoRoad::NthHorizontalType(int n) const {
    return n >= 0 && n < NumberHorizontalElements() ? horz[n].kind : georoad_HorzNone;
}

bool CGeoRoad::MakeGeometry(georoad_HorzElementType kind, const void* source, Geometry& out) const {
    if (!source) {
        zul_AssertFailed(kSource, __LINE__, "no geometry");
        return false;
    }
    switch (kind) {
    case georoad_HorzLine: out = *static_cast<const CGeoLine*>(source); return true;
    case georoad_HorzArc: out = *static_cast<const CGeoArc*>(source); return true;
    case georoad_HorzEntrySpiral: out = *static_cast<const CGeoEntrySpiral*>(source); return true;
    case georoad_HorzExitSpiral: out = *static_cast<const CGeoExitSpiral*>(source); return true;
    default: return false;
    }
}

int CGeoRoad::GetNthHorizontal(int n, georoad_HorzElementType kind, double& station, CGeoPoint& start, double& azimuth,
                               void* geometry) const {
    if (NthHorizontalType(n) != kind || kind == georoad_HorzNone) return 0;
    const HorzElement& e = horz[n];
    station = e.startStation;
    start = CGeoPoint(e.startCoords);
    azimuth = e.startAzimuth;
    if (geometry) {
        switch (kind) {
        case georoad_HorzLine: *static_cast<CGeoLine*>(geometry) = std::get<CGeoLine>(e.geometry); break;
        case georoad_HorzArc: *static_cast<CGeoArc*>(geometry) = std::get<CGeoArc>(e.geometry); break;
        case georoad_HorzEntrySpiral:
            *static_cast<CGeoEntrySpiral*>(geometry) = std::get<CGeoEntrySpiral>(e.geometry);
            break;
        default: *static_cast<CGeoExitSpiral*>(geometry) = std::get<CGeoExitSpiral>(e.geometry); break;
        }
    }
    return 1;
}

double CGeoRoad::HorzElementEndStation(int n) const {
    if (n < 0 || n >= NumberHorizontalElements()) return GEO_NULL;
    Geometry g = horz[n].geometry;
    return horz[n].startStation + Length(g);
}

int CGeoRoad::AddHorizontal(georoad_HorzElementType kind, const void* geometry) {
    HorzElement e;
    e.kind = kind;
    if (!MakeGeometry(kind, geometry, e.geometry)) return 0;
    e.startStation = endStation;
    e.startCoords = endPoint.Grid();
    const double own = StartAzimuth(e.geometry);
    if (horz.empty()) startAzimuth = own;
    e.startAzimuth = own;
    Rebuild(e.geometry, e.startCoords, own);
    endStation += Length(e.geometry);
    endPoint.SetGrid(EndPoint(e.geometry));
    endAzimuth = EndAzimuth(e.geometry);
    if (horz.empty()) e.startAzimuth = startAzimuth;
    horz.push_back(std::move(e));
    modified = 1;
    return 1;
}

int CGeoRoad::InsertHorizontal(int n, georoad_HorzElementType kind, const void* geometry, int tangent) {
    if (n < 0 || n >= NumberHorizontalElements()) return 0;
    HorzElement e = horz[n];
    e.kind = kind;
    if (!MakeGeometry(kind, geometry, e.geometry)) return 0;
    if (n == 0) startAzimuth = StartAzimuth(e.geometry);
    horz.insert(horz.begin() + n, std::move(e));
    modified = 1;
    UpdateHorizontalElements(n, tangent);
    return 1;
}

int CGeoRoad::SetNthHorizontal(int n, georoad_HorzElementType kind, const void* geometry, int tangent) {
    if (n < 0 || n >= NumberHorizontalElements()) return 0;
    Geometry g;
    if (!MakeGeometry(kind, geometry, g)) return 0;
    horz[n].kind = kind;
    horz[n].geometry = std::move(g);
    const double own = StartAzimuth(horz[n].geometry);
    if (n == 0) startAzimuth = own;
    horz[n].startAzimuth = own;
    UpdateStationing(n);
    UpdateHorizontalElements(n, tangent);
    return 1;
}

int CGeoRoad::DeleteNthHorizontal(int n, int tangent) {
    if (n < 0 || n >= NumberHorizontalElements()) return 0;
    horz.erase(horz.begin() + n);
    int from = n > 0 ? n - 1 : 0;
    if (n == 0 && !horz.empty()) startAzimuth = horz[0].startAzimuth;
    UpdateHorizontalElements(from, tangent);
    return 1;
}

int CGeoRoad::CopyHorizontal(const CGeoRoad& other) {
    if (this != &other) {
        horz = other.horz;
        startStation = other.startStation;
        endStation = other.endStation;
        startAzimuth = other.startAzimuth;
        endAzimuth = other.endAzimuth;
        startPoint = other.startPoint;
        endPoint = other.endPoint;
        if (other.horz.empty()) {
            startAzimuth = endAzimuth = GEO_NULL;
            startStation = endStation = 0.0;
            startPoint = endPoint = CGeoPoint(0.0, 0.0, 0.0);
        }
    }
    modified = 1;
    return 1;
}

void CGeoRoad::ReverseHorizontal() {
    // Nothing to turn round; copying an empty chain back would lose the point of beginning.
    if (horz.empty()) return;
    CGeoRoad reversed;
    reversed.SetPOBInfo(startStation, endPoint.Northing(), endPoint.Easting(), stationInterval);
    for (int i = NumberHorizontalElements() - 1; i >= 0; --i) {
        Geometry& g = horz[i].geometry;
        switch (horz[i].kind) {
        case georoad_HorzLine: {
            CGeoLine& line = std::get<CGeoLine>(g);
            CGeoLine back(line.EndPt(), line.StartPt());
            reversed.AddHorizontal(georoad_HorzLine, &back);
            break;
        }
        case georoad_HorzArc: {
            CGeoArc& arc = std::get<CGeoArc>(g);
            const geodef_Direction flipped =
                arc.Direction() == geodef_Clockwise ? geodef_AntiClockwise : geodef_Clockwise;
            CGeoArc back(arc.EndPt(), arc.StartPt(), arc.Radius(), arc.Angle(), flipped);
            reversed.AddHorizontal(georoad_HorzArc, &back);
            break;
        }
        default: {
            CGeoSpiral& s = horz[i].kind == georoad_HorzEntrySpiral
                                ? static_cast<CGeoSpiral&>(std::get<CGeoEntrySpiral>(g))
                                : static_cast<CGeoSpiral&>(std::get<CGeoExitSpiral>(g));
            const double azimuth = geo_normalised_bearing(s.ExitAzimuth() + GEO_PI);
            const geodef_Direction flipped =
                s.Direction() == geodef_Clockwise ? geodef_AntiClockwise : geodef_Clockwise;
            // The far radius stays: a partial spiral run backwards is the same partial spiral.
            if (horz[i].kind == georoad_HorzEntrySpiral) {
                CGeoExitSpiral back(s.EndPt(), azimuth, flipped, s.Radius(), s.Length(), s.Radius2());
                reversed.AddHorizontal(georoad_HorzExitSpiral, &back);
            } else {
                CGeoEntrySpiral back(s.EndPt(), azimuth, flipped, s.Radius(), s.Length(), s.Radius2());
                reversed.AddHorizontal(georoad_HorzEntrySpiral, &back);
            }
            break;
        }
        }
    }
    CopyHorizontal(reversed);
}

void CGeoRoad::SetPOBInfo(double station, double northing, double easting, double interval) {
    stationInterval = interval > 0.1 ? interval : 0.1;
    if (startStation == GEO_NULL || std::fabs(startStation - station) >= 0.0005) {
        startStation = station;
        UpdateStationing(0);
    }
    if (!startPoint.Ok2DGrid() || std::fabs(startPoint.Northing() - northing) >= 0.0005 ||
        std::fabs(startPoint.Easting() - easting) >= 0.0005) {
        startPoint = CGeoPoint(northing, easting, GEO_NULL);
        UpdateHorizontalElements(0, 0);
    }
}

void CGeoRoad::NextLikelyHorizontal(georoad_HorzElementType& kind, double& station, CGeoPoint& point, double& azimuth,
                                    double& radius, geodef_Direction& direction) {
    station = endStation;
    azimuth = endAzimuth;
    point = endPoint;
    kind = georoad_HorzLine;
    radius = GEO_NULL;
    direction = geodef_Clockwise;
    if (horz.empty()) return;
    Geometry& g = horz.back().geometry;
    switch (horz.back().kind) {
    case georoad_HorzLine: kind = georoad_HorzEntrySpiral; break;
    case georoad_HorzArc:
        kind = georoad_HorzExitSpiral;
        radius = std::get<CGeoArc>(g).Radius();
        direction = std::get<CGeoArc>(g).Direction();
        break;
    case georoad_HorzEntrySpiral:
        kind = georoad_HorzArc;
        radius = std::get<CGeoEntrySpiral>(g).Radius();
        direction = std::get<CGeoEntrySpiral>(g).Direction();
        break;
    default: break;
    }
}

void CGeoRoad::PreviousLikelyHorizontal(int n, georoad_HorzElementType& kind, double& station, CGeoPoint& point,
                                        double& azimuth, double& radius, geodef_Direction& direction) {
    if (n < 0 || n >= NumberHorizontalElements()) return;
    station = horz[n].startStation;
    point = CGeoPoint(horz[n].startCoords);
    azimuth = horz[n].startAzimuth;
    kind = georoad_HorzLine;
    radius = GEO_NULL;
    direction = geodef_Clockwise;
}

void CGeoRoad::ConvertHorizontalToPoints(zul_vector<geo_nee>& points, double t) const {
    points.clear();
    CGeoPoint start = startPoint;
    points.push_back(start.Grid());
    auto add = [&](CGeoPoint p) {
        geo_nee g = p.Grid();
        g.elevation = 0.0;
        points.push_back(g);
    };
    for (const HorzElement& element : horz) {
        Geometry g = element.geometry;
        switch (element.kind) {
        case georoad_HorzLine: add(std::get<CGeoLine>(g).EndPt()); break;
        case georoad_HorzArc: {
            CGeoArc& arc = std::get<CGeoArc>(g);
            const double q = 2 * arc.Radius() * t - t * t;
            if (q > 0) {
                const double h = std::sqrt(q);
                for (double d = h; d < arc.GridArcLength(); d += h) {
                    CGeoPoint p;
                    arc.GridHorzPoint(d, p);
                    add(p);
                }
            }
            add(arc.EndPt());
            break;
        }
        case georoad_HorzExitSpiral: {
            CGeoExitSpiral& s = std::get<CGeoExitSpiral>(g);
            double d = 0.0;
            double q = 2 * s.RadiusAtStation(d) * t - t * t;
            while (q > 0) {
                d += std::sqrt(q);
                if (d >= s.Length()) break;
                CGeoPoint p;
                s.GridHorzPoint(d, 0.0001, p);
                add(p);
                q = 2 * s.RadiusAtStation(d) * t - t * t;
            }
            add(s.EndPt());
            break;
        }
        default: {
            CGeoEntrySpiral& s = std::get<CGeoEntrySpiral>(g);
            std::vector<double> stations;
            double d = s.Length();
            double q = 2 * s.RadiusAtStation(d) * t - t * t;
            while (q > 0) {
                d -= std::sqrt(q);
                if (d <= 0) break;
                stations.push_back(d);
                q = 2 * s.RadiusAtStation(d) * t - t * t;
            }
            for (auto it = stations.rbegin(); it != stations.rend(); ++it) {
                CGeoPoint p;
                s.GridHorzPoint(*it, 0.0001, p);
                add(p);
            }
            add(s.EndPt());
            break;
        }
        }
    }
}

void CGeoRoad::ConvertHorizontalToPoints(CGeoPointArray& array, double tolerance) const {
    zul_vector<geo_nee> points;
    ConvertHorizontalToPoints(points, tolerance);
    array.RemoveAll();
    for (const geo_nee& p : points) array.Add(CGeoPoint(p));
}

double CGeoRoad::Min3DCLStationing() const {
    return vert.empty() ? GEO_NULL : std::max(startStation, startVerticalStation);
}

double CGeoRoad::Max3DCLStationing() const {
    return vert.empty() ? GEO_NULL : std::min(endStation, endVerticalStation);
}

void CGeoRoad::GridTransform(CGeo7PTrans& transformation) {
    if (horz.empty()) return;
    if (transformation.ShiftX() != 0.0 || transformation.ShiftY() != 0.0)
        zul_AssertFailed(kSource, __LINE__, "a road moves only vertically");
    if (vert.empty()) return;
    for (int i = 0; i < NumberVerticalElements(); ++i) {
        VertElement& v = vert[i];
        v.definitionElevation += transformation.ShiftZ();
    }
    UpdateVerticalElements(0);
    ReduceTemplateApps();
    ReduceTemplates();
    modified = 1;
}

void CGeoRoad::UpdateStationing(int first) {
    double s =
        first > 0 && !horz.empty() && first < NumberHorizontalElements() ? horz[first].startStation : startStation;
    for (int i = std::max(first, 0); i < NumberHorizontalElements(); ++i) {
        horz[i].startStation = s;
        s += Length(horz[i].geometry);
    }
    endStation = s;
    modified = 1;
}

void CGeoRoad::UpdateHorizontalElements(int first, int tangent) {
    double a = startAzimuth, s = startStation;
    geo_nee p = startPoint.Grid();
    if (first > 0 && first < NumberHorizontalElements()) {
        a = horz[first].startAzimuth;
        s = horz[first].startStation;
        p = horz[first].startCoords;
    }
    for (int i = std::max(first, 0); i < NumberHorizontalElements(); ++i) {
        HorzElement& e = horz[i];
        e.startAzimuth = a;
        e.startStation = s;
        e.startCoords = p;
        if (!tangent) {
            a = StartAzimuth(e.geometry);
            e.startAzimuth = a;
        }
        Rebuild(e.geometry, p, a);
        p = EndPoint(e.geometry);
        a = EndAzimuth(e.geometry);
        s += Length(e.geometry);
    }
    endAzimuth = a;
    endPoint.SetGrid(p);
    endStation = s;
    modified = 1;
}
