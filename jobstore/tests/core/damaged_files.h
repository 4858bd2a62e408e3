// Small damaged database files, made from good ones the way failing storage leaves them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "sqlcore/db_connection.h"
#include "sqlcore/select_cursor.h"
#include "zultest/zultest.h"

namespace damaged_files {

// The page size a database file's header gives (bytes 16-17, big-endian; 1 stands for 65536).
inline size_t HeaderPageSize(const std::string& bytes) {
    const size_t v = (static_cast<unsigned char>(bytes.at(16)) << 8) | static_cast<unsigned char>(bytes.at(17));
    return v == 1 ? 65536 : v;
}

// Fills the first page of a table with zeros. The file must have no side files.
inline void ZeroTablePage(const std::filesystem::path& path, const wchar_t* table) {
    int root = -1;
    {
        SQLite::CDbConnection c;
        ASSERT_TRUE(c.open(path.wstring().c_str(), false, false));
        SQLite::CSqlSelectFoItr it(c);
        const std::wstring sql =
            std::wstring(L"SELECT rootpage FROM sqlite_master WHERE type='table' AND name='") + table + L"'";
        ASSERT_TRUE(it.open(zul_text::CZulString(sql.c_str())));
        ASSERT_FALSE(it.isEof());
        ASSERT_TRUE(it.getFieldValue(root, 0));
        it.close();
        c.close();
    }
    ASSERT_GT(root, 1);
    std::string bytes = zultest::ReadFileBytes(path);
    const size_t size = HeaderPageSize(bytes);
    const size_t offset = static_cast<size_t>(root - 1) * size;
    ASSERT_LE(offset + size, bytes.size());
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), size, '\0');
    zultest::WriteFileBytes(path, bytes);
}

// Writes another valid page size into the header; the pages stay as they are.
inline void SetHeaderPageSize(const std::filesystem::path& path, size_t pageSize) {
    std::string bytes = zultest::ReadFileBytes(path);
    ASSERT_NE(HeaderPageSize(bytes), pageSize);
    bytes[16] = static_cast<char>((pageSize >> 8) & 0xFF);
    bytes[17] = static_cast<char>(pageSize & 0xFF);
    zultest::WriteFileBytes(path, bytes);
}

// Puts a database back into rollback-journal mode, as backups and files from the device are.
inline void ToRollbackJournal(const std::filesystem::path& path) {
    SQLite::CDbConnection c;
    ASSERT_TRUE(c.open(path.wstring().c_str(), false, false));
    ASSERT_TRUE(c.executeSqlScript("PRAGMA journal_mode = DELETE;"));
    c.close();
    ASSERT_EQ(zultest::ReadFileBytes(path).substr(18, 2), std::string("\x01\x01", 2));
}

// Which of a database's side files lie beside it.
inline std::string SideFiles(const std::filesystem::path& path) {
    std::string found;
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        if (std::filesystem::exists(std::filesystem::path(path.string() + suffix))) found += suffix;
    return found;
}

} // namespace damaged_files
