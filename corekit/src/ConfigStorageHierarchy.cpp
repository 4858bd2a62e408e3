#include "corekit/zul_config_storage.h"

#include <algorithm>

#include "baseutil/zul_trace.h"

using zul_text::CZulString;

namespace {

const char* const kSource = "ConfigStorageHierarchy";

CZulString NumberedName(const CZulString& name, int number) {
    CZulString numbered;
    numbered.Format(L"%ls_%d", name.c_str(), number);
    return numbered;
}

// Element at an index of an owning list, or null with a trace.
template <class T>
T* ItemAt(const std::vector<std::unique_ptr<T>>& list, unsigned index, int line) {
    if (index >= list.size()) {
        zul_AssertFailed(kSource, line, L"index out of range");
        return nullptr;
    }
    return list[index].get();
}

// First item of the name, exactly compared.
template <class T>
T* FindByName(const std::vector<std::unique_ptr<T>>& list, const CZulString& name) {
    for (const auto& item : list)
        if (item->GetName() == name) return item.get();
    return nullptr;
}

template <class T>
void Detach(std::vector<std::unique_ptr<T>>& list, T* item) {
    auto it = std::find_if(list.begin(), list.end(), [item](const auto& p) { return p.get() == item; });
    if (it == list.end()) return;
    it->release();
    list.erase(it);
}

template <class T>
void DeleteInOrder(std::vector<std::unique_ptr<T>>& list) {
    for (auto& item : list) item.reset();
    list.clear();
}

} // namespace

// ---- storage handle ----

CConfigStorage::CConfigStorage() : m_root(new CConfigRootGroup(this)) {}

CConfigStorage::CConfigStorage(const CConfigStorage& other) : m_root(other.m_root) {
    if (m_root) m_root->m_handles.push_back(this);
}

CConfigStorage& CConfigStorage::operator=(const CConfigStorage& other) {
    if (other.m_root == m_root) return *this;
    if (other.m_root) other.m_root->m_handles.push_back(this);
    Release();
    m_root = other.m_root;
    return *this;
}

CConfigStorage::~CConfigStorage() { Release(); }

void CConfigStorage::Release() {
    if (!m_root) return;
    std::erase(m_root->m_handles, this);
    if (m_root->m_handles.empty()) delete m_root;
    m_root = nullptr;
}

void CConfigStorage::OnEntryAdded(CConfigEntry*) {}
void CConfigStorage::OnEntryChanged(CConfigEntry*) {}
void CConfigStorage::OnGroupAdded(CConfigGroup*) {}
bool CConfigStorage::GroupsNeedLoading(const CZulString&) { return false; }

unsigned CConfigStorage::GetGroupCount() { return m_root ? m_root->GetGroupCount() : 0; }
CConfigGroup* CConfigStorage::GetGroupAt(unsigned index) { return m_root ? m_root->GetGroupAt(index) : nullptr; }
CConfigGroup* CConfigStorage::GetGroup(const CZulString& name) { return m_root ? m_root->GetGroup(name) : nullptr; }
CConfigGroup* CConfigStorage::GetGroup(const CZulString& name, int number) {
    return m_root ? m_root->GetGroup(name, number) : nullptr;
}

CConfigStorage* CConfigStorage::GetOtherSharingHandle() const {
    if (!m_root) return nullptr;
    for (CConfigStorage* handle : m_root->m_handles)
        if (handle != this) return handle;
    return nullptr;
}

int CConfigStorage::GetShareCount() const {
    if (!m_root) {
        zul_AssertFailed(kSource, __LINE__, L"storage without root");
        return 0;
    }
    return m_root->GetShareCount();
}

// ---- group ----

CConfigGroup::CConfigGroup(CConfigGroup* parent, const CZulString& name) : m_parent(parent), m_name(name) {
    if (m_parent) m_parent->AttachGroup(this);
}

CConfigGroup::~CConfigGroup() {
    DeleteAllGroups();
    DeleteAllEntries();
}

CConfigStorage* CConfigGroup::GetStorage() {
    if (!m_parent) {
        zul_AssertFailed(kSource, __LINE__, L"group without parent");
        return nullptr;
    }
    return m_parent->GetStorage();
}

