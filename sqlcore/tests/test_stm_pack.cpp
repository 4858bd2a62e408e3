// Serial values of scalars, strings and raw memory: bytes, round trips and bad input.
#include <cstring>
#include <functional>
#include <limits>

#include "test_stm_util.h"

using namespace stmtest;
using CStrA = zul_text::CZulStringT<char>;
using CStrW = zul_text::CZulStringT<wchar_t>;

namespace {

template <class T>
Bytes Packed(T value) {
    Mem m;
    EXPECT_EQ(S_OK, STM::pack_f<T>(value, m.get()));
    unsigned size = 0;
    EXPECT_EQ(S_OK, STM::size_f<T>(value, &size));
    EXPECT_EQ(m.All().size(), size) << "size_f must count what pack_f writes";
    return m.All();
}

template <class T>
T RoundTrip(T value) {
    Mem m;
    EXPECT_EQ(S_OK, STM::pack_f<T>(value, m.get()));
    m->set_position(0);
    T out{};
    EXPECT_EQ(S_OK, STM::unpack_f<T>(&out, m.get()));
    EXPECT_EQ(m->get_size(), m->get_position());
    return out;
}

} // namespace

TEST(StmPack, ScalarsWriteTypeIdAndLittleEndianValue) {
    EXPECT_EQ(Hex("05 00 00 00 01 00 00 00"), Packed<int>(1));
    EXPECT_EQ(Hex("01 00 00 00 41"), Packed<char>('A'));
    EXPECT_EQ(Hex("02 00 00 00 FF"), Packed<unsigned char>(255));
    EXPECT_EQ(Hex("03 00 00 00 FE FF"), Packed<short>(-2));
    EXPECT_EQ(Hex("04 00 00 00 34 12"), Packed<unsigned short>(0x1234));
    EXPECT_EQ(Hex("06 00 00 00 78 56 34 12"), Packed<unsigned int>(0x12345678u));
    EXPECT_EQ(Hex("07 00 00 00 FF FF FF FF FF FF FF FF"), Packed<int64_t>(-1));
    EXPECT_EQ(Hex("08 00 00 00 08 07 06 05 04 03 02 01"), Packed<uint64_t>(0x0102030405060708ull));
    EXPECT_EQ(Hex("09 00 00 00 00 00 80 3F"), Packed<float>(1.0f));
    EXPECT_EQ(Hex("0A 00 00 00 00 00 00 00 00 00 F0 3F"), Packed<double>(1.0));

    EXPECT_EQ(-123456789, RoundTrip<int>(-123456789));
    EXPECT_EQ(INT64_MIN, RoundTrip<int64_t>(INT64_MIN));
    EXPECT_EQ(-0.1, RoundTrip<double>(-0.1));
    // The subnormal "no value" markers survive unchanged.
    const double tiny = std::numeric_limits<double>::denorm_min();
    EXPECT_EQ(tiny, RoundTrip<double>(tiny));
}

TEST(StmPack, ScalarReadersCheckTypeIdAndRemainingBytes) {
    { // a short where an int is expected: the id is consumed
        Mem m(Packed<short>(7));
        int v = 42;
        EXPECT_EQ(E_FAIL, STM::unpack_f<int>(&v, m.get()));
        EXPECT_EQ(42, v);
        EXPECT_EQ(4u, m->get_position());
    }
    { // only 6 bytes: the id is read, the value read fails without moving
        Bytes b = Packed<int>(9);
        b.resize(6);
        Mem m(b);
        int v = 42;
        EXPECT_EQ(E_FAIL, STM::unpack_f<int>(&v, m.get()));
        EXPECT_EQ(42, v);
        EXPECT_EQ(4u, m->get_position());
    }
    { // a null target reads and discards
        Mem m(Packed<int>(9));
        EXPECT_EQ(S_OK, STM::unpack_f<int>(static_cast<int*>(nullptr), m.get()));
        EXPECT_EQ(8u, m->get_position());
    }
    int v = 0;
    EXPECT_EQ(E_INVALIDARG, STM::pack_f<int>(v, nullptr));
    EXPECT_EQ(E_INVALIDARG, STM::unpack_f<int>(&v, nullptr));
}

