#include <cmath>

#include "baseutil/zul_trace.h"
#include "mathlib/zul_mathvertical.h"
#include "tarvogeom/geom/geo_functions.h"
#include "tarvogeom/road/CGeoRoad.h"

namespace {

constexpr const char* kSource = "GeoRoad";

bool IsCurve(georoad_VertElementType kind) { return kind == georoad_VertParabola || kind == georoad_VertCircular; }

void Fail(georoad_Error* error, georoad_Error code) {
    if (error) *error = code;
}

// A kind outside the three is also a failed check; either way the element is rejected.
bool CheckVertical(georoad_VertElementType kind, bool allowed, georoad_Error* error) {
    if (kind != georoad_VertPoint && !IsCurve(kind)) {
        zul_AssertFailed(kSource, __LINE__, "not a vertical kind");
        allowed = false;
    }
    if (!allowed) Fail(error, georoad_ErrVertical);
    return allowed;
}

CGeoRoad::VertElement NewVertical(georoad_VertElementType kind, double station, double elevation, double length) {
    CGeoRoad::VertElement v;
    v.kind = kind;
    v.definitionStation = station;
    v.definitionElevation = elevation;
    v.definitionLength = IsCurve(kind) ? length : 0.0;
    return v;
}

} // namespace

georoad_VertElementType CGeoRoad::NthVerticalType(int n) const {
    return n >= 0 && n < NumberVerticalElements() ? vert[n].kind : georoad_VertNone;
}

int CGeoRoad::GetNthVertical(int n, georoad_VertElementType kind, double& station, double& elevation,
                             double& startElevation, double& gradeIn, double& gradeOut, double& curveStart,
                             double& curveEnd, double& curveLength) const {
    if (NthVerticalType(n) != kind || kind == georoad_VertNone) return 0;
    const VertElement& v = vert[n];
    station = v.pviStation;
    elevation = v.pviElevation;
    startElevation = gradeIn = gradeOut = curveStart = curveEnd = curveLength = GEO_NULL;
    if (kind == georoad_VertPoint) {
        if (n != 0) gradeIn = v.gradeIn;
        if (n != NumberVerticalElements() - 1) gradeOut = v.gradeOut;
        return 1;
    }
    gradeIn = v.gradeIn;
    gradeOut = v.gradeOut;
    curveStart = v.startStation;
    curveEnd = v.endStation;
    curveLength = v.definitionLength;
    if (kind == georoad_VertParabola) startElevation = v.c;
    return 1;
}

// Validation of an element at `position` (replacing the one there, or inserted before it).
bool CGeoRoad::VerticalAllowed(int position, bool replacing, georoad_VertElementType kind, double station,
                               double length, bool adding) const {
    const double h = length / 2;
    const VertElement* prev = position > 0 ? &vert[position - 1] : nullptr;
    if (adding) {
        if (IsCurve(kind)) return prev && (station - h) - prev->endStation >= -1e-10;
        return !prev || station > prev->endStation;
    }
    const int nextIndex = replacing ? position + 1 : position;
    const VertElement* next = nextIndex < NumberVerticalElements() ? &vert[nextIndex] : nullptr;
    if (IsCurve(kind))
        return !(next && station + h >= next->startStation) && !(prev && station - h <= prev->endStation);
    return !(next && station >= next->startStation) && !(prev && station <= prev->endStation);
}

int CGeoRoad::AddVertical(georoad_VertElementType kind, double station, double elevation, double length,
                          georoad_Error* error) {
    const bool known = kind == georoad_VertPoint || IsCurve(kind);
    if (!CheckVertical(kind, known && VerticalAllowed(NumberVerticalElements(), false, kind, station, length, true),
                       error))
        return 0;
    vert.push_back(NewVertical(kind, station, elevation, length));
    UpdateVerticalElements(NumberVerticalElements() - 1);
    return 1;
}

