// Windows of other processes. Every process with a top-level window listens on an
// abstract local socket named after the device root and its process id, and lists its
// id in a folder of the device; a finder asks each listed process in turn. Only a peer
// of the same user is served. A process that ended without tidying up is dropped from
// the folder by the first finder that cannot reach it.
#include "wce_remote.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_string.h"
#include "wce_state.h"

namespace wce {

namespace {

enum : uint8_t { kOpFind = 'F', kOpPost = 'P' };
constexpr uint32_t kMaxText = 4096;
constexpr uintptr_t kRemoteTag = uintptr_t(1) << 40;

std::string RegistryFolder() {
    std::string root;
    if (!zul_util::MapDevicePath(zul_text::CZulString(L"\\.wce-objects\\windows"), root)) return {};
    return root;
}

uint64_t Fnv(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// The listener's address of a process: abstract, so nothing is left on disk and the
// path length of the device root does not matter.
socklen_t AddressOf(const std::string& folder, long pid, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    char name[80];
    const int n =
        std::snprintf(name, sizeof name, "wce-windows-%016llx-%ld", static_cast<unsigned long long>(Fnv(folder)), pid);
    std::memcpy(addr.sun_path + 1, name, static_cast<size_t>(n));
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
}

// ---- little-endian wire ------------------------------------------------------------
void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// A missing text (any class, any title) is sent as the length 0xFFFFFFFF.
void PutText(std::string& out, LPCWSTR text) {
    if (!text) return PutU32(out, 0xFFFFFFFFu);
    const std::string utf8 = zul_text::ToUtf8(zul_text::CZulString(text)).str();
    PutU32(out, static_cast<uint32_t>(utf8.size()));
    out += utf8;
}

bool ReadAll(int fd, void* buf, size_t n) {
    auto* p = static_cast<char*>(buf);
    while (n > 0) {
        const ssize_t r = ::recv(fd, p, n, 0);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}
bool WriteAll(int fd, const std::string& data) {
    size_t off = 0;
    while (off < data.size()) {
        const ssize_t r = ::send(fd, data.data() + off, data.size() - off, MSG_NOSIGNAL);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        off += static_cast<size_t>(r);
    }
    return true;
}
bool GetU32(int fd, uint32_t& v) {
    unsigned char b[4];
    if (!ReadAll(fd, b, 4)) return false;
    v = b[0] | (b[1] << 8) | (b[2] << 16) | (uint32_t(b[3]) << 24);
    return true;
}
bool GetU64(int fd, uint64_t& v) {
    uint32_t lo = 0, hi = 0;
    if (!GetU32(fd, lo) || !GetU32(fd, hi)) return false;
    v = lo | (uint64_t(hi) << 32);
    return true;
}
bool GetText(int fd, bool& present, std::wstring& text) {
    uint32_t n = 0;
    if (!GetU32(fd, n)) return false;
    present = n != 0xFFFFFFFFu;
    if (!present) return true;
    if (n > kMaxText) return false;
    std::string utf8(n, '\0');
    if (n && !ReadAll(fd, utf8.data(), n)) return false;
    text = zul_text::FromUtf8(utf8.c_str()).c_str();
    return true;
}

void SetTimeouts(int fd) {
    timeval tv{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// ---- the listener --------------------------------------------------------------------
void Serve(int fd) {
    ucred peer{};
    socklen_t len = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0 || peer.uid != geteuid()) return;
    SetTimeouts(fd);
    uint8_t op = 0;
    if (!ReadAll(fd, &op, 1)) return;
    std::string reply;
    if (op == kOpFind) {
        bool hasClass = false, hasTitle = false;
        std::wstring cls, title;
        if (!GetText(fd, hasClass, cls) || !GetText(fd, hasTitle, title)) return;
        HWND found = FindLocalWindow(hasClass ? cls.c_str() : nullptr, hasTitle ? title.c_str() : nullptr);
        PutU32(reply, IdOf(found));
    } else if (op == kOpPost) {
        uint32_t id = 0, message = 0;
        uint64_t wParam = 0, lParam = 0;
        if (!GetU32(fd, id) || !GetU32(fd, message) || !GetU64(fd, wParam) || !GetU64(fd, lParam)) return;
        bool topLevel = false;
        {
            Lock lk(S().mu);
            Window* w = FindWindowLocked(ToHwnd(id));
            topLevel = w && w->parent == 0 && !w->destroying;
        }
        // Only the published windows take messages from outside.
        const BOOL ok = topLevel && PostMessage(ToHwnd(id), message, static_cast<WPARAM>(wParam),
                                                static_cast<LPARAM>(static_cast<int64_t>(lParam)));
        PutU32(reply, ok ? 1u : 0u);
    } else {
        return;
    }
    WriteAll(fd, reply);
}

class Listener {
public:
    ~Listener() {
        if (m_fd < 0) return;
        ::shutdown(m_fd, SHUT_RDWR);
        if (m_thread.joinable()) m_thread.join();
        ::close(m_fd);
        std::error_code ec;
        std::filesystem::remove(m_entry, ec);
    }
    void Start() {
        const std::string folder = RegistryFolder();
        if (folder.empty()) return;
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        sockaddr_un addr{};
        const socklen_t len = AddressOf(folder, static_cast<long>(getpid()), addr);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return Trace(0, "PublishWindows", "no socket for the window listener");
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd, 8) != 0) {
            ::close(fd);
            return Trace(0, "PublishWindows", "the window listener cannot listen");
        }
        m_entry = folder + "/" + std::to_string(getpid());
        if (FILE* f = std::fopen(m_entry.c_str(), "w")) {
            std::fclose(f);
        } else {
            ::close(fd);
            return Trace(0, "PublishWindows", "the process cannot be listed in the device's window folder");
        }
        m_fd = fd;
        m_thread = std::thread([fd] {
            for (;;) {
                const int c = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
                if (c < 0) {
                    if (errno == EINTR || errno == ECONNABORTED) continue;
                    return; // shut down at exit
                }
                Serve(c);
                ::close(c);
            }
        });
    }

private:
    int m_fd = -1;
    std::string m_entry;
    std::thread m_thread;
};

// One connection to another process's listener; -1 when it is not there (its entry goes).
int Connect(const std::string& folder, long pid) {
    sockaddr_un addr{};
    const socklen_t len = AddressOf(folder, pid, addr);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == ECONNREFUSED || err == ENOENT) {
            std::error_code ec;
            std::filesystem::remove(folder + "/" + std::to_string(pid), ec);
        }
        return -1;
    }
    SetTimeouts(fd);
    return fd;
}

bool Ask(long pid, const std::string& request, uint32_t& answer) {
    const int fd = Connect(RegistryFolder(), pid);
    if (fd < 0) return false;
    const bool ok = WriteAll(fd, request) && GetU32(fd, answer);
    ::close(fd);
    return ok;
}

struct RemoteWindow {
    long pid;
    uint32_t id;
};
std::mutex g_remoteMu;
std::vector<RemoteWindow> g_remote;

bool LookUpRemote(HWND hwnd, RemoteWindow& out) {
    const uintptr_t v = reinterpret_cast<uintptr_t>(hwnd);
    if ((v & ~(kRemoteTag - 1)) != kRemoteTag) return false;
    std::lock_guard<std::mutex> lk(g_remoteMu);
    const size_t slot = v & (kRemoteTag - 1);
    if (slot >= g_remote.size()) return false;
    out = g_remote[slot];
    return true;
}

} // namespace

