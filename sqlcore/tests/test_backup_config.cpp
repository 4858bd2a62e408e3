// Job backup settings: defaults, the settings file, configuration objects and editing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "baseutil/zul_ini.h"
#include "baseutil/zul_paths.h"
#include "sqlcore/backup_config.h"
#include "zultest/zultest.h"

namespace fs = std::filesystem;
using zul_text::CZulString;
using namespace CFG;

namespace {

long L(const void* p) { return reinterpret_cast<long>(p); }

long version() {
    long v = 12345;
    EXPECT_TRUE(JobBackupCFG_man(4, L(&v), 0));
    return v;
}

// A read-only object refreshed from the settings.
struct Snapshot {
    IJobBackupCFG* cfg = nullptr;
    explicit Snapshot(bool readOnly = true) {
        EXPECT_TRUE(t_Create<IJobBackupCFG>(&cfg, readOnly));
        EXPECT_EQ(cfg->refresh(), 1);
    }
    ~Snapshot() { t_Destroy<IJobBackupCFG>(cfg); }
    IJobBackupCFG* operator->() const { return cfg; }
};

std::wstring writeIni(const std::string& text) {
    fs::path p = zultest::FreshDir() / "job-backup-cfg.ini";
    zultest::WriteFileBytes(p, text);
    return p.wstring();
}

bool load(const std::wstring& path) { return JobBackupCFG_man(0, L(path.c_str()), 0); }

// A known starting point: on, 1 h 0 min, depth 5, no target.
void baseline() {
    ASSERT_TRUE(
        load(writeIni("[JOB-BACKUP-CFG]\nenable-backup=1\nfrequency=1:0\nhistory-depth=5\n"
                      "use-target-folder=0\ntarget-folder=\n")));
}

// Another library's object: its own identity, so this library must not free it.
struct ForeignCfg : IJobBackupCFG {
    bool* destroyed;
    explicit ForeignCfg(bool* d) : destroyed(d) {}
    ~ForeignCfg() override { *destroyed = true; }
    backup_target_t getTargetFolder() override { return {}; }
    int getHistoryDepth() override { return 0; }
    bool isModified() override { return false; }
    backup_frequency_t getFrequency() override { return {}; }
    IJobBackupCFGEditor* getEditor() override { return nullptr; }
    int refresh() override { return 0; }
    IJobBackupCFG* share() override { return nullptr; }
    IJobBackupCFG* clone() override { return nullptr; }
    library_id_t getOwnerId() override { return library_id_t{1, 2, 3}; }
};

// Runs in a process of its own, so nothing has touched the settings yet.
int freshProcessChecks() {
    int failures = 0;
    auto check = [&](bool ok) { failures += ok ? 0 : 1; };
    check(version() == -1);
    check(JobBackupCFG_man(0, L(L"/no/such/folder/job-backup-cfg.ini"), 0));
    check(version() == -1);
    Snapshot s;
    const backup_frequency_t f = s->getFrequency();
    check(!f.off && f.hours == 2 && f.minutes == 0);
    check(s->getHistoryDepth() == 3);
    check(s->getTargetFolder().path.IsEmpty() && !s->getTargetFolder().use);
    check(s->getEditor() == nullptr);
    return failures;
}

} // namespace

TEST(BackupConfig, WithoutSettingsFileBackupsRunEveryTwoHoursKeepingThree) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(freshProcessChecks()), testing::ExitedWithCode(0), "");
}

