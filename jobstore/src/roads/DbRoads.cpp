#include "jobstore/roads/DbRoads.h"

#include <cmath>
#include <cwchar>

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/DbBase.h"
#include "jobstore/core/JobDatasets.h"
#include "jobstore/points/DezDbxSoPoint.h"
#include "jobstore/points/PointTables.h"
#include "jobstore/roads/AlntElementRows.h"
#include "jobstore/roads/JoxAlnts.h"

using namespace zul_roads;
using DbCommonTypes::CFieldValues;
using zul_text::CZulString;

namespace {
constexpr const char* kSource = "DezDbIRoads";
constexpr const char* kHelper = "DezDbIHelper";

CFieldValues RowOf(ERoadTable table) { return CFieldValues(static_cast<int>(RoadTableDef(table).columns.size())); }

// Inserts a full row (the key slot left out for keyed tables); the new row id in `id`.
bool InsertRow(CDbRoadTables& t, ERoadTable table, const CFieldValues& row, int& id) {
    id = 0;
    if (!RoadTableHasKey(table)) return t.access(table).insert->insertRow(row, &id);
    CFieldValues values(row.count() - 1);
    for (int i = 1; i < row.count(); ++i) values[i - 1] = row[i];
    return t.access(table).insert->insertRow(values, &id) && id != 0;
}

bool UpdateRow(CDbRoadTables& t, ERoadTable table, const CFieldValues& row, int id) {
    std::vector<int> assigned;
    for (int i = 1; i < row.count(); ++i) assigned.push_back(i);
    return t.access(table).update->updateRowById(row, assigned, id);
}

// One add or update runs in a savepoint of the job's transaction: a row that fails takes
// the rows written before it back with it.
class CSavepoint {
public:
    explicit CSavepoint(VeltraJob* job) : m_began(job && job->beginTransaction()), m_guard(job, m_began) {}
    bool began() const { return m_began; }
    bool commit() { return m_guard.commit(); }

private:
    bool m_began;
    CDbTransactionGuard m_guard;
};

// ---- Row writers ----
void WriteNameRow(const CNamedDbObject& object, CFieldValues& row) { row.setString(1, object.GetName()); }

void WriteHalRow(const CRoadHal& hal, CFieldValues& row) {
    row[Hal::IniStation].setDouble(hal.GetStartStation());
    row.setString(Hal::Name, hal.GetName());
    row[Hal::StartPosCrd1].setDouble(hal.GetStartX());
    row[Hal::StartPosCrd2].setDouble(hal.GetStartY());
    row[Hal::fkeyCrdDataset].setNull();
    SetRoadIdOrNull(row[Hal::fkeySoPoint], hal.getStartPointId());
    SetRoadIdOrNull(row[Hal::fkeyStationEquationSet], hal.getStationEquationSetId());
}

void WriteValRow(const CRoadVal& val, CFieldValues& row) {
    row[Val::IniStation].setDouble(val.GetStartStation());
    row.setString(Val::Name, val.GetName());
    row[Val::StartElevation].setDouble(val.GetStartElevation());
    row[Val::fkeyCrdDataset].setNull();
    SetRoadIdOrNull(row[Val::fkeySoPoint], val.getStartPointId());
    SetRoadIdOrNull(row[Val::fkeyStationEquationSet], val.getStationEquationSetId());
}

enum { kRdKey, kRdName, kRdIniStation, kRdInterval, kRdHal, kRdVal, kRdXsSf, kRdLayer, kRdStringSet, kRdLeft, kRdRight };

void WriteRoadRow(const Jox::CRoad& road, CFieldValues& row) {
    SetRoadIdOrNull(row[kRdHal], road.getHal() ? road.getHal()->getId() : 0);
    SetRoadIdOrNull(row[kRdVal], road.getVal() ? road.getVal()->getId() : 0);
    SetRoadIdOrNull(row[kRdXsSf], road.getXsSet() ? road.getXsSet()->getId() : 0);
    // The update trigger refuses a set id that names no set, 0 included: no set is NULL.
    SetRoadIdOrNull(row[kRdStringSet], road.getStringSet() ? road.getStringSet()->getId() : 0);
    SetRoadIdOrNull(row[kRdLayer], road.getLayerId());
    row[kRdIniStation].setDouble(road.GetStartStation());
    row.setString(kRdName, road.GetName());
    row[kRdInterval].setDouble(road.GetStationingInterval());
    if (road.HasCorridorLeftOffset()) row[kRdLeft].setDouble(road.GetCorridorLeftOffset());
    else row[kRdLeft].setNull();
    if (road.HasCorridorRightOffset()) row[kRdRight].setDouble(road.GetCorridorRightOffset());
    else row[kRdRight].setNull();
}

enum { kLinkKey, kLinkSet, kLinkChainage, kLinkIsRight, kLinkTemplate };
enum { kStrKey, kStrName, kStrSet, kStrOrdering };

// ---- Row readers ----
// "!" and a number gives the numbered name; anything else goes through the validated setter.
bool ReadNumberedName(CNamedDbObject& object, const CZulString& stored) {
    if (stored.GetAt(0) == L'!') {
        const int n = Jox::CAlignements::parseNumberedName(stored);
        if (n < 0) return false;
        object.setNumberedName(n);
        return true;
    }
    return object.SetName(stored);
}

bool ReadHalRow(CDbRoads& db, const CFieldValues& row, CRoadHal& hal) {
    const CZulString name = ReadRoadText(row, Hal::Name);
    double station = 0.0, x = 0.0, y = 0.0;
    int pointId = 0;
    bool ok = ReadRoadDouble(row, Hal::IniStation, station) && ReadRoadInt(row, Hal::fkeySoPoint, pointId, true);
    bool placed = ok && pointId != 0 && getPointPosition(db, x, y, pointId);
    if (ok && !placed) {
        int dataset = 0;
        bool firstNull = false, secondNull = true;
        ok = ReadRoadInt(row, Hal::fkeyCrdDataset, dataset, true) &&
             ReadRoadDouble(row, Hal::StartPosCrd1, x, true, &firstNull) &&
             (firstNull || ReadRoadDouble(row, Hal::StartPosCrd2, y, true, &secondNull));
        if (ok && !firstNull && !secondNull) {
            TCoords triple;
            triple.c[0] = x;
            triple.c[1] = y;
            triple.flags = TCoords::HasFirst | TCoords::HasSecond;
            ok = resolveStartCoords(db, x, y, triple, dataset);
        }
    }
    int setId = 0;
    ok = ok && ReadNumberedName(hal, name) && ReadRoadInt(row, Hal::fkeyStationEquationSet, setId, true);
    if (!ok) {
        zul_AssertFailed(kSource, 562);
        return false;
    }
    hal.SetStartStation(station);
    if (pointId != 0) hal.setStartPoint(pointId, x, y, 0.0);
    else hal.SetStartPosition(x, y, 0.0);
    hal.setStationEquationSetId(setId);
    return true;
}

bool ReadValRow(CDbRoads& db, const CFieldValues& row, CRoadVal& val) {
    const CZulString name = ReadRoadText(row, Val::Name);
    double station = 0.0, z = 0.0;
    int pointId = 0, setId = 0;
    bool ok = ReadRoadDouble(row, Val::IniStation, station, true) && ReadRoadInt(row, Val::fkeySoPoint, pointId, true);
    if (ok) {
        if (pointId != 0) getPointHeight(db, z, pointId);
        else ok = ReadRoadDouble(row, Val::StartElevation, z, true);
    }
    ok = ok && ReadNumberedName(val, name) && ReadRoadInt(row, Val::fkeyStationEquationSet, setId, true);
    if (!ok) {
        zul_AssertFailed(kSource, 617);
        return false;
    }
    val.SetStartStation(station);
    if (pointId != 0) val.setStartPointElevation(pointId, z);
    else val.SetStartElevation(z);
    val.setStationEquationSetId(setId);
    return true;
}

bool ReadRoadRow(Jox::CAlignements& model, const CFieldValues& row, Jox::CRoad& road) {
    int hal = 0, val = 0, xs = 0, strings = 0, layer = 0;
    double start = 0.0, interval = 100.0;
    double left = std::nan(""), right = std::nan("");
    if (!ReadNumberedName(road, ReadRoadText(row, kRdName)) || !ReadRoadInt(row, kRdHal, hal, true) ||
        !ReadRoadInt(row, kRdVal, val, true) || !ReadRoadInt(row, kRdXsSf, xs, true) ||
        !ReadRoadInt(row, kRdStringSet, strings, true) || !ReadRoadInt(row, kRdLayer, layer, true) ||
        !ReadRoadDouble(row, kRdIniStation, start, true) || !ReadRoadDouble(row, kRdInterval, interval, true) ||
        !ReadRoadDouble(row, kRdLeft, left, true) || !ReadRoadDouble(row, kRdRight, right, true))
        return false;
    road.SetStationingInterval(interval);
    road.setHal(hal != 0 ? model.getHal(hal) : nullptr);
    road.setVal(val != 0 ? model.getVal(val) : nullptr);
    CRoadXsSf* set = xs != 0 ? model.getXsSet(xs) : nullptr;
    if (set) road.setXsSet(set);
    else road.setStringSet(strings != 0 ? model.getStringSet(strings) : nullptr);
    road.setLayerId(layer);
    road.SetCorridorLeftOffset(left);
    road.SetCorridorRightOffset(right);
    return true;
}

// ---- Table loaders ----
template <class Each>
bool LoadTable(CDbRoadTables& t, ERoadTable table, Each each) {
    CRoadTableQuery& select = *t.access(table).select;
    if (!select.open()) return false;
    CFieldValues row = RowOf(table);
    bool ok = true;
    for (; ok && !select.isEof(); select.moveToNext())
        ok = select.statement().iterator().load_row(row) && each(row);
    select.close();
    return ok;
}
} // namespace

