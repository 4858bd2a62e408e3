// The surface facade: probing, reading and writing surface files of every kind.
#include "tarvogeom/surface/CGeoSurface.h"

#include <cstring>
#include <cwchar>
#include <vector>

#include "../files/last_used.h"
#include "baseutil/zul_trace.h"
#include "tarvogeom/cutfill/CGeoCutFillTIN.h"
#include "tarvogeom/geom/CGeoPolyLine.h"
#include "tarvogeom/grid/CGeoGrid.h"
#include "tarvogeom/plane/CGeoPlane.h"
#include "tarvogeom/road/CGeoRoad.h"
#include "tarvogeom/road/CGeoRoadIterator.h"
#include "tarvogeom/tin/CGeoTIN.h"

using zul_text::CZulStringT;
using WString = CZulStringT<wchar_t>;

namespace {

constexpr const char* kSource = "GeoSurface";
constexpr uint32_t kWhite = 0xFFFFFF;

// The kind reader's own error code, carried into the facade's; untouched when the
// reader leaves it so.
template <class Error, class Call>
int WithKindError(geosurf_Error* error, Call call) {
    Error e = static_cast<Error>(error ? *error : 0);
    const int result = call(&e);
    if (error) *error = static_cast<geosurf_Error>(e);
    return result;
}

CGeoTIN* AsTIN(CGeoSurfaceImpl* impl, geosurf_SurfaceType kind) {
    return kind == geosurf_TIN || kind == geosurf_CutFill ? static_cast<CGeoTIN*>(impl) : nullptr;
}

} // namespace

int geosurf_GetNameAndType(const wchar_t* path, wchar_t* name, geosurf_SurfaceType& kind) {
    kind = geosurf_None;
    if (!path || !name) return 0;
    wchar_t found[GEO_NAME_CHARS + 1] = {};
    WString gridName;
    if (geotin_GetInternalName(path, found)) kind = geosurf_TIN;
    else if (geoplane_GetInternalName(WString(path), found)) kind = geosurf_Plane;
    else if (georoad_GetInternalName(WString(path), found)) kind = geosurf_Road;
    else if (geocutfill_GetInternalName(path, found)) kind = geosurf_CutFill;
    else if (geozgrid_GetInternalName(path, gridName)) {
        kind = geosurf_Grid;
        std::wcsncpy(found, gridName.c_str(), GEO_NAME_CHARS);
    } else {
        return 0;
    }
    found[GEO_NAME_CHARS] = 0;
    std::wcscpy(name, found);
    return 1;
}

CGeoSurface::CGeoSurface() = default;

CGeoSurface::CGeoSurface(const WString& key) : regKey(key) {
    const WString path = mc_lastused::Load(regKey);
    if (path.IsEmpty()) return;
    geosurf_Error error{};
    Read(path.c_str(), &error);
}

CGeoSurface::~CGeoSurface() {
    RememberFile();
    Reset();
}

void CGeoSurface::RememberFile() {
    if (regKey.IsEmpty() || !impl) return;
    mc_lastused::Store(regKey, impl->FilePath());
}

void CGeoSurface::Set(CGeoSurfaceImpl* surface, geosurf_SurfaceType kind) {
    impl = surface;
    if (!surface) return;
    if (kind == geosurf_TIN) {
        auto* tin = static_cast<CGeoTIN*>(surface);
        const unsigned long triangle = tin->TriangleColor(), contour = tin->ContourColor(),
                            segment = tin->SegmentColor();
        SetPlanColor(triangle);
        SetProfileColor(triangle);
        SetContourColor(contour);
        SetPerimeterColor(segment);
    } else if (kind == geosurf_Plane) {
        auto* plane = static_cast<CGeoPlane*>(surface);
        const unsigned long grid = plane->GridColor(), perimeter = plane->PerimeterColor();
        SetPlanColor(grid);
        SetProfileColor(grid);
        SetContourColor(grid);
        SetPerimeterColor(perimeter);
    }
}

