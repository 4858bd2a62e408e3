#include "xchglib/ieDefinitions/IESettings.h"

#include <algorithm>
#include <limits>

#include "baseutil/zul_time.h"

namespace {

// The tolerance filter's "not set".
constexpr double kNotSet = std::numeric_limits<double>::min();

// FILETIME ticks per second, and the seconds from 1601 to 1970.
constexpr uint64_t kTicksPerSecond = 10000000;
constexpr int64_t kSeconds1601To1970 = 11644473600;

template <class T>
std::unique_ptr<T> CopyOf(const std::unique_ptr<T>& source) {
    return source ? std::make_unique<T>(*source) : nullptr;
}

} // namespace

TIEToleranceFilterSettings::TIEToleranceFilterSettings() : values{kNotSet, kNotSet, kNotSet} {}

TIESettings::TIESettings(const TIESettings& o) {
    Reset();
    Assign(o);
}

TIESettings& TIESettings::operator=(const TIESettings& o) {
    if (this != &o) Assign(o);
    return *this;
}

void TIESettings::Reset() {
    dataTypes = 0;
    distUnits = kIEAnyDistanceUnit;
    angleUnits = kIEAnyAngleUnit;
    coordsStyle = 1;
    x1Precision = x2Precision = hPrecision = 3;
    withType = true;
    inQuotes = true;
    useZonesInLandXML = false;
    useControlCodesAsNotesInTDSRAW = false;
    onlyNumericPointNames = false;
    descriptionAsAttrToSHP = false;
    vezRawAsManualEntered = false;
    storeDesignPointsInRawData = false;
    appendDataToExistedFile = false;
    loadAsBackgroundImage = true;
    useCustomCodeStyle = false;
    exportUpdatedCoordinates = false;
    exportOnlyUpdatedPoints = false;
    combineToOnePDF = false;
    extraFlag = false;
    fsAttributesUsing = 2;
    codeStyle.reset();
    autodeskSettings.reset();
    toleranceFilter.reset();
    extraText.reset();
    overwriteQuestion.reset();
    exportNotifier.reset();
    importNotifier.reset();
    projectionsInfo.reset();
    textLayout.reset();
    parentWindow = nullptr;
}

void TIESettings::Assign(const TIESettings& o) {
    if (this == &o) return;
    dataTypes = o.dataTypes;
    distUnits = o.distUnits;
    angleUnits = o.angleUnits;
    coordsStyle = o.coordsStyle;
    x1Precision = o.x1Precision;
    x2Precision = o.x2Precision;
    hPrecision = o.hPrecision;
    withType = o.withType;
    inQuotes = o.inQuotes;
    useZonesInLandXML = o.useZonesInLandXML;
    useControlCodesAsNotesInTDSRAW = o.useControlCodesAsNotesInTDSRAW;
    onlyNumericPointNames = o.onlyNumericPointNames;
    descriptionAsAttrToSHP = o.descriptionAsAttrToSHP;
    vezRawAsManualEntered = o.vezRawAsManualEntered;
    storeDesignPointsInRawData = o.storeDesignPointsInRawData;
    appendDataToExistedFile = o.appendDataToExistedFile;
    loadAsBackgroundImage = o.loadAsBackgroundImage;
    useCustomCodeStyle = o.useCustomCodeStyle;
    exportUpdatedCoordinates = o.exportUpdatedCoordinates;
    exportOnlyUpdatedPoints = o.exportOnlyUpdatedPoints;
    convertCPtoSlope = o.convertCPtoSlope;
    combineToOnePDF = o.combineToOnePDF;
    fsAttributesUsing = o.fsAttributesUsing;
    // These always follow the source.
    codeStyle = CopyOf(o.codeStyle);
    autodeskSettings = CopyOf(o.autodeskSettings);
    // These survive settings that do not carry them (such as settings read from file).
    if (o.toleranceFilter) toleranceFilter = CopyOf(o.toleranceFilter);
    extraFlag = o.extraFlag;
    if (o.extraText) extraText = CopyOf(o.extraText);
    parentWindow = o.parentWindow;
    overwriteQuestion.reset(o.overwriteQuestion ? o.overwriteQuestion->clone() : nullptr);
    textLayout = CopyOf(o.textLayout);
    // Settings loaded from file never carry notifiers or projections: keep the own ones.
    if (o.exportNotifier) exportNotifier.reset(o.exportNotifier->Clone());
    if (o.importNotifier) importNotifier.reset(o.importNotifier->Clone());
    if (o.projectionsInfo) projectionsInfo.reset(o.projectionsInfo->clone());
}

