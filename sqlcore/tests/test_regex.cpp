// Regular expressions: engine, cache, matching in three widths, quoting and REGEXP.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <thread>

#include "baseutil/zul_trace.h"
#include "sqlcore/regex.h"
#include "zultest/zultest.h"

namespace {

RegExpEnginePCRE_t* engine(std::shared_ptr<IRegExpEngine>& hold) {
    hold = IRegExpEngine::getInstance<RegExpEnginePCRE_t>();
    RegExpEnginePCRE_t* e = nullptr;
    EXPECT_TRUE(hold && hold->cast(e));
    return e;
}

struct RawDb {
    sqlite3* db = nullptr;
    explicit RawDb(bool utf16) {
        std::string path = (zultest::FreshDir() / "r.db").string();
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
        if (utf16) sqlite3_exec(db, "pragma encoding = 'UTF-16le'", nullptr, nullptr, nullptr);
        EXPECT_EQ(registerRegexpFunction(db), SQLITE_OK);
    }
    ~RawDb() { sqlite3_close_v2(db); }
    // The single value as text, "NULL" for null, "ERROR: ..." when the statement fails.
    std::string one(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            return "ERROR: " + std::string(sqlite3_errmsg(db));
        std::string out = "<none>";
        int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            out = t ? reinterpret_cast<const char*>(t) : "NULL";
        } else if (rc != SQLITE_DONE) {
            out = "ERROR: " + std::string(sqlite3_errmsg(db));
        }
        sqlite3_finalize(st);
        return out;
    }
};

} // namespace

TEST(RegExpSql, OperatorResultsInBothEncodings) {
    const std::string longPattern(512, 'a');
    struct Case {
        std::string sql, expected;
    } cases[] = {
        {"select 'abc' REGEXP 'b'", "1"},
        {"select 'abc' REGEXP '(b)(x)?'", "2"}, // the unset second group does not count
        {"select 'abc' REGEXP '(a)(x)?(c)'", "0"},
        {"select 'abc' REGEXP '(a)(x)?(b)'", "4"},
        {"select 'abc' REGEXP 'B'", "0"},
        {"select 'abc' REGEXP '(?i)B'", "1"},
        {"select '' REGEXP '^$'", "0"},   // an empty subject is never matched
        {"select 'abc' REGEXP ''", "0"},  // an empty pattern is refused
        {"select 'abc' REGEXP '('", "0"}, // invalid: no SQL error
        {"select 'abc' REGEXP '" + longPattern + "'", "0"},
        {"select 'abc' REGEXP '" + longPattern.substr(1) + "|b'", "0"},
        {"select 'abc' REGEXP '" + longPattern.substr(3) + "|b'", "1"}, // 511 bytes
        {"select NULL REGEXP 'a'", "NULL"},
        {"select 'a' REGEXP NULL", "NULL"},
        {"select regexp('^\xC3\xA4.$', '\xC3\xA4\xE2\x82\xAC')", "1"}, // one character each, not bytes
        {"select 'x\xC3\xA4' REGEXP '^x\\w$'", "0"},                   // \w stays ASCII unless asked
        {"select 12345 REGEXP '^\\d+$'", "1"},
        {"select count(*) from (select 'a1' v union all select 'b2' union all select 'c') where v REGEXP '[0-9]'", "2"},
    };
    for (bool utf16 : {false, true}) {
        RawDb d(utf16);
        for (const Case& c : cases) EXPECT_EQ(d.one(c.sql), c.expected) << c.sql << " utf16=" << utf16;
    }
}

