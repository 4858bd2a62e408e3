#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <filesystem>
#include <thread>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "geodesy/geodesy.h"
#include "zultest/zultest.h"

namespace fs = std::filesystem;
using namespace zul::geodesy;

namespace {

const char* const kWgs = "+proj=longlat +datum=WGS84 +no_defs +type=crs";
const char* const kUtm32 = "+proj=utm +zone=32 +datum=WGS84 +units=m +no_defs +type=crs";

// PROJ's own answer for EPSG:4326 -> EPSG:32632, in a context of the test's own.
void ProjUtm32(double lon, double lat, double& e, double& n) {
    PJ_CONTEXT* ctx = proj_context_create();
    proj_context_set_enable_network(ctx, 0);
    PJ* raw = proj_create_crs_to_crs(ctx, "EPSG:4326", "EPSG:32632", nullptr);
    PJ* op = proj_normalize_for_visualization(ctx, raw);
    PJ_COORD r = proj_trans(op, PJ_FWD, proj_coord(lon, lat, 0, 0));
    e = r.xy.x;
    n = r.xy.y;
    proj_destroy(op);
    proj_destroy(raw);
    proj_context_destroy(ctx);
}

} // namespace

// Runs a check on a new thread: its own PROJ context and an empty cache.
template <class F>
void OnFreshThread(F check) {
    std::thread t(check);
    t.join();
}

TEST(Geodesy, TransformMatchesProjAndIsCachedPerPair) {
    OnFreshThread([] {
        const size_t before = CachedTransformCount();
        EXPECT_EQ(before, 0u);
        double in[3] = {9.5, 47.25, 0.0}, out[3];
        ASSERT_TRUE(TransformPoint(kWgs, kUtm32, in, out));
        double e = 0, n = 0;
        ProjUtm32(9.5, 47.25, e, n);
        EXPECT_NEAR(out[0], e, 1e-6);
        EXPECT_NEAR(out[1], n, 1e-6);
        EXPECT_EQ(CachedTransformCount(), before + 1);
        ASSERT_TRUE(TransformPoint(kWgs, kUtm32, in, out));
        EXPECT_EQ(CachedTransformCount(), before + 1); // same pair, same transformation
        double back[3];
        ASSERT_TRUE(TransformPoint(kUtm32, kWgs, out, back));
        EXPECT_EQ(CachedTransformCount(), before + 2); // the reverse pair is its own entry
        EXPECT_NEAR(back[0], 9.5, 1e-10);
        EXPECT_NEAR(back[1], 47.25, 1e-10);
    });
}

TEST(Geodesy, RefusedDefinitionsAndPointsFail) {
    OnFreshThread([] {
        zul_trace::CLogCapture log;
        double in[3] = {9.5, 47.25, 0.0}, out[3] = {1, 2, 3};
        EXPECT_FALSE(TransformPoint("+proj=nosuchthing +type=crs", kWgs, in, out));
        EXPECT_FALSE(IsValidCrs("+proj=nosuchthing +type=crs"));
        EXPECT_TRUE(IsValidCrs(kUtm32));
        EXPECT_GE(log.Count(L"nosuchthing"), 1u);
        double pole[3] = {0.0, 91.0, 0.0}; // no such latitude
        EXPECT_FALSE(TransformPoint(kWgs, "+proj=merc +datum=WGS84 +type=crs", pole, out));
        EXPECT_EQ(out[0], 1.0);
    });
}

TEST(Geodesy, PointScaleFactorOfUtm) {
    double k = 0.0, conv = 1.0;
    // On the central meridian the scale is the zone's own 0.9996 and north is grid north.
    ASSERT_TRUE(PointScaleFactor(kUtm32, 47.0 * M_PI / 180, 9.0 * M_PI / 180, k, &conv));
    EXPECT_NEAR(k, 0.9996, 1e-9); // PROJ differentiates numerically
    EXPECT_NEAR(conv, 0.0, 1e-9);
    ASSERT_TRUE(PointScaleFactor(kUtm32, 47.0 * M_PI / 180, 12.0 * M_PI / 180, k));
    EXPECT_GT(k, 0.9996);
    EXPECT_FALSE(PointScaleFactor("+proj=nosuchthing +type=crs", 0.8, 0.1, k));
}

TEST(Geodesy, EllipsoidsByNameWithoutCase) {
    const TEllipsoid* e = FindEllipsoid(L"grs80");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->a, 6378137.0);
    EXPECT_DOUBLE_EQ(e->invf, 298.257222101);
    EXPECT_EQ(FindEllipsoid(L"Everest 1999"), nullptr);
}

