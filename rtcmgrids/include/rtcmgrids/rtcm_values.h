// The value objects through which RTCM key files are written and read, and the
// read-with-default functions of the typed values.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "baseutil/zul_string.h"
#include "settingsreg/settingsreg.h"

namespace zul::cs::rtcm {

using zul_settings::IRegValue;
using zul_settings::TGenericRegistryKey;
using zul_text::CZulString;

// Type codes of stored values.
constexpr uint32_t REG_TYPE_BLOCK = 1;  // bytes, or a 4-byte unsigned integer
constexpr uint32_t REG_TYPE_INT = 2;    // signed integer of 1 or 4 bytes
constexpr uint32_t REG_TYPE_BOOL = 3;   // one byte
constexpr uint32_t REG_TYPE_DOUBLE = 4; // 8 bytes
constexpr uint32_t REG_TYPE_STRING = 5; // UTF-16LE with terminator

// Any type and size. Up to 8 bytes live in the object; a larger value is copied into a
// reference-counted heap block when copying is asked for, else only borrowed (valid while
// the settings file is held locked and unchanged).
class RegValueBlock : public IRegValue {
public:
    RegValueBlock() = default;
    RegValueBlock(uint32_t type, const void* bytes, uint32_t size) { Accept(type, bytes, size, true); }
    // Doubles stored little-endian one after the other.
    static RegValueBlock FromDoubles(const double* values, size_t count);
    RegValueBlock(const RegValueBlock& other) { *this = other; }
    RegValueBlock& operator=(const RegValueBlock& other);

    uint32_t GetType() const override { return m_type; }
    const void* Bytes() const override;
    uint32_t GetSize() const override { return m_size; }
    bool Accept(uint32_t type, const void* bytes, uint32_t size, bool copy) override;

    bool IsInline() const { return m_type != 0 && m_size <= sizeof(m_inline); }
    bool IsSharedCopy() const { return m_heap != nullptr; }
    long ShareCount() const { return m_heap ? m_heap.use_count() : 0; }
    size_t DoubleCount() const { return m_size / 8; }
    // Element i of the bytes taken as little-endian doubles (0.0 beyond the end).
    double GetDouble(size_t i) const;

private:
    uint32_t m_type = 0;
    uint32_t m_size = 0;
    uint8_t m_inline[8] = {};
    std::shared_ptr<std::vector<uint8_t>> m_heap;
    const uint8_t* m_borrowed = nullptr;
};

// Fixed-size numbers: each accepts exactly one type and size.
template <class T, uint32_t Type>
class RegValueNumber : public IRegValue {
public:
    RegValueNumber() = default;
    explicit RegValueNumber(T value) { Set(value); }
    void Set(T value);
    uint32_t GetType() const override { return m_set ? Type : 0; }
    const void* Bytes() const override { return m_set ? m_bytes : nullptr; }
    uint32_t GetSize() const override { return m_set ? uint32_t(sizeof(T)) : 0; }
    bool Accept(uint32_t type, const void* bytes, uint32_t size, bool copy) override;
    bool IsSet() const { return m_set; }
    T Get() const;

private:
    uint8_t m_bytes[sizeof(T)] = {};
    bool m_set = false;
};

using RegValueInt32 = RegValueNumber<int32_t, REG_TYPE_INT>;
using RegValueUInt32 = RegValueNumber<uint32_t, REG_TYPE_BLOCK>;
using RegValueInt8 = RegValueNumber<int8_t, REG_TYPE_INT>;
using RegValueBool = RegValueNumber<bool, REG_TYPE_BOOL>;

extern template class RegValueNumber<int32_t, REG_TYPE_INT>;
extern template class RegValueNumber<uint32_t, REG_TYPE_BLOCK>;
extern template class RegValueNumber<int8_t, REG_TYPE_INT>;
extern template class RegValueNumber<bool, REG_TYPE_BOOL>;

// Wide text; stored as UTF-16LE with its terminator, declared size 0.
class RegValueString : public IRegValue {
public:
    RegValueString() = default;
    explicit RegValueString(const CZulString& text) { Set(text); }
    void Set(const CZulString& text);
    uint32_t GetType() const override { return m_set ? REG_TYPE_STRING : 0; }
    const void* Bytes() const override { return m_set ? m_units.data() : nullptr; }
    uint32_t GetSize() const override { return 0; }
    uint32_t GetByteSize() const override { return m_set ? uint32_t(m_units.size()) : 0; }
    bool Accept(uint32_t type, const void* bytes, uint32_t size, bool copy) override;
    bool IsSet() const { return m_set; }
    const CZulString& Get() const { return m_text; }

private:
    CZulString m_text;
    std::vector<uint8_t> m_units;
    bool m_set = false;
};

int32_t ReadRegInt32(const TGenericRegistryKey& key, const CZulString& name, int32_t def, unsigned flags = 0);
uint32_t ReadRegUInt32(const TGenericRegistryKey& key, const CZulString& name, uint32_t def, unsigned flags = 0);
int8_t ReadRegInt8(const TGenericRegistryKey& key, const CZulString& name, int8_t def, unsigned flags = 0);
bool ReadRegBool(const TGenericRegistryKey& key, const CZulString& name, bool def, unsigned flags = 0);
void ReadRegString(CZulString& out, const TGenericRegistryKey& key, const CZulString& name, const CZulString& def,
                   unsigned flags = 0);

// A block value of exactly count doubles; false (out untouched) when missing, of another
// size or unreadable.
bool ReadRegDoubles(const TGenericRegistryKey& key, const CZulString& name, double* out, size_t count);

} // namespace zul::cs::rtcm
