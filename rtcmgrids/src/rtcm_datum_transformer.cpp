#include "rtcm_datum_transformer.h"

#include <cmath>

#include "rtcmgrids/rtcm_values.h"

namespace zul::cs::rtcm {

using zul::cs::geodesy::CGeodesyEllipsoid;

namespace {

// The WGS84 record and datum transformation, built once for the library's life.
const Ellipsoid& Wgs84Ellipsoid() {
    static const Ellipsoid e = Ellipsoid::Wgs84();
    return e;
}
const CGeodesyDatumTransform& Wgs84Datum() {
    static const CGeodesyDatumTransform t(Wgs84Ellipsoid());
    return t;
}

constexpr int kMaxIterations = 20;
constexpr double kConvergence = 1e-9;

// Zero extents of a standard rectangle stand for the whole globe.
void FillStandardRect(double rect[4], const double stored[4]) {
    for (int i = 0; i < 4; ++i) rect[i] = stored[i];
    if (rect[1] == 0.0) rect[1] = M_PI;
    if (rect[3] == 0.0) rect[3] = 2 * M_PI;
}

bool HasValueOf(const TGenericRegistryKey& key, const wchar_t* name, uint32_t type, uint32_t size) {
    return key.HasValue(name) && key.GetTypeCode(name) == type && key.GetElementSize(name) == size;
}

} // namespace

RTCMDatumTransformer::RTCMDatumTransformer()
    : RTCMKeyFileHolder(ERtcmFileKind::Datum), m_localEllipsoid(Wgs84Ellipsoid()) {
    Wgs84Datum();
}

long RTCMDatumTransformer::OpenDatumFile(const CZulString& title, const CZulString& folder) {
    m_areaStatus = RTCM_NOTHING_DONE; // the next transformation selects in the new file
    return OpenKeyFile(title, folder);
}

long RTCMDatumTransformer::LoadDatumFile() {
    if (const long rc = CreateFileObject(); rc != 0) return rc;
    std::lock_guard<std::recursive_mutex> lock(m_file->GetMutex());
    const TGenericRegistryKey area = FirstArea();
    if (!area.IsValid()) return RTCM_E_DATUM_FILE;
    if (!area.HasKey(keys::kStandardDatum)) return RTCM_E_VALUE;
    double axes[2];
    if (!ReadRegDoubles(TGenericRegistryKey(area, keys::kStandardDatum), keys::kEllipsoid, axes, 2))
        return RTCM_E_VALUE;
    m_localEllipsoid = Ellipsoid::FromAxes(axes[0], axes[1]);
    return m_localEllipsoid.IsValid() ? RTCM_OK : RTCM_E_VALUE;
}

bool RTCMDatumTransformer::ReadStandardRect(const TGenericRegistryKey& area) {
    if (!area.HasKey(keys::kStandardDatum)) return false;
    double stored[4];
    if (!ReadRegDoubles(TGenericRegistryKey(area, keys::kStandardDatum), keys::kBoundariesStandardDatum, stored, 4))
        return false;
    FillStandardRect(m_area.standardRect, stored);
    return true;
}

long RTCMDatumTransformer::ReadTargetGrid(const TGenericRegistryKey& area) {
    if (!area.HasKey(keys::kTargetDatum)) return RTCM_E_VALUE;
    const TGenericRegistryKey target(area, keys::kTargetDatum);
    if (!target.HasValue(keys::kNRows) || !target.HasValue(keys::kNCols)) return RTCM_E_VALUE;
    m_area.rows = ReadRegInt32(target, keys::kNRows, 0);
    m_area.cols = ReadRegInt32(target, keys::kNCols, 0);
    double g[6];
    if (!ReadRegDoubles(target, keys::kBoundariesTargetDatum, g, 6)) return RTCM_E_VALUE;
    m_area.gridArea = {g[0], g[1], g[2], g[3], g[4], g[5]};
    return RTCM_OK;
}

long RTCMDatumTransformer::SelectAreaForward(double lat, double lon) {
    if (m_areaStatus == 0 && CGeodesyGrid::Contains(m_area.standardRect, lat, lon)) return RTCM_OK;
    if (!m_file || m_file->GetLoadStatus() != 0) return RTCM_E_DATUM_FILE;
    std::lock_guard<std::recursive_mutex> lock(m_file->GetMutex());
    const TGenericRegistryKey entry = m_file->GetRootKey().GetChild(0);
    if (!entry.IsValid()) return RTCM_E_DATUM_FILE;
    if (entry.GetCount() == 0) return m_areaStatus = RTCM_E_NO_AREA;
    TGenericRegistryKey area;
    for (int i = 0; i < entry.GetCount(); ++i) {
        const TGenericRegistryKey child = entry.GetChild(i);
        if (!child.IsValid()) return RTCM_E_DATUM_FILE;
        if (!ReadStandardRect(child)) return RTCM_E_VALUE;
        if (CGeodesyGrid::Contains(m_area.standardRect, lat, lon)) {
            area = child;
            break;
        }
    }
    if (!area.IsValid()) return m_areaStatus = RTCM_E_NO_AREA;
    if (const long rc = ReadTargetGrid(area); rc != 0) return rc;
    return m_areaStatus = ReadAreaKey(area);
}

long RTCMDatumTransformer::SelectAreaInverse(double lat, double lon) {
    const double* target = &m_area.gridArea.south;
    if (m_areaStatus == 0 && CGeodesyGrid::Contains(target, lat, lon)) return RTCM_OK;
    if (!m_file) return RTCM_E_DATUM_FILE;
    if (m_file->GetLoadStatus() != 0) return m_loadStatus = RTCM_E_DATUM_FILE;
    std::lock_guard<std::recursive_mutex> lock(m_file->GetMutex());
    const TGenericRegistryKey entry = m_file->GetRootKey().GetChild(0);
    if (!entry.IsValid()) return m_loadStatus = RTCM_E_DATUM_FILE;
    if (entry.GetCount() == 0) return RTCM_E_VALUE; // no area to read
    TGenericRegistryKey area;
    bool found = false;
    for (int i = 0; i < entry.GetCount() && !found; ++i) {
        area = entry.GetChild(i);
        if (!area.IsValid()) return RTCM_E_DATUM_FILE;
        if (const long rc = ReadTargetGrid(area); rc != 0) return rc;
        found = CGeodesyGrid::Contains(&m_area.gridArea.south, lat, lon);
    }
    // Files without a residual grid have an empty target rectangle: their transformations
    // use the last area all the same.
    if (!found) m_areaStatus = RTCM_E_NO_AREA;
    if (!ReadStandardRect(area)) return RTCM_E_VALUE;
    return m_areaStatus = ReadAreaKey(area);
}

long RTCMDatumTransformer::ReadAreaKey(const TGenericRegistryKey& area) {
    if (!area.IsValid()) return RTCM_E_DATUM_FILE;
    if (!area.HasKey(keys::kTargetDatum) || !area.HasKey(keys::kStandardDatum)) return RTCM_E_VALUE;
    const TGenericRegistryKey target(area, keys::kTargetDatum);
    const TGenericRegistryKey standard(area, keys::kStandardDatum);

    double axes[2];
    if (!ReadRegDoubles(standard, keys::kEllipsoid, axes, 2)) return RTCM_E_VALUE;
    const Ellipsoid local = Ellipsoid::FromAxes(axes[0], axes[1]);
    if (!local.IsValid()) return RTCM_E_VALUE;
    m_localEllipsoid = local;

    double params[13];
    if (!standard.HasValue(keys::kStandardMethod) ||
        !ReadRegDoubles(standard, keys::kDatumStandardParameters, params, 13))
        return RTCM_E_VALUE;
    m_standardMethod = ReadRegUInt32(standard, keys::kStandardMethod, 0);
    if (m_standardMethod > 1) return RTCM_E_METHOD;
    // Methods 0 and 1 take the same transformation; the scale is stored in ppm.
    const double seven[7] = {params[0], params[1], params[2], params[3], params[4], params[5], params[6] * 1e-6};
    m_transform = CGeodesyDatumTransform(m_localEllipsoid, seven);

    if (!HasValueOf(standard, keys::kHtIndicator, REG_TYPE_INT, 1) || standard.GetElementCount(keys::kHtIndicator) != 1)
        return RTCM_E_VALUE;
    m_area.heightIndicator = ReadRegInt8(standard, keys::kHtIndicator, 0);

    if (!HasValueOf(target, keys::kApplyHorShifts, REG_TYPE_BOOL, 1) ||
        !HasValueOf(target, keys::kApplyVertShifts, REG_TYPE_BOOL, 1) ||
        !HasValueOf(target, keys::kHorInterpolation, REG_TYPE_INT, 1) ||
        !HasValueOf(target, keys::kVertInterpolation, REG_TYPE_INT, 1) || target.GetElementSize(keys::kMeanValue) != 24)
        return RTCM_E_VALUE;
    m_area.applyHorShifts = ReadRegBool(target, keys::kApplyHorShifts, false);
    m_area.applyVertShifts = ReadRegBool(target, keys::kApplyVertShifts, false);
    m_area.vertInterpolation = ReadRegInt8(target, keys::kVertInterpolation, 0);
    m_area.horInterpolation = ReadRegInt8(target, keys::kHorInterpolation, 0);
    if (!ReadRegDoubles(target, keys::kMeanValue, m_area.meanOffsets, 3)) return RTCM_E_VALUE;

    // The grids hold 16 nodes; another shape is not one of ours.
    if (m_area.rows < 0 || m_area.cols < 0 || m_area.rows * m_area.cols > kGridNodes) return RTCM_E_VALUE;
    const size_t nodes = size_t(m_area.rows) * size_t(m_area.cols);
    double* grids[3] = {m_area.latGrid, m_area.lonGrid, m_area.heightGrid};
    const wchar_t* names[3] = {keys::kLatData, keys::kLonData, keys::kHeightData};
    for (int k = 0; k < 3; ++k)
        if (!ReadRegDoubles(target, names[k], grids[k], nodes)) return RTCM_E_VALUE;
    return RTCM_OK;
}

void RTCMDatumTransformer::InterpolateResiduals(double lat, double lon, double& dLat, double& dLon, double& dh) const {
    if (m_area.applyHorShifts) {
        dLat = InterpolateResidualGrid(m_area.latGrid, m_area.gridArea, lat, lon, m_area.horInterpolation);
        dLon = InterpolateResidualGrid(m_area.lonGrid, m_area.gridArea, lat, lon, m_area.horInterpolation);
    }
    if (m_area.applyVertShifts)
        dh = InterpolateResidualGrid(m_area.heightGrid, m_area.gridArea, lat, lon, m_area.vertInterpolation);
}

bool RTCMDatumTransformer::ApplyResiduals(double& lat, double& lon, double& h, double hWgs84) const {
    if ((!m_area.applyHorShifts && !m_area.applyVertShifts) || m_area.heightIndicator == 0) return true;
    if (!m_area.gridArea.Contains(lat, lon)) return false;
    double dLat = 0, dLon = 0, dh = 0;
    InterpolateResiduals(lat, lon, dLat, dLon, dh);
    // Any residual asked for that cannot be had fails the point: half a correction is a
    // wrong coordinate that looks right.
    if ((m_area.applyHorShifts && !IsUsableShift(dLat, dLon)) || (m_area.applyVertShifts && !IsUsableHeightShift(dh)))
        return false;
    const double s = m_area.meanOffsets[2] + dh;
    if (m_area.heightIndicator == 2) h = hWgs84 - s;
    else if (m_area.heightIndicator == 1) h = h - s;
    lat += m_area.meanOffsets[0] + dLat;
    lon += m_area.meanOffsets[1] + dLon;
    return true;
}

bool RTCMDatumTransformer::RemoveResiduals(double& lat, double& lon, double& height) const {
    if ((!m_area.applyHorShifts && !m_area.applyVertShifts) || m_area.heightIndicator == 0) return true;
    if (!m_area.gridArea.Contains(lat, lon)) return false;
    double estLat = lat, estLon = lon;
    double dLat = 0, dLon = 0, dh = 0;
    bool converged = false;
    for (int i = 0; i < kMaxIterations && !converged; ++i) {
        dLat = dLon = dh = 0;
        InterpolateResiduals(estLat, estLon, dLat, dLon, dh);
        double newLat = estLat, newLon = estLon;
        if (m_area.applyHorShifts && IsUsableShift(dLat, dLon)) {
            newLat = lat - (m_area.meanOffsets[0] + dLat);
            newLon = lon - (m_area.meanOffsets[1] + dLon);
        }
        converged = std::fabs(newLat - estLat) < kConvergence && std::fabs(newLon - estLon) < kConvergence;
        estLat = newLat;
        estLon = newLon;
    }
    if (!converged) return false;
    if ((m_area.applyHorShifts && !IsUsableShift(dLat, dLon)) || (m_area.applyVertShifts && !IsUsableHeightShift(dh)))
        return false;
    double h = height;
    if (m_area.applyVertShifts && (m_area.heightIndicator == 1 || m_area.heightIndicator == 2))
        h = height + m_area.meanOffsets[2] + dh;
    double sLat = estLat, sLon = estLon, sH = 0.0;
    if (!CGeodesyEllipsoid::GeodeticToCartesian(m_localEllipsoid, sLat, sLon, sH) ||
        !m_transform.Forward(sLat, sLon, sH) || !Wgs84Datum().CartesianToGeodetic(sLat, sLon, sH))
        return false;
    lat = estLat;
    lon = estLon;
    height = h - sH;
    return true;
}

bool RTCMDatumTransformer::TransformDatumCore(int mode, double& a, double& b, double& c) {
    if (m_loadStatus != 0) return false;
    switch (mode) {
    case 0: {
        if (!Wgs84Datum().Forward(a, b, c)) return false;
        double p = a, q = b, r = c;
        if (!Wgs84Datum().CartesianToGeodetic(p, q, r)) return false;
        if (SelectAreaForward(p, q) != 0) return false;
        return m_transform.Inverse(a, b, c);
    }
    case 1: {
        double p = a, q = b, r = c;
        CGeodesyEllipsoid::CartesianToGeodetic(m_localEllipsoid, p, q, r); // a failure still selects
        if ((m_areaStatus = SelectAreaInverse(p, q)) != 0) return false;
        if (!m_transform.Forward(a, b, c)) return false;
        return Wgs84Datum().Inverse(a, b, c);
    }
    case 2:
        if ((m_areaStatus = SelectAreaInverse(a, b)) != 0) return false;
        if (!RemoveResiduals(a, b, c)) return false;
        return CGeodesyEllipsoid::GeodeticToCartesian(m_localEllipsoid, a, b, c);
    case 3: {
        // The area first: the WGS84 height below needs its transformation, and before the
        // first selection there is none.
        double p = a, q = b, r = c;
        CGeodesyEllipsoid::CartesianToGeodetic(m_localEllipsoid, a, b, c); // a failure still selects
        if ((m_areaStatus = SelectAreaInverse(a, b)) != 0) return false;
        if (!m_transform.Forward(p, q, r) || !CGeodesyEllipsoid::CartesianToGeodetic(Wgs84Ellipsoid(), p, q, r))
            return false;
        return ApplyResiduals(a, b, c, r);
    }
    default: return false;
    }
}

} // namespace zul::cs::rtcm
