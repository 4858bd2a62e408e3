// The name and identifier interfaces of the exchange data, and the name order that
// every name-keyed map of it uses.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <type_traits>

#include "baseutil/zul_string.h"

using zul_text::CZulString;

// Every named class of the exchange data is named through this interface.
class IIEName {
public:
    virtual ~IIEName() = default;
    virtual void SetName(const CZulString& name) = 0;
    virtual const CZulString& GetName() const = 0;
};

// The second text of a class: a station's or a polyline's identifier, a layer's key.
class IIEId {
public:
    virtual ~IIEId() = default;
    virtual void SetId(const CZulString& id) = 0;
    virtual const CZulString& GetId() const = 0;
};

// Exact, case-sensitive name order by UTF-16 code units, as the device sorted names:
// "A" < "B" < "a", the same in every locale.
struct IENameLess {
    bool operator()(const CZulString& a, const CZulString& b) const;
};

// An ordered name map with the one-cursor walk of the point lists and the code library:
// ResetIterator starts at the smallest name, GetNext hands out the entry at the cursor
// and moves on, and after the last entry the walk ends (GetNext then gives null until
// the next ResetIterator). `V` is a raw pointer (members not owned) or a unique_ptr.
template <class V>
class TIENameMap {
public:
    using Map = std::map<CZulString, V, IENameLess>;
    using Item = std::remove_pointer_t<decltype(&*std::declval<V&>())>;

    // Stores under the name; returns the value that was stored there before (if any),
    // so the caller decides what becomes of it. A running walk stays valid.
    V Put(const CZulString& name, V value) {
        auto it = m_map.find(name);
        if (it == m_map.end()) {
            m_map.emplace(name, std::move(value));
            return V();
        }
        V old = std::move(it->second);
        it->second = std::move(value);
        return old;
    }
    Item* Find(const CZulString& name) const {
        auto it = m_map.find(name);
        return it == m_map.end() ? nullptr : &*it->second;
    }
    int GetCount() const { return static_cast<int>(m_map.size()); }
    void ResetIterator() {
        m_cursor.reset();
        if (!m_map.empty()) m_cursor = m_map.begin();
    }
    Item* GetNext() {
        if (!m_cursor) return nullptr;
        Item* item = &*(*m_cursor)->second;
        if (++*m_cursor == m_map.end()) m_cursor.reset();
        return item;
    }
    Map& map() { return m_map; }
    const Map& map() const { return m_map; }

private:
    Map m_map;
    std::optional<typename Map::iterator> m_cursor;
};
