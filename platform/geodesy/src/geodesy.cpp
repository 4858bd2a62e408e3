// PROJ behind the geodesy interface: one context per thread, transformations cached per
// (source, target) pair inside that context, never any network access.
#include "geodesy/geodesy.h"

#include <proj.h>

#include "mathlib/zul_mathellipsoid.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <system_error>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"

namespace zul::geodesy {
namespace {

constexpr const char* kSource = "geodesy";

const TEllipsoid kEllipsoids[] = {
    {L"WGS84", 6378137.0, 298.257223563, "WGS84"},
    {L"GRS80", 6378137.0, 298.257222101, "GRS80"},
    {L"Clarke 1866", 6378206.4, 294.9786982138982, "clrk66"},
    {L"Clarke 1880", 6378249.145, 293.465, "clrk80"},
    {L"International 1924", 6378388.0, 297.0, "intl"},
    {L"Bessel 1841", 6377397.155, 299.1528128, "bessel"},
    {L"Airy 1830", 6377563.396, 299.3249646, "airy"},
    {L"Krassovsky 1940", 6378245.0, 298.3, "krass"},
    {nullptr, 0.0, 0.0, nullptr},
};

struct TPjDeleter {
    void operator()(PJ* p) const { proj_destroy(p); }
};
using PjPtr = std::unique_ptr<PJ, TPjDeleter>;

// Everything PROJ of one thread: its context and the operations built in it. The
// operations go before the context when the thread ends.
class CThreadProj {
public:
    CThreadProj() : m_ctx(proj_context_create()) {
        if (m_ctx) {
            proj_context_set_enable_network(m_ctx, 0);
            proj_grid_cache_set_enable(m_ctx, 0);
            proj_log_level(m_ctx, PJ_LOG_NONE);
        }
    }
    ~CThreadProj() {
        m_ops.clear();
        if (m_ctx) proj_context_destroy(m_ctx);
    }
    CThreadProj(const CThreadProj&) = delete;
    CThreadProj& operator=(const CThreadProj&) = delete;

    PJ_CONTEXT* Context() const { return m_ctx; }
    size_t Count() const { return m_ops.size(); }

