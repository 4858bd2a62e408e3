#include "UpgradeDriver.h"

#include <array>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "jobstore/core/DbBase.h"
#include "jobstore/core/JobBase.h"
#include "sqlcore/select_cursor.h"

using zul_text::CZulString;

namespace zul_upgrade {

namespace {
constexpr const char* kSource = "job_vu_funcs";

constexpr DbVersion k976{9, 7, 6};
constexpr DbVersion k990{9, 9, 0};
constexpr DbVersion k1000{10, 0, 0};

// The rebuild-and-rename steps need the engine's old RENAME, which neither rewrites nor
// checks the triggers and views that name the renamed or dropped tables.
class LegacyAlterTable {
public:
    explicit LegacyAlterTable(SQLite::CDbConnection& connection) : m_connection(connection) {
        SQLite::CSqlSelectFoItr cursor(connection);
        int was = 0;
        if (!cursor.open(CZulString(L"PRAGMA legacy_alter_table")) || cursor.isEof() || !cursor.getFieldValue(was, 0))
            return;
        cursor.close();
        m_was = was != 0;
        m_set = m_was || connection.executeSqlScript("PRAGMA legacy_alter_table=ON;");
    }
    ~LegacyAlterTable() {
        if (m_set && !m_was && !m_connection.executeSqlScript("PRAGMA legacy_alter_table=OFF;"))
            zul_AssertFailed(kSource, __LINE__, L"");
    }
    bool isSet() const { return m_set; }

private:
    SQLite::CDbConnection& m_connection;
    bool m_was = false;
    bool m_set = false;
};

bool RunCheckedQuery(SQLite::CDbConnection& connection, const std::string& sql) {
    SQLite::CSqlSelectFoItr cursor(connection);
    int code = -1;
    return cursor.open(zul_text::FromUtf8(sql)) && !cursor.isEof() && cursor.getFieldValue(code, 0) && code == 0;
}

bool WriteDbVersion(SQLite::CDbConnection& connection, const DbVersion& v) {
    static const CZulString sql = [] {
        CZulString s;
        return zul_job::BuildInsertSql(s, L"tblVersionHistory", L"Major,Medium,Minor", 3, 0);
    }();
    SQLite::CSqlStatementBase statement(connection);
    bool row = false;
    return statement.prepare(sql) && statement.bindParameter(0, static_cast<int>(v.major)) &&
           statement.bindParameter(1, static_cast<int>(v.medium)) &&
           statement.bindParameter(2, static_cast<int>(v.minor)) && statement.doStep(row);
}

bool RunStep(const UpgradeStep& step, SQLite::CDbConnection& connection) {
    for (const StepScript& script : step.scripts) {
        if (script.text.empty()) {
            zul_AssertFailed(kSource, __LINE__, L"");
            return false;
        }
        const bool ok = script.checked ? RunCheckedQuery(connection, script.text)
                                       : connection.executeSqlScript(script.text.c_str());
        if (!ok) {
            zul_AssertFailed(kSource, __LINE__, L"");
            return false;
        }
    }
    if (step.conversion && !step.conversion(connection)) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return false;
    }
    if (!WriteDbVersion(connection, step.version)) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return false;
    }
    return true;
}

void RollBackAll(SQLite::CDbConnection& connection) {
    while (connection.isInTransaction())
        if (!RollBackLevel(connection)) return;
}

std::vector<UpgradeStep> BuildJobSteps() {
    std::vector<UpgradeStep> steps;
    AddEarlyJobSteps(steps);
    AddJobSteps9a(steps);
    AddJobSteps9b(steps);
    AddJobSteps9c(steps);
    AddJobSteps10(steps);
    return Finished(std::move(steps));
}

std::vector<UpgradeStep> BuildStylesSteps() {
    std::vector<UpgradeStep> steps;
    AddStylesSteps(steps);
    return Finished(std::move(steps));
}
} // namespace

bool ExecuteStatement(SQLite::CDbConnection& connection, const Statement& statement) {
    return connection.executeSqlScript((Emit(statement) + ";").c_str());
}

bool RollBackLevel(SQLite::CDbConnection& connection) {
    const int before = connection.transaction_level();
    if (!connection.transaction_rollback()) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return false;
    }
    // Rolling back to a savepoint keeps it open; releasing it, now empty, ends the level.
    if (connection.transaction_level() >= before &&
        (!connection.transaction_commit() || connection.transaction_level() >= before)) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return false;
    }
    return true;
}

UpgradeStep MakeStep(const DbVersion& version, Statements statements, Conversion conversion) {
    UpgradeStep step;
    step.version = version;
    step.statements = std::move(statements);
    step.conversion = conversion;
    return step;
}

int CompareDbVersions(const DbVersion& a, const DbVersion& b) { return CDezDbxJobBase::compareVersions(a, b); }

std::vector<UpgradeStep> Finished(std::vector<UpgradeStep> steps) {
    for (UpgradeStep& step : steps) {
        step.scripts.clear();
        for (const Statement& s : step.statements)
            step.scripts.push_back({Emit(s) + ";", std::holds_alternative<CheckedQuery>(s)});
    }
    return steps;
}

const std::vector<UpgradeStep>& JobUpgradeSteps() {
    static const std::vector<UpgradeStep> steps = BuildJobSteps();
    return steps;
}

const std::vector<UpgradeStep>& StylesUpgradeSteps() {
    static const std::vector<UpgradeStep> steps = BuildStylesSteps();
    return steps;
}

