#include "mathlib/zul_mathresection.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kTurn = 2.0 * kPi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// 10 arc seconds, the direction precision; 3 mm centring.
constexpr double kDirectionSigma = 10.0 / 3600.0 * kPi / 180.0;
constexpr double kCentring = 0.003;
// Near-degenerate geometry of the closed-form first position.
constexpr double kDegenerate = 0.017;
constexpr double kTinyAngle = 5e-5;
constexpr double kMinDeviation = 0.001;

double Normalised(double a) {
    a = std::fmod(a, kTurn);
    return a < 0.0 ? a + kTurn : a;
}

// How far an angle lies from zero either way round.
double FromZero(double a) {
    a = Normalised(a);
    return std::min(a, kTurn - a);
}

double Bearing(double n0, double e0, double n1, double e1) { return Normalised(std::atan2(e1 - e0, n1 - n0)); }

struct TWork {
    double n, e, z, h, v, d, th;
    zul_text::CZulString name;
    unsigned flags;
    bool hasDistance() const { return (flags & MATH_RESECT_DISTANCE) != 0; }
};

// Closed form from the first three directions; false when the geometry does not allow it.
bool SeedFromAngles(const std::vector<TWork>& w, double& n, double& e) {
    if (w.size() < 3) return false;
    const TWork &p0 = w[0], &p1 = w[1], &p2 = w[2];
    const double alpha = Normalised(p1.h - p0.h), beta = Normalised(p2.h - p1.h);
    if (FromZero(alpha + beta - kPi) < kDegenerate ||
        FromZero(Bearing(p1.n, p1.e, p0.n, p0.e) + beta + alpha - Bearing(p1.n, p1.e, p2.n, p2.e) - kPi) <
            kDegenerate ||
        alpha < kTinyAngle || beta < kTinyAngle)
        return false;
    const double cotA = 1.0 / std::tan(alpha), cotB = 1.0 / std::tan(beta);
    const double r = (p1.e - p0.e) * cotA + (p1.e - p2.e) * cotB + (p2.n - p0.n);
    const double q = (p1.n - p0.n) * cotA + (p1.n - p2.n) * cotB - (p2.e - p0.e);
    const double phi = (q == 0.0 ? (r > 0.0 ? kPi / 2.0 : -kPi / 2.0) : std::atan(r / q)) + kPi;
    const double t1 = std::tan(phi - alpha), t2 = std::tan(phi + beta);
    if (t1 == t2) return false;
    const double dn = ((p2.e - p0.e) - t2 * (p2.n - p0.n)) / (t1 - t2);
    n = p0.n + dn;
    e = p0.e + dn * t1;
    return std::isfinite(n) && std::isfinite(e);
}

// From two distances to distinct targets and the angle between them.
bool SeedFromDistances(const std::vector<TWork>& w, double& n, double& e) {
    const TWork* q = nullptr;
    const TWork* p = nullptr;
    for (const auto& item : w) {
        if (!item.hasDistance()) continue;
        if (!q) {
            q = &item;
        } else if (item.name.CompareNoCase(q->name.c_str()) != 0) {
            p = &item;
            break;
        }
    }
    if (!p) return false;
    double a = p->h - q->h;
    bool swapped = false;
    if (a < 0.0) {
        a = -a;
        swapped = !swapped;
    }
    if (a > kPi) {
        a = kTurn - a;
        swapped = !swapped;
    }
    const TWork& u = swapped ? *q : *p;
    const TWork& v = swapped ? *p : *q;
    const double b = Bearing(u.n, u.e, v.n, v.e), c = std::hypot(v.n - u.n, v.e - u.e);
    if (c < 0.0005 || u.d < 0.0005) return false;
    const double cosGamma = (u.d * u.d + c * c - v.d * v.d) / (2.0 * u.d * c);
    if (cosGamma > 1.0 || cosGamma < -1.0) return false;
    const double gamma = std::acos(cosGamma);
    const double b1 = Normalised(b - gamma), b2 = Normalised(b - a - gamma);
    n = (u.n + u.d * std::cos(b1) + v.n + v.d * std::cos(b2)) / 2.0;
    e = (u.e + u.d * std::sin(b1) + v.e + v.d * std::sin(b2)) / 2.0;
    return true;
}

