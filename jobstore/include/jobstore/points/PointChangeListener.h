// Turns the job's messages about points, coordinate systems, options, linework and the
// job's opening and closing into calls with plain arguments; a screen or store overrides
// only what it cares about. The two "can" operations may refuse a delete or a coordinate
// change.
#pragma once

#include <cstdint>

#include "jobstore/core/JobMsgs.h"

class VeltraJob;
class CDbx_PointSf_rwdc;

class CDezDbxPointChangeListener : public CSourceMsgListener {
public:
    // A null job means the open job. Attaches at once.
    explicit CDezDbxPointChangeListener(VeltraJob* job = nullptr);
    // The copy is not attached.
    CDezDbxPointChangeListener(const CDezDbxPointChangeListener& other);
    ~CDezDbxPointChangeListener() override;

    const TMsgMap* getMessageMap() const override;

    virtual bool canDeletePoint(CDbx_PointSf_rwdc* point, uint32_t flags);
    virtual bool canChangePointCoords(CDbx_PointSf_rwdc* point, uint32_t flags);
    virtual void onPointAdded(CDbx_PointSf_rwdc* point);
    virtual void onPointChanged(CDbx_PointSf_rwdc* point);
    virtual void onMessage106(uintptr_t argument);
    virtual void onPointDeleted(CDbx_PointSf_rwdc* point, uint32_t flags);
    virtual void onBeforeCoordSystemChange();
    virtual void onCoordSystemChanged();
    virtual void onPointCodesChanged(CDbx_PointSf_rwdc* point);
    virtual void onOptionsChanged();
    // By default the same as a changed coordinate system.
    virtual void onWorkingSystemReapplied();
    virtual void onLayersOrLinesChanged();
    virtual void onUnmappedChange();
    virtual void onJobOpened(const wchar_t* path, bool failed);
    virtual void onJobClosing();

    VeltraJob* job() const { return m_job; }
    // The sender of the message being handled; 0 between messages (kept after a close).
    uintptr_t context() const { return m_context; }

private:
    friend struct CPointListenerHandlers;
    VeltraJob* m_job;
    uintptr_t m_context = 0;
};
