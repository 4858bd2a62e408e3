// Roads and bounded planes as TINs, so that a cut/fill surface can be built against them.
#include <cmath>
#include <vector>

#include "baseutil/zul_trace.h"
#include "tarvogeom/cutfill/CGeoCutFillTIN.h"
#include "tarvogeom/geom/geo_functions.h"
#include "tarvogeom/road/CGeoRoadIterator.h"

namespace {

constexpr const char* kSource = "GeoCutFillTIN";
constexpr unsigned long kNone = GEOQT_NONE;

// Adds one point and finds its index again; a point that cannot be found is a failed check.
unsigned long AddAndFind(CGeoTIN& tin, const geo_nee& p) {
    tin.AddPoints(1, &p, nullptr, 1);
    CGeoPoint at(p);
    const unsigned long index = tin.ClosestPointWithinTolerance(at, 1e-5, 1);
    if (index == kNone) zul_AssertFailed(kSource, __LINE__, "point not found after adding it");
    return index;
}

bool Sampled(geotemp_ElementType kind) {
    return kind == geotemp_GradeWidth || kind == geotemp_DeltaHV || kind == geotemp_Offset;
}

double OuterOffset(const CGeoTemplate& t) {
    const int n = t.NumberElements();
    if (n == 0) return 0.0;
    geotemp_ElementType kind;
    double h0, v0, he, ve, angle;
    t.GetElement(n - 1, kind, h0, v0, he, ve, angle, nullptr);
    return h0 + he;
}

} // namespace

