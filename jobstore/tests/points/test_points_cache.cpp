// The point cache: adding, removing, renaming through the points, notifications, code links,
// coordinates, and following the job's committed changes.
#include <gtest/gtest.h>

#include <vector>

#include "jobstore/core/JobRegistries.h"
#include "jobstore/points/PointCache.h"
#include "jobstore/points/PointTables.h"
#include "points_test_job.h"

using namespace Jox;

namespace {
struct Notice {
    int change;
    int id;
    friend bool operator==(const Notice& a, const Notice& b) { return a.change == b.change && a.id == b.id; }
};
std::ostream& operator<<(std::ostream& os, const Notice& n) { return os << "{" << n.change << "," << n.id << "}"; }

// Records every notice of the kinds asked for.
struct Recorder {
    std::vector<Notice> seen;
    TCacheSubscriptionKey key;
    CPointCache& cache;
    Recorder(CPointCache& c, int interest) : cache(c) {
        key = cache.Subscribe(
            [this](int, int change, CCachedPointPtr p, void*) {
                seen.push_back({change, p ? p->GetId() : 0});
            },
            interest, nullptr);
    }
    ~Recorder() { cache.Unsubscribe(key); }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
};

CCachedPointPtr Point(int id, const wchar_t* name, int kind = EPntTypeTopoPoint) {
    CCachedPointPtr p = CCachedPoint::Create(id, name);
    p->SetKind(kind);
    return p;
}
} // namespace

TEST(PointCache, AddingAStoredIdOrNameChangesTheStoredPoint) {
    auto cache = CPointCache::Create();
    Recorder all(*cache, 31);
    CCachedPointPtr first = Point(1, L"PT1");
    int position = 7;
    EXPECT_EQ(cache->Add(first, &position, false, false), first);
    EXPECT_EQ(position, 0);
    EXPECT_TRUE(first->IsAttached());
    CCachedPointPtr again = Point(1, L"PT1");
    again->SetLayerKey(4);
    EXPECT_EQ(cache->Add(again, nullptr, false, false), first);
    EXPECT_EQ(first->GetLayerKey(), 4) << "the new values are copied in";
    // "pt1" under another id is the stored name: no second point; the stored one takes the
    // values of the new row, its id and spelling too.
    CCachedPointPtr lower = Point(2, L"pt1");
    EXPECT_EQ(cache->Add(lower, nullptr, false, false), first);
    EXPECT_FALSE(lower->IsAttached());
    EXPECT_EQ(cache->GetCount(), 1);
    EXPECT_EQ(cache->FindById(2), first);
    EXPECT_EQ(first->GetName(), CZulString(L"pt1"));
    CCachedPointPtr zero = Point(3, L"PT01");
    EXPECT_EQ(cache->Add(zero, nullptr, false, false), zero) << "PT01 is another name";
    EXPECT_EQ(cache->GetCount(), 2);
    EXPECT_EQ(all.seen, (std::vector<Notice>{
                            {PCC_Added, 1}, {PCC_Changed, 1}, {PCC_Renamed, 2}, {PCC_Changed, 2}, {PCC_Added, 3}}));
}

TEST(PointCache, RefusesKind25NullAndPointsOfAnotherCache) {
    auto cache = CPointCache::Create();
    auto other = CPointCache::Create();
    Recorder all(*cache, 31);
    CCachedPointPtr foreign = Point(5, L"F");
    ASSERT_EQ(other->Add(foreign, nullptr, false, false), foreign);
    int position = 3;
    EXPECT_EQ(cache->Add(Point(1, L"E", EPntTypeUserEnteredElevation), &position, false, false), nullptr);
    EXPECT_EQ(position, -1);
    EXPECT_EQ(cache->Add(nullptr, nullptr, false, false), nullptr);
    EXPECT_EQ(cache->Add(foreign, nullptr, false, false), nullptr);
    EXPECT_NE(cache->AddCopy(*foreign, nullptr, false, false), nullptr) << "a copy is detached";
    EXPECT_EQ(all.seen.size(), 1u);
    EXPECT_NE(cache->GetNumber(), other->GetNumber());
}

