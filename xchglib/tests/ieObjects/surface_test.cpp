#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "../xchg_test_util.h"
#include "xchglib/ieObjects/IEAlignmentGeometry.h"
#include "xchglib/ieObjects/IELayers.h"
#include "xchglib/ieObjects/IEParcel.h"
#include "xchglib/ieObjects/IESurface.h"

TEST(VertexIndex, RootCellOfTheFirstVertexAndItsGrowth) {
    CIESurface s;
    EXPECT_EQ(s.AddVertex(CIEPosition3D(10.7, -3.2, 101.9)), 0);
    // The root box is [8, 12) x [-6, -2) x [99, 103): its corners are found, its far sides not.
    struct Probe {
        CIEPosition3D p;
        bool inside;
    } probes[] = {
        {{8, -6, 99}, true},    {{11.999, -2.001, 102.999}, true}, {{12, -4, 101}, false}, {{10, -2, 101}, false},
        {{10, -4, 103}, false}, {{7.999, -4, 101}, false},
    };
    for (const auto& probe : probes) {
        const int index = s.AddVertex(probe.p);
        EXPECT_EQ(s.FindVertex(probe.p), index);
    }
    EXPECT_EQ(s.FindVertex(CIEPosition3D(10.7, -3.2, 101.9)), 0);
    EXPECT_EQ(s.GetVertexCount(), 7);
}

TEST(VertexIndex, GrowingOnceKeepsEarlierVertices) {
    CIESurface s;
    s.AddVertex(CIEPosition3D(10.7, -3.2, 101.9));
    EXPECT_EQ(s.AddVertex(CIEPosition3D(12.0, -4.0, 100.0)), 1);
    EXPECT_EQ(s.FindVertex(CIEPosition3D(10.7, -3.2, 101.9)), 0);
    EXPECT_EQ(s.FindVertex(CIEPosition3D(12.0, -4.0, 100.0)), 1);
    // Step 2, centre x 12: x in [8, 16).
    EXPECT_EQ(s.FindVertex(CIEPosition3D(15.9, -4, 100)), -1);
    const int inside = s.AddVertex(CIEPosition3D(15.9, -4, 100));
    EXPECT_EQ(s.FindVertex(CIEPosition3D(15.9, -4, 100)), inside);
}

TEST(VertexIndex, SeventeenVerticesInOneLeafAreAllFound) {
    CIESurface s;
    for (int i = 0; i < 17; ++i) EXPECT_EQ(s.AddVertex(CIEPosition3D(1 + 0.1 * i, 1 + 0.05 * i, 1)), i);
    for (int i = 0; i < 17; ++i) EXPECT_EQ(s.FindVertex(CIEPosition3D(1 + 0.1 * i, 1 + 0.05 * i, 1)), i);
    const CIEPosition3D stored(1, 1, 1);
    EXPECT_EQ(s.FindVertex(stored), 0);
    EXPECT_EQ(s.FindVertex(CIEPosition3D(1, 1, std::nextafter(1.0, 2.0))), -1);
}

TEST(VertexIndex, ManyVerticesAtOnePositionDoNotSplitForever) {
    CIESurface s;
    for (int i = 0; i < 40; ++i) EXPECT_EQ(s.AddVertex(CIEPosition3D(5, 5, 5)), i);
    // Apart from the crowd by the last bit only: too close for any cell to separate.
    const CIEPosition3D neighbour(std::nextafter(5.0, 6.0), 5, 5);
    EXPECT_EQ(s.AddVertex(neighbour), 40);
    EXPECT_EQ(s.AddVertex(CIEPosition3D(5.5, 5, 5)), 41);
    const int found = s.FindVertex(CIEPosition3D(5, 5, 5));
    EXPECT_GE(found, 0);
    EXPECT_LT(found, 40);
    EXPECT_EQ(s.FindVertex(neighbour), 40);
    EXPECT_EQ(s.FindVertex(CIEPosition3D(5.5, 5, 5)), 41);
    // Just found: the same position goes straight into that leaf.
    EXPECT_EQ(s.AddVertex(CIEPosition3D(5.5, 5, 5)), 42);
    EXPECT_EQ(s.FindVertex(CIEPosition3D(5.5, 5, 5)), 42);
}

