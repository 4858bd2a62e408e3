// Record containers, the record pattern and the object cache over a small parent.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "object_model_support.h"

using namespace zul::dbsdk;
using recdb_test::messageOf;
using recdb_test::ObjectModelTest;
using recdb_test::StatementLog;
using recdb_test::TestItem;
using recdb_test::TestItems;

namespace {

std::string narrow(const zul_text::CZulString& text) { return zul_text::ToNarrow(text).c_str(); }

size_t countStarting(const StatementLog& log, const char* prefix) {
    size_t n = 0;
    for (const auto& s : log.statements())
        if (s.rfind(prefix, 0) == 0) ++n;
    return n;
}

} // namespace

TEST_F(ObjectModelTest, AnItemClearedOutOfItsContainerLivesOnInvalidUntilItsLastPointer) {
    insertRows({{"A", 1.0}});
    Pointer<TestItem> first = container->getItem(0);
    Pointer<TestItem> second = first;
    const IdType id = first->getId();
    int removedCalls = 0;
    EventSubscriber subscriber;
    container->removed.connect([&](TestItem* item, int index) {
        EXPECT_EQ(first.get(), item);
        EXPECT_EQ(0, index);
        ++removedCalls;
    }, subscriber);

    container->unload(true);

    EXPECT_EQ(1, removedCalls);
    EXPECT_EQ(0u, container->heldCount());
    EXPECT_FALSE(first->isValid());
    EXPECT_FALSE(ObjectBase::isValid(second.get()));
    EXPECT_EQ("Fatal error! Deleted object referenced.", messageOf([&] { ObjectBase::assertValid(first.get()); }));
    EXPECT_EQ(id, first->getId());
    EXPECT_EQ(1, TestItem::s_alive);
    first.reset();
    EXPECT_EQ(1, TestItem::s_alive);
    second.reset();
    EXPECT_EQ(0, TestItem::s_alive);
}

TEST_F(ObjectModelTest, ANullPointerFailsItsCheckWithItsOwnMessage) {
    EXPECT_EQ("Fatal error! Null pointer referenced.", messageOf([] { ObjectBase::assertValid(nullptr); }));
}

TEST_F(ObjectModelTest, ItemsHeldPastTheirContainersDestructionAreDetached) {
    insertRows({{"A", 1.0}, {"B", 2.0}});
    Pointer<TestItem> kept = container->getItem(1);
    container.reset();
    EXPECT_FALSE(kept->isValid());
    EXPECT_EQ(nullptr, kept->getParent());
    EXPECT_EQ("Fatal error! Deleted object referenced.", messageOf([&] { kept->setValue(5.0); }));
    EXPECT_EQ(1, TestItem::s_alive);
}

TEST_F(ObjectModelTest, TheFirstCountLoadsWithOneQueryAndTheSecondRunsNone) {
    insertRows({{"A", 1.0}, {"B", 2.0}, {"C", 3.0}});
    StatementLog log(parent->db().getHandle());
    EXPECT_EQ(3u, container->getCount());
    EXPECT_EQ(1u, countStarting(log, "SELECT"));
    EXPECT_EQ(1u, log.statements().size());
    log.clear();
    EXPECT_EQ(3u, container->getCount());
    EXPECT_EQ(0u, log.statements().size());
}

TEST_F(ObjectModelTest, AnIndexNotBelowTheCountIsOutOfBounds) {
    insertRows({{"A", 1.0}, {"B", 2.0}});
    for (uint32_t index : {2u, 3u, static_cast<uint32_t>(-1)}) {
        EXPECT_EQ("Invalid argument: Array index out of bounds, when calling: ContainerBase::getItem()",
                  messageOf([&] { container->getItem(index); }))
            << index;
    }
    EXPECT_EQ(L"B", container->getItem(1)->getName());
}

