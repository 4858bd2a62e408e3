#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <filesystem>
#include <thread>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "geodesy/geodesy.h"
#include "geoshapes/calibration.h"
#include "geoshapes/geoshapes.h"
#include "zultest/zultest.h"

namespace fs = std::filesystem;
using namespace zul::csx;

namespace {

constexpr double kDeg = M_PI / 180.0;

TCoords Geo(double latDeg, double lonDeg, double h) {
    TCoords c;
    c.c[0] = latDeg;
    c.c[1] = lonDeg;
    c.c[2] = h;
    return c;
}

TCoords Plane(double n, double e, double h) {
    TCoords c;
    c.c[0] = n;
    c.c[1] = e;
    c.c[2] = h;
    return c;
}

CCsPtr Find(int kind, const wchar_t* datum, const wchar_t* projection, const CCsHolder* holder = nullptr,
            bool useGeoid = false) {
    return CCsPtr(FindCs(kind, datum, projection, holder, useGeoid));
}

// PROJ's own answer, in visual order, for EPSG codes.
void ProjAnswer(const char* from, const char* to, double x, double y, double& ox, double& oy, double* k = nullptr) {
    PJ_CONTEXT* ctx = proj_context_create();
    proj_context_set_enable_network(ctx, 0);
    PJ* raw = proj_create_crs_to_crs(ctx, from, to, nullptr);
    PJ* op = proj_normalize_for_visualization(ctx, raw);
    PJ_COORD r = proj_trans(op, PJ_FWD, proj_coord(x, y, 0, 0));
    ox = r.xy.x;
    oy = r.xy.y;
    if (k) {
        PJ* crs = proj_create(ctx, to);
        *k = proj_factors(crs, proj_coord(x * kDeg, y * kDeg, 0, 0)).meridional_scale;
        proj_destroy(crs);
    }
    proj_destroy(op);
    proj_destroy(raw);
    proj_context_destroy(ctx);
}

} // namespace

TEST(Geoshapes, DefaultIsWgs84GeographicAndNeverNull) {
    const CCs* cs = GetDefaultCs();
    ASSERT_NE(cs, nullptr);
    EXPECT_EQ(cs, GetDefaultCs());
    EXPECT_EQ(cs->GetType(), CS_GEOGRAPHIC);
    EXPECT_TRUE(cs->IsGeographic());
    EXPECT_EQ(GetDefaultCsName(), CZulString(L"WGS84"));
    CZulString datum;
    ASSERT_TRUE(cs->GetDatumName(datum));
    EXPECT_EQ(datum, CZulString(L"WGS84"));
    double a = 0, invf = 0;
    cs->GetEllipsoidValues(a, invf);
    EXPECT_EQ(a, 6378137.0);
    EXPECT_EQ(invf, 298.257223563);
    CCsPtr found = Find(CS_GEOGRAPHIC, L"wgs84", L"");
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->Equals(*cs));
}

TEST(Geoshapes, WebMercatorRoundTrip) {
    CCsPtr merc = Find(CS_GRID, L"WGS84", L"WebSphereMercator");
    ASSERT_TRUE(merc);
    EXPECT_TRUE(merc->IsGrid());
    ASSERT_NE(merc->GetDatum(), nullptr);
    const double lat = 50.123456789, lon = 10.987654321;
    TCoords map;
    ASSERT_TRUE(GetDefaultCs()->Convert(map, *merc, Geo(lat, lon, 123.0), 0));
    // Web Mercator is the spherical formula on the WGS84 semi-major axis.
    const double r = 6378137.0;
    EXPECT_NEAR(map.c[1], r * lon * kDeg, 1e-6);
    EXPECT_NEAR(map.c[0], r * std::log(std::tan(M_PI / 4 + lat * kDeg / 2)), 1e-6);
    EXPECT_EQ(map.flags, TCoords::HasAll);
    TCoords back;
    ASSERT_TRUE(merc->Convert(back, *GetDefaultCs(), map, 0));
    EXPECT_NEAR(back.c[0], lat, 1e-9);
    EXPECT_NEAR(back.c[1], lon, 1e-9);
    EXPECT_NEAR(back.c[2], 123.0, 1e-6);
}

