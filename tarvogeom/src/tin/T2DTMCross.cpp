// The DTM crossing: every triangle of the first surface cut against the triangles of the
// second that overlap it, and the pieces summed as prisms.
#include "tarvogeom/tin/T2DTMCross.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "baseutil/zul_trace.h"

namespace {

constexpr const char* kT2DTM = "T2DTM";
constexpr uint32_t kTop = 0x80000000u;
constexpr uint32_t kNone = GEOTIN_NONE;

bool InUse(const geotin_Triangle& t) { return t.v[0] != GEOTIN_NONE && !(t.flags & GEOTIN_TriangleDeleted); }

double PlanLen(const tetrada& a, const tetrada& b) { return std::hypot(a.north - b.north, a.east - b.east); }

double PlanArea(const tetrada& a, const tetrada& b, const tetrada& c) {
    return 0.5 * std::fabs((b.north - a.north) * (c.east - a.east) - (b.east - a.east) * (c.north - a.north));
}

geo_nee Plan(const tetrada& t) { return {t.north, t.east, 0.0}; }

// A tool surface as given, or a copy of a plain TIN kept by the crossing.
CTToolsGeoTIN* ToolSurface(CGeoTIN* tin, std::unique_ptr<CTToolsGeoTIN>& copy) {
    if (!tin) return nullptr;
    if (auto* tools = dynamic_cast<CTToolsGeoTIN*>(tin)) return tools;
    copy = std::make_unique<CTToolsGeoTIN>(*tin);
    return copy.get();
}

} // namespace

T2DTMCross::T2DTMCross(double* acc, CGeoTIN* first, CGeoTIN* second, std::atomic<int>* percent)
    : percentage(percent), accumulator(acc) {
    CTToolsGeoTIN* a = ToolSurface(first, firstCopy);
    CTToolsGeoTIN* b = ToolSurface(second, secondCopy);
    Init(a, b);
}

T2DTMCross::~T2DTMCross() {
    // The tools hand their surfaces' point indexes back before any copy goes.
    firstTool.reset();
    secondTool.reset();
}

void T2DTMCross::Init(CTToolsGeoTIN* first, CTToolsGeoTIN* second) {
    firstTool.reset();
    secondTool.reset();
    pointArray.clear();
    pointMap.clear();
    firstCount = secondCount = pointCountInUse = 0;
    if (!first) return;
    firstTool = std::make_unique<CPlaneTIN>(*first, true);
    firstCount = static_cast<int>(first->NumberOfPoints());
    tolerance = std::min(0.0001, firstTool->Tolerance() / 3.0);
    auto widen = [this](CPlaneTIN& tool) {
        tool.SetTolerance(tolerance);
        tool.LargestExtent().north += tolerance;
        tool.LargestExtent().east += tolerance;
        tool.SetSearchRadius(tool.SearchRadius() + tolerance);
    };
    if (second) {
        secondTool = std::make_unique<CPlaneTIN>(*second, true);
        secondCount = static_cast<int>(second->NumberOfPoints());
        tolerance = std::min(tolerance, secondTool->Tolerance() / 3.0);
        widen(*secondTool);
    }
    widen(*firstTool);
    pointCountInUse = firstCount + secondCount;
    // Beyond the points of both surfaces, room for the crossing points of one triangle pair.
    pointArray.assign(static_cast<size_t>(pointCountInUse) + 6, tetrada{});
    pointMap.assign(static_cast<size_t>(pointCountInUse), kNone);
}

bool T2DTMCross::AddPercentDone(float step) {
    if (!percentage) return true;
    if (percentage->load() >= 100) return false;
    accumulatedPercentage += step;
    percentage->store(std::min(99, static_cast<int>(accumulatedPercentage + 0.5f)));
    return true;
}

unsigned long T2DTMCross::SecondNumber(uint32_t j) const {
    const uint32_t twin = pointMap[firstCount + j];
    return twin != kNone && !(twin & kTop) ? twin : static_cast<unsigned long>(firstCount) + j;
}

