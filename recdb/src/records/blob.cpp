#include "recdb/records/blob.h"

#include <cstring>
#include <new>

#include "baseutil/zul_memory.h"

namespace zul::dbsdk {

namespace {

const uint8_t* copyBytes(const void* bytes, uint32_t size) {
    if (size == 0 || !bytes) return nullptr;
    void* copy = zul_malloc(size);
    if (!copy) throw std::bad_alloc();
    std::memcpy(copy, bytes, size);
    return static_cast<const uint8_t*>(copy);
}

} // namespace

BlobBuffer::BlobBuffer(const void* bytes, uint32_t size, bool borrowed)
    : m_bytes(borrowed ? static_cast<const uint8_t*>(bytes) : copyBytes(bytes, size)),
      m_size(bytes ? size : 0),
      m_borrowed(borrowed) {}

BlobBuffer::~BlobBuffer() {
    if (!m_borrowed) zul_free(const_cast<uint8_t*>(m_bytes));
}

void BlobBuffer::makeOwned() {
    if (!m_borrowed) return;
    m_bytes = copyBytes(m_bytes, m_size);
    m_borrowed = false;
}

Blob::Blob(const void* data, uint32_t size, bool copy) : m_data(new BlobBuffer(data, size, !copy)) {}

Blob::Blob(BlobData* data) : m_data(data) {}

Blob::Blob(boost::shared_ptr<BlobData> data) : m_data(std::move(data)) {}

Blob& Blob::operator=(const Blob& other) {
    if (m_data != other.m_data) {
        boost::shared_ptr<BlobData> keep = other.m_data;
        release();
        m_data = std::move(keep);
    }
    return *this;
}

Blob& Blob::operator=(Blob&& other) noexcept {
    if (this != &other) {
        release();
        m_data = std::move(other.m_data);
    }
    return *this;
}

Blob::~Blob() { release(); }

void Blob::setData(const void* data, uint32_t size, bool copy) {
    boost::shared_ptr<BlobData> fresh(new BlobBuffer(data, size, !copy));
    release();
    m_data = std::move(fresh);
}

void Blob::reset() { release(); }

void Blob::release() noexcept {
    if (!m_data) return;
    // The others must not depend on bytes whose owner may now let them go.
    if (m_data.use_count() > 1) {
        try {
            m_data->makeOwned();
        } catch (...) {
            // Out of memory: the others keep borrowing, as they would have without us.
        }
    }
    m_data.reset();
}

bool Blob::isEqual(const Blob& other) const {
    if (m_data == other.m_data) return true;
    const uint32_t size = getSize();
    if (size != other.getSize()) return false;
    return size == 0 || std::memcmp(getData(), other.getData(), size) == 0;
}

} // namespace zul::dbsdk
