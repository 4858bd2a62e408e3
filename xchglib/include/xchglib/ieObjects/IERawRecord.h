// The two interfaces every raw observation record implements: the record itself (name and
// data type) and its time.
#pragma once

#include "baseutil/zul_string.h"
#include "baseutil/zul_time.h"

using zul_text::CZulString;

class IIERawDataInterface {
public:
    enum ERawDataType : int { RDT_TOTAL_STATION = 0, RDT_GNSS = 1, RDT_LEVEL = 2, RDT_NOTE = 3 };
    // FindRecord's type that takes every observation type.
    static constexpr int kAnyObservationType = 4;

    virtual ~IIERawDataInterface() = default;
    virtual void SetName(const CZulString& name) = 0;
    virtual const CZulString& GetName() const = 0;
    virtual int GetRawDataType() const = 0;
    // A new record of the same class holding the same data, parts copied; the caller
    // owns it. Links to antennas and level runs still point where the source's do.
    virtual IIERawDataInterface* CopyRecord() const = 0;
};

// Inherited virtually: records that also carry job-history states reach one time
// through both of their bases.
class IIETimeStamp {
public:
    virtual ~IIETimeStamp() = default;
    virtual void SetTime(const zul_util::CZulTime& time) = 0;
    virtual const zul_util::CZulTime& GetTime() const = 0;
};
