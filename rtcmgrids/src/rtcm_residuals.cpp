#include "rtcm_residuals.h"

#include <cmath>

namespace zul::cs::rtcm {

namespace {

constexpr double kUsableLimit = 9000.0;

// Row and column of a position in grid units (rows grow southwards, columns eastwards).
void GridCoords(const CGeodesyGrid& g, double lat, double lon, double& y, double& x) {
    y = (g.south + g.extentNS - lat) / g.stepNS;
    x = (lon - g.west) / g.stepEW;
}

bool StepsUsable(const CGeodesyGrid& g) { return g.stepNS > 0.0 && g.stepEW > 0.0; }

// A cell index from a grid coordinate: positions on (or beyond) the southern or eastern
// edge use the last cell, those north or west of the grid the first, so that only
// nodes of the grid are read.
int CellIndex(double v) {
    const double t = std::trunc(v);
    return t < 0.0 ? 0 : t > kGridSide - 2 ? kGridSide - 2 : static_cast<int>(t);
}

double Bilinear(const double* g, const CGeodesyGrid& area, double lat, double lon) {
    if (!StepsUsable(area)) return kMissingResidual;
    double y, x;
    GridCoords(area, lat, lon, y, x);
    const int i = CellIndex(y), j = CellIndex(x);
    const double t = y - i, u = x - j;
    const double w[4] = {(1 - t) * (1 - u), (1 - t) * u, t * (1 - u), t * u};
    const double n[4] = {g[i * kGridSide + j], g[i * kGridSide + j + 1], g[(i + 1) * kGridSide + j],
                         g[(i + 1) * kGridSide + j + 1]};
    double sum = 0.0;
    for (int k = 0; k < 4; ++k) {
        // A missing node that takes part would turn into a plausible-looking shift.
        if (w[k] != 0.0 && n[k] == kMissingResidual) return kMissingResidual;
        sum += w[k] * n[k];
    }
    return sum;
}

// Cubic convolution weights (parameter -0.5) of the nodes floor - 1 ... floor + 2.
void CubicWeights(double t, double w[4]) {
    w[0] = t * ((t - 0.5) - 0.5 * t * t);
    w[1] = (1.5 * t - 2.5) * t * t + 1;
    w[2] = ((2 - 1.5 * t) * t + 0.5) * t;
    w[3] = 0.5 * (t - 1) * t * t;
}

// A node of the window; one step beyond the grid is the cubic extrapolation from the
// three nearest nodes (3 g0 - 3 g1 + g2), so the window never reads outside the grid.
double WindowNode(const double* g, int r, int c, bool& missing) {
    if (r < 0)
        return 3 * WindowNode(g, 0, c, missing) - 3 * WindowNode(g, 1, c, missing) + WindowNode(g, 2, c, missing);
    if (r >= kGridSide)
        return 3 * WindowNode(g, 3, c, missing) - 3 * WindowNode(g, 2, c, missing) + WindowNode(g, 1, c, missing);
    if (c < 0)
        return 3 * WindowNode(g, r, 0, missing) - 3 * WindowNode(g, r, 1, missing) + WindowNode(g, r, 2, missing);
    if (c >= kGridSide)
        return 3 * WindowNode(g, r, 3, missing) - 3 * WindowNode(g, r, 2, missing) + WindowNode(g, r, 1, missing);
    const double v = g[r * kGridSide + c];
    if (v == kMissingResidual) missing = true;
    return v;
}

double Cubic(const double* g, const CGeodesyGrid& area, double lat, double lon) {
    if (!StepsUsable(area) || !area.Contains(lat, lon)) return kMissingResidual;
    double y, x;
    GridCoords(area, lat, lon, y, x);
    // The southern and eastern edges belong to the last cell.
    const int fy = CellIndex(std::floor(y)), fx = CellIndex(std::floor(x));
    double wr[4], wc[4];
    CubicWeights(y - fy, wr);
    CubicWeights(x - fx, wc);
    bool missing = false;
    double sum = 0.0;
    for (int k = 0; k < 4; ++k)
        for (int m = 0; m < 4; ++m) sum += WindowNode(g, fy - 1 + k, fx - 1 + m, missing) * wr[k] * wc[m];
    return missing ? kMissingResidual : sum;
}

double Quadratic(const double* g, const CGeodesyGrid& area, double lat, double lon) {
    if (!StepsUsable(area) || !area.Contains(lat, lon)) return kMissingResidual;
    double y, x;
    GridCoords(area, lat, lon, y, x);
    const int r0 = std::trunc(y + 0.5) < 2 ? 1 : 2;
    const int c0 = std::trunc(x + 0.5) < 2 ? 1 : 2;
    for (int r = r0 - 1; r <= r0 + 1; ++r)
        for (int c = c0 - 1; c <= c0 + 1; ++c)
            if (g[r * kGridSide + c] == kMissingResidual) return kMissingResidual;
    const double epsLon = lon - (area.west + c0 * area.stepEW);
    // Rows are counted southwards: the offset from the centre row grows to the south.
    const double epsLat = (area.south + area.extentNS - r0 * area.stepNS) - lat;
    double rows[3];
    for (int k = 0; k < 3; ++k) {
        const double* row = g + (r0 - 1 + k) * kGridSide;
        rows[k] = QuadraticThroughThree(area.stepEW, epsLon, row[c0 - 1], row[c0], row[c0 + 1]);
    }
    return QuadraticThroughThree(area.stepNS, epsLat, rows[0], rows[1], rows[2]);
}

} // namespace

double QuadraticThroughThree(double step, double offset, double vm, double v0, double vp) {
    const double s = offset / step;
    return v0 + s * ((vp - vm) + s * (vm - 2 * v0 + vp)) / 2;
}

double InterpolateResidualGrid(const double grid[kGridNodes], const CGeodesyGrid& area, double lat, double lon,
                               int code) {
    switch (code) {
    case RTCM_INTERP_BILINEAR: return Bilinear(grid, area, lat, lon);
    case RTCM_INTERP_CUBIC: return Cubic(grid, area, lat, lon);
    case RTCM_INTERP_QUADRATIC: return Quadratic(grid, area, lat, lon);
    default: return 0.0;
    }
}

bool IsUsableShift(double dLat, double dLon) { return dLat < kUsableLimit && dLon < kUsableLimit; }
bool IsUsableHeightShift(double dh) { return dh < kUsableLimit; }

} // namespace zul::cs::rtcm
