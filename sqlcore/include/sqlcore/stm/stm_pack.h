// Packers over raw streams: one serial value (an int32 type id and its body) per call.
// Results are COM status codes: 0 success, negative failure.
#pragma once

#include <cstdint>

#include "sqlcore/stm/stm_serial.h"

namespace STM {

template <class T>
long pack_f(T& value, irawstream_t* stream);
// A null value pointer reads and discards the value.
template <class T>
long unpack_f(T* value, irawstream_t* stream);
// Stores the byte count that pack_f writes.
template <class T>
long size_f(T& value, unsigned* size);

// Runs of values: one fixed-type array object; for void, one raw memory block.
template <class T>
long pack_a(const T* values, unsigned count, irawstream_t* stream);
template <class T>
long unpack_a(T* slots, unsigned capacity, irawstream_t* stream, unsigned* count);
template <class T>
long size_a(const T* values, unsigned count, unsigned* size);

template <>
long pack_a<void>(const void* data, unsigned length, irawstream_t* stream);
template <>
long unpack_a<void>(void* data, unsigned capacity, irawstream_t* stream, unsigned* length);
template <>
long size_a<void>(const void* data, unsigned length, unsigned* size);

// Buffer forms: the caller's buffer of `size` bytes from its first byte; 1 on success
// with the bytes used stored in *position, 0 on failure.
template <class T>
long pack_f(T& value, void* buffer, unsigned size, unsigned* position);
template <class T>
long unpack_f(T* value, void* buffer, unsigned size, unsigned* position);

#define STM_DECLARE_PACK(T) \
    template <> \
    long pack_f<T>(T & value, irawstream_t * stream); \
    template <> \
    long unpack_f<T>(T * value, irawstream_t * stream); \
    template <> \
    long pack_f<T>(T & value, void* buffer, unsigned size, unsigned* position); \
    template <> \
    long unpack_f<T>(T * value, void* buffer, unsigned size, unsigned* position);
#define STM_DECLARE_SIZE(T) \
    template <> \
    long size_f<T>(T & value, unsigned* size);

// Scalars, strings, C strings (zul_malloc blocks) and COM objects.
STM_VALUE_TYPES(STM_DECLARE_PACK)
STM_DECLARE_PACK(char*)
STM_DECLARE_PACK(IUnknown*)
// Any serial object; the unpack re-creates the object by its type id.
STM_DECLARE_PACK(iserialtype_t*)
STM_VALUE_TYPES(STM_DECLARE_SIZE)
STM_DECLARE_SIZE(char*)
STM_DECLARE_SIZE(IUnknown*)
STM_DECLARE_SIZE(iserialtype_t*)

// Raw memory blocks; the unpack creates the object when *value is null.
template <>
long pack_f<crawmem_t*>(crawmem_t*& value, irawstream_t* stream);
template <>
long unpack_f<crawmem_t*>(crawmem_t** value, irawstream_t* stream);
STM_DECLARE_SIZE(crawmem_t*)

// Fixed-type arrays by pointer: the unpack refills *value or creates a new array.
#define STM_DECLARE_ARRAY(T) STM_DECLARE_PACK(cfixedTypeArray_t<T>*) STM_DECLARE_SIZE(cfixedTypeArray_t<T>*)
STM_ELEMENT_TYPES(STM_DECLARE_ARRAY)
#undef STM_DECLARE_ARRAY
#undef STM_DECLARE_SIZE
#undef STM_DECLARE_PACK

} // namespace STM
