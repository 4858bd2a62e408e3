// Point edits: the nested change scope, coordinate changes, inserts, delete-or-hide and
// restore, and the point's own plot attributes.
#include "jobstore/points/PointEdits.h"

#include <algorithm>

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/layers/DezDbxLayers.h"
#include "jobstore/layers/DezDbxLines.h"
#include "jobstore/points/DezDbxSoPoint.h"
#include "jobstore/points/PointCache.h"
#include "jobstore/points/PointEquipment.h"
#include "jobstore/points/PointCursors.h"
#include "jobstore/points/PointNames.h"
#include "jobstore/points/PointStatements.h"
#include "jobstore/points/StationAverage.h"
#include "sqlcore/select_cursor.h"

namespace {
const char* const kSource = "DezDbxSoPoint";
// The hidden-name counter has three base-36 characters.
constexpr int kHiddenNameCount = 36 * 36 * 36;

thread_local int64_t t_scopeDepth = 0;

SQLite::CDbConnection* ConnectionOf(VeltraJob* job) { return job && job->isOpen() ? job->getConnection() : nullptr; }

// Runs a statement whose parameters are the given row values, in order.
bool RunWithValues(SQLite::CDbConnection& connection, const zul_text::CZulString& sql,
                   const DbCommonTypes::CFieldValues& row, const std::vector<int>& columns) {
    zul_job::CDbStatement statement(connection);
    if (!statement.prepare(sql)) return false;
    for (size_t i = 0; i < columns.size(); ++i)
        if (!zul_job::BindFieldValue(row[columns[i]], static_cast<int>(i), statement)) return false;
    return statement.step();
}

std::vector<int> Range(int first, int end) {
    std::vector<int> out;
    for (int i = first; i < end; ++i) out.push_back(i);
    return out;
}

const zul_text::CZulString& StationInsertSql() {
    static const zul_text::CZulString sql = [] {
        const std::vector<zul_text::CZulString>& all = zul_points::StationColumns();
        const std::vector<zul_text::CZulString> values(all.begin() + 1, all.end());
        zul_text::CZulString out;
        const int mode = 0;
        return zul_job::BuildInsertSql(out, zul_points::kStationTable, zul_job::BuildColumnList(values),
                                       static_cast<int>(values.size()), mode);
    }();
    return sql;
}

// Whether a point (hidden ones included) carries this name.
bool PointNameTaken(SQLite::CDbConnection& connection, const zul_text::CZulString& name, bool& taken) {
    zul_job::CDbSelectStatement select(connection);
    if (!select.prepare(L"SELECT keySoPoint FROM tblSoPoints WHERE Name=?;") || !select.bindText(0, name))
        return false;
    taken = select.fetchOne(nullptr);
    return true;
}

bool IsPointReferenced(VeltraJob* job, int id) {
    // A point that observations, roads or stake links refer to must keep its row.
    return job->hasShotsToTargetsFrom(id) || job->isBacksightTarget(id) || job->roadsReferToPoint(id);
}

// The id of the loaded point row; false for a row without one.
bool LoadedPointId(const DbCommonTypes::CFieldValues& row, int& id) {
    bool isNull = true;
    return row.getNullableValue(PtKey, id, isNull) && !isNull && id != 0;
}
// A copy that owns its values: a plain copy of a row shares them, so writing into the copy
// would change the original too.
DbCommonTypes::CFieldValues CopyOfRow(const DbCommonTypes::CFieldValues& row) {
    DbCommonTypes::CFieldValues copy(row.count());
    for (int i = 0; i < row.count(); ++i) copy[i].assign(row[i]);
    return copy;
}

// A measurement record stamped now.
TPointMeasRecord NewRecord(const zul::csx::CUserCoords& coords, int stationType, bool defining,
                           const zul_text::CZulString& name, const zul_text::CZulString& notes) {
    TPointMeasRecord record;
    record.coords = coords;
    record.stationType = stationType;
    record.isDefining = defining;
    record.name = name;
    record.notes = notes;
    record.StampNow();
    return record;
}
} // namespace

// --------------------------------------------------------------- change scope

CPointEditScope::CPointEditScope(CDbx_PointSf_rwdc* point, bool)
    : m_thread(std::this_thread::get_id()), m_point(point) {
    ++t_scopeDepth;
}

CPointEditScope::~CPointEditScope() {
    if (std::this_thread::get_id() == m_thread && !m_committed && t_scopeDepth > 0) --t_scopeDepth;
}

int64_t CPointEditScope::Depth() { return t_scopeDepth; }

bool CPointEditScope::Commit(bool write) {
    if (std::this_thread::get_id() != m_thread || m_committed) {
        zul_AssertFailed(kSource, __LINE__, L"change scope committed twice or on another thread");
        return false;
    }
    if (t_scopeDepth <= 0) return false;
    m_committed = true;
    if (--t_scopeDepth > 0) return true; // the enclosing scope writes
    VeltraJob* job = m_point ? m_point->job() : nullptr;
    if (!job || !job->isOpen()) return false;
    if (!m_point->SendPointChangeMessage()) return false;
    // Without a transaction of its own a failed step could leave half a change behind.
    if (!job->beginTransaction()) {
        zul_AssertFailed(kSource, __LINE__, L"point change cannot begin a transaction");
        return false;
    }
    CDbTransactionGuard transaction(job, true);
    if (write && !m_point->UpdateRow()) return false;
    if (!transaction.commit()) return false;
    if (write) job->endPointChange(m_point);
    std::shared_ptr<Jox::CPointCache> cache = job->areStoresReady() ? job->getPointCache() : nullptr;
    if (cache && !cache->IsPending(Jox::CPointCache::PartPoints)) {
        int stationDef = 0;
        bool isNull = true;
        if (m_point->row().getNullableValue(PtStationDef, stationDef, isNull) && !isNull && stationDef != 0)
            if (Jox::CCachedPointPtr cached = cache->FindById(m_point->GetRowId())) cached->SetStationKey(stationDef);
    }
    return true;
}

