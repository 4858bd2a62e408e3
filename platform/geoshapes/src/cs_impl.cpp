// The one concrete system class: its kind decides how its coordinates reach WGS84.
#include <cmath>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "cs_tables.h"
#include "geodesy/geodesy.h"
#include "geoshapes/calibration.h"
#include "geoshapes/geoshapes.h"

namespace zul::csx {
namespace {

constexpr const char* kSource = "geoshapes";
constexpr double kDeg = M_PI / 180.0;
const char* const kWgs84Geographic = "+proj=longlat +datum=WGS84 +no_defs +type=crs";

bool SameName(const CZulString& a, const CZulString& b) { return a.CompareNoCase(b.GetString()) == 0; }

// Known names give true; empty names are allowed only where the caller says so.
bool NamesKnown(int kind, const CZulString& datum, const CZulString& projection) {
    if (kind == CS_LOCAL) return true;
    if (!tables::FindDatum(datum)) return false;
    if (kind == CS_GRID || kind == CS_GROUND) {
        std::string proj;
        return tables::FindProjection(projection, proj);
    }
    return true;
}

void TraceUnknown(int kind, const CZulString& datum, const CZulString& projection) {
    zul_LogW(0, L"geoshapes: no coordinate system of kind %d for datum \"%s\" and projection \"%s\"", kind,
             datum.GetString(), projection.GetString());
}

} // namespace

// ---- Ground record ----
double TGroundParams::GroundScale() const {
    TGroundParams p = *this;
    if (p.flags == 0) { // older form: the first value is the average height
        p.values[3] = p.values[0];
        p.values[0] = 0.0;
        p.scaleFactor = p.projectionScale = 1.0;
        p.flags = 2;
    }
    if (!p.enabled) return 1.0;
    if ((p.flags & 2) && !(p.flags & 1)) {
        double k = 1.0 + p.values[3] / 6371000.0;
        if ((p.flags & 4) && p.projectionScale >= 0.01) k /= p.projectionScale;
        return k;
    }
    if (p.flags & 1) return p.scaleFactor;
    return 1.0;
}

bool TGroundParams::operator==(const TGroundParams& o) const {
    return scaleFactor == o.scaleFactor && projectionScale == o.projectionScale && values[0] == o.values[0] &&
           values[1] == o.values[1] && values[2] == o.values[2] && values[3] == o.values[3] && enabled == o.enabled &&
           flags == o.flags && extra[0] == o.extra[0] && extra[1] == o.extra[1];
}

bool CGridDef::operator==(const CGridDef& o) const {
    return SameName(datum, o.datum) && SameName(projection, o.projection) && useGeoid == o.useGeoid;
}

bool CGridDef::GetDatumName(CZulString& name) const {
    if (datum.IsEmpty()) return false;
    name = datum;
    return true;
}

bool CGroundDef::operator==(const CGroundDef& o) const { return grid == o.grid && ground == o.ground; }

double CGroundDef::BackwardValue(double groundValue) const {
    const double k = ground.GroundScale();
    return k != 0.0 ? groundValue / k : groundValue;
}

// ---- Systems ----
CCs::~CCs() = default;

const CGridDef* CCs::GetDatum() const {
    if (m_def.kind != CS_GRID && m_def.kind != CS_GROUND) return nullptr;
    return m_def.grid.projection.IsEmpty() ? nullptr : &m_def.grid;
}

const CGroundDef* CCs::GetProjection() const { return m_groundPart ? &*m_groundPart : nullptr; }

bool CCs::GetDatumName(CZulString& name) const { return m_def.grid.GetDatumName(name); }

CZulString CCs::GetGridSystemName() const {
    const CGridDef* g = GetDatum();
    if (!g && m_gridPart) g = &m_gridPart->grid;
    return g ? g->projection : CZulString();
}

std::string CCs::GetCrsDefinition() const {
    tables::TDatumInfo datum;
    std::string datumProj;
    if (m_def.kind == CS_LOCAL || !tables::FindDatum(m_def.grid.datum, &datum) || !tables::DatumProj(datum, datumProj))
        return {};
    switch (m_def.kind) {
    case CS_CARTESIAN: return "+proj=geocent " + datumProj + " +units=m +no_defs +type=crs";
    case CS_GEOGRAPHIC: return "+proj=longlat " + datumProj + " +no_defs +type=crs";
    default: {
        std::string proj;
        if (!tables::FindProjection(m_def.grid.projection, proj)) return {};
        return proj + " " + datumProj + " +units=m +no_defs +type=crs";
    }
    }
}

bool CCs::SetGridPart(const CZulString& datum, const CZulString& grid, const TGroundParams* ground) {
    if (datum.IsEmpty() && grid.IsEmpty()) {
        m_gridPart.reset();
        if (m_def.kind == CS_GROUND) {
            m_def.grid.datum.Empty();
            m_def.grid.projection.Empty();
            m_groundPart.reset();
        }
        return true;
    }
    if (!tables::FindDatum(datum)) return false;
    std::string proj;
    if (!grid.IsEmpty() && !tables::FindProjection(grid, proj)) return false;
    CGroundDef part;
    part.grid.datum = datum;
    part.grid.projection = grid;
    part.grid.useGeoid = m_def.grid.useGeoid;
    if (ground) part.ground = *ground;
    m_gridPart = part;
    if (m_def.kind == CS_GROUND && !grid.IsEmpty()) {
        m_def.grid.datum = datum;
        m_def.grid.projection = grid;
        if (ground) m_def.ground = *ground;
        m_groundPart = CGroundDef{m_def.grid, m_def.ground};
    }
    return true;
}

bool CCs::SetGroundPart(const CGroundDef* ground) {
    if (m_def.kind == CS_GROUND) {
        if (!ground) return false;
        m_def.grid = ground->grid;
        m_def.ground = ground->ground;
    }
    if (ground) m_groundPart = *ground;
    else m_groundPart.reset();
    return true;
}

bool CCs::SetLocalization(std::shared_ptr<const CCalibration> localization) {
    if (!localization || !localization->consistent) return false;
    m_def.localization = std::move(localization);
    return true;
}

bool CCs::SameLocalization(const CCs& other) const {
    return LocalizationsEqual(GetLocalization(), other.GetLocalization());
}

class CCsImpl final : public CCs {
public:
    explicit CCsImpl(CCsDefRecord def) : CCs(std::move(def)) {
        if (m_def.kind == CS_GROUND && !m_def.grid.projection.IsEmpty())
            m_groundPart = CGroundDef{m_def.grid, m_def.ground};
    }
    CCs* Clone() const override { return new CCsImpl(*this); }
    int GetType() const override { return m_def.kind; }
    int GetDrawKind() const override { return m_def.kind == CS_GEOGRAPHIC ? 0 : 1; }

