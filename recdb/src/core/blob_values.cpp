#include "recdb/core/blob_values.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <type_traits>

#include "recdb/core/exceptions.h"

namespace zul::dbsdk {

namespace {

constexpr uint32_t kStringVersion = 1;
constexpr const char* kIncompatible = "Incompatible type in blob";

// Little-endian bytes of a number whatever the host.
template <class T>
std::optional<T> readNumber(const Blob& blob) {
    if (blob.getSize() != sizeof(T)) return std::nullopt;
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, blob.getData(), sizeof(T));
    if constexpr (std::endian::native == std::endian::big) std::reverse(bytes, bytes + sizeof(T));
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

template <class T>
Blob numberBlob(T value) {
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    if constexpr (std::endian::native == std::endian::big) std::reverse(bytes, bytes + sizeof(T));
    return Blob(bytes, sizeof(T), true);
}

// nullopt for a length that cannot hold a string record (1 or 2 bytes).
std::optional<CZulString> readString(const Blob& blob) {
    if (blob.getSize() == 0) return CZulString();
    if (blob.getSize() < 3) return std::nullopt;
    BlobInputStream stream(blob);
    ObjectReader reader(stream, kStringVersion);
    CZulString text;
    reader >> text;
    reader.end();
    return text;
}

std::optional<DateTime2> readDateTime(const Blob& blob) {
    if (blob.getSize() == 0) return DateTime2();
    if (auto value = readNumber<uint64_t>(blob)) return DateTime2(*value);
    return std::nullopt;
}

} // namespace

namespace {

// The get area points at the bytes, so they must not be borrowed ones that can go (or be
// swapped for a copy when another holder lets go): such bytes are copied for the stream.
Blob stableBytes(const Blob& blob) {
    const auto* buffer = dynamic_cast<const BlobBuffer*>(blob.getBlobData().get());
    return buffer && buffer->isBorrowed() ? Blob(blob.getData(), blob.getSize(), true) : blob;
}

} // namespace

BlobStreamBuf::BlobStreamBuf(const Blob& blob) : m_blob(stableBytes(blob)) {
    char* begin = const_cast<char*>(reinterpret_cast<const char*>(m_blob.getData()));
    setg(begin, begin, begin ? begin + m_blob.getSize() : nullptr);
}

uint32_t BlobOutputBuffer::getSize() const { return static_cast<uint32_t>(pptr() - pbase()); }

const uint8_t* BlobOutputBuffer::getData() const { return reinterpret_cast<const uint8_t*>(pbase()); }

BlobOutputStream::BlobOutputStream() : m_buffer(new BlobOutputBuffer) { m_blob = Blob(m_buffer); }

CZulString blobAsString(const Blob& blob) {
    if (auto text = readString(blob)) return *text;
    throw InternalErrorException("blobAsString()", kIncompatible);
}

CZulString blobAsStringOr(const Blob& blob, const CZulString& defaultValue) {
    return readString(blob).value_or(defaultValue);
}

template <class T>
T blobAsValue(const Blob& blob) {
    if constexpr (std::is_same_v<T, bool>) {
        return blobAsValue<uint8_t>(blob) != 0;
    } else {
        if (auto value = readNumber<T>(blob)) return *value;
        throw InternalErrorException("blobAsValue()", kIncompatible);
    }
}

template <class T>
T blobAsValueOr(const Blob& blob, T defaultValue) {
    if constexpr (std::is_same_v<T, bool>) {
        if (auto value = readNumber<uint8_t>(blob)) return *value != 0;
        return defaultValue;
    } else {
        return readNumber<T>(blob).value_or(defaultValue);
    }
}

template bool blobAsValue<bool>(const Blob&);
template uint8_t blobAsValue<uint8_t>(const Blob&);
template int8_t blobAsValue<int8_t>(const Blob&);
template int32_t blobAsValue<int32_t>(const Blob&);
template double blobAsValue<double>(const Blob&);
template bool blobAsValueOr<bool>(const Blob&, bool);
template int32_t blobAsValueOr<int32_t>(const Blob&, int32_t);
template double blobAsValueOr<double>(const Blob&, double);

DateTime2 blobAsDateTime(const Blob& blob) {
    if (auto value = readDateTime(blob)) return *value;
    throw InternalErrorException("blobAsDateTime()", kIncompatible);
}

DateTime2 blobAsDateTimeOr(const Blob& blob, const DateTime2& defaultValue) {
    return readDateTime(blob).value_or(defaultValue);
}

Blob valueAsBlob(bool value) { return numberBlob<uint8_t>(value ? 1 : 0); }
Blob valueAsBlob(int32_t value) { return numberBlob(value); }
Blob valueAsBlob(double value) { return numberBlob(value); }
Blob dateTimeAsBlob(const DateTime2& value) { return numberBlob(value.getValue()); }

Blob stringAsBlob(const CZulString& text) {
    BlobOutputStream stream;
    {
        ObjectWriter writer(stream, kStringVersion);
        writer << text;
        writer.end();
    }
    // A copy of the bytes, not the growing string buffer behind the stream.
    const Blob& written = stream.getBlob();
    return Blob(written.getData(), written.getSize(), true);
}

} // namespace zul::dbsdk
