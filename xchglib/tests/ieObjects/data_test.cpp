#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../xchg_test_util.h"
#include "xchglib/ieObjects/IEData.h"

namespace {

TIERunSettings SettingsWith(std::initializer_list<int> dataTypes) {
    TIERunSettings s;
    for (int t : dataTypes) s.AddDataType(t);
    return s;
}

using CountedPoint = xchgtest::Counted<CIEPoint>;
using CountedDictionary = xchgtest::Counted<CIEDataDictionary>;
using CountedLayers = xchgtest::Counted<CIELayers>;

CIECode* AddCode(CIEData& data, const wchar_t* name) {
    auto* code = new CIECode(name);
    data.AddCode(code);
    return code;
}

template <class T>
T* Coded(T* object, const wchar_t* name, std::initializer_list<CIECode*> codes) {
    object->SetName(name);
    for (CIECode* code : codes) object->AddCode(new CIECodeData(code));
    return object;
}

std::vector<CZulString> DatasetNames(const CIEData& data) {
    std::vector<CZulString> names;
    for (int i = 0; i < data.GetDatasetCount(); ++i) names.push_back(data.GetDataset(i)->GetName());
    return names;
}

} // namespace

TEST(ExchangeData, FreshDataMakesOneStopgapDataset) {
    CIEData data(TIERunSettings{});
    EXPECT_EQ(data.GetDatasetCount(), 0);
    EXPECT_EQ(data.GetCoordinateMode().type, 4);
    EXPECT_FALSE(data.GetCoordinateMode().local);
    // The index 0 of an empty run is stale, so the first call reports it once.
    zul_trace::CLogCapture log;
    CIEDataset* first = data.GetCurrentDataset();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), CZulString(L"STOPGAP"));
    EXPECT_EQ(data.GetDatasetCount(), 1);
    EXPECT_EQ(data.GetCurrentDataset(), first);
    EXPECT_EQ(data.GetDatasetCount(), 1);
    EXPECT_EQ(xchgtest::Checks(log, L"IEData, line 274"), 1u);
}

TEST(ExchangeData, CurrentDatasetIndex) {
    CIEData data(TIERunSettings{});
    for (const wchar_t* name : {L"a", L"b", L"c"}) data.AddDataset(new CIEDataset(name));
    data.AddDataset(nullptr);
    EXPECT_EQ(data.GetDatasetCount(), 3);
    data.SetCurrentDataset(2);
    data.SetCurrentDataset(5);
    data.SetCurrentDataset(-1);
    EXPECT_EQ(data.GetCurrentDatasetIndex(), 2);
    EXPECT_EQ(data.GetCurrentDataset()->GetName(), CZulString(L"c"));
    EXPECT_EQ(data.GetDataset(3), nullptr);
    EXPECT_EQ(data.GetDataset(-1), nullptr);
    const CIEData& constData = data;
    EXPECT_EQ(constData.GetCurrentDataset(), data.GetDataset(2));
}

TEST(ExchangeData, StaleIndexIsRepairedOnlyByTheWritableGetter) {
    CIEData data(SettingsWith({IEDT_POINTS}));
    CIECode* a = AddCode(data, L"A");
    data.AddDataset(new CIEDataset(L"keep"));
    auto* split = new CIEDataset(L"split");
    split->AddObject(Coded(new CIEPoint(), L"1", {a}));
    data.AddDataset(split);
    data.SetCurrentDataset(1);
    ASSERT_TRUE(data.SplitDatasetsByCode(true));
    // "split" gave way to "A": the index now points past "keep" and "A".
    data.SetCurrentDataset(1);
    EXPECT_EQ(data.GetCurrentDatasetIndex(), 1);

    CIEData stale(TIERunSettings{});
    const CIEData& constStale = stale;
    zul_trace::CLogCapture log;
    EXPECT_EQ(constStale.GetCurrentDataset(), nullptr);
    EXPECT_EQ(stale.GetDatasetCount(), 0);
    EXPECT_EQ(xchgtest::Checks(log, L"IEData, line 288"), 1u);
}

