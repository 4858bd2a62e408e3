// Numbered, typed field stores: the interface the settings serializer writes to, the
// typed layer shared by the row-based stores, and the scope that groups one writer's puts.
//
// Stored form of one field: a type code and bytes, little-endian.
//   0 32-bit integer (bool, 8-, 16-, 32-bit values widened), 4 bytes
//   1 double (float widened), 8 bytes
//   2 text, UTF-16 code units without terminator, at most 4096 units
//   3 binary, the bytes unchanged
//   4 64-bit integer, 8 bytes
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "baseutil/zul_core.h"
#include "baseutil/zul_string.h"

namespace zul_serializer {

enum EFieldType : int { FIELD_INT32 = 0, FIELD_DOUBLE = 1, FIELD_TEXT = 2, FIELD_BINARY = 3, FIELD_INT64 = 4 };

// Longest text a field holds, in UTF-16 code units, and the read buffer of the typed layer.
constexpr int kMaxFieldTextUnits = 4096;
constexpr int kFieldReadBufferBytes = 8192;

} // namespace zul_serializer

class IFieldsStore {
public:
    // A stored field that cannot be turned into the value asked for.
    class baddata_exception : public zul_core::runtime_exception {
    public:
        baddata_exception() = default;
    };

    IFieldsStore() = default;
    IFieldsStore(const IFieldsStore&) = delete;
    IFieldsStore& operator=(const IFieldsStore&) = delete;
    virtual ~IFieldsStore() = default;

    virtual bool begin() { return true; }
    virtual bool commit() { return true; }
    virtual void rollback() {}

    // Reads give false for a missing field (the value is left as it was) and throw
    // baddata_exception for a field they cannot convert.
    virtual bool get(int id, wchar_t* buffer, int capacity) = 0;
    virtual bool get(int id, zul_text::CZulString& value) = 0;
    virtual bool get(int id, uint64_t& value) = 0;
    virtual bool get(int id, int64_t& value) = 0;
    virtual bool get(int id, double& value) = 0;
    virtual bool get(int id, float& value) = 0;
    virtual bool get(int id, uint32_t& value) = 0;
    virtual bool get(int id, int32_t& value) = 0;
    virtual bool get(int id, uint16_t& value) = 0;
    virtual bool get(int id, int16_t& value) = 0;
    virtual bool get(int id, unsigned char& value) = 0;
    virtual bool get(int id, char& value) = 0;
    virtual bool get(int id, bool& value) = 0;

    virtual bool put(int id, const wchar_t* text, int maxChars) = 0;
    virtual bool put(int id, const zul_text::CZulString& value) = 0;
    virtual bool put(int id, uint64_t value) = 0;
    virtual bool put(int id, int64_t value) = 0;
    virtual bool put(int id, double value) = 0;
    virtual bool put(int id, float value) = 0;
    virtual bool put(int id, uint32_t value) = 0;
    virtual bool put(int id, int32_t value) = 0;
    virtual bool put(int id, uint16_t value) = 0;
    virtual bool put(int id, int16_t value) = 0;
    virtual bool put(int id, unsigned char value) = 0;
    virtual bool put(int id, char value) = 0;
    virtual bool put(int id, bool value) = 0;
    // A bare character pointer would otherwise be taken as a bool.
    bool put(int id, const wchar_t* text) = delete;

    virtual bool getBinary(int id, int capacity, void* buffer, int* size) = 0;
    virtual bool getBinary(int id, std::vector<uint8_t>& bytes) = 0;
    virtual bool putBinary(int id, const void* data, int size) = 0;
};

// The typed layer over four row operations; the job's options table and an in-memory
// store supply those.
class RowFieldsStore : public IFieldsStore {
public:
    using IFieldsStore::put;
    bool get(int id, wchar_t* buffer, int capacity) override;
    bool get(int id, zul_text::CZulString& value) override;
    bool get(int id, uint64_t& value) override;
    bool get(int id, int64_t& value) override;
    bool get(int id, double& value) override;
    bool get(int id, float& value) override;
    bool get(int id, uint32_t& value) override;
    bool get(int id, int32_t& value) override;
    bool get(int id, uint16_t& value) override;
    bool get(int id, int16_t& value) override;
    bool get(int id, unsigned char& value) override;
    bool get(int id, char& value) override;
    bool get(int id, bool& value) override;

