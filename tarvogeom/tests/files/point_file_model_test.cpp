// The point file model and its point list.
#include <gtest/gtest.h>

#include <map>

#include "tarvogeom/files/PointFile.h"
#include "tarvogeom/geom/CGeo7PTrans.h"

using WString = zul_text::CZulStringT<wchar_t>;

namespace {
CGeoPoint At(double n, double e, double z) { return CGeoPoint(n, e, z); }
}

TEST(PointFileModel, LayerLimitIs400) {
    CPointFile file;
    for (int i = 0; i < 400; ++i) ASSERT_EQ(file.CreateNewLayer(L"L", 0, PTFILE_UNSET, nullptr, 1), i);
    EXPECT_EQ(file.CreateNewLayer(L"L", 0, PTFILE_UNSET, nullptr, 1), 0xFFFF);
    EXPECT_EQ(file.NumberOfLayers(), 400);
}

TEST(PointFileModel, TimeSelectorZeroStampsTheEpoch) {
    CPointFile file;
    file.CreateNewLayer(L"L", 0, PTFILE_UNSET, nullptr, 1);
    ASSERT_EQ(file.AddPoint(1, L"", At(1, 2, 3), 0, ptfile_Grid, 0, 0), 1);
    ASSERT_EQ(file.AddPoint(2, L"", At(1, 2, 3), 0, ptfile_Grid, 1, 0), 1);
    SYSTEMTIME t{};
    ASSERT_TRUE(knl01rt_FileTimeToSystemTime(file.PointCreationTime(0, 0), t));
    EXPECT_EQ(t.wYear, 1970);
    EXPECT_EQ(t.wMonth, 1);
    EXPECT_EQ(t.wDay, 1);
    EXPECT_EQ(t.wHour + t.wMinute + t.wSecond + t.wMilliseconds, 0);
    EXPECT_GT(file.PointCreationTime(0, 1), 116444736000000000ULL + 10000ULL * 1000 * 86400 * 365 * 50);
}

TEST(PointFileModel, DescriptionsShareEntriesIgnoringCase) {
    struct Case {
        std::vector<const wchar_t*> descriptions;
        size_t entries;
        std::vector<std::wstring> read;
    };
    const Case cases[] = {
        {{L"A", L"a", L"B"}, 2, {L"A", L"A", L"B"}},
        {{L"A", L"B", L"A"}, 3, {L"A", L"B", L"A"}},
    };
    for (const Case& c : cases) {
        CPointFile file;
        file.CreateNewLayer(L"L", 0, PTFILE_UNSET, nullptr, 1);
        for (const wchar_t* d : c.descriptions) file.AddPoint(PTFILE_UNSET, d, At(1, 2, 3), 0, ptfile_Grid, 0, 0);
        EXPECT_EQ(file.NumberOfDescriptions(0), c.entries);
        for (size_t i = 0; i < c.read.size(); ++i) EXPECT_EQ(std::wstring(file.PointDescription(0, uint32_t(i))), c.read[i]);
    }
}

TEST(PointFileModel, NumberingAndNames) {
    CPointFile file;
    file.CreateNewLayer(L"L", 0, 10, L"kerb", 1);
    EXPECT_EQ(file.LayerState(0), 3);
    EXPECT_EQ(file.NextPtNumber(0), 10);
    EXPECT_EQ(std::wstring(file.LastPtDescriptor(0)), L"kerb");
    EXPECT_EQ(file.NextPtNumber(5), 0);
    file.AddPoint(-5, L"", At(1, 2, 3), 0, ptfile_Grid, 0, 0);
    file.AddPoint(PTFILE_UNSET, L"", At(1, 2, 3), 0, ptfile_Grid, 0, 0);
    EXPECT_EQ(std::wstring(file.PointName(0, 0)), L"-5");
    EXPECT_EQ(std::wstring(file.PointName(0, 1)), L"");
    EXPECT_EQ(file.LastPtNumber(0), -5);
    EXPECT_EQ(file.NextPtNumber(0), -4);
    EXPECT_EQ(file.NamedLayerIndex(L"L"), 0);
    EXPECT_EQ(file.NamedLayerIndex(L"l"), 0xFFFF);
}

TEST(PointFileModel, HiddenLayerPointsStayOffTheListUntilRebuilt) {
    CPointFile file;
    file.CreateNewLayer(L"V", 0, PTFILE_UNSET, nullptr, 1);
    file.CreateNewLayer(L"H", 0, PTFILE_UNSET, nullptr, 0);
    file.AddPoint(1, L"", At(1, 2, 3), 0, ptfile_Grid, 0, 0);
    file.AddPoint(2, L"", At(1, 2, 3), 1, ptfile_Grid, 0, 0);
    EXPECT_EQ(file.SortedList()->Count(), 1);
    file.SetLayerState(1, 1);
    EXPECT_EQ(file.SortedList()->Count(), 1);
    file.RebuildSortedPtroster();
    EXPECT_EQ(file.SortedList()->Count(), 2);
    EXPECT_EQ(file.PtrosterIndex(1, 0), 1);
    EXPECT_EQ(std::wstring(file.SortedList()->Layer(1)), L"H");
}

