// Serial type objects: one typed value (or an array of one element type) that writes
// itself as an int32 type id followed by its body, reads itself back and knows its size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "baseutil/zul_com.h"
#include "baseutil/zul_memory.h"
#include "baseutil/zul_string.h"
#include "sqlcore/stm/stm_stream.h"

namespace STM {

class iserialtype_t;
class ifixedTypeArray_t;
class crawmem_t;
template <int ID, class T>
class cserialtype_t;
template <class T>
class cfixedTypeArray_t;

// Typed-cast slots that no class of this library answers.
struct cast_slot0_t;
struct cast_slot1_t;
struct cast_slot4_t;
struct cast_slot22_t;
// The job store's stake report record (type id 316) answers its own slot.
class cstakerecord_t;

// Type ids.
constexpr int TID_CHAR = 1;
constexpr int TID_UCHAR = 2;
constexpr int TID_SHORT = 3;
constexpr int TID_USHORT = 4;
constexpr int TID_INT = 5;
constexpr int TID_UINT = 6;
constexpr int TID_INT64 = 7;
constexpr int TID_UINT64 = 8;
constexpr int TID_FLOAT = 9;
constexpr int TID_DOUBLE = 10;
constexpr int TID_CSTR = 11;
constexpr int TID_ENC_ANSI = 11;  // string body: bytes of the device ANSI page
constexpr int TID_ENC_UTF16 = 12; // string body: UTF-16LE code units
constexpr int TID_UNKNOWN = 13;
constexpr int TID_STRING = 15;
constexpr int TID_RAWMEM = 17;
constexpr int TID_ARRAY = 10001;

// The serial class and type id of each value type.
template <class T>
struct serial_traits;
#define STM_SERIAL_TRAITS(T, ID) \
    template <> \
    struct serial_traits<T> { \
        static constexpr int id = ID; \
    };
STM_SERIAL_TRAITS(char, TID_CHAR)
STM_SERIAL_TRAITS(unsigned char, TID_UCHAR)
STM_SERIAL_TRAITS(short, TID_SHORT)
STM_SERIAL_TRAITS(unsigned short, TID_USHORT)
STM_SERIAL_TRAITS(int, TID_INT)
STM_SERIAL_TRAITS(unsigned int, TID_UINT)
STM_SERIAL_TRAITS(int64_t, TID_INT64)
STM_SERIAL_TRAITS(uint64_t, TID_UINT64)
STM_SERIAL_TRAITS(float, TID_FLOAT)
STM_SERIAL_TRAITS(double, TID_DOUBLE)
STM_SERIAL_TRAITS(char*, TID_CSTR)
STM_SERIAL_TRAITS(IUnknown*, TID_UNKNOWN)
STM_SERIAL_TRAITS(zul_text::CZulStringT<char>, TID_STRING)
STM_SERIAL_TRAITS(zul_text::CZulStringT<wchar_t>, TID_STRING)
#undef STM_SERIAL_TRAITS

// The value types with a packer of their own, and all the element types of arrays.
#define STM_VALUE_TYPES(X) \
    X(char) \
    X(unsigned char) X(short) X(unsigned short) X(int) X(unsigned int) X(int64_t) X(uint64_t) X(float) X(double) \
        X(zul_text::CZulStringT<char>) X(zul_text::CZulStringT<wchar_t>)
#define STM_ELEMENT_TYPES(X) STM_VALUE_TYPES(X) X(char*) X(IUnknown*)

template <class T>
using serial_of_t = cserialtype_t<serial_traits<T>::id, T>;

// The typed-cast slot of each array class; the narrow-string array has none of its own
// and only overrides an unused slot with the root's answer.
template <class T>
struct array_cast_slot {
    using type = cfixedTypeArray_t<T>;
};
template <>
struct array_cast_slot<zul_text::CZulStringT<char>> {
    using type = cast_slot0_t;
};

class iserialtype_t {
public:
    // Objects live on the shared heap; a failed allocation gives null, not an exception.
    static void* operator new(size_t size) noexcept { return zul_alloc(size); }
    static void operator delete(void* p) noexcept { zul_free(p); }

