// Alignment elements and alignments as job objects: ids, class identity, copies, and
// alignments that follow moved job points.
#include <gtest/gtest.h>

#include "baseutil/zul_trace.h"
#include "jobstore/roads/RoadAlignments.h"

using zul_text::CZulString;

namespace {
CDbAlntHeIp Ip(int id, int pointId, double x, double y) {
    CDbAlntHeIp ip(id);
    EXPECT_TRUE(ip.SetIpValues(x, y, 20.0, 300.0, 25.0));
    ip.setPointId(pointId);
    return ip;
}

// Start at point 12, a straight, an intersection point from point 30 and one keyed in.
CRoadHal HalWithPoints() {
    CRoadHal hal(4);
    hal.setStartPoint(12, 1000.0, 2000.0, 10.0);
    CDbAlntHeSegment straight(21);
    EXPECT_TRUE(straight.SetLength(100.0));
    hal.AddElement(straight);
    hal.AddElement(Ip(22, 30, 1500.0, 2100.0));
    hal.AddElement(Ip(23, 0, 1800.0, 2400.0));
    return hal;
}

void IpPosition(const CRoadHal& hal, int index, double& x, double& y) {
    double l1, r, l2;
    CDbAlntHeIp::isKindOf(hal.GetElement(index))->GetIpValues(x, y, l1, r, l2);
}
} // namespace

TEST(AlignmentElements, ClassIdentityFromEitherSide) {
    CDbAlntHeSegment segment(5);
    IMathClassInfo* info = &segment;
    EXPECT_EQ(CDbAlntHeArc::isKindOf(info), nullptr);
    EXPECT_EQ(CDbAlntHeSegment::isKindOf(info), &segment);
    EXPECT_EQ(CDbAlntHeSegment::isKindOf(nullptr), nullptr);
    EXPECT_EQ(MathCastTo<CMathAlntHeSegment>(info), static_cast<CMathAlntHeSegment*>(&segment));
    EXPECT_EQ(MathCastTo<CMathAlignElement>(info), static_cast<CMathAlignElement*>(&segment));

    CDbAlntVeArc arc(9);
    CDbObject* part = CDbObject::isKindOf(&arc);
    ASSERT_EQ(part, static_cast<CDbObject*>(&arc));
    EXPECT_EQ(part->getId(), 9);
    EXPECT_EQ(arc.getClassName(), CDbAlntVeArc::kClassName);
    EXPECT_EQ(MathCastTo<CMathVerticalElement>(&arc), static_cast<CMathVerticalElement*>(&arc));
    EXPECT_EQ(CDbVerticalElement::isKindOf(&arc), nullptr);
    EXPECT_EQ(CNamedDbObject::isKindOf(&arc), nullptr);
}

TEST(AlignmentElements, CloneKeepsClassAndIdButNotTheGeometry) {
    CDbAlntHeArc arc(17);
    ASSERT_TRUE(arc.Set(40.0, 250.0, true));
    std::unique_ptr<CMathAlntHeArc> clone(arc.clone());
    auto* copy = CDbAlntHeArc::isKindOf(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &arc);
    EXPECT_EQ(copy->getId(), 17);
    ASSERT_TRUE(copy->Set(10.0, 90.0, false));
    EXPECT_EQ(arc.GetRadius(), 250.0);
    EXPECT_EQ(arc.GetLength(), 40.0);

    CMathAlntHeSpiral plain;
    ASSERT_TRUE(plain.SetArc(30.0, 150.0, false, true));
    const CDbAlntHeSpiral fromPlain(plain, 0);
    EXPECT_EQ(fromPlain.getId(), 0);
    EXPECT_EQ(fromPlain.GetEndRadius(), -150.0);
    EXPECT_EQ(fromPlain.GetLength(), 30.0);

    CDbAlntHeIp ip = Ip(6, 44, 1.0, 2.0);
    CDbAlntHeIp assigned;
    assigned = ip;
    EXPECT_EQ(assigned.getId(), 6);
    EXPECT_EQ(assigned.GetPointId(), 44);
}

TEST(RoadAlignments, ReferencedPoints) {
    const CRoadHal hal = HalWithPoints();
    struct {
        int point;
        bool referenced;
    } const cases[] = {{12, true}, {30, true}, {31, false}, {0, false}};
    for (const auto& c : cases) EXPECT_EQ(hal.referencesPoint(c.point), c.referenced) << c.point;
    CRoadVal val;
    val.setStartPointElevation(12, 5.0);
    EXPECT_TRUE(val.referencesPoint(12));
    EXPECT_FALSE(val.referencesPoint(0));
}

