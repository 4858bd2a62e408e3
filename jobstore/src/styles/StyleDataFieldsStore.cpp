#include "jobstore/styles/StyleDataFieldsStore.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "baseutil/zul_trace.h"
#include "jobstore/styles/DezDbxStyles.h"
#include "sqlcore/sql_statement.h"
#include "sqlcore/stm/stm.h"

namespace {
constexpr const char* kSource = "DezDbxStyles";
constexpr int kModeRead = 1, kModeWrite = 2;

template <class T>
std::unique_ptr<T> Create() {
    T* p = nullptr;
    if (!STM::t_Create(&p)) return nullptr;
    return std::unique_ptr<T>(p);
}

const zul_text::CZulString& UpdateBlobSql() {
    static const zul_text::CZulString sql = [] {
        std::wstring text = L"update [@tbl-styles] set [@styledata] = ? where [@ObjId] = ?;";
        auto replace = [&](const std::wstring& from, const std::wstring& to) {
            for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
                text.replace(at, from.size(), to);
        };
        replace(L"@tbl-styles", L"tblStyles");
        replace(L"@styledata", L"StyleData");
        replace(L"@ObjId", L"ObjId");
        return zul_text::CZulString(text.c_str());
    }();
    return sql;
}
} // namespace

// Members are destroyed bottom up: the writer and reader before the streams they use.
struct CStyleDataFieldsStore::Stream {
    int objId = 0;
    int mode = 0;
    std::vector<uint8_t> bytes; // the reader's own copy of the blob
    std::unique_ptr<STM::IMem2Stream> mem;
    std::unique_ptr<STM::irawstream_t> raw;
    std::unique_ptr<STM::creader_t> reader;
    std::unique_ptr<STM::cwriter_t> writer;
    bool finished = false;
};

CStyleDataFieldsStore::CStyleDataFieldsStore(const SQLite::CDbConnection& styles) : m_connection(styles) {}

CStyleDataFieldsStore::~CStyleDataFieldsStore() { commitBlob(true, nullptr); }

bool CStyleDataFieldsStore::isReading() const { return m_stream && m_stream->mode == kModeRead; }
bool CStyleDataFieldsStore::isWriting() const { return m_stream && m_stream->mode == kModeWrite; }

bool CStyleDataFieldsStore::openForReading(int objId, const void* bytes, int size) {
    if (size <= 0 || !bytes) {
        zul_AssertFailed(kSource, __LINE__, L"no style data to read");
        return false;
    }
    auto s = std::make_shared<Stream>();
    s->objId = objId;
    s->bytes.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
    s->mem = Create<STM::IMem2Stream>();
    s->raw = Create<STM::irawstream_t>();
    s->reader = Create<STM::creader_t>();
    if (!s->mem || !s->raw || !s->reader ||
        !s->mem->attach(s->bytes.data(), static_cast<unsigned>(s->bytes.size()), STM::MEM_READ)) {
        zul_AssertFailed(kSource, __LINE__, L"style data stream cannot be made");
        return false;
    }
    s->raw->set_stream(s->mem->get_stream());
    if (s->reader->open(s->raw.get()) < 0) {
        zul_AssertFailed(kSource, __LINE__, L"style data is no packed-fields stream");
        return false;
    }
    s->mode = kModeRead;
    m_stream = std::move(s);
    return true;
}

bool CStyleDataFieldsStore::openForWriting(int objId) {
    auto s = std::make_shared<Stream>();
    s->objId = objId;
    s->mem = Create<STM::IMem2Stream>();
    s->raw = Create<STM::irawstream_t>();
    s->writer = Create<STM::cwriter_t>();
    if (!s->mem || !s->raw || !s->writer || !s->mem->create(STM::MEM_READWRITE)) {
        zul_AssertFailed(kSource, __LINE__, L"style data stream cannot be made");
        return false;
    }
    s->raw->set_stream(s->mem->get_stream());
    if (s->writer->begin(s->raw.get(), kWriterFieldSlots) < 0) {
        zul_AssertFailed(kSource, __LINE__, L"style data writer cannot start");
        return false;
    }
    s->mode = kModeWrite;
    m_stream = std::move(s);
    return true;
}

bool CStyleDataFieldsStore::begin() { return m_connection.transaction_begin(); }
bool CStyleDataFieldsStore::commit() { return m_connection.transaction_commit(); }
void CStyleDataFieldsStore::rollback() { m_connection.transaction_rollback(); }

