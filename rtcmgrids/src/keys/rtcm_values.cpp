#include "rtcmgrids/rtcm_values.h"

#include <bit>
#include <cstring>

namespace zul::cs::rtcm {

namespace {

uint64_t LoadLe(const uint8_t* p, size_t n) {
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
    return v;
}

} // namespace

// ---- RegValueBlock ----

RegValueBlock RegValueBlock::FromDoubles(const double* values, size_t count) {
    std::vector<uint8_t> bytes(count * 8);
    for (size_t i = 0; i < count; ++i) {
        const uint64_t bits = std::bit_cast<uint64_t>(values[i]);
        for (int k = 0; k < 8; ++k) bytes[i * 8 + k] = static_cast<uint8_t>(bits >> (8 * k));
    }
    return RegValueBlock(REG_TYPE_BLOCK, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

RegValueBlock& RegValueBlock::operator=(const RegValueBlock& other) {
    if (this == &other) return *this;
    m_type = other.m_type;
    m_size = other.m_size;
    std::memcpy(m_inline, other.m_inline, sizeof(m_inline));
    m_heap = other.m_heap;
    m_borrowed = other.m_borrowed;
    return *this;
}

const void* RegValueBlock::Bytes() const {
    if (m_type == 0) return nullptr;
    if (m_size <= sizeof(m_inline)) return m_inline;
    return m_heap ? m_heap->data() : m_borrowed;
}

bool RegValueBlock::Accept(uint32_t type, const void* bytes, uint32_t size, bool copy) {
    m_type = 0;
    m_size = 0;
    m_heap.reset();
    m_borrowed = nullptr;
    if (type == 0) return true;
    if (size > 0 && !bytes) return false;
    const auto* p = static_cast<const uint8_t*>(bytes);
    if (size <= sizeof(m_inline)) {
        std::memset(m_inline, 0, sizeof(m_inline));
        if (size) std::memcpy(m_inline, p, size);
    } else if (copy) {
        m_heap = std::make_shared<std::vector<uint8_t>>(p, p + size);
    } else {
        m_borrowed = p;
    }
    m_type = type;
    m_size = size;
    return true;
}

double RegValueBlock::GetDouble(size_t i) const {
    const auto* p = static_cast<const uint8_t*>(Bytes());
    if (!p || i >= DoubleCount()) return 0.0;
    return std::bit_cast<double>(LoadLe(p + i * 8, 8));
}

// ---- numbers ----

template <class T, uint32_t Type>
void RegValueNumber<T, Type>::Set(T value) {
    uint64_t bits = 0;
    if constexpr (std::is_same_v<T, bool>) bits = value ? 1 : 0;
    else bits = static_cast<uint64_t>(static_cast<std::make_unsigned_t<T>>(value));
    for (size_t i = 0; i < sizeof(T); ++i) m_bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    m_set = true;
}

template <class T, uint32_t Type>
T RegValueNumber<T, Type>::Get() const {
    if (!m_set) return T{};
    const uint64_t bits = LoadLe(m_bytes, sizeof(T));
    if constexpr (std::is_same_v<T, bool>) return bits != 0;
    else return static_cast<T>(static_cast<std::make_unsigned_t<T>>(bits));
}

template <class T, uint32_t Type>
bool RegValueNumber<T, Type>::Accept(uint32_t type, const void* bytes, uint32_t size, bool) {
    if (type == 0) return true;
    m_set = false;
    if (type != Type || size != sizeof(T) || !bytes) return false;
    std::memcpy(m_bytes, bytes, sizeof(T));
    m_set = true;
    return true;
}

template class RegValueNumber<int32_t, REG_TYPE_INT>;
template class RegValueNumber<uint32_t, REG_TYPE_BLOCK>;
template class RegValueNumber<int8_t, REG_TYPE_INT>;
template class RegValueNumber<bool, REG_TYPE_BOOL>;

// ---- text ----

void RegValueString::Set(const CZulString& text) {
    m_text = text;
    m_units = zul_text::ToUtf16LeBytes(text);
    m_units.push_back(0);
    m_units.push_back(0);
    m_set = true;
}

bool RegValueString::Accept(uint32_t type, const void* bytes, uint32_t size, bool) {
    if (type == 0) return true;
    m_set = false;
    if (type != REG_TYPE_STRING || !bytes || size % 2 != 0) return false;
    const auto* p = static_cast<const uint8_t*>(bytes);
    size_t units = size / 2;
    // The text ends at its terminator.
    for (size_t i = 0; i < units; ++i)
        if (p[2 * i] == 0 && p[2 * i + 1] == 0) {
            units = i;
            break;
        }
    CZulString text;
    if (!zul_text::FromUtf16LeBytes(p, units * 2, text)) return false;
    Set(text);
    return true;
}

// ---- reading with defaults ----

namespace {

template <class V, class T>
T ReadNumber(const TGenericRegistryKey& key, const CZulString& name, T def, unsigned flags) {
    V value;
    return key.GetValue(name, value, flags, 0) && value.IsSet() ? value.Get() : def;
}

} // namespace

int32_t ReadRegInt32(const TGenericRegistryKey& key, const CZulString& name, int32_t def, unsigned flags) {
    return ReadNumber<RegValueInt32>(key, name, def, flags);
}
uint32_t ReadRegUInt32(const TGenericRegistryKey& key, const CZulString& name, uint32_t def, unsigned flags) {
    return ReadNumber<RegValueUInt32>(key, name, def, flags);
}
int8_t ReadRegInt8(const TGenericRegistryKey& key, const CZulString& name, int8_t def, unsigned flags) {
    return ReadNumber<RegValueInt8>(key, name, def, flags);
}
bool ReadRegBool(const TGenericRegistryKey& key, const CZulString& name, bool def, unsigned flags) {
    return ReadNumber<RegValueBool>(key, name, def, flags);
}

void ReadRegString(CZulString& out, const TGenericRegistryKey& key, const CZulString& name, const CZulString& def,
                   unsigned flags) {
    RegValueString value;
    out = key.GetValue(name, value, flags, 0) && value.IsSet() ? value.Get() : def;
}

bool ReadRegDoubles(const TGenericRegistryKey& key, const CZulString& name, double* out, size_t count) {
    if (!key.HasValue(name) || key.GetElementSize(name) != count * 8) return false;
    RegValueBlock block;
    if (!key.GetValue(name, block, 0, 0) || block.DoubleCount() != count) return false;
    for (size_t i = 0; i < count; ++i) out[i] = block.GetDouble(i);
    return true;
}

} // namespace zul::cs::rtcm
