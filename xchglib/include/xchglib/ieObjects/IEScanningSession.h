// Scanning sessions of an imaging station: the oriented image with its image points, the
// control points, the orientation errors, the camera calibration, the instrument setup
// and the scanned points.
#pragma once

#include <memory>
#include <vector>

#include "xchglib/ieObjects/IECoords.h"
#include "xchglib/ieObjects/IEName.h"

class CIEImage : public IIEName {
public:
    CIEImage() = default;
    CIEImage(const CIEImage&) = default;
    CIEImage& operator=(const CIEImage&) = default;

    void SetName(const CZulString& name) override { m_name = name; }
    const CZulString& GetName() const override { return m_name; }
    void SetSize(int width, int height) {
        m_width = width;
        m_height = height;
    }
    void GetSize(int& width, int& height) const {
        width = m_width;
        height = m_height;
    }
    void SetFolder(const CZulString& folder) { m_folder = folder; }
    const CZulString& GetFolder() const { return m_folder; }
    void AddImagePoint(const CZulString& name, double x, double y) { m_points.emplace_back(name, x, y); }
    void AddImagePointPosition(const CIENamedPosition2D& p) { m_points.push_back(p); }
    int GetImagePointCount() const { return static_cast<int>(m_points.size()); }
    // Null (after a failed check) outside the list.
    const CIENamedPosition2D* GetImagePoint(int i) const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<CIENamedPosition2D> m_points;
    CZulString m_folder;
    CZulString m_name;
};

class CIEOrientationErrors {
public:
    enum EError : int { ERR_MAX = 0, ERR_RMS = 1 };

    CIEOrientationErrors() = default;
    CIEOrientationErrors(const CIEOrientationErrors&) = default;
    CIEOrientationErrors& operator=(const CIEOrientationErrors&) = default;
    virtual ~CIEOrientationErrors() = default;

    void SetError(int i, double x, double y);
    // Error 0 (after a failed check) for another index.
    const CIEPosition2D& GetError(int i) const;
    void AddPointError(const CZulString& name, double x, double y) { m_pointErrors.emplace_back(name, x, y); }
    void AddPointErrorPosition(const CIENamedPosition2D& p) { m_pointErrors.push_back(p); }
    int GetPointErrorCount() const { return static_cast<int>(m_pointErrors.size()); }
    const CIENamedPosition2D* GetPointError(int i) const;

private:
    CIEPosition2D m_errors[2];
    std::vector<CIENamedPosition2D> m_pointErrors;
};

class CIECameraCalibration : public IIEName {
public:
    enum EPosition : int { CAL_PRINCIPAL_POINT = 0, CAL_PIXEL_SIZE = 1 };

    CIECameraCalibration() = default;
    CIECameraCalibration(const CIECameraCalibration&) = default;
    CIECameraCalibration& operator=(const CIECameraCalibration&) = default;

    void SetName(const CZulString& name) override { m_name = name; }
    const CZulString& GetName() const override { return m_name; }
    void SetFocalLength(double mm) { m_focalLength = mm; }
    double GetFocalLength() const { return m_focalLength; }
    void SetDistortionModel(int model) { m_distortionModel = model; }
    int GetDistortionModel() const { return m_distortionModel; }
    void AddDistortionParameter(double value) { m_distortion.push_back(value); }
    int GetDistortionParameterCount() const { return static_cast<int>(m_distortion.size()); }
    // 0 (after a failed check) outside the list.
    double GetDistortionParameter(int i) const;
    void AddFiducialMark(const CZulString& name, double x, double y) { m_fiducials.emplace_back(name, x, y); }
    void AddFiducialMarkPosition(const CIENamedPosition2D& p) { m_fiducials.push_back(p); }
    int GetFiducialMarkCount() const { return static_cast<int>(m_fiducials.size()); }
    const CIENamedPosition2D* GetFiducialMark(int i) const;
    void AddRadialDistortion(double radius, double value) { m_radial.emplace_back(radius, value); }
    void AddRadialDistortionPosition(const CIEPosition2D& p) { m_radial.push_back(p); }
    int GetRadialDistortionCount() const { return static_cast<int>(m_radial.size()); }
    const CIEPosition2D* GetRadialDistortion(int i) const;
    // Index 0 principal point (meters), 1 pixel size (mm per pixel); others ignored.
    void SetPosition(int i, double x, double y);
    void SetPositionFrom(int i, const CIEPosition2D& p) { SetPosition(i, p.x, p.y); }
    const CIEPosition2D& GetPosition(int i) const;

private:
    double m_focalLength = 0.0;
    int m_distortionModel = 0;
    std::vector<double> m_distortion;
    std::vector<CIENamedPosition2D> m_fiducials;
    std::vector<CIEPosition2D> m_radial;
    CIEPosition2D m_positions[2];
    CZulString m_name;
};

