// Whole runs without windows: a named job, a file read by the fake reader plug-in, the
// provider and the console status.
#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "jobexchange/IEUserInterface.h"
#include "jobexchange/jobexchangefuncs.h"
#include "jx_fake_formats.h"
#include "jx_job_env.h"

namespace {

using zul_text::CZulString;

class WindowlessRunTest : public FreshFoldersTest {
protected:
    static void SetUpTestSuite() { jxfake::RegisterPointLinesFormat(); }
    void SetUp() override {
        FreshFoldersTest::SetUp();
        CZulString folder;
        zul_util::CreateDirectory(GetJobsFolder(folder));
        jobPath = folder + L"/Field.vqr";
        VeltraJob* job = VeltraJob::instance();
        ASSERT_TRUE(job->open(jobPath.c_str()));
        CDbx_SkName_PointSf_rwdc cursor(job);
        TCoords coords;
        ASSERT_TRUE(cursor.AddNamedPoint(L"100", coords, job->getDatasets()->getCurrentDataset()->id, 16, L"", 0));
        job->close();
    }
    void TearDown() override {
        if (VeltraJob* job = VeltraJob::existingInstance(); job && job->isOpen()) job->close();
    }
    CZulString writeFile(const char* name, const std::string& text) {
        zultest::WriteFileBytes(root / name, text);
        return zultest::W(root / name);
    }
    static bool JobHasPoint(const wchar_t* name) {
        CDbx_SkName_PointSf_rwdc cursor(VeltraJob::instance());
        return cursor.Seek(name, 0);
    }

    CZulString jobPath;
};

TEST_F(WindowlessRunTest, ImportRunsOnTheCallersThreadAndGivesItsResult) {
    const CZulString file = writeFile("points.txt", "100,1,2,3\nA,4,5,6\n");
    CZulString error;
    EIEResult runResult = IE_SUCCESS;
    zul_trace::CLogCapture log;
    testing::internal::CaptureStdout();
    const EIEResultCode code = IEFileWithoutInitialSelection(error, L"Field", file, jxfake::kPointLinesFormat, IE_OP_IMPORT,
                                                             false, 3, false, nullptr, false, &runResult);
    const std::string console = testing::internal::GetCapturedStdout();
    // The run asks for lines and areas too, whose import is not built yet: the points are
    // in, and the run's real result says that not everything could be done.
    EXPECT_EQ(log.Count(L"SUBSYSTEM NOT BUILT: line and area import"), 1u);
    EXPECT_EQ(runResult, IE_ERROR_UNDEFINED);
    EXPECT_EQ(code, IE_RC_RUN_FAILED);
    EXPECT_EQ(error, L"An error is undefined.");
    // The job stays open; the duplicate took the first free number.
    ASSERT_TRUE(VeltraJob::instance()->isOpen());
    EXPECT_TRUE(JobHasPoint(L"A"));
    EXPECT_TRUE(JobHasPoint(L"1"));
    EXPECT_NE(console.find("[Initialization]"), std::string::npos);
}

TEST_F(WindowlessRunTest, AFailedRunIsReportedAsAFailure) {
    CZulString error;
    EIEResult runResult = IE_SUCCESS;
    IEStatusNoUI status;
    const EIEResultCode code =
        IEFileWithoutInitialSelection(error, jobPath, zultest::W(root / "missing.txt"), jxfake::kPointLinesFormat,
                                      IE_OP_IMPORT, false, 3, false, &status, false, &runResult);
    EXPECT_EQ(code, IE_RC_RUN_FAILED);
    EXPECT_EQ(runResult, IE_ERROR_CANNOT_OPEN_FILE);
    EXPECT_EQ(status.getResult(), IE_ERROR_CANNOT_OPEN_FILE);
    EXPECT_EQ(error, L"Import Error: Can't open file.");
}

TEST_F(WindowlessRunTest, ExplicitTwinClosesAndDropsTheOpenJob) {
    const CZulString file = writeFile("points.txt", "B,4,5,6\n");
    CZulString error;
    testing::internal::CaptureStdout();
    IEFileWithoutInitialSelectionExplicitLoading(error, L"Field", file, jxfake::kPointLinesFormat, IE_OP_IMPORT, false, 3,
                                                 false, false);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(VeltraJob::existingInstance(), nullptr);
    VeltraJob* job = VeltraJob::instance();
    ASSERT_TRUE(job->checkVersionAndUpgrade(jobPath.c_str(), false, true));
    EXPECT_TRUE(JobHasPoint(L"B"));
}

} // namespace
