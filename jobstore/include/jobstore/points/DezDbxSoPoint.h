// The survey point record: the current point row with its readers and coordinate getters,
// the measurement record of a station in memory, the display-precision tolerances of a
// coordinate change and the job-wide marker of the last measured point.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "jobstore/points/CsxCsBase.h"
#include "jobstore/points/DezDbxStation.h"
#include "jobstore/points/PointTables.h"

class VeltraJob;
class IPointNameGenerator;
struct TStationForAverage;
namespace Jox {
class CCachedPoint;
}

// One station of a point in memory.
struct TPointMeasRecord {
    static constexpr double kNoTime = -2147483648.0;

    zul::csx::CUserCoords coords;
    int stationType = 0;
    bool isDefining = false;
    CZulString name;
    CZulString notes;
    double time = kNoTime; // seconds since 1970
    int timeSystem = 0;
    bool useInWA = false;
    bool waSwitchEnabled = false;

    void StampNow();
    bool ReadFromStationRow(const CDbx_Station& station);
};

// One station of a point with its coordinates in its own system.
struct TStationCoordsRec {
    int stationId = 0;
    zul::csx::CUserCoords coords;
    int stationType = 0;
};

// A walk over a point's stations: begin, then one visit per station while visits return
// true, then end with the walk's result.
class IStationVisitor {
public:
    virtual ~IStationVisitor() = default;
    virtual void begin(int /*pointId*/) {}
    virtual bool visit(const CDbx_Station& station) = 0;
    virtual void end(bool /*result*/) {}
};

// The current point row: eleven values in table order, and its job (not owned).
class CDbx_PointSf_rwdc {
public:
    explicit CDbx_PointSf_rwdc(VeltraJob* job);
    virtual ~CDbx_PointSf_rwdc();
    CDbx_PointSf_rwdc(const CDbx_PointSf_rwdc&) = delete;
    CDbx_PointSf_rwdc& operator=(const CDbx_PointSf_rwdc&) = delete;

    int GetRowId() const;
    CZulString GetRowName() const;
    bool IsDeletedRow() const;
    int GetTypeBits() const;
    int GetStationDefId() const;
    void GetRowCoords(TCoords& coords, int& datasetId) const;
    int GetDatasetId() const;
    int GetRowStationType() const;
    int GetExtraTypeBits() const;
    int GetLayerId() const;
    // Bit 2 in Type or ExraTypeFlags.
    bool IsControlPoint() const;
    // EPntTypeControlPoint for a control point, else the row's station type (read from the
    // defining station when the row's cannot be read).
    int GetEffectiveStationType() const;

    bool GetCoords(zul::csx::CUserCoords& out, int* systemId = nullptr) const;
    bool GetCoordsInCurrentSystem(zul::csx::CUserCoords& out) const;
    bool GetCoordsInWorkingSystem(zul::csx::CUserCoords& out) const;
    bool SetRowCoords(const TCoords& coords, int datasetId);
    bool SetRowCoordsWithSystem(const zul::csx::CUserCoords& coords);

    // The stations of this point, opened; empty (traced) when they cannot be read.
    std::shared_ptr<CDbx_Itr_StationsByPoint_r> OpenStationCursor() const;
    // Reads the defining station's row; false (traced) when it is missing.
    bool LoadStation();
    // The defining station as last loaded; empty before LoadStation.
    const CDbx_Station& station() const;
    // Frees the station statements and empties the station row.
    void ReleaseStatementGroups();
    // Every station of the point, the defining one first, the others by id. False when a
    // station cannot be read (the records read so far stay).
    bool GetStationCoordsList(std::vector<TStationCoordsRec>& out) const;
    // The coordinates of the station that best fits the system (by id in the job's list), in
    // that station's own system: first an equal system, then one of the same type, then any
    // that converts. With avoidGroup3 a station of group 3 is only a fallback.
    bool GetCoordsFromStations(zul::csx::CUserCoords& coords, int systemId, int& stationId, bool avoidGroup3,
                               bool acceptTransformable, bool& usedFallback) const;
    // Bit n set for each live station of type n, leaving out one station id (0: none).
    bool GetStationTypeMask(uint32_t& mask, int excludedStationId) const;
    // Tells the listeners the point is about to change; false when one refuses.
    bool SendPointChangeMessage();
    // New coordinates with their system. A change below display precision writes nothing,
    // sends nothing and succeeds.
    bool SetCoords(const zul::csx::CUserCoords& coords, bool alsoStation);
    // The same with the system given by its id in the job's list.
    bool SetCoordsInSystem(const TCoords& coords, int systemId, bool alsoStation);