class CIETSSetup {
public:
    enum EStation : int { SETUP_OCCUPIED = 0, SETUP_BACKSIGHT = 1, SETUP_INSTRUMENT_HEIGHT = 2, STATION_COUNT = 3 };

    CIETSSetup() = default;
    CIETSSetup(const CIETSSetup&) = default;
    CIETSSetup& operator=(const CIETSSetup&) = default;
    virtual ~CIETSSetup() = default;

    void SetStation(int i, const CZulString& name, double x, double y, double z);
    void SetStationFrom(int i, const CIEStation& station);
    const CIEStation& GetStation(int i) const;

private:
    CIEStation m_stations[STATION_COUNT];
};

class CIEScanPoint : public IIEName {
public:
    enum EText : int { SP_WIDE_IMAGE = 0, SP_TELE_IMAGE = 1, SP_CODE = 2, SP_SPARE = 3, TEXT_COUNT = 4 };

    CIEScanPoint() = default;
    CIEScanPoint(const CIEScanPoint&) = default;
    CIEScanPoint& operator=(const CIEScanPoint&) = default;

    void SetName(const CZulString& name) override { m_name = name; }
    const CZulString& GetName() const override { return m_name; }
    void SetCoordinates(double x, double y, double z) { m_coordinates = CIEPosition3D(x, y, z); }
    void SetCoordinatesFrom(const CIEPosition3D& p) { m_coordinates = p; }
    const CIEPosition3D& GetCoordinates() const { return m_coordinates; }
    // Index 0..3; another index is ignored, and reads text 0 after a failed check.
    void SetText(int i, const CZulString& text);
    const CZulString& GetText(int i) const;

private:
    CIEPosition3D m_coordinates;
    CZulString m_texts[TEXT_COUNT];
    CZulString m_name;
};

class CIEScanningSession : public IIEName {
public:
    CIEScanningSession() = default;
    CIEScanningSession(const CIEScanningSession& o);
    CIEScanningSession& operator=(const CIEScanningSession& o);
    ~CIEScanningSession() override;

    void SetName(const CZulString& name) override { m_name = name; }
    const CZulString& GetName() const override { return m_name; }

    // Each takes the part over and deletes the one held before.
    void SetImage(CIEImage* image);
    CIEImage* GetImage() const { return m_image.get(); }
    void SetOrientationErrors(CIEOrientationErrors* errors);
    CIEOrientationErrors* GetOrientationErrors() const { return m_errors.get(); }
    void SetCamera(CIECameraCalibration* camera);
    CIECameraCalibration* GetCamera() const { return m_camera.get(); }
    void SetSetup(CIETSSetup* setup);
    CIETSSetup* GetSetup() const { return m_setup.get(); }

    void AddControlPoint(const CZulString& name, double x, double y, double z);
    void AddControlPointStation(const CIEStation& station);
    int GetControlPointCount() const { return static_cast<int>(m_controlPoints.size()); }
    const CIEStation* GetControlPoint(int i) const;
    // Takes the point over; null is ignored.
    void AddScanPoint(CIEScanPoint* point);
    int GetScanPointCount() const { return static_cast<int>(m_scanPoints.size()); }
    CIEScanPoint* GetScanPoint(int i) const;

private:
    std::unique_ptr<CIEImage> m_image;
    std::vector<CIEStation> m_controlPoints;
    std::unique_ptr<CIEOrientationErrors> m_errors;
    std::unique_ptr<CIECameraCalibration> m_camera;
    std::unique_ptr<CIETSSetup> m_setup;
    std::vector<std::unique_ptr<CIEScanPoint>> m_scanPoints;
    CZulString m_name;
};
