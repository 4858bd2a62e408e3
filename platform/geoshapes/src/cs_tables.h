// The library's own names of datums, projections and geoids, and their PROJ texts.
#pragma once

#include <string>

#include "baseutil/zul_string.h"

namespace zul::csx::tables {

using zul_text::CZulString;

struct TDatum {
    const wchar_t* name;
    const wchar_t* ellipsoid;
    const char* proj;  // datum part of a PROJ definition
};

const TDatum* FindDatum(const CZulString& name);
// The datum part of a PROJ definition as the library options make it (datum files,
// NADCON); false when the options name a datum file that is missing.
bool DatumProj(const TDatum& datum, std::string& proj);
// The PROJ projection part of a projection name ("+proj=utm +zone=32"); false when unknown.
bool FindProjection(const CZulString& name, std::string& proj);
// The grid file of a geoid name, or the name itself when it is not one of ours.
CZulString GeoidFileName(const CZulString& geoid);
bool RenameDatum(CZulString& name);
bool RenameProjection(CZulString& name);

}  // namespace zul::csx::tables
