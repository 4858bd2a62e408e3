// The station table: one position (measurement or entry) of a survey point per row. The
// station row with its readers and writers, the seek by id with its writable variant,
// the forward cursors over sets of stations and the station counts of a point.
#pragma once

#include <memory>
#include <vector>

#include "jobstore/core/DbBase.h"
#include "jobstore/points/CsxCsBase.h"
#include "jobstore/points/PointTables.h"

class VeltraJob;

using zul_text::CZulString;

// The current station row: fourteen values in table order, and the job whose systems
// resolve the dataset id (not owned).
class CDbx_Station {
public:
    explicit CDbx_Station(VeltraJob* job);
    virtual ~CDbx_Station() = default;

    int GetId() const;
    bool IsDeleted() const;
    bool GetStationType(int& type) const;
    bool GetNotes(CZulString& notes) const;
    bool GetUseInWA() const;
    bool GetWaSwitchEnabled() const;
    bool GetRowCoords(TCoords& coords) const;
    void GetDatasetId(int& id) const;
    int GetPointId() const; // 0 while the station belongs to no point
    bool GetCoords(zul::csx::CUserCoords& out) const;
    bool GetCoordsInCurrentSystem(zul::csx::CUserCoords& out) const;
    bool GetCoordsInCurrentDataset(zul::csx::CUserCoords& out) const;
    void GetTime(double& seconds, int& timeSystem) const;

    bool SetName(const CZulString& name);
    bool SetNotes(const CZulString& notes);
    bool SetRowCoords(const TCoords& coords, int datasetId);
    bool SetCoords(const zul::csx::CUserCoords& coords);

    DbCommonTypes::CFieldValues& row() { return m_row; }
    const DbCommonTypes::CFieldValues& row() const { return m_row; }
    VeltraJob* job() const { return m_job; }

protected:
    DbCommonTypes::CFieldValues m_row;
    VeltraJob* m_job;
};

// Seeks one station by id into its row.
class CDbx_SkId_Station : public CDbx_Station {
public:
    explicit CDbx_SkId_Station(VeltraJob* job) : CDbx_Station(job) {}
    ~CDbx_SkId_Station() override;
    // A missing id keeps the row as it was and the last id 0.
    bool Seek(int id);
    int lastId() const { return m_id; }

protected:
    int m_id = 0;

private:
    std::unique_ptr<zul_job::CDbSelectStatement> m_select;
};

// Writes Name, StationType, C1 to C3, fkeyDataset, Notes, UseInWA and WaSwitchEnabed back.
class CDbx_SkId_Station_rw : public CDbx_SkId_Station {
public:
    explicit CDbx_SkId_Station_rw(VeltraJob* job) : CDbx_SkId_Station(job) {}
    ~CDbx_SkId_Station_rw() override;
    bool UpdateById(int id);
    bool Update();

private:
    std::unique_ptr<zul_job::CDbStatement> m_update;
};

// Forward cursors: each loads its current row into its station row.
class CDbx_StationCursorBase : public zul_job::CDbCursor, public CDbx_Station {
public:
    explicit CDbx_StationCursorBase(VeltraJob* job) : CDbx_Station(job) {}
    bool loadRow() override;

protected:
    // Makes the query on first use (handed to the cursor), closes a running one, binds
    // the values in order and opens it.
    bool run(const zul_job::CDbConditionPtr& condition, const std::vector<int>& values, bool reportOpen);
    zul_job::CDbConditionPtr m_condition;
};

class CDbx_Itr_Stations_r : public CDbx_StationCursorBase {
public:
    explicit CDbx_Itr_Stations_r(VeltraJob* job) : CDbx_StationCursorBase(job) {}
    bool Open();
};

class CDbx_Itr_StationsByPoint_r : public CDbx_StationCursorBase {
public:
    explicit CDbx_Itr_StationsByPoint_r(VeltraJob* job) : CDbx_StationCursorBase(job) {}
    bool Open(int pointId);
    int pointId() const { return m_pointId; }

private:
    int m_pointId = 0;
};

class CDbx_Itr_CheckStations_r : public CDbx_StationCursorBase {
public:
    explicit CDbx_Itr_CheckStations_r(VeltraJob* job) : CDbx_StationCursorBase(job) {}
    bool Open();
};

class CDbx_Itr_StationsAfterId_r : public CDbx_StationCursorBase {
public:
    CDbx_Itr_StationsAfterId_r(VeltraJob* job, int id) : CDbx_StationCursorBase(job), m_id(id) {}
    bool Open();

private:
    int m_id;
};

class CDbx_Itr_StationsByIdRange_r : public CDbx_StationCursorBase {
public:
    CDbx_Itr_StationsByIdRange_r(VeltraJob* job, int firstId, int lastId, int type)
        : CDbx_StationCursorBase(job), m_first(firstId), m_last(lastId), m_type(type) {}
    bool Open();

private:
    int m_first, m_last, m_type;
};

// 0 unknown; 1 entered or computed; 2 GNSS-like measured; 3 shots; 4 auto, stake and check.
int GetStationTypeGroup(unsigned type);
int CountStationsOfPoint(VeltraJob* job, int pointId);
// Stake (13, 14) and check (15) stations of the point; their sum. Check station ids are
// appended to the list when one is given.
int CountStakeAndCheckStations(VeltraJob* job, int pointId, int& stake, int& check, bool skipDeleted,
                               std::vector<int>* checkIds);

namespace zul_points {
// The shared readers and writers of coordinate columns (first of the three at `c1`).
bool ReadRowCoords(const DbCommonTypes::CFieldValues& row, int c1, TCoords& coords);
void WriteRowCoords(DbCommonTypes::CFieldValues& row, int c1, const TCoords& coords);
// Looks the dataset id up in the job's systems; false (out without components) when absent.
bool CoordsWithSystem(VeltraJob* job, const TCoords& coords, int datasetId, zul::csx::CUserCoords& out);
// The id of the coordinates' system among the job's, added when missing; 0 when none.
int SystemIdOf(VeltraJob* job, const zul::csx::CUserCoords& coords);
} // namespace zul_points
