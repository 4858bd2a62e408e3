// Job point lists from the dataset's object lists, with the points the point import made.
#include "PointSelection.h"
#include "ProviderImpl.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/DbBase.h"
#include "jobstore/points/PointCursors.h"
#include "jobstore/points/PointLists.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieDefinitions/IESettings.h"
#include "xchglib/ieObjects/IEDataset.h"
#include "xchglib/ieObjects/IEObjects.h"

namespace {
constexpr char kSource[] = "PointListImport.cpp";
constexpr int kPointListKind = 11; // remover and data-type number of point lists

bool IsPointLike(int kind) { return kind >= IEOK_POINT && kind <= IEOK_MULTI_STATION_POINT; }

} // namespace

// One list: its name settled, the job list made and filled with the imported points.
static int ImportPointSet(SOProviderImpl& p, CIEDataset& dataset, CIEObjectList* list, TIEObjectNaming& naming) {
    VeltraJob& job = *p.job();
    CZulString name = list ? list->GetName() : zul_util::GetFileTitle(p.runOptions->fileName);
    CZulString valid;
    int existing = 0;
    if (name.IsEmpty() || !IsValidPtSetName(valid, name) || (existing = FindPointListId(job, valid)) != 0) {
        if (naming.remembersSkipAll()) return IE_SUCCESS;
        IIEObjectNames* names = p.ui ? p.ui->namesGenerator() : nullptr;
        if (!names) return IE_SUCCESS;
        names->generateObjectName(job, kPointListKind, name, naming);
        if (naming.decision == TIEObjectNaming::kSkip || naming.decision == TIEObjectNaming::kSkipAll)
            return IE_SUCCESS;
        if (naming.decision == TIEObjectNaming::kCancel) {
            p.cancelFlag = true;
            return IE_OBJECTS_REMOVED;
        }
        if (naming.decision != TIEObjectNaming::kGenerated && naming.method == TIEObjectNaming::kReplace &&
            existing != 0) {
            CDbx_PtSet old(&job);
            if (old.seek(existing)) old.clearMembers();
        }
        if (!IsValidPtSetName(valid, naming.name)) return IE_ERROR_DATABASE;
    }
    CDbx_PtSet set(&job);
    if (!set.createList(valid, 0)) return IE_ERROR_DATABASE;
    if (p.remover) p.remover->add(kPointListKind, set.getCurrentId());

    CDbx_SkId_PointSf_rwdc point(&job);
    auto append = [&](CIEObject* object) {
        if (!object || !IsPointLike(object->GetType())) return false;
        const auto it = p.pointIds.find(object);
        if (it != p.pointIds.end() && point.Seek(it->second, false)) set.addPoint(it->second);
        return true;
    };
    if (list) {
        list->ResetIterator();
        while (CIEObject* object = list->GetNext())
            if (!append(object)) break;
    } else {
        for (int i = 0; i < dataset.GetObjectCount(); ++i) {
            CIEObject* object = dataset.GetObject(i);
            if (object && object->GetState() == 0) continue;
            if (!append(object)) break;
        }
    }
    return IE_SUCCESS;
}

int SOProviderImpl::importPointLists(CIEDataset* dataset, int& count) {
    setStateText(L"Importing Point Lists...");
    if (!dataset) return IE_ERROR_UNDEFINED;
    if (!job()) return IE_ERROR_DATABASE;
    const int n = dataset->GetObjectListCount();
    setStepCount(n + 1);
    TIEObjectNaming naming;
    int result = IE_SUCCESS;
    auto skipping = [&] {
        return naming.decision == TIEObjectNaming::kSkip || naming.decision == TIEObjectNaming::kSkipAll;
    };
    if (n > 0) {
        const TIESelectedData::Entry* chosen = selection ? &selection->entries[IEDT_POINT_LISTS] : nullptr;
        for (int i = 0; i < n; ++i) {
            CIEObjectList* list = dataset->GetObjectList(i);
            if (!list) continue;
            bool wanted = !chosen || !selection->ChoosesSomething(IEDT_POINT_LISTS) ||
                          (chosen->withUnnamed && list->GetName().IsEmpty());
            for (size_t k = 0; !wanted && k < chosen->names.size(); ++k) wanted = chosen->names[k] == list->GetName();
            if (!wanted) continue;
            result = ImportPointSet(*this, *dataset, list, naming);
            if (skipping()) continue;
            if (result == IE_OBJECTS_REMOVED || (i > 0 && i % 10 == 0 && pumpAndCheckCancel()))
                return IE_OBJECTS_REMOVED;
            if (result == IE_SUCCESS) {
                setPosition(i);
                ++count;
            }
        }
    } else {
        result = ImportPointSet(*this, *dataset, nullptr, naming);
        if (result > 0 && !skipping()) ++count;
        if (pumpAndCheckCancel()) result = IE_OBJECTS_REMOVED;
    }
    setPosition(n + 1);
    if (result == IE_SUCCESS && count == 0) result = IE_ERROR_NO_OBJECTS;
    return result;
}
