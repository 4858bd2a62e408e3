// Offset observations: azimuth-distance offsets (tblCrdGnssOffset), point-to-line offsets
// (tblCrdGnssPtlOffset), laser offsets (tblCrdLaserOffset) and two-distance offsets
// (tblCrdTwoDistOffset), with the polar geometry that places an offset point.
#pragma once

#include <memory>

#include "jobstore/observations/PolarGeometry.h"
#include "jobstore/observations/RawMeas.h"

class VeltraJob;

// ---- Azimuth-distance offsets ----
struct TAadOffset {
    double azimuth = 0.0;
    int azimuthPoint = 0;
    double zenith = 0.0;
    double distance = 0.0;
    bool slope = false;
    int representation = 3; // none of 0 zenith, 1 vertical angle, 2 height difference
    double GetAzimuth() const;
};

class DezDb_tblCrdGnssOffset_row : public zul_obs::CDezDbRow<9> {};
class DezDb_tblCrdGnssPtlOffset_row : public zul_obs::CDezDbRow<7> {};

// The detail row of one offset, sought by its hub key.
template <class Row>
class CDbxOffsetDetail {
public:
    CDbxOffsetDetail(VeltraJob* job, const zul_job::CDbTableDef& def) : m_job(job), m_def(def) {}
    virtual ~CDbxOffsetDetail() = default;
    // True when found; traced otherwise.
    bool SeekByRawKey(int hubKey) { return SeekOffsetByHub(m_job, m_select, m_def, hubKey, m_row); }
    Row& row() { return m_row; }

protected:
    Row m_row;
    VeltraJob* m_job;
    const zul_job::CDbTableDef& m_def;
    std::unique_ptr<zul_job::CDbTextQuery> m_update;
    std::unique_ptr<zul_job::CDbTableCursor> m_select;
};
bool SeekOffsetByHub(VeltraJob* job, std::unique_ptr<zul_job::CDbTableCursor>& select, const zul_job::CDbTableDef& def,
                     int hubKey, DbCommonTypes::CFieldValues& row);
const zul_job::CDbTableDef& AadOffsetTableDef();
const zul_job::CDbTableDef& PtlOffsetTableDef();

class CDbxAadOffset_r : public CDbxOffsetDetail<DezDb_tblCrdGnssOffset_row> {
public:
    explicit CDbxAadOffset_r(VeltraJob* job) : CDbxOffsetDetail(job, AadOffsetTableDef()) {}
    int GetStationKey() const;
    int GetOriginStationKey() const;
    bool GetRecord(TAadOffset& out) const;
    bool SetRecord(const TAadOffset& record);
    bool Update();
};

class CDbxAadOffset_rw : public CDbxAadOffset_r {
public:
    using CDbxAadOffset_r::CDbxAadOffset_r;
    bool Add(int station, int origin, const TAadOffset& record);
    // Computes the offset point and stores it by the save mode (0 new, 1 another station
    // of the named point, 2 replace, 3 cancel); the point's key or 0.
    int SavePoint(int mode, int origin, const TAadOffset& record, const zul_text::CZulString& name, int stationKind,
                  const zul_text::CZulString& code, int further);

private:
    std::unique_ptr<zul_job::CDbQuery> m_hubInsert;
    std::unique_ptr<zul_job::CDbQuery> m_insert;
};

bool MakeAadObservation(TPolarObservation& out, const TAadOffset& record, const CPointCoords& origin, VeltraJob* job);
bool ComputeAadTarget(const CPointCoords& origin, const TAadOffset& record, VeltraJob* job, CPointCoords& target,
                      const zul::csx::CCs* cs);
// The record given relative to the origin in system A, re-expressed in system B; the
// record is replaced only on success.
bool ConvertAadOffset(VeltraJob* job, const CPointCoords& origin, const zul::csx::CCs& a, const zul::csx::CCs& b,
                      TAadOffset& record);
// The inner step: `u` the zenith or vertical angle, `w` the height difference, `d` a
// horizontal distance.
bool ConvertAadOffsetValues(int azimuthPoint, double azimuth, double d, double u, double w, int representation,
                            VeltraJob* job, CPointCoords origin, const zul::csx::CCs& a, const zul::csx::CCs& b,
                            TAadOffset& out);

// ---- Point-to-line offsets ----
struct TPtlOffsets {
    double along = 0.0;
    double across = 0.0;
    double height = 0.0;
};

