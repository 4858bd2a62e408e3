#include "jobexchange/IECommonDefinitions.h"

#include "settings/IESettingsFile.h"

using zul_util::IniTree;

TIECommonDefinitions::TIECommonDefinitions(const TIECommonDefinitions& other) { *this = other; }

TIECommonDefinitions& TIECommonDefinitions::operator=(const TIECommonDefinitions& o) {
    if (this == &o) return *this;
    attributeMode = o.attributeMode;
    fileName = o.fileName;
    dataType = o.dataType;
    formatIndex = o.formatIndex;
    useSelectedCoordSystem = o.useSelectedCoordSystem;
    exportAreasAsLines = o.exportAreasAsLines;
    interactive = o.interactive;
    asynchronous = o.asynchronous;
    coordSystemDone = o.coordSystemDone;
    runSettings = o.runSettings;
    includePTL = o.includePTL;
    ptlCoords = o.ptlCoords;
    return *this;
}

namespace {

struct IntKey {
    const wchar_t* key;
    int TIECommonDefinitions::*member;
    int TIESettings::*setting;
    int defaultValue;
};
struct BoolKey {
    const wchar_t* key;
    bool TIECommonDefinitions::*member;
    bool TIESettings::*setting;
    bool defaultValue;
};

// In the order both operations handle them.
const IntKey kLeadInts[] = {
    {L"DataType", &TIECommonDefinitions::dataType, nullptr, IEDT_MULTIPLE},
    {L"FormatIndex", &TIECommonDefinitions::formatIndex, nullptr, 0},
};
const BoolKey kLeadBools[] = {
    {L"ExportAreasAsLines", &TIECommonDefinitions::exportAreasAsLines, nullptr, true},
    {L"IncludePTL", &TIECommonDefinitions::includePTL, nullptr, true},
    {L"PTLCoords", &TIECommonDefinitions::ptlCoords, nullptr, true},
};
const IntKey kSettingInts[] = {
    {L"DistUnits", nullptr, &TIESettings::distUnits, kIEAnyDistanceUnit},
    {L"AngleUnits", nullptr, &TIESettings::angleUnits, kIEAnyAngleUnit},
    {L"CoordsStyle", nullptr, &TIESettings::coordsStyle, 1},
    {L"X1_CoordinatePrecision", nullptr, &TIESettings::x1Precision, 3},
    {L"X2_CoordinatePrecision", nullptr, &TIESettings::x2Precision, 3},
    {L"H_CoordinatePrecision", nullptr, &TIESettings::hPrecision, 3},
};
const BoolKey kSettingBools[] = {
    {L"WithType", nullptr, &TIESettings::withType, true},
    {L"InQuotes", nullptr, &TIESettings::inQuotes, true},
    {L"UseZonesInLandXML", nullptr, &TIESettings::useZonesInLandXML, false},
    {L"UseControlCodesAsNotesInTDSRAW", nullptr, &TIESettings::useControlCodesAsNotesInTDSRAW, false},
    {L"OnlyNumericPointNames", nullptr, &TIESettings::onlyNumericPointNames, false},
    {L"DescriptionAsAttrToSHP", nullptr, &TIESettings::descriptionAsAttrToSHP, false},
    {L"VEZRawAsManualEntered", nullptr, &TIESettings::vezRawAsManualEntered, false},
    {L"StoreDesignPointsInRawData", nullptr, &TIESettings::storeDesignPointsInRawData, false},
    {L"AppendDataToExistedFile", nullptr, &TIESettings::appendDataToExistedFile, false},
    {L"LoadAsBackgroundImage", nullptr, &TIESettings::loadAsBackgroundImage, true},
    {L"UseCustomCodeStyle", nullptr, &TIESettings::useCustomCodeStyle, false},
    {L"ExportUpdatedCoordinates", nullptr, &TIESettings::exportUpdatedCoordinates, false},
    {L"ExportOnlyUpdatedPoints", nullptr, &TIESettings::exportOnlyUpdatedPoints, false},
    {L"ConvertCPtoSlope", nullptr, &TIESettings::convertCPtoSlope, true},
};
const IntKey kFsAttributes = {L"FSAttributesUsing", nullptr, &TIESettings::fsAttributesUsing, 2};
const BoolKey kCombinePdf = {L"CombineToOnePDF", nullptr, &TIESettings::combineToOnePDF, false};

// Visits every key in table order; `onInt` and `onBool` get the key and its member.
template <class OnInt, class OnBool>
void VisitKeys(OnInt&& onInt, OnBool&& onBool) {
    for (const IntKey& k : kLeadInts) onInt(k);
    for (const BoolKey& k : kLeadBools) onBool(k);
    for (const IntKey& k : kSettingInts) onInt(k);
    for (const BoolKey& k : kSettingBools) onBool(k);
    onInt(kFsAttributes);
    onBool(kCombinePdf);
}

template <class Key, class Owner>
auto& MemberOf(const Key& k, Owner& definitions) {
    return k.member ? definitions.*k.member : definitions.runSettings.*k.setting;
}

} // namespace

bool TIECommonDefinitions::LoadPermanentSettings() {
    return zul_ie_settings::LoadSettingsFile(zul_ie_settings::IESettingsPath(), [&](const IniTree& tree) {
        VisitKeys([&](const IntKey& k) { MemberOf(k, *this) = zul_util::GetIniInt(tree, kSection, k.key, k.defaultValue); },
                  [&](const BoolKey& k) { MemberOf(k, *this) = zul_util::GetIniBool(tree, kSection, k.key, k.defaultValue); });
    });
}

bool TIECommonDefinitions::StorePermanentSettings() const {
    return zul_ie_settings::UpdateSettingsFile(zul_ie_settings::IESettingsPath(), [&](IniTree& tree) {
        VisitKeys([&](const IntKey& k) { zul_util::SetIniInt(tree, kSection, k.key, MemberOf(k, *this)); },
                  [&](const BoolKey& k) { zul_util::SetIniBool(tree, kSection, k.key, MemberOf(k, *this)); });
    });
}