// ---- reading ----

int CStyleDataFieldsStore::seek(int id, int& serialType, int line) {
    if (!isReading()) {
        zul_AssertFailed(kSource, line, L"style data store is not reading");
        return -1;
    }
    int type = 0;
    const long hr = m_stream->reader->seek_field(id, &type);
    if (hr < 0) {
        zul_AssertFailed(kSource, line, L"style data field cannot be found");
        return -1;
    }
    if (hr != 0) return 1;
    serialType = type;
    return 0;
}

namespace {
// The stored integer's bits, zero-extended, and its width in bytes.
bool UnpackStoredInteger(int serialType, STM::irawstream_t* raw, uint64_t& bits) {
    auto take = [&](auto v) {
        using V = decltype(v);
        if (STM::unpack_f<V>(&v, raw) < 0) return false;
        using U = std::make_unsigned_t<V>;
        bits = static_cast<uint64_t>(static_cast<U>(v));
        return true;
    };
    switch (serialType) {
    case 1: return take(char{});
    case 2: return take((unsigned char){});
    case 3: return take(short{});
    case 4: return take((unsigned short){});
    case 5: return take(int{});
    case 6: return take((unsigned int){});
    case 7: return take(int64_t{});
    case 8: return take(uint64_t{});
    default: return false;
    }
}
} // namespace

template <class T>
bool CStyleDataFieldsStore::getInteger(int id, T& value, int line) {
    int type = 0;
    const int found = seek(id, type, line);
    if (found != 0) return false;
    if (type < 1 || type > 8) {
        zul_AssertFailed(kSource, line, L"style data field is no integer");
        return false;
    }
    uint64_t bits = 0;
    if (!UnpackStoredInteger(type, m_stream->raw.get(), bits)) {
        zul_AssertFailed(kSource, line, L"style data integer cannot be unpacked");
        return false;
    }
    if constexpr (std::is_same_v<T, bool>) {
        value = (bits & 0xFF) != 0;
    } else {
        using U = std::make_unsigned_t<T>;
        value = static_cast<T>(static_cast<U>(bits));
    }
    return true;
}

template <class T>
bool CStyleDataFieldsStore::getReal(int id, T& value, int line) {
    int type = 0;
    if (seek(id, type, line) != 0) return false;
    STM::irawstream_t* raw = m_stream->raw.get();
    long hr = -1;
    if (type == STM::TID_FLOAT) {
        float f = 0;
        hr = STM::unpack_f<float>(&f, raw);
        if (hr >= 0) value = static_cast<T>(f);
    } else if (type == STM::TID_DOUBLE) {
        double d = 0;
        hr = STM::unpack_f<double>(&d, raw);
        if (hr >= 0) value = static_cast<T>(d);
    } else {
        zul_AssertFailed(kSource, line, L"style data field is no real");
        return false;
    }
    if (hr < 0) zul_AssertFailed(kSource, line, L"style data real cannot be unpacked");
    return hr >= 0;
}

bool CStyleDataFieldsStore::get(int id, uint64_t& value) { return getInteger(id, value, __LINE__); }
bool CStyleDataFieldsStore::get(int id, int64_t& value) { return getInteger(id, value, __LINE__); }
bool CStyleDataFieldsStore::get(int id, uint32_t& value) { return getInteger(id, value, __LINE__); }
bool CStyleDataFieldsStore::get(int id, int32_t& value) { return getInteger(id, value, __LINE__); }
bool CStyleDataFieldsStore::get(int id, uint16_t& value) { return getInteger(id, value, __LINE__); }
bool CStyleDataFieldsStore::get(int id, int16_t& value) { return getInteger(id, value, __LINE__); }
bool CStyleDataFieldsStore::get(int id, unsigned char& value) { return getInteger(id, value, __LINE__); }
bool CStyleDataFieldsStore::get(int id, char& value) { return getInteger(id, value, __LINE__); }
bool CStyleDataFieldsStore::get(int id, bool& value) { return getInteger(id, value, __LINE__); }
bool CStyleDataFieldsStore::get(int id, double& value) { return getReal(id, value, __LINE__); }
bool CStyleDataFieldsStore::get(int id, float& value) { return getReal(id, value, __LINE__); }

