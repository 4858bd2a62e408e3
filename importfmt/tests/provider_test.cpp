// The reader plug-in in a whole windowless import into the open job, as the framework loads
// it by name from the program folder.
#include <gtest/gtest.h>

#include "importfmt_job_fixture.h"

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

class ReaderWithProvider : public ImportIntoOpenJob {
protected:
    CZulString WriteFile(const std::string& text) { return WriteInputFile("points.csv", text); }
    EIEResultCode Import(const CZulString& file, EIEResult& runResult) { return ImportFile(file, kNezFormat, runResult); }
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
