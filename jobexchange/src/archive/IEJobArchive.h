// What the runs use of the job archive library, loaded by name for each call.
#pragma once

#include "baseutil/zul_string.h"

namespace zul_ie_archive {

// Whether a zipped shapefile carries its projection: every ".shp" entry has a ".prj"
// entry of the same base name (letter case aside). An archive that does not open carries none.
bool ZipCarriesProjection(const zul_text::CZulString& fileName);

} // namespace zul_ie_archive