TEST(RoadAlignments, FollowingAMovedIntersectionPoint) {
    struct TCase {
        const char* name;
        double dx;
        bool moves;
    };
    const TCase cases[] = {{"within 1e-12", 1e-13, false}, {"by 1e-9", 1e-9, true}, {"by a metre", 1.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRoadHal hal = HalWithPoints();
        // A second intersection point from the same job point: still one recompute.
        hal.AddElement(Ip(24, 30, 1500.0, 2100.0));
        const int before = hal.GetRecomputeCount();
        hal.onPointMoved(30, 1500.0 + c.dx, 2100.0, 7.0);
        EXPECT_EQ(hal.GetRecomputeCount() - before, c.moves ? 1 : 0);
        for (int index : {1, 3}) {
            double x, y;
            IpPosition(hal, index, x, y);
            EXPECT_EQ(x, c.moves ? 1500.0 + c.dx : 1500.0);
            const auto* ip = CDbAlntHeIp::isKindOf(hal.GetElement(index));
            EXPECT_EQ(ip->GetRadius(), 300.0);
            EXPECT_EQ(ip->GetSpiralIn(), 20.0);
            EXPECT_EQ(ip->GetSpiralOut(), 25.0);
            EXPECT_EQ(ip->getId(), index == 1 ? 22 : 24);
        }
        double x, y;
        IpPosition(hal, 2, x, y);
        EXPECT_EQ(x, 1800.0);
    }
}

TEST(RoadAlignments, FollowingAMovedStartPoint) {
    CRoadHal hal = HalWithPoints();
    const int before = hal.GetRecomputeCount();
    hal.onPointMoved(12, 900.0, 1900.0, 11.0);
    EXPECT_EQ(hal.GetRecomputeCount() - before, 1);
    EXPECT_EQ(hal.GetStartX(), 900.0);
    EXPECT_EQ(hal.GetStartY(), 1900.0);
    double n, e;
    ASSERT_TRUE(hal.PointAtChainage(100.0, n, e));
    EXPECT_NEAR(n, 1000.0, 1e-9);
    hal.onPointMoved(0, 1.0, 1.0, 1.0);
    hal.onPointMoved(99, 1.0, 1.0, 1.0);
    EXPECT_EQ(hal.GetRecomputeCount() - before, 1);

    CRoadVal val(7);
    val.setStartPointElevation(12, 5.0);
    val.onPointMoved(12, 900.0, 1900.0, 11.0);
    EXPECT_EQ(val.GetStartElevation(), 11.0);
    val.onPointMoved(13, 0.0, 0.0, 99.0);
    EXPECT_EQ(val.GetStartElevation(), 11.0);
    val.setStartPoint(14, 1.0, 2.0, 3.0);
    EXPECT_EQ(val.getStartPointId(), 14);
    EXPECT_EQ(val.GetStartElevation(), 3.0);
}

TEST(RoadAlignments, RemappingPointIds) {
    CRoadHal hal = HalWithPoints();
    CMathPtrMap map;
    map.SetAt(30, 130);
    zul_trace::CLogCapture log;
    hal.remapIds(map);
    EXPECT_EQ(hal.getStartPointId(), 0);
    EXPECT_EQ(CDbAlntHeIp::isKindOf(hal.GetElement(1))->GetPointId(), 130);
    EXPECT_EQ(CDbAlntHeIp::isKindOf(hal.GetElement(2))->GetPointId(), 0);
    EXPECT_EQ(log.Count(L"ASSERTION FAILED: JoxAlnts"), 1u);

    CRoadVal val;
    val.setStartPointId(12);
    map.SetAt(12, 112);
    val.remapIds(map);
    EXPECT_EQ(val.getStartPointId(), 112);
    // Through the job-object side, as the road model calls it.
    CDbObject* object = &val;
    map = CMathPtrMap();
    object->remapIds(map);
    EXPECT_EQ(val.getStartPointId(), 0);
    EXPECT_EQ(log.Count(L"ASSERTION FAILED: JoxAlnts"), 2u);
}

TEST(RoadAlignments, ElementIdsAfterInsert) {
    CRoadHal hal = HalWithPoints();
    CDbObject* part = hal.setElementId(1, 501);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getId(), 501);
    EXPECT_EQ(CDbAlntHeIp::isKindOf(hal.GetElement(1))->getId(), 501);
    EXPECT_EQ(hal.setElementId(3, 502), nullptr);
    hal.AddElement(CMathAlntHeSegment());
    EXPECT_EQ(hal.setElementId(3, 503), nullptr);

    CRoadVal val;
    val.AddElement(CDbVerticalElement(8));
    ASSERT_NE(val.setElementId(0, 808), nullptr);
    EXPECT_EQ(CDbObject::isKindOf(val.GetElement(0))->getId(), 808);
}

TEST(RoadAlignments, CopiesAndClassNames) {
    CRoadHal hal = HalWithPoints();
    ASSERT_TRUE(hal.SetName(L"Main"));
    hal.setStationEquationSetId(6);
    const CRoadHal copy(hal, 40);
    EXPECT_EQ(copy.getId(), 40);
    EXPECT_EQ(copy.GetName(), CZulString(L"Main"));
    EXPECT_EQ(copy.getStationEquationSetId(), 6);
    EXPECT_EQ(copy.getStartPointId(), 12);
    ASSERT_EQ(copy.GetElementCount(), 3);
    EXPECT_NE(copy.GetElement(0), hal.GetElement(0));
    EXPECT_EQ(CDbObject::isKindOf(copy.GetElement(1))->getId(), 22);

    IMathClassInfo* info = &hal;
    EXPECT_EQ(CRoadHal::isKindOf(info), &hal);
    EXPECT_EQ(CNamedDbObject::isKindOf(info), static_cast<CNamedDbObject*>(static_cast<CDbAlntBase*>(&hal)));
    EXPECT_EQ(CDbAlntBase::isKindOf(info), static_cast<CDbAlntBase*>(&hal));
    EXPECT_EQ(MathCastTo<CMathRoadHal>(info), static_cast<CMathRoadHal*>(&hal));
    EXPECT_EQ(CRoadVal::isKindOf(info), nullptr);
    EXPECT_EQ(MathCastTo<CMathAlnt>(info), nullptr);

    CAlnt line;
    line.setPointId(3);
    CAlnt lineCopy(line);
    EXPECT_EQ(lineCopy.getPointId(), 3);
    EXPECT_EQ(CAlnt::isKindOf(&lineCopy), &lineCopy);
    EXPECT_EQ(MathCastTo<CMathAlnt>(&lineCopy), static_cast<CMathAlnt*>(&lineCopy));
    EXPECT_EQ(CRoadHal::isKindOf(&lineCopy), nullptr);
}
