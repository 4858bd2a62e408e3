#include "PT3Importer.h"

#include "baseutil/zul_file.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieObjects/IEData.h"
#include "xchglib/ieObjects/IEDataset.h"
#include "xchglib/ieObjects/IEDrawProperties.h"
#include "xchglib/ieObjects/IELayers.h"
#include "xchglib/ieObjects/IEObjects.h"

CPT3Importer::CPT3Importer(CIEData* data, const CZulString& path, const CIEFormat* format)
    : CImporter(data, path, format), m_pointFile(std::make_unique<CPointFile>()) {}

CPT3Importer::~CPT3Importer() = default;

int CPT3Importer::Import() {
    if (g_IECancelRequested) return IE_ERROR_CANCELED;
    if (!m_data) return IE_ERROR_UNDEFINED;
    {
        zul_util::CZulFile probe;
        if (!probe.Open(m_path, zul_util::ZUL_FILE_OPEN_READ | zul_util::ZUL_FILE_SHARE_READ))
            return IE_ERROR_CANNOT_OPEN_FILE;
    }
    // A file that opens but whose header or layers do not hold is not a PT3 file.
    std::vector<ptfile_LayerData> listed;
    if (!ptfile_GetLayerData(m_path.GetString(), listed)) return IE_ERROR_INCORRECT_FILE_FORMAT;
    for (const ptfile_LayerData& entry : listed) {
        auto layer = std::make_unique<CIELayer>();
        layer->SetName(entry.name);
        auto style = std::make_unique<CIEDrawPropertiesLine>();
        style->SetColor(static_cast<IEColor>(entry.color));
        layer->SetDrawProperties(IIEDrawProperties::DT_LINE, style.release());
        const bool shown = (entry.state & ptfile_LayerVisible) != 0;
        layer->SetActive(shown);
        layer->SetPlotted(shown);
        m_layers.push_back(layer.get());
        m_data->GetLayers()->AddLayer(layer.release());
    }
    ptfile_Error error = ptfile_ErrorNone;
    if (!m_pointFile->Read(m_path.GetString(), &error))
        return error == ptfile_ErrorMemory ? IE_ERROR_NOT_ENOUGH_MEMORY : IE_ERROR_INCORRECT_FILE_FORMAT;
    CIEDataset* dataset = m_data->GetCurrentDataset();
    for (uint16_t l = 0; l < m_pointFile->NumberOfLayers(); ++l) {
        CIELayer* layer = l < m_layers.size() ? m_layers[l] : nullptr;
        for (uint32_t p = 0; p < m_pointFile->NumberOfPoints(l, 1); ++p) {
            auto point = std::make_unique<CIEPoint>();
            CIEStation station(CIEStation::kObjectStatus, IECS_NOT_SET);
            station.SetName(m_pointFile->PointName(l, p));
            station.SetDescription(m_pointFile->PointDescription(l, p));
            const geo_nee& at = m_pointFile->PointNEZ(l, p);
            station.SetPosition(at.north, at.east, at.elevation, 0.0);
            point->SetStation(station);
            point->SetLayer(layer);
            dataset->AddObject(point.release());
        }
    }
    return IE_SUCCESS;
}
