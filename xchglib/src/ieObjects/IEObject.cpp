#include "xchglib/ieObjects/IEObject.h"

#include "IEOwned.h"
#include "baseutil/zul_trace.h"
#include "xchglib/ieObjects/IEDataDictionary.h"
#include "xchglib/ieObjects/IELayers.h"

namespace {

const char kSource[] = "IEObjects";
// Lines the device reported an object without codes at.
constexpr int kNoCodeLine = 89;
constexpr int kNoCodeForLayerLine = 96;

} // namespace

CIEObject::~CIEObject() {
    m_photoNotes.reset();
    RemoveAllCodes();
}

void CIEObject::SetPhotoNotes(CIEPhotoNotes* notes) { ReplaceOwned(m_photoNotes, notes); }

void CIEObject::CopyTo(CIEObject* target) const {
    if (!target || target == this) return;
    CIECodesDataInterface::CopyTo(target);
    target->SetLayer(m_layer);
    const IIEDrawProperties* own = GetDrawProperties();
    target->SetDrawProperties(own ? own->Clone() : nullptr);
    target->SetState(GetState());
    if (m_photoNotes) {
        if (target->m_photoNotes) *target->m_photoNotes = *m_photoNotes;
        else target->m_photoNotes = std::make_unique<CIEPhotoNotes>(*m_photoNotes);
    } else {
        target->m_photoNotes.reset();
    }
}

IIEDrawProperties* CIEObject::GetCodeDrawProperties(int drawType) const {
    if (GetCodeCount() == 0) {
        zul_AssertFailed(kSource, kNoCodeLine, L"draw properties of the code of an object without codes");
        return nullptr;
    }
    const CIECode* definition = GetCode(0)->GetDictionaryCode();
    return definition ? definition->GetDrawProperties(drawType) : nullptr;
}

IIEDrawProperties* CIEObject::GetCodeLayerDrawProperties(int drawType) const {
    if (GetCodeCount() == 0) {
        zul_AssertFailed(kSource, kNoCodeForLayerLine, L"draw properties of the code layer of an object without codes");
        return nullptr;
    }
    const CIECode* definition = GetCode(0)->GetDictionaryCode();
    const CIELayer* layer = definition ? definition->GetLayer() : nullptr;
    return layer ? layer->GetDrawProperties(drawType) : nullptr;
}