TEST(Geoshapes, UtmAgreesWithProj) {
    struct TCase {
        double lat, lon;
        int zone;
        bool north;
        const char* epsg;
    } cases[] = {
        {47.25, 9.5, 32, true, "EPSG:32632"},
        {-33.9, 18.4, 34, false, "EPSG:32734"},
        {64.1, -21.9, 27, true, "EPSG:32627"},
    };
    for (const TCase& t : cases) {
        CZulString name;
        ASSERT_TRUE(GetUtmProjectionName(name, t.zone, t.north));
        CCsPtr utm = Find(CS_GRID, L"WGS84", name.GetString());
        ASSERT_TRUE(utm) << t.epsg;
        TCoords grid;
        ASSERT_TRUE(GetDefaultCs()->Convert(grid, *utm, Geo(t.lat, t.lon, 0.0), 0));
        double e, n, k;
        ProjAnswer("EPSG:4326", t.epsg, t.lon, t.lat, e, n, &k);
        EXPECT_NEAR(grid.c[0], n, 1e-6) << t.epsg;
        EXPECT_NEAR(grid.c[1], e, 1e-6) << t.epsg;

        // The point scale factor at that grid position is PROJ's.
        double value = 0.0;
        ASSERT_NE(GetDatumParams(utm->GetDatum(), value, grid), 0);
        EXPECT_NEAR(value, k, 1e-9) << t.epsg; // PROJ differentiates numerically
        double factor = 0.0;
        ASSERT_TRUE(GetScaleFactor(factor, *utm, grid));
        EXPECT_EQ(factor, value);
    }
    CZulString none;
    EXPECT_FALSE(GetUtmProjectionName(none, 0, true));
    EXPECT_FALSE(GetUtmProjectionName(none, 61, false));
    double value = 7.0;
    EXPECT_EQ(GetDatumParams(nullptr, value, Plane(0, 0, 0)), 0);
    EXPECT_EQ(value, 7.0);
}

TEST(Geoshapes, DatumShiftAndCartesian) {
    // The geocentric position of 0N 0E on the ellipsoid is the semi-major axis.
    CCsPtr xyz = Find(CS_CARTESIAN, L"WGS84", L"");
    ASSERT_TRUE(xyz);
    TCoords c;
    ASSERT_TRUE(GetDefaultCs()->Convert(c, *xyz, Geo(0, 0, 0), 0));
    EXPECT_NEAR(c.c[0], 6378137.0, 1e-6);
    EXPECT_NEAR(c.c[1], 0.0, 1e-6);
    EXPECT_NEAR(c.c[2], 0.0, 1e-6);
    // A Cartesian position needs all three components.
    TCoords flat = Geo(0, 0, 0);
    flat.flags = TCoords::HasFirst | TCoords::HasSecond;
    EXPECT_FALSE(GetDefaultCs()->Convert(c, *xyz, flat, 0));

    // Belgian Lambert 72 on BD72 lands where PROJ puts it within the datum shift's accuracy.
    CCsPtr lb72 = Find(CS_GRID, L"BD72", L"BELGIUM-LB72");
    ASSERT_TRUE(lb72);
    TCoords lb;
    ASSERT_TRUE(GetDefaultCs()->Convert(lb, *lb72, Geo(50.8467, 4.3525, 0.0), 0));
    double e, n;
    ProjAnswer("EPSG:4326", "EPSG:31370", 4.3525, 50.8467, e, n);
    EXPECT_NEAR(lb.c[0], n, 1.5);
    EXPECT_NEAR(lb.c[1], e, 1.5);
    // A height-less point stays height-less.
    TCoords noH = Geo(50.8467, 4.3525, 0.0);
    noH.flags = TCoords::HasFirst | TCoords::HasSecond;
    ASSERT_TRUE(GetDefaultCs()->Convert(lb, *lb72, noH, 0));
    EXPECT_EQ(lb.flags, TCoords::HasFirst | TCoords::HasSecond);
}

