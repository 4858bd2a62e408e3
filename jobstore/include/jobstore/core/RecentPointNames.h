// The point names most recently stored, kept per group of point types, so screens can
// propose the next name and recognise one used before. Stored as seven comma-separated
// texts with the job options; held here as ordered, duplicate-free lists.
#pragma once

#include <array>
#include <list>
#include <map>
#include <memory>
#include <unordered_map>

#include "baseutil/zul_string.h"

namespace zul_pointnames {

using zul_text::CZulString;

constexpr int kGroupCount = 7;
constexpr int kMaxNames = 100;
constexpr int kMaxTextLength = 4096; // UTF-16 units of one stored group text

using TGroupTexts = std::array<CZulString, kGroupCount>;

// Mode 0: not empty, fewer than 55 characters, none of the point store's forbidden
// characters; mode 1: the same length rule, digits only. Other modes are refused.
bool isValidPointName(const CZulString& name, int mode = 0);

// The group of a point type (0 to 6) and the name a group proposes while it is empty.
int groupOf(int pointType);
const wchar_t* defaultNameOf(int group);

struct TPointNameEntry {
    CZulString key;
    CZulString name;
};

class CPointNameList {
public:
    explicit CPointNameList(const CZulString& defaultName = CZulString()) : m_default(defaultName) {}
    CPointNameList(const CPointNameList& other);
    CPointNameList& operator=(const CPointNameList& other);

    // Adds a name as the newest; an equal-keyed entry moves up, the 101st evicts the
    // oldest. An invalid name is refused: a "," in it would split it on the next load.
    bool add(const CZulString& name);
    // Empties the list and fills it from a stored text, oldest first.
    void buildFrom(const CZulString& text, const CZulString& defaultName);
    // The stored form: the newest names that fit in 4096 units, oldest first.
    CZulString joinedText() const;
    void advanceAll();

    const CZulString& defaultName() const { return m_default; }
    int size() const { return static_cast<int>(m_entries.size()); }
    bool empty() const { return m_entries.empty(); }
    const TPointNameEntry* newest() const { return m_entries.empty() ? nullptr : &m_entries.back(); }
    const TPointNameEntry* find(const CZulString& name) const;
    // Oldest first.
    std::vector<CZulString> names() const;

    static CZulString keyOf(const CZulString& name);

private:
    void reindex();
    CZulString m_default;
    std::list<TPointNameEntry> m_entries; // oldest first
    std::unordered_map<std::wstring, std::list<TPointNameEntry>::iterator> m_index;
    // The stored form is asked for on every recorded name (and checked before it): kept until
    // the entries change.
    mutable CZulString m_joined;
    mutable bool m_joinedValid = false;
};

class CPointNameLists {
public:
    bool isLoaded() const { return m_loaded; }
    void rebuildPointNames(const TGroupTexts& texts);
    CPointNameList* list(int group);
    const CPointNameList* list(int group) const;
    // Adds to the group of the point type; the group's new stored text goes to text.
    bool add(int pointType, const CZulString& name, CZulString& text);
    // Proposes (empty proposal: the newest or the default) or recognises a name.
    void getPointName(int pointType, CZulString& name, bool& known, const CZulString& proposal) const;
    CZulString joinedText(int group) const;
    void advanceAll();

private:
    bool m_loaded = false;
    std::map<int, CPointNameList> m_lists;
};

} // namespace zul_pointnames