const std::vector<DbVersion>& WrongOptionsVersions() {
    static const std::vector<DbVersion> versions{{9, 8, 1}};
    return versions;
}

CreateTrigger VersionInsertGuard(bool ifNotExists) {
    return Trigger(
        "on_insert_into_tblVersionHistory", Timing::Before, Event::Insert, "tblVersionHistory",
        {AbortWhen{"EXISTS (SELECT 1 FROM (SELECT [Major], [Medium], [Minor] FROM [tblVersionHistory] UNION SELECT "
                   "new.[Major], new.[Medium], new.[Minor] ORDER BY [Major] DESC, [Medium] DESC, [Minor] DESC LIMIT 1) "
                   "AS H INNER JOIN [tblVersionHistory] AS V ON V.[Major] = H.[Major] AND V.[Medium] = H.[Medium] AND "
                   "V.[Minor] = H.[Minor])",
                   "[tblVersionHistory]: Try to insert an incorrect DB-version"}},
        ifNotExists);
}

CreateView VersionHistoryView(bool ifNotExists) {
    return CreateView{
        "vuVersionHistory",
        "SELECT [keyVersionHistory], [Major], [Medium], [Minor] FROM [tblVersionHistory] ORDER BY [Major] "
        "DESC, [Medium] DESC, [Minor] DESC LIMIT 1",
        ifNotExists};
}

bool RunUpgradeSteps(std::span<const UpgradeStep> steps, SQLite::CDbConnection& connection, DbVersion* reached) {
    db_handle handle = connection.Pin_DB_Handle();
    if (!handle) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return false;
    }
    if (connection.isInTransaction()) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return false;
    }
    DbVersion current{};
    if (!CDezDbxJobBase::readJobVersion(connection, current)) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return false;
    }
    const DbVersion start = current;
    const bool line99 = CompareDbVersions(k990, current) < 0 && CompareDbVersions(current, k1000) < 0;

    LegacyAlterTable legacy(connection);
    if (!legacy.isSet() || !connection.transaction_begin()) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return false;
    }
    if (reached) *reached = current;

    bool guardDropped = false;
    bool ok = true;
    try {
        for (const UpgradeStep& step : steps) {
            if (CompareDbVersions(current, step.version) >= 0) {
                if (!line99) continue;
                const bool rerun =
                    CompareDbVersions(k976, step.version) < 0 && CompareDbVersions(step.version, k990) < 0;
                if (!rerun) {
                    if (!guardDropped) {
                        if (!connection.executeSqlScript(
                                "DROP TRIGGER IF EXISTS [on_insert_into_tblVersionHistory];")) {
                            zul_AssertFailed(kSource, __LINE__, L"");
                            ok = false;
                            break;
                        }
                        guardDropped = true;
                    }
                    continue;
                }
            }
            if (!RunStep(step, connection)) {
                ok = false;
                break;
            }
            current = step.version;
        }
        // The guard comes back inside the transaction, so a failure there undoes everything.
        if (ok && guardDropped && !ExecuteStatement(connection, VersionInsertGuard(true))) {
            zul_AssertFailed(kSource, __LINE__, L"");
            ok = false;
        }
        if (ok && !connection.transaction_commit()) {
            zul_AssertFailed(kSource, __LINE__, L"");
            ok = false;
        }
    } catch (...) {
        zul_AssertFailed(kSource, __LINE__, L"");
        ok = false;
    }
    if (!ok) {
        RollBackAll(connection);
        if (guardDropped && !ExecuteStatement(connection, VersionInsertGuard(true)))
            zul_AssertFailed(kSource, __LINE__, L"");
        if (reached) *reached = start;
        return false;
    }
    if (reached) *reached = current;
    return true;
}

} // namespace zul_upgrade

using zul_upgrade::RunUpgradeSteps;

namespace {
int Guarded(const std::vector<zul_upgrade::UpgradeStep>& (*table)(), SQLite::CDbConnection& connection,
            DbVersion* reached) {
    try {
        return RunUpgradeSteps(table(), connection, reached) ? 1 : 0;
    } catch (...) {
        zul_AssertFailed("job_vu_funcs", __LINE__, L"");
        return 0;
    }
}
} // namespace

extern "C" int UpgradeJobDB_Explicit(SQLite::CDbConnection& connection, DbVersion* reached) {
    return Guarded(&zul_upgrade::JobUpgradeSteps, connection, reached);
}

extern "C" int UpgradeJobDB_Explicit2(const wchar_t* path, DbVersion* reached) {
    if (!path || !*path) {
        zul_AssertFailed("job_vu_funcs", __LINE__, L"");
        return 0;
    }
    // Opening would make an empty database where there is none: nothing to upgrade there.
    SQLite::CDbConnection connection;
    if (!zul_util::FileExists(path) || !connection.open(path, false, true)) {
        zul_AssertFailed("job_vu_funcs", __LINE__, L"");
        return 0;
    }
    const int result = Guarded(&zul_upgrade::JobUpgradeSteps, connection, reached);
    connection.close();
    return result;
}

extern "C" int UpgradeStylesDB_Explicit(SQLite::CDbConnection& connection, DbVersion* reached) {
    return Guarded(&zul_upgrade::StylesUpgradeSteps, connection, reached);
}

extern "C" int DbHasWrongOptionsVersion_Explicit(const DbVersion* version) {
    if (!version) return 0;
    for (const DbVersion& v : zul_upgrade::WrongOptionsVersions())
        if (zul_upgrade::CompareDbVersions(v, *version) == 0) return 1;
    return 0;
}
