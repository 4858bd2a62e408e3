// A job end to end: created, an option set, closed, reopened with the option, reloaded after
// a rollback that changed rows.
#include <gtest/gtest.h>

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/JobProperties.h"
#include "jobstore/serializer/DezJobOptions.h"
#include "jobstore/styles/DezDbxStyles.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

namespace fs = std::filesystem;
using zul_text::CZulString;

namespace {
using zultest::W;
} // namespace

TEST(JobEndToEnd, CreateSetAnOptionCloseReopenAndReload) {
    const fs::path path = zultest::FreshDir() / "Road 12.vqr";
    DezJobValues20 status;
    {
        VeltraJob job;
        ASSERT_TRUE(job.open(W(path).c_str()));
        CDezDbxProperties* props = job.getProperties();
        ASSERT_NE(props, nullptr);
        status = props->getOptions().values20;
        status.i32_164 = 4711;
        status.f64_161 = 12.5;
        ASSERT_TRUE(props->setSurveyStatus(status));
        ASSERT_NE(job.getOptionsSnapshot(), nullptr);
        EXPECT_NE(job.getOptionsSnapshot()->values20, status) << "the snapshot is the state of the open";
        EXPECT_EQ(job.close(), 0);
    }
    VeltraJob job;
    ASSERT_TRUE(job.checkVersionAndUpgrade(W(path).c_str(), false, true));
    CDezDbxProperties* props = job.getProperties();
    ASSERT_NE(props, nullptr);
    EXPECT_EQ(props->getOptions().values20, status);
    ASSERT_NE(job.getOptionsSnapshot(), nullptr);
    EXPECT_EQ(job.getOptionsSnapshot()->values20, status);

    // A rollback that changed rows makes the job reload; one that changed none does not.
    ASSERT_TRUE(job.getConnection()->execute_query(L"CREATE TABLE scratch(x)"));
    ASSERT_TRUE(job.beginTransaction());
    ASSERT_TRUE(job.rollbackTransaction());
    EXPECT_FALSE(job.isReloadPending());
    ASSERT_TRUE(job.beginTransaction());
    ASSERT_TRUE(job.getConnection()->execute_query(L"INSERT INTO scratch VALUES (1)"));
    ASSERT_TRUE(job.rollbackTransaction());
    EXPECT_TRUE(job.isReloadPending());
    props = job.getProperties(); // the next use reloads
    EXPECT_EQ(job.getReloadCount(), 1);
    EXPECT_EQ(props->getOptions().values20, status) << "the reloaded options are the stored ones";
    job.close();
}

TEST(JobEndToEnd, AStyleTheOptionsNameIsAddedToTheStylesDatabase) {
    const fs::path path = zultest::FreshDir() / "s.vqr";
    const CZulString name = L"Rover of the north site";
    {
        VeltraJob job;
        ASSERT_TRUE(job.open(W(path).c_str()));
        VezSurveyStylePara style = job.getProperties()->getOptions().gnss;
        style.name = name;
        ASSERT_TRUE(job.getProperties()->setVezStylePara(style));
        job.close();
    }
    CDezDbxStyles* styles = CDezDbxStyles::instance();
    ASSERT_TRUE(styles && styles->isOpen);
    ASSERT_FALSE(styles->styleExists(name.c_str(), STYLE_GNSS));
    VeltraJob job;
    ASSERT_TRUE(job.checkVersionAndUpgrade(W(path).c_str(), false, true));
    EXPECT_TRUE(styles->styleExists(name.c_str(), STYLE_GNSS));
    job.close();
}

TEST(JobEndToEnd, PointNamesGoThroughTheJobsOptions) {
    VeltraJob closed;
    {
        zul_trace::CLogCapture log;
        EXPECT_FALSE(closed.addPointName(0, L"P1"));
        bool known = true;
        CZulString out = L"x";
        EXPECT_EQ(closed.proposePointName(out, 0, known, L""), CZulString());
        EXPECT_EQ(log.Count(L"ASSERTION FAILED: JobOptionsAccess"), 2u);
    }
    VeltraJob job;
    ASSERT_TRUE(job.open(W(zultest::FreshDir() / "n.vqr").c_str()));
    ASSERT_TRUE(job.addPointName(0, L"P100"));
    bool known = false;
    CZulString viaJob, viaOptions;
    job.proposePointName(viaJob, 0, known, L"");
    bool known2 = false;
    job.getProperties()->getPointName(0, viaOptions, known2, L"");
    EXPECT_FALSE(viaJob.IsEmpty());
    EXPECT_EQ(viaJob, viaOptions);
    job.close();
}
