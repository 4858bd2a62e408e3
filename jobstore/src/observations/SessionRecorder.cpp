#include "jobstore/observations/SessionRecorder.h"

#include "ObsSessionRows.h"
#include "ObsSql.h"
#include "baseutil/zul_trace.h"

using zul_text::CZulString;

namespace {
constexpr const char* kSource = "DezDbxObsSession";
}

void CObsSessionRecorder::setEquipment(const TRawDataEquipment& equipment, SQLite::CDbConnection& connection) {
    if (m_open) flushEnd(connection);
    m_equipment = equipment;
    m_hasEquipment = true;
    m_hasVez = false;
    m_hasTs = false;
}

bool CObsSessionRecorder::setVez(const TObsSessionVez& settings, SQLite::CDbConnection& connection) {
    if (m_hasVez && m_vez == settings) return true;
    if (m_open) flushEnd(connection);
    if (!m_hasEquipment) zul_AssertFailed(kSource, __LINE__, L"GNSS settings without equipment");
    m_hasTs = false;
    m_vez = settings;
    m_hasVez = true;
    return true;
}

bool CObsSessionRecorder::setTs(const TObsSessionTs& settings, SQLite::CDbConnection& connection) {
    if (m_hasTs && m_ts == settings) return true;
    if (m_open) flushEnd(connection);
    if (!m_hasEquipment) zul_AssertFailed(kSource, __LINE__, L"total-station settings without equipment");
    m_hasVez = false;
    m_ts = settings;
    m_hasTs = true;
    return true;
}

void CObsSessionRecorder::setInfo(const TObsSessionInfo& info, SQLite::CDbConnection& connection) {
    if (m_hasInfo && m_info == info) return;
    if (m_open) flushEnd(connection);
    m_info = info;
    m_hasInfo = true;
}

const TObsSession* CObsSessionRecorder::current(SQLite::CDbConnection& connection) {
    if (!m_open && m_hasEquipment) start(connection);
    return m_open ? &m_head : nullptr;
}

void CObsSessionRecorder::flushEnd(SQLite::CDbConnection& connection) {
    if (!m_open) return;
    CurrentSecondsFrom1970(m_head.end);
    zul_job::CDbTableCursor select(connection, zul_obs::SessionDef(), zul_job::CDbCondition::equals(L"keyObsSession"));
    DbCommonTypes::CFieldValues row(zul_obs::kSessionColumns);
    unsigned changed = 0;
    if (zul_obs::FetchById(select, m_head.key, row)) {
        row[zul_obs::sesEnd].setDouble(m_head.end);
        if (zul_obs::UpdateSessionRow(connection, m_head.key, row, changed) && changed == 1) {
            m_open = false;
            return;
        }
    }
    zul_AssertFailed(kSource, __LINE__, L"session end not written");
}

void CObsSessionRecorder::close(SQLite::CDbConnection& connection, bool gnss) {
    flushEnd(connection);
    m_hasEquipment = false;
    m_equipment = TRawDataEquipment();
    if (gnss) m_hasVez = false;
    else m_hasTs = false;
}

void CObsSessionRecorder::reset() {
    if (m_open) zul_AssertFailed(kSource, __LINE__, L"open session dropped");
    m_head = TObsSession();
    m_open = false;
}

bool CObsSessionRecorder::matchesNewest(SQLite::CDbConnection& connection, int instrumentKey, int controllerKey) {
    zul_job::CDbTableCursor newest(connection, zul_obs::SessionDef(), nullptr, false, false, 1, 0);
    DbCommonTypes::CFieldValues row(zul_obs::kSessionColumns);
    if (!newest.ensurePrepared() || !newest.statement().fetchOne(&row)) return false;
    TObsSession head = m_head;
    TObsSessionInfo info;
    if (!zul_obs::SessionRowTo(row, &head, &info)) return false;
    m_head.key = head.key;
    TObsSessionInfo present = m_info;
    for (auto* text : {&present.SessionName, &present.SurveyorName, &present.Weather, &present.Wind})
        zul_obs::DropEmptyText(*text);
    if (head.fkeyObsEquipment != instrumentKey || head.fkeyCrtlEquipment != controllerKey || info != present)
        return false;
    if (m_hasVez) {
        DezDb_tblObsSessionVez_row stored;
        return zul_obs::ReadSessionVezRow(connection, head.key, stored) == 1 && stored.vez == m_vez;
    }
    if (!m_hasTs) return false;
    zul_job::CDbTableCursor ts(connection, zul_obs::SessionTsDef(),
                               zul_job::CDbCondition::equals(L"fkeyCrdObsSession"));
    DbCommonTypes::CFieldValues tsRow(2);
    double ppm = 0.0;
    return zul_obs::FetchById(ts, head.key, tsRow) && zul_obs::ReadDouble(tsRow, 1, ppm) && ppm == m_ts.PPM;
}

