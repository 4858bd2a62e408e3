// The program's SQL functions, SQL variables, collations and REGEXP on connections
// opened through CDbConnection.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "sqlcore/db_connection.h"
#include "sqlcore/select_cursor.h"
#include "sqlcore/sql_functions.h"
#include "zultest/zultest.h"

using namespace SQLite;
using Text = zul_text::CZulStringT<wchar_t>;
namespace fs = std::filesystem;

namespace {

struct Db {
    CDbConnection conn;
    explicit Db(const char* script = nullptr, const char* name = "f.db") {
        fs::path p = zultest::FreshDir() / name;
        EXPECT_TRUE(conn.open(p.wstring().c_str(), false, false));
        if (script) {
            EXPECT_TRUE(conn.executeSqlScript(script));
        }
    }
    sqlite3* raw() { return static_cast<sqlite3*>(static_cast<void*>(conn.Pin_DB_Handle())); }
    // The first column of the first row as SQL would print it: NULL, integers, reals, 'text'.
    std::string eval(const char* sql) {
        db_handle h = conn.Pin_DB_Handle();
        sqlite3_stmt* st = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(raw(), sql, -1, &st, nullptr) != SQLITE_OK)
            return "PREPARE: " + std::string(sqlite3_errmsg(raw()));
        int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            switch (sqlite3_column_type(st, 0)) {
            case SQLITE_NULL: out = "NULL"; break;
            case SQLITE_INTEGER: out = std::to_string(sqlite3_column_int64(st, 0)); break;
            case SQLITE_FLOAT: out = std::to_string(sqlite3_column_double(st, 0)); break;
            case SQLITE_TEXT:
                out = "'" + std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + "'";
                break;
            default: out = "BLOB"; break;
            }
        } else if (rc == SQLITE_DONE) {
            out = "NOROW";
        } else {
            out = "ERROR: " + std::string(sqlite3_errmsg(raw()));
        }
        sqlite3_finalize(st);
        return out;
    }
};

} // namespace

