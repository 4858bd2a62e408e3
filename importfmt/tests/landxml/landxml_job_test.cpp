// A LandXML file through the windowless import into the open job, with the plug-in loaded by
// name from the program folder as the framework does.
#include <gtest/gtest.h>

#include "importfmt_job_fixture.h"

#include "baseutil/zul_paths.h"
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

const wchar_t kLandXmlFormat[] = L"{11246CDA-812F-45dc-81D4-35173C9A9FE8}";

class LandXmlIntoJob : public ImportIntoOpenJob {
protected:
    EIEResult Import(const std::string& text) {
        EIEResult runResult = IE_ERROR_UNDEFINED;
        ImportFile(WriteInputFile("design.xml", text), kLandXmlFormat, runResult);
        return runResult;
    }
};

TEST_F(LandXmlIntoJob, CgPointsBecomeJobPointsInMetres) {
    Import("<?xml version=\"1.0\"?><LandXML><Units><Imperial linearUnit=\"foot\"/></Units>"
           "<CgPoints><CgPoint name=\"P1\">1000.0 2000.0 50.0</CgPoint><CgPoint name=\"P2\">1 2 3</CgPoint>"
           "</CgPoints></LandXML>");
    ASSERT_EQ(PointCount(), 2);
    CDbx_SkName_PointSf_rwdc cursor(VeltraJob::instance());
    ASSERT_TRUE(cursor.Seek(L"P1", 0));
    TCoords coords;
    int dataset = 0;
    cursor.GetRowCoords(coords, dataset);
    EXPECT_NEAR(coords.c[0], 304.8, 1e-9);
    EXPECT_NEAR(coords.c[1], 609.6, 1e-9);
    EXPECT_NEAR(coords.c[2], 15.24, 1e-9);
}

TEST_F(LandXmlIntoJob, NothingOfAMalformedFileReachesTheJob) {
    EXPECT_EQ(Import("<LandXML><CgPoints><CgPoint name=\"P1\">1 2 3</CgPoint></CgPoints>"),
              IE_ERROR_INCORRECT_FILE_FORMAT);
    EXPECT_EQ(PointCount(), 0);
}

} // namespace
