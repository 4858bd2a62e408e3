#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "../xchg_test_util.h"
#include "xchglib/ieObjects/IEAlignmentGeometry.h"
#include "xchglib/ieObjects/IEData.h"
#include "xchglib/ieObjects/IEObjects.h"
#include "xchglib/ieObjects/IERoad.h"

namespace {

template <class Part>
Part* Named(const wchar_t* name) {
    auto* p = new Part();
    p->SetName(name);
    return p;
}

} // namespace

TEST(Alignment, NewAlignment) {
    CIEAlignment a;
    zul_trace::CLogCapture log;
    for (int kind = 0; kind < 4; ++kind) EXPECT_EQ(a.GetPart(kind), nullptr);
    EXPECT_EQ(xchgtest::Checks(log, L"IEAlignment"), 0u);
    EXPECT_EQ(a.GetState(), 1);
    EXPECT_EQ(a.GetType(), IEOK_ALIGNMENT);
    double interval = -1;
    EXPECT_FALSE(a.GetStationingInterval(interval));
    EXPECT_EQ(interval, -1.0);
    EXPECT_EQ(a.GetStaEquationSet(), nullptr);
}

TEST(Alignment, PartSlotsKeepTheFirstAndTheListKeepsAll) {
    CIEAlignmentPartsDictionary dictionary;
    auto* h1 = Named<CIEHorizontalAlignment>(L"H1");
    auto* h2 = Named<CIEHorizontalAlignment>(L"H2");
    dictionary.Add(h1);
    dictionary.Add(h2);
    CIEAlignment a;
    a.SetPart(h1);
    a.SetPart(h2);
    a.SetPart(h1);
    EXPECT_EQ(a.GetPart(IEAP_HORIZONTAL), h1);
    ASSERT_EQ(a.GetPartListCount(), 3);
    EXPECT_EQ(a.GetPartListEntry(1), h2);
    EXPECT_EQ(a.GetPartListEntry(2), h1);
    EXPECT_EQ(a.GetPartListEntry(3), nullptr);
    EXPECT_TRUE(a.ContainsPart(h2, false));
    EXPECT_FALSE(a.ContainsPart(nullptr, true));
}

TEST(Alignment, KindsOutsideThePartSlotsAreRefused) {
    CIEAlignment a;
    CIEAlignmentPartsDictionary dictionary;
    for (int kind : {4, -1, 100}) {
        zul_trace::CLogCapture log;
        EXPECT_EQ(a.GetPart(kind), nullptr);
        EXPECT_EQ(dictionary.GetCount(kind), -1);
        EXPECT_EQ(dictionary.GetPart(kind, 0), nullptr);
        EXPECT_EQ(dictionary.FindByName(kind, L""), nullptr);
        EXPECT_EQ(xchgtest::Checks(log, L"IEAlignmentPartsDictionary"), 1u) << kind;
        EXPECT_EQ(xchgtest::Checks(log, L"IEAlignment"), 2u) << kind;
    }
    zul_trace::CLogCapture log;
    a.SetPart(nullptr);
    EXPECT_FALSE(dictionary.Add(nullptr));
    EXPECT_EQ(a.GetPartListCount(), 0);
    EXPECT_EQ(xchgtest::Checks(log, L"IEAlignment"), 2u);
}

TEST(Alignment, StationingInterval) {
    CIEAlignment a;
    EXPECT_TRUE(a.SetStationingInterval(20));
    EXPECT_FALSE(a.SetStationingInterval(-5));
    EXPECT_FALSE(a.SetStationingInterval(0));
    double interval = 0;
    EXPECT_TRUE(a.GetStationingInterval(interval));
    EXPECT_EQ(interval, 20.0);
}

TEST(Alignment, DeepSearchFindsPartsUsedByRoadStrings) {
    CIEAlignmentPartsDictionary dictionary;
    auto* profile = Named<CIEVerticalAlignment>(L"PR");
    auto* plan = Named<CIEHorizontalAlignment>(L"PR");
    auto* strings = Named<CIERoadStringSet>(L"RS");
    auto* string = new CIERoadString();
    auto* segment = new TIERoadStringSegment();
    auto* otherProfile = Named<CIEVerticalAlignment>(L"PR");
    segment->vertical = otherProfile;
    string->AddSegment(segment);
    strings->AddRoadString(string);
    for (CIEAlignmentPart* p : {static_cast<CIEAlignmentPart*>(profile), static_cast<CIEAlignmentPart*>(plan),
                                static_cast<CIEAlignmentPart*>(strings), static_cast<CIEAlignmentPart*>(otherProfile)})
        dictionary.Add(p);
    CIEAlignment a;
    a.SetPart(strings);
    EXPECT_FALSE(a.ContainsPart(profile, false));
    EXPECT_TRUE(a.ContainsPart(profile, true));
    EXPECT_FALSE(a.ContainsPart(plan, true)) << "a vertical segment does not match a horizontal part";
}

