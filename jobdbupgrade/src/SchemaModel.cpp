#include "SchemaModel.h"

namespace zul_upgrade {

namespace {

template <class F>
std::string Join(const Names& items, const std::string& separator, F each) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += separator;
        out += each(items[i]);
    }
    return out;
}

std::string Bracketed(const Names& names, const std::string& separator) {
    return Join(names, separator, [](const std::string& n) { return Br(n); });
}

// "a.[x] = b.[y] AND ..." over two column lists of equal length.
std::string Matches(const std::string& left, const Names& leftColumns, const std::string& right,
                    const Names& rightColumns) {
    std::string out;
    for (size_t i = 0; i < leftColumns.size() && i < rightColumns.size(); ++i) {
        if (i) out += " AND ";
        out += left + Br(leftColumns[i]) + " = " + right + Br(rightColumns[i]);
    }
    return out;
}

std::string Raise(const std::string& message, const std::string& condition) {
    std::string s = "SELECT RAISE(ABORT, " + Literal(message) + ")";
    if (!condition.empty()) s += " WHERE " + condition;
    return s;
}

std::string ExistsIn(const std::string& table, const std::string& condition) {
    return "EXISTS (SELECT 1 FROM " + Br(table) + " WHERE " + condition + ")";
}

std::string AllNotNull(const std::string& row, const Names& columns) {
    return Join(columns, " AND ", [&](const std::string& c) { return row + Br(c) + " IS NOT NULL"; });
}

struct ClauseWriter {
    const CreateTrigger& trigger;

    std::string operator()(const Fixed& c) const {
        if (!c.hashed) return Raise(Message(c.form, trigger.table, c.columns), AnyChanged(c.columns));
        auto row = [&](const std::string& r) {
            return "md5(0, " + Join(c.columns, ", ", [&](const std::string& col) { return r + Br(col); }) + ")";
        };
        return Raise(Message(c.form, trigger.table, c.columns), row("OLD.") + " <> " + row("NEW."));
    }
    std::string operator()(const Parent& c) const {
        std::string cond = AllNotNull("new.", c.columns);
        if (c.onChange) cond += " AND (" + AnyChanged(c.columns) + ")";
        cond += " AND NOT " + ExistsIn(c.table, Matches("", c.keys, "new.", c.columns));
        return Raise(Message(c.form, trigger.table, c.columns, c.table, c.keys), cond);
    }
    std::string operator()(const ChildRestrict& c) const {
        const std::string holds = ExistsIn(c.table, Matches("", c.columns, "old.", c.keys));
        if (trigger.event == Event::Delete) return Raise(Message(c.form, trigger.table, {}, c.table), holds);
        return Raise(Message(c.form, trigger.table, {}, c.table), "(" + AnyChanged(c.keys) + ") AND " + holds);
    }
    std::string operator()(const ChildCascade& c) const {
        if (trigger.event == Event::Delete)
            return "DELETE FROM " + Br(c.table) + " WHERE " + Matches("", c.columns, "old.", c.keys);
        std::string set;
        for (size_t i = 0; i < c.columns.size() && i < c.keys.size(); ++i) {
            if (i) set += ", ";
            set += Br(c.columns[i]) + " = new." + Br(c.keys[i]);
        }
        return "UPDATE " + Br(c.table) + " SET " + set + " WHERE " + AllNotNull("new.", c.keys) + " AND (" +
               AnyChanged(c.keys) + ") AND " + Matches("", c.columns, "old.", c.keys);
    }
    std::string operator()(const ChildNullOnNull& c) const {
        const std::string set = Join(c.columns, ", ", [](const std::string& f) { return Br(f) + " = NULL"; });
        const std::string keyNull =
            Join(c.keys, " OR ", [](const std::string& k) { return "new." + Br(k) + " IS NULL"; });
        return "UPDATE " + Br(c.table) + " SET " + set + " WHERE (" + keyNull + ") AND " +
               Matches("", c.columns, "old.", c.keys);
    }
    std::string operator()(const Forbidden& c) const { return Raise(Message(c.form, trigger.table), ""); }
    std::string operator()(const AbortWhen& c) const { return Raise(c.message, c.condition); }
    std::string operator()(const Action& c) const { return c.statement; }
};