bool CStyleDataFieldsStore::get(int id, zul_text::CZulString& value) {
    int type = 0;
    if (seek(id, type, __LINE__) != 0) return false;
    if (type != STM::TID_STRING) {
        zul_AssertFailed(kSource, __LINE__, L"style data field is no text");
        return false;
    }
    zul_text::CZulString text;
    if (STM::unpack_f<zul_text::CZulString>(&text, m_stream->raw.get()) < 0) {
        zul_AssertFailed(kSource, __LINE__, L"style data text cannot be unpacked");
        return false;
    }
    value = text;
    return true;
}

bool CStyleDataFieldsStore::get(int id, wchar_t* buffer, int capacity) {
    if (capacity < 0) {
        zul_AssertFailed(kSource, __LINE__, L"negative text capacity");
        return false;
    }
    zul_text::CZulString text;
    if (!get(id, text)) return false;
    if (capacity > 0 && buffer) {
        const int length = text.GetLength();
        // A text that does not fit with its terminator is bad data, as in the row stores.
        if (length >= capacity) throw baddata_exception();
        std::wmemcpy(buffer, text.c_str(), static_cast<size_t>(length) + 1);
    }
    return true;
}

bool CStyleDataFieldsStore::getBlock(int id, std::vector<uint8_t>& out, int line) {
    int type = 0;
    if (seek(id, type, line) != 0) return false;
    if (type != STM::TID_RAWMEM) {
        zul_AssertFailed(kSource, line, L"style data field is no binary");
        return false;
    }
    STM::crawmem_t* p = nullptr;
    const long hr = STM::unpack_f<STM::crawmem_t*>(&p, m_stream->raw.get());
    std::unique_ptr<STM::crawmem_t> block(p);
    if (hr < 0 || !block) {
        zul_AssertFailed(kSource, line, L"style data binary cannot be unpacked");
        return false;
    }
    unsigned n = 0;
    const auto* bytes = static_cast<const uint8_t*>(block->get_buffer(&n));
    if (n == 0 || !bytes) out.clear();
    else out.assign(bytes, bytes + n);
    return true;
}

bool CStyleDataFieldsStore::getBinary(int id, int capacity, void* buffer, int* size) {
    std::vector<uint8_t> bytes;
    if (!getBlock(id, bytes, __LINE__)) return false;
    if (size) *size = static_cast<int>(bytes.size());
    if (!bytes.empty() && capacity > 0) {
        if (!buffer) {
            zul_AssertFailed(kSource, __LINE__, L"no buffer for the binary field");
            return false;
        }
        std::memcpy(buffer, bytes.data(), std::min<size_t>(static_cast<size_t>(capacity), bytes.size()));
    }
    return true;
}

bool CStyleDataFieldsStore::getBinary(int id, std::vector<uint8_t>& out) { return getBlock(id, out, __LINE__); }

// ---- writing ----

template <class T>
bool CStyleDataFieldsStore::putValue(int id, T value, int line) {
    return putPacked(id, line, [&](STM::irawstream_t* raw) { return STM::pack_f<T>(value, raw); });
}

bool CStyleDataFieldsStore::putPacked(int id, int line, const std::function<long(STM::irawstream_t*)>& pack) {
    if (!isWriting() || m_stream->finished) {
        zul_AssertFailed(kSource, line, L"style data store is not writing");
        return false;
    }
    STM::cwriter_t* w = m_stream->writer.get();
    STM::irawstream_t* raw = m_stream->raw.get();
    if (w->begin_field(id) < 0) {
        zul_AssertFailed(kSource, line, L"style data field cannot begin");
        return false;
    }
    const uint64_t before = raw->get_position();
    const long hr = pack(raw);
    const uint64_t after = raw->get_position();
    if (hr < 0 || after <= before) {
        zul_AssertFailed(kSource, line, hr < 0 ? L"style data value cannot be packed" : L"nothing packed");
        w->cancel_field(id);
        return false;
    }
    if (w->end_field(id, static_cast<unsigned>(after - before)) != 0) {
        zul_AssertFailed(kSource, line, L"style data field cannot close");
        w->cancel_field(id);
        return false;
    }
    return true;
}

