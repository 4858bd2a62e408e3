// Conversions between the job's systems and the two-point computations over them.
#include <cmath>

#include "baseutil/zul_trace.h"
#include "jobstore/core/JobDatasets.h"
#include "jobstore/observations/PolarGeometry.h"
#include "mathlib/zul_mathangles.h"

using zul::csx::CCs;
using zul_text::CZulString;

namespace {
const char* const kSource = "DezDbx_Datasets";
// Conversions into or out of the current dataset tell the library so.
constexpr int kPlain = 0;
constexpr int kCurrent = 1;

bool Convert(TCoords& out, const CCs* from, const CCs* to, const TCoords& in, int flag) {
    if (!from || !to) return false;
    TCoords converted; // all three asked for
    if (!from->Convert(converted, *to, in, flag)) return false;
    out = converted;
    return true;
}

bool ConvertValue(CPointCoords& out, const CCs* from, const CCs* to, const TCoords& in, int flag) {
    TCoords converted;
    if (!Convert(converted, from, to, in, flag)) return false;
    out.set(converted, to);
    return true;
}

bool Complete(const CPointCoords& c) { return zul::csx::CoordKindHas3D(c.flags()); }

const CCs* ListedById(CDezDbxDatasets& list, int id) {
    if (list.FindIndexById(id) < 0) {
        CZulString what;
        what.Format(L"dataset %d is not listed", id);
        zul_AssertFailed(kSource, __LINE__, what.c_str());
        return nullptr;
    }
    return list.getCsById(id);
}
} // namespace

bool CDezDbxDatasets::convertToProjectedOrWgs84(TCoords& out, const TCoords& in, const CCs& from) {
    return Convert(out, &from, getProjectedOrWgs84Cs(), in, kPlain);
}
bool CDezDbxDatasets::convertToProjectedOrWgs84Value(CPointCoords& out, const TCoords& in, const CCs& from) {
    return ConvertValue(out, &from, getProjectedOrWgs84Cs(), in, kPlain);
}
bool CDezDbxDatasets::convertValueToProjectedOrWgs84(CPointCoords& out, const CPointCoords& in) {
    return ConvertValue(out, in.getCs(), getProjectedOrWgs84Cs(), in.coords(), kPlain);
}
bool CDezDbxDatasets::convertValueToProjectedOrWgs84Coords(TCoords& out, const CPointCoords& in) {
    return Convert(out, in.getCs(), getProjectedOrWgs84Cs(), in.coords(), kPlain);
}
bool CDezDbxDatasets::convertValueToDefault(TCoords& out, const CPointCoords& in) {
    return Convert(out, in.getCs(), zul::csx::GetDefaultCs(), in.coords(), kPlain);
}
bool CDezDbxDatasets::convertValueToDefaultValue(CPointCoords& out, const CPointCoords& in) {
    return ConvertValue(out, in.getCs(), zul::csx::GetDefaultCs(), in.coords(), kPlain);
}
bool CDezDbxDatasets::convertValueToCurrent(TCoords& out, const CPointCoords& in) {
    return Convert(out, in.getCs(), getCurrentCs(), in.coords(), kCurrent);
}
bool CDezDbxDatasets::convertValueToCurrentValue(CPointCoords& out, const CPointCoords& in) {
    return ConvertValue(out, in.getCs(), getCurrentCs(), in.coords(), kCurrent);
}
bool CDezDbxDatasets::convertFromIdToProjectedOrWgs84(TCoords& out, const TCoords& in, int id) {
    const CCs* from = ListedById(*this, id);
    return from && Convert(out, from, getProjectedOrWgs84Cs(), in, kPlain);
}
bool CDezDbxDatasets::convertFromIdToProjectedOrWgs84Value(CPointCoords& out, const TCoords& in, int id) {
    const CCs* from = ListedById(*this, id);
    return from && ConvertValue(out, from, getProjectedOrWgs84Cs(), in, kPlain);
}
bool CDezDbxDatasets::convertFromProjectedOrWgs84ToId(TCoords& out, const TCoords& in, int id) {
    const CCs* to = ListedById(*this, id);
    return to && Convert(out, getProjectedOrWgs84Cs(), to, in, kPlain);
}
bool CDezDbxDatasets::convertFromIdToDefault(TCoords& out, const TCoords& in, int id) {
    const CCs* from = ListedById(*this, id);
    return from && Convert(out, from, zul::csx::GetDefaultCs(), in, kPlain);
}
bool CDezDbxDatasets::convertFromIdToDefaultValue(CPointCoords& out, const TCoords& in, int id) {
    const CCs* from = ListedById(*this, id);
    return from && ConvertValue(out, from, zul::csx::GetDefaultCs(), in, kPlain);
}
bool CDezDbxDatasets::convertFromDefaultToId(TCoords& out, const TCoords& in, int id) {
    const CCs* to = ListedById(*this, id);
    return to && Convert(out, zul::csx::GetDefaultCs(), to, in, kPlain);
}
bool CDezDbxDatasets::convertFromIdToCurrent(TCoords& out, const TCoords& in, int id) {
    const CCs* from = ListedById(*this, id);
    return from && Convert(out, from, getCurrentCs(), in, kCurrent);
}
bool CDezDbxDatasets::convertToCurrent(CPointCoords& out, const TCoords& in, int id) {
    const CCs* from = ListedById(*this, id);
    return from && ConvertValue(out, from, getCurrentCs(), in, kCurrent);
}
bool CDezDbxDatasets::convertFromCurrentToId(TCoords& out, const TCoords& in, int id) {
    const CCs* to = ListedById(*this, id);
    return to && Convert(out, getCurrentCs(), to, in, kCurrent);
}

