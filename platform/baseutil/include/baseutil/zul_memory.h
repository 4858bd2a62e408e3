// One heap for every library of the program: a block made in one library may be freed
// in another. Also the containers that keep their storage on that heap.
#pragma once

#include <algorithm>
#include <cstddef>
#include <list>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

// Object storage (zeroed); null when the heap is exhausted.
void* zul_alloc(size_t size);
// Raw storage (not zeroed); null when the heap is exhausted.
void* zul_malloc(size_t size);
// Grows or shrinks a block, contents kept; null (old block untouched) on failure.
void* zul_realloc(void* block, size_t size);
// Frees a block of any of the three; null is allowed.
void zul_free(void* block);

namespace zul_mem {

// A standard allocator over zul_malloc/zul_free.
template <class T>
class zul_dl_allocator {
public:
    using value_type = T;
    zul_dl_allocator() noexcept = default;
    template <class U>
    zul_dl_allocator(const zul_dl_allocator<U>&) noexcept {}

    T* allocate(size_t n) {
        if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        void* p = zul_malloc(n * sizeof(T));
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) noexcept { zul_free(p); }

    template <class U>
    bool operator==(const zul_dl_allocator<U>&) const noexcept {
        return true;
    }
};

} // namespace zul_mem

template <class T>
using zul_vector = std::vector<T, zul_mem::zul_dl_allocator<T>>;
template <class T>
using zul_list = std::list<T, zul_mem::zul_dl_allocator<T>>;
template <class K, class V, class Less = std::less<K>>
using zul_map = std::map<K, V, Less, zul_mem::zul_dl_allocator<std::pair<const K, V>>>;
// Wide text that crosses a library boundary by value: its storage is on the one heap.
using zul_wstring = std::basic_string<wchar_t, std::char_traits<wchar_t>, zul_mem::zul_dl_allocator<wchar_t>>;

// Deleter of an object built in place on the one heap: runs its destructor and frees the
// block, so that a library other than the maker may release it.
template <class T>
struct zul_deleter {
    void operator()(T* object) const noexcept {
        if (!object) return;
        object->~T();
        zul_free(object);
    }
};

namespace zul_templ {

// A growable contiguous array of copies, indices from 0, in the MFC manner. Element
// access does not check the index (callers never pass a bad one); InsertAt, RemoveAt and
// SetAtGrow keep bad indices from touching memory outside the array.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CZulArray {
public:
    using impl_type = zul_vector<TYPE>;
    using iterator = typename impl_type::iterator;
    using const_iterator = typename impl_type::const_iterator;

    CZulArray() = default;
    CZulArray(const CZulArray&) = default;
    CZulArray(CZulArray&&) noexcept = default;
    CZulArray& operator=(const CZulArray& o) {
        if (this != &o) m_v = o.m_v;
        return *this;
    }
    CZulArray& operator=(CZulArray&&) noexcept = default;
    virtual ~CZulArray() = default;

    int GetSize() const { return static_cast<int>(m_v.size()); }
    int GetCount() const { return GetSize(); }
    bool IsEmpty() const { return m_v.empty(); }
    int GetUpperBound() const { return GetSize() - 1; }

    // Count of elements after the change; grow-by only reserves.
    void SetSize(int newSize, int growBy = -1) {
        if (growBy > 0) m_v.reserve(m_v.size() + static_cast<size_t>(growBy));
        m_v.resize(newSize > 0 ? static_cast<size_t>(newSize) : 0);
    }
    void FreeExtra() { m_v.shrink_to_fit(); }
    void RemoveAll() { m_v.clear(); }

    const TYPE& GetAt(int i) const { return m_v[static_cast<size_t>(i)]; }
    TYPE& GetAt(int i) { return m_v[static_cast<size_t>(i)]; }
    void SetAt(int i, ARG_TYPE e) { m_v[static_cast<size_t>(i)] = e; }
    TYPE& ElementAt(int i) { return m_v[static_cast<size_t>(i)]; }
    const TYPE& ElementAt(int i) const { return m_v[static_cast<size_t>(i)]; }
    TYPE& operator[](int i) { return m_v[static_cast<size_t>(i)]; }
    const TYPE& operator[](int i) const { return m_v[static_cast<size_t>(i)]; }
    TYPE& back() { return m_v.back(); }
    const TYPE& back() const { return m_v.back(); }

    TYPE* GetData() { return m_v.empty() ? nullptr : m_v.data(); }
    const TYPE* GetData() const { return m_v.empty() ? nullptr : m_v.data(); }
    impl_type& getImpl() { return m_v; }
    const impl_type& getImpl() const { return m_v; }

    void SetAtGrow(int i, ARG_TYPE e) {
        if (i < 0) return;
        if (static_cast<size_t>(i) >= m_v.size()) {
            TYPE copy(e); // e may live in this array
            m_v.resize(static_cast<size_t>(i) + 1);
            m_v[static_cast<size_t>(i)] = std::move(copy);
        } else {
            m_v[static_cast<size_t>(i)] = e;
        }
    }
    // Index of the new element.
    int Add(ARG_TYPE e) {
        m_v.push_back(e);
        return GetSize() - 1;
    }
    // Count before appending.
    int Append(const CZulArray& o) {
        const int before = GetSize();
        if (&o == this) {
            const impl_type copy(m_v);
            m_v.insert(m_v.end(), copy.begin(), copy.end());
        } else {
            m_v.insert(m_v.end(), o.m_v.begin(), o.m_v.end());
        }
        return before;
    }
    void Copy(const CZulArray& o) {
        if (&o != this) m_v = o.m_v;
    }
    // An index past the end appends.
    void InsertAt(int i, ARG_TYPE e, int count = 1) {
        if (count <= 0) return;
        const TYPE copy(e);
        m_v.insert(m_v.begin() + ClampIndex(i), static_cast<size_t>(count), copy);
    }
    void InsertAt(int i, const CZulArray* o) {
        if (!o) return;
        const impl_type copy(o->m_v);
        m_v.insert(m_v.begin() + ClampIndex(i), copy.begin(), copy.end());
    }
    void InsertAt(int i, const CZulArray& o) { InsertAt(i, &o); }
    // Removes up to `count` elements from `i`.
    void RemoveAt(int i, int count = 1) {
        if (count <= 0 || i < 0 || static_cast<size_t>(i) >= m_v.size()) return;
        const size_t n = std::min(static_cast<size_t>(count), m_v.size() - static_cast<size_t>(i));
        m_v.erase(m_v.begin() + i, m_v.begin() + i + static_cast<std::ptrdiff_t>(n));
    }

    iterator begin() { return m_v.begin(); }
    iterator end() { return m_v.end(); }
    const_iterator begin() const { return m_v.begin(); }
    const_iterator end() const { return m_v.end(); }

private:
    std::ptrdiff_t ClampIndex(int i) const {
        if (i < 0) return 0;
        return static_cast<std::ptrdiff_t>(std::min(static_cast<size_t>(i), m_v.size()));
    }
    impl_type m_v;
};

} // namespace zul_templ