    bool Equals(const CCs& other) const override {
        const CCsDefRecord& o = other.GetDefinition();
        if (o.kind != m_def.kind) return false;
        if (m_def.kind == CS_LOCAL) return SameLocalization(other);
        if (!SameName(o.grid.datum, m_def.grid.datum)) return false;
        if ((m_def.kind == CS_GRID || m_def.kind == CS_GROUND) && !SameName(o.grid.projection, m_def.grid.projection))
            return false;
        if (m_def.kind == CS_GROUND && !(o.ground == m_def.ground)) return false;
        if (m_def.kind != CS_CARTESIAN && HasGeoid() != other.HasGeoid()) return false;
        if (HasGeoid() && GetHolder().GeoidFile() != other.GetHolder().GeoidFile()) return false;
        return SameLocalization(other);
    }

    CZulString GetName() const override {
        CZulString name;
        switch (m_def.kind) {
        case CS_CARTESIAN: name.Format(L"%s XYZ", m_def.grid.datum.GetString()); break;
        case CS_GEOGRAPHIC: name = m_def.grid.datum; break;
        case CS_GRID: name.Format(L"%s / %s", m_def.grid.datum.GetString(), m_def.grid.projection.GetString()); break;
        case CS_GROUND:
            name.Format(L"%s / %s ground", m_def.grid.datum.GetString(), m_def.grid.projection.GetString());
            break;
        default: name = L"Local"; break;
        }
        return name;
    }

