// Services of the open job across its stores: point and station lookups, the deletion check
// with its reasons, point messages, the options reaction, the ground scale factor taken at a
// reference point, and the localisation resolved against the job's points.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "baseutil/zul_trace.h"
#include "geoshapes/calibration.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/JobDatasets.h"
#include "jobstore/core/JobProperties.h"
#include "jobstore/core/JobStores.h"
#include "jobstore/observations/RawMeas.h"
#include "jobstore/points/PointCursors.h"
#include "jobstore/serializer/DezJobOptions.h"
#include "observations/obs_test_env.h"
#include "zultest/zulcoords.h"

namespace fs = std::filesystem;
using zul_text::CZulString;
using namespace zul::csx;

namespace {
using zultest::W;

using zultest::Triple;

// A point with its defining station at a WGS84 position; (point key, station key).
std::pair<int, int> AddWgsPoint(VeltraJob& job, const wchar_t* name, double lat, double lon, double h) {
    SQLite::CDbConnection& c = *job.getConnection();
    const int system = job.getDatasets()->getDefaultSystemId();
    CZulString sql;
    sql.Format(L"INSERT INTO tblStations(Name, StationType, C1, C2, C3, fkeyDataset) VALUES ('%ls', 1, %.12f, %.12f, "
               L"%.6f, %d)",
               name, lat, lon, h, system);
    EXPECT_TRUE(c.execute_query(sql));
    const int station = c.getLastCreatedRowId();
    sql.Format(L"INSERT INTO tblSoPoints(Name, Type, fkeyStationDef, C1, C2, C3, fkeyDataset, StationType) VALUES "
               L"('%ls', 2, %d, %.12f, %.12f, %.6f, %d, 1)",
               name, station, lat, lon, h, system);
    EXPECT_TRUE(c.execute_query(sql));
    const int point = c.getLastCreatedRowId();
    sql.Format(L"UPDATE tblStations SET fkeySoPoint=%d WHERE keyStation=%d", point, station);
    EXPECT_TRUE(c.execute_query(sql));
    return {point, station};
}

// Grid coordinates on UTM zone 32 north over WGS84, shown as grid.
void SetUtm32Grid(VeltraJob& job) {
    CDezDbxProperties& props = *job.getProperties();
    DezJobCoordSystem cs = props.getOptions().coordSystem;
    cs.datumName = L"WGS84";
    cs.projectionName = L"UTM32N";
    ASSERT_TRUE(props.setCoordSystem(cs, false));
    CoordDisplayOptions display = job.getProperties()->getOptions().coordDisplay;
    display.coordinateType = 4;
    display.b_279 = false;
    ASSERT_TRUE(job.getProperties()->setCoordDisplay(display));
}

TCoords Utm32(const TCoords& wgs) {
    CCsPtr grid;
    EXPECT_NE(MakeCs(grid, CS_GRID, L"WGS84", L"UTM32N", nullptr, false, nullptr, nullptr), 0);
    TCoords out;
    EXPECT_TRUE(grid && GetDefaultCs()->Convert(out, *grid, wgs, 0));
    return out;
}

// The ground record of the options, changed by `edit` and stored.
void EditGround(VeltraJob& job, const std::function<void(TGroundParams&)>& edit) {
    DezJobCoordSystem cs = job.getProperties()->getOptions().coordSystem;
    TGroundParams g = GroundParamsOf(cs);
    edit(g);
    SetGroundParams(cs, g);
    ASSERT_TRUE(job.getProperties()->setCoordSystem(cs, false));
}

std::string OpenJobTestText(const CZulString& s) {
    const std::wstring w(s.c_str());
    return std::string(w.begin(), w.end());
}

TGroundParams Ground(VeltraJob& job) { return GroundParamsOf(job.getProperties()->getOptions().coordSystem); }

struct Refusals : IUiInterception {
    std::vector<std::pair<std::wstring, int>> told;
    int ask0(const wchar_t*) override { return 1; }
    int ask1(const wchar_t*) override { return 1; }
    int ask2(const wchar_t*) override { return 1; }
    void notify3(const wchar_t*) override {}
    void notifyProjectionMissing(const wchar_t*) override {}
    void notifyPointNotDeletable(const wchar_t* name, int reason) override { told.emplace_back(name, reason); }
    void notify6(const wchar_t*) override {}
    void notify7(const wchar_t*) override {}
};

struct Interception {
    Refusals handler;
    IUiInterception* previous;
    Interception() : previous(SetUiInterception(&handler)) {}
    ~Interception() { SetUiInterception(previous); }
};

// Keeps kind, flags and the name of the point each message carries.
class PointMessages : public CSourceMsgListener {
public:
    explicit PointMessages(CDezDbxJobMsgs& job) : CSourceMsgListener(&job.getMsgSource(), 1) {}
    int onMessage(TJobMsg* msg, IJobMsgSender*, uintptr_t arg) override {
        const auto* point = reinterpret_cast<const CDbx_PointSf_rwdc*>(arg);
        seen.push_back({msg->kind, msg->flags, point ? point->GetRowName().str() : L"<none>"});
        return refuse ? JOB_MSG_REFUSED : JOB_MSG_ACCEPTED;
    }
    struct Seen {
        int kind;
        uint32_t flags;
        std::wstring name;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    bool refuse = false;
};
} // namespace

// ---- Lookups ----
TEST(OpenJobPoints, LookupsByNameAndIdInEachSystem) {
    ObsJob j;
    const auto [id, station] = AddWgsPoint(j.job, L"P1", 47.0, 9.0, 500.0);
    zul_trace::CLogCapture log;
    int found = 0;
    EXPECT_TRUE(j.job.findPointIdByName(L"P1", &found));
    EXPECT_EQ(found, id);
    EXPECT_TRUE(j.job.findPointIdByName(L"p1", nullptr)) << "names are matched without case";
    EXPECT_FALSE(j.job.findPointIdByName(L"P2", &found));
    EXPECT_EQ(found, id) << "untouched";
    EXPECT_EQ(log.Lines().size(), 0u) << "a name lookup that finds nothing is silent";

    CZulString name;
    EXPECT_TRUE(j.job.getPointName(id, name));
    EXPECT_EQ(name, CZulString(L"P1"));
    CUserCoords stored;
    ASSERT_TRUE(j.job.getPointCoords(id, stored));
    EXPECT_EQ(stored.coords(), Triple(47.0, 9.0, 500.0));
    ASSERT_NE(stored.getCsOrNull(), nullptr);
    EXPECT_TRUE(stored.getCsOrNull()->IsGeographic());
    CUserCoords atStation;
    ASSERT_TRUE(j.job.getStationCoords(station, atStation));
    EXPECT_EQ(atStation.coords(), Triple(47.0, 9.0, 500.0));

    // Without a projection the grid is WGS84 itself.
    CUserCoords grid;
    ASSERT_TRUE(j.job.getPointGridCoords(id, grid));
    EXPECT_EQ(grid.coords(), stored.coords());

    SetUtm32Grid(j.job);
    const TCoords utm = Utm32(Triple(47.0, 9.0, 500.0));
    EXPECT_NEAR(utm.c[1], 500000.0, 1e-3) << "on the zone's central meridian";
    struct Case {
        const char* what;
        std::function<bool(CUserCoords&)> read;
    } cases[] = {
        {"grid", [&](CUserCoords& out) { return j.job.getPointGridCoords(id, out); }},
        {"working", [&](CUserCoords& out) { return j.job.getPointWorkingCoords(id, out); }},
        // No ground scale: the ground system lies on the grid.
        {"ground", [&](CUserCoords& out) { return j.job.getPointGroundCoords(id, out); }},
    };
    for (const Case& c : cases) {
        CUserCoords out;
        ASSERT_TRUE(c.read(out)) << c.what;
        EXPECT_NEAR(out[0], utm.c[0], 1e-6) << c.what;
        EXPECT_NEAR(out[1], utm.c[1], 1e-6) << c.what;
        EXPECT_NEAR(out[2], 500.0, 1e-6) << c.what;
    }

    log.Clear();
    EXPECT_FALSE(j.job.getPointName(id + 50, name));
    EXPECT_FALSE(j.job.getPointCoords(id + 50, stored));
    EXPECT_FALSE(j.job.getPointGroundCoords(id + 50, stored));
    EXPECT_FALSE(j.job.getStationCoords(station + 50, stored));
    EXPECT_EQ(Asserts(log, L"OpenJobServices"), 4u) << "a failed seek by id is reported";
}

// ---- Deletion check ----
namespace {
// A point used in each way the deletion check knows, in one job.
struct UsedPoints {
    int free = 0, groundReference = 0, road = 0, occupied = 0, backsight = 0, roadAndOccupied = 0, localised = 0;
    int localisedStation = 0;

