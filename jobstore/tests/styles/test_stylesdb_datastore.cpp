// The packed style data store: serial types per put, conversions per get, the stream
// layout, and storing a stream into tblStyles.
#include <gtest/gtest.h>

#include <cstring>

#include "baseutil/zul_trace.h"
#include "jobstore/serializer/PreferencesRecord.h"
#include "jobstore/styles/DezDbxStyles.h"
#include "jobstore/styles/StyleDataFieldsStore.h"
#include "sqlcore/select_cursor.h"
#include "sqlcore/stm/stm.h"
#include "styles/styles_test_env.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A writing store's finished bytes after `fill`.
template <class F>
Bytes Written(SQLite::CDbConnection& c, F fill) {
    CStyleDataFieldsStore w(c);
    EXPECT_TRUE(w.openForWriting(7));
    fill(w);
    Bytes out;
    EXPECT_TRUE(w.finishedBytes(out));
    return out;
}

class StylesDbDataStore : public styles_test::StyleEnvTest {
protected:
    void SetUp() override {
        StyleEnvTest::SetUp();
        const std::string path = (zultest::FreshDir("datastore") / "streams.db").string();
        ASSERT_TRUE(
            connection.open(zul_text::CZulString(std::wstring(path.begin(), path.end()).c_str()), false, false));
    }
    SQLite::CDbConnection connection; // a writer's scope is a transaction on it
};

