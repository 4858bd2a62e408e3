#include "jobstore/observations/GnssRaw.h"

#include <cmath>
#include <map>
#include <vector>

#include "ObsSql.h"
#include "baseutil/zul_trace.h"

using zul_job::CDbCondition;
using zul_job::CDbOperand;
using zul_text::CZulString;
using Row = DezDb_tblCrdGnssRaw_row;

namespace {
constexpr const char* kSource = "DezDbxGnss";

const std::vector<CZulString>& GnssColumns() {
    static const std::vector<CZulString> columns{L"keyCrdGnssRaw",
                                                 L"fkeyRoverStation",
                                                 L"fKeyBaseStation",
                                                 L"DLat",
                                                 L"DLon",
                                                 L"DHgt",
                                                 L"fkeyAntennaModel",
                                                 L"TargetAntHeight",
                                                 L"AntennaSlant",
                                                 L"xx",
                                                 L"yy",
                                                 L"zz",
                                                 L"xy",
                                                 L"xz",
                                                 L"yz",
                                                 L"SolutionType",
                                                 L"ObsDuration",
                                                 L"fkeyCrdRawMeas",
                                                 L"NumOfEpochs",
                                                 L"HDop",
                                                 L"VDop",
                                                 L"NumOfVezSats",
                                                 L"NumOfGlonassSats",
                                                 L"NumOfGalileoSats",
                                                 L"NumOfBeidouSats",
                                                 L"NumOfSbasSats",
                                                 L"NumOfQzssSats"};
    return columns;
}

const std::vector<CZulString> kHeaderColumns{L"keyCrdRawMeas", L"MeasType",       L"MeasExtraType", L"SecondsFrom1970",
                                             L"TimeSystem",    L"fkeyObsSession", L"RawNote",       L"DepthSounder"};
const std::vector<CZulString> kTiltColumns{L"fkeyCrdGnssRaw", L"TiltX",  L"SigmaX",       L"TiltY", L"SigmaY",
                                           L"Heading",        L"SigmaA", L"Interference", L"Flag"};
const std::vector<CZulString> kShotColumns{L"keyTsShot",
                                           L"fkeyTsOccupations",
                                           L"fkeyTargetStation",
                                           L"HAngle",
                                           L"VAngle",
                                           L"SDistance",
                                           L"TargetAntHeight",
                                           L"aFlag",
                                           L"aFlag2",
                                           L"fkeyCrdRawMeas",
                                           L"PrismMode",
                                           L"EdmMode",
                                           L"fkeyPrismInfo",
                                           L"TiltCorrection",
                                           L"BC",
                                           L"BCSelection"};

CZulString Where(const wchar_t* column) { return CDbCondition::equals(column)->render(); }

CZulString Select(const std::vector<CZulString>& columns, const wchar_t* table, const CZulString& where,
                  const wchar_t* order) {
    CZulString sql;
    return zul_job::BuildSelectSql(sql, zul_job::BuildColumnList(columns), table, where, order, false, -1, 0);
}

CZulString Insert(const wchar_t* table, const std::vector<CZulString>& columns) {
    CZulString sql;
    int mode = 0;
    return zul_job::BuildInsertSql(sql, table, zul_job::BuildColumnList(columns), static_cast<int>(columns.size()),
                                   mode);
}

CZulString Update(const wchar_t* table, const std::vector<CZulString>& columns, const wchar_t* key) {
    CZulString sql;
    return zul_job::BuildUpdateSql(sql, table, zul_job::BuildColumnList(columns, L"", L"=?"), Where(key));
}

CZulString BuildGnssSql(EGnssRawSql which) {
    const auto& all = GnssColumns();
    switch (which) {
    case EGnssRawSql::SelectByHeader: return Select(all, L"tblCrdGnssRaw", Where(L"fkeyCrdRawMeas"), L"");
    case EGnssRawSql::SelectAll: return Select(all, L"tblCrdGnssRaw", L"", L"keyCrdGnssRaw");
    case EGnssRawSql::SelectByAntennaModel:
        return Select(all, L"tblCrdGnssRaw", Where(L"fkeyAntennaModel"), L"keyCrdGnssRaw");
    case EGnssRawSql::SelectByRoverStation:
        return Select(all, L"tblCrdGnssRaw", Where(L"fkeyRoverStation"), L"keyCrdGnssRaw");
    case EGnssRawSql::InsertGnssRow:
        return Insert(L"tblCrdGnssRaw", std::vector<CZulString>(all.begin() + 1, all.end()));
    case EGnssRawSql::UpdateAntenna:
        return Update(L"tblCrdGnssRaw", {L"fkeyAntennaModel", L"TargetAntHeight", L"AntennaSlant"}, L"fkeyCrdRawMeas");
    case EGnssRawSql::InsertHeader:
        return Insert(L"tblCrdRawMeas", std::vector<CZulString>(kHeaderColumns.begin() + 1, kHeaderColumns.end()));
    case EGnssRawSql::SelectHeaderByKey: return Select(kHeaderColumns, L"tblCrdRawMeas", Where(L"keyCrdRawMeas"), L"");
    case EGnssRawSql::SelectHeadersByCategoryAndSession: {
        auto both =
            std::make_shared<CDbCondition>(CDbCondition::And, CDbOperand::sub(CDbCondition::equals(L"MeasType")),
                                           CDbOperand::sub(CDbCondition::equals(L"fkeyObsSession")));
        return Select(kHeaderColumns, L"tblCrdRawMeas", both->render(), L"keyCrdRawMeas");
    }
    case EGnssRawSql::InsertTilt: return Insert(L"tblRawTilt", kTiltColumns);
    case EGnssRawSql::SelectTiltByGnssRow: return Select(kTiltColumns, L"tblRawTilt", Where(L"fkeyCrdGnssRaw"), L"");
    case EGnssRawSql::UpdateStation:
        return Update(
            L"tblStations",
            {L"Name", L"StationType", L"C1", L"C2", L"C3", L"fkeyDataset", L"Notes", L"UseInWA", L"WaSwitchEnabed"},
            L"keyStation");
    case EGnssRawSql::UpdateTsShot:
        return Update(L"tblTsShots",
                      {L"fkeyTargetStation", L"HAngle", L"VAngle", L"SDistance", L"TargetAntHeight", L"aFlag",
                       L"aFlag2", L"TiltCorrection", L"BC", L"BCSelection"},
                      L"keyTsShot");
    case EGnssRawSql::SelectShotByTargetStation:
        return Select(kShotColumns, L"tblTsShots", Where(L"fkeyTargetStation"), L"");
    }
    return CZulString();
}
} // namespace

