#include "jobstore/core/JobDatasets.h"

#include <cstring>
#include <set>

#include "baseutil/zul_process.h"
#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/DbBase.h"
#include "jobstore/core/JobLocalizationStore.h"
#include "jobstore/core/JobStores.h"
#include "jobstore/serializer/DezJobOptions.h"
#include "sqlcore/db_connection.h"
#include "sqlcore/select_cursor.h"

using namespace zul::csx;
using DbCommonTypes::CFieldValues;
using zul_job::CDbTableDef;

namespace {
const char* const kSource = "DezDbx_Datasets";

const CDbTableDef& DatasetTable() {
    static const CDbTableDef def{L"tblDatasets",
                                 {L"keyDataset", L"CsType", L"DatumId", L"ProjectionId", L"UseGeoid", L"DatumData",
                                  L"ProjectionData", L"IsUserDatum", L"IsUserProjection"},
                                 false};
    return def;
}
const CDbTableDef& DatasetUpdateTable() {
    static const CDbTableDef def{
        L"tblDatasets", {L"keyDataset", L"DatumId", L"ProjectionId", L"DatumData", L"ProjectionData"}, false};
    return def;
}
const CDbTableDef& EllipsoidTable() {
    static const CDbTableDef def{L"tblEllipsoids", {L"keyEllipsoid", L"Name", L"Data", L"IsUserEllipsoid"}, false};
    return def;
}

CZulString SelectAllSql(const CDbTableDef& def, const CZulString& where = CZulString()) {
    CZulString sql;
    return zul_job::BuildSelectSql(sql, zul_job::BuildColumnList(def.columns), def.table, where, def.columns.front(),
                                   false, -1, 0);
}

void showError(const wchar_t* text, const CZulString& name) {
    const CZulString message = zul_text::FormatArgs(zul_text::Translate(text).GetString(), name);
    if (auto* service = zul_util::GetMessageService()) service->Error(message.GetString());
}

bool readBlob(const SQLite::CSqlSelectFoItr& itr, int column, TDefBlock& out, bool& isNull) {
    DbCommonTypes::CFieldValue value;
    if (!itr.getFieldValue(value, column)) return false;
    isNull = value.isNull();
    out.clear();
    if (!isNull) {
        const BlobDataAdapter blob = value.getBlob();
        const auto* bytes = static_cast<const uint8_t*>(blob.data());
        if (bytes) out.assign(bytes, bytes + blob.size());
    }
    return true;
}

void setBlob(DbCommonTypes::CFieldValue& field, const TDefBlock* block) {
    if (!block) field.setNull();
    else field.setBlob(BlobDataAdapter(block->data(), static_cast<int>(block->size())));
}
} // namespace

struct CDezDbxDatasets::Statements {
    explicit Statements(SQLite::CDbConnection& c)
        : insert(zul_job::MakeInsertQuery(c, DatasetTable())),
          update(zul_job::MakeUpdateByKeyQuery(c, DatasetUpdateTable())),
          ellipsoidInsert(zul_job::MakeInsertQuery(c, EllipsoidTable())),
          ellipsoidUpdate(zul_job::MakeUpdateByKeyQuery(c, EllipsoidTable())),
          ellipsoidLookup(c, zul_job::CDbCondition::equals(L"Name")),
          connection(&c) {}
    std::unique_ptr<zul_job::CDbTextQuery> insert, update, ellipsoidInsert, ellipsoidUpdate;
    zul_job::CDbSelectStatement ellipsoidLookup;
    SQLite::CDbConnection* connection;
    bool lookupPrepared = false;
};

CDezDbxDatasets::CDezDbxDatasets(VeltraJob* job) : m_job(job) {}

CDezDbxDatasets::~CDezDbxDatasets() = default;

CDezDbxDatasets::Statements* CDezDbxDatasets::statements() {
    SQLite::CDbConnection* c = m_job ? m_job->getConnection() : nullptr;
    if (!c) {
        zul_AssertFailed(kSource, __LINE__, L"no job connection");
        return nullptr;
    }
    if (!m_statements || m_statements->connection != c) m_statements = std::make_unique<Statements>(*c);
    return m_statements.get();
}