void CObsSessionRecorder::start(SQLite::CDbConnection& connection) {
    if (m_open) {
        zul_AssertFailed(kSource, __LINE__, L"session already open");
        return;
    }
    m_head = TObsSession();
    if (!m_hasEquipment) return;
    const int instrumentKey = getOrCreateEquipment(*m_cache, connection, m_equipment);
    const int controllerKey = instrumentKey ? getOrCreateEquipment(*m_cache, connection, getControllerEquipment()) : 0;
    if (!instrumentKey || !controllerKey) return;
    m_head.fkeyObsEquipment = instrumentKey;
    m_head.fkeyCrtlEquipment = controllerKey;

    if (m_hasInfo && matchesNewest(connection, instrumentKey, controllerKey)) {
        m_open = true;
        return;
    }
    m_head.key = 0;
    DbCommonTypes::CFieldValues row(zul_obs::kSessionColumns);
    row[zul_obs::sesStart].setDouble(m_head.start);
    zul_obs::WriteKeyOrNull(row, zul_obs::sesObsEquipment, instrumentKey);
    zul_obs::WriteKeyOrNull(row, zul_obs::sesCrtlEquipment, controllerKey);
    if (m_hasInfo) {
        zul_obs::InfoToSessionRow(m_info, row);
        if (m_info.SessionName.HasValue()) {
            CZulString unique;
            if (!makeUniqueSessionName(connection, unique, m_info.SessionName.Value())) {
                zul_AssertFailed(kSource, __LINE__, L"no session name");
                return;
            }
            if (unique.IsEmpty()) row[zul_obs::sesName].setNull();
            else row[zul_obs::sesName].setString(unique);
        }
    }
    const int key = zul_obs::InsertSessionRow(connection, row);
    if (key == 0) return;
    m_head.key = key;
    m_open = true;
    if (m_hasVez) {
        // The epoch interval is never stored.
        TObsSessionVez stored = m_vez;
        stored.EpochInterval.Reset();
        if (!zul_obs::InsertSessionVezRow(connection, key, stored)) {
            zul_AssertFailed(kSource, __LINE__, L"GNSS settings row not written");
            m_open = false;
        }
    } else if (m_hasTs) {
        if (!zul_obs::InsertSessionTsRow(connection, key, m_ts.PPM))
            zul_AssertFailed(kSource, __LINE__, L"total-station settings row not written");
    } else {
        zul_AssertFailed(kSource, __LINE__, L"session without settings");
    }
}

// ---- Manager ----
void CObsSessionManager::setEquipment(const TRawDataEquipment& equipment) {
    if (equipment.ObsType == 1) m_gnss.setEquipment(equipment, *m_connection);
    else if (equipment.ObsType == 2) m_ts.setEquipment(equipment, *m_connection);
}

bool CObsSessionManager::setVezSettings(const TObsSessionVez& settings) {
    return m_gnss.setVez(settings, *m_connection);
}

bool CObsSessionManager::setTsSettings(const TObsSessionTs& settings) { return m_ts.setTs(settings, *m_connection); }

void CObsSessionManager::setSessionInfo(const TObsSessionInfo& info) {
    m_ts.setInfo(info, *m_connection);
    m_gnss.setInfo(info, *m_connection);
}

void CObsSessionManager::closeTsSession() { m_ts.close(*m_connection, false); }
void CObsSessionManager::closeVezSession() { m_gnss.close(*m_connection, true); }
const TObsSession* CObsSessionManager::currentTsSession() { return m_ts.current(*m_connection); }
const TObsSession* CObsSessionManager::currentVezSession() { return m_gnss.current(*m_connection); }

bool CObsSessionManager::reload() {
    m_gnss.reset();
    m_ts.reset();
    // A reload after a rollback reads the table afresh.
    m_cache->clear();
    return loadEquipmentCache(*m_cache, *m_connection);
}

void CObsSessionManager::clear() {
    m_gnss.reset();
    m_ts.reset();
    m_cache->clear();
}
