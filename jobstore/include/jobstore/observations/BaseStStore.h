// The job's GNSS base stations: their tblCrdBaseSt rows with the mount points and offsets
// hanging off them, the row cursor, and the in-memory store loaded with the job.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "jobstore/core/DbBase.h"
#include "jobstore/observations/BaseSt.h"
#include "jobstore/observations/ObsRow.h"

class VeltraJob;
class CDezDbxAntennas;

class DezDb_tblCrdBaseSt_row : public zul_obs::CDezDbRow<20> {
public:
    enum {
        colKey,
        colName,
        colLat,
        colLon,
        colHgt,
        colAntHgt,
        colCrdRawMeas,
        colAntennaModel,
        colAntennaSlant,
        colSoPoint,
        colBaseNumId,
        colOffsets,
        colGnssRawForKP,
        colKnownPoint,
        colUseRelativeAntCal,
        colAntSource,
        colBaseEquipment,
        colDecoder,
        colMountPoint,
        colPhysNumId,
    };
};

// keyMountPoint, IpAddress, IpPort, MP.
class DezDb_tblMountPoints_row : public zul_obs::CDezDbRow<4> {
public:
    enum { colKey, colIpAddress, colIpPort, colMP };
};

// keyCrdBaseStOffset, dLatOffset, dLonOffset, dHtOffset.
class DezDb_tblCrdBaseStOffsets_row : public zul_obs::CDezDbRow<4> {
public:
    enum { colKey, colLat, colLon, colHgt };
};

// Longest base-station name a row holds, in UTF-16 units.
constexpr size_t kBaseStNameMax = 50;

// The cursor over one base-station row and its conversion into a record.
class CDbxGnssBSt_r {
public:
    explicit CDbxGnssBSt_r(VeltraJob* job);
    ~CDbxGnssBSt_r();
    CDbxGnssBSt_r(const CDbxGnssBSt_r&) = delete;
    CDbxGnssBSt_r& operator=(const CDbxGnssBSt_r&) = delete;

    // The row of a base station's hub row; false (traced) when there is none.
    bool seekByRawMeas(int rawMeasKey);
    // False, `out` unchanged, when a column cannot be read or the antenna cannot be resolved.
    bool getBaseSt(TBaseSt& out);
    // 0 traced when the key is 0 or cannot be read.
    int getKey();
    bool loadMountPoint(int key, TNtripMountPoint& out);
    DezDb_tblCrdBaseSt_row& row() { return m_row; }

private:
    DezDb_tblCrdBaseSt_row m_row;
    VeltraJob* m_job;
    std::shared_ptr<zul_job::CDbTableCursor> m_offsets;
    std::shared_ptr<CDezDbxAntennas> m_antennas;
    std::unique_ptr<zul_job::CDbTableCursor> m_byRawMeas;
};

// One entry of the store; callers index the array, so its layout is fixed.
struct TStoredBaseSt {
    TBaseSt base;
    int32_t key = 0;
    int32_t offsetsKey = 0; // the row's offsets key when loaded or inserted; kept after a delete
};

class CDezDbxGnssBSt {
public:
    explicit CDezDbxGnssBSt(VeltraJob* job);
    ~CDezDbxGnssBSt();
    CDezDbxGnssBSt(const CDezDbxGnssBSt&) = delete;
    CDezDbxGnssBSt& operator=(const CDezDbxGnssBSt&) = delete;

    // Every row in key order; false when a row cannot be read (the entries before it stay).
    bool load();
    void unload();

    const std::vector<TStoredBaseSt>& entries() const { return m_entries; }
    int getCount() const { return static_cast<int>(m_entries.size()); }

    // Newest entry first. -1 (traced) for an unknown key.
    int findIndexById(int key) const;
    // -1, untraced, when no entry is the same base.
    int findIndexOfSame(const TBaseSt& base) const;
    const TBaseSt* findByPoint(int pointKey) const;

    // A hub row of kind 1 and its base-station row as one change; the new key or 0.
    int create(double time, const TBaseSt& base, int timeSystem);
    int createNow(const TBaseSt& base);
    // The newest entry when it is the same base, else a new one; 0 when the base has no height.
    int findOrCreate(double time, const TBaseSt& base);
    bool updateRow(int index, const TBaseSt& base);
    bool updateById(int key, const TBaseSt& base);
    // Swaps antennas between `base` and the stored same bases; the lowest updated entry, the
    // entry that gave its record, or -1.
    int mergeSame(TBaseSt& base);

    // Row values of a base; columns 0 and 6 are the caller's.
    bool fillRow(DbCommonTypes::CFieldValues& row, int& offsetsKey, const TBaseSt& base);
    // The shared row of the base's mount point, found or added; 0 without a complete one.
    int getMountPointKey(const TBaseSt& base);
    // Inserts, updates or deletes the base's offsets row and sets the row's offsets key.
    bool saveOffsets(DbCommonTypes::CFieldValues& row, int& offsetsKey, const TBaseSt& base,
                     SQLite::CDbConnection& connection);
    // The offsets of the oldest base on the mount point that has any.
    bool getMountPointOffsets(const TNtripMountPoint& mountPoint, double& dLat, double& dLon, double& dHgt);

private:
    bool offsetsRowExists(SQLite::CDbConnection& connection, int key);

    std::vector<TStoredBaseSt> m_entries;
    VeltraJob* m_job;
    std::unique_ptr<zul_job::CDbQuery> m_rawMeasInsert;
    std::unique_ptr<zul_job::CDbTextQuery> m_insert;
    std::unique_ptr<zul_job::CDbTextQuery> m_update;
    std::unique_ptr<CDezDbxAntennas> m_antennas;
    DezDb_tblCrdBaseStOffsets_row m_offsetsRow;
    std::unique_ptr<zul_job::CDbTableCursor> m_offsetsSelect;
    std::unique_ptr<zul_job::CDbTextQuery> m_offsetsUpdate;
    std::unique_ptr<zul_job::CDbTextQuery> m_offsetsInsert;
};
