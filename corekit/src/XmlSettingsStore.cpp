#include "corekit/zul_xml_settings.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "baseutil/zul_file.h"
#include "baseutil/zul_numbers.h"
#include "baseutil/zul_trace.h"
#include "baseutil/zul_xml.h"
#include "corekit/zul_folders.h"
#include "zul_xml_items.h"

using zul_text::CZulString;

namespace {

const wchar_t* const kRootName = L"zul_config";

// ---- value texts ----

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Leading decimal integer after optional blanks and a sign; the rest is ignored and no
// digits give 0.
int LeadingInt(const CZulString& text) {
    const wchar_t* p = text.c_str();
    while (zul_text::IsSpaceChar(*p)) ++p;
    const bool negative = *p == L'-';
    if (*p == L'-' || *p == L'+') ++p;
    long long value = 0;
    for (; IsDigit(*p); ++p) value = std::min(value * 10 + (*p - L'0'), static_cast<long long>(INT_MAX) + 1);
    if (negative) value = -value;
    return static_cast<int>(std::clamp(value, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX)));
}

// The longest leading decimal number (optional exponent) after optional blanks; 0.0 when none.
double LeadingDouble(const CZulString& text) {
    const wchar_t* start = text.c_str();
    while (zul_text::IsSpaceChar(*start)) ++start;
    const wchar_t* p = start;
    if (*p == L'-' || *p == L'+') ++p;
    const wchar_t* digits = p;
    while (IsDigit(*p)) ++p;
    bool any = p > digits;
    if (*p == L'.') {
        const wchar_t* fraction = ++p;
        while (IsDigit(*p)) ++p;
        any = any || p > fraction;
    }
    if (!any) return 0.0;
    const wchar_t* end = p;
    if (*p == L'e' || *p == L'E') {
        const wchar_t* q = p + 1;
        if (*q == L'-' || *q == L'+') ++q;
        if (IsDigit(*q)) {
            while (IsDigit(*q)) ++q;
            end = q;
        }
    }
    double value = 0.0;
    zul_util::StrToDouble(CZulString(start, static_cast<int>(end - start)).c_str(), &value);
    return value;
}

const wchar_t* TypeName(int type) {
    switch (type) {
    case ZUL_CONFIG_STRING: return L"str";
    case ZUL_CONFIG_INT: return L"int";
    case ZUL_CONFIG_DOUBLE: return L"dbl";
    case ZUL_CONFIG_BOOL: return L"bool";
    default: return nullptr;
    }
}

CZulString ValueText(CConfigEntry& entry, int type) {
    CZulString text;
    switch (type) {
    case ZUL_CONFIG_STRING: entry.GetString(text); break;
    case ZUL_CONFIG_INT: text = zul_util::IntToStr(entry.GetInt(0)); break;
    case ZUL_CONFIG_DOUBLE: text.Format(L"%lf", entry.GetDouble(0.0)); break;
    case ZUL_CONFIG_BOOL: text = entry.GetBool(false) ? L"1" : L"0"; break;
    default: break;
    }
    return text;
}

// A reader turns CR and CR LF into LF; as references they come back as written.
CZulString EscapeContent(const CZulString& text) {
    CZulString escaped = zul_xml::EscapeText(text.c_str());
    escaped.Replace(L"\r", L"&#xD;");
    return escaped;
}

// Attributes keep tabs and line breaks the same way.
CZulString Attribute(const wchar_t* name, const CZulString& value) {
    return zul_xml::FormatAttribute(name, value.c_str(), 1);
}

void WriteGroup(CConfigGroup& group, CZulString& out) {
    out += zul_xml::OpenElement(L"group", zul_xml::ElementMode(2));
    out += Attribute(L"name", group.GetName());
    out += L">\r\n";
    for (unsigned i = 0; i < group.GetEntryCount(); ++i) {
        CConfigEntry* entry = group.GetEntryAt(i);
        // An entry only read (typed by its first getter, never given a value) is not
        // written: the caller's default must stay the default.
        const int type = entry->GetType();
        const wchar_t* typeName = TypeName(type);
        if (!typeName || !entry->HasValue()) continue;
        out += zul_xml::OpenElement(L"value", zul_xml::ElementMode(2));
        out += Attribute(L"name", entry->GetName());
        out += Attribute(L"type", typeName);
        out += L">";
        out += EscapeContent(ValueText(*entry, type));
        out += zul_xml::CloseElement(L"value", zul_xml::ElementMode(3));
    }
    for (unsigned i = 0; i < group.GetGroupCount(); ++i) WriteGroup(*group.GetGroupAt(i), out);
    out += zul_xml::CloseElement(L"group", zul_xml::ElementMode(4));
}

