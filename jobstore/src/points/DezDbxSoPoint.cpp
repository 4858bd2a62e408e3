#include "jobstore/points/DezDbxSoPoint.h"

#include <cmath>

#include "baseutil/zul_time.h"
#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/JobDatasets.h"
#include "jobstore/points/UnitConvert.h"

namespace {
const char* const kSource = "DezDbxSoPoint";
const wchar_t* const kMeasuredPointVariable = L"FC2AF6F317E74205AE758C75447AD164-MEASURED-POINT";

// An int column; `fallback` (with a trace when asked) when unreadable or null.
int ReadIntColumn(const DbCommonTypes::CFieldValues& row, int column, int fallback, bool traceNull, int line) {
    int value = 0;
    bool isNull = true;
    const bool ok = column < row.count() && row.getNullableValue(column, value, isNull);
    if (ok && !isNull) return value;
    if (!ok || traceNull) zul_AssertFailed(kSource, line, L"point column unreadable");
    return fallback;
}

// Half a unit of the n-th decimal of `start`: 0.1 taken n + 1 times.
double HalfUnitOfDecimal(double start, int decimals) {
    for (int i = 0; i <= decimals; ++i) start *= 0.1;
    return start;
}

VeltraJob* JobOrOpen(VeltraJob* job) { return job ? job : VeltraJob::instance(); }
} // namespace

// ------------------------------------------------------ measurement record

void TPointMeasRecord::StampNow() {
    timeSystem = 0;
    time = static_cast<double>(zul_util::CZulTime::GetCurrentTime().GetTime());
}

bool TPointMeasRecord::ReadFromStationRow(const CDbx_Station& station) {
    const bool coordsOk = station.GetCoords(coords);
    const bool ok = station.GetStationType(stationType) && coordsOk;
    if (ok) {
        bool isNull = true;
        CZulString text;
        name = station.row().getNullableValue(StName, text, isNull) && !isNull ? text : CZulString();
        if (!station.GetNotes(notes)) notes.Empty();
    }
    station.GetTime(time, timeSystem);
    useInWA = station.GetUseInWA();
    waSwitchEnabled = station.GetWaSwitchEnabled();
    return ok;
}

// ----------------------------------------------------------- point row

CDbx_PointSf_rwdc::CDbx_PointSf_rwdc(VeltraJob* job) : m_row(PtColumnCount), m_job(job) {}

int CDbx_PointSf_rwdc::GetRowId() const {
    const int id = ReadIntColumn(m_row, PtKey, 0, true, __LINE__);
    if (id == 0) zul_AssertFailed(kSource, __LINE__, L"point without id");
    return id;
}

CZulString CDbx_PointSf_rwdc::GetRowName() const {
    CZulString name;
    bool isNull = true;
    if (!m_row.getNullableValue(PtName, name, isNull)) zul_AssertFailed(kSource, __LINE__, L"point name unreadable");
    if (isNull) name.Empty();
    name.Trim(L' ');
    return name;
}

bool CDbx_PointSf_rwdc::IsDeletedRow() const {
    const CZulString name = GetRowName();
    return !name.IsEmpty() && name.GetAt(0) == L'!';
}

int CDbx_PointSf_rwdc::GetTypeBits() const { return ReadIntColumn(m_row, PtType, 0, false, __LINE__); }

int CDbx_PointSf_rwdc::GetStationDefId() const {
    const int id = ReadIntColumn(m_row, PtStationDef, 0, true, __LINE__);
    if (id == 0) zul_AssertFailed(kSource, __LINE__, L"point without defining station");
    return id;
}

void CDbx_PointSf_rwdc::GetRowCoords(TCoords& coords, int& datasetId) const {
    const bool ok = zul_points::ReadRowCoords(m_row, PtC1, coords);
    int value = 0;
    bool isNull = true;
    if (!ok || !m_row.getNullableValue(PtDataset, value, isNull) || isNull) {
        zul_AssertFailed(kSource, __LINE__, L"point coordinates unreadable");
        datasetId = 0;
        return;
    }
    datasetId = value;
}

