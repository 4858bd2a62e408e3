// The plan view of a road, computed once for drawing, and the plan TIN made from it.
#include <algorithm>
#include <cmath>

#include "tarvogeom/geom/geo_functions.h"
#include "tarvogeom/road/CGeoRoadIterator.h"

namespace {

const wchar_t* const kCentreline = L"CL###";

bool IsSpiral(georoad_HorzElementType k) { return k == georoad_HorzEntrySpiral || k == georoad_HorzExitSpiral; }

int32_t JointCode(georoad_HorzElementType from, georoad_HorzElementType to) {
    const bool fromLine = from == georoad_HorzLine, fromArc = from == georoad_HorzArc;
    const bool toLine = to == georoad_HorzLine, toArc = to == georoad_HorzArc;
    if (fromLine && toArc) return LineToArc;
    if (fromArc && toLine) return ArcToLine;
    if (fromLine && IsSpiral(to)) return LineToSpiral;
    if (IsSpiral(from) && toLine) return SpiralToLine;
    if (IsSpiral(from) && IsSpiral(to)) return SpiralToSpiral;
    if (fromArc && toArc) return ArcToArc;
    if (IsSpiral(from) && toArc) return SpiralToArc;
    if (fromArc && IsSpiral(to)) return ArcToSpiral;
    return OrdinaryPoint;
}

RoadDrawingVertex Vertex(CGeoPoint& p) {
    RoadDrawingVertex v;
    v.north = p.Northing();
    v.east = p.Easting();
    return v;
}

RoadDrawingLabel Label(CGeoPoint& p, double station, int32_t code) {
    RoadDrawingLabel l;
    l.north = p.Northing();
    l.east = p.Easting();
    l.station = station;
    l.code = code;
    return l;
}

CGeoSpiral* SpiralOf(CGeoRoad::HorzElement& e) {
    CGeoSpiral* s = std::get_if<CGeoEntrySpiral>(&e.geometry);
    return s ? s : std::get_if<CGeoExitSpiral>(&e.geometry);
}

} // namespace

void CGeoRoad2DDrawingCache::Reset() {
    lines.clear();
    tickLines.clear();
    tickLabels.clear();
    alignmentLabels.clear();
    verticalLabels.clear();
}

