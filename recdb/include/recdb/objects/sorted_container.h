// Containers whose items keep a user-chosen order in a floating-point [Order] column: a
// new or moved item takes a value between its neighbours, so no other row is rewritten.
#pragma once

#include <utility>

#include "recdb/objects/container.h"

namespace zul::dbsdk {

// The order of an item of a sorted container.
class IOrderedItem {
public:
    virtual double getOrder() const = 0;
    // Writes the item's [Order] column only; throws when the row cannot be updated.
    virtual void storeOrder(double order) = 0;
    // The value in memory, once the row holds it.
    virtual void assignOrder(double order) = 0;

protected:
    ~IOrderedItem() = default;
};

// 0 less, 1 equal, 2 greater; any other relation is false.
inline bool compareOrder(const IOrderedItem& a, int relation, const IOrderedItem& b) {
    const double oa = a.getOrder();
    const double ob = b.getOrder();
    switch (relation) {
    case 0: return oa < ob;
    case 1: return oa == ob;
    case 2: return oa > ob;
    default: return false;
    }
}

template <class T, class Base = ContainerWithIdLookup<T>> class SortedContainer : public Base {
public:
    using Base::Base;

    // The order that places a new item before the one now at `index`; the count (or -1)
    // places it last. Over the items held: the caller has loaded and holds the lock.
    double getOrderForIndex(uint32_t index) const {
        const auto& items = this->items();
        const uint32_t count = static_cast<uint32_t>(items.size());
        if (index > count && index != UINT32_MAX)
            throw InvalidArgumentException("SortedContainer::getOrderForIndex", "index");
        if (count == 0) return 0.0;
        if (index == 0) return orderAt(0) - 1.0;
        if (index == count || index == UINT32_MAX) return orderAt(count - 1) + 1.0;
        return (orderAt(index - 1) + orderAt(index)) * 0.5;
    }

    void moveToFront(T& item) {
        move(item, [&](int i, int) { return i > 0 ? std::pair(0, orderAt(0) - 1.0) : noMove(); });
    }
    void moveToBack(T& item) {
        move(item, [&](int i, int n) { return i < n - 1 ? std::pair(n - 1, orderAt(n - 1) + 1.0) : noMove(); });
    }
    // One place toward the end.
    void moveDown(T& item) {
        move(item, [&](int i, int n) {
            if (i >= n - 1) return noMove();
            return std::pair(i + 1, i + 1 == n - 1 ? orderAt(i + 1) + 1.0 : (orderAt(i + 1) + orderAt(i + 2)) * 0.5);
        });
    }
    // One place toward the start.
    void moveUp(T& item) {
        move(item, [&](int i, int) {
            if (i <= 0) return noMove();
            return std::pair(i - 1, i == 1 ? orderAt(0) - 1.0 : (orderAt(i - 1) + orderAt(i - 2)) * 0.5);
        });
    }

protected:
    ~SortedContainer() override = default;

    bool compare(const T& a, int relation, const T& b) const override { return compareOrder(a, relation, b); }

private:
    static std::pair<int, double> noMove() { return {-1, 0.0}; }
    double orderAt(uint32_t index) const {
        const T* item = this->items()[index].get();
        ObjectBase::assertValid(item);
        return item->getOrder();
    }
    // The row first: a store that throws leaves the vector and the value as they were.
    template <class Target> void move(T& item, Target&& target) {
        boost::unique_lock<RwMutex> lock(this->getMutex());
        ObjectBase::assertValid(&item);
        const int from = this->indexOf(item);
        if (from < 0 || this->items()[from].get() != &item) throw Exception(L"checkItemPosition() - Item not in container");
        const auto [to, order] = target(from, static_cast<int>(this->items().size()));
        if (to < 0) return;
        item.storeOrder(order);
        this->moveElement(from, to);
        item.assignOrder(order);
        this->onItemMoved(item, from, to);
    }
};

} // namespace zul::dbsdk
