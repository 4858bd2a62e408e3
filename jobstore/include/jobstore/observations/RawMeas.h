// The hub of all raw observations: one row of tblCrdRawMeas per observation, its kind and
// category, and the writers through which every observation store adds its hub row.
#pragma once

#include <functional>
#include <memory>

#include "jobstore/core/DbBase.h"
#include "jobstore/observations/ObsRow.h"

class VeltraJob;

enum TRawMeasShotType : int {
    ERawMeasShotGnssBase = 1,
    ERawMeasShotGnssTopo = 2,
    ERawMeasShotGnssAutoTopo = 3,
    ERawMeasShotTsOccupation = 4,
    ERawMeasShotTsSideShot = 5,
    ERawMeasShotTsBs = 6,
    ERawMeasShotTsResection = 7,
    ERawMeasShotTsPtmOffset = 8,
    ERawMeasShotTsPtlOffset = 9,
    ERawMeasShotMlm = 10,
    ERawMeasShotTape = 11,
    ERawMeasShotAzDOffset = 12,
    ERawMeasShotPtlOffset = 13,
    ERawMeasShotTs2PtHaDOffset = 14,
    ERawMeasShotTsHaVaOffset = 15,
    ERawMeasShotTsHiddenPtOffset = 16,
    ERawMeasShotTs2LinesOffset = 17,
    ERawMeasShotTsLineAndCornerOffset = 18,
    ERawMeasShotTsPlaneAndCornerOffset = 19,
    ERawMeasShotTsBacksightBrgShot = 20,
    ERawMeasShotTsForeSight = 21,
    ERawMeasShotDlOccupation = 22,
    ERawMeasShotDlFs = 23,
    ERawMeasShotDlSs = 24,
    ERawMeasShotDlBs = 25,
    ERawMeasShotDlTp = 26,
    ERawMeasShotDlStakedSs = 27,
    ERawMeasShotRdTsFindSt = 28,
    ERawMeasShotRdGnssFindSt = 29,
    ERawMeasShotGnssStaticOcc = 30,
    ERawMeasShotLaserOffset = 31,
    ERawMeasGnssReceiverSetup = 32,
    ERawMeasRawNote = 33,
    ERawMeasShotTsReferenceLineSetup = 34,
    ERawMeasShotTsReferenceLineSetupOffset = 35,
    ERawMeasShotTwoDistOffset = 36,
};

enum TRawMeasCategory : int {
    ERawMeasCatGnss = 0,
    ERawMeasCatTs = 1,
    ERawMeasCatTape = 2,
    ERawMeasCatOffset = 3,
    ERawMeasCatDlShot = 4,
    ERawMeasCatDlOccupation = 5,
    ERawMeasCatFindStation = 6,
    ERawMeasCatNote = 7,
    ERawMeasCatInvalid = 8,
};

// Signed 4-bit fields of a shot's flags.
enum TTsShotRole : int { e_BKB = 0, e_BS = 1, e_FS = 2, e_SS = 3, e_BSCHECK = 4 };
enum TTsShotContent : int {
    e_HV = 0,
    e_HVS = 1,
    e_HVD = 2,
    e_NEU = 3,
    e_Offset = 4,
    e_BRGAZ = 5,
    e_Sd = 6,
    e_HdVd = 7
};
enum TTsOffsetMethod : int {
    e_offsetnull = 0,
    e_linearoffset = 1,
    e_radialoffset = 2,
    e_sidemeas = 3,
    e_centermeas = 4,
    e_vertmeas = 5,
    e_linemeas = 6,
    e_planemeas = 7,
    e_cornermeas = -8,
    e_horvertmeas = -7,
    e_missingptmeas = -6,
    e_referenceLine = -5,
    e_fixedReferenceLine = -4,
};

// The category of a kind; 8 (traced) for a value outside 1 to 36.
TRawMeasCategory rawMeasCategoryOf(int kind);
// Shots whose edits the raw data editor carries to the other shots of the same target.
bool isTsTargetShotKind(int kind);

// One tblCrdRawMeas row: keyCrdRawMeas, MeasType, MeasExtraType, SecondsFrom1970,
// TimeSystem, fkeyObsSession, RawNote, DepthSounder.
class DezDb_tblCrdRawMeas_row : public zul_obs::CDezDbRow<8> {
public:
    enum {
        colKey,
        colMeasType,
        colMeasExtraType,
        colSeconds,
        colTimeSystem,
        colObsSession,
        colRawNote,
        colDepthSounder,
    };
    // The generated row's own key getter: 0 traced when the key is null.
    int getKeyCrdRawMeas() const;
    // Typed reads; each traces its failure and gives 0.
    int getKey() const;
    TRawMeasCategory getCategory() const;
    // The kind; a category read that does not belong to it is traced, the kind kept.
    TRawMeasShotType getKind() const;
    double getTime() const;
    bool getTimeAndSystem(double& time, int& timeSystem) const;
    int getObsSession() const;
};

// The table and its columns in order (the key is given by the database).
const zul_job::CDbTableDef& RawMeasTableDef();

// The one writer of hub rows. `statement` is made and prepared on first use with the plain
// insert of the seven non-key columns and kept by the caller. The new key, or 0 traced.
int insertRawMeasRow(std::unique_ptr<zul_job::CDbQuery>& statement, SQLite::CDbConnection& connection,
                     DezDb_tblCrdRawMeas_row& row, int kind, double time, int timeSystem, int sessionKey, double depth,
                     bool hasDepth);
// A fresh all-null row written with no depth.
int InsertRawMeasRecord(std::unique_ptr<zul_job::CDbQuery>& statement, SQLite::CDbConnection& connection, int kind,
                        double time, int timeSystem, int sessionKey);

// A hub row and its detail row as one change: both are written in a job transaction (nested
// in the caller's when there is one), and a failing detail writer takes the hub row back
// with it, since hub rows can never be deleted afterwards. The hub key, or 0.
int WriteRawMeasWithDetail(VeltraJob& job, std::unique_ptr<zul_job::CDbQuery>& statement, DezDb_tblCrdRawMeas_row& row,
                           int kind, double time, int timeSystem, int sessionKey, double depth, bool hasDepth,
                           const std::function<bool(int hubKey)>& writeDetail);

// SecondsFrom1970 of the hub row that column `hubColumn` of a detail row names, through a
// select made on first use; -2147483648.0 traced with `source` when it cannot be read.
double HubRowTime(VeltraJob* job, std::unique_ptr<zul_job::CDbTableCursor>& select,
                  const DbCommonTypes::CFieldValues& detail, int hubColumn, const char* source);

// One hub row apart from any cursor.
class CDezDbxRawMeasRecord {
public:
    explicit CDezDbxRawMeasRecord(VeltraJob* job) : m_job(job) {}
    ~CDezDbxRawMeasRecord();
    CDezDbxRawMeasRecord(const CDezDbxRawMeasRecord&) = delete;
    CDezDbxRawMeasRecord& operator=(const CDezDbxRawMeasRecord&) = delete;

    // True when the row exists; the row is left as it was otherwise.
    bool load(int key);
    // A hub row in the job's current GNSS session, no depth; the new key or 0.
    int insertNew(int kind, double time, int timeSystem);
    const DezDb_tblCrdRawMeas_row& row() const { return m_row; }

private:
    VeltraJob* m_job;
    DezDb_tblCrdRawMeas_row m_row;
    std::unique_ptr<zul_job::CDbTableCursor> m_select;
    std::unique_ptr<zul_job::CDbQuery> m_insert;
};
