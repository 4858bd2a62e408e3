// Creating databases from scripts, checking files, removing folder trees and the
// software-activity log.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "baseutil/zul_trace.h"
#include "sqlcore/db_connection.h"
#include "sqlcore/db_file_utils.h"
#include "sqlcore/select_cursor.h"
#include "zultest/zultest.h"

using Text = zul_text::CZulStringT<wchar_t>;
namespace fs = std::filesystem;

namespace {
const char* const kJobScript =
    "create table tblVersionHistory(Major integer, Medium integer, Minor integer);\n"
    "insert into tblVersionHistory values(3, 1, 9);\n"
    "insert into tblVersionHistory values(3, 2, 0);\n"
    "create table tblSWActivity(id integer primary key, application text, moduleversion text, opendate text,\n"
    "  AppSN text, AppVer text);\n";

fs::path write(const fs::path& p, const std::string& text) {
    zultest::WriteFileBytes(p, text);
    return p;
}
} // namespace

TEST(DbFileUtils, CreateFromScriptAndCheckVersion) {
    for (const std::string eol : {"\n", "\r\n"}) {
        fs::path dir = zultest::FreshDir();
        std::string script = kJobScript;
        if (eol != "\n") {
            std::string crlf;
            for (char c : script) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
            script = crlf;
        }
        fs::path sql = write(dir / "create.sql", script);
        fs::path db = dir / "job.db";
        Text err(L"untouched");
        ASSERT_TRUE(Create_SQLITE_DB(db.wstring().c_str(), sql.wstring().c_str(), &err));
        EXPECT_EQ(err.str(), L"untouched");
        DbCommonTypes::DbVersionNumber v;
        ASSERT_TRUE(Check_IsFile_SQLITEDB(db.wstring().c_str(), &v, true));
        EXPECT_EQ(v.major, 3);
        EXPECT_EQ(v.medium, 2);
        EXPECT_EQ(v.minor, 0);
        // The file is closed again: it can be removed at once.
        EXPECT_TRUE(fs::remove(db));
    }
}

TEST(DbFileUtils, CreateFailuresLeaveNoFile) {
    fs::path dir = zultest::FreshDir();
    fs::path db = dir / "job.db";
    Text err;
    fs::path bad = write(dir / "bad.sql", "create table a(x);\ncreate table a(x);\n");
    EXPECT_FALSE(Create_SQLITE_DB(db.wstring().c_str(), bad.wstring().c_str(), &err));
    EXPECT_EQ(err.str(), L"Errors were found in [sql-createdb-srcipt]");
    EXPECT_FALSE(fs::exists(db));
    err = L"untouched";
    EXPECT_FALSE(Create_SQLITE_DB(db.wstring().c_str(), (dir / "missing.sql").wstring().c_str(), &err));
    EXPECT_EQ(err.str(), L"untouched");
    EXPECT_FALSE(fs::exists(db));
    EXPECT_FALSE(Create_SQLITE_DB(nullptr, bad.wstring().c_str(), &err));
    // Over a folder: fails, the folder stays.
    fs::path folder = dir / "folder.db";
    fs::create_directory(folder);
    fs::path good = write(dir / "good.sql", kJobScript);
    EXPECT_FALSE(Create_SQLITE_DB(folder.wstring().c_str(), good.wstring().c_str(), nullptr));
    EXPECT_TRUE(fs::is_directory(folder));
    // Over a read-only file: replaced.
    write(db, "old");
    fs::permissions(db, fs::perms::owner_read, fs::perm_options::replace);
    ASSERT_TRUE(Create_SQLITE_DB(db.wstring().c_str(), good.wstring().c_str(), nullptr));
    EXPECT_TRUE(Check_IsFile_SQLITEDB(db.wstring().c_str(), nullptr, false));
}

