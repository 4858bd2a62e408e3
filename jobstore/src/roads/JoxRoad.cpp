#include "jobstore/roads/JoxRoad.h"

#include <optional>

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/roads/JoxAlnts.h"

namespace {
constexpr const char* kSource = "JoxRoads";
constexpr double kLineTolerance = 0.01;
constexpr double kStringTolerance = 0.2;

// Road coordinates, given in the job's current system, into the map system of the job's
// point cache.
class CMapSystemConverter : public IMathPlaneConverter {
public:
    explicit CMapSystemConverter(VeltraJob* job) : m_job(job) {}
    bool Convert(double& north, double& east) const override {
        if (!m_cache) m_cache = m_job->getPointCache();
        if (!m_cache) return false;
        TCoords plane;
        plane.c[0] = north;
        plane.c[1] = east;
        plane.flags = TCoords::HasFirst | TCoords::HasSecond;
        TCoords map;
        if (!m_cache->ToMapCoords(zul::csx::CUserCoords(plane, m_job->getCurrentCs()), map)) return false;
        north = map.c[0];
        east = map.c[1];
        return true;
    }

private:
    VeltraJob* m_job;
    mutable std::shared_ptr<Jox::CPointCache> m_cache;
};

// The two conversions every line is built with: into the working system (none when the
// road's systems agree or it is in no cache) and into the map system (none without a job).
struct TLineConverters {
    explicit TLineConverters(Jox::CRoadCoordConverter* converter) {
        if (converter && converter->needsConversion()) working = converter;
        if (VeltraJob* job = converter ? converter->getJob() : nullptr) map.emplace(job);
    }
    const IMathPlaneConverter* working = nullptr;
    std::optional<CMapSystemConverter> map;
    const IMathPlaneConverter* mapOrNull() const { return map ? &*map : nullptr; }
};

std::unique_ptr<CMathLineGeometry> OffsetLine(const CRoadHal& hal, const CRoadVal* val,
                                              const std::vector<TMathOffsetSample>& samples,
                                              const IMathPlaneConverter* converter) {
    auto line = std::make_unique<CMathLineGeometry>();
    line->BuildOffsetLine(hal, val, samples, kLineTolerance, converter);
    return line;
}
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

void CRoad::ensureCentreLine() {
    if (m_centreLineBuilt) return;
    m_centreLineBuilt = true;
    if (!getHal()) {
        m_centreLine.Reset();
        return;
    }
    const TLineConverters converters(m_converter);
    if (!m_centreLine.Build(*this, kLineTolerance, kLineTolerance, converters.working))
        zul_AssertFailed(kSource, 628);
}

void CRoad::ensureMapLine() {
    if (m_mapLineBuilt) return;
    m_mapLineBuilt = true;
    m_mapLine.Reset();
    if (getHal()) m_mapLine.Build(*this, kLineTolerance, kLineTolerance, TLineConverters(m_converter).working);
}

const CMathLineGeometry& CRoad::getCentreLine() {
    ensureCentreLine();
    return m_centreLine;
}

const CMathLineGeometry& CRoad::getMapLine() {
    ensureMapLine();
    return m_mapLine;
}

int CRoad::templateStamp() const {
    // The open job's model; a road in no cache asks the model that holds its set.
    VeltraJob* job = m_converter ? m_converter->getJob() : nullptr;
    CAlignements* model = job ? job->getRoads() : nullptr;
    if (!model)
        if (const CRoadXsSf* set = getXsSet()) model = set->alignments();
    return model ? model->getTemplates().getChangeStamp() : 0;
}

void CRoad::ensureLines() {
    if (m_linesBuilt && templateStamp() == m_templateStamp) return;
    rebuildLines();
}

void CRoad::ensureStringLines() {
    if (!m_stringLinesBuilt) buildStringLines();
}

void CRoad::rebuildLines() {
    dropGeometry();
    buildLines();
    m_templateStamp = templateStamp();
    m_linesBuilt = true;
}

void CRoad::buildLines() {
    if (!getHal()) return;
    if (getXsSet()) buildTemplateLines();
    else if (getStringSet()) buildStringLines();
}

void CRoad::buildTemplateLines() {
    CRoadXsSf* set = getXsSet();
    CRoadHal* hal = getHal();
    double first, last;
    if (!set || !hal || set->GetLinkCount() == 0 || !hal->GetChainageRange(first, last)) return;
    CMathTemplateLineBuilder builders[2] = {CMathTemplateLineBuilder(true), CMathTemplateLineBuilder(false)};
    CDbCrossSectTemplLink* previous[2] = {nullptr, nullptr};
    for (int i = 0; i < set->GetLinkCount(); ++i) {
        CDbCrossSectTemplLink* link = set->getLinkAt(i);
        const int side = link->getIsRight() ? 1 : 0;
        if (previous[side]) {
            builders[side].Advance(link->getChainage());
            previous[side]->ReportPairs(*link, builders[side]);
        } else {
            builders[side].Start(link->getChainage());
        }
        previous[side] = link;
    }
    // The last template of a side runs on to the end of the road.
    for (int side = 0; side < 2; ++side)
        if (previous[side] && previous[side]->getChainage() >= 0.0) {
            builders[side].Advance(last);
            previous[side]->ReportPairs(*previous[side], builders[side]);
        }
    const TLineConverters converters(m_converter);
    const CRoadVal* val = getVal();
    TLines* lines[2] = {&m_leftLines, &m_rightLines};
    TLines* alt[2] = {&m_leftLinesAlt, &m_rightLinesAlt};
    for (int side = 0; side < 2; ++side)
        for (const auto& line : builders[side].GetLines()) {
            lines[side]->push_back(OffsetLine(*hal, val, line.samples, converters.working));
            alt[side]->push_back(OffsetLine(*hal, val, line.samples, converters.mapOrNull()));
        }
}

void CRoad::buildStringLines() {
    dropStringLines();
    if (CDbRoadStringSet* set = getStringSet()) {
        const TLineConverters converters(m_converter);
        for (int s = 0; s < set->getStringCount(); ++s) {
            const CDbRoadString* string = set->getStringAt(s);
            for (int p = 0; p < string->getAlignmentCount(); ++p) {
                const CDbRoadStringAlnt& pair = *string->getAlignmentAt(p);
                auto line = std::make_unique<CMathLineGeometry>();
                line->BuildFromStringAlnt(pair, kStringTolerance, kStringTolerance, converters.working);
                m_stringLines.push_back(std::move(line));
                line = std::make_unique<CMathLineGeometry>();
                line->BuildFromStringAlnt(pair, kStringTolerance, kStringTolerance, converters.mapOrNull());
                m_stringLinesAlt.push_back(std::move(line));
            }
        }
    }
    m_stringLinesBuilt = true;
}

const CRoad::TLines& CRoad::getRightTemplateLines() {
    ensureLines();
    return m_rightLines;
}

const CRoad::TLines& CRoad::getLeftTemplateLines() {
    ensureLines();
    return m_leftLines;
}

const CRoad::TLines& CRoad::getRightTemplateLinesAlt() {
    ensureLines();
    return m_rightLinesAlt;
}

const CRoad::TLines& CRoad::getLeftTemplateLinesAlt() {
    ensureLines();
    return m_leftLinesAlt;
}

const CRoad::TLines& CRoad::getStringLines() {
    ensureStringLines();
    return m_stringLines;
}

const CRoad::TLines& CRoad::getStringLinesAlt() {
    ensureStringLines();
    return m_stringLinesAlt;
}

void CRoad::dropTemplateLines() {
    m_linesBuilt = false;
    m_rightLines.clear();
    m_leftLines.clear();
    m_rightLinesAlt.clear();
    m_leftLinesAlt.clear();
}

void CRoad::dropStringLines() {
    m_stringLinesBuilt = false;
    m_stringLines.clear();
    m_stringLinesAlt.clear();
}

void CRoad::dropGeometry() {
    m_centreLine.Reset();
    m_mapLine.Reset();
    m_centreLineBuilt = m_mapLineBuilt = false;
    dropTemplateLines();
    dropStringLines();
}
} // namespace Jox
