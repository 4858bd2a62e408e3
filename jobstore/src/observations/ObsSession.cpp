#include "jobstore/observations/ObsSession.h"

#include "ObsSessionRows.h"
#include "ObsSql.h"
#include "baseutil/zul_numbers.h"
#include "baseutil/zul_time.h"
#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "sqlcore/select_cursor.h"

using zul_job::CDbCondition;
using zul_job::CDbTableCursor;
using zul_job::CDbTableDef;
using zul_obs::SameOptional;
using zul_text::CZulString;

namespace {
constexpr const char* kSource = "DezDbxObsSession";
constexpr const char* kTsRowSource = "DezDb-tblObsSessionTs-row";
} // namespace

double CurrentSecondsFrom1970(double& out) {
    out = static_cast<double>(zul_util::CZulTime::GetCurrentTime().GetTime());
    return out;
}

bool operator==(const TObsSessionInfo& a, const TObsSessionInfo& b) {
    return SameOptional(a.SessionName, b.SessionName) && SameOptional(a.Temperature, b.Temperature) &&
           SameOptional(a.Pressure, b.Pressure) && SameOptional(a.Humidity, b.Humidity) &&
           SameOptional(a.SurveyorName, b.SurveyorName) && SameOptional(a.Weather, b.Weather) &&
           SameOptional(a.Wind, b.Wind) && SameOptional(a.Integrated, b.Integrated);
}

bool operator==(const TObsSessionVez& a, const TObsSessionVez& b) {
    return a.SurveyType == b.SurveyType && a.CorrectionsType == b.CorrectionsType &&
           SameOptional(a.EpochInterval, b.EpochInterval) && a.ElevMask == b.ElevMask && a.PdopMask == b.PdopMask &&
           SameOptional(a.PpMinSVs, b.PpMinSVs) && a.MeasFreq == b.MeasFreq;
}

void DezDb_tblObsSessionVez_row::reset() {
    fkeyCrdObsSession = 0;
    vez = TObsSessionVez();
    vez.SurveyType = 0;
}

int DezDb_tblObsSessionTs_row::getKey() const {
    int key = 0;
    if (!zul_obs::ReadInt(*this, 0, key)) {
        zul_AssertFailed(kTsRowSource, __LINE__);
        return 0;
    }
    return key;
}