// ---- reading ----

using zul_xml_items::Next;
using zul_xml_items::SkipElement;
using zul_xml_items::TItem;

void ReadValue(zul_xml::CZulXmlReader& reader, CConfigGroup& group, const TItem& start) {
    const CZulString name = reader.GetAttribute(start.attributes, L"name");
    const CZulString type = reader.GetAttribute(start.attributes, L"type");
    if (name.IsEmpty() || type.IsEmpty()) return;
    CZulString text;
    std::vector<CZulString> parts;
    if (!start.IsEmptyElement() && !reader.ReadList(text, parts, L';')) return;
    if (type == L"str") new CXmlSettingsEntry(&group, name, text);
    else if (type == L"int") new CXmlSettingsEntry(&group, name, LeadingInt(text));
    else if (type == L"dbl") new CXmlSettingsEntry(&group, name, LeadingDouble(text));
    else if (type == L"bool") new CXmlSettingsEntry(&group, name, LeadingInt(text) != 0);
}

// Content of the root (values not allowed) or of a group, up to its end tag. A group
// without a name is skipped with everything in it.
void ReadContent(zul_xml::CZulXmlReader& reader, CConfigGroup& group, const wchar_t* end, bool isRoot) {
    TItem item;
    while (Next(reader, item)) {
        if (item.IsText()) continue;
        if (item.name == end) return;
        if (item.IsEnd()) continue;
        if (item.Starts(L"group")) {
            const CZulString name = reader.GetAttribute(item.attributes, L"name");
            if (name.IsEmpty()) {
                SkipElement(reader, item);
                continue;
            }
            auto* sub = new CXmlSettingsGroup(&group, name);
            if (!item.IsEmptyElement()) ReadContent(reader, *sub, L"/group", false);
        } else if (!isRoot && item.Starts(L"value")) {
            ReadValue(reader, group, item);
        } else {
            SkipElement(reader, item);
        }
    }
}

} // namespace

// ---- store ----

CXmlSettingsStore::CXmlSettingsStore(const CZulString& path) : m_path(path) {}

CXmlSettingsStore::CXmlSettingsStore() {
    GetFieldSettingsFolder(m_path);
    m_path += L"/StakeoutSettings.xml";
}

CXmlSettingsStore::CXmlSettingsStore(const CXmlSettingsStore& other) : CConfigStorage(), m_path(other.m_path) {}

CXmlSettingsStore& CXmlSettingsStore::operator=(const CXmlSettingsStore& other) {
    if (this == &other) return *this;
    Flush();
    HandOverChanges();
    CConfigStorage::operator=(other);
    m_path = other.m_path;
    return *this;
}

CXmlSettingsStore::~CXmlSettingsStore() {
    Flush();
    HandOverChanges();
}

// Changes to shared data are marked on the handle that answers for the tree; when it
// goes first, the mark goes to a handle that stays, so the last one still saves them.
void CXmlSettingsStore::HandOverChanges() {
    if (!m_modified) return;
    if (auto* next = dynamic_cast<CXmlSettingsStore*>(GetOtherSharingHandle())) next->MarkModified();
    m_modified = false;
}

void CXmlSettingsStore::OnEntryAdded(CConfigEntry*) { MarkModified(); }
void CXmlSettingsStore::OnEntryChanged(CConfigEntry*) { MarkModified(); }
void CXmlSettingsStore::OnGroupAdded(CConfigGroup*) { MarkModified(); }
bool CXmlSettingsStore::GroupsNeedLoading(const CZulString&) { return true; }

CConfigGroup* CXmlSettingsStore::CreateGroup(CConfigRootGroup* root, const CZulString& name) {
    return new CXmlSettingsGroup(root, name);
}

CConfigGroup* CXmlSettingsStore::LoadGroup(CConfigRootGroup*, const CZulString&) { return nullptr; }

