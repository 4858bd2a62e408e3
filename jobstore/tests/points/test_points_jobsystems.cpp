// The job's list of coordinate systems: the ground scale, values of the datum and of the
// shared context, and checks by id.
#include <gtest/gtest.h>

#include <cmath>

#include "baseutil/zul_trace.h"
#include "jobstore/core/JoxCsx.h"

namespace {
zul::csx::TGroundParams Ground(int flags, double scale, double projectionScale, double firstValue, double height) {
    zul::csx::TGroundParams g;
    g.flags = flags;
    g.scaleFactor = scale;
    g.projectionScale = projectionScale;
    g.values[0] = firstValue;
    g.values[3] = height;
    g.enabled = 1;
    return g;
}
} // namespace

TEST(JobSystems, GroundScaleOfEachFormOfTheGroundRecord) {
    struct Case {
        zul::csx::TGroundParams ground;
        double factor;
    } cases[] = {
        {Ground(6, 1.0, 0.9996, 0.0, 637.1), (1.0 + 637.1 / 6371000.0) / 0.9996},
        {Ground(2, 1.0, 0.9996, 0.0, 637.1), 1.0 + 637.1 / 6371000.0},
        {Ground(6, 1.0, 0.001, 0.0, 637.1), 1.0 + 637.1 / 6371000.0}, // a projection scale below 0.01 is ignored
        {Ground(0, 7.0, 0.5, 637.1, 0.0), 1.0 + 637.1 / 6371000.0},   // the older form: height first
        {Ground(1, 1.5, 1.0, 0.0, 637.1), 1.5},
        {Ground(4, 1.5, 0.9996, 0.0, 637.1), 1.0},
    };
    for (const Case& c : cases) {
        Jox::CCsx list;
        EXPECT_EQ(list.GetGroundScaleFactor(), 1.0) << "no ground record";
        ASSERT_TRUE(list.setGridDefinition(L"WGS84", L"UTM32N", &c.ground));
        EXPECT_NEAR(list.GetGroundScaleFactor(), c.factor, 1e-15) << c.ground.flags;
        EXPECT_NEAR(list.ApplyGroundScale(100.0), 100.0 * c.factor, 1e-12) << c.ground.flags;
        EXPECT_NEAR(list.RemoveGroundScale(list.ApplyGroundScale(100.0)), 100.0, 1e-12) << c.ground.flags;
    }
    zul::csx::TGroundParams disabled = Ground(1, 1.5, 1.0, 0.0, 0.0);
    disabled.enabled = 0;
    Jox::CCsx list;
    ASSERT_TRUE(list.setGridDefinition(L"WGS84", L"UTM32N", &disabled));
    EXPECT_EQ(list.ApplyGroundScale(100.0), 100.0);

    const zul::csx::TGroundParams zero = Ground(1, 0.0, 1.0, 0.0, 0.0);
    ASSERT_TRUE(list.setGridDefinition(L"WGS84", L"UTM32N", &zero));
    zul_trace::CLogCapture log;
    EXPECT_TRUE(std::isinf(list.RemoveGroundScale(1.0)));
    EXPECT_EQ(log.Count(L"JoxCsx"), 1u);
}

TEST(JobSystems, DatumValuesContextValuesAndChecksById) {
    Jox::CCsx list;
    double a = 0.0, invf = 0.0;
    ASSERT_TRUE(list.GetDatumValues(a, invf)) << "no datum named: the default system's";
    EXPECT_EQ(a, 6378137.0);
    EXPECT_NEAR(invf, 298.257223563, 1e-9);
    Jox::CCsx::GetDefaultSystemValues(a, invf);
    EXPECT_EQ(a, 6378137.0);

    Jox::CCsxEntry* wgs84 = list.GetWgs84System();
    ASSERT_NE(wgs84, nullptr);
    EXPECT_TRUE(wgs84->cs->IsGeographic());
    EXPECT_TRUE(list.CheckSystemById(wgs84->id, 0));
    EXPECT_FALSE(list.CheckSystemById(wgs84->id + 100, 0));

    TCoords at;
    double value = -1.0;
    EXPECT_FALSE(list.GetContextValueAt(value, at, *wgs84->cs)) << "no geoid in the context";
    EXPECT_FALSE(list.GetContextValueAtId(value, at, wgs84->id + 100));
}
