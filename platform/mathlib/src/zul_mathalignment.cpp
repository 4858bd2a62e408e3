#include "mathlib/zul_mathalignment.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

int CMathAlignment::ResolveStation(double station, std::vector<TMathStationCandidate>& candidates) const {
    candidates.clear();
    if (m_equations)
        m_equations->ResolveStation(station, candidates);
    else
        candidates.push_back({station, -1});
    double first, last;
    if (GetChainageRange(first, last)) {
        // The ends count as inside, as the zones' own limits do.
        const double slack = 1e-9 * std::max(1.0, std::fabs(last));
        candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                        [&](const TMathStationCandidate& c) {
                                            return c.chainage < first - slack || c.chainage > last + slack;
                                        }),
                         candidates.end());
    }
    return candidates.empty() ? MATH_STATION_OUTSIDE : MATH_STATION_OK;
}

double CMathAlignment::ToStation(double chainage) const {
    return m_equations ? m_equations->ToStation(chainage) : chainage;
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

namespace {
template <class E>
bool InsertCopy(std::vector<std::unique_ptr<E>>& elements, int index, const E& element) {
    if (index < 0) return false;
    const size_t at = std::min(static_cast<size_t>(index), elements.size());
    elements.insert(elements.begin() + static_cast<std::ptrdiff_t>(at), std::unique_ptr<E>(element.clone()));
    return true;
}
} // namespace

bool CMathPlanAlignment::InsertElement(int index, const CMathAlignElement& element) {
    if (!InsertCopy(m_elements, index, element)) return false;
    Changed();
    return true;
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

namespace {

constexpr double kPi = 3.14159265358979323846;

double DegreesOf(double radians) { return radians * 180.0 / kPi; }

// Azimuth in radians from one point to another; NaN for one point twice.
double AzimuthOf(double n0, double e0, double n1, double e1) {
    if (n0 == n1 && e0 == e1) return std::numeric_limits<double>::quiet_NaN();
    return std::atan2(e1 - e0, n1 - n0);
}

// Shift p and abscissa k of the circle a spiral of length l leads into (radius r): the
// offsets of the shifted arc's tangent point from the straight's tangent point.
bool SpiralShift(double l, double r, double& p, double& k) {
    p = k = 0.0;
    if (l <= 0.0) return true;
    double x, y;
    if (!zul_math::SpiralDeltas(l, 2.0 * r * l, 1e-9, x, y)) return false;
    const double theta = l / (2.0 * r);
    p = y - r * (1.0 - std::cos(theta));
    k = x - r * std::sin(theta);
    return true;
}

} // namespace

void CMathPlanAlignment::AddSolved(std::unique_ptr<CMathAlignElement> element, double& north, double& east,
                                   double& direction) {
    element->SetStart(north, east, direction);
    double degrees;
    if (element->Solve(north, east) && element->DirectionAt(element->GetLength(), degrees)) direction = degrees;
    m_solved.push_back(std::move(element));
}

// Straights between the intersection points, each inner one with its entry spiral, arc
// and exit spiral; the last point of the run ends the line.
bool CMathPlanAlignment::SolveIps(const std::vector<const CMathAlntHeIp*>& ips, double& north, double& east,
                                  double& direction) {
    std::vector<double> pn{north}, pe{east};
    for (const auto* ip : ips) {
        double x, y, l1, r, l2;
        ip->GetIpValues(x, y, l1, r, l2);
        pn.push_back(x);
        pe.push_back(y);
    }
    bool solved = true;
    for (size_t j = 1; j < pn.size(); ++j) {
        const double in = AzimuthOf(pn[j - 1], pe[j - 1], pn[j], pe[j]);
        if (std::isnan(in)) continue;
        double tn = pn[j], te = pe[j]; // where the straight towards this point ends
        double l1 = 0.0, radius = 0.0, l2 = 0.0, out = in, delta = 0.0;
        if (j + 1 < pn.size()) {
            double x, y;
            ips[j - 1]->GetIpValues(x, y, l1, radius, l2);
            out = AzimuthOf(pn[j], pe[j], pn[j + 1], pe[j + 1]);
            delta = std::remainder(out - in, 2.0 * kPi);
        }
        const double r = std::fabs(radius);
        const bool curve = r > 0.0 && std::isfinite(out) && std::fabs(delta) > 1e-12;
        double p1 = 0.0, k1 = 0.0, p2 = 0.0, k2 = 0.0, t1 = 0.0, arc = 0.0;
        if (curve) {
            const double d = std::fabs(delta);
            arc = r * (d - l1 / (2.0 * r) - l2 / (2.0 * r));
            if (arc < -1e-9 || !SpiralShift(l1, r, p1, k1) || !SpiralShift(l2, r, p2, k2)) {
                solved = false; // the spirals turn further than the points do
            } else {
                t1 = k1 + (r + p1) * std::tan(d / 2.0) - (p1 - p2) / std::sin(d);
                tn = pn[j] - t1 * std::cos(in);
                te = pe[j] - t1 * std::sin(in);
            }
        }
        CMathAlntHeSegment straight;
        const double length = std::hypot(tn - north, te - east);
        // A tangent point behind the current position: the curves overlap.
        if (length > 1e-9 && std::fabs(std::remainder(AzimuthOf(north, east, tn, te) - in, 2.0 * kPi)) > 1e-6)
            solved = false;
        straight.SetLength(length);
        direction = DegreesOf(in);
        AddSolved(std::unique_ptr<CMathAlignElement>(straight.clone()), north, east, direction);
        if (!curve || !solved) continue;
        const bool clockwise = delta > 0.0;
        if (l1 > 0.0) {
            auto spiral = std::make_unique<CMathAlntHeSpiral>();
            spiral->SetArc(l1, r, clockwise, true);
            AddSolved(std::move(spiral), north, east, direction);
        }
        if (arc > 1e-9) {
            auto circular = std::make_unique<CMathAlntHeArc>();
            circular->Set(arc, r, clockwise);
            AddSolved(std::move(circular), north, east, direction);
        }
        if (l2 > 0.0) {
            auto spiral = std::make_unique<CMathAlntHeSpiral>();
            spiral->SetArc(l2, r, clockwise, false);
            AddSolved(std::move(spiral), north, east, direction);
        }
    }
    return solved;
}

void CMathPlanAlignment::Recompute() {
    m_solved.clear();
    m_solvedAll = true;
    double north = m_startX, east = m_startY, direction = 0.0;
    std::vector<const CMathAlntHeIp*> ips;
    for (size_t i = 0; i <= m_elements.size(); ++i) {
        CMathAlignElement* element = i < m_elements.size() ? m_elements[i].get() : nullptr;
        if (element && element->GetKind() == MATH_HE_IP) {
            ips.push_back(static_cast<const CMathAlntHeIp*>(element));
            continue;
        }
        if (!ips.empty()) {
            m_solvedAll = SolveIps(ips, north, east, direction) && m_solvedAll;
            ips.clear();
        }
        if (!element) break;
        const double own = element->GetStartDirection().Degrees();
        if (element->HasAzimuth() && !std::isnan(own)) direction = own;
        element->SetStart(north, east, direction);
        AddSolved(std::unique_ptr<CMathAlignElement>(element->clone()), north, east, direction);
    }
}

bool CMathPlanAlignment::GetChainageRange(double& first, double& last) const {
    if (m_solved.empty()) return false;
    first = GetStartStation();
    last = first + GetLength();
    return true;
}

CMathAlignElement* CMathPlanAlignment::GetSolvedElement(int index) const {
    return index >= 0 && index < GetSolvedElementCount() ? m_solved[static_cast<size_t>(index)].get() : nullptr;
}

double CMathPlanAlignment::GetLength() const {
    double length = 0.0;
    for (const auto& element : m_solved) length += element->GetLength();
    return length;
}

bool CMathPlanAlignment::PointAtChainage(double chainage, double& north, double& east,
                                         double* directionDegrees) const {
    // The end as summed by GetLength may differ from the running sum in the last digit.
    const double slack = 1e-12 * std::max(1.0, std::fabs(chainage));
    double from = GetStartStation();
    for (size_t i = 0; i < m_solved.size(); ++i) {
        const auto& element = m_solved[i];
        const double to = from + element->GetLength();
        if (chainage >= from && (chainage <= to || (i + 1 == m_solved.size() && chainage <= to + slack))) {
            chainage = std::min(chainage, to);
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
    for (const auto& element : m_solved) {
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

bool CMathRoadVal::InsertElement(int index, const CMathValElement& element) {
    if (!InsertCopy(m_elements, index, element)) return false;
    Changed();
    return true;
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

bool CMathRoadVal::GetChainageRange(double& first, double& last) const {
    bool any = false, longSection = false;
    double length = 0.0;
    for (const auto& element : m_elements) {
        if (const auto* ls = MathCastTo<CMathVerticalLSElement>(element.get())) {
            LsPoint point;
            ls->GetPoint(point);
            first = any && longSection ? std::min(first, point.station) : point.station;
            last = any && longSection ? std::max(last, point.station) : point.station;
            any = longSection = true;
        } else if (const auto* vertical = MathCastTo<CMathVerticalElement>(element.get())) {
            length += vertical->GetLength();
            if (!longSection) any = true;
        }
    }
    if (any && !longSection) {
        first = GetStartStation();
        last = first + length;
    }
    return any;
}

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
