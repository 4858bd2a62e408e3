// Memory blocks, the COM memory stream, the raw stream over a COM stream and the owner of
// a memory stream.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "baseutil/zul_trace.h"
#include "stm_memstream.h"

namespace STM {

namespace {

constexpr uint32_t kGrowSlack = 5120;
constexpr uint32_t kCopyChunk = 1024;

memblock_t* NewBlock() {
    void* p = zul_alloc(sizeof(memblock_t));
    if (!p) {
        zul_AssertFailed(kStmSource, __LINE__);
        return nullptr;
    }
    return new (p) memblock_t();
}

void FreeBlock(memblock_t* b) {
    if (!b) return;
    if (!(b->flags & MEM_EXTERNAL)) zul_free(b->data);
    b->~memblock_t();
    zul_free(b);
}

// Whether a read or a write (`access` MEM_READ or MEM_WRITE) may go to the block with
// the caller's buffer: S_OK, or the answer the stream gives.
HRESULT CheckAccess(const memblock_t* b, const void* buffer, unsigned access) {
    if (!b) {
        zul_AssertFailed(kStmSource, __LINE__);
        return E_FAIL;
    }
    if (!buffer) return E_INVALIDARG;
    if (!(b->flags & access)) {
        zul_AssertFailed(kStmSource, __LINE__);
        return E_ABORT;
    }
    return S_OK;
}

} // namespace

// ---- cmemstream_t -------------------------------------------------------------------

cmemstream_t::cmemstream_t(unsigned mode) : m_block(NewBlock()) {
    if (m_block) m_block->flags = mode & ~MEM_EXTERNAL;
}

cmemstream_t::cmemstream_t(const memblock_t& source) : m_block(NewBlock()) {
    if (!m_block) return;
    if (source.flags & MEM_EXTERNAL) {
        m_block->data = source.data; // the copy of a caller's buffer shares it
    } else if (source.data || source.capacity) {
        m_block->data = static_cast<uint8_t*>(zul_malloc(source.capacity ? source.capacity : 1));
        if (!m_block->data) {
            zul_AssertFailed(kStmSource, __LINE__,
                             ("no memory for a copy of " + std::to_string(source.capacity) + " bytes").c_str());
            return;
        }
        if (source.data && source.size) std::memcpy(m_block->data, source.data, source.size);
        if (source.capacity > source.size) std::memset(m_block->data + source.size, 0, source.capacity - source.size);
    }
    m_block->flags = source.flags;
    m_block->size = source.size;
    m_block->capacity = source.capacity;
    m_block->position = source.position;
}

cmemstream_t::cmemstream_t(void* data, unsigned size, unsigned mode) : m_block(NewBlock()) {
    if (!m_block || !data || !size) return; // empty: neither readable nor writable
    m_block->flags = mode | MEM_EXTERNAL;
    m_block->data = static_cast<uint8_t*>(data);
    m_block->size = size;
    m_block->capacity = size;
}

cmemstream_t::~cmemstream_t() {
    if (m_refs != 0) zul_AssertFailed(kStmSource, __LINE__);
    FreeBlock(m_block);
}

bool cmemstream_t::grow(uint32_t delta) {
    memblock_t& b = *m_block;
    if (delta == 0) return true;
    const uint32_t newSize = b.size + delta; // wraps: a smaller size shrinks
    if (newSize <= b.capacity) {
        b.size = newSize;
        b.position = std::min(b.position, newSize);
        return true;
    }
    if (b.flags & MEM_EXTERNAL) return false;
    if (newSize > UINT32_MAX - kGrowSlack) return false;
    const uint32_t newCapacity = newSize + kGrowSlack;
    auto* data = static_cast<uint8_t*>(b.data ? zul_realloc(b.data, newCapacity) : zul_malloc(newCapacity));
    if (!data) {
        zul_AssertFailed(kStmSource, __LINE__,
                         ("no memory to grow to " + std::to_string(newCapacity) + " bytes").c_str());
        return false;
    }
    std::memset(data + b.capacity, 0, newCapacity - b.capacity);
    b.data = data;
    b.size = newSize;
    b.capacity = newCapacity;
    b.position = std::min(b.position, b.size);
    return true;
}

HRESULT cmemstream_t::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_INVALIDARG;
    if (iid == IID_IUnknown || iid == IID_ISequentialStream || iid == IID_IStream) {
        AddRef();
        *object = static_cast<IStream*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

uint32_t cmemstream_t::AddRef() { return ++m_refs; }

uint32_t cmemstream_t::Release() {
    if (m_refs == 0) {
        zul_AssertFailed(kStmSource, __LINE__);
        return 0;
    }
    const uint32_t left = --m_refs;
    if (left == 0) delete this;
    return left;
}

HRESULT cmemstream_t::Read(void* destination, uint32_t count, uint32_t* read) {
    const HRESULT hr = CheckAccess(m_block, destination, MEM_READ);
    if (hr != S_OK) return hr;
    memblock_t& b = *m_block;
    const uint32_t n = std::min(count, b.size - b.position);
    if (n) std::memcpy(destination, b.data + b.position, n);
    b.position += n;
    if (read) *read = n;
    return S_OK;
}

HRESULT cmemstream_t::Write(const void* source, uint32_t count, uint32_t* written) {
    const HRESULT hr = CheckAccess(m_block, source, MEM_WRITE);
    if (hr != S_OK) return hr;
    memblock_t& b = *m_block;
    const uint32_t room = b.size - b.position;
    if (room < count) {
        if (b.flags & MEM_EXTERNAL) {
            zul_AssertFailed(kStmSource, __LINE__);
            return E_ABORT;
        }
        if (count - room > UINT32_MAX - b.size || !grow(count - room)) return E_ABORT;
    }
    if (count) std::memcpy(b.data + b.position, source, count);
    b.position += count;
    if (written) *written = count;
    return S_OK;
}

HRESULT cmemstream_t::Seek(int64_t move, uint32_t origin, uint64_t* newPosition) {
    if (!m_block) {
        zul_AssertFailed(kStmSource, __LINE__);
        return E_FAIL;
    }
    memblock_t& b = *m_block;
    int64_t target = 0;
    switch (origin) {
    case STREAM_SEEK_SET:
        if (static_cast<uint64_t>(move) >> 32) {
            zul_AssertFailed(kStmSource, __LINE__, ("seek to " + std::to_string(move) + " is outside 4 GiB").c_str());
            return E_INVALIDARG;
        }
        target = move;
        break;
    case STREAM_SEEK_CUR:
    case STREAM_SEEK_END: {
        const int64_t base = origin == STREAM_SEEK_CUR ? b.position : b.size;
        if ((move > 0 && move > INT64_MAX - base) || base + move < 0 || base + move > int64_t(UINT32_MAX)) {
            zul_AssertFailed(
                kStmSource, __LINE__,
                ("seek by " + std::to_string(move) + " from " + std::to_string(base) + " leaves the stream").c_str());
            return E_INVALIDARG;
        }
        target = base + move;
        break;
    }
    default: return E_INVALIDARG;
    }
    b.position = static_cast<uint32_t>(std::min<int64_t>(target, b.size));
    if (newPosition) *newPosition = b.position;
    return S_OK;
}

HRESULT cmemstream_t::SetSize(uint64_t newSize) {
    if (!m_block) {
        zul_AssertFailed(kStmSource, __LINE__);
        return E_FAIL;
    }
    if (newSize >> 32) {
        zul_AssertFailed(kStmSource, __LINE__, ("size " + std::to_string(newSize) + " is beyond 4 GiB").c_str());
        return E_INVALIDARG;
    }
    return grow(static_cast<uint32_t>(newSize) - m_block->size) ? S_OK : E_FAIL;
}

HRESULT cmemstream_t::CopyTo(IStream* target, uint64_t count, uint64_t* read, uint64_t* written) {
    if (!m_block) {
        zul_AssertFailed(kStmSource, __LINE__);
        return E_FAIL;
    }
    if (!target) return E_INVALIDARG;
    IUnknown* self = nullptr;
    IUnknown* other = nullptr;
    if (FAILED(QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&self))) || !self) {
        zul_AssertFailed(kStmSource, __LINE__);
        return E_INVALIDARG;
    }
    target->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&other));
    if (self == other) {
        zul_AssertFailed(kStmSource, __LINE__);
        self->Release();
        other->Release();
        return S_OK;
    }
    const uint32_t saved = m_block->position;
    uint64_t left = count;
    HRESULT hr = S_OK;
    uint8_t chunk[kCopyChunk];
    while (left > 0) {
        const uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(left, kCopyChunk));
        uint32_t got = 0;
        hr = Read(chunk, want, &got);
        if (FAILED(hr) || got == 0) break;
        if (read) *read += got;
        uint32_t put = 0;
        if (SUCCEEDED(target->Write(chunk, got, &put)) && written) *written += put;
        left -= got;
    }
    m_block->position = saved;
    self->Release();
    if (other) other->Release();
    return hr;
}

