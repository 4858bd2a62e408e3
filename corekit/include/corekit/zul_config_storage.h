// A tree of named groups holding named, typed values over a backing store that a
// derived kind supplies. A path is walked group by group by exact name; what is not
// yet in memory is asked of the backing store and otherwise created on demand. A
// group created in memory reaches the backing store when a value below it is first
// written. One thread at a time.
#pragma once

#include <memory>
#include <vector>

#include "baseutil/zul_string.h"

class CConfigStorage;
class CConfigGroup;
class CConfigRootGroup;
class CConfigEntry;

// Value types of an entry.
enum EConfigValueType : int {
    ZUL_CONFIG_NONE = 0,
    ZUL_CONFIG_STRING = 1,
    ZUL_CONFIG_INT = 2,
    ZUL_CONFIG_DOUBLE = 3,
    ZUL_CONFIG_BOOL = 4,
};

// The handle of one tree; copies share the tree, which goes with the last of them.
class CConfigStorage {
public:
    CConfigStorage();
    CConfigStorage(const CConfigStorage& other);
    CConfigStorage& operator=(const CConfigStorage& other);
    virtual ~CConfigStorage();

    // An entry received its first value / a new value; a memory-only group was created
    // in the backing store.
    virtual void OnEntryAdded(CConfigEntry* entry);
    virtual void OnEntryChanged(CConfigEntry* entry);
    virtual void OnGroupAdded(CConfigGroup* group);
    // Whether the top-level groups must be loaded before a top-level lookup.
    virtual bool GroupsNeedLoading(const zul_text::CZulString& name);
    virtual CConfigGroup* CreateGroup(CConfigRootGroup* root, const zul_text::CZulString& name) = 0;
    virtual CConfigGroup* LoadGroup(CConfigRootGroup* root, const zul_text::CZulString& name) = 0;
    virtual void Load(CConfigRootGroup* root) = 0;

    unsigned GetGroupCount();
    CConfigGroup* GetGroupAt(unsigned index);
    CConfigGroup* GetGroup(const zul_text::CZulString& name);
    CConfigGroup* GetGroup(const zul_text::CZulString& name, int number);
    // Number of handles sharing the tree.
    int GetShareCount() const;

protected:
    CConfigRootGroup* GetRoot() const { return m_root; }
    // Another handle sharing the tree, or null.
    CConfigStorage* GetOtherSharingHandle() const;

private:
    void Release();
    CConfigRootGroup* m_root = nullptr;
};

class CConfigGroup {
public:
    // Appends itself to the parent's subgroups (the parent owns it from then on).
    CConfigGroup(CConfigGroup* parent, const zul_text::CZulString& name);
    CConfigGroup(const CConfigGroup&) = delete;
    CConfigGroup& operator=(const CConfigGroup&) = delete;
    // Destroys the subgroups, then the entries, in list order.
    virtual ~CConfigGroup();

    virtual CConfigStorage* GetStorage();
    virtual bool EntriesNeedLoading(const zul_text::CZulString& name);
    virtual bool GroupsNeedLoading(const zul_text::CZulString& name);
    virtual CConfigEntry* CreateEntry(const zul_text::CZulString& name) = 0;
    virtual CConfigGroup* CreateGroup(const zul_text::CZulString& name) = 0;
    virtual CConfigEntry* LoadEntry(const zul_text::CZulString& name) = 0;
    virtual CConfigGroup* LoadGroup(const zul_text::CZulString& name) = 0;
    virtual void RemoveFromStore() = 0;
    virtual void LoadEntries() = 0;
    virtual void LoadGroups() = 0;
    virtual void CreateInStore() = 0;

    const zul_text::CZulString& GetName() const { return m_name; }
    CConfigGroup* GetParent() const { return m_parent; }
    bool IsMemoryOnly() const { return m_memoryOnly; }

    unsigned GetEntryCount();
    unsigned GetGroupCount();
    CConfigEntry* GetEntryAt(unsigned index);
    CConfigGroup* GetGroupAt(unsigned index);
    // Find, load or create; never null below the root.
    CConfigEntry* GetEntry(const zul_text::CZulString& name);
    // name + "_" + number.
    CConfigEntry* GetEntry(const zul_text::CZulString& name, int number);
    CConfigGroup* GetGroup(const zul_text::CZulString& name);
    CConfigGroup* GetGroup(const zul_text::CZulString& name, int number);

    zul_text::CZulString& GetString(zul_text::CZulString& out, const zul_text::CZulString& name);
    zul_text::CZulString& GetString(zul_text::CZulString& out, const zul_text::CZulString& name,
                                    const zul_text::CZulString& defaultValue);
    int GetInt(const zul_text::CZulString& name, int defaultValue);
    double GetDouble(const zul_text::CZulString& name, double defaultValue);
    bool GetBool(const zul_text::CZulString& name, bool defaultValue);
    void SetString(const zul_text::CZulString& name, const zul_text::CZulString& value);
    void SetInt(const zul_text::CZulString& name, int value);
    void SetDouble(const zul_text::CZulString& name, double value);
    void SetBool(const zul_text::CZulString& name, bool value);

