#include "jobstore/points/UnitConvert.h"

#include <cmath>
#include <cwctype>

#include "baseutil/zul_numbers.h"
#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "corekit/zul_edition.h"
#include "corekit/zul_units.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/JobDatasets.h"
#include "jobstore/core/JobProperties.h"
#include "jobstore/roads/RoadDirTexts.h"
#include "mathlib/zul_mathalignment.h"
#include "mathlib/zul_mathangles.h"
#include "mathlib/zul_mathunits.h"

namespace zul_units {

namespace {
const char* const kSource = "UnitConvert";

// hPa per mmHg and per inHg.
constexpr double kHpaPerMmHg = 1.3332236842105263;
constexpr double kHpaPerInHg = 33.863886666666666;
constexpr double kAcresPerSquareMetre = 0.0002471053814671653;

int FoldFeetInches(int unit, bool decimalFeet) {
    if (decimalFeet && unit == 3) return 1;
    if (decimalFeet && unit == 4) return 2;
    return unit;
}

// The unit of areas: the area setting when asked, else the distance unit.
int AreaUnitOf(bool decimalFeet, bool useAreaSetting) {
    return useAreaSetting ? GetAreaUnit(decimalFeet) : GetDistanceUnit(decimalFeet, 0);
}
} // namespace

TUnitSettings GetUnitSettings() {
    TUnitSettings s;
    VeltraJob* job = VeltraJob::instance();
    if (!job || !job->isOpen()) {
        zul_AssertFailed(kSource, __LINE__, L"no open job: default units");
        return s;
    }
    const DezJobOptions& o = job->getPropertiesConst()->getOptions();
    s.units = o.units;
    s.display = o.coordDisplay;
    return s;
}

// ------------------------------------------------------------------ units

int GetDistanceUnit(bool decimalFeet, int variant) {
    int unit = FoldFeetInches(GetUnitSettings().units.distanceUnit, decimalFeet);
    if (variant == 1 && unit == 5) unit = 1;
    if (variant == 1 && unit == 6) unit = 2;
    return unit;
}

int GetAreaUnit(bool decimalFeet) { return FoldFeetInches(GetUnitSettings().units.areaUnit, decimalFeet); }
int GetVolumeUnit(bool decimalFeet) { return FoldFeetInches(GetUnitSettings().units.volumeUnit, decimalFeet); }

const wchar_t* GetDistanceUnitLabel(bool decimalFeet, int variant) {
    return GetDistanceUnitAbbreviation(GetDistanceUnit(decimalFeet, variant));
}
const wchar_t* GetAreaUnitLabel(bool decimalFeet) { return GetDistanceUnitAbbreviation(GetAreaUnit(decimalFeet)); }
const wchar_t* GetVolumeUnitLabel(bool decimalFeet) {
    return GetDistanceUnitAbbreviation(GetVolumeUnit(decimalFeet));
}

int AdjustAngleForm(int form, int kind) {
    if (kind == 6) return 3;
    const bool calculationOnly = form == 0 || form == 2; // radians and mils
    if ((kind == 3 || kind == 4 || kind == 5) && calculationOnly) return 3;
    if ((kind == 1 || kind == 2) && calculationOnly) return 4;
    return form;
}

int GetAngleForm(int kind, bool cogo) {
    const TUnitSettings s = GetUnitSettings();
    int form = s.units.angleUnit;
    if (cogo) {
        form = s.units.cogoAngleUnit;
    } else if (kind == AkLatitude || kind == AkLongitude) {
        switch (s.units.latLonFormat) {
        case 0: form = 5; break;
        case 1: form = 6; break;
        case 2: form = 4; break;
        default:
            zul_AssertFailed(kSource, __LINE__, L"unknown latitude/longitude format");
            form = 3;
            break;
        }
    }
    return AdjustAngleForm(form, kind);
}

const wchar_t* GetAngleUnitLabel(int kind, bool cogo) { return GetAngleUnitAbbreviation(GetAngleForm(kind, cogo)); }

const wchar_t* GetPressureUnitName(int unit) {
    static const wchar_t* const names[] = {L"mmHg", L"hPa", L"inHg", L"mbar"};
    return unit >= 0 && unit <= 3 ? names[unit] : nullptr;
}

const wchar_t* GetTemperatureUnitName(int unit) {
    static const wchar_t* const names[] = {L"\u00B0F", L"\u00B0C"};
    return unit >= 0 && unit <= 1 ? names[unit] : nullptr;
}

// --------------------------------------------------------------- decimals

int GetDisplayDecimals(int quantityKind) {
    const TUnitSettings s = GetUnitSettings();
    switch (quantityKind) {
    case QkHeight: return s.units.elevationPrecision;
    case QkCoordinate: return s.units.northingEastingPrecision;
    case QkLatLon: {
        if (s.units.latLonFormat == 0) return s.units.latLonPrecision;
        const int p = s.units.latLonPrecision - (s.units.latLonFormat == 2 ? 4 : 2);
        return p < 0 ? 0 : p;
    }
    case QkFixed12: return 12;
    default: return s.units.distancePrecision;
    }
}

int GetAngleDecimals(bool cogo, int latLonSelector) {
    const TUnitSettings s = GetUnitSettings();
    if (latLonSelector == 1) return s.units.latLonPrecision;
    return cogo ? s.units.cogoAnglePrecision : s.units.anglePrecision;
}

// ------------------------------------------------------------ conversions

double ConvertDistanceFromDisplay(double value, bool decimalFeet, int variant) {
    return DistanceToMeters(value, GetDistanceUnit(decimalFeet, variant));
}

double ConvertDistanceToDisplay(double metres, bool decimalFeet) {
    return MetersToDistance(metres, GetDistanceUnit(decimalFeet, 0));
}

void ConvertTripleFromDisplay(double* triple, int variant) { TripleToMeters(triple, GetDistanceUnit(false, variant)); }
void ConvertTripleToDisplay(double* triple) { MetersToTriple(triple, GetUnitSettings().units.distanceUnit); }
void CopyTripleFromDisplay(const double* source, double* target, int variant) {
    CopyTripleToMeters(source, target, GetDistanceUnit(false, variant));
}
void CopyTripleToDisplay(const double* source, double* target) {
    CopyMetersToTriple(source, target, GetUnitSettings().units.distanceUnit);
}

void ConvertDistanceFromUnit(double& value, int fromUnit) {
    ConvertDistanceUnit(&value, fromUnit, GetUnitSettings().units.distanceUnit);
}

double AreaFromDisplay(double value, bool decimalFeet, int areaFlag) {
    switch (AreaUnitOf(decimalFeet, areaFlag != 0)) {
    case 1: return value * 0.09290341161253161;
    case 2: return value * 0.09290304;
    case 5: return value * zul_math::kUsChainMeters * zul_math::kUsChainMeters;
    case 6: return value * zul_math::kIntChainMeters * zul_math::kIntChainMeters;
    default: return value;
    }
}

double AreaToDisplay(double squareMetres, bool decimalFeet, int areaFlag) {
    switch (AreaUnitOf(decimalFeet, areaFlag == 1)) {
    case 1: return zul_math::SquareMetersToSquareFeet(squareMetres, true);
    case 2: return zul_math::SquareMetersToSquareFeet(squareMetres, false);
    case 5: return zul_math::SquareMetersToSquareChains(squareMetres, true);
    case 6: return zul_math::SquareMetersToSquareChains(squareMetres, false);
    default: return squareMetres;
    }
}

double AreaToAcres(double value, bool decimalFeet, int areaFlag) {
    switch (AreaUnitOf(decimalFeet, areaFlag == 1)) {
    case 1: return value * 2.29569329661157e-05;
    case 2: return value * 2.295684113865932e-05;
    case 5:
    case 6: return AreaFromDisplay(value, decimalFeet, areaFlag) * kAcresPerSquareMetre;
    default: return value * kAcresPerSquareMetre;
    }
}

bool UseHorizontalAngleOption() { return GetMenuType() == 0 && GetUnitSettings().horizontalAngleOption; }
bool UseVerticalAngleOption() { return GetMenuType() == 0 && GetUnitSettings().verticalAngleOption; }

double AngleToDisplay(double degrees, int kind, int decimals) {
    const int form = GetAngleForm(kind, false);
    if (kind == AkHorizontal) return DegreesToHzAngle(degrees, form, UseHorizontalAngleOption(), decimals);
    if (kind == AkVertical) return DegreesToVtAngle(degrees, form, UseVerticalAngleOption(), decimals);
    return DegreesToAngle(degrees, form, decimals, false);
}

double AngleFromDisplay(double value, int kind, bool cogo) {
    const int form = GetAngleForm(kind, cogo);
    if (kind == AkHorizontal) return HzAngleToDegrees(value, form, UseHorizontalAngleOption());
    if (kind == AkVertical) return VtAngleToDegrees(value, form, UseVerticalAngleOption());
    return AngleToDegrees(value, form);
}

namespace {
// The rotation of the job's current system when it is a ground system, in degrees.
bool GroundRotation(double& degrees, int lineNoProjection) {
    VeltraJob* job = VeltraJob::instance();
    Jox::CCsxEntry* entry = job ? job->getDatasets()->getCurrentDataset() : nullptr;
    const zul::csx::CCs* cs = entry ? entry->cs.get() : nullptr;
    if (!cs || !cs->IsGround()) return false;
    const zul::csx::CGroundDef* projection = cs->GetProjection();
    if (!projection) {
        zul_AssertFailed(kSource, lineNoProjection, L"ground system without projection");
        return false;
    }
    degrees = projection->ground.Rotation() * 180.0 / zul_math::kPi;
    return true;
}
} // namespace

double AddGroundRotation(double degrees) {
    double rotation = 0.0;
    return GroundRotation(rotation, __LINE__) ? math_normalise_angle(degrees + rotation) : degrees;
}

double RemoveGroundRotation(double degrees) {
    double rotation = 0.0;
    return GroundRotation(rotation, __LINE__) ? math_normalise_angle(degrees - rotation) : degrees;
}

namespace {
bool ReverseOffsetSign(int kind, bool applyOption) {
    return applyOption && kind == 0 && GetUnitSettings().offsetReverseSign;
}
} // namespace

double SplitOffsetSign(double value, int kind, bool applyOption, int& direction) {
    direction = value < 0.0 ? 0 : 1;
    if (ReverseOffsetSign(kind, applyOption)) direction = direction ? 0 : 1;
    return std::fabs(value);
}

double JoinOffsetSign(double magnitude, int kind, bool applyOption, int direction) {
    if (magnitude == 0.0) return 0.0;
    double value = direction == 0 ? -magnitude : magnitude;
    if (ReverseOffsetSign(kind, applyOption)) value = -value;
    return value;
}

double ConvertPressureToHpa(double value, int unit) {
    switch (unit) {
    case 0: return value * kHpaPerMmHg;
    case 1:
    case 3: return value;
    case 2: return value * kHpaPerInHg;
    default: zul_AssertFailed(kSource, __LINE__, L"unknown pressure unit"); return 0.0;
    }
}

double ConvertPressureFromHpa(double hpa, int unit) {
    switch (unit) {
    case 0: return hpa / kHpaPerMmHg;
    case 1:
    case 3: return hpa;
    case 2: return hpa / kHpaPerInHg;
    default: zul_AssertFailed(kSource, __LINE__, L"unknown pressure unit"); return 0.0;
    }
}

double ConvertTemperatureToCelsius(double value, int unit) {
    switch (unit) {
    case 0: return (value - 32.0) / 1.8;
    case 1: return value;
    default: zul_AssertFailed(kSource, __LINE__, L"unknown temperature unit"); return 0.0;
    }
}

double ConvertTemperatureFromCelsius(double celsius, int unit) {
    switch (unit) {
    case 0: return celsius * 1.8 + 32.0;
    case 1: return celsius;
    default: zul_AssertFailed(kSource, __LINE__, L"unknown temperature unit"); return 0.0;
    }
}

double GetDefaultLength() {
    return GetUnitSettings().units.distanceUnit == 0 ? 1000.0 : ConvertDistanceFromDisplay(100.0, false, 0);
}

// ------------------------------------------------------------------ texts

CZulString& FormatDistance(CZulString& out, double metres, int quantityKind, bool decimalFeet) {
    // Coordinates and heights are never shown in chains.
    const bool coordinate = quantityKind == QkHeight || quantityKind == QkCoordinate;
    int unit = GetDistanceUnit(decimalFeet, coordinate ? 1 : 0);
    return FormatDistanceText(out, metres, GetDisplayDecimals(quantityKind), &unit, false);
}

CZulString& FormatDistanceWithDecimals(CZulString& out, double metres, int decimals, bool decimalFeet) {
    int unit = GetDistanceUnit(decimalFeet, 0);
    return FormatDistanceText(out, metres, decimals, &unit, false);
}

CZulString& FormatDistanceAutoUnit(CZulString& out, double metres, int decimals, int& unit) {
    unit = GetDistanceUnit(false, 0);
    return FormatDistanceText(out, metres, decimals, &unit, true);
}

CZulString& FormatHeight(CZulString& out, double metres, bool decimalFeet) {
    const int type = GetUnitSettings().display.coordinateType;
    return FormatDistance(out, metres, type == 1 || type == 3 ? QkCoordinate : QkHeight, decimalFeet);
}

CZulString& FormatAngleWithDecimals(CZulString& out, double degrees, int kind, int decimals, bool noWrap, bool cogo) {
    const int form = GetAngleForm(kind, cogo);
    double value = 0.0;
    if (kind == AkHorizontal)
        value = DegreesToHzAngle(degrees, form, UseHorizontalAngleOption(), decimals);
    else if (kind == AkVertical)
        value = DegreesToVtAngle(degrees, form, UseVerticalAngleOption(), decimals);
    else
        value = DegreesToAngle(degrees, form, decimals, noWrap);
    return FormatAngleValue(out, value, form, decimals);
}

CZulString& FormatAngle(CZulString& out, double degrees, int kind, int latLonSelector, bool noWrap, bool cogo) {
    return FormatAngleWithDecimals(out, degrees, kind, GetAngleDecimals(cogo, latLonSelector), noWrap, cogo);
}

CZulString& FormatAngleAsDms(CZulString& out, double degrees, int textForm, int decimals) {
    return FormatAngleValue(out, DegreesToAngle(degrees, 3, decimals, false), textForm, decimals);
}

CZulString& FormatDirection(CZulString& out, double northAzimuth, int latLonSelector, int kind, bool cogo) {
    const TUnitSettings s = GetUnitSettings();
    if (s.showsAzimuths()) {
        const double value = zul_roads::AzimuthToOrigin(northAzimuth, s.azimuthOrigin());
        return FormatAngle(out, value, kind, latLonSelector, false, cogo);
    }
    return zul_roads::FormatBearingText(out, northAzimuth, latLonSelector, kind, cogo);
}

CZulString& FormatStation(CZulString& out, double metres) {
    const TUnitSettings s = GetUnitSettings();
    return FormatStationText(out, metres, s.display.stationFormat, s.units.distancePrecision, GetDistanceUnit(false, 0),
                             s.customStationLength());
}

CZulString& FormatStationOnAlignment(CZulString& out, double chainage, const CMathAlignment* alignment) {
    return FormatStation(out, alignment ? alignment->ToStation(chainage) : chainage);
}

// --------------------------------------------------------------- captions

bool IsStationWording() { return GetUnitSettings().display.stationFormat != 1; }
CZulString GetStationCaption() { return zul_text::Translate(IsStationWording() ? L"Station" : L"Chainage"); }
const wchar_t* GetStationsCaption() { return IsStationWording() ? L"Stations" : L"Chainages"; }
const wchar_t* GetStationAbbreviation() { return IsStationWording() ? L"Sta" : L"Chn"; }
CZulString GetStartCaption() { return zul_text::Translate(L"Start"); }

const wchar_t* GetDirectionCaption() {
    if (GetProductEdition() == 2) return L"Direction";
    return GetUnitSettings().showsAzimuths() ? L"Azimuth" : L"Bearing";
}

const wchar_t* GetDirectionAbbreviation() { return GetUnitSettings().showsAzimuths() ? L"Az" : L"Brg"; }

// ---------------------------------------------------------- typed values

bool ParseAngleText(const CZulString& text, double& degrees, int kind, bool cogo, bool noWrap) {
    const int form = GetAngleForm(kind, cogo);
    degrees = 0.0;
    switch (kind) {
    case AkLatitude: return ParseLatitude(text, &degrees, form);
    case AkLongitude: return ParseLongitude(text, &degrees, form);
    case AkHorizontal: return ParseHzAngle(text, &degrees, form, UseHorizontalAngleOption());
    case AkVertical: return ParseVtAngle(text, &degrees, form, UseVerticalAngleOption());
    default: return ParseAngle(text, &degrees, form, noWrap);
    }
}

bool SplitPointPair(const CZulString& text, CZulString& first, CZulString& second) {
    first.Empty();
    second.Empty();
    std::vector<CZulString> parts = zul_text::SplitAny(text, L" -,;");
    if (parts.size() != 2) return false;
    first = parts[0].Trim();
    second = parts[1].Trim();
    return !first.IsEmpty() && !second.IsEmpty();
}

namespace {

// An angle typed in the kind's form: DMS through the angle notation, other forms as a
// number in that unit.
bool ParseAngleInForm(const CZulString& text, double& degrees, int kind, bool cogo) {
    degrees = 0.0;
    const int form = GetAngleForm(kind, cogo);
    if (form == 3 || form == 5) return ParseAngle(text, &degrees, form, false);
    double value = 0.0;
    if (!zul_util::StrToDouble(text.c_str(), &value)) return false;
    degrees = AngleFromDisplay(value, kind, cogo);
    return true;
}

// At most two letters of "NSEWnsew" once the number characters are taken out: a bearing.
bool LooksLikeBearing(const CZulString& text) {
    const CZulString letters = zul_text::Translate(L"NSEWnsew");
    if (text.FindOneOf(letters.c_str()) < 0) return false;
    CZulString rest;
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t ch = text.GetAt(i);
        if (!std::wcschr(L"\".,' 0123456789\u00B0", ch)) rest += ch;
    }
    if (rest.GetLength() > 2) return false;
    for (int i = 0; i < rest.GetLength(); ++i)
        if (letters.Find(rest.GetAt(i)) < 0) return false;
    return true;
}

} // namespace

bool ParseDirection(const CZulString& text, double& northAzimuth, int kind, bool cogo) {
    northAzimuth = 0.0;
    if (text.IsEmpty()) return false;
    CZulString first, second;
    if (SplitPointPair(text, first, second)) {
        // Point names are looked up through the point cursors; until they exist the text
        // is read as a direction.
        ZUL_SUBSYSTEM_MISSING("point cursors", kSource);
    }
    const TUnitSettings s = GetUnitSettings();
    if (s.showsAzimuths() && !LooksLikeBearing(text)) {
        double angle = 0.0;
        if (!ParseAngleInForm(text, angle, kind, cogo)) return false;
        northAzimuth = zul_roads::AzimuthFromOrigin(angle, s.azimuthOrigin());
        return true;
    }
    return zul_roads::ParseBearingText(text, northAzimuth, kind, cogo);
}

} // namespace zul_units
