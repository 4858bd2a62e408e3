// Serial type objects: single values, fixed-type arrays, raw memory blocks and their
// factories.
#include <cstring>
#include <new>
#include <type_traits>

#include "baseutil/zul_trace.h"
#include "sqlcore/stm/stm_pack.h"
#include "stm_memstream.h"
#include "stm_strings.h"

namespace STM {

using CStrA = zul_text::CZulStringT<char>;
using CStrW = zul_text::CZulStringT<wchar_t>;

template <class T>
inline constexpr bool is_number_v = std::is_arithmetic_v<T>;
template <class T>
inline constexpr bool is_string_v = std::is_same_v<T, CStrA> || std::is_same_v<T, CStrW>;

// ---- root ---------------------------------------------------------------------------

#define STM_ROOT_CAST(...) \
    bool iserialtype_t::cast(__VA_ARGS__** /*out*/) { return false; }
STM_ROOT_CAST(cast_slot0_t)
STM_ROOT_CAST(cast_slot1_t)
STM_ROOT_CAST(cfixedTypeArray_t<CStrW>)
STM_ROOT_CAST(cfixedTypeArray_t<IUnknown*>)
STM_ROOT_CAST(cast_slot4_t)
STM_ROOT_CAST(cfixedTypeArray_t<char*>)
STM_ROOT_CAST(cfixedTypeArray_t<double>)
STM_ROOT_CAST(cfixedTypeArray_t<float>)
STM_ROOT_CAST(cfixedTypeArray_t<uint64_t>)
STM_ROOT_CAST(cfixedTypeArray_t<unsigned int>)
STM_ROOT_CAST(cfixedTypeArray_t<unsigned short>)
STM_ROOT_CAST(cfixedTypeArray_t<unsigned char>)
STM_ROOT_CAST(cfixedTypeArray_t<int64_t>)
STM_ROOT_CAST(cfixedTypeArray_t<int>)
STM_ROOT_CAST(cfixedTypeArray_t<short>)
STM_ROOT_CAST(cfixedTypeArray_t<char>)
STM_ROOT_CAST(ifixedTypeArray_t)
STM_ROOT_CAST(crawmem_t)
STM_ROOT_CAST(cstakerecord_t)
STM_ROOT_CAST(cserialtype_t<TID_STRING, CStrA>)
STM_ROOT_CAST(cserialtype_t<TID_STRING, CStrW>)
STM_ROOT_CAST(cserialtype_t<TID_UNKNOWN, IUnknown*>)
STM_ROOT_CAST(cast_slot22_t)
STM_ROOT_CAST(cserialtype_t<TID_CSTR, char*>)
STM_ROOT_CAST(cserialtype_t<TID_DOUBLE, double>)
STM_ROOT_CAST(cserialtype_t<TID_FLOAT, float>)
STM_ROOT_CAST(cserialtype_t<TID_UINT64, uint64_t>)
STM_ROOT_CAST(cserialtype_t<TID_UINT, unsigned int>)
STM_ROOT_CAST(cserialtype_t<TID_USHORT, unsigned short>)
STM_ROOT_CAST(cserialtype_t<TID_UCHAR, unsigned char>)
STM_ROOT_CAST(cserialtype_t<TID_INT64, int64_t>)
STM_ROOT_CAST(cserialtype_t<TID_INT, int>)
STM_ROOT_CAST(cserialtype_t<TID_SHORT, short>)
STM_ROOT_CAST(cserialtype_t<TID_CHAR, char>)
#undef STM_ROOT_CAST

bool iserialtype_t::cast(iserialtype_t** out) {
    if (out) *out = this;
    return true;
}

long iserialtype_t::query(iserialtype_t** out) {
    if (out) *out = this;
    return S_OK;
}

iserialtype_t* iserialtype_t::duplicate() { return nullptr; }

bool ifixedTypeArray_t::cast(ifixedTypeArray_t** out) {
    if (out) *out = this;
    return true;
}

bool crawmem_t::cast(crawmem_t** out) {
    if (out) *out = this;
    return true;
}

// ---- helpers for C strings and COM objects ------------------------------------------

namespace {

constexpr size_t kMaxCStr = 0x7FFFFFF7;

// A zul_malloc copy; null for a null or empty source. False when memory runs out.
bool CopyCStr(const char* src, char** out) {
    *out = nullptr;
    if (!src || !*src) return true;
    const size_t n = std::strlen(src);
    if (n >= kMaxCStr) return false;
    auto* p = static_cast<char*>(zul_malloc(n + 1));
    if (!p) return false;
    std::memcpy(p, src, n + 1);
    *out = p;
    return true;
}

IPersistStream* PersistOf(IUnknown* obj, HRESULT* hr) {
    IPersistStream* ps = nullptr;
    *hr = obj ? obj->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&ps)) : E_INVALIDARG;
    if (FAILED(*hr)) return nullptr;
    if (!ps) *hr = E_NOINTERFACE;
    return ps;
}

} // namespace

