#include "tarvogeom/tin/T2DTM.h"

#include <algorithm>
#include <cmath>

#include "baseutil/zul_trace.h"

namespace {
constexpr const char* kT2DTM = "T2DTM";
constexpr double kThird = 0.3333333333333333;
} // namespace

TTgeo_nee& TTgeo_nee::operator+=(const TTgeo_nee& o) {
    north += o.north, east += o.east, height += o.height;
    return *this;
}
TTgeo_nee& TTgeo_nee::operator-=(const TTgeo_nee& o) {
    north -= o.north, east -= o.east, height -= o.height;
    return *this;
}
TTgeo_nee& TTgeo_nee::operator*=(double s) {
    north *= s, east *= s, height *= s;
    return *this;
}
TTgeo_nee& TTgeo_nee::operator/=(double s) { return *this *= 1.0 / s; }
TTgeo_nee operator-(const TTgeo_nee& a, const TTgeo_nee& b) {
    return {a.north - b.north, a.east - b.east, a.height - b.height};
}
TTgeo_nee operator+(const tetrada& a, const tetrada& b) {
    return {a.north + b.north, a.east + b.east, a.height0 + b.height0};
}
TTgeo_nee operator*(const TTgeo_nee& a, double s) { return {a.north * s, a.east * s, a.height * s}; }
bool operator==(const TTgeo_nee& a, const TTgeo_nee& b) { return a.north == b.north && a.east == b.east; }
bool operator<(const TTgeo_nee& a, const TTgeo_nee& b) {
    return a.east < b.east || (a.east == b.east && a.north < b.north);
}
double Dot(const TTgeo_nee& a, const TTgeo_nee& b) { return a.height * b.height + a.east * b.east + a.north * b.north; }
TTgeo_nee Cross(const TTgeo_nee& a, const TTgeo_nee& b) {
    return {a.east * b.height - a.height * b.east, a.height * b.north - a.north * b.height,
            a.north * b.east - a.east * b.north};
}
double PlanCross(const TTgeo_nee& a, const TTgeo_nee& b) { return a.north * b.east - a.east * b.north; }
double PlanLength(const TTgeo_nee& a) { return std::sqrt(a.east * a.east + a.north * a.north); }
double PlanDistance(const double* first3, const geo_nee& q) {
    const double dN = first3[0] - q.north, dE = first3[1] - q.east;
    return std::sqrt(dN * dN + dE * dE);
}

void tetrada::Set_geotin_Point(const geo_nee& p, int which) {
    north = p.north;
    east = p.east;
    (which ? height1 : height0) = p.elevation;
}
tetrada& tetrada::operator+=(const TTgeo_nee& t) {
    north += t.north, east += t.east, height0 += t.height;
    return *this;
}
tetrada& tetrada::operator-=(const TTgeo_nee& t) {
    north -= t.north, east -= t.east, height0 -= t.height;
    return *this;
}
tetrada& tetrada::operator=(const TTgeo_nee& t) {
    north = t.north, east = t.east, height0 = t.height;
    return *this;
}
tetrada::operator bool() const {
    return height0 != DBL_MAX && height1 != DBL_MAX && height0 != GEO_NULL && height1 != GEO_NULL;
}
TTgeo_nee tetrada::GetOrt(double shift) const {
    const double v = VAngleReal(), a = AzimuthReal() + shift;
    return {std::cos(v) * std::cos(a), std::cos(v) * std::sin(a), std::sin(v)};
}

bool IsSameSegment(unsigned long a, unsigned long b, unsigned long, const Csegment& s) {
    return (s.first == a && s.second == b) || (s.first == b && s.second == a);
}

bool COrientedEdge::SetTri(int side, unsigned long t) {
    if (tri[side] != -2) return false;
    tri[side] = static_cast<int32_t>(t);
    return true;
}

bool operator<(const KeyIndex& a, const KeyIndex& b) {
    return a.key < b.key || (a.key == b.key && a.index < b.index);
}

namespace {
const unsigned long kDefaultCorners[3] = {0, 1, 2};
const unsigned long* Corners(const unsigned long* c) { return c ? c : kDefaultCorners; }
} // namespace

