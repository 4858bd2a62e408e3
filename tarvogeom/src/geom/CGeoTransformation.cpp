#include "tarvogeom/geom/CGeoTransformation.h"

#include <cmath>
#include <cwchar>
#include <new>

#include "baseutil/zul_trace.h"
#include "tarvogeom/geom/CGeoMatrix.h"
#include "tarvogeom/geom/geo_functions.h"

namespace {
constexpr const char* kSource = "GeoTransformation";

// Moves the plane components that are set by (dN, dE); "no value" stays "no value".
void ShiftPlane(geo_nee& p, double dN, double dE) {
    if (p.north != GEO_NULL) p.north += dN;
    if (p.east != GEO_NULL) p.east += dE;
}

bool SameName(const zul_text::CZulString& a, const wchar_t* b) { return std::wcscmp(a.c_str(), b) == 0; }
} // namespace

CGeoTransformation::CGeoTransformation() {
    m_selection.reserve(10);
    Reset();
}

CGeoTransformation::CGeoTransformation(const CGeoTransformation& other) : CGeoTransformation() {
    *this = other;
    m_seedName = other.m_seedName;
    m_geoidFileName = other.m_geoidFileName;
    m_datumName = other.m_datumName;
    m_projectionId = other.m_projectionId;
}

CGeoTransformation& CGeoTransformation::operator=(const CGeoTransformation& other) {
    if (this == &other) return *this;
    Reset();
    for (const geotrans_CalibrationPoint& p : other.m_points) {
        geotrans_Error error;
        AddPoint(&p, &error);
    }
    m_defaultScale = other.m_defaultScale;
    m_defaultRotation = other.m_defaultRotation;
    m_projectionUsed = other.m_projectionUsed;
    return *this;
}

CGeoTransformation::~CGeoTransformation() { CGeoTransformation::Reset(); }

void CGeoTransformation::Reset() {
    ReleaseMemory();
    m_points.clear();
    m_points.shrink_to_fit();
    m_calibratedCount = 0;
    m_horizontalCount = m_verticalCount = 0;
    m_defaultScale = 1.0;
    m_defaultRotation = 0.0;
    m_seedName.Empty();
    m_calibrated = 0;
    m_minEasting = m_maxEasting = m_minNorthing = m_maxNorthing = 0.0;
    m_selection.clear();
}

void CGeoTransformation::ReleaseMemory() {
    m_projection.reset();
    m_ellipsoid.reset();
    m_horizontalAdjustment.reset();
    m_verticalAdjustment.reset();
    m_projected.clear();
    m_target.clear();
    m_horizontalIndex.clear();
    m_verticalIndex.clear();
    m_usedIndex.clear();
    m_calibrated = 0;
}

int CGeoTransformation::Fail(geotrans_Error* error, geotrans_Error value) {
    if (error) *error = value;
    return 0;
}

int CGeoTransformation::AddPoint(const geotrans_CalibrationPoint* point, geotrans_Error* error) {
    if (!point) return 0;
    try {
        m_points.push_back(*point);
    } catch (const std::bad_alloc&) {
        return Fail(error, geotrans_OutOfMemory);
    }
    UpdateSelection();
    return Recompute(error);
}

int CGeoTransformation::SetNthPoint(int index, const geotrans_CalibrationPoint* point, geotrans_Error* error) {
    if (!ValidIndex(index) || !point) return 0;
    m_points[static_cast<size_t>(index)] = *point;
    UpdateSelection();
    return Recompute(error);
}

int CGeoTransformation::DeleteNthPoint(int index, geotrans_Error* error) {
    if (!ValidIndex(index)) return 0;
    if (!m_seedName.IsEmpty() && SameName(m_seedName, m_points[static_cast<size_t>(index)].name)) m_seedName.Empty();
    m_points.erase(m_points.begin() + index);
    if (m_points.empty()) m_seedName.Empty();
    m_points.shrink_to_fit();
    UpdateSelection();
    return Recompute(error);
}

int CGeoTransformation::GetNthPoint(int index, geotrans_CalibrationPoint* out) const {
    if (!ValidIndex(index) || !out) return 0;
    *out = m_points[static_cast<size_t>(index)];
    return 1;
}

const geotrans_CalibrationPoint* CGeoTransformation::NthPoint(int index) const {
    return ValidIndex(index) ? &m_points[static_cast<size_t>(index)] : nullptr;
}

