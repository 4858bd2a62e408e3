#include "jobstore/roads/RoadAlignments.h"

#include <cmath>

#include "baseutil/zul_trace.h"

namespace {
constexpr const char* kSource = "JoxAlnts";
constexpr double kSamePosition = 1e-12;

// The element's job-object part with the id set, or null.
template <class Alignment>
CDbObject* SetElementId(const Alignment& alignment, int index, int id) {
    CDbObject* part = CDbObject::isKindOf(alignment.GetElement(index));
    if (part) part->setId(id);
    return part;
}

// The new id of a stored point id; 0 with a trace line when the map has none.
int RemappedPointId(const CMathPtrMap& map, int id, int line) {
    if (map.Has(id)) return map.Lookup(id);
    zul_AssertFailed(kSource, line, L"point id unknown to the map");
    return 0;
}
} // namespace

const MathClassName CDbAlntBase::kClassName = L"CDbAlntBase";
const MathClassName CRoadHal::kClassName = L"CRoadHal";
const MathClassName CRoadVal::kClassName = L"CRoadVal";
const MathClassName CAlnt::kClassName = L"CAlnt";

void* CDbAlntBase::castByClassName(MathClassName name) {
    return name == kClassName ? this : CNamedDbObject::castByClassName(name);
}

// ---- CRoadHal ----
CRoadHal& CRoadHal::operator=(const CRoadHal& other) {
    CopyFrom(other);
    CDbAlntBase::operator=(other);
    m_startPointId = other.m_startPointId;
    return *this;
}

void CRoadHal::setStartPoint(int pointId, double x, double y, double z) {
    m_startPointId = pointId;
    SetStartPosition(x, y, z);
}

void CRoadHal::setStationEquationSet(StationEquationSet* set) {
    SetStationEquationSet(set);
    setStationEquationSetId(set ? set->getId() : 0);
}

bool CRoadHal::referencesPoint(int pointId) const {
    if (pointId == 0) return false;
    if (pointId == m_startPointId) return true;
    for (int i = 0; i < GetElementCount(); ++i) {
        const CDbAlntHeIp* ip = CDbAlntHeIp::isKindOf(GetElement(i));
        if (ip && ip->GetPointId() == pointId) return true;
    }
    return false;
}

void CRoadHal::onPointMoved(int pointId, double x, double y, double z) {
    if (pointId == 0) return;
    bool changed = false;
    if (pointId == m_startPointId) {
        BeginUpdate();
        changed = true;
        setStartPoint(pointId, x, y, z);
    }
    for (int i = 0; i < GetElementCount(); ++i) {
        const CDbAlntHeIp* ip = CDbAlntHeIp::isKindOf(GetElement(i));
        if (!ip || ip->GetPointId() != pointId) continue;
        CDbAlntHeIp copy(*ip);
        double oldX, oldY, spiralIn, radius, spiralOut;
        copy.GetIpValues(oldX, oldY, spiralIn, radius, spiralOut);
        if (std::fabs(oldX - x) < kSamePosition && std::fabs(oldY - y) < kSamePosition) continue;
        const bool set = copy.SetIpValues(x, y, spiralIn, radius, spiralOut);
        if (set && !changed) {
            BeginUpdate();
            changed = true;
        }
        if (!set || !ReplaceElement(i, copy)) zul_AssertFailed(kSource, __LINE__, L"intersection point not moved");
    }
    if (changed) EndUpdate();
}

void CRoadHal::remapIds(const CMathPtrMap& map) {
    if (m_startPointId != 0) m_startPointId = RemappedPointId(map, m_startPointId, __LINE__);
    for (int i = 0; i < GetElementCount(); ++i) {
        const CDbAlntHeIp* ip = CDbAlntHeIp::isKindOf(GetElement(i));
        if (!ip || ip->GetPointId() == 0) continue;
        CDbAlntHeIp copy(*ip);
        copy.setPointId(RemappedPointId(map, ip->GetPointId(), __LINE__));
        if (!ReplaceElement(i, copy)) zul_AssertFailed(kSource, __LINE__, L"intersection point not replaced");
    }
}

CDbObject* CRoadHal::setElementId(int index, int id) { return SetElementId(*this, index, id); }

void* CRoadHal::castByClassName(MathClassName name) {
    if (name == kClassName) return this;
    if (void* part = CMathRoadHal::castByClassName(name)) return part;
    return CDbAlntBase::castByClassName(name);
}

// ---- CRoadVal ----
CRoadVal& CRoadVal::operator=(const CRoadVal& other) {
    CopyFrom(other);
    CDbAlntBase::operator=(other);
    m_startPointId = other.m_startPointId;
    return *this;
}

void CRoadVal::setStartPointElevation(int pointId, double z) {
    m_startPointId = pointId;
    SetStartElevation(z);
}

void CRoadVal::setStartPoint(int pointId, double x, double y, double z) {
    (void)x;
    (void)y;
    setStartPointElevation(pointId, z);
}

void CRoadVal::setStationEquationSet(StationEquationSet* set) {
    SetStationEquationSet(set);
    setStationEquationSetId(set ? set->getId() : 0);
}

void CRoadVal::onPointMoved(int pointId, double x, double y, double z) {
    (void)x;
    (void)y;
    if (referencesPoint(pointId)) setStartPointElevation(pointId, z);
}

void CRoadVal::remapIds(const CMathPtrMap& map) {
    if (m_startPointId != 0) m_startPointId = RemappedPointId(map, m_startPointId, __LINE__);
}

CDbObject* CRoadVal::setElementId(int index, int id) { return SetElementId(*this, index, id); }

void* CRoadVal::castByClassName(MathClassName name) {
    if (name == kClassName) return this;
    if (void* part = CMathRoadVal::castByClassName(name)) return part;
    return CDbAlntBase::castByClassName(name);
}

// ---- CAlnt ----
CAlnt& CAlnt::operator=(const CAlnt& other) {
    CopyFrom(other);
    CDbAlntBase::operator=(other);
    m_pointId = other.m_pointId;
    return *this;
}

void* CAlnt::castByClassName(MathClassName name) {
    if (name == kClassName) return this;
    if (void* part = CMathAlnt::castByClassName(name)) return part;
    return CDbAlntBase::castByClassName(name);
}
