// The table check's progress window on the virtual clock: quiet for two seconds, then the
// window with its text, a bar that follows the tables and a Skip button that ends the check.
// Tables of a virtual-table module move the clock while they are counted, row by row.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "baseutil/zul_trace.h"
#include "mfcce/mfc_commctrl.h"
#include "mfcce/mfc_dialog.h"
#include "sqlcore/db_file_utils.h"
#include "test_support.h"
#include "win32ce/wce_gdi.h"
#include "win32ce/wce_host.h"
#include "zultest/zultest.h"

namespace {

const wchar_t kText[] = L"Please WAIT! Checking JOB-DB integrity";

// Rows per table and what happens at each row (the table's own number, the row).
int g_rows = 0;
std::function<void(int table, int row)> g_onRow;

struct ClockTab {
    sqlite3_vtab base{};
    int table = 0;
};
struct ClockCursor {
    sqlite3_vtab_cursor base{};
    int row = 0;
};

int Connect(sqlite3* db, void*, int argc, const char* const* argv, sqlite3_vtab** out, char**) {
    if (sqlite3_declare_vtab(db, "CREATE TABLE x(v)") != SQLITE_OK) return SQLITE_ERROR;
    auto* t = new ClockTab;
    t->table = argc > 3 ? std::atoi(argv[3]) : 0;
    *out = &t->base;
    return SQLITE_OK;
}
int Disconnect(sqlite3_vtab* v) {
    delete reinterpret_cast<ClockTab*>(v);
    return SQLITE_OK;
}
int BestIndex(sqlite3_vtab*, sqlite3_index_info* info) {
    info->estimatedCost = 1000;
    return SQLITE_OK;
}
int Open(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
    *out = &(new ClockCursor)->base;
    return SQLITE_OK;
}
int Close(sqlite3_vtab_cursor* c) {
    delete reinterpret_cast<ClockCursor*>(c);
    return SQLITE_OK;
}
int Filter(sqlite3_vtab_cursor* c, int, const char*, int, sqlite3_value**) {
    reinterpret_cast<ClockCursor*>(c)->row = 0;
    return SQLITE_OK;
}
int Next(sqlite3_vtab_cursor* c) {
    auto* cur = reinterpret_cast<ClockCursor*>(c);
    ++cur->row;
    if (g_onRow) g_onRow(reinterpret_cast<ClockTab*>(c->pVtab)->table, cur->row);
    return SQLITE_OK;
}
int Eof(sqlite3_vtab_cursor* c) { return reinterpret_cast<ClockCursor*>(c)->row >= g_rows; }
int Column(sqlite3_vtab_cursor* c, sqlite3_context* ctx, int) {
    sqlite3_result_int(ctx, reinterpret_cast<ClockCursor*>(c)->row);
    return SQLITE_OK;
}
int Rowid(sqlite3_vtab_cursor* c, sqlite3_int64* id) {
    *id = reinterpret_cast<ClockCursor*>(c)->row;
    return SQLITE_OK;
}

sqlite3_module g_module = {0,       Connect, Connect, BestIndex, Disconnect, Disconnect, Open,    Close,
                           Filter,  Next,    Eof,     Column,    Rowid,      nullptr,    nullptr, nullptr,
                           nullptr, nullptr, nullptr, nullptr,   nullptr,    nullptr,    nullptr, nullptr};

int RegisterModule(sqlite3* db, const char**, const sqlite3_api_routines*) {
    return sqlite3_create_module(db, "clockrows", &g_module, nullptr);
}

HWND ProgressWindow() { return FindWindow(nullptr, kText); }

void Tap(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    WcePostMouse(WM_LBUTTONDOWN, x, y);
    WcePostMouse(WM_LBUTTONUP, x, y);
}

class TableCheckWindow : public ::testing::Test {
protected:
    void SetUp() override {
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&RegisterModule));
        WceUseVirtualClock(5000);
        windowsBefore = WceCountWindows();
    }
    void TearDown() override {
        g_onRow = nullptr;
        WceUseRealClock();
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&RegisterModule));
    }
    // A job file with one plain table and `slowTables` tables counted at 5 ms a row.
    std::filesystem::path makeFile(int slowTables) {
        sqltest::TestDb t("check.db");
        EXPECT_TRUE(t.exec("create table plain(a); insert into plain values (1);"));
        for (int i = 1; i <= slowTables; ++i) {
            const std::string sql =
                "create virtual table slow" + std::to_string(i) + " using clockrows(" + std::to_string(i) + ");";
            EXPECT_TRUE(t.exec(sql.c_str()));
        }
        return t.path;
    }
    size_t windowsBefore = 0;
};

