#include "jobstore/core/DbBase.h"

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"

namespace zul_job {
namespace {
constexpr const char* kSource = "DbBase";

// An assertion that names what failed and the statement it failed on.
void StatementFailed(int line, const CZulString& what, const CZulString& sql) {
    zul_AssertFailed(kSource, line, (what + L": " + sql).c_str());
}
} // namespace

bool CDbStatement::step() {
    m_statement.close();
    bool row = false;
    return m_statement.doStep(row);
}

bool BindFieldValue(const DbCommonTypes::CFieldValue& value, int number, IDbParams& params) {
    if (value.isNull()) return params.bindNull(number);
    switch (value.getType()) {
    case DbCommonTypes::eInteger: return params.bindInt(number, value.getInt());
    case DbCommonTypes::eDouble: return params.bindDouble(number, value.getDouble());
    case DbCommonTypes::eString: return params.bindText(number, value.getString());
    case DbCommonTypes::eBlob: return params.bindBlob(number, value.getBlob());
    default: zul_AssertFailed(kSource, __LINE__); return false;
    }
}

// ---- Builders ----
CZulString BuildColumnList(const std::vector<CZulString>& columns, const wchar_t* prefix, const wchar_t* suffix) {
    CZulString out;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i) out += L",";
        out += prefix;
        out += columns[i];
        out += suffix;
    }
    return out;
}

CZulString& BuildSelectSql(CZulString& out, const CZulString& selectList, const CZulString& table,
                           const CZulString& where, const CZulString& orderList, bool distinct, int limit, int offset) {
    out = L"SELECT ";
    if (distinct) out += L" DISTINCT ";
    out += selectList;
    out += L" FROM ";
    out += table;
    if (!where.IsEmpty()) {
        out += L" WHERE ";
        out += where;
    }
    if (!orderList.IsEmpty()) {
        out += L" ORDER BY ";
        out += orderList;
    }
    if (limit >= 0 || offset != 0) {
        CZulString part;
        part.Format(L" LIMIT %d", limit);
        out += part;
        if (offset != 0) {
            part.Format(L" OFFSET %d", offset);
            out += part;
        }
    }
    out += L";";
    return out;
}

CZulString& BuildCountSql(CZulString& out, const CZulString& table, const CZulString& where) {
    out = L"SELECT COUNT(*) FROM ";
    out += table;
    if (!where.IsEmpty()) {
        out += L" WHERE ";
        out += where;
    }
    return out;
}

CZulString& BuildInsertSql(CZulString& out, const CZulString& table, const CZulString& insertList, int columnCount,
                           const int& conflictMode) {
    out = conflictMode == 1   ? L"INSERT OR REPLACE INTO "
          : conflictMode == 2 ? L"INSERT OR IGNORE INTO "
                              : L"INSERT INTO ";
    out += table;
    out += L"(";
    out += insertList;
    out += L") VALUES (";
    for (int i = 0; i < columnCount; ++i) out += i ? L",?" : L"?";
    out += L");";
    return out;
}

CZulString& BuildUpdateSql(CZulString& out, const CZulString& table, const CZulString& assignmentList,
                           const CZulString& where) {
    out = L"UPDATE ";
    out += table;
    out += L" SET ";
    out += assignmentList;
    if (!where.IsEmpty()) {
        out += L" WHERE ";
        out += where;
    }
    out += L";";
    return out;
}

CZulString& BuildDeleteSql(CZulString& out, const CZulString& table, const CZulString& where) {
    out = L"DELETE FROM ";
    out += table;
    if (!where.IsEmpty()) {
        out += L" WHERE ";
        out += where;
    }
    out += L";";
    return out;
}

// ---- Conditions ----
int CDbOperand::paramCount() const {
    if (kind == Param) return 1;
    if (kind == Node && node) return node->paramCount();
    return 0;
}

CDbCondition::CDbCondition(EKind kind, CDbOperand a, CDbOperand b, CDbOperand c) : m_kind(kind) {
    m_ops[0] = std::move(a);
    m_ops[1] = std::move(b);
    m_ops[2] = std::move(c);
}

