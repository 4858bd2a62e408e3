#include "tarvogeom/road/CGeoRoadIterator.h"

#include <chrono>
#include <cmath>

#include "baseutil/zul_trace.h"
#include "tarvogeom/geom/geo_functions.h"
#include "tarvogeom/geom/geo_planetests.h"

namespace {

constexpr const char* kSource = "GeoRoad";

double ElementLength(CGeoRoad& road, int n) {
    return road.HorzElementEndStation(n) - road.HorzElementStartStation(n);
}

} // namespace

uint32_t CGeoRoadIterator::TickCount() const {
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

void CGeoRoadIterator::Set(CGeoRoad* r) {
    lastStation = GEO_NULL;
    road = r;
    currentHorizontal = -1;
    currentVertical = 0;
    drawingCache.Reset();
    tin.Reset();
    if (!road) return;
    leftApplicationCursor = road->LeftApplications().begin();
    rightApplicationCursor = road->RightApplications().begin();
    centrelinePoints.clear();
    road->ConvertHorizontalToPoints(centrelinePoints, 0.02);
    maxNorthing = maxEasting = -1e308;
    minNorthing = minEasting = 1e308;
    for (const geo_nee& p : centrelinePoints) {
        if (p.east > maxEasting) maxEasting = p.east;
        if (p.north > maxNorthing) maxNorthing = p.north;
        if (p.east < minEasting) minEasting = p.east;
        if (p.north < minNorthing) minNorthing = p.north;
    }
}

double CGeoRoadIterator::SignedRadius(CGeoRoad::HorzElement& e, double along) {
    if (auto* arc = std::get_if<CGeoArc>(&e.geometry))
        return arc->Direction() == geodef_AntiClockwise ? -arc->Radius() : arc->Radius();
    CGeoSpiral* spiral = std::get_if<CGeoEntrySpiral>(&e.geometry);
    if (!spiral) spiral = std::get_if<CGeoExitSpiral>(&e.geometry);
    if (spiral) {
        const double r = spiral->RadiusAtStation(along);
        return r != GEO_INFINITE && spiral->Direction() == geodef_AntiClockwise ? -r : r;
    }
    return GEO_INFINITE;
}

void CGeoRoadIterator::LocateHorizontal(double s) {
    if (currentHorizontal < 0) currentHorizontal = 0;
    const int last = road->NumberHorizontalElements() - 1;
    for (;;) {
        if (currentHorizontal < last && s >= road->HorzElementStartStation(currentHorizontal + 1))
            ++currentHorizontal;
        else if (currentHorizontal > 0 && s < road->HorzElementStartStation(currentHorizontal))
            --currentHorizontal;
        else
            break;
    }
}

void CGeoRoadIterator::ForceStation(double s) {
    currentHorizontal = -1;
    currentVertical = 0;
    lastStation = s;
    reassessmentInterval = 0xFFFFFFFFu;
    if (s == GEO_NULL || !road) return;
    const int count = road->NumberHorizontalElements();
    for (int n = 0; n < count; ++n)
        if (road->HorzElementEndStation(n) > s) {
            currentHorizontal = n;
            return;
        }
    currentHorizontal = count - 1;
}

void CGeoRoadIterator::ForceStationReassessment(unsigned long interval) {
    reassessmentInterval = static_cast<uint32_t>(interval);
    if (reassessmentInterval == 0xFFFFFFFFu) return;
    lastStation = GEO_NULL;
    currentHorizontal = -1;
    currentVertical = 0;
    lastAssessmentTick = TickCount();
}

void CGeoRoadIterator::VerticalCurveDeltas(double s, double& elevation, double& grade) {
    elevation = grade = GEO_NULL;
    if (!road || road->NumberVerticalElements() == 0) return;
    const int count = road->NumberVerticalElements();
    if (currentVertical < 0 || currentVertical >= count) currentVertical = 0;
    auto curve = [&](const CGeoRoad::VertElement& e, double t) {
        elevation = e.a * t * t + e.b * t + e.c;
        grade = std::atan(2 * e.a * t + e.b);
    };
    // Each step moves one element in one direction until the station's element is found.
    for (int guard = 2 * count + 2; guard > 0; --guard) {
        const CGeoRoad::VertElement& e = road->VerticalElement(currentVertical);
        const bool first = currentVertical == 0, last = currentVertical == count - 1;
        if (s < e.startStation) {
            if (!first) {
                --currentVertical;
                continue;
            }
            if (extrapolate) {
                elevation = e.pviElevation + (s - e.pviStation) * std::tan(e.gradeOut);
                grade = e.gradeOut;
            }
        } else if (s < e.pviStation) {
            if (e.kind == georoad_VertParabola)
                curve(e, s - e.startStation);
            else if (e.kind == georoad_VertCircular)
                curve(e, s - e.pviStation);
        } else if (e.endStation != GEO_NULL && s < e.endStation) {
            if (e.kind == georoad_VertCircular) {
                curve(e, s - e.pviStation);
            } else {
                if (e.kind != georoad_VertParabola) zul_AssertFailed(kSource, __LINE__, "vertical element kind");
                curve(e, s - e.startStation);
            }
        } else if (last) {
            if (s == e.pviStation) {
                elevation = e.pviElevation;
                grade = e.gradeIn;
            } else if (extrapolate) {
                elevation = e.pviElevation + (s - e.pviStation) * std::tan(e.gradeIn);
                grade = e.gradeIn;
            }
        } else if (s <= road->VerticalElement(currentVertical + 1).startStation) {
            elevation = e.endElevation + (s - e.endStation) * std::tan(e.gradeOut);
            grade = e.gradeOut;
        } else {
            ++currentVertical;
            continue;
        }
        break;
    }
    if (elevation != GEO_NULL) elevation += additionalOffset;
}

void CGeoRoadIterator::CenterlinePoint(double s, double offset, double normalOffset, CGeoPoint& point,
                                       double& azimuth, double* radius, double* grade) {
    point.SetGrid(GEO_NULL, GEO_NULL, GEO_NULL);
    azimuth = GEO_NULL;
    if (radius) *radius = GEO_NULL;
    if (grade) *grade = GEO_NULL;
    if (!road || road->NumberHorizontalElements() == 0) return;
    if (!extrapolate && (s < road->StartStationHorizontal() || s > road->EndStationHorizontal())) return;
    LocateHorizontal(s);
    CGeoRoad::HorzElement& e = road->HorizontalElement(currentHorizontal);
    const double d = s - e.startStation;
    CGeoPoint p;
    if (auto* line = std::get_if<CGeoLine>(&e.geometry)) {
        line->GridHorzPoint(d, p);
        azimuth = line->GridAzimuth();
    } else if (auto* arc = std::get_if<CGeoArc>(&e.geometry)) {
        arc->GridHorzPoint(d, p);
        azimuth = arc->GridAzimuth(d);
    } else {
        CGeoSpiral* spiral = std::get_if<CGeoEntrySpiral>(&e.geometry);
        if (!spiral) spiral = std::get_if<CGeoExitSpiral>(&e.geometry);
        spiral->GridHorzPoint(d, calculationTolerance, p);
        azimuth = spiral->GridAzimuth(d);
    }
    if (radius) *radius = SignedRadius(e, d);
    if (!p.Ok2DGrid()) return;
    double z, g;
    VerticalCurveDeltas(s, z, g);
    geo_nee grid;
    p.GetGrid(grid);
    grid.elevation = z;
    const double b = geo_normalised_bearing(azimuth + M_PI / 2);
    grid.north += std::cos(b) * offset;
    grid.east += std::sin(b) * offset;
    if (z != GEO_NULL) {
        geo_grid_follow(grid, azimuth, -std::sin(g) * normalOffset, 0.0, grid);
        grid.elevation = z + std::cos(g) * normalOffset;
        if (grade) *grade = g;
    }
    point.SetGrid(grid);
}

double CGeoRoadIterator::RadiusAtStation(double s) {
    if (!road || road->NumberHorizontalElements() == 0) return GEO_INFINITE;
    if (currentHorizontal < 0) currentHorizontal = 0;
    const int last = road->NumberHorizontalElements() - 1;
    for (;;) {
        if (currentHorizontal < last && s > road->HorzElementStartStation(currentHorizontal + 1))
            ++currentHorizontal;
        // At an element's exact start the element that ends there answers, wherever the walk
        // comes from.
        else if (currentHorizontal > 0 && s <= road->HorzElementStartStation(currentHorizontal))
            --currentHorizontal;
        else
            break;
    }
    CGeoRoad::HorzElement& e = road->HorizontalElement(currentHorizontal);
    return SignedRadius(e, s - e.startStation);
}

void CGeoRoadIterator::CenterlineDeltas(CGeoPoint& point, double& station, double& offset, double& dz,
                                        double& azimuth, double& grade, double* radius) {
    station = offset = dz = azimuth = grade = GEO_NULL;
    if (radius) *radius = GEO_NULL;
    if (!point.Ok3DGrid() || !road || road->NumberHorizontalElements() == 0) return;
    const uint32_t now = TickCount();
    if (reassessmentInterval != 0xFFFFFFFFu && now - lastAssessmentTick >= reassessmentInterval)
        currentHorizontal = -1;
    if (currentHorizontal == -1) {
        double searchOffset = GEO_NULL;
        int index = -1;
        ++wholeRoadSearches;
        const double found = road->FindStationWithClosestOffset(point, searchOffset, 0.01, extrapolate, &index);
        lastStation = found;
        if (found == GEO_NULL || index == -1) return;
        currentHorizontal = index;
        lastAssessmentTick = now;
    }
    const int count = road->NumberHorizontalElements();
    bool forward = false, back = false;
    double d = GEO_NULL, off = GEO_NULL, az = GEO_NULL, r = GEO_NULL;
    for (int guard = 2 * count + 2; guard > 0; --guard) {
        CGeoRoad::HorzElement& e = road->HorizontalElement(currentHorizontal);
        const double length = ElementLength(*road, currentHorizontal);
        if (auto* line = std::get_if<CGeoLine>(&e.geometry)) {
            d = line->GridStation(point);
            off = line->GridOffset(point);
            az = line->GridAzimuth();
            r = GEO_INFINITE;
        } else if (auto* arc = std::get_if<CGeoArc>(&e.geometry)) {
            arc->GridDeltas(point, d, off, az);
            r = SignedRadius(e, d);
        } else {
            CGeoSpiral* spiral = std::get_if<CGeoEntrySpiral>(&e.geometry);
            if (!spiral) spiral = std::get_if<CGeoExitSpiral>(&e.geometry);
            double guess = lastStation == GEO_NULL ? length / 2 : lastStation - e.startStation;
            guess = std::fmin(std::fmax(guess, 0.0), length);
            spiral->GridDeltas(point, guess, calculationTolerance, d, off, az);
            r = SignedRadius(e, d);
        }
        if (d == GEO_NULL) return;
        if (d < 0 && currentHorizontal > 0) {
            if (forward) {
                d = 0.0;
                break;
            }
            --currentHorizontal;
            back = true;
        } else if (d > length && currentHorizontal < count - 1) {
            if (back) {
                d = length;
                break;
            }
            ++currentHorizontal;
            forward = true;
        } else {
            break;
        }
    }
    const double s = road->HorzElementStartStation(currentHorizontal) + d;
    if (!extrapolate && (s < road->StartStationHorizontal() || s > road->EndStationHorizontal())) return;
    station = s;
    offset = off;
    azimuth = az;
    if (radius) *radius = r;
    lastStation = s;
    if (road->NumberVerticalElements() > 0) {
        double z;
        VerticalCurveDeltas(s, z, grade);
        if (z != GEO_NULL) dz = point.Elevation() - z;
    }
}

void CGeoRoadIterator::CenterlineIntersects(CGeoLine& line, CGeoPointArray& crossings) {
    crossings.RemoveAll();
    geo_nee a, b;
    line.StartPt().GetGrid(a);
    line.EndPt().GetGrid(b);
    for (size_t k = 1; k < centrelinePoints.size(); ++k) {
        if (!geo_lines_cross(a, b, centrelinePoints[k - 1], centrelinePoints[k])) continue;
        CGeoLine piece(centrelinePoints[k - 1], centrelinePoints[k]);
        double along;
        CGeoPoint at;
        if (line.Intersection(piece, along, at, calculationTolerance) != 0) crossings.Add(at);
    }
}
