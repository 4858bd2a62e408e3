// The job's code definitions as the exchange data dictionary, and the codes applied to a
// point as the code data of an exchange object.
#include "CodeConvert.h"
#include "LayerConvert.h"
#include "ProviderImpl.h"
#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/codes/DezDbxAttrs.h"
#include "jobstore/codes/JoxCodeDefs.h"
#include "jobstore/layers/DezDbxLayers.h"
#include "jobstore/points/PointCache.h"
#include "xchglib/ieDefinitions/IEFormat.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieDefinitions/IESettings.h"
#include "xchglib/ieObjects/IEDataDictionary.h"
#include "xchglib/ieObjects/IEDataset.h"
#include "xchglib/ieObjects/IEDrawProperties.h"
#include "xchglib/ieObjects/IELayers.h"
#include "xchglib/ieObjects/IEObject.h"

namespace {
constexpr char kSource[] = "SOProvider";
constexpr wchar_t kBeginLine[] = L"BEG_LINE";
constexpr wchar_t kEndLine[] = L"END_LINE";

int FreeControlSlot(const CIECodeData& code) {
    if (code.GetControlCode(0).IsEmpty()) return 0;
    if (code.GetControlCode(1).IsEmpty()) return 1;
    return 2;
}

} // namespace

int ExchangeAttrTypeFromJob(int type) {
    switch (type) {
    case EAttrTypeMenu: return CIEAttributeDefinition::AT_LIST;
    case EAttrTypeInt: return CIEAttributeDefinition::AT_INTEGER;
    case EAttrTypeDouble: return CIEAttributeDefinition::AT_FLOAT;
    case EAttrTypeDateWithTime: return CIEAttributeDefinition::AT_DATETIME;
    case EAttrTypeBool: return CIEAttributeDefinition::AT_BOOL;
    default: return CIEAttributeDefinition::AT_STRING;
    }
}

int ExchangeSurfaceUseFromJob(int flags) {
    if (flags & 4) return 3;
    if (flags & 2) return 2;
    if (flags & 1) return 1;
    return 0;
}

CIECode* SOProviderImpl::makeExchangeCode(const Jox::CCodeDef& definition, const CIELayers* layers) const {
    auto code = std::make_unique<CIECode>(definition.getName());
    code->SetDescription(definition.getDescName());
    int type = definition.getCodeType();
    if (type < 0 || type > 2) {
        zul_AssertFailed(kSource, __LINE__, L"unknown code type");
        type = 3;
    }
    code->SetCodeType(type);
    int prompt = definition.getAttribPrompt();
    if (prompt < 0 || prompt > 3) {
        zul_AssertFailed(kSource, __LINE__, L"unknown prompt type");
        prompt = 3;
    }
    code->SetAttributePromptType(prompt);
    code->SetSurfaceRole(ExchangeSurfaceUseFromJob(definition.getStoredSurfaceFlags()));
    if (format && format->IsParameterSet(IEFP_DRAW_DATA_EXP)) {
        CLayersBase* store = job() ? job()->getLayers() : nullptr;
        const TLayerRecord* layer = store ? store->findLayerRecord(definition.getLayerId()) : nullptr;
        if (layers && layer) code->SetLayer(layers->FindLayer(layer->data.name));
        const TPlotStyle& style = definition.getPlotStyle();
        code->SetDrawProperties(0, MakePointDrawProperties(style));
        code->SetDrawProperties(1, MakeLineDrawProperties(style));
        code->SetDrawProperties(2, MakeAreaDrawProperties(style));
    }
    if (runOptions->codeDetail == 2) {
        for (int i = 0; i < definition.getAttrCount(); ++i) {
            const Jox::CCodeAttrDef* attr = definition.getAttrAt(i);
            auto* out = new CIEAttributeDefinition(attr->getName(), ExchangeAttrTypeFromJob(attr->getType()));
            if (attr->isMenu())
                for (const CZulString& item : attr->getMenuItems()) out->AddListValue(item);
            out->SetDefaultValue(attr->getDefaultValue());
            const int digits = attr->getDecimals();
            out->SetFractionDigits(attr->getType() == EAttrTypeDouble && digits == 0 ? 18 : digits);
            out->SetWidth(attr->getMaxLength());
            out->SetOptional(attr->canBeEmpty() || attr->getDefaultValue().IsEmpty());
            out->SetSortList(attr->getMenuOrderType() == 1);
            out->SetMinimum(attr->getMinValue());
            out->SetMaximum(attr->getMaxValue());
            code->AddAttributeDefinition(out);
        }
    }
    return code.release();
}

