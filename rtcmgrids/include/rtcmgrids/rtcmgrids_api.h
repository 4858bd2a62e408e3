// The plug-in's entry points, looked up by name after loading "rtcmgrids.dll".
//
// Names come as narrow text (ANSI page) to IsValidDatum, TransformDatum, IsValidGrid and
// TransformGrid, as wide text to the others; a bare name means the file of that title
// in the default folder. Outputs are written only through non-null pointers; an error
// output is set to 0 first. Datum modes: 0 WGS84 Cartesian to local Cartesian, 1 back,
// 2 corrected local geodetic to local Cartesian, 3 back. Grid directions: 0 forward
// (latitude, longitude in radians to northing, easting), 1 inverse.
#pragma once

#include "rtcmgrids/rtcm_keyfile.h"

extern "C" {
using PFN_IsValidDatum = int(const char* datumName, const char* unused, long* error);
using PFN_TransformDatum = int(const char* datumName, int mode, double* a, double* b, double* c, const char* aux,
                               long* error);
// Hands out a share of the loaded datum file when `path` is exactly its path; 0 unless
// the name has no title.
using PFN_GetPtrDatumGFF = long(const wchar_t* path, zul::cs::rtcm::TCSInFileKeyPtr* file);
// Rereads the datum file of that name, or the projection file when the name ends in ".prj".
using PFN_ResetRTCMFile = void(const wchar_t* name);
using PFN_IsValidGrid = int(const char* gridName, long* error);
using PFN_TransformGrid = int(const char* gridName, int direction, double* a, double* b, double* c, long* error);
using PFN_GetPtrProjectionGFF = long(const wchar_t* path, zul::cs::rtcm::TCSInFileKeyPtr* file);
}

inline constexpr const wchar_t* kRtcmGridsLibrary = L"rtcmgrids.dll";
