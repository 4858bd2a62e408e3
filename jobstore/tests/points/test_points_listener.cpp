// The point change listener: which message reaches which operation, and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baseutil/zul_trace.h"
#include "jobstore/points/PointChangeListener.h"
#include "points_test_job.h"

namespace {
struct Recorder : CDezDbxPointChangeListener {
    explicit Recorder(VeltraJob* job) : CDezDbxPointChangeListener(job) {}
    std::vector<std::string> calls;
    bool refuseDelete = false, refuseCoords = false;
    uintptr_t seenContext = 0;
    bool canDeletePoint(CDbx_PointSf_rwdc*, uint32_t) override {
        calls.push_back("canDelete");
        return !refuseDelete;
    }
    bool canChangePointCoords(CDbx_PointSf_rwdc*, uint32_t) override {
        calls.push_back("canCoords");
        return !refuseCoords;
    }
    void onPointAdded(CDbx_PointSf_rwdc*) override {
        seenContext = context();
        calls.push_back("added");
    }
    void onPointChanged(CDbx_PointSf_rwdc*) override { calls.push_back("changed"); }
    void onPointDeleted(CDbx_PointSf_rwdc*, uint32_t) override { calls.push_back("deleted"); }
    void onBeforeCoordSystemChange() override { calls.push_back("beforeCs"); }
    void onCoordSystemChanged() override { calls.push_back("csChanged"); }
    void onPointCodesChanged(CDbx_PointSf_rwdc*) override { calls.push_back("codes"); }
    void onOptionsChanged() override { calls.push_back("options"); }
    void onLayersOrLinesChanged() override { calls.push_back("linework"); }
    void onMessage106(uintptr_t) override { calls.push_back("106"); }
    void onJobOpened(const wchar_t* path, bool failed) override {
        calls.push_back(std::string("opened ") + (failed ? "failed " : "") +
                        std::string(path, path + std::wcslen(path)));
    }
    void onJobClosing() override { calls.push_back("closing"); }
};

struct Sender : IJobMsgSender {
    void setError(const TJobError&) override {}
};
} // namespace

TEST_F(OpenJobTest, PointListenerDispatchesEachMessage) {
    Recorder listener(job);
    EXPECT_TRUE(job->getMsgSource().contains(&listener)) << "attached when made";
    Sender sender;
    const wchar_t* path = L"/jobs/a.vqr";
    struct Case {
        int kind;
        uint32_t flags;
        uintptr_t arg;
        int answer;
        std::vector<std::string> calls;
        unsigned traces;
    } cases[] = {
        {100, 1, 0, 0, {"added"}, 0},
        {100, 2, 0, 0, {}, 1},
        {101, 1, 0, 0, {"changed"}, 0},
        {101, 0, 0, 0, {}, 0},
        {102, 0, 0, 0, {"canDelete"}, 0},
        {102, 1, 0, 0, {"deleted"}, 0},
        {102, 3, 0, 0, {"deleted"}, 1},
        {103, 0, 0, 0, {"beforeCs"}, 0},
        {103, 1, 0, 0, {"csChanged"}, 0},
        {103, 2, 0, 0, {"beforeCs"}, 1},
        {104, 1, 0, 0, {"codes"}, 0},
        {105, 0, 0, 0, {"canCoords"}, 0},
        {105, 1, 0, 0, {}, 0},
        {106, 1, 0, 0, {"106"}, 0},
        {120, 1, 4, 0, {}, 0},
        {120, 1, 6, 0, {"options"}, 0},
        {120, 1, 3, 0, {"options"}, 0},
        {130, 1, 0, 0, {"csChanged"}, 0}, // not overridden: the changed system
        {140, 1, 0, 0, {"linework"}, 0},
        {200, 3, reinterpret_cast<uintptr_t>(path), 0, {}, 0},
        {200, 1, reinterpret_cast<uintptr_t>(path), 0, {"opened /jobs/a.vqr"}, 0},
        {201, 0, 0, 0, {"closing"}, 0},
        {999, 1, 0, JOB_MSG_NOT_HANDLED, {}, 0},
    };
    for (const Case& c : cases) {
        listener.calls.clear();
        TJobMsg msg;
        msg.kind = c.kind;
        msg.flags = c.flags;
        zul_trace::CLogCapture log;
        EXPECT_EQ(listener.onMessage(&msg, &sender, c.arg), c.answer) << c.kind << "/" << c.flags;
        EXPECT_EQ(listener.calls, c.calls) << c.kind << "/" << c.flags;
        EXPECT_EQ(log.Count(L"DezDbxPointChangeListener"), c.traces) << c.kind << "/" << c.flags;
    }
    EXPECT_EQ(listener.seenContext, reinterpret_cast<uintptr_t>(&sender)) << "the sender while handling";
    EXPECT_EQ(listener.context(), reinterpret_cast<uintptr_t>(&sender)) << "kept after the close message";
}

TEST_F(OpenJobTest, PointListenerRefusalsAreVetoes) {
    Recorder listener(job);
    Sender sender;
    struct Case {
        int kind;
        bool refuseDelete, refuseCoords;
        int answer;
    } cases[] = {{102, true, false, JOB_MSG_REFUSED},
                 {102, false, true, JOB_MSG_ACCEPTED},
                 {105, false, true, JOB_MSG_REFUSED},
                 {105, true, false, JOB_MSG_ACCEPTED}};
    for (const Case& c : cases) {
        listener.refuseDelete = c.refuseDelete;
        listener.refuseCoords = c.refuseCoords;
        TJobMsg msg;
        msg.kind = c.kind;
        EXPECT_EQ(listener.onMessage(&msg, &sender, 0), c.answer) << c.kind;
        EXPECT_EQ(listener.context(), 0u);
    }
    CDezDbxPointChangeListener plain(job);
    TJobMsg before;
    before.kind = 102;
    EXPECT_EQ(plain.onMessage(&before, &sender, 0), JOB_MSG_ACCEPTED) << "the default lets it go";
}

TEST_F(OpenJobTest, PointListenerCopiesAreNotAttachedAndTheOpenJobIsTheDefault) {
    Recorder listener(nullptr);
    EXPECT_EQ(listener.job(), job);
    EXPECT_TRUE(job->getMsgSource().contains(&listener));
    CDezDbxPointChangeListener copy(listener);
    EXPECT_FALSE(job->getMsgSource().contains(&copy));
    const int before = job->getMsgSource().count();
    {
        CDezDbxPointChangeListener scoped(job);
        EXPECT_EQ(job->getMsgSource().count(), before + 1);
    }
    EXPECT_EQ(job->getMsgSource().count(), before) << "detached when destroyed";
}