CGeoTIN* CGeoCutFillTIN::ConvertRoadToTIN(CGeoRoad* road, CGeoTIN*) {
    CGeoTIN* tin = new CGeoTIN;
    if (!tin || !road) return tin;
    CGeoRoadIterator it(road);
    const double S0 = road->Min3DStationing();
    const double E = std::fmin(road->EndStationHorizontal(), road->EndStationVertical());
    if (S0 == GEO_NULL || E == GEO_NULL) return tin;
    unsigned long previousCentre = kNone, previousOuter[2] = {kNone, kNone};
    CGeoTemplate templates[2];
    bool lastLeftHasElements = false;
    double S = S0;
    // Every pass moves S forward (at least a millimetre) until it reaches E.
    for (long guard = 0; guard < 100000000; ++guard) {
        CGeoPoint C;
        double a, R;
        it.CenterlinePoint(S, 0.0, 0.0, C, a, &R, nullptr);
        geo_nee c;
        C.GetGrid(c);
        const unsigned long centre = AddAndFind(*tin, c);
        it.CalcTemplate(geodef_LeftSide, S, &templates[0]);
        it.CalcTemplate(geodef_RightSide, S, &templates[1]);
        lastLeftHasElements = templates[0].NumberElements() > 0;
        if (previousCentre != kNone && (templates[0].NumberElements() == 0 || templates[1].NumberElements() == 0))
            tin->AddSegment(previousCentre, centre, GEOTIN_RegionSegment);
        previousCentre = centre;
        const bool crossLine = !(S > S0) || !(S < E);
        for (int side = 0; side < 2; ++side) {
            unsigned long link = crossLine ? centre : kNone;
            const CGeoTemplate& t = templates[side];
            const double outer = OuterOffset(t);
            const double bearing = geo_normalised_bearing(side == 0 ? a - M_PI / 2 : a + M_PI / 2);
            for (int k = 0; k < t.NumberElements(); ++k) {
                if (!Sampled(t.NthElementType(k))) continue;
                geotemp_ElementType kind;
                double h0, v0, he, ve, angle;
                t.GetElement(k, kind, h0, v0, he, ve, angle, nullptr);
                geo_nee p;
                geo_grid_follow(c, bearing, h0 + he, 0.0, p);
                p.elevation = c.elevation + v0 + ve;
                const unsigned long index = AddAndFind(*tin, p);
                if (std::fabs((h0 + he) - outer) < 0.001) {
                    if (previousOuter[side] != kNone) tin->AddSegment(previousOuter[side], index, GEOTIN_RegionSegment);
                    previousOuter[side] = index;
                }
                if (link != kNone) {
                    tin->AddSegment(index, link, GEOTIN_RegionSegment);
                    link = index;
                }
            }
        }
        if (S >= E) break;
        double N = E;
        const int h = it.CurrentHorizontalElement();
        if (h >= 0 && h < road->NumberHorizontalElements()) {
            const georoad_HorzElementType kind = road->NthHorizontalType(h);
            const double end = road->HorzElementEndStation(h);
            if (kind <= georoad_HorzExitSpiral && end + 0.001 < N) N = end + 0.001;
            if (kind >= georoad_HorzArc && kind <= georoad_HorzExitSpiral && R != GEO_NULL) {
                const double step = S + std::sqrt(0.006 * std::fabs(R) - 0.000009);
                if (step < N) N = step;
            }
        }
        const int count = road->NumberVerticalElements();
        const int v = it.CurrentVerticalElement();
        if (v >= 0 && v < count) {
            auto values = [&](int n, double out[8]) {
                road->GetNthVertical(n, road->NthVerticalType(n), out[0], out[1], out[2], out[3], out[4], out[5],
                                     out[6], out[7]);
            };
            double e[8];
            values(v, e);
            auto nextRules = [&]() {
                if (v + 1 >= count) return;
                double n[8];
                values(v + 1, n);
                const georoad_VertElementType nextKind = road->NthVerticalType(v + 1);
                if (nextKind == georoad_VertPoint && n[0] < N && n[0] + 0.001 < N) N = n[0] + 0.001;
                if (nextKind == georoad_VertParabola && n[5] < N) N = n[5] + 0.001;
            };
            const georoad_VertElementType kind = road->NthVerticalType(v);
            if (kind == georoad_VertPoint) {
                if (v == count - 1) {
                    if (e[0] < N) N = e[0];
                } else {
                    nextRules();
                }
            } else if (kind == georoad_VertParabola) {
                const double delta = e[4] - e[3];
                if (std::fabs(delta) < 0.0002) {
                    if (e[0] < N) N = e[0] + 0.001;
                } else {
                    const double Rv = std::fabs(e[7] / (2 * std::sin(delta / 2)));
                    if (S < e[5]) {
                        if (e[5] < N) N = e[5] + 0.001;
                    } else if (e[6] != GEO_NULL && S > e[6]) {
                        nextRules();
                    } else {
                        const double step = S + std::sqrt(0.006 * Rv - 0.000009);
                        if (step < N) N = step;
                    }
                }
            }
        }
        // A rule that points back (a station already passed) must not stall the walk.
        if (!(N > S)) N = S + 0.001;
        S = N > E ? E : N;
    }
    CGeoPoint seed;
    double a;
    it.CenterlinePoint(E - 0.001, lastLeftHasElements ? -0.001 : 0.001, 0.0, seed, a, nullptr, nullptr);
    tin->CreateRegion(seed);
    geotin_Error error;
    tin->Triangulate(0, 0.0, 0.0, &error, nullptr);
    return tin;
}

CGeoTIN* CGeoCutFillTIN::ConvertPlaneToTIN(CGeoPlane* plane, CGeoTIN*) {
    CGeoTIN* tin = new CGeoTIN;
    if (!tin || !plane) return tin;
    CGeoPlaneIterator it(plane, 0.0);
    CGeoPolyLine& perimeter = plane->Perimeter();
    if (perimeter.GetSize() == 0) zul_AssertFailed(kSource, __LINE__, "plane without perimeter");
    std::vector<unsigned long> region;
    for (int k = 0; k < perimeter.GetSize(); ++k) {
        CGeoPoint vertex = perimeter[k];
        const double z = it.Elevation(vertex);
        if (z == GEO_NULL) zul_AssertFailed(kSource, __LINE__, "no plane elevation at a perimeter vertex");
        CGeoPoint at(vertex.Northing(), vertex.Easting(), z);
        if (tin->ClosestPointWithinTolerance(at, 1e-8, 1) != kNone) continue;
        geo_nee p;
        at.GetGrid(p);
        const unsigned long index = tin->AddUniquePoint(p, 1e-8);
        if (index == kNone) zul_AssertFailed(kSource, __LINE__, "perimeter vertex not added");
        region.push_back(index);
    }
    if (!region.empty()) tin->CreateRegion(static_cast<unsigned long>(region.size()), region.data());
    geotin_Error error;
    tin->Triangulate(64, 0.0, 0.0, &error, nullptr);
    return tin;
}
