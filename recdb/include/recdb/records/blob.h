// The value of every BLOB column: a cheap handle to a shared, immutable byte buffer.
#pragma once

#include <cstdint>

#include <boost/shared_ptr.hpp>

namespace zul::dbsdk {

// A blob buffer. Other libraries may implement their own and hand it to a Blob.
class BlobData {
public:
    virtual ~BlobData() = default;
    virtual uint32_t getSize() const = 0;
    virtual const uint8_t* getData() const = 0;
    // A buffer that borrows its bytes copies them and owns the copy from then on.
    virtual void makeOwned() = 0;
};
using IBlobData = BlobData;

class BlobBuffer : public BlobData {
public:
    // borrowed: the bytes stay the caller's; otherwise they are copied.
    BlobBuffer(const void* bytes, uint32_t size, bool borrowed);
    ~BlobBuffer() override;
    BlobBuffer(const BlobBuffer&) = delete;
    BlobBuffer& operator=(const BlobBuffer&) = delete;

    uint32_t getSize() const override { return m_size; }
    const uint8_t* getData() const override { return m_bytes; }
    void makeOwned() override;
    bool isBorrowed() const { return m_borrowed; }

private:
    const uint8_t* m_bytes = nullptr;
    uint32_t m_size = 0;
    bool m_borrowed = false;
};

class Blob {
public:
    Blob() = default;
    // copy false borrows the caller's bytes: they must live until the blob lets go of
    // them; a holder that lets go while others share the buffer copies them first.
    Blob(const void* data, uint32_t size, bool copy);
    // Takes ownership of a buffer made by the caller.
    explicit Blob(BlobData* data);
    explicit Blob(boost::shared_ptr<BlobData> data);
    Blob(const Blob& other) = default;
    Blob(Blob&& other) noexcept = default;
    Blob& operator=(const Blob& other);
    Blob& operator=(Blob&& other) noexcept;
    ~Blob();

    void setData(const void* data, uint32_t size, bool copy);
    void reset();

    uint32_t getSize() const { return m_data ? m_data->getSize() : 0; }
    const uint8_t* getData() const { return m_data ? m_data->getData() : nullptr; }
    bool isNull() const { return !m_data; }
    bool isEqual(const Blob& other) const;
    friend bool operator==(const Blob& a, const Blob& b) { return a.isEqual(b); }
    friend bool operator!=(const Blob& a, const Blob& b) { return !a.isEqual(b); }

    // The shared buffer itself, for holders that must see it go or make it owned.
    const boost::shared_ptr<BlobData>& getBlobData() const { return m_data; }

private:
    void release() noexcept;

    boost::shared_ptr<BlobData> m_data;
};

} // namespace zul::dbsdk