TEST(DbFileUtils, CheckTellsDatabasesFromOtherFiles) {
    fs::path dir = zultest::FreshDir();
    fs::path text = write(dir / "notes.txt", std::string(200, 'x'));
    EXPECT_FALSE(Check_IsFile_SQLITEDB(text.wstring().c_str(), nullptr, false));
    EXPECT_FALSE(Check_IsFile_SQLITEDB((dir / "none.db").wstring().c_str(), nullptr, false));
    EXPECT_FALSE(Check_IsFile_SQLITEDB(dir.wstring().c_str(), nullptr, false));
    EXPECT_FALSE(Check_IsFile_SQLITEDB(L"", nullptr, false));

    // No tables: true, the version is not touched.
    fs::path empty = dir / "empty.db";
    {
        SQLite::CDbConnection c;
        ASSERT_TRUE(c.open(empty.wstring().c_str(), false, false));
        ASSERT_TRUE(c.executeSqlScript("pragma user_version = 1;"));
    }
    DbCommonTypes::DbVersionNumber v;
    v.major = 7;
    EXPECT_TRUE(Check_IsFile_SQLITEDB(empty.wstring().c_str(), &v, true));
    EXPECT_EQ(v.major, 7);
    // Tables but no version table: 0.0.0.
    fs::path plain = dir / "plain.db";
    {
        SQLite::CDbConnection c;
        ASSERT_TRUE(c.open(plain.wstring().c_str(), false, false));
        ASSERT_TRUE(c.executeSqlScript("create table \"we\"\"ird]\"(a); insert into \"we\"\"ird]\" values(1);"));
    }
    EXPECT_TRUE(Check_IsFile_SQLITEDB(plain.wstring().c_str(), &v, true));
    EXPECT_EQ(v.major, 0);
    EXPECT_EQ(v.minor, 0);
}

TEST(DbFileUtils, TablePassRunsNoSqlFromTableNames) {
    // A table name built to break out of a bracketed count and attach a new file.
    fs::path dir = zultest::FreshDir();
    fs::path db = dir / "crafted.db";
    fs::path planted = dir / "planted.db";
    std::string name = "x]; attach database '" + planted.string() + "' as p; create table p.t(a); select [1";
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(db.string().c_str(), &raw), SQLITE_OK);
        char* sql = sqlite3_mprintf("create table x(a); create table \"%w\"(a);", name.c_str());
        EXPECT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_free(sql);
        sqlite3_close(raw);
    }
    EXPECT_TRUE(Check_IsFile_SQLITEDB(db.wstring().c_str(), nullptr, true));
    EXPECT_FALSE(fs::exists(planted));
    // And the connection opens it with the integrity check on.
    SQLite::CDbConnection c;
    EXPECT_TRUE(c.open(db.wstring().c_str(), false, true));
    EXPECT_FALSE(fs::exists(planted));
}

TEST(DbFileUtils, DeleteFolderTree) {
    fs::path dir = zultest::FreshDir();
    fs::create_directories(dir / "a" / "b");
    write(dir / "a" / "b" / "f.txt", "x");
    write(dir / "a" / "g.txt", "y");
    fs::path outside = zultest::FreshDir();
    write(outside / "keep.txt", "k");
    fs::create_directory_symlink(outside, dir / "a" / "link");
    EXPECT_TRUE(DeleteFolderTree(Text((dir / "a").wstring().c_str()), false));
    EXPECT_TRUE(fs::is_directory(dir / "a"));
    EXPECT_TRUE(fs::is_empty(dir / "a"));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    write(dir / "a" / "h.txt", "z");
    EXPECT_TRUE(DeleteFolderTree(Text((dir / "a").wstring().c_str()), true));
    EXPECT_FALSE(fs::exists(dir / "a"));
    fs::path file = write(dir / "file.txt", "f");
    EXPECT_FALSE(DeleteFolderTree(Text(file.wstring().c_str()), true));
    EXPECT_TRUE(fs::exists(file));
}

TEST(DbFileUtils, SoftwareActivityRow) {
    fs::path dir = zultest::FreshDir();
    SQLite::CDbConnection c;
    ASSERT_TRUE(c.open((dir / "j.db").wstring().c_str(), false, false));
    EXPECT_EQ(SWAUpdate(c, L"App", L"", L""), 1);
    ASSERT_TRUE(c.executeSqlScript(kJobScript));
    EXPECT_EQ(SWAUpdate(c, L"App'); drop table tblSWActivity; --", L"", L""), 0);
    EXPECT_EQ(SWAUpdate(c, L"App", L"SN1", L"2.0"), 0);
    SQLite::CSqlSelectFoItr it(c);
    ASSERT_TRUE(it.open(L"select application, moduleversion, opendate, AppSN, AppVer from tblSWActivity order by id"));
    Text app, module, date;
    ASSERT_TRUE(it.getFieldValue(app, 0));
    EXPECT_EQ(app.str(), L"App'); drop table tblSWActivity; --");
    ASSERT_TRUE(it.getFieldValue(module, 1));
    EXPECT_EQ(module.str(), L"sqlcore_tests");
    ASSERT_TRUE(it.getFieldValue(date, 2));
    EXPECT_EQ(date.GetLength(), 19);
    EXPECT_EQ(it.getFieldType(3), DbCommonTypes::eNull);
    EXPECT_EQ(it.getFieldType(4), DbCommonTypes::eNull);
    ASSERT_TRUE(it.moveToNext());
    Text sn;
    ASSERT_TRUE(it.getFieldValue(sn, 3));
    EXPECT_EQ(sn.str(), L"SN1");
}

