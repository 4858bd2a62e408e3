// Small readers of the fields of raw records: the two-letter code of a field, plain
// numbers, quadrant bearings and the note that ends a record.
#pragma once

#include <cstdint>

#include "xchglib/ieUtils/IETextUtils.h"

namespace importfmt {

// The first two characters as one value, the first in the high half; a missing one is 0.
uint32_t RecordCode(const CZulString& field);
constexpr uint32_t RecordCode(wchar_t a, wchar_t b) { return (static_cast<uint32_t>(a) << 16) | static_cast<uint16_t>(b); }

// The number at `start` after blanks, as C's "%lf" reads it but whatever the process
// locale; `end` is the position after it. False when no number stands there.
bool ScanDouble(const CZulString& text, int start, double& value, int& end);

// True with the undefined value for a blank text, true with the leading number, false
// (undefined value) when the text starts with no number.
bool ParseNumberField(const CZulString& text, double& value);

// "N 30.5 W" and the like to an azimuth in the unit written: N..E v, S..E 180 - v,
// S..W 180 + v, N..W 360 - v; any first letter but N is south, any second but E west.
bool ParseQuadrantBearing(const CZulString& text, double& value);

// The last field's text after "--", or empty when the last field is no note.
CZulString GetNoteField(const CIETextList& fields);

} // namespace importfmt
