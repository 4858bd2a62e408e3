// Services of the job's coordinate systems: consistency of the coordinate options, the
// per-job values of a new job, the localization kept in the job, and the report of a
// stored projection the library no longer knows.
#include <gtest/gtest.h>

#include <cmath>

#include "corekit/zul_edition.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/JobDatasets.h"
#include "jobstore/core/JobLocalizationStore.h"
#include "jobstore/core/JobProperties.h"
#include "jobstore/core/JobStores.h"
#include "jobstore/core/OptionsServices.h"
#include "jobstore/serializer/DezJobOptions.h"
#include "sqlcore/db_connection.h"
#include "sqlcore/select_cursor.h"
#include "zultest/zulcoords.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

namespace fs = std::filesystem;
using zul_text::CZulString;
using namespace zul::csx;

namespace {
using zultest::W;

// Sets the program's menu type for one test and puts the old one back.
struct MenuType {
    int saved;
    explicit MenuType(int type) : saved(GetMenuType()) { SetMenuType(type); }
    ~MenuType() { SetMenuType(saved); }
};

using zultest::Triple;

CIdenticalPoint Pair(const wchar_t* name, int station, TCoords wgs, TCoords local) {
    CIdenticalPoint p;
    p.wgsName = name;
    p.localName = name;
    p.wgsStationId = station;
    p.localStationId = station + 100;
    p.wgs = wgs;
    p.local = local;
    return p;
}

// Three pairs on WGS84 geographic coordinates, computed.
CCalibration Site(double northShift) {
    CCalibration cal;
    cal.Id = L"S1";
    cal.Name = L"Quarry";
    cal.points = {Pair(L"A", 1, Triple(47.0, 9.0, 500.0), Triple(1000.0 + northShift, 1000.0, 100.0)),
                  Pair(L"B", 2, Triple(47.001, 9.002, 502.0), Triple(1111.0 + northShift, 1152.0, 102.5)),
                  Pair(L"C", 3, Triple(47.002, 9.0005, 501.0), Triple(1222.5 + northShift, 1038.0, 101.0))};
    EXPECT_TRUE(CCalibration::Compute(cal, nullptr));
    return cal;
}

int Count(VeltraJob& job, const wchar_t* table) { return job.getConnection()->countRowsInTable(table, nullptr); }

struct Handler : IUiInterception {
    std::vector<std::wstring> missing;
    int ask0(const wchar_t*) override { return 1; }
    int ask1(const wchar_t*) override { return 1; }
    int ask2(const wchar_t*) override { return 1; }
    void notify3(const wchar_t*) override {}
    void notifyProjectionMissing(const wchar_t* projection) override { missing.emplace_back(projection); }
    void notifyPointNotDeletable(const wchar_t*, int) override {}
    void notify6(const wchar_t*) override {}
    void notify7(const wchar_t*) override {}
};
} // namespace

TEST(CoordOptions, TheDisplayFollowsTheCoordinateSystemSection) {
    const CZulString wgs = GetDefaultCsName();
    struct Case {
        int kind;
        bool flag;
        const wchar_t* datum;
        int kindAfter;
        bool flagAfter;
    } cases[] = {
        {1, true, L"NAD83", 1, false}, // WGS84 XYZ: no elevations
        {1, false, L"", 1, false},
        {2, true, wgs.GetString(), 5, true}, // datum kinds of the default datum
        {3, false, wgs.GetString(), 5, false},
        {2, true, L"NAD83", 2, true},
        {3, false, L"NAD83", 3, false},
        {4, false, L"", 5, true}, // grid without a datum
        {4, false, L"NAD83", 4, true},
        {0, true, L"", 0, true}, // others untouched
        {5, false, L"", 5, false},
    };
    for (const Case& c : cases) {
        DezJobOptions options;
        options.coordSystem.datumName = c.datum;
        CoordDisplayOptions display = options.coordDisplay;
        display.coordinateType = c.kind;
        display.b_279 = c.flag;
        adjustCoordDisplay(options, display);
        EXPECT_EQ(display.coordinateType, c.kindAfter)
            << "kind " << c.kind << " datum " << CZulString(c.datum).GetString();
        EXPECT_EQ(display.b_279, c.flagAfter) << "kind " << c.kind;
    }
}