TEST(PointCache, RenamingAnAttachedPointGoesThroughTheIndex) {
    auto cache = CPointCache::Create();
    Recorder renames(*cache, PCC_Renamed);
    CCachedPointPtr a = Point(1, L"A");
    cache->Add(a, nullptr, false, false);
    cache->Add(Point(2, L"B"), nullptr, false, false);
    EXPECT_FALSE(a->SetName(L"b")) << "B holds that name";
    EXPECT_EQ(a->GetName(), CZulString(L"A"));
    EXPECT_TRUE(a->SetName(L"C"));
    EXPECT_EQ(cache->FindByName(L"c"), a);
    EXPECT_EQ(cache->FindByName(L"A"), nullptr);
    EXPECT_TRUE(a->SetName(L"c")) << "letter case only";
    EXPECT_EQ(a->GetRenameCount(), 1) << "a change of case is no rename";
    EXPECT_TRUE(a->SetId(9));
    EXPECT_EQ(cache->FindById(9), a);
    EXPECT_FALSE(a->SetId(2));
    EXPECT_EQ(renames.seen, (std::vector<Notice>{{PCC_Renamed, 1}, {PCC_Renamed, 1}}));
}

TEST(PointCache, ADetachedPointCountsRenamesOtherThanInCase) {
    CCachedPointPtr p = CCachedPoint::Create(1, L"Tree");
    p->SetName(L"TREE");
    EXPECT_EQ(p->GetRenameCount(), 0);
    p->SetName(L"Pole");
    EXPECT_EQ(p->GetRenameCount(), 1);
}

TEST(PointCache, ClearAndRemoveNotifyAndKeepSubscriptions) {
    auto cache = CPointCache::Create();
    Recorder all(*cache, 31);
    cache->ClearPending(CPointCache::PartPoints);
    CCachedPointPtr a = Point(1, L"A");
    cache->Add(a, nullptr, false, false);
    cache->Add(Point(2, L"B"), nullptr, false, false);
    cache->Remove(1);
    EXPECT_FALSE(a->IsAttached());
    cache->Remove(1);
    cache->Clear();
    EXPECT_EQ(cache->GetCount(), 0);
    EXPECT_EQ(cache->GetPending(), 30u);
    EXPECT_TRUE(cache->testState(CPointCache::kStateEmptied));
    EXPECT_EQ(cache->GetSubscriptionCount(), 1);
    EXPECT_EQ(all.seen, (std::vector<Notice>{{PCC_Added, 1}, {PCC_Added, 2}, {PCC_Removed, 1}, {PCC_Cleared, 0}}));
}

TEST(PointCache, BlockedAndUninterestingKindsAreNotDelivered) {
    auto cache = CPointCache::Create();
    Recorder blocked(*cache, 31);
    Recorder addsOnly(*cache, PCC_Added);
    cache->Block(blocked.key, PCC_Changed);
    cache->Block(TCacheSubscriptionKey{999999, 1}, 31); // unknown: no effect
    cache->Add(Point(1, L"A"), nullptr, false, false);
    cache->Add(Point(1, L"A"), nullptr, false, false);
    cache->Unblock(blocked.key, PCC_Changed);
    cache->Add(Point(1, L"A"), nullptr, false, false);
    EXPECT_EQ(blocked.seen, (std::vector<Notice>{{PCC_Added, 1}, {PCC_Changed, 1}}));
    EXPECT_EQ(addsOnly.seen, (std::vector<Notice>{{PCC_Added, 1}}));
}

TEST(PointCache, CallbacksMaySubscribeAndUnsubscribeDuringANotification) {
    auto cache = CPointCache::Create();
    std::vector<int> calls;
    TCacheSubscriptionKey second, late;
    TCacheSubscriptionKey first = cache->Subscribe(
        [&](int, int, CCachedPointPtr, void*) {
            calls.push_back(1);
            cache->Unsubscribe(first);  // itself
            cache->Unsubscribe(second); // one not yet called
            late = cache->Subscribe([&](int, int, CCachedPointPtr, void*) { calls.push_back(3); }, 31, nullptr);
        },
        31, nullptr);
    second = cache->Subscribe([&](int, int, CCachedPointPtr, void*) { calls.push_back(2); }, 31, nullptr);
    cache->Add(Point(1, L"A"), nullptr, false, false);
    EXPECT_EQ(calls, (std::vector<int>{1})) << "the unsubscribed one is not called, the new one not yet";
    cache->Remove(1);
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    EXPECT_EQ(cache->GetSubscriptionCount(), 1);
    cache->Unsubscribe(late);
}

TEST(PointCache, ACallbackThatThrowsLosesItsSubscription) {
    auto cache = CPointCache::Create();
    cache->Subscribe([](int, int, CCachedPointPtr, void*) { throw 1; }, 31, nullptr);
    Recorder all(*cache, 31);
    EXPECT_NO_THROW(cache->Add(Point(1, L"A"), nullptr, false, false));
    EXPECT_EQ(cache->GetSubscriptionCount(), 1);
    EXPECT_EQ(all.seen.size(), 1u);
}

