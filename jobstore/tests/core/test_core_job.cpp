// The job file: creation from the template, names, free space, version check, bad files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <regex>
#include <set>
#include <thread>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_process.h"
#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "sqlcore/backup_config.h"
#include "sqlcore/db_regist.h"
#include "sqlcore/select_cursor.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"
#include "zultest/zulsql.h"
#include "core/damaged_files.h"

namespace fs = std::filesystem;
using namespace damaged_files;
using zul_text::CZulString;

namespace {
using zultest::W;

using zultest::Scalar;

// Records every message box and answers questions with `answer`.
struct Messages {
    std::vector<std::pair<zul_util::EMessageKind, std::wstring>> seen;
    int answer = zul_util::ZUL_IDNO;
    Messages() {
        zul_util::SetMessageAnswerProvider([this](zul_util::EMessageKind k, const wchar_t* t, unsigned) {
            seen.emplace_back(k, t ? t : L"");
            return k == zul_util::EMessageKind::Ask ? answer : zul_util::ZUL_IDOK;
        });
    }
    ~Messages() { zul_util::SetMessageAnswerProvider(nullptr); }
    std::vector<std::wstring> errors() const {
        std::vector<std::wstring> r;
        for (auto& m : seen)
            if (m.first == zul_util::EMessageKind::Error) r.push_back(m.second);
        return r;
    }
};

struct FreeSpace {
    explicit FreeSpace(int64_t bytes) {
        CDezDbxJobBase::setFreeSpaceProvider([bytes](const CZulString&) { return bytes; });
    }
    ~FreeSpace() { CDezDbxJobBase::setFreeSpaceProvider(nullptr); }
};

struct Upgrader {
    explicit Upgrader(TJobUpgrader u) {
        CDezDbxJobBase::setUpgraderProvider([u] { return u; });
    }
    ~Upgrader() { CDezDbxJobBase::setUpgraderProvider(nullptr); }
};

// A new job file at `path`, closed again.
void MakeJob(const fs::path& path) {
    VeltraJob job;
    ASSERT_TRUE(job.open(W(path).c_str()));
    job.close();
    // The tests below put their own rows into the options table: start it empty.
    SQLite::CDbConnection c;
    ASSERT_TRUE(c.open(W(path).c_str(), false, false));
    ASSERT_TRUE(c.execute_query(L"DELETE FROM tblJobPrimOpts"));
    c.close();
}

// Rewrites a job's version history to the given rows (in order).
void SetVersions(const fs::path& path, std::initializer_list<std::array<int, 3>> rows) {
    SQLite::CDbConnection c;
    ASSERT_TRUE(c.open(W(path).c_str(), false, false));
    ASSERT_TRUE(c.execute_query(L"DROP TRIGGER on_delete_from_tblVersionHistory"));
    ASSERT_TRUE(c.execute_query(L"DELETE FROM tblVersionHistory"));
    for (auto& r : rows) {
        CZulString sql;
        sql.Format(L"INSERT INTO tblVersionHistory(Major,Medium,Minor) VALUES (%d,%d,%d)", r[0], r[1], r[2]);
        ASSERT_TRUE(c.execute_query(sql));
    }
    c.close();
}

std::string Bytes(const fs::path& p) { return zultest::ReadFileBytes(p); }
} // namespace

TEST(JobNames, NameBasePathAndGeoFolderOfAJobPath) {
    EXPECT_EQ(CDezDbxJobBase::JobNameOfPath(L"/Jobs/Road 12.vqr"), CZulString(L"Road 12"));
    EXPECT_EQ(CDezDbxJobBase::JobBasePathOfPath(L"/Jobs/Road 12.vqr"), CZulString(L"/Jobs/Road 12"));
    EXPECT_EQ(CDezDbxJobBase::JobNameOfPath(CZulString()), CZulString());

    const fs::path path = zultest::FreshDir() / "Jobs" / "Road 12.vqr";
    VeltraJob job;
    ASSERT_TRUE(job.open(W(path).c_str())) << "the missing folder is made";
    CZulString s;
    EXPECT_EQ(job.getJobName(s), CZulString(L"Road 12"));
    EXPECT_EQ(job.getJobPath(s), W(path));
    EXPECT_EQ(job.getJobBasePath(s), W(path.parent_path() / "Road 12"));
    EXPECT_EQ(job.getJobGeoFolder(s), W(path.parent_path() / "Road 12" / "geo"));
    int64_t created = 0, written = 0;
    job.getJobFileTimes(&created, nullptr, &written);
    EXPECT_GT(written, 116444736000000000LL);
}

