// The job's coordinate systems: tblDatasets rows, loading, and the choice of the current,
// projected-or-local and working systems from the options.
#include <gtest/gtest.h>

#include "baseutil/zul_process.h"
#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/JobDatasets.h"
#include "jobstore/serializer/DezJobOptions.h"
#include "sqlcore/db_connection.h"
#include "sqlcore/select_cursor.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

namespace fs = std::filesystem;
using zul_text::CZulString;

namespace {
using zultest::W;

struct Row {
    int key, type;
    std::wstring datum, projection;
    int useGeoid, datumDataNull;
};

std::vector<Row> Rows(VeltraJob& job) {
    SQLite::CSqlSelectFoItr it(*job.getConnection());
    std::vector<Row> rows;
    if (!it.open(CZulString(L"SELECT keyDataset, CsType, DatumId, ProjectionId, UseGeoid, DatumData IS NULL "
                            L"FROM tblDatasets ORDER BY keyDataset")))
        return rows;
    for (; !it.isEof(); it.moveToNext()) {
        Row r{};
        CZulString d, p;
        it.getFieldValue(r.key, 0);
        it.getFieldValue(r.type, 1);
        it.getFieldValue(d, 2);
        it.getFieldValue(p, 3);
        it.getFieldValue(r.useGeoid, 4);
        it.getFieldValue(r.datumDataNull, 5);
        r.datum = d.GetString();
        r.projection = p.GetString();
        rows.push_back(r);
    }
    return rows;
}

struct Messages {
    std::vector<std::wstring> errors;
    Messages() {
        zul_util::SetMessageAnswerProvider([this](zul_util::EMessageKind k, const wchar_t* t, unsigned) {
            if (k == zul_util::EMessageKind::Error) errors.emplace_back(t ? t : L"");
            return zul_util::ZUL_IDOK;
        });
    }
    ~Messages() { zul_util::SetMessageAnswerProvider(nullptr); }
};

TCsOptions Projected(int kind) {
    TCsOptions o;
    o.coordKind = kind;
    o.datumName = L"WGS84";
    o.projectionName = L"UTM32N";
    o.projectionSelected = true;
    return o;
}

struct JobDatasets : ::testing::Test {
    void SetUp() override {
        path = zultest::FreshDir() / "cs.vqr";
        ASSERT_TRUE(job.open(W(path).c_str()));
    }
    fs::path path;
    VeltraJob job;
};
} // namespace

TEST_F(JobDatasets, EmptyDatasetsLoadAndTheLocalSystemIsStoredWithoutNames) {
    CDezDbxDatasets ds(&job);
    ASSERT_TRUE(ds.load(TCsOptions()));
    EXPECT_FALSE(ds.needsReload());
    EXPECT_EQ(ds.getCount(), 0);
    EXPECT_EQ(ds.getCurrentKind(), 5);
    // Ground kind without a projection: the job works in its local system.
    Jox::CCsxEntry* current = ds.getCurrentDataset();
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(current->cs->IsLocal());
    EXPECT_EQ(ds.getWorkingSystem(), current->cs.get());
    EXPECT_EQ(ds.getCurrentCsOrDefault(), zul::csx::GetDefaultCs());
    const auto rows = Rows(job);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].key, current->id);
    EXPECT_EQ(rows[0].type, 4);
    EXPECT_EQ(rows[0].datum, L"");
    EXPECT_EQ(rows[0].projection, L"");
    EXPECT_EQ(rows[0].useGeoid, 1);
    EXPECT_EQ(rows[0].datumDataNull, 1);
}

TEST_F(JobDatasets, SystemsComeBackUnderTheirIdsAndASecondLoadReadsNothing) {
    int gridId = 0, geoId = 0, localId = 0;
    {
        CDezDbxDatasets ds(&job);
        ASSERT_TRUE(ds.load(Projected(4)));
        gridId = ds.getCurrentDataset()->id;
        geoId = ds.findByKind(0, false)->id;
        localId = ds.GetCurrentSystem()->id;
        ds.unload();
    }
    const auto rows = Rows(job);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].type, 2);
    EXPECT_EQ(rows[0].datum, L"WGS84");
    EXPECT_EQ(rows[0].projection, L"UTM32N");
    EXPECT_EQ(rows[0].datumDataNull, 0);
    EXPECT_EQ(rows[1].type, 1);
    EXPECT_EQ(rows[1].projection, L"");
    CDezDbxDatasets again(&job);
    ASSERT_TRUE(again.load(Projected(4)));
    EXPECT_EQ(again.getCount(), 3);
    EXPECT_EQ(again.getCurrentDataset()->id, gridId);
    EXPECT_EQ(again.findByKind(0, false)->id, geoId);
    EXPECT_EQ(again.GetCurrentSystem()->id, localId);
    EXPECT_EQ(Rows(job).size(), 3u); // nothing new written
    // Loaded once: other options are not applied by a second load.
    ASSERT_TRUE(again.load(Projected(0)));
    EXPECT_EQ(again.getCurrentKind(), 4);
}

