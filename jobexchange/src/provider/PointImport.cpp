// Job points from the point objects of an imported dataset: the point-to-line check first,
// then every ordinary point, then the point-to-line points, which may refer to points that
// come later in the file.
#include <unordered_set>

#include "ProviderImpl.h"
#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/codes/DezDbxAttrs.h"
#include "jobstore/codes/JoxCodeDefs.h"
#include "jobstore/core/JobDatasets.h"
#include "jobstore/points/PointCursors.h"
#include "jobstore/serializer/SettingsBlocks.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieDefinitions/IESettings.h"
#include "xchglib/ieObjects/IEAlignment.h"
#include "xchglib/ieObjects/IEData.h"
#include "xchglib/ieObjects/IEDataDictionary.h"
#include "xchglib/ieObjects/IEDataset.h"
#include "xchglib/ieObjects/IEObjects.h"

namespace {
constexpr char kSource[] = "PointImport.cpp";
constexpr double kNoHeightMarker = 999999.9;
constexpr unsigned kControlStatusBit = 0x20;
constexpr int kControlPointType = 2;
constexpr int kPointKind = 0; // remover and data-type number of points

bool IsPointKind(int kind) { return kind == IEOK_POINT || kind == IEOK_GPS_POSITION; }

const CIEPoint* AsPoint(const CIEObject* object) { return dynamic_cast<const CIEPoint*>(object); }

struct TLowerHash {
    size_t operator()(const CZulString& s) const {
        CZulString lower = s;
        lower.MakeLower();
        return std::hash<CZulString>()(lower);
    }
};
struct TNoCaseEqual {
    bool operator()(const CZulString& a, const CZulString& b) const { return a.CompareNoCase(b) == 0; }
};
using TNameSet = std::unordered_set<CZulString, TLowerHash, TNoCaseEqual>;

} // namespace

int PointTypeFromImportSetting(int pointsType) {
    switch (pointsType) {
    case 1: return 2;
    case 2: return 5;
    case 3: return 7;
    default: return 1;
    }
}

int PhotoImageTypeOfFile(const CZulString& fileName) {
    const int dot = fileName.ReverseFind(L'.');
    if (dot < 0) return 0;
    const CZulString extension = fileName.Mid(dot + 1);
    if (extension.CompareNoCase(L"jpg") == 0) return 100;
    if (extension.CompareNoCase(L"tif") == 0 || extension.CompareNoCase(L"tiff") == 0) return 101;
    if (extension.CompareNoCase(L"gif") == 0) return 102;
    if (extension.CompareNoCase(L"bmp") == 0) return 103;
    return 0;
}

CZulString CutName(const CZulString& name, int length) { return CutToUtf16Units(name, static_cast<size_t>(length)); }

// One call of the point import: its cursor, naming decision and counters.
class CPointImport {
public:
    CPointImport(SOProviderImpl& provider, CIEDataset* dataset, const CIEDataDictionary* dictionary,
                 const TIEImportSystem& system, bool referencedOnly)
        : m_p(provider), m_dataset(dataset), m_dictionary(dictionary), m_system(system),
          m_referencedOnly(referencedOnly), m_cursor(provider.job()) {}

    int run(int& count);
    int checkPTLPoints();

private:
    bool isSelectedByPointLists(const CIEObject* object) const;
    bool isReferencedByRoads(const CZulString& name) const;
    int importOnePoint(const CIEPoint& point, int pointType, bool& skipped);
    int importPTLPoint(const CIEPTLPoint& point);
    int convertStationToJob(const CIEStation& station, TCoords& out) const;
    // A new point in the import system, announced to the job's listeners (the point cache).
    bool addPoint(const CZulString& name, const TCoords& coords, int pointType, const CZulString& note) {
        return m_cursor.AddNamedPointInSystem(name, zul::csx::CUserCoords(coords, m_system.system), pointType, note, 0,
                                              1);
    }
    void afterCreated(const CIEObject& object, int pointId, bool onlyDefinedStyle);
    void importPointCodes(const CIEObject& object, int pointId);
    void importPhotoNotes(const CIEObject& object, int pointId);
    bool keepsObjectMap() const {
        return m_p.hasDataType(IEDT_POINT_LISTS) || m_p.hasDataType(IEDT_H_ALIGNMENTS) ||
               m_p.hasDataType(IEDT_V_ALIGNMENTS) || m_p.hasDataType(IEDT_ROADS);
    }