TEST(VertexIndex, VerticesOutsideTheIndexReach) {
    const double inf = std::numeric_limits<double>::infinity();
    CIESurface s;
    s.AddVertex(CIEPosition3D(0, 0, 0));
    for (const CIEPosition3D& p : {CIEPosition3D(std::nan(""), 0, 0), CIEPosition3D(inf, 0, 0)}) {
        zul_trace::CLogCapture log;
        const int index = s.AddVertex(p);
        EXPECT_EQ(index, s.GetVertexCount() - 1);
        EXPECT_EQ(xchgtest::Checks(log, L"octree"), 1u);
        EXPECT_EQ(xchgtest::Checks(log, L"IESurface"), 1u);
        EXPECT_EQ(s.FindVertex(p), -1);
    }
    EXPECT_EQ(s.AddVertex(CIEPosition3D(1e300, -1e300, 1e300)), 3);
    EXPECT_EQ(s.FindVertex(CIEPosition3D(1e300, -1e300, 1e300)), 3);
    EXPECT_EQ(s.FindVertex(CIEPosition3D(0, 0, 0)), 0);
}

TEST(Surface, VertexAccessNeverReachesPastTheVertices) {
    CIESurface s;
    s.AddVertex(CIEPosition3D(1, 2, 3));
    s.AddVertex(CIEPosition3D(4, 5, 6));
    for (int bad : {2, -1, 1000000}) {
        zul_trace::CLogCapture log;
        EXPECT_EQ(s.GetVertex(bad), nullptr);
        EXPECT_EQ(static_cast<const CIESurface&>(s).GetVertex(bad), nullptr);
        EXPECT_EQ(xchgtest::Checks(log, L"IESurface"), 2u);
        double out[3] = {7, 7, 7};
        EXPECT_FALSE(s.CopyVertex(bad, out));
        EXPECT_EQ(out[0], 7.0);
        EXPECT_FALSE(s.VertexEquals(bad, out));
    }
    double out[3];
    EXPECT_TRUE(s.CopyVertex(1, out));
    EXPECT_EQ(out[2], 6.0);
    EXPECT_TRUE(s.VertexEquals(1, out));

    // Entries of cut vertices stay in the index but are never handed out.
    s.SetVertexCount(1);
    EXPECT_EQ(s.FindVertex(CIEPosition3D(4, 5, 6)), -1);
    EXPECT_EQ(s.FindVertex(CIEPosition3D(1, 2, 3)), 0);
    s.SetVertexCount(3);
    EXPECT_EQ(s.GetVertex(2)->z, 0.0);
    EXPECT_EQ(s.FindVertex(CIEPosition3D(4, 5, 6)), -1);
}

TEST(Surface, NameTrianglesAndDrawProperties) {
    CIESurface s;
    s.SetName(L"  Ground  ");
    EXPECT_EQ(s.GetName(), L"Ground");
    CIETriangle t;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t.GetVertexIndex(i), -1);
    t.SetVertexIndex(0, 4);
    t.SetVertexIndex(3, 9);
    t.SetVertexIndex(-1, 9);
    EXPECT_EQ(t.GetVertexIndex(3), -1);
    CIETriangle copy(t);
    CIETriangle assigned;
    assigned = t;
    EXPECT_EQ(copy.GetVertexIndex(0), 4);
    EXPECT_EQ(assigned.GetVertexIndex(0), 4);

    int deletions = 0;
    auto* first = new xchgtest::CountedLineStyle(deletions);
    s.SetDrawProperties(first);
    s.SetDrawProperties(first);
    EXPECT_EQ(deletions, 0);
    s.SetDrawProperties(new CIEDrawPropertiesLine());
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(s.GetTriangle(0), nullptr);
}

