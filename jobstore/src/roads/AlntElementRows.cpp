#include "jobstore/roads/AlntElementRows.h"

#include <cmath>

#include "baseutil/zul_trace.h"
#include "jobstore/core/DbObject.h"

namespace zul_roads {
namespace {
constexpr const char* kSource = "DezDbIRoads";
constexpr double kZero = 1e-12;
// Two radii closer than this are one arc.
constexpr double kSameRadius = 0.001;

bool IsZero(double value) { return IsWithinTolerance(value, kZero); }

// Representation types of vertical element rows by range.
constexpr int kVeGradeFirst = 0, kVeGradeLast = 4095;
constexpr int kVeCurveFirst = 4096, kVeCurveLast = 8191;
constexpr int kVeArcFirst = 8192, kVeArcLast = 16383;

bool InRange(int value, int first, int last) { return value >= first && value <= last; }

DbCommonTypes::CFieldValues& Sized(DbCommonTypes::CFieldValues& row, ERoadTable table) {
    const int count = static_cast<int>(RoadTableDef(table).columns.size());
    if (row.count() != count) row.resize(count);
    return row;
}

// The plan element a horizontal row's curvatures describe.
std::unique_ptr<CMathAlignElement> HElementOf(int id, double length, double k0, double k1) {
    if (IsZero(k0) && IsZero(k1)) {
        auto segment = std::make_unique<CDbAlntHeSegment>(id);
        segment->SetLength(length);
        return segment;
    }
    if (!IsZero(k0) && !IsZero(k1) && absLess(1.0 / k0 - 1.0 / k1, kSameRadius)) {
        auto arc = std::make_unique<CDbAlntHeArc>(id);
        const double radius = 1.0 / k0;
        arc->Set(length, radius, k0 > 0.0);
        return arc;
    }
    auto spiral = std::make_unique<CDbAlntHeSpiral>(id);
    if (IsZero(k0) || IsZero(k1)) {
        const double r = IsZero(k0) ? 1.0 / k1 : 1.0 / k0;
        spiral->SetArc(length, r, r >= 0.0, IsZero(k0));
    } else {
        // Signed, so that a spiral whose curvature changes sign is read as it was stored
        // rather than folded to one side (and written back so).
        spiral->SetSignedRadii(length, 1.0 / k0, 1.0 / k1);
    }
    return spiral;
}
} // namespace

bool absLess(double a, double b) { return (a > 0.0 ? a : -a) < (b > 0.0 ? b : -b); }

TElementRow<CMathAlignElement> ReadHElementRow(const DbCommonTypes::CFieldValues& row) {
    TElementRow<CMathAlignElement> out;
    int id = 0, type = 0;
    bool isAzimuth = false;
    double azimuth = 0.0, length = 0.0, k0 = 0.0, k1 = 0.0;
    if (!ReadRoadInt(row, HElm::keyAlntHe, id) || !ReadRoadInt(row, HElm::fkeyHal, out.parentId) ||
        !ReadRoadDouble(row, HElm::OrderingNumber, out.ordering) ||
        !ReadRoadInt(row, HElm::RepresentationType, type) || !ReadRoadDouble(row, HElm::TurnAngleOrAzimut, azimuth) ||
        !ReadRoadBool(row, HElm::TurnAngleIsAzimut, isAzimuth) || !ReadRoadDouble(row, HElm::HLength, length) ||
        !ReadRoadDouble(row, HElm::StartCurvature, k0) || !ReadRoadDouble(row, HElm::EndCurvature, k1)) {
        zul_AssertFailed(kSource, __LINE__, L"horizontal element row cannot be read");
        return out;
    }
    out.element = HElementOf(id, length, k0, k1);
    if (isAzimuth) out.element->SetAzimuth(azimuth * kRadiansToDegrees);
    out.element->SetRepresentationType(type);
    return out;
}

TElementRow<CMathAlignElement> ReadHElementIpRow(const DbCommonTypes::CFieldValues& row,
                                                 const PointPositionFn& pointPosition) {
    TElementRow<CMathAlignElement> out;
    int id = 0, dataset = 0, pointId = 0, type = 0;
    double x = 0.0, y = 0.0, spiralIn = 0.0, radius = 0.0, spiralOut = 0.0;
    if (!ReadRoadInt(row, HElmIp::keyAlntIp, id) || !ReadRoadInt(row, HElmIp::fkeyHal, out.parentId) ||
        !ReadRoadDouble(row, HElmIp::OrderingNumber, out.ordering) || !ReadRoadDouble(row, HElmIp::IpPosCrd1, x) ||
        !ReadRoadDouble(row, HElmIp::IpPosCrd2, y) || !ReadRoadInt(row, HElmIp::fkeyCrdDataset, dataset) ||
        !ReadRoadDouble(row, HElmIp::SpiralL1, spiralIn) || !ReadRoadDouble(row, HElmIp::Radius, radius) ||
        !ReadRoadDouble(row, HElmIp::SpiralL2, spiralOut) || !ReadRoadInt(row, HElmIp::fkeySoPoint, pointId, true) ||
        !ReadRoadInt(row, HElmIp::RepresentationType, type)) {
        zul_AssertFailed(kSource, __LINE__, L"intersection point row cannot be read");
        return out;
    }
    if (pointId != 0) {
        double px = 0.0, py = 0.0;
        if (!pointPosition) {
            ZUL_SUBSYSTEM_MISSING("points", kSource);
        } else if (pointPosition(pointId, px, py)) {
            x = px;
            y = py;
        }
    }
    auto ip = std::make_unique<CDbAlntHeIp>(id);
    if (!ip->SetIpValues(x, y, spiralIn, radius, spiralOut))
        zul_AssertFailed(kSource, __LINE__, L"intersection point values refused");
    ip->setPointId(pointId);
    ip->SetRepresentationType(type);
    out.element = std::move(ip);
    return out;
}

TElementRow<CMathValElement> ReadVElementRow(const DbCommonTypes::CFieldValues& row) {
    TElementRow<CMathValElement> out;
    int type = 0, id = 0;
    double g1 = 0.0, g2 = 0.0, length = 0.0, radius = 0.0;
    if (!ReadRoadInt(row, VElm::RepresentationType, type) || !ReadRoadDouble(row, VElm::StartGrade, g1) ||
        !ReadRoadDouble(row, VElm::OrderingNumber, out.ordering) || !ReadRoadDouble(row, VElm::HLength, length) ||
        !ReadRoadDouble(row, VElm::ArcRadius, radius) || !ReadRoadDouble(row, VElm::FinalGrade, g2) ||
        !ReadRoadInt(row, VElm::keyAlntVe, id) || !ReadRoadInt(row, VElm::fkeyVal, out.parentId)) {
        zul_AssertFailed(kSource, __LINE__, L"vertical element row cannot be read");
        return out;
    }
    if (InRange(type, kVeArcFirst, kVeArcLast)) {
        auto arc = std::make_unique<CDbAlntVeArc>(id);
        if (!arc->Set(g1, g2, radius)) zul_AssertFailed(kSource, __LINE__, L"vertical arc values refused");
        out.element = std::move(arc);
        return out;
    }
    auto element = std::make_unique<CDbVerticalElement>(id);
    if (g1 - g2 == 0.0) {
        element->SetGradeLine(length, g1);
        if (!InRange(type, kVeGradeFirst, kVeGradeLast)) zul_AssertFailed(kSource, __LINE__, L"grade line type");
    } else {
        element->SetCurve(length, g1, g2);
        if (!InRange(type, kVeCurveFirst, kVeCurveLast)) zul_AssertFailed(kSource, __LINE__, L"vertical curve type");
    }
    out.element = std::move(element);
    return out;
}

TElementRow<CMathValElement> ReadVElementLsRow(const DbCommonTypes::CFieldValues& row) {
    TElementRow<CMathValElement> out;
    int id = 0, lsType = 0;
    double height = 0.0, length = 0.0, radius = 0.0, station = 0.0;
    if (!ReadRoadInt(row, VElmLs::keyAlntVeLs, id) || !ReadRoadDouble(row, VElmLs::Height, height) ||
        !ReadRoadDouble(row, VElmLs::HLength, length) || !ReadRoadDouble(row, VElmLs::ArcRadius, radius) ||
        !ReadRoadDouble(row, VElmLs::Stationing, station) || !ReadRoadInt(row, VElmLs::fkeyVal, out.parentId) ||
        !ReadRoadDouble(row, VElmLs::OrderingNumber, out.ordering) || !ReadRoadInt(row, VElmLs::LsType, lsType)) {
        zul_AssertFailed(kSource, __LINE__, L"long-section row cannot be read");
        return out;
    }
    if (lsType != 0) {
        auto arc = std::make_unique<CDbAlntVeLsWithArc>(id);
        if (!arc->Set(station, height, radius)) zul_AssertFailed(kSource, __LINE__, L"long-section arc refused");
        out.element = std::move(arc);
        return out;
    }
    LsPoint point;
    point.init(station, height, length);
    auto element = std::make_unique<CDbVerticalLSElement>(id);
    if (!element->Set(point)) zul_AssertFailed(kSource, __LINE__, L"long-section point refused");
    out.element = std::move(element);
    return out;
}

bool WriteHElementRow(const CMathAlignElement& element, int fkeyHal, double ordering,
                      DbCommonTypes::CFieldValues& row) {
    double k0 = 0.0, k1 = 0.0;
    switch (element.GetKind()) {
    case MATH_HE_SEGMENT: break;
    case MATH_HE_ARC: {
        const double radius = static_cast<const CMathAlntHeArc&>(element).GetRadius();
        k0 = k1 = (radius == 0.0 || std::isnan(radius)) ? 0.0 : 1.0 / radius;
        break;
    }
    case MATH_HE_SPIRAL: {
        const auto& spiral = static_cast<const CMathAlntHeSpiral&>(element);
        const double r0 = spiral.GetStartRadius(), r1 = spiral.GetEndRadius();
        // NaN marks an end on a straight.
        if (r0 == 0.0 || r1 == 0.0) zul_AssertFailed(kSource, __LINE__, L"spiral with a zero radius");
        k0 = std::isnan(r0) ? 0.0 : 1.0 / r0;
        k1 = std::isnan(r1) ? 0.0 : 1.0 / r1;
        break;
    }
    default: zul_AssertFailed(kSource, __LINE__, L"not a horizontal element row"); return false;
    }
    const double length = element.GetLength();
    if (!std::isfinite(length)) {
        zul_AssertFailed(kSource, __LINE__, L"element without a length");
        return false;
    }
    Sized(row, kTblLineAlntHElms);
    const bool hasAzimuth = element.HasAzimuth();
    row[HElm::fkeyHal].setInt(fkeyHal);
    row[HElm::OrderingNumber].setDouble(ordering);
    row[HElm::RepresentationType].setInt(element.GetRepresentationType());
    row[HElm::HLength].setDouble(length);
    row[HElm::TurnAngleIsAzimut].setBool(hasAzimuth);
    row[HElm::TurnAngleOrAzimut].setDouble(hasAzimuth ? element.GetStartDirection().Radians() : 0.0);
    row[HElm::StartCurvature].setDouble(k0);
    row[HElm::EndCurvature].setDouble(k1);
    return true;
}

bool WriteHElementIpRow(const CMathAlntHeIp& element, int fkeyHal, double ordering, int datasetId,
                        DbCommonTypes::CFieldValues& row) {
    double x, y, spiralIn, radius, spiralOut;
    element.GetIpValues(x, y, spiralIn, radius, spiralOut);
    Sized(row, kTblLineAlntHElmIps);
    row[HElmIp::fkeyHal].setInt(fkeyHal);
    row[HElmIp::OrderingNumber].setDouble(ordering);
    row[HElmIp::IpPosCrd1].setDouble(x);
    row[HElmIp::IpPosCrd2].setDouble(y);
    row[HElmIp::fkeyCrdDataset].setInt(datasetId);
    row[HElmIp::SpiralL1].setDouble(spiralIn);
    row[HElmIp::Radius].setDouble(radius);
    row[HElmIp::SpiralL2].setDouble(spiralOut);
    row[HElmIp::RepresentationType].setInt(element.GetRepresentationType());
    SetRoadIdOrNull(row[HElmIp::fkeySoPoint], element.GetPointId());
    return true;
}

bool WriteVElementRow(const CMathValElement& element, int fkeyVal, double ordering, DbCommonTypes::CFieldValues& row) {
    int type = 0;
    switch (element.GetKind()) {
    case MATH_VE_GRADE: type = kVeGradeFirst; break;
    case MATH_VE_CURVE: type = kVeCurveFirst; break;
    case MATH_VE_ARC: type = kVeArcFirst; break;
    default: zul_AssertFailed(kSource, __LINE__, L"not a vertical element row"); return false;
    }
    const auto& vertical = static_cast<const CMathVerticalElement&>(element);
    const bool arc = element.GetKind() == MATH_VE_ARC;
    Sized(row, kTblLineAlntVElms);
    row[VElm::fkeyVal].setInt(fkeyVal);
    row[VElm::OrderingNumber].setDouble(ordering);
    row[VElm::StartGrade].setDouble(vertical.GetStartGrade());
    row[VElm::HLength].setDouble(arc ? 0.0 : vertical.GetLength());
    row[VElm::ArcRadius].setDouble(arc ? static_cast<const CMathAlntVeArc&>(element).GetRadius() : 0.0);
    row[VElm::FinalGrade].setDouble(vertical.GetFinalGrade());
    row[VElm::RepresentationType].setInt(type);
    return true;
}

bool WriteVElementLsRow(const CMathValElement& element, int fkeyVal, double ordering,
                        DbCommonTypes::CFieldValues& row) {
    const int kind = element.GetKind();
    if (kind != MATH_VE_LS_CURVE && kind != MATH_VE_LS_ARC) {
        zul_AssertFailed(kSource, __LINE__, L"not a long-section row");
        return false;
    }
    LsPoint point;
    static_cast<const CMathVerticalLSElement&>(element).GetPoint(point);
    Sized(row, kTblLineAlntVElmLSs);
    row[VElmLs::fkeyVal].setInt(fkeyVal);
    row[VElmLs::Stationing].setDouble(point.station);
    if (kind == MATH_VE_LS_CURVE) {
        if (point.hasRadius() && !IsZero(point.length))
            zul_AssertFailed(kSource, __LINE__, L"curve by length with a radius");
        row[VElmLs::HLength].setDouble(point.length);
        row[VElmLs::ArcRadius].setDouble(0.0);
        row[VElmLs::LsType].setInt(0);
    } else {
        if (!point.hasRadius() && !IsZero(point.length))
            zul_AssertFailed(kSource, __LINE__, L"arc without a radius");
        row[VElmLs::HLength].setDouble(0.0);
        row[VElmLs::ArcRadius].setDouble(std::fabs(point.radius));
        row[VElmLs::LsType].setInt(1);
    }
    row[VElmLs::Height].setDouble(point.height);
    row[VElmLs::OrderingNumber].setDouble(ordering);
    return true;
}

} // namespace zul_roads