TEST(CoordOptions, TheDefaultDatumWithoutAProjectionIsNoDatumOutsideMenuTypeZero) {
    const CZulString wgs = GetDefaultCsName();
    struct Case {
        int menu;
        const wchar_t* projection;
        const wchar_t* datum;
        const wchar_t* after;
    } cases[] = {
        {0, L"", wgs.GetString(), wgs.GetString()},
        {1, L"", wgs.GetString(), L""},
        {1, L"UTM32N", wgs.GetString(), wgs.GetString()},
        {1, L"", L"NAD83", L"NAD83"},
    };
    for (const Case& c : cases) {
        MenuType menu(c.menu);
        DezJobCoordSystem section;
        section.projectionName = c.projection;
        section.datumName = c.datum;
        adjustCoordSystemSection(section);
        EXPECT_EQ(section.datumName, CZulString(c.after))
            << "menu " << c.menu << " projection " << CZulString(c.projection).GetString();
    }
}

TEST(CoordOptions, ANewJobDropsTheValuesOfTheJobTheOptionsCameFrom) {
    DezJobOptions options;
    options.head.jobName = L"Old job";
    options.head.createdTime = 1.6e9;
    options.head.accessedTime = 1.7e9;
    options.head.author = L"Author";
    options.values20.e_984 = 42;
    options.values20.f64_161 = 1.5;
    options.single.historyEnabled = true;
    options.single.b_972 = true;
    options.coordSystem.datumName = L"WGS84";
    options.coordSystem.projectionName = L"UTM32N";
    options.coordSystem.f64_9 = 1.0004;
    options.units.distanceUnit = 2;
    resetForNewJob(options);
    EXPECT_TRUE(options.head.jobName.IsEmpty());
    EXPECT_EQ(options.head.createdTime, 0.0);
    EXPECT_EQ(options.head.accessedTime, 0.0);
    EXPECT_TRUE(options.values20 == DezJobValues20());
    EXPECT_FALSE(options.single.b_972);
    // Settings of the user stay.
    EXPECT_EQ(options.head.author, CZulString(L"Author"));
    EXPECT_TRUE(options.single.historyEnabled);
    EXPECT_EQ(options.coordSystem.projectionName, CZulString(L"UTM32N"));
    EXPECT_EQ(options.coordSystem.f64_9, 1.0004);
    EXPECT_EQ(options.units.distanceUnit, 2);
}

TEST(CoordOptions, TheJobPropertiesKeepTheOptionsConsistentWhenSetAndReloaded) {
    MenuType menu(1);
    const fs::path path = zultest::FreshDir() / "Adjust.vqr";
    {
        VeltraJob job;
        ASSERT_TRUE(job.open(W(path).c_str()));
        CDezDbxProperties& props = *job.getProperties();
        // The default grid kind without a datum shows ground coordinates.
        EXPECT_EQ(props.getOptions().coordDisplay.coordinateType, 5);
        CoordDisplayOptions display = props.getOptions().coordDisplay;
        display.coordinateType = 1;
        display.b_279 = true;
        ASSERT_TRUE(props.setCoordDisplay(display));
        EXPECT_FALSE(props.getOptions().coordDisplay.b_279);
        DezJobCoordSystem cs = props.getOptions().coordSystem;
        cs.datumName = GetDefaultCsName();
        ASSERT_TRUE(props.setCoordSystem(cs, false));
        // The job has its point cache from the start, so the change reloads it, and the load
        // adjusts the section.
        EXPECT_EQ(job.getReloadCount(), 1);
        EXPECT_TRUE(job.getProperties()->getOptions().coordSystem.datumName.IsEmpty());
        EXPECT_EQ(job.close(), 0);
    }
    VeltraJob job;
    ASSERT_TRUE(job.checkVersionAndUpgrade(W(path).c_str(), false, true));
    EXPECT_TRUE(job.getProperties()->getOptions().coordSystem.datumName.IsEmpty());
    EXPECT_EQ(job.getProperties()->getOptions().coordDisplay.coordinateType, 1);
    EXPECT_FALSE(job.getProperties()->getOptions().coordDisplay.b_279);
}