TEST_F(JobDatasets, ABadRowFailsTheLoadLeavesTheListEmptyAndLaterRowsUnread) {
    ASSERT_TRUE(
        job.getConnection()->execute_query(L"INSERT INTO tblDatasets (CsType, DatumId, ProjectionId, UseGeoid) VALUES "
                                           L"(1, 'WGS84', '', 0), (1, 'NoSuchDatum', '', 0), (0, 'WGS84', '', 0)"));
    CDezDbxDatasets ds(&job);
    zul_trace::CLogCapture log;
    EXPECT_FALSE(ds.load(TCsOptions()));
    EXPECT_TRUE(ds.needsReload());
    EXPECT_EQ(ds.getCount(), 0);
    EXPECT_EQ(log.Count(L"ASSERTION FAILED: DezDbx_Datasets"), 1u);
}

TEST_F(JobDatasets, MissingCsrsDatumFilesAreReportedOncePerLoad) {
    ASSERT_TRUE(job.getConnection()->execute_query(
        L"INSERT INTO tblDatasets (CsType, DatumId, ProjectionId, UseGeoid) VALUES "
        L"(1, 'NAD83(CSRS)', '', 0), (0, 'NAD83(CSRS)', '', 0), (1, 'NAD27(CSRS)', '', 0)"));
    Messages m;
    CDezDbxDatasets ds(&job);
    TCsOptions o;
    o.nad27CsrsUseFile = false; // NAD27(CSRS) through its parameters: no file needed
    ds.load(o);
    ASSERT_EQ(m.errors.size(), 1u);
    EXPECT_NE(m.errors[0].find(L"NAD83(CSRS)"), std::wstring::npos);
}

TEST_F(JobDatasets, WorkingSystemFollowsKindAndProjection) {
    struct Case {
        int kind;
        bool projected;
        int currentType;
        int workingType;
    } cases[] = {
        {4, true, 2, 2}, {5, true, 3, 3}, {0, true, 1, 2}, {5, false, 4, 4}, {4, false, 4, 4},
    };
    for (const auto& c : cases) {
        CDezDbxDatasets ds(&job);
        TCsOptions o = Projected(c.kind);
        if (!c.projected) {
            o.projectionName.Empty();
            o.projectionSelected = false;
        }
        ASSERT_TRUE(ds.load(o)) << c.kind;
        ASSERT_NE(ds.getCurrentCs(), nullptr);
        EXPECT_EQ(ds.getCurrentCs()->GetType(), c.currentType) << c.kind << c.projected;
        ASSERT_NE(ds.getWorkingSystem(), nullptr);
        EXPECT_EQ(ds.getWorkingSystem()->GetType(), c.workingType) << c.kind << c.projected;
        ds.unload();
    }
}

TEST(CsOptions, ReadAsASystemDescription) {
    struct Case {
        int kind;
        bool projected;
        bool jobDatum;
        int type;
        bool hasProjection;
        bool ownGround;
    } cases[] = {
        {0, true, false, 1, false, false}, {1, true, false, 0, false, false},  {2, false, true, 1, false, false},
        {3, false, true, 0, false, false}, {4, true, true, 2, true, false},    {4, false, false, 4, false, false},
        {5, true, true, 3, true, true},    {5, false, false, 4, false, false},
    };
    TCsOptions o;
    o.datumName = L"ETRS89";
    o.projectionName = L"UTM33N";
    o.ground.scaleFactor = 1.0002;
    o.ground.flags = 1;
    for (const auto& c : cases) {
        o.coordKind = c.kind;
        o.projectionSelected = c.projected;
        TCsDescription d;
        CDezDbxDatasets::readCsOptions(o, d);
        EXPECT_EQ(d.type, c.type) << c.kind << c.projected;
        EXPECT_EQ(d.datum, c.jobDatum ? CZulString(L"ETRS89") : zul::csx::GetDefaultCsName()) << c.kind;
        EXPECT_EQ(d.projection, c.hasProjection ? CZulString(L"UTM33N") : CZulString()) << c.kind;
        EXPECT_EQ(d.ground == o.ground, c.ownGround) << c.kind;
    }
    o.coordKind = 2;
    o.datumName.Empty();
    TCsDescription d;
    CDezDbxDatasets::readCsOptions(o, d);
    EXPECT_EQ(d.datum, zul::csx::GetDefaultCsName()); // an empty job datum is the default one
    o.coordKind = 6;
    zul_trace::CLogCapture log;
    CDezDbxDatasets::readCsOptions(o, d);
    EXPECT_EQ(d.type, -1);
    EXPECT_EQ(log.Count(L"DezDbx_Datasets"), 1u);
    // Heights from the geoid only when the geoid is enabled as well.
    o.coordKind = 0;
    o.useGeoid = true;
    CDezDbxDatasets::readCsOptions(o, d);
    EXPECT_FALSE(d.useGeoid);
    o.geoidEnabled = true;
    o.geoidType = L"EGM96";
    CDezDbxDatasets::readCsOptions(o, d);
    EXPECT_TRUE(d.useGeoid);
    EXPECT_EQ(d.geoidType, CZulString(L"EGM96"));
}

