// Road objects in memory: road strings with their pairs, cross-section sets with their
// placements, the cached road's parts, and the sorted road caches.
#include <gtest/gtest.h>

#include "baseutil/zul_trace.h"
#include "jobstore/roads/JoxAlnts.h"

using zul_text::CZulString;

namespace {
std::vector<int> Positions(const CDbRoadStringSet& set) {
    std::vector<int> out;
    for (int i = 0; i < set.getStringCount(); ++i) out.push_back(set.getStringAt(i)->getPosition());
    return out;
}

// Records what the caches ask of the road interface without a job.
struct RecordingRoads : CDbRoads {
    RecordingRoads() : CDbRoads(nullptr) {}
    int updates = 0, removes = 0;
    bool removeResult = true;
    bool updateVal(CRoadVal&, const CRoadVal&) override { return ++updates, true; }
    bool removeVal(const CRoadVal&) override { return ++removes, removeResult; }
};
} // namespace

TEST(RoadStrings, PositionsFollowInsertionsAndRemovals) {
    const struct {
        int index;
        std::vector<int> names; // the string names in set order, as numbers
    } cases[] = {{2, {0, 1, 9}}, {5, {0, 1, 9}}, {-1, {0, 1, 9}}, {0, {9, 0, 1}}, {1, {0, 9, 1}}};
    for (const auto& c : cases) {
        CDbRoadStringSet set(3);
        set.insertString(new CDbRoadString(10, L"0"), -1);
        set.insertString(new CDbRoadString(11, L"1"), -1);
        CDbRoadString* added = new CDbRoadString(12, L"9");
        set.insertString(added, c.index);
        ASSERT_EQ(set.getStringCount(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(set.getStringAt(i)->GetName(), CZulString(std::to_wstring(c.names[i]).c_str())) << c.index;
        EXPECT_EQ(Positions(set), (std::vector<int>{0, 1, 2})) << c.index;
        EXPECT_EQ(added->getOwner(), &set);
    }
    CDbRoadStringSet set(1);
    for (int i = 0; i < 3; ++i) set.insertString(new CDbRoadString(20 + i, std::to_wstring(i).c_str()), -1);
    EXPECT_TRUE(set.removeStringAt(0));
    EXPECT_FALSE(set.removeStringAt(2));
    EXPECT_EQ(Positions(set), (std::vector<int>{0, 1}));
    EXPECT_EQ(set.findStringById(22), set.getStringAt(1));
    EXPECT_EQ(set.findStringById(20), nullptr);
}

TEST(RoadStrings, PairsNamesAndCopies) {
    CRoadHal h(4);
    CRoadVal v(5);
    CDbRoadString s(1, L"Kerb");
    ASSERT_NE(s.addAlignmentPair(&h, &v), nullptr);
    EXPECT_EQ(s.addAlignmentPair(&h, &v), nullptr) << "the same pair twice";
    s.appendAlignment(new CDbRoadStringAlnt(4, 0));
    EXPECT_NE(s.addAlignmentPair(&h, nullptr), nullptr) << "an unresolved pair with h's id is no duplicate";
    EXPECT_EQ(s.getAlignmentCount(), 3);
    EXPECT_TRUE(s.usesHal(h));
    const CDbRoadStringAlnt empty(0, 0);
    EXPECT_EQ(empty.getHalId(), 0);
    EXPECT_EQ(empty.getHal(), nullptr);

    CDbRoadStringSet set(7);
    set.SetName(L"Edges");
    set.insertString(new CDbRoadString(s), -1);
    set.insertString(new CDbRoadString(2, L"Edge"), -1);
    EXPECT_FALSE(set.getStringAt(1)->SetName(L"Kerb")) << "another string of the set has the name";
    EXPECT_FALSE(set.getStringAt(1)->SetName(L"Edge")) << "the set's lookup finds its own name too";
    EXPECT_TRUE(set.getStringAt(1)->SetName(L"Lip"));
    EXPECT_EQ(set.addCopyOfString(CDbRoadString(9, L"lip")), nullptr);

    const CDbRoadStringSet copy(set, 70);
    EXPECT_EQ(copy.getId(), 70);
    EXPECT_EQ(copy.GetName(), CZulString(L"Edges"));
    ASSERT_EQ(copy.getStringCount(), 2);
    EXPECT_EQ(copy.getStringAt(0)->getId(), 1);
    EXPECT_EQ(copy.getStringAt(0)->getAlignmentCount(), 3);

    CMathPtrMap map;
    CDbRoadString lone(3, L"Lone");
    lone.appendAlignment(new CDbRoadStringAlnt(4, 5));
    EXPECT_EQ(lone.getAlignmentAt(0)->remapHal(map), nullptr);
    EXPECT_EQ(lone.getAlignmentAt(0)->getHalId(), 4) << "an id the map lacks stays";
    map.SetAt(4, 40);
    lone.remapHals(map);
    EXPECT_EQ(lone.getAlignmentAt(0)->getHalId(), 40);
}

TEST(CrossSectionSets, PlacementsStaySortedAndUnique) {
    CDbCrossSectTemplate a, b;
    a.setId(31);
    CRoadXsSf set(2);
    const struct {
        double chainage;
        int right;
        int index;
    } adds[] = {{100.0, 1, 0}, {0.0, 1, 0}, {50.0, 0, 1}, {0.0, 0, 0}, {50.0, 0, -1}, {200.0, 0, 4}};
    for (const auto& c : adds) EXPECT_EQ(set.addLinkValues(c.chainage, &a, c.right), c.index) << c.chainage;
    ASSERT_EQ(set.GetLinkCount(), 5);
    const double chainages[] = {0.0, 0.0, 50.0, 100.0, 200.0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(set.getLinkAt(i)->getChainage(), chainages[i]) << i;
    EXPECT_EQ(set.findLinkValues(100.0, &b, 1), 3) << "found by chainage and side";
    EXPECT_TRUE(set.usesTemplateId(31)) << "the id comes from the resolved template";
    EXPECT_TRUE(set.usesTemplate(&a));
    EXPECT_FALSE(set.usesTemplate(&b));

    const CDbCrossSectTemplLink plain;
    EXPECT_EQ(plain.getIsRight(), 1);
    EXPECT_EQ(plain.getTemplateId(), 0);
    EXPECT_EQ(const_cast<CDbCrossSectTemplLink&>(plain).getTemplate(), nullptr);

    CMathPtrMap map;
    map.SetAt(31, 77);
    set.setLinkId(0, 5);
    CRoadXsSf copy(set, 9);
    copy.remapIds(map);
    EXPECT_EQ(copy.getLinkAt(0)->getTemplateId(), 77);
    EXPECT_EQ(copy.getLinkAt(0)->getId(), 5);
    CMathPtrMap none;
    copy.remapIds(none);
    EXPECT_EQ(copy.getLinkAt(0)->getTemplateId(), 0) << "an id the map lacks becomes 0";
}

TEST(CachedRoad, StationEquationsFollowTheHorizontalAlignmentFirst) {
    StationEquationSet hs(3), vs(4);
    CRoadHal hal(1);
    CRoadVal val(2);
    val.setStationEquationSet(&vs);
    Jox::CRoad road(8);
    road.setVal(&val);
    road.setHal(&hal);
    EXPECT_EQ(road.getStationEquationSetId(), 4) << "the horizontal alignment has none";
    hal.setStationEquationSet(&hs);
    road.setHal(&hal);
    EXPECT_EQ(road.getStationEquationSetId(), 3);
    road.setHal(nullptr);
    road.setVal(nullptr);
    EXPECT_EQ(road.getStationEquationSetId(), 0);
    EXPECT_EQ(road.GetStationEquationSet(), nullptr);
    EXPECT_TRUE(road.getCentreLine().GetPoints().empty()) << "no horizontal alignment, no centre line";

    Jox::CRoadCoordConverter converter(nullptr);
    road.setConverter(&converter);
    road.setLayerId(6);
    Jox::CRoad other(9);
    other = road;
    EXPECT_EQ(other.getId(), 8);
    EXPECT_EQ(other.getLayerId(), 6);
    EXPECT_EQ(other.getConverter(), nullptr) << "the converter is the cache's, not copied";
    EXPECT_EQ(Jox::CRoad::isKindOf(&other), &other);
    EXPECT_EQ(CRoadHal::isKindOf(&other), nullptr);
}

TEST(RoadCaches, SortedByIdAndChangedThroughTheInterfaceFirst) {
    RecordingRoads db;
    Jox::CRoadObjectCache<CRoadVal> cache(&db);
    for (int id : {5, 3, 9, 7}) {
        auto val = std::make_unique<CRoadVal>(id);
        int index = -1;
        EXPECT_TRUE(cache.insertSorted(val, index)) << id;
    }
    auto again = std::make_unique<CRoadVal>(5);
    int index = -1;
    EXPECT_FALSE(cache.insertSorted(again, index));
    EXPECT_NE(again, nullptr) << "a refused object stays with the caller";
    ASSERT_EQ(cache.count(), 4);
    const int sorted[] = {3, 5, 7, 9};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(cache.at(i)->getId(), sorted[i]);
    EXPECT_EQ(cache.findIndexById(7), 2);
    EXPECT_EQ(cache.findIndexById(6), -1);

    zul_trace::CLogCapture log;
    Jox::CRoadObjectCache<CRoadVal> empty(&db);
    EXPECT_EQ(empty.getById(1), nullptr);
    EXPECT_EQ(cache.indexOf(nullptr), -1);
    EXPECT_EQ(log.Count(L"JoxRoads.h, line 330"), 1u);
    EXPECT_EQ(log.Count(L"JoxRoads.h, line 322"), 1u);

    EXPECT_FALSE(cache.update(CRoadVal(4)));
    EXPECT_EQ(db.updates, 0) << "an id not cached never reaches the interface";
    CRoadVal renamed(7);
    renamed.SetName(L"Seven");
    EXPECT_TRUE(cache.update(renamed));
    EXPECT_EQ(db.updates, 1);
    CRoadVal* seven = cache.at(2);
    EXPECT_EQ(seven->GetName(), CZulString(L"Seven"));

    db.removeResult = false;
    EXPECT_FALSE(cache.remove(2));
    EXPECT_EQ(cache.at(2), seven) << "a failed remove keeps the object where it was";
    db.removeResult = true;
    EXPECT_TRUE(cache.remove(2));
    EXPECT_EQ(cache.count(), 3);
    EXPECT_EQ(db.removes, 2);
}

TEST(CachedRoad, BuiltLinesStayUntilTheRoadOrItsConverterChanges) {
    CRoadHal hal(1);
    CDbAlntHeSegment straight;
    ASSERT_TRUE(straight.SetLength(100.0));
    hal.AddElement(straight);
    Jox::CRoadCoordConverter converter(nullptr), other(nullptr);
    Jox::CRoad road(8);
    road.setHal(&hal);
    road.setConverter(&converter);
    EXPECT_EQ(road.getCentreLine().GetPointCount(), 2);
    EXPECT_EQ(road.getMapLine().GetPointCount(), 2);
    EXPECT_TRUE(road.getRightTemplateLines().empty()) << "no cross-section set";
    EXPECT_TRUE(road.areLinesBuilt());
    road.setConverter(&converter);
    EXPECT_TRUE(road.areLinesBuilt()) << "the same converter keeps what was built";
    road.setConverter(&other);
    EXPECT_FALSE(road.areLinesBuilt());
    EXPECT_TRUE(road.getStringLines().empty());
    EXPECT_TRUE(road.getLeftTemplateLines().empty());
    EXPECT_TRUE(road.areLinesBuilt());
    Jox::CRoad copy(9);
    copy = road;
    EXPECT_FALSE(copy.areLinesBuilt()) << "a copy starts without geometry";
    EXPECT_EQ(copy.getCentreLine().GetPointCount(), 2);
    road.setHal(nullptr);
    EXPECT_FALSE(road.areLinesBuilt());
    EXPECT_EQ(road.getCentreLine().GetPointCount(), 0);
    EXPECT_EQ(road.getMapLine().GetPointCount(), 0);
}
