// Creating a database from a script, checking a database file, removing folder
// trees and the software-activity log.
#include "sqlcore/db_file_utils.h"

#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "baseutil/zul_file.h"
#include "check_progress.h"
#include "baseutil/zul_format.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "sqlcore/db_connection.h"
#include "sqlcore/db_regist.h"
#include "sqlcore/sql_exec.h"
#include "sqlcore/text_conv.h"

using Text = zul_text::CZulStringT<wchar_t>;
namespace fs = std::filesystem;

namespace {
const char* const kSource = "misc_func2";
constexpr long kFail = static_cast<long>(static_cast<int32_t>(0x80004005u));
constexpr long kUnexpected = static_cast<long>(static_cast<int32_t>(0x8000FFFFu));

// What failed goes with the line: the file, table or code at hand.
void trace(int line, const Text& what = Text()) { zul_AssertFailed(kSource, line, what.c_str()); }

// Removes a database file with the side files the engine may have left.
void remove_db_file(const fs::path& path) {
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) fs::remove(path, ec);
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        fs::path side = path;
        side += suffix;
        fs::remove(side, ec);
    }
}

std::string crlf_lines(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

bool script_ok(const sql_scalar_val& rc) { return rc.type == sql_val_int64 && rc.value.integer == 0; }

// One registry handle that is closed when it goes.
struct db_number_guard {
    int number = -1;
    ~db_number_guard() {
        if (number > 0) db_close(number);
    }
};

// Every table of the file must be readable. 0 all read, 1 failure, -1 skipped by the user.
int table_pass(sqlite3* db) {
    sqlcore_check::CTableCheckProgress progress(db);
    // Names come from the file, so each goes in as a quoted identifier of its own
    // prepared statement, never as script text.
    release_ptr<isql_result> list;
    if (!Exec_SQL(db, L"select [name] from sqlite_master where [type] = 'table' and [name] <> 'sqlite_sequence'", 0,
                  nullptr, list.out()) ||
        !list) {
        trace(__LINE__, L"the table list cannot be read");
        return 1;
    }
    std::vector<Text> names;
    while (!list->isEof() && !list->hasError()) {
        Text name;
        sql_scalar_val v = list->getFieldValue(0);
        const wchar_t* w = v.type == sql_val_text8    ? utf8_2_utf16(v.value.text8, static_cast<unsigned>(-1))
                           : v.type == sql_val_text16 ? v.value.text16
                                                      : nullptr;
        if (!w) {
            trace(__LINE__, L"a table name in the table list is no text");
            return 1;
        }
        names.emplace_back(w);
        if (list->fetchRow() != 0) break;
    }
    bool failed = list->hasError();
    list.reset();
    if (failed) {
        trace(__LINE__, L"the table list broke off with an error");
        return 1;
    }
    int done = 0;
    for (const Text& name : names) {
        Text sql = L"select count(1) from " + SQLite::quote_identifier(name.c_str());
        release_ptr<isql_result> r;
        bool ok = Exec_SQL(db, sql.c_str(), 0, nullptr, r.out()) && r && !r->hasError() && !r->isEof();
        if (!ok && progress.cancelled()) return -1;
        if (!ok) {
            trace(__LINE__,
                  zul_text::FormatString(L"table %s cannot be read", SQLite::quote_identifier(name.c_str()).c_str()));
            return 1;
        }
        progress.tableDone(++done, static_cast<int>(names.size()));
        if (progress.cancelled()) return -1;
    }
    return 0;
}
} // namespace