TEST(Geoshapes, GroundSystemScalesAndRotatesAboutItsOrigin) {
    TGroundParams g;
    g.enabled = 1;
    g.flags = 1;
    g.scaleFactor = 1.0002;
    g.values[0] = 5200000.0; // origin north
    g.values[1] = 500000.0;  // origin east
    g.values[2] = 0.01;      // rotation
    CCsPtr out;
    ASSERT_NE(MakeCs(out, CS_GROUND, L"WGS84", L"UTM32N", nullptr, false, nullptr, &g), 0);
    ASSERT_TRUE(out->IsGround());
    ASSERT_NE(out->GetProjection(), nullptr);
    EXPECT_TRUE(out->GetProjection()->ground == g);
    CCsPtr utm = Find(CS_GRID, L"WGS84", L"UTM32N");
    const TCoords onGrid = Plane(5201000.0, 500500.0, 300.0);
    TCoords onGround;
    ASSERT_TRUE(utm->Convert(onGround, *out, onGrid, 0));
    const double dn = 1000.0, de = 500.0, k = 1.0002, r = 0.01;
    EXPECT_NEAR(onGround.c[0], 5200000.0 + k * (std::cos(r) * dn - std::sin(r) * de), 1e-5);
    EXPECT_NEAR(onGround.c[1], 500000.0 + k * (std::sin(r) * dn + std::cos(r) * de), 1e-5);
    EXPECT_NEAR(onGround.c[2], 300.0, 1e-6);
    TCoords back;
    ASSERT_TRUE(out->Convert(back, *utm, onGround, 0));
    EXPECT_NEAR(back.c[0], onGrid.c[0], 1e-6);
    EXPECT_NEAR(back.c[1], onGrid.c[1], 1e-6);
    double pointScale = 0, factor = 0;
    ASSERT_NE(GetDatumParams(utm->GetDatum(), pointScale, onGrid), 0);
    ASSERT_TRUE(GetScaleFactor(factor, *out, onGround));
    EXPECT_NEAR(factor, pointScale * k, 1e-9);

    // Two ground systems differ by their record.
    g.scaleFactor = 1.0003;
    CCsPtr other;
    ASSERT_NE(MakeCs(other, CS_GROUND, L"WGS84", L"UTM32N", nullptr, false, nullptr, &g), 0);
    EXPECT_FALSE(other->Equals(*out));
    EXPECT_TRUE(CCsPtr(out->Clone())->Equals(*out));

    // An empty ground definition takes the job's grid later.
    CProjectionDef empty;
    CCsPtr ground = empty.Make();
    ASSERT_TRUE(ground);
    EXPECT_FALSE(ground->Check(0));
    EXPECT_FALSE(ground->Convert(back, *utm, onGround, 0));
    EXPECT_FALSE(ground->SetGridPart(L"WGS84", L"UTM99N", nullptr));
    ASSERT_TRUE(ground->SetGridPart(L"WGS84", L"UTM32N", &g));
    EXPECT_TRUE(ground->Equals(*other));
}

TEST(Geoshapes, GroundScaleRules) {
    struct TCase {
        int flags, enabled;
        double scale, projScale, v0, height, expect;
    } cases[] = {
        {2 | 4, 1, 1.0, 0.9996, 0, 637.1, (1 + 637.1 / 6371000.0) / 0.9996},
        {2, 1, 1.0, 0.9996, 0, 637.1, 1 + 637.1 / 6371000.0},
        {2 | 4, 1, 1.0, 0.001, 0, 637.1, 1 + 637.1 / 6371000.0}, // a tiny projection scale is ignored
        {1 | 2, 1, 1.00025, 1.0, 0, 637.1, 1.00025},
        {2, 0, 1.0, 1.0, 0, 637.1, 1.0},
        {0, 1, 7.0, 7.0, 637.1, 0, 1 + 637.1 / 6371000.0}, // older form: the first value is the height
        {4, 1, 1.5, 0.9, 0, 10, 1.0},
    };
    for (const TCase& t : cases) {
        TGroundParams g;
        g.flags = t.flags;
        g.enabled = t.enabled;
        g.scaleFactor = t.scale;
        g.projectionScale = t.projScale;
        g.values[0] = t.v0;
        g.values[3] = t.height;
        EXPECT_NEAR(g.GroundScale(), t.expect, 1e-15) << "flags " << t.flags;
    }
}

