// The open job's observation sessions, equipment and raw-data checks.
#include "ObsSql.h"
#include "baseutil/zul_trace.h"
#include "corekit/zul_controller.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/JobProperties.h"
#include "jobstore/observations/SessionRecorder.h"
#include "jobstore/serializer/DezJobOptions.h"
#include "sqlcore/select_cursor.h"

using zul_text::CZulString;

namespace {
constexpr const char* kSource = "JobObsSessions";

// Weather settings 1 to 4 and wind settings 1 to 5; 0 is none.
const wchar_t* const kWeather[] = {L"SUNNY", L"CLOUDY", L"RAINY", L"SNOWY"};
const wchar_t* const kWind[] = {L"CALM", L"GENTLE_BREEZE", L"MODERATE_BREEZE", L"FRESH_BREEZE", L"MODERATE_GALE"};

template <size_t N>
zul_core::nullable<CZulString> NameOf(const wchar_t* const (&names)[N], int value) {
    if (value == 0) return {};
    if (value < 0 || static_cast<size_t>(value) > N) {
        CZulString what;
        what.Format(L"setting %d has no name", value);
        zul_AssertFailed(kSource, __LINE__, what.c_str());
        return {};
    }
    return CZulString(names[value - 1]);
}

// Correction modes of the options' atmosphere part.
constexpr int kPpmComputed = 0;
constexpr int kPpmNone = 3;

// A statement whose table and column names fill a template once per process; true when it
// yields a row for the bound integers.
bool YieldsRow(SQLite::CDbConnection& connection, const CZulString& sql, std::initializer_list<int> values) {
    SQLite::CSqlSelectFoItr select(connection);
    if (!select.prepare(sql)) {
        zul_AssertFailed(kSource, __LINE__, (L"cannot prepare: " + sql).c_str());
        return false;
    }
    int index = 0;
    for (int v : values) select.bindParameter(index++, v);
    const bool row = select.open() && !select.isEof();
    select.close();
    return row;
}

} // namespace

bool VeltraJob::loadObsSessions() {
    SQLite::CDbConnection* connection = isOpen() ? getConnection() : nullptr;
    if (!connection) return false;
    if (!m_obsSessionList) m_obsSessionList = std::make_unique<TObsEquipmentCache>();
    if (!m_obsSessionStore) m_obsSessionStore = std::make_unique<CObsSessionManager>(*m_obsSessionList, *connection);
    return m_obsSessionStore->reload();
}

void VeltraJob::releaseObsSessions() {
    if (m_obsSessionStore && isOpen()) {
        m_obsSessionStore->closeTsSession();
        m_obsSessionStore->closeVezSession();
        m_obsSessionStore->clear();
    }
    m_obsSessionStore.reset();
    m_obsSessionList.reset();
}

int VeltraJob::getCurrentTsSessionKey() {
    // A rolled-back session row must not be handed out: a pending reload resets the recorders.
    reloadIfStale();
    const TObsSession* head = m_obsSessionStore ? m_obsSessionStore->currentTsSession() : nullptr;
    return head ? head->key : 0;
}

int VeltraJob::getCurrentGnssSessionKey() {
    reloadIfStale();
    const TObsSession* head = m_obsSessionStore ? m_obsSessionStore->currentVezSession() : nullptr;
    return head ? head->key : 0;
}

int VeltraJob::getEquipmentKey(const TRawDataEquipment& equipment) {
    if (!equipment.ModelName.HasValue() || equipment.ModelName.Value().IsEmpty()) return 0;
    if (!m_obsSessionList || !isOpen()) {
        zul_AssertFailed(kSource, __LINE__, L"no equipment cache");
        return 0;
    }
    return getOrCreateEquipment(*m_obsSessionList, *getConnection(), equipment);
}

