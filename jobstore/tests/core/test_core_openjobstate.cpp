// A successful initialisation resets the common services' id pair of the open job and
// publishes the job's units to them.
#include <gtest/gtest.h>

#include "corekit/zul_openjob.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/JobProperties.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

TEST(OpenJobState, InitialisationResetsTheIdPairAndPublishesTheUnits) {
    const auto path = zultest::FreshDir() / "Units.vqr";
    SetOpenJobIdPair(3, 4);
    SetCurrentUnits(6);
    {
        VeltraJob job;
        ASSERT_TRUE(job.open(zultest::W(path).c_str()));
        int a = -1, b = -1;
        EXPECT_FALSE(GetOpenJobIdPair(a, b));
        EXPECT_EQ(a, 0);
        EXPECT_EQ(b, 0);
        EXPECT_EQ(GetCurrentUnits(), 0) << "a new job is metric";
        IntBlock15 units = job.getProperties()->getOptions().units;
        units.distanceUnit = 2;
        ASSERT_TRUE(job.getProperties()->setUnits(units));
        EXPECT_EQ(job.close(), 0);
    }
    SetOpenJobIdPair(7, 8);
    VeltraJob job;
    ASSERT_TRUE(job.checkVersionAndUpgrade(zultest::W(path).c_str(), false, true));
    int a = -1, b = -1;
    EXPECT_FALSE(GetOpenJobIdPair(a, b));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(GetCurrentUnits(), 2) << "the reopened job's distance unit";
    EXPECT_EQ(job.close(), 0);
}