IPointChangeSink* GetPointChangeSink(VeltraJob* job) {
    if (!job || !job->areStoresReady()) return nullptr;
    return dynamic_cast<IPointChangeSink*>(job->getLayers());
}

bool CDbx_PointSf_rwdc::UpdateRow() {
    SQLite::CDbConnection* connection = ConnectionOf(m_job);
    int id = 0;
    if (!connection || !LoadedPointId(m_row, id)) {
        zul_AssertFailed(kSource, __LINE__, L"point row without id is not written");
        return false;
    }
    std::vector<int> columns = Range(PtName, PtColumnCount);
    columns.push_back(PtKey);
    return RunWithValues(*connection, zul_points::PointUpdateSql(), m_row, columns);
}

// ------------------------------------------------------------- coordinates

bool CDbx_PointSf_rwdc::SetCoordsInSystem(const TCoords& coords, int systemId, bool alsoStation) {
    const TPointCoordsChange change(*this, coords, systemId);
    if (IsCoordChangeNegligible(change)) return true;
    CDezDbxDatasets* datasets = m_job ? m_job->getDatasets() : nullptr;
    const int index = datasets ? datasets->FindIndexById(systemId) : -1;
    if (index < 0 || !m_job->beginCoordsChange(&change)) return false;
    CPointEditScope scope(this);
    bool ok = SetRowCoords(coords, systemId);
    if (ok && alsoStation) {
        CDbx_SkId_Station_rw station(m_job);
        ok = station.Seek(GetStationDefId()) && station.SetRowCoords(coords, systemId) && station.Update();
    }
    if (!ok || !scope.Commit(true)) {
        zul_AssertFailed(kSource, __LINE__, L"coordinates not written");
        return false;
    }
    if (IPointChangeSink* sink = GetPointChangeSink(m_job))
        sink->onCoordsChanged(GetRowId(), zul::csx::CUserCoords(coords, datasets->getCsAt(index)));
    m_job->endCoordsChange(this);
    return true;
}

// ------------------------------------------------------------------ inserts

int CDbx_PointSf_rwdc::InsertStation(const TPointMeasRecord& record, int pointId) {
    SQLite::CDbConnection* connection = ConnectionOf(m_job);
    if (!connection || !record.coords.getCsOrNull()) return 0;
    CDbx_Station station(m_job);
    DbCommonTypes::CFieldValues& row = station.row();
    row[StStationType].setInt(record.stationType);
    if (pointId == 0)
        row[StPoint].setNull();
    else
        row[StPoint].setInt(pointId);
    if (!station.SetCoords(record.coords)) return 0;
    station.SetName(record.name);
    station.SetNotes(record.notes);
    row[StDeleted].setInt(0);
    row[StSeconds].setDouble(record.time);
    row[StTimeSystem].setInt(record.timeSystem);
    row[StUseInWA].setBool(record.useInWA);
    row[StWaSwitchEnabled].setBool(record.waSwitchEnabled);
    if (!RunWithValues(*connection, StationInsertSql(), row, Range(StPoint, StColumnCount))) {
        zul_AssertFailed(kSource, __LINE__, L"station not inserted");
        return 0;
    }
    return connection->getLastCreatedRowId();
}

bool CDbx_PointSf_rwdc::InsertPointAndStation() {
    SQLite::CDbConnection* connection = ConnectionOf(m_job);
    if (!connection || !m_station) return false;
    DbCommonTypes::CFieldValues& st = m_station->row();
    st[StPoint].setNull();
    st[StDeleted].setInt(0);
    if (!RunWithValues(*connection, StationInsertSql(), st, Range(StPoint, StColumnCount))) return false;
    const int stationId = connection->getLastCreatedRowId();
    if (stationId == 0) return false;
    st[StKey].setInt(stationId);
    m_row[PtStationDef].setInt(stationId);
    if (!RunWithValues(*connection, zul_points::PointInsertSql(), m_row, Range(PtName, PtColumnCount))) return false;
    const int pointId = connection->getLastCreatedRowId();
    if (pointId == 0) return false;
    m_row[PtKey].setInt(pointId);
    st[StPoint].setInt(pointId);
    return true;
}

bool CDbx_PointSf_rwdc::InsertNew() {
    // Both rows or neither.
    if (!m_job || !m_job->beginTransaction()) return false;
    CDbTransactionGuard transaction(m_job, true);
    if (!InsertPointAndStation() || !transaction.commit()) return false;
    if (IPointChangeSink* sink = GetPointChangeSink(m_job)) {
        std::shared_ptr<Jox::CCachedPoint> cached;
        if (!MakeCachedPoint(GetRowId(), GetStationDefId(), cached)) {
            zul_AssertFailed(kSource, __LINE__, L"cached point of the new point not made");
            return false;
        }
        sink->onPointAdded(cached);
    }
    return true;
}

