// The first free number the new-file dialog offers for renumbering exported points.
#pragma once

#include "baseutil/zul_string.h"

class VeltraJob;

namespace zul_xchgui {

// The largest numeric point name of the job plus one, as text, when the job holds a name that
// is not numeric or `forced`; false (nothing to show) otherwise, and when the points cannot be
// read. A name is numeric when it has 1 to 40 digits and nothing else (leading spaces aside).
bool RenumberPreview(VeltraJob& job, bool forced, zul_text::CZulString& next);

} // namespace zul_xchgui
