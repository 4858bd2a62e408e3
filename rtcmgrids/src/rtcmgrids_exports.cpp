// The plug-in's exports over its two process-wide objects. Each object puts one call at
// a time through its own mutex, so a reload never runs under a transformation; the key
// file's own mutex is taken inside, while a tree is read.
#include <mutex>

#include "baseutil/zul_paths.h"
#include "rtcm_datum_transformer.h"
#include "rtcm_grid_transformer.h"
#include "rtcmgrids/rtcmgrids_api.h"

using namespace zul::cs::rtcm;

namespace {

RTCMDatumTransformer g_datum;
RTCMGridTransformer g_grid;

struct TResolvedName {
    CZulString title;
    CZulString folder;
    CZulString path;
};

long ResolveFileName(const CZulString& name, ERtcmFileKind kind, TResolvedName& out) {
    out.title = zul_util::GetFileTitle(name);
    if (out.title.IsEmpty()) return RtcmFileError(ERtcmFileKind::Datum);
    out.folder = zul_util::GetFolder(name);
    if (out.folder.IsEmpty()) out.folder = DefaultRtcmFolder(kind);
    out.path = out.folder + out.title + (kind == ERtcmFileKind::Datum ? kDatumExtension : kProjectionExtension);
    return RTCM_OK;
}

CZulString Narrow(const char* text) { return text ? zul_text::ToWide(text, zul_text::CP_ANSI) : CZulString(); }

void SetError(long* error, long value) {
    if (error) *error = value;
}

// Runs a transformation on copies of the three values; they change only on success.
template <class F>
int OnCopies(double* a, double* b, double* c, F&& transform) {
    double v[3] = {a ? *a : 0.0, b ? *b : 0.0, c ? *c : 0.0};
    if (!transform(v[0], v[1], v[2])) return 0;
    if (a) *a = v[0];
    if (b) *b = v[1];
    if (c) *c = v[2];
    return 1;
}

int IsValidGridWide(const CZulString& name, long* error) {
    SetError(error, 0);
    TResolvedName r;
    if (const long rc = ResolveFileName(name, ERtcmFileKind::Projection, r); rc != 0) {
        SetError(error, rc);
        return 0;
    }
    std::lock_guard<std::recursive_mutex> lock(g_grid.GetObjectMutex());
    if (r.path.CompareNoCase(g_grid.GetPath().GetString()) != 0) g_grid.OpenProjectionFile(r.title, r.folder);
    if (g_grid.GetLoadStatus() == 0) return 1;
    SetError(error, g_grid.GetLoadStatus());
    return 0;
}

} // namespace

extern "C" {

int IsValidDatum(const char* datumName, const char*, long* error) {
    SetError(error, 0);
    TResolvedName r;
    if (const long rc = ResolveFileName(Narrow(datumName), ERtcmFileKind::Datum, r); rc != 0) {
        SetError(error, rc);
        return 0;
    }
    std::lock_guard<std::recursive_mutex> lock(g_datum.GetObjectMutex());
    if (r.path.CompareNoCase(g_datum.GetPath().GetString()) != 0) g_datum.OpenDatumFile(r.title, r.folder);
    if (g_datum.GetLoadStatus() == 0) return 1;
    SetError(error, g_datum.GetLoadStatus());
    return 0;
}

int TransformDatum(const char* datumName, int mode, double* a, double* b, double* c, const char* aux, long* error) {
    std::lock_guard<std::recursive_mutex> lock(g_datum.GetObjectMutex());
    if (!IsValidDatum(datumName, aux, error)) return 0;
    return OnCopies(a, b, c,
                    [&](double& x, double& y, double& z) { return g_datum.TransformDatumCore(mode, x, y, z); });
}

long GetPtrDatumGFF(const wchar_t* path, TCSInFileKeyPtr* file) {
    if (file) file->reset();
    const CZulString given(path);
    TResolvedName r;
    if (const long rc = ResolveFileName(given, ERtcmFileKind::Datum, r); rc != 0) return rc;
    std::lock_guard<std::recursive_mutex> lock(g_datum.GetObjectMutex());
    if (!g_datum.GetFile() || g_datum.GetPath() != given) g_datum.OpenDatumFile(r.title, r.folder);
    if (file && g_datum.GetPath() == given) *file = g_datum.GetFile();
    return RTCM_OK;
}

void ResetRTCMFile(const wchar_t* name) {
    const CZulString given(name);
    // A projection file's name reloads the projection, never the datum.
    if (zul_util::GetExtension(given).CompareNoCase(L"prj") == 0) {
        TResolvedName r;
        if (ResolveFileName(given, ERtcmFileKind::Projection, r) != 0) return;
        std::lock_guard<std::recursive_mutex> lock(g_grid.GetObjectMutex());
        g_grid.OpenProjectionFile(r.title, r.folder);
        return;
    }
    TResolvedName r;
    if (ResolveFileName(given, ERtcmFileKind::Datum, r) != 0) return;
    std::lock_guard<std::recursive_mutex> lock(g_datum.GetObjectMutex());
    g_datum.OpenDatumFile(r.title, r.folder);
}

int IsValidGrid(const char* gridName, long* error) { return IsValidGridWide(Narrow(gridName), error); }

int TransformGrid(const char* gridName, int direction, double* a, double* b, double* c, long* error) {
    std::lock_guard<std::recursive_mutex> lock(g_grid.GetObjectMutex());
    if (!IsValidGridWide(Narrow(gridName), error)) return 0;
    return OnCopies(a, b, c,
                    [&](double& x, double& y, double& z) { return g_grid.TransformGridCore(direction, x, y, z); });
}

long GetPtrProjectionGFF(const wchar_t* path, TCSInFileKeyPtr* file) {
    if (file) file->reset();
    const CZulString given(path);
    TResolvedName r;
    if (const long rc = ResolveFileName(given, ERtcmFileKind::Projection, r); rc != 0) return rc;
    std::lock_guard<std::recursive_mutex> lock(g_grid.GetObjectMutex());
    if (!g_grid.GetFile() || g_grid.GetPath() != given) g_grid.OpenProjectionFile(r.title, r.folder);
    if (file && g_grid.GetPath() == given) *file = g_grid.GetFile();
    return RTCM_OK;
}

} // extern "C"

// The entry points keep the types the loaders look them up by.
static_assert(std::is_same_v<decltype(IsValidDatum), PFN_IsValidDatum>);
static_assert(std::is_same_v<decltype(TransformDatum), PFN_TransformDatum>);
static_assert(std::is_same_v<decltype(GetPtrDatumGFF), PFN_GetPtrDatumGFF>);
static_assert(std::is_same_v<decltype(ResetRTCMFile), PFN_ResetRTCMFile>);
static_assert(std::is_same_v<decltype(IsValidGrid), PFN_IsValidGrid>);
static_assert(std::is_same_v<decltype(TransformGrid), PFN_TransformGrid>);
static_assert(std::is_same_v<decltype(GetPtrProjectionGFF), PFN_GetPtrProjectionGFF>);