// ---- cserialtype_t ------------------------------------------------------------------

template <int ID, class T>
cserialtype_t<ID, T>::cserialtype_t() : m_value() {}

template <int ID, class T>
cserialtype_t<ID, T>::~cserialtype_t() {
    if constexpr (std::is_same_v<T, char*>) {
        zul_free(m_value);
    } else if constexpr (std::is_same_v<T, IUnknown*>) {
        if (m_value) m_value->Release();
    }
}

template <int ID, class T>
bool cserialtype_t<ID, T>::cast(cserialtype_t** out) {
    if (out) *out = this;
    return true;
}

template <int ID, class T>
long cserialtype_t<ID, T>::size() {
    if constexpr (is_number_v<T>) {
        return 4 + static_cast<long>(sizeof(T));
    } else if constexpr (std::is_same_v<T, char*>) {
        return 8 + static_cast<long>(m_value ? std::strlen(m_value) : 0);
    } else if constexpr (std::is_same_v<T, IUnknown*>) {
        if (!m_value) return 0;
        HRESULT hr = S_OK;
        IPersistStream* ps = PersistOf(m_value, &hr);
        if (!ps) return 0;
        uint64_t max = 0;
        hr = ps->GetSizeMax(&max);
        ps->Release();
        if (FAILED(hr) || max > UINT32_MAX - 20) return 0;
        return static_cast<long>(20 + max);
    } else {
        unsigned n = 0;
        return SUCCEEDED(string_size(m_value, &n)) ? static_cast<long>(n) : 0;
    }
}

template <int ID, class T>
long cserialtype_t<ID, T>::pack(irawstream_t* stream) {
    if constexpr (is_number_v<T>) {
        if (!stream) return E_INVALIDARG;
        long hr = write_i32(stream, ID);
        if (FAILED(hr)) return hr;
        hr = write_le(stream, m_value);
        return FAILED(hr) ? hr : S_OK;
    } else if constexpr (std::is_same_v<T, char*>) {
        if (!stream) return E_INVALIDARG;
        const size_t n = m_value ? std::strlen(m_value) : 0;
        long hr = write_i32(stream, TID_CSTR);
        if (FAILED(hr)) return hr;
        hr = write_i32(stream, static_cast<int32_t>(n));
        if (FAILED(hr)) return hr;
        if (n > 0) hr = stream->write(m_value, static_cast<unsigned>(n));
        return FAILED(hr) ? hr : S_OK;
    } else if constexpr (std::is_same_v<T, IUnknown*>) {
        if (!stream) return E_INVALIDARG;
        if (!m_value) return E_FAIL;
        HRESULT hr = S_OK;
        IPersistStream* ps = PersistOf(m_value, &hr);
        if (!ps) return hr;
        IStream* com = stream->get_stream();
        if (!com) {
            zul_AssertFailed(kStmSource, __LINE__);
            ps->Release();
            return E_FAIL;
        }
        com->AddRef();
        hr = write_i32(stream, TID_UNKNOWN);
        if (SUCCEEDED(hr)) {
            CLSID clsid = GUID_NULL;
            ps->GetClassID(&clsid); // a failing object is written with the null class id
            hr = WriteClassStm(com, clsid);
            if (SUCCEEDED(hr)) hr = ps->Save(com, 1);
        }
        com->Release();
        ps->Release();
        return FAILED(hr) ? hr : S_OK;
    } else {
        return string_pack(m_value, stream);
    }
}

