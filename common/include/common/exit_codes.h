// How the main program tells the launcher that it ended abnormally. The launcher's restart
// codes are 32-bit values, but a process exit status carries only 8 bits, so each code
// travels as a status of its own. Both statuses lie above 128 + the highest signal number
// (64), so they never read like "ended by a signal" in a shell.
#pragma once

#include <cstdint>

namespace zul_exit {

constexpr uint32_t kRestartWithSupportInfo = 0xBADE0000u; // abnormal end: restart, collect support info
constexpr uint32_t kRestartQuiet = 0xBADEE000u;           // abnormal end: restart
constexpr int kStatusRestartWithSupportInfo = 222;        // 0xDE
constexpr int kStatusRestartQuiet = 224;                  // 0xE0

// The status a program ends with to hand `code` to the launcher; codes without a status of
// their own keep their low 8 bits.
constexpr int StatusFromCode(uint32_t code) {
    if (code == kRestartWithSupportInfo) return kStatusRestartWithSupportInfo;
    if (code == kRestartQuiet) return kStatusRestartQuiet;
    return static_cast<int>(code & 0xFFu);
}

// The code the launcher reads from a process end: a program killed by a signal ended
// abnormally (0xBADE0000); an exit status maps back through the table above.
constexpr uint32_t CodeFromProcessEnd(bool bySignal, int status) {
    if (bySignal) return kRestartWithSupportInfo;
    if (status == kStatusRestartWithSupportInfo) return kRestartWithSupportInfo;
    if (status == kStatusRestartQuiet) return kRestartQuiet;
    return static_cast<uint32_t>(status);
}

} // namespace zul_exit
