// Digests: the contexts and the SQL functions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sqlcore/hash.h"
#include "test_support.h"

namespace {
template <class T>
std::string digest_hex(const std::string& data) {
    hash_CTX_base* ctx = nullptr;
    EXPECT_TRUE(hash_Init<T>(&ctx));
    if (!data.empty()) {
        EXPECT_TRUE(ctx->update(data.data(), static_cast<int>(data.size())));
    }
    unsigned char d[32];
    EXPECT_TRUE(ctx->final(d));
    std::string hex;
    char buf[3];
    for (int i = 0; i < ctx->digestLength(); ++i) {
        std::snprintf(buf, sizeof buf, "%02X", d[i]);
        hex += buf;
    }
    ctx->release();
    return hex;
}
} // namespace

TEST(HashContexts, KnownDigests) {
    EXPECT_EQ("C2412435", digest_hex<CRC>("abc"));
    EXPECT_EQ("900150983CD24FB0D6963F7D28E17F72", digest_hex<MD5>("abc"));
    EXPECT_EQ("D41D8CD98F00B204E9800998ECF8427E", digest_hex<MD5>(""));
    EXPECT_EQ("57EDF4A22BE3C955AC49DA2E2107B67A",
              digest_hex<MD5>("12345678901234567890123456789012345678901234567890123456789012345678901234567890"));
    EXPECT_EQ("F3134348C44FB1B2A277729E2285EBB5CB5E0F29C975BC753B70497C06A4D51D", digest_hex<GOST34>("abc"));
    EXPECT_EQ("B1C466D37519B82E8319819FF32595E047A28CB6F83EFF1C6916A815A637FFFA",
              digest_hex<GOST34>("This is message, length=32 bytes"));
    EXPECT_EQ("471ABA57A60A770D3A76130635C1FBEA4EF14DE51F78B4AE57DD893B62F55208",
              digest_hex<GOST34>("Suppose the original message has length = 50 bytes"));
}

TEST(HashContexts, StatesAndUpdatesCompose) {
    hash_CTX_base* ctx = nullptr;
    ASSERT_TRUE(hash_Init<CRC>(&ctx));
    EXPECT_EQ(1, ctx->state());
    EXPECT_TRUE(ctx->update(nullptr, 0));
    EXPECT_FALSE(ctx->update(nullptr, 3));
    EXPECT_FALSE(ctx->update("a", 0));
    EXPECT_TRUE(ctx->update("a", 1));
    EXPECT_TRUE(ctx->update("bc", 2));
    EXPECT_EQ(2, ctx->state());
    unsigned char d[4];
    EXPECT_TRUE(ctx->final(d));
    EXPECT_EQ(0x352441C2u, uint32_t(d[0]) | uint32_t(d[1]) << 8 | uint32_t(d[2]) << 16 | uint32_t(d[3]) << 24);
    EXPECT_EQ(3, ctx->state());
    EXPECT_FALSE(ctx->update("x", 1));
    EXPECT_TRUE(ctx->update(nullptr, 0));
    EXPECT_FALSE(ctx->final(d));
    ctx->release();
    EXPECT_FALSE(hash_Init<CRC>(nullptr));
    EXPECT_TRUE(hash_Init<MD5>(nullptr));
}

TEST(HashSqlFunctions, DigestsInSql) {
    sqltest::TestDb t;
    struct Case {
        const wchar_t* sql;
        const char* expected;
    };
    const Case cases[] = {
        {L"select hex(crc32('abc'))", "C2412435"},
        {L"select hex(crc32ci('ABC'))", "C2412435"},
        {L"select hex(md5('abc'))", "900150983CD24FB0D6963F7D28E17F72"},
        {L"select hex(md5ci('ABC'))", "900150983CD24FB0D6963F7D28E17F72"},
        {L"select hex(gost34('abc'))", "F3134348C44FB1B2A277729E2285EBB5CB5E0F29C975BC753B70497C06A4D51D"},
        {L"select md5('')", "NULL"},
        {L"select md5(NULL)", "NULL"},
        {L"select md5()", "NULL"},
        {L"select hex(md5(x''))", "D41D8CD98F00B204E9800998ECF8427E"},
        // The integer 1 is hashed as its 8 bytes, not as the text "1".
        {L"select hex(md5(1)) = hex(md5(x'0100000000000000'))", "1"},
        {L"select md5(1) = md5(1.0)", "0"},
        {L"select md5('a','b') = md5('ab')", "0"},
        // md5(NULL,'b'): the bytes of b, then its argument index as 4 bytes.
        {L"select md5(NULL,'b') = md5(x'6201000000')", "1"},
        {L"select md5(NULL,'b') = md5('b')", "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, t.text(c.sql)) << sqltest::W(c.sql).size();
}

TEST(HashSqlFunctions, Aggregates) {
    sqltest::TestDb t;
    ASSERT_TRUE(t.exec("create table v(x); "));
    EXPECT_EQ("NULL", t.text(L"select md5_agg(x) from v"));
    ASSERT_TRUE(t.exec("insert into v values (NULL); insert into v values (NULL);"));
    // All NULL: the digest of the 4-byte row count.
    EXPECT_EQ("1", t.text(L"select md5_agg(x) = md5(x'02000000') from v"));
    ASSERT_TRUE(t.exec("delete from v; insert into v values ('A'); insert into v values ('b');"));
    EXPECT_EQ("1", t.text(L"select md5ci_agg(x) = md5(x'616202000000') from (select x from v order by rowid)"));
    EXPECT_EQ("0", t.text(L"select md5_agg(x) = md5ci_agg(x) from v"));
}