    bool Convert(TCoords& out, const CCs& target, const TCoords& in, int /*flag*/) const override {
        if (!in.has(TCoords::HasFirst) || !in.has(TCoords::HasSecond)) return false;
        if (m_def.kind == CS_LOCAL && target.GetType() == CS_LOCAL && SameLocalization(target)) {
            out = in;
            return true;
        }
        double lonLatH[3];
        bool hasHeight = false;
        if (!ToWgs84(in, lonLatH, hasHeight)) return false;
        TCoords result;
        if (!target.FromWgs84(result, lonLatH, hasHeight)) return false;
        out = result;
        return true;
    }

    bool ToWgs84(const TCoords& in, double lonLatH[3], bool& hasHeight) const override {
        if (!in.has(TCoords::HasFirst) || !in.has(TCoords::HasSecond)) return false;
        if (m_def.kind == CS_LOCAL) {
            const CCalibration* loc = GetLocalization();
            return loc && loc->FromLocal(in, lonLatH, hasHeight);
        }
        const std::string crs = GetCrsDefinition();
        if (crs.empty()) return false;
        hasHeight = in.has(TCoords::HasThird);
        double p[3];
        const double h = hasHeight ? in.c[2] : 0.0;
        switch (m_def.kind) {
        case CS_CARTESIAN:
            if (!hasHeight) return false;
            p[0] = in.c[0], p[1] = in.c[1], p[2] = in.c[2];
            break;
        case CS_GEOGRAPHIC: p[0] = in.c[1], p[1] = in.c[0], p[2] = h; break;
        case CS_GROUND: {
            double n = 0.0, e = 0.0;
            GroundToGrid(in.c[0], in.c[1], n, e);
            p[0] = e, p[1] = n, p[2] = h;
            break;
        }
        default: p[0] = in.c[1], p[1] = in.c[0], p[2] = h; break;
        }
        double w[3];
        if (!geodesy::TransformPoint(crs, kWgs84Geographic, p, w)) return false;
        lonLatH[0] = w[0] * kDeg;
        lonLatH[1] = w[1] * kDeg;
        lonLatH[2] = w[2];
        if (hasHeight && UsesGeoidHeights()) {
            double n = 0.0;
            if (GeoidAt(lonLatH, n)) lonLatH[2] += n;
            else hasHeight = false; // a height over an unknown geoid is no ellipsoidal height
        }
        if (!hasHeight) lonLatH[2] = 0.0;
        return true;
    }

    bool FromWgs84(TCoords& out, const double lonLatH[3], bool hasHeight) const override {
        if (m_def.kind == CS_LOCAL) {
            const CCalibration* loc = GetLocalization();
            return loc && loc->ToLocal(lonLatH, hasHeight, out);
        }
        const std::string crs = GetCrsDefinition();
        if (crs.empty()) return false;
        if (m_def.kind == CS_CARTESIAN && !hasHeight) return false;
        double w[3] = {lonLatH[0] / kDeg, lonLatH[1] / kDeg, hasHeight ? lonLatH[2] : 0.0};
        double p[3];
        if (!geodesy::TransformPoint(kWgs84Geographic, crs, w, p)) return false;
        if (hasHeight && UsesGeoidHeights()) {
            double n = 0.0;
            if (GeoidAt(lonLatH, n)) p[2] -= n;
            else hasHeight = false;
        }
        TCoords r;
        switch (m_def.kind) {
        case CS_CARTESIAN: r.c[0] = p[0], r.c[1] = p[1], r.c[2] = p[2]; break;
        case CS_GEOGRAPHIC: r.c[0] = p[1], r.c[1] = p[0], r.c[2] = p[2]; break;
        case CS_GROUND: GridToGround(p[1], p[0], r.c[0], r.c[1]), r.c[2] = p[2]; break;
        default: r.c[0] = p[1], r.c[1] = p[0], r.c[2] = p[2]; break;
        }
        r.flags = hasHeight ? TCoords::HasAll : (TCoords::HasFirst | TCoords::HasSecond);
        if (!hasHeight) r.c[2] = 0.0;
        out = r;
        return true;
    }

