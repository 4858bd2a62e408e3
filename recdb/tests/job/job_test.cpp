// The job root and the job collection.
#include <atomic>
#include <thread>

#include "job_support.h"
#include "recdb/coordsys/coord_sys_definitions.h"

using namespace zul::dbsdk;
using recdb_test::JobTest;
using recdb_test::messageOf;

namespace {

std::vector<std::string> g_events;

void record(const std::string& what) { g_events.push_back(what); }

class JobEventsTest : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        g_events.clear();
        jobs().jobAdded.connect([](Job*, int index) { record("added " + std::to_string(index)); }, subscriber);
        jobs().jobOpening.connect([](Job*, const JobEventArgs&) { record("opening"); }, subscriber);
        jobs().jobOpened.connect([](Job*) { record("opened"); }, subscriber);
        jobs().jobClosing.connect([this](Job*, bool& proceed) {
            record("closing");
            proceed = !refuseClose;
        }, subscriber);
        jobs().jobClosed.connect([](Job*) { record("closed"); }, subscriber);
        jobs().jobRemoving.connect([](Job*) { record("removing"); }, subscriber);
        jobs().jobRemoved.connect([](Job*, int index) { record("removed " + std::to_string(index)); }, subscriber);
    }
    bool refuseClose = false;
};

int g_factoryCalls = 0;

class CountingExtension : public IDbObject {
public:
    explicit CountingExtension(Job* job) : m_job(job) {}
    const IDbObject* getParent() const override { return m_job; }
    IDbObject* getParent() override { return m_job; }
    void clear(bool destroying) override { cleared.push_back(destroying); }
    std::vector<bool> cleared;

private:
    Job* m_job;
};

IDbObject* makeExtension(Job* job) {
    ++g_factoryCalls;
    return new CountingExtension(job);
}

bool tableExists(Job& job, const wchar_t* table) { return job.getDatabase()->tableExists(table); }

} // namespace

TEST_F(JobEventsTest, AMemoryJobIsNamedByItsPathAndAlwaysGetsTheCreationScript) {
    Pointer<Job> created = jobs().create(Memory, L"/nowhere/at/all.db");
    EXPECT_EQ(std::wstring(L"/nowhere/at/all.db"), created->getName().c_str());
    EXPECT_EQ(Memory, created->getType());
    EXPECT_TRUE(created->isOpen());
    EXPECT_TRUE(tableExists(*created, L"VersionHistory"));
    EXPECT_FALSE(std::filesystem::exists("/nowhere/at/all.db"));
    EXPECT_EQ((std::vector<std::string>{"added 0", "opened"}), g_events);

    g_events.clear();
    Pointer<Job> opened = jobs().open(Memory, L"memory two");
    EXPECT_TRUE(tableExists(*opened, L"AccessLog"));
    EXPECT_EQ((std::vector<std::string>{"opening", "added 1", "opened"}), g_events);
    EXPECT_EQ(2u, jobs().getCount());
    EXPECT_EQ(opened.get(), jobs().getItem(1).get());
    EXPECT_EQ(created.get(), jobs().findByName(L"/nowhere/at/all.db").get());
    EXPECT_FALSE(jobs().findByName(L"/NOWHERE/at/all.db"));
}

TEST_F(JobTest, AnEmptyCollectionRefusesEveryIndex) {
    EXPECT_EQ("Invalid argument: index, when calling: Jobs::getItem", messageOf([] { jobs().getItem(0); }));
    Pointer<Job> job = createFile();
    EXPECT_EQ("Invalid argument: index, when calling: Jobs::getItem", messageOf([] { jobs().getItem(1); }));
}

TEST_F(JobTest, AFileJobKeepsItsRowsAcrossAReopen) {
    {
        Pointer<Job> job = createFile();
        job->getDatabase()->execute("CREATE TABLE Kept (Id INTEGER PRIMARY KEY); INSERT INTO Kept VALUES (7);");
        job->close();
    }
    Pointer<Job> again = jobs().open(File, pathOf("job.db"));
    EXPECT_TRUE(tableExists(*again, L"Kept"));
    EXPECT_THROW(jobs().create(File, pathOf("job.db")), Exception); // its tables exist already
    EXPECT_EQ(1u, jobs().getCount());
}

TEST_F(JobEventsTest, ARefusedCloseChangesNothingAndTheNextCloseAsksAgain) {
    Pointer<Job> job = createFile();
    LineStyles* styles = job->getLineStyles();
    g_events.clear();
    refuseClose = true;
    job->close();
    EXPECT_EQ((std::vector<std::string>{"closing"}), g_events);
    EXPECT_TRUE(job->isValid());
    EXPECT_TRUE(job->isOpen());
    EXPECT_EQ(1u, jobs().getCount());
    EXPECT_EQ(7, styles->getCount());

    refuseClose = false;
    job->close();
    EXPECT_EQ((std::vector<std::string>{"closing", "closing", "closed", "removing", "removed 0"}), g_events);
}

TEST_F(JobEventsTest, AClosedJobIsDetachedAndKeepsItsClearedMembers) {
    Pointer<Job> job = createFile();
    LineStyles* styles = job->getLineStyles();
    ColorTable* colors = job->getColorTable();
    CoordSysDefinitions* coordSys = job->getCoordSys();
    colors->getColorFromRgb(1, 2, 3);
    job->close();
    EXPECT_EQ(0u, jobs().getCount());
    EXPECT_FALSE(job->isValid());
    EXPECT_EQ(nullptr, job->getParent());
    EXPECT_FALSE(job->isOpen());
    EXPECT_EQ(styles, job->getLineStyles());
    EXPECT_EQ(colors, job->getColorTable());
    EXPECT_EQ(coordSys, job->getCoordSys());
    EXPECT_EQ(0, colors->getCount());
    EXPECT_EQ("Illegal access in Job::open(): The job has been closed", messageOf([&] { job->open(); }));
    g_events.clear();
    job->close(); // nothing left to close
    EXPECT_TRUE(g_events.empty());
}

