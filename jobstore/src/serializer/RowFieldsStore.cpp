// The typed layer of the row-based field stores.
#include <cmath>
#include <cstring>
#include <limits>

#include "baseutil/zul_trace.h"
#include "jobstore/serializer/FieldConvert.h"
#include "jobstore/serializer/IFieldsStore.h"

using namespace zul_serializer;
using zul_text::CZulString;

namespace {

constexpr const char* kSource = "IFieldsStore";

int32_t LoadInt32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

int64_t LoadInt64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
    return static_cast<int64_t>(v);
}

double LoadDouble(const uint8_t* p) {
    uint64_t bits = static_cast<uint64_t>(LoadInt64(p));
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

void StoreInt32(uint8_t* p, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

void StoreInt64(uint8_t* p, int64_t v) {
    uint64_t u = static_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

} // namespace

namespace zul_serializer {

int64_t SaturatingDoubleToInt64(double d) {
    if (std::isnan(d)) return 0;
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (d >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
    if (d < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}

float NarrowDoubleToFloat(double d) {
    if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return d > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

} // namespace zul_serializer

// ---- row into a buffer ----

bool RowFieldsStore::getRaw(int id, int capacity, int& type, void* buffer, int& size) {
    std::vector<uint8_t> bytes;
    int t = 0;
    if (!getRaw(id, t, bytes)) return false;
    const int length = static_cast<int>(bytes.size());
    if (length > capacity) return onValueTooLarge(id, length, capacity);
    type = t;
    if (length > 0) std::memcpy(buffer, bytes.data(), bytes.size());
    size = length;
    return true;
}

// ---- typed core ----

bool RowFieldsStore::readInt32(int id, int32_t& value) {
    if (!hasField(id)) return onMissingInt32(id);
    uint8_t buffer[kFieldReadBufferBytes] = {};
    int type = -1, size = 0;
    if (!getRaw(id, sizeof buffer, type, buffer, size)) return false;
    if (type != FIELD_INT32) return onWrongTypeInt32(id, type);
    if (size != 4) return onWrongSizeInt32(id, size);
    value = LoadInt32(buffer);
    return true;
}

bool RowFieldsStore::writeInt32(int id, int32_t value) {
    uint8_t bytes[4];
    StoreInt32(bytes, value);
    return putRaw(id, FIELD_INT32, bytes, 4);
}

bool RowFieldsStore::readDouble(int id, double& value) {
    if (!hasField(id)) return onMissingDouble(id);
    uint8_t buffer[kFieldReadBufferBytes] = {};
    int type = -1, size = 0;
    if (!getRaw(id, sizeof buffer, type, buffer, size)) return false;
    if (type == FIELD_DOUBLE) {
        if (size != 8) return onWrongSizeDouble(id, size);
        value = LoadDouble(buffer);
        return true;
    }
    if (type == FIELD_INT32) {
        if (size != 4) return onWrongSizeDouble(id, size);
        value = static_cast<double>(LoadInt32(buffer));
        return true;
    }
    return onWrongTypeDouble(id, type);
}

bool RowFieldsStore::writeDouble(int id, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    uint8_t bytes[8];
    StoreInt64(bytes, static_cast<int64_t>(bits));
    return putRaw(id, FIELD_DOUBLE, bytes, 8);
}

bool RowFieldsStore::readInt64(int id, int64_t& value) {
    if (!hasField(id)) return onMissingInt64(id);
    uint8_t buffer[kFieldReadBufferBytes] = {};
    int type = -1, size = 0;
    if (!getRaw(id, sizeof buffer, type, buffer, size)) return false;
    switch (type) {
    case FIELD_INT64:
        if (size != 8) return onWrongSizeInt64(id, size);
        value = LoadInt64(buffer);
        return true;
    case FIELD_INT32: // shorter values read their missing bytes as zero
        value = LoadInt32(buffer);
        return true;
    case FIELD_DOUBLE: value = SaturatingDoubleToInt64(LoadDouble(buffer)); return true;
    default: return onWrongTypeInt64(id, type);
    }
}

bool RowFieldsStore::writeInt64(int id, int64_t value) {
    uint8_t bytes[8];
    StoreInt64(bytes, value);
    return putRaw(id, FIELD_INT64, bytes, 8);
}

bool RowFieldsStore::readUInt64(int id, uint64_t& value) {
    int64_t v = 0;
    if (!readInt64(id, v)) return false;
    value = static_cast<uint64_t>(v);
    return true;
}

bool RowFieldsStore::writeUInt64(int id, uint64_t value) { return writeInt64(id, static_cast<int64_t>(value)); }

bool RowFieldsStore::readText(int id, CZulString& value) {
    if (!hasField(id)) return onMissingText(id);
    uint8_t buffer[kFieldReadBufferBytes] = {};
    int type = -1, size = 0;
    if (!getRaw(id, sizeof buffer, type, buffer, size)) return false;
    if (type != FIELD_TEXT) return onWrongTypeText(id, type);
    if (size > kFieldReadBufferBytes || size < 0) return onWrongSizeText(id, size);
    std::u16string units;
    for (int i = 0; i + 1 < size; i += 2) {
        char16_t u = static_cast<char16_t>(buffer[i] | buffer[i + 1] << 8);
        if (u == 0) break;
        units.push_back(u);
    }
    CZulString text;
    if (!zul_text::FromUtf16(units, text)) return onUndecodableText(id);
    value = text;
    return true;
}

bool RowFieldsStore::writeText(int id, const wchar_t* text, int count) {
    if (count < 0) return onTextTooLong(id, count);
    int length = 0;
    if (text) {
        while (length < count && text[length] != L'\0') ++length;
    }
    std::u16string units = zul_text::ToUtf16(CZulString(text, length));
    if (units.size() > static_cast<size_t>(kMaxFieldTextUnits))
        return onTextTooLong(id, static_cast<int>(units.size()));
    uint8_t bytes[2 * kMaxFieldTextUnits];
    for (size_t i = 0; i < units.size(); ++i) {
        bytes[2 * i] = static_cast<uint8_t>(units[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(units[i] >> 8);
    }
    return putRaw(id, FIELD_TEXT, bytes, static_cast<int>(2 * units.size()));
}

// ---- typed reads and writes ----

bool RowFieldsStore::get(int id, wchar_t* buffer, int capacity) {
    CZulString text;
    if (!readText(id, text)) return false;
    const int length = static_cast<int>(text.str().size());
    if (!buffer || length >= capacity) return onTextTooLargeForBuffer(id, length, capacity);
    std::memcpy(buffer, text.c_str(), sizeof(wchar_t) * (static_cast<size_t>(length) + 1));
    return true;
}

bool RowFieldsStore::get(int id, CZulString& value) { return readText(id, value); }
bool RowFieldsStore::get(int id, uint64_t& value) { return readUInt64(id, value); }
bool RowFieldsStore::get(int id, int64_t& value) { return readInt64(id, value); }
bool RowFieldsStore::get(int id, double& value) { return readDouble(id, value); }

bool RowFieldsStore::get(int id, float& value) {
    double d = 0;
    if (!readDouble(id, d)) return false;
    value = NarrowDoubleToFloat(d);
    return true;
}

namespace {
template <class T>
bool GetNarrow(RowFieldsStore& store, int id, T& value) {
    int32_t v = 0;
    if (!store.readInt32(id, v)) return false;
    value = static_cast<T>(v); // keeps the low bits
    return true;
}
} // namespace

bool RowFieldsStore::get(int id, uint32_t& value) { return GetNarrow(*this, id, value); }
bool RowFieldsStore::get(int id, int32_t& value) { return GetNarrow(*this, id, value); }
bool RowFieldsStore::get(int id, uint16_t& value) { return GetNarrow(*this, id, value); }
bool RowFieldsStore::get(int id, int16_t& value) { return GetNarrow(*this, id, value); }
bool RowFieldsStore::get(int id, unsigned char& value) { return GetNarrow(*this, id, value); }
bool RowFieldsStore::get(int id, char& value) { return GetNarrow(*this, id, value); }

bool RowFieldsStore::get(int id, bool& value) {
    int32_t v = 0;
    if (!readInt32(id, v)) return false;
    if (v == 0 || v == 1) {
        value = v == 1;
        return true;
    }
    bool result = true;
    if (!onBoolValue(id, v, result)) return false;
    value = result;
    return true;
}

bool RowFieldsStore::put(int id, const wchar_t* text, int maxChars) { return writeText(id, text, maxChars); }
bool RowFieldsStore::put(int id, const CZulString& value) {
    return writeText(id, value.c_str(), static_cast<int>(value.str().size()));
}
bool RowFieldsStore::put(int id, uint64_t value) { return writeUInt64(id, value); }
bool RowFieldsStore::put(int id, int64_t value) { return writeInt64(id, value); }
bool RowFieldsStore::put(int id, double value) { return writeDouble(id, value); }
bool RowFieldsStore::put(int id, float value) { return writeDouble(id, static_cast<double>(value)); }
bool RowFieldsStore::put(int id, uint32_t value) { return writeInt32(id, static_cast<int32_t>(value)); }
bool RowFieldsStore::put(int id, int32_t value) { return writeInt32(id, value); }
bool RowFieldsStore::put(int id, uint16_t value) { return writeInt32(id, value); }
bool RowFieldsStore::put(int id, int16_t value) { return writeInt32(id, value); }
bool RowFieldsStore::put(int id, unsigned char value) { return writeInt32(id, value); }
bool RowFieldsStore::put(int id, char value) { return writeInt32(id, static_cast<signed char>(value)); }
bool RowFieldsStore::put(int id, bool value) { return writeInt32(id, value ? 1 : 0); }

bool RowFieldsStore::getBinary(int id, int capacity, void* buffer, int* size) {
    if (!hasField(id)) return onMissingBlobBuffer(id);
    int type = -1, length = 0;
    if (!getRaw(id, capacity, type, buffer, length)) return false;
    if (type != FIELD_BINARY) return onWrongTypeBlobBuffer(id, type);
    if (size) *size = length;
    return true;
}

bool RowFieldsStore::getBinary(int id, std::vector<uint8_t>& bytes) {
    if (!hasField(id)) return onMissingBlobVector(id);
    int type = -1;
    std::vector<uint8_t> value;
    if (!getRaw(id, type, value)) return false;
    if (type != FIELD_BINARY) return onWrongTypeBlobVector(id, type);
    bytes = std::move(value);
    return true;
}

bool RowFieldsStore::putBinary(int id, const void* data, int size) {
    if (size < 0 || (size > 0 && !data)) {
        zul_AssertFailed(kSource, __LINE__, L"binary value without bytes");
        return false;
    }
    return putRaw(id, FIELD_BINARY, data, size);
}

// ---- answers to fields that do not fit ----

bool RowFieldsStore::onBoolValue(int, int32_t, bool& result) {
    result = true;
    return true;
}
bool RowFieldsStore::onMissingText(int) { return false; }
bool RowFieldsStore::onMissingDouble(int) { return false; }
bool RowFieldsStore::onMissingInt32(int) { return false; }
bool RowFieldsStore::onMissingBlobVector(int) { return false; }
bool RowFieldsStore::onMissingInt64(int) { return false; }
bool RowFieldsStore::onMissingBlobBuffer(int) { return false; }
bool RowFieldsStore::onWrongTypeText(int, int) { throw baddata_exception(); }
bool RowFieldsStore::onWrongTypeDouble(int, int) { throw baddata_exception(); }
bool RowFieldsStore::onWrongTypeInt32(int, int) { throw baddata_exception(); }
bool RowFieldsStore::onWrongTypeBlobVector(int, int) { throw baddata_exception(); }
bool RowFieldsStore::onWrongTypeInt64(int, int) { throw baddata_exception(); }
bool RowFieldsStore::onWrongTypeBlobBuffer(int, int) { throw baddata_exception(); }
bool RowFieldsStore::onValueTooLarge(int, int, int) { throw baddata_exception(); }
bool RowFieldsStore::onTextTooLargeForBuffer(int, int, int) { throw baddata_exception(); }
bool RowFieldsStore::onWrongSizeText(int, int) {
    zul_AssertFailed(kSource, __LINE__, L"text field too long");
    throw baddata_exception();
}
bool RowFieldsStore::onWrongSizeDouble(int, int) {
    zul_AssertFailed(kSource, __LINE__, L"double field of wrong size");
    throw baddata_exception();
}
bool RowFieldsStore::onWrongSizeInt64(int, int) {
    zul_AssertFailed(kSource, __LINE__, L"64-bit field of wrong size");
    throw baddata_exception();
}
bool RowFieldsStore::onWrongSizeInt32(int, int) {
    zul_AssertFailed(kSource, __LINE__, L"32-bit field of wrong size");
    throw baddata_exception();
}
bool RowFieldsStore::onUndecodableText(int) { throw baddata_exception(); }
bool RowFieldsStore::onTextTooLong(int, int) { throw baddata_exception(); }

// ---- store scope ----

FieldsStoreScope::FieldsStoreScope(IFieldsStore& store) : m_store(store) {
    m_begun = m_store.begin();
    if (!m_begun) {
        zul_AssertFailed(kSource, __LINE__, L"store transaction did not begin");
        m_done = true; // nothing to commit or roll back
    }
}

FieldsStoreScope::~FieldsStoreScope() {
    if (!m_done) rollback();
}

bool FieldsStoreScope::commit() {
    if (m_done) {
        zul_AssertFailed(kSource, __LINE__, L"store transaction already finished");
        return false;
    }
    m_done = true;
    return m_store.commit();
}

void FieldsStoreScope::rollback() {
    if (m_done) {
        if (m_begun) zul_AssertFailed(kSource, __LINE__, L"store transaction already finished");
        return;
    }
    m_done = true;
    m_store.rollback();
}