const CZulString& GnssRawSql(EGnssRawSql which) {
    static const std::map<EGnssRawSql, CZulString> texts = [] {
        std::map<EGnssRawSql, CZulString> m;
        for (int i = 0; i <= static_cast<int>(EGnssRawSql::SelectShotByTargetStation); ++i)
            m[static_cast<EGnssRawSql>(i)] = BuildGnssSql(static_cast<EGnssRawSql>(i));
        return m;
    }();
    return texts.at(which);
}

const wchar_t* gnssSolutionTypeName(int32_t type) {
    switch (type) {
    case ST_NOSOLUTION: return L"ST_NOSOLUTION";
    case ST_STANDALONE: return L"ST_STANDALONE";
    case ST_CODEDIFF: return L"ST_CODEDIFF";
    case ST_PHASEDIFFLOAT: return L"ST_PHASEDIFFLOAT";
    case ST_PHASEDIFFIXED: return L"ST_PHASEDIFFIXED";
    case ST_DEGRADED_FIXED: return L"ST_DEGRADED_FIXED";
    case ST_DEGRADED_FLOAT: return L"ST_DEGRADED_FLOAT";
    case ST_STANDALONE_HP: return L"ST_STANDALONE_HP";
    case ST_CODEDIFF_HP: return L"ST_CODEDIFF_HP";
    case ST_PHASEDIFFLOAT_HP: return L"ST_PHASEDIFFLOAT_HP";
    case ST_PHASEDIFFLOAT_LUMORA: return L"ST_PHASEDIFFLOAT_LUMORA";
    case ST_PHASEDIFFIXED_LUMORA: return L"ST_PHASEDIFFIXED_LUMORA";
    case ST_DEGRADED_FIXED_LUMORA: return L"ST_DEGRADED_FIXED_LUMORA";
    case ST_DEGRADED_FLOAT_LUMORA: return L"ST_DEGRADED_FLOAT_LUMORA";
    default: return L"N/A";
    }
}

// ---- Covariance ----
namespace {
// Pairs of each correlation: xy of xx and yy, xz of zz and xx, yz of zz and yy.
constexpr int kPairs[3][3] = {{3, 0, 1}, {4, 2, 0}, {5, 2, 1}};
} // namespace

bool isValidGnssCovariance(const double c[6]) {
    if (!(c[0] > 0.0) || !(c[1] > 0.0) || !(c[2] > 0.0)) return false;
    for (const auto& p : kPairs)
        if (!(c[p[0]] * c[p[0]] <= c[p[1]] * c[p[2]])) return false;
    return true;
}

int encodeGnssCorrelation(double covariance, double variance1, double variance2) {
    const int percent = static_cast<int>(std::trunc(covariance / std::sqrt(variance1 * variance2) * 100.0));
    return percent < 0 ? 128 - percent : percent;
}

