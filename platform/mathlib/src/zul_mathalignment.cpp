#include "mathlib/zul_mathalignment.h"

#include <algorithm>
#include <cmath>

const MathClassName CMathAlignment::kClassName = L"CMathAlignment";
const MathClassName CMathPlanAlignment::kClassName = L"CMathPlanAlignment";
const MathClassName CMathRoadHal::kClassName = L"CMathRoadHal";
const MathClassName CMathAlnt::kClassName = L"CMathAlnt";
const MathClassName CMathRoadVal::kClassName = L"CMathRoadVal";

void CMathAlignment::EndUpdate() {
    if (m_updateDepth > 0 && --m_updateDepth == 0) {
        Recompute();
        ++m_recomputeCount;
    }
}

void CMathAlignment::Changed() {
    if (m_updateDepth > 0) return;
    Recompute();
    ++m_recomputeCount;
}

void CMathAlignment::SetStartStation(double station) {
    m_startStation = station;
    Changed();
}

void CMathAlignment::CopyBase(const CMathAlignment& other) {
    m_startStation = other.m_startStation;
    m_equations = other.m_equations;
}

CMathPlanAlignment::CMathPlanAlignment(const CMathPlanAlignment& other) : IMathClassInfo(other), CMathAlignment(other) {
    CopyPlan(other);
}

void CMathPlanAlignment::CopyPlan(const CMathPlanAlignment& other) {
    if (&other == this) return;
    CopyBase(other);
    m_startX = other.m_startX;
    m_startY = other.m_startY;
    m_startZ = other.m_startZ;
    m_elements.clear();
    for (const auto& element : other.m_elements) m_elements.emplace_back(element->clone());
    Changed();
}

CMathAlignElement* CMathPlanAlignment::GetElement(int index) const {
    return index >= 0 && index < GetElementCount() ? m_elements[static_cast<size_t>(index)].get() : nullptr;
}

void CMathPlanAlignment::AddElement(const CMathAlignElement& element) {
    AddElement(std::unique_ptr<CMathAlignElement>(element.clone()));
}

void CMathPlanAlignment::AddElement(std::unique_ptr<CMathAlignElement> element) {
    if (!element) return;
    m_elements.push_back(std::move(element));
    Changed();
}

bool CMathPlanAlignment::ReplaceElement(int index, const CMathAlignElement& element) {
    if (index < 0 || index >= GetElementCount()) return false;
    m_elements[static_cast<size_t>(index)].reset(element.clone());
    Changed();
    return true;
}

bool CMathPlanAlignment::RemoveElement(int index) {
    if (index < 0 || index >= GetElementCount()) return false;
    m_elements.erase(m_elements.begin() + index);
    Changed();
    return true;
}

void CMathPlanAlignment::SetStartPosition(double x, double y, double z) {
    m_startX = x;
    m_startY = y;
    m_startZ = z;
    Changed();
}

void CMathPlanAlignment::Recompute() {
    double north = m_startX, east = m_startY, direction = 0.0;
    for (const auto& element : m_elements) {
        // An intersection point has no shape of its own: its curve is solved from its
        // neighbours, so the chain passes it by.
        if (element->GetKind() == MATH_HE_IP) continue;
        const double own = element->GetStartDirection().Degrees();
        element->SetStart(north, east, element->HasAzimuth() && !std::isnan(own) ? own : direction);
        double degrees;
        if (!element->Solve(north, east) || !element->DirectionAt(element->GetLength(), degrees)) continue;
        direction = degrees;
    }
}

double CMathPlanAlignment::GetLength() const {
    double length = 0.0;
    for (const auto& element : m_elements)
        if (element->GetKind() != MATH_HE_IP) length += element->GetLength();
    return length;
}

bool CMathPlanAlignment::PointAtChainage(double chainage, double& north, double& east,
                                         double* directionDegrees) const {
    double from = GetStartStation();
    for (const auto& element : m_elements) {
        if (element->GetKind() == MATH_HE_IP) continue;
        const double to = from + element->GetLength();
        if (chainage >= from && chainage <= to) {
            double degrees;
            if (!element->PointAtLength(chainage - from, north, east) ||
                !element->DirectionAt(chainage - from, degrees))
                return false;
            if (directionDegrees) *directionDegrees = degrees;
            return true;
        }
        from = to;
    }
    return false;
}

bool CMathPlanAlignment::ChainageOffset(double north, double east, double& chainage, double& offset) const {
    constexpr double kEnds = 1e-9;
    double from = GetStartStation();
    for (const auto& element : m_elements) {
        if (element->GetKind() == MATH_HE_IP) continue;
        double length, right;
        if (element->StationOffset(north, east, length, right) && length >= -kEnds &&
            length <= element->GetLength() + kEnds) {
            chainage = from + length;
            offset = right;
            return true;
        }
        from += element->GetLength();
    }
    return false;
}

