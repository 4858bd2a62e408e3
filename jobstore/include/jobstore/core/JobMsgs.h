// Change messages of the open job: the message record and kinds, the listener registry,
// the listener classes with their message maps, and the sender interface.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "baseutil/zul_string.h"

class VeltraJob;
class CDezDbxJobMsgs;

enum EJobMsgKind : int32_t {
    JM_POINT_CHANGED = 100,
    JM_POINT_ADDED = 101,
    JM_POINT_DELETED = 102,
    JM_RECOMPUTATION = 103,
    JM_ATTRIBUTES_CHANGED = 104,
    JM_POINT_COORDS_CHANGED = 105,
    JM_OPTIONS_CHANGED = 120,
    JM_COORD_SYSTEM_CHANGED = 130,
    JM_DRAWING_CHANGED = 140,
    JM_ROADS_CHANGED = 141,
    JM_ROAD_CHANGED = 142,
    JM_ROAD_DELETED = 143,
    JM_SURFACES_CHANGED = 144,
    JM_VERSION_CHECK = 200,
    JM_JOB_CLOSE = 201,
    JM_JOB_OPEN = 202,
};

struct TJobMsg {
    static constexpr uint32_t DONE = 1;
    static constexpr uint32_t CANCELLED = 2;
    uint32_t flags = 0;
    int32_t kind = 0;
    bool isDone() const { return flags & DONE; }
    bool isCancelled() const { return flags & CANCELLED; }
};

// Listener answers.
constexpr int JOB_MSG_ACCEPTED = 0;
constexpr int JOB_MSG_REFUSED = 1;
constexpr int JOB_MSG_NOT_HANDLED = 2;

struct TJobError {
    int code = 0;
    zul_text::CZulString text;
};

class IJobMsgSender {
public:
    virtual void setError(const TJobError& error) = 0;

protected:
    ~IJobMsgSender() = default;
};

class CMsgListener;
using TMsgHandler = int (*)(CMsgListener* listener, TJobMsg* msg, IJobMsgSender* sender, uintptr_t arg);
struct TMsgMapEntry {
    int32_t kind;
    TMsgHandler handler; // null ends the array
};
struct TMsgMap {
    const TMsgMap* base;
    const TMsgMapEntry* entries;
};

class CMsgListener {
public:
    virtual ~CMsgListener() = default;
    // Finds the first entry of the kind along the map chain; 2 when none handles it.
    virtual int onMessage(TJobMsg* msg, IJobMsgSender* sender, uintptr_t arg);
    virtual const TMsgMap* getMessageMap() const;
};

// Listeners of one job in attachment order; not owned.
class CMsgSource {
public:
    CMsgSource() = default;
    CMsgSource(const CMsgSource&) = delete;
    CMsgSource& operator=(const CMsgSource&) = delete;
    ~CMsgSource();

    void add(CMsgListener* listener);
    void remove(CMsgListener* listener);
    int indexOf(const CMsgListener* listener) const;
    bool contains(const CMsgListener* listener) const { return indexOf(listener) >= 0; }
    CMsgListener* at(int index) const;
    void removeAt(int index);
    int count() const { return static_cast<int>(m_entries.size()); }

    int send(TJobMsg* msg, IJobMsgSender* sender, uintptr_t arg);
    // Delivers over a snapshot of the list; a listener detached meanwhile is skipped.
    int dispatch(const std::vector<CMsgListener*>& snapshot, bool toAll, int& lastIndex, TJobMsg* msg,
                 IJobMsgSender* sender, uintptr_t arg);
    std::vector<CMsgListener*> snapshot() const { return m_entries; }

private:
    std::vector<CMsgListener*> m_entries;
};

class CSourceMsgListener : public CMsgListener {
public:
    CSourceMsgListener(CMsgSource* source, int attachNow);
    CSourceMsgListener(const CSourceMsgListener& other) : CMsgListener(other), m_source(other.m_source) {}
    CSourceMsgListener& operator=(const CSourceMsgListener&) = delete;
    ~CSourceMsgListener() override { detach(); }
    virtual void attach();
    virtual void detach();
    bool isAttached() const { return m_source && m_source->contains(this); }

protected:
    CMsgSource* m_source;
};

// A listener of one job; it attaches when made. The job calls onJobClose once every
// listener has accepted the close, just before the job lets go of its stores.
class CJobMsgListener : public CSourceMsgListener {
public:
    explicit CJobMsgListener(CDezDbxJobMsgs* job);
    virtual void onJobClose(TJobMsg* msg);
    const TMsgMap* getMessageMap() const override;

protected:
    CDezDbxJobMsgs* m_job;
};
