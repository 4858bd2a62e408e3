#include "jobexchange/IEJobStruct.h"

#include "baseutil/zul_memory.h"
#include "baseutil/zul_numbers.h"
#include "baseutil/zul_texts.h"
#include "jobexchange/provider/SOProvider.h"
#include "settings/IESettingsFile.h"

using zul_util::IniTree;

TIEJobExportList* TIEJobExportList::Create(EDataType type, bool preset, const std::vector<CZulString>& names) {
    void* block = zul_alloc(sizeof(TIEJobExportList));
    if (!block) return nullptr;
    auto* list = new (block) TIEJobExportList;
    list->listType = type;
    list->preset = preset;
    list->selectedNames = names;
    return list;
}

void TIEJobExportList::Destroy(TIEJobExportList* list) {
    if (!list) return;
    list->~TIEJobExportList();
    zul_free(list);
}

void* TIEJobStruct::operator new(size_t size) {
    if (void* block = zul_alloc(size)) return block;
    throw std::bad_alloc();
}
void TIEJobStruct::operator delete(void* block) noexcept { zul_free(block); }
void* TIEJobStruct::operator new[](size_t size) { return operator new(size); }
void TIEJobStruct::operator delete[](void* block) noexcept { zul_free(block); }

TIEJobStruct::TIEJobStruct() { Reset(); }

TIEJobStruct::~TIEJobStruct() {
    for (auto& entry : selections) TIEJobExportList::Destroy(entry.second);
    selections.clear();
}

TIEJobStruct::TIEJobStruct(const TIEJobStruct& other) { copy(other); }

TIEJobStruct& TIEJobStruct::operator=(const TIEJobStruct& other) {
    if (this != &other) copy(other);
    return *this;
}

void TIEJobStruct::copy(const TIEJobStruct& o) {
    // The open job, the preselection, the backsight and localization defaults and the owned
    // selection lists belong to one run and are never shared.
    entryFlag = o.entryFlag;
    operationType = o.operationType;
    jobPath = o.jobPath;
    usedPointsTypes = o.usedPointsTypes;
    pointsType = o.pointsType;
    askUnits = o.askUnits;
    spareFlag = o.spareFlag;
    filterPointsTypes = o.filterPointsTypes;
    transferHAlignments = o.transferHAlignments;
    transferVAlignments = o.transferVAlignments;
    transferXSectionSets = o.transferXSectionSets;
    transferRoadStringSets = o.transferRoadStringSets;
    transferRoads = o.transferRoads;
    transferPtrosters = o.transferPtrosters;
    useFilters = o.useFilters;
    transferXSectionSurveys = o.transferXSectionSurveys;
    transferFindStationSurveys = o.transferFindStationSurveys;
    transferScanningSessions = o.transferScanningSessions;
    transferSurfaces = o.transferSurfaces;
    pointsRange = o.pointsRange;
    pointCodes = o.pointCodes;
    pointLayers = o.pointLayers;
    filterDelimiter = o.filterDelimiter;
    ptIDsRange = o.ptIDsRange;
    codesRange = o.codesRange;
    layersRange = o.layersRange;
    pointsOfSelectedListsOnly = o.pointsOfSelectedListsOnly;
    transferPoints = o.transferPoints;
    transferCodes = o.transferCodes;
    transferXSectionTemplates = o.transferXSectionTemplates;
    transferLines = o.transferLines;
    transferAreas = o.transferAreas;
    transferAllCodes = o.transferAllCodes;
    transferLocalization = o.transferLocalization;
    exportVezRawData = o.exportVezRawData;
    exportTsRawData = o.exportTsRawData;
    restrictPointTypes = o.restrictPointTypes;
    useHAVASD = o.useHAVASD;
    useLegacyLocalization = o.useLegacyLocalization;
}

void TIEJobStruct::Reset() {
    jobPath.Empty();
    ptIDsRange.clear();
    codesRange.clear();
    layersRange.clear();
    usedPointsTypes = 4;
    openJob = nullptr;
    preselectedListType = TIEJobExportList::NONE;
    pointsType = 0;
    askUnits = spareFlag = filterPointsTypes = false;
    transferHAlignments = transferVAlignments = transferXSectionSets = transferRoadStringSets = false;
    transferRoads = transferPtrosters = useFilters = false;
    transferXSectionSurveys = transferFindStationSurveys = transferScanningSessions = transferSurfaces = false;
    pointsRange = pointCodes = pointLayers = false;
    filterDelimiter = u',';
    pointsOfSelectedListsOnly = false;
    transferPoints = true;
    transferCodes = transferXSectionTemplates = transferLines = transferAreas = transferAllCodes = false;
    transferLocalization = true;
    transferBacksight = localizationPointDefault = false;
    exportVezRawData = exportTsRawData = true;
    restrictPointTypes = false;
    useHAVASD = true;
    useLegacyLocalization = false;
}

