#include "jobstore/core/JobMsgs.h"

#include <algorithm>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "jobstore/core/JobHistory.h"
#include "jobstore/core/JobBase.h"

namespace {
constexpr const char* kSource = "JobMsgs";
const TMsgMapEntry kEmptyEntries[] = {{0, nullptr}};
const TMsgMap kListenerMap = {nullptr, kEmptyEntries};

int JobCloseHandler(CMsgListener*, TJobMsg*, IJobMsgSender*, uintptr_t) {
    // onJobClose runs from the job's close once every listener has accepted.
    return JOB_MSG_ACCEPTED;
}
const TMsgMapEntry kJobListenerEntries[] = {{JM_JOB_CLOSE, &JobCloseHandler}, {0, nullptr}};
const TMsgMap kJobListenerMap = {&kListenerMap, kJobListenerEntries};
} // namespace

int CMsgListener::onMessage(TJobMsg* msg, IJobMsgSender* sender, uintptr_t arg) {
    for (const TMsgMap* map = getMessageMap(); map; map = map->base) {
        for (const TMsgMapEntry* e = map->entries; e && e->handler; ++e)
            if (e->kind == msg->kind) return e->handler(this, msg, sender, arg);
    }
    return JOB_MSG_NOT_HANDLED;
}

const TMsgMap* CMsgListener::getMessageMap() const { return &kListenerMap; }

CMsgSource::~CMsgSource() {
    if (!m_entries.empty()) zul_AssertFailed(kSource, __LINE__, L"listeners still attached");
}

void CMsgSource::add(CMsgListener* listener) {
    if (!listener) return;
    m_entries.push_back(listener);
}

void CMsgSource::remove(CMsgListener* listener) {
    const int i = indexOf(listener);
    if (i < 0) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    m_entries.erase(m_entries.begin() + i);
}

int CMsgSource::indexOf(const CMsgListener* listener) const {
    auto it = std::find(m_entries.begin(), m_entries.end(), listener);
    return it == m_entries.end() ? -1 : static_cast<int>(it - m_entries.begin());
}

CMsgListener* CMsgSource::at(int index) const {
    if (index < 0 || index >= count()) {
        zul_AssertFailed(kSource, __LINE__);
        return nullptr;
    }
    return m_entries[index];
}

void CMsgSource::removeAt(int index) {
    if (index < 0 || index >= count()) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    m_entries.erase(m_entries.begin() + index);
}

int CMsgSource::dispatch(const std::vector<CMsgListener*>& snapshot, bool toAll, int& lastIndex, TJobMsg* msg,
                         IJobMsgSender* sender, uintptr_t arg) {
    int result = JOB_MSG_NOT_HANDLED;
    int n = static_cast<int>(snapshot.size());
    if (!toAll && msg->isCancelled()) n = std::min(n, lastIndex + 1);
    for (int i = 0; i < n; ++i) {
        CMsgListener* l = snapshot[i];
        if (!contains(l)) continue; // detached (maybe gone) while the message was out
        const int r = l->onMessage(msg, sender, arg);
        if (r == JOB_MSG_REFUSED) {
            result = JOB_MSG_REFUSED;
            if (!toAll) {
                lastIndex = i;
                return result;
            }
        } else if (result == JOB_MSG_NOT_HANDLED) {
            result = r;
        }
    }
    return result;
}

int CMsgSource::send(TJobMsg* msg, IJobMsgSender* sender, uintptr_t arg) {
    const std::vector<CMsgListener*> list = m_entries;
    int lastIndex = -1;
    if (msg->isCancelled()) return dispatch(list, true, lastIndex, msg, sender, arg);
    int r = dispatch(list, msg->isDone(), lastIndex, msg, sender, arg);
    if (r != JOB_MSG_REFUSED) return r;
    msg->flags |= TJobMsg::CANCELLED;
    dispatch(list, msg->isDone(), lastIndex, msg, sender, arg);
    return JOB_MSG_REFUSED;
}

CSourceMsgListener::CSourceMsgListener(CMsgSource* source, int attachNow) : m_source(source) {
    if (attachNow) attach();
}

void CSourceMsgListener::attach() {
    if (m_source && !m_source->contains(this)) m_source->add(this);
}

void CSourceMsgListener::detach() {
    if (m_source && m_source->contains(this)) m_source->remove(this);
}

CJobMsgListener::CJobMsgListener(CDezDbxJobMsgs* job)
    : CSourceMsgListener(job ? &job->getMsgSource() : nullptr, 1), m_job(job) {}

void CJobMsgListener::onJobClose(TJobMsg*) {}

const TMsgMap* CJobMsgListener::getMessageMap() const { return &kJobListenerMap; }

// ---- The message part of the job ----
CDezDbxJobMsgs::CDezDbxJobMsgs() : m_blocked(std::make_shared<std::map<int, int>>()) {}

CDezDbxJobMsgs::~CDezDbxJobMsgs() {
    if (m_recomputationDepth != 0 || m_suppression != 0) zul_AssertFailed(kSource, __LINE__);
}

int CDezDbxJobMsgs::sendMessage(TJobMsg* msg, uintptr_t arg) { return m_source.send(msg, this, arg); }