HRESULT cmemstream_t::Commit(uint32_t) { return E_NOTIMPL; }
HRESULT cmemstream_t::Revert() { return E_NOTIMPL; }
HRESULT cmemstream_t::LockRegion(uint64_t, uint64_t, uint32_t) { return E_NOTIMPL; }
HRESULT cmemstream_t::UnlockRegion(uint64_t, uint64_t, uint32_t) { return E_NOTIMPL; }

HRESULT cmemstream_t::Stat(STATSTG* stat, uint32_t) {
    if (!m_block) {
        zul_AssertFailed(kStmSource, __LINE__);
        return E_FAIL;
    }
    if (stat) {
        std::memset(static_cast<void*>(stat), 0, sizeof *stat);
        stat->type = STGTY_STREAM;
        stat->cbSize = m_block->size;
    }
    return S_OK;
}

HRESULT cmemstream_t::Clone(IStream** copy) {
    if (!m_block) {
        zul_AssertFailed(kStmSource, __LINE__);
        return E_FAIL;
    }
    auto* c = new cmemstream_t(*m_block);
    if (!c) return E_OUTOFMEMORY;
    if (!c->valid()) {
        delete c;
        return E_OUTOFMEMORY;
    }
    c->AddRef();
    if (!copy) {
        c->Release();
        return S_OK;
    }
    if (*copy) zul_AssertFailed(kStmSource, __LINE__);
    *copy = c;
    return S_OK;
}

