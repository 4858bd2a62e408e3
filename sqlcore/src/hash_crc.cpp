// CRC-32 (reflected 0xEDB88320), eight bytes per pass.
#include "hash_impl.h"

#include <new>

#include "baseutil/zul_trace.h"

namespace {
struct crc_tables {
    uint32_t t[8][256];
    crc_tables() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        for (uint32_t i = 0; i < 256; ++i)
            for (int k = 1; k < 8; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    }
};
const crc_tables g_crc;
} // namespace

void zul_hash_report(const char* source, int line) { zul_AssertFailed(source, line, L""); }

uint32_t zul_crc32(uint32_t crc, const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    uint32_t c = ~crc;
    const auto& t = g_crc.t;
    while (n >= 8) {
        uint32_t lo = c ^ (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
        uint32_t hi = uint32_t(p[4]) | uint32_t(p[5]) << 8 | uint32_t(p[6]) << 16 | uint32_t(p[7]) << 24;
        c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^ t[3][hi & 0xFF] ^
            t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
        p += 8;
        n -= 8;
    }
    while (n--) c = t[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
    return ~c;
}

void crc32_algo::update(const uint8_t* p, size_t n) { crc = zul_crc32(crc, p, n); }

void crc32_algo::finish(uint8_t* out) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(crc >> (8 * i));
}

namespace {
template <class Algo>
bool init_ctx(hash_CTX_base** ctx, const char* source, bool nullPointerResult) {
    release_ptr<hash_CTX_base> c(new (std::nothrow) hash_CTX_impl<Algo>(source));
    if (!c) return false;
    if (!ctx) return nullPointerResult;
    if (*ctx) zul_AssertFailed(source, __LINE__, L"");
    *ctx = c.detach();
    return true;
}
} // namespace

template <>
bool hash_Init<CRC>(hash_CTX_base** ctx) {
    return init_ctx<crc32_algo>(ctx, "crc_hash", false);
}
template <>
bool hash_Init<MD5>(hash_CTX_base** ctx) {
    return init_ctx<md5_algo>(ctx, "md5_hash", true);
}
template <>
bool hash_Init<GOST34>(hash_CTX_base** ctx) {
    return init_ctx<gost_algo>(ctx, "gost34_hash", false);
}