void CGeoRoad2DDrawingCache::Set(CGeoRoad* road, double x, bool ticks, bool features) {
    Reset();
    if (!road || !(x > 0.0)) return;
    CGeoRoadIterator it(road);
    it.SetCalculationTolerance(x);
    it.EnableExtrapolationBeyondRoadExtents(false);
    CGeoPoint p;
    double azimuth;
    auto at = [&](double station, double offset = 0.0) -> CGeoPoint& {
        it.CenterlinePoint(station, offset, 0.0, p, azimuth, nullptr, nullptr);
        return p;
    };
    // Centreline.
    RoadDrawingPolyline centre;
    const int count = road->NumberHorizontalElements();
    if (count > 0) {
        centre.vertices.push_back(Vertex(road->StartPtHorizontal()));
        alignmentLabels.push_back(Label(road->StartPtHorizontal(), road->StartStationHorizontal(), RoadStart));
    }
    for (int n = 0; n < count; ++n) {
        CGeoRoad::HorzElement& e = road->HorizontalElement(n);
        const double S = e.startStation, L = road->HorzElementEndStation(n) - S;
        auto chord = [&](double radius) { return geo_arc_to_chord(std::fabs(radius), x); };
        if (auto* arc = std::get_if<CGeoArc>(&e.geometry)) {
            const double c = chord(arc->Radius());
            if (c > 0.0 && c < L)
                for (double d = c; d < L; d += c) centre.vertices.push_back(Vertex(at(S + d)));
        } else if (e.kind == georoad_HorzEntrySpiral) {
            const double c = chord(SpiralOf(e)->Radius());
            zul_vector<double> stations;
            if (c > 0.0)
                for (double d = L - c; d > 0.0; d -= c) stations.push_back(S + d);
            for (auto k = stations.rbegin(); k != stations.rend(); ++k) centre.vertices.push_back(Vertex(at(*k)));
        } else if (e.kind == georoad_HorzExitSpiral) {
            const double c = chord(SpiralOf(e)->Radius());
            if (c > 0.0 && c < L)
                for (double d = c; d < L; d += c) centre.vertices.push_back(Vertex(at(S + d)));
        }
        centre.vertices.push_back(Vertex(at(S + L)));
        if (n + 1 < count)
            alignmentLabels.push_back(Label(p, S + L, JointCode(e.kind, road->HorizontalElement(n + 1).kind)));
    }
    centre.name = kCentreline;
    centre.featureIndex = 0;
    centre.side = geodef_BothSides;
    lines.push_back(centre);
    if (count > 0) alignmentLabels.push_back(Label(road->EndPtHorizontal(), road->EndStationHorizontal(), RoadEnd));

    const double first3D = road->Min3DStationing(), last3D = road->Max3DStationing();
    // Station ticks with cross lines out to both shoulders.
    const double I = road->StationInterval();
    if (ticks && I > 0.0 && first3D != GEO_NULL && last3D != GEO_NULL) {
        double t = std::trunc(first3D / I) * I;
        if (t < first3D) t += I;
        CGeoTemplate local;
        for (; t <= last3D; t += I) {
            CGeoPoint c = at(t);
            tickLabels.push_back(Label(c, t, OrdinaryPoint));
            for (geodef_RoadSide side : {geodef_LeftSide, geodef_RightSide}) {
                it.CalcTemplate(side, t, &local);
                if (local.NumberElements() == 0) continue;
                RoadDrawingPolyline tick;
                tick.vertices.push_back(Vertex(c));
                tick.vertices.push_back(
                    Vertex(at(t, side == geodef_LeftSide ? -local.HOffsetShoulder() : local.HOffsetShoulder())));
                tick.name = kCentreline;
                tick.featureIndex = 0;
                tick.side = geodef_BothSides;
                tickLines.push_back(tick);
            }
        }
    }
    // Vertical labels.
    const int vcount = road->NumberVerticalElements();
    if (vcount == 0) return;
    for (int n = 0; n < vcount; ++n) {
        const CGeoRoad::VertElement& v = road->VerticalElement(n);
        auto label = [&](double station, int32_t code) { verticalLabels.push_back(Label(at(station), station, code)); };
        if (v.kind == georoad_VertParabola) {
            label(v.startStation, VerticalCurveStart);
            label(v.pviStation, VerticalPoint);
            if (v.endStation != GEO_NULL) label(v.endStation, VerticalCurveEnd);
        } else if (v.kind == georoad_VertPoint && n > 0 && n + 1 < vcount) {
            label(v.pviStation, VerticalPoint);
        }
    }
    if (!features || first3D == GEO_NULL || last3D == GEO_NULL) return;

    // Feature lines: the templates are re-applied just after every joint that is not smooth,
    // so that interpolation never spans a change of direction or curvature.
    zul_vector<CGeoTemplate> templates = road->Templates();
    zul_vector<CGeoTemplateApplication> sides[2];
    for (const CGeoTemplateApplication& a : road->LeftApplications()) sides[0].push_back(a);
    for (const CGeoTemplateApplication& a : road->RightApplications()) sides[1].push_back(a);
    auto addAt = [&](double t) {
        CGeoTemplate local;
        for (int k = 0; k < 2; ++k) {
            const geodef_RoadSide side = k == 0 ? geodef_LeftSide : geodef_RightSide;
            it.CalcTemplate(side, t, &local);
            if (local.NumberElements() == 0) continue;
            zul_text::CZulStringT<wchar_t> name;
            name.Format(k == 0 ? L"%s_%0.2f_left" : L"%s_%0.2f_right", local.Name().c_str(), t);
            local.SetName(name);
            templates.push_back(local);
            sides[k].push_back(CGeoTemplateApplication(t, side, name.c_str(), -1));
        }
    };
    for (int n = 0; n < count; ++n) {
        CGeoRoad::HorzElement& e = road->HorizontalElement(n);
        const double w = road->HorzElementEndStation(n);
        double endAzimuth = GEO_NULL, endRadius = GEO_INFINITE;
        if (auto* line = std::get_if<CGeoLine>(&e.geometry)) {
            endAzimuth = line->GridAzimuth();
        } else if (auto* arc = std::get_if<CGeoArc>(&e.geometry)) {
            endAzimuth = arc->GridAzimuth(arc->GridArcLength());
            endRadius = arc->Radius();
        } else if (CGeoSpiral* s = SpiralOf(e)) {
            endAzimuth = s->ExitAzimuth();
            endRadius = e.kind == georoad_HorzEntrySpiral ? s->Radius() : s->Radius2();
        }
        if (n + 1 < count) {
            const double divergence = geo_grid_divergence(road->HorzElementStartAzimuth(n + 1), endAzimuth);
            const bool smooth = road->HorizontalElement(n + 1).kind == e.kind && divergence < 0.0005 &&
                                std::fabs(it.RadiusAtStation(w + x) - endRadius) < 0.0005;
            if (smooth) continue;
            if (divergence > 0.0005) addAt(w);
        }
        addAt(w + x);
    }
    for (auto& list : sides)
        std::stable_sort(list.begin(), list.end(),
                         [](const CGeoTemplateApplication& a, const CGeoTemplateApplication& b) {
                             return a.station < b.station;
                         });
    for (int k = 0; k < 2; ++k) {
        const geodef_RoadSide side = k == 0 ? geodef_LeftSide : geodef_RightSide;
        const zul_vector<CGeoTemplateApplication>& list = sides[k];
        auto find = [&](const CGeoTemplateApplication& a) -> CGeoTemplate* {
            for (CGeoTemplate& t : templates)
                if (t.Name().CompareNoCase(a.templateName.c_str()) == 0) return &t;
            return nullptr;
        };
        for (size_t m = 0; m < list.size(); ++m) {
            const CGeoTemplateApplication& O = list[m];
            const CGeoTemplateApplication* P = m + 1 < list.size() ? &list[m + 1] : nullptr;
            CGeoTemplate* Q = find(O);
            if (!Q) continue;
            CGeoTemplate* targetTemplate = P ? find(*P) : nullptr;
            if (!targetTemplate) targetTemplate = Q;
            const int elements = Q->NumberElements();
            zul_vector<RoadDrawingPolyline> records(elements);
            for (int e = 0; e < elements; ++e) {
                records[e].colour = 0x0000FFFF;
                records[e].featureIndex = k == 0 ? -(e + 1) : e + 1;
                records[e].side = side;
                Q->GetElementFeatureName(e, records[e].name);
            }
            double U = O.station;
            CGeoTemplate o;
            // Each pass moves U forward by a positive step until the span's end.
            for (int guard = 0; guard < 10000000; ++guard) {
                U = std::min(U, last3D);
                if (P) U = std::min(U, P->station);
                const double ratio = P && U - O.station >= x ? (U - O.station) / (P->station - O.station) : 0.0;
                Q->Interpolate(targetTemplate, ratio, &o);
                double alpha, r;
                CGeoPoint C;
                it.CenterlinePoint(U, 0.0, 0.0, C, alpha, &r, nullptr);
                if (C.Ok2DGrid()) {
                    const double bearing = geo_normalised_bearing(k == 0 ? alpha - M_PI / 2 : alpha + M_PI / 2);
                    CGeoLine K(C, bearing, 1000.0, 0.0);
                    int j = 0;
                    for (int e = 0; e < elements; ++e) {
                        zul_text::CZulStringT<wchar_t> featureName;
                        Q->GetElementFeatureName(e, featureName);
                        double h, v;
                        if (featureName.IsEmpty()) {
                            o.FeatureOffsets(j, h, v);
                            if (h != GEO_NULL && v != GEO_NULL) ++j;
                        } else {
                            int match = -1;
                            o.FeatureOffsets(featureName.c_str(), h, v, &match);
                            if (h != GEO_NULL && v != GEO_NULL) j = match + 1;
                        }
                        if (h == GEO_NULL || v == GEO_NULL) continue;
                        if (h + 1.0 < x) h += x;
                        CGeoPoint vertex;
                        K.GridHorzPoint(h, vertex);
                        records[e].vertices.push_back(Vertex(vertex));
                    }
                }
                if ((P && U == P->station) || U == last3D) break;
                if (r == GEO_INFINITE || r == GEO_NULL) {
                    U = (P ? P->station : last3D) + x;
                } else if (it.CurrentHorizontalElement() >= 0 &&
                           road->HorizontalElement(it.CurrentHorizontalElement()).kind == georoad_HorzEntrySpiral) {
                    const int cur = it.CurrentHorizontalElement();
                    double E = (cur + 1 < count ? road->HorzElementStartStation(cur + 1) : road->EndStationHorizontal()) - x;
                    double c = x;
                    while (E > U + c) {
                        E -= c;
                        c = geo_arc_to_chord(std::fabs(it.RadiusAtStation(E)), x);
                        if (!(c > 0.0)) c = x;
                    }
                    U += c;
                } else {
                    const double c = geo_arc_to_chord(std::fabs(r), x);
                    U += c > 0.0 ? c : x;
                }
            }
            for (RoadDrawingPolyline& record : records)
                if (record.vertices.size() >= 2) lines.push_back(record);
        }
    }
}

