#include "xchglib/ieObjects/IEDataset.h"

#include <algorithm>

#include "IEIndex.h"
#include "IEOwned.h"
#include "xchglib/ieObjects/IEDataDictionary.h"
#include "xchglib/ieObjects/IEJobHistory.h"

namespace {

constexpr size_t kReservedObjects = 1024;

bool MatchesState(const CIEObject& object, int state) { return state == 2 || object.GetState() == state; }

bool IsPointLike(int kind) { return kind >= IEOK_POINT && kind <= IEOK_MULTI_STATION_POINT; }
bool IsLineLike(int kind) { return kind == IEOK_POLYLINE || kind == IEOK_BREAKLINE || kind == IEOK_ARC; }

} // namespace

CIEDataset::CIEDataset(const CZulString& name, int initialObjectCount, bool withNameIndex)
    : m_name(name), m_jobEnvironment(std::make_unique<TIEJobEnvironment>()) {
    m_objects.reserve(std::max(kReservedObjects, static_cast<size_t>(std::max(initialObjectCount, 0))));
    if (withNameIndex) m_nameIndex = std::make_unique<std::unordered_map<CZulString, CIEObject*>>();
}

CIEDataset::~CIEDataset() {
    m_jobEnvironment.reset();
    m_nameIndex.reset();
    m_extents.reset();
    for (auto& object : m_objects) object.reset();
    m_planFeatures.clear();
    m_surfaces.clear();
    m_alignments.clear();
    m_parcels.clear();
    m_rawData.reset();
    m_objectLists.clear();
    m_surveyPoints.clear();
    m_findChainageReports.clear();
    m_codeStrings.clear();
    m_scanningSessions.clear();
    m_jobHistory.reset();
    m_orientationJobs.clear();
    m_stakeoutReports.clear();
    m_fieldReports.clear();
}

void CIEDataset::AddObject(CIEObject* object) {
    if (!object) return;
    if (object->GetCodeCount() != 0) m_hasCodedObjects = true;
    else m_hasUncodedObjects = true;
    m_objects.emplace_back(object);
    if (m_nameIndex && object->GetType() != IEOK_MULTI_STATION_POINT) (*m_nameIndex)[object->GetName()] = object;
}

int CIEDataset::GetObjectCount(int kind, int state, bool pointLike, bool lineLike) const {
    const int total = static_cast<int>(m_objects.size());
    if (pointLike && lineLike) return total;
    if (!pointLike && !lineLike) {
        if (kind == -1) return total;
        // Surfaces, alignments and parcels have lists of their own; texts and circles
        // are not counted by kind.
        if (kind == IEOK_SURFACE) return GetSurfaceCount();
        if (kind == IEOK_ALIGNMENT) return static_cast<int>(m_alignments.size());
        if (kind == IEOK_PARCEL) return GetParcelCount();
        if (kind < IEOK_POINT || kind > IEOK_ARC) return 0;
    }
    return static_cast<int>(std::count_if(m_objects.begin(), m_objects.end(), [&](const auto& object) {
        const int k = object->GetType();
        const bool kindMatches = pointLike ? IsPointLike(k) : lineLike ? IsLineLike(k) : k == kind;
        return kindMatches && MatchesState(*object, state);
    }));
}

CIEObject* CIEDataset::GetObject(int index) const {
    return index >= 0 && index < static_cast<int>(m_objects.size()) ? m_objects[static_cast<size_t>(index)].get()
                                                                    : nullptr;
}

CIEObject* CIEDataset::FindObject(const CZulString& name, int kind) const {
    if (m_nameIndex && kind != IEOK_MULTI_STATION_POINT) {
        auto it = m_nameIndex->find(name);
        return it == m_nameIndex->end() ? nullptr : it->second;
    }
    for (const auto& object : m_objects)
        if (object->GetName() == name && (kind == -1 || object->GetType() == kind)) return object.get();
    return nullptr;
}

bool CIEDataset::RemoveObject(int index) {
    CIEObject* object = GetObject(index);
    if (!object) return false;
    if (m_nameIndex) m_nameIndex->erase(object->GetName());
    m_objects[static_cast<size_t>(index)].release();
    m_objects.erase(m_objects.begin() + index);
    return true;
}

bool CIEDataset::AddObjectList(CIEObjectList* list) {
    if (!list || FindObjectList(list->GetName())) return false;
    m_objectLists.emplace_back(list);
    return true;
}

CIEObjectList* CIEDataset::GetObjectList(int index) const {
    return index >= 0 && index < GetObjectListCount() ? m_objectLists[static_cast<size_t>(index)].get() : nullptr;
}

