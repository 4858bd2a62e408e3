#include "jobstore/core/JobLocalizationStore.h"

#include <cmath>

#include "baseutil/zul_trace.h"
#include "jobstore/core/DbBase.h"
#include "jobstore/core/JobDatasets.h"
#include "sqlcore/db_connection.h"
#include "sqlcore/select_cursor.h"

using namespace zul::csx;
using DbCommonTypes::CFieldValue;
using DbCommonTypes::CFieldValues;
using zul_job::CDbTableDef;
using zul_text::CZulString;

namespace {
const char* const kSource = "DezDbxLocalizationStore";
constexpr int kCalibrationKey = 9000001;
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kDegToRad = 0.017453292519943295;

const CDbTableDef& CalibrationTable() {
    static const CDbTableDef def{L"tblCrdCalibrations",
                                 {L"keyCalibration",
                                  L"Id",
                                  L"Name",
                                  L"Type",
                                  L"P",
                                  L"Q",
                                  L"Ce",
                                  L"Cn",
                                  L"Ah",
                                  L"Bh",
                                  L"Ch",
                                  L"L0",
                                  L"B0",
                                  L"H0",
                                  L"Ox",
                                  L"Oy",
                                  L"Oh",
                                  L"Placement",
                                  L"isConsistent",
                                  L"fkeyOrigDataset"},
                                 true};
    return def;
}
const CDbTableDef& PairTable() {
    static const CDbTableDef def{
        L"tblIdenticalPoints",
        {L"keyIp", L"fkeyCalibration", L"LocalName", L"WgsName", L"FromC1", L"FromC2", L"FromC3", L"ToC1", L"ToC2",
         L"ToC3", L"useH", L"useV", L"Rx", L"Ry", L"Rz", L"fkeyLocalStation", L"fkeyWgsStation", L"rotOnly"},
        false};
    return def;
}
// Calibration columns by position.
enum {
    cKey,
    cId,
    cName,
    cType,
    cP,
    cQ,
    cCe,
    cCn,
    cAh,
    cBh,
    cCh,
    cL0,
    cB0,
    cH0,
    cOx,
    cOy,
    cOh,
    cPlacement,
    cConsistent,
    cDataset,
    cCount
};
// Pair columns by position in the select; the insert row lacks keyIp, one less.
enum {
    pKey,
    pCalibration,
    pLocalName,
    pWgsName,
    pFromC1,
    pFromC2,
    pFromC3,
    pToC1,
    pToC2,
    pToC3,
    pUseH,
    pUseV,
    pRx,
    pRy,
    pRz,
    pLocalStation,
    pWgsStation,
    pRotOnly,
    pCount
};

CZulString SelectAllSql(const CDbTableDef& def) {
    CZulString sql;
    return zul_job::BuildSelectSql(sql, zul_job::BuildColumnList(def.columns), def.table, CZulString(),
                                   def.columns.front(), false, -1, 0);
}

bool Fail(int line, const wchar_t* what) {
    zul_AssertFailed(kSource, line, what);
    return false;
}

// The system all pairs' WGS sides share; null for none or when they differ.
const CCs* CommonCs(const CCalibration& localization) {
    if (localization.points.empty()) return nullptr;
    auto csOf = [](const CIdenticalPoint& p) { return p.wgsCs ? p.wgsCs.get() : GetDefaultCs(); };
    const CCs* first = csOf(localization.points.front());
    for (const CIdenticalPoint& p : localization.points)
        if (!csOf(p)->Equals(*first)) {
            zul_AssertFailed(kSource, __LINE__, L"identical points in different systems");
            return nullptr;
        }
    return first;
}

void SetText(CFieldValue& field, const CZulString& text) {
    if (text.IsEmpty()) field.setNull();
    else field.setString(text);
}

bool InsertCalibration(SQLite::CDbConnection& c, const CCalibration& cal, int datasetId) {
    const CCalibrationParams& prm = cal.params;
    CFieldValues row(cCount);
    row[cKey].setInt(kCalibrationKey);
    row[cId].setString(cal.Id);
    row[cName].setString(cal.Name);
    row[cType].setInt(cal.GetTypeCode());
    row[cP].setDouble(prm.scale * std::cos(prm.rotation));
    row[cQ].setDouble(prm.scale * std::sin(prm.rotation));
    row[cCe].setDouble(prm.Ce);
    row[cCn].setDouble(prm.Cn);
    row[cAh].setDouble(prm.Ah);
    row[cBh].setDouble(prm.Bh);
    row[cCh].setDouble(prm.Ch);
    row[cL0].setDouble(prm.L0 * kRadToDeg);
    row[cB0].setDouble(prm.B0 * kRadToDeg);
    row[cH0].setDouble(prm.H0);
    row[cOx].setDouble(prm.Ox);
    row[cOy].setDouble(prm.Oy);
    row[cOh].setDouble(prm.Oh);
    row[cPlacement].setInt(prm.Placement);
    row[cConsistent].setInt(cal.consistent ? 1 : 0);
    row[cDataset].setInt(datasetId);
    return zul_job::MakeInsertQuery(c, CalibrationTable())->insertRow(row, nullptr);
}

bool InsertPair(zul_job::CDbTextQuery& insert, const CIdenticalPoint& p) {
    // The insert row starts at fkeyCalibration; east is stored before north.
    CFieldValues row(pCount - 1);
    auto at = [&row](int column) -> CFieldValue& { return row[column - 1]; };
    at(pCalibration).setInt(kCalibrationKey);
    SetText(at(pLocalName), p.localName);
    SetText(at(pWgsName), p.wgsName);
    at(pFromC1).setDouble(p.wgs.c[1]);
    at(pFromC2).setDouble(p.wgs.c[0]);
    at(pFromC3).setDouble(p.wgs.c[2]);
    at(pToC1).setDouble(p.local.c[1]);
    at(pToC2).setDouble(p.local.c[0]);
    at(pToC3).setDouble(p.local.c[2]);
    at(pUseH).setInt(p.useHorizontal ? 1 : 0);
    at(pUseV).setInt(p.useVertical ? 1 : 0);
    // The library keeps no residuals with a pair: none are stored.
    at(pRx).setNull();
    at(pRy).setNull();
    at(pRz).setNull();
    if (p.localStationId != 0) at(pLocalStation).setInt(p.localStationId);
    else at(pLocalStation).setNull();
    if (p.wgsStationId != 0) at(pWgsStation).setInt(p.wgsStationId);
    else at(pWgsStation).setNull();
    at(pRotOnly).setInt(p.useThird ? 1 : 0);
    return insert.insertRow(row, nullptr);
}

bool ReadText(const SQLite::CSqlSelectFoItr& itr, int column, CZulString& out) {
    CFieldValue v;
    if (!itr.getFieldValue(v, column)) return false;
    out = v.isNull() ? CZulString() : v.getString();
    return true;
}
bool ReadInt(const SQLite::CSqlSelectFoItr& itr, int column, int& out, bool nullable, bool& isNull) {
    CFieldValue v;
    if (!itr.getFieldValue(v, column)) return false;
    isNull = v.isNull();
    if (isNull) {
        out = 0;
        return nullable;
    }
    out = v.getInt();
    return true;
}
bool ReadInt(const SQLite::CSqlSelectFoItr& itr, int column, int& out) {
    bool isNull = false;
    return ReadInt(itr, column, out, false, isNull);
}
bool ReadReal(const SQLite::CSqlSelectFoItr& itr, int column, double& out) {
    CFieldValue v;
    if (!itr.getFieldValue(v, column) || v.isNull()) return false;
    out = v.getDouble();
    return true;
}

bool ReadPair(const SQLite::CSqlSelectFoItr& itr, CIdenticalPoint& out, const std::shared_ptr<const CCs>& wgsCs) {
    CIdenticalPoint p;
    bool isNull = false;
    int useH = 0, useV = 0, rotOnly = 0;
    double v[6] = {};
    bool ok = ReadText(itr, pLocalName, p.localName) && ReadText(itr, pWgsName, p.wgsName) &&
              ReadInt(itr, pWgsStation, p.wgsStationId, true, isNull) &&
              ReadInt(itr, pLocalStation, p.localStationId, true, isNull) && ReadInt(itr, pUseH, useH) &&
              ReadInt(itr, pUseV, useV) && ReadInt(itr, pRotOnly, rotOnly);
    for (int i = 0; ok && i < 6; ++i) ok = ReadReal(itr, pFromC1 + i, v[i]);
    if (!ok) return false;
    p.wgs.c[0] = v[1], p.wgs.c[1] = v[0], p.wgs.c[2] = v[2];
    p.local.c[0] = v[4], p.local.c[1] = v[3], p.local.c[2] = v[5];
    p.wgs.flags = p.local.flags = TCoords::HasAll;
    if (!rotOnly) {
        // The WGS side keeps its position even when the pair is out of the plane fit:
        // the library places every pair in use through it, and without it a stored
        // height-only pair would make the localization fail on its next load.
        if (!useH) p.local.flags = TCoords::HasThird;
        if (!useV) {
            p.wgs.flags &= ~TCoords::HasThird;
            p.local.flags &= ~TCoords::HasThird;
        }
    }
    p.useHorizontal = useH != 0;
    p.useVertical = useV != 0;
    p.useThird = rotOnly != 0;
    p.wgsCs = wgsCs;
    out = std::move(p);
    return true;
}

// Ends an open transaction with a rollback unless it was committed.
class CTransaction {
public:
    explicit CTransaction(SQLite::CDbConnection& c) : m_c(c), m_open(c.transaction_begin()) {}
    ~CTransaction() {
        if (m_open && !m_c.transaction_rollback()) zul_AssertFailed(kSource, __LINE__, L"rollback failed");
    }
    bool began() const { return m_open; }
    bool commit() {
        if (!m_open) return false;
        m_open = false;
        if (m_c.transaction_commit()) return true;
        m_c.transaction_rollback();
        return false;
    }

private:
    SQLite::CDbConnection& m_c;
    bool m_open;
};

bool DeleteRows(SQLite::CDbConnection& c) {
    // Pairs go with their calibration: left behind they would come back with the next one.
    return c.execute_query(L"DELETE FROM tblIdenticalPoints;") && c.execute_query(L"DELETE FROM tblCrdCalibrations;");
}
} // namespace

