// A damaged write-ahead log: the database opens without it, the log is moved aside
// whole (never deleted), and a log line names where it went.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "baseutil/zul_trace.h"
#include "sqlcore/sql_layer.h"
#include "test_support.h"

using sqltest::W;
namespace fs = std::filesystem;

namespace {

void PutBe32(std::string& out, size_t at, uint32_t v) {
    out[at] = static_cast<char>(v >> 24);
    out[at + 1] = static_cast<char>(v >> 16);
    out[at + 2] = static_cast<char>(v >> 8);
    out[at + 3] = static_cast<char>(v);
}

// The log's running checksum over 32-bit words, little-endian words (magic 0x377f0682).
void Checksum(const std::string& bytes, size_t from, size_t count, uint32_t& s0, uint32_t& s1) {
    auto word = [&](size_t at) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    };
    for (size_t i = from; i < from + count; i += 8) {
        s0 += word(i) + s1;
        s1 += word(i + 4) + s0;
    }
}

// A well-formed log of one committed frame that replaces page 1 with `page`.
std::string LogReplacingPageOne(const std::string& page, uint32_t pageCount) {
    const uint32_t pageSize = static_cast<uint32_t>(page.size());
    std::string wal(32 + 24 + page.size(), '\0');
    PutBe32(wal, 0, 0x377f0682u);
    PutBe32(wal, 4, 3007000u);
    PutBe32(wal, 8, pageSize);
    PutBe32(wal, 12, 0);
    PutBe32(wal, 16, 0x11223344u);
    PutBe32(wal, 20, 0x55667788u);
    uint32_t s0 = 0, s1 = 0;
    Checksum(wal, 0, 24, s0, s1);
    PutBe32(wal, 24, s0);
    PutBe32(wal, 28, s1);
    PutBe32(wal, 32, 1);         // page number
    PutBe32(wal, 36, pageCount); // commit frame: size of the database after it
    PutBe32(wal, 40, 0x11223344u);
    PutBe32(wal, 44, 0x55667788u);
    wal.replace(56, page.size(), page);
    Checksum(wal, 32, 8, s0, s1);
    Checksum(wal, 56, page.size(), s0, s1);
    PutBe32(wal, 48, s0);
    PutBe32(wal, 52, s1);
    return wal;
}

} // namespace

TEST(Registry, DamagedWalIsMovedAsideWholeAndTheDatabaseOpens) {
    const fs::path dir = zultest::FreshDir();
    const fs::path path = dir / "job.db";
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &raw));
        ASSERT_EQ(SQLITE_OK, sqlite3_exec(raw,
                                          "pragma page_size=1024; pragma journal_mode=wal;"
                                          "create table k(x); insert into k values (7);",
                                          nullptr, nullptr, nullptr));
        sqlite3_close(raw);
    }
    ASSERT_FALSE(fs::exists(dir / "job.db-wal"));
    const std::string dbBytes = zultest::ReadFileBytes(path);
    ASSERT_EQ(dbBytes.size() % 1024, 0u);
    const std::string wal =
        LogReplacingPageOne(std::string(1024, '\xA5'), static_cast<uint32_t>(dbBytes.size() / 1024));
    zultest::WriteFileBytes(dir / "job.db-wal", wal);

    // The raw engine trusts the log and finds no database in it.
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr));
        const int rc = sqlite3_exec(raw, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
        const int primary = rc & 0xFF;
        EXPECT_TRUE(primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) << rc;
        sqlite3_close(raw);
    }
    ASSERT_EQ(wal, zultest::ReadFileBytes(dir / "job.db-wal"));

    zul_trace::CLogCapture log;
    const int n = db_open(W(path).c_str(), false, false);
    std::string lines;
    for (const auto& l : log.Lines()) lines += zul_text::ToUtf8(zul_text::CZulString(l.c_str())).str() + "\n";
    ASSERT_GE(n, 1) << lines;
    EXPECT_EQ(1u, log.Count(L"job.db-wal\" moved aside")) << lines;
    // The log is kept byte for byte under a new name beside the database.
    std::vector<fs::path> aside;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("job.db-wal.damaged-", 0) == 0) aside.push_back(e.path());
    ASSERT_EQ(1u, aside.size());
    EXPECT_EQ(wal, zultest::ReadFileBytes(aside[0]));
    {
        db_handle h(n);
        isql_result* r = nullptr;
        ASSERT_TRUE(Exec_SQL(static_cast<void*>(h), L"select x from k", 0, nullptr, &r));
        ASSERT_NE(nullptr, r);
        EXPECT_FALSE(r->hasError());
        EXPECT_EQ(7, r->getFieldValue(0).value.integer);
        r->release();
    }
    EXPECT_TRUE(db_close(n));
    EXPECT_EQ(wal, zultest::ReadFileBytes(aside[0]));
    // The damaged page never reached the database file.
    EXPECT_EQ(dbBytes, zultest::ReadFileBytes(path));

    // Read-only opens never move anything.
    const fs::path ro = dir / "ro.db";
    fs::copy_file(path, ro);
    zultest::WriteFileBytes(dir / "ro.db-wal", wal);
    EXPECT_EQ(-1, db_open(W(ro).c_str(), true, false));
    EXPECT_EQ(wal, zultest::ReadFileBytes(dir / "ro.db-wal"));
    EXPECT_EQ(dbBytes, zultest::ReadFileBytes(ro));
}