    // Typed casts, one per class of the family: the object answering its own class
    // stores itself and returns true; the others return false.
    virtual bool cast(cast_slot0_t** out);
    virtual bool cast(cast_slot1_t** out);
    virtual bool cast(cfixedTypeArray_t<zul_text::CZulStringT<wchar_t>>** out);
    virtual bool cast(cfixedTypeArray_t<IUnknown*>** out);
    virtual bool cast(cast_slot4_t** out);
    virtual bool cast(cfixedTypeArray_t<char*>** out);
    virtual bool cast(cfixedTypeArray_t<double>** out);
    virtual bool cast(cfixedTypeArray_t<float>** out);
    virtual bool cast(cfixedTypeArray_t<uint64_t>** out);
    virtual bool cast(cfixedTypeArray_t<unsigned int>** out);
    virtual bool cast(cfixedTypeArray_t<unsigned short>** out);
    virtual bool cast(cfixedTypeArray_t<unsigned char>** out);
    virtual bool cast(cfixedTypeArray_t<int64_t>** out);
    virtual bool cast(cfixedTypeArray_t<int>** out);
    virtual bool cast(cfixedTypeArray_t<short>** out);
    virtual bool cast(cfixedTypeArray_t<char>** out);
    virtual bool cast(ifixedTypeArray_t** out);
    virtual bool cast(crawmem_t** out);
    virtual bool cast(cstakerecord_t** out);
    virtual bool cast(cserialtype_t<TID_STRING, zul_text::CZulStringT<char>>** out);
    virtual bool cast(cserialtype_t<TID_STRING, zul_text::CZulStringT<wchar_t>>** out);
    virtual bool cast(cserialtype_t<TID_UNKNOWN, IUnknown*>** out);
    virtual bool cast(cast_slot22_t** out);
    virtual bool cast(cserialtype_t<TID_CSTR, char*>** out);
    virtual bool cast(cserialtype_t<TID_DOUBLE, double>** out);
    virtual bool cast(cserialtype_t<TID_FLOAT, float>** out);
    virtual bool cast(cserialtype_t<TID_UINT64, uint64_t>** out);
    virtual bool cast(cserialtype_t<TID_UINT, unsigned int>** out);
    virtual bool cast(cserialtype_t<TID_USHORT, unsigned short>** out);
    virtual bool cast(cserialtype_t<TID_UCHAR, unsigned char>** out);
    virtual bool cast(cserialtype_t<TID_INT64, int64_t>** out);
    virtual bool cast(cserialtype_t<TID_INT, int>** out);
    virtual bool cast(cserialtype_t<TID_SHORT, short>** out);
    virtual bool cast(cserialtype_t<TID_CHAR, char>** out);
    virtual bool cast(iserialtype_t** out);

    virtual long query(iserialtype_t** out);
    virtual ~iserialtype_t() = default;
    // Packed size in bytes; 0 or less when it cannot be told.
    virtual long size() = 0;
    virtual long pack(irawstream_t* stream) = 0;
    virtual long unpack(irawstream_t* stream) = 0;
    virtual int type_id() = 0;
    // A new independent copy, or null.
    virtual iserialtype_t* duplicate();

protected:
    iserialtype_t() = default;
    iserialtype_t(const iserialtype_t&) = default;
    iserialtype_t& operator=(const iserialtype_t&) = default;
};

// One value: numbers, an owned C string (zul_malloc), one COM reference, or a string.
template <int ID, class T>
class cserialtype_t : public iserialtype_t {
public:
    using value_type = T;
    static constexpr int kTypeId = ID;

    cserialtype_t();
    cserialtype_t(const cserialtype_t&) = delete;
    cserialtype_t& operator=(const cserialtype_t&) = delete;