CZulString CDezDbxDatasets::geoFolder() const {
    CZulString folder;
    if (m_job) m_job->getJobGeoFolder(folder);
    return folder;
}

// ---- Loading ----
bool CDezDbxDatasets::load(const TCsOptions& options) {
    if (!m_reloadNeeded) return true;
    bool ok = loadEllipsoids() && loadDatasets(options);
    if (ok) ok = loadLocalization();
    if (ok) {
        m_reloadNeeded = false;
    } else {
        unload();
        clearAll();
    }
    applyOptions(options);
    return ok;
}

bool CDezDbxDatasets::loadLocalization() {
    SQLite::CDbConnection* c = m_job ? m_job->getConnection() : nullptr;
    if (!c) return false;
    std::unique_ptr<CCalibration> stored = LoadJobLocalization(*c, *this);
    // Taken into the systems as it is: it is already the job's, nothing to store again.
    if (stored && !Jox::CCsx::setLocalization(stored.get())) {
        zul_AssertFailed(kSource, __LINE__, L"stored localization not applied");
        return false;
    }
    return true;
}

bool CDezDbxDatasets::setLocalization(const CCalibration* localization) {
    if (!localization || !localization->consistent) return false;
    if (LocalizationsEqual(GetCurrentSystemCode(), localization)) return true;
    SQLite::CDbConnection* c = m_job ? m_job->getConnection() : nullptr;
    bool ok = c && Jox::CCsx::setLocalization(localization);
    if (ok) ok = SaveJobLocalization(*c, *localization, *this);
    if (!ok) resetDefinitions();
    return ok;
}

void CDezDbxDatasets::resetDefinitions() {
    if (SQLite::CDbConnection* c = m_job ? m_job->getConnection() : nullptr) DeleteJobLocalization(*c);
    Jox::CCsx::resetDefinitions();
}

bool CDezDbxDatasets::loadEllipsoids() {
    Statements* s = statements();
    if (!s) return false;
    SQLite::CSqlSelectFoItr itr(*s->connection);
    if (!itr.open(SelectAllSql(EllipsoidTable()))) {
        zul_AssertFailed(kSource, __LINE__, L"ellipsoids cannot be read");
        return false;
    }
    for (; !itr.isEof(); itr.moveToNext()) {
        int key = 0, user = 0;
        CZulString name;
        TDefBlock block;
        bool isNull = false, refreshed = false;
        bool ok = itr.getFieldValue(key, 0) && itr.getFieldValue(name, 1) && itr.getFieldValue(user, 3) &&
                  readBlob(itr, 2, block, isNull);
        ok = ok && LoadEllipsoidData(refreshed, name, block, user != 0);
        if (ok && refreshed) {
            CFieldValues row(4);
            row[1].setString(name);
            setBlob(row[2], &block);
            row[3].setInt(user);
            ok = s->ellipsoidUpdate->updateRowById(row, {1, 2, 3}, key);
        }
        if (!ok) {
            zul_AssertFailed(kSource, __LINE__, L"ellipsoid row not loaded");
            return false;
        }
    }
    return true;
}

bool CDezDbxDatasets::updateRow(int key, const CZulString& datum, const CZulString& projection,
                                const TDefBlock* datumData, const TDefBlock* projectionData) {
    Statements* s = statements();
    if (!s) return false;
    CFieldValues row(5);
    row[1].setString(datum);
    row[2].setString(projection);
    setBlob(row[3], datumData);
    setBlob(row[4], projectionData);
    return s->update->updateRowById(row, {1, 2, 3, 4}, key);
}

