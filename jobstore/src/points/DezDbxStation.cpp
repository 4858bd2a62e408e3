#include "jobstore/points/DezDbxStation.h"

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/JobDatasets.h"
#include "jobstore/points/PointStatements.h"

using zul_job::CDbCondition;
using zul_job::CDbConditionPtr;
using zul_job::CDbOperand;
using zul_points::StationColumns;

namespace {
const char* const kSource = "DezDbxStation";

zul_job::CDbTableDef StationTable() { return {zul_points::kStationTable, StationColumns(), false}; }

CDbConditionPtr EqualsParam(const wchar_t* column) { return CDbCondition::equals(column); }

bool ReadInt(const DbCommonTypes::CFieldValues& row, int column, int& out, bool& isNull) {
    return column < row.count() && row.getNullableValue(column, out, isNull);
}

// A flag column: false, with a trace, when unreadable or null.
bool ReadFlag(const DbCommonTypes::CFieldValues& row, int column, int line) {
    int value = 0;
    bool isNull = true;
    if (!ReadInt(row, column, value, isNull) || isNull) {
        zul_AssertFailed(kSource, line, L"flag column unreadable or null");
        return false;
    }
    return value != 0;
}

void SetTextOrNull(DbCommonTypes::CFieldValues& row, int column, const CZulString& text) {
    if (text.IsEmpty())
        row[column].setNull();
    else
        row.setString(column, text);
}

SQLite::CDbConnection* ConnectionOf(VeltraJob* job) {
    SQLite::CDbConnection* connection = job ? job->getConnection() : nullptr;
    if (!connection) zul_AssertFailed(kSource, __LINE__, L"no job connection");
    return connection;
}
} // namespace

namespace zul_points {

bool ReadRowCoords(const DbCommonTypes::CFieldValues& row, int c1, TCoords& coords) {
    coords.flags = 0;
    bool ok = true;
    for (int i = 0; i < 3; ++i) {
        bool isNull = true;
        double value = 0.0;
        if (c1 + i >= row.count() || !row.getNullableValue(c1 + i, value, isNull)) {
            ok = false;
            isNull = true;
        }
        coords.c[i] = isNull ? 0.0 : value;
        if (!isNull) coords.flags |= 1u << i;
    }
    return ok;
}

void WriteRowCoords(DbCommonTypes::CFieldValues& row, int c1, const TCoords& coords) {
    for (int i = 0; i < 3; ++i) {
        if (coords.has(1u << i))
            row[c1 + i].setDouble(coords.c[i]);
        else
            row[c1 + i].setNull();
    }
}

bool CoordsWithSystem(VeltraJob* job, const TCoords& coords, int datasetId, zul::csx::CUserCoords& out) {
    out.clearFlags();
    CDezDbxDatasets* datasets = job ? job->getDatasets() : nullptr;
    const int index = datasets ? datasets->FindIndexById(datasetId) : -1;
    if (index < 0) return false;
    out.set(coords, datasets->getCsAt(index));
    return true;
}

int SystemIdOf(VeltraJob* job, const zul::csx::CUserCoords& coords) {
    const zul::csx::CCs* cs = coords.getCs();
    Jox::CCsxEntry* entry = cs && job ? job->getDatasets()->findOrAdd(*cs) : nullptr;
    return entry ? entry->id : 0;
}

} // namespace zul_points

// ---------------------------------------------------------------- row

CDbx_Station::CDbx_Station(VeltraJob* job) : m_row(StColumnCount), m_job(job) {}

int CDbx_Station::GetId() const {
    int id = 0;
    bool isNull = true;
    if (!ReadInt(m_row, StKey, id, isNull) || isNull) {
        zul_AssertFailed(kSource, __LINE__, L"station id unreadable");
        return 0;
    }
    return id;
}

