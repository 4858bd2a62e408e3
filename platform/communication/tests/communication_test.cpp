#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "communication/communication.h"

namespace {

// A listening socket on 127.0.0.1 with a port the system picks.
struct Listener {
    int fd = -1;
    int port = 0;
    Listener() {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd, 4);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~Listener() {
        if (fd >= 0) close(fd);
    }
};

TEST(Communication, ReachabilityFollowsARealListener) {
    int port = 0;
    {
        Listener l;
        port = l.port;
        EXPECT_TRUE(zul_comm::CheckHostReachable("127.0.0.1", port, 2000));
    }
    // The same port with nobody listening any more.
    EXPECT_FALSE(zul_comm::CheckHostReachable("127.0.0.1", port, 2000));
}

TEST(Communication, BadArgumentsAreNotReachable) {
    EXPECT_FALSE(zul_comm::CheckHostReachable("", 80, 100));
    EXPECT_FALSE(zul_comm::CheckHostReachable(nullptr, 80, 100));
    EXPECT_FALSE(zul_comm::CheckHostReachable("127.0.0.1", 0, 100));
    EXPECT_FALSE(zul_comm::CheckHostReachable("127.0.0.1", 70000, 100));
}

TEST(Communication, ConnectionValuesAndBaseMode) {
    zul_comm::SetStoredConnection(zul_comm::kReceiver, false, 7);
    zul_comm::SetStoredConnection(zul_comm::kReceiver, true, 3);
    zul_comm::SetStoredConnection(zul_comm::kTotalStation, false, 5);
    zul_comm::SetStoredConnection(9, false, 99); // no such device: ignored
    EXPECT_EQ(zul_comm::GetLastConnection(zul_comm::kReceiver, false), 7);
    EXPECT_EQ(zul_comm::GetLastConnection(zul_comm::kReceiver, true), 3);
    EXPECT_EQ(zul_comm::GetLastConnection(zul_comm::kTotalStation, false), 5);
    EXPECT_EQ(zul_comm::GetLastConnection(9, false), 0);
    zul_comm::SetBaseReceiverMode(true);
    EXPECT_TRUE(zul_comm::IsBaseReceiverMode());
    zul_comm::SetBaseReceiverMode(false);
    EXPECT_FALSE(zul_comm::IsBaseReceiverMode());
}

} // namespace
