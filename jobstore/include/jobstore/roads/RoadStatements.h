// The statements and cursors over the road tables, and the set of table accesses the
// road interface keeps while the job is open.
#pragma once

#include <array>
#include <memory>

#include "jobstore/roads/RoadTables.h"

namespace zul_roads {

// INSERT INTO table(all columns but the key) VALUES (?,...); plain insert. Built once
// per process and handed out as a copy.
CZulString RoadInsertSql(ERoadTable table);
// SELECT [DISTINCT ]all columns FROM table[ WHERE ...][ ORDER BY ...][ LIMIT n[ OFFSET m]];
CZulString RoadSelectSql(ERoadTable table, const CZulString& where, const CZulString& order, bool distinct, int limit,
                         int offset);
// The order of a whole-table read: the key column, or fkeyRoadString, fkeyHal, fkeyVal
// for tblRoadString2Alnt; each followed by " DESC" when descending.
CZulString RoadKeyOrder(ERoadTable table, bool ascending);

// A cursor over all rows of a road table in key order.
class CRoadTableQuery : public zul_job::CDbSelectItr {
public:
    CRoadTableQuery(SQLite::CDbConnection& connection, ERoadTable table, bool distinct = false, bool ascending = true,
                    int limit = -1, int offset = 0)
        : CDbSelectItr(connection, distinct, ascending, limit, offset), m_table(table) {}
    CZulString& getSqlText(CZulString& out) const override;

private:
    ERoadTable m_table;
};

// DELETE FROM table WHERE (column)=(?); the column's equality joined through the
// (a)AND(b) form with an empty extra filter. With the condition switched off it
// deletes every row.
class CRoadDeleteStatement : public zul_job::CDbQuery {
public:
    CRoadDeleteStatement(SQLite::CDbConnection& connection, ERoadTable table, const CZulString& column);
    CZulString& getSqlText(CZulString& out) const override;
    void setConditionEnabled(bool enabled);
    // Binds the id as the only parameter and runs the statement.
    bool executeWith(int id) { return deleteById(id); }
    // Runs the statement without a parameter (the condition switched off).
    bool executeAll() { return execute(); }
    ERoadTable table() const { return m_table; }

private:
    ERoadTable m_table;
};

// The delete-by-key statement of a keyed road table; null for tblRoadString2Alnt.
std::unique_ptr<CRoadDeleteStatement> MakeRoadDeleteByKey(SQLite::CDbConnection& connection, ERoadTable table);

// The children statements of the set, in the order the set builds them.
enum ERoadChildren : int {
    kHalElements,
    kHalIps,
    kValElements,
    kValLsElements,
    kXsSfTemplates,
    kSetRoadStrings,
    kSetEquations,
    kRoadChildrenCount
};

// One road table's cursor with its insert, update and delete statements.
struct CRoadTableAccess {
    std::unique_ptr<CRoadTableQuery> select;
    std::unique_ptr<zul_job::CDbQuery> insert;
    std::unique_ptr<zul_job::CDbQuery> update; // UPDATE ... SET every column after the key =? WHERE key
    std::unique_ptr<CRoadDeleteStatement> remove; // by key; by road string for tblRoadString2Alnt
};

class CDbRoadTables {
public:
    explicit CDbRoadTables(SQLite::CDbConnection& connection);
    // The children statements first, last built first; then the accesses the same way.
    ~CDbRoadTables();
    CDbRoadTables(const CDbRoadTables&) = delete;
    CDbRoadTables& operator=(const CDbRoadTables&) = delete;

    CRoadTableAccess& access(ERoadTable table) { return m_accesses[static_cast<size_t>(table)]; }
    CRoadDeleteStatement& children(ERoadChildren which) { return *m_children[static_cast<size_t>(which)]; }
    // The rows of both element tables of a horizontal alignment, of both of a vertical one.
    bool deleteHalChildren(int keyHal);
    bool deleteValChildren(int keyVal);

private:
    std::array<CRoadTableAccess, kRoadTableCount> m_accesses;
    std::array<std::unique_ptr<CRoadDeleteStatement>, kRoadChildrenCount> m_children;
};

} // namespace zul_roads