bool CDezDbxDatasets::storeEllipsoid(const CZulString& name) {
    Statements* s = statements();
    if (!s) return false;
    TDefBlock block;
    bool user = false;
    if (!SaveEllipsoidData(name, block, user)) return false;
    if (!s->lookupPrepared) {
        if (!s->ellipsoidLookup.prepare(SelectAllSql(EllipsoidTable(), L"(Name)=(?)"))) return false;
        s->lookupPrepared = true;
    }
    int key = 0;
    auto& itr = s->ellipsoidLookup.iterator();
    if (!s->ellipsoidLookup.bindName(name) || !itr.open()) return false;
    const bool found = !itr.isEof() && itr.getFieldValue(key, 0);
    itr.close();
    CFieldValues row(found ? 4 : 3);
    const int first = found ? 1 : 0;
    row[first].setString(name);
    setBlob(row[first + 1], &block);
    row[first + 2].setInt(user ? 1 : 0);
    return found ? s->ellipsoidUpdate->updateRowById(row, {1, 2, 3}, key) : s->ellipsoidInsert->insertRow(row, nullptr);
}

bool CDezDbxDatasets::loadDatasets(const TCsOptions& options) {
    Statements* s = statements();
    if (!s) {
        DefinitionsLoaded();
        return false;
    }
    SQLite::CSqlSelectFoItr itr(*s->connection);
    bool ok = itr.open(SelectAllSql(DatasetTable()));
    std::set<std::wstring> warned;
    const CZulString geo = geoFolder();
    for (; ok && !itr.isEof(); itr.moveToNext()) {
        int key = 0, type = -1, useGeoid = 0, userDatum = 0, userProjection = 0;
        CZulString datum, projection;
        TDefBlock datumData, projectionData;
        bool datumNull = true, projectionNull = true;
        DbCommonTypes::CFieldValue typeValue;
        ok = itr.getFieldValue(key, 0) && itr.getFieldValue(typeValue, 1) && itr.getFieldValue(useGeoid, 4) &&
             itr.getFieldValue(userDatum, 7) && itr.getFieldValue(userProjection, 8) &&
             readBlob(itr, 5, datumData, datumNull) && readBlob(itr, 6, projectionData, projectionNull);
        if (ok) {
            type = typeValue.isNull() ? -1 : typeValue.getInt();
            DbCommonTypes::CFieldValue name;
            if (itr.getFieldValue(name, 2) && !name.isNull()) datum = name.getString();
            if (itr.getFieldValue(name, 3) && !name.isNull()) projection = name.getString();
        }
        // Built-in names renamed by the library are stored in their new form.
        bool renamed = false;
        if (ok && userProjection == 0 && !projection.IsEmpty() && UpdateProjectionName(projection)) renamed = true;
        if (ok && userDatum == 0 && !datum.IsEmpty() && UpdateDatumName(datum)) renamed = true;
        if (ok && renamed)
            ok = updateRow(key, datum, projection, datumNull ? nullptr : &datumData,
                           projectionNull ? nullptr : &projectionData);
        const bool hasDatum = type == 0 || type == 1 || type == 2;
        if (ok && hasDatum && !datumNull) {
            bool refreshed = false;
            CZulString ellipsoid;
            const bool loaded = LoadDatumData(refreshed, geo, datum, ellipsoid, datumData, userDatum != 0);
            if (refreshed) {
                ok = loaded && storeEllipsoid(ellipsoid) &&
                     updateRow(key, datum, projection, &datumData, projectionNull ? nullptr : &projectionData);
            }
            if (!IsDatumInstalled(datum)) {
                showError(L"Problem loading datum {1}", datum);
                ok = false;
            }
        }
        if (ok && type == 2 && !projectionNull) {
            bool refreshed = false;
            const bool loaded = LoadProjectionData(refreshed, geo, projection, projectionData, userProjection != 0);
            if (refreshed)
                ok = loaded && updateRow(key, datum, projection, datumNull ? nullptr : &datumData, &projectionData);
            if (!IsProjectionInstalled(projection)) {
                GetUiInterception()->notifyProjectionMissing(projection.GetString());
                ok = false;
            }
        }
        if (!datum.IsEmpty()) {
            const bool nad27 = datum == L"NAD27(CSRS)" && options.nad27CsrsUseFile && options.nad27CsrsFile.IsEmpty();
            const bool nad83 = datum == L"NAD83(CSRS)" && options.nad83CsrsFile.IsEmpty();
            if ((nad27 || nad83) && warned.insert(datum.GetString()).second)
                showError(L"No datum file is set for {1}", datum);
        }
        if (ok) {
            if (type == 3 && !HasGridSystem()) {
                // The ground row carries no names: it joins the list when the job's grid is known.
                m_pendingGroundId = key;
            } else if (type == 3) {
                ok = addSystemFromNames(key, type, m_datumName, m_gridName, true);
            } else {
                ok = addSystemFromNames(key, type, datum, projection, useGeoid != 0);
            }
        }
    }
    DefinitionsLoaded();
    if (!ok) zul_AssertFailed(kSource, __LINE__, L"dataset row not loaded");
    return ok;
}

