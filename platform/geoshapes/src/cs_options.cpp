// Library-wide datum options: which datums take their shift from grid files.
#include <cstdio>
#include <mutex>

#include "baseutil/zul_trace.h"
#include "cs_tables.h"
#include "geodesy/geodesy.h"
#include "geoshapes/geoshapes.h"

namespace zul::csx {
namespace {

struct TDatumFile {
    bool use = false;
    CZulString stored; // as the job keeps it
    CZulString found;  // on disk; empty when missing
};

struct TOptions {
    std::mutex lock;
    bool nadcon = false;
    CZulString nadconGrid;
    TDatumFile nad27Csrs, nad83Csrs;
};

TOptions& Options() {
    static TOptions options;
    return options;
}

void SetFile(TDatumFile& slot, bool use, const CZulString& file, const wchar_t* datum) {
    slot.use = use && !file.IsEmpty();
    slot.stored = file;
    slot.found.Empty();
    if (slot.use && !geodesy::FindDataFile(file, slot.found))
        zul_LogW(0, L"geoshapes: datum file \"%s\" of %s is missing", file.GetString(), datum);
}

std::string GridDatum(const tables::TDatumInfo& datum, const CZulString& file) {
    const std::string path = geodesy::GridPathForProj(file);
    return tables::EllipsoidProj(datum.ellipsoid) +
           " +nadgrids=" + (path.find(' ') == std::string::npos ? path : "\"" + path + "\"");
}

} // namespace

namespace tables {

std::string EllipsoidProj(const CZulString& name) {
    if (const geodesy::TEllipsoid* e = geodesy::FindEllipsoid(name)) return std::string("+ellps=") + e->projKey;
    tables::TEllipsoidInfo info;
    if (!tables::FindEllipsoid(name, &info)) return {};
    char text[80];
    std::snprintf(text, sizeof text, "+a=%.17g +rf=%.17g", info.a, info.invf);
    return text;
}

bool DatumProj(const TDatumInfo& datum, std::string& proj) {
    if (EllipsoidProj(datum.ellipsoid).empty()) return false;
    // A job's own datum on a grid file: the file as stored, looked up on every use.
    if (!datum.gridFile.IsEmpty()) {
        CZulString found;
        if (!geodesy::FindDataFile(datum.gridFile, found)) return false;
        proj = GridDatum(datum, found);
        return true;
    }
    TOptions& o = Options();
    std::lock_guard<std::mutex> guard(o.lock);
    const CZulString name = datum.name;
    const TDatumFile* file = name == L"NAD27(CSRS)" ? &o.nad27Csrs : name == L"NAD83(CSRS)" ? &o.nad83Csrs : nullptr;
    if (file && file->use) {
        if (file->found.IsEmpty()) return false;
        proj = GridDatum(datum, file->found);
        return true;
    }
    if (name == L"NAD27" && o.nadcon && !o.nadconGrid.IsEmpty()) {
        proj = GridDatum(datum, o.nadconGrid);
        return true;
    }
    proj = EllipsoidProj(datum.ellipsoid) + " " + datum.shift;
    return true;
}

} // namespace tables

void SetUseNadcon(bool use) {
    TOptions& o = Options();
    std::lock_guard<std::mutex> guard(o.lock);
    o.nadcon = use;
    o.nadconGrid.Empty();
    if (use && !geodesy::FindDataFile(L"us_noaa_conus.tif", o.nadconGrid) &&
        !geodesy::FindDataFile(L"conus", o.nadconGrid))
        zul_LogW(0, L"geoshapes: no NADCON grid installed, NAD27 keeps its predefined parameters");
}

bool GetUseNadcon() {
    TOptions& o = Options();
    std::lock_guard<std::mutex> guard(o.lock);
    return o.nadcon;
}

void SetNad27CsrsDatumFile(bool use, const CZulString& file) {
    TOptions& o = Options();
    std::lock_guard<std::mutex> guard(o.lock);
    SetFile(o.nad27Csrs, use, file, L"NAD27(CSRS)");
}

void SetNad83CsrsDatumFile(const CZulString& file) {
    TOptions& o = Options();
    std::lock_guard<std::mutex> guard(o.lock);
    SetFile(o.nad83Csrs, true, file, L"NAD83(CSRS)");
}

CZulString GetNad27CsrsDatumFile() {
    TOptions& o = Options();
    std::lock_guard<std::mutex> guard(o.lock);
    return o.nad27Csrs.stored;
}

CZulString GetNad83CsrsDatumFile() {
    TOptions& o = Options();
    std::lock_guard<std::mutex> guard(o.lock);
    return o.nad83Csrs.stored;
}

bool DatumHasGridFile(const CZulString& datum, bool* found) {
    TOptions& o = Options();
    std::lock_guard<std::mutex> guard(o.lock);
    const TDatumFile* file = datum.CompareNoCase(L"NAD27(CSRS)") == 0   ? &o.nad27Csrs
                             : datum.CompareNoCase(L"NAD83(CSRS)") == 0 ? &o.nad83Csrs
                                                                        : nullptr;
    const bool nadcon = datum.CompareNoCase(L"NAD27") == 0 && o.nadcon;
    const bool has = (file && file->use) || nadcon;
    if (found) *found = file && file->use ? !file->found.IsEmpty() : nadcon && !o.nadconGrid.IsEmpty();
    return has;
}

} // namespace zul::csx
