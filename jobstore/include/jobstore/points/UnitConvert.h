// Quantities of the open job as text and back: distances, heights, coordinates, areas,
// angles, directions, stations, offsets, pressures and temperatures in the job's units
// and decimals. Values are kept in metres, square metres and decimal degrees; the units
// are applied only here, read afresh from the open job's options on every call.
//
// Distance quantity kinds: 20 heights, 21 plane and Cartesian coordinates, 22 packed
// latitudes and longitudes, 23 other distances (any other value too), 24 twelve decimals.
// Angle kinds: 0 plain, 1 latitude, 2 longitude, 3 horizontal, 4 vertical, 5 and 6 angles
// never shown in radians or mils. Angle forms: 0 rad, 1 gon, 2 mil, 3 DMS, 4 decimal
// degrees, 5 DMS of latitude and longitude, 6 degrees and decimal minutes.
#pragma once

#include "baseutil/zul_string.h"
#include "jobstore/serializer/DezJobOptions.h"

class VeltraJob;

class CMathAlignment;

namespace zul_units {

using zul_text::CZulString;

enum EQuantityKind { QkHeight = 20, QkCoordinate = 21, QkLatLon = 22, QkDistance = 23, QkFixed12 = 24 };
enum EAngleKind { AkPlain = 0, AkLatitude = 1, AkLongitude = 2, AkHorizontal = 3, AkVertical = 4 };

// The options this layer reads, as one snapshot of the open job's options.
struct TUnitSettings {
    IntBlock15 units;
    CoordDisplayOptions display;
    int azimuthOrigin() const { return display.e_135; }       // 0 north, 1 south, 2 east, 3 west
    bool showsAzimuths() const { return display.e_138 != 0; } // else quadrant bearings
    double customStationLength() const { return display.f64_4067; }
    // Kept by the job's settings as switched off: this system offers no screen for them.
    bool horizontalAngleOption = false;
    bool verticalAngleOption = false;
    bool offsetReverseSign = false;
};

// The settings of the open job; defaults (with a trace) when no job is open.
TUnitSettings GetUnitSettings();

// ---- Units and labels ----
int GetDistanceUnit(bool decimalFeet, int variant);
int GetAreaUnit(bool decimalFeet);
int GetVolumeUnit(bool decimalFeet);
const wchar_t* GetDistanceUnitLabel(bool decimalFeet, int variant);
const wchar_t* GetAreaUnitLabel(bool decimalFeet);
const wchar_t* GetVolumeUnitLabel(bool decimalFeet);
int GetAngleForm(int kind, bool cogo);
int AdjustAngleForm(int form, int kind);
const wchar_t* GetAngleUnitLabel(int kind, bool cogo);
// Null for an unknown unit.
const wchar_t* GetPressureUnitName(int unit);
const wchar_t* GetTemperatureUnitName(int unit);

// ---- Decimals ----
int GetDisplayDecimals(int quantityKind);
int GetAngleDecimals(bool cogo, int latLonSelector);

// ---- Conversions ----
double ConvertDistanceFromDisplay(double value, bool decimalFeet, int variant);
double ConvertDistanceToDisplay(double metres, bool decimalFeet);
void ConvertTripleFromDisplay(double* triple, int variant);
void ConvertTripleToDisplay(double* triple);
void CopyTripleFromDisplay(const double* source, double* target, int variant);
void CopyTripleToDisplay(const double* source, double* target);
void ConvertDistanceFromUnit(double& value, int fromUnit);
double AreaFromDisplay(double value, bool decimalFeet, int areaFlag);
double AreaToDisplay(double squareMetres, bool decimalFeet, int areaFlag);
double AreaToAcres(double value, bool decimalFeet, int areaFlag);
bool UseHorizontalAngleOption();
bool UseVerticalAngleOption();
double AngleToDisplay(double degrees, int kind, int decimals);
double AngleFromDisplay(double value, int kind, bool cogo);
double AddGroundRotation(double degrees);
double RemoveGroundRotation(double degrees);
// Offsets as a magnitude and a side: direction 1 for positive (and 0), 0 for negative;
// kind 0 with the apply flag follows the job's reverse-sign option.
double SplitOffsetSign(double value, int kind, bool applyOption, int& direction);
double JoinOffsetSign(double magnitude, int kind, bool applyOption, int direction);
// Pressure units: 0 mmHg, 1 hPa, 2 inHg, 3 mbar. Temperature units: 0 °F, 1 °C.
double ConvertPressureToHpa(double value, int unit);
double ConvertPressureFromHpa(double hpa, int unit);
double ConvertTemperatureToCelsius(double value, int unit);
double ConvertTemperatureFromCelsius(double celsius, int unit);
double GetDefaultLength();

// ---- Texts ----
CZulString& FormatDistance(CZulString& out, double metres, int quantityKind, bool decimalFeet);
CZulString& FormatDistanceWithDecimals(CZulString& out, double metres, int decimals, bool decimalFeet);
CZulString& FormatDistanceAutoUnit(CZulString& out, double metres, int decimals, int& unit);
CZulString& FormatHeight(CZulString& out, double metres, bool decimalFeet);
CZulString& FormatAngle(CZulString& out, double degrees, int kind, int latLonSelector, bool noWrap, bool cogo);
CZulString& FormatAngleWithDecimals(CZulString& out, double degrees, int kind, int decimals, bool noWrap, bool cogo);
CZulString& FormatAngleAsDms(CZulString& out, double degrees, int textForm, int decimals);
CZulString& FormatDirection(CZulString& out, double northAzimuth, int latLonSelector, int kind, bool cogo);
CZulString& FormatStation(CZulString& out, double metres);
// The internal chainage shown through the alignment's station equations first (none: as is).
CZulString& FormatStationOnAlignment(CZulString& out, double chainage, const CMathAlignment* alignment);

// ---- Captions ----
bool IsStationWording();
CZulString GetStationCaption();
const wchar_t* GetStationsCaption();
const wchar_t* GetStationAbbreviation();
CZulString GetStartCaption();
const wchar_t* GetDirectionCaption();
const wchar_t* GetDirectionAbbreviation();

// ---- Reading typed text ----
// An angle in the kind's form (latitudes and longitudes with their hemisphere letters).
bool ParseAngleText(const CZulString& text, double& degrees, int kind, bool cogo, bool noWrap);
// Two point names separated by one of " -,;"; both trimmed and not empty.
bool SplitPointPair(const CZulString& text, CZulString& first, CZulString& second);
// A north azimuth from a typed azimuth, quadrant bearing or point pair; false for an
// empty text and for a text that holds no readable angle (out is then 0).
bool ParseDirection(const CZulString& text, double& northAzimuth, int kind, bool cogo);

} // namespace zul_units
