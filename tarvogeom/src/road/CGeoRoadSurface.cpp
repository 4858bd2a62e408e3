// The road as a surface: the template of a side at any station, the surface under a point,
// template breaks along a line and a road section.
#include <algorithm>
#include <cmath>

#include "tarvogeom/geom/geo_functions.h"
#include "tarvogeom/road/CGeoRoadIterator.h"

void CGeoRoadIterator::CalcTemplate(geodef_RoadSide side, double s, CGeoTemplate* out) {
    if (!out) return;
    out->Reset();
    out->SetName(L"");
    if (!road) return;
    zul_list<CGeoTemplateApplication>& list =
        side == geodef_LeftSide ? road->LeftApplications() : road->RightApplications();
    AppCursor& cursor = side == geodef_LeftSide ? leftApplicationCursor : rightApplicationCursor;
    if (list.empty()) return;
    if (cursor == list.end()) cursor = list.begin();
    while (s < cursor->station && cursor != list.begin()) --cursor;
    for (;;) {
        auto next = std::next(cursor);
        if (next == list.end() || s < next->station) break;
        cursor = next;
    }
    CGeoTemplate* own = road->NthTemplate(cursor->TemplateIndex(*road));
    if (!own) return;
    if (s < cursor->station) {
        if (extrapolate) *out = *own;
        return;
    }
    auto next = std::next(cursor);
    if (next == list.end()) return;
    CGeoTemplate* following = road->NthTemplate(next->TemplateIndex(*road));
    if (!following) return;
    const double ratio =
        s - cursor->station >= calculationTolerance ? (s - cursor->station) / (next->station - cursor->station) : 0.0;
    own->Interpolate(following, ratio, out);
    out->SetName(own->Name());
}

int CGeoRoadIterator::CheckPointOnRoadWay(double s, double offset) {
    CGeoTemplate local;
    CalcTemplate(offset >= 0 ? geodef_RightSide : geodef_LeftSide, s, &local);
    if (local.NumberElements() == 0) return 0;
    return local.HOffsetShoulder() >= std::fabs(offset) ? 1 : 0;
}

bool CGeoRoadIterator::LocateOnRoad(CGeoPoint& point, double& s, double& o, double& dz, double& alpha, double& g) {
    CenterlineDeltas(point, s, o, dz, alpha, g, nullptr);
    if (s == GEO_NULL || o == GEO_NULL || dz == GEO_NULL || alpha == GEO_NULL || g == GEO_NULL) return false;
    return extrapolate || (s <= road->Max3DStationing() && s >= road->Min3DStationing());
}

void CGeoRoadIterator::Intersection(CGeoPoint& point, double theta, CGeoPoint& result, double& grade1,
                                    double& grade2) {
    result = point;
    result.SetGrid(GEO_NULL, GEO_NULL, GEO_NULL);
    grade1 = grade2 = GEO_NULL;
    geo_nee p;
    point.GetGrid(p);
    if (p.north == GEO_NULL || p.east == GEO_NULL || p.elevation == GEO_NULL) return;
    double s, o, dz, alpha, g;
    if (!LocateOnRoad(point, s, o, dz, alpha, g)) return;
    const bool right = o > 0;
    CalcTemplate(right ? geodef_RightSide : geodef_LeftSide, s, &workTemplate);
    const double h = std::fabs(o);
    double delta, sigma;
    if (workTemplate.OnSideSlope(h)) {
        const double v = additionalOffset + dz;
        int inDitch;
        double pointAngle, catchOffset;
        workTemplate.SlopeDeltas(h, v, v >= workTemplate.VOffsetShoulder(), inDitch, delta, sigma, pointAngle,
                                 catchOffset);
    } else {
        workTemplate.TemplateDeltas(h, dz, delta, sigma, calculationTolerance);
    }
    if (delta == GEO_NULL || sigma == GEO_NULL) return;
    const geo_nee G{p.north, p.east, p.elevation - delta};
    result.SetGrid(G);
    geo_nee p1, p2;
    geo_grid_follow(G, alpha, 1.0, g, p1);
    geo_grid_follow(G, geo_normalised_bearing(right ? alpha + M_PI / 2 : alpha - M_PI / 2), 1.0, sigma, p2);
    // Normal of the surface plane through G, P1 and P2 in (east, north, up).
    const double ux = G.east - p1.east, uy = G.north - p1.north, uz = G.elevation - p1.elevation;
    const double vx = p1.east - p2.east, vy = p1.north - p2.north, vz = p1.elevation - p2.elevation;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    if (nz == 0.0) return;
    auto rise = [&](double bearing) { return -(nx * std::sin(bearing) + ny * std::cos(bearing)) / nz; };
    grade1 = std::atan(rise(theta));
    grade2 = std::atan(rise(theta + M_PI / 2));
}

double CGeoRoadIterator::Elevation(CGeoPoint& point) {
    CGeoPoint q(point);
    double g1, g2;
    Intersection(point, 0.0, q, g1, g2);
    return q.Elevation();
}