TEST_F(ObjectModelTest, FindByNameReadsOneRowAndTheLaterLoadDoesNotDuplicateIt) {
    insertRows({{"A", 1.0}, {"B", 2.0}, {"C", 3.0}});
    StatementLog log(parent->db().getHandle());
    Pointer<TestItem> b = container->findByName(L"B");
    ASSERT_TRUE(b);
    EXPECT_EQ(1u, countStarting(log, "SELECT"));
    EXPECT_EQ(1u, container->heldCount());
    EXPECT_FALSE(container->isLoaded());

    log.clear();
    EXPECT_EQ(b.get(), container->findByName(L"B").get());
    EXPECT_EQ(0u, log.statements().size());

    EXPECT_EQ(3u, container->getCount());
    EXPECT_EQ(b.get(), container->getItem(1).get());
    EXPECT_EQ(3, TestItem::s_alive);
}

TEST_F(ObjectModelTest, NamesAreCaseSensitive) {
    insertRows({{"Alpha", 1.0}, {"ALPHA", 2.0}});
    EXPECT_FALSE(container->findByName(L"alpha"));
    Pointer<TestItem> lower = container->findByName(L"Alpha");
    Pointer<TestItem> upper = container->findByName(L"ALPHA");
    ASSERT_TRUE(lower && upper);
    EXPECT_NE(lower.get(), upper.get());
    EXPECT_EQ(1.0, lower->getValue());
    EXPECT_EQ(2.0, upper->getValue());
}

TEST_F(ObjectModelTest, AMissingNameIsRefusedWithTheNameInQuotes) {
    insertRows({{"A", 1.0}});
    EXPECT_EQ("Invalid argument: Cannot find the item with name - \"X\" in the container., when calling: "
              "GenericNamedContainerBase::getItem",
              messageOf([&] { container->getItemByName(L"X"); }));
    EXPECT_EQ(0u, container->heldCount());
}

TEST_F(ObjectModelTest, AMissingIdIsRefusedAfterLoading) {
    insertRows({{"A", 1.0}});
    EXPECT_EQ("Invalid argument: Cannot find the item with this IdType in the container., when calling: "
              "ContainerWithIdLookup::getItem",
              messageOf([&] { container->getItemById(99); }));
    EXPECT_TRUE(container->isLoaded());
    EXPECT_EQ(L"A", container->getItemById(1)->getName());
}

TEST_F(ObjectModelTest, ClearingWithNotificationsTakesTheItemsLastFirst) {
    insertRows({{"A", 1.0}, {"B", 2.0}, {"C", 3.0}});
    ASSERT_EQ(3u, container->getCount());
    std::vector<std::pair<std::string, int>> calls;
    EventSubscriber subscriber;
    container->removing.connect([&](TestItem* item) { calls.emplace_back("removing " + narrow(item->getName()), -1); },
                                subscriber);
    container->removed.connect([&](TestItem* item, int index) { calls.emplace_back("removed " + narrow(item->getName()), index); },
                               subscriber);
    container->unload(true);
    const std::vector<std::pair<std::string, int>> expected = {
        {"removing C", -1}, {"removed C", 2}, {"removing B", -1}, {"removed B", 1}, {"removing A", -1}, {"removed A", 0},
    };
    EXPECT_EQ(expected, calls);

    calls.clear();
    ASSERT_EQ(3u, container->getCount());
    container->unload(false);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(0u, container->heldCount());
}

TEST_F(ObjectModelTest, ASetterWritesAndNotifiesOnlyWhatChanges) {
    insertRows({{"A", 1.0}});
    Pointer<TestItem> item = container->getItem(0);
    std::vector<uint32_t> masks;
    EventSubscriber subscriber;
    container->changed.connect([&](TestItem*, uint32_t mask) { masks.push_back(mask); }, subscriber);
    StatementLog log(parent->db().getHandle());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Step {
        double value;
        size_t updates;
    };
    // Same value: nothing; a new one: one write; NaN differs even from NaN.
    const Step steps[] = {{1.0, 0}, {2.5, 1}, {2.5, 0}, {nan, 1}, {nan, 1}};
    size_t expectedEvents = 0;
    for (const Step& step : steps) {
        log.clear();
        item->setValue(step.value);
        EXPECT_EQ(step.updates, countStarting(log, "UPDATE")) << step.value;
        expectedEvents += step.updates;
        EXPECT_EQ(expectedEvents, masks.size()) << step.value;
    }
    EXPECT_TRUE(std::isnan(item->getValue()));
    EXPECT_EQ(std::vector<uint32_t>(3, TestItem::kValueBit), masks);
}