TEST(JobCreate, BuildsTheTemplateOnceAndNeverOverwritesAJob) {
    const CZulString templ = VeltraJob::GetTemplatePath();
    zul_util::DeleteFile(templ, true);
    const fs::path path = zultest::FreshDir() / "a.vqr";
    {
        VeltraJob job;
        ASSERT_TRUE(job.open(W(path).c_str()));
        EXPECT_TRUE(zul_util::FileExists(templ));
        DbCommonTypes::DbVersionNumber v{};
        ASSERT_TRUE(CDezDbxJobBase::readJobVersion(*job.getConnection(), v));
        EXPECT_EQ(CDezDbxJobBase::compareVersions(v, {10, 1, 15}), 0);
        EXPECT_EQ(Scalar(*job.getConnection(), L"SELECT COUNT(*) FROM tblSWActivity"), 0);
    }
    const std::string before = Bytes(path);
    VeltraJob again;
    EXPECT_FALSE(again.open(W(path).c_str()));
    EXPECT_EQ(Bytes(path), before);
    EXPECT_FALSE(again.isOpen());

    // A template of another version is rebuilt before the copy.
    SetVersions(fs::path(templ.c_str()), {{10, 1, 14}});
    EXPECT_FALSE(VeltraJob::IsTemplateValid(templ));
    EXPECT_FALSE(zul_util::FileExists(templ));
    MakeJob(path.parent_path() / "b.vqr");
    EXPECT_TRUE(VeltraJob::IsTemplateValid(templ));
}

TEST(JobCreate, FreeSpaceLimitIsStrict) {
    const fs::path dir = zultest::FreshDir();
    {
        FreeSpace fs(5242880);
        VeltraJob job;
        EXPECT_FALSE(job.open(W(dir / "tight.vqr").c_str()));
        EXPECT_FALSE(fs::exists(dir / "tight.vqr"));
    }
    FreeSpace fs(5242881);
    VeltraJob job;
    EXPECT_TRUE(job.open(W(dir / "fits.vqr").c_str()));
}

TEST(JobSchema, ANewJobHasExactlyTheScriptsSchema) {
    const fs::path dir = zultest::FreshDir();
    SQLite::CDbConnection script;
    ASSERT_TRUE(script.open(W(dir / "script.db").c_str(), false, false));
    ASSERT_TRUE(script.executeSqlFile(W(zultest::BinDir() / "zuldata" / "drevik-newjob.sql")));
    VeltraJob job;
    ASSERT_TRUE(job.open(W(dir / "job.vqr").c_str()));
    auto schema = [](SQLite::CDbConnection& c) {
        std::set<std::wstring> s;
        SQLite::CSqlSelectFoItr it(c);
        EXPECT_TRUE(it.open(CZulString(L"SELECT type||' '||name||' '||IFNULL(sql,'') FROM sqlite_master")));
        for (; !it.isEof(); it.moveToNext()) {
            CZulString v;
            it.getFieldValue(v, 0);
            s.insert(v.c_str());
        }
        return s;
    };
    const auto a = schema(script), b = schema(*job.getConnection());
    EXPECT_EQ(a, b);
    EXPECT_GE(a.size(), 8u);
}