TEST(StmPack, StringsCarryEncodingAndUtf16Length) {
    EXPECT_EQ(Hex("0F 00 00 00 0B 00 00 00 03 00 00 00 61 62 63"), Packed<CStrA>("abc"));
    EXPECT_EQ(Hex("0F 00 00 00 0C 00 00 00 03 00 00 00 61 00 62 00 63 00"), Packed<CStrW>(L"abc"));
    // A character beyond the 16-bit plane is a surrogate pair: length 2.
    EXPECT_EQ(Hex("0F 00 00 00 0C 00 00 00 02 00 00 00 34 D8 1E DD"), Packed<CStrW>(CStrW(L"\U0001D11E")));
    EXPECT_EQ(Hex("0F 00 00 00 0B 00 00 00 00 00 00 00"), Packed<CStrA>(""));
    EXPECT_EQ(Hex("0F 00 00 00 0C 00 00 00 00 00 00 00"), Packed<CStrW>(L""));

    EXPECT_EQ(CStrW(L"\U0001D11E x\u00E9"), RoundTrip<CStrW>(L"\U0001D11E x\u00E9"));
    EXPECT_EQ(CStrA(""), RoundTrip<CStrA>(""));
    EXPECT_EQ(CStrW(L""), RoundTrip<CStrW>(L""));
}

TEST(StmPack, EachStringReaderTakesTheOtherEncoding) {
    {
        Mem m(Packed<CStrW>(L"caf\u00E9"));
        CStrA narrow;
        EXPECT_EQ(S_OK, STM::unpack_f<CStrA>(&narrow, m.get()));
        EXPECT_EQ(CStrA("caf\xE9"), narrow) << "converted to the ANSI page";
    }
    {
        Mem m(Packed<CStrA>("caf\xE9"));
        CStrW wide;
        EXPECT_EQ(S_OK, STM::unpack_f<CStrW>(&wide, m.get()));
        EXPECT_EQ(CStrW(L"caf\u00E9"), wide);
    }
}

TEST(StmPack, WideStringsOverFourThousandUnitsKeepEveryUnitAndTheFieldsAfter) {
    for (int n : {4095, 4096, 4097, 10000}) {
        CStrW text;
        for (int i = 0; i < n; ++i) text += static_cast<wchar_t>(L'A' + i % 26);
        Mem m;
        ASSERT_EQ(S_OK, STM::pack_f<CStrW>(text, m.get()));
        int after = 77;
        ASSERT_EQ(S_OK, STM::pack_f<int>(after, m.get()));
        unsigned size = 0;
        ASSERT_EQ(S_OK, STM::size_f<CStrW>(text, &size));
        EXPECT_EQ(12u + 2u * n, size);
        EXPECT_EQ(size + 8u, m->get_size());
        m->set_position(0);
        CStrW back;
        CStrA narrow;
        int got = 0;
        EXPECT_EQ(S_OK, STM::unpack_f<CStrW>(&back, m.get()));
        EXPECT_EQ(S_OK, STM::unpack_f<int>(&got, m.get()));
        EXPECT_EQ(text, back) << n;
        EXPECT_EQ(77, got) << "the field after a long string is read right";
        m->set_position(0);
        EXPECT_EQ(S_OK, STM::unpack_f<CStrA>(&narrow, m.get()));
        EXPECT_EQ(n, narrow.GetLength());
        EXPECT_EQ(size, m->get_position());
    }
}

TEST(StmPack, BadStringFieldsFailAndLeaveTheTarget) {
    struct Case {
        const char* name;
        std::string hex;
        uint64_t position; // where the stream stands afterwards
    } cases[] = {
        {"length beyond the data (ANSI)", "0F000000 0B000000 05000000 6162", 12},
        {"length beyond the data (UTF-16)", "0F000000 0C000000 03000000 61006200", 12},
        {"negative length", "0F000000 0C000000 FFFFFFFF", 12},
        {"encoding 13", "0F000000 0D000000 01000000 61", 8},
        {"other type id", "05000000 0B000000 01000000 61", 4},
        {"truncated header", "0F000000 0B00", 4},
    };
    for (const Case& c : cases) {
        for (int wide = 0; wide < 2; ++wide) {
            Mem m(Hex(c.hex));
            long hr;
            if (wide) {
                CStrW t(L"keep");
                hr = STM::unpack_f<CStrW>(&t, m.get());
                EXPECT_EQ(CStrW(L"keep"), t) << c.name;
            } else {
                CStrA t("keep");
                hr = STM::unpack_f<CStrA>(&t, m.get());
                EXPECT_EQ(CStrA("keep"), t) << c.name;
            }
            EXPECT_EQ(E_FAIL, hr) << c.name;
            EXPECT_EQ(c.position, m->get_position()) << c.name;
        }
    }
}

