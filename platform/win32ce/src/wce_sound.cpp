// Sound requests. There is no audio device behind the stand-in: a request for an existing
// file is accepted and remembered, so programs and tests can see what would have sounded.
#include <mutex>
#include <string>

#include "baseutil/zul_paths.h"
#include "win32ce/wce_api.h"

namespace {
std::mutex g_mu;
std::wstring g_last;
DWORD g_count = 0;
} // namespace

extern "C" BOOL sndPlaySound(LPCWSTR soundFile, UINT flags) {
    (void)flags;
    if (!soundFile || !*soundFile) return FALSE;
    {
        std::lock_guard<std::mutex> g(g_mu);
        g_last = soundFile;
        ++g_count;
    }
    return zul_util::FileExists(zul_text::CZulString(soundFile));
}

extern "C" DWORD WceLastSound(LPWSTR buffer, DWORD size) {
    std::lock_guard<std::mutex> g(g_mu);
    if (buffer && size) {
        size_t n = g_last.size() < size - 1 ? g_last.size() : size - 1;
        g_last.copy(buffer, n);
        buffer[n] = 0;
    }
    return static_cast<DWORD>(g_last.size());
}

extern "C" DWORD WceSoundCount() {
    std::lock_guard<std::mutex> g(g_mu);
    return g_count;
}