TEST(BackupConfig, LoadReadsAndLimitsTheFile) {
    struct Case {
        const char* body;
        bool off;
        int hours, minutes, depth;
        const wchar_t* target;
        bool use;
    } cases[] = {
        {"", true, 0, 1, 5, L"", false}, // only the section: backups off
        {"enable-backup=1\nfrequency=0:0\n", false, 0, 1, 5, L"", false},
        {"enable-backup=1\nfrequency=12:30\n", false, 12, 30, 5, L"", false},
        {"enable-backup=1\nfrequency=30:0\n", false, 23, 0, 5, L"", false}, // the editor's limit, not 10 h
        {"enable-backup=1\nfrequency=3:75\n", false, 3, 59, 5, L"", false},
        {"enable-backup=1\nfrequency=-2:5\n", false, 0, 5, 5, L"", false},
        {"enable-backup=1\nfrequency=4 :7\n", false, 0, 1, 5, L"", false}, // not two numbers
        {"enable-backup=1\nfrequency=abc\n", false, 0, 1, 5, L"", false},
        {"enable-backup=yes\nfrequency=99999999999:3\n", false, 23, 3, 5, L"", false},
        {"enable-backup=Yes\nfrequency=1:1\n", true, 1, 1, 5, L"", false}, // capital: the default
        {"enable-backup=0\nfrequency=1:1\nhistory-depth=7\n", true, 1, 1, 7, L"", false},
        {"enable-backup=1\nfrequency=1:0\nhistory-depth=0\n", false, 1, 0, 5, L"", false},
        {"enable-backup=1\nfrequency=1:0\nhistory-depth=-3\n", false, 1, 0, 5, L"", false},
        {"enable-backup=1\nfrequency=1:0\nuse-target-folder=yes\ntarget-folder=\n", false, 1, 0, 5, L"", false},
        {"enable-backup=1\nfrequency=1:0\nuse-target-folder=Yes\ntarget-folder=/x\n", false, 1, 0, 5, L"/x", false},
        {"enable-backup=1\nfrequency=1:0\nuse-target-folder=1\ntarget-folder=\" /b/c \"\n", false, 1, 0, 5, L"/b/c",
         true},
    };
    for (const Case& c : cases) {
        baseline();
        const long before = version();
        ASSERT_TRUE(load(writeIni(std::string("[JOB-BACKUP-CFG]\n") + c.body)));
        EXPECT_EQ(version(), before + 1);
        Snapshot s;
        const backup_frequency_t f = s->getFrequency();
        EXPECT_EQ(f.off, c.off) << c.body;
        if (!c.off) { // an off frequency's times do not reach an object that held another off one
            EXPECT_EQ(f.hours, c.hours) << c.body;
            EXPECT_EQ(f.minutes, c.minutes) << c.body;
        }
        EXPECT_EQ(s->getHistoryDepth(), c.depth) << c.body;
        EXPECT_EQ(s->getTargetFolder().path, CZulString(c.target)) << c.body;
        EXPECT_EQ(s->getTargetFolder().use, c.use) << c.body;
    }
}

TEST(BackupConfig, MissingEmptyOrBrokenFilesChangeNothing) {
    baseline();
    const long before = version();
    for (const std::string& body : {std::string(), std::string("[JOB-BACKUP-CFG\nenable-backup=0\n")}) {
        EXPECT_TRUE(load(writeIni(body)));
        EXPECT_EQ(version(), before);
    }
    EXPECT_TRUE(load(zultest::FreshDir().wstring())); // a folder, not a file
    EXPECT_TRUE(load(L"/no/such/file.ini"));
    EXPECT_FALSE(JobBackupCFG_man(0, 0, 0));
    EXPECT_EQ(version(), before);
    Snapshot s;
    EXPECT_FALSE(s->getFrequency().off);
    EXPECT_EQ(s->getFrequency().hours, 1);
}