    // A cached operation; a definition PROJ refused is remembered as refused.
    PJ* Find(const std::string& key) {
        auto it = m_ops.find(key);
        return it == m_ops.end() ? nullptr : it->second.get();
    }
    bool Known(const std::string& key) const { return m_ops.count(key) != 0; }
    PJ* Keep(const std::string& key, PJ* op) {
        auto& slot = m_ops[key];
        slot.reset(op);
        return op;
    }
    std::string LastError() const {
        const char* text = m_ctx ? proj_context_errno_string(m_ctx, proj_context_errno(m_ctx)) : nullptr;
        return text ? text : "no PROJ context";
    }

private:
    PJ_CONTEXT* m_ctx;
    std::map<std::string, PjPtr> m_ops;
};

CThreadProj& ThreadProj() {
    thread_local CThreadProj proj;
    return proj;
}

void TraceFailure(const char* what, const std::string& def, const std::string& why) {
    zul_Log(0, "%s:%d %s failed for '%s': %s", kSource, __LINE__, what, def.c_str(), why.c_str());
}

PJ* CrsPair(const std::string& source, const std::string& target) {
    CThreadProj& tp = ThreadProj();
    const std::string key = "pair\x1f" + source + "\x1f" + target;
    if (tp.Known(key)) return tp.Find(key);
    PJ* op = nullptr;
    if (tp.Context()) {
        PJ* raw = proj_create_crs_to_crs(tp.Context(), source.c_str(), target.c_str(), nullptr);
        if (raw) {
            op = proj_normalize_for_visualization(tp.Context(), raw);
            proj_destroy(raw);
        }
    }
    if (!op) TraceFailure("transformation", source + " -> " + target, tp.LastError());
    return tp.Keep(key, op);
}

PJ* Operation(const std::string& def) {
    CThreadProj& tp = ThreadProj();
    const std::string key = "op\x1f" + def;
    if (tp.Known(key)) return tp.Find(key);
    PJ* op = tp.Context() ? proj_create(tp.Context(), def.c_str()) : nullptr;
    if (!op) TraceFailure("operation", def, tp.LastError());
    return tp.Keep(key, op);
}

bool Run(PJ* op, const double in[3], double out[3], const std::string& what) {
    proj_errno_reset(op);
    PJ_COORD c = proj_coord(in[0], in[1], in[2], 0.0);
    PJ_COORD r = proj_trans(op, PJ_FWD, c);
    if (proj_errno(op) != 0 || !std::isfinite(r.xyz.x) || !std::isfinite(r.xyz.y) || !std::isfinite(r.xyz.z) ||
        r.xyz.x == HUGE_VAL) {
        TraceFailure("point transformation", what, ThreadProj().LastError());
        proj_errno_reset(op);
        return false;
    }
    out[0] = r.xyz.x;
    out[1] = r.xyz.y;
    out[2] = r.xyz.z;
    return true;
}

bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The entry of a folder whose name equals the name without case.
bool FindInFolder(const std::filesystem::path& folder, const std::string& name, std::filesystem::path& found) {
    std::error_code ec;
    if (name.empty() || !std::filesystem::is_directory(folder, ec)) return false;
    const auto exact = folder / name;
    if (std::filesystem::is_regular_file(exact, ec)) {
        found = exact;
        return true;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file(ec) && SameNoCase(entry.path().filename().string(), name)) {
            found = entry.path();
            return true;
        }
    }
    return false;
}

std::string QuoteIfNeeded(const std::string& value) {
    return value.find(' ') == std::string::npos ? value : "\"" + value + "\"";
}

// PROJ tells grid formats by a lower-case extension ("gtx", "gsb", "tif"), while device
// files often carry upper-case names: such a file is handed over through a link whose
// extension is lower case, in the program's temporary folder.
std::string GridPathForProjUtf8(const std::string& path) {
    const std::filesystem::path p(path);
    const std::string ext = p.extension().string();
    std::string lower = ext;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (lower == ext) return path;
    std::error_code ec;
    const std::filesystem::path folder =
        std::filesystem::path(zul_util::ToUtf8Path(zul_util::GetTempFolder())) / "geodesy-grids";
    std::filesystem::create_directories(folder, ec);
    const std::string key = std::to_string(std::hash<std::string>()(path));
    const std::filesystem::path link = folder / (key + "_" + p.stem().string() + lower);
    if (std::filesystem::read_symlink(link, ec) != p) {
        std::filesystem::remove(link, ec);
        std::filesystem::create_symlink(p, link, ec);
        if (ec) {
            zul_Log(0, "%s:%d cannot link grid '%s': %s", kSource, __LINE__, path.c_str(), ec.message().c_str());
            return path;
        }
    }
    return link.string();
}

} // namespace

const TEllipsoid* GetEllipsoids() { return kEllipsoids; }

const TEllipsoid* FindEllipsoid(const CZulString& name) {
    for (const TEllipsoid* e = kEllipsoids; e->name; ++e)
        if (name.CompareNoCase(e->name) == 0) return e;
    return nullptr;
}

bool TransformPoint(const std::string& sourceCrs, const std::string& targetCrs, const double in[3], double out[3]) {
    PJ* op = CrsPair(sourceCrs, targetCrs);
    return op && Run(op, in, out, sourceCrs + " -> " + targetCrs);
}

bool RunOperation(const std::string& operation, const double in[3], double out[3]) {
    PJ* op = Operation(operation);
    return op && Run(op, in, out, operation);
}

bool IsValidCrs(const std::string& crs) {
    PJ* op = Operation(crs);
    return op && proj_is_crs(op);
}

bool PointScaleFactor(const std::string& projectedCrs, double latRad, double lonRad, double& k, double* convergence) {
    PJ* op = Operation(projectedCrs);
    if (!op) return false;
    PJ_FACTORS f = proj_factors(op, proj_coord(lonRad, latRad, 0.0, 0.0));
    if (proj_errno(op) != 0 || !std::isfinite(f.meridional_scale)) {
        TraceFailure("scale factor", projectedCrs, ThreadProj().LastError());
        proj_errno_reset(op);
        return false;
    }
    // Conformal projections: one scale in every direction; the meridional one is it.
    k = f.meridional_scale;
    if (convergence) *convergence = f.meridian_convergence;
    return true;
}