// ---- Writing ----
int CDezDbxDatasets::insertDataset(const CCs& system) {
    Statements* s = statements();
    if (!s) return 0;
    const int type = system.GetType();
    CZulString datum, projection;
    bool useGeoid = false;
    const CGridDef* grid = nullptr;
    switch (type) {
    case 0: grid = system.GetCartesianDef(); break;
    case 1: grid = system.GetGeographicDef(); break;
    case 2: grid = system.GetDatum(); break;
    case 3: {
        const CGroundDef* ground = system.GetProjection();
        grid = ground ? &ground->grid : nullptr;
        break;
    }
    case 4: break;
    default: zul_AssertFailed(kSource, __LINE__, L"unknown system type"); return 0;
    }
    if (grid) {
        datum = grid->datum;
        projection = grid->projection;
        useGeoid = grid->useGeoid;
    }
    CFieldValues row(8); // CsType .. IsUserProjection
    row[0].setInt(type);
    row[3].setInt(0);
    row[6].setInt(0);
    row[7].setInt(0);
    bool ok = true;
    TDefBlock datumBlock, projectionBlock;
    bool userDatum = false, userProjection = false;
    if (type <= 2) {
        if (type < 2 && !projection.IsEmpty()) zul_AssertFailed(kSource, __LINE__, L"projection on a datum system");
        row[1].setString(datum);
        row[2].setString(type == 2 ? projection : CZulString());
        if (type != 0) row[3].setInt(useGeoid ? 1 : 0);
        CZulString ellipsoid;
        ok = SaveDatumData(datum, geoFolder(), ellipsoid, datumBlock, userDatum) && !ellipsoid.IsEmpty() &&
             storeEllipsoid(ellipsoid);
        if (ok) {
            setBlob(row[4], &datumBlock);
            row[6].setInt(userDatum ? 1 : 0);
        }
        if (ok && type == 2) {
            ok = SaveProjectionData(projection, geoFolder(), projectionBlock, userProjection);
            if (ok) {
                setBlob(row[5], &projectionBlock);
                row[7].setInt(userProjection ? 1 : 0);
            }
        }
    } else {
        // Ground and local systems take their names from the job's grid and localization.
        if (type == 4 && (!datum.IsEmpty() || !projection.IsEmpty()))
            zul_AssertFailed(kSource, __LINE__, L"names on a local system");
        row[1].setString(CZulString());
        row[2].setString(CZulString());
        row[3].setInt(1);
    }
    int key = 0;
    if (!ok || !s->insert->insertRow(row, &key) || key <= 0) {
        zul_AssertFailed(kSource, __LINE__, L"dataset row not written");
        return 0;
    }
    return key;
}

int CDezDbxDatasets::addCs(const CCs& system) {
    if (system.IsGround() && m_pendingGroundId > 0) {
        // The stored ground row keeps its id: points already refer to it.
        const int id = m_pendingGroundId;
        m_pendingGroundId = 0;
        return addSystemWithId(id, system);
    }
    const int key = insertDataset(system);
    return key > 0 ? addSystemWithId(key, system) : -1;
}

bool CDezDbxDatasets::setGridDefinition(const CZulString& datum, const CZulString& projection,
                                        const TGroundParams* ground) {
    return CCsx::setGridDefinition(datum, projection, ground);
}

