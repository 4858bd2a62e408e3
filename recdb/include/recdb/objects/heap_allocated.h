// Class-level memory operators over the one library heap.
#pragma once

#include <cstddef>
#include <new>

#include "baseutil/zul_memory.h"

namespace zul::dbsdk {

// Record objects made in this library may be freed by another one: all of them come from
// and go back to the one library heap.
class HeapAllocated {
public:
    static void* operator new(std::size_t size) { return allocate(size); }
    static void* operator new[](std::size_t size) { return allocate(size); }
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void* operator new[](std::size_t, void* where) noexcept { return where; }
    static void operator delete(void* block) noexcept { zul_free(block); }
    static void operator delete[](void* block) noexcept { zul_free(block); }
    static void operator delete(void*, void*) noexcept {}
    static void operator delete[](void*, void*) noexcept {}

private:
    static void* allocate(std::size_t size) {
        void* block = zul_alloc(size ? size : 1);
        if (!block) throw std::bad_alloc();
        return block;
    }
};

} // namespace zul::dbsdk
