// Packed-fields streams: the writer records where each field lies and writes the header
// and directory at the end; the reader checks them and walks the fields.
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <set>

#include "baseutil/zul_trace.h"
#include "sqlcore/stm/stm_fields.h"
#include "stm_memstream.h"

namespace STM {

namespace {

constexpr char kSignature[21] = "PACKED-FIELDS-STREAM"; // with its zero byte
constexpr int kIdle = 1, kActive = 2, kDone = 3;

struct field_t {
    uint32_t offset = 0;
    uint32_t length = 0;
    bool flag = false; // writer: completed; reader: present
};

// Field ids are ordered as unsigned numbers.
using FieldMap = std::map<uint32_t, field_t>;

struct writer_state_t {
    int state = kIdle;
    int error = 0;
    irawstream_t* stream = nullptr;
    unsigned maxFields = 0;
    FieldMap fields;
    std::set<uint64_t> offsets;
    uint64_t start = 0;
    unsigned reserve = 0;

    ~writer_state_t() {
        if (stream) {
            zul_AssertFailed(kStmSource, __LINE__);
            delete stream;
        }
    }
};

struct reader_state_t {
    int state = kIdle;
    int error = 0;
    irawstream_t* stream = nullptr;
    FieldMap fields;
    FieldMap::iterator cursor = fields.end();
    uint64_t start = 0;
    uint32_t total = 0;

    ~reader_state_t() {
        if (stream) {
            zul_AssertFailed(kStmSource, __LINE__);
            delete stream;
        }
    }
};

void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

class cwriter_impl_t final : public cwriter_t {
public:
    cwriter_impl_t() : m_s(std::make_shared<writer_state_t>()) {}
    explicit cwriter_impl_t(std::shared_ptr<writer_state_t> s) : m_s(std::move(s)) {}
    // A writer that was never finished still writes the directory of its completed fields.
    ~cwriter_impl_t() override { reset(); }

    cwriter_t* clone() override { return new (std::nothrow) cwriter_impl_t(m_s); }

    unsigned header_size(unsigned maxFields) override { return FIELDS_HEADER_SIZE + FIELDS_ENTRY_SIZE * maxFields; }

    long begin(irawstream_t* stream, unsigned maxFields) override {
        writer_state_t& s = *m_s;
        if (s.state != kIdle || s.error) return E_FAIL;
        if (!stream) return E_INVALIDARG;
        if (s.stream) {
            zul_AssertFailed(kStmSource, __LINE__);
            delete s.stream;
            s.stream = nullptr;
        }
        s.stream = stream->clone();
        if (!s.stream) {
            zul_AssertFailed(kStmSource, __LINE__);
            return E_FAIL;
        }
        s.state = kActive;
        s.start = s.stream->get_position();
        s.maxFields = maxFields;
        const uint64_t reserve = FIELDS_HEADER_SIZE + uint64_t(FIELDS_ENTRY_SIZE) * maxFields;
        if (reserve > INT32_MAX) {
            s.error = 1;
            return E_OUTOFMEMORY;
        }
        s.reserve = header_size(maxFields);
        void* zeros = zul_malloc(s.reserve);
        if (!zeros) {
            s.error = 1;
            return E_OUTOFMEMORY;
        }
        std::memset(zeros, 0, s.reserve);
        const long hr = s.stream->write(zeros, s.reserve);
        zul_free(zeros);
        if (FAILED(hr)) s.error = 1;
        return hr;
    }

    long begin_field(int id) override {
        writer_state_t& s = *m_s;
        if (s.state != kActive || s.error) return E_FAIL;
        if (s.fields.size() >= s.maxFields) return E_FAIL;
        const uint64_t pos = s.stream->get_position();
        const uint64_t offset = pos >= s.start ? pos - s.start : UINT64_MAX;
        if (offset > UINT32_MAX || offset < s.reserve) {
            s.error = 1;
            return E_FAIL;
        }
        const auto key = static_cast<uint32_t>(id);
        auto [it, added] = s.fields.emplace(key, field_t{static_cast<uint32_t>(offset), 0, false});
        const bool offsetAdded = s.offsets.insert(offset).second;
        if (added && offsetAdded) return S_OK;
        if (added) s.fields.erase(it);
        if (offsetAdded) s.offsets.erase(offset);
        return E_FAIL;
    }