bool CStyleDataFieldsStore::put(int id, bool value) { return putValue<char>(id, value ? 1 : 0, __LINE__); }
bool CStyleDataFieldsStore::put(int id, char value) { return putValue<char>(id, value, __LINE__); }
bool CStyleDataFieldsStore::put(int id, unsigned char value) {
    return putValue<char>(id, static_cast<char>(value), __LINE__);
}
bool CStyleDataFieldsStore::put(int id, int16_t value) { return putValue<short>(id, value, __LINE__); }
bool CStyleDataFieldsStore::put(int id, uint16_t value) {
    return putValue<short>(id, static_cast<short>(value), __LINE__);
}
bool CStyleDataFieldsStore::put(int id, int32_t value) { return putValue<int>(id, value, __LINE__); }
bool CStyleDataFieldsStore::put(int id, uint32_t value) { return putValue<int>(id, static_cast<int>(value), __LINE__); }
bool CStyleDataFieldsStore::put(int id, int64_t value) { return putValue<int64_t>(id, value, __LINE__); }
bool CStyleDataFieldsStore::put(int id, uint64_t value) {
    return putValue<int64_t>(id, static_cast<int64_t>(value), __LINE__);
}
bool CStyleDataFieldsStore::put(int id, float value) { return putValue<float>(id, value, __LINE__); }
bool CStyleDataFieldsStore::put(int id, double value) { return putValue<double>(id, value, __LINE__); }
bool CStyleDataFieldsStore::put(int id, const zul_text::CZulString& value) {
    return putValue<zul_text::CZulString>(id, value, __LINE__);
}

bool CStyleDataFieldsStore::put(int id, const wchar_t* text, int maxChars) {
    if (maxChars < 0 || (maxChars > 0 && !text)) {
        zul_AssertFailed(kSource, __LINE__, L"bad character array");
        return false;
    }
    size_t n = 0;
    while (n < static_cast<size_t>(maxChars) && text[n] != 0) ++n;
    return put(id, zul_text::CZulString(std::wstring(text ? text : L"", n).c_str()));
}

bool CStyleDataFieldsStore::putBinary(int id, const void* data, int size) {
    if (size < 0 || (size > 0 && !data)) {
        zul_AssertFailed(kSource, __LINE__, L"bad binary value");
        return false;
    }
    return putPacked(id, __LINE__, [&](STM::irawstream_t* raw) {
        return STM::pack_a<void>(size > 0 ? data : nullptr, static_cast<unsigned>(size), raw);
    });
}

// ---- storing ----

bool CStyleDataFieldsStore::finishedBytes(std::vector<uint8_t>& out) {
    if (!isWriting()) return false;
    if (!m_stream->finished) {
        if (m_stream->writer->finish() < 0) {
            zul_AssertFailed(kSource, __LINE__, L"style data writer cannot finish");
            return false;
        }
        m_stream->finished = true;
    }
    unsigned n = 0;
    const auto* p = static_cast<const uint8_t*>(m_stream->mem->get_buffer(&n));
    if (p && n) out.assign(p, p + n);
    else out.clear();
    return true;
}

bool CStyleDataFieldsStore::commitBlob(bool discard, CDbxStylesTable* table) {
    std::shared_ptr<Stream> s = std::move(m_stream);
    m_stream.reset();
    if (discard || !s || s->mode != kModeWrite) return true;
    m_stream = s; // finishedBytes works on the held stream
    std::vector<uint8_t> bytes;
    const bool finished = finishedBytes(bytes);
    m_stream.reset();
    if (!finished) return false;

    db_handle pin = m_connection.Pin_DB_Handle();
    if (!pin) {
        zul_AssertFailed(kSource, __LINE__, L"styles database is not open");
        return false;
    }
    SQLite::CSqlStatementBase update(m_connection);
    SQLite::CSqlStatementBase removeFields(m_connection);
    if (!update.prepare(UpdateBlobSql()) || !removeFields.prepare(L"DELETE FROM [tblStyleFields] WHERE [ObjId] = ?")) {
        zul_AssertFailed(kSource, __LINE__, L"style data statements cannot be prepared");
        return false;
    }
    if (!m_connection.transaction_begin()) return false;
    bool hasRow = false;
    bool ok =
        (bytes.empty() ? update.bindParameterNull(0)
                       : update.bindParameter(0, BlobDataAdapter(bytes.data(), static_cast<int>(bytes.size())))) &&
        update.bindParameter(1, s->objId) && removeFields.bindParameter(0, s->objId) && removeFields.doStep(hasRow) &&
        update.doStep(hasRow);
    if (ok && table && table->currentObjId() == s->objId) table->setCurrentStyleData(bytes);
    if (ok) ok = m_connection.transaction_commit();
    else m_connection.transaction_rollback();
    if (!ok) zul_AssertFailed(kSource, __LINE__, L"style data cannot be stored");
    return ok;
}