void CGeoTransformation::SetSeedPoint(int index, const geo_llh& position) {
    if (!ValidIndex(index)) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    geotrans_CalibrationPoint p = m_points[static_cast<size_t>(index)];
    p.wgs84 = position;
    geotrans_Error error;
    SetNthPoint(index, &p, &error);
    m_seedName = p.name;
}

int CGeoTransformation::GetSeedPoint(geotrans_CalibrationPoint* out) {
    if (m_seedName.IsEmpty()) return -1;
    for (int i = 0; i < NumberOfPoints(); ++i) {
        if (out) *out = m_points[static_cast<size_t>(i)];
        if (SameName(m_seedName, m_points[static_cast<size_t>(i)].name)) return i;
    }
    m_seedName.Empty();
    return -1;
}

void CGeoTransformation::SetDefaultScaleAndRotation(double scale, double rotation) {
    m_defaultScale = scale;
    m_defaultRotation = rotation;
    if (m_calibratedCount != 1 || !m_horizontalAdjustment || m_usedIndex.empty()) return;
    const geotrans_CalibrationPoint& c = m_points[static_cast<size_t>(m_usedIndex.front())];
    double m, n;
    _wgs84curvature(c.wgs84.latitude, m, n);
    const double r = std::sqrt(m * n);
    const double newScale = (r + c.wgs84.height) / r;
    auto rebuilt = std::make_unique<CGeoHorizontalAdjustment>(
        c.grid, newScale, rotation, m_horizontalAdjustment->ShiftNorth(), m_horizontalAdjustment->ShiftEast());
    m_horizontalAdjustment = std::move(rebuilt);
}

void CGeoTransformation::CalculateCentroid(geo_llh& centroidLlh, geo_nee& centroidGrid) {
    centroidLlh = geo_null_llh();
    centroidGrid = geo_null_nee();
    if (!m_horizontalIndex.empty()) {
        double n = 0.0, e = 0.0, lat = 0.0, lon = 0.0;
        for (int i : m_horizontalIndex) {
            const geotrans_CalibrationPoint& p = m_points[static_cast<size_t>(i)];
            if (p.grid.north == GEO_NULL || p.grid.east == GEO_NULL || p.wgs84.latitude == GEO_NULL ||
                p.wgs84.longitude == GEO_NULL)
                zul_AssertFailed(kSource, __LINE__);
            n += p.grid.north;
            e += p.grid.east;
            lat += p.wgs84.latitude;
            lon += p.wgs84.longitude;
        }
        const double count = static_cast<double>(m_horizontalIndex.size());
        centroidGrid.north = n / count;
        centroidGrid.east = e / count;
        centroidLlh.latitude = lat / count;
        centroidLlh.longitude = lon / count;
    } else if (!m_verticalIndex.empty()) {
        const geotrans_CalibrationPoint& p = m_points[static_cast<size_t>(m_verticalIndex.front())];
        centroidGrid.north = centroidGrid.east = 0.0;
        centroidLlh.latitude = p.wgs84.latitude;
        centroidLlh.longitude = p.wgs84.longitude;
    } else {
        zul_AssertFailed(kSource, __LINE__);
    }
}

