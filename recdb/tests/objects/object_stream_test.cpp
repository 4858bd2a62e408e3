// The object format of BLOB columns over the blob streams.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "recdb/core/blob_values.h"
#include "recdb/core/exceptions.h"
#include "recdb/objects/object_stream.h"
#include "recdb_test_support.h"

using namespace zul::dbsdk;
using recdb_test::blobOf;
using recdb_test::bytesOf;
using Bytes = std::vector<uint8_t>;

namespace {

template <class Write>
Bytes written(Write&& write) {
    BlobOutputStream stream;
    write(stream);
    return bytesOf(stream.getBlob());
}

template <class Read>
int streamCode(const Bytes& bytes, Read&& read) {
    BlobInputStream stream(blobOf(bytes));
    try {
        read(stream);
    } catch (const StreamException& e) {
        return e.getCode();
    }
    return -100;
}

} // namespace

TEST(ObjectStreamTest, CountsInTheirPackedForm) {
    struct Case {
        uint32_t value;
        Bytes bytes;
    };
    const Case cases[] = {
        {0, {0x00}},
        {5, {0x05}},
        {127, {0x7F}},
        {128, {0x81, 0x80}},
        {200, {0x81, 0xC8}},
        {255, {0x81, 0xFF}},
        {256, {0x82, 0x00, 0x01}},
        {1000, {0x82, 0xE8, 0x03}},
        {65535, {0x82, 0xFF, 0xFF}},
        {65536, {0x83, 0x00, 0x00, 0x01}},
        {70000, {0x83, 0x70, 0x11, 0x01}},
        {4294967295u, {0x84, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.bytes, written([&](ObjectStream& s) { s.writeCount(c.value); })) << c.value;
        BlobInputStream in(blobOf(c.bytes));
        EXPECT_EQ(c.value, in.readCount()) << c.value;
    }
}

TEST(ObjectStreamTest, ACountOfMoreThanFourBytesKeepsTheFirstFour) {
    BlobInputStream in(blobOf({0x86, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x2A}));
    EXPECT_EQ(0x04030201u, in.readCount());
    EXPECT_EQ(0x2A, in.readByte());
}

TEST(ObjectStreamTest, FieldsRoundTripLittleEndian) {
    const Bytes bytes = written([](ObjectStream& s) {
        ObjectWriter w(s, 3);
        w << true << int8_t{-2} << uint8_t{200} << int16_t{-3} << uint16_t{0x1234} << int32_t{-4}
          << uint32_t{0xA1B2C3D4} << 1.5f << -2.25 << CZulStringA("ab") << CZulString(L"\u20AC");
    });
    const Bytes expected = {0x7B, 0x03, 0x01, 0xFE, 0xC8, 0xFD, 0xFF, 0x34, 0x12, 0xFC, 0xFF, 0xFF, 0xFF,
                            0xD4, 0xC3, 0xB2, 0xA1, 0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0x00,
                            0x00, 0x00, 0x02, 0xC0, 0x02, 'a',  'b',  0x03, 0xE2, 0x82, 0xAC, 0x7D};
    EXPECT_EQ(expected, bytes);

    BlobInputStream in(blobOf(bytes));
    ObjectReader r(in, 3);
    bool b = false;
    int8_t i8 = 0;
    uint8_t u8 = 0;
    int16_t i16 = 0;
    uint16_t u16 = 0;
    int32_t i32 = 0;
    uint32_t u32 = 0;
    float f = 0;
    double d = 0;
    CZulStringA narrow;
    CZulString wide;
    r >> b >> i8 >> u8 >> i16 >> u16 >> i32 >> u32 >> f >> d >> narrow >> wide;
    r.end();
    EXPECT_TRUE(b);
    EXPECT_EQ(-2, i8);
    EXPECT_EQ(200, u8);
    EXPECT_EQ(-3, i16);
    EXPECT_EQ(0x1234, u16);
    EXPECT_EQ(-4, i32);
    EXPECT_EQ(0xA1B2C3D4u, u32);
    EXPECT_EQ(1.5f, f);
    EXPECT_EQ(-2.25, d);
    EXPECT_EQ("ab", narrow.str());
    EXPECT_EQ(L"\u20AC", wide.str());
    EXPECT_EQ(3u, r.getVersion());
}

TEST(ObjectStreamTest, EmptyStringsAreOneZeroByteAndAnyNonZeroByteIsTrue) {
    EXPECT_EQ(Bytes{0x00}, written([](ObjectStream& s) { s.writeString(CZulStringA()); }));
    EXPECT_EQ(Bytes{0x00}, written([](ObjectStream& s) { s.writeWideString(CZulString()); }));
    BlobInputStream in(blobOf({0x7B, 0x01, 0x02, 0x7D}));
    ObjectReader r(in, 1);
    bool value = false;
    r >> value;
    EXPECT_TRUE(value);
}

TEST(ObjectStreamTest, VersionsUpToTheSupportedOneAreRead) {
    EXPECT_EQ(6, streamCode({0x7B, 0x02, 0x7D}, [](ObjectStream& s) { ObjectReader r(s, 1); }));
    BlobInputStream in(blobOf({0x7B, 0x01, 0x7D}));
    ObjectReader r(in, 2);
    EXPECT_EQ(1u, r.getVersion());
}

TEST(ObjectStreamTest, MarkersAreChecked) {
    EXPECT_EQ(7, streamCode({0x7C, 0x01, 0x7D}, [](ObjectStream& s) { ObjectReader r(s, 1); }));
    EXPECT_EQ(8, streamCode({0x7B, 0x01, 0x00, 0x7E}, [](ObjectStream& s) {
                  ObjectReader r(s, 1);
                  CZulStringA text;
                  r >> text;
                  r.end();
              }));
    // The end is also checked when the reader goes out of scope.
    EXPECT_EQ(8, streamCode({0x7B, 0x01, 0x41}, [](ObjectStream& s) { ObjectReader r(s, 1); }));
    // Data that stops where the end marker should be fails as a short read.
    EXPECT_EQ(1, streamCode({0x7B, 0x01}, [](ObjectStream& s) { ObjectReader(s, 1).end(); }));
}

TEST(ObjectStreamTest, ReadingPastTheEnd) {
    BlobInputStream in(blobOf({0x01}));
    EXPECT_EQ(1, in.readByte());
    try {
        in.readByte();
        FAIL();
    } catch (const StreamException& e) {
        EXPECT_EQ(1, e.getCode());
    }
    EXPECT_TRUE(in.eof());
    try {
        in.readByte();
        FAIL();
    } catch (const StreamException& e) {
        EXPECT_EQ(0, e.getCode());
    }
    // A short block read fails the stream; what follows is code 3.
    BlobInputStream shortBlock(blobOf({0x01, 0x02}));
    uint8_t buffer[4];
    EXPECT_THROW(shortBlock.readBytes(buffer, 4), StreamException);
    EXPECT_TRUE(shortBlock.fail());
    EXPECT_FALSE(static_cast<bool>(shortBlock));
    try {
        shortBlock.readByte();
        FAIL();
    } catch (const StreamException& e) {
        EXPECT_EQ(3, e.getCode());
    }
}

TEST(ObjectStreamTest, ZeroByteBlocksAreRefused) {
    EXPECT_EQ(2, streamCode({0x01}, [](ObjectStream& s) { s.readBytes(nullptr, 0); }));
    BlobOutputStream out;
    try {
        out.writeBytes("", 0);
        FAIL();
    } catch (const StreamException& e) {
        EXPECT_EQ(5, e.getCode());
    }
}

TEST(ObjectStreamTest, ACountBeyondTheDataIsAReadPastTheEnd) {
    // Counts from a damaged blob: no buffer of that size is made for them.
    const Bytes cases[] = {
        {0x84, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b'},
        {0x83, 0x00, 0x00, 0x01, 'a'},
        {0x05, 'a', 'b'},
    };
    for (const Bytes& bytes : cases) {
        BlobInputStream in(blobOf(bytes));
        try {
            in.readString();
            ADD_FAILURE() << "read " << bytes.size();
        } catch (const StreamException& e) {
            EXPECT_EQ(0, e.getCode());
        }
        EXPECT_TRUE(in.eof());
    }
}

TEST(ObjectStreamTest, StateWord) {
    BlobOutputStream s;
    EXPECT_TRUE(s.good());
    s.setState(ObjectStream::eStateEof | ObjectStream::eStateFail);
    EXPECT_TRUE(s.hasState(ObjectStream::eStateEof));
    EXPECT_FALSE(s.hasState(ObjectStream::eStateEof | ObjectStream::eStateBad));
    EXPECT_TRUE(s.fail());
    EXPECT_FALSE(s.bad());
    s.setState(ObjectStream::eStateBad);
    EXPECT_TRUE(s.fail());
    EXPECT_TRUE(!s);
    try {
        s.writeByte(1);
        FAIL();
    } catch (const StreamException& e) {
        EXPECT_EQ(3, e.getCode());
    }
}

namespace {

// A stream whose buffer takes nothing.
class FullStream : public ObjectStream {
public:
    std::streambuf* getBuffer() override { return &m_full; }

private:
    struct Full : std::streambuf {} m_full;
};

} // namespace

TEST(ObjectStreamTest, ABufferThatRefusesBytesFailsTheWrite) {
    FullStream s;
    try {
        s.writeByte(1);
        FAIL();
    } catch (const StreamException& e) {
        EXPECT_EQ(4, e.getCode());
    }
    EXPECT_EQ(static_cast<uint32_t>(ObjectStream::eStateFail), s.getState());
}

TEST(ObjectStreamTest, WriterClosesTheObjectAtTheEndOfItsScopeUnlessUnwinding) {
    EXPECT_EQ((Bytes{0x7B, 0x01, 0x05, 0x7D}), written([](ObjectStream& s) {
                  ObjectWriter w(s, 1);
                  w.writeCount(5);
              }));
    BlobOutputStream s;
    try {
        ObjectWriter w(s, 1);
        throw std::runtime_error("abandoned");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ((Bytes{0x7B, 0x01}), bytesOf(s.getBlob()));
}

TEST(ObjectStreamTest, TheOutputBlobOutlivesItsStream) {
    Blob kept;
    {
        BlobOutputStream s;
        s.writeByte(0x42);
        kept = s.getBlob();
    }
    EXPECT_EQ(Bytes{0x42}, bytesOf(kept));
}