CMathRoadVal::CMathRoadVal(const CMathRoadVal& other) : IMathClassInfo(other), CMathAlignment(other) {
    CopyFrom(other);
}

void CMathRoadVal::CopyFrom(const CMathRoadVal& other) {
    if (&other == this) return;
    CopyBase(other);
    m_startElevation = other.m_startElevation;
    m_elements.clear();
    for (const auto& element : other.m_elements) m_elements.emplace_back(element->clone());
    Changed();
}

CMathValElement* CMathRoadVal::GetElement(int index) const {
    return index >= 0 && index < GetElementCount() ? m_elements[static_cast<size_t>(index)].get() : nullptr;
}

void CMathRoadVal::AddElement(const CMathValElement& element) {
    AddElement(std::unique_ptr<CMathValElement>(element.clone()));
}

void CMathRoadVal::AddElement(std::unique_ptr<CMathValElement> element) {
    if (!element) return;
    m_elements.push_back(std::move(element));
    Changed();
}

bool CMathRoadVal::ReplaceElement(int index, const CMathValElement& element) {
    if (index < 0 || index >= GetElementCount()) return false;
    m_elements[static_cast<size_t>(index)].reset(element.clone());
    Changed();
    return true;
}

void CMathRoadVal::SetStartElevation(double z) {
    m_startElevation = z;
    Changed();
}

namespace {

// Elevation on a profile through long-section points.
bool LongSectionElevation(std::vector<LsPoint> points, double chainage, double& z) {
    if (points.empty()) return false;
    std::sort(points.begin(), points.end(), [](const LsPoint& a, const LsPoint& b) { return a.station < b.station; });
    if (chainage < points.front().station || chainage > points.back().station) return false;
    const size_t n = points.size();
    std::vector<double> grades(n > 1 ? n - 1 : 0);
    for (size_t i = 0; i + 1 < n; ++i)
        grades[i] = zul_math::GradeAngle(points[i + 1].station - points[i].station,
                                         points[i + 1].height - points[i].height);
    // On a curve of an inner point?
    for (size_t i = 1; i + 1 < n; ++i) {
        const LsPoint& p = points[i];
        const double g1 = grades[i - 1], g2 = grades[i];
        if (p.hasRadius()) {
            CMathAlntVeArc arc;
            if (!arc.Set(std::tan(g1), std::tan(g2), p.radius)) continue;
            // The arc touches the incoming grade where the tangent length ends.
            const double tangent = std::fabs(p.radius * std::tan((g2 - g1) / 2.0));
            const double start = p.station - tangent * std::cos(g1);
            if (chainage >= start && chainage <= start + arc.GetLength()) {
                z = p.height - tangent * std::sin(g1) + arc.RiseAt(chainage - start);
                return true;
            }
        } else if (p.length > 0.0 && chainage >= p.station - p.length / 2.0 && chainage <= p.station + p.length / 2.0) {
            double a, b, c;
            zul_math::ParabolaCoefficients(g1, g2, p.height, p.length, a, b, c);
            const double x = chainage - (p.station - p.length / 2.0);
            z = a * x * x + b * x + c;
            return true;
        }
    }
    // On a grade line.
    for (size_t i = 0; i + 1 < n; ++i)
        if (chainage <= points[i + 1].station) {
            z = points[i].height + (chainage - points[i].station) * std::tan(grades[i]);
            return true;
        }
    z = points.back().height;
    return true;
}

} // namespace

bool CMathRoadVal::ElevationAt(double chainage, double& z) const {
    if (!std::isfinite(chainage)) return false;
    std::vector<LsPoint> points;
    for (const auto& element : m_elements)
        if (const auto* ls = MathCastTo<CMathVerticalLSElement>(element.get())) {
            LsPoint point;
            ls->GetPoint(point);
            points.push_back(point);
        }
    if (!points.empty()) return LongSectionElevation(std::move(points), chainage, z);
    double from = GetStartStation(), height = m_startElevation;
    for (const auto& element : m_elements) {
        const auto* vertical = MathCastTo<CMathVerticalElement>(element.get());
        if (!vertical) continue;
        const double to = from + vertical->GetLength();
        if (chainage >= from && chainage <= to) {
            z = height + vertical->RiseAt(chainage - from);
            return true;
        }
        height += vertical->RiseAt(vertical->GetLength());
        from = to;
    }
    return false;
}
