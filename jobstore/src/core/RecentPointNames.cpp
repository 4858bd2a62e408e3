#include "jobstore/core/RecentPointNames.h"

#include <cwctype>

#include "baseutil/zul_numbers.h"
#include "baseutil/zul_trace.h"
#include "jobstore/points/PointNames.h"

namespace zul_pointnames {

namespace {
const char* const kSource = "DezDbx_PointNames";

int unitsOf(const CZulString& text) { return static_cast<int>(zul_text::Utf16Length(text)); }
} // namespace

bool isValidPointName(const CZulString& name, int mode) { return ValidatePointName(name, mode); }

int groupOf(int pointType) {
    switch (pointType) {
    case 7:
    case 27: return 0;
    case 5:
    case 6:
    case 8:
    case 9:
    case 26: return 1;
    case 3: return 2;
    case 10:
    case 11:
    case 12:
    case 17:
    case 19:
    case 20:
    case 21:
    case 22:
    case 23:
    case 24: return 4;
    case 4: return 5;
    case 13:
    case 14:
    case 15: return 6;
    case 18:
        // Line positions are no stored points; they share the general group.
        zul_AssertFailed(kSource, __LINE__, L"line position has no name group");
        return 3;
    default: return 3;
    }
}

const wchar_t* defaultNameOf(int group) {
    static const wchar_t* const names[kGroupCount] = {L"5000", L"100", L"10000", L"1000", L"100", L"Base1", L"0001"};
    return group >= 0 && group < kGroupCount ? names[group] : L"0001";
}

CPointNameList::CPointNameList(const CPointNameList& other) : m_default(other.m_default), m_entries(other.m_entries) {
    reindex();
}

CPointNameList& CPointNameList::operator=(const CPointNameList& other) {
    if (this != &other) {
        m_default = other.m_default;
        m_entries = other.m_entries;
        reindex();
    }
    return *this;
}

void CPointNameList::reindex() {
    m_joinedValid = false;
    m_index.clear();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) m_index[it->key.GetString()] = it;
}

CZulString CPointNameList::keyOf(const CZulString& name) {
    // Names are kept as the user typed them; the key is the name itself, so letter case counts.
    return name;
}

bool CPointNameList::add(const CZulString& name) {
    if (!isValidPointName(name)) {
        zul_AssertFailed(kSource, __LINE__, L"invalid point name refused");
        return false;
    }
    m_joinedValid = false;
    TPointNameEntry entry{keyOf(name), name};
    auto found = m_index.find(entry.key.GetString());
    if (found != m_index.end()) {
        m_entries.erase(found->second);
        m_index.erase(found);
    }
    m_entries.push_back(entry);
    m_index[entry.key.GetString()] = std::prev(m_entries.end());
    if (static_cast<int>(m_entries.size()) > kMaxNames) {
        m_index.erase(m_entries.front().key.GetString());
        m_entries.pop_front();
    }
    return true;
}

void CPointNameList::buildFrom(const CZulString& text, const CZulString& defaultName) {
    m_default = defaultName;
    m_default.Trim();
    if (m_default.IsEmpty()) {
        zul_AssertFailed(kSource, __LINE__, L"empty default point name");
        m_default = L"0001";
    } else if (!isValidPointName(m_default)) {
        zul_AssertFailed(kSource, __LINE__, L"invalid default point name");
    }
    m_entries.clear();
    m_index.clear();
    m_joinedValid = false;
    CZulString all = text;
    all.Trim();
    if (all.IsEmpty()) return;
    int start = 0;
    for (;;) {
        const int comma = all.Find(L',', start);
        CZulString token = comma < 0 ? all.Mid(start) : all.Mid(start, comma - start);
        token.Trim();
        if (token.IsEmpty()) zul_AssertFailed(kSource, __LINE__, L"empty point name in the stored list");
        else add(token); // an invalid token is reported there and skipped
        if (comma < 0) break;
        start = comma + 1;
    }
}