    long end_field(int id, unsigned length) override {
        writer_state_t& s = *m_s;
        if (s.state != kActive || s.error) return E_FAIL;
        auto it = s.fields.find(static_cast<uint32_t>(id));
        if (it == s.fields.end()) return E_FAIL;
        if (it->second.flag) return S_FALSE;
        if (s.start + it->second.offset + length > s.stream->get_size()) return E_FAIL;
        it->second.flag = true;
        it->second.length = length;
        return S_OK;
    }

    long cancel_field(int id) override {
        writer_state_t& s = *m_s;
        auto it = s.fields.find(static_cast<uint32_t>(id));
        if (it == s.fields.end()) return S_FALSE;
        if (it->second.flag) return E_FAIL;
        s.offsets.erase(it->second.offset);
        s.fields.erase(it);
        return S_OK;
    }

    long finish() override {
        writer_state_t& s = *m_s;
        if (s.state != kActive || s.error) return E_FAIL;
        if (!s.stream) {
            zul_AssertFailed(kStmSource, __LINE__);
            s.error = 1;
            return E_FAIL;
        }
        s.state = kDone;
        irawstream_t* st = s.stream;
        if (!st->set_position(s.start) || !st->move_position(FIELDS_HEADER_SIZE)) return Fail();
        // Without fields the area is the reserve, so readers still step over it.
        uint64_t end = s.reserve;
        uint32_t entries = 0;
        for (const auto& [id, f] : s.fields) {
            if (!f.flag) continue;
            uint8_t e[FIELDS_ENTRY_SIZE];
            PutU32(e, id);
            e[4] = 1;
            PutU32(e + 5, f.offset);
            PutU32(e + 9, f.length);
            if (FAILED(st->write(e, sizeof e))) return Fail();
            end = std::max<uint64_t>(end, uint64_t(f.offset) + f.length);
            ++entries;
        }
        if (end > UINT32_MAX || st->get_size() < s.start + end) return Fail();
        if (!st->set_position(s.start + end) || !st->set_position(s.start)) return Fail();
        uint8_t head[FIELDS_HEADER_SIZE];
        std::memcpy(head, kSignature, sizeof kSignature);
        head[21] = static_cast<uint8_t>(FIELDS_VERSION);
        head[22] = static_cast<uint8_t>(FIELDS_VERSION >> 8);
        PutU32(head + 23, static_cast<uint32_t>(end));
        PutU32(head + 27, entries);
        const long hr = st->write(head, sizeof head);
        if (FAILED(hr)) {
            s.error = 1;
            return hr;
        }
        if (!st->set_position(s.start + end)) return Fail();
        return S_OK;
    }

    long reset() override {
        writer_state_t& s = *m_s;
        if (s.state == kActive) finish();
        if (s.error && s.stream) s.stream->set_position(s.start);
        delete s.stream;
        s.stream = nullptr;
        s.error = 0;
        s.start = 0;
        s.reserve = 0;
        s.maxFields = 0;
        s.fields.clear();
        s.offsets.clear();
        s.state = kIdle;
        return S_OK;
    }

private:
    long Fail() {
        m_s->error = 1;
        return E_FAIL;
    }
    std::shared_ptr<writer_state_t> m_s;
};

class creader_impl_t final : public creader_t {
public:
    creader_impl_t() : m_s(std::make_shared<reader_state_t>()) {}
    explicit creader_impl_t(std::shared_ptr<reader_state_t> s) : m_s(std::move(s)) {}
    ~creader_impl_t() override { reset(); }

    creader_t* clone() override { return new (std::nothrow) creader_impl_t(m_s); }

    long open(irawstream_t* stream) override {
        reader_state_t& s = *m_s;
        if (!stream) return E_INVALIDARG;
        if (s.state != kIdle || s.error) return E_FAIL;
        if (s.stream) {
            zul_AssertFailed(kStmSource, __LINE__);
            delete s.stream;
            s.stream = nullptr;
        }
        if (!s.fields.empty()) {
            zul_AssertFailed(kStmSource, __LINE__);
            s.fields.clear();
        }
        s.stream = stream->clone();
        if (!s.stream) {
            zul_AssertFailed(kStmSource, __LINE__);
            return E_FAIL;
        }
        s.state = kActive;
        irawstream_t* st = s.stream;
        s.start = st->get_position();
        uint8_t head[FIELDS_HEADER_SIZE];
        if (FAILED(bounded_read(st, head, sizeof head))) return Fail();
        if (std::memcmp(head, kSignature, sizeof kSignature) != 0) return Fail();
        if ((head[21] | head[22] << 8) != FIELDS_VERSION) return Fail();
        s.total = GetU32(head + 23);
        const uint32_t count = GetU32(head + 27);
        const uint64_t size = st->get_size();
        if (size < s.start || size - s.start < s.total) return Fail();
        const uint64_t dataStart = FIELDS_HEADER_SIZE + uint64_t(FIELDS_ENTRY_SIZE) * count;
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t e[FIELDS_ENTRY_SIZE];
            if (FAILED(bounded_read(st, e, sizeof e))) return Fail();
            if (e[4] == 0) continue;
            if (e[4] != 1) return Fail();
            const field_t f{GetU32(e + 5), GetU32(e + 9), true};
            if (f.offset < dataStart || uint64_t(f.offset) + f.length > s.total) return Fail();
            if (!s.fields.emplace(GetU32(e), f).second) return Fail();
        }
        s.cursor = s.fields.begin();
        return S_OK;
    }

