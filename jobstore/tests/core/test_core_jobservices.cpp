// Services of the open job across stores: copying the angle-set classes between jobs,
// deleting a job with its backups, and reloading a job whose coordinate system changed.
#include <gtest/gtest.h>

#include <iterator>
#include <thread>

#include "baseutil/zul_trace.h"
#include "corekit/zul_edition.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/AngleSetClasses.h"
#include "jobstore/core/JobProperties.h"
#include "jobstore/core/JobRegistries.h"
#include "jobstore/serializer/DezJobOptions.h"
#include "sqlcore/backup_config.h"
#include "sqlcore/backup_routine.h"
#include "sqlcore/select_cursor.h"
#include "core/init_probe.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

namespace fs = std::filesystem;
using zul_text::CZulString;

namespace {
using zultest::W;

std::vector<std::wstring> ClassRows(SQLite::CDbConnection& c) {
    std::vector<std::wstring> rows;
    SQLite::CSqlSelectFoItr it(c);
    EXPECT_TRUE(it.open(CZulString(
        L"SELECT Name||'|'||EnableEdit||'|'||HAngleCount||'|'||VAngleCount||'|'||DistanceCount||'|'||"
        L"IFNULL(ReadingDistanceCount,'-')||'|'||IFNULL(HAngleTolerance,'-')||'|'||IFNULL(DistanceEachSetsTolerance,'-') "
        L"FROM tblTsAngleSetClasses ORDER BY Name")));
    for (; it.isOpen() && !it.isEof(); it.moveToNext()) {
        CZulString v;
        it.getFieldValue(v, 0);
        rows.push_back(v.c_str());
    }
    return rows;
}
} // namespace

// ---- Angle-set classes ----
TEST(AngleSetClasses, SqlTextsOfTheTable) {
    using namespace zul_job;
    CZulString out;
    EXPECT_EQ(
        std::wstring(AngleSetClassCursorSql(out, true, false, -1, 0).c_str()),
        std::wstring(L"SELECT keyAngleSetClass,Name,EnableEdit,HAngleCount,VAngleCount,DistanceCount,"
                     L"ReadingDistanceCount,HAngleTolerance,DoubleHAngleTolerance,HAngleSetsTolerance,"
                     L"VAngleCorrection,DistanceSetsTolerance,DistanceEachSetsTolerance FROM tblTsAngleSetClasses "
                     L"ORDER BY keyAngleSetClass;"));
    EXPECT_NE(AngleSetClassCursorSql(out, false, false, -1, 0).Find(L"ORDER BY keyAngleSetClass DESC"), -1);
    AngleSetClassInsertSql(out);
    EXPECT_EQ(out.Find(L"INSERT OR IGNORE INTO tblTsAngleSetClasses(Name,EnableEdit,"), 0) << out.c_str();
    EXPECT_EQ(out.Find(L"keyAngleSetClass"), -1) << "the key is not copied";
    int placeholders = 0;
    for (int i = 0; i < out.GetLength(); ++i) placeholders += out[i] == L'?';
    EXPECT_EQ(placeholders, 12);
    EXPECT_EQ(AngleSetClassValueColumns(out, L";").Find(L"Name;EnableEdit;HAngleCount"), 0);
}

class JobCopy : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path dir = zultest::FreshDir();
        ASSERT_TRUE(source.open(W(dir / "source.vqr").c_str()));
        ASSERT_TRUE(target.open(W(dir / "target.vqr").c_str()));
    }
    void TearDown() override {
        source.close();
        target.close();
    }
    void AddClasses() {
        ASSERT_TRUE(source.getConnection()->execute_query(
            L"INSERT INTO tblTsAngleSetClasses(Name,EnableEdit,HAngleCount,VAngleCount,DistanceCount,"
            L"ReadingDistanceCount,HAngleTolerance,DistanceEachSetsTolerance) VALUES "
            L"('Control',0,4,4,2,3,0.0005,0.002),('Detail',1,2,2,1,NULL,NULL,NULL)"));
    }
    VeltraJob source, target;
};

