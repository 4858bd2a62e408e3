// Shared helpers of the stream tests: a memory stream with a raw stream over it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sqlcore/stm/stm.h"

namespace stmtest {

using Bytes = std::vector<uint8_t>;

// A growable read-write memory stream (or one over the caller's bytes) and a raw stream.
struct Mem {
    std::unique_ptr<STM::IMem2Stream> mem;
    std::unique_ptr<STM::irawstream_t> raw;

    Mem() {
        Init();
        EXPECT_TRUE(mem->create(STM::MEM_READWRITE));
        Bind();
    }
    Mem(const Bytes& bytes) : Mem() { Put(bytes); }
    Mem(void* data, unsigned size, unsigned mode) {
        Init();
        EXPECT_TRUE(mem->attach(data, size, mode));
        Bind();
    }

    void Init() {
        STM::IMem2Stream* m = nullptr;
        STM::irawstream_t* r = nullptr;
        EXPECT_TRUE(STM::t_Create(&m));
        EXPECT_TRUE(STM::t_Create(&r));
        mem.reset(m);
        raw.reset(r);
    }
    void Bind() { raw->set_stream(mem->get_stream()); }
    // Writes the bytes and rewinds to the start.
    void Put(const Bytes& b) {
        if (!b.empty()) {
            EXPECT_EQ(S_OK, raw->write(b.data(), static_cast<unsigned>(b.size())));
        }
        raw->set_position(0);
    }
    Bytes All() const {
        unsigned n = 0;
        auto* p = static_cast<const uint8_t*>(mem->get_buffer(&n));
        return p ? Bytes(p, p + n) : Bytes();
    }
    STM::irawstream_t* operator->() const { return raw.get(); }
    STM::irawstream_t* get() const { return raw.get(); }
};

inline Bytes Hex(const std::string& text) {
    Bytes out;
    unsigned v = 0;
    int digits = 0;
    for (char c : text) {
        int d = (c >= '0' && c <= '9')   ? c - '0'
                : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                         : -1;
        if (d < 0) continue;
        v = v * 16 + static_cast<unsigned>(d);
        if (++digits == 2) {
            out.push_back(static_cast<uint8_t>(v));
            v = 0;
            digits = 0;
        }
    }
    return out;
}

inline std::string ToHex(const Bytes& b) {
    static const char* d = "0123456789ABCDEF";
    std::string s;
    for (size_t i = 0; i < b.size(); ++i) {
        if (i) s += ' ';
        s += d[b[i] >> 4];
        s += d[b[i] & 15];
    }
    return s;
}

} // namespace stmtest