// ---- Coordinates ----
bool CDbRoads::getPointCoords(zul::csx::CUserCoords& out, int pointId) {
    SQLite::CDbConnection* c = m_job ? m_job->getConnection() : nullptr;
    if (!c || pointId == 0) return false;
    CZulString sql;
    auto cond = zul_job::CDbCondition::equals(zul_points::PointColumns().front());
    zul_job::BuildSelectSql(sql, zul_job::BuildColumnList(zul_points::PointColumns()), zul_points::kPointTable,
                            cond->render(), CZulString(), false, -1, 0);
    zul_job::CDbSelectStatement select(*c, cond);
    CDbx_PointSf_rwdc point(m_job);
    if (!select.prepare(sql) || !select.bindId(pointId) || !select.fetchOne(&point.row())) return false;
    return point.GetCoordsInWorkingSystem(out);
}

bool CDbRoads::convertToWorkingCs(zul::csx::CUserCoords& out, const TCoords& triple, int datasetId) {
    if (!m_job) return false;
    CDezDbxDatasets* datasets = m_job->getDatasets();
    const zul::csx::CCs* target = datasets->getWorkingSystem();
    const zul::csx::CCs* source = datasetId != 0 ? datasets->getCsById(datasetId) : target;
    if (!source || !target) return false;
    const zul::csx::CUserCoords given(triple, source);
    out = given;
    return given.convertTo(out, *target, 0);
}

