#include "recdb/objects/object_stream.h"

#include <algorithm>
#include <cstring>

#include "recdb/core/exceptions.h"
#include "recdb/core/utf8.h"

namespace zul::dbsdk {

namespace {

constexpr uint8_t kStartMarker = 0x7B;
constexpr uint8_t kEndMarker = 0x7D;
// A count read from the data is trusted only as far as bytes arrive: strings grow by
// at most this much ahead of them.
constexpr size_t kReadChunk = 64 * 1024;

template <class T>
T fromBits(uint64_t bits) {
    T value;
    if constexpr (sizeof(T) == 4) {
        const uint32_t b = static_cast<uint32_t>(bits);
        std::memcpy(&value, &b, 4);
    } else {
        std::memcpy(&value, &bits, 8);
    }
    return value;
}

template <class T>
uint64_t toBits(T value) {
    if constexpr (sizeof(T) == 4) {
        uint32_t b;
        std::memcpy(&b, &value, 4);
        return b;
    } else {
        uint64_t b;
        std::memcpy(&b, &value, 8);
        return b;
    }
}

// Little-endian whatever the host.
void putLe(ObjectStream& s, uint64_t value, size_t bytes) {
    uint8_t buf[8];
    for (size_t i = 0; i < bytes; ++i) buf[i] = static_cast<uint8_t>(value >> (8 * i));
    s.writeBytes(buf, bytes);
}

uint64_t getLe(ObjectStream& s, size_t bytes) {
    uint8_t buf[8];
    s.readBytes(buf, bytes);
    uint64_t value = 0;
    for (size_t i = 0; i < bytes; ++i) value |= uint64_t{buf[i]} << (8 * i);
    return value;
}

} // namespace

void ObjectStream::checkWritable() const {
    if (m_state != 0) throw StreamException(StreamException::eStreamFailed);
}

void ObjectStream::checkReadable() const {
    if (eof()) throw StreamException(StreamException::eReadPastEnd);
    if (m_state != 0) throw StreamException(StreamException::eStreamFailed);
}

void ObjectStream::writeByte(uint8_t value) {
    checkWritable();
    std::streambuf* buf = getBuffer();
    if (!buf || buf->sputc(static_cast<char>(value)) == std::streambuf::traits_type::eof()) {
        m_state = eStateFail;
        throw StreamException(StreamException::eWriteError);
    }
}

void ObjectStream::writeBytes(const void* data, size_t length) {
    checkWritable();
    if (length == 0) throw StreamException(StreamException::eWriteZeroBytes);
    std::streambuf* buf = getBuffer();
    const auto n = static_cast<std::streamsize>(length);
    if (!buf || buf->sputn(static_cast<const char*>(data), n) != n) {
        m_state = eStateFail;
        throw StreamException(StreamException::eWriteError);
    }
}

void ObjectStream::write16(uint16_t value) { putLe(*this, value, 2); }
void ObjectStream::write32(uint32_t value) { putLe(*this, value, 4); }
void ObjectStream::write64(uint64_t value) { putLe(*this, value, 8); }

void ObjectStream::writeCount(uint32_t value) {
    if (value < 0x80) {
        writeByte(static_cast<uint8_t>(value));
        return;
    }
    uint8_t buf[5];
    size_t n = 0;
    for (uint32_t v = value; v != 0; v >>= 8) buf[1 + n++] = static_cast<uint8_t>(v);
    buf[0] = static_cast<uint8_t>(0x80 + n);
    writeBytes(buf, n + 1);
}

void ObjectStream::writeString(const zul_text::CZulStringA& text) {
    const auto length = static_cast<uint32_t>(text.GetLength());
    writeCount(length);
    if (length) writeBytes(text.c_str(), length);
}

void ObjectStream::writeWideString(const zul_text::CZulString& text) { writeString(toUtf8(text)); }

uint8_t ObjectStream::readByte() {
    checkReadable();
    std::streambuf* buf = getBuffer();
    const auto c = buf ? buf->sbumpc() : std::streambuf::traits_type::eof();
    if (c == std::streambuf::traits_type::eof()) {
        m_state = eStateEof;
        throw StreamException(StreamException::eReadError);
    }
    return static_cast<uint8_t>(c);
}

void ObjectStream::readBytes(void* data, size_t length) {
    checkReadable();
    if (length == 0) throw StreamException(StreamException::eReadZeroBytes);
    std::streambuf* buf = getBuffer();
    const auto n = static_cast<std::streamsize>(length);
    if (!buf || buf->sgetn(static_cast<char*>(data), n) != n) {
        m_state = eStateFail;
        throw StreamException(StreamException::eReadError);
    }
}

uint16_t ObjectStream::read16() { return static_cast<uint16_t>(getLe(*this, 2)); }
uint32_t ObjectStream::read32() { return static_cast<uint32_t>(getLe(*this, 4)); }
uint64_t ObjectStream::read64() { return getLe(*this, 8); }

uint32_t ObjectStream::readCount() {
    const uint8_t first = readByte();
    if ((first & 0x80) == 0) return first;
    uint32_t value = 0;
    for (unsigned i = 0; i < (first & 0x7Fu); ++i) {
        const uint8_t b = readByte();
        if (i < 4) value |= uint32_t{b} << (8 * i);
    }
    return value;
}

zul_text::CZulStringA ObjectStream::readString() {
    const uint32_t length = readCount();
    zul_text::CZulStringA::string_type text;
    std::streambuf* buf = getBuffer();
    while (text.size() < length) {
        const size_t chunk = std::min<size_t>(length - text.size(), kReadChunk);
        const size_t had = text.size();
        text.resize(had + chunk);
        const auto n = static_cast<std::streamsize>(chunk);
        if (!buf || buf->sgetn(text.data() + had, n) != n) {
            // The count promised more than the data holds.
            m_state = eStateEof;
            throw StreamException(StreamException::eReadPastEnd);
        }
    }
    return zul_text::CZulStringA(std::move(text));
}

zul_text::CZulString ObjectStream::readWideString() {
    const zul_text::CZulStringA text = readString();
    return fromUtf8(text.c_str(), static_cast<size_t>(text.GetLength()));
}

ObjectWriter::ObjectWriter(ObjectStream& stream, uint32_t version)
    : m_stream(stream), m_uncaught(std::uncaught_exceptions()) {
    m_stream.writeByte(kStartMarker);
    m_stream.writeCount(version);
}

ObjectWriter::~ObjectWriter() noexcept(false) {
    // An abandoned object is never read back: no second exception for it.
    if (!m_ended && std::uncaught_exceptions() == m_uncaught && m_stream.good()) end();
}

void ObjectWriter::end() {
    m_ended = true;
    m_stream.writeByte(kEndMarker);
}

ObjectWriter& ObjectWriter::operator<<(bool value) {
    m_stream.writeByte(value ? 1 : 0);
    return *this;
}
ObjectWriter& ObjectWriter::operator<<(int8_t value) {
    m_stream.writeByte(static_cast<uint8_t>(value));
    return *this;
}
ObjectWriter& ObjectWriter::operator<<(uint8_t value) {
    m_stream.writeByte(value);
    return *this;
}
ObjectWriter& ObjectWriter::operator<<(int16_t value) {
    m_stream.write16(static_cast<uint16_t>(value));
    return *this;
}
ObjectWriter& ObjectWriter::operator<<(uint16_t value) {
    m_stream.write16(value);
    return *this;
}
ObjectWriter& ObjectWriter::operator<<(int32_t value) {
    m_stream.write32(static_cast<uint32_t>(value));
    return *this;
}
ObjectWriter& ObjectWriter::operator<<(uint32_t value) {
    m_stream.write32(value);
    return *this;
}
ObjectWriter& ObjectWriter::operator<<(float value) {
    m_stream.write32(static_cast<uint32_t>(toBits(value)));
    return *this;
}
ObjectWriter& ObjectWriter::operator<<(double value) {
    m_stream.write64(toBits(value));
    return *this;
}
ObjectWriter& ObjectWriter::operator<<(const zul_text::CZulStringA& text) {
    m_stream.writeString(text);
    return *this;
}
ObjectWriter& ObjectWriter::operator<<(const zul_text::CZulString& text) {
    m_stream.writeWideString(text);
    return *this;
}

ObjectReader::ObjectReader(ObjectStream& stream, uint32_t supportedVersion)
    : m_stream(stream), m_uncaught(std::uncaught_exceptions()) {
    if (m_stream.readByte() != kStartMarker) throw StreamException(StreamException::eBadStartMarker);
    m_version = m_stream.readCount();
    if (m_version > supportedVersion) throw StreamException(StreamException::eIncompatibleVersion);
}

ObjectReader::~ObjectReader() noexcept(false) {
    // A read that failed leaves the object unfinished: its end is not looked for.
    if (!m_ended && std::uncaught_exceptions() == m_uncaught && m_stream.good()) end();
}

void ObjectReader::end() {
    m_ended = true;
    if (m_stream.readByte() != kEndMarker) throw StreamException(StreamException::eBadEndMarker);
}

ObjectReader& ObjectReader::operator>>(bool& value) {
    value = m_stream.readByte() != 0;
    return *this;
}
ObjectReader& ObjectReader::operator>>(int8_t& value) {
    value = static_cast<int8_t>(m_stream.readByte());
    return *this;
}
ObjectReader& ObjectReader::operator>>(uint8_t& value) {
    value = m_stream.readByte();
    return *this;
}
ObjectReader& ObjectReader::operator>>(int16_t& value) {
    value = static_cast<int16_t>(m_stream.read16());
    return *this;
}
ObjectReader& ObjectReader::operator>>(uint16_t& value) {
    value = m_stream.read16();
    return *this;
}
ObjectReader& ObjectReader::operator>>(int32_t& value) {
    value = static_cast<int32_t>(m_stream.read32());
    return *this;
}
ObjectReader& ObjectReader::operator>>(uint32_t& value) {
    value = m_stream.read32();
    return *this;
}
ObjectReader& ObjectReader::operator>>(float& value) {
    value = fromBits<float>(m_stream.read32());
    return *this;
}
ObjectReader& ObjectReader::operator>>(double& value) {
    value = fromBits<double>(m_stream.read64());
    return *this;
}
ObjectReader& ObjectReader::operator>>(zul_text::CZulStringA& text) {
    text = m_stream.readString();
    return *this;
}
ObjectReader& ObjectReader::operator>>(zul_text::CZulString& text) {
    text = m_stream.readWideString();
    return *this;
}

} // namespace zul::dbsdk
