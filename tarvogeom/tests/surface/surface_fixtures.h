// Small surfaces for the cut/fill, facade, iterator and crossing tests, and a registry of
// their own for each test.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "baseutil/zul_string.h"
#include "tarvogeom/cutfill/CGeoCutFillTIN.h"
#include "tarvogeom/grid/CGeoGrid.h"
#include "tarvogeom/plane/CGeoPlane.h"
#include "tarvogeom/tin/CGeoTIN.h"
#include "zultest/zultest.h"

// Gives a test its own device root, so the registry file is its own.
class DeviceRoot {
public:
    DeviceRoot() : root(zultest::FreshDir("surface")) {
        const char* old = std::getenv("ZUL_DEVICE_ROOT");
        previous = old ? old : "";
        setenv("ZUL_DEVICE_ROOT", (root / "dev").c_str(), 1);
    }
    ~DeviceRoot() { setenv("ZUL_DEVICE_ROOT", previous.c_str(), 1); }
    std::filesystem::path root;

private:
    std::string previous;
};

inline zul_text::CZulStringT<wchar_t> Wide(const std::filesystem::path& p) {
    return zul_text::FromUtf8(p.string());
}

// A triangulated TIN through the given points (elevations as given).
inline CGeoTIN* TriangulatedTIN(const std::vector<geo_nee>& points) {
    auto* tin = new CGeoTIN;
    tin->AddPoints(static_cast<unsigned long>(points.size()), points.data(), nullptr, 1);
    tin->Triangulate(66, 0, 0, nullptr, nullptr);
    return tin;
}

// A square of side `size` with its south-west corner at (n, e), split into two triangles,
// at elevation z.
inline std::vector<geo_nee> Square(double n, double e, double size, double z) {
    return {{n, e, z}, {n, e + size, z}, {n + size, e + size, z}, {n + size, e, z}};
}

// A 4 x 4 elevation grid one unit apart at the origin, every node at z.
inline void FlatGrid(CGeoZGrid& grid, float z) {
    grid.SetGrid(0, 0, 0.0, 1, 4, 4);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) grid.SetValue(i, j, &z, nullptr, nullptr, nullptr, nullptr);
}

// A regular grid of cells x cells squares of side `step` from (n0, e0), two triangles a
// cell, elevations from z(north, east); points as SetTINData takes them (E, N, Z).
template <class Height>
void GridSurface(std::vector<double>& points, std::vector<int>& triangles, double n0, double e0, double step,
                 int cells, Height z) {
    points.clear();
    triangles.clear();
    for (int i = 0; i <= cells; ++i)
        for (int j = 0; j <= cells; ++j) {
            const double n = n0 + i * step, e = e0 + j * step;
            points.insert(points.end(), {e, n, z(n, e)});
        }
    auto at = [cells](int i, int j) { return i * (cells + 1) + j; };
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j)
            triangles.insert(triangles.end(),
                             {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i + 1, j)});
}