namespace {
bool StoredPointCoords(CDbRoads& db, zul::csx::CUserCoords& out, int pointId) {
    // The point's coordinates as stored, when the working system cannot take them.
    SQLite::CDbConnection* c = db.getJob() ? db.getJob()->getConnection() : nullptr;
    if (!c) return false;
    CZulString sql;
    auto cond = zul_job::CDbCondition::equals(zul_points::PointColumns().front());
    zul_job::BuildSelectSql(sql, zul_job::BuildColumnList(zul_points::PointColumns()), zul_points::kPointTable,
                            cond->render(), CZulString(), false, -1, 0);
    zul_job::CDbSelectStatement select(*c, cond);
    CDbx_PointSf_rwdc point(db.getJob());
    return select.prepare(sql) && select.bindId(pointId) && select.fetchOne(&point.row()) && point.GetCoords(out);
}
} // namespace

bool getPointPosition(CDbRoads& db, double& x, double& y, int pointId) {
    zul::csx::CUserCoords c;
    if ((db.getPointCoords(c, pointId) && c.HasHorzCoords()) || (StoredPointCoords(db, c, pointId) && c.HasHorzCoords())) {
        x = c[0];
        y = c[1];
        return true;
    }
    zul_AssertFailed(kSource, 110);
    return false;
}