int CDbCondition::paramCount() const { return m_ops[0].paramCount() + m_ops[1].paramCount() + m_ops[2].paramCount(); }

void CDbCondition::attach(IDbParams* params, int base) {
    m_params = params;
    m_base = base;
    int offset = base;
    for (auto& o : m_ops) {
        if (o.kind == CDbOperand::Node && o.node) o.node->attach(params, offset);
        offset += o.paramCount();
    }
}

CZulString CDbCondition::renderOperand(const CDbOperand& o) const {
    CZulString s;
    switch (o.kind) {
    case CDbOperand::Column:
    case CDbOperand::Text: return o.text;
    case CDbOperand::Param: return CZulString(L"?");
    case CDbOperand::IntConst: s.Format(L"%d", o.value); return s;
    case CDbOperand::Node: return o.node ? o.node->render() : s;
    default: return s;
    }
}

CZulString& CDbCondition::render(CZulString& out) const {
    out.Empty();
    if (!m_enabled) return out;
    const CZulString a = renderOperand(m_ops[0]);
    switch (m_kind) {
    case Between: {
        out.Format(L"(%ls) BETWEEN (%ls) AND (%ls)", a.c_str(), renderOperand(m_ops[1]).c_str(),
                   renderOperand(m_ops[2]).c_str());
        return out;
    }
    case IsNull:
    case NotNull:
        if (!a.IsEmpty()) out.Format(m_kind == IsNull ? L"(%ls)ISNULL" : L"(%ls)NOTNULL", a.c_str());
        return out;
    default: break;
    }
    const CZulString b = renderOperand(m_ops[1]);
    if (a.IsEmpty()) return out = b;
    if (b.IsEmpty()) return out = a;
    const wchar_t* fmt = m_kind == Equals     ? L"(%ls)=(%ls)"
                         : m_kind == NotEqual ? L"(%ls)<>(%ls)"
                         : m_kind == Greater  ? L"(%ls)>(%ls)"
                         : m_kind == NotLike  ? L"(%ls) NOT LIKE (%ls)"
                         : m_kind == And      ? L"(%ls)AND(%ls)"
                                              : L"(%ls)OR(%ls)";
    out.Format(fmt, a.c_str(), b.c_str());
    return out;
}

template <class F>
bool CDbCondition::bindWith(int number, F&& leaf) {
    const int count = paramCount();
    if (number < 0 || number >= count) zul_AssertFailed(kSource, __LINE__);
    if (count == 0) return false;
    int offset = m_base;
    for (const auto& o : m_ops) {
        const int k = o.paramCount();
        if (number < k) {
            if (o.kind == CDbOperand::Node) return o.node->bindWith(number, leaf);
            if (number != 0 || !m_params) {
                zul_AssertFailed(kSource, __LINE__);
                if (!m_params) return false;
            }
            return leaf(*m_params, offset + number);
        }
        number -= k;
        offset += k;
    }
    return false;
}

bool CDbCondition::bindNull(int n) {
    return bindWith(n, [](IDbParams& p, int i) { return p.bindNull(i); });
}
bool CDbCondition::bind(int n, int v) {
    return bindWith(n, [v](IDbParams& p, int i) { return p.bindInt(i, v); });
}
bool CDbCondition::bind(int n, double v) {
    return bindWith(n, [v](IDbParams& p, int i) { return p.bindDouble(i, v); });
}
bool CDbCondition::bind(int n, const CZulString& v) {
    return bindWith(n, [&v](IDbParams& p, int i) { return p.bindText(i, v); });
}
bool CDbCondition::bind(int n, const BlobDataAdapter& v) {
    return bindWith(n, [&v](IDbParams& p, int i) { return p.bindBlob(i, v); });
}

// ---- Queries ----
CDbQuery::CDbQuery(SQLite::CDbConnection& connection)
    : m_interface(&m_statement), m_statement(connection), m_connection(&connection) {}