bool CDezDbxJobMsgs::isBlocked(int kind) const {
    const auto table = m_blocked;
    return table && table->count(kind) != 0;
}

CDezDbxJobMsgs::ENotifyResult CDezDbxJobMsgs::notify(int kind, bool after, uintptr_t arg, bool heldBack,
                                                     bool refusable) {
    if (m_suppression < 0) zul_AssertFailed(kSource, __LINE__);
    if (m_suppression > 0) return Skipped;
    if (isBlocked(kind)) return Skipped;
    if (heldBack && m_recomputationDepth > 0) return Skipped;
    TJobMsg msg;
    msg.flags = after ? TJobMsg::DONE : 0;
    msg.kind = kind;
    const int r = m_source.send(&msg, this, arg);
    if (r != JOB_MSG_REFUSED) return Sent;
    if (after || !refusable) {
        zul_AssertFailed(kSource, __LINE__, L"a listener objected to a message it cannot stop");
        return Sent;
    }
    return Refused;
}

bool CDezDbxJobMsgs::beginPointChange(const void* p) {
    return notify(JM_POINT_CHANGED, false, reinterpret_cast<uintptr_t>(p), true, true) != Refused;
}
void CDezDbxJobMsgs::endPointChange(const void* p) {
    notify(JM_POINT_CHANGED, true, reinterpret_cast<uintptr_t>(p), true, false);
}
bool CDezDbxJobMsgs::beginPointAdd(const void* p) {
    return notify(JM_POINT_ADDED, false, reinterpret_cast<uintptr_t>(p), true, true) != Refused;
}
void CDezDbxJobMsgs::endPointAdd(const void* p) {
    notify(JM_POINT_ADDED, true, reinterpret_cast<uintptr_t>(p), true, false);
}
bool CDezDbxJobMsgs::beginPointDelete(const void* p) {
    if (!canDeletePoint(p)) return false;
    return notify(JM_POINT_DELETED, false, reinterpret_cast<uintptr_t>(p), true, true) != Refused;
}
void CDezDbxJobMsgs::endPointDelete(const void* p) {
    notify(JM_POINT_DELETED, true, reinterpret_cast<uintptr_t>(p), true, false);
}

bool CDezDbxJobMsgs::beginRecomputation() {
    if (m_suppression > 0) return true;
    if (notify(JM_RECOMPUTATION, false, 0, false, true) == Refused) return false;
    ++m_recomputationDepth;
    return true;
}

void CDezDbxJobMsgs::endRecomputation() {
    if (m_suppression > 0) return;
    notify(JM_RECOMPUTATION, true, 0, false, false);
    if (--m_recomputationDepth < 0) {
        zul_AssertFailed(kSource, __LINE__);
        m_recomputationDepth = 0;
    }
    onCoordinatesChanged();
}

bool CDezDbxJobMsgs::beginAttributesChange(const void* id) {
    return notify(JM_ATTRIBUTES_CHANGED, false, reinterpret_cast<uintptr_t>(id), true, true) != Refused;
}
void CDezDbxJobMsgs::endAttributesChange(const void* id) {
    notify(JM_ATTRIBUTES_CHANGED, true, reinterpret_cast<uintptr_t>(id), true, false);
}
bool CDezDbxJobMsgs::beginCoordsChange(const void* change) {
    return notify(JM_POINT_COORDS_CHANGED, false, reinterpret_cast<uintptr_t>(change), true, true) != Refused;
}
void CDezDbxJobMsgs::endCoordsChange(const void* point) {
    if (m_suppression > 0 || m_recomputationDepth > 0) return;
    onPointMoved(point);
    notify(JM_POINT_COORDS_CHANGED, true, reinterpret_cast<uintptr_t>(point), true, false);
}

bool CDezDbxJobMsgs::beginChange(int section) {
    return notify(JM_OPTIONS_CHANGED, false, static_cast<uintptr_t>(section), false, true) != Refused;
}
void CDezDbxJobMsgs::endChange(int section) {
    if (notify(JM_OPTIONS_CHANGED, true, static_cast<uintptr_t>(section), false, false) == Sent)
        onOptionsChanged(section);
}

bool CDezDbxJobMsgs::beginCoordSystemChange() {
    return notify(JM_COORD_SYSTEM_CHANGED, false, 0, false, true) != Refused;
}
void CDezDbxJobMsgs::endCoordSystemChange() {
    if (m_suppression > 0) return;
    onCoordinatesChanged();
    notify(JM_COORD_SYSTEM_CHANGED, true, 0, false, false);
}

void CDezDbxJobMsgs::beginDrawingChange() { notify(JM_DRAWING_CHANGED, false, 0, true, false); }
void CDezDbxJobMsgs::endDrawingChange(const void* object, uintptr_t arg) {
    if (object) onDrawingObjectChanged(object, arg);
    notify(JM_DRAWING_CHANGED, true, arg, false, false);
}
void CDezDbxJobMsgs::beginRoadsChange() { notify(JM_ROADS_CHANGED, false, 0, false, false); }
void CDezDbxJobMsgs::endRoadsChange(int index) {
    notify(JM_ROADS_CHANGED, true, static_cast<uintptr_t>(index), true, false);
}