int CGeoTransformation::Recompute(geotrans_Error* error) {
    ReleaseMemory();
    if (m_points.empty()) {
        m_calibratedCount = m_horizontalCount = m_verticalCount = 0;
        m_minEasting = m_maxEasting = m_minNorthing = m_maxNorthing = 0.0;
        return 1;
    }
    const size_t count = m_points.size();
    try {
        m_horizontalIndex.reserve(count);
        m_verticalIndex.reserve(count);
        m_usedIndex.reserve(count);
    } catch (const std::bad_alloc&) {
        ReleaseMemory();
        return Fail(error, geotrans_OutOfMemory);
    }
    m_minEasting = m_minNorthing = 1e108;
    m_maxEasting = m_maxNorthing = -1e108;
    for (size_t i = 0; i < count; ++i) {
        geotrans_CalibrationPoint& p = m_points[i];
        if (p.flags & GEOTRANS_EXCLUDED) continue;
        p.hResidual = p.vResidual = GEO_NULL;
        if (p.flags & GEOTRANS_VERTICAL) m_verticalIndex.push_back(static_cast<int>(i));
        if (p.flags & GEOTRANS_HORIZONTAL) m_horizontalIndex.push_back(static_cast<int>(i));
        if (p.grid.east != GEO_NULL) {
            if (p.grid.east > m_maxEasting) m_maxEasting = p.grid.east;
            if (p.grid.east < m_minEasting) m_minEasting = p.grid.east;
        }
        if (p.grid.north != GEO_NULL) {
            if (p.grid.north > m_maxNorthing) m_maxNorthing = p.grid.north;
            if (p.grid.north < m_minNorthing) m_minNorthing = p.grid.north;
        }
        if (p.flags & (GEOTRANS_HORIZONTAL | GEOTRANS_VERTICAL)) m_usedIndex.push_back(static_cast<int>(i));
    }
    if (m_minEasting == 1e108) m_minEasting = m_maxEasting = m_minNorthing = m_maxNorthing = 0.0;
    m_horizontalCount = static_cast<int32_t>(m_horizontalIndex.size());
    m_verticalCount = static_cast<int32_t>(m_verticalIndex.size());
    m_calibratedCount = static_cast<int32_t>(m_usedIndex.size());
    if (m_calibratedCount == 0) {
        ReleaseMemory();
        return 1;
    }

    geo_llh centroidLlh;
    geo_nee centroid;
    CalculateCentroid(centroidLlh, centroid);
    try {
        m_ellipsoid = std::make_unique<CGeoEllipsoid>(GEO_WGS84_A, GEO_WGS84_F);
        m_projection = std::make_unique<CGeoStereographic>(centroidLlh, centroid, 1.0, *m_ellipsoid);
        m_projected.assign(count, geo_null_nee());
        m_target.assign(count, geo_null_nee());
    } catch (const std::bad_alloc&) {
        ReleaseMemory();
        return Fail(error, geotrans_OutOfMemory);
    }
    for (int i : m_usedIndex) {
        geo_nee& pr = m_projected[static_cast<size_t>(i)];
        m_projection->Forward(m_points[static_cast<size_t>(i)].wgs84, pr);
        ShiftPlane(pr, -centroid.north, -centroid.east);
    }
    for (int i : m_horizontalIndex) {
        const geo_nee& g = m_points[static_cast<size_t>(i)].grid;
        m_target[static_cast<size_t>(i)].north = g.north - centroid.north;
        m_target[static_cast<size_t>(i)].east = g.east - centroid.east;
    }
    m_calibrated = ComputeHorizontal(centroid, error);
    if (m_calibrated) {
        for (int i : m_usedIndex) {
            geo_nee& pr = m_projected[static_cast<size_t>(i)];
            ShiftPlane(pr, centroid.north, centroid.east);
            m_horizontalAdjustment->Forward(pr);
            ShiftPlane(pr, -centroid.north, -centroid.east);
        }
    }
    for (int i : m_verticalIndex)
        m_target[static_cast<size_t>(i)].elevation = m_points[static_cast<size_t>(i)].grid.elevation;
    if (m_calibrated) m_calibrated = ComputeVertical(centroid, error);
    if (m_calibrated && m_verticalAdjustment) {
        for (int i : m_usedIndex) {
            geo_nee& pr = m_projected[static_cast<size_t>(i)];
            ShiftPlane(pr, centroid.north, centroid.east);
            m_verticalAdjustment->Forward(pr);
            ShiftPlane(pr, -centroid.north, -centroid.east);
        }
    }
    if (m_calibrated) {
        for (size_t i = 0; i < count; ++i) {
            geotrans_CalibrationPoint& p = m_points[i];
            const geo_nee& pr = m_projected[i];
            const geo_nee& t = m_target[i];
            if (p.flags & GEOTRANS_HORIZONTAL) p.hResidual = geo_horz_dist(pr, t);
            if (p.flags & GEOTRANS_VERTICAL) p.vResidual = t.elevation - pr.elevation;
        }
    }
    return m_calibrated;
}

