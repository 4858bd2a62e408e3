// Replacing an owned object handed in across the library's interface.
#pragma once

#include <memory>

// Takes `next` over and deletes what was held, unless `next` is what is held already:
// deleting it then would leave the holder with a freed object.
template <class T, class U>
void ReplaceOwned(std::unique_ptr<T>& held, U* next) {
    if (held.get() == next) return;
    held.reset(next);
}
