// Small helpers of the point file tests: byte access into written files and a builder of
// hand-made PT3 images.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "../../src/files/mc_chain.h"
#include "../../src/road/rd3_bytes.h"
#include "tarvogeom/files/PointFile.h"

namespace pt3test {

inline uint16_t U16(const std::string& b, size_t at) { return rd3_bytes::GetU16(reinterpret_cast<const uint8_t*>(b.data() + at)); }
inline uint32_t U32(const std::string& b, size_t at) { return rd3_bytes::GetU32(reinterpret_cast<const uint8_t*>(b.data() + at)); }
inline double F64(const std::string& b, size_t at) { return rd3_bytes::GetF64(reinterpret_cast<const uint8_t*>(b.data() + at)); }
inline void Set16(std::string& b, size_t at, uint16_t v) { rd3_bytes::PutU16(reinterpret_cast<uint8_t*>(&b[at]), v); }
inline void Set32(std::string& b, size_t at, uint32_t v) { rd3_bytes::PutU32(reinterpret_cast<uint8_t*>(&b[at]), v); }

// Offset of the first block of a kind, 0 when the directory has none.
inline uint32_t FirstBlock(const std::string& b, uint16_t type) {
    for (int n = 0; n < 20; ++n)
        if (U16(b, 98 + 10 * n) == type) return U32(b, 98 + 10 * n + 6);
    return 0;
}

// Counts of the blocks of a kind along its chain.
inline std::string BlockCounts(const std::string& b, uint16_t type) {
    std::string out;
    uint32_t at = FirstBlock(b, type);
    if (!at) return out;
    for (int guard = 0; guard < 1000; ++guard) {
        out += std::to_string(U16(b, at + 6)) + ",";
        const uint32_t next = U32(b, at + 10);
        if (next == MCFILE_LAST) break;
        if (U32(b, next + 14) != at) return out + "badlink";
        at = next;
    }
    return out;
}

inline int ReadBytes(CPointFile& file, const std::string& b) {
    ptfile_Error error = ptfile_ErrorNone;
    const int ok = file.ReadImage(reinterpret_cast<const uint8_t*>(b.data()), b.size(), &error);
    return ok ? 0 : static_cast<int>(error);
}

} // namespace pt3test
