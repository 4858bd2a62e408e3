// Localization: WGS84 positions go onto a transverse Mercator plane centred on the
// pairs (B0, L0), then a similarity (scale, rotation, shift) takes them to the site;
// heights take one constant shift.
#include "geoshapes/calibration.h"

#include <cmath>
#include <complex>

#include "baseutil/zul_trace.h"
#include "geodesy/geodesy.h"

namespace zul::csx {
namespace {

constexpr const char* kSource = "geoshapes";
constexpr double kDeg = M_PI / 180.0;
const char* const kWgs84Geographic = "+proj=longlat +datum=WGS84 +no_defs +type=crs";
using Cplx = std::complex<double>;

} // namespace

std::string CCalibration::ProjectionCrs() const {
    char text[200];
    std::snprintf(text, sizeof text,
                  "+proj=tmerc +lat_0=%.15g +lon_0=%.15g +k=1 +x_0=0 +y_0=0 +ellps=WGS84 +units=m +no_defs +type=crs",
                  params.B0 / kDeg, params.L0 / kDeg);
    return text;
}

bool CCalibration::Compute(CCalibration& cal, const CCsHolder* /*context*/) {
    cal.consistent = false;
    struct TPair {
        double lonLatH[3];
        bool hasHeight;
        const CIdenticalPoint* point;
    };
    std::vector<TPair> pairs;
    for (const CIdenticalPoint& p : cal.points) {
        if (!p.useHorizontal && !p.useVertical) continue;
        const CCs* cs = p.wgsCs ? p.wgsCs.get() : GetDefaultCs();
        TPair t{{0, 0, 0}, false, &p};
        if (!cs->ToWgs84(p.wgs, t.lonLatH, t.hasHeight)) {
            zul_AssertFailed(kSource, __LINE__, L"identical point not convertible to WGS84");
            return false;
        }
        pairs.push_back(t);
    }
    // Centre of the plane: mean of the horizontal pairs.
    double sumLat = 0, sumLon = 0;
    int nh = 0;
    for (const TPair& t : pairs)
        if (t.point->useHorizontal && t.point->local.has(TCoords::HasFirst | TCoords::HasSecond)) {
            sumLat += t.lonLatH[1], sumLon += t.lonLatH[0], ++nh;
        }
    if (nh == 0) return false;
    CCalibrationParams prm = cal.params;
    prm.B0 = sumLat / nh;
    prm.L0 = sumLon / nh;
    cal.params = prm;
    const std::string plane = cal.ProjectionCrs();
    std::vector<Cplx> from, to;
    for (const TPair& t : pairs) {
        if (!t.point->useHorizontal || !t.point->local.has(TCoords::HasFirst | TCoords::HasSecond)) continue;
        double in[3] = {t.lonLatH[0] / kDeg, t.lonLatH[1] / kDeg, 0.0}, en[3];
        if (!geodesy::TransformPoint(kWgs84Geographic, plane, in, en)) return false;
        from.emplace_back(en[1], en[0]);
        to.emplace_back(t.point->local.c[0], t.point->local.c[1]);
    }
    Cplx pm, qm;
    for (size_t i = 0; i < from.size(); ++i) pm += from[i], qm += to[i];
    pm /= double(from.size());
    qm /= double(to.size());
    Cplx z(1.0, 0.0);
    if (from.size() >= 2) {
        Cplx num;
        double den = 0.0;
        for (size_t i = 0; i < from.size(); ++i) {
            num += (to[i] - qm) * std::conj(from[i] - pm);
            den += std::norm(from[i] - pm);
        }
        if (den < 1e-9) return false; // coincident points fix no scale or rotation
        z = num / den;
    }
    const Cplx c = qm - z * pm;
    prm.Cn = c.real();
    prm.Ce = c.imag();
    prm.scale = std::abs(z);
    prm.rotation = std::arg(z);
    prm.Ox = qm.real();
    prm.Oy = qm.imag();
    double sumDh = 0;
    int nv = 0;
    for (const TPair& t : pairs)
        if (t.point->useVertical && t.hasHeight && t.point->local.has(TCoords::HasThird)) {
            sumDh += t.point->local.c[2] - t.lonLatH[2], ++nv;
        }
    prm.Oh = nv ? sumDh / nv : 0.0;
    prm.H0 = 0.0;
    cal.params = prm;
    cal.consistent = true;
    return true;
}

bool CCalibration::ToLocal(const double lonLatH[3], bool hasHeight, TCoords& local) const {
    if (!consistent) return false;
    double in[3] = {lonLatH[0] / kDeg, lonLatH[1] / kDeg, 0.0}, en[3];
    if (!geodesy::TransformPoint(kWgs84Geographic, ProjectionCrs(), in, en)) return false;
    const Cplx z = std::polar(params.scale, params.rotation);
    const Cplx q = Cplx(params.Cn, params.Ce) + z * Cplx(en[1], en[0]);
    local.c[0] = q.real();
    local.c[1] = q.imag();
    local.c[2] = hasHeight ? lonLatH[2] + params.Oh : 0.0;
    local.flags = hasHeight ? TCoords::HasAll : (TCoords::HasFirst | TCoords::HasSecond);
    return true;
}

bool CCalibration::FromLocal(const TCoords& local, double lonLatH[3], bool& hasHeight) const {
    if (!consistent || params.scale <= 0.0) return false;
    const Cplx z = std::polar(params.scale, params.rotation);
    const Cplx p = (Cplx(local.c[0], local.c[1]) - Cplx(params.Cn, params.Ce)) / z;
    double en[3] = {p.imag(), p.real(), 0.0}, ll[3];
    if (!geodesy::TransformPoint(ProjectionCrs(), kWgs84Geographic, en, ll)) return false;
    hasHeight = local.has(TCoords::HasThird);
    lonLatH[0] = ll[0] * kDeg;
    lonLatH[1] = ll[1] * kDeg;
    lonLatH[2] = hasHeight ? local.c[2] - params.Oh : 0.0;
    return true;
}

int CCalibration::GetTypeCode() const {
    const CCs* common = nullptr;
    for (const CIdenticalPoint& p : points) {
        const CCs* cs = p.wgsCs ? p.wgsCs.get() : GetDefaultCs();
        if (!common) common = cs;
    }
    if (!common || common->IsLocal()) return 1;
    if (common->IsGeographic()) return 4;
    if (common->IsGrid()) return 5;
    zul_AssertFailed(kSource, __LINE__, L"localization pairs in an unexpected system");
    return 0;
}

bool CCalibration::operator==(const CCalibration& o) const {
    const CCalibrationParams &a = params, &b = o.params;
    return Id == o.Id && Name == o.Name && consistent == o.consistent && points.size() == o.points.size() &&
           a.Cn == b.Cn && a.Ce == b.Ce && a.scale == b.scale && a.rotation == b.rotation && a.Ah == b.Ah &&
           a.Bh == b.Bh && a.Ch == b.Ch && a.B0 == b.B0 && a.L0 == b.L0 && a.H0 == b.H0 && a.Oy == b.Oy &&
           a.Ox == b.Ox && a.Oh == b.Oh && a.Placement == b.Placement;
}

} // namespace zul::csx
