// Station equation sets: order, names, refusals, copies and the zones of a typed station.
#include <gtest/gtest.h>

#include <vector>

#include "baseutil/zul_trace.h"
#include "jobstore/roads/RoadAlignments.h"

using zul_text::CZulString;

namespace {
// Names in index order.
std::vector<CZulString> Names(const StationEquationSet& set) {
    std::vector<CZulString> names;
    for (int i = 0; i < set.getCount(); ++i) names.push_back(set.getAt(i)->GetName());
    return names;
}

StationEquationSet AC() {
    StationEquationSet set(3);
    EXPECT_TRUE(set.SetName(L"Main"));
    EXPECT_TRUE(set.add(StationEquationEntry(11, L"A", 1000.0, 1100.0)));
    EXPECT_TRUE(set.add(StationEquationEntry(13, L"C", 3000.0, 3100.0)));
    return set;
}
} // namespace

TEST(StationEquationSets, AddKeepsOrderAndUniqueNames) {
    StationEquationSet set = AC();
    EXPECT_TRUE(set.add(StationEquationEntry(L"B", 2000.0, 2100.0)));
    EXPECT_EQ(set.getAt(1)->GetName(), CZulString(L"B"));
    EXPECT_EQ(set.getCount(), 3);
    // A second A, wherever its stations would put it.
    EXPECT_FALSE(set.add(StationEquationEntry(L"A", 5000.0, 5100.0)));
    EXPECT_EQ(set.getCount(), 3);
}

TEST(StationEquationSets, AddReportsAnEquationThatFitsNowhere) {
    StationEquationSet set = AC();
    // Same back station as C: neither before nor after it.
    EXPECT_FALSE(set.add(StationEquationEntry(L"D", 3000.0, 3500.0)));
    EXPECT_EQ(Names(set), (std::vector<CZulString>{L"A", L"C"}));
}

