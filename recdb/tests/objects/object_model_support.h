// A small parent in place of the job, a named record over a test table and its container.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "recdb/core/database.h"
#include "recdb/objects/container.h"
#include "recdb/objects/events.h"
#include "recdb/objects/object_cache.h"
#include "recdb_test_support.h"

namespace recdb_test {

using namespace zul::dbsdk;

// The root of a tree of test objects: the database and the object cache.
class TestParent : public IDbObject {
public:
    explicit TestParent(const std::filesystem::path& file)
        : m_database(zul_text::CZulString(file.wstring().c_str()), true) {}
    const IDbObject* getParent() const override { return nullptr; }
    IDbObject* getParent() override { return nullptr; }
    SqliteDatabase* getDatabase() const override { return &m_database; }
    ObjectCache* getObjectCache() const override {
        return &m_cache.get([] { return std::make_unique<ObjectCache>(); });
    }
    void clear(bool) override {}
    SqliteDatabase& db() const { return m_database; }

private:
    mutable SqliteDatabase m_database;
    mutable LazyMember<ObjectCache> m_cache;
};

struct ItemTable : DbTable {
    ItemTable() : DbTable(L"Item") {}
    DbIdField Id{this, L"Id", true};
    DbStringField Name{this, L"Name", false};
    DbDoubleField Value{this, L"Value", false};
};

class TestItem : public NamedObject {
public:
    static constexpr uint32_t kNameBit = 1;
    static constexpr uint32_t kValueBit = 2;

    TestItem(IItemContainer* owner, ItemTable& row) : NamedObject(owner, static_cast<IdType>(row.Id.getId())) {
        assignName(row.Name.getString());
        m_value = row.Value.getDouble();
        ++s_alive;
    }
    ~TestItem() override { --s_alive; }

    double getValue() const { return getProperty(m_value); }
    void setValue(double value) {
        setProperty(m_value, value, kValueBit, [&](double v) {
            ItemTable row;
            row.Id.setCriterion(static_cast<uint32_t>(getId()));
            row.Value.assignDouble(v);
            getDatabase()->update(row, 1);
        });
    }
    // Takes the values of a re-read row; the bits of those that changed.
    uint32_t setProperties(ItemTable& row) {
        uint32_t mask = 0;
        if (getNameUnlocked() != row.Name.getString()) {
            assignName(row.Name.getString());
            mask |= kNameBit;
        }
        if (m_value != row.Value.getDouble()) {
            m_value = row.Value.getDouble();
            mask |= kValueBit;
        }
        return mask;
    }

    static inline int s_alive = 0;

protected:
    void onNameChanged(const zul_text::CZulString&) override { notifyChanged(kNameBit); }
    void storeName(const zul_text::CZulString& newName) override {
        ItemTable row;
        row.Id.setCriterion(static_cast<uint32_t>(getId()));
        row.Name.assignString(newName);
        getDatabase()->update(row, 1);
    }
    void deleteRow() override {
        ItemTable row;
        row.Id.setCriterion(static_cast<uint32_t>(getId()));
        getDatabase()->remove(row, 1);
    }

private:
    double m_value = 0;
};

class TestItems : public GenericNamedContainerBase<TestItem, CachedContainerBase<TestItem, ObjectCache::ePosition>> {
public:
    explicit TestItems(IDbObject* parent) : GenericNamedContainerBase(parent) {
        getDatabase()->execute("CREATE TABLE IF NOT EXISTS Item (Id INTEGER PRIMARY KEY, Name TEXT NOT NULL UNIQUE, "
                               "Value REAL DEFAULT 0);");
    }
    ~TestItems() override { clear(true); }

    Pointer<TestItem> add(const wchar_t* name, double value) {
        ItemTable row;
        row.Name.assignString(name);
        row.Value.assignDouble(value);
        getDatabase()->insert(row, 1);
        ItemTable read;
        read.Id.setCriterion(row.Id.getId());
        getDatabase()->selectWhere(read);
        boost::unique_lock<RwMutex> lock(getMutex());
        return addToContainer(new TestItem(this, read), true);
    }
    Pointer<TestItem> load(IdType id) { return loadItem(id, "TestItem::load()", "Can't load TestItem from database"); }

    Event<TestItem*, int> added;
    Event<TestItem*> removing;
    Event<TestItem*, int> removed;
    Event<TestItem*, int, int> moved;
    Event<TestItem*, uint32_t> changed;

    // The items held now, without loading.
    size_t heldCount() {
        boost::shared_lock<RwMutex> lock(getMutex());
        return items().size();
    }

protected:
    void onItemAdded(TestItem& item, int index) override { added.notify(&item, index); }
    void onItemRemoving(TestItem& item) override { removing.notify(&item); }
    void onItemRemoved(TestItem& item, int index) override { removed.notify(&item, index); }
    void onItemMoved(TestItem& item, int from, int to) override { moved.notify(&item, from, to); }
    void fireItemChanged(ObjectBase& item, uint32_t mask) override { changed.notify(static_cast<TestItem*>(&item), mask); }

    void load(bool all, bool notify) override {
        const bool hadItems = !items().empty();
        ItemTable row;
        if (all) {
            getDatabase()->selectWhere(row);
        } else {
            std::vector<int32_t> ids;
            for (const auto& item : items()) ids.push_back(item->getId());
            getDatabase()->selectWhereIn(row, row.Id, ids);
        }
        std::vector<IdType> seen;
        for (; !row.eof(); row.next()) {
            const IdType id = static_cast<IdType>(row.Id.getId());
            seen.push_back(id);
            Pointer<TestItem> held = hadItems ? findById(id) : Pointer<TestItem>();
            if (held) {
                ObjectBase::assertValid(held.get());
                const uint32_t mask = held->setProperties(row);
                if (notify && mask) changed.notify(held.get(), mask);
            } else {
                addToContainer(new TestItem(this, row), notify);
            }
        }
        if (hadItems) retainOnly(seen);
    }
    Pointer<TestItem> loadByName(const zul_text::CZulString& name) override {
        ItemTable row;
        row.Name.setStringCriterion(name);
        getDatabase()->selectWhere(row);
        if (row.eof()) return Pointer<TestItem>();
        return addToContainer(new TestItem(this, row), true);
    }
    Pointer<TestItem> loadById(IdType id) override {
        ItemTable row;
        row.Id.setCriterion(static_cast<uint32_t>(id));
        getDatabase()->selectWhere(row);
        if (row.eof()) return Pointer<TestItem>();
        return addToContainer(new TestItem(this, row), true);
    }
};

// A fresh database file in a temporary folder, with the test table and rows written
// behind the container's back.
class ObjectModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() /
                ("recdb_objects_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        parent = std::make_unique<TestParent>(m_dir / "job.db");
        container = std::make_unique<TestItems>(parent.get());
        TestItem::s_alive = 0;
    }
    void TearDown() override {
        container.reset();
        parent.reset();
        std::filesystem::remove_all(m_dir);
    }
    void insertRows(std::initializer_list<std::pair<const char*, double>> rows) {
        for (const auto& [name, value] : rows)
            parent->db().execute(zul_text::CZulStringA("INSERT INTO Item (Name, Value) VALUES ('") + name + "', " +
                                 std::to_string(value).c_str() + ");");
    }
    std::vector<std::string> selects(const StatementLog& log) const {
        std::vector<std::string> out;
        for (const auto& s : log.statements())
            if (s.rfind("SELECT", 0) == 0) out.push_back(s);
        return out;
    }

    std::filesystem::path m_dir;
    std::unique_ptr<TestParent> parent;
    std::unique_ptr<TestItems> container;
};

} // namespace recdb_test
