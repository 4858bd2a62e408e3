#include "xchglib/ieObjects/IEGPSRawData.h"

#include <cmath>

#include "IEDeepCopy.h"
#include "IEOwned.h"

namespace {

struct SolutionName {
    int type;
    const wchar_t* name;
};
const SolutionName kSolutionNames[] = {
    {CIEGPSPosition::SOL_NO_SOLUTION, L"NO_SOLUTION"},
    {CIEGPSPosition::SOL_STANDALONE, L"STANDALONE"},
    {CIEGPSPosition::SOL_CODE_DIFF, L"CODE_DIFF"},
    {CIEGPSPosition::SOL_FLOAT, L"FLOAT"},
    {CIEGPSPosition::SOL_FIXED, L"FIXED"},
    {CIEGPSPosition::SOL_FIXED_SWING, L"FIXED_SWING"},
    {CIEGPSPosition::SOL_FLOAT_LUMORA, L"FLOAT_LUMORA"},
    {CIEGPSPosition::SOL_FIXED_LUMORA, L"FIXED_LUMORA"},
};
const wchar_t kUserInputName[] = L"USER_INPUT";

// The GNSS part of a clone: a new record of the class with the point data copied.
template <class T>
T* CloneBase(const T& source) {
    auto* copy = new T();
    source.CopyTo(copy);
    return copy;
}

} // namespace

IIERawDataInterface* IIEGPSRawDataInterface::CopyRecord() const {
    return dynamic_cast<IIEGPSRawDataInterface*>(Clone());
}

void IIEGPSRawDataInterface::CopyTo(CIEObject* target) const {
    auto* record = dynamic_cast<IIEGPSRawDataInterface*>(target);
    if (!target || target == this) return;
    CIEPoint::CopyTo(target);
    if (!record) return;
    record->SetDateTime(GetDateTime());
    record->m_antennaHeight = m_antennaHeight;
    record->m_depth = m_depth;
}

void IIEGPSRawDataInterface::SetTime(const zul_util::CZulTime& time) {
    m_stamp.time = time;
    m_stamp.milliseconds = 0;
}

CIEGPSBase::~CIEGPSBase() = default;

CIEObject* CIEGPSBase::Clone() const {
    CIEGPSBase* copy = CloneBase(*this);
    copy->m_antenna = m_antenna;
    copy->m_antennaType = m_antennaType;
    copy->m_referencePosition = CopyOwned(m_referencePosition);
    copy->m_referenceXYZ = CopyOwned(m_referenceXYZ);
    copy->m_virtualStationId = m_virtualStationId;
    copy->m_physicalStationId = m_physicalStationId;
    return copy;
}

void CIEGPSBase::SetReferencePosition(CIEStation* position) { ReplaceOwned(m_referencePosition, position); }
void CIEGPSBase::SetReferenceXYZ(CIEPosition3D* position) { ReplaceOwned(m_referenceXYZ, position); }

CIEGPSOffset::~CIEGPSOffset() = default;

void CIEGPSOffset::CopyTo(CIEObject* target) const {
    if (target == this) return;
    IIEGPSRawDataInterface::CopyTo(target);
    if (auto* offset = dynamic_cast<CIEGPSOffset*>(target)) offset->SetFromPosition(m_fromPosition.get());
}

void CIEGPSOffset::SetFromPosition(const CIEStation* position) { AssignOwned(m_fromPosition, position); }

CIEObject* CIEGPSAzDistOffset::Clone() const {
    CIEGPSAzDistOffset* copy = CloneBase(*this);
    copy->text = text;
    return copy;
}

CIEObject* CIEGPSLineOffset::Clone() const {
    CIEGPSLineOffset* copy = CloneBase(*this);
    copy->texts[0] = texts[0];
    copy->texts[1] = texts[1];
    return copy;
}

CIEObject* CIEGPSTwoDistOffset::Clone() const {
    CIEGPSTwoDistOffset* copy = CloneBase(*this);
    copy->texts[0] = texts[0];
    copy->texts[1] = texts[1];
    copy->value = value;
    return copy;
}

double TIEGPSCovariance::GetHorizontalRms() const { return std::sqrt(std::fabs(values[XX]) + std::fabs(values[YY])); }

double TIEGPSCovariance::GetVerticalRms() const { return std::sqrt(std::fabs(values[ZZ])); }

double TIEGPSCovariance::GetRms() const {
    return std::sqrt(std::fabs(values[XX]) + std::fabs(values[YY]) + std::fabs(values[ZZ]));
}

double TIEGPSDops::GetNorm() const { return std::sqrt(hdop * hdop + vdop * vdop + pdop * pdop); }

CIEGPSPosition::~CIEGPSPosition() = default;

CIEObject* CIEGPSPosition::Clone() const {
    CIEGPSPosition* copy = CloneBase(*this);
    copy->m_stations[0] = m_stations[0];
    copy->m_stations[1] = m_stations[1];
    copy->m_antenna = m_antenna;
    copy->m_rawDataType = m_rawDataType;
    copy->m_vectorCovariance = m_vectorCovariance;
    copy->m_positionCovariance = m_positionCovariance;
    copy->m_dops = m_dops;
    copy->m_gridPosition = CopyOwned(m_gridPosition);
    copy->m_positionXYZ = CopyOwned(m_positionXYZ);
    copy->m_secondPosition = CopyOwned(m_secondPosition);
    copy->m_baselineVector = CopyOwned(m_baselineVector);
    copy->m_solutionType = m_solutionType;
    for (int i = 0; i < SAT_SYSTEM_COUNT; ++i) copy->m_satellites[i] = m_satellites[i];
    copy->m_duration = m_duration;
    copy->m_epochs = m_epochs;
    copy->m_roverAntennaType = m_roverAntennaType;
    if (m_base) copy->m_base.reset(static_cast<CIEGPSBase*>(m_base->Clone()));
    copy->m_firstFlag = m_firstFlag;
    copy->m_secondFlag = m_secondFlag;
    return copy;
}

CZulString CIEGPSPosition::GetSolutionTypeName(int type) {
    for (const auto& entry : kSolutionNames)
        if (entry.type == type) return entry.name;
    return kUserInputName;
}

int CIEGPSPosition::SolutionTypeFromName(const CZulString& name) {
    for (const auto& entry : kSolutionNames)
        if (name == entry.name) return entry.type;
    return SOL_USER_INPUT;
}

void CIEGPSPosition::SetGridPosition(CIEStation* position) { ReplaceOwned(m_gridPosition, position); }
void CIEGPSPosition::SetPositionXYZ(CIEPosition3D* position) { ReplaceOwned(m_positionXYZ, position); }
void CIEGPSPosition::SetSecondPosition(CIEPosition3D* position) { ReplaceOwned(m_secondPosition, position); }
void CIEGPSPosition::SetBaselineVector(CIEPosition3D* vector) { ReplaceOwned(m_baselineVector, vector); }
void CIEGPSPosition::SetBase(CIEGPSBase* base) { ReplaceOwned(m_base, base); }

void CIEGPSPosition::SetSatelliteCount(int system, int count) {
    if (system >= 0 && system < SAT_SYSTEM_COUNT) m_satellites[system] = count;
}

int CIEGPSPosition::GetSatelliteCount(int system) const {
    return system >= 0 && system < SAT_SYSTEM_COUNT ? m_satellites[system] : -1;
}