TEST(JobVersion, CurrentVersionOpensWithoutAQuestionAndLogsActivity) {
    const fs::path path = zultest::FreshDir() / "ok.vqr";
    MakeJob(path);
    const fs::path device(zul_util::GetDeviceRoot().c_str());
    fs::create_directories(device);
    zultest::WriteFileBytes(device / "device.ini", "[System]\nSerialNumber = VT-0042917\n");
    Messages m;
    VeltraJob job;
    ASSERT_TRUE(job.checkVersionAndUpgrade(W(path).c_str(), false, true));
    fs::remove(device / "device.ini");
    EXPECT_TRUE(m.seen.empty());
    EXPECT_EQ(Scalar(*job.getConnection(), L"SELECT COUNT(*) FROM tblSWActivity"), 1);
    EXPECT_FALSE(job.isOpening());

    // Which program opened the job: product and build date, the device's serial, the version.
    SQLite::CSqlSelectFoItr it(*job.getConnection());
    ASSERT_TRUE(it.open(CZulString(L"SELECT application, AppSN, AppVer FROM tblSWActivity")));
    ASSERT_FALSE(it.isEof());
    CZulString application, serial, version;
    ASSERT_TRUE(it.getFieldValue(application, 0) && it.getFieldValue(serial, 1) && it.getFieldValue(version, 2));
    EXPECT_TRUE(std::regex_match(application.str(), std::wregex(LR"(Veltra Terra [A-Z][a-z]{2} \d{2}, \d{4})")))
        << application.str();
    EXPECT_EQ(serial, CZulString(L"VT-0042917"));
    EXPECT_TRUE(std::regex_match(version.str(), std::wregex(LR"(10\.1 \(build \d{6}\))"))) << version.str();
}

TEST(JobVersion, RefusedFilesGiveTheirMessageAndStayByteIdentical) {
    const fs::path dir = zultest::FreshDir();
    static const wchar_t* const kDamaged = L"DB-integrity is malformed or DB-file doesn`t exist";
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const wchar_t* error; // null: no message here
        bool checkFile = true;
        // Log lines that name the file as damaged: the SQL layer's error line and its
        // assertion, the job's assertion that carries the error on, or the job's own report
        // of an empty file.
        size_t damagedLines = 0;
    } cases[] = {
        {"newer.vqr",
         [](const fs::path& p) {
             MakeJob(p);
             SetVersions(p, {{10, 1, 15}, {10, 1, 16}});
         },
         L"The job file \"newer.vqr\" doesn`t have appropriate version."},
        {"major.vqr",
         [](const fs::path& p) {
             MakeJob(p);
             SetVersions(p, {{11, 0, 0}});
         },
         L"The job file \"major.vqr\" doesn`t have appropriate version."},
        {"empty.vqr",
         [](const fs::path& p) {
             MakeJob(p);
             SetVersions(p, {});
         },
         L"Could not open job \"empty.vqr\". Unable to retrieve its version."},
        {"old.vqr",
         [](const fs::path& p) {
             MakeJob(p);
             SetVersions(p, {{9, 3, 2}});
         },
         L"The job \"old.vqr\" couldn't upgrade"},
        {"text.vqr", [](const fs::path& p) { zultest::WriteFileBytes(p, std::string(5000, 'x')); }, nullptr, true, 3},
        {"cut.vqr",
         [](const fs::path& p) {
             MakeJob(p);
             std::string b = zultest::ReadFileBytes(p);
             zultest::WriteFileBytes(p, b.substr(0, b.size() / 2 + 100));
         },
         nullptr, true, 3},
        // Damaged files: each is refused by the stage that meets the damage first, and the
        // refusal must not write a byte nor leave side files of its own.
        {"zero.vqr", [](const fs::path& p) { zultest::WriteFileBytes(p, ""); }, nullptr, true, 1},
        {"zero-unchecked.vqr", [](const fs::path& p) { zultest::WriteFileBytes(p, ""); }, nullptr, false, 1},
        {"zeroed-page.vqr",
         [](const fs::path& p) {
             MakeJob(p);
             ZeroTablePage(p, L"tblJobPrimOpts");
         },
         nullptr, true, 3},
        // Without the file check the damage is met by the initialisation, which reads the options.
        {"zeroed-page-unchecked.vqr",
         [](const fs::path& p) {
             MakeJob(p);
             ZeroTablePage(p, L"tblJobPrimOpts");
         },
         nullptr, false},
        // A job in rollback-journal mode keeps its header too (the switch to write-ahead
        // logging waits until the job is accepted).
        {"newer-rollback.vqr",
         [](const fs::path& p) {
             MakeJob(p);
             SetVersions(p, {{10, 1, 15}, {10, 1, 16}});
             ToRollbackJournal(p);
         },
         L"The job file \"newer-rollback.vqr\" doesn`t have appropriate version."},
        {"zeroed-page-rollback-unchecked.vqr",
         [](const fs::path& p) {
             MakeJob(p);
             ToRollbackJournal(p);
             ZeroTablePage(p, L"tblJobPrimOpts");
         },
         nullptr, false},
        {"page-size.vqr",
         [](const fs::path& p) {
             MakeJob(p);
             SetHeaderPageSize(p, 1024);
         },
         nullptr, true, 3},
        {"page-size-unchecked.vqr",
         [](const fs::path& p) {
             MakeJob(p);
             SetHeaderPageSize(p, 1024);
         },
         nullptr, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir / c.name;
        ASSERT_NO_FATAL_FAILURE(c.make(path));
        const std::string before = Bytes(path);
        const std::string sides = SideFiles(path);
        Messages m;
        m.answer = zul_util::ZUL_IDYES;
        zul_trace::CLogCapture log;
        VeltraJob job;
        EXPECT_FALSE(job.checkVersionAndUpgrade(W(path).c_str(), false, c.checkFile));
        EXPECT_FALSE(job.isOpen());
        EXPECT_TRUE(Bytes(path) == before) << "the file stays byte-identical";
        EXPECT_EQ(SideFiles(path), sides);
        if (c.error) {
            EXPECT_EQ(m.errors(), std::vector<std::wstring>{c.error});
        } else {
            EXPECT_TRUE(m.errors().empty());
        }
        EXPECT_EQ(log.Count(kDamaged), c.damagedLines);
        for (auto& e : fs::directory_iterator(dir))
            EXPECT_EQ(e.path().string().find(".v9-"), std::string::npos) << "no copy left behind";
    }
}