int CDbx_PointSf_rwdc::GetDatasetId() const { return ReadIntColumn(m_row, PtDataset, 0, false, __LINE__); }
int CDbx_PointSf_rwdc::GetRowStationType() const { return ReadIntColumn(m_row, PtStationType, 0, false, __LINE__); }
int CDbx_PointSf_rwdc::GetExtraTypeBits() const { return ReadIntColumn(m_row, PtExtraTypeFlags, 0, false, __LINE__); }

int CDbx_PointSf_rwdc::GetLayerId() const {
    int value = 0;
    bool isNull = true;
    if (!m_row.getNullableValue(PtLayer, value, isNull)) zul_AssertFailed(kSource, __LINE__, L"layer unreadable");
    return isNull ? 0 : value;
}

bool CDbx_PointSf_rwdc::IsControlPoint() const {
    const int bit = 1 << EPntTypeControlPoint;
    return ((GetTypeBits() | GetExtraTypeBits()) & bit) != 0;
}

int CDbx_PointSf_rwdc::GetEffectiveStationType() const {
    if (IsControlPoint()) return EPntTypeControlPoint;
    int type = 0;
    bool isNull = true;
    if (m_row.getNullableValue(PtStationType, type, isNull) && !isNull) return type;
    CDbx_SkId_Station station(m_job);
    if (!station.Seek(GetStationDefId()) || !station.GetStationType(type)) return EPntTypeUnknown;
    return type;
}

bool CDbx_PointSf_rwdc::GetCoords(zul::csx::CUserCoords& out, int* systemId) const {
    out.clearFlags();
    TCoords coords;
    int id = 0;
    GetRowCoords(coords, id);
    if (!zul_points::CoordsWithSystem(m_job, coords, id, out)) return false;
    if (systemId) *systemId = id;
    return true;
}

bool CDbx_PointSf_rwdc::GetCoordsInCurrentSystem(zul::csx::CUserCoords& out) const {
    zul::csx::CUserCoords own;
    out.clearFlags();
    if (!GetCoords(own)) {
        zul_AssertFailed(kSource, __LINE__, L"point in an unknown system");
        return false;
    }
    const zul::csx::CCs* target = m_job ? m_job->getDatasets()->getProjectedOrWgs84Cs() : nullptr;
    return target && own.convertTo(out, *target, 0);
}

bool CDbx_PointSf_rwdc::GetCoordsInWorkingSystem(zul::csx::CUserCoords& out) const {
    zul::csx::CUserCoords own;
    out.clearFlags();
    const zul::csx::CCs* target = m_job ? m_job->getDatasets()->getWorkingSystem() : nullptr;
    return GetCoords(own) && target && own.convertTo(out, *target, 0);
}

bool CDbx_PointSf_rwdc::SetRowCoords(const TCoords& coords, int datasetId) {
    zul_points::WriteRowCoords(m_row, PtC1, coords);
    m_row[PtDataset].setInt(datasetId);
    return true;
}

bool CDbx_PointSf_rwdc::SetRowCoordsWithSystem(const zul::csx::CUserCoords& coords) {
    const int id = zul_points::SystemIdOf(m_job, coords);
    return id != 0 && SetRowCoords(coords.coords(), id);
}

std::shared_ptr<CDbx_Itr_StationsByPoint_r> CDbx_PointSf_rwdc::OpenStationCursor() const {
    auto stations = std::make_shared<CDbx_Itr_StationsByPoint_r>(m_job);
    if (!stations->Open(GetRowId())) {
        zul_AssertFailed(kSource, __LINE__, L"stations of the point cannot be opened");
        return nullptr;
    }
    return stations;
}

bool CDbx_PointSf_rwdc::SendPointChangeMessage() {
    if (m_job && !m_job->beginPointChange(this)) {
        zul_AssertFailed(kSource, __LINE__, L"a listener refused the point change");
        return false;
    }
    return true;
}