bool Create_SQLITE_DB(const wchar_t* dbPath, const wchar_t* scriptPath, Text* error) {
    if (!dbPath || !*dbPath) {
        trace(__LINE__, L"no database path");
        return false;
    }
    const fs::path path(dbPath);
    std::error_code ec;
    if (fs::exists(path, ec) && !fs::is_directory(path, ec)) {
        fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ec);
        remove_db_file(path);
    }
    struct cleanup_t {
        db_number_guard handle;
        fs::path path;
        bool removeFile = true;
        ~cleanup_t() {
            if (handle.number > 0) db_close(handle.number);
            handle.number = -1;
            if (removeFile) remove_db_file(path);
        }
    } cleanup;
    cleanup.path = path;
    if (fs::is_directory(path, ec)) {
        cleanup.removeFile = false; // never the caller's folder
        trace(__LINE__, zul_text::FormatString(L"\"%s\" is a folder, not a database file", dbPath));
        return false;
    }
    cleanup.handle.number = db_open(dbPath, false, true);
    {
        db_handle h(cleanup.handle.number);
        if (cleanup.handle.number < 0 || !h) {
            trace(__LINE__, zul_text::FormatString(L"database \"%s\" cannot be made", dbPath));
            return false;
        }
    }
    if (!scriptPath) {
        trace(__LINE__, zul_text::FormatString(L"no creation script for \"%s\"", dbPath));
        return false;
    }
    std::string script;
    {
        zul_util::CZulMappedFile file;
        if (!file.Open(scriptPath, 0, 0, 0, 0, 1)) {
            trace(__LINE__, zul_text::FormatString(L"creation script \"%s\" cannot be read", scriptPath));
            return false;
        }
        if (file.GetSize() > 0)
            script.assign(reinterpret_cast<const char*>(file.GetData()), static_cast<size_t>(file.GetSize()));
        file.Close();
    }
    script = crlf_lines(script);
    {
        db_handle h(cleanup.handle.number);
        if (!script_ok(Exec_SQLScript(static_cast<void*>(h), sql_scalar_val(script.c_str())))) {
            if (error) *error = L"Errors were found in [sql-createdb-srcipt]";
            trace(__LINE__, zul_text::FormatString(L"creation script \"%s\" failed on \"%s\"", scriptPath, dbPath));
            return false;
        }
    }
    cleanup.removeFile = false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    return true;
}

bool Check_IsFile_SQLITEDB(const wchar_t* path, DbCommonTypes::DbVersionNumber* version, bool checkTables) {
    if (!path || !*path) {
        trace(__LINE__, L"no database path");
        return false;
    }
    std::error_code ec;
    if (!fs::is_regular_file(fs::path(path), ec)) {
        if (!std::wcsstr(path, L"initial.ti0")) trace(__LINE__, zul_text::FormatString(L"\"%s\" is no file", path));
        return false;
    }
    db_number_guard number;
    number.number = db_open(path, true, false);
    db_handle h(number.number);
    if (number.number < 0 || !h) {
        trace(__LINE__, zul_text::FormatString(L"database \"%s\" cannot be opened", path));
        return false;
    }
    sqlite3* db = static_cast<sqlite3*>(static_cast<void*>(h));
    release_ptr<isql_result> r;
    if (!Exec_SQL(db, L"select count(1) as A from sqlite_master", 0, nullptr, r.out()) || !r || r->hasError()) {
        trace(__LINE__, zul_text::FormatString(L"the schema of \"%s\" cannot be read", path));
        return false;
    }
    if (r->isEof()) return true;
    sql_scalar_val count = r->getFieldValue(0);
    int64_t n = count.type == sql_val_int64 ? count.value.integer : -1;
    r.reset();
    if (n == 0) return true;
    if (n < 0) {
        trace(__LINE__, zul_text::FormatString(L"the schema of \"%s\" gives no table count", path));
        return false;
    }
    bool result = true;
    const int pass = checkTables ? table_pass(db) : 0;
    if (pass == 1) result = false;
    if (pass == -1) trace(__LINE__, zul_text::FormatString(L"the table check of \"%s\" was skipped by the user", path));
    if (result && version) {
        *version = DbCommonTypes::DbVersionNumber();
        release_ptr<isql_result> v;
        if (Exec_SQL(
                db,
                L"select Major, Medium, Minor from [tblVersionHistory] order by Major desc, Medium desc, Minor desc limit 1",
                0, nullptr, v.out()) &&
            v && !v->hasError() && !v->isEof()) {
            int32_t* parts[3] = {&version->major, &version->medium, &version->minor};
            for (int i = 0; i < 3; ++i) {
                sql_scalar_val c = v->getFieldValue(i);
                if (c.type != sql_val_int64)
                    trace(__LINE__, zul_text::FormatString(
                                        L"tblVersionHistory of \"%s\": version part %d is no integer", path, i));
                if (c.type == sql_val_int64) *parts[i] = static_cast<int32_t>(c.value.integer);
                else if (c.type == sql_val_double) *parts[i] = static_cast<int32_t>(c.value.real);
            }
        }
    }
    return result;
}

