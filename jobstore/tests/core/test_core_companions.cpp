// Companion folders and files of a job and the backup hooks that carry the record database.
#include <gtest/gtest.h>

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "sqlcore/select_cursor.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

namespace fs = std::filesystem;
using zul_text::CZulString;

namespace {
using zultest::W;

// A record database with one row that tells which copy it is.
void MakeRecordDb(const fs::path& path, int mark) {
    fs::create_directories(path.parent_path());
    SQLite::CDbConnection c;
    ASSERT_TRUE(c.open(W(path).c_str(), false, false));
    ASSERT_TRUE(c.execute_query(L"CREATE TABLE IF NOT EXISTS m(v INTEGER)"));
    ASSERT_TRUE(c.execute_query(L"DELETE FROM m"));
    CZulString sql;
    sql.Format(L"INSERT INTO m VALUES (%d)", mark);
    ASSERT_TRUE(c.execute_query(sql));
    c.close();
}

// The log mode a database file opens in, from its header: 1 rollback journal, 2 write-ahead log.
int LogMode(const fs::path& path) {
    const std::string bytes = zultest::ReadFileBytes(path);
    return bytes.size() >= 100 && bytes[18] == bytes[19] ? bytes[18] : -1;
}

int MarkOf(const fs::path& path) {
    SQLite::CDbConnection c;
    if (!c.open(W(path).c_str(), false, false)) return -1;
    int v = -1;
    {
        SQLite::CSqlSelectFoItr it(c);
        if (!it.open(CZulString(L"SELECT v FROM m")) || it.isEof() || !it.getFieldValue(v, 0)) v = -1;
    }
    c.close();
    return v;
}
} // namespace

TEST(JobCompanions, NamesBesideAJobPath) {
    const CZulString job = L"/Jobs/Road 12.vqr";
    CZulString geo = VeltraJob::JobBasePathOfPath(job) + L"/geo";
    EXPECT_EQ(geo, CZulString(L"/Jobs/Road 12/geo"));
    EXPECT_EQ(VeltraJob::RecordDbPathOf(job), CZulString(L"/Jobs/Road 12/DTM/Road 12.db"));
    EXPECT_EQ(VeltraJob::CompanionPathOf(job, L"Cache"), CZulString(L"/Jobs/Road 12/Cache/Road 12.ptcache"));
    EXPECT_EQ(VeltraJob::CompanionPathOf(job, L"Backups"), CZulString(L"/Jobs/Road 12/Backups/Road 12.ptcache"));
    EXPECT_EQ(VeltraJob::CompanionPathOf(L"/Jobs/", L"Cache"), CZulString()) << "no file name";
}

TEST(JobCompanions, AnOpenJobCreatesItsFoldersOnRequest) {
    const fs::path dir = zultest::FreshDir();
    VeltraJob job;
    ASSERT_TRUE(job.open(W(dir / "Road 12.vqr").c_str()));
    const fs::path J = dir / "Road 12";
    struct Case {
        CZulString& (VeltraJob::*get)(CZulString&) const;
        fs::path expected;
        bool folder;
    } cases[] = {
        {&VeltraJob::getJobDataFolder, J, true},
        {&VeltraJob::getPhotoFolder, J / "PHOTO_IMAGES", true},
        {&VeltraJob::getNotesFolder, J / "Notes", true},
        {&VeltraJob::getResultsFolder, J / "Results", true},
        {&VeltraJob::getVectorBackgroundsFolder, J / "VectorBackgrounds", true},
        {&VeltraJob::getBackupsFolder, J / "Backups", true},
        {&VeltraJob::getDtmFolder, J / "DTM", true},
        {&VeltraJob::getHistoryFilePath, J / "jobhistory.xml", false},
        {&VeltraJob::getJobFileName, J / "DTM" / "Road 12.db", false},
        {&VeltraJob::getPointCacheFilePath, J / "Cache" / "Road 12.ptcache", false},
        {&VeltraJob::getOldPointCacheFilePath, J / "Backups" / "Road 12.ptcache", false},
    };
    for (const Case& c : cases) {
        CZulString out;
        EXPECT_EQ((job.*c.get)(out), W(c.expected));
        if (c.folder) {
            EXPECT_TRUE(fs::is_directory(c.expected)) << c.expected;
        }
    }
    EXPECT_FALSE(fs::exists(J / "Cache")) << "the point cache folder is not made by naming it";
    CZulString geo;
    EXPECT_EQ(job.getJobGeoFolder(geo), W(J / "geo"));
    job.close();
}

TEST(JobCompanions, BackupsAndDtmFoldersThatCannotBeMadeAreEmpty) {
    const fs::path dir = zultest::FreshDir();
    VeltraJob job;
    ASSERT_TRUE(job.open(W(dir / "N.vqr").c_str()));
    // A plain file where the companion folder belongs: nothing can be made below it.
    zultest::WriteFileBytes(dir / "N", "in the way");
    zul_trace::CLogCapture log;
    CZulString out = L"x";
    EXPECT_EQ(job.getBackupsFolder(out), CZulString());
    out = L"x";
    EXPECT_EQ(job.getDtmFolder(out), CZulString());
    EXPECT_EQ(job.getJobFileName(out), CZulString());
    EXPECT_EQ(log.Count(L"ASSERTION FAILED: JobCompanions"), 3u) << "one per name that cannot be made";
    job.close();
}

