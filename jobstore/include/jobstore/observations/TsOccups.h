// Total-station occupations (tblTsOccups) with their resection options (tblResectionOpts):
// starting or reusing the newest occupation and adding shots to it.
#pragma once

#include <memory>
#include <vector>

#include "jobstore/observations/TsShots.h"

class VeltraJob;

struct TTsOccupSetup {
    int ScaleFactorType = 0;
    double ScaleFactor = 1.0;
    double InstrumentHt = 0.0;
    double further[4] = {0.0, 0.0, 0.0, 0.0};
    zul_text::CZulString texts[3];
    bool operator==(const TTsOccupSetup& other) const;
};

struct TResectionOpts {
    int ResectionMethod = 2;
    double DistanceAccuracy = 0.003;
    double DistancePPM = 3.0;
    double HorizontalAngleAccuracy = 5.0;
    double VerticalAngleAccuracy = 10.0;
    int EstimateScaleFactor = 0;
    double StdDevNorth;
    double StdDevEast;
    double StdDevHeight;
    double Orientation;
    double ScaleFactor;
    TResectionOpts();
    // Reals match within 1e-5; two results not computed (NaN) match each other only.
    bool operator==(const TResectionOpts& other) const;
};

class DezDb_tblTsOccups_row : public zul_obs::CDezDbRow<8> {
public:
    enum { colKey, colPoint, colInstrumentHt, colRawMeas, colResectionOpts, colScaleFactor, colScaleFactorType,
           colAngleSetClass };
};

class DezDb_tblResectionOpts_row : public zul_obs::CDezDbRow<12> {};

class CDbx_SkId_ResectionOpts_rwc {
public:
    explicit CDbx_SkId_ResectionOpts_rwc(VeltraJob* job) : m_job(job) {}
    bool Seek(int key);
    bool Read(TResectionOpts& out) const;
    bool Insert(int key, const TResectionOpts& options);
    bool UpdateResults(const TResectionOpts& options);
    // Whether a row can take the options: the three results the table keeps as numbers.
    static bool IsStorable(const TResectionOpts& options);

private:
    void fill(const TResectionOpts& options);

    DezDb_tblResectionOpts_row m_row;
    VeltraJob* m_job;
    std::unique_ptr<zul_job::CDbTextQuery> m_update;
    std::unique_ptr<zul_job::CDbTableCursor> m_select;
    std::unique_ptr<zul_job::CDbQuery> m_insert;
};

class CDbxTsOccups_rw {
public:
    explicit CDbxTsOccups_rw(VeltraJob* job);
    ~CDbxTsOccups_rw();
    CDbxTsOccups_rw(const CDbxTsOccups_rw&) = delete;
    CDbxTsOccups_rw& operator=(const CDbxTsOccups_rw&) = delete;

    int GetKey() const;
    int GetPointKey() const;
    double GetInstrumentHt() const;
    int GetRawMeasKey() const;
    int GetResectionOptsKey() const;
    double GetScaleFactor() const;
    int GetScaleFactorType() const;
    int GetAngleSetClassKey() const;

    bool ReadLast(int& key, int& pointKey, TTsOccupSetup& setup);
    bool ReadByKey(int key, int& pointKey, TTsOccupSetup& setup);
    // The occupation of that raw-data row into the row (traced when there is none).
    bool loadByRawMeas(int rawMeasKey);
    bool StartOccupation(int pointKey, const TTsOccupSetup& setup, bool force, const double* time = nullptr,
                         const int* session = nullptr);
    bool StartResectionOccupation(int pointKey, const TTsOccupSetup& setup, const TResectionOpts& options,
                                  const double* time = nullptr, const int* session = nullptr);
    bool UpdateCurrent();
    bool SetAngleSetClass(int key);
    double GetRawMeasTime();
    bool AddShot(const TTsShotValues& values);
    bool AddShotWithResiduals(const TTsShotValues& values, const TTsShotResiduals& residuals);

    int currentKey() const { return m_currentKey; }
    DezDb_tblTsOccups_row& row() { return m_row; }

private:
    bool fillSetup(int& pointKey, TTsOccupSetup& setup) const;
    int insertHub(const double* time, const int* session);
    bool insertOccupation();
    void setNewRow(int pointKey, const TTsOccupSetup& setup, int hub, bool resection);
    void reportToSurveyStatus(int pointKey, const TTsOccupSetup& setup);

    VeltraJob* m_job;
    DezDb_tblTsOccups_row m_row;
    std::unique_ptr<zul_job::CDbTableCursor> m_hubSelect;
    std::unique_ptr<zul_job::CDbTextQuery> m_update;
    CDbxTsShots_rw m_shot;
    CDbxTsShotResiduals_rw m_residuals;
    int m_currentKey = 0;
    std::unique_ptr<zul_job::CDbTableCursor> m_newest;
    std::unique_ptr<zul_job::CDbQuery> m_hubInsert;
    std::unique_ptr<zul_job::CDbQuery> m_insert;
    std::unique_ptr<zul_job::CDbTableCursor> m_byKey;
    std::unique_ptr<zul_job::CDbTableCursor> m_byRawMeas;
};

// The key of the job's newest occupation; 0 when there is none.
int GetLastTsOccupationKey(VeltraJob* job);
// Appends the point of the target of every shot taken from every occupation of the point,
// in occupation then shot order (a point shot twice is listed twice). Appended points stay
// when a later step fails.
bool GetPointsObservedFromPoint(std::vector<int>& points, VeltraJob* job, int pointKey);
// Appends the target points of the occupation's shots of one role.
bool GetPointsObservedFromOccupation(std::vector<int>& points, VeltraJob* job, int occupationKey, int role);
// The raw measurement kind of a shot from its flags and those of the shot before it; 0
// (traced) when they fit no kind.
int ClassifyTsShot(const TTsShotFlags& shot, const TTsShotFlags& previous);
// The kind of the last of `count` shots; 0 below two.
int ClassifyLastTsShot(const TTsShotFlags* flags, int count);
