#include "jobexchange/IENameGeneration.h"

#include <cmath>

#include "baseutil/zul_numbers.h"
#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "corekit/zul_units.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/codes/JoxCodeDefs.h"
#include "jobstore/core/JobDatasets.h"
#include "jobstore/layers/DezDbxLayers.h"
#include "jobstore/layers/DezDbxLines.h"
#include "jobstore/photos/DezDbxPhoto.h"
#include "jobstore/points/PointCursors.h"
#include "jobstore/points/PointLists.h"
#include "jobstore/points/UnitConvert.h"
#include "jobstore/roads/JoxAlnts.h"
#include "jobstore/roads/XSectTemplates.h"
#include "xchglib/ieObjects/IEObject.h"

namespace {

constexpr const char* kSource = "IENameGeneration";

bool Raise(CZulString& name) { return zul_util::IncrementName(name, 1); }

CZulString CounterText(int counter) { return counter == 0 ? CZulString(L"1") : zul_util::IntToStr(counter); }

EIEResult ResultOf(const TNewObjectName& request) {
    switch (request.action) {
    case TNewObjectName::ACTION_SKIP:
    case TNewObjectName::ACTION_SKIP_ALL:
        return IE_WARN_RECORD_FORMAT;
    case TNewObjectName::ACTION_CANCEL:
        return IE_OBJECTS_REMOVED;
    default:
        return IE_SUCCESS;
    }
}

template <class Test>
class CGenerator : public IEGenerateObject {
public:
    CGenerator(std::shared_ptr<INameGenerationUI> ui, Test test) : IEGenerateObject(std::move(ui)), m_test(std::move(test)) {}
    bool isNameUsed(const CZulString& name) const override { return m_test(name); }

private:
    Test m_test;
};

template <class Test>
std::shared_ptr<IEGenerateObject> MakeGenerator(const std::shared_ptr<INameGenerationUI>& ui, Test test) {
    return std::make_shared<CGenerator<Test>>(ui, std::move(test));
}

// The index of a road part of that name in the model's list of the type; -1 when none.
int FindRoadPart(const Jox::CAlignements& roads, int type, const CZulString& name, int line) {
    switch (type) {
    case IEGenerateObjectNames::H_ALIGNMENT: return roads.findHalIndexByName(name);
    case IEGenerateObjectNames::V_ALIGNMENT: return roads.findValIndexByName(name);
    case IEGenerateObjectNames::X_SECTION_SET: return roads.findXsSetIndexByName(name);
    case IEGenerateObjectNames::ROAD_STRING_SET: return roads.findStringSetIndexByName(name);
    case IEGenerateObjectNames::ROAD: return roads.findRoadIndexByName(name);
    case IEGenerateObjectNames::STA_EQUATION_SET: return roads.findStationEquationSetIndexByName(name);
    default:
        zul_AssertFailed(kSource, line);
        return -1;
    }
}

// Whether the part at the index may not be replaced; roads have no such test.
bool IsRoadPartUsed(const Jox::CAlignements& roads, int type, int index, bool current) {
    switch (type) {
    case IEGenerateObjectNames::H_ALIGNMENT: return roads.isHalUsed(index);
    case IEGenerateObjectNames::V_ALIGNMENT: return roads.isValUsed(index);
    case IEGenerateObjectNames::X_SECTION_SET: return roads.isXsSetUsed(index);
    case IEGenerateObjectNames::ROAD_STRING_SET: return roads.isStringSetUsed(index);
    case IEGenerateObjectNames::STA_EQUATION_SET: return roads.isStationEquationSetUsed(index);
    default: return current;
    }
}

// Removes the part for an overwrite; an alignment still in use is refused by the model.
void DeleteRoadPart(Jox::CAlignements& roads, int type, int index) {
    switch (type) {
    case IEGenerateObjectNames::H_ALIGNMENT:
        if (!roads.isHalUsed(index)) roads.hals().remove(index);
        break;
    case IEGenerateObjectNames::V_ALIGNMENT:
        if (!roads.isValUsed(index)) roads.vals().remove(index);
        break;
    case IEGenerateObjectNames::X_SECTION_SET: roads.xsSets().remove(index); break;
    case IEGenerateObjectNames::ROAD_STRING_SET: roads.stringSets().remove(index); break;
    case IEGenerateObjectNames::ROAD: roads.roads().remove(index); break;
    default: break;
    }
}

// The surfaces live in the record database, which this library cannot reach yet: no
// surface name counts as taken.
bool IsSurfaceNameUsed(const zul::dbsdk::TinSurfaces*, const CZulString&) {
    ZUL_SUBSYSTEM_MISSING("record database surfaces", kSource);
    return false;
}

} // namespace

// ---------------------------------------------------------------- TNewObjectName