// ---- crawstream_t -------------------------------------------------------------------

crawstream_t::~crawstream_t() {
    if (m_stream) m_stream->Release();
}

uint64_t crawstream_t::get_size() {
    if (!m_stream) return 0;
    STATSTG st{};
    const HRESULT hr = m_stream->Stat(&st, STATFLAG_NONAME);
    if (st.pwcsName) CoTaskMemFree(st.pwcsName);
    return SUCCEEDED(hr) && st.type == STGTY_STREAM ? st.cbSize : 0;
}

uint64_t crawstream_t::get_position() {
    if (!m_stream) return 0;
    uint64_t pos = 0;
    return SUCCEEDED(m_stream->Seek(0, STREAM_SEEK_CUR, &pos)) ? pos : 0;
}

bool crawstream_t::set_position(uint64_t position) {
    if (!m_stream) return false;
    return SUCCEEDED(m_stream->Seek(static_cast<int64_t>(position), STREAM_SEEK_SET, nullptr));
}

bool crawstream_t::move_position(int64_t delta) {
    if (!m_stream) return false;
    const uint64_t pos = get_position();
    const uint64_t size = get_size();
    if (delta < 0 && static_cast<uint64_t>(-(delta + 1)) + 1 > pos) return false;
    if (delta > 0 && static_cast<uint64_t>(delta) > size - std::min(size, pos)) return false;
    return set_position(pos + static_cast<uint64_t>(delta));
}