int CGeoSurface::Read(const wchar_t* path, geosurf_Error* error) {
    wchar_t name[256] = {};
    geosurf_SurfaceType kind = geosurf_None;
    if (!geosurf_GetNameAndType(path, name, kind)) {
        if (error) *error = geosurf_ErrOpen;
        return 0;
    }
    Reset();
    CGeoSurfaceImpl* made = nullptr;
    int ok = 0;
    switch (kind) {
    case geosurf_TIN: {
        auto* tin = new CGeoTIN;
        made = tin;
        ok = WithKindError<geotin_Error>(error, [&](geotin_Error* e) { return tin->Read(path, e, nullptr, nullptr); });
        break;
    }
    case geosurf_Plane: {
        auto* plane = new CGeoPlane;
        made = plane;
        ok = WithKindError<geoplane_Error>(error, [&](geoplane_Error* e) { return plane->Read(path, e); });
        break;
    }
    case geosurf_Road: {
        auto* road = new CGeoRoad;
        made = road;
        ok = WithKindError<georoad_Error>(error, [&](georoad_Error* e) { return road->Read(WString(path), e); });
        break;
    }
    case geosurf_CutFill: {
        auto* cutFill = new CGeoCutFillTIN;
        made = cutFill;
        ok = WithKindError<geotin_Error>(error, [&](geotin_Error* e) { return cutFill->Read(path, e); });
        break;
    }
    case geosurf_Grid: {
        auto* grid = new CGeoZGrid;
        made = grid;
        ok = grid->Read(path) ? 1 : 0;
        break;
    }
    default: break;
    }
    if (!ok) {
        delete made;
        return 0;
    }
    impl = made;
    if (kind != geosurf_Grid) {
        impl->SetName(WString(name));
        impl->SetFilePath(WString(path));
    }
    return 1;
}

int CGeoSurface::Write(const wchar_t* path, geosurf_Error* error) {
    if (!impl) return 0;
    int ok = 0;
    switch (impl->GetSurfaceType()) {
    case geosurf_TIN:
    case geosurf_CutFill:
        ok = WithKindError<geotin_Error>(
            error, [&](geotin_Error* e) { return static_cast<CGeoTIN*>(impl)->Write(path, e, nullptr, nullptr); });
        break;
    case geosurf_Plane:
        ok = WithKindError<geoplane_Error>(error,
                                           [&](geoplane_Error* e) { return static_cast<CGeoPlane*>(impl)->Write(path, e); });
        break;
    case geosurf_Road:
        ok = WithKindError<georoad_Error>(
            error, [&](georoad_Error* e) { return static_cast<CGeoRoad*>(impl)->Write(WString(path), e); });
        break;
    case geosurf_Grid: ok = static_cast<CGeoZGrid*>(impl)->Write(path, 1024) ? 1 : 0; break;
    default: zul_AssertFailed(kSource, __LINE__, "surface of no kind"); break;
    }
    if (ok) impl->SetFilePath(WString(path));
    return ok;
}

void CGeoSurface::Reset() {
    if (impl) {
        const geosurf_SurfaceType kind = impl->GetSurfaceType();
        if (kind == geosurf_TIN || kind == geosurf_Plane || kind == geosurf_Road || kind == geosurf_Grid)
            impl->Reset();
        else if (kind != geosurf_CutFill)
            zul_AssertFailed(kSource, __LINE__, "surface of no kind");
        impl->ResetName();
        impl->ResetFilePath();
        delete impl;
        impl = nullptr;
    }
    visible = 1;
    planColor = profileColor = contourColor = perimeterColor = kWhite;
}

geosurf_SurfaceType CGeoSurface::Type() const { return impl ? impl->GetSurfaceType() : geosurf_None; }

const wchar_t* CGeoSurface::FileExtension() const { return impl ? impl->GetFileExtension() : L""; }

