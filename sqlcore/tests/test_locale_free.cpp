// Case folding in digests and name lookups must not follow the process locale:
// the digests are stored in job files written by other processes.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "sqlcore/db_regist.h"
#include "test_support.h"

namespace {

// Runs the body under each locale and puts the process locale back afterwards.
class UnderLocales : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const char* before = std::setlocale(LC_ALL, nullptr);
        m_before = before ? before : "C";
        ASSERT_NE(nullptr, std::setlocale(LC_ALL, GetParam())) << GetParam();
    }
    void TearDown() override { std::setlocale(LC_ALL, m_before.c_str()); }

private:
    std::string m_before;
};

// A fresh database in UTF-16LE, as the device's job files are.
struct Utf16Db : sqltest::TestDb {
    Utf16Db() {
        EXPECT_TRUE(exec("pragma encoding = 'UTF-16le'; create table v(x);"));
        EXPECT_EQ("UTF-16le", text(L"pragma encoding"));
    }
};

const char* const kFunctions[] = {"md5", "crc32", "gost34"};

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

} // namespace

TEST_P(UnderLocales, Utf16DigestsFoldNonAsciiLettersWithTheirOwnTable) {
    Utf16Db t;
    ASSERT_TRUE(
        t.exec("insert into v values ('\xC3\x84"
               "B'); insert into v values ('\xC3\x96L');"));
    for (const char* f : kFunctions) {
        const std::wstring fn = Wide(f);
        // Scalar: "ÄB" folds to the UTF-16LE bytes of "äb".
        EXPECT_EQ("1", t.text(L"select " + fn + L"ci('ÄB') = " + fn + L"ci('äb')")) << f;
        EXPECT_EQ("1", t.text(L"select " + fn + L"ci('ÄB') = " + fn + L"(x'E4006200')")) << f;
        // The plain form does not fold.
        EXPECT_EQ("0", t.text(L"select " + fn + L"('ÄB') = " + fn + L"('äb')")) << f;
        // Aggregate over "ÄB", "ÖL": the folded rows, each followed by nothing (one argument),
        // then the row count.
        EXPECT_EQ("1", t.text(L"select " + fn + L"ci_agg(x) = " + fn +
                              L"(x'E4006200F6006C0002000000') from (select x from v order by rowid)"))
            << f;
    }
    // Cyrillic and Greek fold too; characters without case stay.
    EXPECT_EQ("1", t.text(L"select md5ci('ЖΣ×') = md5('жσ×')"));
}

TEST_P(UnderLocales, Utf8DigestsFoldAsciiOnly) {
    sqltest::TestDb t;
    for (const char* f : kFunctions) {
        const std::wstring fn = Wide(f);
        EXPECT_EQ("1", t.text(L"select " + fn + L"ci('ÄB') = " + fn + L"('Äb')")) << f;
        EXPECT_EQ("0", t.text(L"select " + fn + L"ci('ÄB') = " + fn + L"ci('äb')")) << f;
    }
}

TEST_P(UnderLocales, NamesCompareWithoutCaseBeyondAscii) {
    EXPECT_EQ(0, wide_compare_nocase(L"ÄRA", L"ära"));
    EXPECT_NE(0, wide_compare_nocase(L"ÄRA", L"ari"));
    sqltest::TestDb t;
    isql_result* r = nullptr;
    ASSERT_TRUE(Exec_SQL(t.db(), L"select 7 as \"ÄRA\"", 0, nullptr, &r));
    EXPECT_EQ(0, r->getFieldIndex(L"ära"));
    EXPECT_EQ(7, r->getFieldValue(L"äRA").value.integer);
    r->release();
}

INSTANTIATE_TEST_SUITE_P(Locales, UnderLocales, ::testing::Values("C", "C.UTF-8"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param[1] == 0 ? "C" : "CUtf8");
                         });

TEST(HashSqlFunctions, Utf16BeDigestsFoldInTheirOwnByteOrder) {
    sqltest::TestDb t;
    ASSERT_TRUE(t.exec("pragma encoding = 'UTF-16be'; create table v(x);"));
    ASSERT_EQ("UTF-16be", t.text(L"pragma encoding"));
    EXPECT_EQ("1", t.text(L"select md5ci('ÄB') = md5(x'00E40062')"));
    EXPECT_EQ("1", t.text(L"select md5('ÄB') = md5(x'00C40042')"));
}
