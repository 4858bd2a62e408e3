#include <gtest/gtest.h>

#include <vector>

#include "../xchg_test_util.h"
#include "xchglib/ieObjects/IEDLRawData.h"
#include "xchglib/ieObjects/IEDataset.h"
#include "xchglib/ieObjects/IEGPSRawData.h"
#include "xchglib/ieObjects/IETSRawData.h"

namespace {

IIERawDataInterface* Shot(const wchar_t* name, int state = 0) {
    auto* shot = new CIETSRawFS();
    shot->SetName(name);
    shot->SetState(state);
    return shot;
}

IIERawDataInterface* Station(const wchar_t* name) {
    auto* station = new CIETSRawStn();
    station->SetName(name);
    return station;
}

IIERawDataInterface* Gnss(const wchar_t* name) {
    auto* position = new CIEGPSPosition();
    position->SetName(name);
    return position;
}

IIERawDataInterface* Level(const wchar_t* name) {
    auto* level = new CIEDLRawRecord(1);
    level->SetName(name);
    return level;
}

CIEDataset* WithRecords(CIEDataset& dataset, std::initializer_list<IIERawDataInterface*> records) {
    auto* raw = new CIERawData();
    for (IIERawDataInterface* record : records) raw->AddRecord(record);
    dataset.SetRawData(raw);
    return &dataset;
}

CIEPoint* Point(const wchar_t* name, bool design) {
    auto* point = new CIEPoint();
    point->SetName(name);
    if (design) point->GetStation().SetStatus(1u << IESTATUS_DESIGN);
    return point;
}

} // namespace

TEST(RawWalks, NextObservedPointName) {
    struct {
        const wchar_t* name;
        int start;
        bool result;
        const wchar_t* next;
    } cases[] = {
        {L"", -1, true, L"P2"}, // the made-up name (state 1) and the station are passed over
        {L"", 3, true, L"G1"},      {L"P2", 0, true, L"G1"},
        {L"G1", 0, true, L"old"}, // a level record met first: name unchanged
        {L"none", 0, true, L"old"}, {L"", 5, true, L"P3"},
        {L"P3", 5, true, L""},
    };
    for (const auto& c : cases) {
        CIEDataset dataset(L"D");
        WithRecords(dataset, {Station(L"S1"), Shot(L"9", 1), Shot(L"P2"), Gnss(L"G1"), Level(L"L1"), Shot(L"P3")});
        CZulString next = L"old";
        EXPECT_EQ(dataset.GetNextObservedPointName(c.name, c.start, &next), c.result) << c.name << c.start;
        EXPECT_EQ(next, CZulString(c.next)) << c.name << " " << c.start;
    }
}

TEST(RawWalks, WithoutRawData) {
    zul_trace::CLogCapture log;
    CIEDataset dataset(L"D");
    CZulString next = L"old";
    EXPECT_FALSE(dataset.GetNextObservedPointName(L"", 0, &next));
    EXPECT_EQ(next, CZulString(L"old"));
    EXPECT_EQ(xchgtest::Checks(log, L"IEDataset"), 0u);
    EXPECT_EQ(dataset.FindRawRecord(L"P1"), nullptr);
    EXPECT_EQ(xchgtest::Checks(log, L"IEDataset, line 308"), 1u);

    // Every point of the list counts as between observations when nothing was observed.
    dataset.AddObject(Point(L"A", false));
    dataset.AddObject(Point(L"B", true));
    std::vector<CIEObject*> result;
    dataset.GetDesignPointsBetweenObservations(L"", -1, result);
    EXPECT_EQ(result.size(), 2u);
}

TEST(RawWalks, FindRawRecordTakesObservationsOnly) {
    CIEDataset dataset(L"D");
    IIERawDataInterface* level = Level(L"P1");
    IIERawDataInterface* gnss = Gnss(L"P1");
    IIERawDataInterface* shot = Shot(L"P1");
    WithRecords(dataset, {level, gnss, shot});
    EXPECT_EQ(dataset.FindRawRecord(L"P1"), gnss);
    EXPECT_EQ(dataset.FindRawRecord(L"p1"), nullptr);
}

TEST(RawWalks, DesignPointsBetweenObservations) {
    auto fill = [](CIEDataset& dataset) {
        for (auto* point : {Point(L"S1", false), Point(L"D1", true), Point(L"M", false), Point(L"D2", true),
                            Point(L"S2", false), Point(L"D3", true)})
            dataset.AddObject(point);
    };
    auto names = [](const std::vector<CIEObject*>& points) {
        CZulString text;
        for (const CIEObject* point : points) text += point->GetName() + L";";
        return text;
    };
    struct {
        const wchar_t* name;
        int start;
        const wchar_t* expected;
    } cases[] = {
        {L"", -1, L""}, // next observed S1 is the first point itself
        {L"S1", 0, L"D1;D2;"},
        {L"S2", 1, L"D3;"}, // nothing observed after S2: to the end of the list
    };
    for (const auto& c : cases) {
        CIEDataset dataset(L"D");
        WithRecords(dataset, {Shot(L"S1"), Shot(L"S2")});
        fill(dataset);
        std::vector<CIEObject*> result;
        dataset.GetDesignPointsBetweenObservations(c.name, c.start, result);
        EXPECT_EQ(names(result), CZulString(c.expected)) << c.name;
    }

    // An observed name no object carries: the search moves on to the next record.
    CIEDataset dataset(L"D");
    WithRecords(dataset, {Shot(L"X9"), Shot(L"S2")});
    fill(dataset);
    std::vector<CIEObject*> result;
    dataset.GetDesignPointsBetweenObservations(L"", -1, result);
    EXPECT_EQ(names(result), CZulString(L"D1;D2;"));
}