bool CDbx_PointSf_rwdc::AddNewPoint(IPointNameGenerator& names, const TCoords& coords, int systemId, int stationType,
                                    const CZulString& notes, int layerId) {
    CZulString pointName, stationName;
    if (!names.generate(pointName, stationName)) return false;
    m_row = DbCommonTypes::CFieldValues(PtColumnCount);
    if (!SetRowPointName(m_row, pointName)) return false;
    if (layerId == 0)
        m_row[PtLayer].setNull();
    else
        m_row[PtLayer].setInt(layerId);
    SetRowCoords(coords, systemId);
    m_row[PtExtraTypeFlags].setInt(0);
    m_row[PtStationDef].setInt(0);
    m_row[PtStationType].setInt(stationType);
    m_row[PtType].setInt(stationType >= 0 && stationType < 32 ? static_cast<int>(1u << stationType) : 0);

    m_station = std::make_unique<CDbx_SkId_Station>(m_job);
    DbCommonTypes::CFieldValues& st = m_station->row();
    st[StPoint].setNull();
    m_station->SetName(stationName);
    m_station->SetNotes(notes);
    st[StStationType].setInt(stationType);
    if (!m_station->SetRowCoords(coords, systemId)) return false;
    TPointMeasRecord stamp;
    stamp.StampNow();
    st[StSeconds].setDouble(stamp.time);
    st[StTimeSystem].setInt(stamp.timeSystem);
    const bool averaged = IsMeasuredStationType(stationType);
    st[StUseInWA].setBool(averaged);
    st[StWaSwitchEnabled].setBool(averaged);
    if (!InsertNew()) return false;
    if (averaged) SetLastMeasuredPoint(GetRowId(), m_job);
    return true;
}

bool CDbx_PointSf_rwdc::AddNamedPoint(const CZulString& name, const TCoords& coords, int systemId, int stationType,
                                      const CZulString& notes, int layerId) {
    CZulString normal = name;
    if (!NormalizeAndValidatePointName(normal, JobPointNameKind())) return false;
    CFixedPointNameGenerator names(normal, normal);
    if (!AddNewPoint(names, coords, systemId, stationType, notes, layerId)) return false;
    if (m_job) m_job->addPointName(stationType, normal);
    return true;
}

bool CDbx_PointSf_rwdc::MakeCachedPoint(int id, int stationDefId, std::shared_ptr<Jox::CCachedPoint>& out) {
    if (id < 1 || stationDefId < 1) {
        zul_AssertFailed(kSource, __LINE__, L"cached point without ids");
        return false;
    }
    out = Jox::CCachedPoint::Create(id, GetRowName());
    if (!out) {
        zul_AssertFailed(kSource, __LINE__, L"cached point not made");
        return false;
    }
    out->SetStationKey(stationDefId);
    out->SetLayerKey(GetLayerId());
    out->SetKind(GetRowStationType());
    out->SetTypeFlags(GetTypeBits() | GetExtraTypeBits());
    zul::csx::CUserCoords coords;
    int systemId = 0;
    if (GetCoords(coords, &systemId)) out->SetPointCoordsWithKey(coords, systemId);
    CZulString notes;
    if (LoadStation() && m_station->GetNotes(notes)) out->SetNotes(notes);
    return true;
}

// ---------------------------------------------------------- delete and restore

bool CDbx_PointSf_rwdc::DeleteOrHide(int id) {
    SQLite::CDbConnection* connection = ConnectionOf(m_job);
    if (!connection || id <= 0) return false;
    const bool referenced = IsPointReferenced(m_job, id);
    constexpr int kProtectedTypes = 0x1A0; // types 5, 7 and 8 are kept hidden
    if (!referenced && ((GetTypeBits() | GetExtraTypeBits()) & kProtectedTypes) == 0 &&
        zul_points::RunPointStatement(*connection, zul_points::PointDeleteSql(), {id}))
        return true;
    if (!Hide(id)) {
        zul_AssertFailed(kSource, __LINE__, L"point neither deleted nor hidden");
        return false;
    }
    return true;
}

bool CDbx_PointSf_rwdc::Hide(int id) {
    SQLite::CDbConnection* connection = ConnectionOf(m_job);
    if (!connection || id <= 0) return false;
    // Every counter is tried: writing a name that is taken would break the unique index.
    CZulString name = GetRowName();
    bool found = false;
    for (int i = 0; i < kHiddenNameCount && !found; ++i) {
        bool taken = true;
        if (!MakeDeletedPointName(name) || !PointNameTaken(*connection, name, taken)) {
            zul_AssertFailed(kSource, __LINE__, L"hidden name not made");
            return false;
        }
        found = !taken;
    }
    if (!found) {
        zul_AssertFailed(kSource, __LINE__, L"every hidden name of the point is taken");
        return false;
    }
    // Name, stations and list memberships change together or not at all.
    if (!m_job->beginTransaction()) return false;
    CDbTransactionGuard transaction(m_job, true);
    const bool ok = SetRowPointName(m_row, name) && UpdateRow() && zul_points::SetStationsDeleted(m_job, id, 1) &&
                    zul_points::RunPointStatement(*connection, zul_points::PointListMembershipDeleteSql(), {id});
    if (!ok || !transaction.commit()) {
        zul_AssertFailed(kSource, __LINE__, L"point not hidden");
        return false;
    }
    return true;
}

bool CDbx_PointSf_rwdc::Unhide(int id) {
    SQLite::CDbConnection* connection = ConnectionOf(m_job);
    if (!connection || id <= 0) {
        zul_AssertFailed(kSource, __LINE__, L"no point to unhide");
        return false;
    }
    CZulString name = GetRowName();
    if (!StripDeletedPrefix(name)) return false;
    // A former name that another point took meanwhile gives way to the next free one.
    bool taken = true;
    for (int i = 0; i < kHiddenNameCount; ++i) {
        if (!PointNameTaken(*connection, name, taken)) return false;
        if (!taken || !IncrementPointNameByOne(name)) break;
    }
    if (taken) {
        zul_AssertFailed(kSource, __LINE__, L"no free name to restore the point under");
        return false;
    }
    if (!zul_points::SetStationsDeleted(m_job, id, 0) || !SetRowPointName(m_row, name) || !UpdateRow()) {
        zul_AssertFailed(kSource, __LINE__, L"point not unhidden");
        return false;
    }
    return true;
}

