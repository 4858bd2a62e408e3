// Tape dimensions (tblTapeDimensionPts, tblTapeDimensionMeas) and missing-line measurements
// (tblMissingLineMeas).
#pragma once

#include <memory>

#include "jobstore/observations/RawMeas.h"

class VeltraJob;

class DezDb_tblTapeDimensionPts_row : public zul_obs::CDezDbRow<3> {};
class DezDb_tblTapeDimensionMeas_row : public zul_obs::CDezDbRow<5> {};
class DezDb_tblMissingLineMeas_row : public zul_obs::CDezDbRow<7> {};

class CDbxTapeDimensionMeas_rw {
public:
    explicit CDbxTapeDimensionMeas_rw(VeltraJob* job) : m_job(job) {}
    bool loadByRawMeas(int hubKey);
    // Writes the row's TapeMeas; true only when the measurement row exists.
    bool save();
    bool insert(int pairKey, int targetStation, double distance);
    DezDb_tblTapeDimensionMeas_row& row() { return m_row; }

private:
    VeltraJob* m_job;
    DezDb_tblTapeDimensionMeas_row m_row;
    std::unique_ptr<zul_job::CDbTextQuery> m_update;
    std::unique_ptr<zul_job::CDbQuery> m_hubInsert;
    std::unique_ptr<zul_job::CDbQuery> m_insert;
    std::unique_ptr<zul_job::CDbTableCursor> m_byRawMeas;
};

class CDezDbxTapeDimPts {
public:
    explicit CDezDbxTapeDimPts(VeltraJob* job) : m_job(job), m_measurement(job) {}
    // Always true; the outputs are 0 when there is no valid pair.
    bool getCurrentPair(int& key, int& first, int& second);
    bool setCurrentPair(int first, int second);
    bool addMeasurement(int targetStation, double distance);
    bool loadById(int key);
    bool save();
    int getKey() const;
    int getFirstPt() const;
    int getSecondPt() const;
    DezDb_tblTapeDimensionPts_row& row() { return m_row; }

private:
    int column(int index, int line) const;

    VeltraJob* m_job;
    DezDb_tblTapeDimensionPts_row m_row;
    std::unique_ptr<zul_job::CDbTextQuery> m_update;
    CDbxTapeDimensionMeas_rw m_measurement;
    std::unique_ptr<zul_job::CDbQuery> m_insert;
    std::unique_ptr<zul_job::CDbTableCursor> m_current;
    std::unique_ptr<zul_job::CDbTableCursor> m_byKey;
};

class CDbxMLM_rw {
public:
    explicit CDbxMLM_rw(VeltraJob* job) : m_job(job) {}
    // A new measurement at the time given (seconds since 1970); refused without a time.
    bool add(double hd, double vd, double sd, const double* time, int firstPoint, int secondPoint);
    bool loadByRawMeas(int hubKey);
    // Writes columns 1 to 5 of the row; true only when the measurement row exists.
    bool save();
    double getTime();
    DezDb_tblMissingLineMeas_row& row() { return m_row; }

private:
    VeltraJob* m_job;
    DezDb_tblMissingLineMeas_row m_row;
    std::unique_ptr<zul_job::CDbTableCursor> m_hubSelect;
    std::unique_ptr<zul_job::CDbTextQuery> m_update;
    std::unique_ptr<zul_job::CDbTableCursor> m_byRawMeas;
    std::unique_ptr<zul_job::CDbQuery> m_hubInsert;
    std::unique_ptr<zul_job::CDbQuery> m_insert;
};