TNewObjectName::TNewObjectName(EOBJ_TYPE type, int distanceUnits) : objType(type), units(distanceUnits) {
    usedAffixes.max_load_factor(1.0f);
}

int TNewObjectName::CutValue(int type) {
    switch (type) {
    case POINT: case LINE: case AREA: return 54;
    case CODE: return 50;
    case H_ALIGNMENT: case V_ALIGNMENT: case X_SECTION_SET: case ROAD_STRING_SET: case ROAD: case LAYER: return 40;
    case X_SECTION_TEMPLATE: case POINT_LIST: return 80;
    case IMAGE: return 255;
    case SURFACE: return 30;
    default: return 20;
    }
}

void TNewObjectName::SetObjParams(const CZulString& objectName, double d1, double d2, double d3) {
    name = objectName;
    const int decimals = zul_units::GetDisplayDecimals(zul_units::QkDistance);
    const double values[3] = {d1, d2, d3};
    for (int i = 0; i < 3; ++i) {
        int unit = units;
        FormatDistanceText(coordDiffTexts[i], values[i], decimals, &unit, false);
    }
}

// ---------------------------------------------------------------- IEGenerateObject

IEGenerateObject::IEGenerateObject(std::shared_ptr<INameGenerationUI> ui) : m_ui(std::move(ui)) {
    if (!m_ui) zul_AssertFailed(kSource, __LINE__);
}

int IEGenerateObject::getCutValue(const TNewObjectName& request) const { return TNewObjectName::CutValue(request.objType); }

void IEGenerateObject::cutGeneratedString(TNewObjectName& t) const {
    const int cut = getCutValue(t);
    if (static_cast<int>(zul_text::Utf16Length(t.name)) <= cut) return;
    t.name = zul_text::Truncate(t.name, cut - cut / 2);
    if (t.mode == TNewObjectName::MODE_RENAME)
        t.startName = t.name;
    else
        Raise(t.name);
}

bool IEGenerateObject::generateNextObjectName(TNewObjectName& t) const {
    // Nobody to ask means no answer: nothing new is proposed.
    if (!m_ui) return false;
    if (t.mode == TNewObjectName::MODE_RENAME) {
        if (t.name.IsEmpty() && t.startName.IsEmpty()) t.startName = CounterText(t.counter);
        while (isNameUsed(t.startName) && Raise(t.startName)) {
        }
    }
    m_ui->generateName(t);
    if (t.action == TNewObjectName::ACTION_SKIP || t.action == TNewObjectName::ACTION_SKIP_ALL ||
        t.action == TNewObjectName::ACTION_CANCEL)
        return false;
    switch (t.mode) {
    case TNewObjectName::MODE_RENAME:
        t.name = t.startName.IsEmpty() ? CounterText(t.counter) : t.startName;
        // The name handed out is this one; the next free one waits for the next object.
        t.startName = t.name;
        while (isNameUsed(t.startName) && Raise(t.startName)) {
        }
        ++t.counter;
        break;
    case TNewObjectName::MODE_PREFIX:
    case TNewObjectName::MODE_SUFFIX: {
        const bool prefix = t.mode == TNewObjectName::MODE_PREFIX;
        auto known = t.usedAffixes.find(t.name);
        CZulString affix = known != t.usedAffixes.end() ? known->second : (prefix ? t.prefix : t.suffix);
        while (isNameUsed(prefix ? affix + t.name : t.name + affix) && Raise(affix)) {
        }
        t.usedAffixes[t.name] = affix;
        t.name = prefix ? affix + t.name : t.name + affix;
        break;
    }
    default:
        return false; // overwrite: the caller keeps the old name
    }
    cutGeneratedString(t);
    return true;
}

void IEGenerateObject::generateObjectName(TNewObjectName& t) const {
    while (generateNextObjectName(t) && (t.name.IsEmpty() || isNameUsed(t.name))) {
    }
}

// ---------------------------------------------------------------- IEGenerateObjectNames

IEGenerateObjectNames::IEGenerateObjectNames(std::shared_ptr<INameGenerationUI> ui) : m_ui(std::move(ui)) {
    if (!m_ui) zul_AssertFailed(kSource, __LINE__);
}

IEWindowHandle IEGenerateObjectNames::getWindowHandle() const { return m_ui ? m_ui->getWindowHandle() : nullptr; }

std::shared_ptr<IEGenerateObject> IEGenerateObjectNames::makeByPoints(CDbx_SkName_PointSf_rwdc& cursor) const {
    // Any valid name is looked up; a hidden point keeps its name taken as well.
    return MakeGenerator(m_ui, [&cursor](const CZulString& name) { return cursor.Seek(name, 0); });
}

std::shared_ptr<IEGenerateObject> IEGenerateObjectNames::makeByLines(CDezDbxLines* lines) const {
    return MakeGenerator(m_ui, [lines](const CZulString& name) { return lines && lines->indexOfName(name) != -1; });
}