TEST_F(StylesDbDataStore, EachPutUsesItsSerialTypeAndTheLayoutIsThePackedFieldsStream) {
    const Bytes bytes = Written(connection, [](CStyleDataFieldsStore& w) { EXPECT_TRUE(w.put(10, int32_t(7))); });
    const unsigned reserve =
        STM::FIELDS_HEADER_SIZE + STM::FIELDS_ENTRY_SIZE * CStyleDataFieldsStore::kWriterFieldSlots;
    ASSERT_EQ(reserve + 8, bytes.size());
    EXPECT_EQ(0, std::memcmp(bytes.data(), "PACKED-FIELDS-STREAM", 21));
    EXPECT_EQ(1, bytes[27]) << "one directory entry";
    const Bytes value(bytes.end() - 8, bytes.end());
    EXPECT_EQ((Bytes{5, 0, 0, 0, 7, 0, 0, 0}), value) << "serial type 5, then the int32";

    struct Case {
        const char* what;
        std::function<bool(CStyleDataFieldsStore&)> put;
        int serialType;
    };
    const Case cases[] = {
        {"bool", [](CStyleDataFieldsStore& w) { return w.put(1, true); }, 1},
        {"char", [](CStyleDataFieldsStore& w) { return w.put(1, char(-1)); }, 1},
        {"unsigned char", [](CStyleDataFieldsStore& w) { return w.put(1, (unsigned char)200); }, 1},
        {"int16", [](CStyleDataFieldsStore& w) { return w.put(1, int16_t(-5)); }, 3},
        {"uint16", [](CStyleDataFieldsStore& w) { return w.put(1, uint16_t(5)); }, 3},
        {"int32", [](CStyleDataFieldsStore& w) { return w.put(1, int32_t(-5)); }, 5},
        {"uint32", [](CStyleDataFieldsStore& w) { return w.put(1, uint32_t(5)); }, 5},
        {"int64", [](CStyleDataFieldsStore& w) { return w.put(1, int64_t(-5)); }, 7},
        {"uint64", [](CStyleDataFieldsStore& w) { return w.put(1, uint64_t(5)); }, 7},
        {"float", [](CStyleDataFieldsStore& w) { return w.put(1, 1.5f); }, 9},
        {"double", [](CStyleDataFieldsStore& w) { return w.put(1, 1.5); }, 10},
        {"text", [](CStyleDataFieldsStore& w) { return w.put(1, zul_text::CZulString(L"Abc")); }, 15},
        {"binary", [](CStyleDataFieldsStore& w) { return w.putBinary(1, "xyz", 3); }, 17},
        {"empty binary", [](CStyleDataFieldsStore& w) { return w.putBinary(1, nullptr, 0); }, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes b = Written(connection, [&](CStyleDataFieldsStore& w) { EXPECT_TRUE(c.put(w)); });
        ASSERT_GT(b.size(), reserve + 4);
        EXPECT_EQ(c.serialType, b[reserve]);
    }
}

TEST_F(StylesDbDataStore, GetsConvertAsTheDeviceDoes) {
    const Bytes bytes = Written(connection, [](CStyleDataFieldsStore& w) {
        EXPECT_TRUE(w.put(1, char(-1)));
        EXPECT_TRUE(w.put(2, 2.75));
        EXPECT_TRUE(w.put(3, 0.5f));
        EXPECT_TRUE(w.put(4, zul_text::CZulString(L"Stake \U0001D11E")));
        EXPECT_TRUE(w.putBinary(5, "0123456789", 10));
        EXPECT_TRUE(w.put(6, int64_t(0x123456789)));
        EXPECT_TRUE(w.put(7, L"abc\0def", 7));
    });
    CStyleDataFieldsStore r(connection);
    ASSERT_TRUE(r.openForReading(7, bytes.data(), static_cast<int>(bytes.size())));

    int32_t i = 0;
    EXPECT_TRUE(r.get(1, i));
    EXPECT_EQ(255, i) << "a narrower stored value is not sign-extended";
    bool flag = false;
    EXPECT_TRUE(r.get(1, flag));
    EXPECT_TRUE(flag);
    int16_t cut = 0;
    EXPECT_TRUE(r.get(6, cut));
    EXPECT_EQ(0x6789, cut) << "a wider one keeps its low bytes";
    float f = 0;
    EXPECT_TRUE(r.get(2, f));
    EXPECT_FLOAT_EQ(2.75f, f);
    double d = 0;
    EXPECT_TRUE(r.get(3, d));
    EXPECT_DOUBLE_EQ(0.5, d);
    zul_text::CZulString text;
    EXPECT_TRUE(r.get(4, text));
    EXPECT_EQ(zul_text::CZulString(L"Stake \U0001D11E"), text);
    EXPECT_TRUE(r.get(7, text));
    EXPECT_EQ(zul_text::CZulString(L"abc"), text) << "a character array ends at its first zero";

    char buffer[4] = {};
    int size = 0;
    EXPECT_TRUE(r.getBinary(5, 4, buffer, &size));
    EXPECT_EQ(10, size);
    EXPECT_EQ(0, std::memcmp(buffer, "0123", 4));
    std::vector<uint8_t> block;
    EXPECT_TRUE(r.getBinary(5, block));
    EXPECT_EQ(10u, block.size());

    zul_trace::CLogCapture log;
    i = 42;
    EXPECT_FALSE(r.get(99, i)) << "absent";
    EXPECT_EQ(42, i);
    EXPECT_EQ(0u, log.Lines().size()) << "an absent field is no failure of the store";
    EXPECT_FALSE(r.get(4, i)) << "text read as an integer";
    EXPECT_EQ(42, i);
    EXPECT_FALSE(r.get(1, text)) << "integer read as text";
    EXPECT_FALSE(r.getBinary(4, block)) << "text read as binary";
    EXPECT_EQ(log.Count(L"ASSERTION FAILED: DezDbxStyles"), 3u);
    EXPECT_FALSE(r.put(1, int32_t(1))) << "a reading store takes no puts";
    wchar_t small[3];
    EXPECT_THROW(r.get(4, small, 3), IFieldsStore::baddata_exception);
}

TEST_F(StylesDbDataStore, ReadsItsOwnCopyOfTheBlob) {
    Bytes bytes = Written(connection, [](CStyleDataFieldsStore& w) { EXPECT_TRUE(w.put(3, int32_t(77))); });
    CStyleDataFieldsStore r(connection);
    ASSERT_TRUE(r.openForReading(1, bytes.data(), static_cast<int>(bytes.size())));
    std::fill(bytes.begin(), bytes.end(), 0xEE); // the row's buffer replaced mid-read
    bytes.clear();
    bytes.shrink_to_fit();
    int32_t v = 0;
    EXPECT_TRUE(r.get(3, v));
    EXPECT_EQ(77, v);

    zul_trace::CLogCapture log;
    const Bytes junk(64, 1);
    EXPECT_FALSE(r.openForReading(1, junk.data(), 64)) << "not a packed-fields stream";
    EXPECT_FALSE(r.openForReading(1, junk.data(), 0));
}

// A blob packed the way the styles upgrade packs older field rows: as many directory slots
// as fields, an int field sign-extended to 32 bits, a text as a wide string.
TEST_F(StylesDbDataStore, ABlobPackedByTheUpgradeReads) {
    STM::IMem2Stream* m = nullptr;
    STM::irawstream_t* r = nullptr;
    STM::cwriter_t* w = nullptr;
    ASSERT_TRUE(STM::t_Create(&m) && STM::t_Create(&r) && STM::t_Create(&w));
    std::unique_ptr<STM::IMem2Stream> mem(m);
    std::unique_ptr<STM::irawstream_t> raw(r);
    std::unique_ptr<STM::cwriter_t> writer(w);
    ASSERT_TRUE(mem->create(STM::MEM_READWRITE));
    raw->set_stream(mem->get_stream());
    ASSERT_EQ(0, writer->begin(raw.get(), 2));
    auto field = [&](int id, auto value) {
        ASSERT_EQ(0, writer->begin_field(id));
        const uint64_t before = raw->get_position();
        ASSERT_GE(STM::pack_f(value, raw.get()), 0);
        ASSERT_EQ(0, writer->end_field(id, static_cast<unsigned>(raw->get_position() - before)));
    };
    field(7, int(int16_t(-1)));
    field(9, zul_text::CZulString(L"Abc"));
    ASSERT_EQ(0, writer->finish());
    unsigned n = 0;
    const auto* p = static_cast<const uint8_t*>(mem->get_buffer(&n));
    const Bytes bytes(p, p + n);
    writer.reset();

    CStyleDataFieldsStore store(connection);
    ASSERT_TRUE(store.openForReading(1, bytes.data(), static_cast<int>(bytes.size())));
    int32_t i = 0;
    EXPECT_TRUE(store.get(7, i));
    EXPECT_EQ(-1, i);
    int16_t s = 0;
    EXPECT_TRUE(store.get(7, s));
    EXPECT_EQ(-1, s);
    zul_text::CZulString text;
    EXPECT_TRUE(store.get(9, text));
    EXPECT_EQ(zul_text::CZulString(L"Abc"), text);
}

TEST_F(StylesDbDataStore, ThePreferencesRecordRoundTripsThroughAStream) {
    PreferencesRecord written;
    written.codingMode = 2;
    written.newJobCodeFile = L"/data/codes.xml";
    written.cloud.cloudPassword = L"pa\u00DFword";
    written.block_4011.f64_4012 = 1.25e9;
    written.newestNewsTime = -3;
    written.list_4016.resize(2);
    written.list_4016[1].bytes[3] = 9;
    const Bytes bytes =
        Written(connection, [&](CStyleDataFieldsStore& w) { EXPECT_TRUE(SerializeToStore(written, w)); });

    CStyleDataFieldsStore r(connection);
    ASSERT_TRUE(r.openForReading(1, bytes.data(), static_cast<int>(bytes.size())));
    PreferencesRecord read;
    DeserializeFromStore(read, r);
    EXPECT_TRUE(read == written);
}

} // namespace
