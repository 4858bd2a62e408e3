// The job after open: transacted-object set, the open-job mutex, reload after a rollback,
// stores whose subsystems are not there yet, and an open that a listener refuses.
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <thread>

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/codes/JoxCodeDefs.h"
#include "jobstore/layers/DezDbxLayers.h"
#include "jobstore/core/JobRegistries.h"
#include "sqlcore/db_regist.h"
#include "core/init_probe.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

namespace fs = std::filesystem;
using zul_text::CZulString;

namespace {
using zultest::W;

// Keeps what a commit hands to the point cache.
class RecordingSet : public CJobTransactedObjects {
public:
    using CJobTransactedObjects::CJobTransactedObjects;
    std::vector<std::vector<int>> refreshed;

protected:
    void refreshPoints(const std::vector<int>& ids) override { refreshed.push_back(ids); }
};

class Refuser : public CSourceMsgListener {
public:
    explicit Refuser(CDezDbxJobMsgs& job) : CSourceMsgListener(&job.getMsgSource(), 1) {}
    int onMessage(TJobMsg* msg, IJobMsgSender*, uintptr_t) override {
        return refuse && msg->kind == JM_JOB_CLOSE && !msg->isCancelled() ? JOB_MSG_REFUSED : JOB_MSG_ACCEPTED;
    }
    bool refuse = true;
};

// A new job file at `path`, closed again.
void MakeJob(const fs::path& path) {
    VeltraJob job;
    ASSERT_TRUE(job.open(W(path).c_str()));
    job.close();
}
} // namespace

TEST(JobRegistries, TransactedObjectsPerJobSerial) {
    std::shared_ptr<CJobTransactedObjects> out;
    EXPECT_FALSE(GetJobTransactedObjects(nullptr, out, true));
    EXPECT_FALSE(out);
    int serial = 0;
    {
        VeltraJob job;
        serial = job.getSerial();
        EXPECT_FALSE(GetJobTransactedObjects(&job, out, false)) << "nothing without the create flag";
        ASSERT_TRUE(GetJobTransactedObjects(&job, out, true));
        std::shared_ptr<CJobTransactedObjects> again;
        ASSERT_TRUE(GetJobTransactedObjects(&job, again, false));
        EXPECT_EQ(again, out);
        EXPECT_EQ(out->getSerial(), serial);
    }
    EXPECT_FALSE(RemoveJobRegistryEntry(EJobRegistry::TransactedObjects, serial)) << "gone with the job";
    EXPECT_EQ(out->getSerial(), serial) << "the handed-out pointer keeps the set alive";
}

TEST(JobRegistries, PendingPointsFollowTheTransactionLevels) {
    VeltraJob* open = VeltraJob::instance();
    ASSERT_NE(open, nullptr);
    RecordingSet set(open->getSerial(), 0);
    set.noteChanged(5);
    EXPECT_EQ(set.pendingCount(), 0u) << "outside a transaction nothing is noted";

    // Levels 1..3 with points; rolling back to 1 drops all three levels.
    for (int level = 1; level <= 3; ++level) {
        set.onTransaction(0, 0, level);
        set.noteChanged(level * 10);
    }
    EXPECT_EQ(set.pendingCount(), 3u);
    set.onTransaction(0, 2, 1);
    EXPECT_EQ(set.pendingCount(), 0u);
    EXPECT_EQ(set.getLevel(), 1);

    // Changed at level 2 several times, committed down to 1: refreshed once, sorted.
    set.onTransaction(0, 0, 2);
    for (int id : {9, 4, 9, 4, 7}) set.noteChanged(id);
    set.onTransaction(0, 2, 2);
    EXPECT_TRUE(set.refreshed.empty()) << "rolled back to its own level";
    for (int id : {9, 4, 9, 4, 7}) set.noteChanged(id);
    set.onTransaction(0, 1, 1);
    ASSERT_EQ(set.refreshed.size(), 1u);
    EXPECT_EQ(set.refreshed[0], (std::vector<int>{4, 7, 9}));
    EXPECT_EQ(set.pendingCount(), 0u);

    // Another job's set ignores the events.
    RecordingSet other(open->getSerial() + 1000, 1);
    other.noteChanged(3);
    other.onTransaction(0, 1, 0);
    EXPECT_TRUE(other.refreshed.empty());
    EXPECT_EQ(other.pendingCount(), 1u);
    VeltraJob::destroyInstance();
}

