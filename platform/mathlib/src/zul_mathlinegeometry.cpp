#include "mathlib/zul_mathlinegeometry.h"

#include <algorithm>
#include <cmath>

#include "mathlib/zul_mathroad.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kMaxChords = 100000;
constexpr int kMaxVerticalSplits = 12;

// Walks the solved elements over [from, to] and calls `at` (element, length along it,
// chainage) at the ends of chords that stay within the tolerance for a line `offset`
// beside the alignment: a chord c on radius r lies c^2 / (8 r) off the curve, and beside
// it the same chord grows with the offset radius. A point shared by two elements is
// given once. False when `at` fails.
template <class F>
bool ForEachSample(const CMathPlanAlignment& alignment, double from, double to, double tolerance, double offset,
                   F&& at) {
    bool first = true;
    double chainage = alignment.GetStartStation();
    for (int i = 0; i < alignment.GetSolvedElementCount(); ++i) {
        const CMathAlignElement* element = alignment.GetSolvedElement(i);
        const double length = element->GetLength();
        const double lo = std::max(from, chainage), hi = std::min(to, chainage + length);
        if (lo <= hi) {
            const double span = hi - lo, start = lo - chainage;
            // The sharpest radius of the element decides the chord.
            const double r0 = std::fabs(element->RadiusAt(0.0)), r1 = std::fabs(element->RadiusAt(length));
            const double r = std::isnan(r0) ? r1 : std::isnan(r1) ? r0 : std::min(r0, r1);
            int steps = 1;
            if (!std::isnan(r) && span > 0.0) {
                const double chord = std::sqrt(8.0 * r * tolerance * (r / (r + std::fabs(offset))));
                steps = static_cast<int>(std::min<double>(kMaxChords, std::ceil(span / chord)));
            }
            for (int k = first ? 0 : 1; k <= steps; ++k) {
                const double along = start + span * k / steps;
                if (!at(*element, along, chainage + along)) return false;
            }
            first = false;
        }
        chainage += length;
    }
    return true;
}

bool IsZero(double value) { return std::fabs(value) <= 1e-12; }

} // namespace

bool CMathLineGeometry::Build(const CMathPlanAlignment& alignment, double tolerance) {
    m_points.clear();
    if (!(tolerance > 0.0) || alignment.GetSolvedElementCount() == 0) return false;
    const bool built = ForEachSample(alignment, alignment.GetStartStation(), std::numeric_limits<double>::infinity(), tolerance, 0.0,
                                     [&](const CMathAlignElement& element, double along, double chainage) {
                                         double n, e;
                                         if (!element.PointAtLength(along, n, e)) return false;
                                         m_points.push_back({n, e, chainage});
                                         return true;
                                     });
    if (!built) m_points.clear();
    return built;
}

bool CMathLineGeometry::FillVerticalPart(const CMathRoadVal& profile, double tolerance) {
    if (m_points.empty()) return false;
    std::vector<TPoint> filled;
    filled.reserve(m_points.size());
    auto heightAt = [&](TPoint& p) {
        double z;
        p.height = profile.ElevationAt(p.chainage, z) ? z : std::numeric_limits<double>::quiet_NaN();
    };
    // Halves a chord while the profile leaves it by more than the tolerance; the new
    // point lies on the plan chord, within the plan tolerance of the curve.
    auto split = [&](auto&& self, const TPoint& a, const TPoint& b, int depth) -> void {
        if (depth >= kMaxVerticalSplits || !(tolerance > 0.0) || std::isnan(a.height) || std::isnan(b.height)) return;
        TPoint mid{(a.north + b.north) / 2.0, (a.east + b.east) / 2.0, (a.chainage + b.chainage) / 2.0};
        heightAt(mid);
        if (std::isnan(mid.height) || std::fabs(mid.height - (a.height + b.height) / 2.0) <= tolerance) return;
        self(self, a, mid, depth + 1);
        filled.push_back(mid);
        self(self, mid, b, depth + 1);
    };
    for (size_t i = 0; i < m_points.size(); ++i) {
        TPoint p = m_points[i];
        heightAt(p);
        if (i > 0) split(split, filled.back(), p, 0);
        filled.push_back(p);
    }
    m_points.swap(filled);
    return true;
}

bool CMathLineGeometry::Transform(const IMathPlaneConverter& converter) {
    for (TPoint& p : m_points)
        if (!converter.Convert(p.north, p.east)) {
            m_points.clear();
            return false;
        }
    return true;
}

