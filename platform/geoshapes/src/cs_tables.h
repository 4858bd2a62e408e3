// The library's own names of datums, projections, ellipsoids and geoids, their PROJ
// texts, and the definitions a job installs on top of them.
#pragma once

#include <string>

#include "baseutil/zul_string.h"

namespace zul::csx::tables {

using zul_text::CZulString;

struct TDatumInfo {
    CZulString name;
    CZulString ellipsoid;
    std::string shift;   // "+towgs84=..." seven parameters; empty with a grid file
    CZulString gridFile; // as stored (device path); the shift then comes from this grid
    bool user = false;
};

struct TEllipsoidInfo {
    CZulString name;
    double a = 0.0, invf = 0.0;
    bool user = false;
};

struct TProjectionInfo {
    CZulString name;
    std::string proj; // PROJ projection part ("+proj=utm +zone=32")
    bool user = false;
};

bool FindDatum(const CZulString& name, TDatumInfo* out = nullptr);
bool FindEllipsoid(const CZulString& name, TEllipsoidInfo* out = nullptr);
// The PROJ projection part of a projection name; false when unknown.
bool FindProjection(const CZulString& name, std::string& proj, bool* user = nullptr);
// The datum part of a PROJ definition as the library options make it (datum files,
// NADCON); false when the definition needs a grid file that is missing.
bool DatumProj(const TDatumInfo& datum, std::string& proj);
// The ellipsoid part of a PROJ definition ("+ellps=GRS80", "+a=.. +rf=.."); empty when unknown.
std::string EllipsoidProj(const CZulString& ellipsoid);
// The grid file of a geoid name, or the name itself when it is not one of ours.
CZulString GeoidFileName(const CZulString& geoid);
bool RenameDatum(CZulString& name);
bool RenameProjection(CZulString& name);

// Definitions installed by jobs (owner: the job's geo folder; empty for library-wide).
// A name that is built in cannot be installed as a user definition.
bool InstallDatum(const TDatumInfo& datum, const CZulString& owner);
bool InstallEllipsoid(const TEllipsoidInfo& ellipsoid, const CZulString& owner);
bool InstallProjection(const TProjectionInfo& projection, const CZulString& owner);
bool ReleaseDatum(const CZulString& name, const CZulString& owner);
bool ReleaseProjection(const CZulString& name, const CZulString& owner);

} // namespace zul::csx::tables
