// Digital-level raw records: one level reading per observation, in meters.
#pragma once

#include <memory>

#include "xchglib/ieObjects/IERawRecord.h"

class CIEObject;
struct TIEInstrumentDescription;

class CIEDLMeasurement {
public:
    static constexpr int kValueCount = 3;

    // State 1: all three values are carried; 0: value 1 alone.
    explicit CIEDLMeasurement(int state = 0) : m_state(state) {}
    CIEDLMeasurement(const CIEDLMeasurement&) = default;
    CIEDLMeasurement& operator=(const CIEDLMeasurement&) = default;
    virtual ~CIEDLMeasurement() = default;

    // Index 0..2; others are ignored and read -1.0.
    virtual void SetValue(int i, double value) {
        if (i >= 0 && i < kValueCount) m_values[i] = value;
    }
    virtual double GetValue(int i) const { return i >= 0 && i < kValueCount ? m_values[i] : -1.0; }
    virtual void SetState(int state) { m_state = state; }
    virtual int GetState() const { return m_state; }

private:
    double m_values[kValueCount] = {0.0, 0.0, 0.0};
    int m_state;
};

class CIEDLRawRecord : public IIERawDataInterface, public virtual IIETimeStamp {
public:
    enum EKind : int { DL_BACKSIGHT = 0, DL_FORESIGHT = 1, DL_SIDE_SHOT = 2 };

    explicit CIEDLRawRecord(int kind) : m_kind(kind) {}
    // The copy has a measurement of its own; point and level run stay shared links.
    CIEDLRawRecord(const CIEDLRawRecord& o);
    CIEDLRawRecord& operator=(const CIEDLRawRecord&) = delete;
    ~CIEDLRawRecord() override;

    void SetName(const CZulString& name) override { m_name = name; }
    const CZulString& GetName() const override { return m_name; }
    int GetRawDataType() const override { return RDT_LEVEL; }
    IIERawDataInterface* CopyRecord() const override { return new CIEDLRawRecord(*this); }
    void SetTime(const zul_util::CZulTime& time) override { m_time = time; }
    const zul_util::CZulTime& GetTime() const override { return m_time; }

    int GetKind() const { return m_kind; }
    void SetBacksightName(const CZulString& name) { m_backsightName = name; }
    const CZulString& GetBacksightName() const { return m_backsightName; }
    void SetValueA(double v) { m_valueA = v; }
    double GetValueA() const { return m_valueA; }
    void SetValueB(double v) { m_valueB = v; }
    double GetValueB() const { return m_valueB; }
    void SetValueC(double v) { m_valueC = v; }
    double GetValueC() const { return m_valueC; }
    void SetElevation(double v) { m_elevation = v; }
    double GetElevation() const { return m_elevation; }

    // The record's measurement takes the reading's values (a copy is made when it has
    // none); the caller keeps its reading. Null drops the measurement and gives null.
    CIEDLMeasurement* SetMeasurement(const CIEDLMeasurement* reading);
    CIEDLMeasurement* GetMeasurement() const { return m_measurement.get(); }
    // Neither is owned.
    void SetPoint(CIEObject* point) { m_point = point; }
    CIEObject* GetPoint() const { return m_point; }
    void SetLevelRun(TIEInstrumentDescription* run) { m_levelRun = run; }
    TIEInstrumentDescription* GetLevelRun() const { return m_levelRun; }

private:
    zul_util::CZulTime m_time;
    CZulString m_name;
    CZulString m_backsightName;
    int m_kind;
    double m_valueA = 0.0;
    double m_valueB = 0.0;
    double m_valueC = 0.0;
    double m_elevation = 0.0;
    std::unique_ptr<CIEDLMeasurement> m_measurement;
    CIEObject* m_point = nullptr;
    TIEInstrumentDescription* m_levelRun = nullptr;
};