bool CDbx_PointSf_rwdc::Restore() {
    int id = 0;
    if (!m_job || !LoadedPointId(m_row, id) || id < 0) {
        zul_AssertFailed(kSource, __LINE__, L"no point to restore");
        return false;
    }
    const DbCommonTypes::CFieldValues before = CopyOfRow(m_row);
    if (!m_job->beginTransaction()) return false;
    CDbTransactionGuard transaction(m_job, true);
    if (!Unhide(id) || !transaction.commit()) {
        zul_AssertFailed(kSource, __LINE__, L"point not restored");
        m_row = before;
        return false;
    }
    std::shared_ptr<Jox::CCachedPoint> cached;
    if (MakeCachedPoint(id, GetStationDefId(), cached)) {
        if (IPointChangeSink* sink = GetPointChangeSink(m_job)) {
            sink->onPointRestored(cached);
            std::pair<int, int> attrs{-1, -1};
            if (GetPlotAttrs(attrs) && attrs != std::pair<int, int>(-1, -1)) sink->onPlotAttrsChanged(id, &attrs);
        }
    }
    m_job->endPointAdd(this);
    return true;
}

bool CDbx_SkId_PointSf_rwdc::DeleteCurrent() {
    int id = 0;
    if (!m_job || !LoadedPointId(row(), id)) {
        zul_AssertFailed(kSource, __LINE__, L"no point to delete");
        return false;
    }
    if (!m_job->beginPointDelete(this)) return false;
    if (!DeleteOrHide(id)) {
        zul_AssertFailed(kSource, __LINE__, L"point not deleted");
        return false;
    }
    if (CDezDbxLines* lines = m_job->areStoresReady() ? m_job->getLines() : nullptr) lines->onPointDeleted(id);
    m_job->endPointDelete(this);
    if (IPointChangeSink* sink = GetPointChangeSink(m_job)) sink->onPointDeleted(id);
    return true;
}

bool CDbx_SkId_PointSf_rwdc::IsUnhiddenNameTaken(int id) {
    SQLite::CDbConnection* connection = ConnectionOf(m_job);
    if (!connection || id < 1 || !Seek(id, true)) return false;
    CZulString name = GetRowName();
    bool taken = false;
    return StripDeletedPrefix(name) && PointNameTaken(*connection, name, taken) && taken;
}

// ------------------------------------------------------------ plot attributes

bool SetPlotAttrsRowValues(DbCommonTypes::CFieldValues& row, const std::pair<int, int>& attrs) {
    if (attrs.first == -1 && attrs.second == -1) {
        zul_AssertFailed("DezDb2Structs", __LINE__, L"an unset pair is never stored");
        return false;
    }
    for (int i = 0; i < 2; ++i) {
        const int value = i == 0 ? attrs.first : attrs.second;
        if (value == -1)
            row[1 + i].setNull();
        else
            row[1 + i].setInt(value);
    }
    return true;
}

bool CDbx_PointSf_rwdc::GetPlotAttrs(std::pair<int, int>& attrs) {
    SQLite::CDbConnection* connection = ConnectionOf(m_job);
    int id = 0;
    if (!connection || !LoadedPointId(m_row, id)) {
        zul_AssertFailed(kSource, __LINE__, L"plot attributes of no point");
        return false;
    }
    zul_job::CDbSelectStatement select(*connection);
    DbCommonTypes::CFieldValues row(3);
    if (!select.prepare(L"SELECT fkeySoPoint,MarkColor,MarkStyleIndex FROM tblPointPlotAttrs WHERE (fkeySoPoint)=(?);") ||
        !select.bindInt(0, id) || !select.fetchOne(&row))
        return false;
    int values[2] = {-1, -1};
    for (int i = 0; i < 2; ++i) {
        bool null = true;
        if (!row.getNullableValue(1 + i, values[i], null)) {
            zul_AssertFailed("DezDb2Structs", __LINE__, L"plot attribute unreadable");
            return false;
        }
        if (null) values[i] = -1;
    }
    attrs = {values[0], values[1]};
    return true;
}

bool CDbx_PointSf_rwdc::SetPlotAttrs(const std::pair<int, int>* attrs) {
    SQLite::CDbConnection* connection = ConnectionOf(m_job);
    int id = 0;
    if (!connection || !LoadedPointId(m_row, id)) {
        zul_AssertFailed(kSource, __LINE__, L"plot attributes of no point");
        return false;
    }
    bool ok = false;
    if (!attrs || *attrs == std::pair<int, int>(-1, -1)) {
        ok = zul_points::RunPointStatement(*connection, L"DELETE FROM tblPointPlotAttrs WHERE (fkeySoPoint)=(?);", {id});
    } else {
        DbCommonTypes::CFieldValues row(3);
        row[0].setInt(id);
        bool exists = false;
        {
            zul_job::CDbSelectStatement select(*connection);
            if (select.prepare(L"SELECT fkeySoPoint FROM tblPointPlotAttrs WHERE (fkeySoPoint)=(?);") &&
                select.bindInt(0, id))
                exists = select.fetchOne(nullptr);
        }
        ok = SetPlotAttrsRowValues(row, *attrs) &&
             (exists ? RunWithValues(*connection,
                                     L"UPDATE tblPointPlotAttrs SET MarkColor=?,MarkStyleIndex=? WHERE (fkeySoPoint)=(?);",
                                     row, {1, 2, 0})
                     : RunWithValues(*connection,
                                     L"INSERT INTO tblPointPlotAttrs(fkeySoPoint,MarkColor,MarkStyleIndex) VALUES (?,?,?);",
                                     row, {0, 1, 2}));
        if (!ok) zul_AssertFailed(kSource, __LINE__, L"plot attributes not written");
    }
    if (IPointChangeSink* sink = GetPointChangeSink(m_job)) {
        const std::pair<int, int> unset{-1, -1};
        sink->onPlotAttrsChanged(id, attrs ? attrs : &unset);
    } else if (std::shared_ptr<Jox::CPointCache> cache = m_job->areStoresReady() ? m_job->getPointCache() : nullptr) {
        cache->SetPlotAttrs(id, attrs);
    }
    return ok;
}