int CGeoRoad::InsertVertical(int n, georoad_VertElementType kind, double station, double elevation, double length,
                             georoad_Error* error) {
    if (n < 0 || n >= NumberVerticalElements()) return 0;
    if (!CheckVertical(kind, VerticalAllowed(n, false, kind, station, length, false), error)) return 0;
    vert.insert(vert.begin() + n, NewVertical(kind, station, elevation, length));
    UpdateVerticalElements(n);
    return 1;
}

int CGeoRoad::SetNthVertical(int n, georoad_VertElementType kind, double station, double elevation, double length,
                             georoad_Error* error) {
    if (n < 0 || n >= NumberVerticalElements()) return 0;
    if (!CheckVertical(kind, VerticalAllowed(n, true, kind, station, length, false), error)) return 0;
    vert[n] = NewVertical(kind, station, elevation, length);
    UpdateVerticalElements(n);
    return 1;
}

int CGeoRoad::DeleteNthVertical(int n) {
    if (n < 0 || n >= NumberVerticalElements()) return 0;
    vert.erase(vert.begin() + n);
    UpdateVerticalElements(n > 0 ? n - 1 : 0);
    return 1;
}

int CGeoRoad::CopyVertical(const CGeoRoad& other) {
    if (this != &other) {
        vert = other.vert;
        startVerticalStation = other.vert.empty() ? GEO_NULL : other.startVerticalStation;
        endVerticalStation = other.vert.empty() ? GEO_NULL : other.endVerticalStation;
    }
    modified = 1;
    return 1;
}

void CGeoRoad::NextLikelyVertical(georoad_VertElementType& kind, double& value) const {
    if (vert.empty()) {
        kind = georoad_VertPoint;
        value = GEO_NULL;
        return;
    }
    kind = vert.back().kind == georoad_VertCircular ? georoad_VertCircular : georoad_VertParabola;
}

void CGeoRoad::UpdateVerticalElements(int first) {
    const int count = NumberVerticalElements();
    for (int k = std::max(first, 0); k < count; ++k) {
        VertElement& v = vert[k];
        v.pviStation = v.definitionStation;
        v.pviElevation = v.definitionElevation;
        const double L = v.definitionLength;
        if (v.kind == georoad_VertPoint) {
            v.startStation = v.endStation = v.pviStation;
            v.startElevation = v.endElevation = v.pviElevation;
            v.gradeIn = v.gradeOut = GEO_NULL;
            if (k == 0) startVerticalStation = v.pviStation;
            if (k == count - 1) endVerticalStation = v.pviStation;
        } else {
            v.startStation = v.pviStation - L / 2;
            v.endStation = v.gradeIn = v.gradeOut = GEO_NULL;
            if (v.kind == georoad_VertParabola && k == count - 1) endVerticalStation = v.pviStation;
        }
        if (k == 0) continue;
        VertElement& prev = vert[k - 1];
        const double ds = v.pviStation - prev.pviStation;
        const double dz = v.pviElevation - prev.pviElevation;
        const double g = zul_math::GradeAngle(ds, dz);
        v.gradeIn = g;
        prev.gradeOut = g;
        v.startElevation = (v.startStation - prev.pviStation) * std::tan(g) + prev.pviElevation;
        if (prev.kind != georoad_VertPoint) {
            const double pl = prev.definitionLength;
            prev.endStation = prev.pviStation + pl / 2;
            prev.endElevation = (prev.endStation - prev.pviStation) * std::tan(g) + prev.pviElevation;
            if (prev.kind == georoad_VertParabola) {
                zul_math::ParabolaCoefficients(prev.gradeIn, prev.gradeOut, prev.pviElevation, pl, prev.a, prev.b,
                                               prev.c);
            } else {
                const double m = (prev.gradeIn + prev.gradeOut) / 2;
                prev.b = m;
                if (std::fabs(prev.gradeIn - prev.gradeOut) < 0.0002) {
                    prev.a = 1e100;
                    prev.c = 0.0;
                } else {
                    prev.a = (pl / 2) / (std::cos(m) * std::tan(m));
                    prev.c = prev.endElevation - prev.a * (pl / 2) * (pl / 2) - m * (pl / 2);
                }
            }
        }
    }
    modified = 1;
}