TEST(PointCache, CodeLinksStaySortedAndUnique) {
    auto cache = CPointCache::Create();
    for (int id : {3, 1, 2}) cache->Add(Point(id, std::to_wstring(id).c_str()), nullptr, false, false);
    EXPECT_EQ(cache->RemoveCodeLinks(1), 0);
    // Code definitions are only pointed at; null ones count with key 0.
    cache->AddCodeLink(2, nullptr);
    cache->AddCodeLink(1, nullptr);
    cache->AddCodeLink(2, nullptr);
    cache->AddCodeLink(7, nullptr); // not cached
    EXPECT_EQ(cache->GetCodeLinkCount(), 2);
    EXPECT_EQ(cache->GetCodesOf(2).size(), 1u);
    cache->RemoveCodeLink(2, 0);
    EXPECT_EQ(cache->GetCodeLinkCount(), 1);
    cache->ClearPending(CPointCache::PartCodeLinks);
    cache->ForgetCodeLinks();
    EXPECT_EQ(cache->GetCodeLinkCount(), 0);
    EXPECT_TRUE(cache->IsPending(CPointCache::PartCodeLinks));
    EXPECT_FALSE(cache->IsPending(40));
}

// Forgetting some points' links leaves the others known; each point settled takes its id off
// the waiting list, the last one the pending mark; a forgetting of all is not narrowed.
TEST(PointCache, SomePointsLinksWaitWhileTheOthersStayKnown) {
    auto cache = CPointCache::Create();
    for (int id : {1, 2, 3}) {
        cache->Add(Point(id, std::to_wstring(id).c_str()), nullptr, false, false);
        cache->AddCodeLink(id, nullptr);
    }
    cache->ClearPending(CPointCache::PartCodeLinks);
    EXPECT_TRUE(cache->KnowsCodeLinksOf(2));
    cache->ForgetCodeLinksOf({3, 1});
    cache->ForgetCodeLinksOf({1});
    EXPECT_EQ(cache->GetStaleLinkIds(), (std::vector<int>{1, 3}));
    EXPECT_TRUE(cache->IsPending(CPointCache::PartCodeLinks));
    EXPECT_EQ(cache->GetCodeLinkCount(), 1);
    EXPECT_FALSE(cache->KnowsCodeLinksOf(1));
    EXPECT_TRUE(cache->KnowsCodeLinksOf(2));
    cache->MarkCodeLinksRead(2); // not waiting: nothing changes
    cache->MarkCodeLinksRead(1);
    EXPECT_TRUE(cache->IsPending(CPointCache::PartCodeLinks));
    EXPECT_TRUE(cache->KnowsCodeLinksOf(1));
    cache->MarkCodeLinksRead(3);
    EXPECT_FALSE(cache->IsPending(CPointCache::PartCodeLinks));
    EXPECT_EQ(cache->GetStaleLinkIds(), std::vector<int>{});
    cache->ForgetCodeLinks();
    cache->ForgetCodeLinksOf({2});
    EXPECT_EQ(cache->GetStaleLinkIds(), std::vector<int>{}) << "all links wait already";
    EXPECT_FALSE(cache->KnowsCodeLinksOf(2));
    cache->MarkCodeLinksRead(2);
    EXPECT_TRUE(cache->IsPending(CPointCache::PartCodeLinks));
}

TEST(PointCache, WithoutAJobSystemNoPlaneOrMapCoordinates) {
    auto cache = CPointCache::Create();
    CCachedPointPtr p = Point(1, L"A");
    p->SetPointCoords(zul::csx::CUserCoords(TCoords{{0.5, 0.2, 10.0}, TCoords::HasAll}, zul::csx::GetDefaultCs()));
    cache->Add(p, nullptr, true, true);
    TCoords out;
    EXPECT_FALSE(cache->ToMapCoords(p->GetPointCoords(), out));
    EXPECT_FALSE(cache->ToPlaneCoords(p->GetPointCoords(), out));
    EXPECT_EQ(p->GetMapCoords().flags, 0u);
    EXPECT_EQ(p->GetCoords().flags, 0u);
}

