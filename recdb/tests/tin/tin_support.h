// A job with one coordinate system, TINs given as plain arrays, and row counts.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "../job/job_support.h"
#include "recdb/coordsys/coord_sys_definitions.h"
#include "recdb/tin/tin_surfaces.h"

namespace recdb_test {

using namespace zul::dbsdk;

struct TinArrays {
    std::vector<double> points;
    std::vector<int32_t> triangles;
    std::vector<int32_t> lines;
    int32_t point(double n, double e, double z = 0) {
        points.insert(points.end(), {n, e, z});
        return int32_t(points.size() / 3 - 1);
    }
    void triangle(int32_t a, int32_t b, int32_t c) { triangles.insert(triangles.end(), {a, b, c}); }
    void line(int32_t a, int32_t b) { lines.insert(lines.end(), {a, b}); }
    TinDataArrays data() const {
        return TinDataArrays(uint32_t(points.size() / 3), points.data(), uint32_t(triangles.size() / 3),
                             triangles.data(), uint32_t(lines.size() / 2), lines.data());
    }
};

class TinTest : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        job = createFile();
        job->open();
        cs = job->getCoordSys()->getCoordinateSystems()->create();
        surfaces = job->getTinSurfaces();
    }
    void TearDown() override {
        cs.reset();
        job.reset();
        JobTest::TearDown();
    }
    SqliteDatabase* db() { return job->getDatabase(); }
    Pointer<TinSurface> add(const TinArrays& tin, const wchar_t* name = L"S") {
        static const double noPoint[3] = {};
        static const int32_t noIndex[3] = {};
        return surfaces->add(name, ObjectRef(cs.get()), uint32_t(tin.points.size() / 3),
                             tin.points.empty() ? noPoint : tin.points.data(), uint32_t(tin.triangles.size() / 3),
                             tin.triangles.empty() ? noIndex : tin.triangles.data(), uint32_t(tin.lines.size() / 2),
                             tin.lines.empty() ? nullptr : tin.lines.data());
    }
    // Rows of the table that pass the filter; criteria are set by `where`.
    template <class Row>
    int count(const std::function<void(Row&)>& where = {}, const std::function<bool(Row&)>& keep = {}) {
        Row row;
        if (where) where(row);
        db()->selectWhere(row);
        int n = 0;
        for (; !row.eof(); row.next()) n += !keep || keep(row);
        return n;
    }

    Pointer<Job> job;
    Pointer<CoordinateSystem> cs;
    TinSurfaces* surfaces = nullptr;
};


} // namespace recdb_test
