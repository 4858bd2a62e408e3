#include "jobstore/roads/RoadStatements.h"

#include "baseutil/zul_trace.h"

namespace zul_roads {
namespace {
using zul_job::CDbCondition;
using zul_job::CDbOperand;

struct TChildren {
    ERoadTable table;
    const wchar_t* parent;
};
const TChildren kChildren[kRoadChildrenCount] = {
    {kTblLineAlntHElms, L"fkeyHal"},
    {kTblLineAlntHElmIps, L"fkeyHal"},
    {kTblLineAlntVElms, L"fkeyVal"},
    {kTblLineAlntVElmLSs, L"fkeyVal"},
    {kTblLineAlntXsSfToTemplates, L"fkeyXsSf"},
    {kTblRoadStrings, L"fkeyRoadStringSet"},
    {kTblStationEquations, L"fkeyStationEquationSet"},
};
} // namespace

CZulString RoadInsertSql(ERoadTable table) {
    static const std::array<CZulString, kRoadTableCount> texts = [] {
        std::array<CZulString, kRoadTableCount> out;
        const int plain = 0;
        for (int t = 0; t < kRoadTableCount; ++t) {
            const auto table = static_cast<ERoadTable>(t);
            const int columns = static_cast<int>(RoadTableDef(table).columns.size()) - (RoadTableHasKey(table) ? 1 : 0);
            zul_job::BuildInsertSql(out[static_cast<size_t>(t)], RoadTableDef(table).table, RoadInsertList(table),
                                    columns, plain);
        }
        return out;
    }();
    if (table < 0 || table >= kRoadTableCount) {
        zul_AssertFailed("RoadStatements", __LINE__);
        return CZulString();
    }
    return texts[static_cast<size_t>(table)];
}

CZulString RoadSelectSql(ERoadTable table, const CZulString& where, const CZulString& order, bool distinct, int limit,
                         int offset) {
    CZulString sql;
    return zul_job::BuildSelectSql(sql, RoadSelectList(table), RoadTableDef(table).table, where, order, distinct, limit,
                                   offset);
}

CZulString RoadKeyOrder(ERoadTable table, bool ascending) {
    const wchar_t* direction = ascending ? L"" : L" DESC";
    return RoadTableHasKey(table) ? RoadColumnName(table, 0) + direction
                                  : RoadDecoratedColumnList(table, L",", L"", direction);
}

CZulString& CRoadTableQuery::getSqlText(CZulString& out) const {
    return out = RoadSelectSql(m_table, CZulString(), RoadKeyOrder(m_table, m_ascending), m_distinct, m_limit,
                               m_offset);
}

CRoadDeleteStatement::CRoadDeleteStatement(SQLite::CDbConnection& connection, ERoadTable table,
                                           const CZulString& column)
    : CDbQuery(connection), m_table(table) {
    auto equality = CDbCondition::equals(column);
    setCondition(std::make_shared<CDbCondition>(CDbCondition::And, CDbOperand::sub(equality), CDbOperand::empty()), 0);
}

CZulString& CRoadDeleteStatement::getSqlText(CZulString& out) const {
    return zul_job::BuildDeleteSql(out, RoadTableDef(m_table).table, m_condition->render());
}

void CRoadDeleteStatement::setConditionEnabled(bool enabled) {
    m_condition->setEnabled(enabled);
    // The text changes with the condition: prepared again on the next run.
    m_statement.base().closeAndClean();
}

std::unique_ptr<CRoadDeleteStatement> MakeRoadDeleteByKey(SQLite::CDbConnection& connection, ERoadTable table) {
    if (!RoadTableHasKey(table)) return nullptr;
    return std::make_unique<CRoadDeleteStatement>(connection, table, RoadColumnName(table, 0));
}

CDbRoadTables::CDbRoadTables(SQLite::CDbConnection& connection) {
    for (int t = 0; t < kRoadTableCount; ++t) {
        const auto table = static_cast<ERoadTable>(t);
        auto& a = m_accesses[static_cast<size_t>(t)];
        a.select = std::make_unique<CRoadTableQuery>(connection, table);
        a.insert = std::make_unique<zul_job::CDbTextQuery>(connection, RoadInsertSql(table));
        if (RoadTableHasKey(table)) {
            a.update = zul_job::MakeUpdateByKeyQuery(connection, RoadTableDef(table));
            a.remove = MakeRoadDeleteByKey(connection, table);
        } else {
            a.remove = std::make_unique<CRoadDeleteStatement>(connection, table, RoadColumnName(table, 0));
        }
    }
    for (int c = 0; c < kRoadChildrenCount; ++c)
        m_children[static_cast<size_t>(c)] =
            std::make_unique<CRoadDeleteStatement>(connection, kChildren[c].table, kChildren[c].parent);
}

CDbRoadTables::~CDbRoadTables() {
    for (int c = kRoadChildrenCount - 1; c >= 0; --c) m_children[static_cast<size_t>(c)].reset();
    for (int t = kRoadTableCount - 1; t >= 0; --t) {
        auto& a = m_accesses[static_cast<size_t>(t)];
        a.remove.reset();
        a.update.reset();
        a.insert.reset();
        a.select.reset();
    }
}

bool CDbRoadTables::deleteHalChildren(int keyHal) {
    return children(kHalElements).executeWith(keyHal) && children(kHalIps).executeWith(keyHal);
}

bool CDbRoadTables::deleteValChildren(int keyVal) {
    return children(kValElements).executeWith(keyVal) && children(kValLsElements).executeWith(keyVal);
}

} // namespace zul_roads