TEST(Geoshapes, LocalSystemsPassThroughUntilLocalized) {
    CCsPtr local = CLocalDef().Make();
    ASSERT_TRUE(local);
    EXPECT_TRUE(local->IsLocal());
    EXPECT_TRUE(local->IsLocalGround());
    EXPECT_TRUE(local->HasTransformation());
    EXPECT_FALSE(GetDefaultCs()->HasTransformation());
    const TCoords p = Plane(1000.0, 2000.0, 50.0);
    TCoords out;
    ASSERT_TRUE(local->Convert(out, *CCsPtr(local->Clone()), p, 0));
    EXPECT_EQ(out, p);
    EXPECT_FALSE(local->Convert(out, *GetDefaultCs(), p, 0));
    EXPECT_FALSE(local->Check(1));

    // Two identical points fix a similarity; both come out exactly and a third point
    // goes there and back.
    auto cal = std::make_shared<CCalibration>();
    cal->Name = L"Site";
    CIdenticalPoint a, b;
    a.wgs = Geo(47.0, 9.0, 500.0);
    a.local = Plane(1000.0, 1000.0, 100.0);
    b.wgs = Geo(47.001, 9.002, 502.0);
    b.local = Plane(1111.0, 1152.0, 102.5);
    cal->points = {a, b};
    EXPECT_FALSE(local->SetLocalization(cal)); // not computed yet
    ASSERT_TRUE(CCalibration::Compute(*cal, nullptr));
    EXPECT_TRUE(cal->consistent);
    EXPECT_EQ(cal->GetTypeCode(), 4);
    EXPECT_NEAR(cal->params.Oh, -399.75, 1e-9);
    ASSERT_TRUE(local->SetLocalization(cal));
    EXPECT_TRUE(local->Check(1));
    TCoords la;
    ASSERT_TRUE(GetDefaultCs()->Convert(la, *local, a.wgs, 0));
    EXPECT_NEAR(la.c[0], 1000.0, 1e-6);
    EXPECT_NEAR(la.c[1], 1000.0, 1e-6);
    ASSERT_TRUE(GetDefaultCs()->Convert(la, *local, b.wgs, 0));
    EXPECT_NEAR(la.c[0], 1111.0, 1e-6);
    EXPECT_NEAR(la.c[1], 1152.0, 1e-6);
    TCoords w;
    ASSERT_TRUE(local->Convert(w, *GetDefaultCs(), Plane(1050.0, 990.0, 80.0), 0));
    ASSERT_TRUE(GetDefaultCs()->Convert(la, *local, w, 0));
    EXPECT_NEAR(la.c[0], 1050.0, 1e-6);
    EXPECT_NEAR(la.c[1], 990.0, 1e-6);
    EXPECT_NEAR(la.c[2], 80.0, 1e-6);

    // Localized and plain local systems differ; clearing makes them equal again.
    CCsPtr plain = CLocalDef().Make();
    EXPECT_FALSE(plain->Equals(*local));
    EXPECT_FALSE(local->SameLocalization(*plain));
    local->ClearLocalization();
    EXPECT_TRUE(plain->Equals(*local));

    // Coincident points fix no rotation.
    CCalibration bad;
    bad.points = {a, a};
    bad.points[1].local = Plane(5, 5, 5);
    EXPECT_FALSE(CCalibration::Compute(bad, nullptr));
    EXPECT_FALSE(bad.consistent);
}

TEST(Geoshapes, UnknownNamesFailClearly) {
    zul_trace::CLogCapture log;
    EXPECT_EQ(FindCs(CS_GRID, L"WGS84", L"NoSuchGrid"), nullptr);
    EXPECT_EQ(FindCs(CS_GEOGRAPHIC, L"Atlantis", L""), nullptr);
    EXPECT_EQ(FindCs(7, L"WGS84", L""), nullptr);
    EXPECT_GE(log.Count(L"NoSuchGrid"), 1u);
    EXPECT_GE(log.Count(L"Atlantis"), 1u);
    CCsPtr out;
    EXPECT_EQ(MakeCs(out, CS_GRID, L"WGS84", L"UTM61N", nullptr, false, nullptr, nullptr), 0);
    EXPECT_FALSE(out);
    EXPECT_FALSE(CCsDef().Load(L"Atlantis"));
    EXPECT_FALSE(CDatumDef().Load(L""));
    EXPECT_FALSE(CGridCsDef().Load(L"WGS84", L""));
    EXPECT_FALSE(IsDatumInstalled(L"Atlantis"));
    EXPECT_TRUE(IsDatumInstalled(L"etrs89"));
    EXPECT_TRUE(IsProjectionInstalled(L"UTM 33 S"));
    EXPECT_FALSE(IsProjectionInstalled(L"UTM33X"));

    CCsHolder holder;
    ASSERT_TRUE(holder.MakeCsFromNames(L"ETRS89", L"UTM32N", L""));
    const CCsHolder before = holder;
    EXPECT_FALSE(holder.MakeCsFromNames(L"Atlantis", L"UTM32N", L""));
    EXPECT_FALSE(holder.MakeCsFromNames(L"ETRS89", L"Nowhere", L""));
    EXPECT_TRUE(holder == before);
    EXPECT_EQ(holder.DatumName(), CZulString(L"ETRS89"));
}