    SOProviderImpl& m_p;
    CIEDataset* m_dataset;
    const CIEDataDictionary* m_dictionary;
    TIEImportSystem m_system;
    bool m_referencedOnly;
    CDbx_SkName_PointSf_rwdc m_cursor;
    TIEObjectNaming m_naming;
    int m_pointType = 1;
    bool m_newPoint = false; // the point just made, not an existing one overwritten
};

int CPointImport::convertStationToJob(const CIEStation& station, TCoords& out) const {
    const bool secondHeightSystem = m_system.system && m_system.system->IsGeographic();
    const double secondHeight = station.GetSecondHeight();
    const bool takeSecond = (secondHeightSystem && secondHeight != 0.0) || station.z == 0.0;
    out.c[0] = station.x;
    out.c[1] = station.y;
    out.c[2] = takeSecond ? secondHeight : station.z;
    out.flags = TCoords::HasAll;
    // The file's system is the job's current one, the system of the target dataset: no
    // conversion is needed.
    if (station.z == kNoHeightMarker || !station.IsHeightValid()) out.flags &= ~TCoords::HasThird;
    return IE_SUCCESS;
}

bool CPointImport::isSelectedByPointLists(const CIEObject* object) const {
    const TIESelectedData* selection = m_p.selection.get();
    if (!selection) return true;
    const TIESelectedData::Entry& lists = selection->entries[IEDT_POINT_LISTS];
    if (lists.names.empty()) return true;
    auto member = [&](const CZulString& listName) {
        const CIEObjectList* list = m_dataset->FindObjectList(listName);
        return list && list->Find(object->GetName()) == object;
    };
    for (const CZulString& name : lists.names)
        if (member(name)) return true;
    return lists.withUnnamed && member(CZulString());
}

bool CPointImport::isReferencedByRoads(const CZulString& name) const {
    const CIEData* data = m_p.data();
    const CIEAlignmentPartsDictionary* parts = data ? data->GetAlignmentPartsDictionary() : nullptr;
    return parts && parts->IsStartPointUsed(name);
}

int CPointImport::run(int& count) {
    m_pointType = PointTypeFromImportSetting(m_p.runOptions->pointsType);
    if (m_system.datasetId == 0) return IE_ERROR_INPUT_COORD_SYSTEM;
    const int check = checkPTLPoints();
    if (check < IE_SUCCESS) return check;

    m_p.setStateText(L"Importing Points...");
    if (!m_dataset) return IE_ERROR_UNDEFINED;
    const int total = m_dataset->GetObjectCount(-1, 2, false, false);
    m_p.setStepCount(total + 1);

    const bool restrictToRoads =
        (!m_p.hasDataType(IEDT_POINTS) && !m_p.hasDataType(IEDT_POINT_LISTS)) || m_referencedOnly;
    const CIEData* data = m_p.data();
    const bool hasParts = data && data->GetAlignmentPartsDictionary();
    int result = IE_SUCCESS;
    bool anyPTL = false;
    bool stop = false;
    for (int pass = 0; pass < 2 && !stop; ++pass) {
        if (pass == 1 && !anyPTL) break;
        for (int i = 0; i < total && !stop; ++i) {
            if (i > 0 && i % 100 == 0 && m_p.pumpAndCheckCancel()) return IE_OBJECTS_REMOVED;
            const CIEObject* object = m_dataset->GetObject(i);
            if (!object || object->GetState() == 0) continue;
            const int kind = object->GetType();
            if (kind != IEOK_POINT && kind != IEOK_PTL_POINT && kind != IEOK_GPS_POSITION) continue;
            if (!isSelectedByPointLists(object)) continue;
            const CZulString name = CutName(object->GetName(), kPointNameLength);
            if (restrictToRoads && hasParts && !isReferencedByRoads(name)) continue;
            const bool isPTL = kind == IEOK_PTL_POINT;
            if (pass == 0 && isPTL) {
                anyPTL = true;
                continue;
            }
            if (pass == 1 && !isPTL) continue;
            const int before = count;
            if (!isPTL) {
                const CIEPoint* point = AsPoint(object);
                if (!point) continue;
                const int type =
                    (point->GetStation().GetStatus() & kControlStatusBit) != 0 ? kControlPointType : m_pointType;
                bool skipped = false;
                const int r = importOnePoint(*point, type, skipped);
                if (r < 0) return r;
                if (r == IE_OBJECTS_REMOVED) {
                    result = IE_OBJECTS_REMOVED;
                    stop = true;
                } else if (r == IE_SUCCESS && !skipped) {
                    ++count;
                }
            } else {
                const int r = importPTLPoint(static_cast<const CIEPTLPoint&>(*object));
                if (r < 0) return r;
                if (r == IE_OBJECTS_REMOVED) {
                    result = IE_OBJECTS_REMOVED;
                    stop = true;
                } else if (r == IE_SUCCESS) {
                    ++count;
                } else if (r == IE_WARN_DATABASE_RECORDS) {
                    result = IE_WARN_DATABASE_RECORDS;
                }
            }
            if (count != before && i % 10 == 0) m_p.setPosition(i);
        }
    }
    m_p.setPosition(total + 1);
    if (result == IE_SUCCESS && count == 0) result = IE_ERROR_NO_OBJECTS;
    return result;
}

