#include "geoshapes/cs_geometry.h"

#include <cmath>

namespace zul::csx {
namespace {
constexpr double kTurn = 2.0 * M_PI;

bool HasPlan(const TCoords& c) { return c.has(TCoords::HasFirst) && c.has(TCoords::HasSecond); }
bool HasHeight(const TCoords& c) { return c.has(TCoords::HasThird); }
bool IsPlane(const CCs& system) { return !system.IsGeographic() && !system.IsCartesian(); }

} // namespace

bool Azimuth(const CCs& system, double& azimuth, const TCoords& from, const TCoords& to) {
    if (!HasPlan(from) || !HasPlan(to) || system.IsCartesian()) return false;
    if (!IsPlane(system)) {
        double distance = 0.0, a = 0.0;
        if (!Inverse(system, from, to, distance, a) || distance == 0.0) return false;
        azimuth = a;
        return true;
    }
    const double dn = to.c[0] - from.c[0], de = to.c[1] - from.c[1];
    if (dn == 0.0 && de == 0.0) return false;
    azimuth = std::fmod(std::atan2(de, dn) + kTurn, kTurn);
    return true;
}

bool HorizontalDistance(const CCs& system, double& distance, const TCoords& a, const TCoords& b) {
    if (!HasPlan(a) || !HasPlan(b) || system.IsCartesian()) return false;
    if (!IsPlane(system)) {
        double azimuth = 0.0;
        return Inverse(system, a, b, distance, azimuth);
    }
    distance = std::hypot(b.c[0] - a.c[0], b.c[1] - a.c[1]);
    return true;
}

bool Distance(const CCs& system, double& distance, const TCoords& a, const TCoords& b) {
    if (system.IsCartesian()) {
        if (a.flags != TCoords::HasAll || b.flags != TCoords::HasAll) return false;
        distance = std::sqrt(std::pow(b.c[0] - a.c[0], 2) + std::pow(b.c[1] - a.c[1], 2) +
                             std::pow(b.c[2] - a.c[2], 2));
        return true;
    }
    double horizontal = 0.0;
    if (!HorizontalDistance(system, horizontal, a, b)) return false;
    distance = HasHeight(a) && HasHeight(b) ? std::hypot(horizontal, b.c[2] - a.c[2]) : horizontal;
    return true;
}

bool Delta(const CCs& system, TCoords& difference, const TCoords& a, const TCoords& b) {
    (void)system;
    difference.flags = a.flags & b.flags;
    for (int i = 0; i < 3; ++i) difference.c[i] = difference.has(1u << i) ? b.c[i] - a.c[i] : 0.0;
    return difference.flags != 0;
}

bool AddDelta(const CCs& system, TCoords& out, const TCoords& in, const TCoords& difference) {
    (void)system;
    out = in;
    for (int i = 0; i < 3; ++i)
        if (in.has(1u << i) && difference.has(1u << i)) out.c[i] += difference.c[i];
    return true;
}

bool AddRotatedDelta(const TCoords& base, TCoords& out, const TCoords& difference, double azimuth) {
    if (!HasPlan(base) || !HasPlan(difference) || !std::isfinite(azimuth)) return false;
    const double c = std::cos(azimuth), s = std::sin(azimuth);
    out = base;
    out.c[0] = base.c[0] + difference.c[0] * c - difference.c[1] * s;
    out.c[1] = base.c[1] + difference.c[0] * s + difference.c[1] * c;
    if (HasHeight(base) && HasHeight(difference)) out.c[2] = base.c[2] + difference.c[2];
    return true;
}

const CCs* GetCsForKind(int kind) { return kind == CS_GEOGRAPHIC || kind == -1 ? GetDefaultCs() : nullptr; }

bool IsValid(const CCs* system) { return system && system->Check(0); }

bool IsSame(const CCs& a, const CCs& b) { return &a == &b || a.Equals(b); }

} // namespace zul::csx
