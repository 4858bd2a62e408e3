#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "xchglib/ieObjects/IEAlignmentGeometry.h"
#include "xchglib/ieObjects/IEData.h"
#include "xchglib/ieObjects/IERoad.h"

namespace {

CIERoadTemplate* Template(const wchar_t* name, std::initializer_list<double> offsets, double elevationStep = 0) {
    auto* t = new CIERoadTemplate();
    t->SetName(name);
    double elevation = 0;
    for (double o : offsets) {
        auto* p = new CIETemplatePoint();
        p->SetValue(0, o);
        p->SetValue(1, elevation);
        elevation += elevationStep;
        t->AddPoint(p);
    }
    return t;
}

std::vector<double> Values(const CIERoadTemplate& t, int index) {
    std::vector<double> v;
    for (int i = 0; i < t.GetPointCount(); ++i) v.push_back(t.GetPoint(i)->GetValue(index));
    return v;
}

} // namespace

TEST(RoadTemplates, IncrementalAndAbsoluteOffsets) {
    CIERoadTemplates set(true, false);
    set.AddTemplate(Template(L"T", {0, 3.5, 7.5, 8.0}, 1));
    set.ToIncremental(true, false);
    EXPECT_FALSE(set.AreValuesAbsolute());
    const CIERoadTemplate& t = *set.FindTemplate(L"T");
    EXPECT_EQ(Values(t, 0), (std::vector<double>{0, 3.5, 4.0, 0.5}));
    EXPECT_EQ(Values(t, 1), (std::vector<double>{0, 1, 2, 3}));
    set.ToAbsolute(true, false);
    EXPECT_TRUE(set.AreValuesAbsolute());
    EXPECT_EQ(Values(t, 0), (std::vector<double>{0, 3.5, 7.5, 8.0}));
    set.ToIncremental(false, true);
    EXPECT_EQ(Values(t, 1), (std::vector<double>{0, 1, 1, 1}));
    set.ToAbsolute(false, false);
    EXPECT_FALSE(set.AreValuesAbsolute()) << "no flag: nothing changes";
    EXPECT_EQ(Values(t, 1), (std::vector<double>{0, 1, 1, 1}));
}

TEST(RoadTemplates, NameOrderIterationAndReplacement) {
    CIERoadTemplates set(false, true);
    EXPECT_EQ(set.GetFirst(), nullptr);
    set.AddTemplate(Template(L"b", {}));
    set.AddTemplate(Template(L"B", {}));
    CIERoadTemplate* first = Template(L"A", {1});
    set.AddTemplate(first);
    CIERoadTemplate* second = Template(L"A", {2});
    std::unique_ptr<CIERoadTemplate> displaced(set.AddTemplate(second));
    EXPECT_EQ(displaced.get(), first);
    EXPECT_EQ(set.FindTemplate(L"A"), second);
    EXPECT_EQ(set.AddTemplate(second), nullptr);
    EXPECT_EQ(set.GetCount(), 3);
    std::vector<std::wstring> names;
    CIERoadTemplates::Iterator* it = set.GetFirst();
    while (it) names.emplace_back(set.GetNext(it)->GetName().c_str());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"A", L"B", L"b"}));
    set.RemoveTemplate(L"B");
    set.RemoveTemplate(L"none");
    EXPECT_EQ(set.GetCount(), 2);
    EXPECT_TRUE(set.HasProfile());
}

