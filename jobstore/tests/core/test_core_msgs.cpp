// Change messages of the job: delivery order, refusals, blocking, hold-back and the
// brackets of open and close.
#include <gtest/gtest.h>

#include "jobstore/VeltraJob.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

using zul_text::CZulString;

namespace {
using zultest::W;

struct Seen {
    int id;
    int kind;
    uint32_t flags;
    uintptr_t arg;
};

// Answers every message with `answer` (or refuses `refuseKind`) and records it.
class Recorder : public CSourceMsgListener {
public:
    Recorder(CDezDbxJobMsgs& job, std::vector<Seen>& log, int id)
        : CSourceMsgListener(&job.getMsgSource(), 1), m_log(log), m_id(id) {}
    int onMessage(TJobMsg* msg, IJobMsgSender* sender, uintptr_t arg) override {
        m_log.push_back({m_id, msg->kind, msg->flags, arg});
        if (refuse && msg->kind == refuseKind && !msg->isCancelled()) {
            if (sender) sender->setError({7, L"busy"});
            return JOB_MSG_REFUSED;
        }
        return JOB_MSG_ACCEPTED;
    }
    bool refuse = false;
    int refuseKind = 0;

private:
    std::vector<Seen>& m_log;
    int m_id;
};

class ClosingListener : public CJobMsgListener {
public:
    using CJobMsgListener::CJobMsgListener;
    void onJobClose(TJobMsg*) override { ++closes; }
    int closes = 0;
};

class Job : public VeltraJob {
public:
    void onOptionsChanged(int section) override { sections.push_back(section); }
    void onCoordinatesChanged() override { ++coordHooks; }
    std::vector<int> sections;
    int coordHooks = 0;
};
} // namespace

TEST(JobMessages, ARefusalByTheThirdOfFiveCancelsForTheFirstThreeOnly) {
    Job job;
    std::vector<Seen> log;
    std::vector<std::unique_ptr<Recorder>> ls;
    for (int i = 1; i <= 5; ++i) ls.push_back(std::make_unique<Recorder>(job, log, i));
    ls[2]->refuse = true;
    ls[2]->refuseKind = JM_OPTIONS_CHANGED;
    EXPECT_FALSE(job.beginChange(5));
    ASSERT_EQ(log.size(), 6u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(log[i].id, i + 1);
        EXPECT_EQ(log[i].flags, 0u);
        EXPECT_EQ(log[3 + i].id, i + 1);
        EXPECT_EQ(log[3 + i].flags, TJobMsg::CANCELLED);
        EXPECT_EQ(log[3 + i].arg, 5u);
    }
    EXPECT_EQ(job.lastError().code, 7);

    // After-messages reach everyone and run the job's hook.
    log.clear();
    ls[2]->refuse = false;
    job.endChange(5);
    EXPECT_EQ(log.size(), 5u);
    EXPECT_EQ(job.sections, std::vector<int>{5});
}

TEST(JobMessages, NoListenersAndDoubleAttach) {
    Job job;
    EXPECT_TRUE(job.beginPointChange(nullptr));
    TJobMsg msg;
    msg.kind = JM_POINT_ADDED;
    EXPECT_EQ(job.sendMessage(&msg, 0), JOB_MSG_NOT_HANDLED);
    std::vector<Seen> log;
    Recorder r(job, log, 1);
    r.attach();
    EXPECT_EQ(job.getMsgSource().count(), 1);
    job.endPointAdd(nullptr);
    EXPECT_EQ(log.size(), 1u);
}

TEST(JobMessages, BlockingNestsAndNeverBlocksTheFileBrackets) {
    Job job;
    std::vector<Seen> log;
    Recorder r(job, log, 1);
    const int kinds[] = {140, 104};
    auto h1 = job.blockMessages(2, kinds);
    auto h2 = job.blockMessages(2, kinds);
    ASSERT_TRUE(h1 && h2);
    job.endDrawingChange(nullptr, 0);
    h1.reset();
    job.endAttributesChange(nullptr);
    EXPECT_TRUE(log.empty());
    h2.reset();
    job.endDrawingChange(nullptr, 0);
    EXPECT_EQ(log.size(), 1u);
    const int fileKinds[] = {201};
    EXPECT_FALSE(job.blockMessages(1, fileKinds));

    // A blocked coordinate-system message still runs the job's hook.
    const int cs[] = {130};
    auto h3 = job.blockMessages(1, cs);
    log.clear();
    job.endCoordSystemChange();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(job.coordHooks, 1);
}

