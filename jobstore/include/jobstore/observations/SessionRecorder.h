// The session recorder: for each instrument kind what is in use now, a session row opened
// on first demand, the newest stored session taken up again when nothing changed since, and
// the end time written when the description changes or the instrument goes away.
#pragma once

#include "jobstore/observations/ObsSession.h"

class CObsSessionRecorder {
public:
    explicit CObsSessionRecorder(TObsEquipmentCache& cache) : m_cache(&cache) {}

    void setEquipment(const TRawDataEquipment& equipment, SQLite::CDbConnection& connection);
    bool setVez(const TObsSessionVez& settings, SQLite::CDbConnection& connection);
    bool setTs(const TObsSessionTs& settings, SQLite::CDbConnection& connection);
    void setInfo(const TObsSessionInfo& info, SQLite::CDbConnection& connection);
    // The open session's head, opening one when equipment is present; null otherwise.
    const TObsSession* current(SQLite::CDbConnection& connection);
    void flushEnd(SQLite::CDbConnection& connection);
    // Ends the session, then forgets the equipment and the settings of this kind.
    void close(SQLite::CDbConnection& connection, bool gnss);
    void reset();

    bool isOpen() const { return m_open; }
    const TObsSession& head() const { return m_head; }
    bool hasEquipment() const { return m_hasEquipment; }

private:
    void start(SQLite::CDbConnection& connection);
    bool matchesNewest(SQLite::CDbConnection& connection, int instrumentKey, int controllerKey);

    TObsEquipmentCache* m_cache;
    TObsSession m_head;
    bool m_open = false;
    bool m_hasEquipment = false;
    TRawDataEquipment m_equipment;
    bool m_hasVez = false;
    TObsSessionVez m_vez;
    bool m_hasTs = false;
    TObsSessionTs m_ts;
    bool m_hasInfo = false;
    TObsSessionInfo m_info;
};

class CObsSessionManager {
public:
    CObsSessionManager(TObsEquipmentCache& cache, SQLite::CDbConnection& connection)
        : m_connection(&connection), m_cache(&cache), m_gnss(cache), m_ts(cache) {}

    // ObsType 1 to the GNSS recorder, 2 to the total-station one; other kinds are ignored.
    void setEquipment(const TRawDataEquipment& equipment);
    bool setVezSettings(const TObsSessionVez& settings);
    bool setTsSettings(const TObsSessionTs& settings);
    void setSessionInfo(const TObsSessionInfo& info);
    void closeTsSession();
    void closeVezSession();
    const TObsSession* currentTsSession();
    const TObsSession* currentVezSession();
    bool reload();
    void clear();

    CObsSessionRecorder& gnss() { return m_gnss; }
    CObsSessionRecorder& ts() { return m_ts; }

private:
    SQLite::CDbConnection* m_connection;
    TObsEquipmentCache* m_cache;
    CObsSessionRecorder m_gnss;
    CObsSessionRecorder m_ts;
};