void CDbQuery::setCondition(const CDbConditionPtr& condition, int base) {
    m_condition = condition;
    if (m_condition) m_condition->attach(&m_statement, base);
}

bool CDbQuery::isPrepared() {
    if (!m_interface) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    return m_interface->isPrepared();
}

bool CDbQuery::prepare() {
    if (!m_interface) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    CZulString sql;
    return m_interface->prepare(getSqlText(sql));
}

bool CDbQuery::execute() {
    if (!m_interface) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    if (!m_interface->isPrepared() && !prepare()) return false;
    const bool ok = m_interface->step();
    // Ends the run at once so the statement holds nothing between uses.
    m_statement.base().close();
    return ok;
}

bool CDbQuery::executeWithId(int id) {
    if (!isPrepared()) return false;
    if (!m_condition || !m_condition->bind(0, id)) return false;
    return execute();
}

bool CDbQuery::insertRow(const DbCommonTypes::CFieldValues& row, int* newRowId) {
    if (newRowId) *newRowId = 0;
    if (!isPrepared() && !prepare()) return false;
    for (int i = 0; i < row.count(); ++i)
        if (!BindFieldValue(row[i], i, *m_interface)) return false;
    if (!newRowId) return execute();
    db_handle pin = m_connection->Pin_DB_Handle();
    if (!pin) return false;
    if (!execute()) return false;
    *newRowId = m_connection->getLastCreatedRowId();
    return true;
}

bool CDbQuery::updateRowById(const DbCommonTypes::CFieldValues& row, const std::vector<int>& assigned, int id) {
    if (!isPrepared() && !prepare()) return false;
    for (size_t i = 0; i < assigned.size(); ++i) {
        if (assigned[i] < 0 || assigned[i] >= row.count()) {
            CZulString what;
            what.Format(L"update of row %d: column %d is outside the %d values", id, assigned[i], row.count());
            CZulString sql;
            StatementFailed(__LINE__, what, getSqlText(sql));
            return false;
        }
        if (!BindFieldValue(row[assigned[i]], static_cast<int>(i), *m_interface)) return false;
    }
    return executeWithId(id);
}

bool CDbQuery::deleteById(int id) {
    if (!isPrepared() && !prepare()) return false;
    if (!m_condition || !m_condition->bind(0, id)) return false;
    return execute();
}

CDbTextQuery::CDbTextQuery(SQLite::CDbConnection& connection, const CZulString& sql, const CDbConditionPtr& condition,
                           int base)
    : CDbQuery(connection), m_sql(sql) {
    setCondition(condition, base);
}

std::unique_ptr<CDbTextQuery> MakeInsertQuery(SQLite::CDbConnection& c, const CDbTableDef& def, int conflictMode) {
    std::vector<CZulString> cols(def.columns.begin() + (def.insertKey ? 0 : 1), def.columns.end());
    CZulString sql;
    BuildInsertSql(sql, def.table, BuildColumnList(cols), static_cast<int>(cols.size()), conflictMode);
    return std::make_unique<CDbTextQuery>(c, sql);
}

std::unique_ptr<CDbTextQuery> MakeDeleteByKeyQuery(SQLite::CDbConnection& c, const CDbTableDef& def) {
    auto cond = CDbCondition::equals(def.columns.front());
    CZulString sql;
    BuildDeleteSql(sql, def.table, cond->render());
    return std::make_unique<CDbTextQuery>(c, sql, cond, 0);
}

std::unique_ptr<CDbTextQuery> MakeUpdateByKeyQuery(SQLite::CDbConnection& c, const CDbTableDef& def) {
    std::vector<CZulString> cols(def.columns.begin() + 1, def.columns.end());
    auto cond = CDbCondition::equals(def.columns.front());
    CZulString sql;
    BuildUpdateSql(sql, def.table, BuildColumnList(cols, L"", L"=?"), cond->render());
    return std::make_unique<CDbTextQuery>(c, sql, cond, static_cast<int>(cols.size()));
}

