// Horizontal elements between the math library's geometry (linework and road alignments)
// and the exchange data's plan elements.
#include "HorizontalElements.h"

#include <cmath>

#include "baseutil/zul_trace.h"
#include "mathlib/zul_mathalign.h"
#include "mathlib/zul_mathalignment.h"
#include "xchglib/ieDefinitions/IEFormat.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieObjects/IEAlignmentGeometry.h"

namespace {
constexpr char kSource[] = "HorizontalElements.cpp";

bool IsPresent(const CIEPosition2D& p) { return p.x != 0.0 || p.y != 0.0; }

// The start direction of a curve or spiral: from its own start point and value 3 unless it
// continues tangentially (a later element that is azimuth free).
void SetStartOf(CMathAlignElement& element, const CIEPosition2D& start, double direction, bool leaveOpen) {
    if (leaveOpen) {
        element.ClearAzimuth();
        return;
    }
    if (IsPresent(start)) element.SetStart(start.y, start.x, direction);
    element.SetAzimuth(direction);
}

} // namespace

int ExportHorizontalGeometry(const CIEFormat* format, const CMathPlanAlignment* geometry,
                             CIEHorizontalAlignment* alignment) {
    if (!geometry || !alignment) return IE_ERROR_NO_OBJECTS;
    const auto has = [&](int bit) { return format && format->IsParameterSet(bit); };
    int result = IE_SUCCESS;
    double station = geometry->GetStartStation();
    // Where the previous element ended: an element that continues tangentially is placed
    // there to be converted (its exchange form stays azimuth free).
    double north = geometry->GetStartX(), east = geometry->GetStartY(), direction = 0.0;
    bool placed = false;
    for (int i = 0; i < geometry->GetElementCount(); ++i) {
        const CMathAlignElement* raw = geometry->GetElement(i);
        if (!raw) continue;
        const bool fixed = raw->HasAzimuth();
        std::unique_ptr<CMathAlignElement> element(raw->clone());
        if (!fixed && placed && raw->GetKind() != MATH_HE_IP) element->SetStart(north, east, direction);
        const double start = station;
        const double end = start + element->GetLength();
        station = end;
        // An arc or spiral: azimuth free unless its direction is fixed, which some formats forbid.
        auto turning = [&](auto& exchange) {
            if (!fixed)
                exchange.SetDirectionUndefined();
            else if (has(IEFP_H_ALIGNMENT_DOESNT_SUPPORT_FIXED_AZ_FOR_ARCS))
                result = IE_WARN_FIXED_AZIMUTH_IN_ARCS;
        };
        IIEAlignmentObjInterface* made = nullptr;
        switch (element->GetKind()) {
        case MATH_HE_SEGMENT: {
            CIELine* line = nullptr;
            if (CIELine::FromGeometry(static_cast<const CMathAlntHeSegment&>(*element), start, end, line)) {
                if (!fixed) line->SetDirectionUndefined();
                made = line;
            }
            break;
        }
        case MATH_HE_ARC: {
            CIECurve* curve = nullptr;
            if (CIECurve::FromGeometry(static_cast<const CMathAlntHeArc&>(*element), start, end, curve)) {
                turning(*curve);
                made = curve;
            }
            break;
        }
        case MATH_HE_SPIRAL: {
            const auto& geometrySpiral = static_cast<const CMathAlntHeSpiral&>(*element);
            CIESpiral* spiral = nullptr;
            if (CIESpiral::FromGeometry(geometrySpiral, start, end, spiral)) {
                if (!has(IEFP_H_ALIGNMENT_SUPPORT_COMPOUND_SPIRALS) && !geometrySpiral.IsStartStraight() &&
                    !geometrySpiral.IsEndStraight())
                    result = IE_ERROR_OVOID_CLOTHOID;
                turning(*spiral);
                made = spiral;
            }
            break;
        }
        case MATH_HE_IP: {
            const auto& ip = static_cast<const CMathAlntHeIp&>(*element);
            double x = 0.0, y = 0.0, spiralIn = 0.0, radius = 0.0, spiralOut = 0.0;
            ip.GetIpValues(x, y, spiralIn, radius, spiralOut);
            auto* point = new CIEIntersectionPoint();
            point->SetPoint(y, x);
            if (radius != 0.0) {
                point->SetValue(0, radius);
                point->SetValue(1, spiralIn);
                point->SetValue(2, spiralOut);
            }
            made = point;
            break;
        }
        default: zul_AssertFailed(kSource, __LINE__, L"unknown horizontal element"); break;
        }
        if (made) alignment->AddElement(made);
        double endNorth = 0.0, endEast = 0.0;
        placed = element->GetKind() != MATH_HE_IP && element->Solve(endNorth, endEast);
        if (placed) {
            north = endNorth;
            east = endEast;
            direction = element->GetEndDirection().Degrees();
        }
    }
    if (result != IE_SUCCESS) return result;
    return alignment->GetElementCount() > 0 ? IE_SUCCESS : IE_ERROR_NO_OBJECTS;
}