TEST(JobRegistries, AnOpenedJobHasItsSetOnItsDatabase) {
    VeltraJob job;
    ASSERT_TRUE(job.open(W(zultest::FreshDir() / "s.vqr").c_str()));
    db_handle h = job.getConnection()->Pin_DB_Handle();
    std::shared_ptr<transacted_objects_t> attached = db_TransactedObjectsGet(static_cast<void*>(h));
    h.release();
    std::shared_ptr<CJobTransactedObjects> mine;
    ASSERT_TRUE(GetJobTransactedObjects(&job, mine, false));
    EXPECT_EQ(attached.get(), mine.get());
    job.close();
}

TEST(JobInstanceLock, RecursiveAndOwnerChecked) {
    VeltraJob::lockInstance(true);
    VeltraJob::lockInstance(true);
    std::promise<void> tookIt;
    std::future<void> took = tookIt.get_future();
    size_t refusals = 0;
    std::thread other([&] {
        zul_trace::CLogCapture log;
        VeltraJob::lockInstance(false); // not the owner: refused
        refusals = log.Count(L"does not hold it");
        VeltraJob::lockInstance(true);
        tookIt.set_value();
        VeltraJob::lockInstance(false);
    });
    EXPECT_EQ(took.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    VeltraJob::lockInstance(false);
    EXPECT_EQ(took.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout) << "still held once";
    VeltraJob::lockInstance(false);
    EXPECT_EQ(took.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    other.join();
    EXPECT_EQ(refusals, 1u);
    // The open-job getter still works after the round.
    EXPECT_NE(VeltraJob::instance(), nullptr);
    VeltraJob::destroyInstance();
}

TEST(JobReload, ARollbackThatChangedRowsReloadsOnceTheTransactionsHaveEnded) {
    VeltraJob job;
    ASSERT_TRUE(job.open(W(zultest::FreshDir() / "r.vqr").c_str()));
    SQLite::CDbConnection& c = *job.getConnection();
    ASSERT_TRUE(c.execute_query(L"CREATE TABLE t(x)"));

    ASSERT_TRUE(job.beginTransaction());
    ASSERT_TRUE(job.rollbackTransaction());
    EXPECT_FALSE(job.isReloadPending()) << "nothing changed";
    EXPECT_FALSE(job.reloadIfStale());

    ASSERT_TRUE(job.beginTransaction());
    ASSERT_TRUE(c.execute_query(L"INSERT INTO t VALUES (1)"));
    ASSERT_TRUE(job.rollbackTransaction());
    EXPECT_TRUE(job.isReloadPending());
    EXPECT_EQ(job.getReloadCount(), 0) << "not inside the rollback";
    job.getStoreHub(); // the next use of the job reloads it
    EXPECT_EQ(job.getReloadCount(), 1);
    EXPECT_FALSE(job.isReloadPending());

    // An inner rollback waits for the outer transaction.
    ASSERT_TRUE(job.beginTransaction());
    ASSERT_TRUE(job.beginTransaction());
    ASSERT_TRUE(c.execute_query(L"INSERT INTO t VALUES (2)"));
    ASSERT_TRUE(job.rollbackTransaction()); // back to the savepoint, which stays open
    EXPECT_TRUE(job.isReloadPending());
    EXPECT_FALSE(job.reloadIfStale()) << "transactions are still open";
    ASSERT_TRUE(job.commitTransaction());
    EXPECT_FALSE(job.reloadIfStale()) << "the outer transaction is still open";
    ASSERT_TRUE(job.commitTransaction());
    EXPECT_TRUE(job.reloadIfStale());
    EXPECT_EQ(job.getReloadCount(), 2);
    job.close();
}

TEST(JobStores, StoresOfSubsystemsNotBuiltAreNullWithATrace) {
    VeltraJob job;
    ASSERT_TRUE(job.open(W(zultest::FreshDir() / "h.vqr").c_str()));
    zul_trace::CLogCapture log;
    // The hub loads whole: the layers fill the point cache, so nothing is rolled back and the
    // job does not reload its stores (which would name the GNSS base stations again).
    CLayersBase* layers = job.getLayers();
    ASSERT_NE(layers, nullptr);
    EXPECT_TRUE(layers->isLoaded());
    EXPECT_NE(job.getLines(), nullptr);
    ASSERT_NE(job.getCodeDefs(), nullptr) << "the code library is built";
    EXPECT_TRUE(job.getCodeDefs()->isLoaded());
    ASSERT_NE(job.getRoads(), nullptr) << "the road model is built and needs no layers";
    EXPECT_EQ(job.getRoadsConst(), job.getRoads());
    EXPECT_EQ(job.getImagingStore(), nullptr);
    EXPECT_EQ(job.getPhotoStore(), nullptr);
    ASSERT_NE(job.getGnssBaseStations(), nullptr) << "loaded with the job";
    EXPECT_EQ(job.getGnssBaseStations()->getCount(), 0);
    EXPECT_TRUE(job.areStoresReady());
    EXPECT_EQ(log.Count(L"SUBSYSTEM NOT BUILT: point cache"), 0u);
    EXPECT_EQ(log.Count(L"SUBSYSTEM NOT BUILT: GNSS base stations"), 0u);
    EXPECT_EQ(log.Count(L"SUBSYSTEM NOT BUILT: images (JobStores"), 1u);
    EXPECT_EQ(log.Count(L"SUBSYSTEM NOT BUILT: photogrammetry (JobStores"), 1u);
    EXPECT_EQ(log.Count(L"SUBSYSTEM NOT BUILT"), 2u);
    EXPECT_EQ(log.Count(L"ASSERTION FAILED: JobStores"), 0u) << "the hub load does not fail";
    EXPECT_EQ(job.getConnection()->transaction_level(), 0) << "the hub load leaves no transaction open";
    EXPECT_FALSE(job.jobFileExists());
    job.close();
}

TEST(JobStores, AccessorsOfSubsystemsNotBuiltAnswerTheirFailureAndNameTheSubsystem) {
    VeltraJob job;
    ASSERT_TRUE(job.open(W(zultest::FreshDir() / "a.vqr").c_str()));
    struct Case {
        const wchar_t* subsystem;
        std::function<bool()> failed; // the accessor's answer for a job without the store
    };
    const Case cases[] = {
        {L"GIS settings", [&] { return job.getGisSettings() == nullptr; }},
        {L"record database", [&] { return job.getRecordDb() == nullptr; }},
        {L"record database", [&] { return !job.openRecordDb(); }},
        {L"localization", [&] { return !job.applyLocalization(nullptr, 0); }},
        {L"localization", [&] { return !job.resetLocalization(0, 0); }},
        {L"survey status", [&] { return job.getTsSurvStatus() == nullptr; }},
    };
    for (const Case& c : cases) {
        zul_trace::CLogCapture log;
        EXPECT_TRUE(c.failed()) << c.subsystem;
        EXPECT_EQ(log.Count(std::wstring(L"SUBSYSTEM NOT BUILT: ") + c.subsystem + L" ("), 1u) << c.subsystem;
        EXPECT_EQ(log.Lines().size(), 1u) << c.subsystem << ": one line, and no other report";
    }
    {
        // The roads are built: a point no alignment starts at is not referred to, quietly.
        zul_trace::CLogCapture log;
        EXPECT_FALSE(job.roadsReferToPoint(7));
        EXPECT_EQ(log.Lines().size(), 0u);
    }
    EXPECT_NE(job.getCtrlCodes(), nullptr) << "made and loaded by the open";
    EXPECT_FALSE(job.hasImagingStore());
    EXPECT_FALSE(job.hasPhotoStore());
    job.close();

    // Without the options object the localization calls report that instead.
    VeltraJob closed;
    zul_trace::CLogCapture log;
    EXPECT_FALSE(closed.applyLocalization(nullptr, 0));
    EXPECT_FALSE(closed.resetLocalization(0, 0));
    EXPECT_EQ(log.Count(L"ASSERTION FAILED: JobAccessors"), 2u);
    EXPECT_EQ(log.Count(L"SUBSYSTEM NOT BUILT"), 0u);
}

TEST(JobStores, OnlyTinFilesOfTheDtmFolderAskForTheRecordDatabase) {
    const fs::path dir = zultest::FreshDir();
    VeltraJob job;
    ASSERT_TRUE(job.open(W(dir / "Old.vqr").c_str()));
    struct Case {
        const char* file;
        size_t traces;
    } cases[] = {
        {nullptr, 0}, {"a.TN3", 0}, {"a.tn3.bak", 0}, {"sub.tn3/x", 0}, {"a.tn3", 1},
    };
    for (const Case& c : cases) {
        if (c.file) zultest::WriteFileBytes(dir / "Old" / "DTM" / c.file, "tin");
        zul_trace::CLogCapture log;
        job.loadSurfaces();
        EXPECT_EQ(log.Count(L"SUBSYSTEM NOT BUILT: record database"), c.traces) << (c.file ? c.file : "no folder");
    }
    job.close();
}

TEST(JobInit, EveryOpenNamesTheStoresItCannotLoadYet) {
    zul_trace::CLogCapture log;
    VeltraJob job;
    ASSERT_TRUE(job.open(W(zultest::FreshDir() / "n.vqr").c_str()));
    EXPECT_EQ(log.Count(L"SUBSYSTEM NOT BUILT: GNSS base stations"), 0u) << "loaded with the job";
    ASSERT_NE(job.getGnssBaseStations(), nullptr);
    EXPECT_EQ(log.Count(L"SUBSYSTEM NOT BUILT: observation sessions"), 0u) << "loaded with the job";
    EXPECT_EQ(log.Count(L"SUBSYSTEM NOT BUILT: layers (JobAccessors"), 0u) << "the background drawings";
    EXPECT_EQ(log.Count(L"SUBSYSTEM NOT BUILT: point cache"), 0u) << "made by the constructor";
    EXPECT_EQ(log.Count(L"SUBSYSTEM NOT BUILT: control codes"), 0u) << "loaded by the open";
    EXPECT_EQ(log.Count(L"SUBSYSTEM NOT BUILT"), 0u);
    job.close();
}

TEST(JobOptions, TheRawDataFlagIsKeptInTheJob) {
    const fs::path path = zultest::FreshDir() / "raw.vqr";
    {
        VeltraJob job;
        ASSERT_TRUE(job.open(W(path).c_str()));
        EXPECT_FALSE(job.isRawDataChanged());
        job.markRawDataChanged();
        EXPECT_TRUE(job.isRawDataChanged());
        job.close();
        zul_trace::CLogCapture log;
        EXPECT_FALSE(job.isRawDataChanged()) << "no options object after close";
        job.markRawDataChanged();
        EXPECT_EQ(log.Count(L"ASSERTION FAILED: JobAccessors"), 2u);
    }
    VeltraJob again;
    ASSERT_TRUE(again.checkVersionAndUpgrade(W(path).c_str(), false, true));
    EXPECT_TRUE(again.isRawDataChanged()) << "stored with the options";
    again.close();
}

TEST(JobStores, DefaultInterceptionAnswersYes) {
    IUiInterception* d = GetUiInterception();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->ask0(L"?"), 1);
    EXPECT_EQ(d->ask1(L"?"), 1);
    EXPECT_EQ(d->ask2(L"?"), 1);
    struct No : IUiInterception {
        int ask0(const wchar_t*) override { return 7; }
        int ask1(const wchar_t*) override { return 7; }
        int ask2(const wchar_t*) override { return 7; }
        void notify3(const wchar_t*) override {}
        void notifyProjectionMissing(const wchar_t*) override {}
        void notifyPointNotDeletable(const wchar_t*, int) override {}
        void notify6(const wchar_t*) override {}
        void notify7(const wchar_t*) override {}
    } no;
    EXPECT_EQ(SetUiInterception(&no), &no);
    EXPECT_EQ(GetUiInterception()->ask0(L"?"), 7);
    SetUiInterception(nullptr);
    EXPECT_EQ(GetUiInterception(), d);
}

TEST(JobOpen, ARefusedCloseKeepsTheOpenJob) {
    const fs::path dir = zultest::FreshDir();
    MakeJob(dir / "a.vqr");
    MakeJob(dir / "b.vqr");
    VeltraJob job;
    ASSERT_TRUE(job.checkVersionAndUpgrade(W(dir / "a.vqr").c_str(), false, true));
    Refuser refuser(job);
    EXPECT_FALSE(job.checkVersionAndUpgrade(W(dir / "b.vqr").c_str(), false, true));
    CZulString path;
    EXPECT_EQ(job.getJobPath(path), W(dir / "a.vqr")) << "the first job stays open";
    refuser.refuse = false;
    EXPECT_TRUE(job.checkVersionAndUpgrade(W(dir / "b.vqr").c_str(), false, true));
    EXPECT_EQ(job.getJobPath(path), W(dir / "b.vqr"));
    job.close();
}

TEST(JobOpen, JobTransactionAndSqliteFileTest) {
    const fs::path dir = zultest::FreshDir();
    EXPECT_EQ(JobTransaction(nullptr, 1), 0);
    VeltraJob job;
    ASSERT_TRUE(job.open(W(dir / "x.vqr").c_str()));
    EXPECT_EQ(JobTransaction(&job, 1), 1);
    EXPECT_EQ(job.getConnection()->transaction_level(), 1);
    EXPECT_EQ(JobTransaction(&job, 2), 1);
    EXPECT_EQ(JobTransaction(&job, 4), 0);
    EXPECT_EQ(VeltraJob::getSerial(nullptr), -1);
    EXPECT_TRUE(IsSqliteDatabaseFile(W(dir / "x.vqr").c_str()));
    zultest::WriteFileBytes(dir / "n.txt", "not a database at all, just text");
    EXPECT_FALSE(IsSqliteDatabaseFile(W(dir / "n.txt").c_str()));
    EXPECT_FALSE(IsSqliteDatabaseFile(nullptr));
    job.close();
}


TEST(JobInit, ANestedInitialisationIsRefusedAndTheFirstCompletes) {
    VeltraJob job;
    ASSERT_TRUE(job.open(W(zultest::FreshDir() / "i.vqr").c_str()));
    // Calls the initialisation again from inside the first one.
    std::vector<bool> innerResults;
    auto probe =
        boost::shared_ptr<InitProbe>(new InitProbe(job, [&] { innerResults.push_back(job.initAfterOpen(false)); }));
    const int id = job.getConnection()->setTransactionListener(probe);
    ASSERT_GT(id, 0);
    EXPECT_TRUE(job.initAfterOpen(false));
    ASSERT_FALSE(innerResults.empty());
    for (bool r : innerResults) EXPECT_FALSE(r);
    EXPECT_FALSE(job.isInitialising());
    EXPECT_EQ(job.getOpenFailureStage(), 0) << "the first run succeeded";
    job.getConnection()->removeTransactionListener(id);
    job.close();

    VeltraJob closed;
    EXPECT_FALSE(closed.initAfterOpen(false));
    EXPECT_FALSE(closed.isInitialising());
    EXPECT_EQ(closed.getOpenFailureStage(), 1) << "failed before the stores were loaded";
}