TEST(RegExpSql, BadPatternOverManyRowsStaysQuiet) {
    RawDb d(false);
    ASSERT_EQ(sqlite3_exec(d.db, "create table t(v); insert into t values('a'),('b'),('c')", nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        // A clear line with the pattern and the reason, once for the statement, not per row.
        zul_trace::CLogCapture capture;
        EXPECT_EQ(d.one("select count(*) from t where v REGEXP '[a'"), "0");
        int reported = 0;
        for (const std::wstring& line : capture.Lines())
            if (line.find(L"REGEXP: the pattern \"[a\" is not valid at offset 2: missing terminating ]") !=
                std::wstring::npos)
                ++reported;
        EXPECT_EQ(reported, 1);
    }
    EXPECT_EQ(d.one("select sum(v REGEXP 'a|b') from t"), "2");
    EXPECT_EQ(registerRegexpFunction(nullptr), SQLITE_MISUSE);
}

TEST(RegExpEngine, CompileCachesPerThreadAndReportsErrors) {
    std::shared_ptr<IRegExpEngine> hold;
    RegExpEnginePCRE_t* e = engine(hold);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(hold->kind(), 0);
    EXPECT_EQ(IRegExpEngine::getInstance<RegExpEnginePCRE_t>(), hold); // one engine per thread

    auto a = e->compile<char>("a(b)c", 0, nullptr);
    ASSERT_TRUE(a);
    EXPECT_EQ(e->compile<char>("a(b)c", 0, nullptr), a);
    EXPECT_NE(e->compile<char>("a(b)c", RE::PCRE_CASELESS, nullptr), a); // options are part of the key
    EXPECT_EQ(a->captureCount(), 1);
    EXPECT_EQ(a->engineKind(), 0);
    EXPECT_EQ(a->charKind(), 0);

    std::shared_ptr<IRegExp> other;
    std::thread([&] {
        std::shared_ptr<IRegExpEngine> h2;
        RegExpEnginePCRE_t* e2 = engine(h2);
        EXPECT_NE(h2, hold);
        other = e2->compile<char>("a(b)c", 0, nullptr);
    }).join();
    ASSERT_TRUE(other);
    EXPECT_NE(other, a);
    // A pattern from an ended thread still matches here.
    RegExpMatchResult_t r;
    int len = 3;
    EXPECT_TRUE(other->match("abc", &len, &r));
    EXPECT_EQ(r.pairs.size(), 2u);

    RegExpEnginePCRE_Error_t err;
    EXPECT_FALSE(e->compile<char>("ab(", 0, &err));
    EXPECT_EQ(err.offset, 3);
    EXPECT_EQ(err.code, 14); // missing closing parenthesis
    EXPECT_NE(err.message.find("parenthesis"), std::string::npos) << err.message;
    RegExpEnginePCRE_Error_t err2;
    EXPECT_FALSE(e->compile<char>("a", 0x80 /* a match-time bit */, &err2));
    EXPECT_EQ(err2.code, 17);
    EXPECT_FALSE(e->compile<char>("a", -1, nullptr));
    EXPECT_FALSE(e->compile<char>(nullptr, 0, nullptr));

    RegExpEngineXPRESSIVE_t* x = nullptr;
    EXPECT_FALSE(hold->cast(x));
    auto xe = IRegExpEngine::getInstance<RegExpEngineXPRESSIVE_t>();
    ASSERT_TRUE(xe);
    EXPECT_EQ(xe->kind(), 1);
    RegExpEnginePCRE_t* notPcre = reinterpret_cast<RegExpEnginePCRE_t*>(1);
    EXPECT_FALSE(xe->cast(notPcre));
    EXPECT_EQ(notPcre, nullptr);
}

TEST(RegExpEngine, MatchOffsetsInTheCallersUnits) {
    std::shared_ptr<IRegExpEngine> hold;
    RegExpEnginePCRE_t* e = engine(hold);
    ASSERT_NE(e, nullptr);
    RegExpMatchResult_t r;

    // UTF-8: bytes.
    auto n = e->compile<char>("(\xC3\xA4+)(x)?(b)", RE::PCRE_UTF8, nullptr);
    ASSERT_TRUE(n);
    RegExpPCRE_t<0>* narrow = nullptr;
    ASSERT_TRUE(n->cast(narrow));
    RegExpPCRE_t<1>* wrong = nullptr;
    EXPECT_FALSE(n->cast(wrong));
    const char* s8 =
        "z\xC3\xA4\xC3\xA4"
        "b";
    ASSERT_TRUE(narrow->matchText(s8, 6, &r));
    ASSERT_EQ(r.pairs.size(), 4u);
    EXPECT_EQ(r.pairs[0], std::make_pair(1, 5));
    EXPECT_EQ(r.pairs[1], std::make_pair(1, 4));
    EXPECT_EQ(r.pairs[2], std::make_pair(-1, 0));
    EXPECT_EQ(r.pairs[3], std::make_pair(5, 1));

    // wchar_t: characters, a character above U+FFFF counting one.
    auto w = e->compile<wchar_t>(L"(?xi) \U0001D11E (b)", RE::PCRE_UTF32, nullptr);
    ASSERT_TRUE(w);
    RegExpPCRE_t<1>* wide = nullptr;
    ASSERT_TRUE(w->cast(wide));
    ASSERT_TRUE(wide->matchText(L"a\U0001D11EB", 3, &r));
    ASSERT_EQ(r.pairs.size(), 2u);
    EXPECT_EQ(r.pairs[0], std::make_pair(1, 2));
    EXPECT_EQ(r.pairs[1], std::make_pair(2, 1));

    // UTF-16: code units, the same character counting two.
    auto u = e->compile<char16_t>(u"\U0001D11E(b)", RE::PCRE_UTF16, nullptr);
    ASSERT_TRUE(u);
    RegExpPCRE_t<2>* u16 = nullptr;
    ASSERT_TRUE(u->cast(u16));
    ASSERT_TRUE(u16->matchText(u"a\U0001D11Eb", 4, &r));
    ASSERT_EQ(r.pairs.size(), 2u);
    EXPECT_EQ(r.pairs[0], std::make_pair(1, 3));
    EXPECT_EQ(r.pairs[1], std::make_pair(3, 1));

    // No match is examined and true; empty subjects and bad UTF are failures.
    ASSERT_TRUE(narrow->matchText("zzz", 3, &r));
    EXPECT_TRUE(r.pairs.empty());
    EXPECT_FALSE(narrow->matchText("b", 0, &r));
    EXPECT_TRUE(r.pairs.empty());
    EXPECT_FALSE(narrow->match(nullptr, nullptr, &r));
    EXPECT_FALSE(
        narrow->matchText("\xC3"
                          "b",
                          2, &r));
    EXPECT_EQ(r.error.code, -10);
    EXPECT_EQ(r.error.message, "PCRE_ERROR_BADUTF");
    EXPECT_EQ(RE::pcreErrorName(-33), std::string("PCRE_ERROR_UNSET"));
    EXPECT_EQ(RE::pcreErrorName(-34), std::string("PCRE_UNKNOWN_ERROR"));
    EXPECT_EQ(RE::pcreErrorName(0), std::string("PCRE_UNKNOWN_ERROR"));
}

TEST(RegExpQuote, QuotedTextMatchesItselfLiterally) {
    EXPECT_EQ(std::wstring(RE::quoteMeta<wchar_t>(L"a.b*c")), L"a\\.b\\*c");
    EXPECT_EQ(std::wstring(RE::quoteMeta<wchar_t>(L"")), L"");
    EXPECT_EQ(std::wstring(RE::quoteMeta<wchar_t>(nullptr)), L"");
    EXPECT_EQ(std::wstring(RE::quoteMeta<wchar_t>(L"a b_\u00E4\u0416")), L"a\\ b_\u00E4\u0416");
    EXPECT_EQ(std::string(RE::quoteMeta<char>("a b.\xC3\xA4")), "a\\ b\\.\\\xC3\\\xA4");
    EXPECT_EQ(std::string(RE::quoteMeta<char>(nullptr)), "");

    // A point name with every special character matches only itself.
    std::shared_ptr<IRegExpEngine> hold;
    RegExpEnginePCRE_t* e = engine(hold);
    ASSERT_NE(e, nullptr);
    const std::wstring name = L"P(1).[x]*+?{2}^$|\\ #\u00C4";
    std::wstring pattern = L"(?xi)^" + std::wstring(RE::quoteMeta<wchar_t>(name.c_str())) + L"$";
    auto re = e->compile<wchar_t>(pattern.c_str(), RE::PCRE_UTF32, nullptr);
    ASSERT_TRUE(re);
    RegExpMatchResult_t r;
    int len = static_cast<int>(name.size());
    ASSERT_TRUE(re->match(name.c_str(), &len, &r));
    EXPECT_EQ(r.pairs.size(), 1u);
    std::wstring lower = L"p(1).[X]*+?{2}^$|\\ #\u00E4";
    ASSERT_TRUE(re->match(lower.c_str(), &len, &r));
    EXPECT_EQ(r.pairs.size(), 1u);
    std::wstring other = L"P(1).[x]*+?{2}^$|\\#\u00C4";
    int olen = static_cast<int>(other.size());
    ASSERT_TRUE(re->match(other.c_str(), &olen, &r));
    EXPECT_TRUE(r.pairs.empty());
}