TEST(JobVersion, AnAcceptedRollbackJournalJobSwitchesToWriteAheadLogging) {
    const fs::path path = zultest::FreshDir() / "device.vqr";
    ASSERT_NO_FATAL_FAILURE(MakeJob(path));
    ASSERT_NO_FATAL_FAILURE(ToRollbackJournal(path));
    VeltraJob job;
    ASSERT_TRUE(job.checkVersionAndUpgrade(W(path).c_str(), false, true));
    EXPECT_EQ(Scalar(*job.getConnection(), L"SELECT count(*) FROM pragma_journal_mode WHERE journal_mode = 'wal'"), 1);
    job.close();
    EXPECT_EQ(Bytes(path).substr(18, 2), std::string("\x02\x02", 2));
}

TEST(JobVersion, AnOpenJobStaysOpenWhenTheSecondFileIsRefused) {
    const fs::path dir = zultest::FreshDir();
    MakeJob(dir / "newer.vqr");
    SetVersions(dir / "newer.vqr", {{10, 1, 15}, {10, 2, 0}});
    Messages m;
    VeltraJob job;
    ASSERT_TRUE(job.open(W(dir / "first.vqr").c_str()));
    EXPECT_FALSE(job.checkVersionAndUpgrade(W(dir / "newer.vqr").c_str(), false, true));
    CZulString name;
    EXPECT_TRUE(job.isOpen());
    EXPECT_EQ(job.getJobName(name), CZulString(L"first"));
}

