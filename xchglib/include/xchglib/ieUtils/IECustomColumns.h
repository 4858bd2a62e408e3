// The fixed catalogue of the columns custom text formats can carry, and the column
// lists that name them by id.
#pragma once

#include <cstdint>
#include <vector>

#include "baseutil/zul_string.h"

using zul_text::CZulString;

// Kinds (bit numbers of an entry's kinds mask), named after the columns they hold.
enum EIECustomColumnKind : int {
    IECK_POINTS_FULL = 0,
    IECK_POINTS = 1,
    IECK_GNSS_POINTS = 2,
    IECK_STAKEOUT = 3,
    IECK_TEMPLATE_POINTS = 4,
    IECK_CODE_STRING = 5,
    IECK_CODE_LIBRARY = 6,
    IECK_TS_RAW = 7,
    IECK_GNSS_RAW = 8,
    IECK_NONE = 9,
    IECK_POINT_QUALITY = 10,
};

struct TIECustomColumnDef {
    const wchar_t* caption;
    int id;
    uint64_t kinds;
};

// One column of a format's list: catalogue id, width (0 free) and whether the blanks that
// fill the width follow the value (else they come before it).
struct TIECustomColumn {
    int id = 0;
    int width = 0;
    int padRight = 0;
};
using TIECustomColumnList = std::vector<TIECustomColumn>;

// What the column searches return when nothing matches; no entry has this id.
constexpr int kIENoColumnId = 132;

// The catalogue in its fixed order; searches stop at the first match in this order.
const std::vector<TIECustomColumnDef>& CustomTextColumnTable();

namespace IEUtils {

int FindColumnIndex(int columnId, const TIECustomColumnList& list);
// Empty for an id the catalogue lacks.
CZulString& GetColumnName(CZulString& out, int id);
bool IsColumnForDataType(int id, int kind);
// Case-sensitive; kIENoColumnId when no caption matches.
int GetColumnIdByName(const CZulString& caption);
// Captions (or ids) in list order; ids outside the catalogue are skipped.
CZulString& ColumnListToText(CZulString& out, const TIECustomColumnList& list, wchar_t separator);
CZulString& ColumnListToIdText(CZulString& out, const TIECustomColumnList& list);
bool AreColumnListsEqual(const TIECustomColumnList& a, const TIECustomColumnList& b);
// Append the catalogue's columns of the kind (without those also of otherKind).
void AddColumnsForDataType(TIECustomColumnList& list, int kind);
void AddColumnsForDataTypeOnly(TIECustomColumnList& list, int kind, int otherKind);
// Captions separated by "," (each trimmed; an empty text is one empty caption); each must
// name a column of the kind. True when all did.
bool ParseColumnNames(const CZulString& text, TIECustomColumnList& list, int kind);
// Ids separated by ","; an empty token (an empty text too) is 0, ids outside the catalogue
// and tokens that are no number are skipped.
void ParseColumnIds(const CZulString& text, TIECustomColumnList& list);
// Width 0 leaves the text; otherwise trimmed, cut to the width or padded with spaces.
CZulString& FitTextToColumn(CZulString& out, const TIECustomColumn& column, const CZulString& text);

} // namespace IEUtils
