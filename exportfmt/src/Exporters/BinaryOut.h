// Little-endian values for the binary files, field by field whatever the host's order.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace exportfmt {

inline void AppendInt32(std::string& out, int32_t value) {
    const auto u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

inline void AppendDouble(std::string& out, double value) {
    uint64_t u = 0;
    std::memcpy(&u, &value, sizeof u);
    for (int i = 0; i < 8; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

} // namespace exportfmt
