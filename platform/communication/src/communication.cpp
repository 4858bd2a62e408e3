#include "communication/communication.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>

namespace zul_comm {
namespace {
std::atomic<int> g_values[2][2] = {};
std::atomic<bool> g_baseMode{false};

bool Valid(int selector) { return selector == kTotalStation || selector == kReceiver; }

// One non-blocking connect bounded by the remaining time.
bool TryConnect(const addrinfo* a, int timeoutMs) {
    int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) return false;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    bool ok = false;
    if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
        ok = true;
    } else if (errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, timeoutMs) == 1) {
            int err = 0;
            socklen_t len = sizeof err;
            ok = getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
        }
    }
    close(fd);
    return ok;
}
} // namespace

void SetStoredConnection(int selector, bool second, int value) {
    if (Valid(selector)) g_values[selector][second ? 1 : 0] = value;
}

int GetLastConnection(int selector, bool second) {
    return Valid(selector) ? g_values[selector][second ? 1 : 0].load() : 0;
}

bool IsBaseReceiverMode() { return g_baseMode; }
void SetBaseReceiverMode(bool base) { g_baseMode = base; }

bool CheckHostReachable(const char* host, int port, int timeoutMs) {
    if (!host || !*host || port <= 0 || port > 65535 || timeoutMs < 0) return false;
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    char service[8];
    std::snprintf(service, sizeof service, "%d", port);
    if (getaddrinfo(host, service, &hints, &list) != 0) return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool ok = false;
    for (addrinfo* a = list; a && !ok; a = a->ai_next) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        ok = TryConnect(a, static_cast<int>(left));
    }
    freeaddrinfo(list);
    return ok;
}

} // namespace zul_comm