// Purging moves point indices, so a selection that survived would name other points.
TEST(PointFileModel, PurgeClearsTheSelection) {
    CPointFile file;
    file.CreateNewLayer(L"L", 0, PTFILE_UNSET, nullptr, 1);
    for (int i = 0; i < 4; ++i) file.AddPoint(i, L"", At(i, i, 0), 0, ptfile_Grid, 0, 0);
    file.SelectPoint(0, 3);
    file.DeletePoint(0, 1);
    file.PurgeDeletedPoints();
    EXPECT_EQ(file.NumberOfPoints(0, 1), 3u);
    EXPECT_EQ(file.TotalNumberSelectedPoints(), 0u);
    for (uint32_t p = 0; p < 3; ++p) EXPECT_EQ(file.PointFlags(0, p) & ptfile_Selected, 0u) << p;
    EXPECT_EQ(file.PointNumber(0, 2), 3);
    EXPECT_EQ(file.SortedList()->Count(), 3);
}

TEST(PointFileModel, DeleteSelectedAndDeleteLayer) {
    CPointFile file;
    file.CreateNewLayer(L"A", 0, PTFILE_UNSET, nullptr, 1);
    file.CreateNewLayer(L"B", 0, PTFILE_UNSET, nullptr, 1);
    file.AddPoint(1, L"", At(1, 1, 0), 0, ptfile_Grid, 0, 0);
    file.AddPoint(2, L"", At(2, 2, 0), 1, ptfile_Grid, 0, 0);
    file.AddPoint(3, L"", At(3, 3, 0), 1, ptfile_Grid, 0, 0);
    file.SelectPoint(1, 0);
    file.DeleteSelectedPoints();
    EXPECT_EQ(file.NumberOfPoints(1, 0), 1u);
    EXPECT_EQ(file.SortedList()->Count(), 2);
    file.SetDefaultLayer(0);
    file.DeleteLayer(0);
    EXPECT_EQ(file.NumberOfLayers(), 1);
    EXPECT_EQ(std::wstring(file.LayerName(0).c_str()), L"B");
    EXPECT_EQ(file.SortedList()->Count(), 1);
    EXPECT_EQ(file.FindClosestPoint(0, geo_nee{3, 3, 0}, 0.0, nullptr, nullptr, 0), 1u);
}

TEST(PointFileModel, CopyIsIndependent) {
    CPointFile file;
    file.SetName(L"src");
    file.CreateNewLayer(L"A", 0, PTFILE_UNSET, nullptr, 1);
    file.AddPoint(1, L"x", At(1, 1, 0), 0, ptfile_Grid, 0, 0);
    CPointFile copy(file);
    file.AddPoint(2, L"", At(2, 2, 0), 0, ptfile_Grid, 0, 0);
    EXPECT_EQ(copy.NumberOfPoints(0, 1), 1u);
    EXPECT_EQ(std::wstring(copy.PointDescription(0, 0)), L"x");
    EXPECT_EQ(copy.FindClosestPoint(0, geo_nee{1, 1, 0}, 0.0, nullptr, nullptr, 0), 0u);
    EXPECT_EQ(copy.SortedList()->Count(), 1);
}

namespace {
std::vector<std::pair<uint32_t, int>> g_reports;
const wchar_t* NoText(uint16_t, uint32_t, void*) { return L""; }
uint32_t NoType(uint16_t, uint32_t, void*) { return 0; }
knl01rt_filetime NoTime(uint16_t, uint32_t, void*) { return 0; }
const geo_nee* NoNEZ(uint16_t, uint32_t, void*) { return nullptr; }
void Record(uint16_t, uint32_t point, int index, void*) { g_reports.emplace_back(point, index); }
CPtroster MakeList() { return CPtroster(NoText, NoText, NoText, NoType, NoTime, NoNEZ, Record, nullptr, ptlist_SortByLayer); }
} // namespace

TEST(PointList, GrowsInStepsOf1000) {
    CPtroster list = MakeList();
    list.AddPoint(0, 0);
    EXPECT_EQ(list.Capacity(), 1000u);
    for (uint32_t i = 1; i < 1000; ++i) list.AddPoint(0, i);
    EXPECT_EQ(list.Capacity(), 1000u);
    list.AddPoint(0, 1000);
    EXPECT_EQ(list.Capacity(), 2000u);
}