TEST(PointCache, HorizontalOnlyPointsGetHorizontalMapCoordinates) {
    auto cache = CPointCache::Create();
    ASSERT_NE(cache->GetMapSystem(), nullptr);
    cache->SetJobSystem(zul::csx::GetDefaultCs());
    CCachedPointPtr p = Point(1, L"A");
    p->SetPointCoords(zul::csx::CUserCoords(TCoords{{0.5, 0.2, 0.0}, TCoords::HasFirst | TCoords::HasSecond},
                                            zul::csx::GetDefaultCs()));
    cache->Add(p, nullptr, true, true);
    EXPECT_EQ(p->GetMapCoords().flags, static_cast<uint32_t>(TCoords::HasFirst | TCoords::HasSecond));
    EXPECT_EQ(p->GetCoords().flags, static_cast<uint32_t>(TCoords::HasFirst | TCoords::HasSecond));
    EXPECT_NE(p->GetMapCoords().c[0], 0.0);
}

TEST(PointCache, UpdateCoordsIgnoresChangesBelowTheDisplayPrecision) {
    auto cache = CPointCache::Create();
    cache->SetJobSystem(zul::csx::GetDefaultCs());
    CCachedPointPtr p = Point(1, L"A");
    const zul::csx::CUserCoords at(TCoords{{0.5, 0.2, 10.0}, TCoords::HasAll}, zul::csx::GetDefaultCs());
    p->SetPointCoordsWithKey(at, 4);
    cache->Add(p, nullptr, true, true);
    Recorder changes(*cache, PCC_Changed);
    bool changed = false;
    zul::csx::CUserCoords near = at;
    near[2] += 1e-7;
    cache->UpdateCoords(0, near, &changed);
    EXPECT_FALSE(changed);
    EXPECT_TRUE(changes.seen.empty());
    EXPECT_EQ(p->GetCsKey(), 4);
    zul::csx::CUserCoords moved = at;
    moved[2] += 1.0;
    cache->UpdateCoords(0, moved, &changed);
    EXPECT_TRUE(changed);
    EXPECT_TRUE(cache->IsDirty());
    EXPECT_EQ(changes.seen.size(), 1u);
    EXPECT_DOUBLE_EQ(p->GetPointCoords()[2], 11.0);
}

TEST(PointCache, PointKindsKeptOutOfTheCache) {
    struct Case {
        int kind;
        bool autoTopo, scanned, lines, excluded;
    } cases[] = {
        {25, true, true, true, true},    {18, true, true, false, true},   {18, false, false, true, false},
        {19, true, false, true, true},   {7, false, true, true, true},    {27, false, true, true, true},
        {27, true, false, false, false}, {5, false, false, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPointKindExcluded(c.kind, c.autoTopo, c.scanned, c.lines), c.excluded) << c.kind;
}

// ---- With the open job ----
namespace {
class CacheJobTest : public OpenJobTest {
protected:
    std::shared_ptr<CPointCache> cache() {
        std::shared_ptr<CPointCache> out;
        EXPECT_TRUE(GetJobPointCache(job, out, false));
        return out;
    }
    // The changes noted inside one transaction, committed.
    void commit(const std::vector<int>& ids, const std::function<void()>& change) {
        CJobTransactedObjects set(job->getSerial(), 0);
        set.onTransaction(0, 0, 1);
        change();
        for (int id : ids) set.noteChanged(id);
        set.onTransaction(0, 1, 0);
    }
};
} // namespace

TEST_F(CacheJobTest, CommittedPointChangesRefreshTheCache) {
    auto points = cache();
    ASSERT_NE(points, nullptr);
    points->ClearPending(CPointCache::PartPoints); // as after a fill
    points->SetJobSystem(zul::csx::GetDefaultCs());
    Recorder seen(*points, 31);
    int a = 0, b = 0;
    commit({1, 2}, [&] {
        a = addPoint(L"A", 5);
        b = addPoint(L"B", 5);
    });
    ASSERT_EQ(points->GetCount(), 2);
    EXPECT_EQ(points->FindByName(L"a")->GetId(), a);
    CZulString sql;
    commit({a, b}, [&] {
        sql.Format(L"UPDATE tblSoPoints SET Name = 'A2', C3 = 44.5, fkeyLayer = NULL WHERE keySoPoint = %d", a);
        exec(sql);
        sql.Format(L"INSERT INTO tblPointPlotAttrs(fkeySoPoint, MarkColor, MarkStyleIndex) VALUES (%d, 5, NULL)", a);
        exec(sql);
        sql.Format(L"UPDATE tblSoPoints SET Name = '!000B' WHERE keySoPoint = %d", b);
        exec(sql);
    });
    EXPECT_EQ(points->GetCount(), 1) << "the hidden point leaves";
    CCachedPointPtr p = points->FindById(a);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetName(), CZulString(L"A2"));
    EXPECT_EQ(p->GetPlotAttrs(), std::make_pair(5, -1));
    EXPECT_DOUBLE_EQ(p->GetPointCoords()[2], 44.5);
    EXPECT_DOUBLE_EQ(p->GetCoords().c[2], 44.5) << "plane coordinates computed again";
    EXPECT_TRUE(points->IsPending(CPointCache::PartCodeLinks)) << "links are read again";
    EXPECT_EQ(seen.seen, (std::vector<Notice>{
                             {PCC_Added, a}, {PCC_Added, b}, {PCC_Renamed, a}, {PCC_Changed, a}, {PCC_Removed, b}}));
    // A point that turns into kind 25 leaves the cache.
    commit({a}, [&] {
        sql.Format(L"UPDATE tblSoPoints SET StationType = 25, Type = 0 WHERE keySoPoint = %d", a);
        exec(sql);
    });
    EXPECT_EQ(points->GetCount(), 0);
}

