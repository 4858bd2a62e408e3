// Sorted containers, link containers, attribute containers and the small exported members.
#include <gtest/gtest.h>

#include <cmath>

#include "object_model_support.h"
#include "recdb/objects/attribute_container.h"
#include "recdb/objects/heap_allocated.h"
#include "recdb/objects/position_container.h"
#include "recdb/objects/small_members.h"
#include "recdb/objects/sorted_container.h"

using namespace zul::dbsdk;
using recdb_test::messageOf;
using recdb_test::ObjectModelTest;
using recdb_test::StatementLog;
using recdb_test::TestItem;
using recdb_test::TestItems;

namespace {

struct OrderedTable : DbTable {
    OrderedTable() : DbTable(L"Ordered") {}
    DbIdField Id{this, L"Id", true};
    DbDoubleField Order{this, L"Order", false};
};

class OrderedItem : public RecordObject, public IOrderedItem {
public:
    OrderedItem(IItemContainer* owner, IdType id, double order) : RecordObject(owner, id), m_order(order) {}
    double getOrder() const override { return m_order; }
    void storeOrder(double order) override {
        if (failStores) throw DbException(L"store refused");
        OrderedTable row;
        row.Id.setCriterion(static_cast<uint32_t>(getId()));
        row.Order.assignDouble(order);
        getDatabase()->update(row, 1);
    }
    void assignOrder(double order) override { m_order = order; }
    bool failStores = false;

private:
    double m_order;
};

class OrderedItems : public SortedContainer<OrderedItem> {
public:
    explicit OrderedItems(IDbObject* parent) : m_parent(parent) {
        getDatabase()->execute("CREATE TABLE IF NOT EXISTS Ordered (Id INTEGER PRIMARY KEY, [Order] REAL NOT NULL);");
    }
    ~OrderedItems() override { clear(true); }
    const IDbObject* getParent() const override { return m_parent; }
    IDbObject* getParent() override { return m_parent; }

    // Inserted at the place the index gives, as the inserting containers do.
    Pointer<OrderedItem> insertAt(uint32_t index) {
        boost::unique_lock<RwMutex> lock(getMutex());
        ensureLoaded();
        OrderedTable row;
        row.Order.assignDouble(getOrderForIndex(index));
        getDatabase()->insert(row, 1);
        return addToContainer(new OrderedItem(this, static_cast<IdType>(row.Id.getId()), row.Order.getDouble()), true);
    }
    std::vector<double> orders() {
        std::vector<double> out;
        for (uint32_t i = 0; i < getCount(); ++i) out.push_back(getItem(i)->getOrder());
        return out;
    }
    double orderFor(uint32_t index) {
        boost::shared_lock<RwMutex> lock(getMutex());
        return getOrderForIndex(index);
    }

    std::vector<std::tuple<OrderedItem*, int, int>> moves;

protected:
    void onItemAdded(OrderedItem&, int) override {}
    void onItemRemoving(OrderedItem&) override {}
    void onItemRemoved(OrderedItem&, int) override {}
    void onItemMoved(OrderedItem& item, int from, int to) override { moves.emplace_back(&item, from, to); }
    void load(bool, bool notify) override {
        OrderedTable row;
        getDatabase()->selectWhere(row);
        for (; !row.eof(); row.next())
            addToContainer(new OrderedItem(this, static_cast<IdType>(row.Id.getId()), row.Order.getDouble()), notify);
    }

private:
    IDbObject* m_parent;
};

class SortedContainerTest : public ObjectModelTest {
protected:
    void SetUp() override {
        ObjectModelTest::SetUp();
        ordered = std::make_unique<OrderedItems>(parent.get());
    }
    void TearDown() override {
        ordered.reset();
        ObjectModelTest::TearDown();
    }
    void seed(std::initializer_list<double> orders) {
        for (double order : orders)
            parent->db().execute(zul_text::CZulStringA("INSERT INTO Ordered ([Order]) VALUES (") +
                                 std::to_string(order).c_str() + ");");
    }
    double storedOrder(IdType id) {
        OrderedTable row;
        row.Id.setCriterion(static_cast<uint32_t>(id));
        parent->db().selectWhere(row);
        return row.Order.getDouble();
    }
    std::unique_ptr<OrderedItems> ordered;
};

} // namespace