TEST(JobMessages, RecomputationHoldsBackPointMessagesButNotOptions) {
    Job job;
    std::vector<Seen> log;
    Recorder r(job, log, 1);
    ASSERT_TRUE(job.beginRecomputation());
    log.clear();
    job.endPointChange(nullptr);
    EXPECT_TRUE(log.empty());
    job.endChange(5);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, JM_OPTIONS_CHANGED);
    job.endRecomputation();
    EXPECT_EQ(job.getRecomputationDepth(), 0);
    job.suppressMessages();
    log.clear();
    job.endChange(6);
    EXPECT_TRUE(log.empty());
    job.resumeMessages();
}

TEST(JobMessages, CloseRefusedKeepsEveryListenerAttachedAndTheJobOpen) {
    Job job;
    ASSERT_TRUE(job.open(W(zultest::FreshDir() / "j.vqr").c_str()));
    std::vector<Seen> log;
    ClosingListener first(&job);
    Recorder refuser(job, log, 2);
    refuser.refuse = true;
    refuser.refuseKind = JM_JOB_CLOSE;
    EXPECT_EQ(job.close(), 1);
    EXPECT_TRUE(job.isOpen());
    EXPECT_EQ(first.closes, 0) << "nobody lets go before everyone accepted";
    EXPECT_TRUE(first.isAttached());

    refuser.refuse = false;
    log.clear();
    EXPECT_EQ(job.close(), 0);
    EXPECT_FALSE(job.isOpen());
    EXPECT_EQ(first.closes, 1);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].flags, TJobMsg::DONE);

    log.clear();
    EXPECT_EQ(job.close(), 0);
    EXPECT_TRUE(log.empty()) << "closing a closed job sends nothing";
}

TEST(JobMessages, OpenRefusedBeforehandLeavesNoFile) {
    const auto path = zultest::FreshDir() / "new.vqr";
    Job job;
    std::vector<Seen> log;
    Recorder r(job, log, 1);
    r.refuse = true;
    r.refuseKind = JM_JOB_OPEN;
    EXPECT_FALSE(job.open(W(path).c_str()));
    EXPECT_FALSE(std::filesystem::exists(path));
    r.refuse = false;
    log.clear();
    EXPECT_TRUE(job.open(W(path).c_str()));
    // Inside the open, a new job takes over the older program's settings: one change of all options.
    const std::pair<int, uint32_t> expected[] = {{JM_JOB_OPEN, 0u},
                                                 {JM_OPTIONS_CHANGED, 0u},
                                                 {JM_OPTIONS_CHANGED, TJobMsg::DONE},
                                                 {JM_JOB_OPEN, TJobMsg::DONE}};
    ASSERT_EQ(log.size(), std::size(expected));
    for (size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].kind, expected[i].first) << i;
        EXPECT_EQ(log[i].flags, expected[i].second) << i;
    }
    EXPECT_EQ(log[1].arg, 70u);
}

TEST(JobMessages, AListenerLeavingDuringDeliveryIsSkippedSafely) {
    Job job;
    std::vector<Seen> log;
    auto second = std::make_unique<Recorder>(job, log, 2);
    struct Dropper : CSourceMsgListener {
        Dropper(CDezDbxJobMsgs& j, std::unique_ptr<Recorder>& v)
            : CSourceMsgListener(&j.getMsgSource(), 1), victim(v) {}
        int onMessage(TJobMsg*, IJobMsgSender*, uintptr_t) override {
            victim.reset();
            return 0;
        }
        std::unique_ptr<Recorder>& victim;
    };
    Dropper d(job, second);
    second->detach();
    second->attach(); // now after the dropper
    job.endChange(1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(job.getMsgSource().count(), 1);
}