void CDezDbxJobMsgs::notifyRoadChange(int a, int b) {
    if (isBlocked(JM_ROAD_CHANGED)) return;
    int pair[2] = {a, b};
    TJobMsg msg;
    msg.kind = JM_ROAD_CHANGED;
    if (m_source.send(&msg, this, reinterpret_cast<uintptr_t>(pair)) == JOB_MSG_REFUSED)
        zul_AssertFailed(kSource, __LINE__);
}

namespace {
struct BlockHandle {
    std::vector<int> kinds;
    std::shared_ptr<std::map<int, int>> table;
    ~BlockHandle() {
        for (int k : kinds) {
            auto it = table->find(k);
            if (it == table->end()) continue;
            if (it->second <= 0) zul_AssertFailed(kSource, __LINE__);
            if (it->second <= 1) table->erase(it);
            else --it->second;
        }
    }
};
} // namespace

JobMsgBlockHandle CDezDbxJobMsgs::blockMessages(int count, const int* kinds) {
    auto table = m_blocked;
    if (!table || count <= 0 || !kinds) return {};
    auto handle = std::make_shared<BlockHandle>();
    handle->table = table;
    for (int i = 0; i < count; ++i) {
        const int k = kinds[i];
        if (k == JM_VERSION_CHECK || k == JM_JOB_CLOSE || k == JM_JOB_OPEN) continue;
        ++(*table)[k];
        handle->kinds.push_back(k);
    }
    if (handle->kinds.empty()) return {};
    return handle;
}

void CDezDbxJobMsgs::setOpenFailureStage(bool ok, int stage) {
    if (ok) m_openFailureStage = 0;
    else if (m_openFailureStage == 0 || m_openFailureStage == -1) m_openFailureStage = stage;
}

void CMsgSuppressScope::suppress() {
    if (m_active) zul_AssertFailed(kSource, __LINE__);
    m_job->suppressMessages();
    m_active = true;
}

void CMsgSuppressScope::release() {
    if (!m_active) return;
    m_job->resumeMessages();
    m_active = false;
}

// ---- Message brackets of open, version check and close ----
bool CDezDbxJobMsgs::open(const wchar_t* path) {
    if (!path) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    const zul_text::CZulString target(path);
    const bool isNew = !zul_util::FileExists(target);
    auto dropNew = [&] {
        if (isNew && zul_util::FileExists(target)) zul_util::DeleteFile(target, true);
    };
    TJobMsg msg;
    msg.kind = JM_JOB_OPEN;
    if (m_source.send(&msg, this, reinterpret_cast<uintptr_t>(path)) == JOB_MSG_REFUSED) {
        dropNew();
        return false;
    }
    if (!openConnection(path)) {
        msg.flags |= TJobMsg::CANCELLED;
        dropNew();
        return false;
    }
    msg.flags |= TJobMsg::DONE;
    if (m_source.send(&msg, this, reinterpret_cast<uintptr_t>(path)) == JOB_MSG_REFUSED) {
        close();
        dropNew();
        return false;
    }
    return true;
}

bool CDezDbxJobMsgs::checkVersionAndUpgrade(const wchar_t* path, bool configureBackups, bool checkFile) {
    TJobMsg msg;
    msg.kind = JM_VERSION_CHECK;
    if (m_source.send(&msg, this, reinterpret_cast<uintptr_t>(path)) == JOB_MSG_REFUSED) return false;
    const bool ok = path && checkVersion(path, configureBackups, checkFile);
    msg.flags |= ok ? TJobMsg::DONE : TJobMsg::CANCELLED;
    if (m_source.send(&msg, this, reinterpret_cast<uintptr_t>(path)) == JOB_MSG_REFUSED) {
        msg.flags |= TJobMsg::CANCELLED;
        close();
    }
    if (!msg.isCancelled()) {
        if (IJobHistory* history = getJobHistory()) history->JobOpened();
    }
    return !msg.isCancelled();
}

int CDezDbxJobMsgs::close() {
    if (!isOpen()) return 0;
    TJobMsg msg;
    msg.kind = JM_JOB_CLOSE;
    const std::vector<CMsgListener*> before = m_source.snapshot();
    int lastIndex = -1;
    int r = m_source.dispatch(before, false, lastIndex, &msg, this, 0);
    if (r == JOB_MSG_REFUSED) {
        msg.flags |= TJobMsg::CANCELLED;
        m_source.dispatch(before, false, lastIndex, &msg, this, 0);
        return 1;
    }
    // Everyone accepted: only now do the job's own listeners let go.
    for (CMsgListener* l : before) {
        if (!m_source.contains(l)) continue;
        if (auto* jl = dynamic_cast<CJobMsgListener*>(l)) jl->onJobClose(&msg);
    }
    releaseRecordDb();
    CDezDbxJobBase::close();
    msg.flags = TJobMsg::DONE;
    if (m_source.send(&msg, this, 0) == JOB_MSG_REFUSED) zul_AssertFailed(kSource, __LINE__);
    closeJobHistory();
    return 0;
}
