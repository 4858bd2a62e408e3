// A job opened by the job database library goes through the plug-in, loaded by name.
#include <gtest/gtest.h>

#include "UpgradeTestDb.h"
#include "baseutil/zul_process.h"
#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "zultest/zultest.h"

using namespace upgrade_test;
using zul_text::CZulString;

namespace {

// Records every message box and answers every question Yes.
struct Messages {
    std::vector<std::pair<zul_util::EMessageKind, std::wstring>> seen;
    Messages() {
        zul_util::SetMessageAnswerProvider([this](zul_util::EMessageKind k, const wchar_t* t, unsigned) {
            seen.emplace_back(k, t ? t : L"");
            return k == zul_util::EMessageKind::Ask ? zul_util::ZUL_IDYES : zul_util::ZUL_IDOK;
        });
    }
    ~Messages() { zul_util::SetMessageAnswerProvider(nullptr); }
    size_t count(zul_util::EMessageKind kind, const std::wstring& part) const {
        size_t n = 0;
        for (const auto& m : seen) n += m.first == kind && m.second.find(part) != std::wstring::npos;
        return n;
    }
};

// A new job whose version history is rewritten to `version`, with one stored option.
fs::path JobAt(const DbVersion& version) {
    const fs::path path = zultest::FreshDir() / "Road.vqr";
    {
        VeltraJob job;
        EXPECT_TRUE(job.open(path.wstring().c_str()));
        job.close();
    }
    SQLite::CDbConnection c;
    EXPECT_TRUE(c.open(path.wstring().c_str(), false, false));
    EXPECT_TRUE(Exec(c,
                     "DROP TRIGGER on_delete_from_tblVersionHistory; DROP TRIGGER on_insert_into_tblVersionHistory;"
                     "DELETE FROM tblVersionHistory; DELETE FROM tblJobPrimOpts;"
                     "INSERT INTO tblJobPrimOpts (FieldId, FieldType, binaryValue) VALUES (5, 0, x'05000000');"));
    SetVersion(c, version);
    c.close();
    return path;
}

TEST(JobOpen, AJobWhoseUpgradeCannotFinishKeepsItsVersionAndItsOptions) {
    const struct {
        DbVersion version;
        size_t optionsQuestions;
        const wchar_t* failure; // the first step the new job's tables cannot take
    } cases[] = {{{9, 8, 1}, 1, L"duplicate column name: fkeyStationEquationSet"},
                 {{9, 4, 4}, 0, L"duplicate column name: SerNum"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(V(c.version));
        const fs::path path = JobAt(c.version);
        Messages m;
        zul_trace::CLogCapture log;
        VeltraJob job;
        EXPECT_FALSE(job.checkVersionAndUpgrade(path.wstring().c_str(), false, true));
        EXPECT_EQ(m.count(zul_util::EMessageKind::Ask, L"unsupported version of the Options Table"), c.optionsQuestions)
            << "the plug-in tells which versions have options that cannot be carried over";
        EXPECT_EQ(m.count(zul_util::EMessageKind::Error, L"The job \"Road.vqr\" couldn't upgrade"), 1u);
        EXPECT_EQ(log.Count(c.failure), 1u);
        SQLite::CDbConnection db;
        ASSERT_TRUE(db.open(path.wstring().c_str(), false, true));
        EXPECT_EQ(Versions(db), std::vector<std::string>{V(c.version)});
        EXPECT_EQ(Int(db, "SELECT COUNT(*) FROM tblJobPrimOpts WHERE FieldId = 5"), 1) << "the options are back";
        db.close();
    }
}

TEST(JobOpen, ACurrentJobOpensWithoutAnyUpgradeQuestion) {
    const fs::path path = JobAt({10, 1, 15});
    Messages m;
    VeltraJob job;
    EXPECT_TRUE(job.checkVersionAndUpgrade(path.wstring().c_str(), false, true));
    EXPECT_EQ(m.seen.size(), 0u);
    job.close();
}

} // namespace