TEST(ExchangeData, OutputFilesAreListedOnce) {
    CIEData data(TIERunSettings{});
    data.AddOutputFile(L"/out/a.csv");
    data.AddOutputFile(L"/out/a.csv");
    data.AddOutputFile(L"/out/A.csv");
    EXPECT_EQ(data.GetOutputFiles(), (std::vector<CZulString>{L"/out/a.csv", L"/out/A.csv"}));
}

TEST(ExchangeData, SettersIgnoreTheObjectAlreadyHeld) {
    int dictionaryDeletions = 0, layerDeletions = 0;
    {
        CIEData data(TIERunSettings{});
        EXPECT_EQ(static_cast<const CIEData&>(data).GetDataDictionary(), nullptr);
        EXPECT_EQ(static_cast<const CIEData&>(data).GetLayers(), nullptr);

        auto* dictionary = new CountedDictionary(dictionaryDeletions);
        dictionary->AddCode(new CIECode(L"CL"));
        data.SetDataDictionary(dictionary);
        data.SetDataDictionary(dictionary);
        data.SetDataDictionary(nullptr);
        EXPECT_EQ(dictionaryDeletions, 0);
        ASSERT_EQ(data.GetDataDictionary(), dictionary);
        EXPECT_NE(data.GetDataDictionary()->FindCode(L"CL"), nullptr);
        data.SetDataDictionary(new CIEDataDictionary());
        EXPECT_EQ(dictionaryDeletions, 1);

        auto* layers = new CountedLayers(layerDeletions);
        data.SetLayers(layers);
        data.SetLayers(layers);
        data.SetLayers(nullptr);
        EXPECT_EQ(layerDeletions, 0);
        EXPECT_EQ(data.GetLayers(), layers);
    }
    EXPECT_EQ(layerDeletions, 1);
}

TEST(ExchangeData, AddCodeKeepsTheFirstOfAName) {
    CIEData data(TIERunSettings{});
    EXPECT_FALSE(data.AddCode(nullptr));
    auto* first = new CIECode(L"CL");
    EXPECT_TRUE(data.AddCode(first));
    auto second = std::make_unique<CIECode>(L"CL");
    EXPECT_FALSE(data.AddCode(second.get()));
    EXPECT_EQ(data.GetDataDictionary()->FindCode(L"CL"), first);
    EXPECT_EQ(data.GetDataDictionary()->GetSize(), 1);
}

TEST(ExchangeData, FormatCoordinate) {
    TIERunSettings settings;
    settings.coordsStyle = 0;
    settings.x1Precision = 2;
    settings.x2Precision = 1;
    settings.hPrecision = 3;
    CIEData data(settings);
    data.GetJobEnvironment().SetDistanceUnit(9); // millimeters
    CZulString out;
    EXPECT_EQ(data.FormatCoordinate(out, 0, 1.23456, 0), CZulString(L"1.23"));
    EXPECT_EQ(data.FormatCoordinate(out, 1, 1.23456, 0), CZulString(L"1.2"));
    EXPECT_EQ(data.FormatCoordinate(out, 2, 1.5, 26), CZulString(L"1500.000"));

    data.GetCoordinateMode().type = IECS_WGS84;
    EXPECT_EQ(data.FormatCoordinate(out, 0, 12.5, 0), CZulString(L"12.5000000000"));
    EXPECT_EQ(data.FormatCoordinate(out, 1, -3.25, 0), CZulString(L"-3.2500000000"));
    EXPECT_EQ(data.FormatCoordinate(out, 2, 12.5, 0), CZulString(L"12.500"));
}

TEST(ExchangeData, TotalObjectCountOverAllDatasets) {
    CIEData data(TIERunSettings{});
    for (int d = 0; d < 2; ++d) {
        auto* dataset = new CIEDataset(L"d");
        for (int i = 0; i <= d; ++i) dataset->AddObject(new CIEPoint());
        data.AddDataset(dataset);
    }
    EXPECT_EQ(data.GetTotalObjectCount(), 3);
}