void CDezDbxDatasets::unload() {
    const CZulString geo = geoFolder();
    for (int i = 0; i < getCount(); ++i) {
        const CCs* cs = getCsAt(i);
        CZulString name;
        switch (cs->GetType()) {
        case 0:
        case 1:
            if (cs->GetDatumName(name)) ReleaseUserDatum(geo, name);
            break;
        case 2:
        case 3: {
            const CGridDef* grid = cs->GetType() == 2    ? cs->GetDatum()
                                   : cs->GetProjection() ? &cs->GetProjection()->grid
                                                         : nullptr;
            if (grid && grid->GetDatumName(name)) ReleaseUserDatum(geo, name);
            if (grid && !grid->projection.IsEmpty()) ReleaseUserProjection(geo, grid->projection);
            break;
        }
        case 4: break;
        default: zul_AssertFailed(kSource, __LINE__, L"unknown system type");
        }
    }
    clearAll();
    m_pendingGroundId = 0;
    m_reloadNeeded = true;
}

bool CDezDbxDatasets::changeDatumName(const CZulString& oldName, const CZulString& newName) {
    return changeName(true, oldName, newName);
}

bool CDezDbxDatasets::changeProjectionName(const CZulString& oldName, const CZulString& newName) {
    return changeName(false, oldName, newName);
}

bool CDezDbxDatasets::changeName(bool datum, const CZulString& oldName, const CZulString& newName) {
    Statements* s = statements();
    if (!s) return false;
    struct TRow {
        int key;
        CZulString datum, projection;
        TDefBlock datumData, projectionData;
        bool datumNull, projectionNull;
    };
    std::vector<TRow> rows;
    {
        SQLite::CSqlSelectFoItr itr(*s->connection);
        if (!itr.open(SelectAllSql(DatasetTable()))) {
            zul_AssertFailed(kSource, __LINE__, L"datasets cannot be read");
            return false;
        }
        for (; !itr.isEof(); itr.moveToNext()) {
            TRow r{};
            DbCommonTypes::CFieldValue name;
            itr.getFieldValue(r.key, 0);
            if (itr.getFieldValue(name, 2) && !name.isNull()) r.datum = name.getString();
            if (itr.getFieldValue(name, 3) && !name.isNull()) r.projection = name.getString();
            readBlob(itr, 5, r.datumData, r.datumNull);
            readBlob(itr, 6, r.projectionData, r.projectionNull);
            if ((datum ? r.datum : r.projection) == oldName && !oldName.IsEmpty()) rows.push_back(std::move(r));
        }
    }
    const CZulString geo = geoFolder();
    for (TRow& r : rows) {
        bool user = false, ok = false;
        if (datum) {
            CZulString ellipsoid;
            r.datum = newName;
            ok = SaveDatumData(newName, geo, ellipsoid, r.datumData, user) && !ellipsoid.IsEmpty() &&
                 storeEllipsoid(ellipsoid);
            r.datumNull = false;
        } else {
            r.projection = newName;
            ok = SaveProjectionData(newName, geo, r.projectionData, user);
            r.projectionNull = false;
        }
        ok = ok && updateRow(r.key, r.datum, r.projection, r.datumNull ? nullptr : &r.datumData,
                             r.projectionNull ? nullptr : &r.projectionData);
        if (!ok) {
            zul_AssertFailed(kSource, __LINE__, L"dataset not renamed");
            return false;
        }
    }
    return true;
}

// ---- Current and working systems ----
Jox::CCsxEntry* CDezDbxDatasets::getCurrentDataset() {
    Jox::CCsxEntry* entry = findByKind(m_currentKind, m_useGeoid);
    if (!entry) zul_AssertFailed(kSource, __LINE__, L"no system of the current kind");
    return entry;
}

Jox::CCsxEntry* CDezDbxDatasets::getProjectedOrWgs84() {
    if (HasGridSystem() && GetCurrentSystemCode() == nullptr) {
        Jox::CCsxEntry* entry = findByKind(4, geoidUsable());
        if (!entry) zul_AssertFailed(kSource, __LINE__, L"grid system cannot be made");
        return entry;
    }
    return GetCurrentSystem();
}