TEST(Geoshapes, NameUpdates) {
    struct TCase {
        const wchar_t *in, *out;
        bool replaced;
    } projections[] = {
        {L"UTM Zone 32N", L"UTM32N", true},
        {L"utm 5 s", L"UTM5S", true},
        {L"UTM32N", L"UTM32N", false},
        {L"BELGIUM-LB72", L"BELGIUM-LB72", false},
    };
    for (const TCase& t : projections) {
        CZulString name = t.in;
        EXPECT_EQ(UpdateProjectionName(name), t.replaced) << name.GetString();
        EXPECT_EQ(name, CZulString(t.out));
    }
    CZulString datum = L"WGS 84";
    EXPECT_TRUE(UpdateDatumName(datum));
    EXPECT_EQ(datum, CZulString(L"WGS84"));
    EXPECT_FALSE(UpdateDatumName(datum));
}

TEST(Geoshapes, GeoidFromDevicePathWithoutCase) {
    zultest::PointBaseFoldersAt(zultest::FreshDir());
    const fs::path device = zul_util::ToUtf8Path(zul_util::GetDeviceRoot());
    fs::create_directories(device / "SystemCF" / "Geoids");
    fs::copy_file("/usr/share/proj/egm96_15.gtx", device / "SystemCF" / "Geoids" / "Egm96_15.Gtx");
    const CZulString stored = L"\\SYSTEMCF\\geoids\\EGM96_15.GTX";
    CCsHolder holder;
    ASSERT_TRUE(holder.MakeCsFromNames(L"WGS84", L"", stored));
    EXPECT_EQ(holder.GeoidName(), stored);
    ASSERT_TRUE(holder.HasGeoid());
    double n = 0;
    ASSERT_TRUE(holder.GetValueAt(n, Geo(0, 0, 0), *GetDefaultCs()));
    EXPECT_NEAR(n, 17.16, 0.05);

    // Orthometric heights: the geoid system's height is the ellipsoidal one less N.
    CCsPtr ortho = Find(CS_GEOGRAPHIC, L"WGS84", L"", &holder, true);
    ASSERT_TRUE(ortho && ortho->HasGeoid());
    EXPECT_FALSE(ortho->Equals(*GetDefaultCs()));
    TCoords h;
    ASSERT_TRUE(GetDefaultCs()->Convert(h, *ortho, Geo(0, 0, 100.0), 0));
    EXPECT_NEAR(h.c[2], 100.0 - n, 1e-6);

    // A missing file is reported; the stored name stays and heights are not made up.
    zul_trace::CLogCapture log;
    const CZulString missing = L"\\SystemCF\\Geoids\\Gone.ggf";
    CCsHolder lost;
    ASSERT_TRUE(lost.MakeCsFromNames(L"WGS84", L"", missing));
    EXPECT_EQ(lost.GeoidName(), missing);
    EXPECT_FALSE(lost.HasGeoid());
    EXPECT_GE(log.Count(L"Gone.ggf"), 1u);
    CCsPtr noGeoid = Find(CS_GEOGRAPHIC, L"WGS84", L"", &lost, true);
    ASSERT_TRUE(GetDefaultCs()->Convert(h, *noGeoid, Geo(0, 0, 100.0), 0));
    EXPECT_EQ(h.flags, TCoords::HasFirst | TCoords::HasSecond);
}