void encodeGnssCovariance(const double c[6], DbCommonTypes::CFieldValues& row) {
    if (!isValidGnssCovariance(c)) {
        zul_AssertFailed(kSource, __LINE__, L"covariance not valid");
        for (int col = Row::colXX; col <= Row::colYZ; ++col) row[col].setNull();
        return;
    }
    row[Row::colXX].setDouble(c[0]);
    row[Row::colYY].setDouble(c[1]);
    row[Row::colZZ].setDouble(c[2]);
    for (int i = 0; i < 3; ++i)
        row[Row::colXY + i].setInt(encodeGnssCorrelation(c[kPairs[i][0]], c[kPairs[i][1]], c[kPairs[i][2]]));
}

void decodeGnssCovariance(const DbCommonTypes::CFieldValues& row, double c[6]) {
    for (int i = 0; i < 3; ++i) {
        c[i] = 0.0;
        zul_obs::ReadDouble(row, Row::colXX + i, c[i]);
    }
    for (int i = 0; i < 3; ++i) {
        int stored = 0;
        zul_obs::ReadInt(row, Row::colXY + i, stored);
        const int percent = stored > 128 ? 128 - stored : stored;
        c[3 + i] = std::sqrt(std::fabs(c[kPairs[i][1]] * c[kPairs[i][2]])) * (percent * 0.01);
    }
}

void fillGnssQuality(const VezRawDataRec& d, DbCommonTypes::CFieldValues& row) {
    encodeGnssCovariance(d.covariance, row);
    if (d.NumOfEpochs < 1) zul_AssertFailed(kSource, __LINE__, L"no epochs");
    // A negative count has no root: its DOPs are stored as 0 like those of no epochs.
    const double scale = d.NumOfEpochs > 0 ? std::sqrt(static_cast<double>(d.NumOfEpochs)) : 0.0;
    row[Row::colHDop].setDouble(d.HDop * scale);
    row[Row::colVDop].setDouble(d.VDop * scale);
    row[Row::colNumOfEpochs].setInt(d.NumOfEpochs);
    row[Row::colVezSats].setInt(d.vezSats);
    row[Row::colGlonassSats].setInt(d.glonassSats);
    row[Row::colSbasSats].setInt(d.sbasSats);
    row[Row::colGalileoSats].setInt(d.galileoSats);
    row[Row::colBeidouSats].setInt(d.beidouSats);
    row[Row::colQzssSats].setInt(d.qzssSats);
}

void fillGnssTiltRow(int gnssKey, const VezTiltRec& t, bool mark, DezDb_tblRawTilt_row& row) {
    using T = DezDb_tblRawTilt_row;
    row[T::colGnssRaw].setInt(gnssKey);
    row[T::colTiltX].setDouble(t.TiltX);
    row[T::colSigmaX].setDouble(t.SigmaX);
    row[T::colTiltY].setDouble(t.TiltY);
    row[T::colSigmaY].setDouble(t.SigmaY);
    row[T::colHeading].setDouble(t.Heading);
    row[T::colSigmaA].setDouble(t.SigmaA);
    row[T::colInterference].setInt(t.Interference);
    row[T::colFlag].setInt(mark ? (t.flags | kTiltMarkFlag) : t.flags);
}

bool isHybridGnssRover(int rover, const StationLookup& station) {
    if (rover == 0 || rover == 1 || !station) return false;
    CZulString name, before;
    int point = 0, beforePoint = 0;
    if (!station(rover, name, point) || !name.IsEmpty() || point == 0) return false;
    return station(rover - 1, before, beforePoint) && beforePoint == point;
}

bool isHybridGnssRover(SQLite::CDbConnection& connection, int rover) {
    const zul_job::CDbTableDef stations{L"tblStations", {L"keyStation", L"Name", L"fkeySoPoint"}, false};
    zul_job::CDbTableCursor select(connection, stations, CDbCondition::equals(L"keyStation"));
    StationLookup lookup = [&](int key, CZulString& name, int& point) {
        DbCommonTypes::CFieldValues row(3);
        zul_core::nullable<CZulString> text;
        if (!zul_obs::FetchById(select, key, row) || !zul_obs::ReadOpt(row, 1, text)) return false;
        name = text.ValueOr(CZulString());
        return zul_obs::ReadIntOr(row, 2, 0, point);
    };
    return isHybridGnssRover(rover, lookup);
}

const zul_job::CDbTableDef& GnssRawTableDef() {
    static const zul_job::CDbTableDef def{L"tblCrdGnssRaw", GnssColumns(), false};
    return def;
}

const zul_job::CDbTableDef& RawTiltTableDef() {
    static const zul_job::CDbTableDef def{L"tblRawTilt", kTiltColumns, true};
    return def;
}