TEST(CsOptions, SystemsBuiltFromTheOptions) {
    zul::csx::CCsPtr cs;
    ASSERT_NE(CDezDbxDatasets::makeCsFromOptions(cs, Projected(4), nullptr, nullptr), 0);
    ASSERT_TRUE(cs);
    EXPECT_EQ(cs->GetType(), 2);
    EXPECT_EQ(cs->GetGridSystemName(), CZulString(L"UTM32N"));
    TCsOptions bad = Projected(4);
    bad.coordKind = 9;
    zul_trace::CLogCapture log;
    EXPECT_EQ(CDezDbxDatasets::makeCsFromOptions(cs, bad, nullptr, nullptr), 0);
    EXPECT_EQ(log.Count(L"ASSERTION FAILED: DezDbx_Datasets"), 1u);

    // Whether the stand-alone system asks for geoid heights.
    struct Case {
        bool useGeoid;
        const wchar_t* file;
        bool ignore, force, geoid;
    } cases[] = {
        {true, L"EGM96", false, false, true},   {true, L"EGM96", true, false, false},
        {false, L"EGM96", false, true, true},   {false, L"", false, true, false},
        {true, L"", true, true, false},         {true, L"", false, true, true},
        {false, L"EGM96", false, false, false},
    };
    for (const Case& c : cases) {
        TCsOptions o = Projected(0);
        o.geoidEnabled = true;
        o.useGeoid = c.useGeoid;
        o.geoidType = L"EGM96";
        o.geoidFile = c.file;
        zul::csx::CCsPtr made;
        ASSERT_NE(CDezDbxDatasets::makeStandaloneCsFromOptions(made, o, nullptr, c.ignore, c.force), 0);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->HasGeoid(), c.geoid) << c.useGeoid << " " << c.ignore << c.force;
    }
}

TEST(JoxCsx, LookupsByKindNamesAndId) {
    Jox::CCsx list;
    EXPECT_FALSE(list.hasGridOrLocalization());
    const int local = list.getLocalSystemId();
    EXPECT_EQ(local, 1);
    EXPECT_EQ(list.getLocalSystemId(), local) << "added once";
    ASSERT_NE(list.getCsById(local), nullptr);
    EXPECT_TRUE(list.getCsById(local)->IsLocal());
    EXPECT_EQ(list.getGroundOrLocalCs(), list.getCsById(local)) << "no projection: the local system";
    const int wgs = list.getDefaultSystemId();
    EXPECT_EQ(wgs, 2);
    EXPECT_TRUE(list.getCsById(wgs)->Equals(*zul::csx::GetDefaultCs()));

    ASSERT_TRUE(list.setGridDefinition(L"WGS84", L"UTM32N", nullptr));
    EXPECT_TRUE(list.hasGridOrLocalization());
    zul::csx::CCs* ground = list.getGroundCs();
    ASSERT_NE(ground, nullptr);
    EXPECT_TRUE(ground->IsGround());
    EXPECT_EQ(list.getGroundOrLocalCs(), ground);

    zul::csx::CCs* grid = list.makeSystem(2, L"WGS84", L"UTM32N", false);
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->IsGrid());
    const int count = list.getCount();
    EXPECT_EQ(list.makeSystem(2, L"WGS84", L"UTM32N", false), grid) << "found, not added again";
    EXPECT_EQ(list.findSystemByNames(2, L"WGS84", L"UTM32N", false), grid);
    EXPECT_EQ(list.findSystemEntryByNames(2, L"WGS84", L"UTM32N", false)->cs.get(), grid);
    EXPECT_EQ(list.getCount(), count);
    zul_trace::CLogCapture log;
    EXPECT_EQ(list.findSystemByNames(2, L"NoSuchDatum", L"UTM32N", false), nullptr);
    EXPECT_EQ(list.makeSystem(2, L"NoSuchDatum", L"UTM32N", false), nullptr);
    EXPECT_EQ(log.Count(L"ASSERTION FAILED: JoxCsx"), 1u) << "the library gave nothing to make";
    EXPECT_EQ(list.getCount(), count);
}

