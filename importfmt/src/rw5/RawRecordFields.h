// The number scanner of the RW5 reader; the shared raw-field helpers (record codes, number
// fields, quadrant bearings, notes) live with the other raw readers.
#pragma once

#include "raw/RawHelpers.h"

namespace importfmt {

// The number at `start` after blanks, as C's "%lf" reads it but whatever the process
// locale; `end` is the position after it. False when no number stands there.
bool ScanDouble(const CZulString& text, int start, double& value, int& end);

} // namespace importfmt