// ---- Shared row work ----
namespace zul_obs {

const CDbTableDef& SessionDef() {
    static const CDbTableDef def{
        L"tblCrdObsSession",
        {L"keyObsSession", L"StartSecondsFrom1970", L"EndSecondsFrom1970", L"fkeyObsEquipment", L"fkeyCrtlEquipment",
         L"Integrated", L"SessionName", L"Temperature", L"Pressure", L"Humidity", L"Weather", L"Wind", L"SurveyorName"},
        false};
    return def;
}

const CDbTableDef& SessionVezDef() {
    static const CDbTableDef def{L"tblObsSessionVez",
                                 {L"fkeyCrdObsSession", L"SurveyType", L"CorrectionsType", L"EpochInterval",
                                  L"ElevMask", L"PdopMask", L"PpMinSVs", L"MeasFreq"},
                                 true};
    return def;
}

const CDbTableDef& SessionTsDef() {
    static const CDbTableDef def{L"tblObsSessionTs", {L"fkeyCrdObsSession", L"PPM"}, true};
    return def;
}

bool SessionRowTo(const DbCommonTypes::CFieldValues& row, TObsSession* head, TObsSessionInfo* info) {
    TObsSession h = head ? *head : TObsSession();
    TObsSessionInfo i;
    bool ok = ReadInt(row, sesKey, h.key) && ReadDouble(row, sesStart, h.start);
    bool endNull = false;
    double end = 0.0;
    ok = ok && row.getNullableValue(sesEnd, end, endNull);
    if (ok && !endNull) h.end = end;
    ok = ok && ReadIntOr(row, sesObsEquipment, 0, h.fkeyObsEquipment) &&
         ReadIntOr(row, sesCrtlEquipment, 0, h.fkeyCrtlEquipment);
    ok = ok && ReadOpt(row, sesName, i.SessionName) && ReadOpt(row, sesTemperature, i.Temperature) &&
         ReadOpt(row, sesPressure, i.Pressure) && ReadOpt(row, sesHumidity, i.Humidity) &&
         ReadOpt(row, sesSurveyor, i.SurveyorName) && ReadOpt(row, sesWeather, i.Weather) &&
         ReadOpt(row, sesWind, i.Wind) && ReadOpt(row, sesIntegrated, i.Integrated);
    if (!ok) return false;
    if (head) *head = h;
    if (info) *info = i;
    return true;
}

void InfoToSessionRow(const TObsSessionInfo& info, DbCommonTypes::CFieldValues& row) {
    WriteOpt(row, sesIntegrated, info.Integrated);
    WriteOpt(row, sesName, info.SessionName);
    WriteOpt(row, sesTemperature, info.Temperature);
    WriteOpt(row, sesPressure, info.Pressure);
    WriteOpt(row, sesHumidity, info.Humidity);
    WriteOpt(row, sesWeather, info.Weather);
    WriteOpt(row, sesWind, info.Wind);
    WriteOpt(row, sesSurveyor, info.SurveyorName);
}

bool UpdateSessionRow(SQLite::CDbConnection& connection, int key, const DbCommonTypes::CFieldValues& row,
                      unsigned& changed) {
    static const std::vector<int> assigned{sesEnd,      sesIntegrated, sesName, sesTemperature, sesPressure,
                                           sesHumidity, sesWeather,    sesWind, sesSurveyor};
    std::vector<CZulString> columns;
    for (int c : assigned) columns.push_back(SessionDef().columns[static_cast<size_t>(c)]);
    auto where = CDbCondition::equals(L"keyObsSession");
    CZulString sql;
    zul_job::BuildUpdateSql(sql, SessionDef().table, zul_job::BuildColumnList(columns, L"", L"=?"), where->render());
    zul_job::CDbTextQuery update(connection, sql, where, static_cast<int>(assigned.size()));
    return UpdateCountingChanges(update, connection, row, assigned, key, changed);
}

int InsertSessionRow(SQLite::CDbConnection& connection, const DbCommonTypes::CFieldValues& row) {
    DbCommonTypes::CFieldValues values(kSessionColumns - 1);
    for (int i = 1; i < kSessionColumns; ++i) values[i - 1].assign(row[i]);
    int key = 0;
    if (!zul_job::MakeInsertQuery(connection, SessionDef())->insertRow(values, &key) || key == 0) {
        zul_AssertFailed(kSource, __LINE__, (L"session not written: " + connection.getLastError()).c_str());
        return 0;
    }
    return key;
}

bool InsertSessionVezRow(SQLite::CDbConnection& connection, int key, const TObsSessionVez& vez) {
    DbCommonTypes::CFieldValues row(8);
    row[0].setInt(key);
    row[1].setInt(vez.SurveyType);
    row[2].setInt(vez.CorrectionsType);
    WriteOpt(row, 3, vez.EpochInterval);
    row[4].setDouble(vez.ElevMask);
    row[5].setDouble(vez.PdopMask);
    WriteOpt(row, 6, vez.PpMinSVs);
    row[7].setInt(vez.MeasFreq);
    return zul_job::MakeInsertQuery(connection, SessionVezDef())->insertRow(row, nullptr);
}

bool InsertSessionTsRow(SQLite::CDbConnection& connection, int key, double ppm) {
    DbCommonTypes::CFieldValues row(2);
    row[0].setInt(key);
    row[1].setDouble(ppm);
    return zul_job::MakeInsertQuery(connection, SessionTsDef())->insertRow(row, nullptr);
}

bool VezRowFrom(const DbCommonTypes::CFieldValues& row, DezDb_tblObsSessionVez_row& out) {
    return ReadInt(row, 0, out.fkeyCrdObsSession) && ReadInt(row, 1, out.vez.SurveyType) &&
           ReadInt(row, 2, out.vez.CorrectionsType) && ReadOpt(row, 3, out.vez.EpochInterval) &&
           ReadDouble(row, 4, out.vez.ElevMask) && ReadDouble(row, 5, out.vez.PdopMask) &&
           ReadOpt(row, 6, out.vez.PpMinSVs) && ReadInt(row, 7, out.vez.MeasFreq);
}

int ReadSessionVezRow(SQLite::CDbConnection& connection, int key, DezDb_tblObsSessionVez_row& out) {
    out.reset();
    CDbTableCursor select(connection, SessionVezDef(), CDbCondition::equals(L"fkeyCrdObsSession"));
    DbCommonTypes::CFieldValues row(8);
    if (!FetchById(select, key, row)) return 0;
    if (!VezRowFrom(row, out)) {
        out.reset();
        return -1;
    }
    return 1;
}

} // namespace zul_obs

