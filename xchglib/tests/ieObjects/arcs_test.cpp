#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "xchglib/ieObjects/IEArcs.h"
#include "xchglib/ieObjects/IELayers.h"

TEST(Text, RotationIsKeptInOneTurn) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double in, stored;
    } cases[] = {
        {-90, 270},
        {360, 0},
        {725, 5},
        {0, 0},
        {359.5, 359.5},
        {-720, 0},
        {1e20, std::fmod(1e20, 360.0)},
        {-1e-20, 0},
        {inf, 0},
        {-inf, 0},
        {std::nan(""), 0},
    };
    for (const auto& c : cases) {
        CIEText t;
        t.SetRotation(c.in);
        EXPECT_EQ(t.GetRotation(), c.stored) << c.in;
        EXPECT_GE(t.GetRotation(), 0.0);
        EXPECT_LT(t.GetRotation(), 360.0);
    }
}

TEST(Text, NewTextAndFlags) {
    CIEText t;
    EXPECT_EQ(t.GetType(), IEOK_TEXT);
    EXPECT_EQ(t.GetGeometryType(), IEGT_SINGLE);
    EXPECT_EQ(t.GetPlacementCode(), 5);
    EXPECT_EQ(t.GetStation().GetStatus(), 2u);
    EXPECT_EQ(t.GetStation().GetCoordinateType(), IECS_NOT_SET);
    t.SetFlag(4, true);
    t.SetFlag(5, true);
    t.SetFlag(-1, true);
    EXPECT_TRUE(t.GetFlag(4));
    EXPECT_FALSE(t.GetFlag(5));
    EXPECT_FALSE(t.GetFlag(-1));
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(t.GetFlag(i));
}

TEST(Text, CloneCarriesEverything) {
    CIELayer layer;
    CIEText t;
    t.SetName(L"T1");
    t.SetCoordinates(1, 2, 3, 0);
    t.SetRotation(45);
    t.SetHeight(2.5);
    t.SetText(L"a\nb");
    t.SetPlacementCode(7);
    t.SetStyleText(L"Standard");
    t.SetFlag(2, true);
    t.SetLayer(&layer);
    t.SetState(0);
    std::unique_ptr<CIEObject> c(t.Clone());
    auto* copy = dynamic_cast<CIEText*>(c.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), L"T1");
    EXPECT_EQ(copy->GetStation().y, 2.0);
    EXPECT_EQ(copy->GetRotation(), 45.0);
    EXPECT_EQ(copy->GetHeight(), 2.5);
    EXPECT_EQ(copy->GetText(), L"a\nb");
    EXPECT_EQ(copy->GetPlacementCode(), 7);
    EXPECT_EQ(copy->GetStyleText(), L"Standard");
    EXPECT_TRUE(copy->GetFlag(2));
    EXPECT_EQ(copy->GetLayer(), &layer);
    EXPECT_EQ(copy->GetState(), 0);
}

TEST(Text, TransformMovesTheInsertionPointOnly) {
    CIEText t;
    t.SetCoordinates(1, 1, 1, 0);
    t.SetRotation(30);
    t.SetHeight(2);
    t.Transform(CIEPosition3D(10, 0, 0), 2, 2, 2, 0);
    EXPECT_NE(t.GetStation().x, 1.0);
    EXPECT_EQ(t.GetRotation(), 30.0);
    EXPECT_EQ(t.GetHeight(), 2.0);
}

TEST(Arc, Values) {
    CIEArc a;
    EXPECT_FALSE(a.IsValueSet(3));
    a.SetValue(3, 12.5);
    EXPECT_TRUE(a.IsValueSet(3));
    for (int i : {0, 1, 2, 4, -1}) EXPECT_FALSE(a.IsValueSet(i));
    a.SetValue(4, 9);
    a.SetValue(-1, 9);
    EXPECT_EQ(a.GetValue(4), 0.0);
    EXPECT_EQ(a.GetValue(-1), 0.0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a.GetValue(i), 0.0);
    CIECircle c;
    c.SetValue(0, 4);
    c.SetValue(1, 8);
    EXPECT_EQ(c.GetValue(0), 4.0);
    EXPECT_EQ(c.GetValue(1), 0.0);
    EXPECT_EQ(c.GetType(), IEOK_CIRCLE);
    EXPECT_EQ(a.GetType(), IEOK_ARC);
}

TEST(Arc, TransformNeedsEqualPlanScales) {
    struct Case {
        double sx, sy, sz;
        double radius;
        int state;
        bool moved;
    } cases[] = {
        {2, 2, 2, 10, 1, true},
        {2, 1, 1, 5, 0, false},
        {1, 2, 2, 5, 0, false},
        {2, 2, 1, 10, 1, true}, // another height scale keeps it a circle
    };
    for (const auto& c : cases) {
        CIEArc arc;
        CIECircle circle;
        for (CIEPoint* o : {static_cast<CIEPoint*>(&arc), static_cast<CIEPoint*>(&circle)}) {
            o->SetCoordinates(3, 4, 5, 0);
        }
        arc.SetValue(0, 5);
        arc.SetValue(1, 30);
        arc.SetValue(2, 60);
        arc.SetClockwise(true);
        circle.SetValue(0, 5);
        arc.Transform(CIEPosition3D(100, 200, 0), c.sx, c.sy, c.sz, 0);
        circle.Transform(CIEPosition3D(100, 200, 0), c.sx, c.sy, c.sz, 0);
        EXPECT_EQ(arc.GetValue(0), c.radius);
        EXPECT_EQ(circle.GetValue(0), c.radius);
        EXPECT_EQ(arc.GetState(), c.state);
        EXPECT_EQ(circle.GetState(), c.state);
        EXPECT_EQ(arc.GetStation().x != 3.0, c.moved);
        EXPECT_EQ(arc.GetValue(1), 30.0);
        EXPECT_EQ(arc.GetValue(2), 60.0);
        EXPECT_TRUE(arc.IsClockwise());
    }
}

TEST(Arc, CloneKeepsValuesAndSense) {
    CIEArc a;
    a.SetName(L"A");
    a.SetCoordinates(1, 2, 3, 0);
    a.SetValue(0, 5);
    a.SetValue(3, 7);
    a.SetClockwise(true);
    std::unique_ptr<CIEObject> c(a.Clone());
    auto* copy = dynamic_cast<CIEArc*>(c.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsClockwise());
    EXPECT_EQ(copy->GetValue(0), 5.0);
    EXPECT_EQ(copy->GetValue(3), 7.0);
    EXPECT_EQ(copy->GetName(), L"A");
    EXPECT_EQ(copy->GetStation().z, 3.0);
    CIECircle circle;
    circle.SetValue(0, 2);
    std::unique_ptr<CIEObject> cc(circle.Clone());
    EXPECT_EQ(dynamic_cast<CIECircle*>(cc.get())->GetValue(0), 2.0);
}