TEST(Geoshapes, TwoThreadsConvertAtOnce) {
    CCsPtr utm = Find(CS_GRID, L"WGS84", L"UTM32N");
    CCsPtr merc = Find(CS_GRID, L"WGS84", L"WebSphereMercator");
    auto expectFor = [&](int i, int round, const CCs& target) {
        TCoords out;
        EXPECT_TRUE(GetDefaultCs()->Convert(out, target, Geo(47.0 + 0.001 * round, 9.0 + i, 0), 0));
        return out;
    };
    TCoords results[2][100];
    auto work = [&](int i) {
        const CCs& target = i == 0 ? *utm : *merc;
        for (int round = 0; round < 100; ++round) results[i][round] = expectFor(i, round, target);
    };
    std::thread a(work, 0), b(work, 1);
    a.join();
    b.join();
    for (int round = 0; round < 100; round += 9) {
        EXPECT_EQ(results[0][round], expectFor(0, round, *utm));
        EXPECT_EQ(results[1][round], expectFor(1, round, *merc));
    }
}

TEST(Geoshapes, CsrsDatumFileFromDevicePath) {
    zultest::PointBaseFoldersAt(zultest::FreshDir());
    const fs::path device = zul_util::ToUtf8Path(zul_util::GetDeviceRoot());
    fs::create_directories(device / "Storage Card" / "Datum");
    fs::copy_file("/usr/share/proj/BETA2007.gsb", device / "Storage Card" / "Datum" / "Beta2007.GSB");
    CCsPtr csrs = Find(CS_GEOGRAPHIC, L"NAD27(CSRS)", L"");
    ASSERT_TRUE(csrs);
    const TCoords at = Geo(50.0, 10.0, 0.0);
    TCoords predefined, withFile;
    ASSERT_TRUE(csrs->Convert(predefined, *GetDefaultCs(), at, 0));
    EXPECT_FALSE(DatumHasGridFile(L"NAD27(CSRS)"));

    const CZulString stored = L"\\STORAGE CARD\\datum\\beta2007.gsb";
    SetNad27CsrsDatumFile(true, stored);
    bool found = false;
    EXPECT_TRUE(DatumHasGridFile(L"NAD27(CSRS)", &found));
    EXPECT_TRUE(found);
    EXPECT_EQ(GetNad27CsrsDatumFile(), stored);
    ASSERT_TRUE(csrs->Convert(withFile, *GetDefaultCs(), at, 0));
    // The shift is the grid's own.
    CZulString file;
    ASSERT_TRUE(zul::geodesy::FindDataFile(L"BETA2007.gsb", file));
    double in[3] = {10.0 * kDeg, 50.0 * kDeg, 0.0}, shifted[3];
    ASSERT_TRUE(
        zul::geodesy::RunOperation("+proj=hgridshift +grids=" + zul::geodesy::GridPathForProj(file), in, shifted));
    EXPECT_NEAR(withFile.c[0], shifted[1] / kDeg, 1e-9);
    EXPECT_NEAR(withFile.c[1], shifted[0] / kDeg, 1e-9);
    EXPECT_GT(std::hypot(withFile.c[0] - predefined.c[0], withFile.c[1] - predefined.c[1]) * kDeg * 6.4e6, 1.0);

    // A missing file keeps its stored name, is reported, and the datum stops converting.
    zul_trace::CLogCapture log;
    const CZulString gone = L"\\Storage Card\\Datum\\gone.gsb";
    SetNad27CsrsDatumFile(true, gone);
    EXPECT_EQ(GetNad27CsrsDatumFile(), gone);
    EXPECT_GE(log.Count(L"gone.gsb"), 1u);
    EXPECT_TRUE(DatumHasGridFile(L"NAD27(CSRS)", &found));
    EXPECT_FALSE(found);
    TCoords untouched = Plane(1, 2, 3);
    EXPECT_FALSE(csrs->Convert(untouched, *GetDefaultCs(), at, 0));
    EXPECT_EQ(untouched, Plane(1, 2, 3));
    EXPECT_FALSE(csrs->Check(1));

    // Switched off, the predefined parameters are back.
    SetNad27CsrsDatumFile(false, gone);
    ASSERT_TRUE(csrs->Convert(withFile, *GetDefaultCs(), at, 0));
    EXPECT_EQ(withFile, predefined);
}

