// The record database's job and TIN fixtures, with what the level tests add to them.
#pragma once

#include <cmath>
#include <functional>
#include <vector>

#include "recdbext/tin_lod.h"
#include "tin/tin_support.h"

namespace recdbext_test {

using namespace zul::dbsdk;
using Tin = recdb_test::TinArrays;

inline uint32_t triangleCountOf(const Tin& tin) { return uint32_t(tin.triangles.size() / 3); }
inline std::vector<uint32_t> indicesOf(const Tin& tin) {
    return std::vector<uint32_t>(tin.triangles.begin(), tin.triangles.end());
}
inline TinSurfaceSource sourceOf(const Tin& tin) {
    TinSurfaceSource s;
    s.points = tin.points;
    s.triangles = indicesOf(tin);
    return s;
}

// Rows x columns cells from (n0, e0), two triangles each, with a gentle relief.
inline Tin gridTin(int rows, int columns, double n0 = 0, double e0 = 0, double step = 1) {
    Tin tin;
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c)
            tin.point(n0 + r * step, e0 + c * step, std::sin(c * 0.37) * std::cos(r * 0.23) * 2);
    auto at = [&](int r, int c) { return int32_t(r * (columns + 1) + c); };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            tin.triangle(at(r, c), at(r, c + 1), at(r + 1, c + 1));
            tin.triangle(at(r, c), at(r + 1, c + 1), at(r + 1, c));
        }
    return tin;
}

class LodTest : public recdb_test::TinTest {
protected:
    TinLodExtension* extension() { return TinLodExtension::fromJob(job.get()); }
    // Visits every row of the table that matches the criteria `where` sets; their number.
    template <class Row>
    int rows(const std::function<void(Row&)>& where = {}, const std::function<void(Row&)>& visit = {}) {
        return count<Row>(where, [&](Row& row) {
            if (visit) visit(row);
            return true;
        });
    }
    // The levels of a surface as (level, triangles), in storage order.
    std::vector<std::pair<int, int>> levelsOf(IdType surfaceId) {
        std::vector<std::pair<int, int>> out;
        rows<TinSurfaceLodTable>([&](TinSurfaceLodTable& r) { r.TinSurface_Id.setCriterion(uint32_t(surfaceId)); },
                                 [&](TinSurfaceLodTable& r) {
                                     out.emplace_back(r.LevelOfDecimation.getInt(), r.NumberOfTriangles.getInt());
                                 });
        return out;
    }
};

} // namespace recdbext_test