bool CDezDbxDatasets::convertPairToWorkingSystem(const CCs*& system, TCoords& a, TCoords& b, const CPointCoords& inA,
                                                 const CPointCoords& inB) {
    for (const CCs* candidate : {static_cast<const CCs*>(getWorkingSystem()), zul::csx::GetDefaultCs()}) {
        TCoords ca, cb;
        if (Convert(ca, inA.getCsOrNull(), candidate, inA.coords(), kPlain) &&
            Convert(cb, inB.getCsOrNull(), candidate, inB.coords(), kPlain)) {
            a = ca;
            b = cb;
            system = candidate;
            return true;
        }
    }
    return false;
}

bool CDezDbxDatasets::convertPairToWorkingSystemValues(CPointCoords& a, CPointCoords& b, const CPointCoords& inA,
                                                       const CPointCoords& inB) {
    const CCs* system = nullptr;
    TCoords ca, cb;
    if (!convertPairToWorkingSystem(system, ca, cb, inA, inB)) return false;
    a.set(ca, system);
    b.set(cb, system);
    return true;
}

bool CDezDbxDatasets::pointsCoincide(const CPointCoords& a, const CPointCoords& b) {
    const CCs* cs = a.getCs();
    CPointCoords inA;
    if (!cs || !b.convertTo(inA, *cs)) return false;
    const double tolerance = cs->IsGeographic() ? 2.6e-9 : 0.0001;
    for (uint32_t axis : {TCoords::HasFirst, TCoords::HasSecond}) {
        if (a.coords().has(axis) != inA.coords().has(axis)) return false;
        const int i = axis == TCoords::HasFirst ? 0 : 1;
        if (a.coords().has(axis) && !(std::fabs(a[i] - inA[i]) <= tolerance)) return false;
    }
    return true;
}

bool CDezDbxDatasets::pointFromLineObservation(CPointCoords& out, const CPointCoords& start, const CPointCoords& end,
                                               const TPolarObservation& observation) {
    CPointCoords a, b;
    if (!convertPairToWorkingSystemValues(a, b, start, end)) return false;
    if (!Complete(a) || !b.HasHorzCoords() || pointsCoincide(a, b)) {
        zul_AssertFailed(kSource, __LINE__, L"line needs a complete start and a different end");
        return false;
    }
    TPolarObservation relation;
    relation.SetHorizontal(0.0, 0.0, 0.0);
    if (!PolarRelationFrom(relation, a, b)) return false;
    return pointFromObservation(out, a, relation, observation);
}