bool VeltraJob::getEquipmentRecord(int key, TRawDataEquipment& out) {
    if (!m_obsSessionList) {
        zul_AssertFailed(kSource, __LINE__, L"no equipment cache");
        return false;
    }
    const int index = findEquipmentIndex(*m_obsSessionList, key);
    const TObsEquipmentEntry* entry = index < 0 ? nullptr : equipmentAt(*m_obsSessionList, index);
    if (!entry) return false;
    out = entry->second;
    return true;
}

bool VeltraJob::startObsSession(const TRawDataEquipment& equipment) {
    if (!m_obsSessionList || !isOpen()) {
        zul_AssertFailed(kSource, __LINE__, L"no equipment cache");
        return false;
    }
    if (!m_obsSessionStore)
        m_obsSessionStore = std::make_unique<CObsSessionManager>(*m_obsSessionList, *getConnection());
    m_obsSessionStore->setEquipment(equipment);
    return true;
}

void VeltraJob::endGnssSession() {
    if (m_obsSessionStore) m_obsSessionStore->closeVezSession();
}

void VeltraJob::endTsSession() {
    if (m_obsSessionStore) m_obsSessionStore->closeTsSession();
}

int VeltraJob::getGnssSessionId() {
    return m_obsSessionStore && m_obsSessionStore->gnss().isOpen() ? m_obsSessionStore->gnss().head().key : 0;
}

int VeltraJob::getTsSessionId() {
    return m_obsSessionStore && m_obsSessionStore->ts().isOpen() ? m_obsSessionStore->ts().head().key : 0;
}

namespace {
bool SessionRecordOf(CObsSessionManager* manager, bool gnss, TObsSession& out) {
    CObsSessionRecorder* recorder = manager ? (gnss ? &manager->gnss() : &manager->ts()) : nullptr;
    if (recorder && recorder->isOpen()) {
        out = recorder->head();
        return true;
    }
    out = TObsSession();
    return false;
}
} // namespace

bool VeltraJob::getGnssSessionRecord(TObsSession& out) { return SessionRecordOf(m_obsSessionStore.get(), true, out); }

bool VeltraJob::getTsSessionRecord(TObsSession& out) { return SessionRecordOf(m_obsSessionStore.get(), false, out); }

bool VeltraJob::writeSessionInfo(bool integrated) {
    if (!m_obsSessionStore) {
        zul_AssertFailed(kSource, __LINE__, L"no session writer");
        return false;
    }
    CDezDbxProperties* properties = getProperties();
    if (!properties) return false;
    const DezJobOptionsHead& head = properties->getOptions().head;
    TObsSessionInfo info;
    info.SessionName = head.text_141;
    info.Temperature = head.atmosphere.temperature;
    info.Pressure = head.atmosphere.pressure;
    info.Humidity = head.atmosphere.humidity;
    info.SurveyorName = head.atmosphere.text_3356.IsEmpty() ? head.author : head.atmosphere.text_3356;
    info.Weather = NameOf(kWeather, head.atmosphere.weather);
    info.Wind = NameOf(kWind, head.atmosphere.wind);
    info.Integrated = integrated;
    m_obsSessionStore->setSessionInfo(info);
    return true;
}

bool VeltraJob::writeTsSessionInfo() {
    if (!writeSessionInfo(false)) return false;
    const AtmosphereSettings& atmosphere = getProperties()->getOptions().head.atmosphere;
    TObsSessionTs ts;
    // The survey status value the recorder carries but never stores.
    ZUL_SUBSYSTEM_MISSING("survey status", kSource);
    switch (atmosphere.e_3365) {
    case kPpmComputed: ZUL_SUBSYSTEM_MISSING("atmospheric correction", kSource); return false;
    case kPpmNone: ts.PPM = 0.0; break;
    default: ts.PPM = atmosphere.f64_3364; break;
    }
    return m_obsSessionStore->setTsSettings(ts);
}

