#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../xchg_test_util.h"
#include "xchglib/ieObjects/IEArcs.h"
#include "xchglib/ieObjects/IEDataDictionary.h"
#include "xchglib/ieObjects/IEDataset.h"
#include "xchglib/ieObjects/IELayers.h"

namespace {

CIEObservedStation* Record(const wchar_t* name, double x) {
    auto* r = new CIEObservedStation();
    r->SetName(name);
    r->SetPosition(x, 2 * x, 3 * x, 0);
    return r;
}

std::vector<std::wstring> Names(const CIEDataset& d) {
    std::vector<std::wstring> names;
    for (int i = 0; i < d.GetObjectCount(); ++i) names.emplace_back(d.GetObject(i)->GetName().c_str());
    return names;
}

CIEPoint* Point(const wchar_t* name) {
    auto* p = new CIEPoint();
    p->SetName(name);
    return p;
}

CIEPolyLine* Line(std::initializer_list<double> bulges, bool closed, CIELayer* layer = nullptr, int kind = 4) {
    CIEPolyLine* line = kind == IEOK_AREA ? new CIEArea() : new CIEPolyLine();
    double x = 0;
    for (double b : bulges) {
        CIEStation s;
        s.SetPosition(x, 0, 0, 0);
        s.SetBulge(b);
        line->AddVertex(s);
        x += 10;
    }
    line->SetClosed(closed);
    line->SetLayer(layer);
    return line;
}

} // namespace

TEST(Explode, MultiStationPointBecomesNamedPointsAtTheEndWithItsCodes) {
    CIECode code(L"CL");
    CIEDataset d(L"D");
    auto* multi = new CIEMultiStationPoint();
    multi->SetName(L"P");
    multi->AddStation(Record(L"P", 1));
    multi->AddStation(Record(L"P", 2));
    multi->AddStation(Record(L"", 3));
    auto* coded = new CIECodeData(&code);
    coded->AddAttributeValue(L"v");
    multi->AddCode(coded);
    d.AddObject(Point(L"A"));
    d.AddObject(multi);
    // The object that moves into the multi-station point's place is examined too.
    auto* second = new CIEMultiStationPoint();
    second->SetName(L"Q");
    second->AddStation(Record(L"", 4));
    d.AddObject(second);
    d.AddObject(Point(L"B"));

    EXPECT_EQ(d.ExplodeMultiStationPoints(), 6);
    EXPECT_EQ(Names(d), (std::vector<std::wstring>{L"A", L"B", L"P", L"P_st", L"P_st1", L""}));
    for (int i = 2; i <= 4; ++i) {
        const CIEObject* p = d.GetObject(i);
        EXPECT_EQ(p->GetType(), IEOK_POINT);
        ASSERT_EQ(p->GetCodeCount(), 1);
        EXPECT_EQ(p->GetCode(0)->GetDictionaryCode(), &code);
        EXPECT_EQ(p->GetCode(0)->GetAttributeValue(0), L"v");
        EXPECT_NE(p->GetCode(0), coded);
    }
    EXPECT_EQ(static_cast<CIEPoint*>(d.GetObject(4))->GetStation().x, 3.0);
    EXPECT_EQ(d.GetObjectCount(IEOK_MULTI_STATION_POINT), 0);
}

TEST(Explode, RecordNamesOtherThanThePointsAreKept) {
    CIEDataset d(L"D");
    auto* multi = new CIEMultiStationPoint();
    multi->SetName(L"P");
    for (const wchar_t* n : {L"", L"X", L"P", L"", L"Y"}) multi->AddStation(Record(n, 1));
    d.AddObject(multi);
    EXPECT_EQ(d.ExplodeMultiStationPoints(), 5);
    EXPECT_EQ(Names(d), (std::vector<std::wstring>{L"", L"X", L"P_st1", L"P_st2", L"Y"}));
}

TEST(Explode, PointsKeepLayerStateAndOwnDrawProperties) {
    CIELayer layer;
    CIEDataset d(L"D");
    auto* multi = new CIEMultiStationPoint();
    multi->SetName(L"P");
    multi->AddStation(Record(L"P", 1));
    multi->AddStation(Record(L"P", 2));
    multi->SetLayer(&layer);
    multi->SetState(0);
    auto* style = new CIEDrawPropertiesPoint();
    multi->SetDrawProperties(style);
    d.AddObject(multi);

    ASSERT_EQ(d.ExplodeMultiStationPoints(), 2);
    for (int i = 0; i < 2; ++i) {
        const CIEObject* p = d.GetObject(i);
        EXPECT_EQ(p->GetLayer(), &layer);
        EXPECT_EQ(p->GetState(), 0) << "a deselected point must not come back selected";
        ASSERT_NE(p->GetDrawProperties(), nullptr);
        EXPECT_NE(p->GetDrawProperties(), style);
        EXPECT_EQ(p->GetDrawProperties()->GetDrawType(), IIEDrawProperties::DT_POINT);
    }
    EXPECT_NE(d.GetObject(0)->GetDrawProperties(), d.GetObject(1)->GetDrawProperties());
}