void CGeoRoadIterator::GenerateTin(CGeoTIN* target, double x) {
    if (!target) return;
    target->Reset();
    if (!road || (road->LeftApplications().empty() && road->RightApplications().empty())) return;
    CGeoRoad2DDrawingCache cache;
    cache.Set(road, x, false, true);
    for (const RoadDrawingPolyline& line : cache.lines) {
        unsigned long previous = GEOQT_NONE;
        for (size_t k = 0; k < line.vertices.size(); ++k) {
            const unsigned long index = target->AddUniquePoint({line.vertices[k].north, line.vertices[k].east, 0.0}, x);
            if (k > 0) target->AddSegment(previous, index, GEOTIN_BreakLineSegment);
            previous = index;
        }
    }
    auto close = [&](geodef_RoadSide side, double station) {
        CGeoPoint C;
        double alpha;
        CenterlinePoint(station, 0.0, 0.0, C, alpha, nullptr, nullptr);
        if (!C.Ok2DGrid()) return;
        CGeoTemplate local;
        CalcTemplate(side, station, &local);
        // A side's templates end at its last application: the end is closed with that one.
        zul_list<CGeoTemplateApplication>& list =
            side == geodef_LeftSide ? road->LeftApplications() : road->RightApplications();
        if (local.NumberElements() == 0)
            if (const CGeoTemplate* last = road->NthTemplate(list.back().TemplateIndex(*road))) local = *last;
        CGeoPoint flat(C.Northing(), C.Easting(), 0.0), E;
        CGeoLine across(flat, alpha, 100.0, 0.0);
        across.GridHorzOffsetPoint(0.0, side == geodef_LeftSide ? -local.HOffsetShoulder() : local.HOffsetShoulder(),
                                   E);
        const unsigned long nearC = target->ClosestPointWithinTolerance(flat, 1e308, 1);
        const unsigned long nearE = target->ClosestPointWithinTolerance(E, 1e308, 1);
        if (nearC != GEOQT_NONE && nearE != GEOQT_NONE)
            target->AddSegment(nearC, nearE, GEOTIN_BreakLineSegment);
    };
    const double last3D = road->Max3DStationing();
    for (geodef_RoadSide side : {geodef_LeftSide, geodef_RightSide}) {
        const zul_list<CGeoTemplateApplication>& list =
            side == geodef_LeftSide ? road->LeftApplications() : road->RightApplications();
        if (list.empty()) continue;
        close(side, list.front().station);
        close(side, last3D);
    }
    const bool left = !road->LeftApplications().empty();
    const double seedStation = (left ? road->LeftApplications() : road->RightApplications()).front().station + 0.01;
    CGeoPoint seed;
    double alpha;
    CenterlinePoint(seedStation, left ? -0.01 : 0.01, 0.0, seed, alpha, nullptr, nullptr);
    seed.SetGrid(seed.Northing(), seed.Easting(), 0.0);
    target->CreateRegion(seed);
    geotin_Error error;
    target->Triangulate(0, 0.0, 0.0, &error, nullptr);
}