bool T2DTMCross::CrossAndCompress() {
    if (!firstTool || !secondTool) return false;
    CTToolsGeoTIN& first = firstTool->Surface();
    CTToolsGeoTIN& second = secondTool->Surface();
    const float firstStep = crossAndCompressPercentage * 0.1f / static_cast<float>(firstCount);
    for (int i = 0; i < firstCount; ++i) {
        if (!AddPercentDone(firstStep) || terminateCalculation()) return false;
        const geotin_Point& p = first.nthPoint(i);
        Entry(i).north = p.north, Entry(i).east = p.east, Entry(i).height0 = p.elevation;
    }
    const float secondStep = crossAndCompressPercentage * 0.1f / static_cast<float>(secondCount);
    for (int j = 0; j < secondCount; ++j) {
        if (!AddPercentDone(secondStep) || terminateCalculation()) return false;
        const geotin_Point& p = second.nthPoint(j);
        tetrada& e = Entry(firstCount + j);
        e.north = p.north, e.east = p.east, e.height1 = p.elevation;
    }
    SearchH(1);
    SearchH(0);
    if (terminateCalculation()) return false;
    const bool crossed = CrossTris();
    pointArray.clear();
    pointArray.shrink_to_fit();
    return crossed;
}

void T2DTMCross::SearchH(int which) {
    CPlaneTIN* other = which ? secondTool.get() : firstTool.get();
    if (!other) return;
    const int count = which ? firstCount : secondCount;
    const int base = which ? 0 : firstCount;
    for (int k = 0; k < count; ++k) {
        if (terminateCalculation()) return;
        const int n = base + k;
        if (!which && pointMap[n] != kNone) continue;
        tetrada& e = Entry(n);
        unsigned long code = kNone;
        const double z = other->GetElevation(geo_nee{e.north, e.east, 0.0}, &code);
        if (which) e.height1 = z;
        else e.height0 = z;
        if (!which || z == GEO_NULL || code == kNone) continue;
        if (code & kTop) {
            pointMap[n] = static_cast<uint32_t>(code);
        } else {
            // The same point on both surfaces: one entry carries both elevations.
            const uint32_t j = static_cast<uint32_t>(code);
            pointMap[firstCount + j] = static_cast<uint32_t>(k);
            e.height1 = Entry(firstCount + j).height1;
            Entry(firstCount + j).height0 = e.height0;
            pointMap[n] = j | kTop;
        }
    }
}

void T2DTMCross::PlanRect(const tetrada* c, geo_nee& min, geo_nee& max) const {
    min = {std::min({c[0].north, c[1].north, c[2].north}), std::min({c[0].east, c[1].east, c[2].east}), 0.0};
    max = {std::max({c[0].north, c[1].north, c[2].north}), std::max({c[0].east, c[1].east, c[2].east}), 0.0};
}

