#include "jobstore/points/PointCursors.h"

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/points/PointNames.h"
#include "jobstore/points/PointStatements.h"
#include "jobstore/points/PointTables.h"

namespace {
const char* const kSource = "DezDbxSoPoint";

SQLite::CDbConnection* ConnectionOf(VeltraJob* job) {
    SQLite::CDbConnection* connection = job ? job->getConnection() : nullptr;
    if (!connection) zul_AssertFailed(kSource, __LINE__, L"no job connection");
    return connection;
}

// The select of the eleven point columns under one equality condition, made on first use.
zul_job::CDbSelectStatement* EnsurePointSeek(std::unique_ptr<zul_job::CDbSelectStatement>& select, VeltraJob* job,
                                             const wchar_t* column) {
    if (select) return select.get();
    SQLite::CDbConnection* connection = ConnectionOf(job);
    if (!connection) return nullptr;
    auto made = std::make_unique<zul_job::CDbSelectStatement>(*connection, zul_job::CDbCondition::equals(column));
    if (!made->prepare(zul_points::PointSelectSql(made->condition()->render(), false, -1, 0))) {
        zul_AssertFailed(kSource, __LINE__, L"point seek cannot be prepared");
        return nullptr;
    }
    select = std::move(made);
    return select.get();
}

bool StartsHidden(const CZulString& name) { return !name.IsEmpty() && name.GetAt(0) == L'!'; }

// All points in key or name order, no condition.
class CPointWalkQuery : public zul_job::CDbSelectItr {
public:
    CPointWalkQuery(SQLite::CDbConnection& connection, bool byName)
        : CDbSelectItr(connection, false, true, -1, 0), m_byName(byName) {}
    CZulString& getSqlText(CZulString& out) const override {
        return zul_job::BuildSelectSql(out, zul_job::BuildColumnList(zul_points::PointColumns()),
                                       zul_points::kPointTable, CZulString(), m_byName ? L"Name" : L"keySoPoint", false,
                                       -1, 0);
    }

private:
    bool m_byName;
};
} // namespace

// ---------------------------------------------------------------- by id

CDbx_SkId_PointSf_rwdc::CDbx_SkId_PointSf_rwdc(VeltraJob* job) : CDbx_PointSf_rwdc(job) {}
CDbx_SkId_PointSf_rwdc::~CDbx_SkId_PointSf_rwdc() = default;

bool CDbx_SkId_PointSf_rwdc::Seek(int id, bool acceptHidden) {
    zul_job::CDbSelectStatement* select = EnsurePointSeek(m_select, m_job, L"keySoPoint");
    if (!select) return false;
    DbCommonTypes::CFieldValues found(PtColumnCount);
    if (!select->bindId(id) || !select->fetchOne(&found)) {
        m_id = 0;
        return false;
    }
    m_row = found;
    m_id = id;
    return acceptHidden || !IsDeletedRow();
}

// -------------------------------------------------------------- by name

CDbx_SkName_PointSf_rwdc::CDbx_SkName_PointSf_rwdc(VeltraJob* job) : CDbx_PointSf_rwdc(job) {}
CDbx_SkName_PointSf_rwdc::~CDbx_SkName_PointSf_rwdc() = default;

bool CDbx_SkName_PointSf_rwdc::Seek(const CZulString& name, int mode) {
    zul_job::CDbSelectStatement* select = EnsurePointSeek(m_select, m_job, L"Name");
    if (!select) return false;
    CZulString normal;
    NormalizeName(normal, name);
    if (!ValidatePointName(normal, mode)) return false;
    DbCommonTypes::CFieldValues found(PtColumnCount);
    if (!select->bindName(normal) || !select->fetchOne(&found)) {
        m_name.Empty();
        return false;
    }
    m_row = found;
    m_name = normal;
    return !(mode == 1 && StartsHidden(GetRowName()));
}

// ----------------------------------------------------------------- walk

CDbx_Itr_PointSf::CDbx_Itr_PointSf(VeltraJob* job, bool orderByName, bool includeHiddenPoints)
    : includeHidden(includeHiddenPoints), m_point(job), m_orderByName(orderByName) {}

CDbx_Itr_PointSf::~CDbx_Itr_PointSf() = default;

bool CDbx_Itr_PointSf::loadRow() { return m_query && m_query->statement().iterator().load_row(m_point.row()); }

bool CDbx_Itr_PointSf::Open() {
    if (!m_query) {
        SQLite::CDbConnection* connection = ConnectionOf(m_point.job());
        if (!connection) return false;
        setQuery(new CPointWalkQuery(*connection, m_orderByName), nullptr);
    }
    if (isOpen()) closeQuery();
    m_hasRow = false;
    if (!m_query->ensurePrepared() || !m_query->open()) {
        zul_AssertFailed(kSource, __LINE__, L"point walk does not open");
        return false;
    }
    SkipToMatch();
    return true;
}

bool CDbx_Itr_PointSf::filteredOut() {
    if (!ensureCurrentRow()) return true;
    const int type = m_point.GetEffectiveStationType();
    if (type == EPntTypeUserEnteredElevation) return true;
    if (type == EPntTypeLinePosition && !includeType18) return true;
    if (type == EPntTypeScannedPos && !includeType19) return true;
    if ((type == EPntTypeAutoTopoPoint || type == EPntTypeAutoTopo_LumoraPoint) && !include7And27) return true;
    return !includeHidden && m_point.IsDeletedRow();
}

bool CDbx_Itr_PointSf::SkipToMatch() {
    if (!isOpen() || isEof()) return false;
    while (filteredOut()) {
        if (!moveToNext() || isEof()) return false;
    }
    return true;
}

bool CDbx_Itr_PointSf::MoveToNextMatch() { return moveToNext() && SkipToMatch(); }

bool CDbx_Itr_PointSf::CallRowCallback() {
    if (!callback || !callback->onPointRow(m_point, *this)) {
        zul_AssertFailed(kSource, __LINE__, L"no point row callback, or it failed");
        return false;
    }
    return true;
}