int CGeoTransformation::ComputeHorizontal(const geo_nee& centroid, geotrans_Error* error) {
    const int n = m_horizontalCount;
    if (n <= 1) {
        m_horizontalAdjustment =
            std::make_unique<CGeoHorizontalAdjustment>(centroid, m_defaultScale, m_defaultRotation, 0.0, 0.0);
        return 1;
    }
    if (n == 2) {
        const geo_nee& pa = m_projected[static_cast<size_t>(m_horizontalIndex[0])];
        const geo_nee& pb = m_projected[static_cast<size_t>(m_horizontalIndex[1])];
        const geo_nee& ta = m_target[static_cast<size_t>(m_horizontalIndex[0])];
        const geo_nee& tb = m_target[static_cast<size_t>(m_horizontalIndex[1])];
        const double theta = geo_normalised_bearing(geo_grid_bearing(ta, tb) - geo_grid_bearing(pa, pb));
        const double s = geo_horz_dist(ta, tb) / geo_horz_dist(pa, pb);
        m_horizontalAdjustment = std::make_unique<CGeoHorizontalAdjustment>(centroid, s, theta, 0.0, 0.0);
        return 1;
    }
    // Gauss-Newton on (tE, tN, theta, s), two equations per point.
    double x[4] = {0.0, 0.0, 0.0, 1.0};
    for (int iteration = 0; iteration < 20; ++iteration) {
        CGeoMatrix normal(4, 4);
        CGeoMatrix rhs(4, 1);
        if (normal.RowOrder() != 4 || rhs.RowOrder() != 4) return Fail(error, geotrans_OutOfMemory);
        const double c = std::cos(x[2]), sn = std::sin(x[2]), s = x[3];
        for (int idx : m_horizontalIndex) {
            const geo_nee& p = m_projected[static_cast<size_t>(idx)];
            const geo_nee& t = m_target[static_cast<size_t>(idx)];
            const double rotE = c * p.east + sn * p.north;
            const double rotN = -sn * p.east + c * p.north;
            const double rows[2][4] = {{1.0, 0.0, s * (c * p.north - sn * p.east), rotE}, {0.0, 1.0, -s * rotE, rotN}};
            const double w[2] = {t.east - (s * rotE + x[0]), t.north - (s * rotN + x[1])};
            for (int r = 0; r < 2; ++r)
                for (int i = 0; i < 4; ++i) {
                    rhs.Set(i, 0, rhs.Get(i, 0) + rows[r][i] * w[r]);
                    for (int j = 0; j < 4; ++j) normal.Set(i, j, normal.Get(i, j) + rows[r][i] * rows[r][j]);
                }
        }
        if (!normal.Invert()) return Fail(error, geotrans_NoSolution);
        normal *= rhs;
        double d[4];
        for (int i = 0; i < 4; ++i) {
            d[i] = normal.Get(i, 0);
            x[i] += d[i];
        }
        if (std::fabs(d[0]) < 0.001 && std::fabs(d[1]) < 0.001 && std::fabs(d[2]) < GEO_PI / 10800.0 &&
            std::fabs(d[3]) < 1e-5) {
            m_horizontalAdjustment = std::make_unique<CGeoHorizontalAdjustment>(centroid, x[3], x[2], x[1], x[0]);
            return 1;
        }
    }
    return Fail(error, geotrans_NoSolution);
}

int CGeoTransformation::ComputeVertical(const geo_nee& centroid, geotrans_Error* error) {
    const int n = m_verticalCount;
    auto observation = [&](int idx) {
        return m_target[static_cast<size_t>(idx)].elevation - m_projected[static_cast<size_t>(idx)].elevation;
    };
    if (n == 0) {
        m_verticalAdjustment = std::make_unique<CGeoVerticalAdjustment>(centroid, 0.0, 0.0, 0.0);
        return 1;
    }
    if (n == 1) {
        m_verticalAdjustment =
            std::make_unique<CGeoVerticalAdjustment>(centroid, observation(m_verticalIndex[0]), 0.0, 0.0);
        return 1;
    }
    const int rows = n == 2 ? 3 : n;
    CGeoMatrix a(rows, 3);
    CGeoMatrix l(rows, 1);
    if (a.RowOrder() != rows || l.RowOrder() != rows) return Fail(error, geotrans_OutOfMemory);
    for (int r = 0; r < n; ++r) {
        const int idx = m_verticalIndex[static_cast<size_t>(r)];
        const geo_nee& p = m_projected[static_cast<size_t>(idx)];
        a.Set(r, 0, 1.0);
        a.Set(r, 1, p.north);
        a.Set(r, 2, p.east);
        l.Set(r, 0, observation(idx));
    }
    if (n == 2) {
        // A third row beside the first point keeps the plane level across the line of the two.
        const geo_nee& p0 = m_projected[static_cast<size_t>(m_verticalIndex[0])];
        const geo_nee& p1 = m_projected[static_cast<size_t>(m_verticalIndex[1])];
        geo_nee side;
        geo_grid_follow(p0, geo_normalised_bearing(geo_grid_bearing(p0, p1) + GEO_HALF_PI), 20.0, 0.0, side);
        a.Set(2, 0, 1.0);
        a.Set(2, 1, side.north);
        a.Set(2, 2, side.east);
        l.Set(2, 0, observation(m_verticalIndex[0]));
    }
    CGeoMatrix at(a);
    at.Transpose();
    CGeoMatrix normal(at);
    normal *= a;
    if (!normal.Invert()) return Fail(error, geotrans_NoSolution);
    normal *= at;
    normal *= l;
    if (normal.RowOrder() != 3 || normal.ColOrder() != 1) return Fail(error, geotrans_OutOfMemory);
    m_verticalAdjustment =
        std::make_unique<CGeoVerticalAdjustment>(centroid, normal.Get(0, 0), normal.Get(1, 0), normal.Get(2, 0));
    return 1;
}

