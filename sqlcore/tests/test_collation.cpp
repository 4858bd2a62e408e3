// Point-name and date orders, directly and through a raw engine connection.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "baseutil/zul_string.h"
#include "sqlcore/collation.h"
#include "zultest/zultest.h"

namespace {

int cmpWide(const std::wstring& a, const std::wstring& b) {
    return PointName_CI_Compare(static_cast<int>(a.size()), a.c_str(), static_cast<int>(b.size()), b.c_str());
}
int cmpUtf8(const std::wstring& a, const std::wstring& b) {
    zul_text::CZulStringA ua = zul_text::ToUtf8(a.c_str()), ub = zul_text::ToUtf8(b.c_str());
    return PointName_CI_Compare(ua.GetLength(), ua.c_str(), ub.GetLength(), ub.c_str());
}

// A raw connection with the collations and date functions registered.
struct RawDb {
    sqlite3* db = nullptr;
    explicit RawDb(bool utf16) {
        std::string path = (zultest::FreshDir() / "c.db").string();
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
        if (utf16) exec("pragma encoding = 'UTF-16le'");
        EXPECT_EQ(registerCollations(db), SQLITE_OK);
    }
    ~RawDb() { sqlite3_close_v2(db); }
    int exec(const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }
    std::vector<std::string> column(const std::string& sql) {
        std::vector<std::string> out;
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            out.emplace_back(t ? reinterpret_cast<const char*>(t) : "NULL");
        }
        sqlite3_finalize(st);
        return out;
    }
    std::string one(const std::string& sql) {
        auto v = column(sql);
        return v.empty() ? std::string("<none>") : v[0];
    }
};

const std::vector<std::wstring> kAscending = {
    L"", L"2", L"10", L"10A", L"A1", L"a2", L"B", L"PT9", L"pt10", L"pt10a",
};

} // namespace

TEST(PointNameOrder, PairsFollowTheRule) {
    struct Case {
        std::wstring a, b;
        int expected;
    } cases[] = {
        {L"2", L"10", -1},
        {L"10", L"10A", -1},
        {L"10A", L"A1", -1},
        {L"A1", L"a2", -1},
        {L"a2", L"B", -1},
        {L"PT9", L"pt10", -1},
        {L"A", L"a", 0},
        {L"007", L"07", -1},
        {L"07", L"7", -1},
        {L"7", L"007", 1},
        {L"", L"", 0},
        {L"", L"0", -1},
        {L"999", L"A", -1},
        {L"P_1", L"Pa1", -1}, // '_' before letters once folded to lower case
        // Runs beyond 64-bit integers compare digit by digit, right-aligned.
        {L"X1234567890123456789012345", L"X123456789012345678901234", 1},
        {L"X0123456789012345678901234", L"X123456789012345678901234", -1},
        {L"X9999999999999999999", L"X10000000000000000000", -1},
        // Our own folding covers letters beyond ASCII, whatever the locale.
        {L"\u00C4b1", L"\u00E4B1", 0},
        {L"\u0416", L"\u0436", 0},
        // Characters above U+FFFF order by their UTF-16 units, as stored indexes do.
        {L"\U0001D11E", L"\uFF21", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cmpWide(c.a, c.b), c.expected)
            << zul_text::ToUtf8(c.a.c_str()).c_str() << " vs " << zul_text::ToUtf8(c.b.c_str()).c_str();
        EXPECT_EQ(cmpWide(c.b, c.a), -c.expected);
        EXPECT_EQ(cmpUtf8(c.a, c.b), c.expected) << zul_text::ToUtf8(c.a.c_str()).c_str();
    }
    for (size_t i = 0; i + 1 < kAscending.size(); ++i)
        for (size_t j = i + 1; j < kAscending.size(); ++j) EXPECT_EQ(cmpWide(kAscending[i], kAscending[j]), -1);
}

TEST(PointNameOrder, EngineSortsAndIndexesByIt) {
    for (bool utf16 : {false, true}) {
        RawDb d(utf16);
        ASSERT_EQ(d.exec("create table p(name text collate PointName_CI primary key)"), SQLITE_OK);
        // Inserted in an order unrelated to the expected one; "a" collides with "A".
        for (const char* n : {"B", "pt10", "10A", "a2", "2", "PT9", "A1", "10", "007", "07", "7", "\xF0\x9D\x84\x9E",
                              "\xEF\xBC\xA1", "A"})
            ASSERT_EQ(d.exec(std::string("insert into p values('") + n + "')"), SQLITE_OK) << n;
        EXPECT_NE(d.exec("insert into p values('a')"), SQLITE_OK) << "A = a under the collation";
        std::vector<std::string> expected = {
            "2",           "007", "07", "7", "10", "10A", "A", "A1", "a2", "B", "PT9", "pt10", "\xF0\x9D\x84\x9E",
            "\xEF\xBC\xA1"};
        EXPECT_EQ(d.column("select name from p order by name"), expected) << "utf16=" << utf16;
        EXPECT_EQ(d.one("select count(*) from p where name = 'pt9'"), "1");
    }
}

