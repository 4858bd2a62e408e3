// Units of the job: conversions between the internal units (meters, square and
// cubic meters, decimal degrees) and the units shown, their texts and parsers.
//
// Distance units: 0 m, 1 US ft, 2 Int ft, 3 US ft-in, 4 Int ft-in, 5 US chain,
// 6 Int chain; from ranging only 7 mile, 8 km, 11 mm; for volumes 9 Int yard,
// 10 US yard. Angle units: 0 rad, 1 gon, 2 mil, 3 and 5 packed DMS, 4 decimal
// degrees, 6 degrees and decimal minutes. Station formats: 0 "+" per 100,
// 1 plain, 2 "+" per 1000, 3 "/" per 1000, 4 "+" per a custom length.
//
// A unit a conversion cannot serve is traced and gives NaN (not a number that
// looks like a result); parsers and ConvertDistanceUnit answer false.
#pragma once

#include "baseutil/zul_string.h"

// Distances.
double DistanceToMeters(double value, int unit);
double MetersToDistance(double meters, int unit);
double MetersToRangedDistance(double meters, int* unit);
double LargeDistanceToMeters(double value, const int unit);
double TripleToMeters(double* triple, int unit);
double MetersToTriple(double* triple, int unit);
double CopyTripleToMeters(const double* in, double* out, int unit);
double CopyMetersToTriple(const double* in, double* out, int unit);
bool ConvertDistanceUnit(double* value, int fromUnit, int toUnit);
const wchar_t* GetDistanceUnitAbbreviation(int unit);

zul_text::CZulString& FormatDistanceText(zul_text::CZulString& out, double meters, int decimals, int* unit,
                                         bool autoRange);
zul_text::CZulString& FormatFeetInches(zul_text::CZulString& out, double feet, int fractionCode);
bool SplitDistanceUnitSuffix(zul_text::CZulString& text, int* unit);
bool ParseDistanceText(const zul_text::CZulString& text, double* value, int* unit);
bool ParseDistanceInUnit(const zul_text::CZulString& text, double* value, int unit);
bool FeetInchTextToFeet(zul_text::CZulString& text);
bool FeetInchTextToFeetIfNeeded(zul_text::CZulString& text, int ignored, const int unit);
bool DottedFeetInchToFeet(zul_text::CZulString& text);
bool MarkedFeetInchToFeet(zul_text::CZulString& text);

zul_text::CZulString& FormatStationText(zul_text::CZulString& out, double meters, int stationFormat, int decimals,
                                        int unit, double customStationLength);
bool ParseStationText(double* meters, const zul_text::CZulString& text, int stationFormat, int unit,
                      double customStationLength);

// Angles.
double AngleToDegrees(double value, int angleUnit);
double DegreesToAngle(double degrees, int angleUnit, int decimals, bool noWrap);
zul_text::CZulString& FormatAngleValue(zul_text::CZulString& out, double value, int angleUnit, int decimals);
bool ParseAngle(const zul_text::CZulString& text, double* degrees, int angleUnit, bool noWrap);
bool ParseLatitude(const zul_text::CZulString& text, double* degrees, int angleUnit);
bool ParseLongitude(const zul_text::CZulString& text, double* degrees, int angleUnit);

double HzAngleToDegrees(double value, int angleUnit, bool alt);
bool ParseHzAngle(const zul_text::CZulString& text, double* degrees, int angleUnit, bool alt);
double DegreesToHzAngle(double degrees, int angleUnit, bool alt, int decimals);
double VtAngleToDegrees(double value, int angleUnit, bool alt);
bool ParseVtAngle(const zul_text::CZulString& text, double* degrees, int angleUnit, bool alt);
double DegreesToVtAngle(double degrees, int angleUnit, bool alt, int decimals);

const wchar_t* GetAngleUnitAbbreviation(int angleUnit);
zul_text::CZulString& FormatArcSecondsAsMilligons(zul_text::CZulString& out, double arcSeconds, int decimals);

// Areas and volumes.
double SquareMetersToArea(double value, int distanceUnit);
double CubicMetersToVolume(double value, int distanceUnit);
double SquareMetersToAcres(double value);
zul_text::CZulString& FormatAreaHectares(zul_text::CZulString& out, double value, int code);
