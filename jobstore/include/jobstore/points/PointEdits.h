// The change scope that writes an edited point row once per outermost commit, the
// point-change interface of the layers store, and the helpers of point inserts, deletes
// and own plot attributes.
#pragma once

#include <cstdint>
#include <memory>
#include <thread>
#include <utility>

#include "baseutil/zul_string.h"
#include "jobstore/points/CsxCsBase.h"
#include "sqlcore/db_base/DbCommonTypes.h"

class VeltraJob;
class CDbx_PointSf_rwdc;
namespace Jox {
class CCachedPoint;
}

// A stack object around an edit of one point. Scopes nest per thread: only the outermost
// commit writes the row, in one transaction between the "before" and "after" messages.
class CPointEditScope {
public:
    explicit CPointEditScope(CDbx_PointSf_rwdc* point, bool unused = false);
    ~CPointEditScope();
    CPointEditScope(const CPointEditScope&) = delete;
    CPointEditScope& operator=(const CPointEditScope&) = delete;

    bool Commit(bool write);
    // Open, uncommitted scopes of the calling thread.
    static int64_t Depth();

private:
    std::thread::id m_thread;
    CDbx_PointSf_rwdc* m_point;
    bool m_committed = false;
};

// What the layers store learns of point changes; the store implements it beside its own
// interface, so the points code finds it on the store the job hands out.
class IPointChangeSink {
public:
    virtual ~IPointChangeSink() = default;
    virtual void onLayerChanged(int pointId, int newLayerId, int oldLayerId) = 0;
    virtual void onPointAdded(const std::shared_ptr<Jox::CCachedPoint>& point) = 0;
    virtual void onPointRestored(const std::shared_ptr<Jox::CCachedPoint>& point) = 0;
    virtual void onCoordsChanged(int pointId, const zul::csx::CUserCoords& coords) = 0;
    virtual void onNameChanged(int pointId, const zul_text::CZulString& name) = 0;
    virtual void onPlotAttrsChanged(int pointId, const std::pair<int, int>* attrs) = 0;
    virtual void onTypeChanged(int pointId, int stationType, int typeFlags) = 0;
    virtual void onPointDeleted(int pointId) = 0;
};

// The sink of the job's layers store when the stores are ready; null otherwise.
IPointChangeSink* GetPointChangeSink(VeltraJob* job);


// (mark colour, mark style index) into a three-value plot-attribute row (key first); false
// for (-1, -1), which is never stored.
bool SetPlotAttrsRowValues(DbCommonTypes::CFieldValues& row, const std::pair<int, int>& attrs);

// First and last point name in name order and the point count (each out may be null);
// from the point cache's index when the stores are ready, else from the table. Names stay
// empty for a job without points.
bool GetPointNameRange(VeltraJob* job, zul_text::CZulString* first, zul_text::CZulString* last, int* count);
// Whether the point has a row in the measured-points view.
bool IsMeasuredPoint(int pointId, VeltraJob* job);