TEST(Geodesy, DeviceFileNamesAreFoundWithoutCase) {
    zultest::PointBaseFoldersAt(zultest::FreshDir());
    const fs::path device = zul_util::ToUtf8Path(zul_util::GetDeviceRoot());
    fs::create_directories(device / "Storage Card" / "Geoid");
    zultest::WriteFileBytes(device / "Storage Card" / "Geoid" / "Site.GGF", "grid");
    CZulString found;
    ASSERT_TRUE(FindDataFile(L"\\storage card\\GEOID\\site.ggf", found));
    EXPECT_TRUE(fs::equivalent(zul_util::ToUtf8Path(found), device / "Storage Card" / "Geoid" / "Site.GGF"));

    // A name whose folder is gone is still found by its file name in the data folders.
    const fs::path data = fs::path(zul_util::ToUtf8Path(zul_util::GetProgramDataDir())) / "Geodata";
    fs::create_directories(data);
    zultest::WriteFileBytes(data / "Local.DAT", "datum");
    ASSERT_TRUE(FindDataFile(L"\\Old Card\\Datums\\LOCAL.dat", found));
    EXPECT_TRUE(fs::equivalent(zul_util::ToUtf8Path(found), data / "Local.DAT"));

    // PROJ's own grids are found too.
    ASSERT_TRUE(FindDataFile(L"\\Windows\\EGM96_15.GTX", found));

    zul_trace::CLogCapture log;
    const CZulString stored = L"\\Storage Card\\Geoid\\missing.ggf";
    EXPECT_FALSE(FindDataFile(stored, found));
    EXPECT_EQ(log.Count(L"missing.ggf"), 1u);
    EXPECT_EQ(stored, CZulString(L"\\Storage Card\\Geoid\\missing.ggf"));
}

TEST(Geodesy, GeoidSeparationFromProjGrid) {
    CZulString grid;
    ASSERT_TRUE(FindDataFile(L"egm96_15.gtx", grid));
    double n = 0.0;
    // EGM96 at 0N 0E lies about 17.16 m above the ellipsoid.
    ASSERT_TRUE(GeoidSeparation(grid, 0.0, 0.0, n));
    EXPECT_NEAR(n, 17.16, 0.05);
    EXPECT_FALSE(GeoidSeparation(L"/nonexistent/grid.gtx", 0.0, 0.0, n));
}

TEST(Geodesy, EachThreadHasItsOwnContext) {
    const void* main = ThreadContextId();
    ASSERT_NE(main, nullptr);
    const void* ids[2] = {nullptr, nullptr};
    double results[2][3] = {};
    bool ok[2] = {false, false};
    auto work = [&](int i) {
        ids[i] = ThreadContextId();
        for (int round = 0; round < 200 && (ok[i] = true); ++round) {
            double in[3] = {9.0 + 0.001 * round, 47.0, 0.0};
            ok[i] = TransformPoint(kWgs, kUtm32, in, results[i]);
            if (!ok[i]) break;
        }
    };
    std::thread a(work, 0), b(work, 1);
    a.join();
    b.join();
    EXPECT_TRUE(ok[0] && ok[1]);
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_NE(ids[0], main);
    double in[3] = {9.0 + 0.001 * 199, 47.0, 0.0}, expect[3];
    ASSERT_TRUE(TransformPoint(kWgs, kUtm32, in, expect));
    for (auto& r : results) {
        EXPECT_NEAR(r[0], expect[0], 1e-9);
        EXPECT_NEAR(r[1], expect[1], 1e-9);
    }
}

TEST(Geodesy, GeodesicsOnWgs84) {
    const double a = 6378137.0, invf = 298.257223563, d = M_PI / 180;
    double s = 0, az1 = 0, az2 = 0;
    // A quarter of the equator, and one degree of meridian at the equator.
    ASSERT_TRUE(GeodesicInverse(a, invf, 0, 0, 0, 90 * d, s, az1, &az2));
    EXPECT_NEAR(s, a * M_PI / 2, 1e-6);
    EXPECT_NEAR(az1, M_PI / 2, 1e-12);
    ASSERT_TRUE(GeodesicInverse(a, invf, 0, 0, 1 * d, 0, s, az1));
    EXPECT_NEAR(s, 110574.389, 1e-3);
    EXPECT_NEAR(az1, 0.0, 1e-12);
    double lat = 0, lon = 0;
    ASSERT_TRUE(GeodesicDirect(a, invf, 47 * d, 9 * d, 1.0, 12345.678, lat, lon));
    ASSERT_TRUE(GeodesicInverse(a, invf, 47 * d, 9 * d, lat, lon, s, az1));
    EXPECT_NEAR(s, 12345.678, 1e-8);
    EXPECT_NEAR(az1, 1.0, 1e-12);
    EXPECT_FALSE(GeodesicInverse(a, 0.5, 0, 0, 0, 1, s, az1));
    EXPECT_FALSE(GeodesicInverse(a, invf, 2.0, 0, 0, 1, s, az1));
}
