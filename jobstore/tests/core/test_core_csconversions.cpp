// Conversions through the job's systems and the two-point computations over them.
#include <gtest/gtest.h>

#include <functional>

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/JobDatasets.h"
#include "jobstore/serializer/DezJobOptions.h"
#include "mathlib/zul_mathangles.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

using zul::csx::CCs;

namespace {
// A system that remembers the flag of its last conversion and converts only into the
// systems it is told to.
class RecordingCs final : public CCs {
public:
    explicit RecordingCs(bool onlyDefault = false) : CCs(Local()), m_onlyDefault(onlyDefault) {}
    CCs* Clone() const override { return new RecordingCs(*this); }
    int GetType() const override { return zul::csx::CS_LOCAL; }
    int GetDrawKind() const override { return 1; }
    bool Equals(const CCs& other) const override { return &other == this; }
    zul_text::CZulString GetName() const override { return L"Recording"; }
    bool Convert(TCoords& out, const CCs& target, const TCoords& in, int flag) const override {
        lastFlag = flag;
        if (m_onlyDefault && &target != zul::csx::GetDefaultCs()) return false;
        out = in;
        return true;
    }
    bool ToWgs84(const TCoords&, double[3], bool&) const override { return false; }
    bool Check(int) const override { return true; }
    void GetEllipsoidValues(double& a, double& invf) const override { a = 6378137.0, invf = 298.257223563; }
    bool HasGeoid() const override { return false; }
    bool FromWgs84(TCoords&, const double[3], bool) const override { return false; }
    mutable int lastFlag = -1;

private:
    static zul::csx::CCsDefRecord Local() {
        zul::csx::CCsDefRecord d;
        d.kind = zul::csx::CS_LOCAL;
        return d;
    }
    bool m_onlyDefault;
};

TCoords At(double n, double e, double h = 0.0, uint32_t flags = TCoords::HasAll) {
    TCoords c;
    c.c[0] = n, c.c[1] = e, c.c[2] = h;
    c.flags = flags;
    return c;
}

struct CsJob : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(job.open(zultest::W(zultest::FreshDir() / "cs.vqr").c_str()));
        ASSERT_TRUE(ds.load(TCsOptions()));
    }
    void TearDown() override { ds.unload(); }
    VeltraJob job;
    CDezDbxDatasets ds{&job};
};
} // namespace

TEST_F(CsJob, CurrentDatasetConversionsPassFlagOne) {
    RecordingCs cs;
    const CPointCoords value(At(1.0, 2.0), &cs);
    struct Case {
        const char* what;
        std::function<bool()> run;
        int flag;
    } cases[] = {
        {"to current", [&] { TCoords o; return ds.convertValueToCurrent(o, value); }, 1},
        {"to current value", [&] { CPointCoords o; return ds.convertValueToCurrentValue(o, value); }, 1},
        {"to projected", [&] { TCoords o; return ds.convertValueToProjectedOrWgs84Coords(o, value); }, 0},
        {"to projected value", [&] { CPointCoords o; return ds.convertValueToProjectedOrWgs84(o, value); }, 0},
        {"to default", [&] { TCoords o; return ds.convertValueToDefault(o, value); }, 0},
    };
    for (const auto& c : cases) {
        cs.lastFlag = -1;
        EXPECT_TRUE(c.run()) << c.what;
        EXPECT_EQ(cs.lastFlag, c.flag) << c.what;
    }
}

TEST_F(CsJob, UnlistedIdsAreReportedAndNothingIsWritten) {
    const int local = ds.getLocalSystemId();
    TCoords out = At(7.0, 8.0);
    EXPECT_TRUE(ds.convertFromIdToCurrent(out, At(1.0, 2.0), local));
    EXPECT_EQ(out.c[0], 1.0);
    zul_trace::CLogCapture log;
    out = At(7.0, 8.0);
    EXPECT_FALSE(ds.convertFromIdToCurrent(out, At(1.0, 2.0), 999));
    EXPECT_FALSE(ds.convertFromIdToDefault(out, At(1.0, 2.0), 999));
    EXPECT_FALSE(ds.convertFromCurrentToId(out, At(1.0, 2.0), 999));
    EXPECT_EQ(out.c[0], 7.0);
    EXPECT_EQ(log.Count(L"ASSERTION FAILED: DezDbx_Datasets"), 3u);
}

TEST_F(CsJob, PairFallsBackToTheDefaultSystem) {
    RecordingCs plain;
    RecordingCs onlyDefault(true);
    const CCs* system = nullptr;
    TCoords a, b;
    ASSERT_TRUE(ds.convertPairToWorkingSystem(system, a, b, CPointCoords(At(1, 2), &plain),
                                              CPointCoords(At(3, 4), &plain)));
    EXPECT_EQ(system, ds.getWorkingSystem());
    ASSERT_TRUE(ds.convertPairToWorkingSystem(system, a, b, CPointCoords(At(1, 2), &plain),
                                              CPointCoords(At(3, 4), &onlyDefault)));
    EXPECT_EQ(system, zul::csx::GetDefaultCs());
    EXPECT_EQ(b.c[1], 4.0);
}