TEST(SqlFunctions, TableOfResults) {
    Db db("create table t(a);");
    struct Case {
        const char* sql;
        const char* expected;
    } const cases[] = {
        {"select Null2Mask(NULL,1,NULL)", "5"},
        {"select null2mask(1,2)", "0"},
        {"select equ(1,1.0)", "1"},
        {"select equ(1,'1')", "0"},
        {"select equ(NULL,NULL)", "1"},
        {"select equ(1,NULL)", "0"},
        {"select dif(2,3)", "1"},
        {"select dif('a','a')", "0"},
        {"select StrCspn('abc;def',';')", "3"},
        {"select strcspn('abc','xyz')", "-1"},
        {"select StrCspn('','a')", "-1"},
        {"select StrCspn(1,'a')", "-1"},
        {"select Batch_Exec(NULL)", "0"},
        {"select Batch_Exec(12)", "-1"},
        {"select Set_is_Null()", "1"},
        {"select Set_is_NotNull()", "0"},
        {"select Set_has_Null()", "0"},
        {"select Set_is_Null(NULL,NULL)", "1"},
        {"select Set_is_NotNull(1,'x')", "1"},
        {"select Set_is_NotNull(1,NULL)", "0"},
        {"select Set_has_Null(1,NULL)", "1"},
        {"select ExecScalar('select count(*) from t')", "0"},
        {"select ExecScalar('select ?||?', 'a', 'b')", "'ab'"},
        {"select ExecScalar('select 1 where 0')", "NULL"},
        {"select ExecScalar('select from')", "NULL"},
        {"select EXECSQL('insert into t values(?)')", "NULL"},
        {"select TransLevel()", "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(db.eval(c.sql), c.expected) << c.sql;
    EXPECT_EQ(db.eval("select count(*) from t"), "0"); // the EXECSQL without its value inserted nothing
    std::string many = "select Null2Mask(";
    for (int i = 0; i < 64; ++i) many += i ? ",1" : "1";
    EXPECT_EQ(db.eval((many + ")").c_str()), "NULL");
}

TEST(SqlFunctions, SqlInsideSqlTakesEffect) {
    Db db("create table t(a);");
    EXPECT_EQ(db.eval("select EXECSQL('insert into t values(?)', 'x', 'ignored')"), "0");
    EXPECT_EQ(db.eval("select Batch_Exec('insert into t values(1); insert into t values(2)')"), "0");
    EXPECT_EQ(db.eval("select count(*) from t"), "3");
    EXPECT_EQ(db.eval("select Batch_Exec('insert into nowhere values(1)')"), "1");
    EXPECT_EQ(db.eval("select affected_changes() >= 0 and count_changes() >= 3"), "1");
}

TEST(SqlFunctions, ExecScalarReadsTextOfUtf16Database) {
    Db db("pragma encoding = 'UTF-16le'; create table t(s text); insert into t values('wörd');");
    EXPECT_EQ(db.eval("select ExecScalar('select s from t')"), "'wörd'");
    EXPECT_EQ(db.eval("select StrCspn('wörd;x', ';')"), "4"); // 16-bit units in a UTF-16 database
}

TEST(SqlFunctions, SchemaCannotCallFunctionsThatRunSql) {
    // A trigger of a foreign file must not run SQL of its own choosing.
    Db db("create table t(a); create table log(x);");
    for (const char* fn : {"Batch_Exec('delete from log')", "EXECSQL('delete from log')", "ExecScalar('select 1')",
                           "sqlvar('a', 1)", "TransBegin()", "GenScript_MSSQL()"}) {
        std::string trig = std::string("create trigger tr after insert on t begin select ") + fn + "; end;";
        ASSERT_TRUE(db.conn.executeSqlScript("drop trigger if exists tr;"));
        ASSERT_TRUE(db.conn.executeSqlScript(trig.c_str()));
        EXPECT_FALSE(db.conn.executeSqlScript("insert into t values(1);")) << fn;
        std::string view = std::string("drop view if exists v; create view v as select ") + fn + " as x;";
        ASSERT_TRUE(db.conn.executeSqlScript(view.c_str()));
        std::string viewResult = db.eval("select x from v");
        EXPECT_TRUE(viewResult.rfind("ERROR: unsafe use of", 0) == 0 ||
                    viewResult.rfind("PREPARE: unsafe use of", 0) == 0)
            << fn << ": " << viewResult;
    }
    // What the job schema itself uses still works in triggers and checks.
    ASSERT_TRUE(db.conn.executeSqlScript(
        "drop trigger tr; drop view v;"
        "create table c(a, b, check(Set_is_NotNull(a, b)), check(null2mask(a) = 0));"
        "create trigger tr2 after insert on c begin insert into log values(md5(new.a) || equ(new.a, new.b) || "
        "StrCspn(new.a, 'x')); end;"));
    EXPECT_TRUE(db.conn.executeSqlScript("insert into c values('axb', 'axb');"));
    EXPECT_FALSE(db.conn.executeSqlScript("insert into c values(NULL, 1);"));
    EXPECT_EQ(db.eval("select count(*) from log"), "1");
}

TEST(SqlFunctions, DigestsWorkInTriggersOfAnUntrustedSchema) {
    // Upgraded jobs compare column tuples NULL-safely with md5 inside triggers; that must hold
    // even where the schema is not trusted.
    Db db(
        "pragma trusted_schema = OFF; create table t(a, b); create table log(x);"
        "create trigger tr after insert on t begin insert into log values((md5(0, new.a) = md5ci(0, new.b))"
        " || crc32(new.a) || gost34ci(new.b)); end;");
    EXPECT_TRUE(db.conn.executeSqlScript("insert into t values('Ab', 'aB');"));
    EXPECT_EQ(db.eval("select substr(x, 1, 1) from log"), "'0'");
    EXPECT_TRUE(db.conn.executeSqlScript("insert into t values('ab', 'AB');"));
    EXPECT_EQ(db.eval("select count(*) from log where x like '1%'"), "1");
}

TEST(SqlVariables, ReadWriteDeleteAndKinds) {
    Db db;
    EXPECT_EQ(db.eval("select sqlvar('a')"), "NULL");
    EXPECT_EQ(db.eval("select count(*) from sqlite_temp_master"), "0"); // reading made no table
    EXPECT_EQ(db.eval("select sqlvar('a', 5)"), "1");
    EXPECT_EQ(db.eval("select sqlvar('A')"), "5");
    EXPECT_EQ(db.eval("select sqlvar('a', NULL)"), "1");
    EXPECT_EQ(db.eval("select sqlvar('a')"), "NULL");
    EXPECT_EQ(db.eval("select sqlvar(7, 'x')"), "1");
    EXPECT_EQ(db.eval("select sqlvar(7)"), "'x'");
    EXPECT_EQ(db.eval("select sqlvar('7')"), "NULL");
    EXPECT_EQ(db.eval("select sqlvar('a', 1, 'b', 2, 'a')"), "1");
    EXPECT_EQ(db.eval("select sqlvar('b')"), "2");
    EXPECT_EQ(db.eval("select sqlvar(1.5, 'x')"), "0");
    EXPECT_EQ(db.eval("select sqlvar('r', 2.5, 'r')"), "2.500000");
    EXPECT_EQ(db.eval("select sqlvar()"), "NULL");

    db_handle h = db.conn.Pin_DB_Handle();
    EXPECT_TRUE(
        SQL_VariableSet(static_cast<void*>(h), sql_scalar_val(L"THE-LATEST-MODIFIED-REPORT"), sql_scalar_val(42)));
    auto r = SQL_VariableGet(static_cast<void*>(h), sql_scalar_val("the-latest-modified-report"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->getFieldValue(0).value.integer, 42);
    EXPECT_FALSE(SQL_VariableSet(static_cast<void*>(h), sql_scalar_val(2.0), sql_scalar_val(1)));
    EXPECT_FALSE(SQL_VariableGet(static_cast<void*>(h), sql_scalar_val()));
}

TEST(SqlVariables, GetBeforeAnyWriteAndRolledBackSavepoint) {
    Db db;
    db_handle h = db.conn.Pin_DB_Handle();
    auto none = SQL_VariableGet(static_cast<void*>(h), sql_scalar_val("x"));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->getFieldValue(0).type, sql_val_null);
    none.reset();

    EXPECT_EQ(db.eval("select sqlvar('keep', 1)"), "1");
    ASSERT_TRUE(db.conn.transaction_begin());
    ASSERT_TRUE(db.conn.transaction_begin());
    EXPECT_EQ(db.eval("select sqlvar('gone', 1, 'keep', 2)"), "1");
    EXPECT_EQ(db.eval("select sqlvar('gone')"), "1");
    ASSERT_TRUE(db.conn.transaction_rollback());
    ASSERT_TRUE(db.conn.transaction_commit());
    ASSERT_TRUE(db.conn.transaction_commit());
    EXPECT_EQ(db.eval("select sqlvar('gone')"), "NULL");
    EXPECT_EQ(db.eval("select sqlvar('keep')"), "1");

    // The table itself goes with the transaction that made it.
    Db fresh;
    ASSERT_TRUE(fresh.conn.transaction_begin());
    EXPECT_EQ(fresh.eval("select sqlvar('t', 1)"), "1");
    ASSERT_TRUE(fresh.conn.transaction_rollback());
    EXPECT_EQ(fresh.eval("select count(*) from sqlite_temp_master"), "0");
    EXPECT_EQ(fresh.eval("select sqlvar('t')"), "NULL");
}

TEST(SqlFunctions, CollationsAndRegexpOnConnection) {
    Db db(
        "create table p(name text collate PointName_CI);"
        "insert into p values('B'),('a2'),('10A'),('A1'),('10'),('2');");
    CSqlSelectFoItr it(db.conn);
    ASSERT_TRUE(it.open(L"select name from p order by name"));
    std::wstring order;
    for (; !it.isEof(); it.moveToNext()) {
        Text v;
        ASSERT_TRUE(it.getFieldValue(v, 0));
        order += v.str() + L" ";
    }
    EXPECT_EQ(order, L"2 10 10A A1 a2 B ");
    EXPECT_EQ(db.eval("select 'PT9' < 'pt10' collate PointName_CI"), "1");
    EXPECT_EQ(db.eval("select 'A' = 'a' collate PointName_CI"), "1");
    EXPECT_EQ(db.eval("select '007' < '07' collate PointName_CI and '07' < '7' collate PointName_CI"), "1");
    EXPECT_EQ(db.eval("select 'abc' REGEXP '(b)(x)?'"), "2");
    EXPECT_EQ(db.eval("select '' REGEXP '^$'"), "0");
    EXPECT_EQ(db.eval("select 'abc' REGEXP '('"), "0");
    EXPECT_EQ(db.eval("select Check_S2DATE('2014-05-02') is not null"), "1");
    EXPECT_EQ(db.eval("select 'a' < 'b' collate NoSuchOrder").rfind("PREPARE: no such collation", 0), 0u);
}

TEST(SchemaScript, GeneratesTablesKeysIndexesAndForeignKeys) {
    Db empty;
    EXPECT_EQ(empty.eval("select GenScript_MSSQL()"), "NULL");

    Db db(
        "create table parent(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT(50) NOT NULL DEFAULT '', pic blob, "
        "raw blob(10));"
        "create index ix_name on parent(name);"
        "create table child(id integer, pid integer references parent(id) on delete cascade, unique(id, pid));");
    int levelBefore = db.conn.transaction_level();
    std::string s = db.eval("select GenScript_MSSQL()");
    ASSERT_EQ(s.rfind("'create table [child]", 0), 0u) << s;
    for (const char* part :
         {"[id] INTEGER IDENTITY", "[name] NVARCHAR(50) not null DEFAULT ''", "[pic] VARBINARY(MAX)", "[raw] blob(10)",
          "alter table [parent] add constraint PK_parent primary key (id)", "create index [ix_name] on [parent] (name)",
          "add constraint sqlite_autoindex_child_1 unique (id, pid)",
          "-----------------------FOREIGN KEYS FOR [child]-----------------------\r\n",
          "alter table [child] add constraint FK_child_REFTO_parent_0 foreign key ( [pid] ) "
          "references [parent] ( [id] )  on delete CASCADE on update NO ACTION\r\n;"})
        EXPECT_NE(s.find(part), std::string::npos) << part << "\n" << s;
    // The engine names an absent update action NO ACTION, which the script spells out.
    EXPECT_EQ(db.eval("select count(*) from sqlite_temp_master where name like 'tblD3BECA%'"), "0");
    EXPECT_EQ(db.conn.transaction_level(), levelBefore);
}

// Exec_SQL without a result object calls a statement that failed in the engine a
// success (a constraint error, for one). The connection layer checks the result
// itself; this shows the entry point's own answer.
TEST(SqlFunctions, ExecSqlWithoutResultReportsStepErrors) {
    Db db("create table u(a unique); insert into u values(1);");
    db_handle h = db.conn.Pin_DB_Handle();
    sql_scalar_val one(1);
    EXPECT_FALSE(Exec_SQL(static_cast<void*>(h), L"insert into u values(?)", 1, &one, nullptr));
}