TEST(Surface, CopyStandsOnItsOwn) {
    CIELayer layer;
    CIEBreakline breakline(L"Ground");
    auto source = std::make_unique<CIESurface>();
    source->SetName(L"Ground");
    source->SetLayer(&layer);
    source->SetDrawProperties(new CIEDrawPropertiesArea());
    for (int i = 0; i < 20; ++i) source->AddVertex(CIEPosition3D(i, i * 0.5, 100 + i));
    auto* t = new CIETriangle();
    t->SetVertexIndex(0, 0);
    t->SetVertexIndex(1, 5);
    t->SetVertexIndex(2, 19);
    source->AddTriangle(t);
    source->AddBreakline(&breakline);
    CIESurface copy(*source);
    const IIEDrawProperties* sourceStyle = source->GetDrawProperties();
    source.reset();

    EXPECT_EQ(copy.GetName(), L"Ground");
    EXPECT_EQ(copy.GetLayer(), &layer);
    ASSERT_NE(copy.GetDrawProperties(), nullptr);
    EXPECT_NE(copy.GetDrawProperties(), sourceStyle);
    ASSERT_EQ(copy.GetTriangleCount(), 1);
    EXPECT_EQ(copy.GetTriangle(0)->GetVertexIndex(1), 5);
    EXPECT_EQ(copy.GetBreakline(0), &breakline);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(copy.FindVertex(CIEPosition3D(i, i * 0.5, 100 + i)), i);
}

TEST(Breakline, CloneKeepsTypeAndClosureAndTheCopyKeepsEverything) {
    CIEBreakline b(L"Ground");
    EXPECT_EQ(b.GetBreaklineType(), -1);
    EXPECT_EQ(b.GetType(), IEOK_BREAKLINE);
    EXPECT_EQ(b.GetGeometryType(), IEGT_LINEWORK);
    b.SetBreaklineType(2);
    b.SetName(L"Wall");
    b.SetId(L"7");
    b.SetClosed(true);
    CIEStation v;
    v.SetPosition(1, 1, 1, 0);
    b.AddVertex(v);
    v.SetPosition(2, 1, 1, 0);
    b.AddVertex(v);
    b.SetVertex(1, *b.GetVertex(0)); // coincident vertices, as a file may give them

    std::unique_ptr<CIEObject> c(b.Clone());
    auto* clone = dynamic_cast<CIEBreakline*>(c.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetBreaklineType(), 2);
    EXPECT_TRUE(clone->IsClosed());
    EXPECT_EQ(clone->GetName(), L"Wall");
    EXPECT_EQ(clone->GetSurfaceName(), L"Ground");
    EXPECT_EQ(clone->GetVertexCount(), 1);
    EXPECT_TRUE(clone->GetId().IsEmpty());

    CIEBreakline copy(b);
    EXPECT_EQ(copy.GetBreaklineType(), 2);
    EXPECT_EQ(copy.GetVertexCount(), 2);
    EXPECT_EQ(copy.GetId(), L"7");
    EXPECT_TRUE(copy.IsClosed());
}

TEST(Parcel, BoundaryAndCentre) {
    CIEHorizontalAlignment boundary;
    CIEPoint centre;
    CIEParcel p;
    EXPECT_EQ(p.GetType(), IEOK_PARCEL);
    EXPECT_EQ(p.GetBoundary(), nullptr);
    EXPECT_EQ(p.GetCenter(), nullptr);
    EXPECT_TRUE(p.GetName().IsEmpty());
    p.SetBoundary(&boundary);
    zul_trace::CLogCapture log;
    p.SetBoundary(nullptr);
    EXPECT_EQ(p.GetBoundary(), &boundary);
    EXPECT_EQ(xchgtest::Checks(log, L"IEParcel"), 1u);
    p.SetCenter(&centre);
    p.SetName(L" Lot ");
    CIEParcel copy(p);
    EXPECT_EQ(copy.GetBoundary(), &boundary);
    EXPECT_EQ(copy.GetCenter(), &centre);
    EXPECT_EQ(copy.GetName(), L" Lot ");
}