bool CConfigGroup::EntriesNeedLoading(const CZulString&) { return false; }
bool CConfigGroup::GroupsNeedLoading(const CZulString&) { return false; }

unsigned CConfigGroup::GetEntryCount() {
    EnsureEntriesLoaded();
    return static_cast<unsigned>(m_entries.size());
}

unsigned CConfigGroup::GetGroupCount() {
    EnsureGroupsLoaded();
    return static_cast<unsigned>(m_groups.size());
}

CConfigEntry* CConfigGroup::GetEntryAt(unsigned index) {
    EnsureEntriesLoaded();
    return ItemAt(m_entries, index, __LINE__);
}

CConfigGroup* CConfigGroup::GetGroupAt(unsigned index) {
    EnsureGroupsLoaded();
    return ItemAt(m_groups, index, __LINE__);
}

CConfigEntry* CConfigGroup::GetEntry(const CZulString& name) {
    if (EntriesNeedLoading(name)) EnsureEntriesLoaded();
    if (CConfigEntry* found = FindByName(m_entries, name)) return found;
    if (!m_memoryOnly)
        if (CConfigEntry* loaded = LoadEntry(name)) return loaded;
    return CreateEntry(name);
}

CConfigEntry* CConfigGroup::GetEntry(const CZulString& name, int number) {
    return GetEntry(NumberedName(name, number));
}

CConfigGroup* CConfigGroup::GetGroup(const CZulString& name) {
    if (GroupsNeedLoading(name)) EnsureGroupsLoaded();
    if (CConfigGroup* found = FindByName(m_groups, name)) return found;
    if (!m_memoryOnly)
        if (CConfigGroup* loaded = LoadGroup(name)) return loaded;
    CConfigGroup* created = CreateGroup(name);
    if (created) created->m_memoryOnly = true;
    return created;
}

CConfigGroup* CConfigGroup::GetGroup(const CZulString& name, int number) {
    return GetGroup(NumberedName(name, number));
}

CZulString& CConfigGroup::GetString(CZulString& out, const CZulString& name) {
    CConfigEntry* entry = GetEntry(name);
    if (entry) return entry->GetString(out);
    out.Empty();
    return out;
}

CZulString& CConfigGroup::GetString(CZulString& out, const CZulString& name, const CZulString& defaultValue) {
    CConfigEntry* entry = GetEntry(name);
    if (entry) return entry->GetString(out, defaultValue);
    out = defaultValue;
    return out;
}

int CConfigGroup::GetInt(const CZulString& name, int defaultValue) {
    CConfigEntry* entry = GetEntry(name);
    return entry ? entry->GetInt(defaultValue) : defaultValue;
}

double CConfigGroup::GetDouble(const CZulString& name, double defaultValue) {
    CConfigEntry* entry = GetEntry(name);
    return entry ? entry->GetDouble(defaultValue) : defaultValue;
}

bool CConfigGroup::GetBool(const CZulString& name, bool defaultValue) {
    CConfigEntry* entry = GetEntry(name);
    return entry ? entry->GetBool(defaultValue) : defaultValue;
}

void CConfigGroup::SetString(const CZulString& name, const CZulString& value) {
    if (CConfigEntry* entry = GetEntry(name)) entry->SetString(value);
}
void CConfigGroup::SetInt(const CZulString& name, int value) {
    if (CConfigEntry* entry = GetEntry(name)) entry->SetInt(value);
}
void CConfigGroup::SetDouble(const CZulString& name, double value) {
    if (CConfigEntry* entry = GetEntry(name)) entry->SetDouble(value);
}
void CConfigGroup::SetBool(const CZulString& name, bool value) {
    if (CConfigEntry* entry = GetEntry(name)) entry->SetBool(value);
}

void CConfigGroup::Remove() {
    if (!m_parent) return;
    RemoveFromStore();
    CConfigGroup* parent = m_parent;
    parent->DetachGroup(this);
    delete this;
}

