// Copies of owned parts for the copy constructors and clones of the exchange records.
#pragma once

#include <memory>
#include <vector>

// A copy of its own of the part, none when there is none.
template <class T>
std::unique_ptr<T> CopyOwned(const std::unique_ptr<T>& part) {
    return part ? std::make_unique<T>(*part) : nullptr;
}

// The setters that copy what they are given: the part held takes the values, or a copy
// is made; null drops the part held.
template <class T>
void AssignOwned(std::unique_ptr<T>& held, const T* from) {
    if (!from) {
        held.reset();
    } else if (held) {
        if (held.get() != from) *held = *from;
    } else {
        held = std::make_unique<T>(*from);
    }
}

template <class T>
std::vector<std::unique_ptr<T>> CopyOwnedList(const std::vector<std::unique_ptr<T>>& list) {
    std::vector<std::unique_ptr<T>> copy;
    copy.reserve(list.size());
    for (const auto& item : list) copy.push_back(item ? std::make_unique<T>(*item) : nullptr);
    return copy;
}
