// The file's layers into the job before any other kind, and the map from exchange layer to
// job layer id that the later kinds use.
#include "LayerConvert.h"
#include "ProviderImpl.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/layers/DezDbxLayers.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieDefinitions/IESettings.h"
#include "xchglib/ieObjects/IEDrawProperties.h"
#include "xchglib/ieObjects/IELayers.h"

namespace {
constexpr char kSource[] = "LayerImport.cpp";
constexpr int kLayerNameLength = 39;
constexpr int kLayerKind = 17; // remover and data-type number of layers
constexpr int kGrey = 0x808080;

bool IsComplete(const TLayerData& data) {
    const TPlotStyle& s = data.plotStyle;
    for (int v : {s.markColor, s.markStyle, s.lineColor, s.lineStyle, s.fillColor, s.fillStyle, s.transparency})
        if (v == -1 || v == -2) return false;
    if (s.lineWidth == 255 || s.lineWidth == 254) return false;
    return IsValidLayerData(data);
}


} // namespace

bool LayerHoldsObjects(const TLayerRecord& record) {
    return !record.points.empty() || !record.lines.empty() || !record.roads.empty() ||
           !record.backgroundImages.empty();
}

int MapAvoidanceZone(int zone) {
    switch (zone) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 4;
    case 4: return 3;
    default: return 0;
    }
}

int AvoidanceModeBothWays(int mode) { return mode >= 0 && mode <= 2 ? mode : 0; }

int ClampLineWidth(int width) { return width < 1 ? 1 : width > 5 ? 5 : width; }

bool ConvertExchangeLayer(const CIELayer* layer, TLayerData& out, bool fileName) {
    if (!layer) return false;
    out = TLayerData();
    out.name = CutName(layer->GetName(), kLayerNameLength);
    if (fileName) out.name = zul_util::MakeValidFileName(out.name);
    out.description = layer->GetNotes();
    out.switchedOn = layer->IsActive() && layer->IsPlotted();
    TPlotStyle& s = out.plotStyle;
    s.markColor = kGrey;
    s.markStyle = 11;
    s.lineColor = kGrey;
    s.lineStyle = 0;
    s.lineWidth = 1;
    s.fillColor = kGrey;
    s.fillStyle = 0;
    s.transparency = 0;
    double distance = 0.0;
    int zone = 0;
    const int mode = layer->GetAvoidance(distance, zone);
    out.avoidance.mode = AvoidanceModeBothWays(mode);
    out.avoidance.surfaceMode = MapAvoidanceZone(zone);
    out.avoidance.proximity = distance;

    IEColor color = 0;
    int value = 0;
    if (const auto* point = dynamic_cast<const CIEDrawPropertiesPoint*>(layer->GetDrawProperties(0))) {
        if (point->GetColor(color)) s.markColor = StoredColor(color);
        if (point->GetSymbol(value)) s.markStyle = value;
    }
    if (const auto* line = dynamic_cast<const CIEDrawPropertiesLine*>(layer->GetDrawProperties(1))) {
        if (line->GetLineType(value)) s.lineStyle = value;
        if (line->GetColor(color)) s.lineColor = s.markColor = StoredColor(color);
        if (line->GetWidth(value)) s.lineWidth = ClampLineWidth(value);
    }
    if (const auto* area = dynamic_cast<const CIEDrawPropertiesArea*>(layer->GetDrawProperties(2))) {
        if (area->GetColor(color)) s.fillColor = StoredColor(color);
        if (area->GetFill(value)) s.fillStyle = value;
        int16_t transparency = 0;
        if (area->GetTransparency(transparency)) s.transparency = transparency;
    }
    return true;
}

int SOProviderImpl::importLayers(const CIELayers* layers, int& count) {
    setStateText(L"Importing Layers...");
    VeltraJob* openJob = job();
    CLayersBase* store = openJob ? openJob->getLayers() : nullptr;
    if (!store) return IE_ERROR_DATABASE;
    const int n = layers ? layers->GetLayerCount() : 0;
    setStepCount(n + 1);
    TIEObjectNaming naming;
    const bool fileName = isBackgroundLoad();
    for (int i = 0; i < n; ++i) {
        const CIELayer* layer = layers->GetLayer(i);
        TLayerData record;
        if (!ConvertExchangeLayer(layer, record, fileName)) continue;
        int id = 0;
        bool conflict = false;
        const int position = store->findLayerByName(record.name);
        if (position < 0) {
            // added below
        } else if (const TLayerRecord* existing = store->getLayerAt(position)) {
            const bool same = record.name.GetLength() < 40 && existing->data == record;
            if (same || !IsComplete(record)) {
                if (existing->backgroundImages.empty())
                    id = existing->id;
                else
                    conflict = true;
            } else if (existing->id == store->getDefaultLayerId() && !LayerHoldsObjects(*existing)) {
                if (store->renameLayer(position, record)) id = existing->id;
            } else {
                conflict = true;
            }
        }
        if (conflict) {
            if (naming.remembersSkipAll()) continue;
            IIEObjectNames* names = ui ? ui->namesGenerator() : nullptr;
            if (!names) continue;
            names->generateObjectName(*openJob, kLayerKind, record.name, naming);
            if (naming.decision == TIEObjectNaming::kSkip || naming.decision == TIEObjectNaming::kSkipAll) continue;
            if (naming.decision == TIEObjectNaming::kCancel) {
                cancelFlag = true;
                return IE_OBJECTS_REMOVED;
            }
            record.name = naming.name;
        }
        bool added = false;
        if (id == 0) {
            int at = -1;
            if (!store->addLayer(record, store->getLayerCount(), &at)) continue;
            const TLayerRecord* created = store->getLayerAt(at);
            if (!created) continue;
            id = created->id;
            added = true;
        }
        layerIds.emplace(layer, id);
        if (!added) continue;
        if (remover) remover->add(kLayerKind, id);
        if (i > 0 && i % 50 == 0 && pumpAndCheckCancel()) return IE_OBJECTS_REMOVED;
        setPosition(i);
        ++count;
    }
    setPosition(n + 1);
    return count < 1 ? IE_ERROR_NO_OBJECTS : IE_SUCCESS;
}