class CDbxPtlOffset_r : public CDbxOffsetDetail<DezDb_tblCrdGnssPtlOffset_row> {
public:
    explicit CDbxPtlOffset_r(VeltraJob* job) : CDbxOffsetDetail(job, PtlOffsetTableDef()) {}
    int GetStationKey() const;
    int GetLineStation1Key() const;
    int GetLineStation2Key() const;
    bool GetOffsets(TPtlOffsets& out) const;
    bool Update();
};

class CDbxPtlOffset_rw : public CDbxPtlOffset_r {
public:
    using CDbxPtlOffset_r::CDbxPtlOffset_r;
    bool Add(int station, int line1, int line2, double along, double across, double height);

private:
    std::unique_ptr<zul_job::CDbQuery> m_hubInsert;
    std::unique_ptr<zul_job::CDbQuery> m_insert;
};

// ---- Laser offsets ----
struct TLaserOffset {
    bool loaded = false;
    int key = 0;
    zul_core::nullable<double> azimuth;
    zul_core::nullable<double> horizontalAngle;
    zul_core::nullable<int> azimuthPoint;
    zul_core::nullable<double> bsHorizontalAngle;
    zul_core::nullable<double> bsVerticalAngle;
    zul_core::nullable<double> bsSlopeDistance;
    double instrumentHeight = 0.0;
    double verticalAngle = 0.0;
    double slopeDistance = 0.0;
    int occupiedPoint = 0;
    int targetStation = 0;
};

class DezDb_tblCrdLaserOffset_row : public zul_obs::CDezDbRow<12> {};

// Reads any laser row; false, the record unwritten, when the row has no orientation.
bool ReadLaserOffsetRow(const DezDb_tblCrdLaserOffset_row& row, TLaserOffset& out);

class CDbxLaserOffset_rwc {
public:
    explicit CDbxLaserOffset_rwc(VeltraJob* job);
    ~CDbxLaserOffset_rwc();
    CDbxLaserOffset_rwc(const CDbxLaserOffset_rwc&) = delete;
    CDbxLaserOffset_rwc& operator=(const CDbxLaserOffset_rwc&) = delete;

    bool Seek(int key);
    bool GetRecord(TLaserOffset& out) const;
    bool SetAzimuth(double azimuth);
    bool SetAzimuthPoint(int key);
    bool SetInstrumentHeight(double height);
    bool SetOccupiedPoint(int key);
    // A new hub row and laser row in one transaction; the new key, or 0 with nothing written.
    int Add(const TLaserOffset& record);
    VeltraJob* GetJob() const;

private:
    struct Impl;
    bool change(const std::function<void(DezDb_tblCrdLaserOffset_row&)>& edit);

    DezDb_tblCrdLaserOffset_row m_unused;
    std::unique_ptr<Impl> m_impl;
};

// ---- Two-distance offsets ----
class DezDb_tblCrdTwoDistOffset_row : public zul_obs::CDezDbRow<7> {};

class CDbxTwoDistOffset_r {
public:
    explicit CDbxTwoDistOffset_r(VeltraJob* job = nullptr) : m_job(job) {}
    CDbxTwoDistOffset_r(const CDbxTwoDistOffset_r& other) : m_row(other.m_row), m_job(nullptr) {}
    CDbxTwoDistOffset_r& operator=(const CDbxTwoDistOffset_r& other) {
        if (this != &other) m_row = other.m_row;
        return *this;
    }
    ~CDbxTwoDistOffset_r();

    bool loadByRawMeas(int hubKey);
    bool loadByKey(int targetStation);
    int getTargetStation() const;
    int getRefStation1() const;
    int getRefStation2() const;
    double getDistance1() const;
    double getDistance2() const;
    bool isRight() const;
    int getRawMeasKey() const;
    bool setTargetStation(int key);
    bool setRefStation1(int key);
    bool setRefStation2(int key);
    bool setDistance1(double d);
    bool setDistance2(double d);
    bool setRight(bool right);
    bool update();
    bool create(int target, int ref1, int ref2, double d1, double d2, bool right);
    bool save();

private:
    int readInt(int column) const;
    double readDouble(int column) const;

    DezDb_tblCrdTwoDistOffset_row m_row;
    VeltraJob* m_job;
    std::unique_ptr<zul_job::CDbTableCursor> m_byRawMeas;
};