TEST(DateOrder, TextsOrderByTheirMoment) {
    // Ascending; texts in one inner list are equal.
    const std::vector<std::vector<std::wstring>> groups = {
        {L""},
        {L"no date", L"2014/02/30", L"25:00", L"13/13/2014"},
        {L"12:00"}, // a time alone is on 1899-12-30
        {L"1999/12/31 23:59:59"},
        {L"2000-01-01", L"1/1/2000 00:00", L"January 1, 2000"},
        {L"2000/01/01 00:00:01"},
        {L"2014/05/02 13:00:00", L"5/2/2014 1:00 PM", L"2 May 2014 13:00", L"2014.05.02 13:00:00", L"5/2/14 13:00"},
        {L"2014/05/02 13:00:01"},
    };
    std::vector<std::pair<size_t, std::wstring>> all;
    for (size_t g = 0; g < groups.size(); ++g)
        for (const auto& t : groups[g]) all.emplace_back(g, t);
    for (const auto& [ga, a] : all)
        for (const auto& [gb, b] : all) {
            int expected = ga < gb ? -1 : (ga > gb ? 1 : 0);
            EXPECT_EQ(s2dateCompare(a.c_str(), b.c_str()), expected)
                << zul_text::ToUtf8(a.c_str()).c_str() << " vs " << zul_text::ToUtf8(b.c_str()).c_str();
        }
    EXPECT_EQ(s2dateCompare(nullptr, L""), 0);
}

TEST(DateOrder, EngineCollationAndFunctions) {
    for (bool utf16 : {false, true}) {
        RawDb d(utf16);
        // The checks must still work where the schema is not trusted.
        ASSERT_EQ(d.exec("pragma trusted_schema = off"), SQLITE_OK);
        ASSERT_EQ(d.exec("create table t(v text collate S2DATE check(1 = Check_S2DATE(v)))"), SQLITE_OK);
        for (const char* v : {"2014/05/02 13:00:00", "1/1/2000", "1999/12/31 23:59:59", "2010-06-30 00:00:00"})
            ASSERT_EQ(d.exec(std::string("insert into t values('") + v + "')"), SQLITE_OK) << sqlite3_errmsg(d.db);
        EXPECT_NE(d.exec("insert into t values('2014/02/30')"), SQLITE_OK);
        std::vector<std::string> expected = {"1999/12/31 23:59:59", "1/1/2000", "2010-06-30 00:00:00",
                                             "2014/05/02 13:00:00"};
        EXPECT_EQ(d.column("select v from t order by v"), expected);
        EXPECT_EQ(d.one("select Check_S2DATE(NULL)"), "1");
        EXPECT_EQ(d.one("select Check_S2DATE(12)"), "0");
        EXPECT_EQ(d.one("select Check_S2DATE(x'00')"), "0");
        EXPECT_EQ(d.one("select typeof(Check_S2DATE('x'))"), "integer");
        // Now: "YYYY/MM/DD hh:mm:ss" in UTC, 19 characters, and a valid date itself.
        EXPECT_EQ(d.one("select length(Now_DATE2S())"), "19");
        EXPECT_EQ(d.one("select Check_S2DATE(Now_DATE2S())"), "1");
        EXPECT_EQ(d.one("select substr(Now_DATE2S(),5,1) || substr(Now_DATE2S(),11,1)"), "/ ");
        EXPECT_EQ(d.one("select Now_DATE2S() = strftime('%Y/%m/%d %H:%M:%S','now') or "
                        "abs(julianday(replace(Now_DATE2S(),'/','-')) - julianday('now')) < 0.0001"),
                  "1");
    }
}

TEST(Collations, UnknownCollationIsAClearError) {
    RawDb d(false);
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(d.db, "select 1 where 'a' = 'b' collate NoSuchOrder", -1, &st, nullptr), SQLITE_ERROR);
    EXPECT_EQ(st, nullptr);
    EXPECT_NE(std::string(sqlite3_errmsg(d.db)).find("no such collation sequence: NoSuchOrder"), std::string::npos);
    EXPECT_EQ(registerCollations(nullptr), SQLITE_MISUSE);
}