TEST(BackupConfig, SaveWritesTheSectionAndReadsBack) {
    baseline();
    Snapshot w(false);
    IJobBackupCFGEditor* ed = w->getEditor();
    ASSERT_NE(ed, nullptr);
    ed->setTargetFolder(backup_target_t{L"/held/path", false});
    ed->setHistoryDepth(4);
    ed->setFrequency(backup_frequency_t{false, 5, 45});
    ASSERT_EQ(ed->commit(), 1);

    const fs::path file = zultest::FreshDir() / "out" / "job-backup-cfg.ini";
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(JobBackupCFG_man(1, L(file.wstring().c_str()), 0));
    zul_util::IniTree tree;
    ASSERT_TRUE(zul_util::ReadIniFile(file.wstring().c_str(), tree));
    const wchar_t* sec = L"JOB-BACKUP-CFG";
    EXPECT_EQ(zul_util::GetIniTextOr(tree, sec, L"use-target-folder", L"?"), CZulString(L"0"));
    EXPECT_EQ(zul_util::GetIniTextOr(tree, sec, L"target-folder", L"?"), CZulString(L"")); // not in use
    EXPECT_EQ(zul_util::GetIniTextOr(tree, sec, L"history-depth", L"?"), CZulString(L"4"));
    EXPECT_EQ(zul_util::GetIniTextOr(tree, sec, L"enable-backup", L"?"), CZulString(L"1"));
    EXPECT_EQ(zul_util::GetIniTextOr(tree, sec, L"frequency", L"?"), CZulString(L"5:45"));

    ed->setTargetFolder(backup_target_t{L"/used/path", true});
    ed->setFrequency(backup_frequency_t{true, 5, 45});
    ASSERT_EQ(ed->commit(), 1);
    ASSERT_TRUE(JobBackupCFG_man(1, L(file.wstring().c_str()), 0));
    baseline();
    ASSERT_TRUE(load(file.wstring()));
    Snapshot r;
    EXPECT_TRUE(r->getFrequency().off);
    EXPECT_EQ(r->getTargetFolder().path, CZulString(L"/used/path"));
    EXPECT_TRUE(r->getTargetFolder().use);
    EXPECT_EQ(r->getHistoryDepth(), 4);

    // A folder that does not exist: the write fails and says so.
    EXPECT_FALSE(JobBackupCFG_man(1, L((zultest::FreshDir() / "missing" / "x.ini").wstring().c_str()), 0));
    EXPECT_FALSE(JobBackupCFG_man(1, 0, 0));
}

TEST(BackupConfig, EditorLimitsAndTracksChanges) {
    baseline();
    Snapshot w(false);
    IJobBackupCFGEditor* ed = w->getEditor();
    ASSERT_NE(ed, nullptr);
    EXPECT_FALSE(ed->isModified());
    const long before = version();
    EXPECT_EQ(ed->commit(), 0); // nothing changed
    EXPECT_EQ(version(), before);

    struct Case {
        backup_frequency_t in;
        int hours, minutes;
    } cases[] = {{{false, 30, 0}, 23, 0}, {{false, 0, 0}, 0, 1}, {{false, 2, 75}, 2, 59}, {{false, -4, -1}, 0, 1}};
    for (const Case& c : cases) {
        ed->setFrequency(c.in);
        EXPECT_EQ(w->getFrequency().hours, c.hours);
        EXPECT_EQ(w->getFrequency().minutes, c.minutes);
    }
    EXPECT_TRUE(ed->isModified());
    ASSERT_EQ(ed->commit(), 1);
    EXPECT_EQ(version(), before + 1);
    EXPECT_FALSE(w->isModified());

    // Off with other times is the same frequency; a path in other letter case the same target.
    ed->setFrequency(backup_frequency_t{true, 1, 1});
    ASSERT_EQ(ed->commit(), 1);
    ed->setFrequency(backup_frequency_t{true, 7, 7});
    EXPECT_FALSE(ed->isModified());
    EXPECT_EQ(w->getFrequency().hours, 1);
    ed->setTargetFolder(backup_target_t{L"/Backups/Jobs", true});
    ASSERT_EQ(ed->commit(), 1);
    ed->setTargetFolder(backup_target_t{L"/BACKUPS/jobs", true});
    EXPECT_FALSE(ed->isModified());
    ed->setHistoryDepth(0); // refused
    ed->setHistoryDepth(-2);
    EXPECT_FALSE(ed->isModified());
    EXPECT_EQ(w->getHistoryDepth(), 5);

    // Others see the committed settings; a share sees this record, a clone a copy.
    Snapshot r;
    EXPECT_TRUE(r->getFrequency().off);
    EXPECT_EQ(r->getTargetFolder().path, CZulString(L"/Backups/Jobs"));
    EXPECT_EQ(r->getEditor(), nullptr);
    IJobBackupCFG* shared = w->share();
    IJobBackupCFG* cloned = w->clone();
    IJobBackupCFG* roClone = r->clone();
    ASSERT_TRUE(shared && cloned && roClone);
    EXPECT_EQ(roClone->getEditor(), nullptr);
    ASSERT_NE(cloned->getEditor(), nullptr);
    ed->setHistoryDepth(9);
    EXPECT_EQ(shared->getHistoryDepth(), 9);
    EXPECT_EQ(cloned->getHistoryDepth(), 5);
    cloned->getEditor()->setHistoryDepth(6);
    EXPECT_EQ(w->getHistoryDepth(), 9);
    // Refresh drops the uncommitted change.
    EXPECT_EQ(w->refresh(), 1);
    EXPECT_EQ(w->getHistoryDepth(), 5);
    EXPECT_FALSE(w->isModified());
    for (IJobBackupCFG* p : {shared, cloned, roClone}) t_Destroy<IJobBackupCFG>(p);
}

