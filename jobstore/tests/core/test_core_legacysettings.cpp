// A new job takes the resection settings of the older program's settings file once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "corekit/zul_folders.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/JobProperties.h"
#include "jobstore/serializer/DezJobOptions.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

namespace fs = std::filesystem;

namespace {
fs::path LegacyFile() {
    zul_text::CZulString folder;
    GetFieldSettingsFolder(folder);
    return fs::path(std::wstring(folder.c_str())) / "VELTRA_Terra.ini";
}

// The settings file for the length of one case; none when the text is null.
struct LegacyFileScope {
    explicit LegacyFileScope(const char* text) {
        fs::remove(LegacyFile());
        if (text) std::ofstream(LegacyFile()) << text;
    }
    ~LegacyFileScope() { fs::remove(LegacyFile()); }
};

struct Resection {
    bool estimate, useComputed;
    int mode, basicVert;
    bool defaultAccuracies;
    double distance, ppm, horizontal, vertical;
};

void ExpectResection(const ToleranceBlock& got, const Resection& want, const char* what) {
    EXPECT_EQ(got.b_4146, want.estimate) << what;
    EXPECT_EQ(got.b_4149, want.useComputed) << what;
    EXPECT_EQ(got.e_4148, want.mode) << what;
    EXPECT_EQ(got.e_4151, want.basicVert) << what;
    EXPECT_EQ(got.b_4150, want.defaultAccuracies) << what;
    EXPECT_EQ(got.f64_4144, want.distance) << what;
    EXPECT_EQ(got.f64_4145, want.ppm) << what;
    EXPECT_EQ(got.f64_4147, want.horizontal) << what;
    EXPECT_EQ(got.f64_4152, want.vertical) << what;
}
} // namespace

TEST(LegacySettings, ANewJobTakesTheResectionSettingsOnce) {
    const Resection defaults{true, false, 1, 0, true, 0.003, 3.0, 5.0, 10.0};
    struct Case {
        const char* what;
        const char* file; // null: no file
        Resection want;
    } cases[] = {
        {"no file", nullptr, defaults},
        {"only the distance error", "[Settings]\nDistanceError=0.004\n", {true, false, 1, 0, true, 0.004, 3.0, 5.0, 10.0}},
        {"2D whatever the method", "[Settings]\n3DResect=no\n3DResectMethod=true\n", {true, false, 0, 0, true, 0.003, 3.0, 5.0, 10.0}},
        {"the second 3D method", "[Settings]\n3DResectMethod=0\n", {true, false, 2, 0, true, 0.003, 3.0, 5.0, 10.0}},
        {"every key",
         "[Settings]\nEstimateScale=false\nUseCalculatedScale=yes\n3DResect=1\n3DResectMethod=true\nBasicResectVert=2\n"
         "UseDefaultMeasurmentAccuracies=no\nDistanceError=0.002\nDistancePPM=2.5\nHorizontalError=1.5\n"
         "VerticalError=3\n",
         {false, true, 1, 2, false, 0.002, 2.5, 1.5, 3.0}},
        {"unreadable values keep the defaults",
         "[Settings]\nEstimateScale=True\nBasicResectVert=two\nDistanceError=0,004\nDistancePPM=nan\n3DResect=off\n",
         defaults},
        {"another section", "[Other]\nDistanceError=0.009\n3DResect=no\n", defaults},
    };
    for (const auto& c : cases) {
        LegacyFileScope file(c.file);
        const fs::path path = zultest::FreshDir() / "legacy.vqr";
        {
            VeltraJob job;
            ASSERT_TRUE(job.open(zultest::W(path).c_str())) << c.what;
            const ToleranceBlock& got = job.getProperties()->getOptions().head.toleranceBlock;
            ExpectResection(got, c.want, c.what);
            EXPECT_FALSE(got.b_4153) << c.what;
            job.close();
        }
        // Stored with the job; a changed file is not taken again.
        std::ofstream(LegacyFile()) << "[Settings]\nDistanceError=0.5\n3DResect=no\n";
        VeltraJob again;
        ASSERT_TRUE(again.checkVersionAndUpgrade(zultest::W(path).c_str(), false, true)) << c.what;
        const ToleranceBlock& stored = again.getProperties()->getOptions().head.toleranceBlock;
        ExpectResection(stored, c.want, c.what);
        EXPECT_FALSE(stored.b_4153) << c.what;
        again.close();
    }
}