bool getPointHeight(CDbRoads& db, double& z, int pointId) {
    zul::csx::CUserCoords c;
    if ((db.getPointCoords(c, pointId) && c.Has3rdCoord()) || (StoredPointCoords(db, c, pointId) && c.Has3rdCoord())) {
        z = c[2];
        return true;
    }
    zul_AssertFailed(kSource, 91);
    return false;
}

bool resolveStartCoords(CDbRoads& db, double& x, double& y, const TCoords& triple, int datasetId) {
    zul::csx::CUserCoords c;
    if (db.convertToWorkingCs(c, triple, datasetId) && c.HasHorzCoords()) {
        x = c[0];
        y = c[1];
        return true;
    }
    zul_AssertFailed(kSource, 134);
    return false;
}

// ---- Tables ----
CDbRoadTables* CDbRoads::tables() {
    if (!m_tables) {
        SQLite::CDbConnection* c = m_job ? m_job->getConnection() : nullptr;
        if (!c) return nullptr;
        m_tables = std::make_unique<CDbRoadTables>(*c);
    }
    return m_tables.get();
}

// ---- Load ----
bool CDbRoads::loadAll(Jox::CAlignements& model) {
    releaseTables();
    CDbRoadTables* t = tables();
    if (!t) return false;
    auto header = [](auto object, auto read, auto sink) {
        if (object->getId() == 0 || !read(*object) || !sink(std::move(object))) {
            zul_AssertFailed(kHelper, 173);
            return false;
        }
        return true;
    };
    auto child = [](bool ok) {
        if (!ok) zul_AssertFailed(kHelper, 208);
        return ok;
    };
    auto named = [](CNamedDbObject& o, const CFieldValues& row) {
        o.SetName(ReadRoadText(row, 1));
        return true;
    };
    const bool ok =
        LoadTable(*t, kTblStationEquationSet,
                  [&](const CFieldValues& row) {
                      return header(std::make_unique<StationEquationSet>(ReadRoadRowKey(kTblStationEquationSet, row)),
                                    [&](StationEquationSet& s) { return named(s, row); },
                                    [&](auto o) { return model.loadStationEquationSet(std::move(o)); });
                  }) &&
        LoadTable(*t, kTblStationEquations,
                  [&](const CFieldValues& row) {
                      int set = 0;
                      double back = 0.0, ahead = 0.0;
                      const int key = ReadRoadRowKey(kTblStationEquations, row);
                      if (!ReadRoadInt(row, Equation::fkeyStationEquationSet, set) ||
                          !ReadRoadDouble(row, Equation::OriginalStation, back) ||
                          !ReadRoadDouble(row, Equation::ForwardStation, ahead))
                          return child(false);
                      return child(model.loadStationEquation(
                          std::make_unique<StationEquationEntry>(key, ReadRoadText(row, Equation::EquationName), back,
                                                                 ahead),
                          set));
                  }) &&
        LoadTable(*t, kTblLineAlntHals,
                  [&](const CFieldValues& row) {
                      return header(std::make_unique<CRoadHal>(ReadRoadRowKey(kTblLineAlntHals, row)),
                                    [&](CRoadHal& h) { return ReadHalRow(*this, row, h); },
                                    [&](auto o) { return model.loadHal(std::move(o)); });
                  }) &&
        LoadTable(*t, kTblLineAlntVals,
                  [&](const CFieldValues& row) {
                      return header(std::make_unique<CRoadVal>(ReadRoadRowKey(kTblLineAlntVals, row)),
                                    [&](CRoadVal& v) { return ReadValRow(*this, row, v); },
                                    [&](auto o) { return model.loadVal(std::move(o)); });
                  }) &&
        LoadTable(*t, kTblLineAlntXsSf,
                  [&](const CFieldValues& row) {
                      return header(std::make_unique<CRoadXsSf>(ReadRoadRowKey(kTblLineAlntXsSf, row)),
                                    [&](CRoadXsSf& s) { return ReadNumberedName(s, ReadRoadText(row, 1)); },
                                    [&](auto o) { return model.loadXsSet(std::move(o)); });
                  }) &&
        LoadTable(*t, kTblRoadStringSet,
                  [&](const CFieldValues& row) {
                      return header(std::make_unique<CDbRoadStringSet>(ReadRoadRowKey(kTblRoadStringSet, row)),
                                    [&](CDbRoadStringSet& s) { return named(s, row); },
                                    [&](auto o) { return model.loadStringSet(std::move(o)); });
                  }) &&
        LoadTable(*t, kTblLineAlntHElms,
                  [&](const CFieldValues& row) {
                      auto e = ReadHElementRow(row);
                      return child(e.element && model.loadHalElement(std::move(e.element), e.parentId, e.ordering));
                  }) &&
        LoadTable(*t, kTblLineAlntHElmIps,
                  [&](const CFieldValues& row) {
                      auto e = ReadHElementIpRow(row, [this](int id, double& x, double& y) {
                          return getPointPosition(*this, x, y, id);
                      });
                      return child(e.element && model.loadHalElement(std::move(e.element), e.parentId, e.ordering));
                  }) &&
        LoadTable(*t, kTblLineAlntVElms,
                  [&](const CFieldValues& row) {
                      auto e = ReadVElementRow(row);
                      return child(e.element && model.loadValElement(std::move(e.element), e.parentId, e.ordering));
                  }) &&
        LoadTable(*t, kTblLineAlntVElmLSs,
                  [&](const CFieldValues& row) {
                      auto e = ReadVElementLsRow(row);
                      return child(e.element && model.loadValElement(std::move(e.element), e.parentId, e.ordering));
                  }) &&
        LoadTable(*t, kTblLineAlntXsSfToTemplates,
                  [&](const CFieldValues& row) {
                      CDbCrossSectTemplLink link;
                      int key = 0, set = 0, templ = 0;
                      double chainage = 0.0;
                      bool right = false;
                      if (!ReadRoadInt(row, kLinkKey, key) || !ReadRoadInt(row, kLinkSet, set) ||
                          !ReadRoadDouble(row, kLinkChainage, chainage) || !ReadRoadBool(row, kLinkIsRight, right) ||
                          !ReadRoadInt(row, kLinkTemplate, templ)) {
                          zul_AssertFailed(kSource, 1147);
                          return child(false);
                      }
                      link.setId(key);
                      link.setTemplateId(templ);
                      link.setChainage(chainage);
                      link.setIsRight(right ? 1 : 0);
                      return child(model.loadTemplateAssignment(link, set));
                  }) &&
        LoadTable(*t, kTblRoadStrings,
                  [&](const CFieldValues& row) {
                      int set = 0, key = 0;
                      double ordering = 0.0;
                      if (!ReadRoadInt(row, kStrSet, set) || !ReadRoadInt(row, kStrKey, key) ||
                          !ReadRoadDouble(row, kStrOrdering, ordering))
                          return child(false);
                      return child(model.loadRoadString(
                          std::make_unique<CDbRoadString>(key, ReadRoadText(row, kStrName)), set, ordering));
                  }) &&
        LoadTable(*t, kTblRoadString2Alnt,
                  [&](const CFieldValues& row) {
                      int string = 0, hal = 0, val = 0;
                      if (!ReadRoadInt(row, 0, string) || !ReadRoadInt(row, 1, hal) || !ReadRoadInt(row, 2, val))
                          return child(false);
                      return child(model.loadStringAlignment(std::make_unique<CDbRoadStringAlnt>(hal, val), string));
                  }) &&
        LoadTable(*t, kTblLineAlntRoads, [&](const CFieldValues& row) {
            return header(std::make_unique<Jox::CRoad>(ReadRoadRowKey(kTblLineAlntRoads, row)),
                          [&](Jox::CRoad& r) { return ReadRoadRow(model, row, r); },
                          [&](auto o) { return model.loadRoad(std::move(o)); });
        });
    if (!ok) {
        zul_AssertFailed(kSource, __LINE__);
        releaseTables();
    }
    return ok;
}