bool SaveJobLocalization(SQLite::CDbConnection& c, const CCalibration& localization, CDezDbxDatasets& datasets) {
    // The pairs' system as the job lists it: plain, or already carrying this localization
    // when it was taken into the systems first.
    const CCs* common = CommonCs(localization);
    CCsPtr plain((common ? common : GetDefaultCs())->Clone());
    plain->ClearLocalization();
    Jox::CCsxEntry* entry = datasets.findEntry(*plain);
    if (!entry) {
        CCsPtr localized(plain->Clone());
        if (localized->SetLocalization(std::make_shared<CCalibration>(localization)))
            entry = datasets.findEntry(*localized);
    }
    if (!entry) entry = datasets.findOrAdd(*plain);
    if (!entry) return Fail(__LINE__, L"system of the identical points not added");
    if (!localization.consistent) return Fail(__LINE__, L"localization not consistent");
    CTransaction transaction(c);
    if (!transaction.began()) return Fail(__LINE__, L"no transaction");
    // One stored localization: the new one replaces the old in the same commit.
    if (!DeleteRows(c)) return Fail(__LINE__, L"stored localization not removed");
    if (!InsertCalibration(c, localization, entry->id)) return Fail(__LINE__, L"calibration not written");
    auto insert = zul_job::MakeInsertQuery(c, PairTable());
    for (const CIdenticalPoint& p : localization.points)
        if (!InsertPair(*insert, p)) return Fail(__LINE__, L"identical point not written");
    if (!transaction.commit()) return Fail(__LINE__, L"localization not committed");
    return true;
}