    bool put(int id, const wchar_t* text, int maxChars) override;
    bool put(int id, const zul_text::CZulString& value) override;
    bool put(int id, uint64_t value) override;
    bool put(int id, int64_t value) override;
    bool put(int id, double value) override;
    bool put(int id, float value) override;
    bool put(int id, uint32_t value) override;
    bool put(int id, int32_t value) override;
    bool put(int id, uint16_t value) override;
    bool put(int id, int16_t value) override;
    bool put(int id, unsigned char value) override;
    bool put(int id, char value) override;
    bool put(int id, bool value) override;

    bool getBinary(int id, int capacity, void* buffer, int* size) override;
    bool getBinary(int id, std::vector<uint8_t>& bytes) override;
    bool putBinary(int id, const void* data, int size) override;

    // Typed core.
    virtual bool readInt32(int id, int32_t& value);
    virtual bool writeInt32(int id, int32_t value);
    virtual bool readDouble(int id, double& value);
    virtual bool writeDouble(int id, double value);
    virtual bool readInt64(int id, int64_t& value);
    virtual bool writeInt64(int id, int64_t value);
    virtual bool readUInt64(int id, uint64_t& value);
    virtual bool writeUInt64(int id, uint64_t value);
    virtual bool readText(int id, zul_text::CZulString& value);
    virtual bool writeText(int id, const wchar_t* text, int count);

    // Row operations of a concrete store.
    virtual bool hasField(int id) = 0;
    virtual bool putRaw(int id, int type, const void* data, int size) = 0;
    virtual bool getRaw(int id, int& type, std::vector<uint8_t>& bytes) = 0;
    // The row read into a caller's buffer; a value longer than `capacity` goes to
    // onValueTooLarge.
    bool getRaw(int id, int capacity, int& type, void* buffer, int& size);

protected:
    // Answers to a stored field that does not fit the read asking for it. Missing fields
    // give false; everything else throws baddata_exception.
    virtual bool onBoolValue(int id, int32_t value, bool& result);
    virtual bool onMissingText(int id);
    virtual bool onMissingDouble(int id);
    virtual bool onMissingInt32(int id);
    virtual bool onMissingBlobVector(int id);
    virtual bool onMissingInt64(int id);
    virtual bool onMissingBlobBuffer(int id);
    virtual bool onWrongTypeText(int id, int type);
    virtual bool onWrongTypeDouble(int id, int type);
    virtual bool onWrongTypeInt32(int id, int type);
    virtual bool onWrongTypeBlobVector(int id, int type);
    virtual bool onWrongTypeInt64(int id, int type);
    virtual bool onWrongTypeBlobBuffer(int id, int type);
    virtual bool onValueTooLarge(int id, int size, int capacity);
    virtual bool onTextTooLargeForBuffer(int id, int length, int capacity);
    virtual bool onWrongSizeText(int id, int size);
    virtual bool onWrongSizeDouble(int id, int size);
    virtual bool onWrongSizeInt64(int id, int size);
    virtual bool onWrongSizeInt32(int id, int size);
    virtual bool onUndecodableText(int id);
    virtual bool onTextTooLong(int id, int length);
};

// Groups the puts of one writer: begun on construction, rolled back unless committed.
// A begin that failed leaves the scope finished, so nothing is committed or rolled back
// on the store; a second commit or rollback is reported and does not reach the store.
class FieldsStoreScope {
public:
    explicit FieldsStoreScope(IFieldsStore& store);
    ~FieldsStoreScope();
    FieldsStoreScope(const FieldsStoreScope&) = delete;
    FieldsStoreScope& operator=(const FieldsStoreScope&) = delete;

    bool begun() const { return m_begun; }
    bool commit();
    void rollback();

private:
    IFieldsStore& m_store;
    bool m_begun = false;
    bool m_done = false;
};
