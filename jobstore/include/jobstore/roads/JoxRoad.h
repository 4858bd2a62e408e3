// The cached road: a named record tying a horizontal and a vertical alignment, a
// cross-section set and a road string set together, lying on a layer.
#pragma once

#include <memory>
#include <vector>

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

    using TLines = std::vector<std::unique_ptr<CMathLineGeometry>>;

    // Geometry is built on first use and kept until something changes; references stay
    // valid until the next drop. Empty without a horizontal alignment.
    const CMathLineGeometry& getCentreLine();
    const CMathLineGeometry& getMapLine();
    // Lines through corresponding points of the templates placed on each side, in the
    // working system; the ...Alt lines in the map system. Rebuilt when any template of
    // the job changed since they were built.
    const TLines& getRightTemplateLines();
    const TLines& getLeftTemplateLines();
    const TLines& getRightTemplateLinesAlt();
    const TLines& getLeftTemplateLinesAlt();
    // One line per pair of every road string of the string set.
    const TLines& getStringLines();
    const TLines& getStringLinesAlt();
    bool areLinesBuilt() const { return m_linesBuilt; }

    void dropGeometry();
    void dropTemplateLines();
    void dropStringLines();

    MathClassName getClassName() const override { return kClassName; }
    void* castByClassName(MathClassName name) override;
    static CRoad* isKindOf(IMathClassInfo* object) { return MathCastTo<CRoad>(object); }

private:
    void ensureCentreLine();
    void ensureMapLine();
    void ensureLines();
    void ensureStringLines();
    void rebuildLines();
    void buildLines();
    void buildTemplateLines();
    void buildStringLines();
    // The change stamp of the job's cross-section templates.
    int templateStamp() const;

    int m_layerId = 0;
    CRoadCoordConverter* m_converter = nullptr;
    bool m_linesBuilt = false;
    bool m_stringLinesBuilt = false;
    bool m_centreLineBuilt = false;
    bool m_mapLineBuilt = false;
    CMathLineGeometry m_centreLine;
    CMathLineGeometry m_mapLine;
    TLines m_rightLines, m_leftLines, m_stringLines;
    TLines m_rightLinesAlt, m_leftLinesAlt, m_stringLinesAlt;
    int m_templateStamp = 0;
};
} // namespace Jox
