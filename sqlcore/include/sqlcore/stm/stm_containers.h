// Containers packed as one fixed-type array object, the same bytes as pack_a.
#pragma once

#include <cstddef>

#include "baseutil/zul_memory.h"
#include "sqlcore/stm/stm_pack.h"

// The library's growable contiguous sequence on the shared heap. A container of char*
// or IUnknown* holds raw pointers: erasing it neither frees nor releases them.
template <class T>
using TZulContainer = zul_vector<T>;

namespace STM {

template <class T>
long pack_f(TZulContainer<T>& container, irawstream_t* stream);
// A null container reads the run and drops it; a failure leaves the container empty.
template <class T>
long unpack_f(TZulContainer<T>* container, irawstream_t* stream);
template <class T>
long size_f(TZulContainer<T>& container, unsigned* size);
// A bare nullptr would pick the container form; say which target is meant.
template <class T>
long unpack_f(std::nullptr_t, irawstream_t* stream) = delete;

#define STM_DECLARE_CONTAINER(T) \
    extern template long pack_f<T>(TZulContainer<T> & container, irawstream_t * stream); \
    extern template long unpack_f<T>(TZulContainer<T> * container, irawstream_t * stream); \
    extern template long size_f<T>(TZulContainer<T> & container, unsigned* size); \
    extern template long pack_a<T>(T const* values, unsigned count, irawstream_t* stream); \
    extern template long unpack_a<T>(T * slots, unsigned capacity, irawstream_t* stream, unsigned* count); \
    extern template long size_a<T>(T const* values, unsigned count, unsigned* size);
STM_ELEMENT_TYPES(STM_DECLARE_CONTAINER)
#undef STM_DECLARE_CONTAINER

} // namespace STM