// ------------------------------------------------------------- field edits

bool CDbx_PointSf_rwdc::Rename(const CZulString& name) {
    CZulString normal = name;
    if (!NormalizeAndValidatePointName(normal, JobPointNameKind())) return false;
    CPointEditScope scope(this);
    if (!SetRowPointName(m_row, normal) || !scope.Commit(true)) {
        zul_AssertFailed(kSource, __LINE__, L"point not renamed");
        return false;
    }
    if (IPointChangeSink* sink = GetPointChangeSink(m_job)) sink->onNameChanged(GetRowId(), normal);
    m_job->addPointName(GetRowStationType(), normal);
    return true;
}

bool CDbx_PointSf_rwdc::SetLayer(int layerId) {
    const int old = GetLayerId();
    CPointEditScope scope(this);
    if (layerId == 0)
        m_row[PtLayer].setNull();
    else
        m_row[PtLayer].setInt(layerId);
    if (!scope.Commit(true)) {
        zul_AssertFailed(kSource, __LINE__, L"layer of the point not written");
        return false;
    }
    if (IPointChangeSink* sink = GetPointChangeSink(m_job)) sink->onLayerChanged(GetRowId(), layerId, old);
    return true;
}

bool CDbx_PointSf_rwdc::SetNotes(const CZulString& notes) {
    CDbx_SkId_Station_rw station(m_job);
    if (!station.Seek(GetStationDefId()) || !station.SetNotes(notes) || !station.Update()) {
        zul_AssertFailed(kSource, __LINE__, L"notes not written");
        return false;
    }
    std::shared_ptr<Jox::CPointCache> cache = m_job->areStoresReady() ? m_job->getPointCache() : nullptr;
    if (Jox::CCachedPointPtr cached = cache ? cache->FindById(GetRowId()) : nullptr) cached->SetNotes(notes);
    return true;
}

bool CDbx_PointSf_rwdc::SetTypeFlag(int type, bool set) {
    const int bit = type >= 0 && type < 32 ? static_cast<int>(1u << type) : 0;
    const int typeBits = GetTypeBits(), extra = GetExtraTypeBits();
    if ((((typeBits | extra) & bit) != 0) == set) return true;
    CPointEditScope scope(this);
    bool ok = true;
    if (typeBits & bit) {
        // A station's own type can only be taken away: that station becomes a typed one.
        CDbx_SkId_Station_rw station(m_job);
        int stationType = -1;
        ok = !set && station.Seek(GetStationDefId()) && station.GetStationType(stationType) && stationType == type;
        if (ok) {
            station.row()[StStationType].setInt(EPntTypeManuallyTyped);
            m_row[PtStationType].setInt(EPntTypeManuallyTyped);
            uint32_t mask = 0;
            ok = station.Update() && GetStationTypeMask(mask, 0);
            m_row[PtType].setInt(static_cast<int>(mask));
        }
    } else {
        m_row[PtExtraTypeFlags].setInt(set ? (extra | bit) : (extra & ~bit));
    }
    if (!ok || !scope.Commit(true)) {
        zul_AssertFailed(kSource, __LINE__, L"type of the point not changed");
        return false;
    }
    if (IPointChangeSink* sink = GetPointChangeSink(m_job))
        sink->onTypeChanged(GetRowId(), GetRowStationType(), GetTypeBits() | GetExtraTypeBits());
    return true;
}

// ------------------------------------------------------------ measurements

int CDbx_PointSf_rwdc::AddMeasurement(const TPointMeasRecord& record, bool newPoint) {
    CPointEditScope scope(this);
    const int key = InsertStation(record, newPoint ? 0 : GetRowId());
    if (key == 0) {
        zul_AssertFailed(kSource, __LINE__, L"measurement not inserted");
        return 0;
    }
    const int type = record.stationType;
    const int bit = type >= 0 && type < 32 ? static_cast<int>(1u << type) : 0;
    m_row[PtType].setInt((newPoint ? 0 : GetTypeBits()) | bit);
    bool ok = true;
    if (record.isDefining) {
        m_row[PtStationDef].setInt(key);
        m_row[PtStationType].setInt(type);
        ok = newPoint ? SetRowCoordsWithSystem(record.coords) : SetCoords(record.coords, false);
    }
    if (!ok || !scope.Commit(true)) {
        zul_AssertFailed(kSource, __LINE__, L"measurement not added");
        return 0;
    }
    return key;
}

namespace {
// A visitor from a function.
template <class F>
class CStationVisitorOf : public IStationVisitor {
public:
    explicit CStationVisitorOf(F visit) : m_visit(std::move(visit)) {}
    bool visit(const CDbx_Station& station) override { return m_visit(station); }

private:
    F m_visit;
};
template <class F>
bool VisitStationsWith(const CDbx_PointSf_rwdc& point, F visit) {
    CStationVisitorOf<F> visitor(std::move(visit));
    return point.VisitStations(visitor);
}

// The point's stations as measurement records; deleted ones only when asked.
bool CollectMeasurementRecords(const CDbx_PointSf_rwdc& point, bool withDeleted, std::vector<TPointMeasRecord>& out) {
    const int defining = point.GetStationDefId();
    return VisitStationsWith(point, [&](const CDbx_Station& station) {
        if (!withDeleted && station.IsDeleted()) return true;
        TPointMeasRecord record;
        if (!record.ReadFromStationRow(station)) return false;
        record.isDefining = station.GetId() == defining;
        out.push_back(record);
        return true;
    });
}
} // namespace