    long next_field(int* id, int* firstWord) override {
        reader_state_t& s = *m_s;
        if (s.state != kActive || s.error) return E_FAIL;
        if (s.cursor == s.fields.end()) return S_FALSE;
        const field_t& f = s.cursor->second;
        if (uint64_t(f.offset) + f.length > s.total) return Fail();
        if (!s.stream->set_position(s.start + f.offset)) return Fail();
        if (firstWord && FAILED(ReadFirstWord(firstWord))) return Fail();
        if (id) *id = static_cast<int>(s.cursor->first);
        ++s.cursor;
        return S_OK;
    }

    long seek_field(int id, int* firstWord) override {
        reader_state_t& s = *m_s;
        if (s.state != kActive || s.error) return E_FAIL;
        auto it = s.fields.find(static_cast<uint32_t>(id));
        if (it == s.fields.end()) return S_FALSE;
        const field_t& f = it->second;
        if (!f.flag || uint64_t(f.offset) + f.length > s.total) return E_FAIL;
        if (!s.stream->set_position(s.start + f.offset)) return E_FAIL;
        if (firstWord && FAILED(ReadFirstWord(firstWord))) return Fail();
        return S_OK;
    }

    long close() override {
        reader_state_t& s = *m_s;
        if (s.state != kActive || s.error) return E_FAIL;
        if (!s.stream) {
            zul_AssertFailed(kStmSource, __LINE__);
            return S_FALSE;
        }
        s.state = kDone;
        s.cursor = s.fields.end();
        return s.stream->set_position(s.start + s.total) ? S_OK : Fail();
    }

    long reset() override {
        reader_state_t& s = *m_s;
        if (s.state == kActive) close();
        if (s.error && s.stream) s.stream->set_position(s.start);
        delete s.stream;
        s.stream = nullptr;
        s.error = 0;
        s.start = 0;
        s.total = 0;
        s.fields.clear();
        s.cursor = s.fields.end();
        s.state = kIdle;
        return S_OK;
    }

    std::vector<int> field_ids() override {
        reader_state_t& s = *m_s;
        std::vector<int> ids;
        if (s.state != kActive || s.error) {
            zul_AssertFailed(kStmSource, __LINE__);
            return ids;
        }
        for (const auto& [id, f] : s.fields)
            if (f.flag) ids.push_back(static_cast<int>(id));
        return ids;
    }

private:
    // The int32 at the field's first byte; the stream stays at that byte.
    long ReadFirstWord(int* firstWord) {
        irawstream_t* st = m_s->stream;
        *firstWord = 0;
        const uint64_t pos = st->get_position();
        int32_t w = 0;
        const long hr = read_i32(st, &w);
        st->set_position(pos);
        if (SUCCEEDED(hr)) *firstWord = w;
        return hr;
    }
    long Fail() {
        m_s->error = 1;
        return E_FAIL;
    }
    std::shared_ptr<reader_state_t> m_s;
};

} // namespace

template <>
bool t_Create<cwriter_t>(cwriter_t** out) {
    cwriter_t* w = nullptr;
    try {
        w = new cwriter_impl_t();
    } catch (const std::exception&) {
        return false;
    }
    if (out) *out = w;
    else delete w;
    return true;
}

template <>
bool t_Create<creader_t>(creader_t** out) {
    creader_t* r = nullptr;
    try {
        r = new creader_impl_t();
    } catch (const std::exception&) {
        return false;
    }
    if (out) *out = r;
    else delete r;
    return true;
}

} // namespace STM