// ---- Children ----
bool CDbRoads::insertHalElements(CRoadHal& hal, int id) {
    CDbRoadTables* t = tables();
    Jox::CCsxEntry* dataset = m_job->getDatasets()->getProjectedOrWgs84();
    for (int i = 0; i < hal.GetElementCount(); ++i) {
        const CMathAlignElement& e = *hal.GetElement(i);
        const bool ip = e.GetKind() == MATH_HE_IP;
        const ERoadTable table = ip ? kTblLineAlntHElmIps : kTblLineAlntHElms;
        CFieldValues row = RowOf(table);
        const bool written = ip ? WriteHElementIpRow(static_cast<const CMathAlntHeIp&>(e), id, i,
                                                     dataset ? dataset->id : 0, row)
                                : WriteHElementRow(e, id, i, row);
        int childId = 0;
        if (!written || !InsertRow(*t, table, row, childId)) return false;
        hal.setElementId(i, childId);
    }
    return true;
}

bool CDbRoads::insertValElements(CRoadVal& val, int id) {
    CDbRoadTables* t = tables();
    for (int i = 0; i < val.GetElementCount(); ++i) {
        const CMathValElement& e = *val.GetElement(i);
        const bool ls = e.GetKind() == MATH_VE_LS_CURVE || e.GetKind() == MATH_VE_LS_ARC;
        const ERoadTable table = ls ? kTblLineAlntVElmLSs : kTblLineAlntVElms;
        CFieldValues row = RowOf(table);
        const bool written = ls ? WriteVElementLsRow(e, id, i, row) : WriteVElementRow(e, id, i, row);
        int childId = 0;
        if (!written || !InsertRow(*t, table, row, childId)) return false;
        val.setElementId(i, childId);
    }
    return true;
}

