// The polymorphic unpack: the type id at the stream position picks the class of the
// object that reads itself, built-in or from the registry.
#include "sqlcore/stm/stm_pack.h"
#include "stm_memstream.h"

namespace STM {

namespace {

using CStrW = zul_text::CZulStringT<wchar_t>;

// The int32 at the position plus `skip` bytes; the position is restored.
long PeekI32(irawstream_t* stream, unsigned skip, int32_t* value) {
    const uint64_t start = stream->get_position();
    long hr = S_OK;
    if (skip && !stream->move_position(skip)) hr = E_FAIL;
    if (SUCCEEDED(hr)) hr = read_i32(stream, value);
    stream->set_position(start);
    return hr;
}

template <class S>
iserialtype_t* NewSerial() {
    return new S();
}

iserialtype_t* CreateById(int id) {
    switch (id) {
    case TID_CHAR: return NewSerial<serial_of_t<char>>();
    case TID_UCHAR: return NewSerial<serial_of_t<unsigned char>>();
    case TID_SHORT: return NewSerial<serial_of_t<short>>();
    case TID_USHORT: return NewSerial<serial_of_t<unsigned short>>();
    case TID_INT: return NewSerial<serial_of_t<int>>();
    case TID_UINT: return NewSerial<serial_of_t<unsigned int>>();
    case TID_INT64: return NewSerial<serial_of_t<int64_t>>();
    case TID_UINT64: return NewSerial<serial_of_t<uint64_t>>();
    case TID_FLOAT: return NewSerial<serial_of_t<float>>();
    case TID_DOUBLE: return NewSerial<serial_of_t<double>>();
    case TID_CSTR: return NewSerial<serial_of_t<char*>>();
    case TID_UNKNOWN: return NewSerial<serial_of_t<IUnknown*>>();
    case TID_STRING: return NewSerial<serial_of_t<CStrW>>(); // reads narrow strings too
    case TID_RAWMEM: {
        crawmem_t* m = nullptr;
        return t_Create<crawmem_t>(&m) ? m : nullptr;
    }
    default: return nullptr;
    }
}

} // namespace

template <>
long unpack_f<iserialtype_t*>(iserialtype_t** object, irawstream_t* stream) {
    if (object && *object) return (*object)->unpack(stream);
    if (!stream) return E_FAIL;
    int32_t id = 0;
    if (FAILED(PeekI32(stream, 0, &id)) || id == 0) return E_FAIL;
    iserialtype_t* obj = nullptr;
    if ((id >= TID_CHAR && id <= TID_CSTR) || id == TID_UNKNOWN || id == TID_STRING || id == TID_RAWMEM) {
        obj = CreateById(id);
        if (!obj) return E_FAIL;
    } else if (id == TID_ARRAY) {
        int32_t elemId = 0;
        if (FAILED(PeekI32(stream, 4, &elemId)) || elemId == 0) return E_FAIL;
        obj = FixedTypeArray_Impl_Create(elemId);
        if (!obj) return E_OUTOFMEMORY;
    } else {
        SerialTypeFactory factory = SerialType_Impl_Find(id);
        if (!factory) return E_FAIL;
        factory(&obj);
        if (!obj) return E_FAIL;
    }
    if (FAILED(obj->unpack(stream))) {
        delete obj;
        return E_FAIL;
    }
    if (object) *object = obj;
    else delete obj;
    return S_OK;
}

} // namespace STM