double MeanHeight3(const TTgeo_nee* p, const unsigned long* corners) {
    const unsigned long* c = Corners(corners);
    return (p[c[0]].height + p[c[1]].height + p[c[2]].height) * kThird;
}
double PlanArea3(const TTgeo_nee* p, const unsigned long* corners) {
    const unsigned long* c = Corners(corners);
    return 0.5 * std::fabs(PlanCross(p[c[1]] - p[c[0]], p[c[2]] - p[c[0]]));
}
double SlopeArea3(const TTgeo_nee* p, const unsigned long* corners) {
    const unsigned long* c = Corners(corners);
    const TTgeo_nee n = Cross(p[c[1]] - p[c[0]], p[c[2]] - p[c[0]]);
    return 0.5 * std::sqrt(Dot(n, n));
}

bool SplitPrismAtVertex(double* acc, const TTgeo_nee* p, const unsigned long* corners) {
    const unsigned long* c = Corners(corners);
    // Corner 0 is positive; of corners 1 and 2 one is negative and the other zero.
    const bool negativeFirst = p[c[1]].height < 0.0;
    const TTgeo_nee P = p[c[0]], Q = p[negativeFirst ? c[1] : c[2]], Z = p[negativeFirst ? c[2] : c[1]];
    const TTgeo_nee dQ = Q - P;
    if (dQ.height == 0.0) return false;
    const double f = (-1.0 / dQ.height) * P.height;
    if (f < 0.0 || f > 1.0) return false;
    TTgeo_nee X = P;
    X += dQ * f;
    const TTgeo_nee upper[3] = {P, Z, X}, lower[3] = {Z, X, Q};
    acc[2] += MeanHeight3(upper) * PlanArea3(upper);
    acc[1] -= MeanHeight3(lower) * PlanArea3(lower);
    return true;
}

bool SplitPrismAtSides(double* acc, const TTgeo_nee* p, const unsigned long* corners) {
    const unsigned long* c = Corners(corners);
    const TTgeo_nee P = p[c[0]], V1 = p[c[1]], V2 = p[c[2]];
    TTgeo_nee X[2];
    const TTgeo_nee V[2] = {V1, V2};
    for (int k = 0; k < 2; ++k) {
        const TTgeo_nee d = V[k] - P;
        if (d.height == 0.0) return false;
        const double f = -(P.height / d.height);
        if (f < 0.0 || f > 1.0) return false;
        X[k] = P;
        X[k] += d * f;
    }
    const TTgeo_nee tip[3] = {P, X[0], X[1]}, a[3] = {X[0], V1, X[1]}, b[3] = {X[1], V1, V2};
    const double m = MeanHeight3(tip);
    const int own = m < 0.0 ? 1 : 2, other = m < 0.0 ? 2 : 1;
    acc[own] += std::fabs(m) * PlanArea3(tip);
    acc[other] += std::fabs(MeanHeight3(a)) * PlanArea3(a);
    acc[other] += std::fabs(MeanHeight3(b)) * PlanArea3(b);
    return true;
}

bool AccumulatePrism(double* acc, const TTgeo_nee* points, const unsigned long* corners, double* planArea) {
    const unsigned long* c = Corners(corners);
    int pattern = 0;
    for (int k = 0, weight = 1; k < 3; ++k, weight *= 4) {
        const double h = points[c[k]].height;
        pattern += weight * (h < 0.0 ? 2 : h > 0.0 ? 1 : 0);
    }
    const double A = PlanArea3(points, c);
    if (planArea) *planArea = A;
    acc[6] += A;
    const double V = MeanHeight3(points, c) * A;
    acc[3] += V;
    auto rotated = [&](int a, int b, int d, bool atVertex) {
        const unsigned long r[3] = {c[a], c[b], c[d]};
        return atVertex ? SplitPrismAtVertex(acc, points, r) : SplitPrismAtSides(acc, points, r);
    };
    switch (pattern) {
    case 1: case 4: case 5: case 16: case 17: case 20: case 21: acc[2] += V; return true;
    case 2: case 8: case 10: case 32: case 34: case 40: case 42: acc[1] -= V; return true;
    case 0: return true;
    case 6: case 36: return rotated(1, 2, 0, true);
    case 18: case 24: return rotated(2, 0, 1, true);
    case 9: case 33: return rotated(0, 1, 2, true);
    case 22: case 41: return rotated(0, 1, 2, false);
    case 25: case 38: return rotated(1, 2, 0, false);
    case 26: case 37: return rotated(2, 0, 1, false);
    default: zul_AssertFailed(kT2DTM, __LINE__); return false;
    }
}