long crawstream_t::read(void* destination, unsigned length) {
    return m_stream ? m_stream->Read(destination, length, nullptr) : E_FAIL;
}

long crawstream_t::write(const void* source, unsigned length) {
    return m_stream ? m_stream->Write(source, length, nullptr) : E_FAIL;
}

irawstream_t* crawstream_t::clone() {
    if (!m_stream) return nullptr;
    return new (std::nothrow) crawstream_t(m_stream);
}

void crawstream_t::set_stream(IStream* stream) {
    if (stream == m_stream) return;
    if (stream) stream->AddRef();
    if (m_stream) m_stream->Release();
    m_stream = stream;
}

// ---- cmem2stream_t ------------------------------------------------------------------

cmem2stream_t::~cmem2stream_t() {
    if (m_stream) m_stream->Release();
}

void cmem2stream_t::hold(cmemstream_t* stream) {
    stream->AddRef();
    if (m_stream) m_stream->Release();
    m_stream = stream;
}

bool cmem2stream_t::holdNew(cmemstream_t* stream) {
    if (!stream || !stream->valid()) {
        delete stream;
        zul_AssertFailed(kStmSource, __LINE__);
        return false;
    }
    hold(stream);
    return true;
}

bool cmem2stream_t::create(unsigned mode) {
    auto* s = new cmemstream_t(mode);
    return holdNew(s);
}

bool cmem2stream_t::attach(void* data, unsigned size, unsigned mode) {
    auto* s = new cmemstream_t(data, size, mode);
    return holdNew(s);
}

const void* cmem2stream_t::get_buffer(unsigned* size) {
    memblock_t* b = m_stream ? m_stream->block() : nullptr;
    if (!b || !b->data) {
        if (size) *size = 0;
        return nullptr;
    }
    if (size) *size = b->size;
    return b->data;
}

unsigned cmem2stream_t::get_flags() {
    memblock_t* b = m_stream ? m_stream->block() : nullptr;
    return b ? b->flags : 0;
}

IMem2Stream* cmem2stream_t::clone() {
    auto* copy = new (std::nothrow) cmem2stream_t();
    if (!copy) return nullptr;
    if (m_stream && m_stream->block()) {
        auto* s = new cmemstream_t(*m_stream->block());
        if (!s || !s->valid()) {
            delete s;
            delete copy;
            return nullptr;
        }
        copy->hold(s);
    }
    return copy;
}

bool cmem2stream_t::copy_from(cmem2stream_t& other) {
    if (!other.m_stream || !other.m_stream->block()) return true;
    auto* s = new cmemstream_t(*other.m_stream->block());
    if (!s || !s->valid()) {
        delete s;
        return false;
    }
    hold(s);
    return true;
}

// ---- factories ----------------------------------------------------------------------

template <class I, class C>
static bool CreateOwned(I** out) {
    I* obj = new (std::nothrow) C();
    if (!obj) return false;
    if (out) *out = obj;
    else delete obj;
    return true;
}

template <>
bool t_Create<irawstream_t>(irawstream_t** out) {
    return CreateOwned<irawstream_t, crawstream_t>(out);
}

template <>
bool t_Create<IMem2Stream>(IMem2Stream** out) {
    return CreateOwned<IMem2Stream, cmem2stream_t>(out);
}

// ---- bounded reads ------------------------------------------------------------------

uint64_t remaining(irawstream_t* stream) {
    const uint64_t size = stream->get_size();
    const uint64_t pos = stream->get_position();
    return size > pos ? size - pos : 0;
}

long bounded_read(irawstream_t* stream, void* destination, unsigned n) {
    if (!destination) return E_INVALIDARG;
    if (remaining(stream) < n) return E_FAIL;
    return stream->read(destination, n);
}

} // namespace STM