TEST(Geoshapes, JobDefinitionBlocks) {
    // Built-in names: the block comes back unchanged, or refreshed when it is out of date.
    TDefBlock block;
    CZulString ellipsoid;
    bool user = true, refreshed = true;
    ASSERT_TRUE(SaveDatumData(L"BD72", L"/job/geo", ellipsoid, block, user));
    EXPECT_FALSE(user);
    EXPECT_EQ(ellipsoid, CZulString(L"International 1924"));
    EXPECT_EQ(block.size() % 2, 0u);
    TDefBlock stored = block;
    CZulString loadedEllipsoid;
    ASSERT_TRUE(LoadDatumData(refreshed, L"/job/geo", L"BD72", loadedEllipsoid, stored, false));
    EXPECT_FALSE(refreshed);
    EXPECT_EQ(stored, block);
    TDefBlock old;
    ASSERT_TRUE(SaveDatumData(L"ED50", L"/job/geo", ellipsoid, old, user)); // a different datum's block
    ASSERT_TRUE(LoadDatumData(refreshed, L"/job/geo", L"BD72", loadedEllipsoid, old, false));
    EXPECT_TRUE(refreshed);
    EXPECT_EQ(old, block);

    // A job's own ellipsoid, datum and projection install under its geo folder and work.
    ASSERT_TRUE(AddUserEllipsoid(L"Site Ellipsoid", 6378140.0, 298.257));
    const double shift[7] = {10, 20, 30, 0, 0, 0, 0};
    ASSERT_TRUE(AddUserDatum(L"SITE-DATUM", L"Site Ellipsoid", shift));
    ASSERT_TRUE(SaveDatumData(L"site-datum", L"", ellipsoid, block, user));
    EXPECT_TRUE(user);
    TDefBlock eblock;
    ASSERT_TRUE(SaveEllipsoidData(L"Site Ellipsoid", eblock, user));
    TDefBlock pblock =
        zul_text::ToUtf16LeBytes(L"kind=projection\nname=SITE-TM\nproj=+proj=tmerc +lon_0=7 +k=1 +x_0=100000\n");
    ASSERT_TRUE(LoadProjectionData(refreshed, L"/job/geo", L"SITE-TM", pblock, true));
    ASSERT_TRUE(IsProjectionInstalled(L"site-tm"));
    CZulString jobDatum = L"JOB-DATUM";
    TDefBlock jblock =
        zul_text::ToUtf16LeBytes(L"kind=datum\nname=JOB-DATUM\nellipsoid=GRS80\nshift=+towgs84=1,2,3,0,0,0,0\n");
    ASSERT_TRUE(LoadDatumData(refreshed, L"/job/geo", jobDatum, loadedEllipsoid, jblock, true));
    EXPECT_EQ(loadedEllipsoid, CZulString(L"GRS80"));
    CCsPtr grid = Find(CS_GRID, L"JOB-DATUM", L"SITE-TM");
    ASSERT_TRUE(grid);
    TCoords p;
    ASSERT_TRUE(GetDefaultCs()->Convert(p, *grid, Geo(46.0, 7.0, 0.0), 0));
    EXPECT_NEAR(p.c[1], 100000.0, 5.0); // on the central meridian, give or take the 37 m shift
    double a = 0, invf = 0;
    ASSERT_TRUE(GetDatumValues(L"SITE-DATUM", a, invf));
    EXPECT_EQ(a, 6378140.0);

    // Releasing is by the job that installed it.
    EXPECT_FALSE(ReleaseUserProjection(L"/other/geo", L"SITE-TM"));
    EXPECT_TRUE(ReleaseUserProjection(L"/job/geo", L"SITE-TM"));
    EXPECT_FALSE(IsProjectionInstalled(L"SITE-TM"));
    EXPECT_TRUE(ReleaseUserDatum(L"/job/geo", L"JOB-DATUM"));
    EXPECT_FALSE(IsDatumInstalled(L"JOB-DATUM"));

    // Bad blocks, unknown ellipsoids and built-in names are refused.
    TDefBlock bad = {0x41};
    EXPECT_FALSE(LoadDatumData(refreshed, L"/job/geo", L"X", loadedEllipsoid, bad, true));
    TDefBlock noEllipsoid = zul_text::ToUtf16LeBytes(L"kind=datum\nname=X\nellipsoid=Nowhere\nshift=+towgs84=0,0,0\n");
    EXPECT_FALSE(LoadDatumData(refreshed, L"/job/geo", L"X", loadedEllipsoid, noEllipsoid, true));
    EXPECT_FALSE(AddUserDatum(L"WGS84", L"GRS80", shift));
    EXPECT_FALSE(AddUserEllipsoid(L"GRS80", 1, 2));
    EXPECT_FALSE(SaveProjectionData(L"Nowhere", L"", block, user));
}

