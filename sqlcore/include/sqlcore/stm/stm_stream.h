// Raw byte streams of the serialisation: the stream interface every packer works on and
// the owner of a memory stream. Results are COM status codes: 0 success, negative failure.
#pragma once

#include <cstdint>

#include "baseutil/zul_com.h"

namespace STM {

// Memory block flags.
constexpr unsigned MEM_EXTERNAL = 1; // the caller's bytes: never freed, never grown
constexpr unsigned MEM_READ = 2;
constexpr unsigned MEM_WRITE = 4;
constexpr unsigned MEM_READWRITE = MEM_READ | MEM_WRITE; // mode 6

class irawstream_t {
public:
    virtual ~irawstream_t() = default;
    virtual uint64_t get_size() = 0;
    virtual uint64_t get_position() = 0;
    virtual bool set_position(uint64_t position) = 0;
    virtual bool move_position(int64_t delta) = 0;
    virtual long read(void* destination, unsigned length) = 0;
    virtual long write(const void* source, unsigned length) = 0;
    virtual irawstream_t* clone() = 0;
    // The attached stream, without a new reference.
    virtual IStream* get_stream() = 0;
    virtual void set_stream(IStream* stream) = 0;
};

class IMem2Stream {
public:
    virtual ~IMem2Stream() = default;
    virtual IMem2Stream* clone() = 0;
    // The caller's buffer stays the caller's and must outlive the stream.
    virtual bool attach(void* data, unsigned size, unsigned mode) = 0;
    virtual bool create(unsigned mode) = 0;
    virtual const void* get_buffer(unsigned* size) = 0;
    virtual unsigned get_flags() = 0;
    // The held memory stream, without a new reference.
    virtual IStream* get_stream() = 0;
};

// Factories: the caller owns the new object; a null out-pointer destroys it at once.
template <class T>
bool t_Create(T** out);

template <>
bool t_Create<irawstream_t>(irawstream_t** out);
template <>
bool t_Create<IMem2Stream>(IMem2Stream** out);

} // namespace STM
