// Element rows: which element a stored row becomes, and what an element stores.
#include <gtest/gtest.h>

#include <cmath>

#include "baseutil/zul_trace.h"
#include "jobstore/roads/AlntElementRows.h"

using namespace zul_roads;
using DbCommonTypes::CFieldValues;

namespace {

CFieldValues HRow(double k0, double k1, double azimuth = 0.0, bool isAzimuth = false, double length = 50.0) {
    CFieldValues row(9);
    row[HElm::keyAlntHe].setInt(31);
    row[HElm::fkeyHal].setInt(4);
    row[HElm::OrderingNumber].setDouble(2.5);
    row[HElm::TurnAngleOrAzimut].setDouble(azimuth);
    row[HElm::TurnAngleIsAzimut].setBool(isAzimuth);
    row[HElm::HLength].setDouble(length);
    row[HElm::StartCurvature].setDouble(k0);
    row[HElm::EndCurvature].setDouble(k1);
    row[HElm::RepresentationType].setInt(7);
    return row;
}

CFieldValues VRow(int type, double g1, double g2, double length, double radius) {
    CFieldValues row(8);
    row[VElm::keyAlntVe].setInt(8);
    row[VElm::fkeyVal].setInt(3);
    row[VElm::OrderingNumber].setDouble(1.0);
    row[VElm::HLength].setDouble(length);
    row[VElm::StartGrade].setDouble(g1);
    row[VElm::FinalGrade].setDouble(g2);
    row[VElm::RepresentationType].setInt(type);
    row[VElm::ArcRadius].setDouble(radius);
    return row;
}

CFieldValues LsRow(double station, double height, double length, double radius, int lsType) {
    CFieldValues row(8);
    row[VElmLs::keyAlntVeLs].setInt(5);
    row[VElmLs::fkeyVal].setInt(3);
    row[VElmLs::OrderingNumber].setDouble(4.0);
    row[VElmLs::Stationing].setDouble(station);
    row[VElmLs::HLength].setDouble(length);
    row[VElmLs::Height].setDouble(height);
    row[VElmLs::ArcRadius].setDouble(radius);
    row[VElmLs::LsType].setInt(lsType);
    return row;
}

double Nan() { return std::nan(""); }

} // namespace

TEST(RoadElementRows, CurvaturesChooseTheElement) {
    struct TCase {
        double k0, k1;
        MathClassName cls;
        double startRadius, endRadius; // NaN: an end on a straight
        bool clockwise, startStraight;
    };
    const TCase cases[] = {
        {0.0, 0.0, CDbAlntHeSegment::kClassName, Nan(), Nan(), false, false},
        {1e-13, -1e-13, CDbAlntHeSegment::kClassName, Nan(), Nan(), false, false},
        {0.0005, 0.0005, CDbAlntHeArc::kClassName, 2000.0, 2000.0, true, false},
        {-0.0005, -0.0005, CDbAlntHeArc::kClassName, -2000.0, -2000.0, false, false},
        {0.01, 0.0101, CDbAlntHeSpiral::kClassName, 100.0, 1.0 / 0.0101, true, false},
        {0.0, -0.002, CDbAlntHeSpiral::kClassName, Nan(), -500.0, false, true},
        {0.004, 0.0, CDbAlntHeSpiral::kClassName, 250.0, Nan(), true, false},
        {-0.01, -0.02, CDbAlntHeSpiral::kClassName, -100.0, -50.0, false, false},
        // A reverse curve keeps both signs.
        {0.002, -0.004, CDbAlntHeSpiral::kClassName, 500.0, -250.0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.k0 << " / " << c.k1);
        const auto read = ReadHElementRow(HRow(c.k0, c.k1));
        ASSERT_NE(read.element, nullptr);
        EXPECT_EQ(read.element->getClassName(), c.cls);
        EXPECT_EQ(read.parentId, 4);
        EXPECT_EQ(read.ordering, 2.5);
        EXPECT_EQ(read.element->GetRepresentationType(), 7);
        EXPECT_EQ(read.element->GetLength(), 50.0);
        EXPECT_EQ(CDbObject::isKindOf(read.element.get())->getId(), 31);
        EXPECT_EQ(read.element->IsClockwise(), c.clockwise);
        if (auto* arc = CDbAlntHeArc::isKindOf(read.element.get())) {
            EXPECT_DOUBLE_EQ(arc->GetRadius(), c.startRadius);
        }
        if (auto* spiral = CDbAlntHeSpiral::isKindOf(read.element.get())) {
            EXPECT_EQ(std::isnan(spiral->GetStartRadius()), std::isnan(c.startRadius));
            EXPECT_EQ(std::isnan(spiral->GetEndRadius()), std::isnan(c.endRadius));
            if (!std::isnan(c.startRadius)) {
                EXPECT_NEAR(spiral->GetStartRadius(), c.startRadius, 1e-9);
            }
            if (!std::isnan(c.endRadius)) {
                EXPECT_NEAR(spiral->GetEndRadius(), c.endRadius, 1e-9);
            }
            EXPECT_EQ(spiral->IsStartStraight(), c.startStraight);
        }
    }
}