const WString& CGeoSurface::Name() const {
    if (impl) return impl->Name();
    zul_AssertFailed(kSource, __LINE__, "no surface");
    return noName;
}

const WString& CGeoSurface::FilePath() const {
    if (impl) return impl->FilePath();
    zul_AssertFailed(kSource, __LINE__, "no surface");
    return noName;
}

void CGeoSurface::SetName(const WString& text) {
    if (impl) impl->SetName(text);
    else zul_AssertFailed(kSource, __LINE__, "no surface");
}

void CGeoSurface::SetFilePath(const WString& path) {
    if (impl) impl->SetFilePath(path);
    else zul_AssertFailed(kSource, __LINE__, "no surface");
}

void CGeoSurface::ResetName() {
    if (impl) impl->ResetName();
    else zul_AssertFailed(kSource, __LINE__, "no surface");
}

void CGeoSurface::ResetFilePath() {
    if (impl) impl->ResetFilePath();
    else zul_AssertFailed(kSource, __LINE__, "no surface");
}

void CGeoSurface::GridTransform(CGeo7PTrans& transformation) {
    if (impl) impl->GridTransform(transformation);
    else zul_AssertFailed(kSource, __LINE__, "no surface");
}

int CGeoSurface::IsAUsefulSurface() const { return impl ? impl->IsAUsefulSurface() : 0; }

double CGeoSurface::Extent(double (CGeoTIN::*tinValue)() const, double otherKinds, bool checkWhenEmpty) const {
    const geosurf_SurfaceType kind = Type();
    if (CGeoTIN* tin = AsTIN(impl, kind)) return (tin->*tinValue)();
    if (kind == geosurf_Plane || kind == geosurf_Road || kind == geosurf_Grid) return otherKinds;
    if (checkWhenEmpty) zul_AssertFailed(kSource, __LINE__, "no surface");
    return GEO_NULL;
}

double CGeoSurface::MinEasting() const { return Extent(&CGeoTIN::MinEasting, -1e308, true); }
double CGeoSurface::MinNorthing() const { return Extent(&CGeoTIN::MinNorthing, -1e308, true); }
double CGeoSurface::MaxEasting() const { return Extent(&CGeoTIN::MaxEasting, GEO_NULL, true); }
double CGeoSurface::MaxNorthing() const { return Extent(&CGeoTIN::MaxNorthing, GEO_NULL, true); }
double CGeoSurface::MaxElevation() const { return Extent(&CGeoTIN::MaxElevation, GEO_NULL, true); }

double CGeoSurface::MinElevation() const {
    if (Type() == geosurf_Plane) return static_cast<CGeoPlane*>(impl)->PointOnSurface().elevation;
    return Extent(&CGeoTIN::MinElevation, GEO_NULL, false);
}

void CGeoSurface::SetModifiedFlag(int flag) {
    switch (Type()) {
    case geosurf_TIN: static_cast<CGeoTIN*>(impl)->SetModifiedFlag(flag); break;
    case geosurf_Plane: static_cast<CGeoPlane*>(impl)->SetModifiedFlag(flag); break;
    case geosurf_Road: static_cast<CGeoRoad*>(impl)->SetModifiedFlag(flag); break;
    case geosurf_Grid: static_cast<CGeoGrid*>(impl)->SetModifiedFlag(flag); break;
    default: break;
    }
}

int CGeoSurface::IsModified() const {
    switch (Type()) {
    case geosurf_TIN: return static_cast<CGeoTIN*>(impl)->IsModified();
    case geosurf_Plane: return static_cast<CGeoPlane*>(impl)->IsModified();
    case geosurf_Road: return static_cast<CGeoRoad*>(impl)->IsModified();
    case geosurf_Grid: return static_cast<CGeoGrid*>(impl)->IsModified();
    default: return 0;
    }
}

void CGeoSurface::ClearSelection() {
    if (Type() == geosurf_TIN) static_cast<CGeoTIN*>(impl)->ClearSelection();
}