TEST_F(ObjectModelTest, ASetterWhoseUpdateFailsKeepsTheOldValueAndTellsNobody) {
    insertRows({{"A", 1.0}});
    Pointer<TestItem> item = container->getItem(0);
    int events = 0;
    EventSubscriber subscriber;
    container->changed.connect([&](TestItem*, uint32_t) { ++events; }, subscriber);
    parent->db().execute("DELETE FROM Item;");
    EXPECT_THROW(item->setValue(7.0), SqliteException);
    EXPECT_EQ(1.0, item->getValue());
    EXPECT_EQ(0, events);
    // The lock was given back: a reader and a writer get through.
    insertRows({{"A", 1.0}});
    item->setValue(7.0);
    EXPECT_EQ(7.0, item->getValue());
    EXPECT_EQ(1, events);
}

TEST_F(ObjectModelTest, ARenameThatTheTableRefusesKeepsTheNameAndTheIndex) {
    insertRows({{"A", 1.0}, {"B", 2.0}});
    Pointer<TestItem> a = container->findByName(L"A");
    Pointer<TestItem> b = container->findByName(L"B");
    EXPECT_THROW(a->setName(L"B"), SqliteException);
    EXPECT_EQ(L"A", a->getName());
    EXPECT_EQ(a.get(), container->findByName(L"A").get());
    a->setName(L"C");
    EXPECT_EQ(a.get(), container->findByName(L"C").get());
    EXPECT_EQ(b.get(), container->findByName(L"B").get());
    StatementLog log(parent->db().getHandle());
    EXPECT_FALSE(container->findByName(L"A"));
    EXPECT_EQ(1u, countStarting(log, "SELECT"));
}

TEST_F(ObjectModelTest, LoadOfAHeldIdReturnsTheSameObjectWithoutAQuery) {
    insertRows({{"A", 1.0}, {"B", 2.0}});
    Pointer<TestItem> b = container->getItem(1);
    StatementLog log(parent->db().getHandle());
    EXPECT_EQ(b.get(), container->load(b->getId()).get());
    EXPECT_EQ(0u, log.statements().size());
    EXPECT_EQ("Internal error in TestItem::load(): Can't load TestItem from database",
              messageOf([&] { container->load(42); }));
}

TEST_F(ObjectModelTest, ErasedItemsLeaveTheTableTheContainerAndTheCache) {
    insertRows({{"A", 1.0}, {"B", 2.0}});
    Pointer<TestItem> a = container->getItem(0);
    a->erase();
    EXPECT_FALSE(a->isValid());
    EXPECT_EQ(1u, container->getCount());
    EXPECT_FALSE(parent->getObjectCache()->find(ObjectCache::ePosition, a->getId()));
    container->refresh();
    EXPECT_EQ(1u, container->getCount());
    EXPECT_EQ(L"B", container->getItem(0)->getName());
}

TEST_F(ObjectModelTest, ARefreshFollowsRowsChangedBehindTheContainersBack) {
    insertRows({{"A", 1.0}, {"B", 2.0}});
    Pointer<TestItem> a = container->getItem(0);
    Pointer<TestItem> b = container->getItem(1);
    parent->db().execute("DELETE FROM Item WHERE Name = 'A'; UPDATE Item SET Value = 9 WHERE Name = 'B';");
    insertRows({{"C", 3.0}});
    std::vector<std::string> events;
    EventSubscriber subscriber;
    container->added.connect([&](TestItem* item, int index) { events.push_back("added " + narrow(item->getName()) + " " + std::to_string(index)); }, subscriber);
    container->removed.connect([&](TestItem* item, int index) { events.push_back("removed " + narrow(item->getName()) + " " + std::to_string(index)); }, subscriber);
    container->changed.connect([&](TestItem* item, uint32_t mask) { events.push_back("changed " + narrow(item->getName()) + " " + std::to_string(mask)); }, subscriber);
    container->refresh();
    EXPECT_EQ((std::vector<std::string>{"changed B 2", "added C 2", "removed A 0"}), events);
    EXPECT_EQ(b.get(), container->getItem(0).get());
    EXPECT_FALSE(a->isValid());
    EXPECT_EQ(9.0, b->getValue());
}