    explicit UsedPoints(ObsJob& j) {
        VeltraJob& job = j.job;
        free = AddWgsPoint(job, L"FREE", 47.0, 9.0, 500.0).first;
        groundReference = AddWgsPoint(job, L"GREF", 47.001, 9.0, 500.0).first;
        road = AddWgsPoint(job, L"ROAD", 47.002, 9.0, 500.0).first;
        occupied = AddWgsPoint(job, L"OCC", 47.003, 9.0, 500.0).first;
        const auto [bs, bsStation] = AddWgsPoint(job, L"BS", 47.004, 9.0, 500.0);
        backsight = bs;
        roadAndOccupied = AddWgsPoint(job, L"ROCC", 47.005, 9.0, 500.0).first;
        const auto [loc, locStation] = AddWgsPoint(job, L"LOC", 47.006, 9.0, 500.0);
        localised = loc;
        localisedStation = locStation;

        CZulString sql;
        for (int id : {road, roadAndOccupied}) {
            sql.Format(L"INSERT INTO tblLineAlntVals(Name, StartElevation, fkeySoPoint) VALUES ('V%d', -1, %d)", id, id);
            EXPECT_TRUE(j.exec(sql.str()));
        }
        // Occupations of OCC and ROCC with a backsight shot on BS.
        std::unique_ptr<zul_job::CDbQuery> insert;
        for (int id : {occupied, roadAndOccupied}) {
            const int occHub = InsertRawMeasRecord(insert, j.conn(), ERawMeasShotTsOccupation, 1.0, 0, 0);
            EXPECT_TRUE(j.exec(L"insert into tblTsOccups(fkeySoPoint, fkeyCrdRawMeas) values (" + std::to_wstring(id) +
                               L", " + std::to_wstring(occHub) + L")"));
            const int occupation = j.scalar(L"select max(keyTsOccupations) from tblTsOccups");
            const int hub = InsertRawMeasRecord(insert, j.conn(), ERawMeasShotTsBs, 2.0, 0, 0);
            EXPECT_TRUE(j.exec(L"insert into tblTsShots(fkeyTsOccupations, fkeyTargetStation, fkeyCrdRawMeas) values (" +
                               std::to_wstring(occupation) + L", " + std::to_wstring(bsStation) + L", " +
                               std::to_wstring(hub) + L")"));
        }
        EditGround(job, [&](TGroundParams& g) {
            g.enabled = 1;
            g.flags = 8;
            g.extra[1] = groundReference;
        });
    }
};

// A localisation of two pairs, the first on the station of `station`.
CCalibration TwoPairs(int station, double firstLatitude = 47.006) {
    CCalibration cal;
    cal.Id = L"S1";
    cal.Name = L"Site";
    CIdenticalPoint a;
    a.wgsName = L"LOC";
    a.wgsStationId = station;
    a.localName = L"LOC";
    a.wgs = Triple(firstLatitude, 9.0, 500.0);
    a.local = Triple(1000.0, 1000.0, 100.0);
    CIdenticalPoint b;
    b.wgsName = L"FAR";
    b.localName = L"FAR";
    b.wgs = Triple(47.01, 9.01, 510.0);
    b.local = Triple(1444.6, 1760.0, 110.0);
    cal.points = {a, b};
    EXPECT_TRUE(CCalibration::Compute(cal, nullptr));
    return cal;
}
} // namespace

TEST(OpenJobPoints, TheDeletionCheckNamesTheHighestReasonThatApplies) {
    ObsJob j;
    UsedPoints p(j);
    struct Case {
        const wchar_t* name;
        int id;
        int reason; // 0: may be deleted
        bool free;
    } withoutLocalisation[] = {
        {L"FREE", p.free, 0, true},
        {L"GREF", p.groundReference, 2, false},
        {L"ROAD", p.road, 3, false},
        {L"OCC", p.occupied, 4, true},
        {L"BS", p.backsight, 5, true},
        {L"ROCC", p.roadAndOccupied, 4, false}, // road and occupation: the occupation wins
        {L"LOC", p.localised, 0, true},
    };
    auto check = [&](const Case& c, const char* when) {
        Interception ui;
        EXPECT_EQ(j.job.canDeletePoint(c.id), c.reason == 0) << when;
        if (c.reason == 0) {
            EXPECT_TRUE(ui.handler.told.empty()) << when;
        } else {
            ASSERT_EQ(ui.handler.told.size(), 1u) << when;
            EXPECT_EQ(ui.handler.told[0].first, std::wstring(c.name)) << when;
            EXPECT_EQ(ui.handler.told[0].second, c.reason) << when;
        }
        EXPECT_EQ(j.job.isPointFree(c.id), c.free) << when;
    };
    for (const Case& c : withoutLocalisation) check(c, "without a localisation");

    // With a localisation its points are tested first, and the ground reference no longer
    // keeps a point from being free.
    const CCalibration site = TwoPairs(p.localisedStation);
    ASSERT_TRUE(j.job.getDatasets()->setLocalization(&site));
    EXPECT_TRUE(j.job.isLocalisationPoint(p.localised));
    EXPECT_FALSE(j.job.isLocalisationPoint(p.free));
    check({L"LOC", p.localised, 1, false}, "the localisation's point");
    check({L"GREF", p.groundReference, 2, true}, "the ground reference beside a localisation");
    check({L"FREE", p.free, 0, true}, "a free point beside a localisation");

    // Through the point store: the delete is refused and the point stays.
    {
        Interception ui;
        CDbx_SkId_PointSf_rwdc point(&j.job);
        ASSERT_TRUE(point.Seek(p.road, false));
        EXPECT_FALSE(point.DeleteCurrent());
        EXPECT_EQ(j.scalar(L"select count(*) from tblSoPoints where Name='ROAD'"), 1);
        ASSERT_EQ(ui.handler.told.size(), 1u);
        EXPECT_EQ(ui.handler.told[0].second, 3);
        ASSERT_TRUE(point.Seek(p.free, false));
        EXPECT_TRUE(point.DeleteCurrent());
        EXPECT_EQ(ui.handler.told.size(), 1u);
    }
    zul_trace::CLogCapture log;
    EXPECT_TRUE(j.job.canDeletePoint(0));
    EXPECT_EQ(Asserts(log, L"OpenJobServices"), 1u);
}

// ---- Point messages ----
TEST(OpenJobPoints, PointMessagesCarryThePointLoadedByItsId) {
    ObsJob j;
    const int id = AddWgsPoint(j.job, L"P7", 47.0, 9.0, 500.0).first;
    PointMessages listener(j.job);
    j.job.notifyPointAdded(id);
    j.job.notifyPointChanged(id);
    EXPECT_TRUE(j.job.notifyPointChangedByName(L"P7"));
    EXPECT_FALSE(j.job.notifyPointChangedByName(L"P8"));
    TJobMsg none;
    none.kind = JM_POINT_CHANGED;
    EXPECT_EQ(j.job.sendPointMessage(id + 1, none), 0);
    const std::vector<PointMessages::Seen> expected = {
        {JM_POINT_ADDED, TJobMsg::DONE, L"P7"},
        {JM_POINT_CHANGED, TJobMsg::DONE, L"P7"},
        {JM_POINT_CHANGED, TJobMsg::DONE, L"P7"},
    };
    EXPECT_EQ(listener.seen, expected);

    // A listener may not refuse what has happened already.
    listener.refuse = true;
    zul_trace::CLogCapture log;
    TJobMsg msg;
    msg.flags = TJobMsg::DONE;
    msg.kind = JM_POINT_CHANGED;
    EXPECT_EQ(j.job.sendPointMessage(id, msg), JOB_MSG_REFUSED);
    EXPECT_EQ(Asserts(log, L"OpenJobServices"), 1u);
}

// ---- Options reaction ----
TEST(OpenJobOptions, OnlySectionsThatHoldCoordinatesReloadTheStores) {
    struct Case {
        int section;
        int reloads;
    } cases[] = {
        {CDezDbxProperties::SecPointNames, 0},
        {CDezDbxProperties::SecCoordDisplay, 0},
        {CDezDbxProperties::SecSurveyStatus, 0},
        {CDezDbxProperties::SecCoordSystem, 1},
        {CDezDbxProperties::SecGeoid, 1},
    };
    for (const Case& c : cases) {
        ObsJob j;
        const int kind = j.job.getDatasets()->getCurrentKind() == 0 ? 5 : 0;
        // The kind changes without its message; the section's message then finds it changed.
        j.job.suppressMessages();
        CoordDisplayOptions display = j.job.getProperties()->getOptions().coordDisplay;
        display.coordinateType = kind;
        ASSERT_TRUE(j.job.getProperties()->setCoordDisplay(display));
        j.job.resumeMessages();
        EXPECT_NE(j.job.getOptionsSnapshot()->coordDisplay.coordinateType, kind);
        j.job.onOptionsChanged(c.section);
        EXPECT_EQ(j.job.getReloadCount(), c.reloads) << c.section;
        EXPECT_EQ(j.job.getDatasets()->getCurrentKind(), kind) << c.section;
        EXPECT_EQ(j.job.getOptionsSnapshot()->coordDisplay.coordinateType, kind) << c.section;
        // Nothing changed since: no reaction at all.
        j.job.onOptionsChanged(CDezDbxProperties::SecCoordSystem);
        EXPECT_EQ(j.job.getReloadCount(), c.reloads) << c.section;
    }
}

TEST(OpenJobOptions, RenamingAProjectionTheJobDoesNotUseStillReloads) {
    ObsJob j;
    SetUtm32Grid(j.job);
    const int reloads = j.job.getReloadCount();
    j.job.setProjectionName(L"UTM33N", L"UTM33N-renamed");
    EXPECT_EQ(j.job.getProperties()->getOptions().coordSystem.projectionName, CZulString(L"UTM32N"));
    EXPECT_EQ(j.job.getReloadCount(), reloads + 1);
    j.job.setDatumName(L"ETRS89", L"ETRS89-renamed");
    EXPECT_EQ(j.job.getProperties()->getOptions().coordSystem.datumName, CZulString(L"WGS84"));
    EXPECT_EQ(j.job.getReloadCount(), reloads + 2);
}

// ---- Ground scale factor ----
namespace {
// Grid to ground on UTM's central meridian: the elevation factor over the scale 0.9996.
double CentralMeridianScale(double height) { return (1.0 + height / 6371000.0) / 0.9996; }
} // namespace

TEST(OpenJobGround, TheScaleIsTakenAtTheReferencePointAndTheGroundMeetsTheGridThere) {
    ObsJob j;
    SetUtm32Grid(j.job);
    const int ref = AddWgsPoint(j.job, L"REF", 47.0, 9.0, 500.0).first;
    const int north = AddWgsPoint(j.job, L"N", 47.01, 9.0, 500.0).first;
    EditGround(j.job, [&](TGroundParams& g) {
        g.enabled = 1;
        g.flags = 8;
        g.extra[1] = ref;
        g.values[2] = 0.3; // a rotation left from before: derived values go
        g.projectionScale = 0.5;
    });
    j.job.refreshGroundScaleFactor();
    const TGroundParams g = Ground(j.job);
    const TCoords utm = Utm32(Triple(47.0, 9.0, 500.0));
    EXPECT_EQ(g.flags, 11);
    EXPECT_EQ(g.enabled, 1);
    EXPECT_EQ(g.extra[1], ref);
    EXPECT_NEAR(g.scaleFactor, CentralMeridianScale(500.0), 1e-9);
    EXPECT_NEAR(g.values[0], utm.c[0], 1e-6);
    EXPECT_NEAR(g.values[1], utm.c[1], 1e-6);
    EXPECT_EQ(g.values[2], 0.0);
    EXPECT_NEAR(g.values[3], 500.0, 1e-6);
    EXPECT_EQ(g.projectionScale, 1.0);

    // Ground coordinates: equal to the grid at the reference point, scaled away from it.
    CUserCoords refGround, northGround, northGrid;
    ASSERT_TRUE(j.job.getPointGroundCoords(ref, refGround));
    ASSERT_TRUE(j.job.getPointGroundCoords(north, northGround));
    ASSERT_TRUE(j.job.getPointGridCoords(north, northGrid));
    EXPECT_NEAR(refGround[0], utm.c[0], 1e-6);
    EXPECT_NEAR(refGround[1], utm.c[1], 1e-6);
    EXPECT_NEAR(northGround[0] - utm.c[0], (northGrid[0] - utm.c[0]) * g.scaleFactor, 1e-6);
}

TEST(OpenJobGround, RecordsThatDoNotTakeTheScaleFromAPointAreLeftAlone) {
    ObsJob j;
    SetUtm32Grid(j.job);
    const int ref = AddWgsPoint(j.job, L"REF", 47.0, 9.0, 500.0).first;
    struct Case {
        const char* what;
        int enabled, flags, point;
    } cases[] = {
        {"no flag 8", 1, 2, ref},
        {"not enabled", 0, 8, ref},
        {"no reference point", 1, 8, 0},
        {"a point that is not there", 1, 8, ref + 40},
    };
    for (const Case& c : cases) {
        EditGround(j.job, [&](TGroundParams& g) {
            g.enabled = c.enabled;
            g.flags = c.flags;
            g.extra[1] = c.point;
            g.scaleFactor = 1.25;
        });
        const TGroundParams before = Ground(j.job);
        TGroundParams computed = before;
        EXPECT_TRUE(j.job.computeGroundScaleFactor(computed)) << c.what;
        EXPECT_TRUE(computed == before) << c.what;
        j.job.refreshGroundScaleFactor();
        EXPECT_TRUE(Ground(j.job) == before) << c.what;
    }
    // A fixed scale is kept; the position is still taken at the point.
    TGroundParams fixed = Ground(j.job);
    fixed.enabled = 1;
    fixed.flags = 8 | 1;
    fixed.extra[1] = ref;
    fixed.scaleFactor = 1.0004;
    ASSERT_TRUE(j.job.computeGroundScaleFactor(fixed));
    EXPECT_EQ(fixed.scaleFactor, 1.0004);
    EXPECT_EQ(fixed.flags, 11);
    EXPECT_NEAR(fixed.values[1], 500000.0, 1e-3);
}

TEST(OpenJobGround, TheOpenComputesAPendingFactorAndFollowsAMovedReferencePoint) {
    const fs::path path = zultest::FreshDir() / "Ground.vqr";
    int ref = 0, north = 0;
    auto move = [&](double lat, double h) {
        CZulString sql;
        sql.Format(L"UPDATE tblSoPoints SET C1=%.6f, C3=%.3f WHERE keySoPoint=%d", lat, h, ref);
        return sql;
    };
    {
        VeltraJob job;
        ASSERT_TRUE(job.open(W(path).c_str()));
        SetUtm32Grid(job);
        ref = AddWgsPoint(job, L"REF", 47.0, 9.0, 0.0).first;
        north = AddWgsPoint(job, L"N", 47.6, 9.0, 0.0).first;
        // Stored without the reaction to the change: the factor waits for the next open.
        job.suppressMessages();
        EditGround(job, [&](TGroundParams& g) {
            g.enabled = 1;
            g.flags = 8;
            g.extra[1] = ref;
        });
        job.resumeMessages();
        EXPECT_EQ(Ground(job).flags, 8);
        ASSERT_TRUE(job.getConnection()->execute_query(move(47.5, 1200.0)));
        job.close();
    }
    TCoords utm = Utm32(Triple(47.5, 9.0, 1200.0));
    {
        VeltraJob job;
        ASSERT_TRUE(job.checkVersionAndUpgrade(W(path).c_str(), false, true));
        const TGroundParams g = Ground(job);
        EXPECT_EQ(g.flags, 11);
        EXPECT_NEAR(g.scaleFactor, CentralMeridianScale(1200.0), 1e-9);
        EXPECT_NEAR(g.values[0], utm.c[0], 1e-6);
        EXPECT_NEAR(g.values[3], 1200.0, 1e-6);
        // The systems loaded by the open already carry the new record.
        CUserCoords ground;
        ASSERT_TRUE(job.getPointGroundCoords(ref, ground));
        EXPECT_NEAR(ground[0], utm.c[0], 1e-6);
        EXPECT_NEAR(ground[1], utm.c[1], 1e-6);
        CUserCoords northGrid, northGround;
        ASSERT_TRUE(job.getPointGridCoords(north, northGrid));
        ASSERT_TRUE(job.getPointGroundCoords(north, northGround));
        EXPECT_NEAR(northGround[0] - utm.c[0], (northGrid[0] - utm.c[0]) * g.scaleFactor, 1e-6);
        ASSERT_TRUE(job.getConnection()->execute_query(move(47.4, 800.0)));
        job.close();
    }
    // Once computed the scale is fixed; the position still follows the point.
    utm = Utm32(Triple(47.4, 9.0, 800.0));
    VeltraJob job;
    ASSERT_TRUE(job.checkVersionAndUpgrade(W(path).c_str(), false, true));
    const TGroundParams g = Ground(job);
    EXPECT_NEAR(g.scaleFactor, CentralMeridianScale(1200.0), 1e-9);
    EXPECT_NEAR(g.values[0], utm.c[0], 1e-6);
    EXPECT_NEAR(g.values[3], 800.0, 1e-6);
    job.close();
}

TEST(OpenJobGround, GroundParametersOfAnotherJobFindTheirPointHereByName) {
    ObsJob other;
    ObsJob here;
    SetUtm32Grid(here.job);
    AddWgsPoint(other.job, L"X", 46.0, 8.0, 0.0);
    const int there = AddWgsPoint(other.job, L"REF", 47.0, 9.0, 100.0).first;
    AddWgsPoint(here.job, L"Y", 46.0, 8.0, 0.0);
    AddWgsPoint(here.job, L"Z", 46.0, 8.0, 0.0);
    const int mine = AddWgsPoint(here.job, L"REF", 47.0, 9.0, 100.0).first;
    ASSERT_NE(there, mine);

    TGroundParams given;
    given.enabled = 1;
    given.flags = 8;
    given.extra[1] = there;
    given.scaleFactor = 3.0;
    ASSERT_TRUE(here.job.setGroundParametersFrom(other.job, &given));
    TGroundParams g = Ground(here.job);
    EXPECT_EQ(g.extra[1], mine);
    EXPECT_EQ(g.flags, 11);
    EXPECT_NEAR(g.scaleFactor, CentralMeridianScale(100.0), 1e-9) << "computed here, not the given 3.0";

    // A reference point this job lacks: refused, the options stay.
    const int lonely = AddWgsPoint(other.job, L"ONLY-THERE", 47.0, 9.0, 0.0).first;
    given.extra[1] = lonely;
    zul_trace::CLogCapture log;
    EXPECT_FALSE(here.job.setGroundParametersFrom(other.job, &given));
    EXPECT_TRUE(Ground(here.job) == g);

    // A fixed scale alone keeps the scale and only its flag.
    given.flags = 1 | 2 | 4;
    given.extra[1] = 0;
    given.scaleFactor = 0.9998;
    ASSERT_TRUE(here.job.setGroundParametersFrom(other.job, &given));
    EXPECT_EQ(Ground(here.job).flags, 1);
    EXPECT_EQ(Ground(here.job).scaleFactor, 0.9998);
    // No record: the defaults.
    ASSERT_TRUE(here.job.setGroundParametersFrom(other.job, nullptr));
    EXPECT_TRUE(Ground(here.job) == TGroundParams());
}

// ---- Localisation ----
TEST(OpenJobLocalisation, PairsAreTiedToTheJobsPointsByNameAndRefitted) {
    ObsJob j;
    const auto [locId, locStation] = AddWgsPoint(j.job, L"LOC", 47.006, 9.0, 500.0);
    (void)locId;
    // The stored position of the first pair is off; the job's point is where it was measured.
    const CCalibration site = TwoPairs(0, 47.0061);
    ASSERT_EQ(site.points[0].wgsStationId, 0);
    CCalibration resolved = site;
    zul_trace::CLogCapture log;
    ASSERT_TRUE(j.job.resolveLocalisation(resolved));
    EXPECT_EQ(resolved.points[0].wgsStationId, locStation) << "found by name";
    EXPECT_EQ(resolved.points[0].wgs, Triple(47.006, 9.0, 500.0)) << "the point's position";
    EXPECT_NE(resolved.params.Cn, site.params.Cn) << "fitted again";
    EXPECT_EQ(resolved.points[1].wgsStationId, 0) << "FAR is not a point of the job";
    EXPECT_EQ(resolved.points[1].wgs, site.points[1].wgs) << "its stored position stays";
    EXPECT_TRUE(resolved.consistent);
    EXPECT_EQ(Asserts(log, L"OpenJobServices"), 0u);

    // A pair without heights on one side cannot be used vertically.
    CCalibration flat = TwoPairs(0);
    flat.points[1].local.flags = TCoords::HasFirst | TCoords::HasSecond;
    ASSERT_TRUE(j.job.resolveLocalisation(flat));
    EXPECT_FALSE(flat.points[1].useVertical);
    EXPECT_TRUE(flat.points[1].useHorizontal);
    EXPECT_EQ(Asserts(log, L"OpenJobServices"), 1u);

    // Refreshing the job's own localisation: none, nothing to do; else resolved and stored.
    EXPECT_TRUE(j.job.refreshLocalisation());
    ASSERT_TRUE(j.job.getDatasets()->setLocalization(&site));
    ASSERT_TRUE(j.job.refreshLocalisation());
    const CCalibration* stored = j.job.getDatasets()->GetCurrentSystemCode();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->points[0].wgsStationId, locStation);
    EXPECT_EQ(stored->points[0].wgs, Triple(47.006, 9.0, 500.0));
}

