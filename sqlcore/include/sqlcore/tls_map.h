// One map of per-thread data, keyed by the address of a static object of each user.
#pragma once

#include <map>

namespace tls_impl {

struct TlsEntry {
    void* data = nullptr;
    void (*cleanup)(void*) = nullptr;
};

using TlsMap = std::map<const void*, TlsEntry>;

// The calling thread's map, created on first use and cleaned up when the thread ends.
TlsMap* GetMyTlsMap();

// A growable scratch block; grows on demand and never shrinks.
struct TlsBuffer {
    void* data = nullptr;
    unsigned capacity = 0;
    bool reserve(unsigned size);
    void free();
};

} // namespace tls_impl