    // Removes the group from the backing store and its parent, then destroys it; the root
    // stays.
    void Remove();
    void EnsureEntriesLoaded();
    void EnsureGroupsLoaded();
    // Creates a memory-only group (and its memory-only parents, top down) in the backing store.
    void Materialize();
    // Memory only.
    void DeleteAllGroups();
    void DeleteAllEntries();
    // Take ownership / give it back, keeping the order of the rest.
    void AttachGroup(CConfigGroup* group);
    void AttachEntry(CConfigEntry* entry);
    void DetachGroup(CConfigGroup* group);
    void DetachEntry(CConfigEntry* entry);

protected:
    void SetMemoryOnly(bool memoryOnly) { m_memoryOnly = memoryOnly; }

private:
    CConfigGroup* m_parent;
    zul_text::CZulString m_name;
    bool m_memoryOnly = false;
    bool m_groupsLoaded = false;
    bool m_entriesLoaded = false;
    std::vector<std::unique_ptr<CConfigGroup>> m_groups;
    std::vector<std::unique_ptr<CConfigEntry>> m_entries;
};

// The top of a tree: no parent, no name, no entries; kept by the handles that share it.
class CConfigRootGroup : public CConfigGroup {
public:
    explicit CConfigRootGroup(CConfigStorage* storage);

    CConfigStorage* GetStorage() override;
    bool EntriesNeedLoading(const zul_text::CZulString& name) override;
    bool GroupsNeedLoading(const zul_text::CZulString& name) override;
    CConfigEntry* CreateEntry(const zul_text::CZulString& name) override;
    CConfigGroup* CreateGroup(const zul_text::CZulString& name) override;
    CConfigEntry* LoadEntry(const zul_text::CZulString& name) override;
    CConfigGroup* LoadGroup(const zul_text::CZulString& name) override;
    void RemoveFromStore() override;
    void LoadEntries() override;
    void LoadGroups() override;
    void CreateInStore() override;

    int GetShareCount() const { return static_cast<int>(m_handles.size()); }

private:
    friend class CConfigStorage;
    // The sharing handles; the first one answers for the tree. A handle that goes hands
    // the tree on to the next, so no group is left asking a destroyed handle.
    std::vector<CConfigStorage*> m_handles;
};

class CConfigEntry {
public:
    // Appends itself to the group's entries (the group owns it from then on).
    CConfigEntry(CConfigGroup* group, const zul_text::CZulString& name);
    CConfigEntry(const CConfigEntry&) = delete;
    CConfigEntry& operator=(const CConfigEntry&) = delete;
    virtual ~CConfigEntry();

    virtual bool RemoveFromStore() = 0;
    virtual bool LoadValue(int expectedType) = 0;
    virtual bool StoreBool(bool value) = 0;
    virtual bool StoreDouble(double value) = 0;
    virtual bool StoreInt(int value) = 0;
    virtual bool StoreString(const zul_text::CZulString& value) = 0;

    CConfigStorage* GetStorage();
    CConfigGroup* GetGroup() const { return m_group; }
    const zul_text::CZulString& GetName() const { return m_name; }
    int GetType();
    bool HasValue();

    // A value of another type reads as empty or the default.
    zul_text::CZulString& GetString(zul_text::CZulString& out);
    zul_text::CZulString& GetString(zul_text::CZulString& out, const zul_text::CZulString& defaultValue);
    int GetInt(int defaultValue);
    double GetDouble(double defaultValue);
    bool GetBool(bool defaultValue);

    // Stored and notified only when the value (or its type) changes.
    void SetString(const zul_text::CZulString& value);
    void SetInt(int value);
    void SetDouble(double value);
    void SetBool(bool value);

    // Memory only: the value and its type, loaded.
    void AssignString(const zul_text::CZulString& value);
    void AssignInt(int value);
    void AssignDouble(double value);
    void AssignBool(bool value);

    bool IsEqualString(const zul_text::CZulString& value) const;
    bool IsEqualInt(int value) const;
    bool IsEqualDouble(double value) const;
    bool IsEqualBool(bool value) const;

    // Type none and no value held (the has-value flag stays).
    void ClearValue();
    // Removes the entry from the backing store and its group, then destroys it.
    void Remove();
    // Asks the backing store once; a value still missing takes the type asked for.
    void EnsureLoaded(int type);

private:
    void MarkAssigned(int type);
    template <class T, class Equal, class Store, class Assign>
    void SetValue(int type, const T& value, Equal equal, Store store, Assign assign);

    CConfigGroup* m_group;
    int m_type = ZUL_CONFIG_NONE;
    zul_text::CZulString m_name;
    bool m_hasValue = false;
    bool m_needsLoading = true;
    zul_text::CZulString m_text;
    int m_int = 0;
    double m_double = 0.0;
    bool m_bool = false;
};
