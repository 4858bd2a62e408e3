// Name ranges and point-list membership of an export's point and code selection.
#pragma once

#include <vector>

#include "baseutil/zul_string.h"

using zul_text::CZulString;
class VeltraJob;

// The shorter text padded with leading blanks to the other's length, then compared
// character by character ("9" sorts before "10").
int CompareRightAligned(const CZulString& a, const CZulString& b);
// "A-B" (split at the first "-") is inclusive from A to B in the job's point-name order; a
// single value matches a name the order finds equal.
bool IsPointNameInRanges(const CZulString& name, const std::vector<CZulString>& ranges);
// The same for code and layer names in the right-aligned order; single values match only
// when equal; an empty list matches only the empty text.
bool IsNameInRanges(const CZulString& name, const std::vector<CZulString>& ranges);
// The ids of all points of the named lists, sorted (a point in two lists is listed twice).
bool CollectSelectedListMembers(VeltraJob& job, const std::vector<CZulString>& listNames, std::vector<int>& out);
// The id of the job's point list of that name (letter case does not matter), 0 when none.
int FindPointListId(VeltraJob& job, const CZulString& name);