TEST(RoadElementRows, StoredAzimuthIsRadians) {
    const auto given = ReadHElementRow(HRow(0.0, 0.0, 1.0, true));
    ASSERT_NE(given.element, nullptr);
    EXPECT_TRUE(given.element->HasAzimuth());
    EXPECT_EQ(given.element->GetStartDirection().Degrees(), 57.29577951308232);
    const auto ignored = ReadHElementRow(HRow(0.0, 0.0, 1.0, false));
    ASSERT_NE(ignored.element, nullptr);
    EXPECT_FALSE(ignored.element->HasAzimuth());
    EXPECT_EQ(ignored.element->GetStartDirection().Degrees(), 0.0);
}

TEST(RoadElementRows, UnreadableRowsGiveNoElement) {
    zul_trace::CLogCapture log;
    CFieldValues row = HRow(0.0, 0.0);
    row[HElm::HLength].setNull();
    EXPECT_EQ(ReadHElementRow(row).element, nullptr);
    CFieldValues text = HRow(0.0, 0.0);
    text[HElm::StartCurvature].setString(L"curved");
    EXPECT_EQ(ReadHElementRow(text).element, nullptr);
    CFieldValues vertical = VRow(0, 0.01, 0.01, 10.0, 0.0);
    vertical[VElm::fkeyVal].setNull();
    EXPECT_EQ(ReadVElementRow(vertical).element, nullptr);
    EXPECT_EQ(log.Count(L"ASSERTION FAILED: DezDbIRoads"), 3u);
}