bool T2DTMCross::CrossTris() {
    if (!secondTool || !secondTool->RectCache()) {
        zul_AssertFailed(kT2DTM, 980, L"");
        return false;
    }
    CTToolsGeoTIN& first = firstTool->Surface();
    CTToolsGeoTIN& second = secondTool->Surface();
    const unsigned long firstTriangles = first.NumberOfTriangles();
    std::vector<double> remaining(second.NumberOfTriangles(), -DBL_MAX);
    const float step = crossAndCompressPercentage * 0.79f / static_cast<float>(firstTriangles);
    const geo_nee largest = secondTool->LargestExtent();
    std::vector<uint32_t> candidates;
    zul_templ::CZulArray<unsigned long> found;
    for (unsigned long i = 0; i < firstTriangles; ++i) {
        if (!AddPercentDone(step) || terminateCalculation()) return false;
        const geotin_Triangle& F = first.nthTriangle(i);
        if (!InUse(F)) continue;
        tetrada corners[3] = {Entry(F.v[0]), Entry(F.v[1]), Entry(F.v[2])};
        geo_nee lo, hi;
        PlanRect(corners, lo, hi);
        geo_nee searchMin = lo, searchMax = hi;
        const double dN = largest.north - (hi.north - lo.north), dE = largest.east - (hi.east - lo.east);
        if (dN > 0) {
            double m = std::min(lo.north - dN / 2, second.MaxNorthing() - largest.north);
            m = std::max(m, second.MinNorthing());
            searchMin.north = m, searchMax.north = m + largest.north;
        }
        if (dE > 0) {
            double m = std::min(lo.east - dE / 2, second.MaxEasting() - largest.east);
            m = std::max(m, second.MinEasting());
            searchMin.east = m, searchMax.east = m + largest.east;
        }
        candidates.clear();
        uint32_t seed = kNone;
        for (uint32_t v : F.v)
            if (pointMap[v] != kNone && (pointMap[v] & kTop)) {
                seed = pointMap[v] & ~kTop;
                break;
            }
        if (seed != kNone) {
            secondTool->CollectTris(seed, searchMin, searchMax);
            candidates = secondTool->CollectedTriangles();
        } else if (CGeoQuadTree* index = second.GetQuadTree()) {
            found.RemoveAll();
            index->FindAll(searchMin, searchMax, &CTToolsGeoTIN::UsablePointFilter, &second, found);
            secondTool->clearFrontTri();
            for (int k = 0; k < found.GetSize(); ++k)
                for (uint32_t t : secondTool->PointTriangles(found[k]))
                    if (!secondTool->IsFrontTri(t)) {
                        secondTool->SetFrontTri(t);
                        candidates.push_back(t);
                    }
        }
        double lengths[3] = {PlanLen(corners[2], corners[1]), PlanLen(corners[0], corners[1]),
                             PlanLen(corners[0], corners[2])};
        double toCover = PlanArea(corners[0], corners[1], corners[2]);
        for (uint32_t t : candidates) {
            if (dN > 0 || dE > 0) {
                const CTriRectCache::Rect& r = secondTool->RectCache()->getRect(static_cast<int>(t));
                if (dN > 0 && (r.first.north > hi.north || r.second.north < lo.north)) continue;
                if (dE > 0 && (r.first.east > hi.east || r.second.east < lo.east)) continue;
            }
            if (remaining[t] == -DBL_MAX) {
                const geotin_Triangle& S = second.nthTriangle(t);
                remaining[t] = PlanArea(Entry(SecondNumber(S.v[0])), Entry(SecondNumber(S.v[1])),
                                        Entry(SecondNumber(S.v[2])));
            } else if (remaining[t] < tolerance * tolerance) {
                continue;
            }
            const double a = CrossTri(F, corners, lengths, t);
            if (a < 0) {
                zul_AssertFailed(kT2DTM, 1097, L"");
                break;
            }
            toCover -= a;
            remaining[t] -= a;
            if (toCover < 1.0e-8) break;
        }
    }
    return true;
}

int T2DTMCross::CrossLines(tetrada& out, const tetrada& a1, const tetrada& a2, const tetrada& b1, const tetrada& b2,
                           double* const params, double lengthA, double lengthB) {
    return CPlaneTIN::CrossLines(tolerance, out, a1, a2, b1, b2, params, lengthA, lengthB);
}