TEST(Geoshapes, JobDatumOnADeviceGridFile) {
    const CZulString stored = L"\\Storage Card\\Grids\\SITE_NTF.GSB";
    TDefBlock block = zul_text::ToUtf16LeBytes(
        CZulString(L"kind=datum\nname=NTF-GRID\nellipsoid=Clarke 1880\ngridFile=") + stored + L"\n");
    bool refreshed = false;
    CZulString ellipsoid;
    ASSERT_TRUE(LoadDatumData(refreshed, L"/job/geo", L"NTF-GRID", ellipsoid, block, true));
    CCsPtr ntf = Find(CS_GEOGRAPHIC, L"NTF-GRID", L"");
    ASSERT_TRUE(ntf);
    TCoords w;
    {
        zul_trace::CLogCapture log;
        EXPECT_FALSE(ntf->Convert(w, *GetDefaultCs(), Geo(48.85, 2.35, 0), 0)); // file not there yet
        EXPECT_GE(log.Count(L"SITE_NTF.GSB"), 1u);
    }
    zultest::PointBaseFoldersAt(zultest::FreshDir());
    const fs::path device = zul_util::ToUtf8Path(zul_util::GetDeviceRoot());
    fs::create_directories(device / "storage card" / "grids");
    fs::copy_file("/usr/share/proj/ntf_r93.gsb", device / "storage card" / "grids" / "Site_Ntf.gsb");
    ASSERT_TRUE(ntf->Convert(w, *GetDefaultCs(), Geo(48.85, 2.35, 0), 0));
    EXPECT_GT(std::fabs(w.c[1] - 2.35) * kDeg * 6.4e6, 10.0); // the grid moved it by tens of metres
    TDefBlock saved;
    bool user = false;
    ASSERT_TRUE(SaveDatumData(L"NTF-GRID", L"/job/geo", ellipsoid, saved, user));
    CZulString text;
    ASSERT_TRUE(zul_text::FromUtf16LeBytes(saved.data(), saved.size(), text));
    EXPECT_NE(text.Find(stored.GetString()), -1); // the stored name stays as the device wrote it
    EXPECT_TRUE(ReleaseUserDatum(L"/job/geo", L"NTF-GRID"));
}

TEST(Geoshapes, InverseAndProjectionBothWays) {
    CCsPtr utm = Find(CS_GRID, L"WGS84", L"UTM32N");
    TCoords a, b;
    ASSERT_TRUE(GetDefaultCs()->Convert(a, *utm, Geo(47.0, 9.0, 0), 0));
    ASSERT_TRUE(GetDefaultCs()->Convert(b, *utm, Geo(47.0, 9.0, 0), 0));
    b.c[0] += 1000.0; // 1 km grid north on the central meridian: true north there
    double s = 0, az = 1;
    ASSERT_TRUE(Inverse(*utm, a, b, s, az));
    EXPECT_NEAR(s, 1000.0 / 0.9996, 1e-3);
    EXPECT_NEAR(az, 0.0, 1e-9);
    CCsPtr local = CLocalDef().Make();
    EXPECT_FALSE(Inverse(*local, a, b, s, az));

    CGridDef grid;
    grid.datum = L"ETRS89";
    grid.projection = L"UTM33N";
    TCoords plane, geo;
    ASSERT_TRUE(ProjectionForward(grid, Geo(52.5, 13.4, 0), plane));
    EXPECT_GT(plane.c[0], 5800000.0);
    ASSERT_TRUE(ProjectionInverse(grid, plane, geo));
    EXPECT_NEAR(geo.c[0], 52.5, 1e-10);
    EXPECT_NEAR(geo.c[1], 13.4, 1e-10);
    grid.projection = L"Nowhere";
    EXPECT_FALSE(ProjectionForward(grid, Geo(52.5, 13.4, 0), plane));
}