TEST(AlignmentPartsDictionary, ListsFindAndStartPoints) {
    auto dictionary = std::make_unique<CIEAlignmentPartsDictionary>();
    CIEPoint start;
    start.SetName(L"BP");
    auto* h = Named<CIEHorizontalAlignment>(L"Main");
    h->SetStartPoint(&start);
    dictionary->Add(h);
    dictionary->Add(Named<CIECrossSectionSet>(L"XS"));
    EXPECT_EQ(dictionary->GetCount(IEAP_HORIZONTAL), 1);
    EXPECT_EQ(dictionary->GetCount(IEAP_CROSS_SECTIONS), 1);
    EXPECT_EQ(dictionary->GetCount(IEAP_VERTICAL), 0);
    EXPECT_EQ(dictionary->FindByName(IEAP_HORIZONTAL, L"Main"), h);
    EXPECT_EQ(dictionary->FindByName(IEAP_HORIZONTAL, L"MAIN"), nullptr);
    EXPECT_EQ(dictionary->FindByName(IEAP_VERTICAL, L"Main"), nullptr);
    EXPECT_EQ(dictionary->GetPart(IEAP_HORIZONTAL, 1), nullptr);
    EXPECT_TRUE(dictionary->IsStartPointUsed(L"BP"));
    EXPECT_FALSE(dictionary->IsStartPointUsed(L"bp"));
    // Alignments point at parts; deleting one leaves the part.
    auto a = std::make_unique<CIEAlignment>();
    a->SetPart(h);
    a.reset();
    EXPECT_EQ(dictionary->GetPart(IEAP_HORIZONTAL, 0)->GetName(), L"Main");
}

TEST(AlignmentPartsDictionary, TheRunAddsAPartOnlyUnderANewName) {
    CIEData data{TIERunSettings()};
    EXPECT_EQ(data.GetAlignmentPartsDictionary()->GetCount(IEAP_HORIZONTAL), 0);
    EXPECT_TRUE(data.AddAlignmentPart(Named<CIEHorizontalAlignment>(L"H")));
    std::unique_ptr<CIEHorizontalAlignment> again(Named<CIEHorizontalAlignment>(L"H"));
    EXPECT_FALSE(data.AddAlignmentPart(again.get()));
    EXPECT_TRUE(data.AddAlignmentPart(Named<CIEVerticalAlignment>(L"H")));
    EXPECT_EQ(data.GetAlignmentPartsDictionary()->GetCount(IEAP_HORIZONTAL), 1);
    EXPECT_EQ(data.GetAlignmentPartsDictionary()->GetCount(IEAP_VERTICAL), 1);
}

TEST(PlanElements, NewElements) {
    CIECurve curve;
    CIESpiral spiral;
    CIELine line;
    EXPECT_TRUE(curve.IsRotationClockwise());
    EXPECT_TRUE(spiral.IsRotationClockwise());
    CZulString name;
    EXPECT_EQ(spiral.GetSpiralTypeName(name), L"biquadratic");
    EXPECT_FALSE(line.IsDirectionSet());
    line.SetValue(0, 0.0);
    EXPECT_TRUE(line.IsDirectionSet());
    EXPECT_FALSE(curve.IsDirectionUndefined());
    curve.SetDirectionUndefined();
    EXPECT_TRUE(curve.IsDirectionUndefined());
    EXPECT_EQ(line.GetType(), IEPE_LINE);
    EXPECT_EQ(curve.GetType(), IEPE_CURVE);
    EXPECT_EQ(spiral.GetType(), IEPE_SPIRAL);
}

TEST(PlanElements, SpiralTypeNames) {
    struct Case {
        int type;
        const wchar_t* name;
    } cases[] = {{0, L"biquadratic"}, {2, L"clothoid"},  {9, L"revSinusoid"},
                 {10, L"clothoid"},   {-1, L"clothoid"}, {5, L"sinusoid"}};
    for (const auto& c : cases) {
        CIESpiral s;
        s.SetSpiralType(c.type);
        CZulString name;
        EXPECT_EQ(s.GetSpiralTypeName(name), c.name) << c.type;
    }
}