TEST(JobLocalization, AStoredLocalizationComesBackWithTheJobAndConvertsItsPoints) {
    const fs::path path = zultest::FreshDir() / "Site.vqr";
    const CCalibration site = Site(0.0);
    ASSERT_TRUE(site.consistent);
    {
        VeltraJob job;
        ASSERT_TRUE(job.open(W(path).c_str()));
        CDezDbxDatasets* ds = job.getDatasets();
        ASSERT_NE(ds, nullptr);
        CCalibration notComputed = site;
        notComputed.consistent = false;
        EXPECT_FALSE(ds->setLocalization(&notComputed));
        EXPECT_EQ(Count(job, L"tblCrdCalibrations"), 0);

        ASSERT_TRUE(ds->setLocalization(&site));
        ASSERT_EQ(Count(job, L"tblCrdCalibrations"), 1);
        ASSERT_EQ(Count(job, L"tblIdenticalPoints"), 3);
        SQLite::CSqlSelectFoItr it(*job.getConnection());
        ASSERT_TRUE(
            it.open(CZulString(L"SELECT keyCalibration, Type, fkeyOrigDataset, isConsistent, P, Q, B0 "
                               L"FROM tblCrdCalibrations")));
        int key = 0, type = 0, dataset = 0, consistent = 0;
        double p = 0, q = 0, b0 = 0;
        it.getFieldValue(key, 0), it.getFieldValue(type, 1), it.getFieldValue(dataset, 2);
        it.getFieldValue(consistent, 3), it.getFieldValue(p, 4), it.getFieldValue(q, 5), it.getFieldValue(b0, 6);
        EXPECT_EQ(key, 9000001);
        EXPECT_EQ(type, 4);
        // The pairs' WGS84 system, listed once and now localized like every system.
        const int listed = ds->getCount();
        ASSERT_NE(ds->getCsById(dataset), nullptr);
        EXPECT_TRUE(ds->getCsById(dataset)->IsGeographic());
        CZulString datum;
        EXPECT_TRUE(ds->getCsById(dataset)->GetDatumName(datum));
        EXPECT_EQ(datum, GetDefaultCsName());
        EXPECT_EQ(consistent, 1);
        EXPECT_NEAR(p, site.params.scale * std::cos(site.params.rotation), 1e-15);
        EXPECT_NEAR(q, site.params.scale * std::sin(site.params.rotation), 1e-15);
        EXPECT_NEAR(b0, site.params.B0 * 57.29577951308232, 1e-12);
        it.close();
        // East before north on disk.
        ASSERT_TRUE(
            it.open(CZulString(L"SELECT FromC1, FromC2, ToC1, ToC2, fkeyWgsStation, Rx FROM tblIdenticalPoints "
                               L"ORDER BY keyIp")));
        double fromC1 = 0, fromC2 = 0, toC1 = 0, toC2 = 0;
        int station = 0;
        DbCommonTypes::CFieldValue rx;
        it.getFieldValue(fromC1, 0), it.getFieldValue(fromC2, 1), it.getFieldValue(toC1, 2);
        it.getFieldValue(toC2, 3), it.getFieldValue(station, 4), it.getFieldValue(rx, 5);
        EXPECT_EQ(fromC1, 9.0);
        EXPECT_EQ(fromC2, 47.0);
        EXPECT_EQ(toC1, 1000.0);
        EXPECT_EQ(toC2, 1000.0);
        EXPECT_EQ(station, 1);
        EXPECT_TRUE(rx.isNull());
        it.close();
        // Storing it again finds the same system: no new dataset row.
        CCalibration again = site;
        again.Name = L"Quarry 2";
        ASSERT_TRUE(ds->setLocalization(&again));
        EXPECT_EQ(ds->getCount(), listed);
        ASSERT_TRUE(ds->setLocalization(&site));
        EXPECT_EQ(ds->getCount(), listed);
        EXPECT_EQ(job.close(), 0);
    }
    VeltraJob job;
    ASSERT_TRUE(job.checkVersionAndUpgrade(W(path).c_str(), false, true));
    CDezDbxDatasets* ds = job.getDatasets();
    ASSERT_NE(ds, nullptr);
    const CCalibration* loaded = ds->GetCurrentSystemCode();
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(LocalizationsEqual(loaded, &site));
    ASSERT_EQ(loaded->points.size(), 3u);
    EXPECT_EQ(loaded->points[2].localStationId, 103);
    EXPECT_EQ(loaded->points[1].local, site.points[1].local);

    // The job works in the localized local system: WGS84 positions land on the site's
    // coordinates and back.
    CCs* current = job.getCurrentCs();
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(current->IsLocal());
    // Expected: a local system of our own given the localization before it was stored.
    CCsPtr reference = CLocalDef().Make();
    ASSERT_TRUE(reference->SetLocalization(std::make_shared<CCalibration>(site)));
    for (const CIdenticalPoint& p : site.points) {
        TCoords local, expected;
        ASSERT_TRUE(GetDefaultCs()->Convert(local, *current, p.wgs, 0));
        ASSERT_TRUE(GetDefaultCs()->Convert(expected, *reference, p.wgs, 0));
        EXPECT_NEAR(local.c[0], expected.c[0], 1e-6) << p.wgsName.GetString();
        EXPECT_NEAR(local.c[1], expected.c[1], 1e-6) << p.wgsName.GetString();
        EXPECT_NEAR(local.c[0], p.local.c[0], 0.5) << "near the site's own value";
        TCoords back;
        ASSERT_TRUE(current->Convert(back, *GetDefaultCs(), local, 0));
        EXPECT_NEAR(back.c[0], p.wgs.c[0], 1e-9);
        EXPECT_NEAR(back.c[1], p.wgs.c[1], 1e-9);
    }
    ASSERT_NE(job.getWorkingSystem(), nullptr);
    EXPECT_TRUE(job.getWorkingSystem()->IsLocal());
    EXPECT_EQ(job.close(), 0);
}