int CMathLineGeometry::GetHeightCount() const {
    return static_cast<int>(
        std::count_if(m_points.begin(), m_points.end(), [](const TPoint& p) { return !std::isnan(p.height); }));
}

bool CMathLineGeometry::BuildAlong(const CMathPlanAlignment* alignment, const CMathRoadVal* profile, double tolerance,
                                   double verticalTolerance, const IMathPlaneConverter* converter) {
    m_points.clear();
    if (!alignment || !Build(*alignment, tolerance)) return false;
    if (profile) FillVerticalPart(*profile, IsZero(verticalTolerance) ? tolerance : verticalTolerance);
    return !converter || Transform(*converter);
}

bool CMathLineGeometry::Build(const CMathRoad& road, double tolerance, double verticalTolerance,
                              const IMathPlaneConverter* converter) {
    return BuildAlong(MathCastTo<CMathPlanAlignment>(road.GetHal()), MathCastTo<CMathRoadVal>(road.GetVal()),
                      tolerance, verticalTolerance, converter);
}

bool CMathLineGeometry::BuildFromStringAlnt(const CMathRoadStringAlnt& pair, double tolerance,
                                            double verticalTolerance, const IMathPlaneConverter* converter) {
    return BuildAlong(pair.GetHalGeometry(), pair.GetValGeometry(), tolerance, verticalTolerance, converter);
}

bool CMathLineGeometry::BuildOffsetLine(const CMathPlanAlignment& alignment, const CMathRoadVal* profile,
                                        const std::vector<TMathOffsetSample>& samples, double tolerance,
                                        const IMathPlaneConverter* converter) {
    m_points.clear();
    double first, last;
    if (!(tolerance > 0.0) || samples.size() < 2 || !alignment.GetChainageRange(first, last)) return false;
    for (size_t i = 1; i < samples.size(); ++i) {
        const TMathOffsetSample& a = samples[i - 1];
        const TMathOffsetSample& b = samples[i];
        const double lo = std::max(a.chainage, first), hi = std::min(b.chainage, last);
        if (hi < lo) continue;
        const double offset = std::max(std::fabs(a.offset), std::fabs(b.offset));
        const bool built = ForEachSample(
            alignment, lo, hi, tolerance, offset, [&](const CMathAlignElement& element, double along, double chainage) {
                // The joint of two spans comes once.
                if (!m_points.empty() && chainage <= m_points.back().chainage) return true;
                double n, e, degrees;
                if (!element.PointAtLength(along, n, e) || !element.DirectionAt(along, degrees)) return false;
                const double t = b.chainage > a.chainage ? (chainage - a.chainage) / (b.chainage - a.chainage) : 0.0;
                const double o = a.offset + t * (b.offset - a.offset);
                const double v = a.vertical + t * (b.vertical - a.vertical);
                const double azimuth = degrees * kPi / 180.0;
                TPoint p{n - o * std::sin(azimuth), e + o * std::cos(azimuth), chainage};
                double z;
                if (profile && profile->ElevationAt(chainage, z)) p.height = z + v;
                m_points.push_back(p);
                return true;
            });
        if (!built) {
            m_points.clear();
            return false;
        }
    }
    if (m_points.empty()) return false;
    return !converter || Transform(*converter);
}

void CMathTemplateLineBuilder::Start(double chainage) {
    m_previous = m_current = chainage;
    m_lines.clear();
}

void CMathTemplateLineBuilder::Advance(double chainage) {
    m_previous = m_current;
    m_current = chainage;
    for (TLine& line : m_lines) {
        if (line.closed) continue;
        if (line.nextKey >= 0) {
            line.endKey = line.nextKey;
            line.nextKey = -1;
        } else {
            line.closed = true;
        }
    }
}

void CMathTemplateLineBuilder::OnPair(int firstKey, double firstOffset, double firstVertical, int secondKey,
                                      double secondOffset, double secondVertical) {
    const double sign = m_left ? -1.0 : 1.0;
    for (TLine& line : m_lines)
        if (!line.closed && line.endKey == firstKey && line.nextKey < 0) {
            line.samples.push_back({m_current, sign * secondOffset, secondVertical});
            line.nextKey = secondKey;
            return;
        }
    TLine line;
    line.samples = {{m_previous, sign * firstOffset, firstVertical}, {m_current, sign * secondOffset, secondVertical}};
    line.endKey = firstKey;
    line.nextKey = secondKey;
    m_lines.push_back(std::move(line));
}