TEST_F(JobCopy, CopiesTheClassesOnceWithNewKeys) {
    AddClasses();
    // A key the source uses is taken in the target: keys are the target's own.
    ASSERT_TRUE(target.getConnection()->execute_query(
        L"INSERT INTO tblTsAngleSetClasses(keyAngleSetClass,Name,EnableEdit,HAngleCount,VAngleCount,DistanceCount) "
        L"VALUES (1,'Own',1,1,1,1)"));
    target.copyFrom(source);
    const std::vector<std::wstring> expected = {L"Control|0|4.0|4.0|2.0|3.0|0.0005|0.002",
                                                L"Detail|1|2.0|2.0|1.0|-|-|-", L"Own|1|1.0|1.0|1.0|-|-|-"};
    EXPECT_EQ(ClassRows(*target.getConnection()), expected);
    EXPECT_EQ(target.getConnection()->transaction_level(), 0);

    target.copyFrom(source);
    EXPECT_EQ(ClassRows(*target.getConnection()), expected) << "copying twice adds nothing";
    EXPECT_EQ(target.getReloadCount(), 0);
    EXPECT_FALSE(target.isReloadPending()) << "the second copy changed no row and rolled back";

    const auto before = ClassRows(*source.getConnection());
    source.copyFrom(source);
    EXPECT_EQ(ClassRows(*source.getConnection()), before) << "a job onto itself changes nothing";
}

TEST_F(JobCopy, ANameTakenWithoutRegardToCaseIsSkipped) {
    AddClasses();
    ASSERT_TRUE(target.getConnection()->execute_query(
        L"INSERT INTO tblTsAngleSetClasses(Name,EnableEdit,HAngleCount,VAngleCount,DistanceCount) VALUES "
        L"('DETAIL',1,9,9,9)"));
    target.copyFrom(source);
    EXPECT_EQ(ClassRows(*target.getConnection()),
              (std::vector<std::wstring>{L"Control|0|4.0|4.0|2.0|3.0|0.0005|0.002", L"DETAIL|1|9.0|9.0|9.0|-|-|-"}));
}

TEST_F(JobCopy, FromAJobWithoutClassesOrWithoutTheTableNothingChanges) {
    ASSERT_TRUE(target.getConnection()->execute_query(
        L"INSERT INTO tblTsAngleSetClasses(Name,HAngleCount,VAngleCount,DistanceCount) VALUES ('Own',1,1,1)"));
    const auto before = ClassRows(*target.getConnection());
    target.copyFrom(source);
    EXPECT_EQ(ClassRows(*target.getConnection()), before);

    // An older job without the table: the copy fails whole and says so.
    ASSERT_TRUE(source.getConnection()->execute_query(L"DROP TABLE tblTsAngleSetClasses"));
    zul_trace::CLogCapture log;
    target.copyFrom(source);
    EXPECT_EQ(ClassRows(*target.getConnection()), before);
    EXPECT_EQ(log.Count(L"VeltraJob"), 1u);
    EXPECT_EQ(target.getConnection()->transaction_level(), 0);

    VeltraJob closed;
    target.copyFrom(closed);
    EXPECT_EQ(ClassRows(*target.getConnection()), before);
}

// ---- Deleting a job with its backups ----
namespace {
void SetBackupTarget(const CZulString& folder, bool use) {
    CFG::IJobBackupCFG* cfg = nullptr;
    const bool made = CFG::t_Create<CFG::IJobBackupCFG, bool>(&cfg, false);
    ASSERT_TRUE(made);
    cfg->refresh();
    CFG::IJobBackupCFGEditor* e = cfg->getEditor();
    ASSERT_NE(e, nullptr);
    e->setTargetFolder({folder, use});
    EXPECT_GE(e->commit(), 0);
    CFG::t_Destroy<CFG::IJobBackupCFG>(cfg);
}

// Backups of a job file (by name) and the record-database copies beside them.
std::vector<fs::path> BackupsIn(const fs::path& folder, const std::wstring& jobFile, const std::wstring& stem) {
    std::vector<fs::path> made;
    for (int day : {1, 2}) {
        const backup_date_t date{2014, 5, day};
        for (const std::wstring& name : {jobFile, stem + L".db"}) {
            made.push_back(folder / backupFileName(CZulString(name.c_str()), date).c_str());
            zultest::WriteFileBytes(made.back(), "backup");
        }
    }
    return made;
}
} // namespace

