// A job end to end: created, an option set, closed, reopened with the option, reloaded after
// a rollback that changed rows.
#include <gtest/gtest.h>

#include "jobstore/VeltraJob.h"
#include "jobstore/core/JobProperties.h"
#include "jobstore/serializer/DezJobOptions.h"
#include "jobstore/styles/DezDbxStyles.h"
#include "zultest/zultest.h"

namespace fs = std::filesystem;
using zul_text::CZulString;

namespace {
CZulString W(const fs::path& p) { return CZulString(p.wstring().c_str()); }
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
    props = job.getProperties();  // the next use reloads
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