TEST(JobBackupHooks, RecordDatabaseCopyNames) {
    struct Case {
        const wchar_t* backup;
        const wchar_t* record;
        const wchar_t* expected;
    } cases[] = {
        {L"F/N/Backups/N!2014-05-01!.e.bak", L"F/N/DTM/N.db", L"N!2014-05-01!.db.bak"},
        {L"F/N/Backups/N.e.bak", L"F/N/DTM/N.db", L"N.db.bak"},
        {L"F/N/Backups/N!2014-05-01.e.bak", L"F/N/DTM/N.db", L""},
        {L"F/N/Backups/", L"F/N/DTM/N.db", L""},
        {L"F/N/Backups/N!a!.e.bak", L"F/N/DTM/", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(RecordDbBackupName(c.backup, c.record), CZulString(c.expected)) << c.backup;
}

TEST(JobBackupHooks, CreatedCopiesTheRecordDatabaseAndRemovedDeletesThatCopy) {
    const fs::path dir = zultest::FreshDir();
    VeltraJob job;
    ASSERT_TRUE(job.open(W(dir / "N.vqr").c_str()));
    const fs::path backups = dir / "N" / "Backups";
    fs::create_directories(backups);
    MakeRecordDb(dir / "N" / "DTM" / "N.db", 7);
    zultest::WriteFileBytes(backups / "N!2014-05-01!.db.bak", "an older copy");
    zultest::WriteFileBytes(backups / "N!2014-04-30!.db.bak", "another day");

    ASSERT_EQ(LogMode(dir / "N" / "DTM" / "N.db"), 2) << "the live record database writes ahead";
    job.onBackupCreated(W(backups / "N!2014-05-01!.vqr.bak").c_str());
    EXPECT_EQ(LogMode(backups / "N!2014-05-01!.db.bak"), 1) << "the copy is one file with a rollback journal";
    EXPECT_FALSE(fs::exists(backups / "N!2014-05-01!.db.bak-wal"));
    EXPECT_FALSE(fs::exists(backups / "N!2014-05-01!.db.bak.part")) << "no half copy is left";
    EXPECT_EQ(MarkOf(backups / "N!2014-05-01!.db.bak"), 7) << "the older copy is replaced";

    {
        zul_trace::CLogCapture log;
        job.onBackupCreated(W(backups / "N!2014-05-02.vqr.bak").c_str());
        EXPECT_EQ(log.Count(L"ASSERTION FAILED: JobCompanions"), 1u);
    }
    EXPECT_FALSE(fs::exists(backups / "N!2014-05-02.db.bak"));
    EXPECT_FALSE(fs::exists(backups / "N.db.bak"));
    job.onBackupCreated(nullptr);
    job.onBackupCreated(L"");

    job.onBackupRemoved(W(backups / "N!2014-05-01!.vqr.bak").c_str());
    EXPECT_FALSE(fs::exists(backups / "N!2014-05-01!.db.bak"));
    EXPECT_TRUE(fs::exists(backups / "N!2014-04-30!.db.bak")) << "other days stay";
    EXPECT_TRUE(fs::exists(dir / "N" / "DTM" / "N.db"));
    job.onBackupRemoved(nullptr);
    job.close();
}

TEST(JobBackupHooks, NoRecordDatabaseNoCopy) {
    const fs::path dir = zultest::FreshDir();
    VeltraJob job;
    ASSERT_TRUE(job.open(W(dir / "N.vqr").c_str()));
    fs::create_directories(dir / "N" / "Backups");
    job.onBackupCreated(W(dir / "N" / "Backups" / "N!2014-05-01!.vqr.bak").c_str());
    EXPECT_FALSE(fs::exists(dir / "N" / "Backups" / "N!2014-05-01!.db.bak"));
    EXPECT_FALSE(fs::exists(dir / "N" / "DTM" / "N.db")) << "the hook creates no record database";
    job.close();
}

TEST(JobTemplate, PathAndValidity) {
    CZulString path;
    EXPECT_EQ(GetTemplateJobPath(path), VeltraJob::GetTemplatePath());
    struct Case {
        const char* what;
        std::vector<const wchar_t*> sql;
    } cases[] = {
        {"an older version",
         {L"DROP TRIGGER IF EXISTS on_delete_from_tblVersionHistory", L"DELETE FROM tblVersionHistory",
          L"INSERT INTO tblVersionHistory(Major,Medium,Minor) VALUES (10,1,14)"}},
        // As made before the script gained the table: the same version, one table less.
        {"a table of the script missing", {L"DROP TABLE tblTsAngleSetClasses"}},
    };
    for (const Case& c : cases) {
        {
            VeltraJob job; // builds the template when there is none
            ASSERT_TRUE(job.open(W(zultest::FreshDir() / "t.vqr").c_str()));
            job.close();
        }
        EXPECT_TRUE(IsTemplateJobValid()) << c.what;
        {
            SQLite::CDbConnection db;
            ASSERT_TRUE(db.open(path.c_str(), false, false));
            for (const wchar_t* sql : c.sql) ASSERT_TRUE(db.execute_query(sql)) << c.what;
            db.close();
        }
        EXPECT_FALSE(IsTemplateJobValid()) << c.what;
        EXPECT_FALSE(fs::exists(fs::path(path.c_str()))) << c.what << ": an invalid template is deleted";
    }
    VeltraJob job;
    ASSERT_TRUE(job.open(W(zultest::FreshDir() / "n.vqr").c_str()));
    SQLite::CSqlSelectFoItr it(*job.getConnection());
    EXPECT_TRUE(it.open(CZulString(L"SELECT COUNT(*) FROM tblTsAngleSetClasses"))) << "a new job has every table";
    it.close();
    job.close();
    EXPECT_TRUE(IsTemplateJobValid());
}