TEST(JobLocalization, ANewLocalizationReplacesTheStoredOneAndAResetDeletesIt) {
    const fs::path path = zultest::FreshDir() / "Replace.vqr";
    {
        VeltraJob job;
        ASSERT_TRUE(job.open(W(path).c_str()));
        CDezDbxDatasets* ds = job.getDatasets();
        const CCalibration first = Site(0.0);
        ASSERT_TRUE(ds->setLocalization(&first));
        CCalibration second = Site(500.0);
        second.points.pop_back();
        ASSERT_TRUE(CCalibration::Compute(second, nullptr));
        ASSERT_TRUE(ds->setLocalization(&second));
        EXPECT_EQ(Count(job, L"tblCrdCalibrations"), 1);
        EXPECT_EQ(Count(job, L"tblIdenticalPoints"), 2);
        std::unique_ptr<CCalibration> stored = LoadJobLocalization(*job.getConnection(), *ds);
        ASSERT_NE(stored, nullptr);
        EXPECT_TRUE(LocalizationsEqual(stored.get(), &second));
        EXPECT_EQ(job.close(), 0);
    }
    {
        VeltraJob job;
        ASSERT_TRUE(job.checkVersionAndUpgrade(W(path).c_str(), false, true));
        ASSERT_NE(job.getDatasets()->GetCurrentSystemCode(), nullptr);
        EXPECT_NEAR(job.getDatasets()->GetCurrentSystemCode()->points[0].local.c[0], 1500.0, 1e-9);
        job.getDatasets()->resetDefinitions();
        EXPECT_EQ(job.getDatasets()->GetCurrentSystemCode(), nullptr);
        EXPECT_EQ(Count(job, L"tblCrdCalibrations"), 0);
        EXPECT_EQ(Count(job, L"tblIdenticalPoints"), 0);
        EXPECT_EQ(LoadJobLocalization(*job.getConnection(), *job.getDatasets()), nullptr);
        EXPECT_EQ(job.close(), 0);
    }
    VeltraJob job;
    ASSERT_TRUE(job.checkVersionAndUpgrade(W(path).c_str(), false, true));
    EXPECT_EQ(job.getDatasets()->GetCurrentSystemCode(), nullptr);
    EXPECT_EQ(job.close(), 0);
}