// ---- Select statement ----
CDbSelectStatement::CDbSelectStatement(SQLite::CDbConnection& connection, const CDbConditionPtr& condition)
    : m_itr(connection), m_condition(condition) {
    if (m_condition) m_condition->attach(this, 0);
}

bool CDbSelectStatement::bindBlob(int number, const BlobDataAdapter& value) {
    const BlobDataAdapter view(value.data(), value.size());
    return m_itr.bindParameter(number, view);
}

bool CDbSelectStatement::prepare(const CZulString& sql) {
    if (m_itr.isOpen()) m_itr.close();
    return m_itr.prepare(sql);
}

bool CDbSelectStatement::bindId(int id) {
    const bool ok = m_condition && m_condition->bind(0, id);
    if (!ok) {
        CZulString what;
        what.Format(L"id %d cannot be bound", id);
        StatementFailed(__LINE__, what, m_itr.getSqlText());
    }
    return ok;
}

bool CDbSelectStatement::bindName(const CZulString& name) {
    const bool ok = m_condition && m_condition->bind(0, name);
    if (!ok) StatementFailed(__LINE__, L"name \"" + name + L"\" cannot be bound", m_itr.getSqlText());
    return ok;
}

bool CDbSelectStatement::fetchOne(DbCommonTypes::CFieldValues* row) {
    if (!m_itr.open()) {
        StatementFailed(__LINE__, L"select does not run", m_itr.getSqlText());
        m_itr.close();
        return false;
    }
    bool ok = !m_itr.isEof();
    if (ok && row && !m_itr.load_row(*row)) {
        StatementFailed(__LINE__, L"row cannot be read", m_itr.getSqlText());
        ok = false;
    }
    m_itr.close();
    return ok;
}

int CDbSelectStatement::countRows() {
    if (!m_itr.isPrepared()) {
        zul_AssertFailed(kSource, __LINE__);
        return 0;
    }
    int count = 0;
    bool ok = m_itr.open() && !m_itr.isEof() && m_itr.getFieldType(0) != DbCommonTypes::eNull &&
              m_itr.getFieldValue(count, 0);
    m_itr.close();
    if (!ok) {
        StatementFailed(__LINE__, L"count cannot be read", m_itr.getSqlText());
        return 0;
    }
    return count;
}

int CDbSelectStatement::countAll(const CZulString& table) {
    if (!m_itr.isPrepared()) {
        CZulString sql;
        if (!prepare(BuildCountSql(sql, table, CZulString()))) {
            StatementFailed(__LINE__, L"count of " + table + L" cannot be prepared", sql);
            return 0;
        }
    }
    return countRows();
}

bool CDbSelectStatement::readIntColumn(int& value, int column, bool* isNull) {
    if (m_itr.getFieldType(column) == DbCommonTypes::eNull) {
        if (isNull) *isNull = true;
        return isNull != nullptr;
    }
    if (isNull) *isNull = false;
    return m_itr.getFieldValue(value, column);
}

CZulString& BuildReadByKeySql(CZulString& out, const CDbTableDef& def) {
    return BuildSelectSql(out, BuildColumnList(def.columns), def.table,
                          CDbCondition::equals(def.columns.front())->render(), CZulString(), false, -1, 0);
}

// ---- Select cursors ----
CDbSelectItr::CDbSelectItr(SQLite::CDbConnection& connection, bool distinct, bool ascending, int limit, int offset,
                           const CDbConditionPtr& condition)
    : m_distinct(distinct),
      m_ascending(ascending),
      m_limit(limit),
      m_offset(offset),
      m_statement(connection, condition) {}

bool CDbSelectItr::isOpen() const {
    auto& itr = const_cast<CDbSelectStatement&>(m_statement).iterator();
    return itr.isPrepared() && itr.isOpen();
}

bool CDbSelectItr::open() { return ensurePrepared() && m_statement.iterator().open(); }

void CDbSelectItr::close() {
    if (isOpen()) m_statement.iterator().close();
}

