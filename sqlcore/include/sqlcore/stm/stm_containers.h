// Containers packed as one fixed-type array object, the same bytes as pack_a.
#pragma once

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

#define STM_DECLARE_CONTAINER(T)                                                    \
    extern template long pack_f<T>(TZulContainer<T> & container, irawstream_t * stream); \
    extern template long unpack_f<T>(TZulContainer<T> * container, irawstream_t * stream); \
    extern template long size_f<T>(TZulContainer<T> & container, unsigned* size);  \
    extern template long pack_a<T>(T const* values, unsigned count, irawstream_t* stream); \
    extern template long unpack_a<T>(T * slots, unsigned capacity, irawstream_t* stream, unsigned* count); \
    extern template long size_a<T>(T const* values, unsigned count, unsigned* size);
STM_DECLARE_CONTAINER(char)
STM_DECLARE_CONTAINER(unsigned char)
STM_DECLARE_CONTAINER(short)
STM_DECLARE_CONTAINER(unsigned short)
STM_DECLARE_CONTAINER(int)
STM_DECLARE_CONTAINER(unsigned int)
STM_DECLARE_CONTAINER(int64_t)
STM_DECLARE_CONTAINER(uint64_t)
STM_DECLARE_CONTAINER(float)
STM_DECLARE_CONTAINER(double)
STM_DECLARE_CONTAINER(char*)
STM_DECLARE_CONTAINER(IUnknown*)
STM_DECLARE_CONTAINER(zul_text::CZulStringT<char>)
STM_DECLARE_CONTAINER(zul_text::CZulStringT<wchar_t>)
#undef STM_DECLARE_CONTAINER

} // namespace STM
