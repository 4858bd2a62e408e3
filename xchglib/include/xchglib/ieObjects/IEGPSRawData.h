// GNSS raw records: measured positions with their quality data, the base stations they
// were measured from and offset points. Each is a point object of the dataset and a raw
// record at the same time.
#pragma once

#include <cstdint>
#include <memory>

#include "xchglib/ieObjects/IEObjects.h"
#include "xchglib/ieObjects/IERawRecord.h"

struct TRawDataAntenna;

// Seconds since 1970 (0: not set) and the milliseconds of the epoch.
struct TIEGPSTimeStamp {
    zul_util::CZulTime time;
    uint16_t milliseconds = 0;
};

class IIEGPSRawDataInterface : public CIEPoint, public IIERawDataInterface, public virtual IIETimeStamp {
public:
    enum EVEZKind : int { VEZ_OFFSET = 0, VEZ_BASE = 1, VEZ_POSITION = 2 };

    int GetType() const override { return IEOK_GPS_POSITION; }
    void SetName(const CZulString& name) override { CIEPoint::SetName(name); }
    const CZulString& GetName() const override { return CIEPoint::GetName(); }
    int GetRawDataType() const override { return RDT_GNSS; }
    IIERawDataInterface* CopyRecord() const override;
    // Point data, time stamp, antenna height and depth onto any GNSS record.
    void CopyTo(CIEObject* target) const override;

    virtual int GetVEZKind() const = 0;
    virtual void SetDateTime(const TIEGPSTimeStamp& stamp) { m_stamp = stamp; }
    virtual const TIEGPSTimeStamp& GetDateTime() const { return m_stamp; }
    // The milliseconds are cleared.
    void SetTime(const zul_util::CZulTime& time) override;
    const zul_util::CZulTime& GetTime() const override { return m_stamp.time; }

    void SetAntennaHeight(double height) { m_antennaHeight = height; }
    double GetAntennaHeight() const { return m_antennaHeight; }
    void SetDepth(double depth) { m_depth = depth; }
    double GetDepth() const { return m_depth; }

private:
    TIEGPSTimeStamp m_stamp;
    double m_antennaHeight = 0.0;
    double m_depth = 0.0;
};

class CIEGPSBase : public IIEGPSRawDataInterface {
public:
    CIEGPSBase() = default;
    ~CIEGPSBase() override;

    int GetVEZKind() const override { return VEZ_BASE; }
    CIEObject* Clone() const override;

    void SetAntennaRecord(TRawDataAntenna* antenna) { m_antenna = antenna; }
    TRawDataAntenna* GetAntennaRecord() const { return m_antenna; }
    void SetAntennaType(const CZulString& type) { m_antennaType = type; }
    const CZulString& GetAntennaType() const { return m_antennaType; }
    // Both take the position over and delete the one held before.
    void SetReferencePosition(CIEStation* position);
    CIEStation* GetReferencePosition() const { return m_referencePosition.get(); }
    void SetReferenceXYZ(CIEPosition3D* position);
    CIEPosition3D* GetReferenceXYZ() const { return m_referenceXYZ.get(); }
    void SetStationIds(int virtualId, int physicalId) {
        m_virtualStationId = virtualId;
        m_physicalStationId = physicalId;
    }
    int GetVirtualStationId() const { return m_virtualStationId; }
    int GetPhysicalStationId() const { return m_physicalStationId; }

private:
    TRawDataAntenna* m_antenna = nullptr;
    CZulString m_antennaType;
    std::unique_ptr<CIEStation> m_referencePosition;
    std::unique_ptr<CIEPosition3D> m_referenceXYZ;
    int m_virtualStationId = 0;
    int m_physicalStationId = 0;
};

class CIEGPSOffset : public IIEGPSRawDataInterface {
public:
    enum EOffsetKind : int { OFFSET_AZ_DIST = 0, OFFSET_LINE = 1, OFFSET_TWO_DIST = 2 };

    ~CIEGPSOffset() override;
    int GetVEZKind() const override { return VEZ_OFFSET; }
    virtual int GetOffsetKind() const = 0;
    // The from-position comes along.
    void CopyTo(CIEObject* target) const override;

    // A copy of the position (made on first use); null deletes the one held.
    void SetFromPosition(const CIEStation* position);
    CIEStation* GetFromPosition() const { return m_fromPosition.get(); }

protected:
    CIEGPSOffset() = default;

private:
    std::unique_ptr<CIEStation> m_fromPosition;
};

class CIEGPSAzDistOffset : public CIEGPSOffset {
public:
    int GetOffsetKind() const override { return OFFSET_AZ_DIST; }
    CIEObject* Clone() const override;

    CZulString text;
};

class CIEGPSLineOffset : public CIEGPSOffset {
public:
    int GetOffsetKind() const override { return OFFSET_LINE; }
    CIEObject* Clone() const override;

    CZulString texts[2];
};

class CIEGPSTwoDistOffset : public CIEGPSOffset {
public:
    int GetOffsetKind() const override { return OFFSET_TWO_DIST; }
    CIEObject* Clone() const override;

    CZulString texts[2];
    int value = 0;
};

class TIEGPSCovariance {
public:
    enum EItem : int { XX, YY, ZZ, XY, XZ, YZ, ITEM_COUNT };

    TIEGPSCovariance() = default;
    TIEGPSCovariance(const TIEGPSCovariance&) = default;
    TIEGPSCovariance& operator=(const TIEGPSCovariance&) = default;
    virtual ~TIEGPSCovariance() = default;

    // Negative variances count with their absolute value.
    double GetHorizontalRms() const;
    double GetVerticalRms() const;
    double GetRms() const;

    double values[ITEM_COUNT] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
};