TEST(SplitByCode, OneDatasetPerCodeAndOneForTheUncoded) {
    CIEData data(SettingsWith({IEDT_POINTS}));
    // Added B first: the dictionary's own order decides, not the order of adding.
    CIECode* b = AddCode(data, L"B");
    CIECode* a = AddCode(data, L"A");
    auto* d1 = new CIEDataset(L"D1");
    d1->AddObject(Coded(new CIEPoint(), L"1", {a}));
    d1->AddObject(Coded(new CIEPoint(), L"2", {a, b}));
    d1->AddObject(Coded(new CIEPoint(), L"3", {}));
    data.AddDataset(d1);

    ASSERT_TRUE(data.SplitDatasetsByCode(true));
    ASSERT_EQ(DatasetNames(data), (std::vector<CZulString>{L"A", L"B", L"D1"}));
    CIEDataset* dsA = data.GetDataset(0);
    CIEDataset* dsB = data.GetDataset(1);
    CIEDataset* rest = data.GetDataset(2);
    EXPECT_NE(rest, d1);
    ASSERT_EQ(dsA->GetObjectCount(), 2);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(dsA->GetObject(i)->GetCodeCount(), 1);
        EXPECT_EQ(dsA->GetObject(i)->GetCode(0)->GetDictionaryCode(), a);
    }
    EXPECT_EQ(dsA->GetObject(1)->GetName(), CZulString(L"2"));
    ASSERT_EQ(dsB->GetObjectCount(), 1);
    EXPECT_EQ(dsB->GetObject(0)->GetName(), CZulString(L"2"));
    ASSERT_EQ(dsB->GetObject(0)->GetCodeCount(), 1);
    EXPECT_EQ(dsB->GetObject(0)->GetCode(0)->GetDictionaryCode(), b);
    ASSERT_EQ(rest->GetObjectCount(), 1);
    EXPECT_EQ(rest->GetObject(0)->GetName(), CZulString(L"3"));
}

TEST(SplitByCode, WhenNothingIsSplit) {
    struct Case {
        const char* what;
        std::initializer_list<int> dataTypes;
        bool flag;
        bool withDataset;
    } cases[] = {
        {"flag off", {IEDT_POINTS}, false, true},
        {"no dataset", {IEDT_POINTS}, true, false},
        {"no point, list, line or area data", {IEDT_CODES, IEDT_SURFACES}, true, true},
    };
    for (const auto& c : cases) {
        CIEData data(SettingsWith(c.dataTypes));
        CIECode* a = AddCode(data, L"A");
        if (c.withDataset) {
            auto* d = new CIEDataset(L"D1");
            d->AddObject(Coded(new CIEPoint(), L"1", {a}));
            data.AddDataset(d);
        }
        EXPECT_FALSE(data.SplitDatasetsByCode(c.flag)) << c.what;
        EXPECT_EQ(data.GetDatasetCount(), c.withDataset ? 1 : 0) << c.what;
    }
    for (int type : {IEDT_POINT_LISTS, IEDT_LINES, IEDT_AREAS}) {
        CIEData data(SettingsWith({type}));
        data.AddDataset(new CIEDataset(L"empty"));
        EXPECT_TRUE(data.SplitDatasetsByCode(true)) << type;
        EXPECT_EQ(DatasetNames(data), (std::vector<CZulString>{L"empty"}));
    }
}