int TIETextFileLayout::SplitFixedWidth(const CZulString& line, std::vector<CZulString>& fields) const {
    fields.clear();
    const int length = line.GetLength();
    int start = 0;
    for (const Column& column : columns) {
        CZulString field;
        if (start < length && column.width > 0) {
            field = line.Mid(start, std::min(column.width, length - start));
            field.Trim();
        }
        fields.push_back(field);
        start += column.width;
    }
    return length;
}

bool TIESettings::HasOnlyDataType(int n) const {
    const uint64_t known = dataTypes & ((uint64_t{1} << (IEDT_MULTIPLE + 1)) - 1);
    return known != 0 && (known & (known - 1)) == 0 && HasDataType(n);
}

bool TIESettings::HasToleranceFilter() const {
    if (!toleranceFilter) return false;
    for (double v : toleranceFilter->values)
        if (v != kNotSet) return true;
    return false;
}

void TIEJobEnvironment::SetScaleFactors(double factor, double height) {
    scaleFactor = factor;
    projectHeight = height;
    setFlags |= SET_SCALE_FACTORS;
}

void TIEJobEnvironment::SetTemperature(double value, int unit) {
    temperature = value;
    temperatureUnit = unit;
    setFlags |= SET_TEMPERATURE;
}

void TIEJobEnvironment::SetPressure(double value, int unit) {
    pressure = value;
    pressureUnit = unit;
    setFlags |= SET_PRESSURE;
}

bool TIEJobEnvironment::GetCreationTime(IEFileTime& time) const {
    if (!(setFlags & SET_CREATION_TIME)) return false;
    time = creationTime;
    return true;
}

bool TIEJobEnvironment::GetDistanceUnitIfSet(int& unit) const {
    if (!(setFlags & SET_DISTANCE_UNIT)) return false;
    unit = distanceUnit;
    return true;
}

bool TIEJobEnvironment::GetAngleUnitIfSet(int& unit) const {
    if (!(setFlags & SET_ANGLE_UNIT)) return false;
    unit = angleUnit;
    return true;
}

bool TIEJobEnvironment::GetScaleFactors(double& factor, double& height) const {
    if (!(setFlags & SET_SCALE_FACTORS)) return false;
    factor = scaleFactor;
    height = projectHeight;
    return true;
}

bool TIEJobEnvironment::GetTemperature(double& value, int& unit) const {
    if (!(setFlags & SET_TEMPERATURE)) return false;
    value = temperature;
    unit = temperatureUnit;
    return true;
}

bool TIEJobEnvironment::GetPressure(double& value, int& unit) const {
    if (!(setFlags & SET_PRESSURE)) return false;
    value = pressure;
    unit = pressureUnit;
    return true;
}

bool TIEJobEnvironment::GetPpm(double& value) const {
    if (!(setFlags & SET_PPM)) return false;
    value = ppm;
    return true;
}

bool TIEJobEnvironment::GetCreationTimeTexts(CZulString& date, CZulString& time) const {
    if (!(setFlags & SET_CREATION_TIME)) return false;
    const int64_t seconds = static_cast<int64_t>(creationTime / kTicksPerSecond) - kSeconds1601To1970;
    SYSTEMTIME local;
    if (!zul_util::CZulTime(seconds).GetAsSystemTime(local)) return false;
    date.Format(L"%02d/%02d/%02d", local.wDay, local.wMonth, local.wYear % 100);
    time.Format(L"%02d:%02d:%02d", local.wHour, local.wMinute, local.wSecond);
    return true;
}
