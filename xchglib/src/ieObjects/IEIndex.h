// Index guards of the exchange data's lists: a negative index or one at or past the
// count reaches nothing.
#pragma once

#include <cstddef>
#include <memory>

template <class List>
bool ValidIndex(const List& list, int i) {
    return i >= 0 && static_cast<size_t>(i) < list.size();
}

// The element at i of a list of owned or borrowed pointers; null outside the list.
template <class List>
auto ItemAt(const List& list, int i) -> decltype(&*list[0]) {
    return ValidIndex(list, i) ? &*list[static_cast<size_t>(i)] : nullptr;
}

// Value i of a fixed array, 0 outside it.
template <class T, size_t N>
T ValueAt(const T (&values)[N], int i) {
    return i >= 0 && static_cast<size_t>(i) < N ? values[i] : T();
}

// Stores value i of a fixed array; an index outside it is ignored.
template <class T, size_t N>
bool StoreAt(T (&values)[N], int i, const T& value) {
    if (i < 0 || static_cast<size_t>(i) >= N) return false;
    values[i] = value;
    return true;
}
