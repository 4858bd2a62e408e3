#include "jobstore/points/PointChangeListener.h"

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"

namespace {
const char* const kSource = "DezDbxPointChangeListener";

VeltraJob* JobOrOpen(VeltraJob* job) { return job ? job : VeltraJob::existingInstance(); }
} // namespace

// The message handlers: each sets the context, checks the flags, calls its operation.
struct CPointListenerHandlers {
    using L = CDezDbxPointChangeListener;

    // Runs `body` with the context set; `keepContext` leaves it set afterwards.
    template <class Body>
    static int run(CMsgListener* listener, IJobMsgSender* sender, bool setContext, bool keepContext, Body&& body) {
        L* self = static_cast<L*>(listener);
        if (setContext) self->m_context = reinterpret_cast<uintptr_t>(sender);
        const int answer = body(*self);
        if (setContext && !keepContext) self->m_context = 0;
        return answer;
    }
    static CDbx_PointSf_rwdc* point(uintptr_t arg) { return reinterpret_cast<CDbx_PointSf_rwdc*>(arg); }
    // After-only messages: a cancel is inconsistent.
    template <class Call>
    static int afterOnly(CMsgListener* l, TJobMsg* msg, IJobMsgSender* s, Call&& call) {
        return run(l, s, true, false, [&](L& self) {
            if (msg->isCancelled()) zul_AssertFailed(kSource, __LINE__, L"cancel of an after-only message");
            if (msg->isDone()) call(self);
            return JOB_MSG_ACCEPTED;
        });
    }

    static int added(CMsgListener* l, TJobMsg* m, IJobMsgSender* s, uintptr_t a) {
        return afterOnly(l, m, s, [&](L& self) { self.onPointAdded(point(a)); });
    }
    static int changed(CMsgListener* l, TJobMsg* m, IJobMsgSender* s, uintptr_t a) {
        return afterOnly(l, m, s, [&](L& self) { self.onPointChanged(point(a)); });
    }
    static int deleted(CMsgListener* l, TJobMsg* m, IJobMsgSender* s, uintptr_t a) {
        return run(l, s, true, false, [&](L& self) {
            if (m->isDone() && m->isCancelled()) zul_AssertFailed(kSource, __LINE__, L"done and cancelled");
            if (m->isDone()) {
                self.onPointDeleted(point(a), m->flags);
                return JOB_MSG_ACCEPTED;
            }
            if (!m->isCancelled() && !self.canDeletePoint(point(a), m->flags)) return JOB_MSG_REFUSED;
            return JOB_MSG_ACCEPTED;
        });
    }
    static int coordSystem(CMsgListener* l, TJobMsg* m, IJobMsgSender* s, uintptr_t) {
        return run(l, s, true, false, [&](L& self) {
            if (m->isCancelled()) zul_AssertFailed(kSource, __LINE__, L"coordinate system change cancelled");
            if (m->isDone()) self.onCoordSystemChanged();
            else self.onBeforeCoordSystemChange();
            return JOB_MSG_ACCEPTED;
        });
    }
    static int codes(CMsgListener* l, TJobMsg* m, IJobMsgSender* s, uintptr_t a) {
        return afterOnly(l, m, s, [&](L& self) { self.onPointCodesChanged(point(a)); });
    }
    static int coords(CMsgListener* l, TJobMsg* m, IJobMsgSender* s, uintptr_t a) {
        return run(l, s, true, false, [&](L& self) {
            if (m->isDone() && m->isCancelled()) zul_AssertFailed(kSource, __LINE__, L"done and cancelled");
            if (m->flags == 0 && !self.canChangePointCoords(point(a), m->flags)) return JOB_MSG_REFUSED;
            return JOB_MSG_ACCEPTED;
        });
    }
    static int message106(CMsgListener* l, TJobMsg* m, IJobMsgSender* s, uintptr_t a) {
        return run(l, s, true, false, [&](L& self) {
            if (m->isDone() && m->isCancelled()) zul_AssertFailed(kSource, __LINE__, L"done and cancelled");
            if (m->isDone()) self.onMessage106(a);
            return JOB_MSG_ACCEPTED;
        });
    }
    static int options(CMsgListener* l, TJobMsg* m, IJobMsgSender* s, uintptr_t a) {
        return run(l, s, false, false, [&](L& self) {
            if (m->isCancelled()) zul_AssertFailed(kSource, __LINE__, L"options change cancelled");
            if (m->isDone() && (a == 3 || a == 6)) self.onOptionsChanged();
            return JOB_MSG_ACCEPTED;
        });
    }
    static int reapplied(CMsgListener* l, TJobMsg* m, IJobMsgSender* s, uintptr_t) {
        return afterOnly(l, m, s, [&](L& self) { self.onWorkingSystemReapplied(); });
    }
    static int linework(CMsgListener* l, TJobMsg* m, IJobMsgSender* s, uintptr_t) {
        return afterOnly(l, m, s, [&](L& self) { self.onLayersOrLinesChanged(); });
    }
    static int opened(CMsgListener* l, TJobMsg* m, IJobMsgSender* s, uintptr_t a) {
        return run(l, s, true, false, [&](L& self) {
            if (m->isDone() && !m->isCancelled()) self.onJobOpened(reinterpret_cast<const wchar_t*>(a), false);
            return JOB_MSG_ACCEPTED;
        });
    }
    static int closing(CMsgListener* l, TJobMsg* m, IJobMsgSender* s, uintptr_t) {
        return run(l, s, true, true, [&](L& self) {
            if (m->isCancelled()) zul_AssertFailed(kSource, __LINE__, L"close cancelled");
            if (!m->isDone()) self.onJobClosing();
            return JOB_MSG_ACCEPTED;
        });
    }
};

