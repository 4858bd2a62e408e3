#include "baseutil/zul_paths.h"
#include "jobexchange/IETemporalJob.h"
#include "jobstore/serializer/DezJobOptions.h"
#include "jx_fake_formats.h"
#include "jx_test_env.h"
#include "xchglib/ieObjects/IEData.h"
#include "jobstore/VeltraJob.h"

namespace {

using zul_text::CZulString;

TEST(SetJobOpts, KindsMapAndTheGeoidComesEvenWithoutADatum) {
    const std::pair<int, int> kinds[] = {{0, 3}, {1, 0}, {2, 4}, {3, 5}, {4, 1}, {7, 1}};
    for (const auto& [infoKind, jobKind] : kinds) {
        TIECoordSystemInfo info;
        info.type = infoKind;
        info.datumName = L"WGS84";
        info.projectionName = L"UTM32N";
        DezJobOptions options;
        EXPECT_TRUE(IESetJobOpts(info, options));
        EXPECT_EQ(options.coordDisplay.coordinateType, jobKind) << infoKind;
        EXPECT_EQ(options.coordSystem.datumName, L"WGS84");
        EXPECT_EQ(options.coordSystem.projectionName, L"UTM32N");
        EXPECT_FALSE(options.geoid.useGeoid);
    }
    TIECoordSystemInfo geoidOnly;
    geoidOnly.geoidName = L"EGM96";
    geoidOnly.geoidFile = L"egm96.ggf";
    DezJobOptions options;
    options.coordSystem.datumName = L"Kept";
    options.coordDisplay.coordinateType = 4;
    EXPECT_FALSE(IESetJobOpts(geoidOnly, options));
    EXPECT_EQ(options.geoid.geoidName, L"EGM96");
    EXPECT_EQ(options.geoid.geoidFile, L"egm96.ggf");
    EXPECT_TRUE(options.geoid.useGeoid);
    EXPECT_EQ(options.coordSystem.datumName, L"Kept");
    EXPECT_EQ(options.coordDisplay.coordinateType, 4);
}

class TemporalJobTest : public FreshFoldersTest {
protected:
    static void SetUpTestSuite() { jxfake::RegisterPointLinesFormat(); }
    void TearDown() override {
        if (VeltraJob* job = VeltraJob::existingInstance(); job && job->isOpen()) job->close();
    }
};

// A job the user keeps outside the temporary folder is never deleted for a temporary one.
TEST_F(TemporalJobTest, AnExistingJobIsReplacedOnlyInTheTemporaryFolder) {
    const CZulString kept = zultest::W(root / "Kept.vqr");
    zultest::WriteFileBytes(root / "Kept.vqr", "user data");
    CZulString error;
    EXPECT_FALSE(IECreateTemporalJob(kept, L"/tmp/none.pts", jxfake::kPointLinesFormat, error));
    EXPECT_EQ(error, L"Failed to create temporal Veltra Field job!");
    EXPECT_EQ(zultest::ReadFileBytes(root / "Kept.vqr"), "user data");

    const CZulString folder = zul_util::CreateTempFolder();
    ASSERT_FALSE(folder.IsEmpty());
    const CZulString temporary = folder + L"Wizard.vqr";
    zultest::WriteFileBytes(temporary.c_str(), "old temporary job");
    error.Empty();
    EXPECT_TRUE(IECreateTemporalJob(temporary, L"/tmp/none.pts", jxfake::kPointLinesFormat, error)) << std::wstring(error.c_str());
    EXPECT_TRUE(error.IsEmpty());
    EXPECT_NE(zultest::ReadFileBytes(temporary.c_str()), "old temporary job");
    EXPECT_FALSE(VeltraJob::instance()->isOpen());
    zul_util::RemoveDirectory(folder);
}

TEST_F(TemporalJobTest, MissingReaderIsReported) {
    CZulString error;
    EXPECT_FALSE(IECreateTemporalJob(zultest::W(root / "New.vqr"), L"/tmp/a.xyz",
                                     L"{00000000-0000-0000-0000-000000000009}", error));
    EXPECT_EQ(error, L"The import library can't be found!");
    EXPECT_FALSE(zul_util::FileExists(zultest::W(root / "New.vqr")));
}

} // namespace