std::shared_ptr<IEGenerateObject> IEGenerateObjectNames::makeByCodeDefs(Jox::CCodeDefs* codes) const {
    return MakeGenerator(m_ui, [codes](const CZulString& name) { return codes && codes->indexOfName(name) != -1; });
}

std::shared_ptr<IEGenerateObject> IEGenerateObjectNames::makeByAlignments(Jox::CAlignements* roads,
                                                                          ERoadPartType type) const {
    return MakeGenerator(m_ui, [roads, type](const CZulString& name) {
        return roads && FindRoadPart(*roads, type, name, __LINE__) != -1;
    });
}

std::shared_ptr<IEGenerateObject> IEGenerateObjectNames::makeByXSectTemplate(Jox::CDbCrossSectTemplates& templates) const {
    return MakeGenerator(m_ui, [&templates](const CZulString& name) { return templates.findByName(name) != nullptr; });
}

std::shared_ptr<IEGenerateObject> IEGenerateObjectNames::makeByPtrosters(CDbx_SkName_PtSet_r& cursor) const {
    return MakeGenerator(m_ui, [&cursor](const CZulString& name) { return cursor.Seek(name); });
}

std::shared_ptr<IEGenerateObject> IEGenerateObjectNames::makeByScanningSessions(CDbx_SkName_PhotoImage_rwdc& cursor) const {
    // A free name is the usual answer here, not a fault worth a trace line.
    return MakeGenerator(m_ui, [&cursor](const CZulString& name) { return cursor.FindByName(name); });
}

std::shared_ptr<IEGenerateObject> IEGenerateObjectNames::makeByLayers(VeltraJob* job) const {
    return MakeGenerator(m_ui, [job](const CZulString& name) {
        const CLayersBase* layers = job ? job->getLayersConst() : nullptr;
        return layers && layers->findLayerByName(name) != -1;
    });
}

std::shared_ptr<IEGenerateObject> IEGenerateObjectNames::makeBySurfaces(const zul::dbsdk::TinSurfaces* surfaces) const {
    return MakeGenerator(m_ui, [surfaces](const CZulString& name) { return IsSurfaceNameUsed(surfaces, name); });
}

EIEResult IEGenerateObjectNames::generateNewPointName(VeltraJob* job, CDbx_SkName_PointSf_rwdc& cursor,
                                                      const CZulString& proposed, bool noCompare, int systemId,
                                                      const TCoords& coords, TNewObjectName& t) const {
    const std::shared_ptr<IEGenerateObject> generator = makeByPoints(cursor);
    t.name = proposed;
    if (t.action == TNewObjectName::ACTION_YES_TO_ALL) {
        t.hasCoordDiffs = false;
        generator->generateObjectName(t);
        return ResultOf(t);
    }
    bool previousUsed = false;
    do {
        if (!cursor.Seek(t.name, 0)) {
            if (!t.name.IsEmpty()) return IE_WARN_DATABASE_RECORDS;
            t.hasCoordDiffs = false;
        } else if (noCompare) {
            t.hasCoordDiffs = false;
        } else {
            // Both positions in the job's current system.
            zul::csx::CUserCoords own;
            TCoords existing, given;
            CDezDbxDatasets* datasets = job ? job->getDatasets() : nullptr;
            t.hasCoordDiffs = datasets && cursor.GetCoords(own) && datasets->convertValueToCurrent(existing, own) &&
                              datasets->convertFromIdToCurrent(given, coords, systemId);
            if (t.hasCoordDiffs)
                t.SetObjParams(t.name, std::fabs(existing.c[0] - given.c[0]), std::fabs(existing.c[1] - given.c[1]),
                               std::fabs(existing.c[2] - given.c[2]));
        }
        if (previousUsed && (t.mode == TNewObjectName::MODE_PREFIX || t.mode == TNewObjectName::MODE_SUFFIX)) {
            // The prefix or suffix goes onto the proposed name, not onto the last candidate.
            if (t.action == TNewObjectName::ACTION_YES_TO_ALL) t.action = TNewObjectName::ACTION_YES;
            t.name = proposed;
        }
        if (!generator->generateNextObjectName(t)) break;
        previousUsed = true;
    } while (t.name.IsEmpty() || generator->isNameUsed(t.name));
    return ResultOf(t);
}

EIEResult IEGenerateObjectNames::generateNewPointName(VeltraJob* job, CDbx_SkName_PointSf_rwdc& cursor,
                                                      const CIEObject* object, int systemId, const TCoords& coords,
                                                      const CZulString& proposed, TNewObjectName& t) const {
    // A position without a usable height and of the first coordinate kind is not compared.
    const auto* info = dynamic_cast<const ICoordInfo*>(object);
    const auto* station = dynamic_cast<const CIEStation*>(object);
    const bool noCompare = info && info->IsHeightValid() && station && station->GetCoordinateType() == 1;
    return generateNewPointName(job, cursor, proposed, noCompare, systemId, coords, t);
}

