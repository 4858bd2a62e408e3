// Photo scan sessions (tblPhotoScanSession) and their links to photo polygons
// (tblPhotoPolyToSessions): a session's name, scan settings and the range of stations its
// scan runs measured.
#pragma once

#include <vector>

#include "baseutil/zul_string.h"
#include "sqlcore/db_base/DbCommonTypes.h"

class VeltraJob;

struct TPhotoScanParams {
    int ScanMode = 0;
    double ScanningHInterval = 0.0;
    int ScanningHIntervalType = 0;
    double ScanningVInterval = 0.0;
    int ScanningVIntervalType = 0;
    int ScanMeasMode = 0;
};

// One session row and what can be read or written through it.
class CDbx_PhotoScanSessionRec {
public:
    static constexpr int kColumnCount = 10;
    static constexpr int kNameLength = 255;

    explicit CDbx_PhotoScanSessionRec(VeltraJob* job);
    virtual ~CDbx_PhotoScanSessionRec() = default;

    int getKey() const;
    bool getName(zul_text::CZulString& out) const;
    int getFirstScannedSt() const;
    int getLastScannedSt() const;
    bool getScanParams(TPhotoScanParams& out) const;
    // Normalised; refused (no trace) when empty, longer than 255 or holding , | { } TAB CR LF.
    bool setName(const zul_text::CZulString& name);
    bool create(const zul_text::CZulString& name);
    bool rename(const zul_text::CZulString& name);
    bool setScanParams(const TPhotoScanParams& params);
    bool remove();
    bool setFirstScannedSt(int stationKey);
    bool setLastScannedSt(int stationKey);
    // Keys of the linked polygons, ascending.
    bool getPolygonKeys(std::vector<int>& out) const;
    // The photo of the polygon of the session's first link.
    bool getImageKey(int& out) const;
    // The scanned stations (type 19) of the session's range, in key order; empty when the
    // range is not set.
    bool getScannedStations(std::vector<int>& out) const;
    bool getFirstLinkStations(std::vector<int>& out) const;
    // The total-station occupation of the scan and the raw measurement of its backsight shot.
    bool findScanOccupation(int& occupation, int& rawMeasurement) const;
    // Bookmark before a run, the session's range after it.
    bool markScanStart();
    bool markScanEnd();

    DbCommonTypes::CFieldValues& row() { return m_row; }

protected:
    bool rewrite();
    // Columns 1 to 9 of the row, in order.
    std::vector<DbCommonTypes::CFieldValue> nonKeyColumns() const;
    bool readFirstLink(DbCommonTypes::CFieldValues& link) const;

    VeltraJob* m_job;
    DbCommonTypes::CFieldValues m_row;
};

// A session with its polygon links.
class CDbx_PhotoScanSession : public CDbx_PhotoScanSessionRec {
public:
    using CDbx_PhotoScanSessionRec::CDbx_PhotoScanSessionRec;
    bool loadByKey(int key);
    bool addPolygon(int polygonKey);
    bool removePolygon(int polygonKey);
    bool markPolygonScanStart(int polygonKey);
    bool markPolygonScanEnd(int polygonKey);

private:
    bool setLinkStation(int polygonKey, int column, int stationKey);
};

// Every session of the job in key order.
class CDbx_PhotoScanSessionCursor {
public:
    explicit CDbx_PhotoScanSessionCursor(VeltraJob* job) : m_record(job), m_job(job) {}
    bool open();
    bool isEnd() const { return m_position >= m_rows.size(); }
    bool moveNext();
    // Copies the current row into the record.
    bool loadCurrentRow();
    CDbx_PhotoScanSessionRec& record() { return m_record; }

private:
    CDbx_PhotoScanSessionRec m_record;
    VeltraJob* m_job;
    std::vector<DbCommonTypes::CFieldValues> m_rows;
    size_t m_position = 0;
};

// The newest station key of the job (0 in a job without stations); false when it cannot be read.
bool NewestStationKey(VeltraJob* job, int& out);
