// The per-thread map: one per thread, its cleanups run when the thread ends.
#include "sqlcore/tls_map.h"

#include <cstdlib>
#include <new>

#include "baseutil/zul_trace.h"

namespace tls_impl {

namespace {
struct TlsMapHolder {
    TlsMap* map = nullptr;
    ~TlsMapHolder() {
        if (!map) return;
        for (auto& kv : *map)
            if (kv.second.data && kv.second.cleanup) kv.second.cleanup(kv.second.data);
        delete map;
        map = nullptr;
    }
};
thread_local TlsMapHolder t_holder;
} // namespace

TlsMap* GetMyTlsMap() {
    if (!t_holder.map) t_holder.map = new (std::nothrow) TlsMap();
    return t_holder.map;
}

bool TlsBuffer::reserve(unsigned size) {
    if (capacity >= size) return true;
    void* block = std::realloc(data, size);
    if (!block) {
        zul_AssertFailed("tls_map", __LINE__, L"");
        return false;
    }
    data = block;
    capacity = size;
    return true;
}

void TlsBuffer::free() {
    std::free(data);
    data = nullptr;
    capacity = 0;
}

} // namespace tls_impl
