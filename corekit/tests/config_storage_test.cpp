#include "corekit/zul_config_storage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baseutil/zul_trace.h"

using zul_text::CZulString;

namespace {

// A backing store that keeps nothing and writes down every call it gets.
using Journal = std::vector<std::wstring>;

class CRecGroup;

class CRecStorage : public CConfigStorage {
public:
    explicit CRecStorage(Journal* journal) : m_journal(journal) {}
    CRecStorage(const CRecStorage& other) = default;
    void OnEntryAdded(CConfigEntry* e) override { Note(L"added ", e->GetName()); }
    void OnEntryChanged(CConfigEntry* e) override { Note(L"changed ", e->GetName()); }
    void OnGroupAdded(CConfigGroup* g) override { Note(L"group added ", g->GetName()); }
    CConfigGroup* CreateGroup(CConfigRootGroup* root, const CZulString& name) override;
    CConfigGroup* LoadGroup(CConfigRootGroup*, const CZulString& name) override {
        Note(L"load group ", name);
        return nullptr;
    }
    void Load(CConfigRootGroup*) override { Note(L"load", L""); }
    void Note(const wchar_t* what, const CZulString& name) { m_journal->push_back(what + std::wstring(name.c_str())); }

private:
    Journal* m_journal;
};

Journal* g_journal = nullptr;
int g_groupsAlive = 0;

void Note(const wchar_t* what, const CZulString& name) { g_journal->push_back(what + std::wstring(name.c_str())); }

class CRecEntry : public CConfigEntry {
public:
    CRecEntry(CConfigGroup* group, const CZulString& name) : CConfigEntry(group, name) {}
    bool RemoveFromStore() override {
        Note(L"remove entry ", GetName());
        return true;
    }
    bool LoadValue(int type) override {
        Note(L"load value " + std::to_wstring(type) + L" ", GetName());
        return true;
    }
    bool StoreBool(bool) override {
        Note(L"store bool ", GetName());
        return true;
    }
    bool StoreDouble(double) override {
        Note(L"store double ", GetName());
        return true;
    }
    bool StoreInt(int) override {
        Note(L"store int ", GetName());
        return true;
    }
    bool StoreString(const CZulString&) override {
        Note(L"store string ", GetName());
        return true;
    }

private:
    static void Note(const std::wstring& what, const CZulString& name) { ::Note(what.c_str(), name); }
};

class CRecGroup : public CConfigGroup {
public:
    CRecGroup(CConfigGroup* parent, const CZulString& name) : CConfigGroup(parent, name) { ++g_groupsAlive; }
    ~CRecGroup() override { --g_groupsAlive; }
    CConfigEntry* CreateEntry(const CZulString& name) override { return new CRecEntry(this, name); }
    CConfigGroup* CreateGroup(const CZulString& name) override { return new CRecGroup(this, name); }
    CConfigEntry* LoadEntry(const CZulString& name) override {
        Note(L"load entry ", name);
        return nullptr;
    }
    CConfigGroup* LoadGroup(const CZulString& name) override {
        Note(L"load group ", name);
        return nullptr;
    }
    void RemoveFromStore() override { Note(L"remove group ", GetName()); }
    void LoadEntries() override { Note(L"load entries ", GetName()); }
    void LoadGroups() override { Note(L"load groups ", GetName()); }
    void CreateInStore() override { Note(L"create ", GetName()); }
};

CConfigGroup* CRecStorage::CreateGroup(CConfigRootGroup* root, const CZulString& name) {
    return new CRecGroup(root, name);
}

// A group that the backing store already holds (not memory-only): made by a load.
class CStoredGroup : public CRecGroup {
public:
    using CRecGroup::CRecGroup;
    bool EntriesNeedLoading(const CZulString&) override { return true; }
};

class ConfigStorage : public ::testing::Test {
protected:
    void SetUp() override { g_journal = &m_journal; }
    void TearDown() override { g_journal = nullptr; }
    Journal Take() {
        Journal taken;
        taken.swap(m_journal);
        return taken;
    }
    Journal m_journal;
};

} // namespace

TEST_F(ConfigStorage, SettingTheStoredValueAgainWritesNothing) {
    CRecStorage storage(&m_journal);
    CConfigGroup* group = storage.GetGroup(L"Stake");
    Take();
    CConfigEntry* entry = group->GetEntry(L"Mode");
    EXPECT_EQ(Take(), (Journal{})); // a memory-only group creates without asking the store

    entry->SetInt(3);
    EXPECT_EQ(Take(),
              (Journal{L"create Stake", L"group added Stake", L"load value 2 Mode", L"store int Mode", L"added Mode"}));
    entry->SetInt(3);
    EXPECT_EQ(Take(), (Journal{}));
    entry->SetInt(4);
    EXPECT_EQ(Take(), (Journal{L"store int Mode", L"changed Mode"}));
    // The same number under another type is a change.
    entry->SetDouble(4.0);
    EXPECT_EQ(Take(), (Journal{L"store double Mode", L"changed Mode"}));
    EXPECT_EQ(entry->GetType(), ZUL_CONFIG_DOUBLE);
    EXPECT_EQ(entry->GetInt(-1), -1);
    EXPECT_DOUBLE_EQ(entry->GetDouble(0.0), 4.0);
    entry->SetBool(true);
    entry->SetBool(true);
    entry->SetString(L"x");
    entry->SetString(L"x");
    EXPECT_EQ(Take(), (Journal{L"store bool Mode", L"changed Mode", L"store string Mode", L"changed Mode"}));
}

