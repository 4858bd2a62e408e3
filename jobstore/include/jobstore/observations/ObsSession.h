// Observation sessions: tblCrdObsSession with its GNSS (tblObsSessionVez) and total-station
// (tblObsSessionTs) settings rows, the records that carry them and the session store.
#pragma once

#include <memory>
#include <utility>

#include "jobstore/core/DbBase.h"
#include "jobstore/observations/ObsEquipment.h"
#include "jobstore/observations/ObsRow.h"

class VeltraJob;

// Marks a time that is not set.
constexpr double kObsTimeNotSet = -2147483648.0;

// The current time as whole seconds since 1970, into `out` and as the result.
double CurrentSecondsFrom1970(double& out);

// The head of a session.
struct TObsSession {
    int key = 0;
    int fkeyObsEquipment = 0;
    int fkeyCrtlEquipment = 0;
    double start = 0.0;
    double end = kObsTimeNotSet;
    TObsSession() { CurrentSecondsFrom1970(start); }
};

// The descriptive columns of a session.
struct TObsSessionInfo {
    zul_core::nullable<zul_text::CZulString> SessionName;
    zul_core::nullable<double> Temperature;
    zul_core::nullable<double> Pressure;
    zul_core::nullable<double> Humidity;
    zul_core::nullable<zul_text::CZulString> SurveyorName;
    zul_core::nullable<zul_text::CZulString> Weather;
    zul_core::nullable<zul_text::CZulString> Wind;
    zul_core::nullable<bool> Integrated;

    // Field by field; a value present on one side only makes the records differ.
    friend bool operator==(const TObsSessionInfo& a, const TObsSessionInfo& b);
    friend bool operator!=(const TObsSessionInfo& a, const TObsSessionInfo& b) { return !(a == b); }
};

// The settings of a GNSS session.
struct TObsSessionVez {
    int SurveyType = -1;
    int CorrectionsType = 0;
    zul_core::nullable<int> EpochInterval;
    double ElevMask = 0.0;
    double PdopMask = 0.0;
    zul_core::nullable<int> PpMinSVs;
    int MeasFreq = 0;

    friend bool operator==(const TObsSessionVez& a, const TObsSessionVez& b);
    friend bool operator!=(const TObsSessionVez& a, const TObsSessionVez& b) { return !(a == b); }
};

// The settings of a total-station session; only PPM is stored and compared.
struct TObsSessionTs {
    int key = 0;
    double PPM = 0.0;
    friend bool operator==(const TObsSessionTs& a, const TObsSessionTs& b) { return a.PPM == b.PPM; }
    friend bool operator!=(const TObsSessionTs& a, const TObsSessionTs& b) { return !(a == b); }
};

// One tblObsSessionVez row.
struct DezDb_tblObsSessionVez_row {
    int fkeyCrdObsSession = 0;
    TObsSessionVez vez;
    DezDb_tblObsSessionVez_row() { reset(); }
    // Every field 0 and every flag clear (the survey type too).
    void reset();
    bool isEmpty() const { return fkeyCrdObsSession == 0; }
};

// One tblObsSessionTs row: fkeyCrdObsSession, PPM.
class DezDb_tblObsSessionTs_row : public zul_obs::CDezDbRow<2> {
public:
    // 0, traced, when the key is missing.
    int getKey() const;
};

// The session store: a handle on a shared body of statements over the job's connection.
class CDezDbxObsSession {
public:
    explicit CDezDbxObsSession(VeltraJob* job);
    bool hasBody() const { return static_cast<bool>(m_body); }

    bool getSession(int key, TObsSession* head, TObsSessionInfo* info) const;
    bool findSessionByName(const zul_text::CZulString& name, TObsSession* head, TObsSessionInfo* info) const;
    bool getTsSession(int key, TObsSessionTs* out) const;
    bool getEquipment(int key, TObsEquipmentEntry* out) const;
    // The head's key when the row changed; 0 otherwise. Start and end stay as stored.
    int updateSessionInfo(const TObsSession& head, const TObsSessionInfo& info) const;
    int updateTsSession(const TObsSessionTs& ts) const;
    int updateEquipmentSerial(const TObsEquipmentEntry& equipment) const;

    struct Body;

private:
    VeltraJob* m_job;
    std::shared_ptr<Body> m_body;
};

// A name no session of the job has: the requested one when it is free, otherwise the
// highest taken name of the same stem with its trailing number raised until it is free.
bool makeUniqueSessionName(SQLite::CDbConnection& connection, zul_text::CZulString& out,
                           const zul_text::CZulString& requested);
bool makeUniqueSessionName(VeltraJob* job, zul_text::CZulString& out, const zul_text::CZulString& requested);

// Writes one complete total-station session (its equipment found or added); its key, or 0.
int createTsSession(VeltraJob* job, const TObsSessionInfo& info, double start, double end,
                    const TRawDataEquipment& instrument, const TRawDataEquipment& controller, const TObsSessionTs* ts);

// Reads session rows of a job into a row of values for the job-copy side.
class CObsSessionRowReader {
public:
    explicit CObsSessionRowReader(VeltraJob* job) : m_job(job) {}
    bool fetchSession(int key);
    bool fetchTsSession(int key);
    const DbCommonTypes::CFieldValues& row() const { return m_row; }

private:
    VeltraJob* m_job;
    DbCommonTypes::CFieldValues m_row;
    std::unique_ptr<zul_job::CDbTableCursor> m_select;
    std::unique_ptr<zul_job::CDbTableCursor> m_selectTs;
};

// tblObsSessionVez in key order.
std::unique_ptr<zul_job::CDbCursor> openVezSessionCursor(VeltraJob* job);
bool readVezSessionRow(zul_job::CDbCursor& cursor, DezDb_tblObsSessionVez_row& out);
// The key when found and read, -1 when found and unreadable (or no job), 0 when none.
int getVezSession(DezDb_tblObsSessionVez_row& out, int key, VeltraJob* job);
