#include "jobstore/points/DisplayCoords.h"

#include <cmath>

#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "corekit/zul_edition.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/JobDatasets.h"
#include "jobstore/core/JobProperties.h"
#include "jobstore/points/DezDbxSoPoint.h"
#include "jobstore/points/UnitConvert.h"

namespace zul_display {

using zul::csx::CCs;
using zul::csx::CUserCoords;
using zul_text::Translate;

namespace {
const char* const kCaptions = "CrdCnvrt";
const char* const kTexts = "DisplayCoords";
const wchar_t* const kMissing = L"###";

bool NorthFirst(int order) { return order == 1 || order == 3; }
bool IsPlane(int kind) { return kind >= zul::csx::CS_GRID && kind <= zul::csx::CS_LOCAL; }

CZulString& Set(CZulString& out, const wchar_t* text) {
    out = Translate(text);
    return out;
}

// The horizontal value shown at position 0 or 1.
double ShownValue(const CUserCoords& coords, int position, int order) {
    const int stored = SwapsPlaneAxes(*coords.getCs(), order) ? 1 - position : position;
    return coords[stored];
}
bool ShownPresent(const CUserCoords& coords, int position, int order) {
    const int stored = SwapsPlaneAxes(*coords.getCs(), order) ? 1 - position : position;
    return coords.coords().has(1u << stored);
}
double ZeroBelow(double value, double limit) { return std::fabs(value) < limit ? 0.0 : value; }

CZulString& FormatLatLon(CZulString& out, double degrees, int kind) {
    return zul_units::FormatAngle(out, degrees, kind, 1, false, false);
}

const zul_units::TUnitSettings Settings() { return zul_units::GetUnitSettings(); }

CDezDbxDatasets* Datasets() {
    VeltraJob* job = VeltraJob::instance();
    return job && job->isOpen() ? job->getDatasets() : nullptr;
}

CZulString& HorizontalValue(CZulString& out, const CUserCoords& coords, int position, int order) {
    const CCs* cs = coords.getCs();
    if (!cs || !ShownPresent(coords, position, order)) return out = kMissing;
    if (cs->IsGeographic()) return FormatLatLon(out, coords[position], position + 1);
    return zul_units::FormatDistance(out, ShownValue(coords, position, order), zul_units::QkCoordinate, false);
}
} // namespace

bool SwapsPlaneAxes(const CCs& system, int order) { return IsPlane(system.GetType()) && (order == 0 || order == 2); }

// ---------------------------------------------------- captions by type

CZulString& GetCoordTypeCaption(CZulString& out, int type, bool elevation, bool longForm) {
    switch (type) {
    case 0:
        return Set(out, !longForm ? L"WGS84" : elevation ? L"WGS84 (Lat/Lon/Elevation)" : L"WGS84 (Lat/Lon/Ell ht)");
    case 1: return Set(out, longForm ? L"WGS84 (X/Y/Z)" : L"WGS84");
    case 2:
        return Set(out, !longForm ? L"Datum" : elevation ? L"Datum (Lat/Lon/Elevation)" : L"Datum (Lat/Lon/Ell ht)");
    case 3: return Set(out, longForm ? L"Datum (X/Y/Z)" : L"Datum");
    case 4: return Set(out, L"Grid@@CRD_PROJECTION");
    case 5: return Set(out, L"Ground");
    default:
        zul_AssertFailed(kCaptions, __LINE__, L"unknown coordinate type");
        out.Empty();
        return out;
    }
}

CZulString& GetFirstAxisCaptionForType(CZulString& out, int type, int order, bool shortForm) {
    if (type == 0 || type == 2) return Set(out, L"Lat");
    if (type == 1 || type == 3) return Set(out, NorthFirst(order) ? L"X" : L"Y");
    if (NorthFirst(order)) return Set(out, shortForm ? L"N" : L"North");
    return Set(out, shortForm ? L"E" : L"East");
}

CZulString& GetSecondAxisCaptionForType(CZulString& out, int type, int order, bool shortForm) {
    if (type == 0 || type == 2) return Set(out, L"Lon");
    if (type == 1 || type == 3) return Set(out, NorthFirst(order) ? L"Y" : L"X");
    if (NorthFirst(order)) return Set(out, shortForm ? L"E" : L"East");
    return Set(out, shortForm ? L"N" : L"North");
}

namespace {
CZulString& ElevationCaption(CZulString& out, bool shortForm) { return Set(out, shortForm ? L"Elev" : L"Elevation"); }
// Ellipsoidal heights are named so only in menu type 1.
CZulString& BaseHeightCaption(CZulString& out, bool shortForm) {
    if (GetMenuType() == 1) return Set(out, shortForm ? L"Ell ht" : L"Ellipsoidal ht");
    return ElevationCaption(out, shortForm);
}
} // namespace

CZulString& GetThirdAxisCaptionForType(CZulString& out, int type, bool elevation, bool shortForm) {
    switch (type) {
    case 0: return BaseHeightCaption(out, shortForm);
    case 1:
    case 3: return Set(out, L"Z");
    case 2:
    case 4: return elevation ? ElevationCaption(out, shortForm) : BaseHeightCaption(out, shortForm);
    default: return ElevationCaption(out, shortForm);
    }
}

CZulString& GetJobThirdAxisCaption(CZulString& out, bool shortForm) {
    VeltraJob* job = VeltraJob::instance();
    const zul_units::TUnitSettings s = Settings();
    // Heights are elevations when the display uses the geoid and the job has one.
    const bool geoid = job && job->isOpen() && job->getPropertiesConst()->getOptions().geoid.useGeoid;
    return GetThirdAxisCaptionForType(out, s.display.coordinateType, s.display.b_279 && geoid, shortForm);
}

// -------------------------------------------------- captions by system

CZulString& GetFirstAxisCaption(CZulString& out, const CCs& system, int order, bool shortForm) {
    const int kind = system.GetType();
    if (kind == zul::csx::CS_CARTESIAN) return Set(out, L"X");
    if (kind == zul::csx::CS_GEOGRAPHIC) return Set(out, L"Lat");
    if (IsPlane(kind)) return GetFirstAxisCaptionForType(out, 4, order, shortForm);
    zul_AssertFailed(kCaptions, __LINE__, L"unknown system kind");
    return out = L"x-x-x";
}

CZulString& GetSecondAxisCaption(CZulString& out, const CCs& system, int order, bool shortForm) {
    const int kind = system.GetType();
    if (kind == zul::csx::CS_CARTESIAN) return Set(out, L"Y");
    if (kind == zul::csx::CS_GEOGRAPHIC) return Set(out, L"Lon");
    if (IsPlane(kind)) return GetSecondAxisCaptionForType(out, 4, order, shortForm);
    zul_AssertFailed(kCaptions, __LINE__, L"unknown system kind");
    return out = L"x-x-x";
}

CZulString& GetThirdAxisCaption(CZulString& out, const CCs& system, bool shortForm) {
    switch (system.GetType()) {
    case zul::csx::CS_CARTESIAN: return Set(out, L"Z");
    case zul::csx::CS_GEOGRAPHIC:
    case zul::csx::CS_GRID:
        if (system.HasGeoid() || GetMenuType() != 1) return ElevationCaption(out, shortForm);
        return Set(out, shortForm ? L"Ell ht" : L"Ellipsoidal ht");
    case zul::csx::CS_GROUND:
    case zul::csx::CS_LOCAL: return ElevationCaption(out, shortForm);
    default: zul_AssertFailed(kCaptions, __LINE__, L"unknown system kind"); return Set(out, L"x-x-x");
    }
}

CZulString& GetShortAxisLabel(CZulString& out, int axis, const CCs& system) {
    static const wchar_t* const cartesian[] = {L"X", L"Y", L"Z"};
    static const wchar_t* const geographic[] = {L"Lat", L"Lon"};
    static const wchar_t* const plane[] = {L"N", L"E"};
    if (axis < 0 || axis > 2) {
        zul_AssertFailed(kTexts, __LINE__, L"axis out of range");
        out.Empty();
        return out;
    }
    const int kind = system.GetType();
    if (kind == zul::csx::CS_CARTESIAN)
        out = Translate(cartesian[axis]);
    else if (axis == 2)
        out = Translate(system.HasGeoid() ? L"Ht" : L"ht");
    else
        out = Translate(kind == zul::csx::CS_GEOGRAPHIC ? geographic[axis] : plane[axis]);
    out += L":";
    return out;
}

CZulString& GetOrderedShortAxisLabel(CZulString& out, int axis, const CCs& system, int order) {
    if (axis < 0 || axis > 2) {
        zul_AssertFailed(kTexts, __LINE__, L"axis out of range");
        out.Empty();
        return out;
    }
    if (axis < 2 && !system.IsGeographic() && SwapsPlaneAxes(system, order)) axis = 1 - axis;
    return GetShortAxisLabel(out, axis, system);
}

namespace {
void AppendUnit(CZulString& caption, const CZulString& unit) {
    if (!unit.IsEmpty()) caption += L"(" + unit + L")";
}
void CaptionsOf(const CCs& system, int order, CZulString& first, CZulString& second, CZulString& third) {
    GetFirstAxisCaption(first, system, order, false);
    GetSecondAxisCaption(second, system, order, false);
    GetThirdAxisCaption(third, system, true);
}
} // namespace

void GetAxisCaptionsWithUnits(const CCs& system, CZulString& first, CZulString& second, CZulString& third) {
    CaptionsOf(system, Settings().display.coordinateOrder, first, second, third);
    CZulString unit;
    GetSystemUnitCaption(unit, system);
    AppendUnit(first, unit);
    AppendUnit(second, unit);
    AppendUnit(third, GetJobCoordinateUnitCaption(unit));
}

void GetCurrentAxisCaptionsWithUnits(CZulString& first, CZulString& second, CZulString& third) {
    CDezDbxDatasets* datasets = Datasets();
    const CCs* cs = datasets ? datasets->getCurrentCs() : nullptr;
    if (cs) GetAxisCaptionsWithUnits(*cs, first, second, third);
}

void GetCurrentAxisCaptions(int order, CZulString& first, CZulString& second, CZulString& third) {
    CDezDbxDatasets* datasets = Datasets();
    const CCs* cs = datasets ? datasets->getCurrentCs() : nullptr;
    if (cs) CaptionsOf(*cs, order, first, second, third);
}

void GetJobAxisCaptions(CZulString& first, CZulString& second, CZulString& third) {
    GetCurrentAxisCaptions(Settings().display.coordinateOrder, first, second, third);
}

// ------------------------------------------------------- unit captions

CZulString& GetCoordinateUnitCaption(CZulString& out, int unit) {
    static const wchar_t* const labels[] = {L"m", L"USft", L"Ift", L"USfti", L"Ifti", L"USch", L"Ich"};
    return Set(out, unit >= 1 && unit <= 6 ? labels[unit] : L"m");
}

CZulString& GetJobCoordinateUnitCaption(CZulString& out) {
    const int unit = Settings().units.distanceUnit;
    // Coordinates in chains are shown in feet of the same foot.
    return GetCoordinateUnitCaption(out, unit == 5 ? 1 : unit == 6 ? 2 : unit);
}

CZulString& GetSystemUnitCaption(CZulString& out, const CCs& system) {
    if (system.IsGeographic()) {
        out.Empty();
        return out;
    }
    return GetJobCoordinateUnitCaption(out);
}

// ------------------------------------------------ ground projection values

namespace {
const zul::csx::CGroundDef* GroundProjection() {
    VeltraJob* job = VeltraJob::instance();
    const CCs* ground = job && job->isOpen() ? job->getDatasets()->getSystemOfKind(5, true) : nullptr;
    return ground ? ground->GetProjection() : nullptr;
}
} // namespace

double ToGroundValue(double value) {
    const zul::csx::CGroundDef* projection = GroundProjection();
    if (!projection) {
        zul_AssertFailed(kCaptions, __LINE__, L"no ground projection");
        return value;
    }
    return projection->ForwardValue(value);
}

double FromGroundValue(double value) {
    const zul::csx::CGroundDef* projection = GroundProjection();
    if (!projection) {
        zul_AssertFailed(kCaptions, __LINE__, L"no ground projection");
        return value;
    }
    return projection->BackwardValue(value);
}

// -------------------------------------------------------- system names

CZulString& GetSystemName(CZulString& out, const CCs& system) {
    out = system.GetName();
    return out;
}

CZulString& GetCoordTypeSystemName(CZulString& out, int type, VeltraJob* job) {
    const CZulString datum = job && job->isOpen() ? job->getPropertiesConst()->getOptions().coordSystem.datumName
                                                  : CZulString();
    switch (type) {
    case 0: return out = Translate(zul::csx::GetDefaultCsName());
    case 1: return out = zul_text::FormatArgs(Translate(L"{1} XYZ").c_str(), zul::csx::GetDefaultCsName());
    case 2: return out = datum;
    case 3: return out = zul_text::FormatArgs(Translate(L"{1} XYZ").c_str(), datum);
    default: {
        const CCs* grid = job && job->isOpen() ? job->getDatasets()->getSystemOfKind(4, false) : nullptr;
        out = grid ? grid->GetGridSystemName() : CZulString();
        return out;
    }
    }
}

// --------------------------------------------------------- value texts

CZulString& FormatFirstValue(CZulString& out, const CUserCoords& coords, int order) {
    return HorizontalValue(out, coords, 0, order);
}

CZulString& FormatSecondValue(CZulString& out, const CUserCoords& coords, int order) {
    return HorizontalValue(out, coords, 1, order);
}

CZulString& FormatThirdValue(CZulString& out, const CUserCoords& coords) {
    const CCs* cs = coords.getCs();
    if (!cs || !coords.Has3rdCoord()) return out = kMissing;
    const int kind = cs->IsCartesian() ? zul_units::QkCoordinate : zul_units::QkHeight;
    return zul_units::FormatDistance(out, coords[2], kind, false);
}

// ---------------------------------------------- latitude and longitude

void SplitHemispheres(const CUserCoords& coords, CUserCoords& out, CZulString& latLetter, CZulString& lonLetter) {
    static const CZulString letters[4] = {Translate(L"N"), Translate(L"S"), Translate(L"E"), Translate(L"W")};
    out = coords;
    latLetter = letters[0];
    if (out[0] < 0.0) {
        out[0] = -out[0];
        latLetter = letters[1];
    }
    lonLetter = letters[2];
    if (out[1] > 180.0) {
        out[1] = 360.0 - out[1];
        lonLetter = letters[3];
    } else if (out[1] == 0.0) {
        out[1] = 0.0; // no "-0"
    } else if (out[1] < 0.0) {
        out[1] = -out[1];
        lonLetter = letters[3];
    }
}

namespace {
CZulString& HemisphereText(CZulString& out, const CUserCoords& coords, int axis) {
    CUserCoords split;
    CZulString lat, lon;
    SplitHemispheres(coords, split, lat, lon);
    FormatLatLon(out, split[axis], axis + 1);
    out += L" ";
    out += axis == 0 ? lat : lon;
    return out;
}
} // namespace

CZulString& FormatLatitudeText(CZulString& out, const CUserCoords& coords) { return HemisphereText(out, coords, 0); }
CZulString& FormatLongitudeText(CZulString& out, const CUserCoords& coords) { return HemisphereText(out, coords, 1); }

bool SplitDegrees(double degrees, int& wholeDegrees, int& minutes, double& seconds) {
    double value = std::fmod(degrees, 360.0);
    wholeDegrees = static_cast<int>(std::floor(value));
    const double restMinutes = (value - wholeDegrees) * 60.0;
    minutes = static_cast<int>(std::floor(restMinutes));
    seconds = (restMinutes - minutes) * 60.0;
    bool carried = false;
    if (std::fabs(seconds - 60.0) < 1e-6) {
        seconds = 0.0;
        ++minutes;
        carried = true;
    }
    if (minutes == 60) {
        minutes = 0;
        ++wholeDegrees;
    }
    if (wholeDegrees > 359) wholeDegrees -= 360;
    return carried;
}

void FillDmsRecord(TDmsRecord& record, const CUserCoords& coords) {
    CUserCoords split;
    SplitHemispheres(coords, split, record.latHemisphere, record.lonHemisphere);
    SplitDegrees(split[0], record.latDegrees, record.latMinutes, record.latSeconds);
    SplitDegrees(split[1], record.lonDegrees, record.lonMinutes, record.lonSeconds);
    record.height = split[2];
}

// -------------------------------------------- WGS84 in the current system

namespace {
// The WGS84 value converted into the job's current system; false when it does not convert.
bool InCurrentSystem(const CUserCoords& wgs84, CUserCoords& out) {
    CDezDbxDatasets* datasets = Datasets();
    const CCs* current = datasets ? datasets->getCurrentCs() : nullptr;
    const CUserCoords from(wgs84.coords(), zul::csx::GetDefaultCs());
    return current && from.convertTo(out, *current, 1);
}

CZulString& CurrentHorizontal(CZulString& out, const CUserCoords& wgs84, int position) {
    CUserCoords converted;
    if (!InCurrentSystem(wgs84, converted)) return HemisphereText(out, wgs84, position);
    if (converted.getCs()->IsGeographic()) return HemisphereText(out, converted, position);
    const int order = Settings().display.coordinateOrder;
    return zul_units::FormatDistance(out, ShownValue(converted, position, order), zul_units::QkCoordinate, false);
}

void HeightLines(const CUserCoords& wgs84, ICoordinateLineSink& sink) {
    CUserCoords converted;
    CZulString caption, value;
    const bool ok = InCurrentSystem(wgs84, converted);
    GetThirdAxisCaption(caption, ok ? *converted.getCs() : *zul::csx::GetDefaultCs(), true);
    sink.addCaption(caption);
    sink.addValue(FormatCurrentHeight(value, wgs84));
}
} // namespace

CZulString& FormatCurrentFirstValue(CZulString& out, const CUserCoords& wgs84) {
    return CurrentHorizontal(out, wgs84, 0);
}

CZulString& FormatCurrentSecondValue(CZulString& out, const CUserCoords& wgs84) {
    return CurrentHorizontal(out, wgs84, 1);
}

CZulString& FormatCurrentHeight(CZulString& out, const CUserCoords& wgs84) {
    CUserCoords converted;
    if (InCurrentSystem(wgs84, converted)) return zul_units::FormatHeight(out, converted[2], false);
    return zul_units::FormatDistance(out, wgs84[2], zul_units::QkHeight, false);
}

void FillCoordinateLines(const CUserCoords& wgs84, ICoordinateLineSink& sink) {
    CUserCoords converted;
    const CCs& shown = InCurrentSystem(wgs84, converted) ? *converted.getCs() : *zul::csx::GetDefaultCs();
    const int order = Settings().display.coordinateOrder;
    CZulString caption, value;
    sink.addCaption(GetFirstAxisCaption(caption, shown, order, false));
    sink.addValue(FormatCurrentFirstValue(value, wgs84));
    sink.addCaption(GetSecondAxisCaption(caption, shown, order, false));
    sink.addValue(FormatCurrentSecondValue(value, wgs84));
    HeightLines(wgs84, sink);
}

void FillLineOffsetLines(const CUserCoords& wgs84, double line, double offset, ICoordinateLineSink& sink) {
    CZulString value;
    sink.addCaption(Translate(L"Ln"));
    sink.addValue(zul_units::FormatDistance(value, line, zul_units::QkDistance, false));
    sink.addCaption(Translate(L"Off"));
    sink.addValue(zul_units::FormatDistance(value, offset, zul_units::QkDistance, false));
    HeightLines(wgs84, sink);
}

// ------------------------------------------------------ point display

void FormatCoordinateTexts(const CUserCoords& coords, CZulString& first, CZulString& second, CZulString& third,
                           int order, CZulString* firstCaption, CZulString* secondCaption, CZulString* thirdCaption) {
    for (CZulString* caption : {firstCaption, secondCaption, thirdCaption})
        if (caption) caption->Empty();
    const CCs* cs = coords.getCs();
    if (coords.flags() == 0 || !cs) return;
    if (coords.HasHorzCoords()) {
        const int kind = cs->GetType();
        if (kind == zul::csx::CS_GEOGRAPHIC) {
            FormatLatLon(first, ZeroBelow(coords[0], 1e-8), 1);
            FormatLatLon(second, ZeroBelow(coords[1], 1e-8), 2);
        } else if (kind == zul::csx::CS_CARTESIAN || IsPlane(kind)) {
            zul_units::FormatDistance(first, ZeroBelow(ShownValue(coords, 0, order), 1e-8), zul_units::QkCoordinate,
                                      false);
            zul_units::FormatDistance(second, ZeroBelow(ShownValue(coords, 1, order), 1e-8),
                                      zul_units::QkCoordinate, false);
        } else {
            zul_AssertFailed(kTexts, __LINE__, L"unknown system kind");
        }
    }
    if (coords.Has3rdCoord())
        zul_units::FormatDistance(third, ZeroBelow(coords[2], 1e-5),
                                  cs->IsCartesian() ? zul_units::QkCoordinate : zul_units::QkHeight, false);
    if (firstCaption) GetFirstAxisCaption(*firstCaption, *cs, order, false);
    if (secondCaption) GetSecondAxisCaption(*secondCaption, *cs, order, false);
    if (thirdCaption) GetThirdAxisCaption(*thirdCaption, *cs, true);
}

void FormatPointInCurrentSystem(const CUserCoords& coords, CZulString& systemName, CZulString& first,
                                CZulString& second, CZulString& third, int order, CZulString* firstCaption,
                                CZulString* secondCaption, CZulString* thirdCaption, bool labels,
                                CUserCoords* shown) {
    CDezDbxDatasets* datasets = Datasets();
    const CCs* current = datasets ? datasets->getCurrentCs() : nullptr;
    CUserCoords converted;
    const bool ok = current && coords.convertTo(converted, *current, 1);
    const CUserCoords& view = ok ? converted : coords;
    FormatCoordinateTexts(view, first, second, third, order, firstCaption, secondCaption, thirdCaption);
    if (!ok && labels && view.getCs()) {
        CZulString* values[] = {&first, &second, &third};
        for (int axis = 0; axis < 3; ++axis) {
            CZulString label;
            *values[axis] = GetOrderedShortAxisLabel(label, axis, *view.getCs(), order) + *values[axis];
        }
    }
    if (view.getCs()) GetSystemName(systemName, *view.getCs());
    if (shown) *shown = view;
}

void FormatPointWithSystem(const CUserCoords& coords, CZulString* firstCaption, CZulString* secondCaption,
                           CZulString* thirdCaption, CZulString& systemName, int order, CZulString& first,
                           CZulString& second, CZulString& third, CUserCoords* shown) {
    FormatPointInCurrentSystem(coords, systemName, first, second, third, order, firstCaption, secondCaption,
                               thirdCaption, true, shown);
}

} // namespace zul_display

bool FormatCursorPoint(const CDbx_PointSf_rwdc& point, CZulString* firstCaption, CZulString* secondCaption,
                       CZulString* thirdCaption, CZulString& systemName, int order, CZulString& first,
                       CZulString& second, CZulString& third, zul::csx::CUserCoords* shown) {
    zul::csx::CUserCoords coords;
    if (!point.GetCoords(coords)) return false;
    zul_display::FormatPointWithSystem(coords, firstCaption, secondCaption, thirdCaption, systemName, order, first,
                                       second, third, shown);
    return true;
}
