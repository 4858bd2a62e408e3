// Local memory blocks and the process's clipboard. A block is known by its address; the
// clipboard owns the blocks handed to it until it is emptied.
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "win32ce/wce_api.h"

namespace {

std::mutex g_memMutex;
std::map<void*, size_t> g_blocks;

struct TClipboard {
    std::mutex mutex;
    bool open = false;
    DWORD openThread = 0;
    std::map<UINT, HANDLE> data;
    // The blocks still on the board when the process ends are the board's to free.
    ~TClipboard() {
        std::lock_guard<std::mutex> g(g_memMutex);
        for (auto& entry : data) {
            if (g_blocks.erase(entry.second)) std::free(entry.second);
        }
    }
};

TClipboard& Board() {
    static TClipboard board;
    return board;
}

bool OpenedByCaller(TClipboard& b) { return b.open && b.openThread == GetCurrentThreadId(); }

} // namespace

extern "C" HLOCAL LocalAlloc(UINT flags, size_t bytes) {
    void* p = std::malloc(bytes ? bytes : 1);
    if (!p) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (flags & LMEM_ZEROINIT) std::memset(p, 0, bytes);
    std::lock_guard<std::mutex> g(g_memMutex);
    g_blocks[p] = bytes;
    return p;
}

extern "C" HLOCAL LocalFree(HLOCAL memory) {
    if (!memory) return nullptr;
    std::lock_guard<std::mutex> g(g_memMutex);
    auto it = g_blocks.find(memory);
    if (it == g_blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return memory;
    }
    g_blocks.erase(it);
    std::free(memory);
    return nullptr;
}

extern "C" LPVOID LocalLock(HLOCAL memory) {
    std::lock_guard<std::mutex> g(g_memMutex);
    return g_blocks.count(memory) ? memory : nullptr;
}

extern "C" BOOL LocalUnlock(HLOCAL memory) {
    std::lock_guard<std::mutex> g(g_memMutex);
    return g_blocks.count(memory) ? TRUE : FALSE;
}

extern "C" size_t LocalSize(HLOCAL memory) {
    std::lock_guard<std::mutex> g(g_memMutex);
    auto it = g_blocks.find(memory);
    return it == g_blocks.end() ? 0 : it->second;
}

extern "C" BOOL OpenClipboard(HWND owner) {
    (void)owner;
    TClipboard& b = Board();
    std::lock_guard<std::mutex> g(b.mutex);
    if (b.open) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    b.open = true;
    b.openThread = GetCurrentThreadId();
    return TRUE;
}

extern "C" BOOL CloseClipboard() {
    TClipboard& b = Board();
    std::lock_guard<std::mutex> g(b.mutex);
    if (!OpenedByCaller(b)) return FALSE;
    b.open = false;
    return TRUE;
}

extern "C" BOOL EmptyClipboard() {
    TClipboard& b = Board();
    std::lock_guard<std::mutex> g(b.mutex);
    if (!OpenedByCaller(b)) return FALSE;
    for (auto& [format, handle] : b.data) LocalFree(handle);
    b.data.clear();
    return TRUE;
}

extern "C" HANDLE GetClipboardData(UINT format) {
    TClipboard& b = Board();
    std::lock_guard<std::mutex> g(b.mutex);
    if (!OpenedByCaller(b)) return nullptr;
    auto it = b.data.find(format);
    return it == b.data.end() ? nullptr : it->second;
}

extern "C" HANDLE SetClipboardData(UINT format, HANDLE data) {
    TClipboard& b = Board();
    std::lock_guard<std::mutex> g(b.mutex);
    // Only blocks of LocalAlloc can be owned and freed by the clipboard.
    if (!OpenedByCaller(b) || !data || !LocalSize(data)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HANDLE& slot = b.data[format];
    if (slot && slot != data) LocalFree(slot);
    slot = data;
    return data;
}

extern "C" BOOL IsClipboardFormatAvailable(UINT format) {
    TClipboard& b = Board();
    std::lock_guard<std::mutex> g(b.mutex);
    return b.data.count(format) ? TRUE : FALSE;
}
