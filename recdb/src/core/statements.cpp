// SELECT, INSERT, UPDATE and DELETE written from table descriptors.
#include <memory>
#include <string>

#include "recdb/core/database.h"
#include "recdb/core/exceptions.h"
#include "recdb/core/utf8.h"

namespace zul::dbsdk {

namespace {

CZulString decimal(int64_t value) { return std::to_wstring(value).c_str(); }

// Fields of a table, in list order.
template <class Function> void forEachField(const DbTable& table, Function function) {
    for (DbField* field = table.nextField(nullptr); field; field = table.nextField(field)) function(*field);
}

template <class Select, class Write>
CZulString joinFields(const DbTable& table, const wchar_t* separator, Select select, Write write) {
    CZulString text;
    bool first = true;
    forEachField(table, [&](DbField& field) {
        if (!select(field)) return;
        if (!first) text += separator;
        first = false;
        text += write(field);
    });
    return text;
}

// SQL names are matched without case, as SQLite does, in ASCII whatever the locale.
wchar_t upperAscii(wchar_t c) { return c >= L'a' && c <= L'z' ? c - L'a' + L'A' : c; }
bool isLetter(wchar_t c) { return (upperAscii(c) >= L'A' && upperAscii(c) <= L'Z') || c == L'_'; }
bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

bool equalsNoCase(const std::wstring& a, const wchar_t* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (upperAscii(a[i]) != upperAscii(b[i])) return false;
    return i == a.size() && !b[i];
}

bool knownName(const std::wstring& name, std::initializer_list<const DbTable*> tables) {
    static const wchar_t* const kKeywords[] = {L"AND", L"OR", L"NOT", L"IN", L"IS", L"NULL", L"BETWEEN"};
    for (const wchar_t* keyword : kKeywords)
        if (equalsNoCase(name, keyword)) return true;
    for (const DbTable* table : tables) {
        if (!table) continue;
        if (equalsNoCase(name, table->getNameText())) return true;
        bool found = false;
        forEachField(*table, [&](DbField& field) { found = found || equalsNoCase(name, field.getName()); });
        if (found) return true;
    }
    return false;
}

// The free criteria text reaches the SQL as it is: it may hold only what the program makes
// itself (column and table names of the descriptors, numbers, placeholders, operators and
// parentheses), never a quoted value, a comment or a second statement.
void checkCriteriaText(const CZulString& text, std::initializer_list<const DbTable*> tables) {
    const std::wstring s = text.c_str();
    auto refuse = [&]() {
        throw SqliteException(L"Criteria text may hold only column names, numbers and operators: " + text);
    };
    size_t i = 0;
    while (i < s.size()) {
        const wchar_t c = s[i];
        if (c == L' ' || c == L'\t' || c == L'\n' || c == L'\r') {
            ++i;
        } else if (c == L'[') {
            const size_t end = s.find(L']', i);
            if (end == std::wstring::npos) refuse();
            if (!knownName(s.substr(i + 1, end - i - 1), tables)) refuse();
            i = end + 1;
        } else if (isLetter(c)) {
            size_t end = i;
            while (end < s.size() && (isLetter(s[end]) || isDigit(s[end]))) ++end;
            if (!knownName(s.substr(i, end - i), tables)) refuse();
            i = end;
        } else if (isDigit(c) || c == L'?') {
            ++i;
            while (i < s.size() && (isDigit(s[i]) || s[i] == L'.')) ++i;
            if (i < s.size() && isLetter(s[i])) refuse(); // no hex, no exponent, no names glued on
        } else if (c == L'-' && i + 1 < s.size() && s[i + 1] == L'-') {
            refuse();
        } else if (std::wstring(L"=<>!(),.-+").find(c) != std::wstring::npos) {
            ++i;
        } else {
            refuse();
        }
    }
}

} // namespace

// ---- text pieces of the base ----

CZulString IDatabase::selectColumnList(const DbTable& table) {
    return joinFields(
        table, L",", [](DbField& f) { return f.isEnabled(); }, [](DbField& f) { return f.getColumnSql(true); });
}

CZulString IDatabase::insertColumnList(const DbTable& table) {
    return joinFields(
        table, L",", [](DbField& f) { return f.isAssignedAndEnabled(); },
        [](DbField& f) { return f.getColumnSql(true); });
}

CZulString IDatabase::insertValueList(const DbTable& table) {
    return joinFields(
        table, L",", [](DbField& f) { return f.isAssignedAndEnabled(); },
        [this](DbField& f) { return valuePlaceholder(f); });
}

CZulString IDatabase::inCriterion(const DbField& field, const std::vector<int32_t>& ids) {
    if (ids.empty()) return CZulString();
    const CZulString column = field.getColumnSql(true);
    CZulString text = L"(";
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i) text += L" OR ";
        text += column;
        if (ids[i] == -1) text += L" IS NULL";
        else text += L"=" + decimal(static_cast<uint32_t>(ids[i]));
    }
    return text + L")";
}