namespace {
bool g_optionsWrong = false;
bool g_upgradeReaches = true;
int WrongOptions(const DbCommonTypes::DbVersionNumber*) { return g_optionsWrong; }
int Upgrade(SQLite::CDbConnection& c, DbCommonTypes::DbVersionNumber* v) {
    // Writes into the job in its own transaction the way the upgrader does, then reaches
    // (or not) the version; a failure rolls its writes back.
    if (c.isInTransaction() || !c.transaction_begin()) return 0;
    c.execute_query(L"INSERT INTO tblJobPrimOpts(FieldId,FieldType,binaryValue) VALUES (900,0,x'01000000')");
    if (!g_upgradeReaches) {
        c.transaction_rollback();
        *v = {10, 0, 1};
        return 0;
    }
    c.execute_query(L"INSERT INTO tblVersionHistory(Major,Medium,Minor) VALUES (10,1,15)");
    if (!c.transaction_commit()) return 0;
    *v = {10, 1, 15};
    return 1;
}

// A job of version 9.3.2 with one stored option, which an upgrade must not lose.
void MakeOldJobWithOption(const fs::path& path) {
    MakeJob(path);
    SetVersions(path, {{9, 3, 2}});
    SQLite::CDbConnection c;
    ASSERT_TRUE(c.open(W(path).c_str(), false, false));
    ASSERT_TRUE(c.execute_query(L"INSERT INTO tblJobPrimOpts VALUES (5,0,x'05000000')"));
    c.close();
}
} // namespace

TEST(JobUpgrade, CopiesFirstClearsOptionsOnlyInTheJobAndRemovesAnUnwantedCopy) {
    const fs::path dir = zultest::FreshDir();
    const fs::path path = dir / "Road.vqr";
    ASSERT_NO_FATAL_FAILURE(MakeOldJobWithOption(path));
    Upgrader u({&WrongOptions, &Upgrade});
    g_optionsWrong = true;
    g_upgradeReaches = true;
    Messages m;
    m.answer = zul_util::ZUL_IDYES;
    VeltraJob job;
    ASSERT_TRUE(job.checkVersionAndUpgrade(W(path).c_str(), false, true));
    EXPECT_EQ(Scalar(*job.getConnection(), L"SELECT COUNT(*) FROM tblJobPrimOpts WHERE FieldId=5"), 0);
    EXPECT_EQ(Scalar(*job.getConnection(), L"SELECT COUNT(*) FROM tblJobPrimOpts WHERE FieldId=900"), 1);
    ASSERT_TRUE(fs::exists(dir / "Road.vqr.v9-3-2")) << "kept on request";
    SQLite::CDbConnection copy;
    ASSERT_TRUE(copy.open(W(dir / "Road.vqr.v9-3-2").c_str(), false, true));
    EXPECT_EQ(Scalar(copy, L"SELECT COUNT(*) FROM tblJobPrimOpts WHERE FieldId=5"), 1)
        << "the copy has the old options";
    EXPECT_EQ(Scalar(copy, L"SELECT Minor FROM vuVersionHistory"), 2);
    copy.close();
    job.close();

    // Declining the copy still copies first, then removes it after success.
    MakeJob(dir / "Two.vqr");
    SetVersions(dir / "Two.vqr", {{9, 3, 2}});
    g_optionsWrong = false;
    m.answer = zul_util::ZUL_IDNO;
    ASSERT_TRUE(job.checkVersionAndUpgrade(W(dir / "Two.vqr").c_str(), false, true));
    EXPECT_FALSE(fs::exists(dir / "Two.vqr.v9-3-2"));
}

TEST(JobUpgrade, AFailedUpgradeLeavesTheJobInPlaceWithItsOldContent) {
    const fs::path dir = zultest::FreshDir();
    const fs::path path = dir / "Road.vqr";
    MakeJob(path);
    SetVersions(path, {{9, 3, 2}});
    Upgrader u({&WrongOptions, &Upgrade});
    g_optionsWrong = false;
    g_upgradeReaches = false;
    Messages m;
    VeltraJob job;
    EXPECT_FALSE(job.checkVersionAndUpgrade(W(path).c_str(), false, true));
    EXPECT_EQ(m.errors(), std::vector<std::wstring>{L"The job \"Road.vqr\" couldn't upgrade"});
    ASSERT_TRUE(fs::exists(path));
    SQLite::CDbConnection c;
    ASSERT_TRUE(c.open(W(path).c_str(), false, true));
    EXPECT_EQ(Scalar(c, L"SELECT COUNT(*) FROM tblJobPrimOpts"), 0);
    EXPECT_EQ(Scalar(c, L"SELECT Minor FROM vuVersionHistory"), 2);
    c.close();
}