bool CDbRoads::insertLinks(CRoadXsSf& set, int id) {
    CDbRoadTables* t = tables();
    for (int i = 0; i < set.GetLinkCount(); ++i) {
        const CDbCrossSectTemplLink& link = *set.getLinkAt(i);
        CFieldValues row = RowOf(kTblLineAlntXsSfToTemplates);
        row[kLinkSet].setInt(id);
        row[kLinkChainage].setDouble(link.getChainage());
        row[kLinkTemplate].setInt(link.getTemplateId());
        row[kLinkIsRight].setBool(link.getIsRight() != 0);
        int childId = 0;
        if (!InsertRow(*t, kTblLineAlntXsSfToTemplates, row, childId)) return false;
        set.setLinkId(i, childId);
    }
    return true;
}

bool CDbRoads::insertEquations(StationEquationSet& set, int id) {
    CDbRoadTables* t = tables();
    for (int i = 0; i < set.getCount(); ++i) {
        const StationEquationEntry& e = *set.getAt(i);
        CFieldValues row = RowOf(kTblStationEquations);
        row[Equation::fkeyStationEquationSet].setInt(id);
        row[Equation::OriginalStation].setDouble(e.GetBackStation());
        row[Equation::ForwardStation].setDouble(e.GetAheadStation());
        row.setString(Equation::EquationName, e.GetName());
        int childId = 0;
        if (!InsertRow(*t, kTblStationEquations, row, childId)) return false;
        set.setEntryIdAt(i, childId);
    }
    return true;
}

bool CDbRoads::insertStrings(CDbRoadStringSet& set, int id) {
    CDbRoadTables* t = tables();
    for (int i = 0; i < set.getStringCount(); ++i) {
        const CDbRoadString& s = *set.getStringAt(i);
        CFieldValues row = RowOf(kTblRoadStrings);
        row[kStrSet].setInt(id);
        row.setString(kStrName, s.GetName());
        row[kStrOrdering].setDouble(i);
        int stringId = 0;
        if (!InsertRow(*t, kTblRoadStrings, row, stringId)) return false;
        for (int p = 0; p < s.getAlignmentCount(); ++p) {
            CFieldValues pair = RowOf(kTblRoadString2Alnt);
            pair[0].setInt(stringId);
            pair[1].setInt(s.getAlignmentAt(p)->getHalId());
            pair[2].setInt(s.getAlignmentAt(p)->getValId());
            int rowId = 0;
            if (!InsertRow(*t, kTblRoadString2Alnt, pair, rowId)) {
                zul_AssertFailed(kHelper, __LINE__);
                return false;
            }
        }
        set.setStringIdAt(i, stringId);
    }
    return true;
}

