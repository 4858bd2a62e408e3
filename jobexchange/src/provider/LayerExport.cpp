// The job's layers as the exchange data's layer list, and the job's plot styles as draw
// properties.
#include "LayerConvert.h"
#include "ProviderImpl.h"
#include "baseutil/zul_trace.h"
#include "jobexchange/provider/ProviderResults.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/codes/JoxCodeDefs.h"
#include "jobstore/layers/DezDbxLayers.h"
#include "xchglib/ieDefinitions/IEFormat.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieDefinitions/IESettings.h"
#include "xchglib/ieObjects/IEDrawProperties.h"
#include "xchglib/ieObjects/IELayers.h"

namespace {

template <class Set, class ByLayer>
void FillValue(int value, int byLayerValue, int unsetValue, Set set, ByLayer byLayer) {
    if (value == byLayerValue)
        byLayer();
    else if (value != unsetValue)
        set(value);
}


} // namespace

CIEDrawPropertiesPoint* MakePointDrawProperties(const TPlotStyle& style) {
    auto* p = new CIEDrawPropertiesPoint();
    FillValue(style.markColor, kStyleByLayer, kStyleUnset, [&](int v) { p->SetColor(static_cast<IEColor>(v)); },
              [&] { p->SetColorByLayer(); });
    FillValue(style.markStyle, kStyleByLayer, kStyleUnset, [&](int v) { p->SetSymbol(v); }, [&] { p->SetSymbolByLayer(); });
    return p;
}

CIEDrawPropertiesLine* MakeLineDrawProperties(const TPlotStyle& style) {
    auto* p = new CIEDrawPropertiesLine();
    FillValue(style.lineStyle, kStyleByLayer, kStyleUnset, [&](int v) { p->SetLineType(v); }, [&] { p->SetLineTypeByLayer(); });
    FillValue(style.lineColor, kStyleByLayer, kStyleUnset, [&](int v) { p->SetColor(static_cast<IEColor>(v)); },
              [&] { p->SetColorByLayer(); });
    FillValue(style.lineWidth, kWidthByLayer, kWidthUnset, [&](int v) { p->SetWidth(v); },
              [&] { p->SetWidthByLayer(); });
    return p;
}

CIEDrawPropertiesArea* MakeAreaDrawProperties(const TPlotStyle& style) {
    auto* p = new CIEDrawPropertiesArea();
    FillValue(style.fillColor, kStyleByLayer, kStyleUnset, [&](int v) { p->SetColor(static_cast<IEColor>(v)); },
              [&] { p->SetColorByLayer(); });
    FillValue(style.fillStyle, kStyleByLayer, kStyleUnset, [&](int v) { p->SetFill(v); }, [&] { p->SetFillByLayer(); });
    FillValue(style.transparency, kStyleByLayer, kStyleUnset, [&](int v) { p->SetTransparency(static_cast<int16_t>(v)); },
              [&] { p->SetTransparencyByLayer(); });
    return p;
}

CIELayers* SOProviderImpl::exportLayers() {
    const bool layerStates = hasDataType(IEDT_LAYER_STATES);
    if (layerStates) setStateText(L"Exporting Layers...");
    VeltraJob* openJob = job();
    CLayersBase* store = openJob ? openJob->getLayers() : nullptr;
    const int n = store ? store->getLayerCount() : 0;
    setStepCount(n + 1);
    auto list = std::make_unique<CIELayers>();
    const Jox::CCodeDefs* defs = openJob ? openJob->getCodeDefs() : nullptr;
    const bool codesWithDrawing = hasDataType(IEDT_CODES) && format && format->IsParameterSet(IEFP_DRAW_DATA_EXP);
    auto namedByCode = [&](int layerId) {
        if (!codesWithDrawing || !defs) return false;
        for (int i = 0; i < defs->getCount(); ++i)
            if (defs->getAt(i)->isLayerSignificant() && defs->getAt(i)->getLayerId() == layerId) return true;
        return false;
    };
    for (int i = 0; i < n; ++i) {
        const TLayerRecord* record = store->getLayerAt(i);
        if (!record) {
            zul_AssertFailed("DezDbxLayers.h", __LINE__, L"layer missing in the store");
            continue;
        }
        if (layerStates || LayerHoldsObjects(*record) || namedByCode(record->id)) {
            auto* layer = new CIELayer();
            layer->SetName(record->data.name);
            CZulString id;
            id.Format(L"%d", record->id);
            layer->SetId(id);
            layer->SetNotes(record->data.description);
            layer->SetPlotted(record->data.switchedOn);
            const int mode = AvoidanceModeBothWays(record->data.avoidance.mode);
            const int zone = MapAvoidanceZone(record->data.avoidance.surfaceMode);
            if (mode != 0 || zone != 0) layer->SetAvoidance(mode, zone, record->data.avoidance.proximity);
            const TPlotStyle& style = record->data.plotStyle;
            layer->SetDrawProperties(0, MakePointDrawProperties(style));
            layer->SetDrawProperties(1, MakeLineDrawProperties(style));
            layer->SetDrawProperties(2, MakeAreaDrawProperties(style));
            list->AddLayer(layer);
            if (isDefaultLayerName(record->data.name)) list->SetDefaultLayer(list->GetLayerCount() - 1);
        }
        if (i > 0 && i % 50 == 0 && pumpAndCheckCancel()) return nullptr;
        setPosition(i + 1);
    }
    setPosition(n + 1);
    if (layerStates) {
        const int count = list->GetLayerCount();
        int r = count < 1 ? IE_ERROR_NO_OBJECTS : IE_SUCCESS;
        reportKindResult(false, count, KindLabel(count, L"layer", L"layers"), r,
                         runOptions->settings->HasOnlyDataType(IEDT_LAYER_STATES));
    }
    return list.release();
}