TEST(OpenJobLocalisation, CopyingNeedsALocalisationAndTheIdTranslation) {
    ObsJob from;
    ObsJob to;
    zul_trace::CLogCapture log;
    EXPECT_FALSE(to.job.copyLocalisationFrom(from.job, 0));
    EXPECT_EQ(log.Lines().size(), 0u) << "nothing to copy";
    const CCalibration site = TwoPairs(0);
    ASSERT_TRUE(from.job.getDatasets()->setLocalization(&site));
    EXPECT_FALSE(to.job.copyLocalisationFrom(from.job, 0));
    EXPECT_EQ(log.Count(L"SUBSYSTEM NOT BUILT: point id translation"), 1u);
    EXPECT_EQ(to.job.getDatasets()->GetCurrentSystemCode(), nullptr);
}

TEST(OpenJobServices, SubsystemsNotBuiltAnswerTheirFailure) {
    ObsJob j;
    zul_trace::CLogCapture log;
    EXPECT_FALSE(j.job.renewTsSurvStatus());
    EXPECT_EQ(j.job.recomputeAll(0, 0), 1);
    EXPECT_EQ(log.Count(L"SUBSYSTEM NOT BUILT: survey status ("), 1u);
    EXPECT_EQ(log.Count(L"SUBSYSTEM NOT BUILT: coordinate recomputation ("), 1u);
    EXPECT_EQ(log.Lines().size(), 2u);
    VeltraJob closed;
    log.Clear();
    EXPECT_EQ(closed.recomputeAll(0, 0), 1);
    EXPECT_EQ(Asserts(log, L"OpenJobServices"), 1u);
    EXPECT_EQ(log.Count(L"SUBSYSTEM NOT BUILT"), 0u);
}

