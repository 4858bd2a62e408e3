// Settings trees kept in one small XML file (root "zul_config", "group" elements with
// a "name", "value" elements with a "name" and a "type" of "str", "int", "dbl" or
// "bool"). The file is read whole the first time the groups are needed and written
// whole when the store is flushed or released after a change.
#pragma once

#include "corekit/zul_config_storage.h"

class CXmlSettingsStore : public CConfigStorage {
public:
    explicit CXmlSettingsStore(const zul_text::CZulString& path);
    // The stake-out settings: "StakeoutSettings.xml" in the settings folder.
    CXmlSettingsStore();
    // A new store of the same file, with data of its own (read on first access).
    CXmlSettingsStore(const CXmlSettingsStore& other);
    // Flushes, then shares the other's data and file.
    CXmlSettingsStore& operator=(const CXmlSettingsStore& other);
    // Flushes.
    ~CXmlSettingsStore() override;

    void OnEntryAdded(CConfigEntry* entry) override;
    void OnEntryChanged(CConfigEntry* entry) override;
    void OnGroupAdded(CConfigGroup* group) override;
    bool GroupsNeedLoading(const zul_text::CZulString& name) override;
    CConfigGroup* CreateGroup(CConfigRootGroup* root, const zul_text::CZulString& name) override;
    CConfigGroup* LoadGroup(CConfigRootGroup* root, const zul_text::CZulString& name) override;
    void Load(CConfigRootGroup* root) override;

    // Saves when changed and no other store shares the data, and clears the change mark;
    // shared data keeps its mark for the last of its stores.
    void Flush();
    // Writes the whole file, through a temporary file so that a failed write leaves the
    // old file as it was. False when it could not be written.
    bool Save();
    void MarkModified() { m_modified = true; }
    bool IsModified() const { return m_modified; }
    const zul_text::CZulString& GetPath() const { return m_path; }

private:
    void HandOverChanges();

    zul_text::CZulString m_path;
    bool m_modified = false;
};

// A group is complete once the file is read; every change reaches the file at the next save.
class CXmlSettingsGroup : public CConfigGroup {
public:
    CXmlSettingsGroup(CConfigGroup* parent, const zul_text::CZulString& name);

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
};

class CXmlSettingsEntry : public CConfigEntry {
public:
    CXmlSettingsEntry(CConfigGroup* group, const zul_text::CZulString& name);
    // Values made already filled count as loaded and notify nothing.
    CXmlSettingsEntry(CConfigGroup* group, const zul_text::CZulString& name, const zul_text::CZulString& text);
    CXmlSettingsEntry(CConfigGroup* group, const zul_text::CZulString& name, const wchar_t* text);
    CXmlSettingsEntry(CConfigGroup* group, const zul_text::CZulString& name, int value);
    CXmlSettingsEntry(CConfigGroup* group, const zul_text::CZulString& name, double value);
    CXmlSettingsEntry(CConfigGroup* group, const zul_text::CZulString& name, bool value);

    bool RemoveFromStore() override;
    bool LoadValue(int expectedType) override;
    bool StoreBool(bool value) override;
    bool StoreDouble(double value) override;
    bool StoreInt(int value) override;
    bool StoreString(const zul_text::CZulString& value) override;
};
