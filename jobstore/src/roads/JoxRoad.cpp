#include "jobstore/roads/JoxRoad.h"

#include "baseutil/zul_trace.h"

namespace {
constexpr const char* kSource = "JoxRoads";
constexpr double kLineTolerance = 0.01;
} // namespace

namespace Jox {
const MathClassName CRoad::kClassName = L"CRoad";

CRoad& CRoad::operator=(const CRoad& other) {
    if (this == &other) return *this;
    CMathRoad::CopyFrom(other);
    CDbAlntBase::operator=(other);
    m_layerId = other.m_layerId;
    dropGeometry();
    return *this;
}

void CRoad::assignGeometry(const CMathRoad& road) {
    CMathRoad::CopyFrom(road);
    dropGeometry();
    m_layerId = 0;
}

void* CRoad::castByClassName(MathClassName name) {
    if (name == kClassName) return this;
    if (void* p = CMathRoad::castByClassName(name)) return p;
    return CDbAlntBase::castByClassName(name);
}

void CRoad::setHal(CRoadHal* hal) {
    SetHal(hal);
    syncStationEquations();
    dropGeometry();
}

void CRoad::setVal(CRoadVal* val) {
    SetVal(val);
    syncStationEquations();
}

void CRoad::syncStationEquations() {
    int id = 0;
    CMathGeomObjectG* set = nullptr;
    if (CRoadHal* hal = getHal(); hal && hal->getStationEquationSetId() != 0) {
        id = hal->getStationEquationSetId();
        set = hal->GetStationEquationSet();
        if (!set) zul_AssertFailed(kSource, 228);
    } else if (CRoadVal* val = getVal(); val && val->getStationEquationSetId() != 0) {
        id = val->getStationEquationSetId();
        set = val->GetStationEquationSet();
        if (!set) zul_AssertFailed(kSource, 234);
    }
    setStationEquationSetId(id);
    SetStationEquationSet(set);
}

bool CRoad::referencesPoint(int pointId) const {
    const CRoadHal* hal = getHal();
    const CRoadVal* val = getVal();
    return (hal && hal->referencesPoint(pointId)) || (val && val->referencesPoint(pointId));
}

void CRoad::setConverter(CRoadCoordConverter* converter) {
    if (converter == m_converter) return;
    m_converter = converter;
    dropGeometry();
}

const CMathLineGeometry& CRoad::getCentreLine() {
    if (!m_centreLineBuilt) {
        m_centreLine = CMathLineGeometry();
        if (CRoadHal* hal = getHal()) m_centreLine.Build(*hal, kLineTolerance);
        m_centreLineBuilt = true;
    }
    return m_centreLine;
}

void CRoad::dropGeometry() {
    m_centreLine = CMathLineGeometry();
    m_centreLineBuilt = false;
}
} // namespace Jox