bool MakeMathElement(IIEAlignmentObjInterface& exchange, std::unique_ptr<CMathAlignElement>& out, bool first) {
    out.reset();
    switch (exchange.GetType()) {
    case IEPE_LINE: {
        auto& line = static_cast<CIELine&>(exchange);
        auto segment = std::make_unique<CMathAlntHeSegment>();
        const CIEPosition2D& start = *line.GetPoint(0);
        const CIEPosition2D& end = *line.GetPoint(1);
        const bool free = line.IsDirectionUndefined();
        const double length = std::fabs(line.GetValue(1));
        if ((!IsPresent(start) && !IsPresent(end)) ||
            ((IsPresent(start) != IsPresent(end)) && line.IsDirectionSet())) {
            if (IsPresent(start)) segment->SetStart(start.y, start.x, line.GetValue(0));
            if (!free) segment->SetAzimuth(line.GetValue(0));
            segment->SetLength(length);
        } else {
            segment->SetFromPoints(start.y, start.x, end.y, end.x);
            if (length != 0.0) segment->SetLength(length);
        }
        if (free && !first) segment->ClearAzimuth();
        out = std::move(segment);
        return true;
    }
    case IEPE_CURVE: {
        auto& curve = static_cast<CIECurve&>(exchange);
        auto arc = std::make_unique<CMathAlntHeArc>();
        if (!arc->Set(std::fabs(curve.GetValue(0)), std::fabs(curve.GetValue(1)), curve.IsRotationClockwise()))
            return false;
        SetStartOf(*arc, *curve.GetPoint(0), curve.GetValue(3), !first && curve.IsDirectionUndefined());
        out = std::move(arc);
        return true;
    }
    case IEPE_SPIRAL: {
        auto& spiral = static_cast<CIESpiral&>(exchange);
        const double length = std::fabs(spiral.GetValue(0));
        const double startRadius = std::fabs(spiral.GetValue(1));
        const double endRadius = std::fabs(spiral.GetValue(6));
        if (startRadius == 0.0 && endRadius == 0.0) {
            zul_AssertFailed(kSource, __LINE__, L"spiral without radii");
            return false;
        }
        auto made = std::make_unique<CMathAlntHeSpiral>();
        const bool clockwise = spiral.IsRotationClockwise();
        // A radius of 0 is the straight end of the spiral.
        const bool shaped = startRadius != 0.0 && endRadius != 0.0
                                ? made->SetRadii(length, startRadius, endRadius, clockwise)
                                : made->SetArc(length, startRadius != 0.0 ? startRadius : endRadius, clockwise,
                                               startRadius == 0.0);
        if (!shaped) return false;
        SetStartOf(*made, *spiral.GetPoint(0), spiral.GetValue(3), !first && spiral.IsDirectionUndefined());
        out = std::move(made);
        return true;
    }
    case IEPE_INTERSECTION: {
        auto& point = static_cast<CIEIntersectionPoint&>(exchange);
        auto ip = std::make_unique<CMathAlntHeIp>();
        const CIEPosition2D& at = *point.GetPoint(0);
        if (!ip->SetIpValues(at.y, at.x, std::fabs(point.GetValue(1)), std::fabs(point.GetValue(0)),
                             std::fabs(point.GetValue(2))))
            return false;
        out = std::move(ip);
        return true;
    }
    default: zul_AssertFailed(kSource, __LINE__, L"unknown plan element"); return false;
    }
}