namespace {
bool delete_pass(const fs::path& folder, bool removeFolder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (!ec) {
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            if (ec) break;
            const fs::path entry = it->path();
            std::error_code e2;
            if (fs::is_directory(entry, e2)) {
                // A link to a folder is removed as the link, never what it points at.
                if (fs::is_symlink(entry, e2)) fs::remove(entry, e2);
                else fs::remove_all(entry, e2);
            } else {
                fs::remove(entry, e2);
            }
            if (e2) return false;
        }
    }
    if (!removeFolder) return true;
    fs::remove_all(folder, ec);
    return !ec;
}
} // namespace

bool DeleteFolderTree(const Text& folder, bool removeFolder) {
    const fs::path path(folder.str());
    std::error_code ec;
    if (folder.IsEmpty() || !fs::is_directory(path, ec)) {
        trace(__LINE__, zul_text::FormatString(L"\"%s\" is no folder", folder.c_str()));
        return false;
    }
    if (delete_pass(path, removeFolder)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return delete_pass(path, removeFolder);
}

bool ParseFourPartVersion(const Text& text, uint16_t parts[4]) {
    std::wstring s;
    for (wchar_t c : text.str()) {
        if (c == L' ' || c == L'\t') continue;
        s += c == L',' ? L'.' : c;
    }
    int dots = 0;
    for (wchar_t c : s)
        if (c == L'.') ++dots;
    if (dots < 3) return false;
    std::wstring filled = L"0";
    for (size_t i = 0; i < s.size(); ++i) {
        filled += s[i];
        if (s[i] == L'.' && i + 1 < s.size() && s[i + 1] == L'.') filled += L'0';
    }
    filled += L'~';
    std::vector<std::wstring> pieces;
    std::wstring cur;
    for (wchar_t c : filled) {
        if (c == L'.' || c == L' ' || c == L',') {
            if (!cur.empty()) pieces.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) pieces.push_back(cur);
    if (pieces.size() < 4) return false;
    for (int i = 0; i < 4; ++i)
        parts[i] = static_cast<uint16_t>(std::wcstol(pieces[static_cast<size_t>(i)].c_str(), nullptr, 10));
    return true;
}

HRESULT SWAUpdate(SQLite::CDbConnection& connection, const Text& application, const Text& appSN, const Text& appVer) {
    int exists = SQLite::check_table_exist(connection, L"tblSWActivity", false);
    if (exists == 0) return 1;
    if (exists < 0) return kFail;
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    Text date;
    date.Format(L"%04d-%02d-%02d %02d:%02d:%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour,
                utc.tm_min, utc.tm_sec);
    Text program = zul_util::GetProgramPath();
    if (program.IsEmpty()) {
        trace(__LINE__, L"the program path is unknown");
        return kUnexpected;
    }
    int slash = std::max(program.ReverseFind(L'/'), program.ReverseFind(L'\\'));
    Text module = program.Mid(slash + 1).Left(199);
    // Programs here carry no version resource: the module and product texts go
    // without a version.
    if (module.IsEmpty() || date.IsEmpty()) {
        trace(__LINE__, zul_text::FormatString(L"no module name in the program path \"%s\"", program.c_str()));
        return kFail;
    }
    db_handle h = connection.Pin_DB_Handle();
    if (!h) return kFail;
    sql_scalar_val args[5] = {sql_scalar_val(application.c_str()), sql_scalar_val(module.c_str()),
                              sql_scalar_val(date.c_str()),
                              appSN.IsEmpty() ? sql_scalar_val() : sql_scalar_val(appSN.c_str()),
                              appVer.IsEmpty() ? sql_scalar_val() : sql_scalar_val(appVer.c_str())};
    release_ptr<isql_result> r;
    bool ok = Exec_SQL(static_cast<void*>(h),
                       L"insert into [tblSWActivity]([application], [moduleversion], [opendate], [AppSN], [AppVer]) "
                       L"values (?, ?, ?, ?, ?)",
                       5, args, r.out()) &&
              r && !r->hasError();
    return ok ? 0 : kFail;
}