TEST(JobDelete, RemovesOnlyTheJobsOwnCompanionEntries) {
    const fs::path dir = zultest::FreshDir();
    const fs::path path = dir / "Road.vqr";
    MakeJob(path);
    fs::create_directories(dir / "Road" / "Backups");
    fs::create_directories(dir / "Road" / "DTM");
    zultest::WriteFileBytes(dir / "Road" / "DTM" / "Road.db", "x");
    zultest::WriteFileBytes(dir / "Road" / "mine.txt", "keep");
    EXPECT_TRUE(CDezDbxJobBase::deleteJob(W(path).c_str()));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(dir / "Road" / "DTM"));
    EXPECT_TRUE(fs::exists(dir / "Road" / "mine.txt"));

    MakeJob(dir / "Bare.vqr");
    EXPECT_TRUE(CDezDbxJobBase::deleteJob(W(dir / "Bare.vqr").c_str()));
    EXPECT_FALSE(fs::exists(dir / "Bare.vqr"));
}

TEST(JobBackups, AnOpenJobBacksUpIntoItsOwnFolderUntilItCloses) {
    const fs::path dir = zultest::FreshDir();
    const fs::path path = dir / "Road.vqr";
    MakeJob(path);
    auto target = [] {
        CFG::IJobBackupCFG* cfg = nullptr;
        const bool made = CFG::t_Create<CFG::IJobBackupCFG, bool>(&cfg, true);
        EXPECT_TRUE(made);
        CFG::backup_target_t t;
        if (cfg) {
            cfg->refresh();
            t = cfg->getTargetFolder();
            CFG::t_Destroy<CFG::IJobBackupCFG>(cfg);
        }
        return t;
    };
    VeltraJob job;
    ASSERT_TRUE(job.checkVersionAndUpgrade(W(path).c_str(), true, true));
    EXPECT_TRUE(fs::is_directory(dir / "Road" / "Backups"));
    EXPECT_EQ(target().path, W(dir / "Road" / "Backups"));
    EXPECT_FALSE(target().use);
    job.close();
    EXPECT_EQ(target().path, CZulString());
}

TEST(JobObject, OneOpenJobForAllThreadsAndOwnSerials) {
    VeltraJob* seen[2] = {nullptr, nullptr};
    std::thread a([&] { seen[0] = VeltraJob::instance(); });
    std::thread b([&] { seen[1] = VeltraJob::instance(); });
    a.join();
    b.join();
    ASSERT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[0], seen[1]);
    VeltraJob other;
    EXPECT_NE(other.getSerial(), seen[0]->getSerial());
    VeltraJob::destroyInstance();
    VeltraJob* fresh = VeltraJob::instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_GT(fresh->getSerial(), other.getSerial());
    VeltraJob::destroyInstance();
}

TEST(JobObject, WrapperStepsNeedAnOpenConnection) {
    const fs::path dir = zultest::FreshDir();
    JobDbFve w;
    {
        zul_trace::CLogCapture log;
        EXPECT_FALSE(w.begin());
        EXPECT_FALSE(w.commit());
        EXPECT_EQ(log.Count(L"transaction begin on a closed job connection"), 1u);
        EXPECT_EQ(log.Count(L"transaction commit on a closed job connection"), 1u);
    }
    ASSERT_TRUE(w.create(W(dir / "a.db").c_str()));
    ASSERT_TRUE(w.open(W(dir / "a.db").c_str(), false, true));
    ASSERT_TRUE(w.create(W(dir / "b.db").c_str()));
    ASSERT_TRUE(w.open(W(dir / "b.db").c_str(), false, true)) << "the first database is closed first";
    CZulString folder, name;
    db_handle h = w.getConnection()->Pin_DB_Handle();
    ASSERT_TRUE(db_getPath_and_Name(static_cast<void*>(h), &folder, &name));
    EXPECT_EQ(name, CZulString(L"b.db"));
    h.release();
    EXPECT_TRUE(w.begin());
    EXPECT_TRUE(w.rollback());
    w.close();
    EXPECT_FALSE(w.isOpen());
}

