#include "jobstore/points/PointStatements.h"

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/points/PointNames.h"
#include "jobstore/points/PointTables.h"
#include "sqlcore/table_rows.h"

namespace zul_points {

using zul_job::CDbCondition;
using zul_job::CDbConditionPtr;
using zul_job::CDbOperand;

namespace {
const char* const kSource = "DezDbxSoPoint";

CDbConditionPtr NotType(int type) {
    return std::make_shared<CDbCondition>(CDbCondition::NotEqual, CDbOperand::column(L"StationType"),
                                          CDbOperand::constant(type));
}
CDbConditionPtr And(const CDbConditionPtr& a, const CDbConditionPtr& b) {
    return std::make_shared<CDbCondition>(CDbCondition::And, CDbOperand::sub(a), CDbOperand::sub(b));
}
CZulString Columns(const std::vector<CZulString>& list) { return zul_job::BuildColumnList(list); }
// The point row without its key.
std::vector<CZulString> PointValueColumns() {
    return std::vector<CZulString>(PointColumns().begin() + 1, PointColumns().end());
}
CZulString EqualsParam(const wchar_t* column) { return CDbCondition::equals(column)->render(); }
CZulString Update(const wchar_t* table, const std::vector<CZulString>& assigned, const wchar_t* keyColumn) {
    CZulString out;
    return zul_job::BuildUpdateSql(out, table, zul_job::BuildColumnList(assigned, L"", L"=?"), EqualsParam(keyColumn));
}
CZulString Delete(const wchar_t* table, const wchar_t* keyColumn) {
    CZulString out;
    return zul_job::BuildDeleteSql(out, table, EqualsParam(keyColumn));
}
CZulString NameSelect(const TPointQueryCond& cond, const wchar_t* order) {
    CZulString out;
    return zul_job::BuildSelectSql(out, L"Name", kPointTable, cond.text(), order, false, -1, 0);
}
} // namespace

const wchar_t* const kPointTable = L"tblSoPoints";
const wchar_t* const kStationTable = L"tblStations";

const std::vector<CZulString>& PointColumns() {
    static const std::vector<CZulString> columns = {L"keySoPoint", L"Name",         L"Type",          L"fkeyStationDef",
                                                    L"C1",         L"C2",           L"C3",            L"fkeyDataset",
                                                    L"StationType", L"ExraTypeFlags", L"fkeyLayer"};
    return columns;
}

const std::vector<CZulString>& StationColumns() {
    static const std::vector<CZulString> columns = {
        L"keyStation", L"fkeySoPoint", L"Name",       L"StationType",     L"C1",         L"C2",      L"C3",
        L"fkeyDataset", L"Notes",      L"DeletedFlag", L"SecondsFrom1970", L"TimeSystem", L"UseInWA", L"WaSwitchEnabed"};
    return columns;
}

const std::vector<CZulString>& MeasuredPointColumns() {
    static const std::vector<CZulString> columns = {L"PointId", L"StationId", L"StationType", L"MeasId"};
    return columns;
}

const std::vector<CZulString>& EquipmentTailA() {
    static const std::vector<CZulString> columns = {
        L"SessionId", L"ObsType",        L"ModelName", L"ModelSource", L"DeviceId",     L"DeviceIdSource",
        L"SerialNum", L"SerialNumSource", L"FwVer",     L"HwRev",       L"Manufacturer", L"ObsEquipmentId"};
    return columns;
}

const std::vector<CZulString>& EquipmentTailB() {
    static const std::vector<CZulString> columns = {
        L"ObsType",   L"Integrated",      L"ModelName", L"ModelSource", L"DeviceId",     L"DeviceIdSource",
        L"SerialNum", L"SerialNumSource", L"FwVer",     L"HwRev",       L"Manufacturer", L"ObsEquipmentId"};
    return columns;
}

TPointQueryCond::TPointQueryCond()
    : m_notHidden(std::make_shared<CDbCondition>(CDbCondition::NotLike, CDbOperand::column(L"Name"),
                                                 CDbOperand::fixedText(L"'!%'"))),
      m_not7(NotType(7)), m_not27(NotType(27)), m_not19(NotType(19)), m_not25(NotType(25)), m_not18(NotType(18)),
      m_and7And27(And(m_not7, m_not27)), m_andWith19(And(m_and7And27, m_not19)), m_and25And18(And(m_not25, m_not18)),
      m_andTypes(And(m_andWith19, m_and25And18)), m_root(And(m_notHidden, m_andTypes)) {}

CZulString PointUpdateSql() { return Update(kPointTable, PointValueColumns(), L"keySoPoint"); }

const CZulString& PointInsertSql() {
    static const CZulString sql = [] {
        CZulString out;
        const int mode = 0;
        return zul_job::BuildInsertSql(out, kPointTable, Columns(PointValueColumns()), PtColumnCount - 1, mode);
    }();
    return sql;
}

CZulString PointSelectSql(const CZulString& where, bool distinct, int limit, int offset) {
    CZulString out;
    return zul_job::BuildSelectSql(out, Columns(PointColumns()), kPointTable, where, CZulString(), distinct, limit,
                                   offset);
}

CZulString PointDeleteSql() { return Delete(kPointTable, L"keySoPoint"); }
CZulString StationStateSql() { return Update(kStationTable, {L"DeletedFlag"}, L"fkeySoPoint"); }
CZulString StationReassignSql() { return Update(kStationTable, {L"fkeySoPoint"}, L"keyStation"); }
CZulString StationDeleteSql() { return Delete(kStationTable, L"keyStation"); }
CZulString PointListMembershipDeleteSql() { return Delete(L"tblSetOfPtsPoints", L"fkeySoPoint"); }

CZulString PointCountSql(const TPointQueryCond& cond) {
    CZulString out;
    return zul_job::BuildSelectSql(out, L"keySoPoint", kPointTable, cond.text(), CZulString(), false, -1, 0);
}

CZulString FirstNameSql(const TPointQueryCond& cond) { return NameSelect(cond, L"Name"); }
CZulString LastNameSql(const TPointQueryCond& cond) { return NameSelect(cond, L"Name DESC"); }

CZulString MeasuredPointSql() {
    CZulString out;
    return zul_job::BuildSelectSql(out, Columns(MeasuredPointColumns()), L"vuMeasuredPoints", EqualsParam(L"PointId"),
                                   CZulString(), false, -1, 0);
}

CZulString PointEquipmentSql(bool controller) {
    std::vector<CZulString> columns = {L"PointId", L"StationId", L"DefStation", L"StationType", L"MeasId"};
    if (controller) columns.push_back(L"SessionId");
    const std::vector<CZulString>& tail = controller ? EquipmentTailB() : EquipmentTailA();
    columns.insert(columns.end(), tail.begin(), tail.end());
    const CDbConditionPtr defining = std::make_shared<CDbCondition>(
        CDbCondition::Equals, CDbOperand::column(L"DefStation"), CDbOperand::constant(1));
    CZulString out;
    return zul_job::BuildSelectSql(out, Columns(columns), controller ? L"vuPoints2Controller" : L"vuPoints2Equipment",
                                   And(CDbCondition::equals(L"PointId"), defining)->render(), CZulString(), false, -1,
                                   0);
}

bool RunPointStatement(SQLite::CDbConnection& connection, const CZulString& sql, const std::vector<int>& params) {
    zul_job::CDbStatement statement(connection);
    if (!statement.prepare(sql)) {
        zul_AssertFailed(kSource, __LINE__, L"statement cannot be prepared");
        return false;
    }
    for (size_t i = 0; i < params.size(); ++i) {
        const int n = static_cast<int>(i);
        if (!(params[i] == kNullParam ? statement.bindNull(n) : statement.bindInt(n, params[i]))) return false;
    }
    if (!statement.step()) {
        zul_AssertFailed(kSource, __LINE__, L"statement does not run");
        return false;
    }
    return true;
}

bool SetStationsDeleted(VeltraJob* job, int pointId, int flag) {
    if (flag == 0 && pointId <= 0) {
        zul_AssertFailed(kSource, __LINE__, L"no point to restore the stations of");
        return false;
    }
    SQLite::CDbConnection* connection = job ? job->getConnection() : nullptr;
    return connection && RunPointStatement(*connection, StationStateSql(), {flag, pointId});
}

// ------------------------------------------------------------ point walk

CDbx_Tbl_PointSf::CDbx_Tbl_PointSf(VeltraJob* job, bool orderByName) : m_job(job), m_byName(orderByName) {}
CDbx_Tbl_PointSf::~CDbx_Tbl_PointSf() = default;

bool CDbx_Tbl_PointSf::isOpen() const { return m_cursor != nullptr; }

void CDbx_Tbl_PointSf::close() {
    if (m_cursor) m_cursor->close();
    m_cursor.reset();
}

bool CDbx_Tbl_PointSf::open() {
    close();
    SQLite::CDbConnection* connection = m_job ? m_job->getConnection() : nullptr;
    if (!connection) {
        zul_AssertFailed(kSource, __LINE__, L"no job connection");
        return false;
    }
    TPointQueryCond cond;
    cond.setInclude7And27(include7And27);
    cond.setInclude19(include19);
    cond.setIncludeHidden(includeHidden);
    m_cursor = std::make_unique<SQLite::CTableRndItr>(*connection, kPointTable, Columns(PointColumns()),
                                                      m_byName ? L"Name" : L"keySoPoint", cond.text());
    if (!m_cursor->open()) {
        zul_AssertFailed(kSource, __LINE__, L"point walk does not open");
        m_cursor.reset();
        return false;
    }
    return true;
}

int CDbx_Tbl_PointSf::getRecordCount() { return m_cursor ? m_cursor->getRecordCount() : -1; }
bool CDbx_Tbl_PointSf::moveTo(int index) { return m_cursor && m_cursor->moveTo(index); }
int CDbx_Tbl_PointSf::getPosition() const { return m_cursor ? m_cursor->getPosition() : -1; }

const DbCommonTypes::CFieldValues* CDbx_Tbl_PointSf::currentRow() const {
    if (!m_cursor || !m_cursor->doCheckAndRefreshCurRow()) return nullptr;
    return &m_cursor->getCurRowValues();
}

namespace {
// From the padding count on: the name left-padded to 54 - k characters, k raised after
// each miss; the last form tried is the name itself.
bool SearchPadded(CDbx_Tbl_PointSf& store, const CZulString& name, bool exact, bool first) {
    for (;; ++store.namePadding) {
        const int width = kMaxPointNameUnits - store.namePadding;
        if (width < name.GetLength()) return false;
        const CZulString padded = CZulString(L' ', width - name.GetLength()) + name;
        // The cursor's own find-next starts on the current row: step past it first.
        const bool hit = first ? store.cursor()->findFirst(PtName, padded, exact)
                               : store.moveTo(store.getPosition() + 1) && store.cursor()->findNext(PtName, padded, exact);
        if (hit) return true;
        first = true;
    }
}

bool CheckedName(const CZulString& name, CZulString& out) {
    NormalizeName(out, name);
    return ValidatePointName(out, JobPointNameKind());
}
} // namespace

bool FindFirstPointByName(CDbx_Tbl_PointSf& store, const CZulString& name, bool exact) {
    CZulString checked;
    if (!CheckedName(name, checked) || !store.ensureOpen()) return false;
    store.namePadding = 0;
    return SearchPadded(store, checked, exact, true);
}

bool FindNextPointByName(CDbx_Tbl_PointSf& store, const CZulString& name, bool exact) {
    CZulString checked;
    if (!CheckedName(name, checked) || !store.ensureOpen()) return false;
    return SearchPadded(store, checked, exact, false);
}

} // namespace zul_points