// ---- Store ----
struct CDezDbxObsSession::Body {
    explicit Body(SQLite::CDbConnection& c)
        : connection(c),
          byKey(c, zul_obs::SessionDef(), CDbCondition::equals(L"keyObsSession")),
          byName(c, zul_obs::SessionDef(), CDbCondition::equals(L"SessionName")),
          tsByKey(c, zul_obs::SessionTsDef(), CDbCondition::equals(L"fkeyCrdObsSession")) {}
    SQLite::CDbConnection& connection;
    CDbTableCursor byKey;
    CDbTableCursor byName;
    CDbTableCursor tsByKey;
};

CDezDbxObsSession::CDezDbxObsSession(VeltraJob* job) : m_job(job) {
    SQLite::CDbConnection* connection = zul_obs::JobConnection(job, kSource, __LINE__);
    if (connection) m_body = std::make_shared<Body>(*connection);
}

bool CDezDbxObsSession::getSession(int key, TObsSession* head, TObsSessionInfo* info) const {
    std::shared_ptr<Body> body = m_body;
    if (!body) return false;
    DbCommonTypes::CFieldValues row(zul_obs::kSessionColumns);
    if (!zul_obs::FetchById(body->byKey, key, row)) return false;
    if (head && info && !zul_obs::SessionRowTo(row, head, info)) zul_AssertFailed(kSource, __LINE__);
    return true;
}

bool CDezDbxObsSession::findSessionByName(const CZulString& name, TObsSession* head, TObsSessionInfo* info) const {
    std::shared_ptr<Body> body = m_body;
    if (!body) return false;
    DbCommonTypes::CFieldValues row(zul_obs::kSessionColumns);
    if (body->byName.isOpen()) body->byName.close();
    if (!body->byName.ensurePrepared() || !body->byName.statement().bindName(name) ||
        !body->byName.statement().fetchOne(&row))
        return false;
    if (head && info && !zul_obs::SessionRowTo(row, head, info)) zul_AssertFailed(kSource, __LINE__);
    return true;
}

bool CDezDbxObsSession::getTsSession(int key, TObsSessionTs* out) const {
    std::shared_ptr<Body> body = m_body;
    if (!body) return false;
    DezDb_tblObsSessionTs_row row;
    if (!zul_obs::FetchById(body->tsByKey, key, row)) return false;
    if (out && !zul_obs::ReadDouble(row, 1, out->PPM)) zul_AssertFailed(kSource, __LINE__);
    return true;
}

bool CDezDbxObsSession::getEquipment(int key, TObsEquipmentEntry* out) const {
    std::shared_ptr<Body> body = m_body;
    if (!body) return false;
    TObsEquipmentEntry entry;
    if (!readEquipmentRow(body->connection, key, entry)) return false;
    if (out) *out = entry;
    return true;
}

int CDezDbxObsSession::updateSessionInfo(const TObsSession& head, const TObsSessionInfo& info) const {
    std::shared_ptr<Body> body = m_body;
    if (!body) return 0;
    DbCommonTypes::CFieldValues row(zul_obs::kSessionColumns);
    // The stored row keeps its times: the update writes the end back as read.
    if (!zul_obs::FetchById(body->byKey, head.key, row)) return 0;
    zul_obs::InfoToSessionRow(info, row);
    unsigned changed = 0;
    return zul_obs::UpdateSessionRow(body->connection, head.key, row, changed) && changed > 0 ? head.key : 0;
}

