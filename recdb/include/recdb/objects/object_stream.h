// The object format of BLOB columns: objects framed by '{' and '}' with a data version,
// fields in a compact little-endian encoding, over any standard stream buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <streambuf>

#include "baseutil/zul_string.h"

namespace zul::dbsdk {

class ObjectStream {
public:
    enum : uint32_t { eStateBad = 1, eStateEof = 2, eStateFail = 4 };

    ObjectStream() = default;
    virtual ~ObjectStream() = default;
    // The byte buffer the stream reads from or writes to; null when there is none.
    virtual std::streambuf* getBuffer() = 0;

    void setState(uint32_t state) { m_state = state; }
    uint32_t getState() const { return m_state; }
    bool good() const { return m_state == 0; }
    bool bad() const { return (m_state & eStateBad) != 0; }
    bool eof() const { return (m_state & eStateEof) != 0; }
    bool fail() const { return (m_state & (eStateFail | eStateBad)) != 0; }
    bool hasState(uint32_t mask) const { return (m_state & mask) == mask; }
    explicit operator bool() const { return !fail(); }
    bool operator!() const { return fail(); }

    void writeByte(uint8_t value);
    void writeBytes(const void* data, size_t length);
    void write16(uint16_t value);
    void write32(uint32_t value);
    void write64(uint64_t value);
    void writeCount(uint32_t value);
    void writeString(const zul_text::CZulStringA& text);
    void writeWideString(const zul_text::CZulString& text);

    uint8_t readByte();
    void readBytes(void* data, size_t length);
    uint16_t read16();
    uint32_t read32();
    uint64_t read64();
    uint32_t readCount();
    zul_text::CZulStringA readString();
    zul_text::CZulString readWideString();

private:
    void checkWritable() const;
    void checkReadable() const;

    uint32_t m_state = 0;
};
// The name the record object model gives the same stream.
using DataStream = ObjectStream;

// Writes '{' and the version now and '}' when the writer ends (explicitly or at the end
// of the caller's scope, unless an exception is on its way out).
class ObjectWriter {
public:
    ObjectWriter(ObjectStream& stream, uint32_t version);
    ~ObjectWriter() noexcept(false);
    ObjectWriter(const ObjectWriter&) = delete;
    ObjectWriter& operator=(const ObjectWriter&) = delete;

    void end();

    ObjectWriter& operator<<(bool value);
    ObjectWriter& operator<<(int8_t value);
    ObjectWriter& operator<<(uint8_t value);
    ObjectWriter& operator<<(int16_t value);
    ObjectWriter& operator<<(uint16_t value);
    ObjectWriter& operator<<(int32_t value);
    ObjectWriter& operator<<(uint32_t value);
    ObjectWriter& operator<<(float value);
    ObjectWriter& operator<<(double value);
    ObjectWriter& operator<<(const zul_text::CZulStringA& text);
    ObjectWriter& operator<<(const zul_text::CZulString& text);
    void writeCount(uint32_t value) { m_stream.writeCount(value); }
    void writeBytes(const void* data, size_t length) { m_stream.writeBytes(data, length); }

private:
    ObjectStream& m_stream;
    int m_uncaught;
    bool m_ended = false;
};

// Checks '{' and the version now and '}' at end() (run at the end of the caller's scope
// when nothing is being thrown).
class ObjectReader {
public:
    ObjectReader(ObjectStream& stream, uint32_t supportedVersion);
    ~ObjectReader() noexcept(false);
    ObjectReader(const ObjectReader&) = delete;
    ObjectReader& operator=(const ObjectReader&) = delete;

    uint32_t getVersion() const { return m_version; }
    void end();

    ObjectReader& operator>>(bool& value);
    ObjectReader& operator>>(int8_t& value);
    ObjectReader& operator>>(uint8_t& value);
    ObjectReader& operator>>(int16_t& value);
    ObjectReader& operator>>(uint16_t& value);
    ObjectReader& operator>>(int32_t& value);
    ObjectReader& operator>>(uint32_t& value);
    ObjectReader& operator>>(float& value);
    ObjectReader& operator>>(double& value);
    ObjectReader& operator>>(zul_text::CZulStringA& text);
    ObjectReader& operator>>(zul_text::CZulString& text);
    uint32_t readCount() { return m_stream.readCount(); }
    void readBytes(void* data, size_t length) { m_stream.readBytes(data, length); }

private:
    ObjectStream& m_stream;
    uint32_t m_version = 0;
    int m_uncaught;
    bool m_ended = false;
};

using ObjectStreamWriter = ObjectWriter;
using ObjectStreamReader = ObjectReader;

} // namespace zul::dbsdk
