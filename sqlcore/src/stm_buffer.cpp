// Packers into a caller's memory buffer: the buffer becomes a fixed memory stream for
// one call, so its bytes are exactly those of the stream packers.
#include "baseutil/zul_trace.h"
#include "sqlcore/stm/stm_pack.h"
#include "stm_memstream.h"

namespace STM {

namespace {

// Runs one stream form over the buffer; 1 with the bytes used, 0 on any failure.
template <class F>
long OverBuffer(void* buffer, unsigned size, unsigned* position, F&& run) {
    auto* mem = new cmemstream_t(buffer, size, MEM_READWRITE);
    if (!mem) return 0;
    if (!mem->valid()) {
        delete mem;
        return 0;
    }
    crawstream_t stream(mem); // holds the one reference
    const uint64_t start = stream.get_position();
    if (FAILED(run(&stream))) return 0;
    if (position) *position = static_cast<unsigned>(stream.get_position() - start);
    return 1;
}

} // namespace

#define STM_DEFINE_BUFFER(T) \
    template <> \
    long pack_f<T>(T & value, void* buffer, unsigned size, unsigned* position) { \
        return OverBuffer(buffer, size, position, [&](irawstream_t* s) { return pack_f<T>(value, s); }); \
    } \
    template <> \
    long unpack_f<T>(T * value, void* buffer, unsigned size, unsigned* position) { \
        return OverBuffer(buffer, size, position, [&](irawstream_t* s) { return unpack_f<T>(value, s); }); \
    }
STM_VALUE_TYPES(STM_DEFINE_BUFFER)
STM_DEFINE_BUFFER(char*)
STM_DEFINE_BUFFER(IUnknown*)
STM_DEFINE_BUFFER(iserialtype_t*)
#define STM_DEFINE_ARRAY_BUFFER(T) STM_DEFINE_BUFFER(cfixedTypeArray_t<T>*)
STM_ELEMENT_TYPES(STM_DEFINE_ARRAY_BUFFER)
#undef STM_DEFINE_ARRAY_BUFFER
#undef STM_DEFINE_BUFFER

} // namespace STM