bool CDbx_PointSf_rwdc::SetCoords(const zul::csx::CUserCoords& coords, bool alsoStation) {
    const zul::csx::CCs* cs = coords.getCs();
    if (!cs || !m_job) return false;
    zul::csx::CUserCoords present;
    if (GetCoords(present)) {
        zul::csx::CUserCoords converted;
        double horizontal = 0.0, vertical = 0.0;
        GetPointCompareTolerances(cs->IsGeographic(), horizontal, vertical);
        if (present.convertTo(converted, *cs) &&
            CoordsWithinTolerances(converted.coords(), coords.coords(), horizontal, vertical))
            return true;
    }
    const int systemId = zul_points::SystemIdOf(m_job, coords);
    return systemId != 0 && SetCoordsInSystem(coords.coords(), systemId, alsoStation);
}

// -------------------------------------------------------- coordinate change

TPointCoordsChange::TPointCoordsChange(const CDbx_PointSf_rwdc& p, const TCoords& coords, int datasetId)
    : point(&p), next(coords, nullptr) {
    hasPresent = p.GetCoords(present);
    CDezDbxDatasets* datasets = p.job() ? p.job()->getDatasets() : nullptr;
    const int index = datasets ? datasets->FindIndexById(datasetId) : -1;
    if (index < 0)
        zul_AssertFailed(kSource, __LINE__, L"unknown coordinate system id");
    else
        next.setCs(datasets->getCsAt(index));
}

void GetPointCompareTolerances(bool geographic, double& horizontal, double& vertical) {
    const zul_units::TUnitSettings s = zul_units::GetUnitSettings();
    if (geographic) {
        double start = 5.0;
        if (s.units.latLonFormat == 0) start /= 3600.0;
        if (s.units.latLonFormat == 1) start /= 60.0;
        horizontal = HalfUnitOfDecimal(start, s.units.latLonPrecision);
    } else {
        horizontal = HalfUnitOfDecimal(5.0, zul_units::GetDisplayDecimals(zul_units::QkCoordinate));
    }
    vertical = HalfUnitOfDecimal(5.0, zul_units::GetDisplayDecimals(zul_units::QkHeight));
}

bool CoordsWithinTolerances(const TCoords& a, const TCoords& b, double horizontal, double vertical) {
    for (int i = 0; i < 3; ++i) {
        const uint32_t bit = 1u << i;
        if (a.has(bit) != b.has(bit)) return false;
        if (!(std::fabs(a.c[i] - b.c[i]) <= (i < 2 ? horizontal : vertical))) return false;
    }
    return true;
}

bool IsCoordChangeNegligible(const TPointCoordsChange& change) {
    const zul::csx::CCs* target = change.next.getCsOrNull();
    if (!change.hasPresent || !target) return false;
    double horizontal = 0.0, vertical = 0.0;
    GetPointCompareTolerances(target->IsGeographic(), horizontal, vertical);
    zul::csx::CUserCoords converted;
    return change.present.convertTo(converted, *target) &&
           CoordsWithinTolerances(converted.coords(), change.next.coords(), horizontal, vertical);
}

// ------------------------------------------------------ last measured point

bool SetLastMeasuredPoint(int pointId, VeltraJob* job) {
    job = JobOrOpen(job);
    SQLite::CDbConnection* connection = job && job->isOpen() ? job->getConnection() : nullptr;
    if (!connection) return false;
    zul_job::CDbSelectStatement set(*connection);
    if (!set.prepare(L"select sqlvar(?, ?)") || !set.bindText(0, kMeasuredPointVariable)) return false;
    if (!(pointId == 0 ? set.bindNull(1) : set.bindInt(1, pointId))) return false;
    return set.fetchOne(nullptr);
}

int GetLastMeasuredPoint(VeltraJob* job) {
    job = JobOrOpen(job);
    SQLite::CDbConnection* connection = job && job->isOpen() ? job->getConnection() : nullptr;
    if (!connection) return 0;
    zul_job::CDbSelectStatement get(*connection);
    DbCommonTypes::CFieldValues row(1);
    if (!get.prepare(L"select sqlvar(?)") || !get.bindText(0, kMeasuredPointVariable) || !get.fetchOne(&row))
        return 0;
    if (row[0].getType() != DbCommonTypes::eInteger) return 0;
    return row[0].getInt();
}

CZulString& CopyString(const CZulString& source, CZulString& destination) {
    destination = source;
    return destination;
}
