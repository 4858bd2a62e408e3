// The device connection library as the programs see it: the stored connection values of
// the receiver and the total station, the base-receiver mode flag and a reachability probe.
#pragma once

namespace zul_comm {

constexpr int kTotalStation = 0;
constexpr int kReceiver = 1;

// The stored connection value (Bluetooth or serial) handed over at start; `second` picks
// the serial value.
void SetStoredConnection(int selector, bool second, int value);
// The value in use now, which the program writes back at exit.
int GetLastConnection(int selector, bool second);

// The connection works with the base receiver's settings instead of the rover's; cleared
// when such a connection closes.
bool IsBaseReceiverMode();
void SetBaseReceiverMode(bool base);

// True when a TCP connection to host:port can be made within the time-out.
bool CheckHostReachable(const char* host, int port, int timeoutMs);

} // namespace zul_comm