TEST(PointList, RemoveReportsNewPositions) {
    struct Case {
        int remove;
        std::vector<std::pair<uint32_t, int>> reports;
    };
    const Case cases[] = {
        {0, {{10, PTLIST_NOT_LISTED}, {11, 0}, {12, 1}}},
        {2, {{12, PTLIST_NOT_LISTED}}},
    };
    for (const Case& c : cases) {
        CPtroster list = MakeList();
        for (uint32_t p : {10u, 11u, 12u}) list.AddPoint(3, p);
        g_reports.clear();
        list.Remove(c.remove);
        EXPECT_EQ(g_reports, c.reports);
        EXPECT_EQ(list.Count(), 2);
    }
    CPtroster list = MakeList();
    list.AddPoint(0, 1);
    g_reports.clear();
    list.RemoveAll();
    EXPECT_TRUE(g_reports.empty());
    EXPECT_EQ(list.Count(), 0);
}

TEST(PointFileSelection, PolygonAndTapSelection) {
    CPointFile file;
    file.CreateNewLayer(L"V", 0, PTFILE_UNSET, nullptr, 1);
    file.CreateNewLayer(L"H", 0, PTFILE_UNSET, nullptr, 0);
    file.AddPoint(1, L"", At(5, 5, 0), 0, ptfile_Grid, 0, 0);
    file.AddPoint(2, L"", At(6, 6, 0), 0, ptfile_Grid, 0, 0);
    file.AddPoint(3, L"", At(50, 50, 0), 0, ptfile_Grid, 0, 0);
    file.AddPoint(4, L"", At(5, 6, 0), 1, ptfile_Grid, 0, 0); // hidden layer
    const geo_nee square[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    file.SelectVisiblePointsWithinPoly(square, 4, 0, 0);
    EXPECT_EQ(file.TotalNumberSelectedPoints(), 2u);
    EXPECT_EQ(file.PointFlags(1, 0) & ptfile_Selected, 0u);
    // A tap on a selected point deselects it; on an empty spot nothing changes.
    file.SelectVisiblePoint(geo_nee{5, 5, 0}, 0.1);
    EXPECT_EQ(file.TotalNumberSelectedPoints(), 1u);
    EXPECT_EQ(file.PointFlags(0, 0) & ptfile_Selected, 0u);
    file.SelectVisiblePoint(geo_nee{30, 30, 0}, 0.1);
    EXPECT_EQ(file.TotalNumberSelectedPoints(), 1u);
    file.SelectAllVisible(nullptr);
    EXPECT_EQ(file.TotalNumberSelectedPoints(), 3u);
    file.HideSelectedLayers();
    EXPECT_EQ(file.LayerState(0) & ptfile_LayerVisible, 0);
    EXPECT_EQ(file.SortedList()->Count(), 0);
}

TEST(PointFileEditing, TransformAndCopySelected) {
    CPointFile file;
    file.CreateNewLayer(L"A", 3, PTFILE_UNSET, nullptr, 1);
    file.AddPoint(1, L"kerb", At(10, 20, 5), 0, ptfile_Grid | ptfile_Attribute, 0, 0);
    file.AddPoint(2, L"", At(30, 40, 5), 0, ptfile_Grid | ptfile_Attribute, 0, 0);
    file.SelectPoint(0, 0);
    CGeo7PTrans shift;
    shift.Set(geo_nee{0, 0, 0}, 0, 0, 0, 1.0, 2.0, 3.0, 1.0, 0.0, 0.0);
    file.TransformSelected(shift, nullptr);
    EXPECT_DOUBLE_EQ(file.PointNEZ(0, 0).east, 21.0);
    EXPECT_DOUBLE_EQ(file.PointNEZ(0, 0).north, 12.0);
    EXPECT_DOUBLE_EQ(file.PointNEZ(0, 0).elevation, 8.0);
    EXPECT_DOUBLE_EQ(file.PointNEZ(0, 1).east, 40.0);
    EXPECT_DOUBLE_EQ(file.MaxEasting(0), 40.0);
    EXPECT_DOUBLE_EQ(file.MinEasting(0), 21.0);

    CPointFile target;
    target.CreateNewLayer(L"other", 0, PTFILE_UNSET, nullptr, 1);
    EXPECT_EQ(target.CopySelectedPoints(file, nullptr), 1);
    ASSERT_EQ(target.NumberOfLayers(), 2);
    EXPECT_EQ(std::wstring(target.LayerName(1).c_str()), L"A");
    EXPECT_EQ(target.LayerColorIdx(1), 3);
    ASSERT_EQ(target.NumberOfPoints(1, 1), 1u);
    EXPECT_EQ(target.PointNumber(1, 0), 1);
    EXPECT_EQ(std::wstring(target.PointDescription(1, 0)), L"kerb");
    EXPECT_EQ(target.PointFlags(1, 0) & ptfile_Selected, 0u);
    EXPECT_EQ(target.NextPtNumber(1), 2);
    EXPECT_EQ(target.SortedList()->Count(), 1);
}