TEST_F(CsJob, PointsCoincideWithinTheSystemsTolerance) {
    Jox::CCsx list;
    const CCs* grid = list.makeSystem(zul::csx::CS_GRID, L"WGS84", L"UTM32N", false);
    ASSERT_NE(grid, nullptr);
    const CCs* geo = zul::csx::GetDefaultCs();
    struct Case {
        const CCs* cs;
        double n, e;
        double dn, de;
        bool coincide;
    } cases[] = {
        {grid, 5000000.0, 500000.0, 0.00005, 0.0, true},   {grid, 5000000.0, 500000.0, 0.0002, 0.0, false},
        {grid, 5000000.0, 500000.0, 0.0, -0.00009, true},  {geo, 48.0, 11.0, 2e-9, 0.0, true},
        {geo, 48.0, 11.0, 0.0, 3e-9, false},
    };
    for (const auto& c : cases) {
        const CPointCoords a(At(c.n, c.e), c.cs), b(At(c.n + c.dn, c.e + c.de), c.cs);
        EXPECT_EQ(ds.pointsCoincide(a, b), c.coincide) << c.dn << " " << c.de;
    }
    // An axis present on one side only makes them differ.
    RecordingCs passThrough;
    EXPECT_FALSE(ds.pointsCoincide(CPointCoords(At(1.0, 2.0), &passThrough),
                                   CPointCoords(At(1.0, 2.0, 0.0, TCoords::HasFirst), &passThrough)));
}

TEST_F(CsJob, LinePointsAndObservations) {
    const CCs* local = ds.getCurrentCs();
    ASSERT_NE(local, nullptr);
    const CPointCoords start(At(100.0, 200.0, 10.0), local);
    const CPointCoords end(At(100.0, 300.0, 0.0, TCoords::HasFirst | TCoords::HasSecond), local);
    TPolarObservation o;
    o.SetHorizontal(90.0, 10.0, 1.0); // right angle to the line, 10 m
    CPointCoords point;
    ASSERT_TRUE(ds.pointFromLineObservation(point, start, end, o));
    EXPECT_NEAR(point[0], 90.0, 1e-9);
    EXPECT_NEAR(point[1], 200.0, 1e-9);
    EXPECT_NEAR(point[2], 11.0, 1e-9);

    TPolarObservation back;
    ASSERT_TRUE(ds.lineObservationOfPoint(back, start, end, point));
    EXPECT_NEAR(math_normalise_angle(back.GetDirection().Degrees()), 90.0, 1e-9);
    EXPECT_NEAR(back.GetHorizontalDistance(), 10.0, 1e-9);

    // A start without its height is refused; so is a line of one point.
    zul_trace::CLogCapture log;
    const CPointCoords flatStart(At(100.0, 200.0, 0.0, TCoords::HasFirst | TCoords::HasSecond), local);
    EXPECT_FALSE(ds.pointFromLineObservation(point, flatStart, end, o));
    EXPECT_FALSE(ds.pointFromLineObservation(point, start, start, o));
    EXPECT_EQ(log.Count(L"ASSERTION FAILED: DezDbx_Datasets"), 2u);
}

TEST(JoxCsxUtm, ZonesAndSystems) {
    struct Case {
        double lat, lon;
        int zone;
        bool north;
    } cases[] = {{10.0, 179.9, 60, true}, {-1.0, -180.0, 1, false}, {0.0, 3.0, 31, true},
                 {45.0, 180.0, 1, true},  {45.0, 539.0, 60, true}, {-33.0, -0.5, 30, false}};
    for (const auto& c : cases) {
        int zone = 0;
        bool north = false;
        Jox::CCsx::utmZoneOf(c.lat, c.lon, zone, north);
        EXPECT_EQ(zone, c.zone) << c.lon;
        EXPECT_EQ(north, c.north) << c.lat;
    }
    Jox::CCsx list;
    CCs* grid = list.findOrAddUtmSystem(48.0, 11.5, L"WGS84", false);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetDefinition().grid.projection, zul_text::CZulString(L"UTM32N"));
    const int count = list.getCount();
    EXPECT_EQ(list.findOrAddUtmZoneSystemOnDefault(32, true, false), grid);
    EXPECT_EQ(list.getCount(), count);
    EXPECT_EQ(list.findOrAddUtmZoneSystem(61, true, L"WGS84", false), nullptr);
}
