// ZIP bytes for the tests: a reader of the central directory, to see what the writer put
// into the file, and a builder of archives such as other tools (or attackers) make.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ziptest {

inline uint32_t Get16(const std::string& b, size_t at) {
    return static_cast<uint8_t>(b[at]) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8;
}
inline uint32_t Get32(const std::string& b, size_t at) { return Get16(b, at) | Get16(b, at + 2) << 16; }

struct RawEntry {
    std::string name;
    uint32_t madeBy = 0, neededCentral = 0, neededLocal = 0, flag = 0, localFlag = 0, method = 0, dosDate = 0;
    uint32_t compressedSize = 0, size = 0;
    std::string stored; // the bytes as stored (compressed or not)
};

// Entries of the central directory, with their local headers; empty on a malformed file.
inline std::vector<RawEntry> ReadCentral(const std::string& b) {
    std::vector<RawEntry> out;
    if (b.size() < 22 || Get32(b, b.size() - 22) != 0x06054b50) return out;
    const size_t eocd = b.size() - 22;
    const unsigned count = Get16(b, eocd + 10);
    size_t at = Get32(b, eocd + 16);
    for (unsigned i = 0; i < count; ++i) {
        if (at + 46 > b.size() || Get32(b, at) != 0x02014b50) return {};
        RawEntry e;
        e.madeBy = Get16(b, at + 4);
        e.neededCentral = Get16(b, at + 6);
        e.flag = Get16(b, at + 8);
        e.method = Get16(b, at + 10);
        e.dosDate = Get16(b, at + 12) | Get16(b, at + 14) << 16;
        e.compressedSize = Get32(b, at + 20);
        e.size = Get32(b, at + 24);
        const unsigned nameLen = Get16(b, at + 28), extra = Get16(b, at + 30), comment = Get16(b, at + 32);
        e.name = b.substr(at + 46, nameLen);
        const size_t local = Get32(b, at + 42);
        e.neededLocal = Get16(b, local + 4);
        e.localFlag = Get16(b, local + 6);
        const size_t data = local + 30 + Get16(b, local + 26) + Get16(b, local + 28);
        e.stored = b.substr(data, e.compressedSize);
        out.push_back(e);
        at += 46 + nameLen + extra + comment;
    }
    return out;
}

inline void Put16(std::string& b, uint32_t v) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

struct BuildEntry {
    std::string name; // bytes as stored
    std::string data;
    uint32_t flag = 0;
    bool badCrc = false;
};

// A ZIP file of stored entries.
inline std::string BuildZip(const std::vector<BuildEntry>& entries) {
    std::string b, central;
    for (const BuildEntry& e : entries) {
        uint32_t crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size())));
        if (e.badCrc) crc ^= 0x1;
        const uint32_t offset = static_cast<uint32_t>(b.size());
        Put32(b, 0x04034b50);
        Put16(b, 20);
        Put16(b, e.flag);
        Put16(b, 0);
        Put32(b, 0x00210000); // 1980-01-01 00:00
        Put32(b, crc);
        Put32(b, static_cast<uint32_t>(e.data.size()));
        Put32(b, static_cast<uint32_t>(e.data.size()));
        Put16(b, static_cast<uint32_t>(e.name.size()));
        Put16(b, 0);
        b += e.name;
        b += e.data;
        Put32(central, 0x02014b50);
        Put16(central, 20);
        Put16(central, 20);
        Put16(central, e.flag);
        Put16(central, 0);
        Put32(central, 0x00210000);
        Put32(central, crc);
        Put32(central, static_cast<uint32_t>(e.data.size()));
        Put32(central, static_cast<uint32_t>(e.data.size()));
        Put16(central, static_cast<uint32_t>(e.name.size()));
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put32(central, 0);
        Put32(central, offset);
        central += e.name;
    }
    const uint32_t centralAt = static_cast<uint32_t>(b.size());
    b += central;
    Put32(b, 0x06054b50);
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, static_cast<uint32_t>(entries.size()));
    Put16(b, static_cast<uint32_t>(entries.size()));
    Put32(b, static_cast<uint32_t>(central.size()));
    Put32(b, centralAt);
    Put16(b, 0);
    return b;
}

// The description entry's data for the kinds.
inline std::string Statistics(const std::vector<uint8_t>& kinds) {
    std::string d;
    Put32(d, static_cast<uint32_t>(kinds.size()));
    for (uint8_t k : kinds) d += static_cast<char>(k);
    return d;
}

} // namespace ziptest
