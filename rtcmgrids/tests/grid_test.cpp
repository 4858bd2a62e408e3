#include <gtest/gtest.h>

#include <cmath>

#include "rtcm_grid_transformer.h"
#include "rtcm_test_files.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

using namespace zul::cs::rtcm;
using namespace rtcmtest;
using zultest::W;

namespace {

class CGridTest : public ::testing::Test {
protected:
    void SetUp() override { folder = W(zultest::FreshDir()) + L"/"; }
    long Open(const std::vector<TPrjArea>& areas, const CZulString& title = L"Grid") {
        const long rc = WriteProjectionFile(folder + title + kProjectionExtension, title, areas);
        return rc != 0 ? rc : grid.OpenProjectionFile(title, folder);
    }
    CZulString folder;
    RTCMGridTransformer grid;
};

} // namespace

TEST_F(CGridTest, TransverseMercatorRunsBothWays) {
    // UTM zone 32 as a transverse Mercator; junk after the five parameters is not read.
    ASSERT_EQ(Open({{L"S_1_1", L"TMERC", TmercParameters(9, 0.9996, 0, 500000, 0)}}), 0);
    ASSERT_NE(grid.GetProjection(), nullptr);
    EXPECT_EQ(grid.GetProjection()->GetParameterCount(), 5);
    double a = 0.0, b = 9 * kDeg, c = 123.0;
    ASSERT_TRUE(grid.TransformGridCore(0, a, b, c));
    EXPECT_NEAR(a, 0.0, 1e-6);      // northing on the equator
    EXPECT_NEAR(b, 500000.0, 1e-6); // easting on the central meridian
    EXPECT_EQ(c, 123.0);
    double n = 50 * kDeg, e = 10 * kDeg, h = 0;
    ASSERT_TRUE(grid.TransformGridCore(0, n, e, h));
    EXPECT_GT(e, 500000.0);
    EXPECT_NEAR(n, 5540000, 10000);
    ASSERT_TRUE(grid.TransformGridCore(1, n, e, h));
    EXPECT_NEAR(n, 50 * kDeg, 1e-12);
    EXPECT_NEAR(e, 10 * kDeg, 1e-12);
    EXPECT_FALSE(grid.TransformGridCore(2, n, e, h));
}

TEST_F(CGridTest, EveryTypeRoundTrips) {
    struct Case {
        const wchar_t* type;
        std::vector<double> params;
        int count;
    };
    const Case cases[] = {
        {L"TMERC", TmercParameters(9, 1.0, 48, 100000, 200000), 5},
        {L"STER", TmercParameters(5.387638889, 0.9999079, 52.156160556, 155000, 463000), 5},
        {L"STER", TmercParameters(0, 0.994, 90, 2000000, 2000000), 5}, // polar
        {L"CASSINI", {10, 48, 1000, 2000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 4},
        {L"MERCATOR", {10, 0, 1000, 2000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 4},
    };
    int n = 0;
    for (const Case& c : cases) {
        const CZulString title = CZulString(L"T") + CZulString(std::to_wstring(n++).c_str());
        ASSERT_EQ(Open({{L"S_1_1", c.type, c.params}}, title), 0) << CZulString(c.type).GetString();
        EXPECT_EQ(grid.GetProjection()->GetParameterCount(), c.count);
        double a = 52 * kDeg, b = 8 * kDeg, h = 0;
        ASSERT_TRUE(grid.TransformGridCore(0, a, b, h)) << CZulString(c.type).GetString();
        ASSERT_TRUE(grid.TransformGridCore(1, a, b, h)) << CZulString(c.type).GetString();
        EXPECT_NEAR(a, 52 * kDeg, 1e-11) << CZulString(c.type).GetString();
        EXPECT_NEAR(b, 8 * kDeg, 1e-11) << CZulString(c.type).GetString();
    }
}

TEST_F(CGridTest, OnlyTheFirstAreaIsRead) {
    ASSERT_EQ(Open({{L"S_1_1", L"TMERC", TmercParameters(9, 0.9996, 0, 500000, 0)},
                    {L"S_2_2", L"TMERC", TmercParameters(3, 0.9996, 0, 500000, 0)}}),
              0);
    double a = 0.0, b = 9 * kDeg, c = 0;
    ASSERT_TRUE(grid.TransformGridCore(0, a, b, c));
    EXPECT_NEAR(b, 500000.0, 1e-6);
}

TEST_F(CGridTest, BadFilesAreRefusedAndKeepFailing) {
    std::vector<double> short15 = TmercParameters(9, 0.9996, 0, 500000, 0);
    short15.resize(15);
    struct Case {
        const char* what;
        TPrjArea area;
        long expected;
    };
    const Case cases[] = {
        {"120-byte parameters", {L"S_1_1", L"TMERC", short15}, RTCM_E_VALUE},
        {"unknown type", {L"S_1_1", L"OM", TmercParameters(9, 0.9996, 0, 500000, 0)}, RTCM_E_VALUE},
        {"empty type", {L"S_1_1", L"", TmercParameters(9, 0.9996, 0, 500000, 0)}, RTCM_E_VALUE},
    };
    int n = 0;
    for (const Case& c : cases) {
        const CZulString title = CZulString(L"Bad") + CZulString(std::to_wstring(n++).c_str());
        EXPECT_EQ(Open({c.area}, title), c.expected) << c.what;
        EXPECT_EQ(grid.GetLoadStatus(), c.expected) << c.what;
        double a = 1.0, b = 2.0, h = 3.0;
        EXPECT_FALSE(grid.TransformGridCore(1, a, b, h)) << c.what;
        EXPECT_EQ(a, 1.0);
        EXPECT_EQ(b, 2.0);
    }
    EXPECT_EQ(grid.OpenProjectionFile(L"None", folder), RTCM_E_DATUM_FILE);
}
