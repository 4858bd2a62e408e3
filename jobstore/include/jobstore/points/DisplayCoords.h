// Coordinates as screens show them: captions of axes, units and coordinate types, the
// value texts in the job's units, latitude and longitude with their hemispheres, and a
// point's three lines converted into the job's current system first.
//
// Display coordinate types: 0 WGS84 geodetic, 1 WGS84 XYZ, 2 datum geodetic, 3 datum XYZ,
// 4 grid, 5 ground. Plane coordinate order: 1 and 3 show north (X) first, 0 and 2 east
// (Y) first.
#pragma once

#include "baseutil/zul_string.h"
#include "jobstore/points/CsxCsBase.h"

class VeltraJob;
class CDbx_PointSf_rwdc;

namespace zul_display {

using zul_text::CZulString;

// True when a plane system with this order shows its second stored value first.
bool SwapsPlaneAxes(const zul::csx::CCs& system, int order);

// ---- Captions by coordinate type ----
CZulString& GetCoordTypeCaption(CZulString& out, int type, bool elevation, bool longForm);
CZulString& GetFirstAxisCaptionForType(CZulString& out, int type, int order, bool shortForm);
CZulString& GetSecondAxisCaptionForType(CZulString& out, int type, int order, bool shortForm);
CZulString& GetThirdAxisCaptionForType(CZulString& out, int type, bool elevation, bool shortForm);
CZulString& GetJobThirdAxisCaption(CZulString& out, bool shortForm);

// ---- Captions by system ----
CZulString& GetFirstAxisCaption(CZulString& out, const zul::csx::CCs& system, int order, bool shortForm);
CZulString& GetSecondAxisCaption(CZulString& out, const zul::csx::CCs& system, int order, bool shortForm);
CZulString& GetThirdAxisCaption(CZulString& out, const zul::csx::CCs& system, bool shortForm);
// "N:", "Lat:", "ht:" and the like; axis 0 to 2.
CZulString& GetShortAxisLabel(CZulString& out, int axis, const zul::csx::CCs& system);
CZulString& GetOrderedShortAxisLabel(CZulString& out, int axis, const zul::csx::CCs& system, int order);
void GetAxisCaptionsWithUnits(const zul::csx::CCs& system, CZulString& first, CZulString& second, CZulString& third);
void GetCurrentAxisCaptionsWithUnits(CZulString& first, CZulString& second, CZulString& third);
void GetCurrentAxisCaptions(int order, CZulString& first, CZulString& second, CZulString& third);
void GetJobAxisCaptions(CZulString& first, CZulString& second, CZulString& third);

// ---- Unit captions ----
CZulString& GetCoordinateUnitCaption(CZulString& out, int unit);
CZulString& GetJobCoordinateUnitCaption(CZulString& out);
CZulString& GetSystemUnitCaption(CZulString& out, const zul::csx::CCs& system);

// ---- Ground projection values ----
// A grid value through the ground system's projection and back; without a ground system the
// value unchanged (traced).
double ToGroundValue(double value);
double FromGroundValue(double value);

// ---- System names ----
CZulString& GetSystemName(CZulString& out, const zul::csx::CCs& system);
CZulString& GetCoordTypeSystemName(CZulString& out, int type, VeltraJob* job);

// ---- Value texts ("###" for a missing component) ----
CZulString& FormatFirstValue(CZulString& out, const zul::csx::CUserCoords& coords, int order);
CZulString& FormatSecondValue(CZulString& out, const zul::csx::CUserCoords& coords, int order);
CZulString& FormatThirdValue(CZulString& out, const zul::csx::CUserCoords& coords);

// ---- Latitude and longitude ----
// Latitude letter N (S, value made positive), longitude letter E (W for values below 0 or
// above 180, shown as their distance from the meridian).
void SplitHemispheres(const zul::csx::CUserCoords& coords, zul::csx::CUserCoords& out, CZulString& latLetter,
                      CZulString& lonLetter);
CZulString& FormatLatitudeText(CZulString& out, const zul::csx::CUserCoords& coords);
CZulString& FormatLongitudeText(CZulString& out, const zul::csx::CUserCoords& coords);
// True when rounding the seconds carried into the minutes.
bool SplitDegrees(double degrees, int& wholeDegrees, int& minutes, double& seconds);
struct TDmsRecord {
    CZulString latHemisphere;
    int latDegrees = 0;
    int latMinutes = 0;
    double latSeconds = 0.0;
    CZulString lonHemisphere;
    int lonDegrees = 0;
    int lonMinutes = 0;
    double lonSeconds = 0.0;
    double height = 0.0;
};
void FillDmsRecord(TDmsRecord& record, const zul::csx::CUserCoords& coords);

// ---- WGS84 coordinates shown in the job's current system ----
// Each falls back to the WGS84 value's own latitude, longitude or height text when the
// coordinates do not convert.
CZulString& FormatCurrentFirstValue(CZulString& out, const zul::csx::CUserCoords& wgs84);
CZulString& FormatCurrentSecondValue(CZulString& out, const zul::csx::CUserCoords& wgs84);
CZulString& FormatCurrentHeight(CZulString& out, const zul::csx::CUserCoords& wgs84);

// Receives caption and value lines in turn.
class ICoordinateLineSink {
public:
    virtual ~ICoordinateLineSink() = default;
    virtual void addCaption(const CZulString& caption) = 0;
    virtual void addValue(const CZulString& value) = 0;
};
// Three caption and value pairs of the position in the current system.
void FillCoordinateLines(const zul::csx::CUserCoords& wgs84, ICoordinateLineSink& sink);
// "Ln" and "Off" with their distances, then the height pair.
void FillLineOffsetLines(const zul::csx::CUserCoords& wgs84, double line, double offset, ICoordinateLineSink& sink);

// ---- Display of a point ----
// The three values (and the captions that are asked for) in the coordinates' own system.
void FormatCoordinateTexts(const zul::csx::CUserCoords& coords, CZulString& first, CZulString& second,
                           CZulString& third, int order, CZulString* firstCaption, CZulString* secondCaption,
                           CZulString* thirdCaption);
// Converted into the job's current system; shown in the point's own system when that
// fails (each value marked with its short axis label when `labels` is set).
void FormatPointInCurrentSystem(const zul::csx::CUserCoords& coords, CZulString& systemName, CZulString& first,
                                CZulString& second, CZulString& third, int order, CZulString* firstCaption,
                                CZulString* secondCaption, CZulString* thirdCaption, bool labels,
                                zul::csx::CUserCoords* shown);
void FormatPointWithSystem(const zul::csx::CUserCoords& coords, CZulString* firstCaption, CZulString* secondCaption,
                           CZulString* thirdCaption, CZulString& systemName, int order, CZulString& first,
                           CZulString& second, CZulString& third, zul::csx::CUserCoords* shown);

} // namespace zul_display

// The current point of a cursor shown as FormatPointWithSystem shows it; false when the
// point has no coordinates in a system of the job.
bool FormatCursorPoint(const CDbx_PointSf_rwdc& point, zul_text::CZulString* firstCaption, zul_text::CZulString* secondCaption,
                       zul_text::CZulString* thirdCaption, zul_text::CZulString& systemName, int order, zul_text::CZulString& first,
                       zul_text::CZulString& second, zul_text::CZulString& third, zul::csx::CUserCoords* shown);
