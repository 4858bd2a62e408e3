#include <cmath>

#include "tarvogeom/geom/CGeoLine.h"
#include "tarvogeom/grid/CGeoGrid.h"

namespace {

// Over three nodes: a opposite the missing corner, c and v one interval from a along each axis.
double Triangle(double a, double c, double v, double p, double q) {
    if (a == GEO_NULL || c == GEO_NULL || v == GEO_NULL) return GEO_NULL;
    if (q == 1.0) return p == 0.0 ? v : GEO_NULL;
    if (p / (1.0 - q) > 1.0) return GEO_NULL;
    return a + (c - a) * p + (v - a) * q;
}

struct Corners {
    double z00, z10, z11, z01;
};

Corners ReadCorners(CGeoZGrid& g, int i, int j) {
    return {g.GridElevation(i, j), g.GridElevation(i + 1, j), g.GridElevation(i + 1, j + 1), g.GridElevation(i, j + 1)};
}

// Elevation of the cell at (x, y), and its gradient per interval along the grid's axes.
double CellValue(const Corners& c, int i, int j, double x, double y, double* gx, double* gy) {
    double z, dx, dy;
    if (c.z00 == GEO_NULL) {
        z = Triangle(c.z11, c.z01, c.z10, (i + 1) - x, (j + 1) - y);
        dx = c.z11 - c.z01, dy = c.z11 - c.z10;
    } else if (c.z10 == GEO_NULL) {
        z = Triangle(c.z01, c.z11, c.z00, x - i, (j + 1) - y);
        dx = c.z11 - c.z01, dy = c.z01 - c.z00;
    } else if (c.z11 == GEO_NULL) {
        z = Triangle(c.z00, c.z10, c.z01, x - i, y - j);
        dx = c.z10 - c.z00, dy = c.z01 - c.z00;
    } else if (c.z01 == GEO_NULL) {
        z = Triangle(c.z10, c.z00, c.z11, (i + 1) - x, y - j);
        dx = c.z10 - c.z00, dy = c.z11 - c.z10;
    } else {
        const double u = x - i, v = y - j;
        z = ((c.z00 - c.z10 - c.z01 + c.z11) * v + (c.z10 - c.z00)) * u + (c.z01 - c.z00) * v + c.z00;
        dx = (1 - v) * (c.z10 - c.z00) + v * (c.z11 - c.z01);
        dy = (1 - u) * (c.z01 - c.z00) + u * (c.z11 - c.z10);
    }
    if (gx) *gx = dx;
    if (gy) *gy = dy;
    return z;
}

} // namespace

bool CGeoZGridIterator::FindCell(double x, double y, int& i, int& j) const {
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 2e9 || std::fabs(y) > 2e9) return false;
    const int nx = grid->DimensionX(), ny = grid->DimensionY();
    i = static_cast<int>(std::trunc(x));
    j = static_cast<int>(std::trunc(y));
    // The last column and row lines belong to the cells before them.
    if (i == nx - 1 && x == i) --i;
    if (j == ny - 1 && y == j) --j;
    return i >= 0 && j >= 0 && i < nx - 1 && j < ny - 1;
}

double CGeoZGridIterator::Elevation(double x, double y) {
    int i, j;
    if (!grid || !FindCell(x, y, i, j)) return GEO_NULL;
    const double z = CellValue(ReadCorners(*grid, i, j), i, j, x, y, nullptr, nullptr);
    return z == GEO_NULL ? GEO_NULL : z + additionalOffset;
}

double CGeoZGridIterator::Elevation(CGeoPoint& point) {
    if (!grid) return GEO_NULL;
    double x, y;
    grid->TransformToGrid(point.Easting(), point.Northing(), x, y);
    return Elevation(x, y);
}

int CGeoZGridIterator::FindNearestGridPoint(CGeoPoint& point, int& i, int& j) {
    const int inside = grid->Boundary().IsInside(point, 0.0);
    if (!inside) return 0;
    geo_nee p;
    point.GetGrid(p);
    double x, y;
    grid->TransformToGrid(p.east, p.north, x, y);
    i = static_cast<int>(std::trunc(x));
    j = static_cast<int>(std::trunc(y));
    if (x - i >= 0.5) ++i;
    if (y - j >= 0.5) ++j;
    return inside;
}