CZulString IDatabase::whereCriteria(const DbTable& table) {
    return joinFields(
        table, L" AND ", [](DbField& f) { return f.hasCriterion(); },
        [this](DbField& f) {
            return f.getColumnSql(true) + (f.isCriterionNull() ? CZulString(L" IS NULL") : L"=" + criterionPlaceholder(f));
        });
}

CZulString IDatabase::valuePlaceholder(const DbField&) { return L"?"; }

CZulString IDatabase::criterionPlaceholder(const DbField&) { return L"?"; }

// ---- SqliteDatabase ----

CZulString SqliteDatabase::valuePlaceholder(const DbField& field) { return L"?" + decimal(field.getValueIndex() + 1); }

CZulString SqliteDatabase::criterionPlaceholder(const DbField& field) {
    return L"?" + decimal(field.getCriterionIndex() + 1);
}

CZulString SqliteDatabase::inCriterion(const DbField& field, const std::vector<int32_t>& ids) {
    // "IN (..., NULL, ...)" never matches a NULL row: -1 becomes an OR-ed IS NULL instead.
    const CZulString column = field.getColumnSql(true);
    std::vector<int32_t> values;
    bool withNull = false;
    for (int32_t id : ids) {
        if (id == -1) withNull = true;
        else values.push_back(id);
    }
    CZulString in;
    if (values.size() == 1) {
        in = column + L"=" + decimal(static_cast<uint32_t>(values[0]));
    } else if (!values.empty()) {
        in = column + L" IN (";
        for (size_t i = 0; i < values.size(); ++i) {
            if (i) in += L",";
            // Ids are stored zero-extended.
            in += decimal(static_cast<uint32_t>(values[i]));
        }
        in += L")";
    }
    if (!withNull) return in;
    if (in.IsEmpty()) return column + L" IS NULL";
    return L"(" + in + L" OR " + column + L" IS NULL)";
}

CZulString SqliteDatabase::buildSetList(const DbTable& table) {
    return joinFields(
        table, L",", [](DbField& f) { return f.isAssignedAndEnabled(); },
        [this](DbField& f) { return f.getColumnSql(true) + L"=" + valuePlaceholder(f); });
}

void SqliteDatabase::select(DbTable& table, const CZulString& criteria) {
    if (!table.anyFieldEnabled() && !table.hasAutoColumns())
        throw SqliteException(CZulString(L"Select from table with no fields enabled."));
    CZulString columns = selectColumnList(table);
    // A descriptor that takes its fields from the result asks for every column.
    if (columns.IsEmpty()) columns = L"*";
    CZulString sql = L"SELECT " + columns + L" FROM " + table.getName();
    if (!criteria.IsEmpty()) sql += L" WHERE " + criteria;
    std::unique_ptr<SqliteTable> recordSet(prepare(sql));
    DbFieldBinder binder(*recordSet);
    table.acceptAll(binder);
    recordSet->step();
    table.setRecordSet(recordSet.release());
}

void SqliteDatabase::selectWhere(DbTable& table, const CZulString& extra) {
    checkCriteriaText(extra, {&table});
    int counter = 0;
    table.assignValueIndexes(counter);
    table.assignCriterionIndexes(counter);
    CZulString criteria = whereCriteria(table);
    if (!extra.IsEmpty()) {
        if (!criteria.IsEmpty()) criteria += L" AND ";
        criteria += extra;
    }
    select(table, criteria);
}

void SqliteDatabase::selectWhereIn(DbTable& table, const DbField& keyField, const std::vector<int32_t>& ids) {
    int counter = 0;
    table.assignValueIndexes(counter);
    table.assignCriterionIndexes(counter);
    const CZulString in = inCriterion(keyField, ids);
    const CZulString own = whereCriteria(table);
    if (in.IsEmpty()) select(table, own);
    else if (own.IsEmpty()) select(table, in);
    else select(table, in + L" AND " + own);
}