void CTToolsGeoTIN::RecalcQuadTree() {
    if (pointCount == 0) return;
    delete pointIndex;
    pointIndex = nullptr;
    MakePointIndex();
    pointIndex->AddPoints(0, pointCount);
    MaxMinNEE();
}

void CTToolsGeoTIN::CreateRegion(zul_vector<unsigned long>& indices) {
    unsigned long* array = static_cast<unsigned long*>(zul_malloc((indices.size() + 1) * sizeof(unsigned long)));
    if (!array) return;
    std::copy(indices.begin(), indices.end(), array);
    CGeoTIN::CreateRegion(static_cast<unsigned long>(indices.size()), array);
    zul_free(array);
}

bool CTToolsGeoTIN::InsideRect(const geo_nee& min, const geo_nee& max, const geo_nee& p) {
    return min.north <= p.north && p.north <= max.north && min.east <= p.east && p.east <= max.east;
}

void CTToolsGeoTIN::CountRect(const unsigned long* tri, geo_nee& min, geo_nee& max) const {
    min = max = Nee(static_cast<uint32_t>(tri[0]));
    for (int k = 1; k < 3; ++k) {
        if (tri[k] == GEOTIN_NONE) continue;
        const geotin_Point& p = points[tri[k]];
        min.north = std::min(min.north, p.north), min.east = std::min(min.east, p.east);
        max.north = std::max(max.north, p.north), max.east = std::max(max.east, p.east);
    }
}

unsigned long CTToolsGeoTIN::FindSegmentNumInTri(const geotin_Triangle& t, const Csegment& s) const {
    for (int k = 0; k < 3; ++k)
        if (t.e[k] < edgeCount && IsSameSegment(edges[t.e[k]].p1, edges[t.e[k]].p2, 0, s)) return k;
    return GEOTIN_NONE;
}

void CTToolsGeoTIN::CountBoundaries(unsigned long* index, double* value) {
    unsigned long ix[4] = {GEOTIN_NONE, GEOTIN_NONE, GEOTIN_NONE, GEOTIN_NONE};
    double v[4] = {DBL_MAX, -DBL_MAX, -DBL_MAX, DBL_MAX};
    for (uint32_t i = 0; i < pointCount; ++i) {
        const geotin_Point& p = points[i];
        if (p.east < v[0]) v[0] = p.east, ix[0] = i;
        if (p.east > v[2]) v[2] = p.east, ix[2] = i;
        if (p.north < v[3] || (p.north == v[3] && points[ix[3]].east < p.east)) v[3] = p.north, ix[3] = i;
        if (p.north > v[1]) v[1] = p.north, ix[1] = i;
    }
    minEasting = v[0], minNorthing = v[3], maxEasting = v[2], maxNorthing = v[1];
    if (index && pointCount) std::copy(ix, ix + 4, index);
    if (value) std::copy(v, v + 4, value);
}

void CTToolsGeoTIN::CreateConvexHull(zul_vector<Csegment>& out) {
    if (pointCount <= 2) return;
    unsigned long ix[4];
    CountBoundaries(ix, nullptr);
    const unsigned long pivot = ix[3];
    struct Record {
        unsigned long index;
        double key;
        double distance;
    };
    zul_vector<Record> records{{pivot, 0.0, 0.0}};
    const TTgeo_nee origin = P(pivot);
    for (uint32_t i = 0; i < pointCount; ++i) {
        if (i == pivot) continue;
        const TTgeo_nee d = P(i) - origin;
        const double distance = PlanLength(d);
        if (distance == 0.0) continue; // a duplicate of the pivot adds nothing to the hull
        records.push_back({i, d.east / distance, distance});
    }
    if (records.size() < 3) return;
    std::sort(records.begin() + 1, records.end(), [](const Record& a, const Record& b) {
        return a.key < b.key || (a.key == b.key && a.distance < b.distance);
    });
    size_t tail = 1;
    while (records.size() - tail > 1 && records[records.size() - 1 - tail].key == records.back().key) ++tail;
    std::reverse(records.end() - static_cast<long>(tail), records.end());
    zul_vector<unsigned long> stack{pivot};
    size_t r = 1;
    while (r + 1 < records.size() - 1 && records[r + 1].key == records[r].key) stack.push_back(records[r++].index);
    stack.push_back(records[r++].index);
    for (; r < records.size(); ++r) {
        const TTgeo_nee pr = P(records[r].index);
        while (stack.size() >= 2) {
            const TTgeo_nee top = P(stack.back()), below = P(stack[stack.size() - 2]);
            if (PlanCross(pr - top, below - top) >= 0.0) break;
            stack.pop_back();
        }
        stack.push_back(records[r].index);
    }
    const size_t m = stack.size();
    for (size_t j = 1; j <= m; ++j) {
        Csegment s{static_cast<uint32_t>(stack[j - 1]), static_cast<uint32_t>(stack[j % m]), 0};
        s.SetFrontier(3);
        out.push_back(s);
    }
}