// ---- Base stations at open ----
TEST(OpenJobInit, ABaseStationThatCannotBeReadFailsTheOpen) {
    const fs::path path = zultest::FreshDir() / "Base.vqr";
    {
        VeltraJob job;
        ASSERT_TRUE(job.open(W(path).c_str()));
        ASSERT_NE(job.getGnssBaseStations(), nullptr) << "made and loaded by the open";
        EXPECT_EQ(job.getGnssBaseStations()->getCount(), 0);
        SQLite::CDbConnection& c = *job.getConnection();
        // A latitude that is no number: the base cannot be read back.
        std::unique_ptr<zul_job::CDbQuery> insert;
        const int hub = InsertRawMeasRecord(insert, c, ERawMeasShotGnssBase, 1.0, 0, 0);
        ASSERT_NE(hub, 0);
        CZulString sql;
        sql.Format(L"INSERT INTO tblCrdBaseSt(Lat, Lon, Hgt, AntHgt, fkeyCrdRawMeas) VALUES ('north', 0.3, 100.0, "
                   L"1.5, %d)",
                   hub);
        ASSERT_TRUE(c.execute_query(sql))
            << OpenJobTestText(c.getLastError());
        job.close();
    }
    VeltraJob job;
    zul_trace::CLogCapture log;
    EXPECT_FALSE(job.checkVersionAndUpgrade(W(path).c_str(), false, true));
    EXPECT_FALSE(job.isOpen());
    EXPECT_EQ(log.Count(L"base-station row not loaded"), 1u);
}