TEST(JoxCsx, IdsAliasesAndFindOrAdd) {
    Jox::CCsx list;
    int notified = 0;
    list.setObserver([&] { ++notified; });
    zul::csx::CCsPtr geo, geo2, cart;
    ASSERT_TRUE(zul::csx::MakeCs(geo, 1, L"WGS84", L"", nullptr, false, nullptr, nullptr));
    ASSERT_TRUE(zul::csx::MakeCs(geo2, 1, L"WGS84", L"", nullptr, false, nullptr, nullptr));
    ASSERT_TRUE(zul::csx::MakeCs(cart, 0, L"WGS84", L"", nullptr, false, nullptr, nullptr));
    EXPECT_EQ(list.findEntry(*geo), nullptr);
    Jox::CCsxEntry* a = list.findOrAdd(*geo);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->id, 1);
    EXPECT_EQ(list.findOrAdd(*geo2), a); // equal system: no second entry
    EXPECT_EQ(list.addCs(*cart), 1);
    EXPECT_EQ(list.getEntryAt(1)->id, 2);
    zul_trace::CLogCapture log;
    EXPECT_EQ(list.addSystemWithId(2, *cart), -1); // id taken
    EXPECT_TRUE(list.addOrMapSystem(7, *geo));
    EXPECT_EQ(list.FindIndexById(7), 0);
    EXPECT_EQ(list.FindIndexById(8), -1);
    EXPECT_EQ(list.getCount(), 2);
    // One notification for nested changes.
    list.beginChange();
    EXPECT_TRUE(list.setGridDefinition(L"WGS84", L"UTM32N", nullptr));
    list.resetDefinitions();
    EXPECT_EQ(notified, 0);
    list.endChange();
    EXPECT_EQ(notified, 1);
}

TEST_F(JobDatasets, TheOptionsRecordDrivesTheCurrentAndWorkingSystems) {
    DezJobOptions options;
    options.coordDisplay.coordinateType = 5;
    options.coordSystem.datumName = L"WGS84";
    options.coordSystem.projectionName = L"UTM33N";
    options.coordSystem.f64_9 = 1.0004;
    options.coordSystem.keepScale = true;
    options.coordSystem.e_10 = 1;
    const TCsOptions o = CsOptionsOf(options);
    EXPECT_TRUE(o.projectionSelected);
    EXPECT_DOUBLE_EQ(o.ground.GroundScale(), 1.0004);
    CDezDbxDatasets ds(&job);
    ASSERT_TRUE(ds.load(o));
    ASSERT_NE(ds.getWorkingSystem(), nullptr);
    EXPECT_TRUE(ds.getWorkingSystem()->IsGround());
    options.coordSystem.projectionName.Empty();
    TCsDescription d;
    CDezDbxDatasets::readCsOptions(CsOptionsOf(options), d);
    EXPECT_EQ(d.type, 4); // ground kind without a projection is the local system
    ds.unload();
}

TEST_F(JobDatasets, EllipsoidRowsAreKeptOncePerNameAndRenamesReachEveryRow) {
    CDezDbxDatasets ds(&job);
    ASSERT_TRUE(ds.load(Projected(4)));
    ASSERT_NE(ds.getCurrentDataset(), nullptr);
    ASSERT_NE(ds.findByKind(0, false), nullptr);
    ASSERT_NE(ds.findByKind(1, false), nullptr);
    SQLite::CSqlSelectFoItr it(*job.getConnection());
    int ellipsoids = -1;
    ASSERT_TRUE(it.open(CZulString(L"SELECT COUNT(*) FROM tblEllipsoids")));
    it.getFieldValue(ellipsoids, 0);
    it.close();
    EXPECT_EQ(ellipsoids, 1); // three WGS84 systems, one ellipsoid row
    const size_t before = Rows(job).size();
    EXPECT_TRUE(ds.changeDatumName(L"NoDatumUsesThis", L"ETRS89"));
    EXPECT_TRUE(ds.changeProjectionName(L"UTM32N", L"UTM33N"));
    const auto rows = Rows(job);
    ASSERT_EQ(rows.size(), before);
    EXPECT_EQ(rows[0].projection, L"UTM33N");
    EXPECT_EQ(rows[1].projection, L"");
    EXPECT_EQ(rows[0].datum, L"WGS84");
    ds.unload();
}