TEST_F(ObjectModelTest, AnItemWhoseKeyNoLongerFitsMovesToItsPlace) {
    insertRows({{"A", 1.0}, {"B", 2.0}, {"C", 3.0}});
    ASSERT_EQ(3u, container->getCount());
    std::vector<std::tuple<int, int>> moves;
    EventSubscriber subscriber;
    container->moved.connect([&](TestItem*, int from, int to) { moves.emplace_back(from, to); }, subscriber);
    Pointer<TestItem> b = container->getItem(1);
    boost::unique_lock<RwMutex> lock(container->getMutex());
    container->checkItemPosition(*b, true);
    EXPECT_TRUE(moves.empty());
    container->remove(*b);
    EXPECT_EQ("checkItemPosition() - Item not in container", messageOf([&] { container->checkItemPosition(*b, true); }));
    EXPECT_FALSE(container->remove(*b));
}

TEST_F(ObjectModelTest, TheCacheKeepsTheFirstObjectOfAnId) {
    insertRows({{"A", 1.0}});
    ObjectCache cache;
    Pointer<TestItem> first = container->getItem(0);
    Pointer<TestItem> other = container->findByName(L"A"); // the same object: held
    ASSERT_EQ(first.get(), other.get());
    // A second object under the same id, made outside the container.
    recdb_test::ItemTable row;
    parent->db().selectWhere(row);
    Pointer<TestItem> twin(new TestItem(nullptr, row));
    cache.add(ObjectCache::eCodeString, first.get());
    cache.add(ObjectCache::eCodeString, twin.get());
    EXPECT_EQ(first.get(), cache.find(ObjectCache::eCodeString, first->getId()).get());
    EXPECT_EQ(1u, cache.getCount(ObjectCache::eCodeString));
    // The refused twin cannot take the held one out.
    cache.remove(ObjectCache::eCodeString, twin.get());
    EXPECT_EQ(first.get(), cache.find(ObjectCache::eCodeString, first->getId()).get());
    EXPECT_FALSE(cache.find(ObjectCache::eCodeString, 77));
    EXPECT_FALSE(cache.find(ObjectCache::ePosition, first->getId()));
    cache.remove(ObjectCache::eCodeString, first.get());
    EXPECT_EQ(0u, cache.getCount(ObjectCache::eCodeString));
    // Two pointers, the list, the name map and the job's cache: none left by this cache.
    EXPECT_EQ(5, first->getRefCount());
}

TEST_F(ObjectModelTest, AnEmptiedContainerLeavesNoneOfItsItemsInTheCache) {
    const std::pair<const char*, std::function<void(std::unique_ptr<TestItems>&)>> ways[] = {
        {"unload with notifications", [](std::unique_ptr<TestItems>& c) { c->unload(true); }},
        {"unload without", [](std::unique_ptr<TestItems>& c) { c->unload(false); }},
        {"container destroyed", [](std::unique_ptr<TestItems>& c) { c.reset(); }},
    };
    insertRows({{"A", 1.0}, {"B", 2.0}, {"C", 3.0}});
    ObjectCache& cache = *parent->getObjectCache();
    for (const auto& [way, empty] : ways) {
        container = std::make_unique<TestItems>(parent.get());
        ASSERT_EQ(3u, container->getCount());
        Pointer<TestItem> kept = container->getItem(2);
        EXPECT_EQ(3u, cache.getCount(ObjectCache::ePosition)) << way;
        empty(container);
        EXPECT_EQ(0u, cache.getCount(ObjectCache::ePosition)) << way;
        EXPECT_FALSE(cache.find(ObjectCache::ePosition, kept->getId())) << way;
        EXPECT_FALSE(kept->isValid()) << way;
        kept.reset();
        EXPECT_EQ(0, TestItem::s_alive) << way;
    }
}

