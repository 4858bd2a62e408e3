#include <memory>

#include "baseutil/zul_paths.h"
#include "jobexchange/EsriToTTProjData.h"
#include "jx_test_env.h"

namespace {

using zul_ie_cs_utils::CEsriToTTProjData;
using zul_ie_cs_utils::TProjData;
using zul_text::CZulString;

TEST(EsriProjections, DatumsAndTheirEllipsoids) {
    CEsriToTTProjData info;
    EXPECT_TRUE(info.isValidDatum(L"ETRS89"));
    EXPECT_FALSE(info.isValidDatum(L"No such datum"));
    CZulString ellipsoid = L"unchanged";
    double a = -1.0, b = -2.0;
    ASSERT_TRUE(info.getEllForDatum(L"ETRS89", ellipsoid, a, b));
    EXPECT_EQ(ellipsoid, L"GRS80");
    EXPECT_DOUBLE_EQ(a, 6378137.0);
    EXPECT_NEAR(b, 298.257222101, 1e-9);
    ellipsoid = L"unchanged";
    a = -1.0;
    b = -2.0;
    EXPECT_FALSE(info.getEllForDatum(L"No such datum", ellipsoid, a, b));
    EXPECT_EQ(ellipsoid, L"unchanged");
    EXPECT_EQ(a, -1.0);
    EXPECT_EQ(b, -2.0);
}

TEST(EsriProjections, GridsAreFoundWithoutRegardToCase) {
    CEsriToTTProjData info;
    EXPECT_TRUE(info.isValidGrid(L"ETRS89", L"gk3"));
    EXPECT_FALSE(info.isValidGrid(L"ETRS89", L"No grid"));
    EXPECT_FALSE(info.isValidGrid(L"No such datum", L"GK3"));
}

TEST(EsriProjections, ProjectionParametersInDefinitionOrder) {
    CEsriToTTProjData info;
    TProjData data;
    ASSERT_TRUE(info.ExtractProjData(L"GK4", data));
    EXPECT_EQ(data.projectionType, L"tmerc");
    ASSERT_EQ(data.paramCount, 5);
    const double values[] = {0.0, 12.0, 1.0, 4500000.0, 0.0};
    const unsigned char kinds[] = {CEsriToTTProjData::PK_LATITUDE_OF_ORIGIN, CEsriToTTProjData::PK_CENTRAL_MERIDIAN,
                                   CEsriToTTProjData::PK_SCALE_FACTOR, CEsriToTTProjData::PK_FALSE_EASTING,
                                   CEsriToTTProjData::PK_FALSE_NORTHING};
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(data.params[i], values[i]) << i;
        EXPECT_EQ(data.paramKinds[i], kinds[i]) << i;
    }
    TProjData utm;
    ASSERT_TRUE(info.ExtractProjData(L"UTM33S", utm));
    EXPECT_EQ(utm.projectionType, L"utm");
    ASSERT_EQ(utm.paramCount, 1); // the zone; "+south" is a switch, not a number
    EXPECT_EQ(utm.params[0], 33.0);
    TProjData none;
    EXPECT_FALSE(info.ExtractProjData(L"No grid", none));
    EXPECT_EQ(none.paramCount, 0);
}

TEST(EsriProjections, FoldersAndCopies) {
    CEsriToTTProjData info;
    EXPECT_EQ(info.GetGeoDir(), zul_util::GetExeDir() + L"/geo");
    EXPECT_EQ(info.GetArcPadPrjDir(), info.GetGeoDir() + L"/ArcPadPrj");
    std::unique_ptr<zul_ie_cs_utils::ITTProjectionsInfo> copy(info.clone());
    ASSERT_NE(dynamic_cast<CEsriToTTProjData*>(copy.get()), nullptr);
    EXPECT_TRUE(copy->isValidDatum(L"WGS84"));
}

} // namespace
