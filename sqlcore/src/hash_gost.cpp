// GOST R 34.11-94 with the test parameter set.
#include "hash_impl.h"

namespace {

const uint8_t kSbox[8][16] = {
    {4, 10, 9, 2, 13, 8, 0, 14, 6, 11, 1, 12, 7, 15, 5, 3}, {14, 11, 4, 12, 6, 13, 15, 10, 2, 3, 8, 1, 0, 7, 5, 9},
    {5, 8, 1, 13, 10, 3, 4, 2, 14, 15, 12, 7, 6, 0, 9, 11}, {7, 13, 10, 1, 0, 8, 9, 15, 14, 4, 6, 12, 11, 2, 5, 3},
    {6, 12, 7, 1, 5, 15, 13, 8, 4, 10, 9, 14, 0, 3, 11, 2}, {4, 11, 10, 0, 7, 2, 1, 13, 3, 6, 8, 5, 9, 12, 15, 14},
    {13, 11, 4, 1, 3, 15, 5, 9, 0, 10, 14, 7, 6, 8, 2, 12}, {1, 15, 13, 0, 5, 7, 10, 4, 9, 2, 3, 14, 6, 11, 8, 12}};

inline uint32_t rol(uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }

// Substitution and rotation by 11 folded into one table per input byte.
struct gost_tables {
    uint32_t t[4][256];
    gost_tables() {
        for (int j = 0; j < 4; ++j)
            for (uint32_t v = 0; v < 256; ++v) {
                uint32_t s = uint32_t(kSbox[2 * j][v & 15]) | uint32_t(kSbox[2 * j + 1][v >> 4]) << 4;
                t[j][v] = rol(s << (8 * j), 11);
            }
    }
};
const gost_tables g_gost;

inline uint32_t f(uint32_t x) {
    return g_gost.t[0][x & 0xFF] ^ g_gost.t[1][(x >> 8) & 0xFF] ^ g_gost.t[2][(x >> 16) & 0xFF] ^ g_gost.t[3][x >> 24];
}

// GOST 28147-89 encryption of one 64-bit block (r low word, l high word).
void encrypt(const uint32_t key[8], uint32_t& r, uint32_t& l) {
    for (int round = 0; round < 3; ++round)
        for (int k = 0; k < 8; k += 2) {
            l ^= f(key[k] + r);
            r ^= f(key[k + 1] + l);
        }
    for (int k = 7; k > 0; k -= 2) {
        l ^= f(key[k] + r);
        r ^= f(key[k - 1] + l);
    }
    uint32_t t = r;
    r = l;
    l = t;
}

void to_bytes(const uint32_t w[8], uint8_t b[32]) {
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 4; ++k) b[4 * i + k] = static_cast<uint8_t>(w[i] >> (8 * k));
}
void from_bytes(const uint8_t b[32], uint32_t w[8]) {
    for (int i = 0; i < 8; ++i)
        w[i] = uint32_t(b[4 * i]) | uint32_t(b[4 * i + 1]) << 8 | uint32_t(b[4 * i + 2]) << 16 |
               uint32_t(b[4 * i + 3]) << 24;
}

// psi: shift the sixteen 16-bit words down, the new top word a sum of six.
void psi(uint16_t y[16]) {
    uint16_t top = y[0] ^ y[1] ^ y[2] ^ y[3] ^ y[12] ^ y[15];
    for (int i = 0; i < 15; ++i) y[i] = y[i + 1];
    y[15] = top;
}
void to_words16(const uint32_t w[8], uint16_t y[16]) {
    for (int i = 0; i < 8; ++i) {
        y[2 * i] = static_cast<uint16_t>(w[i]);
        y[2 * i + 1] = static_cast<uint16_t>(w[i] >> 16);
    }
}
void from_words16(const uint16_t y[16], uint32_t w[8]) {
    for (int i = 0; i < 8; ++i) w[i] = uint32_t(y[2 * i]) | uint32_t(y[2 * i + 1]) << 16;
}