TEST(Explode, EmptyDatasetGivesZero) {
    CIEDataset d(L"D");
    EXPECT_EQ(d.ExplodeMultiStationPoints(), 0);
}

TEST(LargestNumericName, PointsOnly) {
    CIEDataset d(L"D");
    for (const wchar_t* n : {L"12", L"A7", L"-3", L"0005"}) d.AddObject(Point(n));
    auto* line = new CIEPolyLine();
    line->SetName(L"900");
    d.AddObject(line);
    int nonNumeric = 0;
    EXPECT_EQ(d.GetLargestNumericName(1, 0, &nonNumeric), 12);
    EXPECT_EQ(nonNumeric, 1);
    nonNumeric = 0;
    EXPECT_EQ(d.GetLargestNumericName(1u << IEOK_POLYLINE, 0, &nonNumeric), 900);
    EXPECT_EQ(nonNumeric, 0);
}

TEST(LargestNumericName, NamesThatAreNoThirtyTwoBitNumber) {
    struct Case {
        const wchar_t* name;
        int largest;
        int nonNumeric;
    } cases[] = {
        {L"12345678901234567890123456789012345678901", 0, 1}, // 41 digits
        {L"1234567890123456789012345678901234567890", 0, 1},  // 40 digits, past 32 bits
        {L"4294967308", 0, 1},                                // would wrap to 12
        {L"2147483648", 0, 1},
        {L"2147483647", 2147483647, 0},
        {L"-2147483648", 0, 0},
        {L"-2147483649", 0, 1},
        {L"-", 0, 0},
        {L"", 0, 1},
        {L"1-2", 0, 1},
    };
    for (const auto& c : cases) {
        CIEDataset d(L"D");
        d.AddObject(Point(c.name));
        int nonNumeric = 0;
        EXPECT_EQ(d.GetLargestNumericName(1, 0, &nonNumeric), c.largest) << c.name;
        EXPECT_EQ(nonNumeric, c.nonNumeric) << c.name;
    }
}

TEST(LayerCounts, SegmentsOfPolylinesAndAreas) {
    CIELayer layer;
    struct Case {
        std::initializer_list<double> bulges;
        bool closed;
        int kind;
        int straight, arcs;
    } cases[] = {
        {{0, 0.5, 0, 0}, false, IEOK_POLYLINE, 2, 1},
        {{0, 0.5, 0, 0}, true, IEOK_POLYLINE, 3, 1},
        {{0}, false, IEOK_POLYLINE, 1, 0},
        {{0, 0, 0.3}, false, IEOK_POLYLINE, 2, 0},
        {{0, 0, 0.3}, true, IEOK_AREA, 2, 1},
    };
    for (const auto& c : cases) {
        CIEDataset d(L"D");
        d.AddObject(Line(c.bulges, c.closed, &layer, c.kind));
        d.AddObject(Line(c.bulges, c.closed, nullptr, c.kind)); // another layer: not counted
        int arcs = 5;
        EXPECT_EQ(d.GetLayerSegmentCount(&layer, &arcs, c.kind), c.straight);
        EXPECT_EQ(arcs, 5 + c.arcs);
    }
}

TEST(LayerCounts, SegmentsTakeEveryStateButZeroAndOnlyPolylineKinds) {
    CIEDataset d(L"D");
    auto* off = Line({0, 0, 0}, false);
    off->SetState(0);
    auto* other = Line({0, 0, 0}, false);
    other->SetState(3);
    d.AddObject(off);
    d.AddObject(other);
    int arcs = 0;
    EXPECT_EQ(d.GetLayerSegmentCount(nullptr, &arcs, IEOK_POLYLINE), 2);
    EXPECT_EQ(d.GetLayerSegmentCount(nullptr, &arcs, IEOK_ARC), 0);
    EXPECT_EQ(d.GetLayerSegmentCount(nullptr, &arcs, -1), 0);
    EXPECT_EQ(arcs, 0);
}

