// Earthwork volumes of a surface against its boundary, a level, a second surface or a
// plane. The surface library is loaded by name for each call and released at its end.
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "Helpers/CogoHelpers.h"
#include "baseutil/zul_library.h"
#include "baseutil/zul_trace.h"
#include "tarvogeom/tin/CGeoTIN.h"
#include "tarvogeom/tin/DrkDTMCompare.h"
#include "tarvogeom/tin/OrvaneTIN.h"

namespace {

constexpr const wchar_t* kSurfaceLibrary = L"tarvogeom.dll";
std::atomic<const wchar_t*> g_surfaceLibrary{kSurfaceLibrary};

using CreateOrvaneTINFn = OrvaneTIN* (*)();

// The entry points of one call share one module handle, released once at the end.
class CSurfaceLibrary {
public:
    CSurfaceLibrary() : m_file(g_surfaceLibrary.load()) {}
    CSurfaceLibrary(const CSurfaceLibrary&) = delete;
    CSurfaceLibrary& operator=(const CSurfaceLibrary&) = delete;
    ~CSurfaceLibrary() {
        if (m_module) zul_util::FreeLibraryHandle(m_module);
    }

    template <class F>
    F Find(const char* name, const wchar_t* wideName) {
        if (!m_module) {
            zul_util::ZulProc proc = nullptr;
            zul_util::GetLibraryFunction(m_module, proc, wideName, m_file);
            return reinterpret_cast<F>(proc);
        }
        return reinterpret_cast<F>(zul_util::GetLibraryProc(m_module, name, m_file));
    }

private:
    const wchar_t* m_file;
    zul_util::ZulModule m_module = nullptr;
};

bool Cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(); }

enum class ECompare { Done, Failed, Cancelled };

// The exact comparison first, the cut/fill surface when it fails. The exact one clears
// the caller's cancel flag when it starts, so the flag is read before it runs and again
// after it fails: a cancelled comparison must not be answered by the fallback.
ECompare CompareSurfaces(CSurfaceLibrary& library, OrvaneTIN* surface, OrvaneTIN* other,
                         std::atomic<int>* progress, std::atomic<bool>* cancel, TVolumeResult& out) {
    if (Cancelled(cancel)) return ECompare::Cancelled;
    if (!surface || !other) return ECompare::Failed;
    double below = 0.0, above = 0.0, area = 0.0, area3D = 0.0;
    int done = 0;
    if (auto compare = library.Find<Drk_DTMCompareFn>("Drk_DTMCompare", L"Drk_DTMCompare"))
        done = compare(surface, other, &below, &above, &area, &area3D, false, nullptr, nullptr, progress, cancel);
    else
        ZUL_ASSERT_FAILED("CogoDTMVolumeHelper.cpp");
    if (!done) {
        if (Cancelled(cancel)) return ECompare::Cancelled;
        if (auto cutFill = library.Find<Drk_DTMCutFillCompareFn>("Drk_DTMCutFillCompare", L"Drk_DTMCutFillCompare"))
            done = cutFill(surface, other, &below, &above, &area, &area3D, nullptr);
    }
    if (!done) return ECompare::Failed;
    out.volumeBelow = below;
    out.volumeAbove = above;
    out.area = area;
    out.area3D = area3D;
    return ECompare::Done;
}

