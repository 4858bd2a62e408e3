// The step tables and the driver that runs them inside one transaction.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "SchemaModel.h"
#include "jobdbupgrade/jobdbupgrade.h"
#include "sqlcore/sql_statement.h"

namespace zul_upgrade {

using Conversion = bool (*)(SQLite::CDbConnection& connection);

struct StepScript {
    std::string text;
    bool checked = false; // a query whose value is a result code that must be 0
};

struct UpgradeStep {
    DbVersion version;
    Statements statements;
    Conversion conversion = nullptr;
    std::vector<StepScript> scripts; // emitted once from the statements
};

UpgradeStep MakeStep(const DbVersion& version, Statements statements, Conversion conversion = nullptr);

// -1, 0 or 1; Major first.
int CompareDbVersions(const DbVersion& a, const DbVersion& b);

// The tables, built once on first use and never changed afterwards.
const std::vector<UpgradeStep>& JobUpgradeSteps();
const std::vector<UpgradeStep>& StylesUpgradeSteps();
// The versions whose options table cannot be carried over.
const std::vector<DbVersion>& WrongOptionsVersions();

// Emits the scripts of every step of a table.
std::vector<UpgradeStep> Finished(std::vector<UpgradeStep> steps);

// Undoes the innermost transaction level and ends it, savepoints included; false when the
// level stays.
bool RollBackLevel(SQLite::CDbConnection& connection);

// Runs one statement as emitted.
bool ExecuteStatement(SQLite::CDbConnection& connection, const Statement& statement);

bool RunUpgradeSteps(std::span<const UpgradeStep> steps, SQLite::CDbConnection& connection, DbVersion* reached);

// The insert guard of the version history, created plain or IF NOT EXISTS.
CreateTrigger VersionInsertGuard(bool ifNotExists);
// The view of the highest version.
CreateView VersionHistoryView(bool ifNotExists);

// Steps of the job table, in order; each group appends its own.
void AddEarlyJobSteps(std::vector<UpgradeStep>& steps);
void AddStylesSteps(std::vector<UpgradeStep>& steps);

void AddJobSteps9a(std::vector<UpgradeStep>& steps);
void AddJobSteps9b(std::vector<UpgradeStep>& steps);
void AddJobSteps9c(std::vector<UpgradeStep>& steps);
void AddJobSteps10(std::vector<UpgradeStep>& steps);

// Clauses and statements the job steps share.
Parent B(const std::string& column, const std::string& table, const std::string& key, bool onChange = false);
ChildRestrict G(const std::string& table, const std::string& column, const std::string& key);
ChildCascade Cascade(const std::string& table, const std::string& column, const std::string& key);
std::string Columns(const Names& names);
Statement CopyColumns(const std::string& to, const std::string& from, const Names& columns);
// The child clauses of the point and station delete triggers as the steps grew them.
std::vector<Clause> PointChildren(bool withLaser, bool pointLinesCascade);
std::vector<Clause> StationChildren(bool withOffsets);

// The imported-layer view: 0 as first made, 1 with the files' own keys and layers, 2 with
// datasets and only folders that hold files.
CreateView ImportedLayersView(int stage);
// The layer delete trigger's clauses once imported layers exist.
std::vector<Clause> LayerDeleteClauses(bool vectorRefsCascade);

// Runs a prepared statement with its bindings; it must finish in one step without a row.
bool RunOnce(SQLite::CSqlStatementBase& statement);
// The connection's last inserted row id, 0 when it cannot be read.
int LastInsertedRow(SQLite::CDbConnection& connection);

// One option row of tblJobPrimOpts: `found` tells whether the row exists; a NULL value is empty.
bool ReadJobOption(SQLite::CDbConnection& connection, int fieldId, std::vector<uint8_t>& value, bool& found);

// Conversion routines.
bool ConvertOptionsV944(SQLite::CDbConnection& connection);
bool MoveVectorImageRefsToImportedLayers(SQLite::CDbConnection& connection);
bool MoveQuickCodesToTables(SQLite::CDbConnection& connection);
bool RebuildSoPointsTable(SQLite::CDbConnection& connection);
bool RebuildStkRepCDataTable(SQLite::CDbConnection& connection);
bool PackStyleFieldsIntoStyleData(SQLite::CDbConnection& connection);

} // namespace zul_upgrade
