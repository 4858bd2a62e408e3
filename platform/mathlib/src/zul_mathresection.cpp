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

// ---------------------------------------------------------------- from records

namespace {
constexpr double kDegree = kPi / 180.0;
constexpr double kArcSecond = kDegree / 3600.0;

double Wrapped(double a) {
    a = Normalised(a);
    return a > kPi ? a - kTurn : a;
}

// The height a sighting gives the station, with its variance.
struct THeightSighting {
    double height, variance;
};

bool HeightFrom(const TMathResectRecords& in, int i, THeightSighting& out) {
    // A target known by its height alone still gives the station height.
    if (!(in.heightKnown ? in.heightKnown[i] : in.known[i]) || !in.zenithUsed[i] || !in.distanceUsed[i] ||
        !in.distanceValid[i])
        return false;
    const double z = in.zenith[i] * kDegree, d = in.distance[i];
    if (!(d > 0.0)) return false;
    out.height = in.knownHeight[i] + in.targetHeight[i] - in.instrumentHeight - d * std::cos(z);
    const double sz = in.verticalAccuracy * kArcSecond;
    const double sd = in.distanceAccuracy + in.distancePpm * 1e-6 * d;
    out.variance = std::pow(d * std::sin(z) * sz, 2) + std::pow(std::cos(z) * sd, 2);
    return std::isfinite(out.height) && out.variance > 0.0;
}

// Weighted mean of the sightings' heights.
bool MeanHeight(const TMathResectRecords& in, double* work1, double* work2, double* residuals, double& height,
                double& variance) {
    double sumW = 0.0, sumWH = 0.0;
    std::vector<THeightSighting> s(static_cast<size_t>(in.count));
    std::vector<char> used(static_cast<size_t>(in.count), 0);
    for (int i = 0; i < in.count; ++i) {
        if (work1) work1[i] = 0.0;
        if (work2) work2[i] = 0.0;
        if (residuals) residuals[i] = 0.0;
        if (!HeightFrom(in, i, s[i])) continue;
        used[i] = 1;
        const double w = 1.0 / s[i].variance;
        sumW += w;
        sumWH += w * s[i].height;
        if (work1) work1[i] = s[i].height;
        if (work2) work2[i] = w;
    }
    if (!(sumW > 0.0)) return false;
    height = sumWH / sumW;
    double vpv = 0.0;
    int m = 0;
    for (int i = 0; i < in.count; ++i) {
        if (!used[i]) continue;
        const double v = height - s[i].height;
        if (residuals) residuals[i] = v;
        vpv += v * v / s[i].variance;
        ++m;
    }
    // The a-priori variance of the mean, scaled by the spread when there is redundancy.
    variance = (m > 1 ? std::max(1.0, vpv / (m - 1)) : 1.0) / sumW;
    return std::isfinite(height) && std::isfinite(variance);
}

} // namespace

bool math_resection_height(const TMathResectRecords& in, double* work1, double* work2, double* residuals,
                           double& height, double& variance) {
    if (in.count <= 0) return false;
    double h = 0.0, v = 0.0;
    if (!MeanHeight(in, work1, work2, residuals, h, v)) return false;
    height = h;
    variance = v;
    return true;
}