bool VeltraJob::writeGnssSessionInfo(bool firstSection) {
    CDezDbxProperties* properties = getProperties();
    if (!properties) return false;
    const VezSurveyStylePara& style = properties->getOptions().gnss;
    const ReceiverSettings& receiver = firstSection ? style.baseReceiver : style.roverReceiver;
    // The controller's own receiver, unless the section names an outside one.
    if (!writeSessionInfo(HasBuiltInGnss() && receiver.byte14 == 0)) return false;
    TObsSessionVez vez;
    vez.SurveyType = style.kind;
    vez.CorrectionsType = static_cast<int>(style.correctionsType);
    vez.ElevMask = receiver.elevationMask;
    // The style keeps no PDOP mask; the recorder stores the epoch interval as null anyway.
    vez.PdopMask = 0.0;
    if (style.usesPostProcessing()) vez.PpMinSVs = receiver.ints10[1];
    vez.MeasFreq = 0;
    return m_obsSessionStore->setVezSettings(vez);
}

bool VeltraJob::getEquipmentName(int key, CZulString& out) {
    if (!m_obsSessionList) {
        zul_AssertFailed(kSource, __LINE__, L"no equipment cache");
        return false;
    }
    for (const auto& entry : *m_obsSessionList)
        if (entry.first == key) {
            out = entry.second.ModelName.ValueOr(CZulString());
            return true;
        }
    return false;
}

bool VeltraJob::refreshEquipment(int key) {
    if (!m_obsSessionList || !isOpen()) return false;
    return refreshCachedEquipment(*m_obsSessionList, key, *getConnection(), false) &&
           findEquipmentIndex(*m_obsSessionList, key) >= 0;
}

int VeltraJob::findOrAddEquipment(const TRawDataEquipment& equipment) {
    if (!m_obsSessionList) {
        zul_AssertFailed(kSource, __LINE__, L"no equipment cache");
        return 0;
    }
    if (equipment.ObsType == 0) return 0;
    return getEquipmentKey(equipment);
}

bool VeltraJob::hasRawObservations() {
    if (!isOpen()) return false;
    SQLite::CDbConnection* connection = getConnection();
    for (const wchar_t* table : {L"tblTsOccups", L"tblCrdGnssOffset", L"tblCrdGnssPtlOffset", L"tblCrdDlOccs",
                                 L"tblTapeDimensionPts", L"tblCrdGnssRaw"})
        if (connection->checkIfHasRows(table, nullptr)) return true;
    return false;
}

bool VeltraJob::hasShotsToTargetsFrom(int pointId) {
    if (!isOpen()) return false;
    static const CZulString sql = zul_obs::FillNameTemplate(
        L"select 1 from [@occ] A join [@shots] B on B.[@fkOcc] = A.[@keyOcc] where A.[@fkPoint] = ? and "
        L"B.[@fkTarget] is not null limit 1",
        {{L"@occ", L"tblTsOccups"},
         {L"@shots", L"tblTsShots"},
         {L"@fkOcc", L"fkeyTsOccupations"},
         {L"@keyOcc", L"keyTsOccupations"},
         {L"@fkPoint", L"fkeySoPoint"},
         {L"@fkTarget", L"fkeyTargetStation"}});
    return YieldsRow(*getConnection(), sql, {pointId});
}

bool VeltraJob::isBacksightTarget(int pointId) {
    if (!isOpen()) return false;
    static const CZulString sql = zul_obs::FillNameTemplate(
        L"select 1 from [@stations] A, [@shots] B, [@raw] C where B.[@fkRaw] = C.[@keyRaw] and A.[@keyStation] = "
        L"B.[@fkTarget] and C.[@kind] = ? and A.[@fkPoint] = ? limit 1",
        {{L"@stations", L"tblStations"},
         {L"@shots", L"tblTsShots"},
         {L"@raw", L"tblCrdRawMeas"},
         {L"@fkRaw", L"fkeyCrdRawMeas"},
         {L"@keyRaw", L"keyCrdRawMeas"},
         {L"@keyStation", L"keyStation"},
         {L"@fkTarget", L"fkeyTargetStation"},
         {L"@kind", L"MeasExtraType"},
         {L"@fkPoint", L"fkeySoPoint"}});
    return YieldsRow(*getConnection(), sql, {6, pointId});
}