// The provider and the run options answer from one list.
bool TIEJobStruct::IsImport(EIEOperationType type) { return IsImportOperation(type); }

void TIEJobStruct::SetSelection(TIEJobExportList::EDataType type, TIEJobExportList* list) {
    auto it = selections.find(type);
    if (it != selections.end()) {
        if (it->second == list) return;
        TIEJobExportList::Destroy(it->second);
        selections.erase(it);
    }
    if (list) selections[type] = list;
}

const std::vector<CZulString>& TIEJobStruct::GetSelection(TIEJobExportList::EDataType type) const {
    static const std::vector<CZulString> none;
    auto it = selections.find(type);
    return it != selections.end() && it->second ? it->second->selectedNames : none;
}

namespace {

const wchar_t* const kFlagKeys[] = {L"Units", L"FilterPointsTypes", L"Filters", L"PointsRange", L"PointCodes",
                                    L"PointLayers"};

} // namespace

bool TIEJobStruct::StorePermanentSettings() const {
    const bool* flags[] = {&askUnits, &filterPointsTypes, &useFilters, &pointsRange, &pointCodes, &pointLayers};
    const wchar_t delimiter[2] = {static_cast<wchar_t>(filterDelimiter), 0};
    return zul_ie_settings::UpdateSettingsFile(zul_ie_settings::IESettingsPath(), [&](IniTree& tree) {
        zul_util::SetIniText(tree, kSection, L"UsedPointsTypes", zul_util::UIntToStr(usedPointsTypes));
        zul_util::SetIniInt(tree, kSection, L"PointsType", pointsType);
        for (size_t i = 0; i < std::size(kFlagKeys); ++i) zul_util::SetIniBool(tree, kSection, kFlagKeys[i], *flags[i]);
        zul_util::SetIniInt(tree, kSection, L"FilterDelimiter", static_cast<int>(filterDelimiter));
        zul_util::SetIniText(tree, kSection, L"PtIDsRange", zul_text::Join(ptIDsRange, delimiter));
        zul_util::SetIniText(tree, kSection, L"CodesRange", zul_text::Join(codesRange, delimiter));
        zul_util::SetIniText(tree, kSection, L"LayersRange", zul_text::Join(layersRange, delimiter));
        zul_util::SetIniBool(tree, kSection, L"UseHAVASD", useHAVASD);
    });
}

bool TIEJobStruct::LoadPermanentSettings() {
    bool* flags[] = {&askUnits, &filterPointsTypes, &useFilters, &pointsRange, &pointCodes, &pointLayers};
    return zul_ie_settings::LoadSettingsFile(zul_ie_settings::IESettingsPath(), [&](const IniTree& tree) {
        // An unreadable count keeps the current mask.
        const CZulString types =
            zul_util::GetIniTextOr(tree, kSection, L"UsedPointsTypes", zul_util::UIntToStr(usedPointsTypes));
        unsigned mask = usedPointsTypes;
        if (zul_util::StrToUInt(types.c_str(), mask)) usedPointsTypes = mask;
        pointsType = zul_util::GetIniInt(tree, kSection, L"PointsType", 0);
        for (size_t i = 0; i < std::size(kFlagKeys); ++i) *flags[i] = zul_util::GetIniBool(tree, kSection, kFlagKeys[i], false);
        filterDelimiter = static_cast<char16_t>(zul_util::GetIniInt(tree, kSection, L"FilterDelimiter", 44));
        const char separator = static_cast<char>(filterDelimiter & 0xFF);
        ptIDsRange = zul_text::Split(zul_util::GetIniTextOr(tree, kSection, L"PtIDsRange", L""), separator);
        codesRange = zul_text::Split(zul_util::GetIniTextOr(tree, kSection, L"CodesRange", L""), separator);
        layersRange = zul_text::Split(zul_util::GetIniTextOr(tree, kSection, L"LayersRange", L""), separator);
        useHAVASD = zul_util::GetIniBool(tree, kSection, L"UseHAVASD", true);
    });
}