CCs* CDezDbxDatasets::getWorkingSystem() {
    if (m_currentKind == 5 && HasGridSystem() && GetCurrentSystemCode() == nullptr) {
        if (Jox::CCsxEntry* ground = getGroundSystem()) return ground->cs.get();
        zul_AssertFailed(kSource, __LINE__, L"ground system cannot be made");
    }
    return getProjectedOrWgs84Cs();
}

CCs* CDezDbxDatasets::getCurrentCs() {
    Jox::CCsxEntry* entry = getCurrentDataset();
    return entry ? entry->cs.get() : nullptr;
}

CCs* CDezDbxDatasets::getProjectedOrWgs84Cs() {
    Jox::CCsxEntry* entry = getProjectedOrWgs84();
    return entry ? entry->cs.get() : nullptr;
}

const CCs* CDezDbxDatasets::getCurrentCsOrDefault() {
    const CCs* cs = getCurrentCs();
    return cs && cs->IsLocal() && GetCurrentSystemCode() == nullptr ? GetDefaultCs() : cs;
}

const CCs* CDezDbxDatasets::getProjectedOrWgs84CsOrDefault() {
    const CCs* cs = getProjectedOrWgs84Cs();
    return cs && cs->IsLocal() && GetCurrentSystemCode() == nullptr ? GetDefaultCs() : cs;
}

bool CDezDbxDatasets::applyOptions(const TCsOptions& options) {
    beginChange();
    bool ok = applyGeoidOptions(options, options.datumName) && applyProjectionOptions(options);
    if (ok) setCurrentKind(options.coordKind, options.useGeoid);
    endChange();
    return ok;
}

bool CDezDbxDatasets::applyGeoidOptions(const TCsOptions& options, const CZulString& jobDatum) {
    if (!options.geoidEnabled) {
        clearGeoid();
        return true;
    }
    const CZulString& geoid = options.geoidFile.IsEmpty() ? options.geoidType : options.geoidFile;
    return loadGeoid(geoid, jobDatum.IsEmpty() ? GetDefaultCsName() : jobDatum);
}

bool CDezDbxDatasets::applyProjectionOptions(const TCsOptions& options) {
    beginChange();
    bool ok = true;
    const CCalibration* localization = GetCurrentSystemCode();
    if (!localization) {
        ok = setGridDefinition(options.datumName, options.projectionName, &options.ground);
        SetUseNadcon(options.useNadcon);
        SetNad27CsrsDatumFile(options.nad27CsrsUseFile, options.nad27CsrsFile);
        SetNad83CsrsDatumFile(options.nad83CsrsFile);
    } else if (localization->flag != options.localizationFlag) {
        CCalibration copy(*localization);
        copy.flag = options.localizationFlag;
        ok = setLocalization(&copy);
    }
    endChange();
    return ok;
}

void CDezDbxDatasets::readCsOptions(const TCsOptions& options, TCsDescription& out) {
    out = TCsDescription();
    const CZulString defaultDatum = GetDefaultCsName();
    out.datum = defaultDatum;
    out.useGeoid = options.geoidEnabled && options.useGeoid;
    if (options.geoidEnabled) {
        out.geoidType = options.geoidType;
        out.geoidFile = options.geoidFile;
        out.geoidText = options.geoidText;
    }
    const CZulString jobDatum = options.datumName.IsEmpty() ? defaultDatum : options.datumName;
    const bool projected = options.projectionSelected;
    // kind -> type, whether the job datum is used, and for kinds 4 and 5 the projected form.
    struct TRow {
        int type;
        bool jobDatum;
        int projectedType;
    };
    static const TRow table[6] = {{1, false, -1}, {0, false, -1}, {1, true, -1},
                                  {0, true, -1},  {4, false, 2},  {4, false, 3}};
    if (options.coordKind < 0 || options.coordKind > 5) {
        zul_AssertFailed(kSource, __LINE__, L"unknown coordinate kind");
        return;
    }
    const TRow& row = table[options.coordKind];
    if (row.projectedType >= 0 && projected) {
        out.type = row.projectedType;
        out.datum = jobDatum;
        out.projection = options.projectionName;
        if (out.type == 3) out.ground = options.ground;
    } else {
        out.type = row.type;
        if (row.jobDatum) out.datum = jobDatum;
    }
}

