// The step driver and the exports: which steps run, what a failure leaves behind.
#include <gtest/gtest.h>

#include <algorithm>

#include "UpgradeTestDb.h"
#include "baseutil/zul_library.h"
#include "baseutil/zul_trace.h"
#include "zultest/zultest.h"

using namespace upgrade_test;
using namespace zul_upgrade;

namespace {

// A job database with only its version history, at the given versions.
void HistoryAt(SQLite::CDbConnection& c, std::initializer_list<DbVersion> versions, bool withGuard = true) {
    MustExec(c, VersionHistory());
    MustExec(c, {Index("ndx_tblVersionHistory_Major_Medium_Minor", "tblVersionHistory",
                       {{"Major", ""}, {"Medium", ""}, {"Minor", ""}}, true),
                 VersionHistoryView(false)});
    for (const DbVersion& v : versions) SetVersion(c, v);
    if (withGuard) MustExec(c, {VersionInsertGuard(false)});
}

UpgradeStep Marker(const DbVersion& v) {
    return MakeStep(v, {RawSql{"CREATE TABLE IF NOT EXISTS [ran] ([v] TEXT)"},
                        RawSql{"INSERT INTO [ran] VALUES ('" + V(v) + "')"}});
}

std::vector<UpgradeStep> Table(std::initializer_list<DbVersion> versions) {
    std::vector<UpgradeStep> steps;
    for (const DbVersion& v : versions) steps.push_back(Marker(v));
    return Finished(std::move(steps));
}

std::vector<std::string> Ran(SQLite::CDbConnection& c) {
    if (!Exists(c, "table", "ran")) return {};
    return Rows(c, "SELECT v FROM ran ORDER BY rowid");
}

TEST(UpgradeDriver, AJobAtTheCurrentVersionRunsNoStepAndReachesIt) {
    TestDb db;
    HistoryAt(db.c, {{9, 3, 2}, {10, 1, 15}});
    const std::string before = Dump(db.c);
    DbVersion reached{};
    EXPECT_EQ(UpgradeJobDB_Explicit(db.c, &reached), 1);
    EXPECT_EQ(V(reached), "10.1.15");
    EXPECT_EQ(Dump(db.c), before);
    EXPECT_FALSE(db.c.isInTransaction());
}

TEST(UpgradeDriver, AnEmptyVersionHistoryFailsAndChangesNothing) {
    TestDb db;
    HistoryAt(db.c, {});
    const std::string before = Dump(db.c);
    DbVersion reached{7, 7, 7};
    zul_trace::CLogCapture log;
    EXPECT_EQ(UpgradeJobDB_Explicit(db.c, &reached), 0);
    EXPECT_EQ(V(reached), "7.7.7") << "reached stays as the caller set it";
    EXPECT_EQ(Dump(db.c), before);
    EXPECT_EQ(UpgradeStylesDB_Explicit(db.c, nullptr), 0);
    EXPECT_EQ(Dump(db.c), before);
}

TEST(UpgradeDriver, OnlyVersionNineEightOneHasTheWrongOptions) {
    const struct {
        DbVersion v;
        int wrong;
    } cases[] = {{{9, 8, 1}, 1}, {{9, 8, 0}, 0}, {{9, 8, 2}, 0}, {{10, 1, 15}, 0}, {{1, 8, 9}, 0}, {{9, 1, 8}, 0}};
    for (const auto& c : cases) EXPECT_EQ(DbHasWrongOptionsVersion_Explicit(&c.v), c.wrong) << V(c.v);
    EXPECT_EQ(DbHasWrongOptionsVersion_Explicit(nullptr), 0);
}

TEST(UpgradeDriver, StepsAboveTheVersionRunInOrderAndLeaveTheirRows) {
    const auto steps = Table({{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {3, 0, 0}});
    const struct {
        DbVersion start;
        std::vector<std::string> ran;
        std::string reached;
    } cases[] = {{{0, 9, 9}, {"1.0.0", "2.0.0", "2.1.0", "3.0.0"}, "3.0.0"},
                 {{2, 0, 5}, {"2.1.0", "3.0.0"}, "3.0.0"},
                 {{2, 1, 0}, {"3.0.0"}, "3.0.0"},
                 {{3, 0, 0}, {}, "3.0.0"},
                 {{4, 0, 0}, {}, "4.0.0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(V(c.start));
        TestDb db;
        HistoryAt(db.c, {c.start});
        DbVersion reached{};
        EXPECT_TRUE(RunUpgradeSteps(steps, db.c, &reached));
        EXPECT_EQ(V(reached), c.reached);
        EXPECT_EQ(Ran(db.c), c.ran);
        std::vector<std::string> rows{V(c.start)};
        for (const std::string& r : c.ran) rows.push_back(r);
        EXPECT_EQ(Versions(db.c), rows);
    }
}

TEST(UpgradeDriver, TheFallbackQueryReadsTheLastInsertedRowWithoutTheView) {
    TestDb db;
    MustExec(db.c, VersionHistory());
    SetVersion(db.c, {2, 5, 0});
    SetVersion(db.c, {2, 1, 0}); // inserted last though lower: the table query takes it
    zul_trace::CLogCapture log;
    DbVersion reached{};
    EXPECT_TRUE(RunUpgradeSteps(Table({{2, 2, 0}, {2, 3, 0}}), db.c, &reached));
    EXPECT_EQ(V(reached), "2.3.0");
    EXPECT_EQ(Ran(db.c), (std::vector<std::string>{"2.2.0", "2.3.0"}));
}

TEST(UpgradeDriver, AFailingStepRollsEverythingBackAndReportsTheStartVersion) {
    std::vector<UpgradeStep> steps{
        Marker({5, 0, 0}), Marker({5, 1, 0}),
        MakeStep({5, 2, 0}, {RawSql{"CREATE TABLE [x] ([a])"}, RawSql{"INSERT INTO [nope] VALUES (1)"}}),
        Marker({5, 3, 0})};
    steps = Finished(std::move(steps));
    TestDb db;
    HistoryAt(db.c, {{4, 0, 0}});
    const std::string before = Dump(db.c);
    DbVersion reached{};
    zul_trace::CLogCapture log;
    EXPECT_FALSE(RunUpgradeSteps(steps, db.c, &reached));
    EXPECT_EQ(V(reached), "4.0.0");
    EXPECT_EQ(Dump(db.c), before);
    EXPECT_FALSE(db.c.isInTransaction());
}

TEST(UpgradeDriver, RefusesAConnectionInATransactionOrWithoutADatabase) {
    TestDb db;
    HistoryAt(db.c, {{4, 0, 0}});
    ASSERT_TRUE(db.c.transaction_begin());
    DbVersion reached{1, 1, 1};
    zul_trace::CLogCapture log;
    EXPECT_FALSE(RunUpgradeSteps(Table({{5, 0, 0}}), db.c, &reached));
    EXPECT_EQ(V(reached), "1.1.1");
    EXPECT_TRUE(db.c.isInTransaction()) << "the caller's transaction is left alone";
    ASSERT_TRUE(db.c.transaction_rollback());

    SQLite::CDbConnection closed;
    EXPECT_EQ(UpgradeJobDB_Explicit(closed, &reached), 0);
    EXPECT_EQ(V(reached), "1.1.1");
}

TEST(UpgradeDriver, TheNineNineLineRunsTheNineSevenStepsAgainBelowItsVersion) {
    const auto steps = Table({{9, 7, 5}, {9, 7, 6}, {9, 7, 7}, {9, 7, 8}, {9, 8, 1}, {10, 1, 1}});
    TestDb db;
    HistoryAt(db.c, {{9, 7, 6}, {9, 9, 3}});
    DbVersion reached{};
    EXPECT_TRUE(RunUpgradeSteps(steps, db.c, &reached));
    EXPECT_EQ(V(reached), "10.1.1");
    EXPECT_EQ(Ran(db.c), (std::vector<std::string>{"9.7.7", "9.7.8", "9.8.1", "10.1.1"}));
    EXPECT_EQ(Versions(db.c), (std::vector<std::string>{"9.7.6", "9.9.3", "9.7.7", "9.7.8", "9.8.1", "10.1.1"}));
    EXPECT_TRUE(Exists(db.c, "trigger", "on_insert_into_tblVersionHistory"));
    EXPECT_EQ(ErrorOf(db.c, "INSERT INTO tblVersionHistory (Major, Medium, Minor) VALUES (10, 1, 0)"),
              "[tblVersionHistory]: Try to insert an incorrect DB-version");
}

TEST(UpgradeDriver, TheEndsOfTheNineNineLineAreNotPartOfIt) {
    const auto steps = Table({{9, 7, 7}, {9, 8, 1}, {10, 0, 5}, {10, 1, 1}});
    for (const DbVersion& start : {DbVersion{9, 9, 0}, DbVersion{10, 0, 0}}) {
        SCOPED_TRACE(V(start));
        TestDb db;
        HistoryAt(db.c, {start});
        DbVersion reached{};
        EXPECT_TRUE(RunUpgradeSteps(steps, db.c, &reached));
        EXPECT_EQ(Ran(db.c), (std::vector<std::string>{"10.0.5", "10.1.1"}));
    }
}

TEST(UpgradeDriver, ARerunStepWhoseRowExistsFailsTheWholeUpgrade) {
    const auto steps = Table({{9, 7, 7}, {9, 7, 8}, {10, 1, 1}});
    TestDb db;
    HistoryAt(db.c, {{9, 7, 8}, {9, 9, 3}});
    const std::string before = Dump(db.c);
    DbVersion reached{};
    zul_trace::CLogCapture log;
    EXPECT_FALSE(RunUpgradeSteps(steps, db.c, &reached));
    EXPECT_EQ(V(reached), "9.9.3");
    EXPECT_EQ(Dump(db.c), before) << "the insert guard is there again, nothing else changed";
}

// Foreign keys checked at commit make the commit itself fail.
TEST(UpgradeDriver, AFailedCommitIsAFailedUpgrade) {
    TestDb db;
    HistoryAt(db.c, {{1, 0, 0}});
    ASSERT_TRUE(Exec(db.c,
                     "CREATE TABLE p (k INTEGER PRIMARY KEY); CREATE TABLE ch (r INTEGER REFERENCES p(k) "
                     "DEFERRABLE INITIALLY DEFERRED); PRAGMA foreign_keys=ON;"));
    const std::string before = Dump(db.c);
    const auto steps = Finished({MakeStep({2, 0, 0}, {RawSql{"INSERT INTO ch VALUES (5)"}})});
    DbVersion reached{};
    zul_trace::CLogCapture log;
    EXPECT_FALSE(RunUpgradeSteps(steps, db.c, &reached));
    EXPECT_EQ(V(reached), "1.0.0");
    EXPECT_FALSE(db.c.isInTransaction());
    EXPECT_EQ(Dump(db.c), before);
}

// The version history turned into a view that still takes version rows: the insert guard
// cannot be made on it again.
TEST(UpgradeDriver, AnInsertGuardThatCannotComeBackFailsTheUpgrade) {
    TestDb db;
    HistoryAt(db.c, {{9, 7, 6}, {9, 9, 3}});
    const std::string before = Dump(db.c);
    const auto steps = Finished(
        {Marker({9, 7, 5}),
         MakeStep({9, 7, 7},
                  {RawSql{"DROP VIEW vuVersionHistory"}, RawSql{"ALTER TABLE tblVersionHistory RENAME TO tblVH"},
                   RawSql{"CREATE VIEW tblVersionHistory AS SELECT * FROM tblVH"},
                   RawSql{"CREATE VIEW vuVersionHistory AS SELECT * FROM tblVH ORDER BY Major DESC, Medium DESC, "
                          "Minor DESC LIMIT 1"},
                   RawSql{"CREATE TRIGGER vh INSTEAD OF INSERT ON tblVersionHistory BEGIN INSERT INTO tblVH (Major, "
                          "Medium, Minor) VALUES (new.Major, new.Medium, new.Minor); END"}})});
    DbVersion reached{};
    zul_trace::CLogCapture log;
    EXPECT_FALSE(RunUpgradeSteps(steps, db.c, &reached));
    EXPECT_EQ(V(reached), "9.9.3");
    EXPECT_EQ(Dump(db.c), before);
    EXPECT_EQ(log.Count(L"cannot create BEFORE trigger on view"), 1u) << "it failed where the guard comes back";
}

TEST(UpgradeDriver, LegacyRenameIsOnOnlyWhileTheUpgradeRuns) {
    TestDb db;
    HistoryAt(db.c, {{1, 0, 0}});
    const auto steps = Finished({MakeStep({2, 0, 0}, {RawSql{"CREATE TABLE seen AS SELECT legacy_alter_table AS v FROM "
                                                             "pragma_legacy_alter_table"}})});
    EXPECT_EQ(Int(db.c, "PRAGMA legacy_alter_table"), 0);
    EXPECT_TRUE(RunUpgradeSteps(steps, db.c, nullptr));
    EXPECT_EQ(Int(db.c, "SELECT v FROM seen"), 1);
    EXPECT_EQ(Int(db.c, "PRAGMA legacy_alter_table"), 0);
}

// A job whose version lies between two steps runs exactly the later ones.
TEST(UpgradeDriver, AJobBetweenTwoStepsStartsWithTheNextOne) {
    TestDb db;
    BuildJobAtStep(db.c, IndexOf("9.1.3"));
    MustExec(db.c, {Index("ndx_tblVersionHistory_Major_Medium_Minor", "tblVersionHistory",
                          {{"Major", ""}, {"Medium", ""}, {"Minor", ""}}, true)});
    SetVersion(db.c, {9, 1, 0});
    DbVersion reached{};
    ASSERT_EQ(UpgradeJobDB_Explicit(db.c, &reached), 1);
    EXPECT_EQ(V(reached), "10.1.15");
    const std::vector<std::string> versions = Versions(db.c);
    const auto at = std::find(versions.begin(), versions.end(), "9.1.0");
    ASSERT_NE(at, versions.end());
    ASSERT_NE(at + 1, versions.end());
    EXPECT_EQ(*(at + 1), "9.1.3");
    EXPECT_EQ(versions.end() - at - 1, static_cast<long>(JobUpgradeSteps().size() - IndexOf("9.1.3")));
}

// A job of the 9.9 line takes the last version-9 steps again below its version and then
// every 10.1 step, with the insert guard back at the end.
TEST(UpgradeDriver, AJobOfTheNineNineLineReachesTheCurrentVersion) {
    TestDb db;
    BuildJobAtStep(db.c, IndexOf("9.7.7"));
    ASSERT_TRUE(Exec(db.c,
                     "INSERT INTO tblDatasets (keyDataset) VALUES (0);"
                     "INSERT INTO tblTsPrismInfo (keyPrismInfo, Name, Offset) VALUES (1, 'P', -30);"));
    SetVersion(db.c, {9, 9, 3});
    DbVersion reached{};
    ASSERT_EQ(UpgradeJobDB_Explicit(db.c, &reached), 1);
    EXPECT_EQ(V(reached), "10.1.15");
    std::vector<std::string> versions = Versions(db.c);
    versions.erase(versions.begin(), std::find(versions.begin(), versions.end(), "9.9.3"));
    EXPECT_EQ(versions, (std::vector<std::string>{"9.9.3", "9.7.7", "9.7.8", "9.8.1", "10.1.1", "10.1.2", "10.1.3",
                                                  "10.1.5", "10.1.6", "10.1.7", "10.1.8", "10.1.9", "10.1.10",
                                                  "10.1.11", "10.1.12", "10.1.13", "10.1.14", "10.1.15"}));
    EXPECT_EQ(Int(db.c, "SELECT Offset10 FROM tblTsPrismInfo"), -300);
    EXPECT_TRUE(Exists(db.c, "trigger", "on_insert_into_tblVersionHistory"));
    EXPECT_EQ(ErrorOf(db.c, "INSERT INTO tblVersionHistory (Major, Medium, Minor) VALUES (10, 1, 14)"),
              "[tblVersionHistory]: Try to insert an incorrect DB-version");
}

TEST(UpgradeExports, TheTablesEndAtTheVersionsTheCallersRequire) {
    const auto& job = JobUpgradeSteps();
    ASSERT_EQ(job.size(), 91u);
    EXPECT_EQ(V(job.front().version), "1.705.705");
    EXPECT_EQ(V(job.back().version), "10.1.15");
    for (size_t i = 1; i < job.size(); ++i)
        EXPECT_LT(CompareDbVersions(job[i - 1].version, job[i].version), 0) << V(job[i].version);
    const auto& styles = StylesUpgradeSteps();
    ASSERT_EQ(styles.size(), 3u);
    EXPECT_EQ(V(styles.back().version), "2.0.1");
}

TEST(UpgradeExports, ThePathExportOpensTheFileItselfAndRefusesAnEmptyPath) {
    zul_trace::CLogCapture log;
    DbVersion reached{3, 3, 3};
    EXPECT_EQ(UpgradeJobDB_Explicit2(nullptr, &reached), 0);
    EXPECT_EQ(UpgradeJobDB_Explicit2(L"", &reached), 0);
    EXPECT_EQ(V(reached), "3.3.3");
    const fs::path missing = zultest::FreshDir() / "none" / "job.db";
    EXPECT_EQ(UpgradeJobDB_Explicit2(missing.wstring().c_str(), &reached), 0);
    EXPECT_FALSE(fs::exists(missing));
    const fs::path absent = zultest::FreshDir() / "job.db";
    EXPECT_EQ(UpgradeJobDB_Explicit2(absent.wstring().c_str(), &reached), 0);
    EXPECT_FALSE(fs::exists(absent)) << "no empty database is left behind";
    EXPECT_EQ(V(reached), "3.3.3");

    fs::path path;
    {
        TestDb db;
        path = db.path;
        HistoryAt(db.c, {{10, 1, 15}});
    }
    EXPECT_EQ(UpgradeJobDB_Explicit2(path.wstring().c_str(), &reached), 1);
    EXPECT_EQ(V(reached), "10.1.15");
}

TEST(UpgradeExports, ThePlugInIsFoundByNameWithEveryEntryPoint) {
    for (const wchar_t* name : {L"UpgradeJobDB_Explicit", L"UpgradeJobDB_Explicit2", L"UpgradeStylesDB_Explicit",
                                L"DbHasWrongOptionsVersion_Explicit"}) {
        zul_util::ZulModule module = nullptr;
        zul_util::ZulProc proc = nullptr;
        EXPECT_TRUE(zul_util::GetLibraryFunction(module, proc, name, L"jobdbupgrade.dll")) << name;
        EXPECT_NE(proc, nullptr);
        if (module) zul_util::FreeLibraryHandle(module);
    }
    zul_util::ZulModule module = nullptr;
    THasWrongOptionsVersionFn* wrong = nullptr;
    ASSERT_TRUE(zul_util::GetLibraryFunction(module, wrong, L"DbHasWrongOptionsVersion_Explicit", L"jobdbupgrade.dll"));
    const DbVersion v{9, 8, 1};
    EXPECT_EQ(wrong(&v), 1);
    zul_util::FreeLibraryHandle(module);
}

} // namespace
