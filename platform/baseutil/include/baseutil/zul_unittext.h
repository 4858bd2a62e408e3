// Texts of angles: the degree, degree-minute and degree-minute-second texts,
// their parser, and the hemisphere letters of latitudes and longitudes.
//
// Packed forms: DMS ddd.mmss... (12.30155 is 12 deg 30 min 15.5 s), degree and
// decimal minutes ddd.mm... (12.3025 is 12 deg 30.25 min).
#pragma once

#include "baseutil/zul_string.h"

namespace zul_util {

using zul_text::CZulString;

// Flag of the texts: 1 writes the marks (degree sign, ' and "); 0 a plain number.
constexpr int ZUL_ANGLE_MARKS = 1;

// A packed DMS value rounded to `decimals` of the seconds: 12°30'15.5".
CZulString FormatDmsText(double packed, int decimals, int flags);
// Decimal degrees with `decimals`: 12.5000°.
CZulString FormatDegreesText(double degrees, int decimals, int flags);
// A packed degree-minute value, the minutes with decimals + 2 decimals: 12°30.2500'.
CZulString FormatDegMinText(double packed, int decimals, int flags);

// Reads an angle of unit 3 or 5 (DMS), 4 (decimal degrees) or 6 (degrees and
// decimal minutes) into decimal degrees. Accepts the packed number and the forms
// with marks, blanks or colons between the fields ("12 30 15.5", "12:30.25").
// Minutes or seconds of 60 and above, any other character, or another unit: false.
// `flags` is reserved (0).
bool ParseAngleText(const CZulString& text, int angleUnit, int flags, double* degrees);

// Takes one hemisphere letter of `letters` from the start or the end of the text.
// `rest` receives the text without it; `negative` tells whether the letter was one
// of `negativeLetters`. False for a letter inside the text, two letters, or
// nothing left.
bool SplitHemisphere(const CZulString& text, const wchar_t* letters, const wchar_t* negativeLetters, CZulString* rest,
                     bool* negative);
// An optional sign, digits, an optional decimal part; nothing else.
bool IsSignedDecimalText(const CZulString& text);
// Degrees and decimal minutes written with a mark, blank or colon between them.
bool IsDegMinText(const CZulString& text);

} // namespace zul_util
