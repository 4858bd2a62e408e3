// The GNSS observation store: one observation at a time, loaded by its hub row or its rover
// station, its reads and edits; the cursor over all of them; and the writer that records them.
#pragma once

#include <memory>

#include "jobstore/core/DbBase.h"
#include "jobstore/observations/GnssRaw.h"
#include "jobstore/observations/RawMeas.h"
#include "jobstore/observations/TsShots.h"

class VeltraJob;
class CDezDbxAntennas;

class CDezDbxGnss {
public:
    explicit CDezDbxGnss(VeltraJob* job);
    virtual ~CDezDbxGnss();
    CDezDbxGnss(const CDezDbxGnss&) = delete;
    CDezDbxGnss& operator=(const CDezDbxGnss&) = delete;

    bool loadByRawMeasId(int rawMeasKey);
    // The one observation of a station; a second one is traced and the first kept.
    bool loadByRoverStation(int stationKey);

    int getId();
    int getRoverStationId();
    int getBaseStationId();
    int getRawMeasId();
    bool getPosition(double& dLat, double& dLon, double& dHgt);
    int getNumOfEpochs();
    double getHDop();
    double getVDop();
    int getNumOfVezSats() { return count(DezDb_tblCrdGnssRaw_row::colVezSats); }
    int getNumOfGlonassSats() { return count(DezDb_tblCrdGnssRaw_row::colGlonassSats); }
    int getNumOfGalileoSats() { return count(DezDb_tblCrdGnssRaw_row::colGalileoSats); }
    int getNumOfBeidouSats() { return count(DezDb_tblCrdGnssRaw_row::colBeidouSats); }
    int getNumOfSbasSats() { return count(DezDb_tblCrdGnssRaw_row::colSbasSats); }
    int getNumOfQzssSats() { return count(DezDb_tblCrdGnssRaw_row::colQzssSats); }
    bool getCovariance(double covariance[6]);

    // Through the hub row.
    bool getTime(double& time);
    bool getDepthSounder(double& depth);
    bool getMeasCategory(int& category);
    bool getObsSessionId(int& session);

    // The row's antenna model; "UNKNOWN" when its row is missing.
    const zul_antenna::IAntennaModel* getAntennaModel(zul_text::CZulString& serial, double& adapterHeight);
    bool getAntennaParams(double& height, double& adapterHeight, int& slant);
    // Height plus the adapter height for a vertical height; what cannot be read adds nothing.
    bool getAntennaHeight(double& height, int* slant = nullptr);

    bool getBaseStation(TBaseSt& out);
    bool getRecord(VezRawDataRec& out);
    bool isHybrid();

    // Edits of the current row.
    bool setAntennaModel(const zul_antenna::IAntennaModel* model, const zul_text::CZulString& serial,
                         double adapterHeight);
    bool saveAntenna();
    // This observation and the session's others with the same antenna, as one change.
    bool changeAntenna(const zul_antenna::IAntennaModel* model, const zul_text::CZulString& serial,
                       double adapterHeight);
    bool setAntennaHeight(double height, bool slant);
    bool syncPairedShotHeight();
    bool loadPairedShot(DezDb_tblTsShots_row& shot);
    bool setNote(const wchar_t* note);

    DezDb_tblCrdGnssRaw_row& row() { return m_row; }

protected:
    SQLite::CDbConnection* connection();
    bool loadHeader();
    int count(int column);
    bool hybridRow(const DbCommonTypes::CFieldValues& row);

    std::shared_ptr<CDezDbxAntennas> m_antennas;
    VeltraJob* m_job;
    DezDb_tblCrdGnssRaw_row m_row;
    DezDb_tblCrdRawMeas_row m_header;
    std::unique_ptr<zul_job::CDbTableCursor> m_headerCursor;
    std::unique_ptr<zul_job::CDbTextQuery> m_antennaUpdate;
    std::unique_ptr<zul_job::CDbTableCursor> m_lookup;
    bool m_lookupByStation = false;
};

// All GNSS observations of the job in key order.
class CDezDbxGnssCursor {
public:
    explicit CDezDbxGnssCursor(VeltraJob* job) : m_store(job), m_job(job) {}
    bool open();
    bool isEof() const;
    bool moveToNext();
    bool loadRow();
    CDezDbxGnss& store() { return m_store; }

private:
    CDezDbxGnss m_store;
    VeltraJob* m_job;
    std::unique_ptr<zul_job::CDbTableCursor> m_all;
};

class CDezDbxGnssWriter : public CDezDbxGnss {
public:
    explicit CDezDbxGnssWriter(VeltraJob* job) : CDezDbxGnss(job) {}
    ~CDezDbxGnssWriter() override;

    // Hub row, GNSS row and tilt row as one change; the current row is then the new one.
    bool add(const VezRawObsRec& observation, double depth, bool hasDepth);
    bool addReceiverSetup(double time);
    bool fillRow(const VezRawObsRec& observation);

private:
    std::unique_ptr<zul_job::CDbQuery> m_headerInsert;
    std::unique_ptr<zul_job::CDbTextQuery> m_gnssInsert;
    DezDb_tblCrdRawMeas_row m_headerRow;
};

// A tilt row for the GNSS row unless it has one; the mark sets the 512 bit of the flag.
bool writeGnssTilt(SQLite::CDbConnection& connection, int gnssKey, const VezTiltRec& tilt, bool mark);