bool CDbx_Station::IsDeleted() const {
    int value = 0;
    bool isNull = true;
    if (!ReadInt(m_row, StDeleted, value, isNull) || isNull) {
        zul_AssertFailed(kSource, __LINE__, L"deleted flag unreadable");
        return true;
    }
    return value != 0;
}

bool CDbx_Station::GetStationType(int& type) const {
    int value = 0;
    bool isNull = true;
    if (!ReadInt(m_row, StStationType, value, isNull) || isNull || value < 0 || value > EPntTypeLast) {
        zul_AssertFailed(kSource, __LINE__, L"station type unreadable");
        return false;
    }
    type = value;
    return true;
}

bool CDbx_Station::GetNotes(CZulString& notes) const {
    bool isNull = true;
    CZulString text;
    if (!m_row.getNullableValue(StNotes, text, isNull)) {
        zul_AssertFailed(kSource, __LINE__, L"notes unreadable");
        return false;
    }
    notes = isNull ? CZulString() : text;
    notes.Remove(L'\n');
    notes.Remove(L'\r');
    return true;
}

bool CDbx_Station::GetUseInWA() const { return ReadFlag(m_row, StUseInWA, __LINE__); }
bool CDbx_Station::GetWaSwitchEnabled() const { return ReadFlag(m_row, StWaSwitchEnabled, __LINE__); }

bool CDbx_Station::GetRowCoords(TCoords& coords) const {
    const bool ok = zul_points::ReadRowCoords(m_row, StC1, coords);
    if (!ok) zul_AssertFailed(kSource, __LINE__, L"station coordinates unreadable");
    return ok;
}

void CDbx_Station::GetDatasetId(int& id) const {
    bool isNull = true;
    if (!ReadInt(m_row, StDataset, id, isNull) || isNull) {
        zul_AssertFailed(kSource, __LINE__, L"station dataset unreadable");
        id = 0;
    }
}

int CDbx_Station::GetPointId() const {
    int id = 0;
    bool isNull = true;
    return ReadInt(m_row, StPoint, id, isNull) && !isNull ? id : 0;
}

bool CDbx_Station::GetCoords(zul::csx::CUserCoords& out) const {
    out.clearFlags();
    TCoords coords;
    GetRowCoords(coords);
    int id = 0;
    GetDatasetId(id);
    return zul_points::CoordsWithSystem(m_job, coords, id, out);
}

bool CDbx_Station::GetCoordsInCurrentSystem(zul::csx::CUserCoords& out) const {
    zul::csx::CUserCoords own;
    const zul::csx::CCs* target = m_job ? m_job->getDatasets()->getProjectedOrWgs84Cs() : nullptr;
    out.clearFlags();
    return GetCoords(own) && target && own.convertTo(out, *target, 0);
}

bool CDbx_Station::GetCoordsInCurrentDataset(zul::csx::CUserCoords& out) const {
    zul::csx::CUserCoords own;
    const zul::csx::CCs* target = m_job ? m_job->getDatasets()->getCurrentCs() : nullptr;
    out.clearFlags();
    return GetCoords(own) && target && own.convertTo(out, *target, 1);
}

void CDbx_Station::GetTime(double& seconds, int& timeSystem) const {
    bool isNull = true;
    double value = 0.0;
    if (!m_row.getNullableValue(StSeconds, value, isNull) || isNull)
        zul_AssertFailed(kSource, __LINE__, L"station time unreadable");
    else
        seconds = value;
    if (!ReadInt(m_row, StTimeSystem, timeSystem, isNull) || isNull) {
        zul_AssertFailed(kSource, __LINE__, L"station time system unreadable");
        timeSystem = 0;
    }
}

bool CDbx_Station::SetName(const CZulString& name) {
    SetTextOrNull(m_row, StName, name);
    return true;
}

bool CDbx_Station::SetNotes(const CZulString& notes) {
    SetTextOrNull(m_row, StNotes, notes);
    return true;
}