// The geodesics are the math library's; here in radians, azimuths within one turn.
bool GeodesicInverse(double a, double invf, double lat1, double lon1, double lat2, double lon2, double& distance,
                     double& azimuth1, double* azimuth2) {
    if (!(a > 0.0) || !(invf > 1.0) || std::fabs(lat1) > M_PI / 2 || std::fabs(lat2) > M_PI / 2) return false;
    constexpr double deg = 180.0 / M_PI;
    double s12 = 0, az1 = 0, az2 = 0;
    if (!zul_math::EllipsoidInverse(a, invf, lat1 * deg, lon1 * deg, lat2 * deg, lon2 * deg, s12, az1, az2) ||
        !std::isfinite(s12))
        return false;
    distance = s12;
    azimuth1 = std::fmod(az1 / deg + 2 * M_PI, 2 * M_PI);
    if (azimuth2) *azimuth2 = std::fmod(az2 / deg + 2 * M_PI, 2 * M_PI);
    return true;
}

bool GeodesicDirect(double a, double invf, double lat1, double lon1, double azimuth1, double distance, double& lat2,
                    double& lon2) {
    if (!(a > 0.0) || !(invf > 1.0) || std::fabs(lat1) > M_PI / 2 || !std::isfinite(distance)) return false;
    constexpr double deg = 180.0 / M_PI;
    double la = 0, lo = 0, az2 = 0;
    if (!zul_math::EllipsoidDirect(a, invf, lat1 * deg, lon1 * deg, azimuth1 * deg, distance, la, lo, az2) ||
        !std::isfinite(la) || !std::isfinite(lo))
        return false;
    lat2 = la / deg;
    lon2 = lo / deg;
    return true;
}

bool GeoidSeparation(const CZulString& gridFile, double latRad, double lonRad, double& n) {
    const std::string path = GridPathForProjUtf8(zul_util::ToUtf8Path(gridFile));
    if (path.empty()) return false;
    const std::string def = "+proj=vgridshift +grids=" + QuoteIfNeeded(path) + " +multiplier=1";
    double in[3] = {lonRad, latRad, 0.0};
    double out[3];
    if (!RunOperation(def, in, out)) return false;
    n = out[2];
    return true;
}

std::string GridPathForProj(const CZulString& file) {
    const std::string path = zul_util::ToUtf8Path(file);
    return path.empty() ? path : GridPathForProjUtf8(path);
}

CZulString GetProjDataDir() {
    CThreadProj& tp = ThreadProj();
    const char* db = tp.Context() ? proj_context_get_database_path(tp.Context()) : nullptr;
    if (!db) return CZulString();
    return zul_text::FromUtf8(std::filesystem::path(db).parent_path().string());
}

bool FindDataFile(const CZulString& storedName, CZulString& foundPath) {
    if (storedName.IsEmpty()) return false;
    std::error_code ec;
    std::string mapped;
    const CZulString normal = zul_util::NormalizePath(storedName);
    // An absolute name first, as the device wrote it (device paths under the device root).
    if (!normal.IsEmpty() && normal[0] == L'/' && zul_util::MapDevicePath(storedName, mapped) &&
        std::filesystem::is_regular_file(mapped, ec)) {
        foundPath = zul_text::FromUtf8(mapped);
        return true;
    }
    const std::string name = zul_util::ToUtf8Path(zul_util::GetFileName(normal));
    const CZulString folders[] = {
        zul_util::JoinPath(zul_util::GetProgramDataDir(), L"Geodata"),
        zul_util::JoinPath(zul_util::GetExeDir(), L"Geodata"),
        GetProjDataDir(),
    };
    for (const CZulString& folder : folders) {
        if (folder.IsEmpty()) continue;
        std::filesystem::path found;
        if (FindInFolder(zul_util::ToUtf8Path(folder), name, found)) {
            foundPath = zul_text::FromUtf8(found.string());
            return true;
        }
    }
    zul_LogW(0, L"geodesy: data file \"%s\" not found", storedName.GetString());
    return false;
}

size_t CachedTransformCount() { return ThreadProj().Count(); }

const void* ThreadContextId() { return ThreadProj().Context(); }

} // namespace zul::geodesy