namespace {
using H = CPointListenerHandlers;
const TMsgMapEntry kEntries[] = {
    {100, &H::added},  {101, &H::changed},    {102, &H::deleted}, {103, &H::coordSystem}, {104, &H::codes},
    {105, &H::coords}, {106, &H::message106}, {120, &H::options}, {130, &H::reapplied},   {140, &H::linework},
    {200, &H::opened}, {201, &H::closing},    {0, nullptr},
};
const TMsgMap kMap = {nullptr, kEntries};
} // namespace

CDezDbxPointChangeListener::CDezDbxPointChangeListener(VeltraJob* job)
    : CSourceMsgListener(JobOrOpen(job) ? &JobOrOpen(job)->getMsgSource() : nullptr, 1), m_job(JobOrOpen(job)) {}

CDezDbxPointChangeListener::CDezDbxPointChangeListener(const CDezDbxPointChangeListener& other)
    : CSourceMsgListener(other), m_job(other.m_job), m_context(other.m_context) {}

CDezDbxPointChangeListener::~CDezDbxPointChangeListener() { detach(); }

const TMsgMap* CDezDbxPointChangeListener::getMessageMap() const { return &kMap; }

bool CDezDbxPointChangeListener::canDeletePoint(CDbx_PointSf_rwdc*, uint32_t) { return true; }
bool CDezDbxPointChangeListener::canChangePointCoords(CDbx_PointSf_rwdc*, uint32_t) { return true; }
void CDezDbxPointChangeListener::onPointAdded(CDbx_PointSf_rwdc*) {}
void CDezDbxPointChangeListener::onPointChanged(CDbx_PointSf_rwdc*) {}
void CDezDbxPointChangeListener::onMessage106(uintptr_t) {}
void CDezDbxPointChangeListener::onPointDeleted(CDbx_PointSf_rwdc*, uint32_t) {}
void CDezDbxPointChangeListener::onBeforeCoordSystemChange() {}
void CDezDbxPointChangeListener::onCoordSystemChanged() {}
void CDezDbxPointChangeListener::onPointCodesChanged(CDbx_PointSf_rwdc*) {}
void CDezDbxPointChangeListener::onOptionsChanged() {}
void CDezDbxPointChangeListener::onWorkingSystemReapplied() { onCoordSystemChanged(); }
void CDezDbxPointChangeListener::onLayersOrLinesChanged() {}
void CDezDbxPointChangeListener::onUnmappedChange() {}
void CDezDbxPointChangeListener::onJobOpened(const wchar_t*, bool) {}
void CDezDbxPointChangeListener::onJobClosing() {}