TEST(LayerCounts, ArcsAndTexts) {
    CIELayer layer;
    CIEDataset d(L"D");
    auto arc = [&](double start, double end, int state) {
        auto* a = new CIEArc();
        a->SetValue(1, start);
        a->SetValue(2, end);
        a->SetLayer(&layer);
        a->SetState(state);
        d.AddObject(a);
    };
    arc(0, 0, 1); // full circle: two job arcs
    arc(0, 90, 1);
    arc(10, 10, 0); // left out
    auto text = [&](const wchar_t* t) {
        auto* x = new CIEText();
        x->SetText(t);
        x->SetLayer(&layer);
        d.AddObject(x);
    };
    text(L"first\nsecond");
    text(L"");

    EXPECT_EQ(d.GetLayerObjectCount(&layer, IEOK_ARC), 3);
    int arcObjects = 0;
    EXPECT_EQ(d.GetLayerArcCount(&layer, &arcObjects), 3);
    EXPECT_EQ(arcObjects, 2);
    EXPECT_EQ(d.GetLayerObjectCount(&layer, IEOK_TEXT), 3 + 1);
    EXPECT_EQ(d.GetLayerObjectCount(nullptr, IEOK_ARC), 0);
    CIEDataset empty(L"E");
    EXPECT_EQ(empty.GetLayerObjectCount(nullptr, IEOK_POINT), 0);
}

TEST(LayerCounts, ATextCountsItselfAndEachLineUpToTheFirstEmptyOne) {
    struct Case {
        const wchar_t* text;
        int count;
    } cases[] = {{L"first\nsecond", 3}, {L"one", 2}, {L"", 1}, {L"\nlater", 1}, {L"a\nb\nc\n", 4}};
    for (const auto& c : cases) {
        CIEDataset d(L"D");
        auto* t = new CIEText();
        t->SetText(c.text);
        d.AddObject(t);
        EXPECT_EQ(d.GetLayerObjectCount(nullptr, IEOK_TEXT), c.count) << c.text;
    }
}

TEST(DatasetLists, SurfacesAlignmentsAndParcelsAreCountedByKind) {
    CIEDataset d(L"D");
    d.AddSurface(new CIESurface());
    auto* a = new CIEAlignment();
    a->SetName(L"Main");
    a->SetState(0);
    d.AddAlignment(a);
    d.AddAlignment(new CIEAlignment());
    auto* parcel = new CIEParcel();
    CIEHorizontalAlignment boundary;
    boundary.SetName(L"Lot 1");
    parcel->SetBoundary(&boundary);
    d.AddParcel(parcel);
    d.AddParcel(nullptr);
    d.AddSurveyCrossSectionPoint(new CIESurveyCrossSectionPoint());
    d.AddHorizontalAlignment(new CIEHorizontalAlignment());

    EXPECT_EQ(d.GetObjectCount(IEOK_SURFACE), 1);
    EXPECT_EQ(d.GetObjectCount(IEOK_ALIGNMENT), 2);
    EXPECT_EQ(d.GetObjectCount(IEOK_PARCEL), 1);
    EXPECT_EQ(d.GetObjectCount(IEOK_TEXT), 0);
    EXPECT_EQ(d.GetAlignmentCount(2), 2);
    EXPECT_EQ(d.GetAlignmentCount(0), 1);
    EXPECT_EQ(d.FindAlignment(L"Main"), a);
    EXPECT_EQ(d.FindAlignment(L"main"), nullptr);
    EXPECT_EQ(d.FindParcel(L"Lot 1"), parcel);
    EXPECT_EQ(d.GetParcel(-1), nullptr);
    EXPECT_EQ(d.GetSurveyCrossSectionPointCount(), 1);
    EXPECT_EQ(d.GetHorizontalAlignmentCount(), 1);
    EXPECT_EQ(d.GetSurface(1), nullptr);
}

TEST(DatasetLists, FindAlignmentByPartName) {
    CIEDataset d(L"D");
    CIEVerticalAlignment profile;
    profile.SetName(L"PR");
    auto* a = new CIEAlignment();
    d.AddAlignment(new CIEAlignment());
    a->SetPart(&profile);
    d.AddAlignment(a);
    EXPECT_EQ(d.FindAlignmentByPart(L"PR", IEAP_VERTICAL), a);
    EXPECT_EQ(d.FindAlignmentByPart(L"PR", IEAP_HORIZONTAL), nullptr);
}