TEST(JobVersion, NoFreeSpaceNamesTheJobAndItsFolder) {
    const fs::path dir = zultest::FreshDir();
    MakeJob(dir / "Road.vqr");
    FreeSpace tight(100);
    Messages m;
    VeltraJob job;
    EXPECT_FALSE(job.checkVersionAndUpgrade(W(dir / "Road.vqr").c_str(), false, true));
    const std::wstring expected =
        L"There is no free space on the target where this job resides. Can not open job "
        L"Road.vqr in folder " +
        std::wstring(W(dir).c_str());
    EXPECT_EQ(m.errors(), std::vector<std::wstring>{expected});
}

namespace {
int g_upgradeCalls = 0;
int CountingUpgrade(SQLite::CDbConnection& c, DbCommonTypes::DbVersionNumber* v) {
    ++g_upgradeCalls;
    return Upgrade(c, v);
}
} // namespace

TEST(JobUpgrade, NoCopyMeansNoUpgradeAndTheJobStaysAsItWas) {
    const fs::path dir = zultest::FreshDir();
    const fs::path path = dir / "Road.vqr";
    ASSERT_NO_FATAL_FAILURE(MakeOldJobWithOption(path));
    // The place of the copy is taken by a folder with content: the copy cannot be written.
    fs::create_directories(dir / "Road.vqr.v9-3-2");
    zultest::WriteFileBytes(dir / "Road.vqr.v9-3-2" / "keep.txt", "keep");
    const std::string before = Bytes(path);

    Upgrader u({&WrongOptions, &CountingUpgrade});
    g_optionsWrong = true; // options would be cleared, but only after a copy exists
    g_upgradeReaches = true;
    g_upgradeCalls = 0;
    Messages m;
    m.answer = zul_util::ZUL_IDYES;
    VeltraJob job;
    EXPECT_FALSE(job.checkVersionAndUpgrade(W(path).c_str(), false, true));
    EXPECT_FALSE(job.isOpen());
    EXPECT_EQ(g_upgradeCalls, 0);
    EXPECT_EQ(m.errors(), std::vector<std::wstring>{L"The job \"Road.vqr\" couldn't upgrade"});
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(Bytes(path), before);
    EXPECT_EQ(zultest::ReadFileBytes(dir / "Road.vqr.v9-3-2" / "keep.txt"), "keep");
    SQLite::CDbConnection c;
    ASSERT_TRUE(c.open(W(path).c_str(), false, true));
    EXPECT_EQ(Scalar(c, L"SELECT COUNT(*) FROM tblJobPrimOpts WHERE FieldId=5"), 1);
    EXPECT_EQ(Scalar(c, L"SELECT Minor FROM vuVersionHistory"), 2);
    c.close();
    g_optionsWrong = false;
}

TEST(JobNames, PathsLongerThan260CharactersWork) {
    fs::path dir = zultest::FreshDir();
    for (int i = 0; i < 6; ++i) dir /= std::string(60, char('a' + i));
    fs::create_directories(dir);
    const fs::path path = dir / (std::string(40, 'j') + ".vqr");
    ASSERT_GT(path.string().size(), 400u);
    MakeJob(path);
    Messages m;
    VeltraJob job;
    ASSERT_TRUE(job.checkVersionAndUpgrade(W(path).c_str(), false, true));
    CZulString s;
    EXPECT_EQ(job.getJobName(s), CZulString(std::wstring(40, L'j').c_str()));
    EXPECT_EQ(job.getJobBasePath(s), W(dir / std::string(40, 'j')));
    EXPECT_TRUE(m.errors().empty());
    job.close();
    EXPECT_TRUE(CDezDbxJobBase::deleteJob(W(path).c_str()));
    EXPECT_FALSE(fs::exists(path));
}