unsigned long CTToolsGeoTIN::NewConvexStart(unsigned long from, unsigned long to) const {
    if (from == to) return GEOTIN_NONE;
    const unsigned long pair[3] = {from, to, GEOTIN_NONE};
    geo_nee lo, hi;
    CountRect(pair, lo, hi);
    TTgeo_nee u = P(to) - P(from);
    u.height = 0.0;
    const double L = PlanLength(u);
    u /= L;
    unsigned long best = to;
    double bestSine = 0.0, bestLength = L;
    for (uint32_t i = 0; i < pointCount; ++i) {
        if (i == from || i == to || !InsideRect(lo, hi, Nee(i))) continue;
        TTgeo_nee w = P(i) - P(from);
        w.height = 0.0;
        if (!(Dot(w, u) > 0.0 && PlanCross(w, u) >= 0.0)) continue;
        const double length = PlanLength(w), sine = PlanCross(w, u) / length;
        if (sine > bestSine || (sine == bestSine && length < bestLength)) best = i, bestSine = sine, bestLength = length;
    }
    return best;
}

unsigned long CTToolsGeoTIN::PointCrdIsInsideTri(double* elevation, const geo_nee& p, const unsigned long* tri,
                                                 double* lengths, double t) const {
    geo_nee lo, hi;
    CountRect(tri, lo, hi);
    if (p.east <= lo.east - t || p.east >= hi.east + t || p.north <= lo.north - t || p.north >= hi.north + t)
        return GEOTIN_NONE;
    const TTgeo_nee V0 = P(tri[0]), V1 = P(tri[1]), V2 = P(tri[2]), q(p);
    const TTgeo_nee e1 = V1 - V0, e2 = V2 - V0, d = q - V0;
    const double l1 = lengths ? lengths[1] : PlanLength(e1), l2 = lengths ? lengths[2] : PlanLength(e2);
    const double l0 = lengths ? lengths[0] : PlanLength(V2 - V1);
    const double sigma = PlanCross(e2, e1) < 0.0 ? -1.0 : 1.0;
    const double s1 = sigma * PlanCross(d, e1) / l1;
    if (s1 < -t) return GEOTIN_NONE;
    const double s2 = sigma * PlanCross(e2, d) / l2;
    if (s2 < -t) return GEOTIN_NONE;
    const double s3 = sigma * PlanCross(q - V1, V2 - V1) / l0;
    if (s3 < -t) return GEOTIN_NONE;
    auto near = [&](const TTgeo_nee& v) { return PlanLength(q - v) < t; };
    unsigned long code;
    if (s1 <= t) code = near(V1) ? 1 : near(V0) ? 0 : 3;
    else if (s2 <= t) code = near(V2) ? 2 : 5;
    else if (s3 <= t) code = 4;
    else code = 6;
    if (elevation) {
        const TTgeo_nee n = Cross(e1, e2);
        if (n.height == 0.0) return GEOTIN_NONE;
        const TTgeo_nee plan{V0.north - q.north, V0.east - q.east, 0.0};
        *elevation = V0.height + Dot(plan, n) / n.height;
    }
    return code;
}

bool CTToolsGeoTIN::PointNIsInsideTri(unsigned long point, const unsigned long* tri) const {
    if (point == tri[0] || point == tri[1] || point == tri[2]) return false;
    return PointCrdIsInsideTri(nullptr, Nee(static_cast<uint32_t>(point)), tri, nullptr, 0.0001) != GEOTIN_NONE;
}

bool CTToolsGeoTIN::CountVolumes(double* const acc, TTgeo_nee* pts) {
    area = area3D = 0.0;
    bool ok = true;
    for (uint32_t i = 0; i < triangleCount; ++i) {
        const geotin_Triangle& t = triangles[i];
        if (t.v[0] == GEOTIN_NONE || (t.flags & GEOTIN_TriangleDeleted)) continue;
        const unsigned long c[3] = {t.v[0], t.v[1], t.v[2]};
        if (!AccumulatePrism(acc, pts, c, nullptr)) ok = false;
        area += PlanArea3(pts, c);
        area3D += SlopeArea3(pts, c);
    }
    acc[6] = area;
    acc[7] = area3D;
    return ok;
}

