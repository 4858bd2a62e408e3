// Field stores for the serializer tests: an in-memory store that counts its calls and
// can be told to fail one raw write or its transaction begin.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "jobstore/serializer/MemFieldsStore.h"

namespace serializer_test {

class CountingStore : public CMemFieldsStore {
public:
    int failPutNumber = 0; // the n-th putRaw (1-based) fails; 0 never
    bool failBegin = false;
    int puts = 0, begins = 0, commits = 0, rollbacks = 0;

    bool begin() override {
        ++begins;
        return failBegin ? false : CMemFieldsStore::begin();
    }
    bool commit() override {
        ++commits;
        return CMemFieldsStore::commit();
    }
    void rollback() override {
        ++rollbacks;
        CMemFieldsStore::rollback();
    }
    bool putRaw(int id, int type, const void* data, int size) override {
        if (++puts == failPutNumber) return false;
        return CMemFieldsStore::putRaw(id, type, data, size);
    }
    void setRow(int id, int type, std::vector<uint8_t> bytes) {
        CMemFieldsStore::putRaw(id, type, bytes.data(), static_cast<int>(bytes.size()));
    }
    std::vector<uint8_t> value(int id) const {
        auto it = rows().find(id);
        return it == rows().end() ? std::vector<uint8_t>{} : it->second.value;
    }
    int type(int id) const {
        auto it = rows().find(id);
        return it == rows().end() ? -1 : it->second.type;
    }
};

inline std::vector<uint8_t> Bytes(std::initializer_list<int> b) {
    std::vector<uint8_t> v;
    for (int x : b) v.push_back(static_cast<uint8_t>(x));
    return v;
}

inline std::vector<uint8_t> DoubleBytes(double d) {
    std::vector<uint8_t> v(8);
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    for (int i = 0; i < 8; ++i) v[static_cast<size_t>(i)] = static_cast<uint8_t>(bits >> (8 * i));
    return v;
}

inline std::vector<uint8_t> TextBytes(const std::u16string& units) {
    std::vector<uint8_t> v;
    for (char16_t u : units) {
        v.push_back(static_cast<uint8_t>(u & 0xFF));
        v.push_back(static_cast<uint8_t>(u >> 8));
    }
    return v;
}

} // namespace serializer_test
