#include "PT3Exporter.h"

#include <climits>

#include "baseutil/zul_trace.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieDefinitions/IESettings.h"
#include "xchglib/ieObjects/IEData.h"
#include "xchglib/ieObjects/IEDataDictionary.h"
#include "xchglib/ieObjects/IEDataset.h"
#include "xchglib/ieObjects/IEDrawProperties.h"
#include "xchglib/ieObjects/IELayers.h"
#include "xchglib/ieObjects/IEObjects.h"
#include "xchglib/ieUtils/IEUtils.h"

namespace {

constexpr IEColor kBlack = 0x000000, kWhite = 0xFFFFFF;
constexpr int kGeographic = 1;

// The handheld screens are dark where the office ones are light.
IEColor SwapBlackAndWhite(IEColor colour) {
    if (colour == kBlack) return kWhite;
    if (colour == kWhite) return kBlack;
    return colour;
}

} // namespace

CPT3Exporter::CPT3Exporter(CIEData* data, const CZulString& path, const CIEFormat* format)
    : CExporter(data, path, format) {}

CPT3Exporter::~CPT3Exporter() = default;

int CPT3Exporter::GetNumberOfSteps() {
    const CIEDataset* dataset = m_data ? m_data->GetCurrentDataset() : nullptr;
    return (dataset ? dataset->GetObjectCount(-1, 2) : 0) + 2;
}

bool CPT3Exporter::SingleStep() {
    ++m_nStep;
    if (!m_data) {
        m_nResult = IE_ERROR_UNDEFINED;
        return false;
    }
    CIEDataset* dataset = m_data->GetCurrentDataset();
    const int count = dataset->GetObjectCount(-1, 2);
    if (m_nStep == -1) {
        if (count > 0) Prepare();
        return true;
    }
    if (m_nStep < count) return ExportObject(dataset->GetObject(m_nStep));
    return Finish();
}

void CPT3Exporter::Prepare() {
    m_pointFile = std::make_unique<CPointFile>();
    m_pointFile->SetName(m_data->GetJobEnvironment().jobTexts[0]);
    CIEDataset* dataset = m_data->GetCurrentDataset();
    const int count = dataset->GetObjectCount(-1, 2);
    for (int i = 0; i < count; ++i) {
        const CIEPoint* point = dynamic_cast<const CIEPoint*>(dataset->GetObject(i));
        int value = 0;
        if (point && IEUtils::TextToInt32(point->GetName(), value)) m_maxName = std::max(m_maxName, value);
    }
    CIELayers* layers = m_data->GetLayers();
    if (const CIELayer* fallback = layers->GetDefaultLayer()) m_defaultLayerName = fallback->GetName();
    else if (layers->GetLayerCount() == 0) m_defaultLayerName = L"0";
    else m_defaultLayerName = layers->GetLayer(0)->GetName();
    const ColorPalette& palette = m_pointFile->Palette();
    for (int i = 0; i < layers->GetLayerCount(); ++i) {
        const CIELayer* layer = layers->GetLayer(i);
        const IIEDrawProperties* style = layer->GetDrawProperties(IIEDrawProperties::DT_POINT);
        if (!style) continue;
        IEColor colour = kWhite;
        uint8_t index = palette.FindClosestColor(kWhite);
        if (style->GetColor(colour)) index = palette.FindClosestColor(SwapBlackAndWhite(colour));
        const uint16_t state = 6 + (layer->IsActive() && layer->IsPlotted() ? 1 : 0);
        const uint16_t made = m_pointFile->CreateNewLayer(layer->GetName(), index, PTFILE_UNSET, nullptr, state);
        if (made != PTFILE_NO_LAYER) m_layerMap.emplace(layer->GetName(), made);
    }
}

uint16_t CPT3Exporter::LayerOf(const CIEObject& object) const {
    CZulString name;
    if (const CIELayer* own = object.GetLayer()) name = own->GetName();
    else if (object.GetCodeCount() > 0 && object.GetCode(0) && object.GetCode(0)->GetDictionaryCode() &&
             object.GetCode(0)->GetDictionaryCode()->GetLayer())
        name = object.GetCode(0)->GetDictionaryCode()->GetLayer()->GetName();
    if (name.IsEmpty()) name = m_defaultLayerName;
    auto found = m_layerMap.find(name);
    if (found == m_layerMap.end()) found = m_layerMap.find(CZulString(L"0"));
    return found != m_layerMap.end() ? found->second : 0;
}

bool CPT3Exporter::ExportObject(CIEObject* object) {
    const CIEPoint* point = dynamic_cast<const CIEPoint*>(object);
    if (!point || !m_pointFile) return true;
    int number = 0;
    if (!point->GetName().IsEmpty() && !IEUtils::TextToInt32(point->GetName(), number)) {
        // Names that are not integers are numbered above the highest integer name.
        if (m_maxName == INT_MAX - 1) {
            m_nResult = IE_ERROR_CANNOT_OPEN_FILE;
            return false;
        }
        number = ++m_maxName;
    }
    const CIEStation& station = point->GetStation();
    CGeoPoint position;
    uint32_t flags;
    if (m_data->GetCoordinateMode().type == kGeographic) {
        flags = ptfile_WGS84 | ptfile_Attribute;
        position.SetWGS84(geo_llh{station.x, station.y, station.GetElevation()});
    } else {
        flags = ptfile_Grid | ptfile_Attribute;
        position.SetGrid(station.x, station.y, station.GetElevation());
    }
    const TIESettings& settings = m_data->GetSettings();
    const CZulString description =
        settings.codeStyle ? point->GetCodesText(settings.codeStyle.get(), station.GetDescription())
                           : station.GetDescription();
    if (!m_pointFile->AddPoint(number, description, position, LayerOf(*point), flags, 0, 0)) {
        // Nowhere to put the point (no layer has a point style): the run has failed and
        // must not look like an empty success.
        m_nResult = IE_ERROR_CANNOT_OPEN_FILE;
        return false;
    }
    return true;
}

bool CPT3Exporter::Finish() {
    if (!m_pointFile) return false;
    ptfile_Error error = ptfile_ErrorNone;
    if (!m_pointFile->Write(m_path.GetString(), &error))
        m_nResult = error == ptfile_ErrorMemory ? IE_ERROR_NOT_ENOUGH_MEMORY : IE_ERROR_CANNOT_OPEN_FILE;
    return false;
}
