#include "jobstore/observations/ObsRow.h"

namespace zul_obs {

bool ReadInt(const DbCommonTypes::CFieldValues& row, int column, int& out) {
    if (column < 0 || column >= row.count()) return false;
    bool isNull = false;
    int v = 0;
    if (!row.getNullableValue(column, v, isNull) || isNull) return false;
    out = v;
    return true;
}

bool ReadDouble(const DbCommonTypes::CFieldValues& row, int column, double& out) {
    if (column < 0 || column >= row.count()) return false;
    bool isNull = false;
    double v = 0.0;
    if (!row.getNullableValue(column, v, isNull) || isNull) return false;
    out = v;
    return true;
}

bool ReadIntOr(const DbCommonTypes::CFieldValues& row, int column, int fallback, int& out) {
    if (column < 0 || column >= row.count()) return false;
    bool isNull = false;
    int v = 0;
    if (!row.getNullableValue(column, v, isNull)) return false;
    out = isNull ? fallback : v;
    return true;
}

namespace {
template <class T, class R>
bool ReadOptional(const DbCommonTypes::CFieldValues& row, int column, zul_core::nullable<T>& out, R read) {
    if (column < 0 || column >= row.count()) return false;
    bool isNull = false;
    T v{};
    if (!read(v, isNull)) return false;
    if (isNull) out.Reset();
    else out = v;
    return true;
}
} // namespace

bool ReadOpt(const DbCommonTypes::CFieldValues& row, int column, zul_core::nullable<int>& out) {
    return ReadOptional(row, column, out, [&](int& v, bool& n) { return row.getNullableValue(column, v, n); });
}
bool ReadOpt(const DbCommonTypes::CFieldValues& row, int column, zul_core::nullable<double>& out) {
    return ReadOptional(row, column, out, [&](double& v, bool& n) { return row.getNullableValue(column, v, n); });
}
bool ReadOpt(const DbCommonTypes::CFieldValues& row, int column, zul_core::nullable<bool>& out) {
    return ReadOptional(row, column, out, [&](bool& v, bool& n) { return row.getNullableBool(column, v, n); });
}
bool ReadOpt(const DbCommonTypes::CFieldValues& row, int column, zul_core::nullable<zul_text::CZulString>& out) {
    return ReadOptional(row, column, out,
                        [&](zul_text::CZulString& v, bool& n) { return row.getNullableValue(column, v, n); });
}

void WriteOpt(DbCommonTypes::CFieldValues& row, int column, const zul_core::nullable<int>& value) {
    if (value.HasValue()) row[column].setInt(value.Value());
    else row[column].setNull();
}
void WriteOpt(DbCommonTypes::CFieldValues& row, int column, const zul_core::nullable<double>& value) {
    if (value.HasValue()) row[column].setDouble(value.Value());
    else row[column].setNull();
}
void WriteOpt(DbCommonTypes::CFieldValues& row, int column, const zul_core::nullable<bool>& value) {
    if (value.HasValue()) row[column].setBool(value.Value());
    else row[column].setNull();
}
void WriteOpt(DbCommonTypes::CFieldValues& row, int column, const zul_core::nullable<zul_text::CZulString>& value) {
    if (value.HasValue()) row[column].setString(value.Value());
    else row[column].setNull();
}

void WriteKeyOrNull(DbCommonTypes::CFieldValues& row, int column, int key) {
    if (key != 0) row[column].setInt(key);
    else row[column].setNull();
}

} // namespace zul_obs
