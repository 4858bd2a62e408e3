#include "jobstore/core/AngleSetClasses.h"

namespace zul_job {
namespace {
constexpr const wchar_t* kTable = L"tblTsAngleSetClasses";
constexpr const wchar_t* kColumns[kAngleSetClassColumnCount] = {L"keyAngleSetClass",
                                                                L"Name",
                                                                L"EnableEdit",
                                                                L"HAngleCount",
                                                                L"VAngleCount",
                                                                L"DistanceCount",
                                                                L"ReadingDistanceCount",
                                                                L"HAngleTolerance",
                                                                L"DoubleHAngleTolerance",
                                                                L"HAngleSetsTolerance",
                                                                L"VAngleCorrection",
                                                                L"DistanceSetsTolerance",
                                                                L"DistanceEachSetsTolerance"};

CZulString& JoinColumns(CZulString& out, int from, const wchar_t* separator) {
    out.Empty();
    for (int i = from; i < kAngleSetClassColumnCount; ++i) {
        if (i > from) out += separator;
        out += kColumns[i];
    }
    return out;
}
} // namespace

CZulString& AngleSetClassColumns(CZulString& out, const wchar_t* separator) { return JoinColumns(out, 0, separator); }

CZulString& AngleSetClassValueColumns(CZulString& out, const wchar_t* separator) {
    return JoinColumns(out, 1, separator);
}

CZulString& AngleSetClassInsertSql(CZulString& out) {
    static const CZulString sql = [] {
        CZulString list, text;
        const int ignore = 2;
        return BuildInsertSql(text, kTable, AngleSetClassValueColumns(list, L","), kAngleSetClassColumnCount - 1,
                              ignore);
    }();
    return out = sql;
}

CZulString& AngleSetClassSelectSql(CZulString& out, const CZulString& where, const CZulString& order, bool distinct,
                                   int limit, int offset) {
    CZulString list;
    return BuildSelectSql(out, AngleSetClassColumns(list, L","), kTable, where, order, distinct, limit, offset);
}

CZulString& AngleSetClassCursorSql(CZulString& out, bool ascending, bool distinct, int limit, int offset) {
    const CZulString order = ascending ? CZulString(kColumns[0]) : CZulString(kColumns[0]) + L" DESC";
    return AngleSetClassSelectSql(out, CZulString(), order, distinct, limit, offset);
}

bool CopyAngleSetClasses(SQLite::CDbConnection& from, SQLite::CDbConnection& to) {
    AngleSetClassCursor cursor(from, true, -1, 0);
    if (!cursor.open()) return false;
    CZulString sql;
    CDbTextQuery insert(to, AngleSetClassInsertSql(sql));
    if (!insert.prepare()) return false;
    for (; !cursor.isEof(); cursor.moveToNext()) {
        DbCommonTypes::CFieldValues row;
        if (!cursor.statement().iterator().load_row(row) || row.count() != kAngleSetClassColumnCount) return false;
        DbCommonTypes::CFieldValues values(kAngleSetClassColumnCount - 1);
        for (int i = 1; i < kAngleSetClassColumnCount; ++i) values[i - 1] = row[i];
        if (!insert.insertRow(values, nullptr)) return false;
    }
    return true;
}

} // namespace zul_job