bool DeleteJobLocalization(SQLite::CDbConnection& c) {
    CTransaction transaction(c);
    if (!transaction.began() || !DeleteRows(c) || !transaction.commit())
        return Fail(__LINE__, L"stored localization not deleted");
    return true;
}

std::unique_ptr<CCalibration> LoadJobLocalization(SQLite::CDbConnection& c, CDezDbxDatasets& datasets) {
    // A job written before the localization tables existed simply has none stored.
    if (SQLite::check_table_exist(c, L"tblCrdCalibrations", false) == 0) return nullptr;
    SQLite::CSqlSelectFoItr itr(c);
    const bool opened = itr.open(SelectAllSql(CalibrationTable()));
    if (opened && itr.isEof()) return nullptr;
    if (!opened) zul_AssertFailed(kSource, __LINE__, L"calibration cannot be read");
    auto cal = std::make_unique<CCalibration>();
    int key = 0, type = 0, consistent = 0, datasetId = 0;
    bool datasetNull = true;
    CZulString id, name;
    const bool rowRead = opened && ReadInt(itr, cKey, key) && ReadText(itr, cId, id) && ReadText(itr, cName, name) &&
                         ReadInt(itr, cType, type) && ReadInt(itr, cConsistent, consistent) &&
                         ReadInt(itr, cDataset, datasetId, true, datasetNull);
    if (!rowRead) zul_AssertFailed(kSource, __LINE__, L"calibration row not read");
    // The pairs' WGS side: the stored system, else the job's WGS84.
    std::shared_ptr<const CCs> wgsCs;
    const CCs* stored = rowRead && !datasetNull ? datasets.getCsById(datasetId) : nullptr;
    if (rowRead && !datasetNull && !stored) zul_AssertFailed(kSource, __LINE__, L"system of the pairs not listed");
    if (!stored) {
        Jox::CCsxEntry* entry = datasets.GetDefaultSystem();
        stored = entry ? entry->cs.get() : GetDefaultCs();
    }
    wgsCs.reset(stored->Clone());

    bool pairsRead = false;
    if (rowRead) {
        SQLite::CSqlSelectFoItr pairs(c);
        pairsRead = pairs.open(SelectAllSql(PairTable()));
        for (; pairsRead && !pairs.isEof(); pairs.moveToNext()) {
            CIdenticalPoint p;
            if (!ReadPair(pairs, p, wgsCs)) {
                zul_AssertFailed(kSource, __LINE__, L"identical point not read");
                pairsRead = false;
                break;
            }
            cal->points.push_back(std::move(p));
        }
    }
    // The identification goes back with the name: dropping it would make the job's
    // localization differ from the one that was stored.
    cal->Id = id;
    cal->Name = name;
    if (consistent && pairsRead) {
        double v[13] = {};
        int placement = 0;
        bool ok = ReadInt(itr, cPlacement, placement);
        const int columns[13] = {cCe, cCn, cP, cQ, cAh, cBh, cCh, cL0, cB0, cH0, cOx, cOy, cOh};
        for (int i = 0; ok && i < 13; ++i) ok = ReadReal(itr, columns[i], v[i]);
        if (ok) {
            CCalibrationParams& prm = cal->params;
            prm = CCalibrationParams();
            prm.Ce = v[0];
            prm.Cn = v[1];
            prm.scale = std::sqrt(v[2] * v[2] + v[3] * v[3]);
            prm.rotation = std::atan2(v[3], v[2]);
            prm.Ah = v[4], prm.Bh = v[5], prm.Ch = v[6];
            prm.L0 = v[7] * kDegToRad;
            prm.B0 = v[8] * kDegToRad;
            prm.H0 = v[9];
            prm.Ox = v[10], prm.Oy = v[11], prm.Oh = v[12];
            prm.Placement = placement;
        } else {
            zul_AssertFailed(kSource, __LINE__, L"calibration parameters not read");
        }
    }
    const bool outcome = cal->points.empty() ? pairsRead : pairsRead && CCalibration::Compute(*cal, nullptr);
    if (!outcome) zul_AssertFailed(kSource, __LINE__, L"stored localization not usable");
    return cal;
}