const char* KindWord(ObjectKind kind) {
    switch (kind) {
    case ObjectKind::Table: return "TABLE";
    case ObjectKind::View: return "VIEW";
    case ObjectKind::Index: return "INDEX";
    case ObjectKind::Trigger: return "TRIGGER";
    }
    return "";
}

struct StatementWriter {
    std::string operator()(const CreateTable& s) const {
        std::string out = std::string("CREATE ") + (s.temp ? "TEMP " : "") + "TABLE " +
                          (s.ifNotExists ? "IF NOT EXISTS " : "") + Br(s.name) + " (";
        bool first = true;
        for (const Column& c : s.columns) {
            if (!first) out += ", ";
            first = false;
            out += Br(c.name) + " " + c.definition;
        }
        for (const std::string& c : s.constraints) out += ", " + c;
        return out + ")";
    }
    std::string operator()(const AddColumn& s) const {
        return "ALTER TABLE " + Br(s.table) + " ADD COLUMN " + Br(s.column.name) + " " + s.column.definition;
    }
    std::string operator()(const RenameTable& s) const {
        return "ALTER TABLE " + Br(s.from) + " RENAME TO " + Br(s.to);
    }
    std::string operator()(const DropObject& s) const {
        return std::string("DROP ") + KindWord(s.kind) + (s.ifExists ? " IF EXISTS " : " ") + Br(s.name);
    }
    std::string operator()(const CreateIndex& s) const {
        std::string cols;
        for (size_t i = 0; i < s.columns.size(); ++i) {
            if (i) cols += ", ";
            cols += Br(s.columns[i].name);
            if (!s.columns[i].suffix.empty()) cols += " " + s.columns[i].suffix;
        }
        return std::string("CREATE ") + (s.unique ? "UNIQUE " : "") + "INDEX " +
               (s.ifNotExists ? "IF NOT EXISTS " : "") + Br(s.name) + " ON " + Br(s.table) + " (" + cols + ")";
    }
    std::string operator()(const CreateView& s) const {
        return std::string("CREATE VIEW ") + (s.ifNotExists ? "IF NOT EXISTS " : "") + Br(s.name) + " AS " + s.select;
    }
    std::string operator()(const CreateTrigger& s) const {
        std::string out = std::string("CREATE TRIGGER ") + (s.ifNotExists ? "IF NOT EXISTS " : "") + Br(s.name) + " " +
                          (s.timing == Timing::Before ? "BEFORE " : "AFTER ");
        switch (s.event) {
        case Event::Insert: out += "INSERT"; break;
        case Event::Update: out += "UPDATE"; break;
        case Event::Delete: out += "DELETE"; break;
        }
        if (!s.ofColumns.empty()) out += " OF " + Bracketed(s.ofColumns, ", ");
        out += " ON " + Br(s.table) + " FOR EACH ROW BEGIN ";
        const ClauseWriter writer{s};
        for (const Clause& c : s.clauses) out += std::visit(writer, c) + "; ";
        return out + "END";
    }
    std::string operator()(const RawSql& s) const { return s.sql; }
    std::string operator()(const CheckedQuery& s) const { return s.sql; }
};

CreateTrigger Family(const char* prefix, Timing timing, Event event, const std::string& table,
                     std::vector<Clause> clauses) {
    return Trigger(std::string(prefix) + table, timing, event, table, std::move(clauses));
}

} // namespace

std::string Br(const std::string& name) { return "[" + name + "]"; }

std::string Literal(const std::string& text) {
    std::string out = "'";
    for (char ch : text) {
        if (ch == '\'') out += '\'';
        out += ch;
    }
    return out + "'";
}

std::string AnyChanged(const Names& columns) {
    return Join(columns, " OR ", [](const std::string& c) { return "new." + Br(c) + " IS NOT old." + Br(c); });
}