double T2DTMCross::CrossTri(const geotin_Triangle& F, tetrada* fc, double* flen, unsigned long s) {
    CTToolsGeoTIN& first = firstTool->Surface();
    CTToolsGeoTIN& second = secondTool->Surface();
    const geotin_Triangle& S = second.nthTriangle(s);
    unsigned long polygon[7];
    int n = 0;
    bool tooMany = false;
    auto has = [&](unsigned long p) { return std::find(polygon, polygon + n, p) != polygon + n; };
    auto add = [&](unsigned long p) {
        if (n == 6) tooMany = true;
        else polygon[n++] = p;
    };
    const unsigned long fv[3] = {F.v[0], F.v[1], F.v[2]};
    for (uint32_t j : S.v) {
        const uint32_t twin = pointMap[firstCount + j];
        if (twin != kNone && !(twin & kTop) && (twin == fv[0] || twin == fv[1] || twin == fv[2])) add(twin);
    }
    if (n == 3) return AddTriangle(fc);
    const unsigned long sn[3] = {SecondNumber(S.v[0]), SecondNumber(S.v[1]), SecondNumber(S.v[2])};
    const tetrada sc[3] = {Entry(sn[0]), Entry(sn[1]), Entry(sn[2])};
    double slen[3] = {PlanLen(sc[2], sc[1]), PlanLen(sc[0], sc[1]), PlanLen(sc[0], sc[2])};
    const unsigned long sv[3] = {S.v[0], S.v[1], S.v[2]};
    for (int k = 0; k < 3; ++k) {
        if (has(fv[k])) continue;
        const unsigned long r = second.PointCrdIsInsideTri(nullptr, Plan(fc[k]), sv, slen, tolerance);
        if (r >= 3 && r <= 6) add(fv[k]);
    }
    for (int k = 0; k < 3; ++k) {
        if (has(sn[k])) continue;
        const unsigned long r = first.PointCrdIsInsideTri(nullptr, Plan(sc[k]), fv, flen, tolerance);
        if (r >= 3 && r <= 6) add(sn[k]);
    }
    // Edge k joins the corners other than k's neighbour pairs: 0 = 2-1, 1 = 0-1, 2 = 0-2.
    static const int ends[3][2] = {{2, 1}, {0, 1}, {0, 2}};
    unsigned long next = static_cast<unsigned long>(pointCountInUse);
    for (int a = 0; a < 3 && !tooMany; ++a) {
        unsigned long a1 = fv[ends[a][0]], a2 = fv[ends[a][1]];
        if (a1 > a2) std::swap(a1, a2);
        for (int b = 0; b < 3 && !tooMany; ++b) {
            unsigned long b1 = sn[ends[b][0]], b2 = sn[ends[b][1]];
            if (b1 > b2) std::swap(b1, b2);
            double params[4] = {0, 0, 0, 0};
            tetrada out;
            if (CrossLines(out, Entry(a1), Entry(a2), Entry(b1), Entry(b2), params, flen[a], slen[b]) != 16) continue;
            if (n == 6) {
                tooMany = true;
                break;
            }
            Entry(next) = out;
            add(next++);
        }
    }
    if (tooMany) return -1.0;
    if (n < 3) return 0.0;
    if (n == 3) {
        const tetrada t[3] = {Entry(polygon[0]), Entry(polygon[1]), Entry(polygon[2])};
        return AddTriangle(t);
    }
    const double area = TreatPolygon(polygon, n);
    if (area < 0) {
        zul_AssertFailed(kT2DTM, 1256, L"");
        return 0.0;
    }
    return area;
}

double T2DTMCross::TreatPolygon(unsigned long* corners, int count) {
    int pivot = 0;
    for (int k = 1; k < count; ++k) {
        const tetrada &c = Entry(corners[k]), &p = Entry(corners[pivot]);
        if (c.north < p.north || (c.north == p.north && c.east > p.east)) pivot = k;
    }
    const tetrada P = Entry(corners[pivot]);
    struct Keyed {
        unsigned long point;
        double key;
        double distance;
    };
    std::vector<Keyed> rest;
    for (int k = 0; k < count; ++k) {
        if (k == pivot) continue;
        const tetrada& c = Entry(corners[k]);
        rest.push_back({corners[k], (c.east - P.east) / std::max(c.north - P.north, 1.0e-16), PlanLen(c, P)});
    }
    std::sort(rest.begin(), rest.end(), [](const Keyed& a, const Keyed& b) {
        return a.key < b.key || (a.key == b.key && a.distance < b.distance);
    });
    size_t tail = 1;
    while (tail < rest.size() && rest[rest.size() - 1 - tail].key == rest.back().key) ++tail;
    std::reverse(rest.end() - static_cast<long>(tail), rest.end());
    double sum = 0.0;
    for (size_t k = 1; k < rest.size(); ++k) {
        const tetrada t[3] = {P, Entry(rest[k - 1].point), Entry(rest[k].point)};
        sum += AddTriangle(t);
    }
    return sum;
}

