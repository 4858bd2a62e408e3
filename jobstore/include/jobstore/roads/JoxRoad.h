// The cached road: a named record tying a horizontal and a vertical alignment, a
// cross-section set and a road string set together, lying on a layer.
#pragma once

#include "jobstore/roads/RoadAlignments.h"
#include "jobstore/roads/RoadStrings.h"
#include "jobstore/roads/RoadXsSf.h"
#include "mathlib/zul_mathlinegeometry.h"
#include "mathlib/zul_mathroad.h"

namespace Jox {
class CRoadCoordConverter;

class CRoad : public CMathRoad, public CDbAlntBase {
public:
    static const MathClassName kClassName;
    explicit CRoad(int id = 0) : CDbAlntBase(id) {}
    CRoad(const CRoad& other) : CMathRoad(), CDbAlntBase() { *this = other; }
    CRoad(const CRoad& other, int id) : CRoad(other) { setId(id); }
    CRoad& operator=(const CRoad& other);
    ~CRoad() override = default;

    void assignGeometry(const CMathRoad& road);

    CRoadHal* getHal() const { return CRoadHal::isKindOf(GetHal()); }
    CRoadVal* getVal() const { return CRoadVal::isKindOf(GetVal()); }
    CRoadXsSf* getXsSet() const { return CRoadXsSf::isKindOf(GetXsSet()); }
    CDbRoadStringSet* getStringSet() const { return CDbRoadStringSet::isKindOf(GetStringSet()); }
    void setHal(CRoadHal* hal);
    void setVal(CRoadVal* val);
    void setXsSet(CRoadXsSf* set) { SetXsSet(set); }
    void setStringSet(CDbRoadStringSet* set) { SetStringSet(set); }
    // The stationing follows the horizontal alignment's set, the vertical one's only when
    // the horizontal one has none.
    void syncStationEquations();
    bool referencesPoint(int pointId) const;

    int getLayerId() const { return m_layerId; }
    virtual void setLayerId(int id) { m_layerId = id; }
    CRoadCoordConverter* getConverter() const { return m_converter; }
    void setConverter(CRoadCoordConverter* converter);

    // Built on first use from the horizontal alignment; empty without one.
    const CMathLineGeometry& getCentreLine();
    void dropGeometry();

    MathClassName getClassName() const override { return kClassName; }
    void* castByClassName(MathClassName name) override;
    static CRoad* isKindOf(IMathClassInfo* object) { return MathCastTo<CRoad>(object); }

private:
    int m_layerId = 0;
    CRoadCoordConverter* m_converter = nullptr;
    CMathLineGeometry m_centreLine;
    bool m_centreLineBuilt = false;
};
} // namespace Jox