TEST(BackupConfig, FactoriesManagerAndOwnership) {
    EXPECT_FALSE(t_Create<IJobBackupCFG>(nullptr));
    IJobBackupCFG* a = nullptr;
    ASSERT_TRUE(t_Create<IJobBackupCFG>(&a));
    IJobBackupCFG* keep = a;
    ASSERT_TRUE(t_Create<IJobBackupCFG>(&a, false)); // a held pointer is reported and overwritten
    EXPECT_NE(a, keep);
    EXPECT_NE(a->getEditor(), nullptr);
    EXPECT_EQ(keep->getEditor(), nullptr);
    EXPECT_EQ(a->getOwnerId(), backupCfgLibraryId());
    EXPECT_NE(backupCfgLibraryId(), library_id_t{});
    t_Destroy<IJobBackupCFG>(keep);

    // Command 2 without an object makes a read-only one; with a read-only one it fails.
    baseline();
    IJobBackupCFG* out = nullptr;
    long v = 0;
    ASSERT_TRUE(JobBackupCFG_man(2, L(&out), L(&v)));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(v, version());
    EXPECT_EQ(out->getHistoryDepth(), 5);
    EXPECT_EQ(out->getEditor(), nullptr);
    EXPECT_FALSE(JobBackupCFG_man(2, L(&out), 0));
    EXPECT_FALSE(JobBackupCFG_man(2, 0, 0));
    EXPECT_FALSE(JobBackupCFG_man(3, 0, 0));
    EXPECT_TRUE(JobBackupCFG_man(4, 0, 0));
    for (int code : {-2, 5, 100}) EXPECT_FALSE(JobBackupCFG_man(code, 0, 0));
    t_Destroy<IJobBackupCFG>(out);
    t_Destroy<IJobBackupCFG>(a);
    t_Destroy<IJobBackupCFG>(nullptr);

    bool destroyed = false;
    auto* foreign = new ForeignCfg(&destroyed);
    t_Destroy<IJobBackupCFG>(foreign);
    EXPECT_FALSE(destroyed);
    delete foreign;
    EXPECT_TRUE(destroyed);
}

TEST(BackupConfig, DefaultFolderOnTheFirstStorageCard) {
    baseline();
    const fs::path root = zul_util::ToUtf8Path(zul_util::GetDeviceRoot());
    ASSERT_FALSE(root.empty());
    fs::remove_all(root / "Storage Card");
    fs::create_directories(root / ".hidden card");
    fs::create_directories(root / "Windows");
    {
        ASSERT_TRUE(JobBackupCFG_man(-1, 1, 0));
        Snapshot s;
        EXPECT_TRUE(s->getTargetFolder().path.IsEmpty()); // no card
    }
    fs::create_directories(root / "Storage Card");
    {
        ASSERT_TRUE(JobBackupCFG_man(-1, 0, 0));
        Snapshot s;
        EXPECT_TRUE(s->getTargetFolder().path.IsEmpty()); // not allowed
    }
    ASSERT_TRUE(JobBackupCFG_man(-1, 1, 0));
    Snapshot s;
    const backup_target_t t = s->getTargetFolder();
    EXPECT_EQ(t.path, CZulString(L"/Storage Card/JOB-BACKUP-DEFAULT"));
    EXPECT_FALSE(t.use);
    EXPECT_TRUE(fs::is_directory(root / "Storage Card" / "JOB-BACKUP-DEFAULT"));
    EXPECT_TRUE(zul_util::IsDirectory(t.path));
    // A folder of the settings wins over the default.
    ASSERT_TRUE(load(writeIni("[JOB-BACKUP-CFG]\nenable-backup=1\nfrequency=1:0\ntarget-folder=/mine\n")));
    Snapshot m;
    EXPECT_EQ(m->getTargetFolder().path, CZulString(L"/mine"));
    ASSERT_TRUE(JobBackupCFG_man(-1, 0, 0));
}
