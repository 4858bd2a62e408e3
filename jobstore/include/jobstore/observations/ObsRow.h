// Row records of the observation tables: a fixed count of field values in column order,
// with the reads and writes of optional values that every observation store shares.
#pragma once

#include "baseutil/zul_core.h"
#include "baseutil/zul_string.h"
#include "sqlcore/db_base/DbCommonTypes.h"

namespace zul_obs {

// A row of exactly N values, all null when made.
template <int N>
class CDezDbRow : public DbCommonTypes::CFieldValues {
public:
    static constexpr int kColumns = N;
    CDezDbRow() : DbCommonTypes::CFieldValues(N) {}
    void reset() {
        resize(0);
        resize(N);
    }
};

// Reads of one column. The plain reads fail on null; the optional reads clear the value.
bool ReadInt(const DbCommonTypes::CFieldValues& row, int column, int& out);
bool ReadDouble(const DbCommonTypes::CFieldValues& row, int column, double& out);
bool ReadOpt(const DbCommonTypes::CFieldValues& row, int column, zul_core::nullable<int>& out);
bool ReadOpt(const DbCommonTypes::CFieldValues& row, int column, zul_core::nullable<double>& out);
bool ReadOpt(const DbCommonTypes::CFieldValues& row, int column, zul_core::nullable<bool>& out);
bool ReadOpt(const DbCommonTypes::CFieldValues& row, int column, zul_core::nullable<zul_text::CZulString>& out);
// Null reads as `fallback`.
bool ReadIntOr(const DbCommonTypes::CFieldValues& row, int column, int fallback, int& out);

// Writes; an absent value is a null.
void WriteOpt(DbCommonTypes::CFieldValues& row, int column, const zul_core::nullable<int>& value);
void WriteOpt(DbCommonTypes::CFieldValues& row, int column, const zul_core::nullable<double>& value);
void WriteOpt(DbCommonTypes::CFieldValues& row, int column, const zul_core::nullable<bool>& value);
void WriteOpt(DbCommonTypes::CFieldValues& row, int column, const zul_core::nullable<zul_text::CZulString>& value);
// A key of 0 is a null.
void WriteKeyOrNull(DbCommonTypes::CFieldValues& row, int column, int key);

// Optional values are equal when both are absent, or both present with equal values;
// one present and one absent never are.
template <class T>
bool SameOptional(const zul_core::nullable<T>& a, const zul_core::nullable<T>& b) {
    if (a.HasValue() != b.HasValue()) return false;
    return !a.HasValue() || a.Value() == b.Value();
}

// The row values hold an empty text as a null: an empty optional text is stored, and so
// compared with what is stored, as an absent one.
inline void DropEmptyText(zul_core::nullable<zul_text::CZulString>& text) {
    if (text.HasValue() && text.Value().IsEmpty()) text.Reset();
}

} // namespace zul_obs
