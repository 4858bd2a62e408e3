// A total-station measurement with what the job keeps beside the instrument's readings: the
// target height, the role of the shot, which readings take part in computations, the
// measured point, the prism and further values of the stored shot.
#pragma once

#include <cstdint>
#include <vector>

#include "baseutil/zul_string.h"
#include "communication/MeasurementRequest.h"
#include "jobstore/styles/PrismConstantInfo.h"

class CJobMeasRequest : public CMeasurementRequest {
public:
    // Bits of the use flags.
    enum : int32_t { kUseDistance = 1, kUseHorizontalAngle = 2, kUseVerticalAngle = 4, kTakesPart = 8 };

    explicit CJobMeasRequest(int kind = 0) : CMeasurementRequest(kind) {}
    explicit CJobMeasRequest(const CMeasurementRequest& base) : CMeasurementRequest(base) {}

    double GetTargetHeight() const { return m_targetHeight; }
    void SetTargetHeight(double v) { m_targetHeight = v; }
    int32_t GetBacksight() const { return m_backsight; }
    void SetBacksight(int32_t v) { m_backsight = v; }

    int32_t GetUseFlags() const { return m_useFlags; }
    void SetUseFlags(int32_t v) { m_useFlags = v; }
    int UseDistance() const { return (m_useFlags & kUseDistance) ? 1 : 0; }
    int UseHorizontalAngle() const { return (m_useFlags & kUseHorizontalAngle) ? 1 : 0; }
    int UseVerticalAngle() const { return (m_useFlags & kUseVerticalAngle) ? 1 : 0; }
    void SetUseDistance(bool use) { setUseBit(kUseDistance, use); }
    void SetUseHorizontalAngle(bool use) { setUseBit(kUseHorizontalAngle, use); }
    void SetUseVerticalAngle(bool use) { setUseBit(kUseVerticalAngle, use); }

    int32_t GetValueA() const { return m_valueA; }
    void SetValueA(int32_t v) { m_valueA = v; }
    void ResetValueA() { m_valueA = 0; }
    int32_t GetValueB() const { return m_valueB; }
    void SetValueB(int32_t v) { m_valueB = v; }
    int32_t GetPointId() const { return m_pointId; }
    void SetPointId(int32_t v) { m_pointId = v; }
    int32_t GetTargetStationId() const { return m_targetStationId; }
    void SetTargetStationId(int32_t v) { m_targetStationId = v; }
    const zul_text::CZulString& GetPointName() const { return m_pointName; }
    void SetPointName(const zul_text::CZulString& v) { m_pointName = v; }
    PrismConstantInfo GetPrismConstantInfo() const { return m_offset; }
    void SetPrismConstantInfo(const PrismConstantInfo& v) { m_offset = v; }
    int32_t GetValueD() const { return m_valueD; }
    void SetValueD(int32_t v) { m_valueD = v; }
    int32_t GetValueE() const { return m_valueE; }
    void SetValueE(int32_t v) { m_valueE = v; }
    int32_t GetValueF() const { return m_valueF; }
    void SetValueF(int32_t v) { m_valueF = v; }
    double GetValueG() const { return m_valueG; }
    void SetValueG(double v) { m_valueG = v; }
    uint8_t GetFlagH() const { return m_flagH; }
    void SetFlagH(uint8_t v) { m_flagH = v; }
    uint8_t GetFlagI() const { return m_flagI; }
    void SetFlagI(uint8_t v) { m_flagI = v; }
    uint8_t GetFlagJ() const { return m_flagJ; }
    void SetFlagJ(uint8_t v) { m_flagJ = v; }
    int32_t GetValueK() const { return m_valueK; }
    void SetValueK(int32_t v) { m_valueK = v; }

    // The members the angle sets read, by their meaning: the circle reading set on the
    // backsight, the prism mode, the shot's ignore mark and its second flag word.
    double GetBacksightCircle() const { return m_valueG; }
    void SetBacksightCircle(double v) { m_valueG = v; }
    int32_t GetPrismMode() const { return m_valueD; }
    void SetPrismMode(int32_t v) { m_valueD = v; }
    bool IsIgnored() const { return m_flagH != 0; }
    void SetIgnored(bool v) { m_flagH = v ? 1 : 0; }
    uint32_t GetFlag2Word() const { return static_cast<uint32_t>(m_valueK); }
    void SetFlag2Word(uint32_t v) { m_valueK = static_cast<int32_t>(v); }
    bool GetFlag2Bit() const { return (GetFlag2Word() & 1u) != 0; }
    int32_t GetFlag2Field() const { return static_cast<int32_t>((GetFlag2Word() >> 1) & 0xF); }
    // Readings present and taken into account.
    bool HasUsableHorizontalAngle() const { return HasHorizontalAngle() && UseHorizontalAngle(); }
    bool HasUsableZenithAngle() const { return HasZenithAngle() && UseVerticalAngle(); }
    bool HasUsableDistance() const { return HasSlopeDistance() && UseDistance(); }

    // Repeated readings the set-up selection gathers on one request.
    const std::vector<double>& GetSamples() const { return m_samples; }
    void AddSample(double v) { m_samples.push_back(v); }
    void ClearSamples() { m_samples.clear(); }

    // Faces by the zenith angle; a backsight is a shot whose backsight flag is set.
    bool IsFace2() const;
    bool IsFace1() const { return !IsFace2(); }
    bool IsForesight() const { return m_backsight == 0; }
    bool IsBacksightFace1() const { return !IsForesight() && IsFace1(); }
    bool IsBacksightFace2() const { return !IsForesight() && IsFace2(); }
    bool IsForesightFace1() const { return IsForesight() && IsFace1(); }
    bool IsForesightFace2() const { return IsForesight() && IsFace2(); }

private:
    // Clearing keeps only the four known bits, as stored records expect.
    void setUseBit(int32_t bit, bool on) { m_useFlags = on ? (m_useFlags | bit) : (m_useFlags & (15 & ~bit)); }

    double m_targetHeight = 0.0;
    int32_t m_backsight = 0;
    int32_t m_useFlags = kUseDistance | kUseHorizontalAngle | kUseVerticalAngle | kTakesPart;
    int32_t m_valueA = 0;
    int32_t m_valueB = 0;
    int32_t m_pointId = 0;
    int32_t m_targetStationId = 0;
    zul_text::CZulString m_pointName;
    PrismConstantInfo m_offset;
    int32_t m_valueD = 0;
    int32_t m_valueE = 4;
    int32_t m_valueF = 0;
    double m_valueG = 0.0;
    uint8_t m_flagH = 0;
    uint8_t m_flagI = 0;
    uint8_t m_flagJ = 0;
    int32_t m_valueK = 0;
    std::vector<double> m_samples;
};