// The outer boundary as a closed run of vertices (the first not repeated): the loop of
// edges used by one triangle only that encloses the largest area. False when the edges
// do not form simple loops.
bool ReadOuterBoundary(const OrvaneTIN& surface, std::vector<geo_nee>& out) {
    std::map<std::pair<int, int>, int> uses;
    const int triangles = surface.NumberOfTriangles();
    for (int t = 0; t < triangles; ++t) {
        int v[3];
        if (surface.GetNthTriangle(t, v[0], v[1], v[2]) != 1) continue;
        for (int k = 0; k < 3; ++k) {
            const int a = v[k], b = v[(k + 1) % 3];
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    }
    std::map<int, std::vector<int>> neighbours;
    for (const auto& [edge, count] : uses)
        if (count == 1) {
            neighbours[edge.first].push_back(edge.second);
            neighbours[edge.second].push_back(edge.first);
        }
    for (const auto& [vertex, next] : neighbours)
        if (next.size() != 2) return false;
    std::map<int, bool> visited;
    double bestArea = -1.0;
    for (const auto& [start, unused] : neighbours) {
        if (visited[start]) continue;
        std::vector<int> loop;
        int previous = -1, current = start;
        do {
            if (visited[current]) return false;
            visited[current] = true;
            loop.push_back(current);
            const std::vector<int>& next = neighbours[current];
            const int step = next[0] != previous ? next[0] : next[1];
            previous = current;
            current = step;
        } while (current != start);
        std::vector<geo_nee> points;
        double twiceArea = 0.0;
        for (int index : loop) {
            geo_nee p{};
            if (surface.GetNthPoint(index, p) != 1) return false;
            points.push_back(p);
        }
        for (size_t i = 0; i < points.size(); ++i) {
            const geo_nee& a = points[i];
            const geo_nee& b = points[(i + 1) % points.size()];
            twiceArea += a.east * b.north - b.east * a.north;
        }
        if (std::fabs(twiceArea) > bestArea) {
            bestArea = std::fabs(twiceArea);
            out = std::move(points);
        }
    }
    return true;
}

struct TSurfaceDeleter {
    void operator()(OrvaneTIN* surface) const { delete surface; }
};

// Volumes of the heights (vertex elevation minus reference) in 100 progress steps.
bool SumTriangleCutFill(OrvaneTIN* surface, const std::vector<double>& heights, double& volumeBelow,
                        double& volumeAbove, std::atomic<int>* progress, std::atomic<bool>* cancel) {
    if (!surface || surface->NumberOfPoints() != static_cast<int>(heights.size())) {
        ZUL_ASSERT_FAILED("CogoDTMVolumeHelper.cpp");
        return false;
    }
    volumeBelow = volumeAbove = 0.0;
    const int n = surface->NumberOfTriangles();
    const int chunk = n / 100 + 1;
    int t = 0;
    for (int step = 0; step < 100; ++step) {
        if (progress) progress->store(step);
        if (Cancelled(cancel)) return false;
        for (int end = std::min(n, t + chunk); t < end; ++t) {
            int a = 0, b = 0, c = 0;
            geo_nee pa{}, pb{}, pc{};
            if (surface->GetNthTriangle(t, a, b, c) != 1 || surface->GetNthPoint(a, pa) != 1 ||
                surface->GetNthPoint(b, pb) != 1 || surface->GetNthPoint(c, pc) != 1)
                continue;
            pa.elevation = heights[a];
            pb.elevation = heights[b];
            pc.elevation = heights[c];
            double below = 0.0, above = 0.0;
            CGeoTIN::triangleCutFill(pa, pb, pc, below, above);
            volumeBelow += below;
            volumeAbove += above;
        }
    }
    if (t < n) ZUL_ASSERT_FAILED("CogoDTMVolumeHelper.cpp");
    return true;
}

bool UsableSurface(const OrvaneTIN* surface) {
    return surface && surface->NumberOfPoints() >= 3 && surface->NumberOfTriangles() >= 1;
}

// Heights against a reference elevation per vertex; false when a vertex or its
// reference cannot be read.
template <class Reference>
bool BuildHeights(const OrvaneTIN& surface, std::vector<double>& heights, Reference reference) {
    heights.assign(surface.NumberOfPoints(), 0.0);
    for (int i = 0; i < static_cast<int>(heights.size()); ++i) {
        geo_nee point{};
        double level = 0.0;
        if (surface.GetNthPoint(i, point) != 1 || !reference(point, level)) return false;
        heights[i] = point.elevation - level;
    }
    return true;
}

ECogoStatus SumAgainst(OrvaneTIN* surface, const std::vector<double>& heights, std::atomic<int>* progress,
                       std::atomic<bool>* cancel, TVolumeResult& out) {
    if (!SumTriangleCutFill(surface, heights, out.volumeBelow, out.volumeAbove, progress, cancel))
        return COGO_Failure;
    out.area = surface->GetArea();
    out.area3D = surface->GetArea3D();
    return COGO_Success;
}

} // namespace

const wchar_t* CogoSurfaceLibraryName() { return g_surfaceLibrary; }
void SetCogoSurfaceLibraryName(const wchar_t* name) { g_surfaceLibrary = name ? name : kSurfaceLibrary; }

