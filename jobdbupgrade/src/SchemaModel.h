// Schema statements as data, and the one emitter that writes them as SQL text.
//
// Steps are lists of these statements. Later steps edit stored trigger and view SQL as
// text, so the emitted form is fixed: names in brackets, ", " between items, and trigger
// bodies of "; "-separated statements ending in "END".
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace zul_upgrade {

using Names = std::vector<std::string>;

struct Column {
    std::string name;
    std::string definition; // declared type and constraints, exactly as declared
};

struct CreateTable {
    std::string name;
    std::vector<Column> columns;
    Names constraints; // table constraints after the columns
    bool ifNotExists = false;
    bool temp = false;
};

struct AddColumn {
    std::string table;
    Column column;
};

struct RenameTable {
    std::string from, to;
};

enum class ObjectKind { Table, View, Index, Trigger };

struct DropObject {
    ObjectKind kind;
    std::string name;
    bool ifExists = true;
};

struct IndexColumn {
    std::string name;
    std::string suffix; // "ASC", "collate nocase" or empty
};

struct CreateIndex {
    std::string name, table;
    std::vector<IndexColumn> columns;
    bool unique = false;
    bool ifNotExists = false;
};

struct CreateView {
    std::string name;
    std::string select;
    bool ifNotExists = false;
};

// Message forms of the integrity triggers.
enum class Form { A, B, C, D, E, F, G, H, I, J };

// Aborts when a listed column differs (NULL-safe) between old and new row (C, D, E).
struct Fixed {
    Names columns;
    Form form;
    // Compared as md5(0, OLD.[a], ...) against md5(0, NEW.[a], ...): later steps extend
    // such a column list by editing the stored text.
    bool hashed = false;
};
// Aborts when the new reference is set and names no parent row (A, B).
struct Parent {
    Names columns;
    std::string table;
    Names keys;
    Form form;
    bool onChange = false;
};
// The table's key `keys` is referenced by `table`.`columns`.
struct ChildRestrict {
    std::string table;
    Names columns;
    Names keys;
    Form form; // F in before-update, G in before-delete triggers
};
struct ChildCascade {
    std::string table;
    Names columns;
    Names keys;
};
struct ChildNullOnNull {
    std::string table;
    Names columns;
    Names keys;
};
struct Forbidden {
    Form form; // H, I or J
};
// A check of its own: aborts with the message when the condition holds.
struct AbortWhen {
    std::string condition;
    std::string message;
};
// A plain body statement.
struct Action {
    std::string statement;
};

using Clause = std::variant<Fixed, Parent, ChildRestrict, ChildCascade, ChildNullOnNull, Forbidden, AbortWhen, Action>;

enum class Timing { Before, After };
enum class Event { Insert, Update, Delete };

struct CreateTrigger {
    std::string name;
    Timing timing = Timing::Before;
    Event event = Event::Update;
    Names ofColumns; // BEFORE UPDATE OF ...
    std::string table;
    std::vector<Clause> clauses;
    bool ifNotExists = false;
};

// A statement that moves or converts data, written out as it is.
struct RawSql {
    std::string sql;
};

// A query whose single value is a script's result code: anything but 0 fails the step.
struct CheckedQuery {
    std::string sql;
};

using Statement = std::variant<CreateTable, AddColumn, RenameTable, DropObject, CreateIndex, CreateView, CreateTrigger,
                               RawSql, CheckedQuery>;
using Statements = std::vector<Statement>;

// "[name]"
std::string Br(const std::string& name);
// A text as an SQL literal.
std::string Literal(const std::string& text);
// The exact abort message of a clause form on the trigger's table.
std::string Message(Form form, const std::string& table, const Names& columns = {}, const std::string& other = {},
                    const Names& otherColumns = {});

std::string Emit(const Statement& statement);
// One statement per line, each ending in ";".
std::string EmitAll(const Statements& statements);

// ---- families ----

CreateTrigger Trigger(const std::string& name, Timing timing, Event event, const std::string& table,
                      std::vector<Clause> clauses, bool ifNotExists = false);

// "trg_BI_T" ... "trg_AD_T": FOR EACH ROW with the timing its name carries.
CreateTrigger TrgBI(const std::string& table, std::vector<Clause> clauses);
CreateTrigger TrgBU(const std::string& table, std::vector<Clause> clauses);
CreateTrigger TrgBD(const std::string& table, std::vector<Clause> clauses);
// "on_update_fk_T_c": aborts when the new value names no parent row; with `nullExempt` a NULL passes.
CreateTrigger OnUpdateFk(const std::string& table, const std::string& column, const std::string& parent,
                         const std::string& key, bool nullExempt, bool ifNotExists = false);
// "on_delete_key_forbide_P_C_c": no delete of a parent row still referenced.
CreateTrigger OnDeleteKeyForbide(const std::string& parent, const std::string& key, const std::string& child,
                                 const std::string& column);
// "on_delete_key_cascade_P_C_c": deleting a parent row deletes the child rows holding its key.
CreateTrigger OnDeleteKeyCascade(const std::string& parent, const std::string& key, const std::string& child,
                                 const std::string& column);
// "on_update_T" and "on_delete_from_T": no update, no delete at all.
CreateTrigger OnUpdateForbidden(const std::string& table, bool ifNotExists = false);
CreateTrigger OnDeleteForbidden(const std::string& table, bool ifNotExists = false);

// "Replaces the trigger": drop if present, then create.
void Replace(Statements& out, CreateTrigger trigger);
Statement DropIfExists(ObjectKind kind, const std::string& name);
Statement Index(const std::string& name, const std::string& table, std::vector<IndexColumn> columns, bool unique,
                bool ifNotExists = true);

// "new.[c] IS NOT old.[c] OR ..." for the columns.
std::string AnyChanged(const Names& columns);

// ---- step building blocks ----

Statement Add(const std::string& table, const std::string& column, const std::string& definition);
CreateTrigger After(const std::string& name, Event event, const std::string& table, std::vector<Clause> clauses);
CreateTrigger Before(const std::string& name, Event event, const std::string& table, std::vector<Clause> clauses);
// The stored SQL of a schema object, as a scalar subquery.
std::string StoredSql(const std::string& type, const std::string& name);
// "Drops every trigger of": one text of `item` (with "@1" for the trigger's name) per
// trigger whose table matches `where`, joined by `separator`, run by Batch_Exec.
std::string DropTriggersQuery(const std::string& where, const std::string& item, const std::string& separator);
Statement DropTriggersOf(const std::string& table);
// Connection variables (sqlvar).
Statement SetVar(const std::string& name, const std::string& expression);
Statement ClearVar(const std::string& name);
std::string Var(const std::string& name);
// Runs the variable's text; with `checked` a non-zero result fails the step through the
// NOT NULL column of tmpDummy123456.
Statement RunVar(const std::string& name, bool checked = false);
// Re-creates a trigger from its stored SQL with `appended` before its closing END.
void ExtendTrigger(Statements& out, const std::string& name, const std::string& appended, bool checked);
Statements MakeDummyTable();

} // namespace zul_upgrade