bool math_solve_records(bool estimateScale, int mode, const TMathResectRecords& in, double& ppm,
                        double& orientation, TMathResectSolution& out) {
    if (in.count <= 0 || mode < MATH_RESECT_MODE_3D || mode > MATH_RESECT_MODE_HEIGHT) return false;
    const int count = in.count;
    std::vector<int> dirs, dists;
    for (int i = 0; i < count; ++i) {
        if (!in.known[i]) continue;
        if (in.directionUsed[i]) dirs.push_back(i);
        if (in.distanceUsed[i] && in.distanceValid[i] && in.distance[i] > 0.0) dists.push_back(i);
    }
    std::vector<double> hd(static_cast<size_t>(count), 0.0);
    for (int i : dists) hd[i] = in.distance[i] * std::sin(in.zenith[i] * kDegree);

    // First position from the closed forms the item list uses.
    std::vector<TWork> w;
    for (int i = 0; i < count; ++i) {
        if (!in.known[i] || !in.directionUsed[i]) continue;
        const bool hasD = std::find(dists.begin(), dists.end(), i) != dists.end();
        zul_text::CZulString name;
        name.Format(L"%d", i);
        w.push_back({in.knownNorth[i], in.knownEast[i], 0.0, Normalised(in.direction[i] * kDegree),
                     in.zenith[i] * kDegree, hasD ? hd[i] : 0.0, 0.0, name, hasD ? MATH_RESECT_DISTANCE : 0u});
    }
    std::stable_sort(w.begin(), w.end(), [](const TWork& a, const TWork& b) { return a.h < b.h; });
    double n = 0.0, e = 0.0;
    if (!SeedFromAngles(w, n, e) && !SeedFromDistances(w, n, e)) return false;

    const bool withHeight = mode == MATH_RESECT_MODE_3D;
    std::vector<int> heights;
    if (withHeight) {
        THeightSighting s{};
        for (int i = 0; i < count; ++i)
            if (HeightFrom(in, i, s)) heights.push_back(i);
    }
    const bool withScale = estimateScale && !dists.empty();
    const int unknowns = 2 + (withHeight && !heights.empty()) + withScale;
    const int colH = 2, colK = unknowns - 1;
    // The orientation counts as one more unknown of the direction set.
    const int observations = static_cast<int>(dirs.size() + dists.size() + (withHeight ? heights.size() : 0));
    const int redundancy = observations - unknowns - (dirs.empty() ? 0 : 1);
    if (redundancy < 0 || (dirs.size() < 2 && dists.size() < 2)) return false;

    // Without the estimate the distances are taken as they come and the ppm is not touched.
    double h = 0.0, k = 0.0;
    if (withHeight && !heights.empty()) {
        double var = 0.0;
        if (!MeanHeight(in, nullptr, nullptr, nullptr, h, var)) return false;
    }
    const double sDir = in.horizontalAccuracy * kArcSecond;
    Eigen::MatrixXd normal;
    double vpv = 0.0, orient = 0.0;
    bool settled = false;
    for (int iteration = 0; iteration < 30 && !settled; ++iteration) {
        const int rows = observations;
        Eigen::MatrixXd a = Eigen::MatrixXd::Zero(rows, unknowns);
        Eigen::VectorXd l = Eigen::VectorXd::Zero(rows);
        Eigen::MatrixXd p = Eigen::MatrixXd::Zero(rows, rows);
        int r = 0;
        // Directions: t(station) - orientation = reading. The orientation is eliminated by
        // the projector I - 11'/m, which leaves the misclosures free of their common part.
        const int m = static_cast<int>(dirs.size());
        if (m > 0) {
            double sx = 0.0, sy = 0.0;
            for (int i : dirs) {
                const double t = std::atan2(in.knownEast[i] - e, in.knownNorth[i] - n);
                sx += std::cos(t - in.direction[i] * kDegree);
                sy += std::sin(t - in.direction[i] * kDegree);
            }
            orient = std::atan2(sy, sx);
            for (int i : dirs) {
                const double dN = in.knownNorth[i] - n, dE = in.knownEast[i] - e, d2 = dN * dN + dE * dE;
                if (d2 < 1e-8) return false;
                const double t = std::atan2(dE, dN);
                a(r, 0) = dE / d2;  // d t / d north of the station
                a(r, 1) = -dN / d2; // d t / d east of the station
                l(r) = Wrapped(in.direction[i] * kDegree + orient - t);
                ++r;
            }
            const Eigen::MatrixXd ones = Eigen::MatrixXd::Ones(m, m);
            p.topLeftCorner(m, m) = (Eigen::MatrixXd::Identity(m, m) - ones / m) / (sDir * sDir);
        }
        for (int i : dists) {
            const double dN = in.knownNorth[i] - n, dE = in.knownEast[i] - e, d = std::hypot(dN, dE);
            if (d < 1e-4) return false;
            const double sd = in.distanceAccuracy + in.distancePpm * 1e-6 * d;
            a(r, 0) = -dN / d;
            a(r, 1) = -dE / d;
            if (withScale) a(r, colK) = -hd[i] * 1e-6;
            // The observation equation reads d(station) - hd k = hd.
            l(r) = hd[i] - (d - hd[i] * k * 1e-6);
            p(r, r) = 1.0 / (sd * sd);
            ++r;
        }
        if (withHeight) {
            THeightSighting s{};
            for (int i : heights) {
                HeightFrom(in, i, s);
                // Station height H: Hp + th - ih - H = d cos z.
                a(r, colH) = -1.0;
                l(r) = (in.knownHeight[i] + in.targetHeight[i] - in.instrumentHeight - h) -
                       in.distance[i] * std::cos(in.zenith[i] * kDegree);
                l(r) = -l(r);
                p(r, r) = 1.0 / s.variance;
                ++r;
            }
        }
        normal = a.transpose() * p * a;
        const Eigen::VectorXd rhs = a.transpose() * p * l;
        Eigen::FullPivLU<Eigen::MatrixXd> lu(normal);
        if (!lu.isInvertible() || lu.rcond() < 1e-14) return false;
        const Eigen::VectorXd dx = lu.solve(rhs);
        if (!dx.allFinite()) return false;
        n += dx(0);
        e += dx(1);
        if (unknowns > 2 && withHeight && !heights.empty()) h += dx(colH);
        if (withScale) k += dx(colK);
        if (std::fabs(dx(0)) > 1e5 || std::fabs(dx(1)) > 1e5) return false;
        const Eigen::VectorXd v = a * dx - l;
        vpv = v.dot(p * v);
        settled = std::fabs(dx(0)) < 1e-9 && std::fabs(dx(1)) < 1e-9;
    }
    if (!settled || !std::isfinite(n) || !std::isfinite(e)) return false;

    const Eigen::MatrixXd q = normal.inverse();
    const double s0 = redundancy > 0 ? vpv / redundancy : 1.0;
    out.north = n;
    out.east = e;
    out.varNorth = s0 * q(0, 0);
    out.varEast = s0 * q(1, 1);
    if (withHeight && !heights.empty()) {
        out.height = h;
        out.hasHeight = true;
        out.varHeight = s0 * q(colH, colH);
    } else {
        double hh = 0.0, var = 0.0;
        out.hasHeight = MeanHeight(in, nullptr, nullptr, nullptr, hh, var);
        if (out.hasHeight) {
            out.height = hh;
            if (mode == MATH_RESECT_MODE_HEIGHT) out.varHeight = var;
        }
    }
    // Residuals at the solution.
    for (int i = 0; i < count; ++i)
        for (double* r : out.results)
            if (r) r[i] = 0.0;
    for (int i : dirs) {
        const double t = std::atan2(in.knownEast[i] - e, in.knownNorth[i] - n);
        const double v = Wrapped(t - orient - in.direction[i] * kDegree) / kDegree;
        if (out.results[0]) out.results[0][i] = v;
        if (out.results[3]) out.results[3][i] = v * kDegree / sDir;
    }
    for (int i = 0; i < count; ++i) {
        if (!in.known[i] || !in.zenithUsed[i] || !(in.heightKnown ? in.heightKnown[i] : 1) || !out.hasHeight) continue;
        const double dh = in.knownHeight[i] + in.targetHeight[i] - in.instrumentHeight - out.height;
        const double z = std::atan2(std::hypot(in.knownNorth[i] - n, in.knownEast[i] - e), dh) / kDegree;
        const double v = z - in.zenith[i];
        if (out.results[1]) out.results[1][i] = v;
        if (out.results[4]) out.results[4][i] = v * 3600.0 / in.verticalAccuracy;
    }
    for (int i : dists) {
        const double d = std::hypot(in.knownNorth[i] - n, in.knownEast[i] - e);
        const double v = d - hd[i] * (1.0 + k * 1e-6);
        if (out.results[2]) out.results[2][i] = v;
        if (out.results[5]) out.results[5][i] = v / (in.distanceAccuracy + in.distancePpm * 1e-6 * d);
    }
    orientation = Normalised(orient) / kDegree;
    if (withScale) ppm = k;
    return std::isfinite(out.varNorth) && std::isfinite(out.varEast);
}