void CConfigGroup::EnsureEntriesLoaded() {
    if (m_entriesLoaded) return;
    if (!m_memoryOnly) LoadEntries();
    m_entriesLoaded = true;
}

void CConfigGroup::EnsureGroupsLoaded() {
    if (m_groupsLoaded) return;
    if (!m_memoryOnly) LoadGroups();
    m_groupsLoaded = true;
}

void CConfigGroup::Materialize() {
    if (!m_memoryOnly) return;
    if (m_parent) m_parent->Materialize();
    CreateInStore();
    m_memoryOnly = false;
    if (CConfigStorage* storage = GetStorage()) storage->OnGroupAdded(this);
}

void CConfigGroup::DeleteAllGroups() { DeleteInOrder(m_groups); }
void CConfigGroup::DeleteAllEntries() { DeleteInOrder(m_entries); }
void CConfigGroup::AttachGroup(CConfigGroup* group) { m_groups.emplace_back(group); }
void CConfigGroup::AttachEntry(CConfigEntry* entry) { m_entries.emplace_back(entry); }
void CConfigGroup::DetachGroup(CConfigGroup* group) { Detach(m_groups, group); }
void CConfigGroup::DetachEntry(CConfigEntry* entry) { Detach(m_entries, entry); }

// ---- root ----

CConfigRootGroup::CConfigRootGroup(CConfigStorage* storage) : CConfigGroup(nullptr, CZulString()) {
    m_handles.push_back(storage);
}

CConfigStorage* CConfigRootGroup::GetStorage() { return m_handles.empty() ? nullptr : m_handles.front(); }
bool CConfigRootGroup::EntriesNeedLoading(const CZulString&) { return false; }
bool CConfigRootGroup::GroupsNeedLoading(const CZulString& name) {
    CConfigStorage* storage = GetStorage();
    return storage && storage->GroupsNeedLoading(name);
}

CConfigEntry* CConfigRootGroup::CreateEntry(const CZulString&) {
    zul_AssertFailed(kSource, __LINE__, L"the root holds no entries");
    return nullptr;
}

CConfigGroup* CConfigRootGroup::CreateGroup(const CZulString& name) {
    CConfigStorage* storage = GetStorage();
    return storage ? storage->CreateGroup(this, name) : nullptr;
}

CConfigEntry* CConfigRootGroup::LoadEntry(const CZulString&) {
    zul_AssertFailed(kSource, __LINE__, L"the root holds no entries");
    return nullptr;
}

CConfigGroup* CConfigRootGroup::LoadGroup(const CZulString& name) {
    CConfigStorage* storage = GetStorage();
    return storage ? storage->LoadGroup(this, name) : nullptr;
}

void CConfigRootGroup::RemoveFromStore() {}

void CConfigRootGroup::LoadEntries() { zul_AssertFailed(kSource, __LINE__, L"the root holds no entries"); }

void CConfigRootGroup::LoadGroups() {
    if (CConfigStorage* storage = GetStorage()) storage->Load(this);
}

void CConfigRootGroup::CreateInStore() {}

// ---- entry ----

CConfigEntry::CConfigEntry(CConfigGroup* group, const CZulString& name) : m_group(group), m_name(name) {
    if (m_group) m_group->AttachEntry(this);
}

CConfigEntry::~CConfigEntry() = default;

CConfigStorage* CConfigEntry::GetStorage() { return m_group ? m_group->GetStorage() : nullptr; }

int CConfigEntry::GetType() {
    EnsureLoaded(ZUL_CONFIG_NONE);
    return m_type;
}

bool CConfigEntry::HasValue() {
    EnsureLoaded(ZUL_CONFIG_NONE);
    return m_hasValue;
}

CZulString& CConfigEntry::GetString(CZulString& out) { return GetString(out, CZulString()); }

CZulString& CConfigEntry::GetString(CZulString& out, const CZulString& defaultValue) {
    EnsureLoaded(ZUL_CONFIG_STRING);
    out = m_hasValue && m_type == ZUL_CONFIG_STRING ? m_text : defaultValue;
    return out;
}

