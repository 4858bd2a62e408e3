// The instrument, unit, backsight and occupation states a job history keeps once each,
// and the part of a total-station raw record that links to the states current when it
// was measured.
#pragma once

#include <memory>

#include "xchglib/ieObjects/IECoords.h"
#include "xchglib/ieObjects/IERawRecord.h"

class CIESetupState {
public:
    CIESetupState() = default;
    CIESetupState(const CIESetupState&) = default;
    CIESetupState& operator=(const CIESetupState&) = default;
    virtual ~CIESetupState() = default;

    void SetJobName(const CZulString& t) { m_jobName = t; }
    const CZulString& GetJobName() const { return m_jobName; }
    void SetProduct(const CZulString& t) { m_product = t; }
    const CZulString& GetProduct() const { return m_product; }
    void SetVersion(const CZulString& t) { m_version = t; }
    const CZulString& GetVersion() const { return m_version; }
    void SetAuthor(const CZulString& t) { m_author = t; }
    const CZulString& GetAuthor() const { return m_author; }
    void SetTemperature(double v) { m_temperature = v; }
    double GetTemperature() const { return m_temperature; }
    void SetPressure(double v) { m_pressure = v; }
    double GetPressure() const { return m_pressure; }
    void SetInstrumentHeight(double v) { m_instrumentHeight = v; }
    double GetInstrumentHeight() const { return m_instrumentHeight; }

    // Texts without regard to letter case, numbers rounded to four decimals.
    bool operator==(const CIESetupState& o) const;
    bool operator!=(const CIESetupState& o) const { return !(*this == o); }

private:
    CZulString m_jobName;
    CZulString m_product;
    CZulString m_version;
    CZulString m_author;
    double m_temperature = 0.0;
    double m_pressure = 0.0;
    double m_instrumentHeight = 0.0;
};

class CIEUnitState {
public:
    CIEUnitState() = default;
    CIEUnitState(const CIEUnitState&) = default;
    CIEUnitState& operator=(const CIEUnitState&) = default;
    virtual ~CIEUnitState() = default;

    void SetDistanceUnit(int u) { m_distance = u; }
    int GetDistanceUnit() const { return m_distance; }
    void SetAngleUnit(int u) { m_angle = u; }
    int GetAngleUnit() const { return m_angle; }
    void SetPressureUnit(int u) { m_pressure = u; }
    int GetPressureUnit() const { return m_pressure; }
    void SetTemperatureUnit(int u) { m_temperature = u; }
    int GetTemperatureUnit() const { return m_temperature; }

    bool operator==(const CIEUnitState& o) const = default;

private:
    int m_distance = 0;
    int m_angle = 3;
    int m_pressure = 0;
    int m_temperature = 1;
};

class CIEBacksightRecord {
public:
    CIEBacksightRecord() : m_station(CIEStation::kObjectStatus, IECS_NOT_SET) {}
    CIEBacksightRecord(const CIEBacksightRecord&) = default;
    CIEBacksightRecord& operator=(const CIEBacksightRecord&) = default;
    virtual ~CIEBacksightRecord() = default;

    void SetStation(const CIEStation& station) { m_station = station; }
    CIEStation& GetStation() { return m_station; }
    const CIEStation& GetStation() const { return m_station; }
    void SetBSAngleCalc(double a) { m_angleCalc = a; }
    double GetBSAngleCalc() const { return m_angleCalc; }
    void SetBSAngleMeas(double a) { m_angleMeas = a; }
    double GetBSAngleMeas() const { return m_angleMeas; }

private:
    CIEStation m_station;
    double m_angleCalc = 0.0;
    double m_angleMeas = 0.0;
};

// The states are links into the job history's lists, which delete them; only copies
// that CopyTo handed to a holder belong to that holder.
class CIEJobHistoryStates : public virtual IIETimeStamp {
public:
    explicit CIEJobHistoryStates(int kind) : m_kind(kind) {}
    // The kind and the links; a state the source owns is copied, so each holder only
    // ever deletes its own.
    CIEJobHistoryStates(const CIEJobHistoryStates& o);
    CIEJobHistoryStates& operator=(const CIEJobHistoryStates&) = delete;
    ~CIEJobHistoryStates() override;

    // Copies of this holder's states go to the target, which owns them from then on;
    // a state this holder lacks leaves the target's link alone. The kind stays.
    virtual void CopyTo(CIEJobHistoryStates* target) const;
    virtual int GetKind() const { return m_kind; }
    virtual CIESetupState* GetSetupState() const { return m_setup; }
    virtual void SetSetupState(CIESetupState* state) { m_setup = state; }
    virtual CIEUnitState* GetUnitState() const { return m_units; }
    virtual void SetUnitState(CIEUnitState* state) { m_units = state; }
    virtual CIEBacksightRecord* GetBacksightRecord() const { return m_backsight; }
    virtual void SetBacksightRecord(CIEBacksightRecord* record) { m_backsight = record; }
    virtual CIEStation* GetOccupationStation() const { return m_occupation; }
    virtual void SetOccupationStation(CIEStation* station) { m_occupation = station; }

private:
    int m_kind;
    CIESetupState* m_setup = nullptr;
    CIEUnitState* m_units = nullptr;
    CIEBacksightRecord* m_backsight = nullptr;
    CIEStation* m_occupation = nullptr;
    std::unique_ptr<CIESetupState> m_ownSetup;
    std::unique_ptr<CIEUnitState> m_ownUnits;
    std::unique_ptr<CIEBacksightRecord> m_ownBacksight;
    std::unique_ptr<CIEStation> m_ownOccupation;
};
