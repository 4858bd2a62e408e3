// The connection's backup engine: starting from the settings, refusals, target folder, stop.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "sqlcore/backup_config.h"
#include "sqlcore/backup_routine.h"
#include "sqlcore/db_connection.h"
#include "zultest/zultest.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Applies backup settings for one test.
void applySettings(bool off, const std::wstring& target = L"", int depth = 3) {
    CFG::IJobBackupCFG* cfg = nullptr;
    ASSERT_TRUE((CFG::t_Create<CFG::IJobBackupCFG, bool>(&cfg, false)));
    ASSERT_EQ(1, cfg->refresh());
    CFG::IJobBackupCFGEditor* ed = cfg->getEditor();
    ASSERT_NE(nullptr, ed);
    ed->setFrequency(CFG::backup_frequency_t{off, 0, 30});
    ed->setTargetFolder(CFG::backup_target_t{zul_text::CZulString(target.c_str()), !target.empty()});
    ed->setHistoryDepth(depth);
    EXPECT_GE(ed->commit(), 0);
    CFG::t_Destroy<CFG::IJobBackupCFG>(cfg);
}

struct Jobs {
    fs::path dir = zultest::FreshDir() / "Jobs";
    fs::path path = dir / "Survey1.db";
    SQLite::CDbConnection conn;
    Jobs() {
        fs::create_directories(dir);
        EXPECT_TRUE(conn.open(path.wstring().c_str(), false, false));
    }
};

TEST(BackupEngine, SwitchedOffStartsNothing) {
    applySettings(true);
    Jobs j;
    EXPECT_TRUE(j.conn.BackupEngine_Start());
    EXPECT_EQ(nullptr, SQLite::runningBackupRoutine(j.conn));
}

TEST(BackupEngine, OneEnginePerConnectionAndNoneWhenClosed) {
    applySettings(false);
    Jobs j;
    ASSERT_TRUE(j.conn.BackupEngine_Start());
    auto routine = SQLite::runningBackupRoutine(j.conn);
    ASSERT_NE(nullptr, routine);
    EXPECT_FALSE(j.conn.BackupEngine_Start());
    SQLite::CDbConnection copy(j.conn); // copies share the engine
    EXPECT_FALSE(copy.BackupEngine_Start());
    EXPECT_EQ(routine, SQLite::runningBackupRoutine(j.conn));

    j.conn.BackupEngine_Stop();
    EXPECT_EQ(nullptr, SQLite::runningBackupRoutine(j.conn));
    EXPECT_EQ(1, routine.use_count()) << "the stopped engine let go of its routine";
    EXPECT_TRUE(j.conn.BackupEngine_Start()); // can run again

    j.conn.close();
    EXPECT_FALSE(j.conn.BackupEngine_Start());
}

TEST(BackupEngine, OpenStartsItWhenAskedAndCloseStopsItPromptly) {
    applySettings(false);
    Jobs j;
    j.conn.close();
    ASSERT_TRUE(j.conn.open(j.path.wstring().c_str(), true, false));
    auto routine = SQLite::runningBackupRoutine(j.conn);
    ASSERT_NE(nullptr, routine);
    // A change starts the 30-minute wait; close must not sit it out.
    ASSERT_TRUE(j.conn.executeSqlScript("create table t(a);"));
    std::this_thread::sleep_for(100ms);
    auto t0 = Clock::now();
    j.conn.close();
    EXPECT_LT(Clock::now() - t0, 900ms);
    EXPECT_EQ(1, routine.use_count());
    EXPECT_EQ(0, routine->status());
}

TEST(BackupEngine, TargetFolderFromSettingsOrTheJobsBackupsFolder) {
    struct Case {
        const char* name;
        int backupsKind; // 0 missing, 1 folder, 2 file
        bool configured;
        const char* expected; // relative to the jobs folder; "" for none
    } cases[] = {
        {"missing", 0, false, ""},
        {"folder", 1, false, "Survey1/Backups"},
        {"file", 2, false, ""},
        {"configured", 1, true, "elsewhere"},
    };
    for (const Case& c : cases) {
        Jobs j;
        fs::path backups = j.dir / "Survey1" / "Backups";
        if (c.backupsKind == 1) fs::create_directories(backups);
        if (c.backupsKind == 2) {
            fs::create_directories(backups.parent_path());
            std::ofstream(backups) << "x";
        }
        fs::create_directories(j.dir / "elsewhere");
        applySettings(false, c.configured ? (j.dir / "elsewhere").wstring() : L"", 5);
        ASSERT_TRUE(j.conn.BackupEngine_Start()) << c.name;
        auto routine = SQLite::runningBackupRoutine(j.conn);
        ASSERT_NE(nullptr, routine) << c.name;
        std::wstring expected = *c.expected ? (j.dir / c.expected).wstring() : L"";
        EXPECT_EQ(expected, routine->targetFolder().str()) << c.name;
        j.conn.BackupEngine_Stop();
    }
}

} // namespace