    using iserialtype_t::cast;
    bool cast(cserialtype_t** out) override;
    ~cserialtype_t() override;
    long size() override;
    long pack(irawstream_t* stream) override;
    long unpack(irawstream_t* stream) override;
    int type_id() override { return ID; }
    iserialtype_t* duplicate() override { return clone(); }

    // The pointer must not be null.
    virtual long set_value(const T* value);
    virtual T* value_ptr() { return &m_value; }
    // C strings and COM objects are handed over: the object then holds null.
    virtual bool get_value(T* out);
    virtual cserialtype_t* clone();

private:
    T m_value;
};

class ifixedTypeArray_t : public iserialtype_t {
public:
    using iserialtype_t::cast;
    bool cast(ifixedTypeArray_t** out) override;
    int type_id() override { return TID_ARRAY; }
    virtual int element_type_id() = 0;
    virtual unsigned count() = 0;
    virtual void clear() = 0;
};

// A growable array of one element type; elements are owned (C strings as zul_malloc
// blocks, COM elements with one reference each).
template <class T>
class cfixedTypeArray_t : public ifixedTypeArray_t {
public:
    using element_type = T;
    using storage_type = zul_vector<T>;

    cfixedTypeArray_t() = default;
    cfixedTypeArray_t(const cfixedTypeArray_t&) = delete;
    cfixedTypeArray_t& operator=(const cfixedTypeArray_t&) = delete;

    using ifixedTypeArray_t::cast;
    bool cast(typename array_cast_slot<T>::type** out) override;
    ~cfixedTypeArray_t() override;
    long size() override;
    long pack(irawstream_t* stream) override;
    long unpack(irawstream_t* stream) override;
    iserialtype_t* duplicate() override;
    int element_type_id() override { return serial_traits<T>::id; }
    unsigned count() override;
    void clear() override;
    // C-string and COM arrays hand out the stored pointer; the array keeps ownership.
    virtual bool get_at(unsigned index, T* out);
    virtual bool append(const T* value);
    // An index at or beyond the count appends.
    virtual bool insert_at(unsigned index, const T* value);
    virtual bool remove_at(unsigned index);

private:
    bool make_copy(const T& in, T& out);
    static void destroy_element(T& e);
    static void destroy_storage(storage_type* s);
    storage_type* m_items = nullptr;
};

// A serial block of raw bytes (type id 17) held in a memory stream.
class crawmem_t : public iserialtype_t, public virtual IMem2Stream {
public:
    using iserialtype_t::cast;
    bool cast(crawmem_t** out) override;
    int type_id() override { return TID_RAWMEM; }
};

// Factories of the serial classes (objects hold zero, null or an empty string).
template <>
bool t_Create<iserialtype_t>(iserialtype_t** out);
template <>
bool t_Create<crawmem_t>(crawmem_t** out);

#define STM_DECLARE_SERIAL(T) \
    template <> \
    bool t_Create<serial_of_t<T>>(serial_of_t<T> * *out); \
    template <> \
    bool t_Create<cfixedTypeArray_t<T>>(cfixedTypeArray_t<T> * *out); \
    extern template class cserialtype_t<serial_traits<T>::id, T>; \
    extern template class cfixedTypeArray_t<T>;
STM_ELEMENT_TYPES(STM_DECLARE_SERIAL)
#undef STM_DECLARE_SERIAL

// An empty array for an element type id (1-11, 13, 15 as the wide-string array); null
// for any other id or when memory runs out.
ifixedTypeArray_t* FixedTypeArray_Impl_Create(int elementTypeId);

// Serial type registry: factories of types that other libraries add.
using SerialTypeFactory = bool (*)(iserialtype_t** out);
bool SerialType_Impl_Register(int typeId, SerialTypeFactory factory);
bool SerialType_Impl_UnRegister(int typeId);
SerialTypeFactory SerialType_Impl_Find(int typeId);

} // namespace STM