int CPointImport::importOnePoint(const CIEPoint& point, int pointType, bool& skipped) {
    TCoords coords;
    const int converted = convertStationToJob(point.GetStation(), coords);
    if (converted != IE_SUCCESS) return converted;
    VeltraJob& job = *m_p.job();
    const CZulString objectName = CutName(point.GetName(), kPointNameLength);
    CZulString name = objectName;
    bool clash = false;
    if (name.IsEmpty() || m_cursor.Seek(name, 0)) {
        if (m_naming.remembersSkipAll()) {
            skipped = true;
            return IE_SUCCESS;
        }
        IIEObjectNames* names = m_p.ui ? m_p.ui->namesGenerator() : nullptr;
        if (!names) {
            // Nobody can settle the clash: the object is left out, the existing point kept.
            skipped = true;
            return IE_WARN_DATABASE_RECORDS;
        }
        const double xyz[3] = {coords.c[0], coords.c[1], coords.c[2]};
        const int r = names->generateNewPointName(job, &point, m_system.datasetId, xyz, name, m_naming);
        if (r == IE_OBJECTS_REMOVED) {
            m_p.cancelFlag = true;
            return IE_OBJECTS_REMOVED;
        }
        if (r == IE_WARN_DATABASE_RECORDS || r == IE_WARN_RECORD_FORMAT) {
            skipped = true;
            return r;
        }
        name = m_naming.name;
        clash = !objectName.IsEmpty();
    }
    const CZulString& note = point.GetStation().GetDescription();
    bool created = false;
    m_newPoint = !(clash && m_naming.method == TIEObjectNaming::kReplace && name.CompareNoCase(objectName) == 0);
    if (!m_newPoint) {
        // Overwrite: the existing point keeps its id, loses its attribute values.
        created = m_cursor.Seek(name, 0) &&
                  CCodesAttrValsWithDefs::deleteCodesOfPoint(&job, m_cursor.GetRowId()) &&
                  m_cursor.Overwrite(name, coords, m_system.datasetId, pointType, note);
    } else {
        created = addPoint(name, coords, pointType, note);
    }
    if (!created) return IE_WARN_DATABASE_RECORDS;
    afterCreated(point, m_cursor.GetRowId(), false);
    return IE_SUCCESS;
}

int CPointImport::importPTLPoint(const CIEPTLPoint& point) {
    // Point-to-line points need the job's PTL records (the offsets of the point against
    // its line), which the job database does not keep yet: the point is not created and the
    // run says that some records could not be stored.
    (void)point;
    ZUL_SUBSYSTEM_MISSING("PTL records", kSource);
    return IE_WARN_DATABASE_RECORDS;
}

void CPointImport::afterCreated(const CIEObject& object, int pointId, bool onlyDefinedStyle) {
    if (m_p.remover) m_p.remover->add(kPointKind, pointId);
    if (keepsObjectMap()) m_p.pointIds.emplace(&object, pointId);
    if (CIELayer* layer = object.GetLayer()) {
        const auto it = m_p.layerIds.find(layer);
        if (it != m_p.layerIds.end() && it->second != 0) m_cursor.SetLayer(it->second);
    }
    if (const IIEDrawProperties* properties = object.GetDrawProperties()) {
        if (!onlyDefinedStyle || properties->IsDefined()) {
            std::pair<int, int> pair(-2, -2); // colour and symbol by layer
            if (properties->IsDefined()) {
                int symbol = 0;
                if (properties->GetStyle(symbol)) pair.second = symbol;
                IEColor color = 0;
                if (properties->GetColor(color)) pair.first = color == 0xFFFFFF ? 0 : static_cast<int>(color);
            }
            m_cursor.SetPlotAttrs(&pair);
        }
    }
    if (m_p.codesOn) importPointCodes(object, pointId);
    importPhotoNotes(object, pointId);
}