template <int ID, class T>
long cserialtype_t<ID, T>::unpack(irawstream_t* stream) {
    if constexpr (is_number_v<T>) {
        if (!stream) return E_INVALIDARG;
        int32_t id = 0;
        long hr = read_i32(stream, &id);
        if (FAILED(hr)) return hr;
        if (id != ID) return E_FAIL;
        hr = read_le(stream, &m_value);
        return FAILED(hr) ? hr : S_OK;
    } else if constexpr (std::is_same_v<T, char*>) {
        if (!stream) return E_INVALIDARG;
        int32_t id = 0;
        long hr = read_i32(stream, &id);
        if (FAILED(hr)) return hr;
        if (id != TID_CSTR) return E_FAIL;
        int32_t n = 0;
        hr = read_i32(stream, &n);
        if (FAILED(hr)) return hr;
        if (n == 0) {
            zul_free(m_value);
            m_value = nullptr;
            return S_OK;
        }
        // Lengths that the data cannot hold fail before any allocation.
        if (n < 0 || remaining(stream) < static_cast<uint64_t>(n)) return E_FAIL;
        auto* p = static_cast<char*>(zul_malloc(static_cast<size_t>(n) + 1));
        if (!p) return E_OUTOFMEMORY;
        std::memset(p, 0, static_cast<size_t>(n) + 1);
        hr = bounded_read(stream, p, static_cast<unsigned>(n));
        if (FAILED(hr)) {
            zul_free(p);
            return hr;
        }
        zul_free(m_value);
        m_value = p;
        return S_OK;
    } else if constexpr (std::is_same_v<T, IUnknown*>) {
        if (!stream) return E_INVALIDARG;
        IStream* com = stream->get_stream();
        if (!com) {
            zul_AssertFailed(kStmSource, __LINE__);
            return E_FAIL;
        }
        int32_t id = 0;
        if (FAILED(read_i32(stream, &id)) || id != TID_UNKNOWN) return E_FAIL;
        com->AddRef();
        HRESULT hr = S_OK;
        CLSID stored = GUID_NULL;
        if (m_value) {
            IPersistStream* ps = PersistOf(m_value, &hr);
            if (ps) {
                CLSID own = GUID_NULL;
                hr = ps->GetClassID(&own);
                if (SUCCEEDED(hr)) hr = ReadClassStm(com, &stored);
                if (SUCCEEDED(hr) && own != stored) hr = E_FAIL;
                if (SUCCEEDED(hr)) hr = ps->Load(com);
                ps->Release();
            }
        } else {
            hr = ReadClassStm(com, &stored);
            IUnknown* obj = nullptr;
            if (SUCCEEDED(hr))
                hr = CoCreateInstance(stored, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                      reinterpret_cast<void**>(&obj));
            if (SUCCEEDED(hr) && !obj) hr = E_FAIL;
            if (SUCCEEDED(hr)) {
                IPersistStream* ps = PersistOf(obj, &hr);
                if (ps) {
                    hr = ps->Load(com);
                    ps->Release();
                }
                if (SUCCEEDED(hr)) m_value = obj;
                else obj->Release();
            } else if (obj) {
                obj->Release();
            }
        }
        com->Release();
        return FAILED(hr) ? hr : S_OK;
    } else {
        return string_unpack(m_value, stream);
    }
}