void compress(uint32_t h[8], const uint32_t m[8]) {
    uint32_t u[8], v[8], w[8], key[8], s[8];
    std::memcpy(u, h, sizeof u);
    std::memcpy(v, m, sizeof v);
    static const uint32_t C3[8] = {0xff00ff00, 0xff00ff00, 0x00ff00ff, 0x00ff00ff,
                                   0x00ffff00, 0xff0000ff, 0x000000ff, 0xff00ffff};
    for (int i = 0; i < 8; i += 2) {
        for (int k = 0; k < 8; ++k) w[k] = u[k] ^ v[k];
        // P: key byte (i + 4k) is byte (8i + k) of w.
        uint8_t wb[32], kb[32];
        to_bytes(w, wb);
        for (int a = 0; a < 4; ++a)
            for (int k = 0; k < 8; ++k) kb[a + 4 * k] = wb[8 * a + k];
        from_bytes(kb, key);
        uint32_t r = h[i], l = h[i + 1];
        encrypt(key, r, l);
        s[i] = r;
        s[i + 1] = l;
        if (i == 6) break;
        // U = A(U), with C3 after the second step.
        uint32_t a0 = u[0] ^ u[2], a1 = u[1] ^ u[3];
        for (int k = 0; k < 6; ++k) u[k] = u[k + 2];
        u[6] = a0;
        u[7] = a1;
        if (i == 2)
            for (int k = 0; k < 8; ++k) u[k] ^= C3[k];
        // V = A(A(V))
        for (int rep = 0; rep < 2; ++rep) {
            uint32_t b0 = v[0] ^ v[2], b1 = v[1] ^ v[3];
            for (int k = 0; k < 6; ++k) v[k] = v[k + 2];
            v[6] = b0;
            v[7] = b1;
        }
    }
    // H' = psi^61(H xor psi(M xor psi^12(S)))
    uint16_t y[16];
    to_words16(s, y);
    for (int k = 0; k < 12; ++k) psi(y);
    uint32_t t[8];
    from_words16(y, t);
    for (int k = 0; k < 8; ++k) t[k] ^= m[k];
    to_words16(t, y);
    psi(y);
    from_words16(y, t);
    for (int k = 0; k < 8; ++k) t[k] ^= h[k];
    to_words16(t, y);
    for (int k = 0; k < 61; ++k) psi(y);
    from_words16(y, h);
}

} // namespace

void gost_algo::init() {
    std::memset(hash, 0, sizeof hash);
    std::memset(sum, 0, sizeof sum);
    lenBits = 0;
    std::memset(partial, 0, sizeof partial);
    partialBytes = 0;
}

void gost_algo::block(const uint8_t* b, uint64_t bits) {
    uint32_t m[8];
    from_bytes(b, m);
    uint64_t carry = 0;
    for (int i = 0; i < 8; ++i) {
        uint64_t x = uint64_t(sum[i]) + m[i] + carry;
        sum[i] = static_cast<uint32_t>(x);
        carry = x >> 32;
    }
    compress(hash, m);
    lenBits += bits;
}

void gost_algo::update(const uint8_t* p, size_t n) {
    while (n > 0) {
        size_t take = 32 - partialBytes < n ? 32 - partialBytes : n;
        std::memcpy(partial + partialBytes, p, take);
        partialBytes += take;
        p += take;
        n -= take;
        if (partialBytes == 32) {
            block(partial, 256);
            partialBytes = 0;
        }
    }
}

void gost_algo::finish(uint8_t* out) {
    if (partialBytes > 0) {
        std::memset(partial + partialBytes, 0, 32 - partialBytes);
        block(partial, static_cast<uint64_t>(partialBytes) * 8);
        partialBytes = 0;
    }
    uint32_t len[8] = {static_cast<uint32_t>(lenBits), static_cast<uint32_t>(lenBits >> 32), 0, 0, 0, 0, 0, 0};
    compress(hash, len);
    compress(hash, sum);
    to_bytes(hash, out);
}