// ---- Add ----
namespace {
// Inserts the parent row, then the children of a copy under the new id; the copy, or null
// with every row of this call taken back.
template <class T, class Write, class Children>
T* AddWithChildren(CDbRoads& db, ERoadTable table, const T& object, Write write, Children children) {
    CDbRoadTables* t = db.tables();
    CSavepoint savepoint(db.getJob());
    if (!t || !savepoint.began()) {
        zul_AssertFailed(kHelper, __LINE__);
        return nullptr;
    }
    CFieldValues row = RowOf(table);
    write(object, row);
    int id = 0;
    if (!InsertRow(*t, table, row, id)) {
        zul_AssertFailed(kHelper, __LINE__);
        return nullptr;
    }
    auto copy = std::make_unique<T>(object, id);
    if (!children(*copy, id) || !savepoint.commit()) {
        zul_AssertFailed(kHelper, __LINE__);
        return nullptr;
    }
    return copy.release();
}

template <class T, class Write, class Children>
bool UpdateWithChildren(CDbRoads& db, ERoadTable table, T& object, const T& previous, Write write,
                        Children deleteChildren, Children insertChildren) {
    CDbRoadTables* t = db.tables();
    CSavepoint savepoint(db.getJob());
    if (!t || !savepoint.began()) return false;
    CFieldValues row = RowOf(table);
    write(object, row);
    const bool ok = deleteChildren(const_cast<T&>(previous), previous.getId()) && UpdateRow(*t, table, row, object.getId()) &&
                    insertChildren(object, object.getId()) && savepoint.commit();
    if (!ok) zul_AssertFailed(kHelper, __LINE__);
    return ok;
}
} // namespace

Jox::CRoad* CDbRoads::addRoad(const Jox::CRoad& road) {
    return AddWithChildren(*this, kTblLineAlntRoads, road, WriteRoadRow, [](Jox::CRoad&, int) { return true; });
}

StationEquationSet* CDbRoads::addStationEquationSet(const StationEquationSet& set) {
    return AddWithChildren(*this, kTblStationEquationSet, set, WriteNameRow,
                           [this](StationEquationSet& s, int id) { return insertEquations(s, id); });
}

CDbRoadStringSet* CDbRoads::addRoadStringSet(const CDbRoadStringSet& set) {
    return AddWithChildren(*this, kTblRoadStringSet, set, WriteNameRow,
                           [this](CDbRoadStringSet& s, int id) { return insertStrings(s, id); });
}

CRoadXsSf* CDbRoads::addCrossSectionSet(const CRoadXsSf& set) {
    return AddWithChildren(*this, kTblLineAlntXsSf, set, WriteNameRow,
                           [this](CRoadXsSf& s, int id) { return insertLinks(s, id); });
}

CRoadVal* CDbRoads::addVal(const CRoadVal& val) {
    return AddWithChildren(*this, kTblLineAlntVals, val, WriteValRow,
                           [this](CRoadVal& v, int id) { return insertValElements(v, id); });
}

CRoadHal* CDbRoads::addHal(const CRoadHal& hal) {
    return AddWithChildren(*this, kTblLineAlntHals, hal, WriteHalRow,
                           [this](CRoadHal& h, int id) { return insertHalElements(h, id); });
}

// ---- Update ----
bool CDbRoads::updateRoad(const Jox::CRoad& road) {
    CDbRoadTables* t = tables();
    if (!t) return false;
    CFieldValues row = RowOf(kTblLineAlntRoads);
    WriteRoadRow(road, row);
    return UpdateRow(*t, kTblLineAlntRoads, row, road.getId());
}

bool CDbRoads::updateStationEquationSet(StationEquationSet& set, const StationEquationSet& previous) {
    using F = std::function<bool(StationEquationSet&, int)>;
    return UpdateWithChildren<StationEquationSet>(
        *this, kTblStationEquationSet, set, previous, WriteNameRow,
        F([this](StationEquationSet&, int id) { return tables()->children(kSetEquations).executeWith(id); }),
        F([this](StationEquationSet& s, int id) { return insertEquations(s, id); }));
}