TEST_F(TableCheckWindow, QuietForTwoSecondsThenShowsUntilSkipEndsTheCheckAsSkipped) {
    const std::filesystem::path file = makeFile(1);
    g_rows = 4000;
    const DWORD start = GetTickCount();
    int windowBefore2s = 0, rowsSeen = 0;
    HWND seen = nullptr;
    std::wstring skipText, barClass;
    bool tapped = false;
    g_onRow = [&](int, int) {
        ++rowsSeen;
        WceAdvanceClock(5);
        HWND w = ProgressWindow();
        if (GetTickCount() - start <= 2000 && w) ++windowBefore2s;
        if (w && !tapped) {
            seen = w;
            skipText = MfcWindowText(GetDlgItem(w, 1001));
            wchar_t cls[64] = {};
            GetClassName(GetDlgItem(w, 1003), cls, 64);
            barClass = cls;
            EXPECT_TRUE(IsWindowVisible(w));
            std::filesystem::path png = zultest::BinDir().parent_path() / "test-output" / "sqlcore";
            std::filesystem::create_directories(png);
            EXPECT_TRUE(RenderToPng(w, (png / "table-check.png").wstring().c_str()));
            Tap(GetDlgItem(w, 1001));
            tapped = true;
        }
    };
    zul_trace::CLogCapture log;
    EXPECT_TRUE(Check_IsFile_SQLITEDB(sqltest::W(file).c_str(), nullptr, true));
    EXPECT_EQ(windowBefore2s, 0);
    ASSERT_NE(seen, nullptr) << "no progress window after 20 virtual seconds";
    EXPECT_EQ(skipText, L"Skip");
    EXPECT_EQ(barClass, PROGRESS_CLASS);
    EXPECT_LT(rowsSeen, 4000) << "Skip did not end the count";
    EXPECT_EQ(log.Count(L"was skipped by the user"), 1u);
    EXPECT_FALSE(IsWindow(seen));
    EXPECT_EQ(WceCountWindows(), windowsBefore);
}

TEST_F(TableCheckWindow, BarFollowsTheTablesAndAQuickCheckShowsNothing) {
    struct Case {
        int rows;
        bool window;
        int barDuringSecond; // -1: no window while the second slow table is counted
    };
    // 150 rows a table at 5 ms stay under two seconds for both; with 1000 the window is up when
    // the first slow table is done (two of three tables: 66).
    const Case cases[] = {{150, false, -1}, {1000, true, 66}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        const std::filesystem::path file = makeFile(2);
        g_rows = c.rows;
        bool anyWindow = false;
        int bar = -1;
        g_onRow = [&](int table, int row) {
            WceAdvanceClock(5);
            HWND w = ProgressWindow();
            anyWindow = anyWindow || w;
            if (table == 2 && row == c.rows - 1 && w)
                bar = static_cast<int>(SendMessage(GetDlgItem(w, 1003), PBM_GETPOS, 0, 0));
        };
        zul_trace::CLogCapture log;
        DbCommonTypes::DbVersionNumber version{9, 9, 9};
        EXPECT_TRUE(Check_IsFile_SQLITEDB(sqltest::W(file).c_str(), &version, true));
        EXPECT_EQ(version.major, 0);
        EXPECT_EQ(anyWindow, c.window);
        EXPECT_EQ(bar, c.barDuringSecond);
        EXPECT_EQ(log.Count(L"skipped"), 0u);
        EXPECT_EQ(WceCountWindows(), windowsBefore);
        std::filesystem::remove_all(file.parent_path());
    }
}

} // namespace