TEST(RoadElementRows, VerticalRowsByRepresentationType) {
    struct TCase {
        int type;
        double g1, g2;
        MathClassName cls;
        int kind;
        size_t assertions;
    };
    const TCase cases[] = {
        {0, 0.02, 0.02, CDbVerticalElement::kClassName, MATH_VE_GRADE, 0},
        {4096, 0.02, -0.01, CDbVerticalElement::kClassName, MATH_VE_CURVE, 0},
        {8192, 0.02, 0.02, CDbAlntVeArc::kClassName, MATH_VE_ARC, 0},
        {16383, 0.02, -0.01, CDbAlntVeArc::kClassName, MATH_VE_ARC, 0},
        {16384, 0.02, 0.02, CDbVerticalElement::kClassName, MATH_VE_GRADE, 1},
        {100, 0.02, -0.01, CDbVerticalElement::kClassName, MATH_VE_CURVE, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        zul_trace::CLogCapture log;
        const auto read = ReadVElementRow(VRow(c.type, c.g1, c.g2, 40.0, 3000.0));
        ASSERT_NE(read.element, nullptr);
        EXPECT_EQ(read.element->getClassName(), c.cls);
        EXPECT_EQ(read.element->GetKind(), c.kind);
        EXPECT_EQ(read.parentId, 3);
        EXPECT_EQ(log.Count(L"ASSERTION FAILED: DezDbIRoads"), c.assertions);
    }
}

TEST(RoadElementRows, LongSectionRows) {
    const auto curve = ReadVElementLsRow(LsRow(100.0, 50.0, 40.0, 0.0, 0));
    ASSERT_NE(curve.element, nullptr);
    auto* ls = CDbVerticalLSElement::isKindOf(curve.element.get());
    ASSERT_NE(ls, nullptr);
    LsPoint point;
    ls->GetPoint(point);
    EXPECT_EQ(point.startStation, 80.0);
    EXPECT_EQ(point.radius, 0.0);
    EXPECT_EQ(point.height, 50.0);
    EXPECT_EQ(curve.ordering, 4.0);

    const auto arc = ReadVElementLsRow(LsRow(200.0, 51.0, 0.0, 1500.0, 1));
    ASSERT_NE(arc.element, nullptr);
    EXPECT_EQ(arc.element->getClassName(), CDbAlntVeLsWithArc::kClassName);
    CDbAlntVeLsWithArc::isKindOf(arc.element.get())->GetPoint(point);
    EXPECT_EQ(point.radius, 1500.0);
}

TEST(RoadElementRows, WrittenCurvaturesAndTypes) {
    CFieldValues row;
    CMathAlntHeArc left;
    ASSERT_TRUE(left.Set(30.0, 2000.0, false));
    ASSERT_TRUE(WriteHElementRow(CDbAlntHeArc(left, 9), 4, 1.0, row));
    EXPECT_EQ(row.count(), 9);
    EXPECT_EQ(row[HElm::StartCurvature].getDouble(), -0.0005);
    EXPECT_EQ(row[HElm::EndCurvature].getDouble(), -0.0005);
    EXPECT_TRUE(row[HElm::keyAlntHe].isNull());
    EXPECT_EQ(row[HElm::TurnAngleIsAzimut].getInt(), 0);
    EXPECT_EQ(row[HElm::TurnAngleOrAzimut].getDouble(), 0.0);

    CDbAlntHeSpiral spiral;
    ASSERT_TRUE(spiral.SetArc(50.0, 400.0, true, false));
    ASSERT_TRUE(WriteHElementRow(spiral, 4, 2.0, row));
    EXPECT_EQ(row[HElm::StartCurvature].getDouble(), 1.0 / 400.0);
    EXPECT_EQ(row[HElm::EndCurvature].getDouble(), 0.0);

    CDbAlntVeArc arc;
    ASSERT_TRUE(arc.Set(0.02, -0.01, 2500.0));
    ASSERT_TRUE(WriteVElementRow(arc, 3, 1.0, row));
    EXPECT_EQ(row.count(), 8);
    EXPECT_EQ(row[VElm::HLength].getDouble(), 0.0);
    EXPECT_EQ(row[VElm::RepresentationType].getInt(), 8192);
    EXPECT_EQ(row[VElm::ArcRadius].getDouble(), 2500.0);

    zul_trace::CLogCapture log;
    CDbAlntHeIp ip;
    EXPECT_FALSE(WriteHElementRow(ip, 4, 1.0, row));
    EXPECT_FALSE(WriteVElementRow(CDbVerticalLSElement(), 3, 1.0, row));
    EXPECT_FALSE(WriteVElementLsRow(CDbVerticalElement(), 3, 1.0, row));
    EXPECT_EQ(log.Count(L"ASSERTION FAILED: DezDbIRoads"), 3u);
}

TEST(RoadElementRows, ReadThenWrittenRowsKeepTheirValues) {
    const CFieldValues rows[] = {HRow(0.0, 0.0, 1.0, true), HRow(0.0005, 0.0005),      HRow(-0.0005, -0.0005),
                                 HRow(0.0, -0.002),         HRow(0.004, 0.0, 0.5, true), HRow(-0.01, -0.02),
                                 HRow(0.002, -0.004)};
    for (const auto& row : rows) {
        const auto read = ReadHElementRow(row);
        ASSERT_NE(read.element, nullptr);
        CFieldValues written;
        ASSERT_TRUE(WriteHElementRow(*read.element, read.parentId, read.ordering, written));
        for (int c = HElm::fkeyHal; c <= HElm::RepresentationType; ++c) {
            SCOPED_TRACE(c);
            EXPECT_NEAR(written[c].getDouble(), row[c].getDouble(), 1e-15);
        }
    }
    const CFieldValues vrows[] = {VRow(0, 0.02, 0.02, 40.0, 0.0), VRow(4096, 0.02, -0.01, 40.0, 0.0),
                                  VRow(8192, 0.02, -0.01, 0.0, 3000.0)};
    for (const auto& row : vrows) {
        const auto read = ReadVElementRow(row);
        ASSERT_NE(read.element, nullptr);
        CFieldValues written;
        ASSERT_TRUE(WriteVElementRow(*read.element, read.parentId, read.ordering, written));
        for (int c = VElm::fkeyVal; c <= VElm::ArcRadius; ++c) EXPECT_EQ(written[c].getDouble(), row[c].getDouble());
    }
    const CFieldValues lsrows[] = {LsRow(100.0, 50.0, 40.0, 0.0, 0), LsRow(200.0, 51.0, 0.0, 1500.0, 1)};
    for (const auto& row : lsrows) {
        const auto read = ReadVElementLsRow(row);
        ASSERT_NE(read.element, nullptr);
        CFieldValues written;
        ASSERT_TRUE(WriteVElementLsRow(*read.element, read.parentId, read.ordering, written));
        for (int c = VElmLs::fkeyVal; c <= VElmLs::LsType; ++c) EXPECT_EQ(written[c].getDouble(), row[c].getDouble());
    }
}

TEST(RoadElementRows, IntersectionPointTakesItsJobPoint) {
    CFieldValues row(11);
    row[HElmIp::keyAlntIp].setInt(12);
    row[HElmIp::fkeyHal].setInt(4);
    row[HElmIp::OrderingNumber].setDouble(3.0);
    row[HElmIp::IpPosCrd1].setDouble(100.0);
    row[HElmIp::IpPosCrd2].setDouble(200.0);
    row[HElmIp::fkeyCrdDataset].setInt(1);
    row[HElmIp::SpiralL1].setDouble(20.0);
    row[HElmIp::Radius].setDouble(300.0);
    row[HElmIp::SpiralL2].setDouble(25.0);
    row[HElmIp::RepresentationType].setInt(2);
    row[HElmIp::fkeySoPoint].setInt(30);

    struct TCase {
        const char* name;
        bool resolves;
        double x, y;
    };
    for (const TCase& c : {TCase{"resolved", true, 110.0, 220.0}, TCase{"unresolved", false, 100.0, 200.0}}) {
        SCOPED_TRACE(c.name);
        const auto read = ReadHElementIpRow(row, [&](int id, double& x, double& y) {
            EXPECT_EQ(id, 30);
            x = 110.0;
            y = 220.0;
            return c.resolves;
        });
        auto* ip = CDbAlntHeIp::isKindOf(read.element.get());
        ASSERT_NE(ip, nullptr);
        double x, y, l1, r, l2;
        ip->GetIpValues(x, y, l1, r, l2);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(l1, 20.0);
        EXPECT_EQ(r, 300.0);
        EXPECT_EQ(l2, 25.0);
        EXPECT_EQ(ip->GetPointId(), 30);
        CFieldValues written;
        ASSERT_TRUE(WriteHElementIpRow(*ip, read.parentId, read.ordering, 6, written));
        EXPECT_EQ(written[HElmIp::fkeySoPoint].getInt(), 30);
        EXPECT_EQ(written[HElmIp::fkeyCrdDataset].getInt(), 6);
        EXPECT_EQ(written[HElmIp::IpPosCrd1].getDouble(), c.x);
    }
    // Without the point subsystem the stored position stays; no point: NULL stored.
    zul_trace::CLogCapture log;
    row[HElmIp::fkeySoPoint].setNull();
    const auto keyed = ReadHElementIpRow(row, nullptr);
    ASSERT_NE(keyed.element, nullptr);
    EXPECT_EQ(log.Count(L"SUBSYSTEM NOT BUILT"), 0u);
    CFieldValues written;
    ASSERT_TRUE(WriteHElementIpRow(*CDbAlntHeIp::isKindOf(keyed.element.get()), 4, 3.0, 6, written));
    EXPECT_TRUE(written[HElmIp::fkeySoPoint].isNull());
    row[HElmIp::fkeySoPoint].setInt(30);
    ASSERT_NE(ReadHElementIpRow(row, nullptr).element, nullptr);
    EXPECT_EQ(log.Count(L"SUBSYSTEM NOT BUILT: points"), 1u);
}

TEST(RoadElementRows, AbsLess) {
    EXPECT_FALSE(absLess(-3.0, 2.0));
    EXPECT_TRUE(absLess(0.0005, -0.001));
    EXPECT_FALSE(absLess(-0.001, 0.001));
}