TEST_F(ConfigStorage, AGetterFixesTheTypeOfAMissingValue) {
    CRecStorage storage(&m_journal);
    CConfigGroup* group = storage.GetGroup(L"g");
    EXPECT_EQ(group->GetInt(L"Count", 17), 17);
    CConfigEntry* entry = group->GetEntry(L"Count");
    EXPECT_EQ(entry->GetType(), ZUL_CONFIG_INT);
    EXPECT_FALSE(entry->HasValue());
    // Asked of the store once only.
    EXPECT_EQ(group->GetInt(L"Count", 18), 18);
    Journal loads;
    for (const auto& line : Take())
        if (line.rfind(L"load value", 0) == 0) loads.push_back(line);
    EXPECT_EQ(loads, (Journal{L"load value 2 Count"}));
    // An empty text is a value.
    group->SetString(L"Note", L"");
    CConfigEntry* note = group->GetEntry(L"Note");
    EXPECT_TRUE(note->HasValue());
    EXPECT_EQ(note->GetType(), ZUL_CONFIG_STRING);
    CZulString text(L"junk");
    EXPECT_EQ(note->GetString(text, L"default"), L"");
}

TEST_F(ConfigStorage, NumberedNamesAndLookups) {
    CRecStorage storage(&m_journal);
    CConfigGroup* root = storage.GetGroup(L"top");
    auto* stored = new CStoredGroup(root, L"stored");
    Take();
    CConfigEntry* entry = stored->GetEntry(L"name", 3);
    EXPECT_EQ(entry->GetName(), L"name_3");
    EXPECT_EQ(Take(), (Journal{L"load entries stored", L"load entry name_3"}));
    EXPECT_EQ(stored->GetEntry(L"name_3"), entry);
    EXPECT_EQ(stored->GetGroup(L"sub", 12)->GetName(), L"sub_12");
    EXPECT_EQ(Take(), (Journal{L"load group sub_12"}));
    EXPECT_EQ(stored->GetEntryCount(), 1u);
    EXPECT_EQ(stored->GetGroupCount(), 1u);
    EXPECT_EQ(Take(), (Journal{L"load groups stored"}));
    zul_trace::CLogCapture log;
    EXPECT_EQ(stored->GetEntryAt(1), nullptr);
    EXPECT_EQ(stored->GetGroupAt(5), nullptr);
    EXPECT_EQ(log.Count(L"ConfigStorageHierarchy"), 2u);
    // Top-level lookups reach the storage.
    EXPECT_EQ(storage.GetGroup(L"other", 1)->GetName(), L"other_1");
    EXPECT_EQ(Take(), (Journal{L"load group other_1"}));
    EXPECT_EQ(storage.GetGroupCount(), 2u);
    EXPECT_EQ(Take(), (Journal{L"load"}));
    EXPECT_EQ(storage.GetGroupAt(1)->GetName(), L"other_1");
}

TEST_F(ConfigStorage, NewGroupsReachTheStoreParentFirst) {
    CRecStorage storage(&m_journal);
    CConfigGroup* c = storage.GetGroup(L"a")->GetGroup(L"b")->GetGroup(L"c");
    EXPECT_TRUE(c->IsMemoryOnly());
    Take();
    c->SetBool(L"On", true);
    EXPECT_EQ(Take(), (Journal{L"create a", L"group added a", L"create b", L"group added b", L"create c",
                               L"group added c", L"load value 4 On", L"store bool On", L"added On"}));
    EXPECT_FALSE(c->IsMemoryOnly());
    EXPECT_TRUE(c->GetBool(L"On", false));
}

TEST_F(ConfigStorage, RemovingEntriesAndGroups) {
    CRecStorage storage(&m_journal);
    CConfigGroup* top = storage.GetGroup(L"top");
    top->SetInt(L"a", 1);
    top->SetInt(L"b", 2);
    top->GetGroup(L"sub")->SetInt(L"c", 3);
    Take();
    top->GetEntry(L"a")->Remove();
    EXPECT_EQ(top->GetEntryCount(), 1u);
    EXPECT_EQ(top->GetEntryAt(0)->GetName(), L"b");
    const int before = g_groupsAlive;
    top->GetGroup(L"sub")->Remove();
    EXPECT_EQ(g_groupsAlive, before - 1);
    EXPECT_EQ(top->GetGroupCount(), 0u);
    // The counts load the lists of a group that is in the store now.
    EXPECT_EQ(Take(), (Journal{L"remove entry a", L"load entries top", L"remove group sub", L"load groups top"}));
}

TEST_F(ConfigStorage, CopiesShareTheTreeUntilTheLastGoes) {
    const int before = g_groupsAlive;
    auto first = std::make_unique<CRecStorage>(&m_journal);
    first->GetGroup(L"g")->SetInt(L"v", 1);
    EXPECT_EQ(first->GetShareCount(), 1);
    auto second = std::make_unique<CRecStorage>(*first);
    EXPECT_EQ(second->GetShareCount(), 2);
    first.reset();
    EXPECT_EQ(g_groupsAlive, before + 1);
    EXPECT_EQ(second->GetShareCount(), 1);
    // The tree now answers through the remaining handle.
    Take();
    second->GetGroup(L"g")->SetInt(L"v", 2);
    EXPECT_EQ(Take(), (Journal{L"store int v", L"changed v"}));
    CRecStorage third(&m_journal);
    third = *second;
    EXPECT_EQ(third.GetShareCount(), 2);
    second.reset();
    EXPECT_EQ(third.GetGroup(L"g")->GetInt(L"v", 0), 2);
    third = CRecStorage(&m_journal);
    EXPECT_EQ(g_groupsAlive, before);
}
