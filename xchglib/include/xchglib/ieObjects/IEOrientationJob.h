// Orientation jobs of an imaging station: per occupation the camera, the instrument setup
// and the measured points with the exterior orientation of their wide-angle images.
#pragma once

#include <memory>
#include <vector>

#include "baseutil/zul_time.h"
#include "xchglib/ieObjects/IEScanningSession.h"

class CIEExteriorOrientation {
public:
    static constexpr int kValueCount = 6;

    CIEExteriorOrientation() = default;
    CIEExteriorOrientation(const CIEExteriorOrientation&) = default;
    CIEExteriorOrientation& operator=(const CIEExteriorOrientation&) = default;
    virtual ~CIEExteriorOrientation() = default;

    // Index 0..5 (0..2 meters); another index changes nothing and reads 0.0 after a
    // failed check.
    void SetValue(int i, double value);
    double GetValue(int i) const;

private:
    double m_values[kValueCount] = {};
};

class CIEOrientationCamera : public CIECameraCalibration, public CIEExteriorOrientation {
public:
    static constexpr int kValueCount = 4;

    CIEOrientationCamera() = default;
    CIEOrientationCamera(const CIEOrientationCamera&) = default;
    CIEOrientationCamera& operator=(const CIEOrientationCamera&) = default;

    // The four camera values; the orientation through CIEExteriorOrientation.
    void SetValue(int i, double value);
    double GetValue(int i) const;
    void SetOrientationValue(int i, double value) { CIEExteriorOrientation::SetValue(i, value); }
    double GetOrientationValue(int i) const { return CIEExteriorOrientation::GetValue(i); }

private:
    double m_values[kValueCount] = {};
};

class CIEOrientationMeasuredPoint : public CIEScanPoint {
public:
    static constexpr int kValueCount = 2;

    CIEOrientationMeasuredPoint() = default;
    CIEOrientationMeasuredPoint(const CIEOrientationMeasuredPoint& o);
    CIEOrientationMeasuredPoint& operator=(const CIEOrientationMeasuredPoint& o);
    ~CIEOrientationMeasuredPoint() override;

    // Takes the orientation over and deletes the one held before.
    void SetExteriorOrientation(CIEExteriorOrientation* orientation);
    CIEExteriorOrientation* GetExteriorOrientation() const { return m_orientation.get(); }
    void SetTime(const zul_util::CZulTime& time) { m_time = time; }
    const zul_util::CZulTime& GetTime() const { return m_time; }
    void SetValue(int i, double value);
    double GetValue(int i) const;

private:
    std::unique_ptr<CIEExteriorOrientation> m_orientation;
    zul_util::CZulTime m_time;
    double m_values[kValueCount] = {};
};

class CIEOrientationPIRRecord {
public:
    static constexpr int kTextCount = 4;

    CIEOrientationPIRRecord() = default;
    CIEOrientationPIRRecord(const CIEOrientationPIRRecord&) = default;
    CIEOrientationPIRRecord& operator=(const CIEOrientationPIRRecord&) = default;
    virtual ~CIEOrientationPIRRecord() = default;

    void SetText(int i, const CZulString& text);
    // Text 0 after a failed check for another index.
    const CZulString& GetText(int i) const;

private:
    CZulString m_texts[kTextCount];
};

class CIEOrientationOccupation : public IIEName {
public:
    CIEOrientationOccupation() = default;
    CIEOrientationOccupation(const CIEOrientationOccupation& o);
    CIEOrientationOccupation& operator=(const CIEOrientationOccupation& o);
    ~CIEOrientationOccupation() override;

    void SetName(const CZulString& name) override { m_name = name; }
    const CZulString& GetName() const override { return m_name; }
    // Both take the part over; a part set again replaces (and deletes) the one held.
    void SetCamera(CIEOrientationCamera* camera);
    CIEOrientationCamera* GetCamera() const { return m_camera.get(); }
    void SetSetup(CIETSSetup* setup);
    CIETSSetup* GetSetup() const { return m_setup.get(); }
    // Takes the point over; null is ignored.
    void AddMeasuredPoint(CIEOrientationMeasuredPoint* point);
    int GetMeasuredPointCount() const { return static_cast<int>(m_points.size()); }
    // Null after a failed check outside the list.
    CIEOrientationMeasuredPoint* GetMeasuredPoint(int i) const;

private:
    std::unique_ptr<CIEOrientationCamera> m_camera;
    std::unique_ptr<CIETSSetup> m_setup;
    std::vector<std::unique_ptr<CIEOrientationMeasuredPoint>> m_points;
    CZulString m_name;
};

class CIEOrientationJob : public IIEName {
public:
    CIEOrientationJob() = default;
    CIEOrientationJob(const CIEOrientationJob& o);
    CIEOrientationJob& operator=(const CIEOrientationJob& o);
    ~CIEOrientationJob() override;

    void SetName(const CZulString& name) override { m_name = name; }
    const CZulString& GetName() const override { return m_name; }
    // Both take the element over; null is ignored.
    void AddOccupation(CIEOrientationOccupation* occupation);
    int GetOccupationCount() const { return static_cast<int>(m_occupations.size()); }
    // Null after a failed check outside the list.
    CIEOrientationOccupation* GetOccupation(int i) const;
    void AddPIRRecord(CIEOrientationPIRRecord* record);
    int GetPIRRecordCount() const { return static_cast<int>(m_records.size()); }
    CIEOrientationPIRRecord* GetPIRRecord(int i) const;

private:
    std::vector<std::unique_ptr<CIEOrientationOccupation>> m_occupations;
    std::vector<std::unique_ptr<CIEOrientationPIRRecord>> m_records;
    CZulString m_name;
};