bool CDbx_PointSf_rwdc::VisitStations(IStationVisitor& visitor) const {
    std::shared_ptr<CDbx_Itr_StationsByPoint_r> stations = OpenStationCursor();
    if (!stations) return false;
    visitor.begin(GetRowId());
    bool result = true;
    while (result && !stations->isEof()) {
        result = stations->ensureCurrentRow() && visitor.visit(*stations);
        stations->moveToNext();
    }
    visitor.end(result);
    return result;
}

bool CDbx_PointSf_rwdc::GetMeasurementRecords(std::vector<TPointMeasRecord>& out) const {
    return CollectMeasurementRecords(*this, true, out);
}

// ------------------------------------------------------------------ queries

bool GetPointNameRange(VeltraJob* job, CZulString* first, CZulString* last, int* count) {
    std::shared_ptr<Jox::CPointCache> cache = job && job->areStoresReady() ? job->getPointCache() : nullptr;
    std::shared_ptr<Jox::CPointIndexView> view;
    if (cache && !cache->IsPending(Jox::CPointCache::PartPoints) && cache->index().CreateView(view) && view) {
        Jox::CCachedPointPtr lowest, highest;
        int n = 0;
        view->ForEachByName(
            [&](Jox::CCachedPointPtr p, int, void*) {
                if (!p || p->GetKind() == EPntTypeLinePosition) return;
                if (!lowest) lowest = p;
                highest = p;
                ++n;
            },
            nullptr);
        if (first) *first = n ? lowest->GetName() : CZulString();
        if (last) *last = n ? highest->GetName() : CZulString();
        if (count) *count = n;
        return true;
    }
    SQLite::CDbConnection* connection = ConnectionOf(job);
    if (!connection) return false;
    const zul_points::TPointQueryCond cond;
    int n = 0;
    CZulString lowest, highest;
    if (count) {
        SQLite::CSqlSelectFoItr rows(*connection);
        if (!rows.open(zul_points::PointCountSql(cond))) return false;
        for (; !rows.isEof(); rows.moveToNext()) ++n;
    }
    for (int k = 0; k < 2; ++k) {
        if (!(k == 0 ? first : last)) continue;
        SQLite::CSqlSelectFoItr rows(*connection);
        if (!rows.open(k == 0 ? zul_points::FirstNameSql(cond) : zul_points::LastNameSql(cond))) return false;
        if (!rows.isEof() && !rows.getFieldValue(k == 0 ? lowest : highest, 0)) return false;
    }
    if (count) *count = n;
    if (first) *first = lowest;
    if (last) *last = highest;
    return true;
}

bool IsMeasuredPoint(int pointId, VeltraJob* job) {
    SQLite::CDbConnection* connection = ConnectionOf(job);
    if (!connection) return false;
    zul_job::CDbSelectStatement select(*connection);
    return select.prepare(zul_points::MeasuredPointSql()) && select.bindInt(0, pointId) && select.fetchOne(nullptr);
}

// ------------------------------------------------------- further insert forms

int CDbx_PointSf_rwdc::AddMeasurementChecked(const TPointMeasRecord& record) {
    CPointEditScope scope(this);
    if (!SendPointChangeMessage()) return 0;
    TPointMeasRecord checked = record;
    if (!checked.name.IsEmpty() && !NormalizeAndValidatePointName(checked.name, JobPointNameKind())) return 0;
    const int key = AddMeasurement(checked, false);
    return key != 0 && scope.Commit(true) ? key : 0;
}

int CDbx_PointSf_rwdc::AddMeasurementToPoint(const zul::csx::CUserCoords& coords, int stationType, bool defining,
                                             bool useInWA, bool switchEnabled, const CZulString& name,
                                             const CZulString& notes) {
    TPointMeasRecord record = NewRecord(coords, stationType, defining, name, notes);
    record.useInWA = useInWA;
    record.waSwitchEnabled = switchEnabled;
    const int key = AddMeasurementChecked(record);
    if (key != 0)
        if (IPointChangeSink* sink = GetPointChangeSink(m_job))
            sink->onTypeChanged(GetRowId(), GetRowStationType(), GetTypeBits() | GetExtraTypeBits());
    return key;
}

int CDbx_PointSf_rwdc::ReplaceByMeasurement(const zul::csx::CUserCoords& coords, int stationType, bool useInWA,
                                            bool switchEnabled, const CZulString& notes) {
    // The old stations and the new defining one go together.
    CPointEditScope scope(this);
    const int key = zul_points::SetStationsDeleted(m_job, GetRowId(), 1)
                        ? AddMeasurementToPoint(coords, stationType, true, useInWA, switchEnabled, GetRowName(), notes)
                        : 0;
    if (key == 0 || !scope.Commit(true)) {
        zul_AssertFailed(kSource, __LINE__, L"point not replaced by the measurement");
        return 0;
    }
    return key;
}

bool CDbx_PointSf_rwdc::Overwrite(const CZulString& name, const TCoords& coords, int systemId, int stationType,
                                  const CZulString& notes) {
    CZulString normal = name;
    if (!NormalizeAndValidatePointName(normal, JobPointNameKind())) return false;
    CDezDbxDatasets* datasets = m_job ? m_job->getDatasets() : nullptr;
    const int index = datasets ? datasets->FindIndexById(systemId) : -1;
    if (index < 0) return false;
    CPointEditScope scope(this);
    const TPointMeasRecord record =
        NewRecord(zul::csx::CUserCoords(coords, datasets->getCsAt(index)), stationType, true, normal, notes);
    const bool ok = zul_points::SetStationsDeleted(m_job, GetRowId(), 1) && SetRowPointName(m_row, normal) &&
                    AddMeasurement(record, false) != 0;
    // A point's type is the union of its live stations: only the new one is left.
    m_row[PtType].setInt(stationType >= 0 && stationType < 32 ? static_cast<int>(1u << stationType) : 0);
    if (!ok || !scope.Commit(true)) {
        zul_AssertFailed(kSource, __LINE__, L"point not overwritten");
        return false;
    }
    m_job->addPointName(stationType, normal);
    if (IPointChangeSink* sink = GetPointChangeSink(m_job))
        sink->onTypeChanged(GetRowId(), stationType, GetTypeBits() | GetExtraTypeBits());
    return true;
}