struct TCorrection {
    double de, dn, sdN, sdE;
};

// Normal equations at the station and their solution.
bool Adjust(const std::vector<TWork>& w, double n, double e, int observations, TCorrection& out) {
    const int count = static_cast<int>(w.size());
    std::vector<double> dN(count), dE(count), d2(count);
    double mean = 0.0;
    for (int i = 0; i < count; ++i) {
        dN[i] = w[i].n - n;
        dE[i] = w[i].e - e;
        d2[i] = dN[i] * dN[i] + dE[i] * dE[i];
        if (d2[i] < 0.0005) return false;
        mean += std::sqrt(d2[i]);
    }
    mean /= count;
    int distances = 0;
    for (const auto& item : w) distances += item.hasDistance();
    const int angles = count - 1, rows = angles + distances;
    Eigen::MatrixXd a = Eigen::MatrixXd::Zero(rows, 2);
    Eigen::MatrixXd p = Eigen::MatrixXd::Zero(rows, rows);
    Eigen::VectorXd v(rows);
    // The angles share their reference direction, so they are correlated.
    const double sigma2 = kDirectionSigma * kDirectionSigma + CMathResection::DirCenteringError(mean, kCentring);
    const Eigen::MatrixXd ones = Eigen::MatrixXd::Ones(angles, angles);
    p.topLeftCorner(angles, angles) =
        (Eigen::MatrixXd::Identity(angles, angles) - ones / (angles + 1.0)) / sigma2;
    const double ref = Bearing(n, e, w[0].n, w[0].e);
    for (int i = 1; i < count; ++i) {
        const double observed = Normalised(w[i].h - w[0].h);
        const double computed = Normalised(Bearing(n, e, w[i].n, w[i].e) - ref);
        double misclosure = observed - computed;
        if (misclosure > kPi) misclosure -= kTurn;
        if (misclosure < -kPi) misclosure += kTurn;
        a(i - 1, 0) = -dN[i] / d2[i] + dN[0] / d2[0];
        a(i - 1, 1) = dE[i] / d2[i] - dE[0] / d2[0];
        v(i - 1) = misclosure;
    }
    int row = angles;
    for (int i = 0; i < count; ++i) {
        if (!w[i].hasDistance()) continue;
        const double d = std::sqrt(d2[i]);
        a(row, 0) = -dE[i] / d;
        a(row, 1) = -dN[i] / d;
        v(row) = w[i].d - d;
        p(row, row) = 1.0 / (2.7e-5 + 9e-12 * d2[i]);
        ++row;
    }
    const Eigen::Matrix2d normal = a.transpose() * p * a;
    const Eigen::Vector2d rhs = a.transpose() * p * v;
    const double vpv = v.dot(p * v);
    const double det = normal(0, 0) * normal(1, 1) - normal(0, 1) * normal(0, 1);
    if (std::fabs(det) < 0.0005) return false;
    out.de = (rhs(0) * normal(1, 1) - normal(0, 1) * rhs(1)) / det;
    out.dn = (normal(0, 0) * rhs(1) - normal(0, 1) * rhs(0)) / det;
    // Redundancy: the observations less east, north and the orientation.
    const double s0 = vpv / (observations - 3);
    out.sdN = std::max(kMinDeviation, std::sqrt(std::max(0.0, s0 * normal(0, 0) / det)));
    out.sdE = std::max(kMinDeviation, std::sqrt(std::max(0.0, s0 * normal(1, 1) / det)));
    return true;
}

} // namespace

double CMathResection::DirCenteringError(double distance, double centring) {
    if (distance <= 0.0 || centring <= 0.0) return 0.0;
    return 2.0 * centring * centring / (distance * distance);
}

int CMathResection::AddItem(const TMathResectItem& item) {
    m_items.push_back(item);
    return 1;
}

int CMathResection::DeleteItem(int index) {
    if (index < 0 || index >= NumberOfItems()) return 0;
    m_items.erase(m_items.begin() + index);
    return 1;
}