TEST(JobLocalization, PairFlagsDecideThePresenceOfTheirComponentsAndAnUnreadablePairIsNoLocalization) {
    const fs::path path = zultest::FreshDir() / "Flags.vqr";
    VeltraJob job;
    ASSERT_TRUE(job.open(W(path).c_str()));
    CDezDbxDatasets* ds = job.getDatasets();
    CCalibration cal = Site(0.0);
    cal.points[0].useVertical = false;
    cal.points[1].useHorizontal = false;
    cal.points[2].useHorizontal = false;
    cal.points[2].useThird = true;
    cal.points[0].localName.Empty();
    cal.points[0].localStationId = 0;
    // Two pairs left for the plane fit are not enough here: fit on the first and a fourth.
    cal.points.push_back(Pair(L"D", 4, Triple(47.001, 9.002, 502.0), Triple(1111.0, 1152.0, 102.5)));
    ASSERT_TRUE(CCalibration::Compute(cal, nullptr));
    ASSERT_TRUE(SaveJobLocalization(*job.getConnection(), cal, *ds));
    EXPECT_EQ(
        job.getConnection()->countRowsInTable(L"tblIdenticalPoints", L"LocalName IS NULL AND fkeyLocalStation IS NULL"),
        1);
    std::unique_ptr<CCalibration> loaded = LoadJobLocalization(*job.getConnection(), *ds);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->points.size(), 4u);
    EXPECT_TRUE(loaded->consistent);
    EXPECT_EQ(loaded->points[0].local.flags, unsigned(TCoords::HasFirst | TCoords::HasSecond));
    EXPECT_EQ(loaded->points[1].local.flags, unsigned(TCoords::HasThird));
    EXPECT_EQ(loaded->points[1].wgs.flags, unsigned(TCoords::HasAll)) << "the WGS side keeps its position";
    EXPECT_EQ(loaded->points[2].local.flags, unsigned(TCoords::HasAll)) << "a rotation-only pair keeps all";
    EXPECT_NEAR(loaded->points[0].wgs.c[0], 47.0, 1e-12);
    EXPECT_NEAR(loaded->points[0].wgs.c[1], 9.0, 1e-12);

    // A pair row that cannot be read: a localization still comes back, not consistent,
    // and the job refuses to open its systems with it rather than drop it silently.
    ASSERT_TRUE(
        job.getConnection()->execute_query(L"UPDATE tblIdenticalPoints SET useV = NULL WHERE keyIp = "
                                           L"(SELECT MAX(keyIp) FROM tblIdenticalPoints);"));
    loaded = LoadJobLocalization(*job.getConnection(), *ds);
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(loaded->consistent);
    EXPECT_EQ(loaded->points.size(), 3u);
    CDezDbxDatasets fresh(&job);
    EXPECT_FALSE(fresh.load(TCsOptions()));
    EXPECT_EQ(Count(job, L"tblCrdCalibrations"), 1) << "a failed load deletes nothing";
    EXPECT_EQ(job.close(), 0);
}

TEST(JobDatasetsLoad, AStoredProjectionTheLibraryLacksIsReportedOnceToTheHandler) {
    const fs::path path = zultest::FreshDir() / "Lost.vqr";
    VeltraJob job;
    ASSERT_TRUE(job.open(W(path).c_str()));
    ASSERT_TRUE(job.getConnection()->execute_query(
        L"INSERT INTO tblDatasets (CsType, DatumId, ProjectionId, UseGeoid, ProjectionData) VALUES "
        L"(2, 'WGS84', 'GoneProjection', 0, X'00'), (1, 'WGS84', '', 0, NULL)"));
    Handler handler;
    SetUiInterception(&handler);
    CDezDbxDatasets ds(&job);
    EXPECT_FALSE(ds.load(TCsOptions()));
    SetUiInterception(nullptr);
    ASSERT_EQ(handler.missing.size(), 1u);
    EXPECT_EQ(handler.missing[0], L"GoneProjection");
    EXPECT_EQ(job.close(), 0);
}

TEST(JobLocalization, AJobWithoutTheLocalizationTablesOpensWithNone) {
    const fs::path path = zultest::FreshDir() / "Older.vqr";
    {
        VeltraJob job;
        ASSERT_TRUE(job.open(W(path).c_str()));
        ASSERT_TRUE(job.getConnection()->execute_query(L"DROP TABLE tblIdenticalPoints"));
        ASSERT_TRUE(job.getConnection()->execute_query(L"DROP TABLE tblCrdCalibrations"));
        EXPECT_EQ(job.close(), 0);
    }
    VeltraJob job;
    ASSERT_TRUE(job.checkVersionAndUpgrade(W(path).c_str(), false, true));
    ASSERT_NE(job.getDatasets(), nullptr);
    EXPECT_EQ(job.getDatasets()->GetCurrentSystemCode(), nullptr);
    EXPECT_NE(job.getDatasets()->getCurrentCs(), nullptr);
    EXPECT_EQ(job.close(), 0);
}