CIEDataDictionary* SOProviderImpl::exportCodes(CIELayers* layers) {
    setStateText(L"Exporting Codes...");
    auto dictionary = std::make_unique<CIEDataDictionary>();
    const Jox::CCodeDefs* defs = job() ? job()->getCodeDefs() : nullptr;
    const int n = defs ? defs->getCount() : 0;
    setStepCount(n + 1);
    int count = 0;
    for (int j = 0; j < n; ++j) {
        const Jox::CCodeDef* definition = defs->getAt(j);
        if (!definition || exportNames.count(definition->getName()) == 0) continue;
        dictionary->AddCode(makeExchangeCode(*definition, layers));
        if (j > 0 && j % 10 == 0 && pumpAndCheckCancel()) return nullptr;
        setPosition(j + 1);
        ++count;
    }
    setPosition(n + 1);
    int r = count < 1 ? IE_ERROR_NO_OBJECTS : IE_SUCCESS;
    reportKindResult(false, count, KindLabel(count, L"code", L"codes"), r, hasDataType(IEDT_CODES));
    return dictionary.release();
}

void SOProviderImpl::markLine(CIECodeData& applied, const CZulString& key) {
    const int slot = FreeControlSlot(applied);
    if (lineStartCodes.find(key) == lineStartCodes.end()) {
        applied.SetControlCode(slot, kBeginLine);
        lineStartCodes[key] = &applied;
        return;
    }
    const auto end = lineEndCodes.find(key);
    if (end != lineEndCodes.end()) {
        CIECodeData& previous = *end->second;
        const int held = previous.GetControlCode(0) == kEndLine ? 0 : previous.GetControlCode(1) == kEndLine ? 1 : 2;
        previous.SetControlCode(held, CZulString());
    }
    applied.SetControlCode(slot, kEndLine);
    lineEndCodes[key] = &applied;
}

void SOProviderImpl::exportObjectCodes(int pointId, CIEDataDictionary* dictionary, CIEDataset& dataset,
                                       CIEObject& object, const CZulString& filter) {
    VeltraJob* openJob = job();
    if (pointId == 0 || !dictionary || !openJob) return;
    const int detail = runOptions->codeDetail;
    if (detail < 0 || detail > 2) {
        zul_AssertFailed(kSource, __LINE__, L"unknown code detail setting");
        return;
    }
    const bool marking = detail >= 1 && format && format->IsParameterSet(IEFP_CUSTOM_CODE_STYLE_EXP);
    const bool codeStrings = format && format->IsParameterSet(IEFP_CODE_STRING_POINTS_ARRAY_EXP) && object.GetType() == 0;
    auto addToCodeString = [&](const CZulString& key) {
        TIEObjectPtrList* list = dataset.FindCodeString(key);
        if (!list) {
            list = new TIEObjectPtrList();
            dataset.SetCodeString(key, list);
        }
        list->push_back(&object);
    };
    if (detail == 0) {
        if (!pointCache) return;
        for (const Jox::CCodeDef* code : pointCache->GetCodesOf(pointId)) {
            if (!code || (!filter.IsEmpty() && filter != code->getName())) continue;
            if (codeStrings) addToCodeString(code->getName());
            CIECode* exchange = dictionary->FindCode(code->getName());
            if (exchange) object.AddCode(new CIECodeData(exchange));
        }
        return;
    }
    if (!codeAttrValues) codeAttrValues = std::make_unique<CCodesAttrValsWithDefs>(openJob);
    CCodesAttrValsWithDefs& values = *codeAttrValues;
    if (!values.loadForPoint(pointId)) return;
    for (int i = 0; i < values.count(); ++i) {
        const CAttrValsForCode* entry = values.at(i);
        const Jox::CCodeDef* code = entry ? entry->getCode() : nullptr;
        if (!code || (!filter.IsEmpty() && filter != code->getName())) continue;
        const CZulString codeString = entry->getCodeString();
        CIECode* exchange = dictionary->FindCode(code->getName());
        if (codeStrings && (detail == 1 || exchange)) addToCodeString(code->getName() + codeString);
        if (!exchange) continue;
        auto* applied = new CIECodeData(exchange);
        applied->SetControlCode(0, entry->ctrlCode1());
        applied->SetControlCode(1, entry->ctrlCode2());
        if (!codeString.IsEmpty()) {
            applied->AddStringId(codeString);
            if (marking) markLine(*applied, code->getName() + codeString);
        }
        if (detail == 2 && entry->getCount() > 0 && entry->getCount() == exchange->GetAttributeDefinitionCount())
            for (int a = 0; a < entry->getCount(); ++a) applied->AddAttributeValue(entry->getAttrValue(a));
        object.AddCode(applied);
    }
    values.clear();
}
