// Key files for the tests: datum areas with chosen values, and projection files.
#pragma once

#include <cmath>
#include <vector>

#include "baseutil/zul_file.h"
#include "rtcmgrids/rtcm_keyfile.h"
#include "rtcmgrids/rtcm_values.h"

namespace rtcmtest {

using namespace zul::cs::rtcm;

constexpr double kDeg = M_PI / 180.0;

// An area of Bessel 1841 over the rectangle (south, west) .. + (extLat, extLon) degrees,
// shifted by a small Helmert transformation, with an empty residual grid.
inline TRtcmDatumAreaValues BesselArea(double south, double west, double extLat, double extLon) {
    TRtcmDatumAreaValues v;
    v.targetAxes[0] = 6377397.155;
    v.targetAxes[1] = 6356078.962818;
    v.refAxes[0] = 6378137.0;
    v.refAxes[1] = 6356752.314245;
    v.refDatumName = L"ETRS89";
    const double params[7] = {-598.1, -73.7, -418.2, 0.202, 0.045, -2.455, -6.7};
    for (int i = 0; i < 7; ++i) v.parameters[i] = params[i];
    v.standardBounds[0] = south * kDeg;
    v.standardBounds[1] = extLat * kDeg;
    v.standardBounds[2] = west * kDeg;
    v.standardBounds[3] = extLon * kDeg;
    v.heightIndicator = 0;
    return v;
}

// A 4 x 4 residual grid over (south, west) .. + 3 steps of `step` degrees.
inline void SetGrid(TRtcmDatumAreaValues& v, double south, double west, double step) {
    const double g[6] = {south * kDeg, 3 * step * kDeg, west * kDeg, 3 * step * kDeg, step * kDeg, step * kDeg};
    for (int i = 0; i < 6; ++i) v.targetBounds[i] = g[i];
}

struct TArea {
    CZulString name;
    TRtcmDatumAreaValues values;
};

// Writes a datum file with the areas in this order; 0 or the first error.
inline long WriteDatumFile(const CZulString& path, const CZulString& entry, const std::vector<TArea>& areas) {
    if (areas.empty()) return RTCM_E_FAIL;
    const long rc = CreateRtcmKeyFile(path, ERtcmFileKind::Datum, entry, areas[0].name,
                                      [&](TGenericRegistryKey& k) { return WriteDatumAreaValues(k, areas[0].values); });
    if (rc != 0) return rc;
    TCSInFileKey file(path);
    for (size_t i = 1; i < areas.size(); ++i) {
        const TRtcmDatumAreaValues& v = areas[i].values;
        if (const long r = AddRtcmArea(file, ERtcmFileKind::Datum, areas[i].name,
                                       [&](TGenericRegistryKey& k) { return WriteDatumAreaValues(k, v); });
            r != 0)
            return r;
    }
    return RTCM_OK;
}

struct TPrjArea {
    CZulString name;
    CZulString type = L"TMERC";
    std::vector<double> parameters; // stored as they are (16 doubles in a good file)
    double axes[2] = {6378137.0, 6356752.314245};
};

inline long WriteProjectionFile(const CZulString& path, const CZulString& entry, const std::vector<TPrjArea>& areas) {
    TGenericRegistryFile file(L"", kRtcmRootName, 0, false, kRtcmFileMode);
    TGenericRegistryKey e(file.GetRootKey(), entry, true);
    e.SetValue(RtcmEntryValueName(ERtcmFileKind::Projection), RegValueString(entry));
    for (const TPrjArea& a : areas) {
        TGenericRegistryKey prj(TGenericRegistryKey(e, a.name, true), keys::kStandardPrj, true);
        prj.SetValue(keys::kProjName, RegValueString(entry));
        prj.SetValue(keys::kDatumName, RegValueString(entry));
        prj.SetValue(keys::kEllipsoid, RegValueBlock::FromDoubles(a.axes, 2));
        prj.SetValue(keys::kPrjType, RegValueString(a.type));
        prj.SetValue(keys::kPrjStandardParameters,
                     RegValueBlock::FromDoubles(a.parameters.data(), a.parameters.size()));
    }
    return file.SaveAs(path) ? RTCM_OK : RTCM_E_VALUE;
}

// Transverse Mercator parameters: longitude of origin, scale, latitude of origin, false
// easting and northing, then junk the projection must not read.
inline std::vector<double> TmercParameters(double lon0, double k0, double lat0, double fe, double fn) {
    std::vector<double> p = {lon0, k0, lat0, fe, fn};
    while (p.size() < 16) p.push_back(1e30);
    return p;
}

// Every file write fails while this lives, as on a full or removed card.
struct CFailingWrites {
    CFailingWrites() {
        zul_util::SetAtomicWriteHook([](const CZulString&) { return false; });
    }
    ~CFailingWrites() { zul_util::SetAtomicWriteHook({}); }
    CFailingWrites(const CFailingWrites&) = delete;
    CFailingWrites& operator=(const CFailingWrites&) = delete;
};

} // namespace rtcmtest
