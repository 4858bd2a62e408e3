// Memory streams of the serialisation (private): the COM stream over one memory block,
// the raw stream over any COM stream and the owner of a memory stream.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

#include "baseutil/zul_memory.h"
#include "sqlcore/stm/stm_serial.h"
#include "sqlcore/stm/stm_stream.h"

namespace STM {

// Source name of the failed internal checks of the whole serialisation.
inline constexpr const char* kStmSource = "stream_packer";

struct memblock_t {
    unsigned flags = 0;
    uint8_t* data = nullptr;
    uint32_t size = 0;
    uint32_t capacity = 0;
    uint32_t position = 0;
};

// Reference counted from 0; the last Release frees it with its owned bytes.
class cmemstream_t final : public IStream {
public:
    static void* operator new(size_t size) noexcept { return zul_alloc(size); }
    static void operator delete(void* p) noexcept { zul_free(p); }

    explicit cmemstream_t(unsigned mode);                   // growable, empty
    explicit cmemstream_t(const memblock_t& source);        // copy of a block
    cmemstream_t(void* data, unsigned size, unsigned mode); // the caller's buffer
    cmemstream_t(const cmemstream_t&) = delete;
    cmemstream_t& operator=(const cmemstream_t&) = delete;

    // False when the block record could not be allocated.
    bool valid() const { return m_block != nullptr; }
    memblock_t* block() { return m_block; }

    HRESULT QueryInterface(REFIID iid, void** object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    HRESULT Read(void* destination, uint32_t count, uint32_t* read) override;
    HRESULT Write(const void* source, uint32_t count, uint32_t* written) override;
    HRESULT Seek(int64_t move, uint32_t origin, uint64_t* newPosition) override;
    HRESULT SetSize(uint64_t newSize) override;
    HRESULT CopyTo(IStream* target, uint64_t count, uint64_t* read, uint64_t* written) override;
    HRESULT Commit(uint32_t flags) override;
    HRESULT Revert() override;
    HRESULT LockRegion(uint64_t offset, uint64_t count, uint32_t lockType) override;
    HRESULT UnlockRegion(uint64_t offset, uint64_t count, uint32_t lockType) override;
    HRESULT Stat(STATSTG* stat, uint32_t flags) override;
    HRESULT Clone(IStream** copy) override;

    // Destroying a stream that still has references is a failed internal check.
    ~cmemstream_t();

private:
    bool grow(uint32_t delta);
    memblock_t* m_block = nullptr;
    uint32_t m_refs = 0;
};

class crawstream_t final : public irawstream_t {
public:
    crawstream_t() = default;
    explicit crawstream_t(IStream* stream) { set_stream(stream); }
    crawstream_t(const crawstream_t&) = delete;
    crawstream_t& operator=(const crawstream_t&) = delete;
    ~crawstream_t() override;

    uint64_t get_size() override;
    uint64_t get_position() override;
    bool set_position(uint64_t position) override;
    bool move_position(int64_t delta) override;
    long read(void* destination, unsigned length) override;
    long write(const void* source, unsigned length) override;
    irawstream_t* clone() override;
    IStream* get_stream() override { return m_stream; }
    void set_stream(IStream* stream) override;

private:
    IStream* m_stream = nullptr;
};

class cmem2stream_t : public virtual IMem2Stream {
public:
    cmem2stream_t() = default;
    cmem2stream_t(const cmem2stream_t&) = delete;
    cmem2stream_t& operator=(const cmem2stream_t&) = delete;
    ~cmem2stream_t() override;

    IMem2Stream* clone() override;
    bool attach(void* data, unsigned size, unsigned mode) override;
    bool create(unsigned mode) override;
    const void* get_buffer(unsigned* size) override;
    unsigned get_flags() override;
    IStream* get_stream() override { return m_stream; }

protected:
    cmemstream_t* memstream() { return m_stream; }
    // Holds a new stream with a copy of the other's block (nothing held when it has none).
    bool copy_from(cmem2stream_t& other);

private:
    void hold(cmemstream_t* stream);
    // Holds a stream just made, or frees it and reports when it has no block.
    bool holdNew(cmemstream_t* stream);
    cmemstream_t* m_stream = nullptr;
};

// The object that t_Create<crawmem_t> makes: the serial operations over its memory.
class crawmem_impl_t final : public virtual crawmem_t, public cmem2stream_t {
public:
    crawmem_impl_t() = default;
    IMem2Stream* clone() override { return nullptr; }
    long size() override;
    long pack(irawstream_t* stream) override;
    long unpack(irawstream_t* stream) override;
    iserialtype_t* duplicate() override;
};

// The stream's bytes left after its position.
uint64_t remaining(irawstream_t* stream);
// Reads n bytes only when that many remain: E_FAIL without reading otherwise.
long bounded_read(irawstream_t* stream, void* destination, unsigned n);

// Little-endian bytes of a number, whatever the host order.
template <class T>
long write_le(irawstream_t* stream, T value) {
    using U = std::conditional_t<
        sizeof(T) == 1, uint8_t,
        std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
    const U u = std::bit_cast<U>(value);
    uint8_t b[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<uint8_t>(u >> (8 * i));
    return stream->write(b, sizeof(T));
}

// Bounded read of a little-endian number; the target is untouched on failure.
template <class T>
long read_le(irawstream_t* stream, T* value) {
    using U = std::conditional_t<
        sizeof(T) == 1, uint8_t,
        std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
    uint8_t b[sizeof(T)];
    const long hr = bounded_read(stream, b, sizeof(T));
    if (hr < 0) return hr;
    U u = 0;
    for (size_t i = 0; i < sizeof(T); ++i) u = static_cast<U>(u | static_cast<U>(static_cast<U>(b[i]) << (8 * i)));
    *value = std::bit_cast<T>(u);
    return hr;
}

inline long read_i32(irawstream_t* stream, int32_t* value) { return read_le(stream, value); }
inline long write_i32(irawstream_t* stream, int32_t value) { return write_le(stream, value); }

} // namespace STM
