#include "xchglib/ieObjects/IEDLRawData.h"

#include "IEDeepCopy.h"

CIEDLRawRecord::CIEDLRawRecord(const CIEDLRawRecord& o)
    : IIETimeStamp(),
      IIERawDataInterface(),
      m_time(o.m_time),
      m_name(o.m_name),
      m_backsightName(o.m_backsightName),
      m_kind(o.m_kind),
      m_valueA(o.m_valueA),
      m_valueB(o.m_valueB),
      m_valueC(o.m_valueC),
      m_elevation(o.m_elevation),
      m_measurement(CopyOwned(o.m_measurement)),
      m_point(o.m_point),
      m_levelRun(o.m_levelRun) {}

CIEDLRawRecord::~CIEDLRawRecord() = default;

CIEDLMeasurement* CIEDLRawRecord::SetMeasurement(const CIEDLMeasurement* reading) {
    AssignOwned(m_measurement, reading);
    return m_measurement.get();
}