void CXmlSettingsStore::Load(CConfigRootGroup* root) {
    std::unique_ptr<zul_xml::CZulXmlReader> reader;
    if (!root || zul_xml::LoadXmlFile(m_path, reader) != zul_xml::XML_OK) return;
    TItem item;
    while (Next(*reader, item)) {
        if (item.Starts(kRootName) && !item.IsEmptyElement()) ReadContent(*reader, *root, L"/zul_config", true);
    }
    reader->Close();
}

void CXmlSettingsStore::Flush() {
    // Shared data is saved by the last of its stores.
    if (!m_modified || GetShareCount() != 1) return;
    if (!Save()) zul_AssertFailed("XmlSettingsStore", __LINE__, L"the settings file could not be written");
    m_modified = false;
}

bool CXmlSettingsStore::Save() {
    CConfigRootGroup* root = GetRoot();
    if (!root) return false;
    CZulString text(L"<?xml");
    text += zul_xml::FormatAttribute(L"version", L"1.0");
    text += L"?>\r\n";
    text += zul_xml::OpenElement(kRootName, zul_xml::ElementMode(4));
    for (unsigned i = 0; i < root->GetGroupCount(); ++i) WriteGroup(*root->GetGroupAt(i), text);
    text += zul_xml::CloseElement(kRootName, zul_xml::ElementMode(4));
    const zul_text::CZulStringA bytes = zul_text::ToUtf8(text);
    return zul_util::WriteFileAtomic(m_path, bytes.c_str(), static_cast<size_t>(bytes.GetLength()));
}

// ---- group ----

CXmlSettingsGroup::CXmlSettingsGroup(CConfigGroup* parent, const CZulString& name) : CConfigGroup(parent, name) {}

bool CXmlSettingsGroup::EntriesNeedLoading(const CZulString&) { return true; }
bool CXmlSettingsGroup::GroupsNeedLoading(const CZulString&) { return true; }
CConfigEntry* CXmlSettingsGroup::CreateEntry(const CZulString& name) { return new CXmlSettingsEntry(this, name); }
CConfigGroup* CXmlSettingsGroup::CreateGroup(const CZulString& name) { return new CXmlSettingsGroup(this, name); }
CConfigEntry* CXmlSettingsGroup::LoadEntry(const CZulString&) { return nullptr; }
CConfigGroup* CXmlSettingsGroup::LoadGroup(const CZulString&) { return nullptr; }
void CXmlSettingsGroup::RemoveFromStore() {}
void CXmlSettingsGroup::LoadEntries() {}
void CXmlSettingsGroup::LoadGroups() {}
void CXmlSettingsGroup::CreateInStore() {}

// ---- entry ----

CXmlSettingsEntry::CXmlSettingsEntry(CConfigGroup* group, const CZulString& name) : CConfigEntry(group, name) {}

CXmlSettingsEntry::CXmlSettingsEntry(CConfigGroup* group, const CZulString& name, const CZulString& text)
    : CConfigEntry(group, name) {
    AssignString(text);
}

CXmlSettingsEntry::CXmlSettingsEntry(CConfigGroup* group, const CZulString& name, const wchar_t* text)
    : CXmlSettingsEntry(group, name, CZulString(text)) {}

CXmlSettingsEntry::CXmlSettingsEntry(CConfigGroup* group, const CZulString& name, int value)
    : CConfigEntry(group, name) {
    AssignInt(value);
}

CXmlSettingsEntry::CXmlSettingsEntry(CConfigGroup* group, const CZulString& name, double value)
    : CConfigEntry(group, name) {
    AssignDouble(value);
}

CXmlSettingsEntry::CXmlSettingsEntry(CConfigGroup* group, const CZulString& name, bool value)
    : CConfigEntry(group, name) {
    AssignBool(value);
}

bool CXmlSettingsEntry::RemoveFromStore() { return true; }
bool CXmlSettingsEntry::LoadValue(int) { return true; }
bool CXmlSettingsEntry::StoreBool(bool) { return true; }
bool CXmlSettingsEntry::StoreDouble(double) { return true; }
bool CXmlSettingsEntry::StoreInt(int) { return true; }
bool CXmlSettingsEntry::StoreString(const CZulString&) { return true; }
