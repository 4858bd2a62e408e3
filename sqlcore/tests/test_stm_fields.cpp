// Packed-fields streams: writer layout, reader checks and the field walk.
#include <functional>

#include "test_stm_util.h"

using namespace stmtest;
using CStrW = zul_text::CZulStringT<wchar_t>;

namespace {

struct Writer {
    std::unique_ptr<STM::cwriter_t> w;
    Writer() {
        STM::cwriter_t* p = nullptr;
        EXPECT_TRUE(STM::t_Create(&p));
        w.reset(p);
    }
    STM::cwriter_t* operator->() const { return w.get(); }
};

struct Reader {
    std::unique_ptr<STM::creader_t> r;
    Reader() {
        STM::creader_t* p = nullptr;
        EXPECT_TRUE(STM::t_Create(&p));
        r.reset(p);
    }
    STM::creader_t* operator->() const { return r.get(); }
};

// Writes one int field the way the callers do: begin, pack, end with the advance.
long IntField(STM::cwriter_t* w, Mem& m, int id, int value) {
    long hr = w->begin_field(id);
    if (hr < 0) return hr;
    const uint64_t before = m->get_position();
    STM::pack_f<int>(value, m.get());
    return w->end_field(id, static_cast<unsigned>(m->get_position() - before));
}

} // namespace

TEST(StmFields, OneIntFieldAmongTenMakesTheKnownLayout) {
    Mem m;
    Writer w;
    ASSERT_EQ(S_OK, w->begin(m.get(), 10));
    EXPECT_EQ(161u, m->get_size()) << "a zeroed reserve of 31 + 13 x 10";
    EXPECT_EQ(161u, w->header_size(10));
    ASSERT_EQ(S_OK, IntField(w.w.get(), m, 10, 7));
    ASSERT_EQ(S_OK, w->finish());
    EXPECT_EQ(169u, m->get_position());

    Bytes expect =
        Hex("50 41 43 4B 45 44 2D 46 49 45 4C 44 53 2D 53 54 52 45 41 4D 00" // signature
            "02 00 A9 00 00 00 01 00 00 00"
            "0A 00 00 00 01 A1 00 00 00 08 00 00 00");
    expect.resize(161, 0);
    const Bytes tail = Hex("05 00 00 00 07 00 00 00");
    expect.insert(expect.end(), tail.begin(), tail.end());
    EXPECT_EQ(ToHex(expect), ToHex(m.All()));
}

TEST(StmFields, WriterRulesForBeginningEndingAndCancelling) {
    Mem m;
    Writer w;
    ASSERT_EQ(S_OK, w->begin(m.get(), 2));
    EXPECT_EQ(E_FAIL, w->begin(m.get(), 2)) << "already writing";
    ASSERT_EQ(S_OK, w->begin_field(1));
    EXPECT_EQ(E_FAIL, w->begin_field(2)) << "same offset as field 1";
    EXPECT_EQ(E_FAIL, w->end_field(2, 0)) << "never begun";
    int v = 3;
    STM::pack_f<int>(v, m.get());
    EXPECT_EQ(E_FAIL, w->begin_field(1)) << "same id";
    ASSERT_EQ(S_OK, w->begin_field(2));
    EXPECT_EQ(E_FAIL, w->begin_field(3)) << "the maximum is reached";
    EXPECT_EQ(S_OK, w->cancel_field(2));
    EXPECT_EQ(S_FALSE, w->cancel_field(2)) << "gone";
    ASSERT_EQ(S_OK, w->begin_field(3)) << "a cancelled field frees its place";
    EXPECT_EQ(E_FAIL, w->end_field(3, 100)) << "beyond the stream's end";
    EXPECT_EQ(S_OK, w->end_field(1, 8));
    EXPECT_EQ(S_FALSE, w->end_field(1, 8));
    EXPECT_EQ(E_FAIL, w->cancel_field(1)) << "completed";
    EXPECT_EQ(S_OK, w->finish());
    EXPECT_EQ(E_FAIL, w->begin_field(4)) << "finished";
    EXPECT_EQ(S_OK, w->reset());
    EXPECT_EQ(E_INVALIDARG, w->begin(nullptr, 2));

    Mem early;
    ASSERT_EQ(S_OK, w->begin(early.get(), 10));
    early->set_position(100);
    EXPECT_EQ(E_FAIL, w->begin_field(1)) << "inside the reserve";
    EXPECT_EQ(E_FAIL, w->begin_field(2)) << "the error sticks until a reset";
    EXPECT_EQ(S_OK, w->reset());
    EXPECT_EQ(0u, early->get_position()) << "an error rewinds to the start";
}

