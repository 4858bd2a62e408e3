// Typed values in BLOB columns (the blob's length tells the kind), and the byte streams
// over blobs that the object format reads and writes.
#pragma once

#include <cstdint>
#include <sstream>
#include <streambuf>

#include "baseutil/zul_string.h"
#include "recdb/objects/date_time.h"
#include "recdb/objects/object_stream.h"
#include "recdb/records/blob.h"

namespace zul::dbsdk {

class BlobStream : public ObjectStream {};

// Read-only over a blob's bytes; the blob it holds keeps them alive.
class BlobStreamBuf : public std::streambuf {
public:
    explicit BlobStreamBuf(const Blob& blob);
    BlobStreamBuf(const BlobStreamBuf&) = default;
    BlobStreamBuf& operator=(const BlobStreamBuf&) = default;

private:
    Blob m_blob;
};

class BlobInputStream : public BlobStream {
public:
    explicit BlobInputStream(const Blob& blob) : m_buffer(blob) {}
    std::streambuf* getBuffer() override { return &m_buffer; }

private:
    BlobStreamBuf m_buffer;
};

// The bytes written so far are the blob.
class BlobOutputBuffer : public BlobData, public std::stringbuf {
public:
    BlobOutputBuffer() : std::stringbuf(std::ios_base::out) {}
    uint32_t getSize() const override;
    const uint8_t* getData() const override;
    void makeOwned() override {}
};

class BlobOutputStream : public BlobStream {
public:
    BlobOutputStream();
    std::streambuf* getBuffer() override { return m_buffer; }
    // Shares the buffer, which outlives the stream while the blob is held.
    const Blob& getBlob() const { return m_blob; }

private:
    Blob m_blob;
    BlobOutputBuffer* m_buffer;
};

zul_text::CZulString blobAsString(const Blob& blob);
zul_text::CZulString blobAsStringOr(const Blob& blob, const zul_text::CZulString& defaultValue);

// Exactly sizeof(T) bytes; otherwise InternalErrorException ("blobAsValue()").
template <class T>
T blobAsValue(const Blob& blob);
template <class T>
T blobAsValueOr(const Blob& blob, T defaultValue);

DateTime2 blobAsDateTime(const Blob& blob);
DateTime2 blobAsDateTimeOr(const Blob& blob, const DateTime2& defaultValue);

Blob valueAsBlob(bool value);
Blob valueAsBlob(int32_t value);
Blob valueAsBlob(double value);
Blob dateTimeAsBlob(const DateTime2& value);
Blob stringAsBlob(const zul_text::CZulString& text);

extern template bool blobAsValue<bool>(const Blob&);
extern template uint8_t blobAsValue<uint8_t>(const Blob&);
extern template int8_t blobAsValue<int8_t>(const Blob&);
extern template int32_t blobAsValue<int32_t>(const Blob&);
extern template double blobAsValue<double>(const Blob&);
extern template bool blobAsValueOr<bool>(const Blob&, bool);
extern template int32_t blobAsValueOr<int32_t>(const Blob&, int32_t);
extern template double blobAsValueOr<double>(const Blob&, double);

} // namespace zul::dbsdk