int CTToolsGeoTIN::CrossLines(tetrada& out, const tetrada& a1, const tetrada& a2, const tetrada& b1,
                              const tetrada& b2, double* const params, double lengthA, double lengthB) {
    return CrossLinesWithin(0.0001, out, a1, a2, b1, b2, params, lengthA, lengthB);
}

int CTToolsGeoTIN::CrossLinesWithin(double T, tetrada& out, const tetrada& a1, const tetrada& a2, const tetrada& b1,
                                    const tetrada& b2, double* const params, double lengthA, double lengthB) {
    for (int k = 0; k < 2; ++k)
        if (std::max(a1[k], a2[k]) + T < std::min(b1[k], b2[k]) || std::max(b1[k], b2[k]) + T < std::min(a1[k], a2[k]))
            return 0;
    const TTgeo_nee dA{a2.north - a1.north, a2.east - a1.east, a2.height0 - a1.height0};
    const TTgeo_nee dB{b2.north - b1.north, b2.east - b1.east, b2.height1 - b1.height1};
    if (lengthA < 0.0) lengthA = PlanLength(dA);
    if (lengthB < 0.0) lengthB = PlanLength(dB);
    if (lengthA <= T || lengthB <= T) return 0;
    const TTgeo_nee w{b1.north - a1.north, b1.east - a1.east, 0.0};
    const double c = PlanCross(dA, dB);
    if (std::fabs(c) <= 2.0 * T * std::max(lengthA, lengthB)) {
        const double tA = T / lengthA, tB = T / lengthB;
        const double wLength = PlanLength(w);
        if (wLength > T && std::fabs(PlanCross(dA, w)) > T * std::max(wLength, lengthA)) return 0;
        const int k = std::fabs(dA.east) >= std::fabs(dA.north) ? 1 : 0;
        const double dAk = k ? dA.east : dA.north, dBk = k ? dB.east : dB.north;
        auto nudge = [](double s, double base, double step, double lo, double hi) {
            const double x = base + (s + 1e-14) * step;
            return std::min(lo, hi) <= x && x <= std::max(lo, hi) ? s + 1e-14 : s - 1e-14;
        };
        int bits = 0;
        double s = (b1[k] - a1[k]) / dAk;
        if (tA <= s && s <= 1 - tA) bits |= 1, params[0] = nudge(s, a1[k], dAk, b1[k], b2[k]);
        s = (b2[k] - a1[k]) / dAk;
        if (tA <= s && s <= 1 - tA) bits |= 2, params[1] = nudge(s, a1[k], dAk, b1[k], b2[k]);
        s = (a1[k] - b1[k]) / dBk;
        if (tB <= s && s < 1 - tB) bits |= 4, params[2] = nudge(s, b1[k], dBk, a1[k], a2[k]);
        s = (a2[k] - b1[k]) / dBk;
        if (tB <= s && s < 1 - tB) bits |= 8, params[3] = nudge(s, b1[k], dBk, a1[k], a2[k]);
        return bits ? bits | 32 : 0;
    }
    const double uA = PlanCross(w, dB) / c, epsA = T * lengthB / std::fabs(c);
    if (uA <= -epsA || uA >= 1 + epsA) return 0;
    out.north = a1.north + uA * dA.north;
    out.east = a1.east + uA * dA.east;
    out.height0 = a1.height0 + uA * dA.height;
    const double epsB = T * lengthA / std::fabs(c);
    const int k = std::fabs(dB.north) >= std::fabs(dB.east) ? 0 : 1;
    const double uB = (out[k] - b1[k]) / (k ? dB.east : dB.north);
    params[0] = uA;
    params[1] = uB;
    if (uB <= -epsB || uB >= 1 + epsB) return 0;
    const bool nearA = uA < epsA || uA > 1 - epsA, nearB = uB < epsB || uB > 1 - epsB;
    if (nearA && nearB) return 0;
    if (uA < epsA) return params[2] = uB, 4;
    if (uA > 1 - epsA) return params[3] = uB, 8;
    if (uB < epsB) return params[0] = uA, 1;
    if (uB > 1 - epsB) return params[1] = uA, 2;
    out.height1 = b1.height1 + uB * dB.height;
    return 16;
}
