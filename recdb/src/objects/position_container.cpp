#include "recdb/objects/position_container.h"

#include <algorithm>

namespace zul::dbsdk {

PositionContainerBase::~PositionContainerBase() { m_items.clear(); }

void PositionContainerBase::clear(bool destroying) {
    if (destroying) {
        m_items.clear();
        return;
    }
    while (!m_items.empty()) eraseAt(0, 0);
}

void PositionContainerBase::eraseAt(size_t index, int reportedIndex) {
    const ObjectRef keep = m_items[index];
    onItemRemoving(keep);
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
    onItemRemoved(keep, reportedIndex);
}

ObjectRef PositionContainerBase::getItem(uint32_t index) {
    for (;;) {
        {
            boost::shared_lock<RwMutex> lock(getMutex());
            if (m_loaded || !canLoad()) {
                if (index >= m_items.size()) throw InvalidArgumentException("PositionContainerBase::getItem()", "index");
                return m_items[index];
            }
        }
        // The first load fills the list alone.
        boost::unique_lock<RwMutex> lock(getMutex());
        ensureLoaded();
    }
}

uint32_t PositionContainerBase::getCount() {
    {
        boost::shared_lock<RwMutex> lock(getMutex());
        if (m_loaded || !canLoad()) return static_cast<uint32_t>(m_items.size());
    }
    boost::unique_lock<RwMutex> lock(getMutex());
    ensureLoaded();
    return static_cast<uint32_t>(m_items.size());
}

void PositionContainerBase::reload() {
    boost::unique_lock<RwMutex> lock(getMutex());
    load(false);
    m_loaded = true;
}

void PositionContainerBase::unload(bool notify) {
    boost::unique_lock<RwMutex> lock(getMutex());
    clear(!notify);
    m_loaded = false;
}

void PositionContainerBase::ensureLoaded() {
    if (m_loaded || !canLoad()) return;
    load(true);
    m_loaded = true;
}

void PositionContainerBase::mergeLoaded(const std::vector<IdType>& ids, bool heldBefore) {
    for (IdType id : ids) {
        const ObjectRef reference(id);
        if (!heldBefore || std::find(m_items.begin(), m_items.end(), reference) == m_items.end())
            m_items.push_back(reference);
    }
    if (!heldBefore) return;
    for (size_t i = m_items.size(); i-- > 0;)
        if (std::find(ids.begin(), ids.end(), m_items[i].getId()) == ids.end()) eraseAt(i, static_cast<int>(i));
}

void PositionContainerBase::insertLink(const ObjectRef& reference) {
    link(reference);
    const IdType id = reference.getId();
    auto at = std::lower_bound(m_items.begin(), m_items.end(), id,
                               [](const ObjectRef& held, IdType key) { return held.getId() < key; });
    const int index = static_cast<int>(at - m_items.begin());
    m_items.insert(at, reference);
    onItemAdded(reference, index);
}

void PositionContainerBase::eraseLink(const ObjectRef& reference) {
    auto it = std::find(m_items.begin(), m_items.end(), reference);
    if (it == m_items.end()) return;
    const size_t index = static_cast<size_t>(it - m_items.begin());
    const ObjectRef keep = *it;
    onItemRemoving(keep);
    unlink(keep);
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
    onItemRemoved(keep, static_cast<int>(index));
}

} // namespace zul::dbsdk