int CDbx_PointSf_rwdc::InsertFreeStation(const zul::csx::CUserCoords& coords, int stationType, const CZulString& name,
                                         const CZulString& notes) {
    TPointMeasRecord record = NewRecord(coords, stationType, false, name, notes);
    if (!record.name.IsEmpty() && !NormalizeAndValidatePointName(record.name, JobPointNameKind())) return 0;
    return InsertStation(record, 0);
}

bool CDbx_PointSf_rwdc::AddNamedPointInSystem(const CZulString& name, const zul::csx::CUserCoords& coords,
                                              int stationType, const CZulString& notes, int layerId, int flags) {
    const int systemId = zul_points::SystemIdOf(m_job, coords);
    const bool ok = systemId != 0 && AddNamedPoint(name, coords.coords(), systemId, stationType, notes, layerId);
    // An insert that failed is not announced: listeners would look for a point that is not there.
    if (ok && (flags & 0xFF) != 0) m_job->endPointAdd(this);
    return ok;
}

bool CDbx_PointSf_rwdc::AddAutoNamedPoint(const zul::csx::CUserCoords& coords, int stationType) {
    SQLite::CDbConnection* connection = ConnectionOf(m_job);
    if (!connection) return false;
    CAutoPointNameGenerator names(*connection);
    return AddNewPoint(names, coords.coords(), zul_points::SystemIdOf(m_job, coords), stationType, CZulString(), 0);
}

// --------------------------------------------------------- weighted average

bool CDbx_PointSf_rwdc::GetWeightedAverageList(std::vector<TStationForAverage>& out) const {
    out.clear();
    return VisitStationsWith(*this, [&](const CDbx_Station& station) {
        if (station.IsDeleted()) return true;
        TStationForAverage entry;
        entry.station.stationId = station.GetId();
        if (!station.GetCoords(entry.station.coords)) return false;
        station.GetStationType(entry.station.stationType);
        entry.useInWA = station.GetUseInWA();
        entry.canSwitch = station.GetWaSwitchEnabled() && IsMeasuredStationType(entry.station.stationType);
        // A station whose observations give no precision cannot enter the average.
        if (entry.canSwitch)
            entry.canSwitch = ReadStationPrecision(m_job, entry.station.stationId, entry.precision, entry.precisionKind);
        if (!entry.canSwitch) entry.useInWA = false;
        out.push_back(entry);
        return true;
    });
}

bool CDbx_PointSf_rwdc::SetWeightedAverageUse(const std::vector<TStationForAverage>& list) {
    if (!m_job || !m_job->beginTransaction()) {
        zul_AssertFailed(kSource, __LINE__, L"weighted average cannot begin a transaction");
        return false;
    }
    CDbTransactionGuard transaction(m_job, true);
    const DbCommonTypes::CFieldValues before = CopyOfRow(m_row);
    std::vector<TStationForAverage> current;
    bool ok = GetWeightedAverageList(current) && current.size() == list.size();
    size_t position = 0;
    // The stored list decides what may switch; the caller's list only gives the choices, so a
    // station that cannot switch never enters the average.
    for (; ok && position < current.size(); ++position) {
        TStationForAverage& entry = current[position];
        const bool use = list[position].useInWA;
        if (!entry.canSwitch || entry.useInWA == use) continue;
        CDbx_SkId_Station_rw station(m_job);
        ok = entry.station.stationId == list[position].station.stationId && station.Seek(entry.station.stationId);
        if (ok) {
            station.row()[StUseInWA].setBool(use);
            ok = station.Update();
        }
        entry.useInWA = use;
    }
    zul::csx::CUserCoords average;
    if (ok && AverageStationCoords(average, current)) ok = SetCoords(average, false);
    if (!ok || !transaction.commit()) {
        CZulString what;
        what.Format(L"weighted average choices not written at %d of %d", static_cast<int>(position),
                    static_cast<int>(list.size()));
        zul_AssertFailed(kSource, __LINE__, what.c_str());
        m_row = before;
        return false;
    }
    return true;
}

bool CDbx_PointSf_rwdc::RecomputeWeightedAverage() {
    std::vector<TStationForAverage> list;
    zul::csx::CUserCoords average;
    return GetWeightedAverageList(list) && AverageStationCoords(average, list) && SetCoords(average, false);
}

bool CDbx_PointSf_rwdc::SetStationCoords(const zul::csx::CUserCoords& coords, int stationId) {
    if (stationId != 0 && stationId == GetStationDefId()) return SetCoords(coords, true);
    CDbx_SkId_Station_rw station(m_job);
    // Only a station of this point: another point's station would move behind its back.
    if (!ConnectionOf(m_job) || !station.Seek(stationId) || station.GetPointId() != GetRowId() ||
        !station.SetCoords(coords) || !station.Update()) {
        zul_AssertFailed(kSource, __LINE__, L"station coordinates not written");
        return false;
    }
    return true;
}

// ------------------------------------------------------------------- copy