namespace {

// The frame of the kinds without coordinates: a free proposed name is no conflict; otherwise
// the generator settles it.
EIEResult GenerateWithoutCoordinates(const IEGenerateObject& generator, const CZulString& proposed, TNewObjectName& t) {
    t.hasCoordDiffs = false;
    t.name = proposed;
    if (t.action != TNewObjectName::ACTION_YES_TO_ALL && !proposed.IsEmpty() && !generator.isNameUsed(proposed))
        return IE_WARN_DATABASE_RECORDS;
    generator.generateObjectName(t);
    return ResultOf(t);
}

} // namespace

EIEResult IEGenerateObjectNames::generateNewLineName(CDezDbxLines* lines, const CZulString& proposed,
                                                     TNewObjectName& t) const {
    const EIEResult result = GenerateWithoutCoordinates(*makeByLines(lines), proposed, t);
    if (result == IE_SUCCESS && t.mode == TNewObjectName::MODE_OVERWRITE && lines) {
        // The caller creates the new line under the old name.
        const int index = lines->indexOfName(proposed);
        if (index != -1) lines->deleteLineAt(index);
    }
    return result;
}

EIEResult IEGenerateObjectNames::generateScanningSessionName(CDbx_SkName_PhotoImage_rwdc& cursor,
                                                             const CZulString& proposed, TNewObjectName& t) const {
    return GenerateWithoutCoordinates(*makeByScanningSessions(cursor), proposed, t);
}

EIEResult IEGenerateObjectNames::generateAlignmentName(Jox::CAlignements* roads, const TCoords* coords,
                                                       const CZulString& proposed, ERoadPartType type,
                                                       TNewObjectName& t) const {
    if (!roads) return IE_ERROR_UNDEFINED;
    const std::shared_ptr<IEGenerateObject> generator = makeByAlignments(roads, type);
    t.name = proposed;
    if (t.action == TNewObjectName::ACTION_YES_TO_ALL) {
        t.hasCoordDiffs = false;
        generator->generateObjectName(t);
    } else {
        bool previousUsed = false;
        do {
            const int index = FindRoadPart(*roads, type, t.name, __LINE__);
            t.overwriteBlocked = index != -1 ? IsRoadPartUsed(*roads, type, index, t.overwriteBlocked)
                                             : (type == ROAD ? t.overwriteBlocked : false);
            t.hasCoordDiffs = false;
            if (index == -1) {
                if (!t.name.IsEmpty()) return IE_WARN_DATABASE_RECORDS;
            } else if (coords) {
                double reference[3] = {0.0, 0.0, 0.0};
                if (type == H_ALIGNMENT) {
                    const CRoadHal* hal = roads->getHalAt(index);
                    reference[0] = hal->GetStartX();
                    reference[1] = hal->GetStartY();
                } else if (type == V_ALIGNMENT) {
                    reference[2] = roads->getValAt(index)->GetStartElevation();
                } else {
                    zul_AssertFailed(kSource, __LINE__);
                }
                t.hasCoordDiffs = true;
                t.SetObjParams(t.name, std::fabs(coords->c[0] - reference[0]), std::fabs(coords->c[1] - reference[1]),
                               std::fabs(coords->c[2] - reference[2]));
            }
            if (previousUsed && (t.mode == TNewObjectName::MODE_PREFIX || t.mode == TNewObjectName::MODE_SUFFIX)) {
                if (t.action == TNewObjectName::ACTION_YES_TO_ALL) t.action = TNewObjectName::ACTION_YES;
                t.name = proposed;
            }
            if (!generator->generateNextObjectName(t)) break;
            previousUsed = true;
        } while (t.name.IsEmpty() || generator->isNameUsed(t.name));
    }
    const EIEResult result = ResultOf(t);
    if (result == IE_SUCCESS && t.mode == TNewObjectName::MODE_OVERWRITE) {
        const int index = FindRoadPart(*roads, type, proposed, __LINE__);
        if (index != -1) DeleteRoadPart(*roads, type, index);
    }
    return result;
}

EIEResult IEGenerateObjectNames::generateXSectTemplateName(Jox::CDbCrossSectTemplates& templates,
                                                           const CZulString& proposed, TNewObjectName& t) const {
    t.name = proposed;
    makeByXSectTemplate(templates)->generateObjectName(t);
    return ResultOf(t);
}

EIEResult IEGenerateObjectNames::generateSurfaceName(const zul::dbsdk::TinSurfaces* surfaces,
                                                     const CZulString& proposed, TNewObjectName& t) const {
    return GenerateWithoutCoordinates(*makeBySurfaces(surfaces), proposed, t);
}