ECogoStatus CogoDTMVolumeHelper::ComputeVolumeToBoundary(const TVolumeBoundaryInput& in, TVolumeResult& out) {
    if (!in.surface) return COGO_BoundarySurfaceFailed;
    std::vector<geo_nee> boundary;
    if (!ReadOuterBoundary(*in.surface, boundary)) {
        ZUL_ASSERT_FAILED("CogoDTMVolumeHelper.cpp");
        return COGO_BoundarySurfaceFailed;
    }
    CSurfaceLibrary library;
    auto create = library.Find<CreateOrvaneTINFn>("CreateOrvaneTIN", L"CreateOrvaneTIN");
    if (!create) return COGO_BoundarySurfaceFailed;
    std::unique_ptr<OrvaneTIN, TSurfaceDeleter> spanned(create());
    if (!spanned) return COGO_BoundarySurfaceFailed;
    orvanetin_Error error = ORVANETIN_NoError;
    if (!spanned->CreateNewTIN(L"", error)) return COGO_BoundarySurfaceFailed;
    // The surface takes east before north.
    for (const geo_nee& vertex : boundary)
        if (!spanned->AddPoint(vertex.east, vertex.north, vertex.elevation, true))
            ZUL_ASSERT_FAILED("CogoDTMVolumeHelper.cpp");
    if (!spanned->Triangulate(66, 0.0, 0.0, error)) return COGO_BoundarySurfaceFailed;
    TVolumeResult compared = out;
    if (CompareSurfaces(library, in.surface, spanned.get(), in.progress, in.cancel, compared) != ECompare::Done)
        return COGO_Failure;
    out = compared;
    out.area = in.surface->GetArea();
    out.area3D = in.surface->GetArea3D();
    return COGO_Success;
}

ECogoStatus CogoDTMVolumeHelper::ComputeVolumeToElevation(OrvaneTIN* surface, double elevation,
                                                          std::atomic<int>* progress, std::atomic<bool>* cancel,
                                                          TVolumeResult& out) {
    if (!UsableSurface(surface)) return COGO_InvalidInput;
    std::vector<double> heights;
    if (!BuildHeights(*surface, heights, [&](const geo_nee&, double& level) {
            level = elevation;
            return true;
        }))
        return COGO_InvalidInput;
    return SumAgainst(surface, heights, progress, cancel, out);
}

ECogoStatus CogoDTMVolumeHelper::ComputeVolumeBetweenDTMs(OrvaneTIN* surface, OrvaneTIN* reference,
                                                          std::atomic<int>* progress, std::atomic<bool>* cancel,
                                                          TVolumeResult& out) {
    CSurfaceLibrary library;
    return CompareSurfaces(library, surface, reference, progress, cancel, out) == ECompare::Done ? COGO_Success
                                                                                                 : COGO_Failure;
}

ECogoStatus CogoDTMVolumeHelper::ComputeVolumeToPlane(const TVolumePlaneInput& in, TVolumeResult& out) {
    if (!UsableSurface(in.surface)) return COGO_InvalidInput;
    TCoords normal = kUnsetCoords;
    double offset = 0.0;
    if (!ComputePlaneFromThreePoints(in, normal, offset)) return COGO_InvalidInput;
    if (IsNearZero(normal.c[2], 1e-5)) return COGO_VerticalPlane;
    std::vector<double> heights;
    if (!BuildHeights(*in.surface, heights, [&](const geo_nee& point, double& level) {
            return ElevationOnPlane(normal, offset, point.north, point.east, level);
        }))
        return COGO_InvalidInput;
    return SumAgainst(in.surface, heights, in.progress, in.cancel, out);
}

ECogoStatus CogoDTMVolumeHelper::CheckVolumePlane(const TVolumePlaneInput& in) {
    TCoords normal = kUnsetCoords;
    double offset = 0.0;
    if (!ComputePlaneFromThreePoints(in, normal, offset)) return COGO_InvalidInput;
    return IsNearZero(normal.c[2], 1e-5) ? COGO_VerticalPlane : COGO_Success;
}

bool CogoDTMVolumeHelper::ComputePlaneFromThreePoints(const TVolumePlaneInput& in, TCoords& normal, double& offset) {
    const TCoords &p1 = in.first, &p2 = in.second, &p3 = in.third;
    const double u[3] = {p2.c[0] - p1.c[0], p2.c[1] - p1.c[1], p2.c[2] - p1.c[2]};
    const double v[3] = {p3.c[0] - p1.c[0], p3.c[1] - p1.c[1], p3.c[2] - p1.c[2]};
    double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // An unset point gives a NaN length, which is no plane either.
    if (!(length == length) || IsNearZero(length, 1e-5)) return false;
    const double scale = 1.0 / length;
    for (double& component : n) component *= scale;
    normal = TCoords{{n[0], n[1], n[2]}, TCoords::HasAll};
    offset = -(n[0] * p1.c[0] + n[1] * p1.c[1] + n[2] * p1.c[2]);
    return true;
}

bool CogoDTMVolumeHelper::ElevationOnPlane(const TCoords& normal, double offset, double north, double east,
                                           double& elevation) {
    if (IsNearZero(normal.c[2], 1e-5)) return false;
    elevation = -(normal.c[0] * north + normal.c[1] * east + offset) / normal.c[2];
    return true;
}