int CDezDbxObsSession::updateTsSession(const TObsSessionTs& ts) const {
    std::shared_ptr<Body> body = m_body;
    if (!body) return 0;
    auto where = CDbCondition::equals(L"fkeyCrdObsSession");
    CZulString sql;
    zul_job::BuildUpdateSql(sql, L"tblObsSessionTs", L"PPM=?", where->render());
    zul_job::CDbTextQuery update(body->connection, sql, where, 1);
    DbCommonTypes::CFieldValues row(1);
    row[0].setDouble(ts.PPM);
    unsigned changed = 0;
    return zul_obs::UpdateCountingChanges(update, body->connection, row, {0}, ts.key, changed) && changed > 0 ? ts.key
                                                                                                              : 0;
}

int CDezDbxObsSession::updateEquipmentSerial(const TObsEquipmentEntry& equipment) const {
    std::shared_ptr<Body> body = m_body;
    if (!body) return 0;
    unsigned changed = 0;
    if (!updateEquipmentSerialRow(body->connection, equipment.first, equipment.second.SerialNum, changed) ||
        changed == 0)
        return 0;
    if (m_job) m_job->refreshEquipment(equipment.first);
    return equipment.first;
}

// ---- Unique names ----
namespace {
// LIKE takes '%' and '_' as wildcards: the stem must match as written.
CZulString EscapeLike(const CZulString& text) {
    CZulString out;
    for (wchar_t ch : text.str()) {
        if (ch == L'\\' || ch == L'%' || ch == L'_') out += L"\\";
        out += CZulString(std::wstring(1, ch).c_str());
    }
    return out;
}

bool SessionNameTaken(SQLite::CDbConnection& connection, const CZulString& name, bool& taken) {
    CDbTableCursor byName(connection, zul_obs::SessionDef(), CDbCondition::equals(L"SessionName"));
    if (!byName.ensurePrepared() || !byName.statement().bindName(name)) return false;
    DbCommonTypes::CFieldValues row(zul_obs::kSessionColumns);
    taken = byName.statement().fetchOne(nullptr);
    return true;
}

const CZulString& HighestNameSql() {
    static const CZulString sql = zul_obs::FillNameTemplate(
        L"select [@name] from [@table] where [@name] like ? escape '\\' order by [@name] collate PointName_CI desc",
        {{L"@table", L"tblCrdObsSession"}, {L"@name", L"SessionName"}});
    return sql;
}
} // namespace

bool makeUniqueSessionName(SQLite::CDbConnection& connection, CZulString& out, const CZulString& requested) {
    CZulString name = requested;
    bool taken = false;
    if (!SessionNameTaken(connection, name, taken)) return false;
    if (!name.IsEmpty() && !taken) {
        out = name;
        return true;
    }
    if (name.IsEmpty()) name = L"S";
    if (name.str().back() != L'_') name += L"_";

    SQLite::CSqlSelectFoItr highest(connection);
    if (!highest.prepare(HighestNameSql()) || !highest.bindParameter(0, EscapeLike(name) + L"%") || !highest.open()) {
        zul_AssertFailed(kSource, __LINE__, L"session names cannot be searched");
        return false;
    }
    if (!highest.isEof()) {
        DbCommonTypes::CFieldValue value;
        if (!highest.getFieldValue(value, 0) || value.getType() != DbCommonTypes::eString) {
            highest.close();
            return false;
        }
        name = value.getString();
    }
    highest.close();
    // The highest name plus one may still be taken (names sort by the collation, not by
    // number alone): go on until a free one comes up.
    do {
        if (!zul_util::IncrementName(name, 1) || !SessionNameTaken(connection, name, taken)) return false;
    } while (taken);
    out = name;
    return true;
}

bool makeUniqueSessionName(VeltraJob* job, CZulString& out, const CZulString& requested) {
    SQLite::CDbConnection* connection = zul_obs::JobConnection(job, kSource, __LINE__);
    return connection && makeUniqueSessionName(*connection, out, requested);
}