TEST_F(ObjectModelTest, ConcurrentFirstLookupsBuildOneMapAndOneObjectPerRow) {
    insertRows({{"A", 1.0}, {"B", 2.0}, {"C", 3.0}, {"D", 4.0}});
    for (int round = 0; round < 20; ++round) {
        container = std::make_unique<TestItems>(parent.get());
        std::vector<std::thread> threads;
        std::vector<Pointer<TestItem>> byName(8), byId(8);
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&, t] {
                byName[t] = container->findByName(L"C");
                byId[t] = container->getItemById(byName[t]->getId());
            });
        for (auto& thread : threads) thread.join();
        for (int t = 0; t < 8; ++t) {
            EXPECT_EQ(byName[0].get(), byName[t].get());
            EXPECT_EQ(byName[0].get(), byId[t].get());
        }
        EXPECT_EQ(4u, container->getCount());
        byName.clear();
        byId.clear();
        container.reset();
        EXPECT_EQ(0, TestItem::s_alive);
    }
}

TEST_F(ObjectModelTest, ReferencesByIdAreValidUntilResolvedToADeletedObject) {
    insertRows({{"A", 1.0}, {"B", 2.0}});
    ObjectRef byId(5); // no row 5: not looked up until needed
    EXPECT_TRUE(byId.isValid());
    EXPECT_EQ(5, byId.getId());
    EXPECT_FALSE(ObjectRef().isValid());
    EXPECT_EQ(-1, ObjectRef().getId());

    ObjectRef toB(2);
    int loads = 0;
    TestItem* b = toB.get<TestItem>([&](IdType id) {
        ++loads;
        return container->load(id).get();
    });
    EXPECT_EQ(1, loads);
    EXPECT_TRUE(toB.isResolved());
    EXPECT_EQ(2, toB.getId());
    EXPECT_EQ(b, toB.get<TestItem>([&](IdType) -> TestItem* { ++loads; return nullptr; }));
    EXPECT_EQ(1, loads);
    ObjectRef copy(toB);
    EXPECT_TRUE(copy == toB);
    EXPECT_TRUE(copy == ObjectRef(2));
    EXPECT_FALSE(copy == ObjectRef(1));

    b->erase();
    EXPECT_FALSE(toB.isValid());
    EXPECT_EQ("Fatal error! Deleted object referenced.",
              messageOf([&] { toB.get<TestItem>([](IdType) -> TestItem* { return nullptr; }); }));
    EXPECT_EQ(1, TestItem::s_alive); // A is not loaded; B lives in the two references
    toB.reset();
    copy.reset();
    EXPECT_EQ(0, TestItem::s_alive);
    EXPECT_EQ("Fatal error! Null pointer referenced.",
              messageOf([&] { ObjectRef().get<TestItem>([](IdType) -> TestItem* { return nullptr; }); }));
}

TEST_F(ObjectModelTest, RenamesStoreAndNotifyOnlyRealChanges) {
    insertRows({{"Alpha", 1.0}});
    Pointer<TestItem> item = container->getItem(0);
    std::vector<uint32_t> masks;
    EventSubscriber subscriber;
    container->changed.connect([&](TestItem*, uint32_t mask) { masks.push_back(mask); }, subscriber);
    StatementLog log(parent->db().getHandle());
    struct Step {
        const wchar_t* name;
        size_t updates;
    };
    const Step steps[] = {{L"Alpha", 0}, {L"ALPHA", 1}, {L"ALPHA", 0}, {L"Beta", 1}};
    size_t events = 0;
    for (const Step& step : steps) {
        log.clear();
        item->setName(step.name);
        EXPECT_EQ(step.updates, countStarting(log, "UPDATE")) << narrow(step.name);
        events += step.updates;
        EXPECT_EQ(events, masks.size()) << narrow(step.name);
        EXPECT_EQ(step.name, item->getName());
    }
    container->refresh();
    EXPECT_EQ(L"Beta", item->getName());
}