bool CDbx_Station::SetRowCoords(const TCoords& coords, int datasetId) {
    if (datasetId == 0) {
        zul_AssertFailed(kSource, __LINE__, L"station coordinates without a system");
        return false;
    }
    zul_points::WriteRowCoords(m_row, StC1, coords);
    m_row[StDataset].setInt(datasetId);
    return true;
}

bool CDbx_Station::SetCoords(const zul::csx::CUserCoords& coords) {
    const int id = zul_points::SystemIdOf(m_job, coords);
    if (id == 0) {
        zul_AssertFailed(kSource, __LINE__, L"the coordinates' system cannot be added");
        return false;
    }
    return SetRowCoords(coords.coords(), id);
}

// ---------------------------------------------------------------- seek

CDbx_SkId_Station::~CDbx_SkId_Station() = default;

bool CDbx_SkId_Station::Seek(int id) {
    SQLite::CDbConnection* connection = ConnectionOf(m_job);
    if (!connection) return false;
    if (!m_select) {
        m_select = std::make_unique<zul_job::CDbSelectStatement>(*connection, EqualsParam(L"keyStation"));
        CZulString sql;
        if (!m_select->prepare(zul_job::BuildReadByKeySql(sql, StationTable()))) {
            m_select.reset();
            return false;
        }
    }
    DbCommonTypes::CFieldValues found(StColumnCount);
    if (id != 0 && m_select->bindId(id) && m_select->fetchOne(&found)) {
        m_row = found;
        m_id = id;
        return true;
    }
    m_id = 0;
    return false;
}

CDbx_SkId_Station_rw::~CDbx_SkId_Station_rw() = default;

bool CDbx_SkId_Station_rw::UpdateById(int id) {
    static const int assigned[] = {StName, StStationType, StC1, StC2, StC3, StDataset, StNotes, StUseInWA,
                                   StWaSwitchEnabled};
    SQLite::CDbConnection* connection = ConnectionOf(m_job);
    if (!connection) return false;
    if (!m_update) {
        std::vector<CZulString> columns;
        for (int column : assigned) columns.push_back(StationColumns()[column]);
        CZulString sql;
        zul_job::BuildUpdateSql(sql, zul_points::kStationTable, zul_job::BuildColumnList(columns, L"", L"=?"),
                                EqualsParam(L"keyStation")->render());
        m_update = std::make_unique<zul_job::CDbStatement>(*connection);
        if (!m_update->prepare(sql)) {
            zul_AssertFailed(kSource, __LINE__, L"station update cannot be prepared");
            m_update.reset();
            m_id = 0;
            return false;
        }
    }
    bool ok = true;
    int number = 0;
    for (int column : assigned) ok = ok && zul_job::BindFieldValue(m_row[column], number++, *m_update);
    ok = ok && m_update->bindInt(number, id) && m_update->step();
    if (!ok) {
        zul_AssertFailed(kSource, __LINE__, L"station update failed");
        m_id = 0;
        return false;
    }
    m_id = id;
    return true;
}

bool CDbx_SkId_Station_rw::Update() {
    if (m_id == 0) {
        zul_AssertFailed(kSource, __LINE__, L"no station sought");
        return false;
    }
    return UpdateById(m_id);
}

// ------------------------------------------------------------- cursors

bool CDbx_StationCursorBase::loadRow() {
    if (!m_query || !m_query->statement().iterator().load_row(m_row)) {
        zul_AssertFailed(kSource, __LINE__, L"station row cannot be loaded");
        return false;
    }
    return true;
}

bool CDbx_StationCursorBase::run(const CDbConditionPtr& condition, const std::vector<int>& values, bool reportOpen) {
    if (!m_query) {
        SQLite::CDbConnection* connection = ConnectionOf(m_job);
        if (!connection) return false;
        m_condition = condition;
        setQuery(new zul_job::CDbTableCursor(*connection, StationTable(), m_condition), nullptr);
    }
    if (isOpen()) {
        if (reportOpen) zul_AssertFailed(kSource, __LINE__, L"station cursor still open");
        closeQuery();
    }
    bool ok = m_query->ensurePrepared();
    for (size_t i = 0; ok && i < values.size(); ++i) ok = m_condition->bind(static_cast<int>(i), values[i]);
    ok = ok && m_query->open();
    m_hasRow = false;
    if (!ok) zul_AssertFailed(kSource, __LINE__, L"station cursor does not open");
    return ok;
}

