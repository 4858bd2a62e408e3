// Runs of values, containers and the packers into a caller's buffer.
#include <cstring>

#include "baseutil/zul_memory.h"
#include "test_stm_util.h"

using namespace stmtest;
using CStrA = zul_text::CZulStringT<char>;
using CStrW = zul_text::CZulStringT<wchar_t>;

TEST(StmContainers, RunsAreFixedTypeArrays) {
    Mem m;
    EXPECT_EQ(S_OK, STM::pack_a<int>(nullptr, 0, m.get()));
    EXPECT_EQ(Hex("11270000 05000000 00000000"), m.All());
    Mem none;
    EXPECT_EQ(E_FAIL, STM::pack_a<int>(nullptr, 3, none.get()));
    EXPECT_EQ(0u, none->get_size()) << "nothing written";

    const int ints[3] = {1, 2, 3};
    const char chars[3] = {'a', 'b', 'c'};
    unsigned size = 0;
    EXPECT_EQ(S_OK, STM::size_a<int>(ints, 3, &size));
    EXPECT_EQ(36u, size);
    EXPECT_EQ(S_OK, STM::size_a<char>(chars, 3, &size));
    EXPECT_EQ(27u, size);

    // Readable as an array object by the polymorphic unpack.
    Mem run;
    ASSERT_EQ(S_OK, STM::pack_a<int>(ints, 3, run.get()));
    EXPECT_EQ(36u, run->get_size());
    run->set_position(0);
    STM::iserialtype_t* obj = nullptr;
    ASSERT_EQ(S_OK, STM::unpack_f<STM::iserialtype_t*>(&obj, run.get()));
    std::unique_ptr<STM::iserialtype_t> owned(obj);
    STM::cfixedTypeArray_t<int>* arr = nullptr;
    ASSERT_TRUE(obj->cast(&arr));
    EXPECT_EQ(3u, arr->count());
}

TEST(StmContainers, UnpackIntoSlotsRespectsTheCapacity) {
    const short five[5] = {1, 2, 3, 4, 5};
    Mem m;
    ASSERT_EQ(S_OK, STM::pack_a<short>(five, 5, m.get()));
    int after = 99;
    STM::pack_f<int>(after, m.get());
    m->set_position(0);
    short two[2] = {};
    unsigned got = 0;
    EXPECT_EQ(S_OK, STM::unpack_a<short>(two, 2, m.get(), &got));
    EXPECT_EQ(2u, got);
    EXPECT_EQ(1, two[0]);
    EXPECT_EQ(2, two[1]);
    int next = 0;
    EXPECT_EQ(S_OK, STM::unpack_f<int>(&next, m.get())) << "the whole run was consumed";
    EXPECT_EQ(99, next);

    m->set_position(0);
    got = 7;
    EXPECT_EQ(E_FAIL, STM::unpack_a<short>(nullptr, 2, m.get(), &got));
    EXPECT_EQ(0u, got);
    Mem empty;
    STM::pack_a<short>(nullptr, 0, empty.get());
    empty->set_position(0);
    EXPECT_EQ(S_OK, STM::unpack_a<short>(nullptr, 2, empty.get(), &got));
    EXPECT_EQ(0u, got);

    // Another element type fails whatever it is.
    m->set_position(0);
    unsigned short other[5] = {};
    EXPECT_EQ(E_FAIL, STM::unpack_a<unsigned short>(other, 5, m.get(), &got));
    m->set_position(0);
    int wider[5] = {};
    EXPECT_EQ(E_FAIL, STM::unpack_a<int>(wider, 5, m.get(), &got));
}

TEST(StmContainers, StringsAndCStringsComeBackAsCallerCopies) {
    const CStrW words[2] = {L"alpha", L"\U0001D11E"};
    Mem m;
    ASSERT_EQ(S_OK, STM::pack_a<CStrW>(words, 2, m.get()));
    m->set_position(0);
    CStrA narrow[2];
    ASSERT_EQ(S_OK, STM::unpack_a<CStrA>(narrow, 2, m.get(), nullptr)) << "the element id 15 serves both widths";
    EXPECT_EQ(CStrA("alpha"), narrow[0]);

    char* texts[3] = {const_cast<char*>("one"), nullptr, const_cast<char*>("three")};
    Mem c;
    ASSERT_EQ(S_OK, STM::pack_a<char*>(texts, 3, c.get()));
    c->set_position(0);
    char* back[3] = {};
    ASSERT_EQ(S_OK, STM::unpack_a<char*>(back, 3, c.get(), nullptr));
    EXPECT_STREQ("one", back[0]);
    EXPECT_STREQ("", back[1]) << "a null element arrives as an empty string";
    EXPECT_STREQ("three", back[2]);
    EXPECT_NE(texts[0], back[0]);
    for (char* p : back) zul_free(p);

    TZulContainer<char*> list;
    c->set_position(0);
    ASSERT_EQ(S_OK, STM::unpack_f<char*>(&list, c.get()));
    ASSERT_EQ(3u, list.size());
    EXPECT_STREQ("three", list[2]);
    for (char* p : list) zul_free(p);
}

