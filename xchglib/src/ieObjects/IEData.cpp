#include "xchglib/ieObjects/IEData.h"

#include <algorithm>

#include "IEOwned.h"
#include "baseutil/zul_trace.h"
#include "xchglib/ieUtils/IEUtils.h"

namespace {

const char kSource[] = "IEData";
// Lines the device reported a stale current index at.
constexpr int kStaleIndexLine = 274;
constexpr int kStaleIndexConstLine = 288;

const wchar_t kStopgapName[] = L"STOPGAP";

// A dataset made by the split: no name index, a copy of the source's extents.
std::unique_ptr<CIEDataset> SplitPart(const CZulString& name, CIEDataset& source) {
    auto part = std::make_unique<CIEDataset>(name);
    part->SetExtents(new CIEDatasetExtents(*source.GetExtents()));
    return part;
}

} // namespace

CIEData::CIEData(const TIERunSettings& settings) : m_settings(settings) {}

CIEData::~CIEData() {
    m_datasets.clear();
    m_dictionary.reset();
    m_roadTemplates.reset();
    m_localization.reset();
    m_layers.reset();
    m_partsDictionary.reset();
    m_staEquationSets.reset();
    // Last: the datasets made by the split point into these.
    m_splitDatasets.clear();
}

CIEDataset* CIEData::GetDataset(int index) const {
    return index >= 0 && index < GetDatasetCount() ? m_datasets[static_cast<size_t>(index)].get() : nullptr;
}

void CIEData::AddDataset(CIEDataset* dataset) {
    if (dataset) m_datasets.emplace_back(dataset);
}

void CIEData::SetCurrentDataset(int index) {
    if (index >= 0 && index < GetDatasetCount()) m_currentIndex = index;
}

CIEDataset* CIEData::GetCurrentDataset() {
    if (m_currentIndex >= 0 && m_currentIndex < GetDatasetCount())
        return m_datasets[static_cast<size_t>(m_currentIndex)].get();
    zul_AssertFailed(kSource, kStaleIndexLine, L"current dataset index past the datasets");
    m_currentIndex = 0;
    if (m_datasets.empty()) m_datasets.push_back(std::make_unique<CIEDataset>(kStopgapName));
    return m_datasets.front().get();
}

const CIEDataset* CIEData::GetCurrentDataset() const {
    if (m_currentIndex >= 0 && m_currentIndex < GetDatasetCount())
        return m_datasets[static_cast<size_t>(m_currentIndex)].get();
    zul_AssertFailed(kSource, kStaleIndexConstLine, L"current dataset index past the datasets");
    return nullptr;
}

int CIEData::GetTotalObjectCount() const {
    int total = 0;
    for (const auto& dataset : m_datasets) total += dataset->GetObjectCount(-1, 2, false, false);
    return total;
}

bool CIEData::SplitDatasetsByCode(bool split) {
    if (!split || m_datasets.empty()) return false;
    const TIERunSettings& s = m_settings;
    if (!s.HasDataType(IEDT_POINTS) && !s.HasDataType(IEDT_POINT_LISTS) && !s.HasDataType(IEDT_LINES) &&
        !s.HasDataType(IEDT_AREAS))
        return false;

    std::vector<CIEDataset*> snapshot;
    for (const auto& dataset : m_datasets) snapshot.push_back(dataset.get());
    CIEDataDictionary* dictionary = GetDataDictionary();
    for (CIEDataset* source : snapshot) {
        if (source->GetObjectCount(-1, 2, false, false) == 0 || !source->HasCodedObjects()) continue;
        dictionary->ResetIterator();
        while (CIECode* code = dictionary->GetNext()) {
            if (!source->UsesCode(code)) continue;
            auto part = SplitPart(code->GetName(), *source);
            source->CopyObjectsWithCode(part.get(), code->GetName());
            m_datasets.push_back(std::move(part));
        }
        // The uncoded objects and the point lists stay under the old name.
        if (source->HasUncodedObjects() || source->GetObjectListCount() > 0) {
            auto rest = SplitPart(source->GetName(), *source);
            if (source->HasUncodedObjects()) {
                for (int i = 0; i < source->GetObjectCount(-1, 2, false, false); ++i) {
                    const CIEObject* object = source->GetObject(i);
                    if (object->GetCodeCount() == 0) rest->AddObject(object->Clone());
                }
            }
            source->MoveObjectListsTo(*rest);
            m_datasets.push_back(std::move(rest));
        }
        // Out of the list, but alive until the run ends: the clones of reference-mode
        // polylines and the point lists still point at its objects.
        auto it =
            std::find_if(m_datasets.begin(), m_datasets.end(), [source](const auto& d) { return d.get() == source; });
        m_splitDatasets.push_back(std::move(*it));
        m_datasets.erase(it);
    }
    return true;
}