bool CDbx_PointSf_rwdc::CopyFrom(CDbx_PointSf_rwdc& source, const CZulString& name, int stationType, int layerId) {
    if (!ConnectionOf(m_job) || source.job() != m_job) return false;
    // A new name meets the same rules as a rename: a "!" name would hide the copy at once.
    CZulString normal = name;
    if (!normal.IsEmpty() && !NormalizeAndValidatePointName(normal, JobPointNameKind())) return false;
    // Deleted stations stay behind: the copy's type is the union of its live stations.
    std::vector<TPointMeasRecord> records;
    const bool collected = CollectMeasurementRecords(source, false, records);
    const auto defining =
        std::find_if(records.begin(), records.end(), [](const TPointMeasRecord& r) { return r.isDefining; });
    if (!collected || defining == records.end()) {
        zul_AssertFailed(kSource, __LINE__, L"point to copy has no defining station");
        return false;
    }
    // The copy lands whole or not at all.
    if (!m_job->beginTransaction()) {
        zul_AssertFailed(kSource, __LINE__, L"copy cannot begin a transaction");
        return false;
    }
    CDbTransactionGuard transaction(m_job, true);
    bool ok = true, announced = false;
    {
        CPointEditScope scope(this);
        CMsgSuppressScope quiet(m_job);
        quiet.suppress();
        m_row = CopyOfRow(source.row());
        ok = normal.IsEmpty() || SetRowPointName(m_row, normal);
        zul::csx::CUserCoords pointCoords, stationCoords;
        ok = ok && source.GetCoords(pointCoords) && source.LoadStation() && source.station().GetCoords(stationCoords);
        if (ok) {
            m_station = std::make_unique<CDbx_SkId_Station>(m_job);
            DbCommonTypes::CFieldValues& st = m_station->row();
            st = CopyOfRow(source.station().row());
            const int pointSystem = zul_points::SystemIdOf(m_job, pointCoords);
            const int stationSystem = zul_points::SystemIdOf(m_job, stationCoords);
            ok = pointSystem != 0 && stationSystem != 0;
            m_row[PtDataset].setInt(pointSystem);
            m_row[PtStationDef].setInt(0);
            if (stationType != 0) {
                m_row[PtStationType].setInt(stationType);
                m_row[PtType].setInt(stationType > 0 && stationType < 32 ? static_cast<int>(1u << stationType) : 0);
                st[StStationType].setInt(stationType);
            }
            if (layerId == 0)
                m_row[PtLayer].setNull();
            else
                m_row[PtLayer].setInt(layerId);
            st[StPoint].setNull();
            st[StDataset].setInt(stationSystem);
        }
        ok = ok && InsertNew();
        announced = ok && GetPointChangeSink(m_job) != nullptr;
        ok = ok && scope.Commit(true);
        for (const TPointMeasRecord& record : records)
            if (ok && &record != &*defining) ok = AddMeasurement(record, false) != 0;
    }
    std::pair<int, int> attrs{-1, -1};
    if (ok && source.GetPlotAttrs(attrs) && attrs != std::pair<int, int>(-1, -1)) ok = SetPlotAttrs(&attrs);
    if (!ok || !transaction.commit()) {
        zul_AssertFailed(kSource, __LINE__, L"point not copied");
        // The layers store already holds the new point; it goes again with the rolled-back rows.
        if (announced)
            if (IPointChangeSink* sink = GetPointChangeSink(m_job)) sink->onPointDeleted(GetRowId());
        m_row = DbCommonTypes::CFieldValues(PtColumnCount);
        return false;
    }
    m_job->endPointAdd(this);
    return true;
}

// ---------------------------------------------------------------- equipment

bool GetPointEquipment(TPointRawDataEquipment& out, int pointId, VeltraJob* job, bool controller) {
    SQLite::CDbConnection* connection = ConnectionOf(job);
    if (!connection) return false;
    zul_job::CDbSelectStatement select(*connection);
    SQLite::CSqlSelectFoItr& rows = select.iterator();
    if (!select.prepare(zul_points::PointEquipmentSql(controller)) || !select.bindInt(0, pointId) || !rows.open())
        return false;
    if (rows.isEof()) {
        out.Clear();
        return true;
    }
    DbCommonTypes::CFieldValues row(controller ? 18 : 17);
    if (!rows.load_row(row)) return false;
    // Every column is read before the record changes: a bad row leaves it as it was.
    TPointRawDataEquipment read;
    bool isNull = true;
    bool ok = row.getNullableValue(0, read.pointId, isNull) && !isNull && row.getNullableValue(1, read.stationId, isNull) &&
              !isNull;
    // The controller view has Integrated after ObsType; the columns behind it move by one.
    const int shift = controller ? 1 : 0;
    struct OptionalInt {
        int column;
        int* field;
    };
    const OptionalInt ints[] = {{4, &read.measId},           {5, &read.sessionId},
                                {6, &read.ObsType},          {8 + shift, &read.ModelSource},
                                {10 + shift, &read.DeviceIdSource}, {12 + shift, &read.SerialNumSource}};
    for (const OptionalInt& f : ints) {
        int value = 0;
        ok = ok && row.getNullableValue(f.column, value, isNull);
        if (ok && !isNull) *f.field = value;
    }
    struct OptionalText {
        int column;
        TRawDataEquipment::OptText* field;
    };
    const OptionalText texts[] = {{7 + shift, &read.ModelName}, {9 + shift, &read.DeviceId},
                                  {11 + shift, &read.SerialNum}, {13 + shift, &read.FwVer},
                                  {14 + shift, &read.HwRev},     {15 + shift, &read.Manufacturer}};
    for (const OptionalText& f : texts) {
        CZulString text;
        ok = ok && row.getNullableValue(f.column, text, isNull);
        if (ok && !isNull) *f.field = text;
    }
    ok = ok && row.getNullableValue(16 + shift, read.obsEquipmentId, isNull) && !isNull;
    if (ok && controller) {
        int integrated = 0;
        ok = row.getNullableValue(7, integrated, isNull);
        if (ok && !isNull) read.integrated = integrated != 0;
    }
    if (!ok) return false;
    out = read;
    return true;
}