TEST(StmFields, FieldsAreListedInIdOrderAndReadBack) {
    Mem m;
    const uint8_t lead[3] = {9, 9, 9}; // the area need not start at 0
    m->write(lead, 3);
    {
        Writer w;
        ASSERT_EQ(S_OK, w->begin(m.get(), 10));
        ASSERT_EQ(S_OK, w->begin_field(20));
        CStrW name(L"Stake \U0001D11E");
        const uint64_t before = m->get_position();
        STM::pack_f<CStrW>(name, m.get());
        ASSERT_EQ(S_OK, w->end_field(20, static_cast<unsigned>(m->get_position() - before)));
        ASSERT_EQ(S_OK, IntField(w.w.get(), m, 10, 5));
        ASSERT_EQ(S_OK, IntField(w.w.get(), m, -1, 6)); // ordered as unsigned: last
        ASSERT_EQ(S_OK, w->finish());
    }
    const uint64_t end = m->get_position();
    EXPECT_EQ(m->get_size(), end);
    const Bytes all = m.All();
    EXPECT_EQ(3u, all[3 + 27]) << "entry count";
    EXPECT_EQ(10, all[3 + 31]) << "first entry is field 10";
    EXPECT_EQ(20, all[3 + 31 + 13]);
    EXPECT_EQ(0xFF, all[3 + 31 + 26]);

    m->set_position(3);
    Reader r;
    ASSERT_EQ(S_OK, r->open(m.get()));
    EXPECT_EQ((std::vector<int>{10, 20, -1}), r->field_ids());
    int id = 0, first = 0;
    ASSERT_EQ(S_OK, r->next_field(&id, &first));
    EXPECT_EQ(10, id);
    EXPECT_EQ(5, first) << "the type id of the packed int";
    int value = 0;
    EXPECT_EQ(S_OK, STM::unpack_f<int>(&value, m.get()));
    EXPECT_EQ(5, value);
    ASSERT_EQ(S_OK, r->next_field(&id, nullptr));
    EXPECT_EQ(20, id);
    CStrW name;
    EXPECT_EQ(S_OK, STM::unpack_f<CStrW>(&name, m.get()));
    EXPECT_EQ(CStrW(L"Stake \U0001D11E"), name);
    ASSERT_EQ(S_OK, r->next_field(&id, nullptr));
    EXPECT_EQ(-1, id);
    EXPECT_EQ(S_FALSE, r->next_field(&id, nullptr));
    EXPECT_EQ(-1, id) << "nothing changes after the last field";
    EXPECT_EQ(S_OK, r->seek_field(10, &first));
    EXPECT_EQ(S_FALSE, r->seek_field(30, nullptr));
    EXPECT_EQ(S_OK, r->close());
    EXPECT_EQ(end, m->get_position()) << "after the whole area";
    EXPECT_EQ(E_FAIL, r->next_field(&id, nullptr));

    // Closing at once also steps over the area.
    Reader again;
    m->set_position(3);
    ASSERT_EQ(S_OK, again->open(m.get()));
    EXPECT_EQ(S_OK, again->close());
    EXPECT_EQ(end, m->get_position());
}

TEST(StmFields, DestroyingAnUnfinishedWriterStillWritesTheDirectory) {
    Mem m;
    {
        Writer w;
        ASSERT_EQ(S_OK, w->begin(m.get(), 3));
        ASSERT_EQ(S_OK, IntField(w.w.get(), m, 1, 11));
        std::unique_ptr<STM::cwriter_t> twin(w->clone());
        ASSERT_TRUE(twin);
        ASSERT_EQ(S_OK, IntField(twin.get(), m, 2, 22));
        EXPECT_EQ(S_OK, w->begin_field(3)) << "the field begun through the clone counts";
    }
    m->set_position(0);
    Reader r;
    ASSERT_EQ(S_OK, r->open(m.get()));
    EXPECT_EQ((std::vector<int>{1, 2}), r->field_ids()) << "only completed fields";
}

TEST(StmFields, WriterWithoutFieldsLeavesAReadableEmptyArea) {
    Mem m;
    {
        Writer w;
        ASSERT_EQ(S_OK, w->begin(m.get(), 2));
        ASSERT_EQ(S_OK, w->finish());
        EXPECT_EQ(57u, m->get_position()) << "after the reserve";
    }
    int after = 9;
    STM::pack_f<int>(after, m.get());
    m->set_position(0);
    Reader r;
    ASSERT_EQ(S_OK, r->open(m.get()));
    EXPECT_TRUE(r->field_ids().empty());
    ASSERT_EQ(S_OK, r->close());
    int got = 0;
    EXPECT_EQ(S_OK, STM::unpack_f<int>(&got, m.get()));
    EXPECT_EQ(9, got);
}

TEST(StmFields, ReaderRefusesBadHeadersAndEntries) {
    Mem good;
    {
        Writer w;
        ASSERT_EQ(S_OK, w->begin(good.get(), 1));
        ASSERT_EQ(S_OK, IntField(w.w.get(), good, 4, 1));
        ASSERT_EQ(S_OK, w->finish());
    }
    const Bytes base = good.All(); // 44 + 8 bytes
    struct Case {
        const char* name;
        std::function<void(Bytes&)> spoil;
    } cases[] = {
        {"signature letter", [](Bytes& b) { b[3] = 'X'; }},
        {"signature zero byte", [](Bytes& b) { b[20] = '!'; }},
        {"version 3", [](Bytes& b) { b[21] = 3; }},
        {"total beyond the data", [](Bytes& b) { b[23] = 60; }},
        {"entry count beyond the data", [](Bytes& b) { b[27] = 9; }},
        {"present flag 2", [](Bytes& b) { b[35] = 2; }},
        {"offset inside the directory", [](Bytes& b) { b[36] = 30; }},
        {"end past the total", [](Bytes& b) { b[40] = 9; }},
        {"truncated", [](Bytes& b) { b.resize(40); }},
    };
    for (const Case& c : cases) {
        Bytes bad = base;
        c.spoil(bad);
        Mem m(bad);
        Reader r;
        EXPECT_EQ(E_FAIL, r->open(m.get())) << c.name;
        EXPECT_EQ(E_FAIL, r->next_field(nullptr, nullptr)) << c.name;
        EXPECT_EQ(S_OK, r->reset());
        EXPECT_EQ(0u, m->get_position()) << c.name << ": back at the start";
        good->set_position(0);
        EXPECT_EQ(S_OK, r->open(good.get())) << "usable again after the reset";
        r->reset();
    }
    // An absent entry (flag 0) is skipped.
    Bytes absent = base;
    absent[35] = 0;
    Mem m(absent);
    Reader r;
    ASSERT_EQ(S_OK, r->open(m.get()));
    EXPECT_TRUE(r->field_ids().empty());
    EXPECT_EQ(S_FALSE, r->seek_field(4, nullptr));
}