CIEDataDictionary* CIEData::GetDataDictionary() {
    if (!m_dictionary) m_dictionary = std::make_unique<CIEDataDictionary>();
    return m_dictionary.get();
}

void CIEData::SetDataDictionary(CIEDataDictionary* dictionary) {
    if (dictionary) ReplaceOwned(m_dictionary, dictionary);
}

bool CIEData::AddCode(CIECode* code) {
    if (!code) return false;
    CIEDataDictionary* dictionary = GetDataDictionary();
    if (dictionary->FindCode(code->GetName())) return false;
    dictionary->AddCode(code);
    return true;
}

CIELayers* CIEData::GetLayers() {
    if (!m_layers) m_layers = std::make_unique<CIELayers>();
    return m_layers.get();
}

void CIEData::SetLayers(CIELayers* layers) {
    if (layers) ReplaceOwned(m_layers, layers);
}

CIEAlignmentPartsDictionary* CIEData::GetAlignmentPartsDictionary() {
    if (!m_partsDictionary) m_partsDictionary = std::make_unique<CIEAlignmentPartsDictionary>();
    return m_partsDictionary.get();
}

void CIEData::SetAlignmentPartsDictionary(CIEAlignmentPartsDictionary* dictionary) {
    if (dictionary) ReplaceOwned(m_partsDictionary, dictionary);
}

bool CIEData::AddAlignmentPart(CIEAlignmentPart* part) {
    if (!part) return false;
    CIEAlignmentPartsDictionary* dictionary = GetAlignmentPartsDictionary();
    if (dictionary->FindByName(part->GetType(), part->GetName())) return false;
    return dictionary->Add(part);
}

void CIEData::SetRoadTemplates(CIERoadTemplates* templates) {
    if (templates) ReplaceOwned(m_roadTemplates, templates);
}

bool CIEData::AddRoadTemplate(CIERoadTemplate* roadTemplate) {
    if (!roadTemplate) return false;
    if (!m_roadTemplates) m_roadTemplates = std::make_unique<CIERoadTemplates>(false, false);
    if (m_roadTemplates->FindTemplate(roadTemplate->GetName())) return false;
    m_roadTemplates->AddTemplate(roadTemplate);
    return true;
}

CIEStaEquationSets* CIEData::GetStaEquationSets() {
    if (!m_staEquationSets) m_staEquationSets = std::make_unique<CIEStaEquationSets>();
    return m_staEquationSets.get();
}

int CIEData::AddStaEquationSet(CIEStaEquationSet* set) {
    if (!set) return 0;
    CIEStaEquationSets* sets = GetStaEquationSets();
    if (sets->FindSetByName(set->GetName())) return 0;
    return sets->AddSet(set);
}

void CIEData::AddOutputFile(const CZulString& path) {
    if (std::find(m_outputFiles.begin(), m_outputFiles.end(), path) == m_outputFiles.end())
        m_outputFiles.push_back(path);
}

CZulString& CIEData::FormatCoordinate(CZulString& out, int index, double value, int unit) const {
    if (m_coordSystem.type == IECS_WGS84 && index != 2)
        return IEUtils::AngleToString(out, m_settings.coordsStyle, value, 10, 0);
    if (unit == kIEAnyDistanceUnit) unit = m_jobEnvironment.GetDistanceUnit();
    const int decimals = index == 0   ? m_settings.x1Precision
                         : index == 1 ? m_settings.x2Precision
                                      : m_settings.hPrecision;
    return IEUtils::DistanceToString(out, unit, value, decimals);
}

void CIEData::SetLocalization(CIELocalization* localization) {
    if (localization) ReplaceOwned(m_localization, localization);
}

void CIEData::SetLocalizationParameters(int method, int origin) {
    if (!m_localization) return;
    m_localization->SetParameter(CIELocalization::LP_METHOD, static_cast<double>(method));
    m_localization->SetParameter(CIELocalization::LP_ORIGIN_POINT, static_cast<double>(origin));
}

void CIEData::ApplyLocalizationPoint(const CZulString& pointName, CIECodesDataInterface* target) const {
    if (m_localization) m_localization->GetCodesOfPoint(pointName, target);
}