TEST(PlanElements, IndexesOutsideTheElementReachNothing) {
    CIECurve curve;
    curve.SetPoint(1, 5, 6);
    curve.SetPoint(0, 1, 2);
    for (int bad : {4, -1}) {
        zul_trace::CLogCapture log;
        EXPECT_EQ(curve.GetPoint(bad), curve.GetPoint(0));
        EXPECT_EQ(xchgtest::Checks(log, L"IEAlignmentPartsDictionary"), 1u);
        curve.SetPoint(bad, 9, 9);
    }
    for (int bad : {7, -1}) {
        curve.SetValue(bad, 9);
        EXPECT_EQ(curve.GetValue(bad), 0.0);
    }
    EXPECT_EQ(curve.GetPoint(0)->x, 1.0);
    EXPECT_EQ(curve.GetPoint(1)->y, 6.0);
    EXPECT_EQ(curve.GetValue(7), 0.0);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(curve.GetValue(i), 0.0);
    CIELine line;
    line.SetValue(-1, 4);
    EXPECT_FALSE(line.IsDirectionSet());
}

TEST(PlanElements, IntersectionPointOwnsItsElements) {
    CIEIntersectionPoint ip(true);
    EXPECT_TRUE(ip.IsPlain());
    ip.SetPoint(3, 4);
    EXPECT_EQ(ip.GetFirstPoint()->x, 3.0);
    int deletions = 0;
    auto* line = new xchgtest::Counted<CIELine>(deletions);
    ip.SetLine(line);
    ip.SetLine(line);
    EXPECT_EQ(deletions, 0);
    ip.SetLine(new CIELine());
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(ip.GetCurve(), nullptr);
}

TEST(HorizontalAlignment, ElementList) {
    CIEHorizontalAlignment h;
    EXPECT_FALSE(h.AddElement(nullptr));
    auto* a = new CIELine();
    auto* b = new CIECurve();
    EXPECT_TRUE(h.AddElement(a));
    EXPECT_TRUE(h.InsertElement(0, b));
    EXPECT_EQ(h.GetElement(0), b);
    std::unique_ptr<CIESpiral> outside(new CIESpiral());
    EXPECT_FALSE(h.InsertElement(3, outside.get()));
    EXPECT_FALSE(h.InsertElement(-1, outside.get()));
    EXPECT_FALSE(h.InsertElement(0, nullptr));
    EXPECT_EQ(h.GetElementCount(), 2);
    EXPECT_FALSE(h.RemoveElement(2));
    EXPECT_FALSE(h.RemoveElement(-1));
    EXPECT_TRUE(h.RemoveElement(1));
    std::unique_ptr<IIEAlignmentObjInterface> removed(a); // the caller owns it now
    EXPECT_EQ(removed->GetType(), IEPE_LINE);
    EXPECT_EQ(h.GetElementCount(), 1);
    EXPECT_EQ(h.GetElement(-1), nullptr);
    EXPECT_EQ(h.GetType(), IEAP_HORIZONTAL);
}

TEST(VerticalAlignment, LongSectionsAndElements) {
    CIEVerticalAlignment v;
    EXPECT_FALSE(v.AddElement(nullptr));
    EXPECT_EQ(v.GetElementCount(), 0);
    auto* ls = new CIELongSection(0);
    ls->SetValue(0, 100.25);
    ls->SetValue(5, 1);
    EXPECT_TRUE(v.AddElement(ls));
    EXPECT_EQ(v.FindLongSection(100.25), ls);
    EXPECT_EQ(v.FindLongSection(std::nextafter(100.25, 200.0)), nullptr);
    EXPECT_EQ(ls->GetValue(5), 0.0);
    EXPECT_FALSE(v.AddVerticalElement(nullptr));
    auto* grade = new CIEVerticalElement(0);
    grade->SetValue(8, 1.5);
    EXPECT_TRUE(v.AddVerticalElement(grade));
    zul_trace::CLogCapture log;
    EXPECT_EQ(grade->GetValue(8), 1.5);
    EXPECT_EQ(xchgtest::Checks(log, L"IEAlignmentPartsDictionary"), 1u);
    CIEVerticalElement curve(1);
    curve.SetValue(8, 2);
    EXPECT_EQ(curve.GetValue(8), 2.0);
    EXPECT_EQ(curve.GetValue(12), 0.0);
    EXPECT_EQ(curve.GetValue(-1), 0.0);
    EXPECT_EQ(xchgtest::Checks(log, L"IEAlignmentPartsDictionary"), 1u);
    EXPECT_EQ(v.GetVerticalElement(1), nullptr);
}