bool CDbRoads::updateRoadStringSet(CDbRoadStringSet& set, const CDbRoadStringSet& previous) {
    using F = std::function<bool(CDbRoadStringSet&, int)>;
    return UpdateWithChildren<CDbRoadStringSet>(
        *this, kTblRoadStringSet, set, previous, WriteNameRow,
        F([this](CDbRoadStringSet&, int id) { return tables()->children(kSetRoadStrings).executeWith(id); }),
        F([this](CDbRoadStringSet& s, int id) { return insertStrings(s, id); }));
}

bool CDbRoads::updateCrossSectionSet(CRoadXsSf& set, const CRoadXsSf& previous) {
    using F = std::function<bool(CRoadXsSf&, int)>;
    return UpdateWithChildren<CRoadXsSf>(
        *this, kTblLineAlntXsSf, set, previous, WriteNameRow,
        F([this](CRoadXsSf&, int id) { return tables()->children(kXsSfTemplates).executeWith(id); }),
        F([this](CRoadXsSf& s, int id) { return insertLinks(s, id); }));
}

bool CDbRoads::updateVal(CRoadVal& val, const CRoadVal& previous) {
    using F = std::function<bool(CRoadVal&, int)>;
    return UpdateWithChildren<CRoadVal>(*this, kTblLineAlntVals, val, previous, WriteValRow,
                                        F([this](CRoadVal&, int id) { return tables()->deleteValChildren(id); }),
                                        F([this](CRoadVal& v, int id) { return insertValElements(v, id); }));
}

bool CDbRoads::updateHal(CRoadHal& hal, const CRoadHal& previous) {
    // Listeners hear of the change before anything is written.
    if (m_job) m_job->notifyRoadChange(hal.getId(), previous.getId());
    using F = std::function<bool(CRoadHal&, int)>;
    return UpdateWithChildren<CRoadHal>(*this, kTblLineAlntHals, hal, previous, WriteHalRow,
                                        F([this](CRoadHal&, int id) { return tables()->deleteHalChildren(id); }),
                                        F([this](CRoadHal& h, int id) { return insertHalElements(h, id); }));
}

// ---- Remove ----
bool CDbRoads::removeById(ERoadTable table, int id) {
    if (id == 0) return false;
    CDbRoadTables* t = tables();
    return t && t->access(table).remove->executeWith(id);
}

namespace {
// The row and the child rows the schema leaves behind, together: element rows without
// their alignment would stop every later load of the roads.
bool RemoveWithChildren(CDbRoads& db, ERoadTable table, int id, std::initializer_list<ERoadChildren> children) {
    if (id == 0) return false;
    CDbRoadTables* t = db.tables();
    CSavepoint savepoint(db.getJob());
    if (!t || !savepoint.began() || !t->access(table).remove->executeWith(id)) return false;
    for (ERoadChildren c : children)
        if (!t->children(c).executeWith(id)) return false;
    return savepoint.commit();
}
} // namespace

bool CDbRoads::removeRoad(const Jox::CRoad& road) { return removeById(kTblLineAlntRoads, road.getId()); }
bool CDbRoads::removeStationEquationSet(const StationEquationSet& set) {
    return removeById(kTblStationEquationSet, set.getId());
}
bool CDbRoads::removeRoadStringSet(const CDbRoadStringSet& set) { return removeById(kTblRoadStringSet, set.getId()); }
bool CDbRoads::removeCrossSectionSet(const CRoadXsSf& set) {
    return RemoveWithChildren(*this, kTblLineAlntXsSf, set.getId(), {kXsSfTemplates});
}
// The alignment's station equation set stays: other alignments may share it.
bool CDbRoads::removeVal(const CRoadVal& val) {
    return RemoveWithChildren(*this, kTblLineAlntVals, val.getId(), {kValElements, kValLsElements});
}
bool CDbRoads::removeHal(const CRoadHal& hal) {
    return RemoveWithChildren(*this, kTblLineAlntHals, hal.getId(), {kHalElements, kHalIps});
}
