// Runs of values and containers, packed as one temporary fixed-type array object.
#include <cstring>
#include <type_traits>

#include "sqlcore/stm/stm_containers.h"
#include "stm_memstream.h"

namespace STM {

namespace {

// Fills a temporary array with copies of the values; false when one cannot be added.
template <class T>
bool FillArray(cfixedTypeArray_t<T>& arr, T const* values, size_t count) {
    if (count && !values) return false;
    for (size_t i = 0; i < count; ++i)
        if (!arr.append(&values[i])) return false;
    return true;
}

// A caller's own copy of an element: a new heap string, one more reference, or a value.
template <class T>
bool TakeCopy(const T& element, T& slot) {
    if constexpr (std::is_same_v<T, char*>) {
        const char* src = element ? element : "";
        const size_t n = std::strlen(src);
        auto* p = static_cast<char*>(zul_malloc(n + 1));
        if (!p) return false;
        std::memcpy(p, src, n + 1);
        slot = p;
    } else if constexpr (std::is_same_v<T, IUnknown*>) {
        if (!element) return false;
        element->AddRef();
        if (slot) slot->Release();
        slot = element;
    } else {
        slot = element;
    }
    return true;
}

template <class T>
void UndoSlot(T& slot) {
    if constexpr (std::is_same_v<T, char*>) {
        zul_free(slot);
        slot = nullptr;
    } else if constexpr (std::is_same_v<T, IUnknown*>) {
        if (slot) slot->Release();
        slot = nullptr;
    } else if constexpr (std::is_arithmetic_v<T>) {
        slot = 0;
    } else {
        slot.Empty();
    }
}

} // namespace

template <class T>
long pack_a(T const* values, unsigned count, irawstream_t* stream) {
    cfixedTypeArray_t<T> tmp;
    if (!FillArray(tmp, values, count)) return E_FAIL;
    return tmp.pack(stream);
}

template <class T>
long size_a(T const* values, unsigned count, unsigned* size) {
    cfixedTypeArray_t<T> tmp;
    if (!FillArray(tmp, values, count)) return E_FAIL;
    const long s = tmp.size();
    if (s <= 0) return E_FAIL;
    if (size) *size = static_cast<unsigned>(s);
    return S_OK;
}

template <class T>
long unpack_a(T* slots, unsigned capacity, irawstream_t* stream, unsigned* count) {
    cfixedTypeArray_t<T> tmp;
    if (FAILED(tmp.unpack(stream))) return E_FAIL;
    const unsigned n = tmp.count();
    const unsigned m = n < capacity ? n : capacity;
    unsigned filled = 0;
    while (filled < m && slots) {
        T element{};
        if (!tmp.get_at(filled, &element) || !TakeCopy(element, slots[filled])) break;
        ++filled;
    }
    if (count) *count = filled;
    if (filled < m) {
        for (unsigned i = 0; i < filled; ++i) UndoSlot(slots[i]);
        return E_FAIL;
    }
    return S_OK;
}

template <class T>
long pack_f(TZulContainer<T>& container, irawstream_t* stream) {
    cfixedTypeArray_t<T> tmp;
    if (!FillArray(tmp, container.data(), container.size())) return E_FAIL;
    return tmp.pack(stream);
}

template <class T>
long size_f(TZulContainer<T>& container, unsigned* size) {
    cfixedTypeArray_t<T> tmp;
    if (!FillArray(tmp, container.data(), container.size())) return E_FAIL;
    const long s = tmp.size();
    if (s <= 0) return E_FAIL;
    if (size) *size = static_cast<unsigned>(s);
    return S_OK;
}

template <class T>
long unpack_f(TZulContainer<T>* container, irawstream_t* stream) {
    cfixedTypeArray_t<T> tmp;
    if (FAILED(tmp.unpack(stream))) return E_FAIL;
    if (!container) return S_OK;
    container->clear();
    const unsigned n = tmp.count();
    try {
        for (unsigned i = 0; i < n; ++i) {
            T element{};
            T copy{};
            if (!tmp.get_at(i, &element) || !TakeCopy(element, copy)) throw std::bad_alloc();
            try {
                container->push_back(copy);
            } catch (...) {
                UndoSlot(copy);
                throw;
            }
        }
    } catch (const std::exception&) {
        if constexpr (std::is_pointer_v<T>)
            for (T& e : *container) UndoSlot(e);
        container->clear();
        return E_FAIL;
    }
    return S_OK;
}

#define STM_DEFINE_CONTAINER(T) \
    template long pack_f<T>(TZulContainer<T> & container, irawstream_t * stream); \
    template long unpack_f<T>(TZulContainer<T> * container, irawstream_t * stream); \
    template long size_f<T>(TZulContainer<T> & container, unsigned* size); \
    template long pack_a<T>(T const* values, unsigned count, irawstream_t* stream); \
    template long unpack_a<T>(T * slots, unsigned capacity, irawstream_t* stream, unsigned* count); \
    template long size_a<T>(T const* values, unsigned count, unsigned* size);
STM_ELEMENT_TYPES(STM_DEFINE_CONTAINER)
#undef STM_DEFINE_CONTAINER

} // namespace STM
