// The projection object of the plug-in: one loaded projection key file and the map
// projection it describes.
#pragma once

#include <memory>

#include "rtcm_geo.h"
#include "rtcm_key_holder.h"
#include "rtcmgrids/rtcm_keyfile.h"

namespace zul::cs::rtcm {

class RTCMGridTransformer : public RTCMKeyFileHolder {
public:
    RTCMGridTransformer();

    // Reloads from folder + title + ".prj" (an empty folder: the default projection folder).
    long OpenProjectionFile(const CZulString& title, const CZulString& folder);
    long LoadProjectionFile();
    // Direction 0 forward (latitude, longitude radians to northing, easting), 1 inverse.
    bool TransformGridCore(int direction, double& a, double& b, double& c) const;

    const geodesy::CGeodesyProjectionImpl* GetProjection() const { return m_projection.get(); }
    const geodesy::Ellipsoid& GetEllipsoid() const { return m_ellipsoid; }

protected:
    long LoadKeyFile() override { return LoadProjectionFile(); }

private:
    std::unique_ptr<geodesy::CGeodesyProjectionImpl> m_projection;
    geodesy::Ellipsoid m_ellipsoid;
};

} // namespace zul::cs::rtcm