// ---- Import of a total-station session ----
int createTsSession(VeltraJob* job, const TObsSessionInfo& info, double start, double end,
                    const TRawDataEquipment& instrument, const TRawDataEquipment& controller, const TObsSessionTs* ts) {
    SQLite::CDbConnection* connection = zul_obs::JobConnection(job, kSource, __LINE__);
    if (!connection) return 0;
    if (start == 0.0 || end == 0.0) zul_AssertFailed(kSource, __LINE__, L"session time 0");
    TObsEquipmentCache cache;
    loadEquipmentCache(cache, *connection);
    const int instrumentKey = getOrCreateEquipment(cache, *connection, instrument);
    const int controllerKey = instrumentKey ? getOrCreateEquipment(cache, *connection, controller) : 0;
    if (!instrumentKey || !controllerKey) {
        zul_AssertFailed(kSource, __LINE__, L"session equipment not stored");
        return 0;
    }
    DbCommonTypes::CFieldValues row(zul_obs::kSessionColumns);
    row[zul_obs::sesStart].setDouble(start);
    row[zul_obs::sesEnd].setDouble(end);
    row[zul_obs::sesObsEquipment].setInt(instrumentKey);
    row[zul_obs::sesCrtlEquipment].setInt(controllerKey);
    zul_obs::InfoToSessionRow(info, row);
    if (info.SessionName.HasValue()) {
        CZulString unique;
        if (!makeUniqueSessionName(*connection, unique, info.SessionName.Value())) {
            zul_AssertFailed(kSource, __LINE__, L"no session name");
            return 0;
        }
        if (unique.IsEmpty()) row[zul_obs::sesName].setNull();
        else row[zul_obs::sesName].setString(unique);
    }
    const int key = zul_obs::InsertSessionRow(*connection, row);
    if (key == 0) return 0;
    if (ts && !zul_obs::InsertSessionTsRow(*connection, key, ts->PPM)) {
        zul_AssertFailed(kSource, __LINE__, L"total-station row not written");
        return 0;
    }
    return key;
}

// ---- Row reader ----
bool CObsSessionRowReader::fetchSession(int key) {
    SQLite::CDbConnection* connection = zul_obs::JobConnection(m_job, kSource, __LINE__);
    if (!connection) return false;
    if (!m_select)
        m_select = std::make_unique<CDbTableCursor>(*connection, zul_obs::SessionDef(),
                                                    CDbCondition::equals(L"keyObsSession"));
    DbCommonTypes::CFieldValues row(zul_obs::kSessionColumns);
    if (!zul_obs::FetchById(*m_select, key, row)) return false;
    m_row = row;
    return true;
}

bool CObsSessionRowReader::fetchTsSession(int key) {
    SQLite::CDbConnection* connection = zul_obs::JobConnection(m_job, kSource, __LINE__);
    if (!connection) return false;
    if (!m_selectTs)
        m_selectTs = std::make_unique<CDbTableCursor>(*connection, zul_obs::SessionTsDef(),
                                                      CDbCondition::equals(L"fkeyCrdObsSession"));
    DbCommonTypes::CFieldValues row(2);
    if (!zul_obs::FetchById(*m_selectTs, key, row)) return false;
    m_row = row;
    return true;
}

// ---- GNSS settings rows ----
std::unique_ptr<zul_job::CDbCursor> openVezSessionCursor(VeltraJob* job) {
    auto cursor = std::make_unique<zul_job::CDbCursor>();
    SQLite::CDbConnection* connection = zul_obs::JobConnection(job, kSource, __LINE__);
    if (!connection) return cursor;
    auto query = std::make_unique<CDbTableCursor>(*connection, zul_obs::SessionVezDef(), nullptr);
    if (query->open()) cursor->setQuery(query.release(), nullptr);
    return cursor;
}

bool readVezSessionRow(zul_job::CDbCursor& cursor, DezDb_tblObsSessionVez_row& out) {
    if (!cursor.query()) return false;
    if (!cursor.isOpen() || cursor.isEof()) {
        out.reset();
        return true;
    }
    DbCommonTypes::CFieldValues row(8);
    if (!cursor.query()->statement().iterator().load_row(row)) return false;
    out.reset();
    return zul_obs::VezRowFrom(row, out);
}

int getVezSession(DezDb_tblObsSessionVez_row& out, int key, VeltraJob* job) {
    if (!job) return -1;
    out.reset();
    SQLite::CDbConnection* connection = zul_obs::JobConnection(job, kSource, __LINE__);
    if (!connection) return -1;
    const int found = zul_obs::ReadSessionVezRow(*connection, key, out);
    return found == 1 ? key : found;
}