namespace {

// The next column or row line from v toward the end coordinate e, on lines 0 to last.
double NextLine(double v, double e, bool up, int last) {
    double n;
    if (up) {
        n = std::floor(v) + 1.0;
        if (n < 0.0) n = 0.0;
        if (n > last) n = e;
        if (n > e) n = e;
    } else {
        n = std::ceil(v) - 1.0;
        if (n > last) n = last;
        if (n < 0.0) n = e;
        if (n < e) n = e;
    }
    return n;
}

} // namespace

void CGeoZGridIterator::Section(CGeoSection& section) {
    if (!grid) return;
    geo_nee& start = section.Start();
    geo_nee& end = section.End();
    double x0, y0, x1, y1;
    grid->TransformToGrid(start.east, start.north, x0, y0);
    grid->TransformToGrid(end.east, end.north, x1, y1);
    const bool upX = x1 >= x0, upY = y1 >= y0;
    const bool columnWalk = x1 == x0, rowWalk = !columnWalk && y1 == y0;
    const double k = columnWalk || rowWalk ? 0.0 : (y1 - y0) / (x1 - x0), b = y0 - k * x0;
    start.elevation = Elevation(x0, y0);
    end.elevation = GEO_NULL;
    bool gap = true;
    if (start.elevation != GEO_NULL) {
        section.AddSegment(0.0, start.elevation, 0xFFFFFFFFul, L"", geosect_Surface);
        gap = false;
    }
    const double length = CGeoLine(start, end).GridHDistance();
    if (!(length - 0.0001 > 0.0)) return;
    const int lastX = grid->DimensionX() - 1, lastY = grid->DimensionY() - 1;
    double x = x0, y = y0, station;
    // Each pass moves to a new line, so the walk ends after at most the lines it crosses.
    int guard = 4 * (grid->DimensionX() + grid->DimensionY()) + 8;
    do {
        const double nx = NextLine(x, x1, upX, lastX), ny = NextLine(y, y1, upY, lastY);
        if (columnWalk) {
            x = x0, y = ny;
        } else if (rowWalk) {
            x = nx, y = y0;
        } else {
            const double ax = nx, ay = k * nx + b, bx = (ny - b) / k, by = ny;
            const double dA = std::hypot(ax - x, ay - y), dB = std::hypot(bx - x, by - y);
            bool takeA = dA < dB;
            if (takeA && (ay < 0.0 || ay > lastY)) takeA = false;
            else if (!takeA && (bx < 0.0 || bx > lastX)) takeA = true;
            x = takeA ? ax : bx;
            y = takeA ? ay : by;
        }
        const double z = Elevation(x, y);
        station = std::hypot(x - x0, y - y0) * grid->Interval();
        if (z != GEO_NULL) {
            section.AddSegment(station, z, 0xFFFFFFFFul, L"", gap ? geosect_Gap : geosect_Surface);
            gap = false;
        } else if (!gap) {
            gap = true;
            section.AddSegment(station, GEO_NULL, 0xFFFFFFFFul, L"", geosect_Gap);
        }
    } while (station < length - 0.0001 && --guard > 0);
}

void CGeoZGridIterator::Intersection(CGeoPoint& point, double azimuth, CGeoPoint& result, double& slopeAlong,
                                     double& slopeAcross) {
    result = point;
    result.SetGrid(GEO_NULL, GEO_NULL, GEO_NULL);
    geo_nee p;
    point.GetGrid(p);
    if (p.north == GEO_NULL || p.east == GEO_NULL || p.elevation == GEO_NULL || !grid) return;
    double x, y;
    grid->TransformToGrid(p.east, p.north, x, y);
    int i, j;
    if (!FindCell(x, y, i, j)) return;
    double gx, gy;
    const double z = CellValue(ReadCorners(*grid, i, j), i, j, x, y, &gx, &gy);
    if (z == GEO_NULL) return;
    result.SetGrid(p.north, p.east, z + additionalOffset);
    gx /= grid->Interval();
    gy /= grid->Interval();
    // Direction components along the grid's own axes: Y lies at the grid's orientation.
    const double relative = azimuth - grid->Orientation();
    const double cY = std::cos(relative), cX = std::sin(relative);
    slopeAlong = std::atan(cY * gy + cX * gx);
    slopeAcross = std::atan(cY * gx - cX * gy);
}
