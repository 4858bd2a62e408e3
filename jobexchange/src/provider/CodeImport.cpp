// The data dictionary's codes into the job's code definitions.
#include "CodeConvert.h"
#include "LayerConvert.h"
#include "ProviderImpl.h"
#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/codes/JoxCodeDefs.h"
#include "jobstore/layers/DezDbxLayers.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieObjects/IEDataDictionary.h"
#include "xchglib/ieObjects/IEDrawProperties.h"
#include "xchglib/ieObjects/IELayers.h"

namespace {
constexpr char kSource[] = "SOProvider";
constexpr int kCodeKind = 1; // remover and data-type number of codes

bool WhollyUnset(int a, int b, int c = -1) { return a == -1 && b == -1 && c == -1; }

} // namespace

int JobAttrTypeFromExchange(int type) {
    switch (type) {
    case CIEAttributeDefinition::AT_LIST: return EAttrTypeMenu;
    case CIEAttributeDefinition::AT_STRING: return EAttrTypeText;
    case CIEAttributeDefinition::AT_INTEGER: return EAttrTypeInt;
    case CIEAttributeDefinition::AT_FLOAT: return EAttrTypeDouble;
    case CIEAttributeDefinition::AT_DATETIME: return EAttrTypeDateWithTime;
    case CIEAttributeDefinition::AT_BOOL: return EAttrTypeBool;
    default: zul_AssertFailed(kSource, __LINE__, L"unknown attribute type"); return EAttrTypeText;
    }
}

int JobSurfaceFlagsFromExchange(int surfaceUse) {
    switch (surfaceUse) {
    case 1: return 1;
    case 2: return 3;
    case 3: return 7;
    default: return 0;
    }
}

int ConvertExchangeCode(const CIECode* code, const std::map<const CIELayer*, int>& layerMap, Jox::CCodeDef& out) {
    if (!code) return 0;
    const int type = code->GetCodeType();
    if (type >= 0 && type <= 2)
        out.setCodeType(type);
    else if (type > 3)
        zul_AssertFailed(kSource, __LINE__, L"unknown code type");
    // An undefined code type (3) keeps the type the definition was made with.
    const int prompt = code->GetAttributePromptType();
    out.setAttribPrompt(prompt >= 0 && prompt <= 3 ? prompt : 3);
    out.setSurfaceFlags(JobSurfaceFlagsFromExchange(code->GetSurfaceRole()), false);

    const CIELayer* layer = code->GetLayer();
    if (!layer || layer->GetName().IsEmpty()) {
        out.setSignificance(out.isPlotStyleSignificant(), false);
    } else {
        const auto it = layerMap.find(layer);
        if (it != layerMap.end()) out.setLayerId(it->second);
    }
    out.setDescName(code->GetDescription());

    TPlotStyle style;
    IEColor color = 0;
    int value = 0;
    style.markColor = style.markStyle = kStyleByLayer;
    if (const auto* point = dynamic_cast<const CIEDrawPropertiesPoint*>(code->GetDrawProperties(0))) {
        if (point->GetSymbol(value)) style.markStyle = value;
        if (point->GetColor(color)) style.markColor = StoredColor(color);
    }
    style.lineStyle = style.lineColor = kStyleByLayer;
    style.lineWidth = kWidthByLayer;
    if (const auto* line = dynamic_cast<const CIEDrawPropertiesLine*>(code->GetDrawProperties(1))) {
        if (line->GetLineType(value)) style.lineStyle = value;
        if (line->GetColor(color)) style.lineColor = StoredColor(color);
        if (line->GetWidth(value)) style.lineWidth = ClampLineWidth(value);
    }
    style.fillStyle = style.fillColor = style.transparency = kStyleByLayer;
    if (const auto* area = dynamic_cast<const CIEDrawPropertiesArea*>(code->GetDrawProperties(2))) {
        if (area->GetFill(value)) style.fillStyle = value;
        if (area->GetColor(color)) style.fillColor = StoredColor(color);
        int16_t transparency = 0;
        if (area->GetTransparency(transparency)) style.transparency = transparency;
    }
    out.setPlotStyle(style);

    for (int i = 0; i < code->GetAttributeDefinitionCount(); ++i) {
        const CIEAttributeDefinition* source = code->GetAttributeDefinition(i);
        if (!source) continue;
        auto attr = std::make_unique<Jox::CCodeAttrDef>(source->GetName(), JobAttrTypeFromExchange(source->GetType()), 0);
        if (attr->isMenu()) attr->setMenuItems(source->GetListValues());
        if (!source->GetDefaultValue().IsEmpty()) attr->setDefaultValue(source->GetDefaultValue());
        attr->setDecimals(source->GetFractionDigits());
        attr->setMaxLength(source->GetWidth());
        attr->setCanBeEmpty(source->IsOptional() || attr->getDefaultValue().IsEmpty());
        attr->setMenuOrderType(source->IsSortList() ? 1 : 0);
        if (!source->GetMaximum().IsEmpty()) attr->setMaxValue(source->GetMaximum());
        if (!source->GetMinimum().IsEmpty()) attr->setMinValue(source->GetMinimum());
        out.appendAttr(attr.release());
    }
    return code->GetAttributeDefinitionCount();
}