bool CDbSelectItr::moveToNext() {
    if (!isOpen()) zul_AssertFailed(kSource, __LINE__);
    return m_statement.iterator().moveToNext();
}

bool CDbSelectItr::isEof() const {
    if (!isOpen()) zul_AssertFailed(kSource, __LINE__);
    return const_cast<CDbSelectStatement&>(m_statement).iterator().isEof();
}

bool CDbSelectItr::prepare() {
    CZulString sql;
    const bool ok = m_statement.prepare(getSqlText(sql));
    if (!ok) StatementFailed(__LINE__, L"select cannot be prepared", sql);
    return ok;
}

bool CDbSelectItr::ensurePrepared() { return m_statement.isPrepared() || prepare(); }

bool CDbSelectItr::openForId(int id) {
    if (isOpen()) m_statement.iterator().close();
    const bool ok = ensurePrepared() && m_statement.condition() && m_statement.condition()->bind(0, id) && open();
    if (!ok) {
        CZulString what, sql;
        what.Format(L"row %d cannot be selected", id);
        StatementFailed(__LINE__, what, getSqlText(sql));
    }
    return ok;
}

CDbTableCursor::CDbTableCursor(SQLite::CDbConnection& connection, const CDbTableDef& def,
                               const CDbConditionPtr& condition, bool distinct, bool ascending, int limit, int offset)
    : CDbSelectItr(connection, distinct, ascending, limit, offset, condition), m_def(def), m_condition(condition) {}

CZulString& CDbTableCursor::getSqlText(CZulString& out) const {
    CZulString order = m_def.columns.front();
    if (!m_ascending) order += L" DESC";
    return BuildSelectSql(out, BuildColumnList(m_def.columns), m_def.table,
                          m_condition ? m_condition->render() : CZulString(), order, m_distinct, m_limit, m_offset);
}

void CDbCursor::closeQuery() {
    m_hasRow = false;
    if (m_query) m_query->close();
}

bool CDbCursor::moveToNext() {
    if (!isOpen()) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    const bool ok = m_query->moveToNext();
    m_hasRow = false;
    return ok;
}

bool CDbCursor::isEof() const {
    if (!m_query) {
        zul_AssertFailed(kSource, __LINE__);
        return true;
    }
    return m_query->isEof();
}

void CDbCursor::close() {
    if (isOpen()) m_query->close();
    m_query.reset();
    m_hasRow = false;
}

void CDbCursor::setQuery(CDbSelectItr* query, CDbSelectItr** previous) {
    if (previous) *previous = nullptr;
    if (m_query) zul_AssertFailed(kSource, __LINE__);
    if (query == m_query.get()) return;
    if (previous) {
        *previous = m_query.release();
    } else if (m_query) {
        m_query->close();
        m_query.reset();
    }
    m_query.reset(query);
    m_hasRow = false;
}

bool CDbCursor::ensureCurrentRow() {
    m_hasRow = isOpen() && (m_hasRow || loadRow());
    if (!m_hasRow) zul_AssertFailed(kSource, __LINE__);
    return m_hasRow;
}

} // namespace zul_job

// ---- Transaction guards ----
bool CDbTransactionGuard::commit() {
    if (m_finished) {
        // Nothing began, or it already ended: nothing was committed.
        zul_AssertFailed("DbBase", __LINE__);
        return false;
    }
    m_finished = true;
    return m_job && m_job->commitTransaction();
}

void CDbTransactionGuard::rollback() {
    if (m_finished) return;
    m_finished = true;
    if (m_job) m_job->rollbackTransaction();
}

CDbScopedTransaction::CDbScopedTransaction(VeltraJob* job) : m_job(job) {
    if (m_job) {
        int kind = 1;
        m_began = m_job->transaction(kind);
    }
}

CDbScopedTransaction::~CDbScopedTransaction() {
    if (!m_began) return;
    int kind = done ? 2 : 3;
    m_job->transaction(kind);
}
