// The one object through which the system holds a surface of any kind: it tells the kind
// of a file from its signature, reads and writes it, keeps the drawing colours and can
// remember the last file it held in the registry.
#pragma once

#include <cstdint>

#include "baseutil/zul_string.h"
#include "tarvogeom/geom/CGeoPoint.h"
#include "tarvogeom/road/CGeoSurfaceImpl.h"

class CGeoRoad;
class CGeoTIN;
class CGeoProgressCtrl;

// The kind and internal name of a surface file; on failure kind is none and 0 returns.
int geosurf_GetNameAndType(const wchar_t* path, wchar_t* name, geosurf_SurfaceType& kind);

class CGeoSurface {
public:
    TARVOGEOM_HEAP_OPERATORS

    CGeoSurface();
    // Opens the file named by the key's "Last used" value.
    explicit CGeoSurface(const zul_text::CZulStringT<wchar_t>& key);
    // Two facades must not delete one surface: copies are refused.
    CGeoSurface(const CGeoSurface&) = delete;
    CGeoSurface& operator=(const CGeoSurface&) = delete;
    virtual ~CGeoSurface();

    // Makes `surface` the facade's surface; the one held before is left to the caller.
    void Set(CGeoSurfaceImpl* surface, geosurf_SurfaceType kind);
    CGeoSurfaceImpl* Impl() const { return impl; }
    int Read(const wchar_t* path, geosurf_Error* error);
    int Write(const wchar_t* path, geosurf_Error* error);
    void Reset();

    geosurf_SurfaceType Type() const;
    const wchar_t* FileExtension() const;
    const zul_text::CZulStringT<wchar_t>& Name() const;
    const zul_text::CZulStringT<wchar_t>& FilePath() const;
    void SetName(const zul_text::CZulStringT<wchar_t>& text);
    void SetFilePath(const zul_text::CZulStringT<wchar_t>& path);
    void ResetName();
    void ResetFilePath();
    void GridTransform(CGeo7PTrans& transformation);
    void SetRegKey(const zul_text::CZulStringT<wchar_t>& key) { regKey = key; }
    const zul_text::CZulStringT<wchar_t>& RegKey() const { return regKey; }
    int IsAUsefulSurface() const;

    double MinEasting() const;
    double MinNorthing() const;
    double MinElevation() const;
    double MaxEasting() const;
    double MaxNorthing() const;
    double MaxElevation() const;

    void SetModifiedFlag(int flag);
    int IsModified() const;
    void ClearSelection();

    unsigned long PlanColor() const { return planColor; }
    unsigned long ProfileColor() const { return profileColor; }
    unsigned long ContourColor() const { return contourColor; }
    unsigned long PerimeterColor() const { return perimeterColor; }
    void SetPlanColor(unsigned long colour);
    void SetProfileColor(unsigned long colour);
    void SetContourColor(unsigned long colour);
    void SetPerimeterColor(unsigned long colour);
    int SurfaceIsVisible() const { return visible; }
    void SetSurfaceVisible(int flag) { visible = flag; }

    void DefaultPositionOnSurface(CGeoPoint& point);
    void SetRoadAsTIN(CGeoRoad* road, CGeoTIN* tin, double interval, CGeoProgressCtrl* progress);
    void CreateDummySurfaceAroundRoad(CGeoRoad* road, CGeoTIN* tin, double interval, CGeoProgressCtrl* progress);

private:
    // The extent for a TIN or cut/fill surface, or the value other kinds answer.
    double Extent(double (CGeoTIN::*tinValue)() const, double otherKinds, bool checkWhenEmpty) const;
    void RememberFile();

    zul_text::CZulStringT<wchar_t> noName;
    CGeoSurfaceImpl* impl = nullptr;
    int visible = 1;
    uint32_t planColor = 0xFFFFFF;
    uint32_t profileColor = 0xFFFFFF;
    uint32_t contourColor = 0xFFFFFF;
    uint32_t perimeterColor = 0xFFFFFF;
    zul_text::CZulStringT<wchar_t> regKey;
};