int CMathResection::GetItem(int index, TMathResectItem& out) const {
    if (index < 0 || index >= NumberOfItems()) return 0;
    out = m_items[static_cast<size_t>(index)];
    return 1;
}

int CMathResection::SetItem(int index, const TMathResectItem& item) {
    if (index < 0 || index >= NumberOfItems()) return 0;
    m_items[static_cast<size_t>(index)] = item;
    return 1;
}

const TMathResectItem* CMathResection::Item(int index) const {
    return index >= 0 && index < NumberOfItems() ? &m_items[static_cast<size_t>(index)] : nullptr;
}

int CMathResection::Enabled(int index) const {
    const TMathResectItem* item = Item(index);
    return item && (item->flags & MATH_RESECT_ENABLED) ? 1 : 0;
}

void CMathResection::Enable(int index) {
    if (index >= 0 && index < NumberOfItems()) m_items[static_cast<size_t>(index)].flags |= MATH_RESECT_ENABLED;
}

void CMathResection::Disable(int index) {
    if (index >= 0 && index < NumberOfItems()) m_items[static_cast<size_t>(index)].flags &= ~MATH_RESECT_ENABLED;
}

int CMathResection::Calculate(TMathResectResult& result, EMathResectError& error) const {
    int enabled = 0, distances = 0;
    for (const auto& item : m_items) {
        enabled += (item.flags & MATH_RESECT_ENABLED) != 0;
        distances += (item.flags & MATH_RESECT_DISTANCE) != 0;
    }
    if (enabled < 2 || (enabled == 2 && distances < 2) || (enabled == 3 && distances < 1)) {
        error = MATH_RESECT_INSUFFICIENT_DATA;
        return 0;
    }
    std::vector<TWork> w;
    for (const auto& item : m_items) {
        if (!(item.flags & MATH_RESECT_ENABLED)) continue;
        // First face: a zenith angle past half a turn was read on the second face.
        double h = item.direction, z = item.zenith;
        if (z > kPi) {
            h += kPi;
            z = kTurn - z;
        }
        const double d = (item.flags & MATH_RESECT_DISTANCE) ? item.slopeDistance * std::sin(z) : 0.0;
        w.push_back({item.north, item.east, item.elevation, Normalised(h), z, d, item.targetHeight, item.name,
                     item.flags});
    }
    std::stable_sort(w.begin(), w.end(), [](const TWork& a, const TWork& b) { return a.h < b.h; });

    double n = 0.0, e = 0.0;
    if (!SeedFromAngles(w, n, e) && !SeedFromDistances(w, n, e)) {
        error = MATH_RESECT_INSUFFICIENT_DATA;
        return 0;
    }
    int observations = static_cast<int>(w.size());
    for (const auto& item : w) observations += item.hasDistance();
    TCorrection c{};
    for (int solution = 1;; ++solution) {
        if (!Adjust(w, n, e, observations, c)) {
            error = MATH_RESECT_NO_CONVERGENCE;
            return 0;
        }
        e += c.de;
        n += c.dn;
        if (std::fabs(c.de) < 1e-5 && std::fabs(c.dn) < 1e-5) break;
        if (std::fabs(c.de) > 100.0 || std::fabs(c.dn) > 100.0 || solution == 21) {
            error = MATH_RESECT_NO_CONVERGENCE;
            return 0;
        }
    }
    result.north = n;
    result.east = e;
    result.sdNorth = c.sdN;
    result.sdEast = c.sdE;

    double sum = 0.0, sum2 = 0.0;
    int m = 0;
    for (const auto& item : w) {
        if (!(item.flags & MATH_RESECT_ELEVATION) || std::isnan(item.z)) continue;
        const double hd = std::hypot(item.n - n, item.e - e);
        const double z = item.z + item.th - hd * std::tan(kPi / 2.0 - item.v);
        sum += z;
        sum2 += z * z;
        ++m;
    }
    result.elevation = m ? sum / m : kNaN;
    // One sighting tells no spread: its deviation stays unknown.
    result.sdElevation =
        m > 1 ? std::max(kMinDeviation, std::sqrt(std::max(0.0, (sum2 - m * result.elevation * result.elevation) /
                                                                  (m - 1) / m)))
              : kNaN;
    return 1;
}
