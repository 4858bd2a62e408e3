// Free packers over raw streams: scalars, strings, raw memory, C strings, COM objects
// and serial objects by pointer.
#include <cstring>
#include <vector>

#include "baseutil/zul_trace.h"
#include "sqlcore/stm/stm_pack.h"
#include "sqlcore/text_conv.h"
#include "stm_memstream.h"
#include "stm_strings.h"

namespace STM {

using CStrA = zul_text::CZulStringT<char>;
using CStrW = zul_text::CZulStringT<wchar_t>;

// ---- strings ------------------------------------------------------------------------

namespace {

constexpr size_t kLongNarrow = 8192;

// UTF-16 units of the text before its first zero unit.
std::vector<unsigned short> Utf16Units(const CStrW& value) {
    std::vector<unsigned short> units;
    const unsigned short* u = char32_2_char16(value.c_str(), static_cast<unsigned>(value.GetLength()));
    if (u)
        for (; *u; ++u) units.push_back(*u);
    return units;
}

long WriteStringHeader(irawstream_t* stream, int32_t encoding, size_t n) {
    long hr = write_i32(stream, TID_STRING);
    if (SUCCEEDED(hr)) hr = write_i32(stream, encoding);
    if (SUCCEEDED(hr)) hr = write_i32(stream, static_cast<int32_t>(n));
    return hr;
}

// Reads the header; the length must fit in what the stream still holds.
long ReadStringHeader(irawstream_t* stream, int32_t* encoding, int32_t* n) {
    int32_t id = 0;
    if (FAILED(read_i32(stream, &id)) || id != TID_STRING) return E_FAIL;
    if (FAILED(read_i32(stream, encoding)) || (*encoding != TID_ENC_ANSI && *encoding != TID_ENC_UTF16)) return E_FAIL;
    if (FAILED(read_i32(stream, n)) || *n < 0) return E_FAIL;
    const uint64_t bytes = static_cast<uint64_t>(*n) * (*encoding == TID_ENC_UTF16 ? 2 : 1);
    return remaining(stream) < bytes ? E_FAIL : S_OK;
}

// The body as ANSI bytes (up to the first zero) or as wide text.
long ReadAnsiBody(irawstream_t* stream, int32_t n, std::string& out) {
    out.assign(static_cast<size_t>(n), '\0');
    const long hr = bounded_read(stream, out.data(), static_cast<unsigned>(n));
    if (FAILED(hr)) return E_FAIL;
    out.resize(std::strlen(out.c_str()));
    return S_OK;
}

long ReadUtf16Body(irawstream_t* stream, int32_t n, CStrW& out) {
    std::vector<uint8_t> bytes(static_cast<size_t>(n) * 2);
    if (FAILED(bounded_read(stream, bytes.data(), static_cast<unsigned>(bytes.size())))) return E_FAIL;
    std::vector<unsigned short> units(static_cast<size_t>(n) + 1, 0);
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
        units[i] = static_cast<unsigned short>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    CopyChar16ArrayToCZulString(units.data(), out, n);
    return S_OK;
}

} // namespace

long string_pack(const CStrA& value, irawstream_t* stream) {
    if (!stream) {
        zul_AssertFailed(kStmSource, __LINE__);
        return E_FAIL;
    }
    const char* text = value.c_str();
    const size_t n = std::strlen(text);
    if (n > kLongNarrow) zul_AssertFailed(kStmSource, __LINE__);
    if (n > INT32_MAX - 12) return E_FAIL;
    long hr = WriteStringHeader(stream, TID_ENC_ANSI, n);
    if (FAILED(hr) || n == 0) return hr;
    return stream->write(text, static_cast<unsigned>(n));
}

// The whole text is written, however long: a reader takes exactly the units announced.
long string_pack(const CStrW& value, irawstream_t* stream) {
    if (!stream) {
        zul_AssertFailed(kStmSource, __LINE__);
        return E_FAIL;
    }
    const std::vector<unsigned short> units = Utf16Units(value);
    const size_t n = units.size();
    if (n > (INT32_MAX - 12) / 2) return E_FAIL;
    std::vector<uint8_t> bytes(2 * n);
    for (size_t i = 0; i < n; ++i) {
        bytes[2 * i] = static_cast<uint8_t>(units[i]);
        bytes[2 * i + 1] = static_cast<uint8_t>(units[i] >> 8);
    }
    long hr = WriteStringHeader(stream, TID_ENC_UTF16, n);
    if (FAILED(hr) || n == 0) return hr;
    return stream->write(bytes.data(), static_cast<unsigned>(bytes.size()));
}

long string_unpack(CStrA& value, irawstream_t* stream) {
    if (!stream) return E_FAIL;
    int32_t enc = 0, n = 0;
    if (FAILED(ReadStringHeader(stream, &enc, &n))) return E_FAIL;
    CStrA text;
    if (n > 0 && enc == TID_ENC_ANSI) {
        std::string bytes;
        if (FAILED(ReadAnsiBody(stream, n, bytes))) return E_FAIL;
        text = CStrA(bytes);
    } else if (n > 0) {
        CStrW wide;
        if (FAILED(ReadUtf16Body(stream, n, wide))) return E_FAIL;
        text = zul_text::ToNarrow(wide);
    }
    value = text;
    return S_OK;
}

long string_unpack(CStrW& value, irawstream_t* stream) {
    if (!stream) return E_FAIL;
    int32_t enc = 0, n = 0;
    if (FAILED(ReadStringHeader(stream, &enc, &n))) return E_FAIL;
    CStrW text;
    if (n > 0 && enc == TID_ENC_ANSI) {
        std::string bytes;
        if (FAILED(ReadAnsiBody(stream, n, bytes))) return E_FAIL;
        text = zul_text::ToWide(bytes.c_str());
    } else if (n > 0) {
        if (FAILED(ReadUtf16Body(stream, n, text))) return E_FAIL;
    }
    value = text;
    return S_OK;
}

// Counted as the pack counts: bytes or UTF-16 units before the first zero.
long string_size(const CStrA& value, unsigned* size) {
    const size_t n = std::strlen(value.c_str());
    if (n > INT32_MAX - 12) return E_FAIL;
    if (size) *size = static_cast<unsigned>(n + 12);
    return S_OK;
}

long string_size(const CStrW& value, unsigned* size) {
    const size_t n = Utf16Units(value).size();
    if (n > (INT32_MAX - 12) / 2) return E_FAIL;
    if (size) *size = static_cast<unsigned>(2 * n + 12);
    return S_OK;
}

// ---- scalars and strings through their serial objects --------------------------------

#define STM_DEFINE_VALUE_PACK(T) \
    template <> \
    long pack_f<T>(T & value, irawstream_t * stream) { \
        serial_of_t<T> tmp; \
        tmp.set_value(&value); \
        return tmp.pack(stream); \
    } \
    template <> \
    long unpack_f<T>(T * value, irawstream_t * stream) { \
        serial_of_t<T> tmp; \
        const long hr = tmp.unpack(stream); \
        if (FAILED(hr)) return hr; \
        if (value) tmp.get_value(value); \
        return S_OK; \
    } \
    template <> \
    long size_f<T>(T & value, unsigned* size) { \
        serial_of_t<T> tmp; \
        tmp.set_value(&value); \
        const long s = tmp.size(); \
        if (s <= 0) return E_FAIL; \
        if (size) *size = static_cast<unsigned>(s); \
        return S_OK; \
    }
STM_VALUE_TYPES(STM_DEFINE_VALUE_PACK)
#undef STM_DEFINE_VALUE_PACK

// ---- C strings ----------------------------------------------------------------------

template <>
long pack_f<char*>(char*& value, irawstream_t* stream) {
    serial_of_t<char*> tmp;
    const long hr = tmp.set_value(&value);
    if (FAILED(hr)) return hr;
    return tmp.pack(stream);
}

template <>
long unpack_f<char*>(char** value, irawstream_t* stream) {
    serial_of_t<char*> tmp;
    const long hr = tmp.unpack(stream);
    if (FAILED(hr)) return hr;
    char* s = nullptr;
    tmp.get_value(&s);
    if (value) *value = s;
    else zul_free(s);
    return S_OK;
}

template <>
long size_f<char*>(char*& value, unsigned* size) {
    const size_t n = value ? std::strlen(value) : 0;
    if (n >= 0x7FFFFFF8u) return E_FAIL;
    if (size) *size = static_cast<unsigned>(8 + n);
    return S_OK;
}

// ---- COM objects --------------------------------------------------------------------

template <>
long pack_f<IUnknown*>(IUnknown*& value, irawstream_t* stream) {
    serial_of_t<IUnknown*> tmp;
    const long hr = tmp.set_value(&value);
    if (FAILED(hr)) return hr;
    return tmp.pack(stream);
}

template <>
long unpack_f<IUnknown*>(IUnknown** value, irawstream_t* stream) {
    serial_of_t<IUnknown*> tmp;
    const long hr = tmp.unpack(stream);
    if (FAILED(hr)) return hr;
    IUnknown* obj = nullptr;
    tmp.get_value(&obj);
    if (value) *value = obj;
    else if (obj) obj->Release();
    return S_OK;
}

template <>
long size_f<IUnknown*>(IUnknown*& value, unsigned* size) {
    serial_of_t<IUnknown*> tmp;
    const long hr = tmp.set_value(&value);
    if (FAILED(hr)) return hr;
    const long s = tmp.size();
    if (s < 1) return E_FAIL;
    if (size) *size = static_cast<unsigned>(s);
    return S_OK;
}

// ---- serial objects by pointer ------------------------------------------------------

template <>
long pack_f<iserialtype_t*>(iserialtype_t*& value, irawstream_t* stream) {
    return value ? value->pack(stream) : E_FAIL;
}

template <>
long size_f<iserialtype_t*>(iserialtype_t*& value, unsigned* size) {
    if (!value) return E_INVALIDARG;
    const long s = value->size();
    if (s < 1) return E_FAIL;
    if (size) *size = static_cast<unsigned>(s);
    return S_OK;
}

#define STM_DEFINE_ARRAY_PACK(T) \
    template <> \
    long pack_f<cfixedTypeArray_t<T>*>(cfixedTypeArray_t<T> * &value, irawstream_t * stream) { \
        return value ? value->pack(stream) : E_FAIL; \
    } \
    template <> \
    long size_f<cfixedTypeArray_t<T>*>(cfixedTypeArray_t<T> * &value, unsigned* size) { \
        if (size) *size = 0; \
        const long s = value ? value->size() : 0; \
        if (s <= 0) return E_FAIL; \
        if (size) *size = static_cast<unsigned>(s); \
        return S_OK; \
    } \
    template <> \
    long unpack_f<cfixedTypeArray_t<T>*>(cfixedTypeArray_t<T> * *value, irawstream_t * stream) { \
        if (value && *value) return (*value)->unpack(stream); \
        cfixedTypeArray_t<T>* arr = nullptr; \
        if (!t_Create<cfixedTypeArray_t<T>>(&arr) || !arr) return E_FAIL; \
        if (FAILED(arr->unpack(stream))) { \
            delete arr; \
            return E_FAIL; \
        } \
        if (value) *value = arr; \
        else delete arr; \
        return S_OK; \
    }
STM_ELEMENT_TYPES(STM_DEFINE_ARRAY_PACK)
#undef STM_DEFINE_ARRAY_PACK

// ---- raw memory ---------------------------------------------------------------------

template <>
long pack_f<crawmem_t*>(crawmem_t*& value, irawstream_t* stream) {
    return value ? value->pack(stream) : E_FAIL;
}

template <>
long size_f<crawmem_t*>(crawmem_t*& value, unsigned* size) {
    if (!value) return E_FAIL;
    if (size) *size = static_cast<unsigned>(value->size());
    return S_OK;
}

template <>
long unpack_f<crawmem_t*>(crawmem_t** value, irawstream_t* stream) {
    if (value && *value) return (*value)->unpack(stream);
    crawmem_t* mem = nullptr;
    if (!t_Create<crawmem_t>(&mem) || !mem) return E_FAIL;
    if (FAILED(mem->unpack(stream))) {
        delete mem;
        return E_FAIL;
    }
    if (value) *value = mem;
    else delete mem;
    return S_OK;
}

template <>
long pack_a<void>(const void* data, unsigned length, irawstream_t* stream) {
    crawmem_impl_t tmp;
    if (data && length && !tmp.attach(const_cast<void*>(data), length, MEM_READ)) return E_FAIL;
    return tmp.pack(stream);
}

template <>
long unpack_a<void>(void* data, unsigned capacity, irawstream_t* stream, unsigned* length) {
    if (capacity && !data) return E_FAIL;
    crawmem_impl_t tmp;
    if (FAILED(tmp.unpack(stream))) return E_FAIL;
    unsigned n = 0;
    const void* bytes = tmp.get_buffer(&n);
    if (length) *length = n;
    const unsigned copy = n < capacity ? n : capacity;
    if (copy) std::memcpy(data, bytes, copy);
    return S_OK;
}

template <>
long size_a<void>(const void* data, unsigned length, unsigned* size) {
    if (size) *size = 0;
    if (!data || !length) {
        if (size) *size = 8;
        return S_OK;
    }
    if (length > INT32_MAX - 8) return E_FAIL;
    if (size) *size = length + 8;
    return S_OK;
}

} // namespace STM