bool CDbx_Itr_Stations_r::Open() { return run(nullptr, {}, false); }

bool CDbx_Itr_StationsByPoint_r::Open(int pointId) {
    if (isOpen()) closeQuery();
    m_pointId = 0;
    if (pointId == 0) return false;
    if (!run(EqualsParam(L"fkeySoPoint"), {pointId}, false)) return false;
    m_pointId = pointId;
    return true;
}

bool CDbx_Itr_CheckStations_r::Open() { return run(EqualsParam(L"StationType"), {EPntCheckPoint}, true); }

bool CDbx_Itr_StationsAfterId_r::Open() {
    if (!m_query && m_id == 0) return false;
    return run(std::make_shared<CDbCondition>(CDbCondition::Greater, CDbOperand::column(L"keyStation"),
                                              CDbOperand::param()),
               {m_id}, true);
}

bool CDbx_Itr_StationsByIdRange_r::Open() {
    if (isOpen()) closeQuery();
    if (m_last == 0 || m_type == 0 || (m_first == 0 && !m_query)) return false;
    const auto between = std::make_shared<CDbCondition>(CDbCondition::Between, CDbOperand::column(L"keyStation"),
                                                        CDbOperand::param(), CDbOperand::param());
    const auto condition = std::make_shared<CDbCondition>(CDbCondition::And, CDbOperand::sub(between),
                                                          CDbOperand::sub(EqualsParam(L"StationType")));
    return run(condition, {m_first, m_last, m_type}, true);
}

// ----------------------------------------------------------- functions

int GetStationTypeGroup(unsigned type) {
    static const int groups[EPntTypeLast + 1] = {0, 1, 1, 1, 2, 2, 2, 4, 3, 3, 3, 3, 3, 4,
                                                 4, 4, 1, 3, 1, 3, 3, 3, 3, 3, 3, 3, 2, 2};
    if (type > EPntTypeLast) {
        zul_AssertFailed(kSource, __LINE__, L"station type out of range");
        return 0;
    }
    return groups[type];
}

int CountStationsOfPoint(VeltraJob* job, int pointId) {
    SQLite::CDbConnection* connection = ConnectionOf(job);
    if (!connection) return 0;
    zul_job::CDbSelectStatement count(*connection, EqualsParam(L"fkeySoPoint"));
    CZulString sql;
    zul_job::BuildCountSql(sql, zul_points::kStationTable, count.condition()->render());
    if (!count.prepare(sql) || !count.bindId(pointId)) {
        zul_AssertFailed(kSource, __LINE__, L"station count cannot be read");
        return 0;
    }
    return count.countRows();
}

int CountStakeAndCheckStations(VeltraJob* job, int pointId, int& stake, int& check, bool skipDeleted,
                               std::vector<int>* checkIds) {
    CDbx_Itr_StationsByPoint_r stations(job);
    const bool opened = stations.Open(pointId);
    if (!opened) zul_AssertFailed(kSource, __LINE__, L"stations of the point cannot be read");
    stake = check = 0;
    for (; opened && !stations.isEof(); stations.moveToNext()) {
        if (!stations.ensureCurrentRow()) continue;
        if (skipDeleted && stations.IsDeleted()) continue;
        int type = 0;
        if (!stations.GetStationType(type)) continue;
        if (type == EPntTypeStakePoint || type == EPntTypeStakeLine) ++stake;
        if (type == EPntCheckPoint) {
            ++check;
            if (checkIds) checkIds->push_back(stations.GetId());
        }
    }
    return stake + check;
}