int SOProviderImpl::importCodes(CIEDataDictionary* dictionary, int& count) {
    setStateText(L"Importing Codes...");
    VeltraJob* openJob = job();
    Jox::CCodeDefs* defs = openJob ? openJob->getCodeDefs() : nullptr;
    if (!defs) return IE_ERROR_DATABASE;
    const int n = dictionary ? dictionary->GetSize() : 0;
    setStepCount(n + 1);
    if (!dictionary) return IE_ERROR_NO_OBJECTS;
    TIEObjectNaming naming;
    Jox::CCodeDefs* library = JoxGdd::hasLoadedCodeDefs() ? &JoxGdd::instance()->codeDefs() : nullptr;
    dictionary->ResetIterator();
    while (CIECode* code = dictionary->GetNext()) {
        const CZulString name = code->GetName();
        const Jox::CCodeDef* fromLibrary = library ? library->findByName(name) : nullptr;
        const bool bare = code->HasOnlyName();
        std::unique_ptr<Jox::CCodeDef> definition;
        if (fromLibrary && bare) {
            definition = std::make_unique<Jox::CCodeDef>(*fromLibrary, name);
        } else if (bare && defs->findByName(name)) {
            continue;
        } else {
            definition = std::make_unique<Jox::CCodeDef>(name);
            ConvertExchangeCode(code, layerIds, *definition);
        }
        if (defs->findEqualCode(*definition) != 0) continue;
        if (fromLibrary && !bare) {
            if (definition->getDescName().IsEmpty()) definition->setDescName(fromLibrary->getDescName());
            TPlotStyle style = definition->getPlotStyle();
            const TPlotStyle& fallback = fromLibrary->getPlotStyle();
            const bool pointUnset = WhollyUnset(style.markColor, style.markStyle);
            const bool lineUnset = WhollyUnset(style.lineColor, style.lineStyle) && style.lineWidth == 255;
            const bool areaUnset = WhollyUnset(style.fillColor, style.fillStyle, style.transparency);
            if (pointUnset && lineUnset && areaUnset) definition->setCodeType(fromLibrary->getCodeType());
            if (pointUnset) style.markColor = fallback.markColor, style.markStyle = fallback.markStyle;
            if (lineUnset)
                style.lineColor = fallback.lineColor, style.lineStyle = fallback.lineStyle,
                style.lineWidth = fallback.lineWidth;
            if (areaUnset)
                style.fillColor = fallback.fillColor, style.fillStyle = fallback.fillStyle,
                style.transparency = fallback.transparency;
            definition->setPlotStyle(style);
        }
        int id = defs->addCode(*definition, CZulString(), CZulString());
        if (id == 0) {
            if (naming.remembersSkipAll()) continue;
            IIEObjectNames* names = ui ? ui->namesGenerator() : nullptr;
            if (!names) continue;
            names->generateObjectName(*openJob, kCodeKind, name, naming);
            if (naming.decision == TIEObjectNaming::kSkip || naming.decision == TIEObjectNaming::kSkipAll) continue;
            if (naming.decision == TIEObjectNaming::kCancel) {
                cancelFlag = true;
                return IE_OBJECTS_REMOVED;
            }
            if (naming.method == TIEObjectNaming::kReplace) {
                const Jox::CCodeDef* existing = defs->findByName(name);
                if (existing && (existing->isUsedByPoints() || !defs->deleteCode(existing->getId()))) continue;
            }
            // The dictionary is keyed by name: the exchange code keeps its name and the map
            // below leads its points to the code added under the new one.
            id = defs->addCodeChecked(*definition, naming.name, CZulString());
            if (id == 0) {
                zul_AssertFailed(kSource, __LINE__, L"code not added under its new name");
                continue;
            }
        }
        codeIds[code] = id;
        if (remover) remover->add(kCodeKind, id);
        if (count > 0 && count % 10 == 0 && pumpAndCheckCancel()) return IE_OBJECTS_REMOVED;
        setPosition(count);
        ++count;
    }
    setPosition(n + 1);
    return count < 1 ? IE_ERROR_NO_OBJECTS : IE_SUCCESS;
}