bool CDezDbxDatasets::pointFromObservation(CPointCoords& out, const CPointCoords& base,
                                           const TPolarObservation& lineRelation,
                                           const TPolarObservation& observation) {
    if (!Complete(base)) zul_AssertFailed(kSource, __LINE__, L"base without all three coordinates");
    const CCs* ground = getGroundCs();
    if (Complete(base) && ground) {
        // Only that the library can give the scale there counts; the factor itself is not used.
        CPointCoords onGround;
        double factor = 1.0;
        if (!base.convertTo(onGround, *ground) || !zul::csx::GetScaleFactor(factor, *ground, onGround.coords())) {
            zul_AssertFailed(kSource, __LINE__, L"no scale factor at the base");
            return false;
        }
    }
    CPointCoords point;
    if (!PointFromObservation(point, base, lineRelation, observation)) {
        zul_AssertFailed(kSource, __LINE__, L"point from an observation");
        return false;
    }
    out = point;
    return true;
}

bool CDezDbxDatasets::lineObservationOfPoint(TPolarObservation& out, const CPointCoords& start,
                                             const CPointCoords& end, const zul::csx::CUserCoords& target) {
    CPointCoords a, b, t;
    if (!convertPairToWorkingSystemValues(a, b, start, end) || !target.convertTo(t, *a.getCs())) return false;
    if (!Complete(a) || !b.HasHorzCoords() || !t.HasHorzCoords() || pointsCoincide(a, b)) {
        zul_AssertFailed(kSource, __LINE__, L"line needs a complete start and a different end");
        return false;
    }
    TPolarObservation relation;
    if (!PolarRelationFrom(relation, a, b)) return false;
    return observationOfPoint(out, a, relation, t);
}

bool CDezDbxDatasets::observationOfPoint(TPolarObservation& out, const CPointCoords& base,
                                         const TPolarObservation& lineRelation, const CPointCoords& target) {
    const CCs* cs = base.getCs();
    TPolarObservation observation;
    if (!cs || !PolarRelationIn(observation, base, target, *cs)) return false;
    TPolarObservation line = lineRelation;
    // Measured from the line: the line's direction is taken off.
    TurnObservation(observation, -line.GetDirection().Degrees());
    out = observation;
    return true;
}

// ---- UTM systems of the list ----
namespace Jox {

void CCsx::utmZoneOf(double latitude, double longitude, int& zone, bool& north) {
    north = latitude >= 0.0;
    double lon = math_normalise_angle(longitude);
    if (lon >= 180.0) lon -= 360.0;
    zone = 1 + static_cast<int>(std::floor((lon + 180.0) / 6.0));
    if (zone > 60) zone = 60;
}

zul::csx::CCs* CCsx::findOrAddUtmSystem(double latitude, double longitude, const CZulString& datum, bool useGeoid) {
    int zone = 0;
    bool north = true;
    utmZoneOf(latitude, longitude, zone, north);
    return findOrAddUtmZoneSystem(zone, north, datum, useGeoid);
}

zul::csx::CCs* CCsx::findOrAddUtmZoneSystem(int zone, bool north, const CZulString& datum, bool useGeoid) {
    CZulString projection;
    if (!zul::csx::GetUtmProjectionName(projection, zone, north)) return nullptr;
    return makeSystem(zul::csx::CS_GRID, datum, projection, useGeoid);
}

zul::csx::CCs* CCsx::findOrAddUtmZoneSystemOnDefault(int zone, bool north, bool useGeoid) {
    return findOrAddUtmZoneSystem(zone, north, zul::csx::GetDefaultCsName(), useGeoid);
}

} // namespace Jox