class TIEGPSDops {
public:
    TIEGPSDops() = default;
    TIEGPSDops(const TIEGPSDops&) = default;
    TIEGPSDops& operator=(const TIEGPSDops&) = default;
    virtual ~TIEGPSDops() = default;

    double GetNorm() const;

    double hdop = 0.0;
    double vdop = 0.0;
    double pdop = 0.0;
};

// The two station numbers a position carries along unread.
class IIEStationPair {
public:
    virtual ~IIEStationPair() = default;
    virtual void SetFirstStation(int number) = 0;
    virtual int GetFirstStation() const = 0;
    virtual void SetSecondStation(int number) = 0;
    virtual int GetSecondStation() const = 0;
};

class CIEGPSPosition : public IIEGPSRawDataInterface, public IIEStationPair {
public:
    enum ESolutionType : int {
        SOL_NO_SOLUTION = 0,
        SOL_STANDALONE = 1,
        SOL_CODE_DIFF = 2,
        SOL_FLOAT = 3,
        SOL_FIXED = 4,
        SOL_FIXED_SWING = 6,
        SOL_FLOAT_LUMORA = 131,
        SOL_FIXED_LUMORA = 132,
        SOL_USER_INPUT = 133,
    };
    enum ESatelliteSystem : int { SAT_VEZ, SAT_GLONASS, SAT_GALILEO, SAT_BEIDOU, SAT_SBAS, SAT_QZSS, SAT_SYSTEM_COUNT };

    CIEGPSPosition() = default;
    ~CIEGPSPosition() override;

    int GetVEZKind() const override { return VEZ_POSITION; }
    int GetRawDataType() const override { return m_rawDataType; }
    // Where the position came from: a GNSS record, a total-station record or a bare station.
    void SetRawDataType(int type) { m_rawDataType = type; }
    // Every stored value, the owned parts as copies of their own.
    CIEObject* Clone() const override;

    static CZulString GetSolutionTypeName(int type);
    // Case-sensitive; 133 for any text not in the table.
    static int SolutionTypeFromName(const CZulString& name);

    void SetFirstStation(int number) override { m_stations[0] = number; }
    int GetFirstStation() const override { return m_stations[0]; }
    void SetSecondStation(int number) override { m_stations[1] = number; }
    int GetSecondStation() const override { return m_stations[1]; }

    void SetAntennaRecord(TRawDataAntenna* antenna) { m_antenna = antenna; }
    TRawDataAntenna* GetAntennaRecord() const { return m_antenna; }
    void SetVectorCovariance(const TIEGPSCovariance& c) { m_vectorCovariance = c; }
    const TIEGPSCovariance& GetVectorCovariance() const { return m_vectorCovariance; }
    void SetPositionCovariance(const TIEGPSCovariance& c) { m_positionCovariance = c; }
    const TIEGPSCovariance& GetPositionCovariance() const { return m_positionCovariance; }
    void SetDops(const TIEGPSDops& d) { m_dops = d; }
    const TIEGPSDops& GetDops() const { return m_dops; }

    // Each takes the part over and deletes the one held before.
    void SetGridPosition(CIEStation* position);
    CIEStation* GetGridPosition() const { return m_gridPosition.get(); }
    void SetPositionXYZ(CIEPosition3D* position);
    CIEPosition3D* GetPositionXYZ() const { return m_positionXYZ.get(); }
    void SetSecondPosition(CIEPosition3D* position);
    CIEPosition3D* GetSecondPosition() const { return m_secondPosition.get(); }
    void SetBaselineVector(CIEPosition3D* vector);
    CIEPosition3D* GetBaselineVector() const { return m_baselineVector.get(); }
    void SetBase(CIEGPSBase* base);
    CIEGPSBase* GetBase() const { return m_base.get(); }

    void SetSolutionType(int type) { m_solutionType = type; }
    int GetSolutionType() const { return m_solutionType; }
    // -1: not given. A system outside the six is ignored (-1 read).
    void SetSatelliteCount(int system, int count);
    int GetSatelliteCount(int system) const;
    void SetDuration(int milliseconds) { m_duration = milliseconds; }
    int GetDuration() const { return m_duration; }
    void SetEpochs(int epochs) { m_epochs = epochs; }
    int GetEpochs() const { return m_epochs; }
    void SetRoverAntennaType(const CZulString& type) { m_roverAntennaType = type; }
    const CZulString& GetRoverAntennaType() const { return m_roverAntennaType; }
    void SetFirstFlag(bool on) { m_firstFlag = on; }
    bool GetFirstFlag() const { return m_firstFlag; }
    // Post-processed when set.
    void SetSecondFlag(bool on) { m_secondFlag = on; }
    bool GetSecondFlag() const { return m_secondFlag; }

private:
    int m_stations[2] = {0, 0};
    TRawDataAntenna* m_antenna = nullptr;
    int m_rawDataType = RDT_GNSS;
    TIEGPSCovariance m_vectorCovariance;
    TIEGPSCovariance m_positionCovariance;
    TIEGPSDops m_dops;
    std::unique_ptr<CIEStation> m_gridPosition;
    std::unique_ptr<CIEPosition3D> m_positionXYZ;
    std::unique_ptr<CIEPosition3D> m_secondPosition;
    std::unique_ptr<CIEPosition3D> m_baselineVector;
    int m_solutionType = SOL_NO_SOLUTION;
    int m_satellites[SAT_SYSTEM_COUNT] = {-1, -1, -1, -1, -1, -1};
    int m_duration = -1;
    int m_epochs = 0;
    CZulString m_roverAntennaType;
    std::unique_ptr<CIEGPSBase> m_base;
    bool m_firstFlag = false;
    bool m_secondFlag = false;
};