    // Single-field edits, each in its own change scope (PointEdits.cpp).
    bool Rename(const CZulString& name);
    bool SetLayer(int layerId);
    bool SetNotes(const CZulString& notes);
    bool SetTypeFlag(int type, bool set);
    // Measurements: a further station of this point (or of a new one), the new station id.
    int AddMeasurement(const TPointMeasRecord& record, bool newPoint);
    // The record checked first (listeners asked, name validated); the new station id or 0.
    int AddMeasurementChecked(const TPointMeasRecord& record);
    int AddMeasurementToPoint(const zul::csx::CUserCoords& coords, int stationType, bool defining, bool useInWA,
                              bool switchEnabled, const CZulString& name, const CZulString& notes);
    // Every station of the point deleted, then a new defining one under the point's name.
    int ReplaceByMeasurement(const zul::csx::CUserCoords& coords, int stationType, bool useInWA, bool switchEnabled,
                             const CZulString& notes);
    bool Overwrite(const CZulString& name, const TCoords& coords, int systemId, int stationType,
                   const CZulString& notes);
    // A station that belongs to no point yet; its id or 0.
    int InsertFreeStation(const zul::csx::CUserCoords& coords, int stationType, const CZulString& name,
                          const CZulString& notes);
    bool AddNamedPointInSystem(const CZulString& name, const zul::csx::CUserCoords& coords, int stationType,
                               const CZulString& notes, int layerId, int flags);
    bool AddAutoNamedPoint(const zul::csx::CUserCoords& coords, int stationType);
    // The point's stations in cursor order; the defining one marked.
    bool GetMeasurementRecords(std::vector<TPointMeasRecord>& out) const;
    // The last visit's result; true for a point without stations.
    bool VisitStations(IStationVisitor& visitor) const;

    // Weighted average (PointEdits.cpp). The live stations with their choices; a
    // station is switchable only when its observations give a precision.
    bool GetWeightedAverageList(std::vector<TStationForAverage>& out) const;
    // Writes the changed choices of switchable stations and moves the point to the new
    // average, all in one transaction; the list must match the stored one station by station.
    bool SetWeightedAverageUse(const std::vector<TStationForAverage>& list);
    bool RecomputeWeightedAverage();
    // The defining station moves the point with it; another station of the point is written
    // alone, without scope or messages.
    bool SetStationCoords(const zul::csx::CUserCoords& coords, int stationId);
    // This record becomes a new point copied from the source with all its live stations.
    // An empty name keeps the source's; a non-zero station type retypes the copy.
    bool CopyFrom(CDbx_PointSf_rwdc& source, const CZulString& name, int stationType, int layerId);

    // Inserts (PointEdits.cpp). The station row first, then the point row that refers to it.
    int InsertStation(const TPointMeasRecord& record, int pointId);
    bool InsertPointAndStation();
    bool InsertNew();
    bool AddNewPoint(IPointNameGenerator& names, const TCoords& coords, int systemId, int stationType,
                     const CZulString& notes, int layerId);
    bool AddNamedPoint(const CZulString& name, const TCoords& coords, int systemId, int stationType,
                       const CZulString& notes, int layerId);
    // Deletion: a physical delete for a free point of no protected type, else hidden under a
    // free "!nnn" name; restore brings the former name back (or the next free one).
    bool DeleteOrHide(int id);
    bool Hide(int id);
    bool Unhide(int id);
    bool Restore();
    // Own plot attributes of the point: (mark colour, mark style index), -1 for unset.
    bool GetPlotAttrs(std::pair<int, int>& attrs);
    bool SetPlotAttrs(const std::pair<int, int>* attrs);
    bool MakeCachedPoint(int id, int stationDefId, std::shared_ptr<Jox::CCachedPoint>& out);
    // Writes the whole row by key; used by the change scope's outermost commit.
    bool UpdateRow();

    DbCommonTypes::CFieldValues& row() { return m_row; }
    const DbCommonTypes::CFieldValues& row() const { return m_row; }
    VeltraJob* job() const { return m_job; }

protected:
    DbCommonTypes::CFieldValues m_row;
    VeltraJob* m_job;
    std::unique_ptr<CDbx_SkId_Station> m_station;
};

// One try over a point's stations (mode 0 equal system, 1 same type, 2 convertible); the
// fallback flag is set when only a group-3 station fitted.
bool ChooseStationCoords(zul::csx::CUserCoords& coords, int& stationId, const zul::csx::CCs& target,
                         const std::vector<TStationCoordsRec>& list, int mode, bool avoidGroup3,
                         bool acceptTransformable, bool& fallback);
// 0 not compatible, 1 compatible, 2 compatible only through a transformation.
int IsStationSystemCompatible(const zul::csx::CCs& target, const zul::csx::CCs& station, int mode, bool avoidGroup3,
                              bool acceptTransformable);

// A pending coordinate change of the current point.
struct TPointCoordsChange {
    TPointCoordsChange(const CDbx_PointSf_rwdc& point, const TCoords& coords, int datasetId);
    const CDbx_PointSf_rwdc* point;
    zul::csx::CUserCoords present;
    bool hasPresent = false;
    zul::csx::CUserCoords next;
};

// Half a unit of the last displayed decimal: horizontal (degrees for a geographic
// system) and vertical.
void GetPointCompareTolerances(bool geographic, double& horizontal, double& vertical);
// Each component present in both or in neither, and within the tolerance.
bool CoordsWithinTolerances(const TCoords& a, const TCoords& b, double horizontal, double vertical);
bool IsCoordChangeNegligible(const TPointCoordsChange& change);

// The last measured point of the job's connection (not stored in the job file); a null
// job means the open job. Id 0 clears it.
bool SetLastMeasuredPoint(int pointId, VeltraJob* job);
int GetLastMeasuredPoint(VeltraJob* job);

CZulString& CopyString(const CZulString& source, CZulString& destination);