TEST(CompareOrderTest, AnswersOnlyTheThreeRelations) {
    struct Fixed : IOrderedItem {
        explicit Fixed(double v) : value(v) {}
        double getOrder() const override { return value; }
        void storeOrder(double) override {}
        void assignOrder(double) override {}
        double value;
    };
    const Fixed low(1.0), high(2.0), same(1.0);
    struct Case {
        const IOrderedItem& a;
        int relation;
        const IOrderedItem& b;
        bool expected;
    } cases[] = {
        {low, 0, high, true},  {low, 1, high, false}, {low, 2, high, false}, {high, 2, low, true},
        {low, 0, same, false}, {low, 1, same, true},  {low, 2, same, false}, {low, 3, same, false},
        {low, -1, high, false}, {low, 3, high, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, compareOrder(c.a, c.relation, c.b)) << c.a.getOrder() << " " << c.relation << " " << c.b.getOrder();
}

TEST_F(SortedContainerTest, OrderForAnIndexLiesBetweenItsNeighbours) {
    EXPECT_EQ(0.0, ordered->orderFor(0));
    EXPECT_EQ(0.0, ordered->orderFor(UINT32_MAX));
    seed({0.0, 1.0});
    ASSERT_EQ(2u, ordered->getCount());
    EXPECT_EQ(-1.0, ordered->orderFor(0));
    EXPECT_EQ(0.5, ordered->orderFor(1));
    EXPECT_EQ(2.0, ordered->orderFor(2));
    EXPECT_EQ(2.0, ordered->orderFor(UINT32_MAX));
    EXPECT_EQ("Invalid argument: index, when calling: SortedContainer::getOrderForIndex",
              messageOf([&] { ordered->orderFor(3); }));
}

TEST_F(SortedContainerTest, InsertingAtAnIndexPutsTheItemThere) {
    seed({0.0, 1.0});
    Pointer<OrderedItem> middle = ordered->insertAt(1);
    EXPECT_EQ(0.5, middle->getOrder());
    EXPECT_EQ(middle.get(), ordered->getItem(1).get());
    Pointer<OrderedItem> front = ordered->insertAt(0);
    EXPECT_EQ(front.get(), ordered->getItem(0).get());
    EXPECT_EQ((std::vector<double>{-1.0, 0.0, 0.5, 1.0}), ordered->orders());
}

TEST_F(SortedContainerTest, MovesStoreTheNewOrderAndReportTheMove) {
    seed({0.0, 1.0, 2.0});
    Pointer<OrderedItem> a = ordered->getItem(0), b = ordered->getItem(1), c = ordered->getItem(2);

    ordered->moveDown(*a);
    EXPECT_EQ(1.5, a->getOrder());
    EXPECT_EQ(1.5, storedOrder(a->getId()));
    EXPECT_EQ(a.get(), ordered->getItem(1).get());
    ASSERT_EQ(1u, ordered->moves.size());
    EXPECT_EQ(std::make_tuple(a.get(), 0, 1), ordered->moves.back());

    ordered->moveUp(*c); // b 1.0, a 1.5, c 2.0: c goes between b and a
    EXPECT_EQ((1.0 + 1.5) * 0.5, c->getOrder());
    EXPECT_EQ(c.get(), ordered->getItem(1).get());
    EXPECT_EQ(std::make_tuple(c.get(), 2, 1), ordered->moves.back());

    ordered->moveToFront(*a);
    EXPECT_EQ(0.0, a->getOrder());
    EXPECT_EQ(a.get(), ordered->getItem(0).get());
    ordered->moveToBack(*b);
    EXPECT_EQ(b.get(), ordered->getItem(2).get());
    EXPECT_EQ(2.25, b->getOrder());
}

TEST_F(SortedContainerTest, TheMovesOfTheSpecimenOrders) {
    struct Case {
        const char* move;
        int item;
        double order;
        int index;
    } cases[] = {{"down", 0, 1.5, 1}, {"up", 2, 0.5, 1}, {"front", 2, -1.0, 0}, {"back", 0, 3.0, 2}};
    for (const Case& c : cases) {
        parent->db().execute("DELETE FROM Ordered;");
        ordered->unload(false);
        seed({0.0, 1.0, 2.0});
        Pointer<OrderedItem> item = ordered->getItem(c.item);
        const std::string move = c.move;
        if (move == "down") ordered->moveDown(*item);
        if (move == "up") ordered->moveUp(*item);
        if (move == "front") ordered->moveToFront(*item);
        if (move == "back") ordered->moveToBack(*item);
        EXPECT_EQ(c.order, item->getOrder()) << c.move;
        EXPECT_EQ(item.get(), ordered->getItem(c.index).get()) << c.move;
    }
}

TEST_F(SortedContainerTest, MovesAlreadyAtTheirEndDoNothing) {
    seed({0.0, 1.0, 2.0});
    Pointer<OrderedItem> first = ordered->getItem(0), last = ordered->getItem(2);
    StatementLog log(parent->db().getHandle());
    ordered->moveUp(*first);
    ordered->moveToFront(*first);
    ordered->moveDown(*last);
    ordered->moveToBack(*last);
    EXPECT_TRUE(ordered->moves.empty());
    EXPECT_TRUE(log.statements().empty());
    EXPECT_EQ((std::vector<double>{0.0, 1.0, 2.0}), ordered->orders());
}

TEST_F(SortedContainerTest, AFailingStoreLeavesOrderAndPlace) {
    seed({0.0, 1.0, 2.0});
    Pointer<OrderedItem> first = ordered->getItem(0);
    first->failStores = true;
    EXPECT_EQ("store refused", messageOf([&] { ordered->moveToBack(*first); }));
    EXPECT_EQ(0.0, first->getOrder());
    EXPECT_EQ(first.get(), ordered->getItem(0).get());
    EXPECT_TRUE(ordered->moves.empty());
}

// ---- link containers ----

namespace {

struct LinkTable : DbTable {
    LinkTable() : DbTable(L"ItemLink") {}
    DbIdField Owner_Id{this, L"Owner_Id", false};
    DbIdField Linked_Id{this, L"Linked_Id", false};
};

// The links of one test item to other rows, under the item's values lock.
class ItemLinks : public PositionContainerBase {
public:
    explicit ItemLinks(TestItem& owner) : PositionContainerBase(&owner), m_owner(owner) {
        getDatabase()->execute("CREATE TABLE IF NOT EXISTS ItemLink (Owner_Id INTEGER NOT NULL, Linked_Id INTEGER NOT NULL, "
                               "PRIMARY KEY (Owner_Id, Linked_Id));");
    }
    ~ItemLinks() override { clear(true); }
    void add(const ObjectRef& reference) {
        if (!reference.isValid()) throw InvalidArgumentException("PositionUnitContainer::add()", "pos");
        boost::unique_lock<RwMutex> lock(getMutex());
        insertLink(reference);
    }
    void remove(const ObjectRef& reference) {
        boost::unique_lock<RwMutex> lock(getMutex());
        eraseLink(reference);
    }

protected:
    void load(bool all) override {
        const bool heldBefore = !items().empty();
        LinkTable row;
        row.Owner_Id.setCriterion(static_cast<uint32_t>(m_owner.getId()));
        if (all) {
            getDatabase()->selectWhere(row);
        } else {
            std::vector<int32_t> ids;
            for (const ObjectRef& held : items()) ids.push_back(held.getId());
            getDatabase()->selectWhereIn(row, row.Linked_Id, ids);
        }
        std::vector<IdType> read;
        for (; !row.eof(); row.next()) read.push_back(static_cast<IdType>(row.Linked_Id.getId()));
        std::sort(read.begin(), read.end());
        mergeLoaded(read, heldBefore);
    }
    void link(const ObjectRef& reference) override {
        LinkTable row;
        row.Owner_Id.assignId(static_cast<uint32_t>(m_owner.getId()));
        row.Linked_Id.assignId(static_cast<uint32_t>(reference.getId()));
        getDatabase()->insert(row, 1);
    }
    void unlink(const ObjectRef& reference) override {
        LinkTable row;
        row.Owner_Id.setCriterion(static_cast<uint32_t>(m_owner.getId()));
        row.Linked_Id.setCriterion(static_cast<uint32_t>(reference.getId()));
        getDatabase()->remove(row, 1);
    }
    RwMutex& getMutex() override { return m_owner.getItemsMutex(); }

private:
    TestItem& m_owner;
};

class LinkContainerTest : public ObjectModelTest {
protected:
    void SetUp() override {
        ObjectModelTest::SetUp();
        owner = container->add(L"Owner", 0);
        links = std::make_unique<ItemLinks>(*owner);
        subscriptions.push_back(links->removing.connect([&](const ObjectRef& r) { events.push_back("removing " + std::to_string(r.getId())); }, subscriber));
        subscriptions.push_back(links->removed.connect([&](const ObjectRef& r, int i) {
            events.push_back("removed " + std::to_string(r.getId()) + "@" + std::to_string(i));
        }, subscriber));
        subscriptions.push_back(links->added.connect([&](const ObjectRef& r, int i) {
            events.push_back("added " + std::to_string(r.getId()) + "@" + std::to_string(i));
        }, subscriber));
    }
    void TearDown() override {
        subscriber.disconnectAll();
        links.reset();
        owner.reset();
        ObjectModelTest::TearDown();
    }
    void linkRow(int id) {
        parent->db().execute(zul_text::CZulStringA("INSERT INTO ItemLink VALUES (") + std::to_string(owner->getId()).c_str() +
                             ", " + std::to_string(id).c_str() + ");");
    }
    std::vector<IdType> held() {
        std::vector<IdType> out;
        for (uint32_t i = 0; i < links->getCount(); ++i) out.push_back(links->getItem(i).getId());
        return out;
    }

    Pointer<TestItem> owner;
    std::unique_ptr<ItemLinks> links;
    EventSubscriber subscriber;
    std::vector<EventConnectionPtr> subscriptions;
    std::vector<std::string> events;
};

} // namespace

TEST_F(LinkContainerTest, TheFirstIndexLoadsAnEmptyContainerThenRefusesTheIndex) {
    StatementLog log(parent->db().getHandle());
    EXPECT_EQ("Invalid argument: index, when calling: PositionContainerBase::getItem()", messageOf([&] { links->getItem(0); }));
    EXPECT_TRUE(links->isLoaded());
    EXPECT_EQ(1u, selects(log).size());
}

TEST_F(LinkContainerTest, LinksLoadAscendingAndAddsKeepTheOrder) {
    linkRow(30);
    linkRow(10);
    EXPECT_EQ((std::vector<IdType>{10, 30}), held());
    links->add(ObjectRef(20));
    EXPECT_EQ((std::vector<IdType>{10, 20, 30}), held());
    EXPECT_EQ((std::vector<std::string>{"added 20@1"}), events);
}

TEST_F(LinkContainerTest, ADuplicateLinkFailsInTheDatabaseAndChangesNothing) {
    linkRow(10);
    ASSERT_EQ(1u, links->getCount());
    EXPECT_THROW(links->add(ObjectRef(10)), Exception);
    EXPECT_EQ((std::vector<IdType>{10}), held());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ("Invalid argument: pos, when calling: PositionUnitContainer::add()", messageOf([&] { links->add(ObjectRef()); }));
}

TEST_F(LinkContainerTest, AReloadDropsLinksDeletedElsewhereWithTheirEvents) {
    linkRow(10);
    linkRow(20);
    linkRow(30);
    ASSERT_EQ(3u, links->getCount());
    parent->db().execute("DELETE FROM ItemLink WHERE Linked_Id = 20;");
    linkRow(40);
    links->reload();
    EXPECT_EQ((std::vector<IdType>{10, 30}), held());
    EXPECT_EQ((std::vector<std::string>{"removing 20", "removed 20@1"}), events);
    links->unload(false);
    EXPECT_EQ((std::vector<IdType>{10, 30, 40}), held());
}

TEST_F(LinkContainerTest, RemovingDeletesTheRowAndAnUnheldLinkTouchesNothing) {
    linkRow(10);
    linkRow(20);
    ASSERT_EQ(2u, links->getCount());
    StatementLog log(parent->db().getHandle());
    links->remove(ObjectRef(99));
    EXPECT_TRUE(log.statements().empty());
    links->remove(ObjectRef(10));
    EXPECT_EQ((std::vector<std::string>{"removing 10", "removed 10@0"}), events);
    links->unload(false);
    EXPECT_EQ((std::vector<IdType>{20}), held());
}

TEST_F(LinkContainerTest, ClearingLeavesFromTheFrontAndKeepsTheRows) {
    linkRow(10);
    linkRow(20);
    ASSERT_EQ(2u, links->getCount());
    links->unload(true);
    EXPECT_EQ((std::vector<std::string>{"removing 10", "removed 10@0", "removing 20", "removed 20@0"}), events);
    events.clear();
    EXPECT_EQ((std::vector<IdType>{10, 20}), held());
    links->unload(false);
    EXPECT_TRUE(events.empty());
}

// ---- attribute containers ----

namespace {

struct TestDef {
    IdType id;
    bool allowed;
};

// Values of the test items' table, owned by one test item standing in for the code.
class TestAttributes : public AttributeContainerBase<TestItem, TestDef, double> {
public:
    TestAttributes(IDbObject* parent, TestItem& owner) : m_parent(parent), m_owner(owner) {}
    ~TestAttributes() override { clear(true); }
    const IDbObject* getParent() const override { return m_parent; }
    IDbObject* getParent() override { return m_parent; }
    int changes = 0;

protected:
    RwMutex& getOwnerMutex() override { return m_owner.getItemsMutex(); }
    bool isAttributeDefAllowed(const TestDef& definition) const override { return definition.allowed; }
    Pointer<TestItem> create(const TestDef& definition, const double& value) override {
        recdb_test::ItemTable row;
        row.Name.assignString(CZulString(L"value ") + std::to_wstring(definition.id).c_str() + L"/" +
                              std::to_wstring(++m_made).c_str());
        row.Value.assignDouble(value);
        getDatabase()->insert(row, 1);
        recdb_test::ItemTable read;
        read.Id.setCriterion(row.Id.getId());
        getDatabase()->selectWhere(read);
        return Pointer<TestItem>(new TestItem(this, read));
    }
    void fireAttributesChanged() override { ++changes; }
    void load(bool, bool) override {}

private:
    IDbObject* m_parent;
    TestItem& m_owner;
    int m_made = 0;
};

} // namespace

TEST_F(ObjectModelTest, AttributeValuesReportToTheirOwnerAndStayInTheJobCache) {
    Pointer<TestItem> code = container->add(L"Code", 0);
    auto values = std::make_unique<TestAttributes>(parent.get(), *code);
    const size_t cachedBefore = parent->getObjectCache()->getCount(ObjectCache::ePointCodeAttr);
    EXPECT_EQ(0u, cachedBefore);

    const TestDef refused{7, false};
    StatementLog log(parent->db().getHandle());
    EXPECT_EQ("Invalid argument: attributeDef, when calling: AttributeContainerBase::add",
              messageOf([&] { values->add(&refused, 1.0); }));
    EXPECT_EQ("Invalid argument: attributeDef, when calling: AttributeContainerBase::add",
              messageOf([&] { values->add(nullptr, 1.0); }));
    EXPECT_TRUE(log.statements().empty());

    const TestDef allowed{8, true};
    Pointer<TestItem> value = values->add(&allowed, 2.5);
    EXPECT_EQ(1, values->changes);
    EXPECT_EQ(value.get(), parent->getObjectCache()->find(ObjectCache::ePointCodeAttr, value->getId()).get());
    value->setValue(3.5);
    EXPECT_EQ(2, values->changes);
    value->erase();
    EXPECT_EQ(3, values->changes);
    EXPECT_EQ(0u, parent->getObjectCache()->getCount(ObjectCache::ePointCodeAttr));

    values->add(&allowed, 1.0);
    values->add(&allowed, 2.0);
    values->unload(false);
    EXPECT_EQ(0u, parent->getObjectCache()->getCount(ObjectCache::ePointCodeAttr));
}

// ---- small members ----

namespace {

class HeapRecord : public HeapAllocated {
public:
    int32_t words[4];
};

struct Serialised : ObjectBase, IBlobWritable {
    const IDbObject* getParent() const override { return nullptr; }
    IDbObject* getParent() override { return nullptr; }
    void clear(bool) override {}
    bool isValid() const override { return true; }
    IdType getId() const override { return 1; }
    void writeBlob(Blob& blob) const override { blob.setData("\x01\x02\x03", 3, true); }
};

} // namespace

TEST(SmallMembersTest, RecordsComeFromTheLibraryHeapZeroed) {
    HeapRecord* record = new HeapRecord; // default-initialised: the heap's zeroing shows
    for (int32_t word : record->words) EXPECT_EQ(0, word);
    delete record;
    HeapRecord* many = new HeapRecord[3];
    for (int i = 0; i < 3; ++i)
        for (int32_t word : many[i].words) EXPECT_EQ(0, word);
    delete[] many;
    alignas(HeapRecord) unsigned char storage[sizeof(HeapRecord)];
    HeapRecord* placed = new (storage) HeapRecord;
    EXPECT_EQ(static_cast<void*>(storage), static_cast<void*>(placed));
}

TEST(SmallMembersTest, BlobForwarderFillsAndHandsBackTheBlob) {
    Pointer<Serialised> object(new Serialised);
    Blob blob;
    Blob& result = writeToBlob(object, blob);
    EXPECT_EQ(&blob, &result);
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3}), recdb_test::bytesOf(blob));
    EXPECT_EQ("Fatal error! Null pointer referenced.", messageOf([&] { writeToBlob(Pointer<Serialised>(), blob); }));
    finalRelease(nullptr);
}

TEST_F(ObjectModelTest, EnteringOneItemInTheJobCacheTwiceKeepsOneEntryAndOneCount) {
    Pointer<TestItem> item = container->add(L"Cached", 1);
    const int32_t countBefore = item->getRefCount();
    registerInJobCache(*container, item, ObjectCache::eRoadString);
    registerInJobCache(*container, item, ObjectCache::eRoadString);
    EXPECT_EQ(1u, parent->getObjectCache()->getCount(ObjectCache::eRoadString));
    EXPECT_EQ(countBefore + 1, item->getRefCount());
    unregisterFromJobCache(*container, *item, ObjectCache::eRoadString);
    EXPECT_EQ(0u, parent->getObjectCache()->getCount(ObjectCache::eRoadString));
    EXPECT_EQ(countBefore, item->getRefCount());
}