TEST(StmContainers, ContainersAreReplacedWholeOrKept) {
    TZulContainer<double> values = {1.5, -2.0};
    Mem m;
    ASSERT_EQ(S_OK, STM::pack_f<double>(values, m.get()));
    unsigned size = 0;
    EXPECT_EQ(S_OK, STM::size_f<double>(values, &size));
    EXPECT_EQ(m->get_size(), size);
    EXPECT_EQ(12u + 2 * 12, size);

    m->set_position(0);
    TZulContainer<double> target = {9, 9, 9};
    ASSERT_EQ(S_OK, STM::unpack_f<double>(&target, m.get()));
    EXPECT_EQ(values, target);

    m->set_position(0);
    EXPECT_EQ(S_OK, STM::unpack_f<double>(static_cast<TZulContainer<double>*>(nullptr), m.get()));
    EXPECT_EQ(m->get_size(), m->get_position()) << "read and dropped";

    // A run of another element type fails and leaves the container as it was.
    m->set_position(0);
    TZulContainer<float> floats = {3.0f};
    EXPECT_EQ(E_FAIL, STM::unpack_f<float>(&floats, m.get()));
    EXPECT_EQ(1u, floats.size());
}

TEST(StmContainers, NullComElementsCannotBePacked) {
    IUnknown* items[1] = {nullptr};
    Mem m;
    EXPECT_EQ(E_FAIL, STM::pack_a<IUnknown*>(items, 1, m.get()));
    EXPECT_EQ(0u, m->get_size());
}

TEST(StmBuffer, PackingIntoABufferWritesTheStreamBytes) {
    int seven = 7;
    uint8_t buf[12];
    std::memset(buf, 0xEE, sizeof buf);
    unsigned pos = 123;
    EXPECT_EQ(1, STM::pack_f<int>(seven, buf, 8, &pos));
    EXPECT_EQ(8u, pos);
    EXPECT_EQ(Hex("05000000 07000000"), Bytes(buf, buf + 8));

    // A larger buffer: the position tells the end; the bytes behind are untouched.
    EXPECT_EQ(1, STM::pack_f<int>(seven, buf, 12, &pos));
    EXPECT_EQ(8u, pos);
    EXPECT_EQ(Hex("EEEEEEEE"), Bytes(buf + 8, buf + 12));

    std::memset(buf, 0xEE, sizeof buf);
    pos = 123;
    EXPECT_EQ(0, STM::pack_f<int>(seven, buf, 6, &pos));
    EXPECT_EQ(123u, pos);
    EXPECT_EQ(Hex("05000000 EEEE"), Bytes(buf, buf + 6)) << "the id fitted, the value did not";

    EXPECT_EQ(0, STM::pack_f<int>(seven, nullptr, 8, &pos));
    EXPECT_EQ(0, STM::pack_f<int>(seven, buf, 0, &pos));
    STM::iserialtype_t* none = nullptr;
    EXPECT_EQ(0, STM::pack_f<STM::iserialtype_t*>(none, buf, 12, &pos));

    CStrW text(L"ab");
    uint8_t sbuf[16] = {};
    EXPECT_EQ(1, STM::pack_f<CStrW>(text, sbuf, sizeof sbuf, nullptr));
    CStrW back;
    EXPECT_EQ(1, STM::unpack_f<CStrW>(&back, sbuf, sizeof sbuf, &pos));
    EXPECT_EQ(CStrW(L"ab"), back);
    EXPECT_EQ(16u, pos);
}

TEST(StmBuffer, UnpackingFromABufferChecksItsSize) {
    uint8_t buf[8];
    int seven = 7;
    ASSERT_EQ(1, STM::pack_f<int>(seven, buf, 8, nullptr));
    int v = 0;
    unsigned pos = 0;
    EXPECT_EQ(1, STM::unpack_f<int>(&v, buf, 8, &pos));
    EXPECT_EQ(7, v);
    EXPECT_EQ(8u, pos);
    v = 42;
    pos = 55;
    EXPECT_EQ(0, STM::unpack_f<int>(&v, buf, 6, &pos));
    EXPECT_EQ(42, v);
    EXPECT_EQ(55u, pos);
    EXPECT_EQ(0, STM::unpack_f<int>(&v, nullptr, 0, &pos));

    // A packed char array comes back as a new array object.
    const char chars[2] = {'a', 'b'};
    Mem m;
    ASSERT_EQ(S_OK, STM::pack_a<char>(chars, 2, m.get()));
    Bytes bytes = m.All();
    STM::iserialtype_t* obj = nullptr;
    EXPECT_EQ(1, STM::unpack_f<STM::iserialtype_t*>(&obj, bytes.data(), static_cast<unsigned>(bytes.size()), &pos));
    std::unique_ptr<STM::iserialtype_t> owned(obj);
    STM::cfixedTypeArray_t<char>* arr = nullptr;
    ASSERT_TRUE(obj && obj->cast(&arr));
    EXPECT_EQ(2u, arr->count());
    EXPECT_EQ(22u, pos);
}
