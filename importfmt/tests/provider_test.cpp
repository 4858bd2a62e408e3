// The reader plug-in in a whole windowless import into the open job, as the framework loads
// it by name from the program folder.
#include <gtest/gtest.h>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "corekit/zul_folders.h"
#include "jobexchange/jobexchangefuncs.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/points/PointCursors.h"
#include "xchglib/ieDefinitions/IEFormatsData.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

namespace {

using zul_text::CZulString;

const wchar_t kNezFormat[] = L"{A886881B-14A9-41b2-968F-700B034761C4}";

class ReaderWithProvider : public ::testing::Test {
protected:
    void SetUp() override {
        root = zultest::FreshDir();
        zultest::PointBaseFoldersAt(root);
        CIEFormatsData::ReleaseInstance();
        CZulString folder;
        zul_util::CreateDirectory(GetJobsFolder(folder));
        jobPath = folder + L"/Field.vqr";
        VeltraJob* job = VeltraJob::instance();
        ASSERT_TRUE(job->open(jobPath.c_str()));
    }
    void TearDown() override {
        if (VeltraJob* job = VeltraJob::existingInstance(); job && job->isOpen()) job->close();
        CIEFormatsData::ReleaseInstance();
    }
    CZulString WriteFile(const std::string& text) {
        zultest::WriteFileBytes(root / "points.csv", text);
        return zultest::W(root / "points.csv");
    }
    EIEResultCode Import(const CZulString& file, EIEResult& runResult) {
        CZulString error;
        testing::internal::CaptureStdout();
        const EIEResultCode code = IEFileWithoutInitialSelection(error, jobPath, file, kNezFormat, IE_OP_IMPORT, false,
                                                                 3, false, nullptr, false, &runResult);
        testing::internal::GetCapturedStdout();
        return code;
    }
    int PointCount() { return VeltraJob::instance()->getConnection()->countRowsInTable(L"tblSoPoints", nullptr); }
    bool FindPoint(const wchar_t* name, TCoords& coords) {
        CDbx_SkName_PointSf_rwdc cursor(VeltraJob::instance());
        if (!cursor.Seek(name, 0)) return false;
        int dataset = 0;
        cursor.GetRowCoords(coords, dataset);
        return true;
    }

    std::filesystem::path root;
    CZulString jobPath;
};

TEST_F(ReaderWithProvider, ANezFileBecomesAJobPoint) {
    EIEResult runResult = IE_ERROR_UNDEFINED;
    zul_trace::CLogCapture log;
    Import(WriteFile("P1,100,200,5\r\n"), runResult);
    ASSERT_EQ(PointCount(), 1);
    TCoords coords;
    ASSERT_TRUE(FindPoint(L"P1", coords));
    EXPECT_DOUBLE_EQ(coords.c[0], 100.0);
    EXPECT_DOUBLE_EQ(coords.c[1], 200.0);
    EXPECT_DOUBLE_EQ(coords.c[2], 5.0);
    // The windowless import also asks for lines and areas; a file without any imports whole.
    EXPECT_EQ(log.Count(L"SUBSYSTEM NOT BUILT"), 0u);
    EXPECT_EQ(runResult, IE_SUCCESS);
}

TEST_F(ReaderWithProvider, NothingOfAFailedFileReachesTheJob) {
    for (const char* text : {"P1,100,200,5\r\nP2,abc,200,5\r\n", "P1,100\r\nP2,1\r\n", ""}) {
        EIEResult runResult = IE_SUCCESS;
        Import(WriteFile(text), runResult);
        EXPECT_LT(runResult, 0) << text;
        EXPECT_EQ(PointCount(), 0) << text;
    }
}

} // namespace