TEST(JobDelete, TheJobsBackupsGoFromBothFoldersAndOthersStay) {
    const fs::path dir = zultest::FreshDir();
    const fs::path configured = zultest::FreshDir();
    {
        VeltraJob job;
        ASSERT_TRUE(job.open(W(dir / "Road.vqr").c_str()));
        job.close();
    }
    SetBackupTarget(W(configured), true);
    std::vector<fs::path> gone, kept;
    for (const fs::path& folder : {dir, configured}) {
        for (const fs::path& p : BackupsIn(folder, L"Road.vqr", L"Road")) gone.push_back(p);
        for (const fs::path& p : BackupsIn(folder, L"Roads.vqr", L"Roads")) kept.push_back(p);
        for (const fs::path& p : BackupsIn(folder, L"Road.dkq.vqr", L"Road.dkq")) kept.push_back(p);
    }
    zultest::WriteFileBytes(configured / "Road.vqr.txt", "not a backup");
    kept.push_back(configured / "Road.vqr.txt");

    EXPECT_TRUE(CDezDbxJobBase::deleteJob(W(dir / "Road.vqr").c_str()));
    EXPECT_FALSE(fs::exists(dir / "Road.vqr"));
    for (const fs::path& p : gone) EXPECT_FALSE(fs::exists(p)) << p;
    for (const fs::path& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
}

TEST(JobDelete, AnUnusableConfiguredFolderFailsTheDeleteAndKeepsTheJob) {
    const fs::path dir = zultest::FreshDir();
    {
        VeltraJob job;
        ASSERT_TRUE(job.open(W(dir / "Road.vqr").c_str()));
        job.close();
    }
    zultest::WriteFileBytes(dir / "a-file", "x");
    SetBackupTarget(W(dir / "a-file"), true);
    EXPECT_FALSE(CDezDbxJobBase::deleteJob(W(dir / "Road.vqr").c_str()));
    EXPECT_TRUE(fs::exists(dir / "Road.vqr")) << "the job stays when its backups cannot be removed";
}

// ---- Reload after a change of the coordinate system ----
namespace {
class CountingPointCache : public Jox::CPointCache {
public:
    void clear() override { ++clears; }
    bool testState(unsigned bits) const override { return emptied && bits == kStateEmptied; }
    bool removePoint(int) override { return false; }
    int clears = 0;
    bool emptied = false;
};

// Puts a counting point cache in the registry in place of the job's own.
std::shared_ptr<CountingPointCache> RegisterPointCache(VeltraJob& job) {
    auto made = std::make_shared<CountingPointCache>();
    RemoveJobRegistryEntry(EJobRegistry::PointCache, job.getSerial());
    PointCacheFactory previous = SetPointCacheFactory([made] { return made; });
    std::shared_ptr<Jox::CPointCache> cache;
    EXPECT_TRUE(GetJobPointCache(&job, cache, true));
    SetPointCacheFactory(std::move(previous));
    EXPECT_EQ(cache.get(), made.get());
    return made;
}

// Moves the job to another datum: the coordinate-system section changes.
void ChangeDatum(VeltraJob& job, const wchar_t* datum) {
    DezJobCoordSystem section = job.getProperties()->getOptions().coordSystem;
    section.datumName = datum;
    ASSERT_TRUE(job.getProperties()->setCoordSystem(section, false));
}
} // namespace

TEST(JobReload, ACoordinateSystemChangeReloadsAJobWithAPointCacheOnce) {
    VeltraJob job;
    ASSERT_TRUE(job.open(W(zultest::FreshDir() / "p.vqr").c_str()));
    auto cache = RegisterPointCache(job);
    ChangeDatum(job, L"ETRS89");
    EXPECT_EQ(job.getReloadCount(), 1);
    EXPECT_EQ(cache->clears, 1) << "the reload empties the point cache";
    EXPECT_EQ(job.getDatasets()->datumName(), CZulString(L"ETRS89"));
    EXPECT_EQ(job.getOptionsSnapshot()->coordSystem.datumName, CZulString(L"ETRS89"));

    // The display section is no reason to reload.
    CoordDisplayOptions display = job.getProperties()->getOptions().coordDisplay;
    display.coordinateType = display.coordinateType == 4 ? 5 : 4;
    ASSERT_TRUE(job.getProperties()->setCoordDisplay(display));
    EXPECT_EQ(job.getReloadCount(), 1);
    EXPECT_EQ(job.getDatasets()->getCurrentKind(), display.coordinateType);
    job.close();
    EXPECT_EQ(cache->clears, 2) << "and so does the close";
}

TEST(JobReload, AChangeInsideATransactionReloadsAfterItsCommitAndIsKept) {
    const fs::path path = zultest::FreshDir() / "t.vqr";
    {
        VeltraJob job;
        ASSERT_TRUE(job.open(W(path).c_str()));
        auto cache = RegisterPointCache(job);
        ASSERT_TRUE(job.beginTransaction());
        ChangeDatum(job, L"ETRS89");
        EXPECT_EQ(job.getReloadCount(), 0) << "not while the transaction may hold stores";
        EXPECT_TRUE(job.isReloadPending());
        ASSERT_TRUE(job.commitTransaction());
        job.getStoreHub(); // the next use reloads
        EXPECT_EQ(job.getReloadCount(), 1);
        EXPECT_EQ(cache->clears, 1);
        EXPECT_EQ(job.getProperties()->getOptions().coordSystem.datumName, CZulString(L"ETRS89"));
        job.close();
    }
    VeltraJob again;
    ASSERT_TRUE(again.checkVersionAndUpgrade(W(path).c_str(), false, true));
    EXPECT_EQ(again.getProperties()->getOptions().coordSystem.datumName, CZulString(L"ETRS89"))
        << "the change was stored";
    again.close();
}

TEST(JobReload, WithoutAPointCacheNothingReloads) {
    VeltraJob job;
    ASSERT_TRUE(job.open(W(zultest::FreshDir() / "n.vqr").c_str()));
    std::shared_ptr<Jox::CPointCache> cache;
    EXPECT_TRUE(GetJobPointCache(&job, cache, false)) << "made with the job";
    EXPECT_TRUE(RemoveJobRegistryEntry(EJobRegistry::PointCache, job.getSerial()));
    EXPECT_FALSE(GetJobPointCache(&job, cache, false));
    ChangeDatum(job, L"ETRS89");
    EXPECT_EQ(job.getReloadCount(), 0);
    EXPECT_EQ(job.getDatasets()->datumName(), CZulString(L"ETRS89")) << "the systems still follow";
    job.reloadIfLoaded();
    EXPECT_EQ(job.getReloadCount(), 0);
    job.close();
}


TEST(JobReload, NothingReloadsDuringTheInitialisation) {
    VeltraJob job;
    ASSERT_TRUE(job.open(W(zultest::FreshDir() / "i.vqr").c_str()));
    auto cache = RegisterPointCache(job);
    // From inside the initialisation: change the options and ask for a reload.
    bool done = false;
    auto probe = boost::shared_ptr<InitProbe>(new InitProbe(job, [&] {
        if (done) return;
        done = true;
        ChangeDatum(job, L"NAD83");
        job.reloadIfLoaded();
    }));
    const int id = job.getConnection()->setTransactionListener(probe);
    ASSERT_GT(id, 0);
    EXPECT_TRUE(job.initAfterOpen(false));
    EXPECT_TRUE(done);
    EXPECT_EQ(job.getReloadCount(), 0);
    EXPECT_EQ(cache->clears, 0);
    job.getConnection()->removeTransactionListener(id);
    job.close();
}

TEST(JobReload, RenamingADatumOrProjectionReloadsAndFollowsInTheOptions) {
    VeltraJob* job = VeltraJob::instance();
    ASSERT_NE(job, nullptr);
    ASSERT_TRUE(job->open(W(zultest::FreshDir() / "r.vqr").c_str()));
    auto cache = RegisterPointCache(*job);
    ChangeDatum(*job, L"ETRS89");
    ASSERT_EQ(job->getReloadCount(), 1);

    // A name the job does not use: the options stay, the stores reload all the same.
    EXPECT_TRUE(RenameProjection(L"Nowhere", L"Elsewhere"));
    EXPECT_EQ(job->getReloadCount(), 2);
    EXPECT_EQ(job->getProperties()->getOptions().coordSystem.projectionName, CZulString());

    job->setDatumName(L"ETRS89", L"NAD83");
    EXPECT_EQ(job->getProperties()->getOptions().coordSystem.datumName, CZulString(L"NAD83"));
    EXPECT_EQ(job->getReloadCount(), 4) << "once for the changed options, once for the rename";
    job->setDatumName(L"Other", L"Other 2");
    EXPECT_EQ(job->getProperties()->getOptions().coordSystem.datumName, CZulString(L"NAD83"));
    EXPECT_EQ(job->getReloadCount(), 5);
    VeltraJob::destroyInstance();
}

TEST(JobRegistries, AnEmptiedCacheIsNotRefreshedPointByPoint) {
    VeltraJob* job = VeltraJob::instance();
    ASSERT_NE(job, nullptr);
    auto cache = RegisterPointCache(*job);
    CJobTransactedObjects set(job->getSerial(), 0);
    cache->emptied = true;
    zul_trace::CLogCapture log;
    set.onTransaction(0, 0, 1);
    set.noteChanged(5);
    set.onTransaction(0, 1, 0);
    EXPECT_EQ(cache->clears, 0) << "rebuilt whole anyway";
    EXPECT_EQ(log.Lines().size(), 0u);
    VeltraJob::destroyInstance();
}

TEST(JobRegistries, PointCachesPerJobSerial) {
    std::shared_ptr<Jox::CPointCache> out;
    EXPECT_FALSE(GetJobPointCache(nullptr, out, true));
    int serial = 0;
    {
        zul_trace::CLogCapture log;
        VeltraJob job;
        serial = job.getSerial();
        EXPECT_EQ(log.Count(L"SUBSYSTEM NOT BUILT"), 0u);
        EXPECT_TRUE(GetJobPointCache(&job, out, false)) << "the constructor made one";
        auto cache = RegisterPointCache(job);
        ASSERT_TRUE(GetJobPointCache(&job, out, false));
        ResetJobPointCache(&job, false);
        EXPECT_EQ(cache->clears, 1) << "nothing follows the closed job's transactions";
        ResetJobPointCache(&job, true);
        EXPECT_EQ(cache->clears, 2);
    }
    EXPECT_FALSE(RemoveJobRegistryEntry(EJobRegistry::PointCache, serial)) << "gone with the job";

    VeltraJob open;
    ASSERT_TRUE(open.open(W(zultest::FreshDir() / "o.vqr").c_str()));
    auto cache = RegisterPointCache(open);
    ResetJobPointCache(&open, false);
    EXPECT_EQ(cache->clears, 0) << "the open job's set keeps the cache current";
    open.close();
}

TEST(JobCoordSystems, AStandaloneSystemFromTheJobsOptions) {
    VeltraJob job;
    ASSERT_TRUE(job.open(W(zultest::FreshDir() / "s.vqr").c_str()));
    DezJobCoordSystem section = job.getProperties()->getOptions().coordSystem;
    section.datumName = L"WGS84";
    section.projectionName = L"UTM32N";
    ASSERT_TRUE(job.getProperties()->setCoordSystem(section, false));
    CoordDisplayOptions display = job.getProperties()->getOptions().coordDisplay;
    display.coordinateType = 4;
    ASSERT_TRUE(job.getProperties()->setCoordDisplay(display));
    zul::csx::CCsPtr cs;
    ASSERT_TRUE(job.makeStandaloneCs(cs, false, false));
    ASSERT_TRUE(cs);
    EXPECT_TRUE(cs->IsGrid());
    EXPECT_EQ(cs->GetGridSystemName(), CZulString(L"UTM32N"));
    EXPECT_NE(cs.get(), job.getCurrentCs()) << "a system of its own, not the list's";
    EXPECT_EQ(job.getCurrentCsDrawKind(), 1) << "grid coordinates draw as a plane";
    job.close();

    zul_trace::CLogCapture log;
    zul::csx::CCsPtr none;
    EXPECT_FALSE(job.makeStandaloneCs(none, false, false)) << "closed: no options";
    EXPECT_FALSE(none);
    EXPECT_EQ(log.Count(L"ASSERTION FAILED: JobOptionsAccess"), 1u);
}

TEST(JobCoordSystems, TheGroundReferencePointOfTheOptions) {
    VeltraJob job;
    ASSERT_TRUE(job.open(W(zultest::FreshDir() / "g.vqr").c_str()));
    struct Case {
        bool keepScale;
        int flags;
        int pointId;
        bool is;
    } cases[] = {
        {true, 8, 12, true}, {true, 11, 12, true}, {false, 8, 12, false}, {true, 3, 12, false}, {true, 8, 13, false},
    };
    for (const Case& c : cases) {
        DezJobCoordSystem section = job.getProperties()->getOptions().coordSystem;
        section.keepScale = c.keepScale;
        section.e_10 = c.flags;
        section.i32_975 = c.pointId;
        ASSERT_TRUE(job.getProperties()->setCoordSystem(section, false));
        EXPECT_EQ(job.isCoordSystemPoint(12), c.is) << c.keepScale << " " << c.flags << " " << c.pointId;
    }
    job.close();
    zul_trace::CLogCapture log;
    EXPECT_FALSE(job.isCoordSystemPoint(12));
    EXPECT_EQ(log.Count(L"ASSERTION FAILED: JobOptionsAccess"), 1u);
}

TEST(JobCoordSystems, ALocalSystemStandsForTheGroundOnlyInTheSimpleMenu) {
    VeltraJob job;
    ASSERT_TRUE(job.open(W(zultest::FreshDir() / "l.vqr").c_str()));
    const int menu = GetMenuType();
    SetMenuType(1);
    EXPECT_FALSE(job.passesLocalGroundTest()) << "no projection: the local system";
    SetMenuType(0);
    EXPECT_TRUE(job.passesLocalGroundTest());
    DezJobCoordSystem section = job.getProperties()->getOptions().coordSystem;
    section.datumName = L"WGS84";
    section.projectionName = L"UTM32N";
    ASSERT_TRUE(job.getProperties()->setCoordSystem(section, false));
    SetMenuType(1);
    EXPECT_TRUE(job.passesLocalGroundTest()) << "a projection: the grid system";
    SetMenuType(menu);
    job.close();
}

TEST(JobRegistries, PlotAttributesOfAPointRow) {
    using DbCommonTypes::CFieldValue;
    auto row = [](CFieldValue colour, CFieldValue style) {
        DbCommonTypes::CFieldValues r(3);
        r[0] = CFieldValue(5);
        r[1] = colour;
        r[2] = style;
        return r;
    };
    struct Case {
        DbCommonTypes::CFieldValues row;
        bool read;
        std::pair<int, int> attrs;
    } cases[] = {
        {row(CFieldValue(3), CFieldValue(7)), true, {3, 7}},
        {row(CFieldValue(), CFieldValue(2)), true, {-1, 2}},
        {row(CFieldValue(), CFieldValue()), true, {-1, -1}},
        {row(CFieldValue(CZulString(L"red")), CFieldValue(2)), false, {-9, -9}},
        {row(CFieldValue(4), CFieldValue(CZulString(L"dot"))), false, {4, -9}},
        {DbCommonTypes::CFieldValues(2), false, {-1, -9}}, // no style column
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::pair<int, int> attrs{-9, -9};
        zul_trace::CLogCapture log;
        EXPECT_EQ(ReadPointPlotAttrs(cases[i].row, attrs), cases[i].read) << i;
        EXPECT_EQ(attrs, cases[i].attrs) << i;
        EXPECT_EQ(log.Count(L"ASSERTION FAILED: DezDb2Structs"), cases[i].read ? 0u : 1u) << i;
    }
}

TEST(JobRegistries, EachThreadHasItsOwnMapUntilTheJobGoes) {
    static int cleaned = 0;
    static const char key = 0;
    {
        VeltraJob job;
        tls_impl::TlsMap& mine = job.getThreadMap();
        EXPECT_EQ(&job.getThreadMap(), &mine) << "the same map on the same thread";
        EXPECT_TRUE(mine.empty());
        mine[&key] = {nullptr, [](void*) { ++cleaned; }};
        tls_impl::TlsMap* theirs = nullptr;
        std::thread other([&] {
            theirs = &job.getThreadMap();
            (*theirs)[&key] = {nullptr, [](void*) { ++cleaned; }};
            (*theirs)[&cleaned] = {nullptr, nullptr};
        });
        other.join();
        EXPECT_NE(theirs, &mine);
        EXPECT_EQ(mine.size(), 1u);
        EXPECT_EQ(cleaned, 0);
    }
    EXPECT_EQ(cleaned, 2) << "each value with a cleanup, once";
}