TEST(StmPack, RawBlocksPackAsLengthAndBytes) {
    const uint8_t three[3] = {0xAA, 0xBB, 0xCC};
    Mem m;
    EXPECT_EQ(S_OK, STM::pack_a<void>(three, 3, m.get()));
    EXPECT_EQ(Hex("11 00 00 00 03 00 00 00 AA BB CC"), m.All());
    unsigned size = 0;
    EXPECT_EQ(S_OK, STM::size_a<void>(three, 3, &size));
    EXPECT_EQ(11u, size);
    EXPECT_EQ(S_OK, STM::size_a<void>(nullptr, 0, &size));
    EXPECT_EQ(8u, size);

    m->set_position(0);
    uint8_t two[2] = {};
    unsigned length = 0;
    EXPECT_EQ(S_OK, STM::unpack_a<void>(two, 2, m.get(), &length));
    EXPECT_EQ(3u, length);
    EXPECT_EQ(0xAA, two[0]);
    EXPECT_EQ(0xBB, two[1]);
    EXPECT_EQ(11u, m->get_position()) << "the whole field is consumed";
    m->set_position(0);
    EXPECT_EQ(E_FAIL, STM::unpack_a<void>(nullptr, 2, m.get(), &length));

    Mem empty;
    EXPECT_EQ(S_OK, STM::pack_a<void>(nullptr, 0, empty.get()));
    EXPECT_EQ(Hex("11 00 00 00 00 00 00 00"), empty.All());
}

TEST(StmPack, RawMemoryObjectsAreCreatedOrRefilled) {
    Mem m;
    const uint8_t bytes[4] = {1, 2, 3, 4};
    ASSERT_EQ(S_OK, STM::pack_a<void>(bytes, 4, m.get()));
    ASSERT_EQ(S_OK, STM::pack_a<void>(nullptr, 0, m.get()));
    m->set_position(0);

    STM::crawmem_t* obj = nullptr;
    ASSERT_EQ(S_OK, STM::unpack_f<STM::crawmem_t*>(&obj, m.get()));
    ASSERT_TRUE(obj);
    std::unique_ptr<STM::crawmem_t> owned(obj);
    unsigned n = 0;
    const void* data = obj->get_buffer(&n);
    ASSERT_EQ(4u, n);
    EXPECT_EQ(0, std::memcmp(data, bytes, 4));
    EXPECT_EQ(12, obj->size());
    EXPECT_EQ(17, obj->type_id());
    unsigned size = 0;
    EXPECT_EQ(S_OK, STM::size_f<STM::crawmem_t*>(obj, &size));
    EXPECT_EQ(12u, size);

    // Refilled in place from the empty field: an empty growable memory.
    ASSERT_EQ(S_OK, STM::unpack_f<STM::crawmem_t*>(&obj, m.get()));
    EXPECT_EQ(nullptr, obj->get_buffer(&n));
    EXPECT_EQ(0u, n);
    EXPECT_EQ(STM::MEM_READWRITE, obj->get_flags());

    // The copy made by duplicate is independent of the original.
    Mem again;
    ASSERT_EQ(S_OK, STM::pack_a<void>(bytes, 4, again.get()));
    again->set_position(0);
    ASSERT_EQ(S_OK, obj->unpack(again.get()));
    std::unique_ptr<STM::iserialtype_t> dup(obj->duplicate());
    ASSERT_TRUE(dup);
    Mem out;
    EXPECT_EQ(S_OK, dup->pack(out.get()));
    EXPECT_EQ(Hex("11000000 04000000 01020304"), out.All());

    // A length beyond the data fails and keeps the old memory.
    Mem bad(Hex("11000000 09000000 0102"));
    EXPECT_EQ(E_FAIL, obj->unpack(bad.get()));
    obj->get_buffer(&n);
    EXPECT_EQ(4u, n);
    STM::crawmem_t* none = nullptr;
    EXPECT_EQ(E_FAIL, STM::pack_f<STM::crawmem_t*>(none, out.get()));
    EXPECT_EQ(E_FAIL, STM::size_f<STM::crawmem_t*>(none, &size));
}
