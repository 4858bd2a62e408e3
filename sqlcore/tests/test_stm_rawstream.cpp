// Memory streams, the raw stream over them and their owner.
#include <cstring>
#include <numeric>

#include "test_stm_util.h"

using namespace stmtest;

TEST(StmRawStream, WithoutStreamEveryOperationIsNeutral) {
    STM::irawstream_t* r = nullptr;
    ASSERT_TRUE(STM::t_Create(&r));
    std::unique_ptr<STM::irawstream_t> raw(r);
    uint8_t b[4] = {};
    EXPECT_EQ(0u, raw->get_size());
    EXPECT_EQ(0u, raw->get_position());
    EXPECT_FALSE(raw->set_position(0));
    EXPECT_FALSE(raw->move_position(1));
    EXPECT_EQ(E_FAIL, raw->read(b, 4));
    EXPECT_EQ(E_FAIL, raw->write(b, 4));
    EXPECT_EQ(nullptr, raw->clone());
    EXPECT_TRUE(STM::t_Create<STM::irawstream_t>(nullptr));
    EXPECT_TRUE(STM::t_Create<STM::IMem2Stream>(nullptr));
}

TEST(StmRawStream, FixedBufferRefusesToGrowWhileCreatedMemoryGrows) {
    uint8_t buf[10];
    std::memset(buf, 0xEE, sizeof buf);
    Mem fixed(buf, sizeof buf, STM::MEM_READWRITE);
    EXPECT_EQ(STM::MEM_READWRITE | STM::MEM_EXTERNAL, fixed.mem->get_flags());
    const uint8_t twelve[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(E_ABORT, fixed->write(twelve, 12));
    EXPECT_EQ(10u, fixed->get_size());
    EXPECT_EQ(0u, fixed->get_position());
    EXPECT_EQ(0xEE, buf[0]) << "nothing of a refused write lands";

    Mem grown;
    EXPECT_EQ(S_OK, grown->write(twelve, 12));
    EXPECT_EQ(12u, grown->get_size());
    EXPECT_EQ(Bytes(twelve, twelve + 12), grown.All());
    // Writing inside the content overwrites without changing its size.
    ASSERT_TRUE(grown->set_position(2));
    const uint8_t abc[3] = {'a', 'b', 'c'};
    EXPECT_EQ(S_OK, grown->write(abc, 3));
    EXPECT_EQ(12u, grown->get_size());
    EXPECT_EQ(5u, grown->get_position());
    EXPECT_EQ(Hex("01 02 61 62 63 06 07 08 09 0A 0B 0C"), grown.All());
}

TEST(StmRawStream, ReadOnlyAndEmptyAttachedStreamsRefuse) {
    uint8_t buf[4] = {1, 2, 3, 4};
    Mem ro(buf, sizeof buf, STM::MEM_READ);
    uint8_t out[4] = {};
    EXPECT_EQ(S_OK, ro->read(out, 4));
    EXPECT_EQ(E_ABORT, ro->write(out, 1));

    Mem none(nullptr, 0, STM::MEM_READWRITE);
    EXPECT_EQ(0u, none.mem->get_flags());
    EXPECT_EQ(E_ABORT, none->read(out, 1));
    EXPECT_EQ(E_ABORT, none->write(out, 1));
    unsigned n = 99;
    EXPECT_EQ(nullptr, none.mem->get_buffer(&n));
    EXPECT_EQ(0u, n);
}

TEST(StmRawStream, SeekReadAndSetSizeKeepPositionInsideContent) {
    Mem m(Hex("00 01 02 03 04 05 06 07 08 09"));
    IStream* s = m.mem->get_stream();
    uint64_t pos = 0;
    EXPECT_EQ(S_OK, s->Seek(20, STREAM_SEEK_SET, &pos));
    EXPECT_EQ(10u, pos) << "seeking past the end stops at the end";
    EXPECT_EQ(S_OK, s->Seek(0, STREAM_SEEK_SET, &pos));
    EXPECT_EQ(E_INVALIDARG, s->Seek(-1, STREAM_SEEK_CUR, &pos));
    EXPECT_EQ(0u, m->get_position());
    EXPECT_EQ(E_INVALIDARG, s->Seek(0, 7, nullptr));

    ASSERT_TRUE(m->set_position(7));
    uint8_t out[8] = {};
    uint32_t got = 0;
    EXPECT_EQ(S_OK, s->Read(out, 8, &got));
    EXPECT_EQ(3u, got);
    EXPECT_EQ(Hex("07 08 09"), Bytes(out, out + 3));

    ASSERT_TRUE(m->set_position(8));
    EXPECT_EQ(S_OK, s->SetSize(4));
    EXPECT_EQ(4u, m->get_size());
    EXPECT_EQ(4u, m->get_position());
    EXPECT_EQ(E_INVALIDARG, s->SetSize(uint64_t(1) << 32));

    STATSTG st;
    EXPECT_EQ(S_OK, s->Stat(&st, STATFLAG_DEFAULT));
    EXPECT_EQ(STGTY_STREAM, st.type);
    EXPECT_EQ(4u, st.cbSize);
    EXPECT_EQ(nullptr, st.pwcsName);
    EXPECT_EQ(E_NOTIMPL, s->Commit(0));
    void* p = nullptr;
    EXPECT_EQ(E_NOINTERFACE, s->QueryInterface(IID_IPersistStream, &p));
    EXPECT_EQ(nullptr, p);
}

TEST(StmRawStream, MovePositionStaysInsideTheStream) {
    struct Case {
        uint64_t size, from;
        int64_t delta;
        bool ok;
        uint64_t after;
    } cases[] = {
        {10, 5, -3, true, 2}, {10, 5, -6, false, 5}, {7, 5, 3, false, 5}, {7, 5, 2, true, 7}, {7, 0, 0, true, 0},
    };
    for (const Case& c : cases) {
        Mem m(Bytes(c.size, 0));
        ASSERT_TRUE(m->set_position(c.from));
        EXPECT_EQ(c.ok, m->move_position(c.delta)) << c.from << " by " << c.delta;
        EXPECT_EQ(c.after, m->get_position());
    }
}

TEST(StmRawStream, ClonesCopyOwnedMemoryAndShareCallerBytes) {
    Mem m(Hex("01 02 03"));
    ASSERT_TRUE(m->set_position(1));
    std::unique_ptr<STM::IMem2Stream> copy(m.mem->clone());
    ASSERT_TRUE(copy);
    STM::irawstream_t* r = nullptr;
    ASSERT_TRUE(STM::t_Create(&r));
    std::unique_ptr<STM::irawstream_t> raw(r);
    raw->set_stream(copy->get_stream());
    EXPECT_EQ(1u, raw->get_position());
    const uint8_t x = 0xFF;
    EXPECT_EQ(S_OK, raw->write(&x, 1));
    EXPECT_EQ(Hex("01 02 03"), m.All());

    // The raw stream's clone shares the stream and its position.
    std::unique_ptr<STM::irawstream_t> twin(m->clone());
    ASSERT_TRUE(twin);
    twin->set_position(2);
    EXPECT_EQ(2u, m->get_position());

    uint8_t buf[3] = {7, 8, 9};
    Mem ext(buf, 3, STM::MEM_READWRITE);
    IStream* c = nullptr;
    ASSERT_EQ(S_OK, ext.mem->get_stream()->Clone(&c));
    EXPECT_EQ(S_OK, c->Write(&x, 1, nullptr));
    EXPECT_EQ(0xFF, buf[0]) << "a clone of a caller's buffer writes into it";
    c->Release();
}

TEST(StmRawStream, CopyToCopiesFromThePositionAndRestoresIt) {
    Bytes data(2600);
    std::iota(data.begin(), data.end(), 0);
    Mem src(data);
    Mem dst;
    ASSERT_TRUE(src->set_position(100));
    uint64_t read = 0, written = 0;
    EXPECT_EQ(S_OK, src.mem->get_stream()->CopyTo(dst.mem->get_stream(), 2500, &read, &written));
    EXPECT_EQ(2500u, read);
    EXPECT_EQ(2500u, written);
    EXPECT_EQ(100u, src->get_position());
    EXPECT_EQ(Bytes(data.begin() + 100, data.end()), dst.All());
    // Copying onto itself copies nothing.
    EXPECT_EQ(S_OK, src.mem->get_stream()->CopyTo(src.mem->get_stream(), 10, nullptr, nullptr));
    EXPECT_EQ(2600u, src->get_size());
}
