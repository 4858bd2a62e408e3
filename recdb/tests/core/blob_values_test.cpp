// Typed values in BLOB columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recdb/core/blob_values.h"
#include "recdb/core/exceptions.h"
#include "recdb_test_support.h"

using namespace zul::dbsdk;
using recdb_test::blobOf;
using recdb_test::bytesOf;
using Bytes = std::vector<uint8_t>;

namespace {

const wchar_t* const kIncompatible = L"Incompatible type in blob";

template <class Call>
std::wstring internalError(Call&& call) {
    try {
        call();
    } catch (const InternalErrorException& e) {
        return e.getMessage().str();
    }
    return L"no exception";
}

} // namespace

TEST(BlobValuesTest, MakersWriteLittleEndianBytes) {
    EXPECT_EQ(Bytes{0x01}, bytesOf(valueAsBlob(true)));
    EXPECT_EQ(Bytes{0x00}, bytesOf(valueAsBlob(false)));
    EXPECT_EQ((Bytes{0xFE, 0xFF, 0xFF, 0xFF}), bytesOf(valueAsBlob(int32_t{-2})));
    EXPECT_EQ((Bytes{0, 0, 0, 0, 0, 0, 0xF8, 0x3F}), bytesOf(valueAsBlob(1.5)));
    const DateTime2 t(2012, 3, 14, 9, 26, 53, 0, 0);
    EXPECT_EQ((Bytes{0x00, 0x00, 0x50, 0x6B, 0xC9, 0x0D, 0xF7, 0x01}), bytesOf(dateTimeAsBlob(t)));
}

TEST(BlobValuesTest, StringsAreObjectRecords) {
    EXPECT_EQ((Bytes{0x7B, 0x01, 0x00, 0x7D}), bytesOf(stringAsBlob(L"")));
    EXPECT_EQ((Bytes{0x7B, 0x01, 0x03, 0xE2, 0x82, 0xAC, 0x7D}), bytesOf(stringAsBlob(L"\u20AC")));
    const std::wstring long200(200, L'x');
    Bytes expected = {0x7B, 0x01, 0x81, 0xC8};
    expected.insert(expected.end(), 200, 'x');
    expected.push_back(0x7D);
    EXPECT_EQ(expected, bytesOf(stringAsBlob(long200.c_str())));
}

TEST(BlobValuesTest, ValuesRoundTrip) {
    const CZulString texts[] = {L"", L"a", L"Gr\u00FCn \u20AC \U0001F600", CZulString(std::wstring(70000, L'z'))};
    for (const CZulString& text : texts) EXPECT_EQ(text.str(), blobAsString(stringAsBlob(text)).str());
    EXPECT_EQ(-123456, blobAsValue<int32_t>(valueAsBlob(int32_t{-123456})));
    EXPECT_EQ(-0.1, blobAsValue<double>(valueAsBlob(-0.1)));
    EXPECT_TRUE(blobAsValue<bool>(valueAsBlob(true)));
    const DateTime2 t(2024, 5, 1, 14, 3, 2, 1, 2);
    EXPECT_EQ(t, blobAsDateTime(dateTimeAsBlob(t)));
}

TEST(BlobValuesTest, TheNullBlob) {
    const Blob none;
    EXPECT_EQ(L"", blobAsString(none).str());
    EXPECT_EQ(L"", blobAsStringOr(none, L"dflt").str());
    EXPECT_TRUE(blobAsDateTime(none).isNull());
    EXPECT_TRUE(blobAsDateTimeOr(none, DateTime2(5)).isNull());
    EXPECT_EQ(7, blobAsValueOr<int32_t>(none, 7));
    EXPECT_TRUE(blobAsValueOr<bool>(none, true));
    EXPECT_EQ(2.5, blobAsValueOr<double>(none, 2.5));
}

TEST(BlobValuesTest, WrongLengthsThrowOrGiveTheDefault) {
    const Blob two = blobOf({0x7B, 0x01});
    const Blob four = valueAsBlob(int32_t{3});
    EXPECT_EQ(std::wstring(L"Internal error in blobAsString(): ") + kIncompatible, internalError([&] { blobAsString(two); }));
    EXPECT_EQ(L"dflt", blobAsStringOr(two, L"dflt").str());
    EXPECT_EQ(std::wstring(L"Internal error in blobAsValue(): ") + kIncompatible,
              internalError([&] { blobAsValue<double>(four); }));
    EXPECT_EQ(std::wstring(L"Internal error in blobAsValue(): ") + kIncompatible,
              internalError([&] { blobAsValue<bool>(four); }));
    EXPECT_EQ(9.5, blobAsValueOr<double>(four, 9.5));
    EXPECT_FALSE(blobAsValueOr<bool>(four, false));
    EXPECT_EQ(std::wstring(L"Internal error in blobAsDateTime(): ") + kIncompatible,
              internalError([&] { blobAsDateTime(four); }));
    const DateTime2 dflt(2000, 1, 1, 0, 0, 0, 0, 0);
    EXPECT_EQ(dflt, blobAsDateTimeOr(four, dflt));
}

TEST(BlobValuesTest, AnyNonZeroByteIsTrue) {
    EXPECT_TRUE(blobAsValue<bool>(blobOf({0x02})));
    EXPECT_FALSE(blobAsValue<bool>(blobOf({0x00})));
    EXPECT_TRUE(blobAsValueOr<bool>(blobOf({0x80}), false));
}

TEST(BlobValuesTest, DamagedStringRecordsThrowOneStreamException) {
    struct Case {
        Bytes bytes;
        int code;
    };
    const Case cases[] = {
        {{0x7B, 0x02, 0x00, 0x7D}, 6},
        {{0x7A, 0x01, 0x00, 0x7D}, 7},
        {{0x7B, 0x01, 0x01, 'a', 0x7E}, 8},
        {{0x7B, 0x01, 0x01, 'a'}, 1},
        {{0x7B, 0x01, 0x05, 'a', 0x7D}, 0},
    };
    for (const Case& c : cases) {
        const Blob blob = blobOf(c.bytes);
        try {
            blobAsString(blob);
            ADD_FAILURE() << "read " << c.code;
        } catch (const StreamException& e) {
            EXPECT_EQ(c.code, e.getCode());
        }
        EXPECT_THROW(blobAsStringOr(blob, L"x"), StreamException);
    }
    try {
        blobAsString(blobOf({0x7B, 0x01, 0x01, 0x80, 0x7D}));
        FAIL();
    } catch (const TranscodingException& e) {
        EXPECT_EQ(0, e.getCode());
    }
}

TEST(BlobValuesTest, ReadingABorrowedBlobLeavesItUnchanged) {
    Bytes source = {0x7B, 0x01, 0x01, 'q', 0x7D};
    const Blob borrowed(source.data(), static_cast<uint32_t>(source.size()), false);
    EXPECT_EQ(L"q", blobAsString(borrowed).str());
    EXPECT_EQ((Bytes{0x7B, 0x01, 0x01, 'q', 0x7D}), bytesOf(borrowed));
    EXPECT_EQ(source.data(), borrowed.getData()); // still the caller's bytes

    // A stream over borrowed bytes reads its own copy: the source may change or go.
    BlobInputStream stream(borrowed);
    source[3] = 'z';
    ObjectReader reader(stream, 1);
    CZulString text;
    reader >> text;
    EXPECT_EQ(L"q", text.str());
}