void CGeoSurface::SetPlanColor(unsigned long colour) {
    planColor = static_cast<uint32_t>(colour);
    if (Type() == geosurf_TIN) static_cast<CGeoTIN*>(impl)->SetTriangleColor(colour);
    else if (Type() == geosurf_Plane) static_cast<CGeoPlane*>(impl)->SetGridColor(colour);
}

void CGeoSurface::SetProfileColor(unsigned long colour) {
    profileColor = static_cast<uint32_t>(colour);
    if (Type() == geosurf_TIN) static_cast<CGeoTIN*>(impl)->SetTriangleColor(colour);
    else if (Type() == geosurf_Plane) static_cast<CGeoPlane*>(impl)->SetGridColor(colour);
}

void CGeoSurface::SetContourColor(unsigned long colour) {
    contourColor = static_cast<uint32_t>(colour);
    if (Type() == geosurf_TIN) static_cast<CGeoTIN*>(impl)->SetContourColor(colour);
}

void CGeoSurface::SetPerimeterColor(unsigned long colour) {
    perimeterColor = static_cast<uint32_t>(colour);
    if (Type() == geosurf_TIN) static_cast<CGeoTIN*>(impl)->SetSegmentColor(colour);
    else if (Type() == geosurf_Plane) static_cast<CGeoPlane*>(impl)->SetPerimeterColor(colour);
}

void CGeoSurface::DefaultPositionOnSurface(CGeoPoint& point) {
    point.SetGrid(0.0, 0.0, 0.0);
    if (!impl) {
        zul_AssertFailed(kSource, __LINE__, "no surface");
        return;
    }
    switch (Type()) {
    case geosurf_TIN: {
        auto* tin = static_cast<CGeoTIN*>(impl);
        if (tin->NumberOfRegions() > 0)
            point.SetGrid((tin->MinNorthing() + tin->MaxNorthing()) * 0.5, (tin->MinEasting() + tin->MaxEasting()) * 0.5,
                          (tin->MinElevation() + tin->MaxElevation()) * 0.5);
        break;
    }
    case geosurf_Plane: {
        auto* plane = static_cast<CGeoPlane*>(impl);
        if (plane->IsAUsefulSurface()) point.SetGrid(plane->PointOnSurface());
        break;
    }
    case geosurf_Road: {
        auto* road = static_cast<CGeoRoad*>(impl);
        if (road->NumberHorizontalElements() > 0) point = road->StartPtHorizontal();
        break;
    }
    default: zul_AssertFailed(kSource, __LINE__, "no default position on this surface"); break;
    }
}

void CGeoSurface::SetRoadAsTIN(CGeoRoad* road, CGeoTIN* tin, double interval, CGeoProgressCtrl* progress) {
    if (progress) progress->SetRange(0, 100);
    if (interval < 0 || !road || !tin) return;
    CGeoRoadIterator iterator(road);
    iterator.GenerateTin(tin, interval);
    if (progress) progress->SetRange(100, 100);
    impl = tin;
}

void CGeoSurface::CreateDummySurfaceAroundRoad(CGeoRoad* road, CGeoTIN* tin, double interval, CGeoProgressCtrl*) {
    if (!road || !tin) return;
    CGeoRoadIterator iterator(road);
    iterator.GenerateTin(tin, interval);
    CGeoPolyLine outline;
    if (tin->NumberOfRegions() == 0 || !tin->GetRegion(0, outline)) return;
    outline.InflatePolygon(10.0);
    tin->DeleteNthRegion(0);
    std::vector<unsigned long> indices;
    for (int i = 0; i < outline.GetSize(); ++i) {
        geo_nee p;
        outline[i].GetGrid(p);
        indices.push_back(tin->AddUniquePoint(p, 1e-8));
    }
    tin->CreateRegion(static_cast<unsigned long>(indices.size()), indices.data());
    geotin_Error error = GEOTIN_NoError;
    tin->Triangulate(0, 0.0, 0.0, &error, nullptr);
}