void PublishWindows() {
    static Listener listener;
    static std::once_flag once;
    std::call_once(once, [] { listener.Start(); });
}

HWND FindRemoteWindow(LPCWSTR className, LPCWSTR windowName) {
    if (className && IS_INTRESOURCE(className)) return nullptr;
    const std::string folder = RegistryFolder();
    if (folder.empty()) return nullptr;
    std::vector<long> pids;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const long pid = std::stol(name);
        if (pid != static_cast<long>(getpid())) pids.push_back(pid);
    }
    std::string request(1, static_cast<char>(kOpFind));
    PutText(request, className);
    PutText(request, windowName);
    for (long pid : pids) {
        uint32_t id = 0;
        if (!Ask(pid, request, id) || id == 0) continue;
        std::lock_guard<std::mutex> lk(g_remoteMu);
        for (size_t i = 0; i < g_remote.size(); ++i)
            if (g_remote[i].pid == pid && g_remote[i].id == id) return reinterpret_cast<HWND>(kRemoteTag | i);
        g_remote.push_back({pid, id});
        return reinterpret_cast<HWND>(kRemoteTag | (g_remote.size() - 1));
    }
    return nullptr;
}

bool IsRemoteWindow(HWND hwnd) {
    RemoteWindow r{};
    return LookUpRemote(hwnd, r);
}

BOOL PostRemoteMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    RemoteWindow r{};
    uint32_t ok = 0;
    if (LookUpRemote(hwnd, r)) {
        std::string request(1, static_cast<char>(kOpPost));
        PutU32(request, r.id);
        PutU32(request, message);
        PutU64(request, static_cast<uint64_t>(wParam));
        PutU64(request, static_cast<uint64_t>(static_cast<int64_t>(lParam)));
        if (!Ask(r.pid, request, ok)) ok = 0;
    }
    if (!ok) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return ok ? TRUE : FALSE;
}

} // namespace wce
