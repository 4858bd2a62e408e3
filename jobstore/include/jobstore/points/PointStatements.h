// The SQL statements of the point and station tables, built once from the column lists
// and condition nodes, and the walk of the point table in name or id order.
#pragma once

#include <memory>
#include <vector>

#include "baseutil/zul_string.h"
#include "jobstore/core/DbBase.h"

class VeltraJob;
namespace SQLite {
class CDbConnection;
class CTableRndItr;
} // namespace SQLite

namespace zul_points {

using zul_text::CZulString;

// The point condition: hidden names and the station types 7, 27, 19, 25 and 18 left out,
// each test and each join with its own switch (all on when new).
class TPointQueryCond {
public:
    TPointQueryCond();
    // Off lets points of types 7 and 27 through.
    void setInclude7And27(bool include) { m_and7And27->setEnabled(!include); }
    void setInclude19(bool include) { m_not19->setEnabled(!include); }
    // Off lets names beginning with "!" through.
    void setIncludeHidden(bool include) { m_notHidden->setEnabled(!include); }
    CZulString text() const { return m_root->render(); }

private:
    zul_job::CDbConditionPtr m_notHidden, m_not7, m_not27, m_not19, m_not25, m_not18;
    zul_job::CDbConditionPtr m_and7And27, m_andWith19, m_and25And18, m_andTypes, m_root;
};

// Column lists, joined by "," where a statement needs them.
const std::vector<CZulString>& MeasuredPointColumns();
const std::vector<CZulString>& EquipmentTailA();
const std::vector<CZulString>& EquipmentTailB();

// Statement texts. Parameters as each comment says, in that order.
CZulString PointUpdateSql();          // the ten non-key columns, then the point id
const CZulString& PointInsertSql();   // the ten non-key columns; made once per process
CZulString PointSelectSql(const CZulString& where, bool distinct, int limit, int offset);
CZulString PointDeleteSql();          // point id
CZulString StationStateSql();         // deleted flag, point id
CZulString StationReassignSql();      // point id, station id
CZulString StationDeleteSql();        // station id
CZulString PointListMembershipDeleteSql(); // point id
CZulString PointCountSql(const TPointQueryCond& cond);
CZulString FirstNameSql(const TPointQueryCond& cond);
CZulString LastNameSql(const TPointQueryCond& cond);
CZulString MeasuredPointSql();        // point id
// The defining station's row of the equipment (or controller) view.
CZulString PointEquipmentSql(bool controller); // point id

// Runs one of the statements above with integer parameters (a null for a value of
// `kNullParam`); false when it cannot be prepared or does not run.
constexpr int kNullParam = -2147483647 - 1;
bool RunPointStatement(SQLite::CDbConnection& connection, const CZulString& sql, const std::vector<int>& params);

// Marks the stations of a point deleted (1) or not (0).
bool SetStationsDeleted(VeltraJob* job, int pointId, int flag);

// The random-access walk of the point table, by name or by id, under the point condition.
class CDbx_Tbl_PointSf {
public:
    CDbx_Tbl_PointSf(VeltraJob* job, bool orderByName);
    ~CDbx_Tbl_PointSf();
    CDbx_Tbl_PointSf(const CDbx_Tbl_PointSf&) = delete;
    CDbx_Tbl_PointSf& operator=(const CDbx_Tbl_PointSf&) = delete;

    bool include7And27 = false;
    bool include19 = false;
    bool includeHidden = false;

    bool open();
    void close();
    bool isOpen() const;
    bool ensureOpen() { return isOpen() || open(); }
    int getRecordCount();
    bool moveTo(int index);
    int getPosition() const;
    // The current point row (eleven values in table order); null without one.
    const DbCommonTypes::CFieldValues* currentRow() const;
    SQLite::CTableRndItr* cursor() { return m_cursor.get(); }
    // Padding count of the name search (kept between calls).
    int namePadding = 0;

private:
    VeltraJob* m_job;
    bool m_byName;
    std::unique_ptr<SQLite::CTableRndItr> m_cursor;
};

// Places the walk on the first (next) point whose name matches; the name is normalised
// and checked against the job's point-name kind first.
bool FindFirstPointByName(CDbx_Tbl_PointSf& store, const CZulString& name, bool exact);
bool FindNextPointByName(CDbx_Tbl_PointSf& store, const CZulString& name, bool exact);

} // namespace zul_points