template <int ID, class T>
long cserialtype_t<ID, T>::set_value(const T* value) {
    if (!value) return E_INVALIDARG;
    if constexpr (std::is_same_v<T, char*>) {
        char* copy = nullptr;
        if (!CopyCStr(*value, &copy)) return E_OUTOFMEMORY;
        zul_free(m_value);
        m_value = copy;
    } else if constexpr (std::is_same_v<T, IUnknown*>) {
        IUnknown* obj = *value;
        if (!obj) return E_INVALIDARG;
        HRESULT hr = S_OK;
        IPersistStream* ps = PersistOf(obj, &hr);
        if (!ps) return hr;
        ps->Release();
        if (obj != m_value) {
            obj->AddRef();
            if (m_value) m_value->Release();
            m_value = obj;
        }
    } else {
        m_value = *value;
    }
    return S_OK;
}

template <int ID, class T>
bool cserialtype_t<ID, T>::get_value(T* out) {
    if (!out) return true;
    if constexpr (std::is_pointer_v<T>) {
        *out = m_value;
        m_value = nullptr;
    } else {
        *out = m_value;
    }
    return true;
}

template <int ID, class T>
cserialtype_t<ID, T>* cserialtype_t<ID, T>::clone() {
    auto* c = new cserialtype_t();
    if (!c) return nullptr;
    if constexpr (std::is_same_v<T, char*>) {
        if (!CopyCStr(m_value, &c->m_value)) {
            delete c;
            return nullptr;
        }
    } else if constexpr (std::is_same_v<T, IUnknown*>) {
        c->m_value = m_value;
        if (m_value) m_value->AddRef();
    } else {
        c->m_value = m_value;
    }
    return c;
}

// ---- cfixedTypeArray_t --------------------------------------------------------------

template <class T>
bool cfixedTypeArray_t<T>::cast(typename array_cast_slot<T>::type** out) {
    if constexpr (std::is_same_v<T, CStrA>) {
        return iserialtype_t::cast(out);
    } else {
        if (out) *out = this;
        return true;
    }
}

template <class T>
cfixedTypeArray_t<T>::~cfixedTypeArray_t() {
    destroy_storage(m_items);
}

template <class T>
void cfixedTypeArray_t<T>::destroy_element(T& e) {
    if constexpr (std::is_same_v<T, char*>) {
        zul_free(e);
        e = nullptr;
    } else if constexpr (std::is_same_v<T, IUnknown*>) {
        if (e) e->Release();
        e = nullptr;
    }
}

template <class T>
void cfixedTypeArray_t<T>::destroy_storage(storage_type* s) {
    if (!s) return;
    for (T& e : *s) destroy_element(e);
    s->~storage_type();
    zul_free(s);
}

template <class T>
bool cfixedTypeArray_t<T>::make_copy(const T& in, T& out) {
    if constexpr (std::is_same_v<T, char*>) {
        const char* src = in ? in : "";
        const size_t n = std::strlen(src);
        auto* p = static_cast<char*>(zul_malloc(n + 1));
        if (!p) return false;
        std::memcpy(p, src, n + 1);
        out = p;
        return true;
    } else if constexpr (std::is_same_v<T, IUnknown*>) {
        if (!in) return false;
        in->AddRef();
        out = in;
        return true;
    } else {
        out = in;
        return true;
    }
}

namespace {

template <class S>
S* NewStorage() {
    void* p = zul_alloc(sizeof(S));
    return p ? new (p) S() : nullptr;
}

} // namespace

template <class T>
unsigned cfixedTypeArray_t<T>::count() {
    return m_items ? static_cast<unsigned>(m_items->size()) : 0;
}

template <class T>
void cfixedTypeArray_t<T>::clear() {
    destroy_storage(m_items);
    m_items = nullptr;
}

template <class T>
bool cfixedTypeArray_t<T>::get_at(unsigned index, T* out) {
    if (index >= count()) return false;
    if (out) *out = (*m_items)[index];
    return true;
}

template <class T>
bool cfixedTypeArray_t<T>::insert_at(unsigned index, const T* value) {
    if (!value) return false;
    if (!m_items && !(m_items = NewStorage<storage_type>())) return false;
    T copy{};
    if (!make_copy(*value, copy)) return false;
    try {
        if (index >= m_items->size()) m_items->push_back(std::move(copy));
        else m_items->insert(m_items->begin() + index, std::move(copy));
    } catch (const std::exception&) {
        destroy_element(copy);
        return false;
    }
    return true;
}

