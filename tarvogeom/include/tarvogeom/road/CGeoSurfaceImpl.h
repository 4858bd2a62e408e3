// The base of every machine-control surface kind: its file path and internal name, and
// the operations that each kind answers.
#pragma once

#include <cstdint>

#include "baseutil/zul_string.h"
#include "tarvogeom/geom/geo_types.h"

class CGeo7PTrans;

enum geosurf_SurfaceType : int32_t {
    geosurf_TIN = 0,
    geosurf_Plane = 1,
    geosurf_Road = 2,
    geosurf_CutFill = 3,
    geosurf_Grid = 4,
    geosurf_None = 5
};

enum geosurf_Error : int32_t { geosurf_ErrOpen = 2, geosurf_ErrCreate = 3, geosurf_ErrWrite = 4 };

class CGeoSurfaceImpl {
public:
    TARVOGEOM_HEAP_OPERATORS

    CGeoSurfaceImpl() = default;
    CGeoSurfaceImpl(const CGeoSurfaceImpl&) = default;
    CGeoSurfaceImpl& operator=(const CGeoSurfaceImpl&) = default;
    virtual ~CGeoSurfaceImpl() = default;

    virtual geosurf_SurfaceType GetSurfaceType() { return geosurf_None; }
    virtual const wchar_t* GetFileExtension() = 0;
    virtual const zul_text::CZulStringT<wchar_t>& FilePath() { return filePath; }
    virtual void ResetFilePath() { filePath.Empty(); }
    virtual void SetFilePath(const zul_text::CZulStringT<wchar_t>& path) { filePath = path; }
    virtual const zul_text::CZulStringT<wchar_t>& Name() { return name; }
    virtual void SetName(const zul_text::CZulStringT<wchar_t>& text) { name = text; }
    virtual void ResetName() { name.Empty(); }
    virtual void Reset() = 0;
    virtual void GridTransform(CGeo7PTrans& transformation) = 0;
    virtual int IsAUsefulSurface() const = 0;

protected:
    zul_text::CZulStringT<wchar_t> filePath;
    zul_text::CZulStringT<wchar_t> name;
};
