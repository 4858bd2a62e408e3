// The run's localization: control point pairs (a measured GNSS position and its local grid
// coordinates) and the fitted transformation parameters.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "xchglib/ieObjects/IECodesDataInterface.h"
#include "xchglib/ieObjects/IECoords.h"
#include "xchglib/ieObjects/IEGPSRawData.h"

class CIELocalizationPoint {
public:
    CIELocalizationPoint() = default;
    // The measured point is cloned, the local position copied.
    CIELocalizationPoint(const CIELocalizationPoint& o);
    CIELocalizationPoint& operator=(const CIELocalizationPoint& o);
    virtual ~CIELocalizationPoint();

    // Both take the part over and delete the one held before.
    void SetMeasuredPoint(IIEGPSRawDataInterface* point);
    IIEGPSRawDataInterface* GetMeasuredPoint() const { return m_measuredPoint.get(); }
    void SetLocalPosition(CIEPosition3D* position);
    CIEPosition3D* GetLocalPosition() const { return m_localPosition.get(); }

    void SetUseFlags(bool third, bool horizontal, bool vertical);
    void GetUseFlags(bool& third, bool& horizontal, bool& vertical) const;

    // Appends copies of the measured point's codes; nothing without a point.
    void GetCodes(CIECodesDataInterface& out) const;

private:
    std::unique_ptr<IIEGPSRawDataInterface> m_measuredPoint;
    std::unique_ptr<CIEPosition3D> m_localPosition;
    bool m_useHorizontal = false;
    bool m_useVertical = false;
    bool m_third = false;
};

class CIELocalization : public IIEName {
public:
    enum EParameter : int {
        LP_SHIFT_X = 0,
        LP_SHIFT_Y = 1,
        LP_SCALE_COS = 2,
        LP_SCALE_SIN = 3,
        LP_VERTICAL_SHIFT = 4,
        LP_DEFLECTION_NORTH = 5,
        LP_DEFLECTION_EAST = 6,
        LP_ORIGIN_LONGITUDE = 7,
        LP_ORIGIN_LATITUDE = 8,
        LP_ORIGIN_HEIGHT = 9,
        LP_ORIGIN_NORTHING = 10,
        LP_ORIGIN_EASTING = 11,
        LP_ORIGIN_ELEVATION = 12,
        LP_ORIGIN_POINT = 13,
        LP_METHOD = 14,
        PARAMETER_COUNT = 15,
    };
    static constexpr size_t kNativeRecordSize = 214;
    using TNativeRecord = std::array<uint8_t, kNativeRecordSize>;

    CIELocalization() = default;
    CIELocalization(const CIELocalization&) = delete;
    CIELocalization& operator=(const CIELocalization&) = delete;
    ~CIELocalization() override;

    void SetName(const CZulString& name) override { m_name = name; }
    const CZulString& GetName() const override { return m_name; }
    // Index 0..14; others are ignored and read 0.0.
    virtual void SetParameter(int index, double value);
    virtual double GetParameter(int index) const;

    void SetRotationAndScale(double rotationRadians, double scale);
    // Rotation in [0, 2 pi); the scale is 1 when it is fixed.
    void GetRotationAndScale(double& rotationRadians, double& scale) const;

    void SetScaleFixed(bool fixed) { m_scaleFixed = fixed; }
    bool IsScaleFixed() const { return m_scaleFixed; }
    void SetHeaderFlag(bool on) { m_headerFlag = on; }
    bool GetHeaderFlag() const { return m_headerFlag; }
    void SetGeoidName(const CZulString& name) { m_geoidName = name; }
    const CZulString& GetGeoidName() const { return m_geoidName; }
    void SetSecondText(const CZulString& text) { m_secondText = text; }
    const CZulString& GetSecondText() const { return m_secondText; }

    // Takes the pair over; null is ignored.
    void AddPoint(CIELocalizationPoint* point);
    int GetPointCount() const { return static_cast<int>(m_points.size()); }
    CIELocalizationPoint* GetPoint(int index) const;

    // Stores a copy of the 214 bytes; null is ignored.
    void AddNativeRecord(const uint8_t* record);
    int GetNativeRecordCount() const { return static_cast<int>(m_nativeRecords.size()); }
    const uint8_t* GetNativeRecord(int index) const;

    // Copies of the codes of the first pair whose measured point has the name.
    void GetCodesOfPoint(const CZulString& name, CIECodesDataInterface* out) const;

private:
    double m_parameters[PARAMETER_COUNT] = {};
    bool m_scaleFixed = false;
    bool m_headerFlag = false;
    std::vector<std::unique_ptr<CIELocalizationPoint>> m_points;
    std::vector<TNativeRecord> m_nativeRecords;
    CZulString m_geoidName;
    CZulString m_secondText;
    CZulString m_name;
};