CGeoTransformation::stereo_Region CGeoTransformation::ProjectionType() const {
    return m_calibrated && m_projection ? m_projection->Region() : CGeoStereographic::stereo_None;
}

double CGeoTransformation::OriginNorth() const {
    return m_calibrated && m_projection ? m_projection->OriginNorth() : GEO_NULL;
}
double CGeoTransformation::OriginEast() const {
    return m_calibrated && m_projection ? m_projection->OriginEast() : GEO_NULL;
}
double CGeoTransformation::OriginLat() const {
    return m_calibrated && m_projection ? m_projection->OriginLat() : GEO_NULL;
}
double CGeoTransformation::OriginLon() const {
    return m_calibrated && m_projection ? m_projection->OriginLon() : GEO_NULL;
}
double CGeoTransformation::HorizontalScale() const {
    return m_calibrated && m_horizontalAdjustment ? m_horizontalAdjustment->Scale() : GEO_NULL;
}
double CGeoTransformation::HorizontalRotation() const {
    return m_calibrated && m_horizontalAdjustment ? m_horizontalAdjustment->Rotation() : GEO_NULL;
}
double CGeoTransformation::VerticalHeightAdjustment() const {
    return m_calibrated && m_verticalAdjustment ? m_verticalAdjustment->VerticalShift() : GEO_NULL;
}
double CGeoTransformation::VerticalSlopeNorth() const {
    return m_calibrated && m_verticalAdjustment ? m_verticalAdjustment->SlopeNorth() : GEO_NULL;
}
double CGeoTransformation::VerticalSlopeEast() const {
    return m_calibrated && m_verticalAdjustment ? m_verticalAdjustment->SlopeEast() : GEO_NULL;
}

int CGeoTransformation::GeoidSlopes(double, double, double, double& out1, double& out2) const {
    out1 = out2 = GEO_NULL;
    return 0;
}

int CGeoTransformation::SetUseProjection(int use) {
    m_projectionUsed = use;
    return use;
}

int CGeoTransformation::SetGeoidFile(const wchar_t* fileName) {
    m_geoidFileName = fileName;
    return 0;
}

int CGeoTransformation::SetProjection(const wchar_t* projectionId, const zul_text::CZulString& datumName) {
    m_projectionId = projectionId;
    m_datumName = datumName;
    return 0;
}

void CGeoTransformation::ResetGeoid(int) { m_geoidFileName.Empty(); }

void CGeoTransformation::GetMaxHResidual(int* index, double* value) const {
    int bestIndex = -1;
    double best = GEO_NULL;
    if (m_calibrated && !m_points.empty()) {
        best = 0.0;
        for (size_t i = 0; i < m_points.size(); ++i)
            if ((m_points[i].flags & GEOTRANS_HORIZONTAL) && m_points[i].hResidual > best) {
                best = m_points[i].hResidual;
                bestIndex = static_cast<int>(i);
            }
    }
    if (index) *index = bestIndex;
    if (value) *value = best;
}

double CGeoTransformation::MaxHResidual() const {
    double v;
    GetMaxHResidual(nullptr, &v);
    return v;
}

