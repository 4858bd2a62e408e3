// The field store over one style's StyleData blob: a packed-fields stream with one field
// per id, each holding one serial value. Reading works on a private copy of the blob;
// writing fills a memory stream that commitBlob stores into tblStyles in one update.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "jobstore/serializer/IFieldsStore.h"
#include "sqlcore/db_connection.h"

class CDbxStylesTable;
namespace STM {
class irawstream_t;
}

class CStyleDataFieldsStore : public IFieldsStore {
public:
    // Field slots reserved in a written stream; the largest style has fewer fields.
    static constexpr unsigned kWriterFieldSlots = 2000;

    explicit CStyleDataFieldsStore(const SQLite::CDbConnection& styles);
    ~CStyleDataFieldsStore() override;

    // Copies the bytes, so nothing the caller does afterwards can change what is read.
    bool openForReading(int objId, const void* bytes, int size);
    bool openForWriting(int objId);
    bool isReading() const;
    bool isWriting() const;

    // Stores the written stream into StyleData of its style, deleting the style's older
    // field rows in the same transaction, and refreshes the table's current row. With
    // `discard`, or when not writing, nothing is stored and the result is true.
    bool commitBlob(bool discard, CDbxStylesTable* table);
    // The finished stream of a writing store, without storing it (tests, export).
    bool finishedBytes(std::vector<uint8_t>& out);

    bool begin() override;
    bool commit() override;
    void rollback() override;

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

    struct Stream;

private:
    template <class T>
    bool getInteger(int id, T& value, int line);
    template <class T>
    bool getReal(int id, T& value, int line);
    template <class T>
    bool putValue(int id, T value, int line);
    // One field: begun, packed by `pack`, closed with the bytes it took (or withdrawn).
    bool putPacked(int id, int line, const std::function<long(STM::irawstream_t*)>& pack);
    bool getBlock(int id, std::vector<uint8_t>& out, int line);
    // Positions the reader on a field: 0 found (serial type set), 1 absent, -1 error.
    int seek(int id, int& serialType, int line);

    SQLite::CDbConnection m_connection;
    std::shared_ptr<Stream> m_stream;
};