CZulString CPointNameList::joinedText() const {
    if (m_entries.empty()) return CZulString();
    if (m_joinedValid) return m_joined;
    int sum = -1;
    auto first = m_entries.end(); // the oldest entry used
    for (auto it = m_entries.end(); it != m_entries.begin();) {
        --it;
        sum += unitsOf(it->name) + 1;
        if (sum > kMaxTextLength) break;
        first = it;
    }
    CZulString out;
    for (auto it = first; it != m_entries.end(); ++it) {
        if (!out.IsEmpty()) out += L",";
        out += it->name;
    }
    if (out.IsEmpty() || unitsOf(out) > kMaxTextLength)
        zul_AssertFailed(kSource, __LINE__, L"point name text out of range");
    m_joined = out;
    m_joinedValid = true;
    return out;
}

void CPointNameList::advanceAll() {
    m_joinedValid = false;
    for (auto& entry : m_entries) {
        if (entry.name.IsEmpty()) {
            zul_AssertFailed(kSource, __LINE__, L"empty point name");
            continue;
        }
        zul_util::IncrementName(entry.name, 1);
    }
}

const TPointNameEntry* CPointNameList::find(const CZulString& name) const {
    auto found = m_index.find(keyOf(name).GetString());
    return found == m_index.end() ? nullptr : &*found->second;
}

std::vector<CZulString> CPointNameList::names() const {
    std::vector<CZulString> out;
    for (const auto& entry : m_entries) out.push_back(entry.name);
    return out;
}

void CPointNameLists::rebuildPointNames(const TGroupTexts& texts) {
    for (int group = 0; group < kGroupCount; ++group) {
        CPointNameList list;
        list.buildFrom(texts[static_cast<size_t>(group)], defaultNameOf(group));
        m_lists[group] = list;
    }
    m_loaded = true;
}

CPointNameList* CPointNameLists::list(int group) {
    auto found = m_lists.find(group);
    return found == m_lists.end() ? nullptr : &found->second;
}

const CPointNameList* CPointNameLists::list(int group) const {
    auto found = m_lists.find(group);
    return found == m_lists.end() ? nullptr : &found->second;
}

bool CPointNameLists::add(int pointType, const CZulString& name, CZulString& text) {
    if (name.IsEmpty()) {
        zul_AssertFailed(kSource, __LINE__, L"empty point name");
        return false;
    }
    if (!m_loaded) zul_AssertFailed(kSource, __LINE__, L"point names not loaded");
    const int group = groupOf(pointType);
    CPointNameList* names = list(group);
    if (names == nullptr) {
        zul_AssertFailed(kSource, __LINE__, L"no list for the point name group");
        names = &m_lists[group];
    }
    if (!names->add(name)) return false;
    text = names->joinedText();
    return true;
}

void CPointNameLists::getPointName(int pointType, CZulString& name, bool& known, const CZulString& proposal) const {
    if (!m_loaded) zul_AssertFailed(kSource, __LINE__, L"point names not loaded");
    const CPointNameList* names = list(groupOf(pointType));
    if (names == nullptr) {
        zul_AssertFailed(kSource, __LINE__, L"no list for the point name group");
        known = false;
        name = L"0001";
        return;
    }
    CZulString trimmed = proposal;
    trimmed.Trim();
    if (!proposal.IsEmpty() && trimmed.IsEmpty()) zul_AssertFailed(kSource, __LINE__, L"blank point name proposal");
    if (trimmed.IsEmpty()) {
        const TPointNameEntry* newest = names->newest();
        name = newest ? newest->name : names->defaultName();
        known = true;
    } else if (const TPointNameEntry* entry = names->find(trimmed)) {
        name = entry->name;
        known = true;
    } else {
        name = trimmed;
        known = false;
    }
    if (!isValidPointName(name)) zul_AssertFailed(kSource, __LINE__, L"invalid point name");
}

CZulString CPointNameLists::joinedText(int group) const {
    const CPointNameList* names = list(group);
    return names ? names->joinedText() : CZulString();
}

void CPointNameLists::advanceAll() {
    for (auto& [group, names] : m_lists) names.advanceAll();
}

} // namespace zul_pointnames
