// Databases for the upgrade tests: real SQLite files in a fresh folder, schemas built from
// the statement model, and small readers of what a database holds.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SchemaModel.h"
#include "UpgradeDriver.h"
#include "sqlcore/db_connection.h"

namespace upgrade_test {

namespace fs = std::filesystem;
using zul_upgrade::Statements;

// A fresh database file, open on `c`.
struct TestDb {
    fs::path path;
    SQLite::CDbConnection c;
    explicit TestDb(const std::string& name = "job.db");
    ~TestDb();
};

bool Exec(SQLite::CDbConnection& c, const std::string& script);
void MustExec(SQLite::CDbConnection& c, const Statements& statements);
// The engine's message of a statement that must fail; empty when it succeeded.
std::string ErrorOf(SQLite::CDbConnection& c, const std::string& sql);
long long Int(SQLite::CDbConnection& c, const std::string& sql);
std::string Text(SQLite::CDbConnection& c, const std::string& sql);
// Every row's first column, NULL as "<null>".
std::vector<std::string> Rows(SQLite::CDbConnection& c, const std::string& sql);

std::vector<std::string> ColumnsOf(SQLite::CDbConnection& c, const std::string& table);
std::vector<std::string> IndexesOf(SQLite::CDbConnection& c, const std::string& table);
std::vector<std::string> TriggersOf(SQLite::CDbConnection& c, const std::string& table);
bool Exists(SQLite::CDbConnection& c, const std::string& type, const std::string& name);
// The version rows in insert order, "M.m.n".
std::vector<std::string> Versions(SQLite::CDbConnection& c);
// Everything a file holds, to tell "unchanged" apart: schema and every row of every table.
std::string Dump(SQLite::CDbConnection& c);

// The version history of a job database before its first upgrade step, holding `version`.
Statements VersionHistory();
void SetVersion(SQLite::CDbConnection& c, const DbVersion& version);
// A job database as it was before step 1.705.705: the tables the steps touch.
Statements JobSchemaBeforeFirstStep();
// The styles database before its first step.
Statements StylesSchemaBeforeFirstStep();

// The foreign-key indexes of step 8.2.6, "ndx_<table>_<column>[_<column>]".
const std::vector<std::string>& ForeignKeyIndexes();

// A statement the schema refuses, with the engine's message.
struct Refusal {
    const char* sql;
    const char* message;
};
void ExpectRefused(SQLite::CDbConnection& c, const std::vector<Refusal>& refusals);

// A job database at the start version of job step `index` (0 for the first step).
void BuildJobAtStep(SQLite::CDbConnection& c, size_t index);

std::string V(const DbVersion& v);

// The index of a job step in the table.
size_t IndexOf(const std::string& version);

// A job at the start of a step, filled with rows, then brought through that one step.
class JobStepTest : public ::testing::Test {
protected:
    TestDb db;
    void at(const std::string& version) { ASSERT_NO_FATAL_FAILURE(BuildJobAtStep(db.c, IndexOf(version))); }
    void fill(const std::string& script) {
        ASSERT_TRUE(Exec(db.c, script)) << script << "\n" << zul_text::ToUtf8(db.c.getLastError()).c_str();
    }
    bool run(const std::string& version) { return runSteps(version, version); }
    // Steps `first` to `last`, both included.
    bool runSteps(const std::string& first, const std::string& last);
    void step(const std::string& version, const std::string& rows) {
        ASSERT_NO_FATAL_FAILURE(at(version));
        ASSERT_NO_FATAL_FAILURE(fill(rows));
        ASSERT_TRUE(run(version));
    }
};

} // namespace upgrade_test