void CGeoTransformation::GetMaxVResidual(int* index, double* value) const {
    int bestIndex = -1;
    double best = GEO_NULL;
    if (m_calibrated && !m_points.empty()) {
        best = 0.0;
        for (size_t i = 0; i < m_points.size(); ++i)
            if ((m_points[i].flags & GEOTRANS_VERTICAL) && std::fabs(m_points[i].vResidual) > best) {
                best = std::fabs(m_points[i].vResidual);
                bestIndex = static_cast<int>(i);
            }
    }
    if (index) *index = bestIndex;
    if (value) *value = best;
}

double CGeoTransformation::MaxVResidual() const {
    double v;
    GetMaxVResidual(nullptr, &v);
    return v;
}

double CGeoTransformation::NthHResidual(int index) const {
    const geotrans_CalibrationPoint* p = NthPoint(index);
    return p && (p->flags & GEOTRANS_HORIZONTAL) ? p->hResidual : GEO_NULL;
}

double CGeoTransformation::NthVResidual(int index) const {
    const geotrans_CalibrationPoint* p = NthPoint(index);
    return p && (p->flags & GEOTRANS_VERTICAL) ? p->vResidual : GEO_NULL;
}

void CGeoTransformation::Forward(const geo_llh& in, geo_nee& out) const {
    if (!m_projection) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    m_projection->Forward(in, out);
    if (m_horizontalAdjustment) m_horizontalAdjustment->Forward(out);
    if (m_verticalAdjustment) m_verticalAdjustment->Forward(out);
}

void CGeoTransformation::HorzForward(const geo_llh& in, geo_nee& out) const {
    if (!m_projection) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    m_projection->Forward(in, out);
    if (m_horizontalAdjustment) m_horizontalAdjustment->Forward(out);
}

void CGeoTransformation::Reverse(const geo_nee& in, geo_llh& out) const {
    if (!m_projection) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    geo_nee p = in;
    if (m_verticalAdjustment) m_verticalAdjustment->Reverse(p);
    if (m_horizontalAdjustment) m_horizontalAdjustment->Reverse(p);
    m_projection->Reverse(p, out);
}

void CGeoTransformation::HorzInverse(const geo_nee& in, geo_llh& out) const {
    if (!m_projection) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    geo_nee p = in;
    if (m_horizontalAdjustment) m_horizontalAdjustment->Reverse(p);
    m_projection->Reverse(p, out);
}

double CGeoTransformation::VertForward(const geo_nee& in) const {
    geo_nee p = in;
    if (m_verticalAdjustment) m_verticalAdjustment->Forward(p);
    return p.elevation;
}

double CGeoTransformation::VertInverse(const geo_nee& in) const {
    geo_nee p = in;
    if (m_verticalAdjustment) m_verticalAdjustment->Reverse(p);
    return p.elevation;
}

void CGeoTransformation::SelectPoint(int index) {
    if (!ValidIndex(index)) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    geotrans_CalibrationPoint& p = m_points[static_cast<size_t>(index)];
    if (p.flags & GEOTRANS_SELECTED) return;
    p.flags |= GEOTRANS_SELECTED;
    m_selection.push_back(&p);
}

void CGeoTransformation::DeselectPoint(int index) {
    if (!ValidIndex(index)) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    geotrans_CalibrationPoint& p = m_points[static_cast<size_t>(index)];
    if (!(p.flags & GEOTRANS_SELECTED)) return;
    p.flags &= ~GEOTRANS_SELECTED;
    for (auto it = m_selection.begin(); it != m_selection.end(); ++it)
        if (*it == &p) {
            m_selection.erase(it);
            break;
        }
}

void CGeoTransformation::ClearSelection() {
    for (geotrans_CalibrationPoint* p : m_selection) p->flags &= ~GEOTRANS_SELECTED;
    m_selection.clear();
}

const geotrans_CalibrationPoint* CGeoTransformation::Selection(int i) const {
    if (i < 0 || i >= NumberOfSelectedPoints()) return nullptr;
    return m_selection[static_cast<size_t>(i)];
}

int CGeoTransformation::GetSelectedPointIndex(int n) const {
    if (n <= 0 || n > NumberOfPoints()) return -1;
    int seen = 0;
    for (int i = 0; i < NumberOfPoints(); ++i)
        if ((m_points[static_cast<size_t>(i)].flags & GEOTRANS_SELECTED) && ++seen == n) return i;
    return -1;
}

void CGeoTransformation::UpdateSelection() {
    m_selection.clear();
    for (geotrans_CalibrationPoint& p : m_points)
        if (p.flags & GEOTRANS_SELECTED) m_selection.push_back(&p);
}