TEST_F(ObjectModelTest, NewItemsGoToTheirSortedPlaces) {
    insertRows({{"A", 1.0}, {"B", 2.0}, {"C", 3.0}});
    ASSERT_EQ(3u, container->getCount());
    parent->db().execute("DELETE FROM Item WHERE Name = 'B';");
    Pointer<TestItem> b = container->getItem(1);
    // Rows made elsewhere and read by id land between, after or, without a record, last.
    std::vector<int> indexes;
    EventSubscriber subscriber;
    container->added.connect([&](TestItem*, int index) { indexes.push_back(index); }, subscriber);
    parent->db().execute("INSERT INTO Item (Id, Name, Value) VALUES (10, 'J', 0);");
    container->load(10);
    recdb_test::ItemTable row;
    row.Id.setCriterion(1);
    parent->db().selectWhere(row);
    Pointer<TestItem> twin(new TestItem(nullptr, row)); // same id as A
    int index = -1;
    {
        boost::unique_lock<RwMutex> lock(container->getMutex());
        container->addToContainer(twin.get(), true, &index);
    }
    EXPECT_EQ(0, index); // before the equal A
    EXPECT_EQ((std::vector<int>{3, 0}), indexes);
    EXPECT_EQ(b.get(), container->getItem(2).get());
    EXPECT_EQ(5u, container->getCount());
}

TEST_F(ObjectModelTest, TransactionsOfARecordRollBackUnlessCommitted) {
    insertRows({{"A", 1.0}});
    Pointer<TestItem> item = container->getItem(0);
    {
        Transaction transaction = item->beginTransaction();
        item->setValue(5.0);
    }
    EXPECT_EQ(5.0, item->getValue()); // the object keeps what it wrote
    container->refresh();
    EXPECT_EQ(1.0, item->getValue());
    {
        Transaction transaction = item->beginTransaction();
        item->setValue(6.0);
        transaction->commit();
    }
    container->refresh();
    EXPECT_EQ(6.0, item->getValue());
}

TEST(LazyMemberTest, ThreadsAskingAtOnceGetTheOneObjectMadeOnce) {
    for (int round = 0; round < 50; ++round) {
        LazyMember<std::vector<int>> member;
        std::atomic<int> made{0};
        std::vector<std::vector<int>*> seen(8);
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&, t] {
                seen[t] = &member.get([&] {
                    ++made;
                    return std::make_unique<std::vector<int>>(3, 7);
                });
            });
        for (auto& thread : threads) thread.join();
        EXPECT_EQ(1, made.load());
        for (auto* p : seen) EXPECT_EQ(member.peek(), p);
        member.reset();
        EXPECT_EQ(nullptr, member.peek());
    }
}

// Renames reach the name map under the items lock, lookups under the container lock: the
// map's own lock keeps the two apart.
TEST_F(ObjectModelTest, RenamesAndLookupsByNameRunSideBySide) {
    insertRows({{"A", 1.0}, {"B", 2.0}, {"C", 3.0}});
    Pointer<TestItem> a = container->findByName(L"A");
    Pointer<TestItem> b = container->findByName(L"B");
    std::atomic<bool> done{false};
    std::vector<std::thread> readers;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            while (!done)
                if (container->findByName(L"B").get() != b.get()) ++wrong;
        });
    for (int i = 0; i < 100; ++i) a->setName(i % 2 ? L"A" : L"A2");
    done = true;
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(0, wrong.load());
    EXPECT_EQ(a.get(), container->findByName(L"A").get());
    EXPECT_EQ(2u, container->heldCount());
}
