#include "tarvogeom/tin/OrvaneTIN.h"

#include <new>

#include "baseutil/zul_trace.h"
#include "tarvogeom/geom/geo_planetests.h"

namespace {

constexpr const char* kOrvaneTIN = "OrvaneTIN";

orvanetin_Error MapError(geotin_Error e) { return e == GEOTIN_OutOfMemory ? ORVANETIN_OutOfMemory : ORVANETIN_InvalidInput; }

zul_vector<geo_nee> ToNee(const OrvaneCoordList& list) {
    zul_vector<geo_nee> out;
    out.reserve(list.size());
    for (const SOrvaneTinCoord& c : list) out.push_back({c.northing, c.easting, c.elevation});
    return out;
}

} // namespace

extern "C" OrvaneTIN* CreateOrvaneTIN() {
    try {
        return new OrvaneTIN;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

extern "C" const wchar_t* GetErrorString(orvanetin_Error error) {
    static const wchar_t* const texts[] = {L"", L"ORVANETIN_InvalidInput\n", L"ORVANETIN_FileReadError\n",
                                           L"ORVANETIN_FileWriteError\n", L"ORVANETIN_OutOfMemory\n"};
    if (error < 0 || error > 4) {
        zul_AssertFailed(kOrvaneTIN, 23);
        return texts[0];
    }
    return texts[error];
}

int OrvaneTIN::DefaultProgressCallback(void* context, double percent) {
    static_cast<OrvaneTIN*>(context)->OnProgress(percent);
    return 1;
}

OrvaneTIN::OrvaneTIN() { Reset(); }

OrvaneTIN::~OrvaneTIN() { OrvaneTIN::Reset(); }

bool OrvaneTIN::MakeSurface(orvanetin_Error& error) {
    try {
        surface = new CTToolsGeoTIN;
    } catch (const std::bad_alloc&) {
        surface = nullptr;
        error = ORVANETIN_OutOfMemory;
        return false;
    }
    return true;
}

void OrvaneTIN::FreeSurface() {
    if (!surface) return;
    surface->Reset();
    delete surface;
    surface = nullptr;
}

void OrvaneTIN::Reset() {
    FreeSurface();
    ClearBoundary();
}

int OrvaneTIN::ReadTN3(const wchar_t* path, orvanetin_Error& error) {
    Reset();
    if (!MakeSurface(error)) return 0;
    error = ORVANETIN_NoError;
    geotin_Error local = GEOTIN_NoError;
    const int result = surface->Read(path, &local, progressCallback, this);
    if (result) return result;
    error = ORVANETIN_FileReadError;
    delete surface;
    surface = nullptr;
    return 0;
}

int OrvaneTIN::NumberOfPoints() const { return surface ? static_cast<int>(surface->NumberOfPoints()) : 0; }
int OrvaneTIN::NumberOfTriangles() const { return surface ? static_cast<int>(surface->NumberOfTriangles()) : 0; }
int OrvaneTIN::NumberOfEdges() const { return surface ? static_cast<int>(surface->NumberOfEdges()) : 0; }
int OrvaneTIN::numberOfComponents() const { return surface ? surface->numberOfComponents() : 0; }
double OrvaneTIN::GetArea() const { return surface ? surface->Area() : 0.0; }
double OrvaneTIN::GetArea3D() const { return surface ? surface->Area3D() : 0.0; }
int OrvaneTIN::NumberOfLines() const { return surface ? static_cast<int>(surface->NumberOfLineSegments()) : 0; }

void OrvaneTIN::GetExtents(double& minEasting, double& minNorthing, double& maxEasting, double& maxNorthing) const {
    if (!surface) {
        minEasting = minNorthing = maxEasting = maxNorthing = GEO_NULL;
        return;
    }
    minEasting = surface->MinEasting(), minNorthing = surface->MinNorthing();
    maxEasting = surface->MaxEasting(), maxNorthing = surface->MaxNorthing();
}

void OrvaneTIN::GetElevationExtents(double& minElevation, double& maxElevation) const {
    if (!surface) {
        minElevation = maxElevation = GEO_NULL;
        return;
    }
    minElevation = surface->MinElevation(), maxElevation = surface->MaxElevation();
}

int OrvaneTIN::GetNthPoint(int n, geo_nee& out) const {
    return surface && n >= 0 ? surface->GetNEE(static_cast<unsigned long>(n), out) : 0;
}

int OrvaneTIN::GetNthPoint(int n, double& x, double& y, double& z) const {
    geo_nee p;
    if (!GetNthPoint(n, p)) return 0;
    x = p.east, y = p.north, z = p.elevation;
    return 1;
}

int OrvaneTIN::GetNthTriangle(int n, int& a, int& b, int& c) const {
    unsigned long e0, e1, e2, v0, v1, v2;
    if (!surface || n < 0 || !surface->GetTriangle(static_cast<unsigned long>(n), e0, e1, e2, v0, v1, v2)) return 0;
    a = static_cast<int>(v0), b = static_cast<int>(v1), c = static_cast<int>(v2);
    return 1;
}

int OrvaneTIN::GetNthEdge(int n, int& p1, int& p2) const {
    unsigned long p, q;
    unsigned short flags;
    if (!surface || n < 0 || !surface->GetEdge(static_cast<unsigned long>(n), p, q, flags)) return 0;
    p1 = static_cast<int>(p), p2 = static_cast<int>(q);
    return 1;
}

int OrvaneTIN::GetNthLine(int n, int& p1, int& p2) const {
    unsigned long p, q;
    if (!surface || n < 0 || !surface->GetSegment(static_cast<unsigned long>(n), p, q)) return 0;
    p1 = static_cast<int>(p), p2 = static_cast<int>(q);
    return 1;
}

int OrvaneTIN::SetTINData(const wchar_t* name, int nPoints, const double* points, int nTriangles,
                          const int* triangles, int nLines, const int* lines, orvanetin_Error& error) {
    Reset();
    if (!MakeSurface(error)) return 0;
    error = ORVANETIN_NoError;
    geotin_Error local = GEOTIN_NoError;
    if (surface->SetTINData(points, nPoints, triangles, nTriangles, lines, nLines, progressCallback, this, &local)) {
        surface->SetName(name ? name : L"");
        return 1;
    }
    error = MapError(local);
    Reset();
    return 0;
}

int OrvaneTIN::SetTINData(const wchar_t* name, int nPoints, const double* points, int nTriangles,
                          const int* triangles, int nLines, const int* lines, OrvaneCoordLists breaklines,
                          OrvaneCoordLists exclusionAreas, orvanetin_Error& error) {
    if (!SetTINData(name, nPoints, points, nTriangles, triangles, nLines, lines, error) || !surface) return 0;
    for (const OrvaneCoordList& line : breaklines) AddBreakline(line);
    zul_vector<zul_vector<geo_nee>> polygons;
    for (const OrvaneCoordList& area : exclusionAreas) polygons.push_back(ToNee(area));
    zul_templ::CZulArray<unsigned long, const unsigned long&> doomed;
    const int count = NumberOfTriangles();
    for (int i = 0; i < count; ++i) {
        unsigned long e0, e1, e2, v[3];
        if (!surface->GetTriangle(static_cast<unsigned long>(i), e0, e1, e2, v[0], v[1], v[2])) continue;
        geo_nee centre{0.0, 0.0, 0.0};
        for (unsigned long k : v) centre.north += surface->nthPoint(k).north, centre.east += surface->nthPoint(k).east;
        centre.north *= 1.0 / 3.0;
        centre.east *= 1.0 / 3.0;
        for (const zul_vector<geo_nee>& polygon : polygons)
            if (!polygon.empty() && geo_point_in_poly(static_cast<int>(polygon.size()), polygon.data(), &centre))
                doomed.Add(static_cast<unsigned long>(i));
    }
    if (doomed.GetSize() > 0) {
        surface->DeleteTriangles(doomed);
        surface->UpdateAllBoundaries();
    }
    return 1;
}

int OrvaneTIN::ConsolidateTIN(double tolerance, orvanetin_Error& error) {
    error = ORVANETIN_NoError;
    if (!surface) {
        error = ORVANETIN_InvalidInput;
        return 0;
    }
    CTToolsGeoTIN* temporary = nullptr;
    try {
        temporary = new CTToolsGeoTIN;
    } catch (const std::bad_alloc&) {
        error = ORVANETIN_OutOfMemory;
        return 0;
    }
    zul_vector<geo_nee> corners;
    unsigned long taken = 0;
    for (unsigned long i = 0; i < surface->NumberOfTriangles(); ++i) {
        const geotin_Triangle& t = surface->nthTriangle(i);
        if ((t.flags & GEOTIN_TriangleDeleted) || t.v[0] == GEOTIN_NONE) continue;
        for (uint32_t v : t.v) {
            geo_nee p;
            surface->GetNEE(v, p);
            corners.push_back(p);
        }
        ++taken;
    }
    geotin_Error local = GEOTIN_NoError;
    const int result = temporary->CreateTriangles(taken, corners.data(), progressCallback, this, &local, tolerance);
    for (unsigned long i = 0; i < surface->NumberOfLineSegments(); ++i) {
        const geotin_LineSegment& s = *surface->NthSegment(i);
        if (s.marker == GEOTIN_HoleSegment || s.marker == GEOTIN_RegionSegment) continue;
        geo_nee a, b;
        surface->GetNEE(s.p1, a);
        surface->GetNEE(s.p2, b);
        const unsigned long ia = temporary->AddUniquePoint(a, tolerance), ib = temporary->AddUniquePoint(b, tolerance);
        temporary->AddSegment(ia, ib, s.marker);
    }
    temporary->SetName(surface->Name());
    if (result) *surface = *temporary;
    else error = MapError(local);
    delete temporary;
    return result;
}

int OrvaneTIN::WriteTN3(const wchar_t* path, orvanetin_Error& error) {
    error = ORVANETIN_NoError;
    geotin_Error local = GEOTIN_NoError;
    if (surface && surface->Write(path, &local, progressCallback, this)) return 1;
    error = ORVANETIN_FileWriteError;
    return 0;
}

void OrvaneTIN::OnProgress(double) {}
void OrvaneTIN::SetProgressCallback(int (*callback)(void*, double)) { progressCallback = callback; }

int OrvaneTIN::CreateNewTIN(const wchar_t* name, orvanetin_Error& error) {
    error = ORVANETIN_NoError;
    Reset();
    if (!MakeSurface(error)) return 0;
    surface->SetName(name ? name : L"");
    return 1;
}

int OrvaneTIN::SetName(const zul_text::CZulStringT<wchar_t>& name) {
    orvanetin_Error local = ORVANETIN_NoError;
    return SetName(name.c_str(), local);
}

int OrvaneTIN::SetName(const wchar_t* name, orvanetin_Error& error) {
    if (!surface) {
        error = ORVANETIN_OutOfMemory;
        return 0;
    }
    surface->SetName(name ? name : L"");
    return 1;
}

zul_text::CZulStringT<wchar_t> OrvaneTIN::GetName() const {
    return surface ? surface->Name() : zul_text::CZulStringT<wchar_t>();
}

int OrvaneTIN::SetFilePath(const zul_text::CZulStringT<wchar_t>& path) {
    orvanetin_Error local = ORVANETIN_NoError;
    return SetFilePath(path.c_str(), local);
}

int OrvaneTIN::SetFilePath(const wchar_t* path, orvanetin_Error& error) {
    if (!surface) {
        error = ORVANETIN_OutOfMemory;
        return 0;
    }
    surface->SetFilePath(path ? path : L"");
    return 1;
}

zul_text::CZulStringT<wchar_t> OrvaneTIN::GetFilePath() {
    return surface ? surface->FilePath() : zul_text::CZulStringT<wchar_t>();
}

int OrvaneTIN::AddPoint(double x, double y, double z, bool unique) {
    if (!surface) return 0;
    const geo_nee p{y, x, z};
    geotin_Error local = GEOTIN_NoError;
    return surface->AddPoints(1, &p, &local, unique ? 1 : 2) ? 1 : 0;
}

bool OrvaneTIN::insertPoint(double x, double y, double z) {
    if (!surface) return false;
    geotin_Error local = GEOTIN_NoError;
    return surface->insertPoint({y, x, z}, &local);
}

int OrvaneTIN::DeletePoints() {
    const zul_text::CZulStringT<wchar_t> name = GetName();
    orvanetin_Error dropped = ORVANETIN_NoError;
    return SetTINData(name.c_str(), 0, nullptr, 0, nullptr, 0, nullptr, dropped);
}

int OrvaneTIN::AddBreakline(OrvaneCoordList polyline) {
    const zul_vector<geo_nee> vertices = ToNee(polyline);
    polyline.clear();
    if (!surface) return 0;
    return surface->AddBreakLine(static_cast<unsigned long>(vertices.size()), vertices.data()) ? 1 : 0;
}

int OrvaneTIN::RemoveSegmentsWhere(bool (*doomed)(int32_t marker)) {
    for (unsigned long i = 0; i < surface->NumberOfLineSegments();) {
        if (!doomed(surface->NthSegment(i)->marker)) {
            ++i;
            continue;
        }
        if (!surface->DeleteNthSegment(i)) return 0;
    }
    return 1;
}

int OrvaneTIN::RemoveBreaklines() {
    if (!surface) return 0;
    return RemoveSegmentsWhere([](int32_t marker) { return (marker & 0x66) != 0; });
}

int OrvaneTIN::AddExclusionArea(OrvaneCoordList polygon) {
    if (!surface) return 0;
    CGeoPolyLine line;
    for (const SOrvaneTinCoord& c : polygon) line.Add(CGeoPoint(c.northing, c.easting, c.elevation));
    polygon.clear();
    line.Close(1);
    return surface->CreateHole(line);
}

int OrvaneTIN::RemoveExclusionAreas() {
    if (!surface) return 0;
    for (unsigned long n = surface->NumberOfHoles(); n > 0; --n)
        if (!surface->DeleteNthHole(0)) return 0;
    return 1;
}

int OrvaneTIN::AddBoundary() { return surface ? surface->createBoundary(boundary) : 0; }

int OrvaneTIN::AddBoundary(OrvaneCoordList polygon) {
    if (!surface) return 0;
    ClearBoundary();
    for (const SOrvaneTinCoord& c : polygon) AddBoundaryPoint(c.northing, c.easting, c.elevation);
    if (!polygon.empty())
        AddBoundaryPoint(polygon.front().northing, polygon.front().easting, polygon.front().elevation);
    polygon.clear();
    return AddBoundary();
}

int OrvaneTIN::AddBoundaryPoint(double northing, double easting, double elevation) {
    if (!surface) return 0;
    boundary.Close(1);
    CGeoPoint p;
    p.SetGrid(northing, easting, elevation);
    boundary.Add(p);
    return 1;
}

void OrvaneTIN::ClearBoundary() { boundary.RemoveAll(); }

int OrvaneTIN::RemoveBoundaries() {
    if (!surface) return 0;
    for (unsigned long n = surface->NumberOfRegions(); n > 0; --n)
        if (!surface->DeleteNthRegion(0)) return 0;
    RemoveSegmentsWhere([](int32_t marker) { return marker != 99 && marker != 100 && marker != 102 && marker != 103; });
    return 1;
}

int OrvaneTIN::CreateHolesAndRegions() { return surface ? surface->CreateHolesAndRegions() : 0; }

int OrvaneTIN::Triangulate(unsigned short flags, double minimumAngle, double maximumArea, orvanetin_Error& error) {
    error = ORVANETIN_NoError;
    if (!surface) {
        error = ORVANETIN_InvalidInput;
        return 0;
    }
    geotin_Error local = GEOTIN_NoError;
    if (surface->Triangulate(static_cast<unsigned short>(flags & 0xFF), minimumAngle, maximumArea, &local, nullptr))
        return 1;
    error = MapError(local);
    return 0;
}

// The contour operations need a surface; without one they answer nothing.
void OrvaneTIN::BuildContours(double interval, double offset, bool indexed) {
    if (surface) surface->BuildContours(interval, offset, indexed);
}
short OrvaneTIN::GetNextContourIndex(double elevation) { return surface ? surface->GetNextContourIndex(elevation) : 0; }
double OrvaneTIN::GetContourIndexElevation(short index) {
    return surface ? surface->GetContourIndexElevation(index) : GEO_NULL;
}
int OrvaneTIN::GetMaximumContourIndex() {
    return surface ? surface->GetNextContourIndex(surface->MaxElevation()) - 1 : -1;
}
short OrvaneTIN::GetContourPt(unsigned long contour, unsigned short point, double& x, double& y, double& z) {
    if (!surface) return 0;
    geo_nee p{};
    const short result = surface->GetContourPt(contour, point, p);
    x = p.east, y = p.north, z = p.elevation;
    return result;
}

TinQuadTree* OrvaneTIN::GetTinQuadTree() const { return surface ? surface->GetTinQuadTree() : nullptr; }

void OrvaneTIN::Equals(OrvaneTIN* other) {
    if (!surface || !other || !other->surface) {
        zul_AssertFailed(kOrvaneTIN, __LINE__);
        return;
    }
    const zul_text::CZulStringT<wchar_t> name = GetName(), path = GetFilePath();
    *surface = *other->surface;
    SetName(name);
    SetFilePath(path);
}