TEST_F(JobEventsTest, ErasingAFileJobDeletesItWithoutAskingAnybody) {
    Pointer<Job> job = createFile("erase.db");
    ASSERT_TRUE(std::filesystem::exists(m_dir / "erase.db"));
    g_events.clear();
    job->erase();
    EXPECT_FALSE(std::filesystem::exists(m_dir / "erase.db"));
    EXPECT_EQ((std::vector<std::string>{"removing", "removed 0"}), g_events);
    EXPECT_FALSE(job->isValid());
    EXPECT_EQ(0u, jobs().getCount());
}

TEST_F(JobEventsTest, ClearingTheCollectionRemovesEveryJobAtIndexZero) {
    Pointer<Job> a = createFile("a.db"), b = createFile("b.db"), c = jobs().create(Memory, L"c");
    g_events.clear();
    jobs().clear(false);
    EXPECT_EQ((std::vector<std::string>{"removing", "removed 0", "removing", "removed 0", "removing", "removed 0"}),
              g_events);
    EXPECT_FALSE(a->isValid() || b->isValid() || c->isValid());
}

TEST_F(JobEventsTest, CloseAllLeavesTheJobsThatRefuse) {
    Pointer<Job> keep = createFile("keep.db");
    Pointer<Job> go = createFile("go.db");
    jobs().jobClosing.connect([&](Job* job, bool& proceed) { if (job == keep.get()) proceed = false; }, subscriber);
    jobs().closeAll();
    ASSERT_EQ(1u, jobs().getCount());
    EXPECT_EQ(keep.get(), jobs().getItem(0).get());
    EXPECT_FALSE(go->isValid());
}

TEST_F(JobTest, AnExtensionIsMadeOncePerFactoryAndClearedWithTheJob) {
    g_factoryCalls = 0;
    Pointer<Job> job = createFile();
    IDbObject* first = job->ensureExtension(&makeExtension);
    IDbObject* second = job->ensureExtension(&makeExtension);
    EXPECT_EQ(first, second);
    EXPECT_EQ(1, g_factoryCalls);
    job->close();
    const std::vector<bool>& cleared = static_cast<CountingExtension*>(first)->cleared;
    ASSERT_FALSE(cleared.empty());
    EXPECT_EQ(cleared.end(), std::find(cleared.begin(), cleared.end(), true)); // never as if destroyed
}

TEST_F(JobTest, TheJobRootAnswersForItsTree) {
    Pointer<Job> job = createFile();
    EXPECT_EQ(job.get(), job->getJob());
    EXPECT_EQ(job.get(), job->getCoordSys()->getDatums()->getJob());
    EXPECT_EQ("Internal error in zul::dbsdk::Job::getId: Forbidden call", messageOf([&] { job->getId(); }));
    EXPECT_EQ("Illegal access in Job::setName(): Not allowed", messageOf([&] { job->setName(L"other"); }));
    EXPECT_EQ("Illegal access in Jobs::getParent(): Not implemented", messageOf([] { jobs().getParent(); }));
    EXPECT_EQ("Fatal error! Null job referenced.", messageOf([] { Job::assertNotNull(nullptr); }));
}

TEST_F(JobTest, AnUnknownDatabaseTypeIsRefusedAndNothingIsListed) {
    EXPECT_EQ("Null database currently not supported",
              messageOf([&] { jobs().create(static_cast<JobDatabaseType>(2), pathOf("x.db")); }));
    EXPECT_EQ(0u, jobs().getCount());
}

// Jobs closed on their own threads while others are created: the list stays whole.
TEST_F(JobTest, JobsClosedOnManyThreadsLeaveTheListConsistent) {
    constexpr int kJobs = 8;
    std::vector<Pointer<Job>> made;
    for (int i = 0; i < kJobs; ++i) made.push_back(jobs().create(Memory, (L"closing " + std::to_wstring(i)).c_str()));
    std::atomic<int> removed{0};
    jobs().jobRemoved.connect([&](Job*, int) { ++removed; }, subscriber);
    std::vector<std::thread> threads;
    for (int i = 0; i < kJobs; ++i) threads.emplace_back([&, i] { made[i]->close(); });
    std::vector<Pointer<Job>> added;
    for (int i = 0; i < kJobs; ++i) added.push_back(jobs().create(Memory, (L"staying " + std::to_wstring(i)).c_str()));
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(kJobs, removed.load());
    ASSERT_EQ(static_cast<uint32_t>(kJobs), jobs().getCount());
    for (int i = 0; i < kJobs; ++i) EXPECT_EQ(added[i].get(), jobs().getItem(i).get());
}

TEST_F(JobTest, TheJobHearsOfTheSavepointsItsRecordsBegin) {
    Pointer<Job> job = createFile();
    std::vector<std::string> heard;
    job->transactionBegun.connect([&](ITransaction& t) { heard.push_back("begun " + std::to_string(t.getLevel())); }, subscriber);
    job->transactionCommitted.connect([&](ITransaction&) { heard.push_back("committed"); }, subscriber);
    job->transactionRolledBack.connect([&](ITransaction&) { heard.push_back("rolled back"); }, subscriber);
    {
        Transaction kept = job->beginTransaction();
        kept->commit();
        Transaction dropped = job->beginTransaction();
    }
    EXPECT_EQ((std::vector<std::string>{"begun 0", "committed", "begun 0", "rolled back"}), heard);
}
