// The open job of the process on a fresh job file in fresh base folders, closed after each test.
#pragma once

#include "jobstore/VeltraJob.h"
#include "jobstore/core/JobDatasets.h"
#include "jobstore/points/PointCursors.h"
#include "jx_test_env.h"

class OpenJobTest : public FreshFoldersTest {
protected:
    void SetUp() override {
        FreshFoldersTest::SetUp();
        job = VeltraJob::instance();
        ASSERT_NE(job, nullptr);
        jobPath = zultest::W(root / "Exchange.vqr");
        ASSERT_TRUE(job->open(jobPath.c_str()));
    }
    void TearDown() override {
        if (job && job->isOpen()) job->close();
    }
    // A point of the name at the coordinates in the job's default system.
    void addPoint(const wchar_t* name, double n = 1000.0, double e = 2000.0, double h = 10.0) {
        CDbx_SkName_PointSf_rwdc cursor(job);
        TCoords coords;
        coords.c[0] = n;
        coords.c[1] = e;
        coords.c[2] = h;
        ASSERT_TRUE(cursor.AddNamedPoint(name, coords, job->getDatasets()->getDefaultSystemId(), 16, L"", 0))
            << std::string(name, name + wcslen(name));
    }
    bool hasPoint(const wchar_t* name) {
        CDbx_SkName_PointSf_rwdc cursor(job);
        return cursor.Seek(name, 0);
    }

    VeltraJob* job = nullptr;
    zul_text::CZulString jobPath;
};