void CGeoRoadIterator::IntersectionHorizontal(CGeoPoint& point, CGeoPoint& result) {
    result = point;
    double s, o, dz, alpha, g;
    if (!LocateOnRoad(point, s, o, dz, alpha, g)) return;
    const bool right = o > 0;
    CalcTemplate(right ? geodef_RightSide : geodef_LeftSide, s, &workTemplate);
    double delta, sigma;
    workTemplate.TemplateDeltasHorizontal(std::fabs(o), dz, delta, sigma, calculationTolerance);
    if (delta == GEO_NULL || sigma == GEO_NULL) return;
    double azimuth;
    CenterlinePoint(s, right ? o - delta : o + delta, dz, result, azimuth, nullptr, nullptr);
}

int CGeoRoadIterator::FindTemplateTransitionPoint(CGeoLine& line, int code, CGeoPoint& out) {
    const int k = std::abs(code);
    const geodef_RoadSide side = code < 0 ? geodef_LeftSide : geodef_RightSide;
    CGeoPoint a = line.StartPt(), b = line.EndPt();
    CGeoTemplate local;
    // The target offset of the break at a station, and its vertical offset.
    auto target = [&](double s, double& t, double& v) {
        t = v = 0.0;
        if (code == 0) return true;
        CalcTemplate(side, s, &local);
        if (local.NumberElements() < k) return false;
        geotemp_ElementType kind;
        double h0, v0, he, ve, angle;
        local.GetElement(k - 1, kind, h0, v0, he, ve, angle, nullptr);
        t = code < 0 ? -(h0 + he) : h0 + he;
        v = v0 + ve;
        return true;
    };
    for (int pass = 0; pass < 11; ++pass) {
        double sA, oA, dzA, sB, oB, dzB, az, g;
        CenterlineDeltas(a, sA, oA, dzA, az, g, nullptr);
        CenterlineDeltas(b, sB, oB, dzB, az, g, nullptr);
        double t, v;
        if (sA == GEO_NULL || !target(sA, t, v)) return 0;
        if (oA == GEO_NULL || oB == GEO_NULL) return 0;
        const double dA = oA - t, dB = oB - t;
        auto land = [&](CGeoPoint& at, double dzAt) {
            if (dzAt == GEO_NULL) return 0;
            out.SetGrid(at.Northing(), at.Easting(), at.Elevation() - dzAt + v);
            return 1;
        };
        if (std::fabs(dA) < 0.01) return land(a, dzA);
        if (std::fabs(dB) < 0.01) return land(b, dzB);
        if ((dA < 0) == (dB < 0)) return 0;
        CGeoLine ab(a, b);
        CGeoPoint n;
        ab.GridHorzPoint(ab.GridHDistance() * std::fabs(dA) / (std::fabs(dA) + std::fabs(dB)), n);
        double sN, oN, dzN;
        CenterlineDeltas(n, sN, oN, dzN, az, g, nullptr);
        if (sN == GEO_NULL || oN == GEO_NULL) return 0;
        double tN = 0.0, vN;
        if (code != 0 && !target(sN, tN, vN)) return 0;
        const double rN = oN - tN;
        if ((rN >= 0 && dA < 0) || (rN < 0 && dA >= 0))
            b = a;
        a = n;
    }
    return 0;
}

namespace {

struct SectionCrossing {
    double distance;
    double elevation;
    int code;
    zul_text::CZulStringT<wchar_t> name;
};

} // namespace

void CGeoRoadIterator::Section(CGeoSection& section) {
    CGeoPoint start(section.Start()), end(section.End());
    CGeoLine line(start, end);
    double s0, o, dz, az, g;
    CenterlineDeltas(start, s0, o, dz, az, g, nullptr);
    if (s0 == GEO_NULL) return;
    zul_vector<SectionCrossing> crossings;
    auto record = [&](int code, const zul_text::CZulStringT<wchar_t>& name) {
        CGeoPoint at;
        if (!FindTemplateTransitionPoint(line, code, at)) return;
        crossings.push_back({line.GridStation(at), at.Elevation(), code, name});
    };
    record(0, L"CL###");
    for (geodef_RoadSide side : {geodef_LeftSide, geodef_RightSide}) {
        CGeoTemplate local;
        CalcTemplate(side, s0, &local);
        for (int i = 0; i < local.NumberElements(); ++i) {
            if (local.NthElementType(i) == geotemp_CutFillSlope) continue;
            zul_text::CZulStringT<wchar_t> name;
            local.GetElementFeatureName(i, name);
            record(side == geodef_LeftSide ? -(i + 1) : i + 1, name);
        }
    }
    std::stable_sort(crossings.begin(), crossings.end(),
                     [](const SectionCrossing& a, const SectionCrossing& b) { return a.code < b.code; });
    if (crossings.size() >= 2 && crossings.front().distance > crossings.back().distance)
        std::reverse(crossings.begin(), crossings.end());
    const double z0 = Elevation(start);
    section.Start().elevation = z0;
    for (size_t k = 0; k < crossings.size(); ++k)
        section.AddSegment(crossings[k].distance, crossings[k].elevation, static_cast<unsigned long>(std::abs(crossings[k].code)),
                           crossings[k].name.c_str(), k == 0 && z0 == GEO_NULL ? geosect_Gap : geosect_Surface);
    const double z1 = Elevation(end);
    if (z1 != GEO_NULL) {
        section.End().elevation = z1;
        section.AddSegment(line.GridHDistance(), z1, 0xFFFFFFFFul, L"", geosect_Surface);
    }
}