std::string Message(Form form, const std::string& table, const Names& columns, const std::string& other,
                    const Names& otherColumns) {
    switch (form) {
    case Form::A: return "R.I. VIOLATION BETWEEN CHLID " + Br(table) + " AND PARENT " + Br(other);
    case Form::B:
        return Br(table) + ": FOREIGN KEY [(" + Join(columns, ", ", [](const std::string& c) { return c; }) +
               ") refs " + Br(other) + "(" + Join(otherColumns, ", ", [](const std::string& c) { return c; }) +
               ")] DID NOT FIND MANDATORY RELATION";
    case Form::C: return Br(table) + ": CANNOT UPDATE RESTRICTED FIELDS";
    case Form::D: return Br(table) + ": CANNOT UPDATE RESTRICTED FIELD(S) " + Bracketed(columns, ",");
    case Form::E: return Br(table) + ": CANNOT UPDATE READONLY FIELD(S) " + Bracketed(columns, ", ");
    case Form::F: return "THE CASCADE UPDATE OF CHILD " + Br(other) + " FROM PARENT " + Br(table) + " IS RESTRICTED";
    case Form::G: return "THE CASCADE DELETE OF CHILD " + Br(other) + " FROM PARENT " + Br(table) + " IS RESTRICTED";
    case Form::H: return "THE UPDATE OPERATION ON " + Br(table) + " IS RESTRICTED";
    case Form::I: return "THE DELETE OPERATION ON " + Br(table) + " IS RESTRICTED";
    case Form::J: return "THE INSERT OPERATION ON " + Br(table) + " IS RESTRICTED";
    }
    return {};
}

std::string Emit(const Statement& statement) { return std::visit(StatementWriter{}, statement); }

std::string EmitAll(const Statements& statements) {
    std::string out;
    for (const Statement& s : statements) out += Emit(s) + ";\n";
    return out;
}

CreateTrigger Trigger(const std::string& name, Timing timing, Event event, const std::string& table,
                      std::vector<Clause> clauses, bool ifNotExists) {
    CreateTrigger t;
    t.name = name;
    t.timing = timing;
    t.event = event;
    t.table = table;
    t.clauses = std::move(clauses);
    t.ifNotExists = ifNotExists;
    return t;
}

CreateTrigger TrgBI(const std::string& table, std::vector<Clause> clauses) {
    return Family("trg_BI_", Timing::Before, Event::Insert, table, std::move(clauses));
}
CreateTrigger TrgBU(const std::string& table, std::vector<Clause> clauses) {
    return Family("trg_BU_", Timing::Before, Event::Update, table, std::move(clauses));
}
CreateTrigger TrgBD(const std::string& table, std::vector<Clause> clauses) {
    return Family("trg_BD_", Timing::Before, Event::Delete, table, std::move(clauses));
}

CreateTrigger OnUpdateFk(const std::string& table, const std::string& column, const std::string& parent,
                         const std::string& key, bool nullExempt, bool ifNotExists) {
    std::string cond = "NOT " + ExistsIn(parent, Br(key) + " = new." + Br(column));
    if (nullExempt) cond = "new." + Br(column) + " IS NOT NULL AND " + cond;
    CreateTrigger t =
        Family("on_update_fk_", Timing::Before, Event::Update, table + "_" + column,
               {AbortWhen{cond, "update violates foreign key constraint for " + Br(table) + "." + Br(column)}});
    t.table = table;
    t.ofColumns = {column};
    t.ifNotExists = ifNotExists;
    return t;
}

CreateTrigger OnDeleteKeyForbide(const std::string& parent, const std::string& key, const std::string& child,
                                 const std::string& column) {
    CreateTrigger t =
        Family("on_delete_key_forbide_", Timing::Before, Event::Delete, parent + "_" + child + "_" + column,
               {AbortWhen{ExistsIn(child, Br(column) + " = old." + Br(key)),
                          "delete on table " + Br(parent) + " violates foreign key constraint for " + Br(child) + "." +
                              Br(column)}});
    t.table = parent;
    return t;
}