TEST(DbFileUtils, FourPartVersions) {
    uint16_t v[4] = {};
    ASSERT_TRUE(ParseFourPartVersion(L"1, 2, 0, 15", v));
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 2);
    EXPECT_EQ(v[2], 0);
    EXPECT_EQ(v[3], 15);
    EXPECT_FALSE(ParseFourPartVersion(L"1.2.3", v));
    ASSERT_TRUE(ParseFourPartVersion(L".2..", v));
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[1], 2);
    EXPECT_EQ(v[2], 0);
    EXPECT_EQ(v[3], 0);
}

TEST(DbFileUtils, NewJobFromInstalledScriptOpensWithChecks) {
    fs::path script = zultest::BinDir() / "zuldata" / "drevik-newjob.sql";
    ASSERT_TRUE(fs::exists(script));
    fs::path db = zultest::FreshDir() / "new.job";
    ASSERT_TRUE(Create_SQLITE_DB(db.wstring().c_str(), script.wstring().c_str(), nullptr));
    SQLite::CDbConnection c;
    ASSERT_TRUE(c.open(db.wstring().c_str(), false, true));
    EXPECT_EQ(SQLite::check_table_exist(c, L"tbljobprimopts", false), 1);
    const bool activity = SQLite::check_table_exist(c, L"tblSWActivity", false) == 1;
    EXPECT_EQ(SWAUpdate(c, L"Field", L"", L""), activity ? 0 : 1);
}

TEST(DbFileUtils, FailureTracesNameWhatFailed) {
    fs::path dir = zultest::FreshDir();
    fs::path text = write(dir / "notes.txt", std::string(200, 'x'));
    fs::path good = write(dir / "good.sql", kJobScript);
    fs::path job = dir / "job.db";
    ASSERT_TRUE(Create_SQLITE_DB(job.wstring().c_str(), good.wstring().c_str(), nullptr));
    SQLite::CDbConnection conn;
    ASSERT_TRUE(conn.open(job.wstring().c_str(), false, false));
    ASSERT_TRUE(conn.executeSqlScript("insert into tblSWActivity(application) values('{');"));

    struct Case {
        const char* what;
        std::function<void()> run;
        std::wstring named; // what the failure line must name
    };
    const fs::path missingScript = dir / "missing.sql";
    const std::vector<Case> cases = {
        {"a folder given as a database", [&] { Check_IsFile_SQLITEDB(dir.wstring().c_str(), nullptr, false); },
         dir.wstring()},
        {"a text file given as a database", [&] { Check_IsFile_SQLITEDB(text.wstring().c_str(), nullptr, false); },
         text.wstring()},
        {"a creation script that is missing",
         [&] { Create_SQLITE_DB((dir / "new.db").wstring().c_str(), missingScript.wstring().c_str(), nullptr); },
         missingScript.wstring()},
        {"a folder tree that is no folder", [&] { DeleteFolderTree(Text(text.wstring().c_str()), true); },
         text.wstring()},
        // The table is there; the condition fails only on a row while the rows are counted.
        {"rows that cannot be counted", [&] { conn.countRowsInTable(L"tblSWActivity", L"json(application) is null"); },
         L"tblSWActivity"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zul_trace::CLogCapture log;
        c.run();
        size_t naming = 0;
        for (const std::wstring& line : log.Lines())
            if (line.find(L"ASSERTION FAILED") != std::wstring::npos && line.find(c.named) != std::wstring::npos)
                ++naming;
        EXPECT_EQ(naming, 1u);
    }
}