void CPointImport::importPointCodes(const CIEObject& object, int pointId) {
    if (object.GetCodeCount() == 0) return;
    VeltraJob* job = m_p.job();
    Jox::CCodeDefs* defs = job->getCodeDefs();
    if (!defs) return;
    if (!m_p.codeAttrValues) m_p.codeAttrValues = std::make_unique<CCodesAttrValsWithDefs>(job);
    CCodesAttrValsWithDefs& values = *m_p.codeAttrValues;
    for (int i = 0; i < object.GetCodeCount(); ++i) {
        const CIECodeData* codeData = object.GetCode(i);
        const CIECode* exchangeCode = codeData ? codeData->GetDictionaryCode() : nullptr;
        if (!exchangeCode) continue;
        const auto mapped = m_p.codeIds.find(exchangeCode);
        const Jox::CCodeDef* code =
            mapped != m_p.codeIds.end() ? defs->findById(mapped->second) : defs->findByName(exchangeCode->GetName());
        if (!code) continue;
        const CZulString codeString = codeData->GetStringCount() > 0 ? codeData->GetStringId(0) : CZulString();
        const int index = values.indexOfCodeAndString(code, codeString);
        CAttrValsForCode* entry = index >= 0 ? values.at(index) : values.addCode(code, codeString);
        if (!entry) continue;
        entry->setCtrlCodes(codeData->GetControlCode(0), codeData->GetControlCode(1));
        for (int a = 0; a < exchangeCode->GetAttributeDefinitionCount(); ++a) {
            const CIEAttributeDefinition* attribute = exchangeCode->GetAttributeDefinition(a);
            if (!attribute) continue;
            const int at = entry->indexOfAttrName(attribute->GetName());
            if (at < 0) {
                zul_AssertFailed(kSource, __LINE__, L"attribute not in the job's code definition");
                continue;
            }
            entry->setValueAt(at, codeData->GetAttributeValue(a));
        }
    }
    // A point just made has no stored codes to replace.
    if (!values.saveForPoint(pointId, !m_newPoint, false)) zul_AssertFailed(kSource, __LINE__, L"point codes not saved");
    values.clear();
}

void CPointImport::importPhotoNotes(const CIEObject& object, int /*pointId*/) {
    const CIEPhotoNotes* notes = object.GetPhotoNotes();
    if (!notes || notes->GetNoteCount() == 0) return;
    // The job's external-note records are kept by the observations' note store.
    ZUL_SUBSYSTEM_MISSING("external notes", kSource);
}

int CPointImport::checkPTLPoints() {
    m_p.setStateText(L"Checking PTL Points...");
    if (!m_dataset) return IE_ERROR_UNDEFINED;
    const int total = m_dataset->GetObjectCount(-1, 2, false, false);
    m_p.setStepCount(total + 1);
    // Names of the set point objects that are not PTL points.
    TNameSet inFile;
    for (int i = 0; i < total; ++i) {
        const CIEObject* object = m_dataset->GetObject(i);
        if (object && object->GetState() != 0 && IsPointKind(object->GetType()))
            inFile.insert(CutName(object->GetName(), kPointNameLength));
    }
    int position = 0;
    for (int i = 0; i < total; ++i) {
        const auto* ptl = dynamic_cast<const CIEPTLPoint*>(m_dataset->GetObject(i));
        if (!ptl || ptl->GetState() == 0 || ptl->GetType() != IEOK_PTL_POINT) continue;
        const CZulString start = CutName(ptl->GetFirstReferenceName(), kPointNameLength);
        const CZulString end = CutName(ptl->GetSecondReferenceName(), kPointNameLength);
        if (start.IsEmpty() || end.IsEmpty() || start.CompareNoCase(end) == 0) return IE_ERROR_INCORRECT_FILE_FORMAT;
        for (const CZulString& reference : {start, end}) {
            if (inFile.count(reference) || m_cursor.Seek(reference, 0)) continue;
            TCoords none;
            none.flags = 0;
            if (!addPoint(reference, none, m_pointType, CZulString()))
                return IE_ERROR_DATABASE;
            if (m_p.remover) m_p.remover->add(kPointKind, m_cursor.GetRowId());
        }
        if (i > 0 && i % 100 == 0 && m_p.pumpAndCheckCancel()) return IE_OBJECTS_REMOVED;
        m_p.setPosition(++position);
    }
    return IE_SUCCESS;
}

int SOProviderImpl::importPoints(CIEDataset* dataset, const CIEDataDictionary* dictionary,
                                 const TIEImportSystem& system, bool referencedOnly, int& count) {
    if (!job()) return IE_ERROR_DATABASE;
    CPointImport import(*this, dataset, dictionary, system, referencedOnly);
    return import.run(count);
}