TEST(SplitByCode, SplitDatasetsComeAfterTheOthersWithTheSourceExtents) {
    CIEData data(SettingsWith({IEDT_LINES}));
    CIECode* a = AddCode(data, L"A");
    auto* coded = new CIEDataset(L"coded");
    coded->AddObject(Coded(new CIEPoint(), L"1", {a}));
    coded->ExtendExtents(CIEPosition3D(1, 2, 3));
    coded->ExtendExtents(CIEPosition3D(4, 6, 8));
    data.AddDataset(coded);
    auto* plain = new CIEDataset(L"plain");
    plain->AddObject(new CIEPoint());
    data.AddDataset(plain);
    ASSERT_TRUE(data.SplitDatasetsByCode(true));
    ASSERT_EQ(DatasetNames(data), (std::vector<CZulString>{L"plain", L"A"}));
    CIEDatasetExtents* extents = data.GetDataset(1)->GetExtents();
    EXPECT_TRUE(extents->IsSet());
    EXPECT_EQ(extents->GetCorner(0)->x, 1.0);
    EXPECT_EQ(extents->GetCorner(1)->z, 8.0);
}

TEST(SplitByCode, SplitObjectsLiveUntilTheRunEnds) {
    int deletions = 0;
    {
        CIEData data(SettingsWith({IEDT_POINTS, IEDT_LINES}));
        CIECode* a = AddCode(data, L"A");
        auto* d1 = new CIEDataset(L"D1");
        auto* p1 = Coded(new CountedPoint(deletions), L"P1", {a});
        auto* p2 = Coded(new CountedPoint(deletions), L"P2", {});
        p1->SetCoordinates(5, 6, 7, 0);
        d1->AddObject(p1);
        d1->AddObject(p2);
        auto* line = Coded(new CIEPolyLine(true), L"L", {a});
        line->AddPointReference(p1);
        line->AddPointReference(p2);
        d1->AddObject(line);
        data.AddDataset(d1);

        ASSERT_TRUE(data.SplitDatasetsByCode(true));
        ASSERT_EQ(DatasetNames(data), (std::vector<CZulString>{L"A", L"D1"}));
        // The split dataset is out of the list, but none of its points was deleted:
        // the cloned polyline still walks them.
        EXPECT_EQ(deletions, 0);
        auto* clone = dynamic_cast<CIEPolyLine*>(data.GetDataset(0)->FindObject(L"L", 4));
        ASSERT_NE(clone, nullptr);
        ASSERT_EQ(clone->GetPointCount(), 2);
        EXPECT_EQ(clone->GetPointPosition(0)->GetName(), CZulString(L"P1"));
        EXPECT_EQ(clone->GetPointPosition(0)->y, 6.0);
        EXPECT_EQ(clone->GetPointPosition(1)->GetName(), CZulString(L"P2"));
    }
    // The originals go with the run (their clones are plain points, not counted).
    EXPECT_EQ(deletions, 2);
}

TEST(SplitByCode, PointListsStayUnderTheOldName) {
    for (bool withUncoded : {true, false}) {
        CIEData data(SettingsWith({IEDT_POINT_LISTS}));
        CIECode* a = AddCode(data, L"A");
        auto* d1 = new CIEDataset(L"D1");
        auto* p1 = Coded(new CIEPoint(), L"P1", {a});
        d1->AddObject(p1);
        auto* list = new CIEObjectList(L"Boundary");
        list->Add(p1);
        if (withUncoded) {
            auto* p2 = Coded(new CIEPoint(), L"P2", {});
            d1->AddObject(p2);
            list->Add(p2);
        }
        d1->AddObjectList(list);
        data.AddDataset(d1);

        ASSERT_TRUE(data.SplitDatasetsByCode(true));
        ASSERT_EQ(DatasetNames(data), (std::vector<CZulString>{L"A", L"D1"})) << withUncoded;
        CIEDataset* rest = data.GetDataset(1);
        EXPECT_EQ(rest->GetObjectCount(), withUncoded ? 1 : 0);
        CIEObjectList* kept = rest->FindObjectList(L"Boundary");
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->GetCount(), withUncoded ? 2 : 1);
        ASSERT_NE(kept->Find(L"P1"), nullptr);
        EXPECT_EQ(kept->Find(L"P1")->GetName(), CZulString(L"P1"));
    }
}