CIEObjectList* CIEDataset::FindObjectList(const CZulString& name) const {
    for (const auto& list : m_objectLists)
        if (list->GetName() == name) return list.get();
    return nullptr;
}

void CIEDataset::MoveObjectListsTo(CIEDataset& target) {
    for (auto& list : m_objectLists)
        if (target.AddObjectList(list.get())) list.release();
    m_objectLists.clear();
}

TIEObjectPtrList* CIEDataset::FindCodeString(const CZulString& name) const {
    auto it = m_codeStrings.find(name);
    return it == m_codeStrings.end() ? nullptr : it->second.get();
}

void CIEDataset::SetCodeString(const CZulString& name, TIEObjectPtrList* list) {
    if (!list) return;
    ReplaceOwned(m_codeStrings[name], list);
}

TIEObjectPtrList* CIEDataset::GetNextCodeString(CodeStringPos& pos, CZulString& name) const {
    if (pos == m_codeStrings.end()) return nullptr;
    name = pos->first;
    TIEObjectPtrList* list = pos->second.get();
    ++pos;
    return list;
}

CIEDatasetExtents* CIEDataset::GetExtents() {
    if (!m_extents) m_extents = std::make_unique<CIEDatasetExtents>();
    return m_extents.get();
}

void CIEDataset::SetExtents(CIEDatasetExtents* extents) { ReplaceOwned(m_extents, extents); }

void CIEDataset::ExtendExtents(const CIEPosition3D& position) { GetExtents()->Extend(position); }

bool CIEDataset::UsesCode(const CIECode* definition) const {
    if (!definition) return false;
    return std::any_of(m_objects.begin(), m_objects.end(),
                       [&](const auto& object) { return object->FindCode(definition->GetName(), false) != nullptr; });
}

int CIEDataset::CopyObjectsWithCode(CIEDataset* target, const CZulString& codeName) const {
    for (const auto& object : m_objects) {
        const CIECodeData* found = object->FindCode(codeName, false);
        if (!found || !target) continue;
        std::unique_ptr<CIEObject> clone(object->Clone());
        auto code = std::make_unique<CIECodeData>(found->GetDictionaryCode());
        *code = *found;
        clone->RemoveAllCodes();
        clone->AddCode(code.release());
        target->AddObject(clone.release());
    }
    return static_cast<int>(m_objects.size());
}

void CIEDataset::AddHorizontalAlignment(CIEHorizontalAlignment* feature) {
    if (feature) m_planFeatures.emplace_back(feature);
}

CIEHorizontalAlignment* CIEDataset::GetHorizontalAlignment(int index) const { return ItemAt(m_planFeatures, index); }

void CIEDataset::AddSurface(CIESurface* surface) {
    if (surface) m_surfaces.emplace_back(surface);
}

CIESurface* CIEDataset::GetSurface(int index) const { return ItemAt(m_surfaces, index); }

void CIEDataset::AddAlignment(CIEAlignment* alignment) {
    if (alignment) m_alignments.emplace_back(alignment);
}

int CIEDataset::GetAlignmentCount(int state) const {
    return static_cast<int>(std::count_if(m_alignments.begin(), m_alignments.end(),
                                          [&](const auto& a) { return state == 2 || a->GetState() == state; }));
}

CIEAlignment* CIEDataset::GetAlignment(int index) const { return ItemAt(m_alignments, index); }

CIEAlignment* CIEDataset::FindAlignment(const CZulString& name) const {
    for (const auto& a : m_alignments)
        if (a->GetName() == name) return a.get();
    return nullptr;
}

CIEAlignment* CIEDataset::FindAlignmentByPart(const CZulString& name, int kind) const {
    for (const auto& a : m_alignments) {
        const CIEAlignmentPart* part = a->GetPart(kind);
        if (part && part->GetName() == name) return a.get();
    }
    return nullptr;
}

void CIEDataset::AddParcel(CIEParcel* parcel) {
    if (parcel) m_parcels.emplace_back(parcel);
}

CIEParcel* CIEDataset::GetParcel(int index) const { return ItemAt(m_parcels, index); }

CIEParcel* CIEDataset::FindParcel(const CZulString& name) const {
    for (const auto& p : m_parcels)
        if (p->GetBoundary() && p->GetBoundary()->GetName() == name) return p.get();
    return nullptr;
}

void CIEDataset::AddSurveyCrossSectionPoint(CIESurveyCrossSectionPoint* point) {
    if (point) m_surveyPoints.emplace_back(point);
}

CIESurveyCrossSectionPoint* CIEDataset::GetSurveyCrossSectionPoint(int index) const {
    return ItemAt(m_surveyPoints, index);
}