double T2DTMCross::AddTriangle(const tetrada* c) {
    const TTgeo_nee p[3] = {{c[0].north, c[0].east, c[0].DeltaH()},
                            {c[1].north, c[1].east, c[1].DeltaH()},
                            {c[2].north, c[2].east, c[2].DeltaH()}};
    double area = 0.0;
    AccumulatePrism(accumulator, p, nullptr, &area);
    accumulator[T2DTM_SurfaceArea] += SlopeArea3(p);
    if (accumulator[T2DTM_Collect] == 1.0) {
        for (const TTgeo_nee& q : p) {
            const auto key = std::make_pair(q.north, q.east);
            auto it = differencePoints.find(key);
            if (it == differencePoints.end())
                it = differencePoints
                         .emplace(key, std::make_pair(q.height, static_cast<uint32_t>(differencePoints.size())))
                         .first;
            differenceTriangles.push_back(it->second.second);
        }
    }
    return area;
}

void T2DTMCross::NegateDifferences() {
    for (auto& entry : differencePoints) entry.second.first = -entry.second.first;
}

int T2DTMCross::CopyProgress(void* context, double percent) {
    auto* self = static_cast<T2DTMCross*>(context);
    if (self->percentage) {
        const float value = self->phaseBase + static_cast<float>(percent) * 0.1f;
        self->percentage->store(std::min(99, static_cast<int>(value + 0.5f)));
    }
    return 1;
}

bool T2DTMCross::CopyTIN(CGeoTIN* target, tetrada*) {
    if (!target || differencePoints.size() < 3) return false;
    std::vector<double> points(differencePoints.size() * 3);
    for (const auto& [key, value] : differencePoints) {
        double* p = &points[size_t(value.second) * 3];
        p[0] = key.second, p[1] = key.first, p[2] = value.first;
    }
    std::vector<int> corners(differenceTriangles.begin(), differenceTriangles.end());
    for (size_t t = 0; t + 2 < corners.size(); t += 3) {
        const double* a = &points[size_t(corners[t]) * 3];
        const double* b = &points[size_t(corners[t + 1]) * 3];
        const double* c = &points[size_t(corners[t + 2]) * 3];
        if ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]) > 0) std::swap(corners[t + 1], corners[t + 2]);
    }
    phaseBase = accumulatedPercentage;
    geotin_Error error = GEOTIN_NoError;
    const int ok = target->SetTINData(points.data(), static_cast<int>(differencePoints.size()), corners.data(),
                                      static_cast<int>(corners.size() / 3), nullptr, 0, &CopyProgress, this, &error);
    return ok && error == GEOTIN_NoError;
}

geotin_Error TINExpMFC_CountCross(double* acc, T2DTMCross& crossing) {
    if (crossing.SecondTool()) {
        if (!crossing.CrossAndCompress()) return GEOTIN_CrossingFailed;
        if (crossing.PointCount() == 0) return GEOTIN_InvalidInput;
        if (!crossing.AddPercentDone(0.0f)) return GEOTIN_InvalidInput;
        return GEOTIN_NoError;
    }
    if (!crossing.FirstTool()) return GEOTIN_InvalidInput;
    CTToolsGeoTIN& first = crossing.FirstTool()->Surface();
    std::vector<TTgeo_nee> points(first.NumberOfPoints());
    for (unsigned long i = 0; i < points.size(); ++i) {
        const geotin_Point& p = first.nthPoint(i);
        points[i] = {p.north, p.east, p.elevation - acc[T2DTM_Reference]};
    }
    return first.CountVolumes(acc, points.data()) ? GEOTIN_NoError : GEOTIN_InvalidInput;
}

geotin_Error TINExpMFC_CountCross(double* acc, CGeoTIN* first, CGeoTIN* second, std::atomic<int>* percentage) {
    T2DTMCross crossing(acc, first, second, percentage);
    if (crossing.SecondTool()) {
        if (!crossing.CrossAndCompress()) return GEOTIN_CrossingFailed;
        return crossing.PointCount() == 0 ? GEOTIN_InvalidInput : GEOTIN_NoError;
    }
    const geotin_Error e = TINExpMFC_CountCross(acc, crossing);
    return e == GEOTIN_InvalidInput && crossing.FirstTool() ? GEOTIN_CrossingFailed : e;
}
