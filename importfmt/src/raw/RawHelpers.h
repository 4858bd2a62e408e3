// Small field helpers shared by the raw-data readers: record tags, numbers, bearings,
// notes, the grid fields of point records and the backsight record.
#pragma once

#include <cstdint>

#include "xchglib/ieUtils/IETextUtils.h"

class CIEStation;
class CIETSRawBKB;

namespace importfmt {

// The first two characters of a field as one value, the first in the high half; a
// character past the end counts as 0.
uint32_t RecordCode(const CZulString& field);
constexpr uint32_t RecordCode(wchar_t first, wchar_t second) {
    return static_cast<uint32_t>(static_cast<uint16_t>(first)) << 16 | static_cast<uint16_t>(second);
}

// The number the text begins with (after blanks), without locale: sign, digits with one
// '.', and an exponent when digits follow it. The end of the number, or null for none.
const wchar_t* ScanNumber(const wchar_t* text, double& value);
// The leading number of the text, 0 when it has none.
double LeadingNumberOrZero(const CZulString& text);

// A number in the C "%lf" manner after leading white space; an empty text gives true and
// the unset marker, which is also what a failure leaves.
bool ParseNumberField(const CZulString& text, double& value);

// "N 45.3000 E": any first letter but N counts as south, any second but E as west; the
// number keeps the unit it was written in. False when there is no number.
bool ParseQuadrantBearing(const CZulString& text, double& value);

// The text after "--" of the last field, or empty.
CZulString GetNoteField(const CIETextList& fields);

// Splits at every separator, each piece trimmed and without CR/LF; with a stop prefix
// the split ends after the first piece that starts with it.
void SplitRawFields(const CZulString& text, CIETextList& fields, wchar_t separator, const CZulString& stopPrefix);

// Content flags a raw reader keeps of the positions it read.
enum ERawContent : unsigned { RAW_GRID_READ = 1, RAW_GEODETIC_READ = 2 };

// "N ", "E ", "EL" distances in the unit into north, east and elevation; stops at the
// first value that does not read (false). Sets RAW_GRID_READ in any case.
bool ReadGridFields(int distanceUnit, unsigned& contentFlags, const CIETextList& fields, CIEStation& station);

// A backsight setup of that backsight point holding azimuth and circle reading.
CIETSRawBKB* MakeBacksightRecord(const CZulString& name, double azimuth, double circle);

} // namespace importfmt
