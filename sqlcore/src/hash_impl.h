// Digest contexts shared by the SQL functions and the statement store.
#pragma once

#include <cstdint>
#include <cstring>

#include "sqlcore/hash.h"

// The common state machine: 1 ready, 2 fed, 3 finished.
template <class Algo>
class hash_CTX_impl final : public hash_CTX_base {
public:
    explicit hash_CTX_impl(const char* source) : m_source(source) {
        m_algo.init();
        m_state = 1;
    }
    bool update(const void* data, int length) override;
    int state() const override { return m_state; }
    void release() override { delete this; }
    bool final(void* digest) override {
        if (m_state != 1 && m_state != 2) return false;
        m_algo.finish(static_cast<uint8_t*>(digest));
        m_state = 3;
        return true;
    }
    int digestLength() const override { return Algo::kDigestLength; }
private:
    const char* m_source;
    Algo m_algo;
    int m_state = 0;
};

void zul_hash_report(const char* source, int line);

template <class Algo>
bool hash_CTX_impl<Algo>::update(const void* data, int length) {
    if (!data && length == 0) return true;
    if (!data || length <= 0) return false;
    if (m_state != 1 && m_state != 2) {
        zul_hash_report(m_source, __LINE__);
        return false;
    }
    m_algo.update(static_cast<const uint8_t*>(data), static_cast<size_t>(length));
    m_state = 2;
    return true;
}

struct crc32_algo {
    static constexpr int kDigestLength = 4;
    uint32_t crc;
    void init() { crc = 0; }
    void update(const uint8_t* p, size_t n);
    void finish(uint8_t* out);
};

struct md5_algo {
    static constexpr int kDigestLength = 16;
    uint32_t h[4];
    uint64_t bits;
    uint8_t block[64];
    void init();
    void update(const uint8_t* p, size_t n);
    void finish(uint8_t* out);
    void transform(const uint8_t* b);
};

struct gost_algo {
    static constexpr int kDigestLength = 32;
    uint32_t hash[8];
    uint32_t sum[8];
    uint64_t lenBits;
    uint8_t partial[32];
    size_t partialBytes;
    void init();
    void update(const uint8_t* p, size_t n);
    void finish(uint8_t* out);
    void block(const uint8_t* b, uint64_t bits);
};

// Plain one-shot CRC-32 (zlib convention), used by tests and callers alike.
uint32_t zul_crc32(uint32_t crc, const void* data, size_t n);