template <class T>
bool cfixedTypeArray_t<T>::append(const T* value) {
    return insert_at(UINT32_MAX, value);
}

template <class T>
bool cfixedTypeArray_t<T>::remove_at(unsigned index) {
    if (index >= count()) return false;
    destroy_element((*m_items)[index]);
    m_items->erase(m_items->begin() + index);
    return true;
}

template <class T>
long cfixedTypeArray_t<T>::size() {
    uint64_t total = 12;
    const unsigned n = count();
    for (unsigned i = 0; i < n; ++i) {
        serial_of_t<T> tmp;
        T e{};
        if (!get_at(i, &e) || FAILED(tmp.set_value(&e))) return 0;
        const long s = tmp.size();
        if (s <= 0) return 0;
        total += static_cast<uint64_t>(s);
        if (total > INT32_MAX) return 0;
    }
    return static_cast<long>(total);
}

template <class T>
long cfixedTypeArray_t<T>::pack(irawstream_t* stream) {
    if (!stream) return E_FAIL;
    const unsigned n = count();
    long hr = write_i32(stream, TID_ARRAY);
    if (SUCCEEDED(hr)) hr = write_i32(stream, serial_traits<T>::id);
    if (SUCCEEDED(hr)) hr = write_i32(stream, static_cast<int32_t>(n));
    if (FAILED(hr)) return hr;
    for (unsigned i = 0; i < n; ++i) {
        serial_of_t<T> tmp;
        T e{};
        get_at(i, &e);
        hr = tmp.set_value(&e);
        if (SUCCEEDED(hr)) hr = tmp.pack(stream);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

template <class T>
long cfixedTypeArray_t<T>::unpack(irawstream_t* stream) {
    if (!stream) return E_FAIL;
    int32_t id = 0, elemId = 0, n = 0;
    if (FAILED(read_i32(stream, &id)) || id != TID_ARRAY) return E_FAIL;
    if (FAILED(read_i32(stream, &elemId)) || elemId != serial_traits<T>::id) return E_FAIL;
    if (FAILED(read_i32(stream, &n)) || n < 0) return E_FAIL;
    storage_type* fresh = nullptr;
    if (n > 0) {
        fresh = NewStorage<storage_type>();
        if (!fresh) return E_OUTOFMEMORY;
        serial_of_t<T> tmp;
        for (int32_t i = 0; i < n; ++i) {
            T e{};
            if (FAILED(tmp.unpack(stream)) || !tmp.get_value(&e)) {
                destroy_storage(fresh);
                return E_FAIL;
            }
            try {
                fresh->push_back(std::move(e));
            } catch (const std::exception&) {
                destroy_element(e);
                destroy_storage(fresh);
                return E_OUTOFMEMORY;
            }
        }
    }
    clear();
    m_items = fresh;
    return S_OK;
}

template <class T>
iserialtype_t* cfixedTypeArray_t<T>::duplicate() {
    auto* c = new cfixedTypeArray_t();
    if (!c) return nullptr;
    const unsigned n = count();
    for (unsigned i = 0; i < n; ++i) {
        if (c->append(&(*m_items)[i])) continue;
        if constexpr (!std::is_same_v<T, char*>) { // a C string that cannot be copied is left out
            delete c;
            return nullptr;
        }
    }
    return c;
}

// ---- raw memory ---------------------------------------------------------------------

long crawmem_impl_t::size() {
    unsigned n = 0;
    get_buffer(&n);
    return static_cast<long>(n) + 8;
}

long crawmem_impl_t::pack(irawstream_t* stream) {
    if (!stream) return E_FAIL;
    unsigned n = 0;
    const void* data = get_buffer(&n);
    if (n > INT32_MAX || (n && !data)) return E_FAIL;
    long hr = write_i32(stream, TID_RAWMEM);
    if (SUCCEEDED(hr)) hr = write_i32(stream, static_cast<int32_t>(n));
    if (FAILED(hr) || n == 0) return hr;
    return stream->write(data, n);
}

long crawmem_impl_t::unpack(irawstream_t* stream) {
    if (!stream) return E_FAIL;
    int32_t id = 0, n = 0;
    if (FAILED(read_i32(stream, &id)) || id != TID_RAWMEM) return E_FAIL;
    if (FAILED(read_i32(stream, &n)) || n < 0) return E_FAIL;
    // A length the data cannot hold fails before the old memory is given up.
    if (remaining(stream) < static_cast<uint64_t>(n)) return E_FAIL;
    if (!create(MEM_READWRITE)) return E_FAIL;
    if (n == 0) return S_OK;
    IStream* mem = get_stream();
    if (FAILED(mem->SetSize(static_cast<uint64_t>(n)))) return E_FAIL;
    unsigned size = 0;
    void* data = const_cast<void*>(get_buffer(&size));
    if (!data || size != static_cast<unsigned>(n)) return E_FAIL;
    return FAILED(bounded_read(stream, data, static_cast<unsigned>(n))) ? E_FAIL : S_OK;
}

iserialtype_t* crawmem_impl_t::duplicate() {
    auto* c = new crawmem_impl_t();
    if (!c) return nullptr;
    if (!c->copy_from(*this)) {
        delete static_cast<crawmem_t*>(c);
        return nullptr;
    }
    return static_cast<crawmem_t*>(c);
}

// ---- factories ----------------------------------------------------------------------

template <>
bool t_Create<iserialtype_t>(iserialtype_t** out) {
    if (out) *out = nullptr;
    return false;
}

template <>
bool t_Create<crawmem_t>(crawmem_t** out) {
    auto* obj = new crawmem_impl_t();
    if (!obj) return false;
    if (out) *out = obj;
    else delete static_cast<crawmem_t*>(obj);
    return true;
}

#define STM_DEFINE_SERIAL(T) \
    template class cserialtype_t<serial_traits<T>::id, T>; \
    template class cfixedTypeArray_t<T>; \
    template <> \
    bool t_Create<serial_of_t<T>>(serial_of_t<T> * *out) { \
        auto* obj = new serial_of_t<T>(); \
        if (out) *out = obj; \
        else delete obj; \
        return obj != nullptr; \
    } \
    template <> \
    bool t_Create<cfixedTypeArray_t<T>>(cfixedTypeArray_t<T> * *out) { \
        auto* obj = new cfixedTypeArray_t<T>(); \
        if (!obj) return false; \
        if (out) *out = obj; \
        else delete obj; \
        return true; \
    }
STM_ELEMENT_TYPES(STM_DEFINE_SERIAL)
#undef STM_DEFINE_SERIAL

ifixedTypeArray_t* FixedTypeArray_Impl_Create(int elementTypeId) {
    switch (elementTypeId) {
    case TID_CHAR: return new cfixedTypeArray_t<char>();
    case TID_UCHAR: return new cfixedTypeArray_t<unsigned char>();
    case TID_SHORT: return new cfixedTypeArray_t<short>();
    case TID_USHORT: return new cfixedTypeArray_t<unsigned short>();
    case TID_INT: return new cfixedTypeArray_t<int>();
    case TID_UINT: return new cfixedTypeArray_t<unsigned int>();
    case TID_INT64: return new cfixedTypeArray_t<int64_t>();
    case TID_UINT64: return new cfixedTypeArray_t<uint64_t>();
    case TID_FLOAT: return new cfixedTypeArray_t<float>();
    case TID_DOUBLE: return new cfixedTypeArray_t<double>();
    case TID_CSTR: return new cfixedTypeArray_t<char*>();
    case TID_UNKNOWN: return new cfixedTypeArray_t<IUnknown*>();
    case TID_STRING: return new cfixedTypeArray_t<CStrW>();
    default: return nullptr;
    }
}

} // namespace STM