    bool Check(int what) const override {
        switch (what) {
        case 0: return m_def.kind == CS_LOCAL || !GetCrsDefinition().empty();
        case 1: return m_def.kind == CS_LOCAL ? GetLocalization() != nullptr : !GetCrsDefinition().empty();
        case 2: return HasGeoid();
        default: return false;
        }
    }

    void GetEllipsoidValues(double& a, double& invf) const override {
        if (!GetDatumValues(m_def.grid.datum, a, invf)) GetDatumValues(L"WGS84", a, invf);
    }

    bool HasGeoid() const override { return UsesGeoidHeights() && m_holder.HasGeoid(); }

private:
    bool UsesGeoidHeights() const { return m_def.kind != CS_CARTESIAN && m_def.grid.useGeoid; }

    bool GeoidAt(const double lonLatH[3], double& n) const {
        return m_holder.HasGeoid() && geodesy::GeoidSeparation(m_holder.GeoidFile(), lonLatH[1], lonLatH[0], n);
    }

    // Ground = origin + k R(rotation) (grid - origin); heights pass unchanged.
    void GridToGround(double n, double e, double& gn, double& ge) const {
        const TGroundParams& g = m_def.ground;
        const double k = g.GroundScale();
        const double on = g.flags ? g.values[0] : 0.0, oe = g.flags ? g.values[1] : 0.0;
        const double r = g.flags ? g.values[2] : 0.0;
        const double dn = n - on, de = e - oe;
        gn = on + k * (std::cos(r) * dn - std::sin(r) * de);
        ge = oe + k * (std::sin(r) * dn + std::cos(r) * de);
    }
    void GroundToGrid(double gn, double ge, double& n, double& e) const {
        const TGroundParams& g = m_def.ground;
        const double k = g.GroundScale();
        const double on = g.flags ? g.values[0] : 0.0, oe = g.flags ? g.values[1] : 0.0;
        const double r = g.flags ? g.values[2] : 0.0;
        const double dn = (gn - on) / k, de = (ge - oe) / k;
        n = on + std::cos(r) * dn + std::sin(r) * de;
        e = oe - std::sin(r) * dn + std::cos(r) * de;
    }
};

namespace {

CCsPtr MakeSystem(int kind, const CZulString& datum, const CZulString& projection, bool useGeoid,
                  const TGroundParams* ground, const CCsHolder* holder) {
    if (kind < CS_CARTESIAN || kind > CS_LOCAL || !NamesKnown(kind, datum, projection)) {
        TraceUnknown(kind, datum, projection);
        return nullptr;
    }
    CCsDefRecord def;
    def.kind = kind;
    if (kind != CS_LOCAL) def.grid.datum = datum;
    if (kind == CS_GRID || kind == CS_GROUND) def.grid.projection = projection;
    def.grid.useGeoid = kind != CS_CARTESIAN && kind != CS_LOCAL && useGeoid;
    if (ground) def.ground = *ground;
    auto cs = std::make_unique<CCsImpl>(std::move(def));
    if (holder) cs->Attach(*holder);
    return cs;
}

} // namespace

// ---- Definitions ----
bool CDatumDef::Load(const CZulString& datum) {
    if (!tables::FindDatum(datum)) return false;
    name = datum;
    return true;
}
CCsPtr CDatumDef::Make(const CCsHolder* holder) const {
    return MakeSystem(CS_CARTESIAN, name, L"", false, nullptr, holder);
}

bool CCsDef::Load(const CZulString& datum, bool geoid) {
    if (!tables::FindDatum(datum)) return false;
    name = datum;
    useGeoid = geoid;
    return true;
}
CCsPtr CCsDef::Make(const CCsHolder* holder) const {
    return MakeSystem(CS_GEOGRAPHIC, name, L"", useGeoid, nullptr, holder);
}

bool CGridCsDef::Load(const CZulString& datum, const CZulString& projection, bool useGeoid) {
    if (!NamesKnown(CS_GRID, datum, projection)) return false;
    grid.datum = datum;
    grid.projection = projection;
    grid.useGeoid = useGeoid;
    return true;
}
CCsPtr CGridCsDef::Make(const CCsHolder* holder) const {
    return MakeSystem(CS_GRID, grid.datum, grid.projection, grid.useGeoid, nullptr, holder);
}

bool CProjectionDef::Load(const CZulString& datum, const CZulString& projection, const TGroundParams* ground) {
    if (!NamesKnown(CS_GROUND, datum, projection)) return false;
    def.grid.datum = datum;
    def.grid.projection = projection;
    def.ground = ground ? *ground : TGroundParams();
    return true;
}
CCsPtr CProjectionDef::Make(const CCsHolder* holder) const {
    // An empty definition gives a ground system that takes its grid from the job later.
    if (def.grid.datum.IsEmpty() && def.grid.projection.IsEmpty()) {
        CCsDefRecord rec;
        rec.kind = CS_GROUND;
        rec.ground = def.ground;
        auto cs = std::make_unique<CCsImpl>(std::move(rec));
        if (holder) cs->Attach(*holder);
        return cs;
    }
    return MakeSystem(CS_GROUND, def.grid.datum, def.grid.projection, def.grid.useGeoid, &def.ground, holder);
}

CCsPtr CLocalDef::Make(const CCsHolder* holder) const { return MakeSystem(CS_LOCAL, L"", L"", false, nullptr, holder); }

// ---- Library-wide operations ----
const CCs* GetDefaultCs() {
    static const CCsImpl wgs84([] {
        CCsDefRecord def;
        def.kind = CS_GEOGRAPHIC;
        def.grid.datum = L"WGS84";
        return def;
    }());
    return &wgs84;
}

CZulString GetDefaultCsName() { return L"WGS84"; }

CCs* FindCs(int kind, const CZulString& datum, const CZulString& projection, const CCsHolder* holder, bool useGeoid) {
    return MakeSystem(kind, datum, projection, useGeoid, nullptr, holder).release();
}

int MakeCs(CCsPtr& out, int kind, const CZulString& datum, const CZulString& projection,
           const CCalibration* localization, bool useGeoid, const CCsHolder* geoid, const TGroundParams* ground) {
    CCsPtr cs = MakeSystem(kind, datum, projection, useGeoid, ground, geoid);
    if (!cs) return 0;
    if (localization && !cs->SetLocalization(std::make_shared<CCalibration>(*localization))) {
        zul_AssertFailed(kSource, __LINE__, L"localization not consistent");
        return 0;
    }
    out = std::move(cs);
    return 1;
}

int MakeCsWithGeoid(CCsPtr& out, int kind, const CZulString& datum, const CZulString& projection,
                    const CCalibration* localization, bool useGeoid, const CZulString& geoidType,
                    const CZulString& geoidFile, const CZulString& /*geoidText*/, const TGroundParams* ground) {
    CCsHolder holder;
    if (useGeoid) {
        const CZulString geoid = geoidFile.IsEmpty() ? geoidType : geoidFile;
        if (!holder.MakeCsFromNames(datum, projection, geoid)) return 0;
    }
    return MakeCs(out, kind, datum, projection, localization, useGeoid, &holder, ground);
}

bool IsDatumInstalled(const CZulString& name) { return tables::FindDatum(name); }

bool IsProjectionInstalled(const CZulString& name) {
    std::string proj;
    return tables::FindProjection(name, proj);
}

bool GetUtmProjectionName(CZulString& name, int zone, bool north) {
    if (zone < 1 || zone > 60) return false;
    name.Format(L"UTM%d%s", zone, north ? L"N" : L"S");
    return true;
}

bool UpdateDatumName(CZulString& name) { return tables::RenameDatum(name); }
bool UpdateProjectionName(CZulString& name) { return tables::RenameProjection(name); }

int GetDatumParams(const CGridDef* datum, double& value, const TCoords& position) {
    if (!datum || !position.has(TCoords::HasFirst) || !position.has(TCoords::HasSecond)) return 0;
    CCsPtr grid = MakeSystem(CS_GRID, datum->datum, datum->projection, false, nullptr, nullptr);
    CCsPtr geo = MakeSystem(CS_GEOGRAPHIC, datum->datum, L"", false, nullptr, nullptr);
    if (!grid || !geo) return 0;
    const std::string crs = grid->GetCrsDefinition();
    double en[3] = {position.c[1], position.c[0], 0.0}, ll[3];
    if (!geodesy::TransformPoint(crs, geo->GetCrsDefinition(), en, ll)) return 0;
    // The scale belongs to the projection on its ellipsoid, whatever the datum shift.
    tables::TDatumInfo info;
    std::string proj;
    if (!tables::FindDatum(datum->datum, &info) || !tables::FindProjection(datum->projection, proj)) return 0;
    const std::string plain = proj + " " + tables::EllipsoidProj(info.ellipsoid) + " +units=m +no_defs +type=crs";
    double k = 0.0;
    if (!geodesy::PointScaleFactor(plain, ll[1] * kDeg, ll[0] * kDeg, k)) return 0;
    value = k;
    return 1;
}

bool GetScaleFactor(double& factor, const CCs& system, const TCoords& at) {
    switch (system.GetType()) {
    case CS_CARTESIAN:
    case CS_GEOGRAPHIC:
    case CS_LOCAL: factor = 1.0; return true;
    case CS_GRID: return GetDatumParams(system.GetDatum(), factor, at) != 0;
    case CS_GROUND: {
        const CGroundDef* g = system.GetProjection();
        if (!g) return false;
        // Back to the grid first: the point scale belongs to the grid position.
        CCsPtr grid = MakeSystem(CS_GRID, g->grid.datum, g->grid.projection, false, nullptr, nullptr);
        TCoords onGrid;
        double k = 0.0;
        if (!grid || !system.Convert(onGrid, *grid, at, 0) || !GetDatumParams(&g->grid, k, onGrid)) return false;
        factor = k * g->ground.GroundScale();
        return true;
    }
    default: return false;
    }
}

bool Inverse(const CCs& system, const TCoords& a, const TCoords& b, double& distance, double& azimuth) {
    double pa[3], pb[3];
    bool ha = false, hb = false;
    if (!system.ToWgs84(a, pa, ha) || !system.ToWgs84(b, pb, hb)) return false;
    return geodesy::GeodesicInverse(6378137.0, 298.257223563, pa[1], pa[0], pb[1], pb[0], distance, azimuth);
}

bool ProjectionForward(const CGridDef& grid, const TCoords& geographic, TCoords& plane) {
    CCsPtr geo = MakeSystem(CS_GEOGRAPHIC, grid.datum, L"", false, nullptr, nullptr);
    CCsPtr proj = MakeSystem(CS_GRID, grid.datum, grid.projection, false, nullptr, nullptr);
    return geo && proj && geo->Convert(plane, *proj, geographic, 0);
}

bool ProjectionInverse(const CGridDef& grid, const TCoords& plane, TCoords& geographic) {
    CCsPtr geo = MakeSystem(CS_GEOGRAPHIC, grid.datum, L"", false, nullptr, nullptr);
    CCsPtr proj = MakeSystem(CS_GRID, grid.datum, grid.projection, false, nullptr, nullptr);
    return geo && proj && proj->Convert(geographic, *geo, plane, 0);
}

bool GetDatumValues(const CZulString& datum, double& a, double& invf) {
    tables::TDatumInfo d;
    tables::TEllipsoidInfo e;
    if (!tables::FindDatum(datum, &d) || !tables::FindEllipsoid(d.ellipsoid, &e)) return false;
    a = e.a;
    invf = e.invf;
    return true;
}

bool LocalizationsEqual(const CCalibration* a, const CCalibration* b) {
    if (!a || !b) return a == b;
    return *a == *b;
}

// Definitions are looked up by name on every use, so a job's load leaves nothing to refresh.
void DefinitionsLoaded() {}

} // namespace zul::csx
