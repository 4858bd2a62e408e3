#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tarvogeom/road/CGeoRoad.h"

namespace {

struct Expected {
    geotemp_ElementType kind;
    double param1, param2;
    const wchar_t* feature;
};

void ExpectElements(const CGeoTemplate& t, const std::vector<Expected>& expected, const char* what) {
    ASSERT_EQ(t.NumberElements(), static_cast<int>(expected.size())) << what;
    for (int i = 0; i < t.NumberElements(); ++i) {
        rd3def_TemplateElement r;
        t.GetElement(i, r);
        zul_text::CZulString feature;
        t.GetElementFeatureName(i, feature);
        EXPECT_EQ(r.elementType, expected[i].kind) << what << " " << i;
        EXPECT_EQ(r.flags, 3) << what << " " << i;
        EXPECT_NEAR(r.param1, expected[i].param1, 1e-12) << what << " " << i;
        EXPECT_NEAR(r.param2, expected[i].param2, 1e-9) << what << " " << i;
        EXPECT_EQ(std::wstring(feature.c_str()), expected[i].feature) << what << " " << i;
    }
}

void AddDelta(CGeoTemplate& t, double dh, double dv, const wchar_t* feature) {
    double block[2] = {dh, dv};
    t.AddElement(geotemp_DeltaHV, block);
    t.SetElementFeatureName(t.NumberElements() - 1, feature);
}

// A lane from the centreline to (4, -0.2), then the side down to the shoulder at (6, -1.2).
CGeoTemplate Lane(const wchar_t* name) {
    CGeoTemplate t;
    t.SetName(name);
    AddDelta(t, 4.0, -0.2, L"EP");
    AddDelta(t, 2.0, -1.0, L"SH");
    return t;
}

// A level 3 m lane.
CGeoTemplate Flat(const wchar_t* name) {
    CGeoTemplate t;
    t.SetName(name);
    AddDelta(t, 3.0, 0.0, L"E");
    return t;
}

TEST(GeoRoadSubgrade, TemplateBelowTheSurface) {
    CGeoRoad road;
    CGeoTemplate lane = Lane(L"Lane");
    road.AddTemplate(&lane);
    const double down = std::atan(-0.1);
    const struct {
        const char* what;
        double depth, slope;
        int endMode;
        double extension;
        std::vector<Expected> elements;
    } cases[] = {
        // The level line 0.5 down meets the side at 4.6 (0.3 of its 1.0 drop over 2 m).
        {"level, closed at the end",
         -0.5,
         0.0,
         1,
         0.0,
         {{geotemp_Offset, 0.0, -0.5, L"vOffset"},
          {geotemp_GradeWidth, 0.0, 4.6, L"IP_SH"},
          {geotemp_GradeWidth, 0.0, 0.0, L"Grade"},
          {geotemp_GradeWidth, 0.0, 1.4, L"END"},
          {geotemp_GradeWidth, 0.0, 5.0, L"WIDENING"}}},
        // Falling 10 %: -0.5 - 0.1 h meets -0.2 - 0.5 (h - 4) at h = 5.75.
        {"falling, closed at the end",
         -0.5,
         down,
         1,
         0.0,
         {{geotemp_Offset, 0.0, -0.5, L"vOffset"},
          {geotemp_GradeWidth, down, 5.75, L"IP_SH"},
          {geotemp_GradeWidth, down, 0.0, L"Grade"},
          {geotemp_GradeWidth, down, 0.25, L"END"},
          {geotemp_GradeWidth, down, 5.0, L"WIDENING"}}},
        // 1.5 down misses the template; the side extended 2 m further reaches -1.5 at 6.6.
        {"below the shoulder, extended",
         -1.5,
         0.0,
         0,
         2.0,
         {{geotemp_Offset, 0.0, -1.5, L"vOffset"},
          {geotemp_GradeWidth, 0.0, 6.6, L"IP_SH"},
          {geotemp_GradeWidth, 0.0, 1.4, L"END"},
          {geotemp_GradeWidth, 0.0, 5.0, L"WIDENING"}}},
        {"below the shoulder, closed",
         -1.5,
         0.0,
         1,
         2.0,
         {{geotemp_Offset, 0.0, -1.5, L"vOffset"},
          {geotemp_GradeWidth, 0.0, 6.0, L"END"},
          {geotemp_GradeWidth, 0.0, 5.0, L"WIDENING"}}},
        // At depth 0 the line starts on the centreline point, which is no crossing.
        {"no depth",
         0.0,
         0.0,
         1,
         0.0,
         {{geotemp_GradeWidth, 0.0, 6.0, L"END"}, {geotemp_GradeWidth, 0.0, 5.0, L"WIDENING"}}},
    };
    for (const auto& c : cases) {
        CGeoTemplate out;
        ASSERT_EQ(road.CalcNewSubgradeTemplate(&out, 0, c.depth, c.slope, c.endMode, c.extension), 1) << c.what;
        ExpectElements(out, c.elements, c.what);
        EXPECT_EQ(std::wstring(out.Name().c_str()), L"Lane") << c.what;
    }

    CGeoTemplate untouched = Flat(L"Keep");
    EXPECT_EQ(road.CalcNewSubgradeTemplate(&untouched, 1, -0.5, 0.0, 1, 0.0), 0);
    EXPECT_EQ(road.CalcNewSubgradeTemplate(&untouched, -1, -0.5, 0.0, 1, 0.0), 0);
    EXPECT_EQ(untouched.NumberElements(), 1);
    EXPECT_EQ(std::wstring(untouched.Name().c_str()), L"Keep");
}

TEST(GeoRoadSubgrade, OffsetSectionAndASlopeAtTheShoulder) {
    // A section lifted by 0.3, a level 3 m lane and a slope element with no width at its
    // shoulder: the extension has no line to follow and the subgrade runs to the end.
    CGeoRoad road;
    CGeoTemplate t;
    t.SetName(L"Raised");
    double lift[2] = {0.0, 0.3};
    t.AddElement(geotemp_Offset, lift);
    AddDelta(t, 3.0, 0.0, L"E");
    double slopes[3] = {0.5, 0.4, 1.0};
    t.AddElement(geotemp_CutFillSlope, slopes);
    road.AddTemplate(&t);
    CGeoTemplate out;
    ASSERT_EQ(road.CalcNewSubgradeTemplate(&out, 0, -0.5, 0.0, 0, 1.0), 1);
    ExpectElements(out,
                   {{geotemp_Offset, 0.0, -0.2, L"vOffset"},
                    {geotemp_GradeWidth, 0.0, 4.0, L"END"},
                    {geotemp_GradeWidth, 0.0, 5.0, L"WIDENING"}},
                   "raised");
    EXPECT_NEAR(out.HOffsetShoulder(), 9.0, 1e-12);
    EXPECT_NEAR(out.VOffsetShoulder(), -0.2, 1e-12);
}

CGeoRoad RoadWithAlignment() {
    CGeoRoad road;
    CGeoLine line(CGeoPoint(0, 0, 0), 0.0, 200.0, 0.0);
    road.AddHorizontal(georoad_HorzLine, &line);
    road.AddVertical(georoad_VertPoint, 0, 10, 0, nullptr);
    road.AddVertical(georoad_VertPoint, 200, 12, 0, nullptr);
    return road;
}

std::vector<std::wstring> Names(const CGeoRoad& road) {
    std::vector<std::wstring> names;
    for (const CGeoTemplate& t : road.Templates()) names.emplace_back(t.Name().c_str());
    return names;
}

TEST(GeoRoadSubgrade, FeatureRepointsTheApplications) {
    CGeoRoad road = RoadWithAlignment();
    CGeoTemplate lane = Lane(L"T");
    CGeoTemplate flat = Flat(L"U");
    road.AddTemplate(&lane);
    road.AddTemplate(&flat);
    road.AddTemplateApplication(L"T", 0, geodef_LeftSide);
    road.AddTemplateApplication(L"T", 100, geodef_LeftSide);
    road.AddTemplateApplication(L"U", 0, geodef_BothSides);
    road.SetModifiedFlag(0);

    ASSERT_EQ(road.SetSubgradeFeature(-0.5, 0.0, 0.0, 1, 1, 0.0, 0), 1);
    EXPECT_EQ(road.IsModified(), 1);
    // T is only on the left: replaced where it stands. U on both sides: the left side gets
    // a copy "UL", the right side keeps U, which is then replaced in place.
    EXPECT_EQ(Names(road), (std::vector<std::wstring>{L"T", L"U", L"UL"}));
    const std::vector<Expected> subgradeT{{geotemp_Offset, 0.0, -0.5, L"vOffset"},
                                          {geotemp_GradeWidth, 0.0, 4.6, L"IP_SH"},
                                          {geotemp_GradeWidth, 0.0, 0.0, L"Grade"},
                                          {geotemp_GradeWidth, 0.0, 1.4, L"END"},
                                          {geotemp_GradeWidth, 0.0, 5.0, L"WIDENING"}};
    const std::vector<Expected> subgradeU{{geotemp_Offset, 0.0, -0.5, L"vOffset"},
                                          {geotemp_GradeWidth, 0.0, 3.0, L"END"},
                                          {geotemp_GradeWidth, 0.0, 5.0, L"WIDENING"}};
    ExpectElements(road.Templates()[0], subgradeT, "T");
    ExpectElements(road.Templates()[1], subgradeU, "U");
    ExpectElements(road.Templates()[2], subgradeU, "UL");

    const struct {
        const wchar_t* name;
        double station;
        geodef_RoadSide side;
    } apps[] = {{L"T", 0, geodef_LeftSide},
                {L"T", 100, geodef_LeftSide},
                {L"UL", 0, geodef_LeftSide},
                {L"U", 0, geodef_RightSide}};
    ASSERT_EQ(road.NumberTemplateApplications(), 4);
    for (int i = 0; i < 4; ++i) {
        zul_text::CZulString name;
        double station = -1;
        geodef_RoadSide side = geodef_BothSides;
        road.GetNthTemplateApplication(i, name, station, side, nullptr);
        EXPECT_EQ(std::wstring(name.c_str()), apps[i].name) << i;
        EXPECT_EQ(station, apps[i].station) << i;
        EXPECT_EQ(side, apps[i].side) << i;
    }
    EXPECT_EQ(road.LeftApplications().size(), 3u);
    EXPECT_EQ(road.RightApplications().size(), 1u);
}

TEST(GeoRoadSubgrade, SlopeTakenFromTheTemplate) {
    CGeoRoad road = RoadWithAlignment();
    CGeoTemplate lane = Lane(L"T");
    road.AddTemplate(&lane);
    road.AddTemplateApplication(L"T", 0, geodef_LeftSide);
    road.AddTemplateApplication(L"T", 0, geodef_RightSide);
    // Left: 2 m out lies on the lane, falling 5 %. Right: 9 m out lies on no element: level.
    ASSERT_EQ(road.SetSubgradeFeature(-1.5, 2.0, 9.0, 1, 1, 0.0, 1), 1);
    // The left pass copies T to "TL"; then T is on the right only and is replaced in place.
    EXPECT_EQ(Names(road), (std::vector<std::wstring>{L"T", L"TL"}));
    const double fall = std::atan(-0.05);
    // -1.5 - 0.05 h runs parallel to the lane and would meet the side (-0.2 - 0.5 (h - 4))
    // only at h = 3.3 / 0.45, beyond the shoulder at 6.
    ExpectElements(road.Templates()[1],
                   {{geotemp_Offset, 0.0, -1.5, L"vOffset"},
                    {geotemp_GradeWidth, fall, 6.0, L"END"},
                    {geotemp_GradeWidth, fall, 5.0, L"WIDENING"}},
                   "left");
    ExpectElements(road.Templates()[0],
                   {{geotemp_Offset, 0.0, -1.5, L"vOffset"},
                    {geotemp_GradeWidth, 0.0, 6.0, L"END"},
                    {geotemp_GradeWidth, 0.0, 5.0, L"WIDENING"}},
                   "right");
}

TEST(GeoRoadSubgrade, NothingWithoutAlignmentOrTemplates) {
    CGeoTemplate lane = Lane(L"T");
    const struct {
        const char* what;
        bool horizontal, vertical, templates;
    } cases[] = {
        {"no horizontal", false, true, true}, {"no vertical", true, false, true}, {"no template", true, true, false}};
    for (const auto& c : cases) {
        CGeoRoad road;
        if (c.horizontal) {
            CGeoLine line(CGeoPoint(0, 0, 0), 0.0, 200.0, 0.0);
            road.AddHorizontal(georoad_HorzLine, &line);
        }
        if (c.vertical) road.AddVertical(georoad_VertPoint, 0, 10, 0, nullptr);
        if (c.templates) road.AddTemplate(&lane);
        road.AddTemplateApplication(L"T", 0, geodef_BothSides);
        road.SetModifiedFlag(0);
        EXPECT_EQ(road.SetSubgradeFeature(-0.5, 0.0, 0.0, 1, 1, 0.0, 0), 0) << c.what;
        EXPECT_EQ(road.IsModified(), 0) << c.what;
        EXPECT_EQ(road.NumberTemplateApplications(), 1) << c.what;
        EXPECT_EQ(road.NumberTemplates(), c.templates ? 1 : 0) << c.what;
    }
    // An application whose template is missing is left alone.
    CGeoRoad road = RoadWithAlignment();
    road.AddTemplate(&lane);
    road.AddTemplateApplication(L"Gone", 0, geodef_BothSides);
    ASSERT_EQ(road.SetSubgradeFeature(-0.5, 0.0, 0.0, 1, 1, 0.0, 0), 1);
    EXPECT_EQ(Names(road), (std::vector<std::wstring>{L"T"}));
    EXPECT_EQ(road.NumberTemplateApplications(), 1);
}

} // namespace