void SqliteDatabase::selectJoin(DbField& leftKey, DbField& rightKey, const CZulString& extra) {
    DbTable& a = leftKey.getTable();
    DbTable& b = rightKey.getTable();
    if (!a.anyFieldEnabled() && !b.anyFieldEnabled())
        throw SqliteException(CZulString(L"Select from table with no fields enabled."));
    checkCriteriaText(extra, {&a, &b});
    a.join(b);
    int counter = 0;
    a.assignValueIndexes(counter);
    b.assignValueIndexes(counter);
    a.assignCriterionIndexes(counter);
    b.assignCriterionIndexes(counter);
    a.setQualified();
    b.setQualified();
    CZulString sql = L"SELECT " + selectColumnList(a);
    if (a.anyFieldEnabled() && b.anyFieldEnabled()) sql += L",";
    sql += selectColumnList(b) + L" FROM " + a.getName() + L" JOIN " + b.getName() + L" WHERE " +
           leftKey.getColumnSql(true) + L"=" + rightKey.getColumnSql(true);
    if (a.anyCriterion()) sql += L" AND " + whereCriteria(a);
    if (b.anyCriterion()) sql += L" AND " + whereCriteria(b);
    if (!extra.IsEmpty()) sql += L" AND " + extra;
    std::unique_ptr<SqliteTable> recordSet(prepare(sql));
    DbFieldBinder binder(*recordSet);
    a.acceptAll(binder);
    b.acceptAll(binder);
    recordSet->step();
    SqliteTable* shared = recordSet.release();
    // Held by a's count from here, so a failure of b leaves nothing behind.
    a.setRecordSet(shared);
    b.setRecordSet(shared);
}

void SqliteDatabase::selectJoinIn(DbField& leftKey, DbField& rightKey, DbField& filterField,
                                  const std::vector<int32_t>& ids) {
    filterField.getTable().setQualified();
    selectJoin(leftKey, rightKey, inCriterion(filterField, ids));
}

int SqliteDatabase::runChange(DbTable& table, const CZulString& sql) {
    std::unique_ptr<SqliteTable> statement(prepare(sql));
    DbFieldBinder binder(*statement);
    table.acceptAll(binder);
    return statement->execute();
}

namespace {

void checkCount(const wchar_t* what, int changed, int expected) {
    if (expected >= 0 && changed != expected)
        throw SqliteException(L"During " + CZulString(what) + L" was affected " + decimal(changed) +
                              L" records, but was expected " + decimal(expected));
}

} // namespace

void SqliteDatabase::insert(DbTable& table, int expected) {
    // The new row id must be this insert's, whatever other threads insert.
    std::lock_guard<DatabaseLock> guard(m_lock);
    if (!table.anyAssigned()) throw SqliteException(CZulString(L"Insert to table with no fields assigned."));
    int counter = 0;
    table.assignAssignedIndexes(counter);
    table.assignCriterionIndexes(counter);
    const CZulString sql = L"INSERT INTO " + table.getName() + L" (" + insertColumnList(table) + L")" + L" VALUES" +
                           L" (" + insertValueList(table) + L")";
    checkCount(L"insertion", runChange(table, sql), expected);
    table.setRecordSet(nullptr);
    table.assignKeyId(static_cast<uint32_t>(lastInsertRowId()));
}

void SqliteDatabase::update(DbTable& table, int expected) {
    if (!table.anyAssigned()) throw SqliteException(CZulString(L"Update of table with no fields assigned."));
    int counter = 0;
    table.assignAssignedIndexes(counter);
    table.assignCriterionIndexes(counter);
    CZulString sql = L"UPDATE " + table.getName() + L" SET " + buildSetList(table);
    if (table.anyCriterion()) sql += L" WHERE " + whereCriteria(table);
    checkCount(L"updating", runChange(table, sql), expected);
    table.setRecordSet(nullptr);
}

void SqliteDatabase::remove(DbTable& table, int expected) {
    if (!table.anyCriterion()) throw SqliteException(CZulString(L"Delete from table without criteria."));
    int counter = 0;
    table.assignCriterionIndexes(counter);
    const CZulString sql = L"DELETE FROM " + table.getName() + L" WHERE " + whereCriteria(table);
    checkCount(L"deleting", runChange(table, sql), expected);
    table.setRecordSet(nullptr);
}

void SqliteDatabase::executeWith(const CZulString& sql, DbTable* table) {
    if (!table) {
        execute(toUtf8(sql));
        return;
    }
    std::unique_ptr<SqliteTable> recordSet(prepare(sql));
    int counter = 0;
    table->assignValueIndexes(counter);
    table->assignCriterionIndexes(counter);
    DbFieldBinder binder(*recordSet);
    table->acceptAll(binder);
    recordSet->step();
    table->setRecordSet(recordSet.release());
}

} // namespace zul::dbsdk