CreateTrigger OnDeleteKeyCascade(const std::string& parent, const std::string& key, const std::string& child,
                                 const std::string& column) {
    CreateTrigger t = Family("on_delete_key_cascade_", Timing::Before, Event::Delete,
                             parent + "_" + child + "_" + column, {ChildCascade{child, {column}, {key}}});
    t.table = parent;
    return t;
}

CreateTrigger OnUpdateForbidden(const std::string& table, bool ifNotExists) {
    CreateTrigger t = Family("on_update_", Timing::Before, Event::Update, table,
                             {AbortWhen{"", "Records update is not allowed on table " + Br(table)}});
    t.ifNotExists = ifNotExists;
    return t;
}

CreateTrigger OnDeleteForbidden(const std::string& table, bool ifNotExists) {
    CreateTrigger t = Family("on_delete_from_", Timing::Before, Event::Delete, table,
                             {AbortWhen{"", "Records removal is not allowed on table " + Br(table)}});
    t.ifNotExists = ifNotExists;
    return t;
}

Statement Add(const std::string& table, const std::string& column, const std::string& definition) {
    return AddColumn{table, {column, definition}};
}

CreateTrigger After(const std::string& name, Event event, const std::string& table, std::vector<Clause> clauses) {
    return Trigger(name, Timing::After, event, table, std::move(clauses));
}

CreateTrigger Before(const std::string& name, Event event, const std::string& table, std::vector<Clause> clauses) {
    return Trigger(name, Timing::Before, event, table, std::move(clauses));
}

std::string StoredSql(const std::string& type, const std::string& name) {
    return "(SELECT [sql] FROM [sqlite_master] WHERE [type] = " + Literal(type) + " AND [name] = " + Literal(name) +
           ")";
}

std::string DropTriggersQuery(const std::string& where, const std::string& item, const std::string& separator) {
    return "SELECT Batch_Exec((SELECT group_concat(replace(" + Literal(item) + ", '@1', [name]), " + separator +
           ") FROM [sqlite_master] WHERE " + where + "))";
}

Statement DropTriggersOf(const std::string& table) {
    return RawSql{DropTriggersQuery("[type] = 'trigger' AND lower([tbl_name]) = lower(" + Literal(table) + ")",
                                    "drop trigger if exists [@1]", "'; '")};
}

std::string Var(const std::string& name) { return "sqlvar(" + Literal(name) + ")"; }

Statement SetVar(const std::string& name, const std::string& expression) {
    return RawSql{"SELECT sqlvar(" + Literal(name) + ", " + expression + ")"};
}

Statement ClearVar(const std::string& name) { return SetVar(name, "NULL"); }

Statement RunVar(const std::string& name, bool checked) {
    if (!checked) return RawSql{"SELECT Batch_Exec(" + Var(name) + ")"};
    return RawSql{"INSERT INTO [tmpDummy123456] ([id]) SELECT NULL WHERE Batch_Exec(" + Var(name) + ") <> 0"};
}

void ExtendTrigger(Statements& out, const std::string& name, const std::string& appended, bool checked) {
    out.push_back(SetVar("sql", "trim(" + StoredSql("trigger", name) + ")"));
    out.push_back(SetVar(
        "sql", "substr(" + Var("sql") + ", 1, length(" + Var("sql") + ") - 3) || " + Literal(appended + " END")));
    out.push_back(DropIfExists(ObjectKind::Trigger, name));
    out.push_back(RunVar("sql", checked));
}

Statements MakeDummyTable() {
    return {DropIfExists(ObjectKind::Table, "tmpDummy123456"),
            CreateTable{"tmpDummy123456", {{"id", "integer not null"}}, {}, false, true}};
}

Statement DropIfExists(ObjectKind kind, const std::string& name) { return DropObject{kind, name, true}; }

void Replace(Statements& out, CreateTrigger trigger) {
    out.push_back(DropIfExists(ObjectKind::Trigger, trigger.name));
    out.push_back(std::move(trigger));
}

Statement Index(const std::string& name, const std::string& table, std::vector<IndexColumn> columns, bool unique,
                bool ifNotExists) {
    return CreateIndex{name, table, std::move(columns), unique, ifNotExists};
}

} // namespace zul_upgrade