TEST_F(CacheJobTest, NotesComeFromTheDefiningStations) {
    auto points = cache();
    const int id = addPoint(L"A", 5);
    CZulString sql;
    sql.Format(
        L"UPDATE tblStations SET Notes = 'old oak' WHERE keyStation = "
        L"(SELECT fkeyStationDef FROM tblSoPoints WHERE keySoPoint = %d)",
        id);
    exec(sql);
    CCachedPointPtr p = Point(id, L"A");
    points->Add(p, nullptr, false, false);
    EXPECT_TRUE(points->LoadNotes(job));
    EXPECT_EQ(p->GetNotes(), CZulString(L"old oak"));
}

TEST(PointCacheRegistry, ANullJobHasNoCacheAndMakesNone) {
    std::shared_ptr<CPointCache> out = CPointCache::Create();
    EXPECT_FALSE(GetJobPointCache(nullptr, out, true));
    EXPECT_EQ(out, nullptr);
}

// ---- Reloads for changed options: the job has its point cache from the start ----
TEST_F(CacheJobTest, AnOptionsChangeReloadsTheJobUnlessItIsTheDisplaySection) {
    ASSERT_NE(cache(), nullptr);
    CoordDisplayOptions display = props().getOptions().coordDisplay;
    display.coordinateType = display.coordinateType == 4 ? 5 : 4;
    ASSERT_TRUE(props().setCoordDisplay(display)); // section 6
    EXPECT_EQ(job->getReloadCount(), 0);

    // Section 10 inside two nested transactions: the reload waits for the outermost end.
    ASSERT_TRUE(job->beginTransaction());
    ASSERT_TRUE(job->beginTransaction());
    DezJobCoordSystem section = props().getOptions().coordSystem;
    section.datumName = L"ETRS89";
    ASSERT_TRUE(props().setCoordSystem(section, false));
    EXPECT_EQ(job->getReloadCount(), 0);
    ASSERT_TRUE(job->commitTransaction());
    job->getStoreHub();
    EXPECT_EQ(job->getReloadCount(), 0) << "the outer transaction is still open";
    ASSERT_TRUE(job->commitTransaction());
    job->getStoreHub();
    EXPECT_EQ(job->getReloadCount(), 1);
    job->getStoreHub();
    EXPECT_EQ(job->getReloadCount(), 1) << "once";
    EXPECT_TRUE(cache()->testState(CPointCache::kStateEmptied)) << "the reload empties the point cache";
}

TEST(PointCache, ScaleRatioIsTheMapsPointScaleInverted) {
    auto cache = CPointCache::Create();
    TCoords map;
    EXPECT_EQ(cache->GetScaleRatio(map, false), 1.0) << "no job system yet";
    cache->SetJobSystem(zul::csx::GetDefaultCs());
    auto ratioAt = [&](double latitude) {
        EXPECT_TRUE(cache->ToMapCoords(
            zul::csx::CUserCoords(TCoords{{latitude, 10.0, 0.0}, TCoords::HasAll}, zul::csx::GetDefaultCs()), map));
        return cache->GetScaleRatio(map, false);
    };
    const double equator = ratioAt(0.0);
    EXPECT_NEAR(equator, 1.0, 0.01);
    // The map's scale grows as the secant of the latitude (twice at 60 degrees).
    for (double latitude : {60.0, -60.0}) EXPECT_NEAR(ratioAt(latitude) / equator, 0.5, 0.005) << latitude;
}

TEST_F(CacheJobTest, TheJobHandsOutItsRegisteredCache) {
    auto made = job->getPointCache();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made, cache());
    EXPECT_EQ(job->getPointCache(), made) << "one per job";
}