int CDezDbxDatasets::makeCsFromOptions(CCsPtr& out, const TCsOptions& options, const CCalibration* localization,
                                       const CCsHolder* geoid) {
    TCsDescription d;
    readCsOptions(options, d);
    if (d.type < 0) return 0;
    return MakeCs(out, d.type, d.datum, d.projection, localization, d.useGeoid, geoid, &d.ground);
}

int CDezDbxDatasets::makeStandaloneCsFromOptions(CCsPtr& out, const TCsOptions& options,
                                                 const CCalibration* localization, bool ignoreUseGeoid,
                                                 bool forceGeoid) {
    TCsDescription d;
    readCsOptions(options, d);
    if (d.type < 0) return 0;
    const bool useGeoid =
        (forceGeoid && !d.geoidType.IsEmpty() && !d.geoidFile.IsEmpty()) || (d.useGeoid && !ignoreUseGeoid);
    return MakeCsWithGeoid(out, d.type, d.datum, d.projection, localization, useGeoid, d.geoidType, d.geoidFile,
                           d.geoidText, &d.ground);
}

Jox::CCsxEntry* CDezDbxDatasets::addCsFromOptions(const TCsOptions& options) {
    CCsPtr system;
    if (!makeCsFromOptions(system, options, GetCurrentSystemCode(), &m_context) || !system) {
        zul_AssertFailed(kSource, __LINE__, L"system of the options cannot be made");
        return nullptr;
    }
    return findOrAdd(*system);
}

// The twelve grid-to-ground members, in their stored order.
TGroundParams GroundParamsOf(const DezJobCoordSystem& cs) {
    TGroundParams g;
    g.scaleFactor = cs.f64_9;
    g.projectionScale = cs.f64_300;
    g.values[0] = cs.f64_8;
    g.values[1] = cs.f64_5;
    g.values[2] = cs.f64_7;
    g.values[3] = cs.f64_297;
    std::memcpy(g.reserved, &cs.f64_955, sizeof(double));
    std::memcpy(g.reserved + sizeof(double), &cs.f64_954, sizeof(double));
    g.enabled = cs.keepScale ? 1 : 0;
    g.flags = cs.e_10;
    g.extra[0] = cs.b_326 ? 1 : 0;
    g.extra[1] = cs.i32_975;
    return g;
}

void SetGroundParams(DezJobCoordSystem& cs, const TGroundParams& g) {
    cs.f64_9 = g.scaleFactor;
    cs.f64_300 = g.projectionScale;
    cs.f64_8 = g.values[0];
    cs.f64_5 = g.values[1];
    cs.f64_7 = g.values[2];
    cs.f64_297 = g.values[3];
    std::memcpy(&cs.f64_955, g.reserved, sizeof(double));
    std::memcpy(&cs.f64_954, g.reserved + sizeof(double), sizeof(double));
    cs.keepScale = g.enabled != 0;
    cs.e_10 = g.flags;
    cs.b_326 = g.extra[0] != 0;
    cs.i32_975 = g.extra[1];
}

TCsOptions CsOptionsOf(const DezJobOptions& options) {
    TCsOptions o;
    const DezJobCoordSystem& cs = options.coordSystem;
    o.coordKind = options.coordDisplay.coordinateType;
    o.useGeoid = options.coordDisplay.b_279;
    o.projectionName = cs.projectionName;
    // A named projection is the selected one: the options keep no separate switch.
    o.projectionSelected = !cs.projectionName.IsEmpty();
    o.datumName = cs.datumName;
    o.nad27CsrsUseFile = cs.b_3576;
    o.nad27CsrsFile = cs.datumDataFile;
    o.nad83CsrsFile = cs.datumDataFile2;
    o.useNadcon = cs.b_1325;
    o.ground = GroundParamsOf(cs);
    o.geoidEnabled = options.geoid.useGeoid;
    o.geoidFile = options.geoid.geoidFile;
    o.geoidType = options.geoid.geoidType;
    o.geoidText = options.geoid.text_265;
    return o;
}
