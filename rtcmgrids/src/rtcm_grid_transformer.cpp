#include "rtcm_grid_transformer.h"

#include "baseutil/zul_trace.h"
#include "rtcmgrids/rtcm_values.h"

namespace zul::cs::rtcm {

namespace {
constexpr const char* kSource = "rtcm_grid_transformer";
constexpr int kPrjParameters = 16;
} // namespace

RTCMGridTransformer::RTCMGridTransformer() : RTCMKeyFileHolder(ERtcmFileKind::Projection) {}

long RTCMGridTransformer::OpenProjectionFile(const CZulString& title, const CZulString& folder) {
    return OpenKeyFile(title, folder);
}

long RTCMGridTransformer::LoadProjectionFile() {
    if (const long rc = CreateFileObject(); rc != 0) return rc;
    std::lock_guard<std::recursive_mutex> lock(m_file->GetMutex());
    const TGenericRegistryKey area = FirstArea();
    if (!area.IsValid()) return RTCM_E_DATUM_FILE;
    if (!area.HasKey(keys::kStandardPrj)) return RTCM_E_VALUE;
    const TGenericRegistryKey prj(area, keys::kStandardPrj);
    double axes[2];
    if (!ReadRegDoubles(prj, keys::kEllipsoid, axes, 2)) return RTCM_E_VALUE;
    m_ellipsoid = geodesy::Ellipsoid::FromAxes(axes[0], axes[1]);
    if (!prj.HasValue(keys::kPrjType)) return RTCM_E_VALUE;
    CZulString type;
    ReadRegString(type, prj, keys::kPrjType, CZulString());
    if (type.IsEmpty()) return RTCM_E_VALUE;
    m_projection = geodesy::CGeodesyProjection::CreateByType(type, axes[0], axes[1]);
    // No projection of that type: the file is refused, no call goes to a missing object.
    if (!m_projection) {
        zul_LogW(0, L"%S:%d no projection of type \"%s\" in %s", kSource, __LINE__, type.GetString(),
                 m_path.GetString());
        return RTCM_E_VALUE;
    }
    double params[kPrjParameters];
    if (!ReadRegDoubles(prj, keys::kPrjStandardParameters, params, kPrjParameters)) {
        m_projection.reset();
        return RTCM_E_VALUE;
    }
    const int count = m_projection->GetParameterCount();
    for (int i = 0; i < count && i < kPrjParameters; ++i) m_projection->SetParameter(params[i], i, 3);
    return RTCM_OK;
}

bool RTCMGridTransformer::TransformGridCore(int direction, double& a, double& b, double&) const {
    if (m_loadStatus != 0 || !m_projection) return false;
    double x = a, y = b;
    bool ok = false;
    if (direction == 0) ok = m_projection->SharedOpD(x, y);
    else if (direction == 1) ok = m_projection->SharedOpE(x, y);
    if (!ok) return false;
    a = x;
    b = y;
    return true;
}

} // namespace zul::cs::rtcm