TEST(StationEquationSets, InsertReplaceAndRemoveRefusals) {
    StationEquationSet set = AC();
    struct TCase {
        const char* name;
        bool (*run)(StationEquationSet&);
        bool result;
        std::vector<CZulString> after;
    };
    const TCase cases[] = {
        {"insert after the first at index 0",
         [](StationEquationSet& s) { return s.insertAt(0, StationEquationEntry(L"X", 2000.0, 2100.0)); },
         false,
         {L"A", L"C"}},
        {"insert beyond the count",
         [](StationEquationSet& s) { return s.insertAt(3, StationEquationEntry(L"X", 4000.0, 4100.0)); },
         false,
         {L"A", L"C"}},
        {"insert at the count", [](StationEquationSet& s) { return s.insertAt(2, StationEquationEntry(L"X", 4000.0, 4100.0)); },
         true,
         {L"A", L"C", L"X"}},
        {"replace at the count",
         [](StationEquationSet& s) { return s.replaceAt(2, StationEquationEntry(L"X", 4000.0, 4100.0)); },
         false,
         {L"A", L"C"}},
        {"replace with the name of another",
         [](StationEquationSet& s) { return s.replaceAt(1, StationEquationEntry(L"A", 3000.0, 3100.0)); },
         false,
         {L"A", L"C"}},
        {"replace out of order",
         [](StationEquationSet& s) { return s.replaceAt(1, StationEquationEntry(L"C", 500.0, 600.0)); },
         false,
         {L"A", L"C"}},
        {"remove at the count", [](StationEquationSet& s) { return s.removeAt(2); }, false, {L"A", L"C"}},
        {"remove the first", [](StationEquationSet& s) { return s.removeAt(0); }, true, {L"C"}},
        {"remove at -1", [](StationEquationSet& s) { return s.removeAt(-1); }, false, {L"A", L"C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StationEquationSet s = set;
        EXPECT_EQ(c.run(s), c.result);
        EXPECT_EQ(Names(s), c.after);
    }
}

TEST(StationEquationSets, ReplaceKeepsTheRowId) {
    StationEquationSet set = AC();
    ASSERT_TRUE(set.add(StationEquationEntry(12, L"B", 2000.0, 2100.0)));
    ASSERT_TRUE(set.replaceAt(1, StationEquationEntry(99, L"B", 2500.0, 2700.0)));
    EXPECT_EQ(set.getAt(1)->getId(), 12);
    EXPECT_EQ(set.getAt(1)->GetBackStation(), 2500.0);
    EXPECT_EQ(set.getAt(1)->GetAheadStation(), 2700.0);
    set.setEntryIdAt(1, 40);
    set.setEntryIdAt(3, 41);
    EXPECT_EQ(set.getAt(1)->getId(), 40);
}

TEST(StationEquationSets, GetAtOutOfRangeChangesNothing) {
    StationEquationSet empty;
    zul_trace::CLogCapture log;
    EXPECT_EQ(empty.getAt(0), nullptr);
    EXPECT_EQ(empty.getCount(), 0);
    StationEquationSet set = AC();
    EXPECT_EQ(set.getAt(2), nullptr);
    EXPECT_EQ(set.getAt(-1), nullptr);
    EXPECT_EQ(set.getCount(), 2);
    EXPECT_EQ(log.Count(L"ASSERTION FAILED: JoxAlnts"), 3u);
}

TEST(StationEquationSets, CopiesKeepOrderAndIds) {
    StationEquationSet source(8);
    ASSERT_TRUE(source.SetName(L"Ramp"));
    ASSERT_TRUE(source.add(StationEquationEntry(3, L"C", 3000.0, 3100.0)));
    ASSERT_TRUE(source.add(StationEquationEntry(1, L"A", 1000.0, 1100.0)));
    ASSERT_TRUE(source.add(StationEquationEntry(2, L"B", 2000.0, 2100.0)));
    const StationEquationSet copy(source);
    const StationEquationSet renumbered(source, 80);
    StationEquationSet assigned = AC();
    ASSERT_TRUE(assigned.add(StationEquationEntry(L"Z", 9000.0, 9100.0)));
    assigned = source;
    for (const StationEquationSet* s : {&copy, &renumbered, static_cast<const StationEquationSet*>(&assigned)}) {
        EXPECT_EQ(Names(*s), (std::vector<CZulString>{L"A", L"B", L"C"}));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(s->getAt(i)->getId(), i + 1);
        EXPECT_EQ(s->GetName(), CZulString(L"Ramp"));
        EXPECT_NE(s->getAt(0), source.getAt(0));
    }
    EXPECT_EQ(copy.getId(), 8);
    EXPECT_EQ(renumbered.getId(), 80);
}

TEST(StationEquationSets, ClassNamesAnswerOnlyThemselves) {
    StationEquationEntry entry(L"A", 1.0, 2.0);
    EXPECT_EQ(entry.castByClassName(CDbObject::kClassName), nullptr);
    EXPECT_EQ(StationEquationEntry::isKindOf(&entry), &entry);
    StationEquationSet set;
    EXPECT_EQ(StationEquationSet::isKindOf(&set), &set);
    EXPECT_EQ(CNamedDbObject::isKindOf(&set), nullptr);
    EXPECT_EQ(StationEquationSet::isKindOf(&entry), nullptr);
}

TEST(StationEquationSets, AnAlignmentsSetResolvesTypedStations) {
    StationEquationSet set(5);
    ASSERT_TRUE(set.add(StationEquationEntry(L"E1", 1200.0, 1100.0)));
    CRoadHal hal;
    hal.setStationEquationSet(&set);
    EXPECT_EQ(hal.getStationEquationSetId(), 5);
    ASSERT_EQ(hal.GetStationEquationSet(), static_cast<CMathGeomObjectG*>(&set));
    std::vector<TMathStationCandidate> candidates;
    ASSERT_EQ(hal.GetStationEquationSet()->ResolveStation(1250.0, candidates), MATH_STATION_OK);
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].chainage, 1350.0);
    ASSERT_EQ(hal.GetStationEquationSet()->ResolveStation(1150.0, candidates), MATH_STATION_OK);
    EXPECT_EQ(candidates.size(), 2u);
    // The same equation the other way leaves a gap.
    ASSERT_TRUE(set.replaceAt(0, StationEquationEntry(L"E1", 1100.0, 1200.0)));
    EXPECT_EQ(hal.GetStationEquationSet()->ResolveStation(1150.0, candidates), MATH_STATION_OUTSIDE);
    EXPECT_EQ(candidates.size(), 0u);
    hal.setStationEquationSet(nullptr);
    EXPECT_EQ(hal.getStationEquationSetId(), 0);
    EXPECT_EQ(hal.GetStationEquationSet(), nullptr);
}
