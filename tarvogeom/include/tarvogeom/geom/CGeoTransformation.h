// Localisation (site calibration): WGS84 positions to the local grid through a
// stereographic plane and fitted horizontal and vertical adjustments.
#pragma once

#include <cstdint>
#include <memory>

#include "baseutil/zul_memory.h"
#include "baseutil/zul_string.h"
#include "tarvogeom/geom/CGeoAdjustment.h"
#include "tarvogeom/geom/CGeoStereographic.h"

struct geotrans_CalibrationPoint {
    wchar_t name[33];
    wchar_t description[65];
    geo_llh wgs84;
    geo_nee grid;
    double hResidual;
    double vResidual;
    uint32_t flags;
};

inline constexpr uint32_t GEOTRANS_HORIZONTAL = 0x01;
inline constexpr uint32_t GEOTRANS_VERTICAL = 0x02;
inline constexpr uint32_t GEOTRANS_SELECTED = 0x08;
inline constexpr uint32_t GEOTRANS_EXCLUDED = 0x20;

enum geotrans_Error : int32_t { geotrans_OutOfMemory = 1, geotrans_NoSolution = 2 };

class CGeoTransformation {
public:
    TARVOGEOM_HEAP_OPERATORS
    using stereo_Region = CGeoStereographic::stereo_Region;

    CGeoTransformation();
    CGeoTransformation(const CGeoTransformation& other);
    // Re-adds the source's points one by one; the names stay this object's.
    CGeoTransformation& operator=(const CGeoTransformation& other);
    virtual ~CGeoTransformation();

    virtual int IsCalibrated() const { return m_calibrated; }
    virtual void Reset();
    virtual void Forward(const geo_llh& in, geo_nee& out) const;
    virtual void Reverse(const geo_nee& in, geo_llh& out) const;
    virtual double OriginEast() const;
    virtual double OriginNorth() const;
    virtual double OriginLat() const;
    virtual double OriginLon() const;
    virtual double HorizontalScale() const;
    virtual int GeoidSlopes(double, double, double, double& out1, double& out2) const;
    virtual int IsProjectionUsed() const { return m_projectionUsed; }
    virtual int SetUseProjection(int use);
    virtual int SetGeoidFile(const wchar_t* fileName);
    virtual int SetProjection(const wchar_t* projectionId, const zul_text::CZulString& datumName);
    virtual void ResetGeoid(int);
    virtual int IsProjectionSet() const { return m_projectionId.IsEmpty() ? 0 : 1; }
    virtual zul_text::CZulString GetProjectionID() const { return m_projectionId; }
    virtual zul_text::CZulString GetGeoidFileName() const { return m_geoidFileName; }
    virtual zul_text::CZulString GetDatumName() const { return m_datumName; }

    int AddPoint(const geotrans_CalibrationPoint* point, geotrans_Error* error);
    int SetNthPoint(int index, const geotrans_CalibrationPoint* point, geotrans_Error* error);
    int DeleteNthPoint(int index, geotrans_Error* error);
    int GetNthPoint(int index, geotrans_CalibrationPoint* out) const;
    const geotrans_CalibrationPoint* NthPoint(int index) const;
    int NumberOfPoints() const { return static_cast<int>(m_points.size()); }
    int NumberOfCalibratedPoints() const { return m_calibratedCount; }
    void SetSeedPoint(int index, const geo_llh& position);
    int GetSeedPoint(geotrans_CalibrationPoint* out);
    void SetDefaultScaleAndRotation(double scale, double rotation);
    double DefaultScale() const { return m_defaultScale; }
    double DefaultRotation() const { return m_defaultRotation; }

    stereo_Region ProjectionType() const;
    double HorizontalRotation() const;
    double VerticalHeightAdjustment() const;
    double VerticalSlopeNorth() const;
    double VerticalSlopeEast() const;
    double MinEasting() const { return m_minEasting; }
    double MaxEasting() const { return m_maxEasting; }
    double MinNorthing() const { return m_minNorthing; }
    double MaxNorthing() const { return m_maxNorthing; }
    void GetMaxHResidual(int* index, double* value) const;
    double MaxHResidual() const;
    void GetMaxVResidual(int* index, double* value) const;
    double MaxVResidual() const;
    double NthHResidual(int index) const;
    double NthVResidual(int index) const;

    void HorzForward(const geo_llh& in, geo_nee& out) const;
    void HorzInverse(const geo_nee& in, geo_llh& out) const;
    double VertForward(const geo_nee& in) const;
    double VertInverse(const geo_nee& in) const;

    void SelectPoint(int index);
    void DeselectPoint(int index);
    void ClearSelection();
    int NumberOfSelectedPoints() const { return static_cast<int>(m_selection.size()); }
    const geotrans_CalibrationPoint* Selection(int i) const;
    int GetSelectedPointIndex(int n) const;
    void SelectVisiblePoint(geo_nee&, double) {}
    void SelectVisiblePointsWithinPoly(const geo_nee*, int, int) {}

protected:
    int Recompute(geotrans_Error* error);
    int ComputeHorizontal(const geo_nee& centroid, geotrans_Error* error);
    virtual int ComputeVertical(const geo_nee& centroid, geotrans_Error* error);
    void CalculateCentroid(geo_llh& centroidLlh, geo_nee& centroidGrid);
    void ReleaseMemory();
    void UpdateSelection();

private:
    bool ValidIndex(int index) const { return index >= 0 && index < NumberOfPoints(); }
    int Fail(geotrans_Error* error, geotrans_Error value);

    zul_text::CZulString m_seedName;
    zul_text::CZulString m_geoidFileName;
    zul_text::CZulString m_datumName;
    zul_text::CZulString m_projectionId;
    int32_t m_calibrated = 0;
    zul_vector<geotrans_CalibrationPoint> m_points;
    int32_t m_horizontalCount = 0;
    int32_t m_verticalCount = 0;
    int32_t m_calibratedCount = 0;
    std::unique_ptr<CGeoStereographic> m_projection;
    std::unique_ptr<CGeoEllipsoid> m_ellipsoid;
    std::unique_ptr<CGeoHorizontalAdjustment> m_horizontalAdjustment;
    std::unique_ptr<CGeoVerticalAdjustment> m_verticalAdjustment;
    zul_vector<geo_nee> m_projected;
    zul_vector<geo_nee> m_target;
    zul_vector<int> m_horizontalIndex;
    zul_vector<int> m_verticalIndex;
    zul_vector<int> m_usedIndex;
    double m_minEasting = 0.0;
    double m_maxEasting = 0.0;
    double m_minNorthing = 0.0;
    double m_maxNorthing = 0.0;
    double m_defaultScale = 1.0;
    double m_defaultRotation = 0.0;
    int32_t m_projectionUsed = 0;
    zul_vector<geotrans_CalibrationPoint*> m_selection;
};