TEST(RoadTemplate, SplitLeft) {
    struct Case {
        std::initializer_list<double> offsets;
        bool split;
        std::vector<double> left, right;
    } cases[] = {
        {{-7, -3, 0, 3, 7}, true, {-7, -3, 0}, {0, 3, 7}},
        {{0, 3}, false, {}, {0, 3}},
        {{-3, 0}, true, {-3, 0}, {}},
        {{3, 7}, false, {}, {3, 7}},
        {{-3, -1}, true, {-3, -1}, {}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CIERoadTemplate> t(Template(L"T", c.offsets));
        std::unique_ptr<CIERoadTemplate> left(t->SplitLeft());
        ASSERT_EQ(left != nullptr, c.split);
        if (left) {
            EXPECT_EQ(Values(*left, 0), c.left);
            EXPECT_EQ(left->GetName(), L"T");
        }
        EXPECT_EQ(Values(*t, 0), c.right);
    }
    CIERoadTemplate empty;
    EXPECT_EQ(empty.SplitLeft(), nullptr);
}

TEST(RoadTemplate, CenterElevationMirrorAndShift) {
    std::unique_ptr<CIERoadTemplate> t(Template(L"T", {-0.0994, 0}, 1));
    EXPECT_EQ(t->GetCenterElevation(), 0.0);
    t->GetPoint(0)->SetValue(1, 4.25);
    EXPECT_EQ(t->GetCenterElevation(), 4.25);
    std::unique_ptr<CIERoadTemplate> lone(Template(L"T", {0.0996}));
    lone->GetPoint(0)->SetValue(1, 9);
    EXPECT_EQ(lone->GetCenterElevation(), 0.0);

    std::unique_ptr<CIERoadTemplate> left(Template(L"L", {0, -3, -7}, 1));
    left->MirrorNegativeOffsets(true);
    EXPECT_EQ(Values(*left, 0), (std::vector<double>{0, 3, 7}));
    EXPECT_EQ(Values(*left, 1), (std::vector<double>{0, 1, 2}));
    std::unique_ptr<CIERoadTemplate> mixed(Template(L"M", {5, -3, 0}, 1));
    mixed->MirrorNegativeOffsets(true);
    // The turned point follows the last point with a smaller offset.
    EXPECT_EQ(Values(*mixed, 0), (std::vector<double>{5, 0, 3}));
    std::unique_ptr<CIERoadTemplate> kept(Template(L"K", {5, -3, 0}));
    kept->MirrorNegativeOffsets(false);
    EXPECT_EQ(Values(*kept, 0), (std::vector<double>{5, 3, 0}));
    kept->SortByOffset();
    EXPECT_EQ(Values(*kept, 0), (std::vector<double>{0, 3, 5}));
    kept->ShiftElevations(2);
    EXPECT_EQ(Values(*kept, 1), (std::vector<double>{-2, -2, -2}));
}

TEST(RoadTemplate, PointListGuards) {
    CIERoadTemplate t;
    t.AddPoint(nullptr);
    auto* a = new CIETemplatePoint();
    t.InsertPoint(0, a);
    std::unique_ptr<CIETemplatePoint> outside(new CIETemplatePoint());
    t.InsertPoint(2, outside.get());
    t.InsertPoint(-1, outside.get());
    EXPECT_EQ(t.GetPointCount(), 1);
    EXPECT_EQ(t.GetPoint(-1), nullptr);
    EXPECT_EQ(t.GetPoint(1), nullptr);
    EXPECT_EQ(t.IndexOfPoint(a), 0);
    EXPECT_EQ(t.IndexOfPoint(nullptr), -1);
    t.SetValue(2, 5);
    EXPECT_EQ(t.GetValue(2), 0.0);
}

TEST(RoadTemplate, IsSame) {
    std::unique_ptr<CIERoadTemplate> a(Template(L"T", {0, 3.0001, 7}));
    std::unique_ptr<CIERoadTemplate> b(Template(L"T", {0, 3.0004, 7}));
    std::unique_ptr<CIERoadTemplate> other(Template(L"t", {0, 3, 7}));
    EXPECT_TRUE(a->IsSame(b.get(), false));
    EXPECT_FALSE(a->IsSame(other.get(), false));
    EXPECT_FALSE(a->IsSame(nullptr, true));
    std::unique_ptr<CIERoadTemplate> withCentre(Template(L"T", {0, 3, 7}));
    std::unique_ptr<CIERoadTemplate> withoutCentre(Template(L"T", {3, 7}));
    EXPECT_FALSE(withoutCentre->IsSame(withCentre.get(), false));
    EXPECT_TRUE(withoutCentre->IsSame(withCentre.get(), true));
    EXPECT_EQ(Values(*withoutCentre, 0), (std::vector<double>{0, 3, 7}));
}

TEST(CrossSection, LevelsTemplatesAndCopy) {
    CIEVerticalAlignment p1, p2;
    std::unique_ptr<CIERoadTemplate> t(Template(L"T", {0}));
    std::unique_ptr<CIERoadTemplate> u(Template(L"U", {0}));
    CIECrossSection nullFirst(nullptr);
    EXPECT_EQ(nullFirst.GetTemplateCount(), 1);
    EXPECT_EQ(nullFirst.GetTemplate(0), nullptr);
    EXPECT_EQ(nullFirst.FindTemplate(L"T"), nullptr);

    CIECrossSection s(t.get());
    EXPECT_EQ(s.GetSide(), 1);
    s.SetLevel(10, &p1);
    s.SetLevel(20, &p1);
    EXPECT_EQ(s.GetLevel(&p1), 10.0);
    EXPECT_EQ(s.GetLevel(&p2), 0.0);
    s.AddTemplate(u.get());
    s.AddTemplate(nullptr);
    s.SetStation(125);
    s.SetSide(0);
    EXPECT_EQ(s.GetTemplateCount(), 2);
    EXPECT_EQ(s.FindTemplate(L"U"), u.get());

    s.CopyFrom(&s);
    EXPECT_EQ(s.GetTemplateCount(), 2) << "a section copied onto itself keeps everything";
    EXPECT_EQ(s.GetLevel(&p1), 10.0);
    EXPECT_EQ(s.GetStation(), 125.0);

    nullFirst.SetLevel(5, &p2);
    nullFirst.CopyFrom(&s);
    EXPECT_EQ(nullFirst.GetTemplateCount(), 2);
    EXPECT_EQ(nullFirst.GetTemplate(0), t.get());
    EXPECT_EQ(nullFirst.GetLevel(&p1), 10.0);
    EXPECT_EQ(nullFirst.GetLevel(&p2), 0.0);
    EXPECT_EQ(nullFirst.GetStation(), 125.0);
    EXPECT_EQ(nullFirst.GetSide(), 0);
    nullFirst.CopyFrom(nullptr);
    EXPECT_EQ(nullFirst.GetTemplateCount(), 2);

    EXPECT_TRUE(s.RemoveTemplate(L"T"));
    EXPECT_FALSE(s.RemoveTemplate(L"T"));
    EXPECT_EQ(s.GetTemplate(0), u.get());
}

TEST(CrossSectionSet, SectionsAndTheNameIndex) {
    std::unique_ptr<CIERoadTemplate> t(Template(L"T", {0}));
    CIECrossSectionSet plain;
    EXPECT_FALSE(plain.AddSection(nullptr));
    EXPECT_TRUE(plain.AddSection(new CIECrossSection(t.get())));
    EXPECT_FALSE(plain.HasNameIndex());
    EXPECT_FALSE(plain.HasTemplate(L"T"));
    CIECrossSectionSet indexed(1);
    EXPECT_TRUE(indexed.AddSection(new CIECrossSection(t.get())));
    EXPECT_TRUE(indexed.HasTemplate(L"T"));
    EXPECT_FALSE(indexed.HasTemplate(L"t"));
    EXPECT_EQ(indexed.GetSectionCount(), 1);
    EXPECT_EQ(indexed.GetSection(1), nullptr);
    EXPECT_EQ(indexed.GetType(), IEAP_CROSS_SECTIONS);
}

TEST(SurveyCrossSectionPoint, ValuesAndCopies) {
    CIESurveyCrossSectionPoint p;
    p.SetValue(2, 1.5);
    p.SetValue(3, 9);
    EXPECT_EQ(p.GetValue(3), 0.0);
    CIESurveyCrossSectionPoint copy(p);
    EXPECT_EQ(copy.GetValue(2), 1.5);
    EXPECT_EQ(copy.GetCode(), nullptr);
}

TEST(RoadTemplates, TheRunAddsATemplateOnlyUnderANewName) {
    CIEData data{TIERunSettings()};
    EXPECT_EQ(data.GetRoadTemplates(), nullptr);
    EXPECT_TRUE(data.AddRoadTemplate(Template(L"T", {0})));
    ASSERT_NE(data.GetRoadTemplates(), nullptr);
    EXPECT_FALSE(data.GetRoadTemplates()->AreValuesAbsolute());
    std::unique_ptr<CIERoadTemplate> again(Template(L"T", {1}));
    EXPECT_FALSE(data.AddRoadTemplate(again.get()));
    EXPECT_EQ(data.GetRoadTemplates()->FindTemplate(L"T")->GetPoint(0)->GetValue(0), 0.0);
    data.SetRoadTemplates(new CIERoadTemplates(true, true));
    EXPECT_EQ(data.GetRoadTemplates()->GetCount(), 0);
}