int CConfigEntry::GetInt(int defaultValue) {
    EnsureLoaded(ZUL_CONFIG_INT);
    return m_hasValue && m_type == ZUL_CONFIG_INT ? m_int : defaultValue;
}

double CConfigEntry::GetDouble(double defaultValue) {
    EnsureLoaded(ZUL_CONFIG_DOUBLE);
    return m_hasValue && m_type == ZUL_CONFIG_DOUBLE ? m_double : defaultValue;
}

bool CConfigEntry::GetBool(bool defaultValue) {
    EnsureLoaded(ZUL_CONFIG_BOOL);
    return m_hasValue && m_type == ZUL_CONFIG_BOOL ? m_bool : defaultValue;
}

template <class T, class Equal, class Store, class Assign>
void CConfigEntry::SetValue(int type, const T& value, Equal equal, Store store, Assign assign) {
    if (m_group) m_group->Materialize();
    EnsureLoaded(type);
    if (m_hasValue && (this->*equal)(value)) return;
    const bool hadValue = m_hasValue;
    (this->*store)(value);
    (this->*assign)(value);
    CConfigStorage* storage = GetStorage();
    if (!storage) return;
    if (hadValue) storage->OnEntryChanged(this);
    else storage->OnEntryAdded(this);
}

void CConfigEntry::SetString(const CZulString& value) {
    SetValue(ZUL_CONFIG_STRING, value, &CConfigEntry::IsEqualString, &CConfigEntry::StoreString,
             &CConfigEntry::AssignString);
}
void CConfigEntry::SetInt(int value) {
    SetValue(ZUL_CONFIG_INT, value, &CConfigEntry::IsEqualInt, &CConfigEntry::StoreInt, &CConfigEntry::AssignInt);
}
void CConfigEntry::SetDouble(double value) {
    SetValue(ZUL_CONFIG_DOUBLE, value, &CConfigEntry::IsEqualDouble, &CConfigEntry::StoreDouble,
             &CConfigEntry::AssignDouble);
}
void CConfigEntry::SetBool(bool value) {
    SetValue(ZUL_CONFIG_BOOL, value, &CConfigEntry::IsEqualBool, &CConfigEntry::StoreBool, &CConfigEntry::AssignBool);
}

void CConfigEntry::AssignString(const CZulString& value) {
    ClearValue();
    m_text = value;
    MarkAssigned(ZUL_CONFIG_STRING);
}
void CConfigEntry::AssignInt(int value) {
    ClearValue();
    m_int = value;
    MarkAssigned(ZUL_CONFIG_INT);
}
void CConfigEntry::AssignDouble(double value) {
    ClearValue();
    m_double = value;
    MarkAssigned(ZUL_CONFIG_DOUBLE);
}
void CConfigEntry::AssignBool(bool value) {
    ClearValue();
    m_bool = value;
    MarkAssigned(ZUL_CONFIG_BOOL);
}

bool CConfigEntry::IsEqualString(const CZulString& value) const {
    return m_hasValue && m_type == ZUL_CONFIG_STRING && m_text == value;
}
bool CConfigEntry::IsEqualInt(int value) const { return m_hasValue && m_type == ZUL_CONFIG_INT && m_int == value; }
bool CConfigEntry::IsEqualDouble(double value) const {
    return m_hasValue && m_type == ZUL_CONFIG_DOUBLE && m_double == value;
}
bool CConfigEntry::IsEqualBool(bool value) const { return m_hasValue && m_type == ZUL_CONFIG_BOOL && m_bool == value; }

void CConfigEntry::MarkAssigned(int type) {
    m_type = type;
    m_hasValue = true;
    m_needsLoading = false;
}

void CConfigEntry::ClearValue() {
    m_text.Empty();
    m_int = 0;
    m_double = 0.0;
    m_bool = false;
    m_type = ZUL_CONFIG_NONE;
}

void CConfigEntry::Remove() {
    RemoveFromStore();
    if (m_group) m_group->DetachEntry(this);
    delete this;
}

void CConfigEntry::EnsureLoaded(int type) {
    if (!m_needsLoading) return;
    LoadValue(type);
    m_needsLoading = false;
    if (!m_hasValue) m_type = type;
}
