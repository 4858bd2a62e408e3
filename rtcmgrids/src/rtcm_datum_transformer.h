// The datum object of the plug-in: one loaded datum key file, the area that holds the
// current position, and the transformations between WGS84 and the file's local datum.
#pragma once

#include "rtcm_geo.h"
#include "rtcm_key_holder.h"
#include "rtcm_residuals.h"
#include "rtcmgrids/rtcm_keyfile.h"

namespace zul::cs::rtcm {

using zul::cs::geodesy::CGeodesyDatumTransform;
using zul::cs::geodesy::Ellipsoid;

struct RTCMAreaResiduals {
    double standardRect[4] = {}; // south, latitude extent, west, longitude extent
    int32_t rows = 0;
    int32_t cols = 0;
    CGeodesyGrid gridArea; // its first four values are the target rectangle
    int32_t vertInterpolation = 0;
    int32_t horInterpolation = 0;
    bool applyHorShifts = false;
    bool applyVertShifts = false;
    double meanOffsets[3] = {}; // latitude, longitude (radians), height (metres)
    double latGrid[kGridNodes] = {};
    double lonGrid[kGridNodes] = {};
    double heightGrid[kGridNodes] = {};
    int32_t heightIndicator = 0;
};

class RTCMDatumTransformer : public RTCMKeyFileHolder {
public:
    RTCMDatumTransformer();

    // Reloads from folder + title + ".dff" (an empty folder: the default datum folder).
    long OpenDatumFile(const CZulString& title, const CZulString& folder);
    long LoadDatumFile();
    long SelectAreaForward(double lat, double lon);
    long SelectAreaInverse(double lat, double lon);
    long ReadAreaKey(const TGenericRegistryKey& area);

    void InterpolateResiduals(double lat, double lon, double& dLat, double& dLon, double& dh) const;
    bool TransformDatumCore(int mode, double& a, double& b, double& c);
    bool ApplyResiduals(double& lat, double& lon, double& h, double hWgs84) const;
    bool RemoveResiduals(double& lat, double& lon, double& height) const;

    long GetAreaStatus() const { return m_areaStatus; }
    const Ellipsoid& GetLocalEllipsoid() const { return m_localEllipsoid; }
    const RTCMAreaResiduals& GetArea() const { return m_area; }
    uint32_t GetStandardMethod() const { return m_standardMethod; }
protected:
    long LoadKeyFile() override { return LoadDatumFile(); }

private:
    bool ReadStandardRect(const TGenericRegistryKey& area);
    long ReadTargetGrid(const TGenericRegistryKey& area);

    RTCMAreaResiduals m_area;
    CGeodesyDatumTransform m_transform;
    Ellipsoid m_localEllipsoid;
    uint32_t m_standardMethod = 0;
    long m_areaStatus = RTCM_NOTHING_DONE;
};

} // namespace zul::cs::rtcm
