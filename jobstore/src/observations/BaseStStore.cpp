#include "jobstore/observations/BaseStStore.h"

#include "ObsSql.h"
#include "antenna/zul_antenna.h"
#include "baseutil/zul_time.h"
#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/observations/Antennas.h"
#include "jobstore/observations/RawMeas.h"

using zul_job::CDbCondition;
using zul_job::CDbOperand;
using zul_job::CDbTableCursor;
using zul_job::CDbTextQuery;
using zul_text::CZulString;
using Row = DezDb_tblCrdBaseSt_row;
using MpRow = DezDb_tblMountPoints_row;
using OffRow = DezDb_tblCrdBaseStOffsets_row;

namespace {
constexpr const char* kSource = "DezDbxGnssBSt";
constexpr const char* kRowSource = "DezDb-tblCrdBaseSt-row";

const zul_job::CDbTableDef& BaseStDef() {
    static const zul_job::CDbTableDef def{
        L"tblCrdBaseSt",
        {L"keyCrdBaseSt", L"Name", L"Lat", L"Lon", L"Hgt", L"AntHgt", L"fkeyCrdRawMeas", L"fkeyAntennaModel",
         L"AntennaSlant", L"fkeySoPoint", L"BaseNumId", L"fkeyCrdBaseStOffset", L"fkeyGnssRawForKP", L"fkeyKnownPoint",
         L"UseRelativeAntCal", L"AntSource", L"fkeyBaseEquipment", L"Decoder", L"fkeyMountPoint", L"PhysNumId"},
        false};
    return def;
}

const zul_job::CDbTableDef& MountPointDef() {
    static const zul_job::CDbTableDef def{L"tblMountPoints", {L"keyMountPoint", L"IpAddress", L"IpPort", L"MP"}, false};
    return def;
}

const zul_job::CDbTableDef& OffsetsDef() {
    static const zul_job::CDbTableDef def{
        L"tblCrdBaseStOffsets", {L"keyCrdBaseStOffset", L"dLatOffset", L"dLonOffset", L"dHtOffset"}, false};
    return def;
}

// Row values 2..5, 7..9, 11..19: everything but the key, the name, the hub key and the base number.
const std::vector<int>& UpdatedColumns() {
    static const std::vector<int> columns{Row::colLat,          Row::colLon,           Row::colHgt,
                                          Row::colAntHgt,       Row::colAntennaModel,  Row::colAntennaSlant,
                                          Row::colSoPoint,      Row::colOffsets,       Row::colGnssRawForKP,
                                          Row::colKnownPoint,   Row::colUseRelativeAntCal, Row::colAntSource,
                                          Row::colBaseEquipment, Row::colDecoder,      Row::colMountPoint,
                                          Row::colPhysNumId};
    return columns;
}

std::unique_ptr<CDbTextQuery> MakeUpdate(SQLite::CDbConnection& c, const zul_job::CDbTableDef& def,
                                         const std::vector<int>& columns) {
    std::vector<CZulString> names;
    for (int col : columns) names.push_back(def.columns[col]);
    auto cond = CDbCondition::equals(def.columns.front());
    CZulString sql;
    zul_job::BuildUpdateSql(sql, def.table, zul_job::BuildColumnList(names, L"", L"=?"), cond->render());
    return std::make_unique<CDbTextQuery>(c, sql, cond, static_cast<int>(names.size()));
}

// The first `max` UTF-16 units of a text, never splitting a surrogate pair.
CZulString LeftUtf16(const CZulString& text, size_t max) {
    std::wstring out;
    size_t units = 0;
    for (wchar_t ch : text.str()) {
        const size_t width = static_cast<uint32_t>(ch) > 0xFFFF ? 2 : 1;
        if (units + width > max) break;
        units += width;
        out.push_back(ch);
    }
    return CZulString(out.c_str());
}

double AntennaVerticalOffset(const zul_antenna::IAntennaModel* model) {
    return model ? model->getVerticalOffset(0.0) : 0.0;
}

bool IsCompleteEndpoint(const TNtripMountPoint& mp) {
    return !mp.ipAddress.IsEmpty() && mp.ipPort != -1 && !mp.mountPoint.IsEmpty();
}

// The row of an endpoint: 1 found (key set, 0 when unreadable), 0 none, -1 the lookup failed.
int FindMountPoint(SQLite::CDbConnection& c, const TNtripMountPoint& mp, int& key) {
    key = 0;
    auto where = std::make_shared<CDbCondition>(
        CDbCondition::And,
        CDbOperand::sub(std::make_shared<CDbCondition>(CDbCondition::And,
                                                       CDbOperand::sub(CDbCondition::equals(L"IpAddress")),
                                                       CDbOperand::sub(CDbCondition::equals(L"IpPort")))),
        CDbOperand::sub(CDbCondition::equals(L"MP")));
    CDbTableCursor select(c, MountPointDef(), where);
    CDbCondition* cond = select.statement().condition();
    if (!select.ensurePrepared() || !cond->bind(0, mp.ipAddress) || !cond->bind(1, static_cast<int>(mp.ipPort)) ||
        !cond->bind(2, mp.mountPoint)) {
        zul_AssertFailed(kSource, __LINE__, L"mount point lookup failed");
        return -1;
    }
    MpRow row;
    if (!select.statement().fetchOne(&row)) return 0;
    zul_obs::ReadInt(row, MpRow::colKey, key);
    return 1;
}
} // namespace

// ---- Row cursor ----
CDbxGnssBSt_r::CDbxGnssBSt_r(VeltraJob* job) : m_job(job), m_antennas(std::make_shared<CDezDbxAntennas>(job)) {
    if (SQLite::CDbConnection* c = zul_obs::JobConnection(job, kSource, __LINE__))
        m_offsets = std::make_shared<CDbTableCursor>(*c, OffsetsDef(), CDbCondition::equals(L"keyCrdBaseStOffset"));
}

CDbxGnssBSt_r::~CDbxGnssBSt_r() { m_byRawMeas.reset(); }

bool CDbxGnssBSt_r::seekByRawMeas(int rawMeasKey) {
    SQLite::CDbConnection* c = zul_obs::JobConnection(m_job, kSource, __LINE__);
    if (c && !m_byRawMeas)
        m_byRawMeas = std::make_unique<CDbTableCursor>(*c, BaseStDef(), CDbCondition::equals(L"fkeyCrdRawMeas"));
    Row row;
    if (!c || !zul_obs::FetchById(*m_byRawMeas, rawMeasKey, row)) {
        CZulString what;
        what.Format(L"no base station of hub row %d", rawMeasKey);
        zul_AssertFailed(kSource, __LINE__, what.c_str());
        return false;
    }
    m_row = row;
    return true;
}

int CDbxGnssBSt_r::getKey() { return zul_obs::ReadKeyTraced(m_row, Row::colKey, kRowSource, __LINE__); }

bool CDbxGnssBSt_r::loadMountPoint(int key, TNtripMountPoint& out) {
    if (key < 1) {
        zul_AssertFailed(kSource, __LINE__, L"mount point key below 1");
        return false;
    }
    SQLite::CDbConnection* c = zul_obs::JobConnection(m_job, kSource, __LINE__);
    if (!c) return false;
    CDbTableCursor select(*c, MountPointDef(), CDbCondition::equals(L"keyMountPoint"));
    MpRow row;
    if (!zul_obs::FetchById(select, key, row)) return false;
    zul_core::nullable<CZulString> address, name;
    int port = 0;
    if (!zul_obs::ReadOpt(row, MpRow::colMP, name) || !zul_obs::ReadOpt(row, MpRow::colIpAddress, address) ||
        !zul_obs::ReadInt(row, MpRow::colIpPort, port) || !name.HasValue() || !address.HasValue())
        return false;
    out.mountPoint = name.Value();
    out.ipAddress = address.Value();
    out.ipPort = port;
    return true;
}

bool CDbxGnssBSt_r::getBaseSt(TBaseSt& out) {
    auto fail = [](int line) {
        zul_AssertFailed(kRowSource, line, L"base-station row not readable");
        return false;
    };
    zul_core::nullable<double> lat, lon, hgt, antHgt;
    if (!zul_obs::ReadOpt(m_row, Row::colLat, lat) || !zul_obs::ReadOpt(m_row, Row::colLon, lon) ||
        !zul_obs::ReadOpt(m_row, Row::colHgt, hgt) || !zul_obs::ReadOpt(m_row, Row::colAntHgt, antHgt))
        return fail(__LINE__);
    TCoords position;
    position.flags = TCoords::HasAll;
    position.c[0] = lat.HasValue() ? lat.Value() : 0.0;
    position.c[1] = lon.HasValue() ? lon.Value() : 0.0;
    position.c[2] = hgt.HasValue() ? hgt.Value() : 0.0;
    double height = antHgt.HasValue() ? antHgt.Value() : 0.0;

    // A base stored without an antenna has no model row; it reads back without one rather
    // than failing, which would make its job impossible to open.
    zul_core::nullable<int> modelKey;
    if (!zul_obs::ReadOpt(m_row, Row::colAntennaModel, modelKey)) return fail(__LINE__);
    CZulString serial;
    double vertOffset = 0.0;
    const zul_antenna::IAntennaModel* model = nullptr;
    if (modelKey.HasValue()) {
        model = m_antennas->getModel(modelKey.Value(), serial, vertOffset);
        if (!model) return fail(__LINE__);
    }

    int baseNumber = 0, physNumber = -1, slant = 0, pointKey = 0, knownPoint = 0, gnssRawKey = 0, relative = 0,
        decoder = 0, equipmentKey = 0;
    zul_core::nullable<CZulString> name;
    zul_core::nullable<int> offsetsKey, mountPointKey;
    if (!zul_obs::ReadIntOr(m_row, Row::colBaseNumId, 0, baseNumber) ||
        !zul_obs::ReadIntOr(m_row, Row::colPhysNumId, -1, physNumber) || !zul_obs::ReadOpt(m_row, Row::colName, name) ||
        !zul_obs::ReadIntOr(m_row, Row::colAntennaSlant, 0, slant) || !zul_obs::ReadOpt(m_row, Row::colOffsets, offsetsKey))
        return fail(__LINE__);
    TCoords offsets;
    offsets.flags = TCoords::HasAll;
    offsets.zero();
    if (offsetsKey.HasValue()) {
        if (offsetsKey.Value() == 0) zul_AssertFailed(kRowSource, __LINE__, L"offsets key 0");
        OffRow off;
        if (!m_offsets || !zul_obs::FetchById(*m_offsets, offsetsKey.Value(), off) ||
            !zul_obs::ReadDouble(off, OffRow::colLat, offsets.c[0]) ||
            !zul_obs::ReadDouble(off, OffRow::colLon, offsets.c[1]) ||
            !zul_obs::ReadDouble(off, OffRow::colHgt, offsets.c[2]))
            return fail(__LINE__);
    }
    if (!zul_obs::ReadIntOr(m_row, Row::colSoPoint, 0, pointKey) ||
        !zul_obs::ReadIntOr(m_row, Row::colKnownPoint, 0, knownPoint) ||
        !zul_obs::ReadIntOr(m_row, Row::colGnssRawForKP, 0, gnssRawKey) ||
        !zul_obs::ReadIntOr(m_row, Row::colUseRelativeAntCal, 0, relative) ||
        !zul_obs::ReadIntOr(m_row, Row::colDecoder, 0, decoder) ||
        !zul_obs::ReadIntOr(m_row, Row::colBaseEquipment, 0, equipmentKey) ||
        !zul_obs::ReadOpt(m_row, Row::colMountPoint, mountPointKey))
        return fail(__LINE__);

    if (slant == 1 && model) {
        double vertical = height;
        if (model->slantToVertical(height, vertical)) height = vertical;
    }
    if (pointKey != 0) {
        height += AntennaVerticalOffset(model);
        if (relative) height += TBaseSt::kRelativeAntCal;
    }
    TBaseSt base;
    base.baseInfo.set(position, model, height, baseNumber, physNumber);
    base.baseInfo.decoder = decoder;
    base.setUseRelativeAntCal(relative != 0);
    base.name = name.HasValue() ? name.Value() : CZulString();
    base.antennaHeightKind = slant == 1 ? 1 : 0;
    base.antennaSerial = serial;
    TRawDataEquipment equipment;
    if (equipmentKey != 0 && m_job) m_job->getEquipmentRecord(equipmentKey, equipment);
    base.equipment = equipment;
    base.pointKey = pointKey;
    base.offsets = offsets;
    base.knownPointKey = knownPoint;
    base.gnssRawKeyForKnownPoint = gnssRawKey;
    if (mountPointKey.HasValue()) {
        TNtripMountPoint mp;
        if (loadMountPoint(mountPointKey.Value(), mp)) base.setMountPoint(mp);
    }
    out = base;
    return true;
}

// ---- Store ----
CDezDbxGnssBSt::CDezDbxGnssBSt(VeltraJob* job) : m_job(job), m_antennas(std::make_unique<CDezDbxAntennas>(job)) {}

CDezDbxGnssBSt::~CDezDbxGnssBSt() {
    unload();
    m_antennas.reset();
}

void CDezDbxGnssBSt::unload() {
    m_rawMeasInsert.reset();
    m_insert.reset();
    m_update.reset();
    m_offsetsSelect.reset();
    m_offsetsUpdate.reset();
    m_offsetsInsert.reset();
    m_entries.clear();
}

bool CDezDbxGnssBSt::load() {
    m_entries.clear();
    SQLite::CDbConnection* c = zul_obs::JobConnection(m_job, kSource, __LINE__);
    if (!c) return false;
    CDbTableCursor all(*c, BaseStDef(), nullptr);
    if (!all.open()) {
        zul_AssertFailed(kSource, __LINE__, L"base stations cannot be read");
        return false;
    }
    CDbxGnssBSt_r cursor(m_job);
    for (; !all.isEof(); all.moveToNext()) {
        TStoredBaseSt entry;
        bool ok = all.statement().iterator().load_row(cursor.row()) && cursor.getBaseSt(entry.base);
        entry.key = ok ? cursor.getKey() : 0;
        ok = ok && entry.key != 0 && zul_obs::ReadIntOr(cursor.row(), Row::colOffsets, 0, entry.offsetsKey);
        if (!ok) {
            zul_AssertFailed(kSource, __LINE__, L"base-station row not loaded");
            all.close();
            return false;
        }
        m_entries.push_back(entry);
    }
    all.close();
    return true;
}

int CDezDbxGnssBSt::findIndexById(int key) const {
    for (int i = getCount() - 1; i >= 0; --i)
        if (m_entries[i].key == key) return i;
    CZulString what;
    what.Format(L"no base station %d", key);
    zul_AssertFailed(kSource, __LINE__, what.c_str());
    return -1;
}

int CDezDbxGnssBSt::findIndexOfSame(const TBaseSt& base) const {
    for (int i = getCount() - 1; i >= 0; --i)
        if (m_entries[i].base.isSameBase(base)) return i;
    return -1;
}

const TBaseSt* CDezDbxGnssBSt::findByPoint(int pointKey) const {
    for (int i = getCount() - 1; i >= 0; --i)
        if (m_entries[i].base.pointKey == pointKey) return &m_entries[i].base;
    return nullptr;
}

bool CDezDbxGnssBSt::fillRow(DbCommonTypes::CFieldValues& row, int& offsetsKey, const TBaseSt& base) {
    const zul_antenna::IAntennaModel* model = base.baseInfo.antennaModel;
    auto fail = [&](int line) {
        if (model) {
            CZulString line;
            line.Format(L"Could not create Antenna %ls", model->getName().c_str());
            zul_LogLineW(line);
        }
        zul_AssertFailed(kSource, line, L"base-station row not filled");
        return false;
    };
    if (base.name.IsEmpty()) {
        row[Row::colName].setNull();
    } else {
        CZulString name = base.name;
        if (zul_text::Utf16Length(name) > kBaseStNameMax) {
            CZulString line;
            line.Format(L"Trimming to 50 chars basest name %ls", name.c_str());
            zul_LogLineW(line);
            name = LeftUtf16(name, kBaseStNameMax);
        }
        row[Row::colName].setString(name);
    }
    const TCoords& pc = base.baseInfo.phaseCenter;
    if (pc.has(TCoords::HasThird)) {
        row[Row::colBaseNumId].setInt(base.baseInfo.baseNumber);
        row[Row::colPhysNumId].setInt(base.baseInfo.physNumber);
    } else {
        row[Row::colBaseNumId].setNull();
    }
    row[Row::colLat].setDouble(pc.c[0]);
    row[Row::colLon].setDouble(pc.c[1]);
    row[Row::colHgt].setDouble(pc.c[2]);
    double height = base.pointKey != 0 ? base.getArpAntennaHeight() : base.baseInfo.getPhaseCenterHeight();
    if (base.antennaHeightKind == 1 && model) {
        double slant = height;
        if (model->verticalToSlant(height, slant)) height = slant;
    }
    row[Row::colAntHgt].setDouble(height);
    row[Row::colAntennaSlant].setInt(base.antennaHeightKind == 1 ? 1 : 0);
    if (model) {
        const int modelKey = m_antennas->findOrAdd(model, base.antennaSerial, 0.0);
        if (modelKey == 0) return fail(__LINE__);
        row[Row::colAntennaModel].setInt(modelKey);
    } else {
        row[Row::colAntennaModel].setNull();
    }
    row[Row::colAntSource].setInt(0);
    const int equipmentKey =
        m_job ? m_job->getEquipmentKey(base.equipment.HasValue() ? base.equipment.Value() : TRawDataEquipment()) : 0;
    zul_obs::WriteKeyOrNull(row, Row::colBaseEquipment, equipmentKey);
    zul_obs::WriteKeyOrNull(row, Row::colSoPoint, base.pointKey);
    zul_obs::WriteKeyOrNull(row, Row::colGnssRawForKP, base.gnssRawKeyForKnownPoint);
    zul_obs::WriteKeyOrNull(row, Row::colKnownPoint, base.knownPointKey);
    SQLite::CDbConnection* c = zul_obs::JobConnection(m_job, kSource, __LINE__);
    if (!c || !saveOffsets(row, offsetsKey, base, *c)) return fail(__LINE__);
    row[Row::colUseRelativeAntCal].setInt(base.useRelativeAntCal ? 1 : 0);
    row[Row::colDecoder].setInt(base.baseInfo.decoder);
    zul_obs::WriteKeyOrNull(row, Row::colMountPoint, getMountPointKey(base));
    return true;
}

int CDezDbxGnssBSt::getMountPointKey(const TBaseSt& base) {
    const TNtripMountPoint& mp = base.mountPoint;
    if (!IsCompleteEndpoint(mp)) return 0;
    SQLite::CDbConnection* c = zul_obs::JobConnection(m_job, kSource, __LINE__);
    if (!c) return 0;
    int key = 0;
    const int found = FindMountPoint(*c, mp, key);
    if (found != 0) return key;
    MpRow row;
    row[MpRow::colIpAddress].setString(mp.ipAddress);
    row[MpRow::colIpPort].setInt(mp.ipPort);
    row[MpRow::colMP].setString(mp.mountPoint);
    if (!zul_job::MakeInsertQuery(*c, MountPointDef())->insertRow(zul_obs::ValuesWithoutKey(row), &key) || key == 0) {
        zul_AssertFailed(kSource, __LINE__, (L"mount point not added: " + c->getLastError()).c_str());
        return 0;
    }
    return key;
}

bool CDezDbxGnssBSt::offsetsRowExists(SQLite::CDbConnection& c, int key) {
    if (!m_offsetsSelect)
        m_offsetsSelect = std::make_unique<CDbTableCursor>(c, OffsetsDef(), CDbCondition::equals(L"keyCrdBaseStOffset"));
    return zul_obs::FetchById(*m_offsetsSelect, key, m_offsetsRow);
}

bool CDezDbxGnssBSt::saveOffsets(DbCommonTypes::CFieldValues& row, int& offsetsKey, const TBaseSt& base,
                                 SQLite::CDbConnection& c) {
    bool hasRow = false;
    if (offsetsKey != 0) {
        hasRow = offsetsRowExists(c, offsetsKey);
        if (!hasRow) zul_AssertFailed(kSource, __LINE__, L"offsets row of the base station is missing");
    }
    const TCoords& o = base.offsets;
    const bool zero = o.c[0] == 0.0 && o.c[1] == 0.0 && o.c[2] == 0.0;
    if (zero) {
        if (!hasRow) return true;
        if (!zul_job::MakeDeleteByKeyQuery(c, OffsetsDef())->deleteById(offsetsKey)) {
            zul_AssertFailed(kSource, __LINE__, L"offsets row not deleted");
            return false;
        }
        row[Row::colOffsets].setNull();
        return true;
    }
    m_offsetsRow.reset();
    for (int i = 0; i < 3; ++i) m_offsetsRow[OffRow::colLat + i].setDouble(o.c[i]);
    bool ok;
    if (hasRow) {
        if (!m_offsetsUpdate) m_offsetsUpdate = MakeUpdate(c, OffsetsDef(), {OffRow::colLat, OffRow::colLon, OffRow::colHgt});
        ok = m_offsetsUpdate->updateRowById(m_offsetsRow, {OffRow::colLat, OffRow::colLon, OffRow::colHgt}, offsetsKey);
    } else {
        if (!m_offsetsInsert) m_offsetsInsert = zul_job::MakeInsertQuery(c, OffsetsDef());
        int key = 0;
        ok = m_offsetsInsert->insertRow(zul_obs::ValuesWithoutKey(m_offsetsRow), &key);
        if (ok && key == 0) zul_AssertFailed(kSource, __LINE__, L"offsets row without a key");
        if (ok) offsetsKey = key;
    }
    if (!ok) {
        zul_AssertFailed(kSource, __LINE__, (L"offsets not written: " + c.getLastError()).c_str());
        return false;
    }
    row[Row::colOffsets].setInt(offsetsKey);
    return true;
}

bool CDezDbxGnssBSt::getMountPointOffsets(const TNtripMountPoint& mountPoint, double& dLat, double& dLon,
                                          double& dHgt) {
    SQLite::CDbConnection* c = zul_obs::JobConnection(m_job, kSource, __LINE__);
    if (!c) return false;
    // Only a lookup: a mount point no base uses is not added here.
    int mpKey = 0;
    if (!IsCompleteEndpoint(mountPoint) || FindMountPoint(*c, mountPoint, mpKey) != 1 || mpKey == 0) return false;
    CDbTableCursor bases(*c, BaseStDef(), CDbCondition::equals(L"fkeyMountPoint"));
    if (!bases.openForId(mpKey)) {
        zul_AssertFailed(kSource, __LINE__, L"bases of the mount point cannot be read");
        return false;
    }
    Row row;
    for (; !bases.isEof(); bases.moveToNext()) {
        zul_core::nullable<int> offsetsKey;
        if (!bases.statement().iterator().load_row(row) || !zul_obs::ReadOpt(row, Row::colOffsets, offsetsKey)) {
            zul_AssertFailed(kSource, __LINE__, L"offsets key not readable");
            return false;
        }
        if (!offsetsKey.HasValue()) continue;
        if (!offsetsRowExists(*c, offsetsKey.Value()) || !zul_obs::ReadDouble(m_offsetsRow, OffRow::colLat, dLat) ||
            !zul_obs::ReadDouble(m_offsetsRow, OffRow::colLon, dLon) ||
            !zul_obs::ReadDouble(m_offsetsRow, OffRow::colHgt, dHgt)) {
            zul_AssertFailed(kSource, __LINE__, L"offsets row of the mount point missing");
            return false;
        }
        return true;
    }
    return false;
}

int CDezDbxGnssBSt::create(double time, const TBaseSt& base, int timeSystem) {
    if (!m_job) return 0;
    SQLite::CDbConnection* c = zul_obs::JobConnection(m_job, kSource, __LINE__);
    if (!c) return 0;
    DezDb_tblCrdRawMeas_row hub;
    int offsetsKey = 0;
    int baseKey = 0;
    // Hub, mount point, offsets and base row go together: a base row that cannot be written
    // takes its hub row back with it.
    const int hubKey = WriteRawMeasWithDetail(
        *m_job, m_rawMeasInsert, hub, ERawMeasShotGnssBase, time, timeSystem, m_job->getCurrentGnssSessionKey(), 0.0,
        false, [&](int key) {
            Row row;
            if (!fillRow(row, offsetsKey, base)) return false;
            row[Row::colCrdRawMeas].setInt(key);
            if (!m_insert) m_insert = zul_job::MakeInsertQuery(*c, BaseStDef());
            if (!m_insert->insertRow(zul_obs::ValuesWithoutKey(row), &baseKey) || baseKey == 0) {
                zul_AssertFailed(kSource, __LINE__, (L"base station not written: " + c->getLastError()).c_str());
                return false;
            }
            return true;
        });
    if (hubKey == 0) return 0;
    m_entries.push_back({base, baseKey, offsetsKey});
    return baseKey;
}

int CDezDbxGnssBSt::createNow(const TBaseSt& base) {
    return create(static_cast<double>(zul_util::CZulTime::GetCurrentTime().GetTime()), base, 0);
}

int CDezDbxGnssBSt::findOrCreate(double time, const TBaseSt& base) {
    if (!base.baseInfo.phaseCenter.has(TCoords::HasThird)) return 0;
    TBaseSt local = base;
    mergeSame(local);
    if (!m_entries.empty() && m_entries.back().base.isSameBase(local)) return m_entries.back().key;
    return create(time, local, 1);
}

bool CDezDbxGnssBSt::updateRow(int index, const TBaseSt& base) {
    if (index < 0 || index >= getCount()) {
        zul_AssertFailed(kSource, __LINE__, L"base-station index out of range");
        return false;
    }
    SQLite::CDbConnection* c = zul_obs::JobConnection(m_job, kSource, __LINE__);
    if (!c) return false;
    TStoredBaseSt& entry = m_entries[index];
    int offsetsKey = entry.offsetsKey;
    // The offsets row and the base row change together or not at all.
    CDbTransactionGuard guard(m_job, m_job->beginTransaction());
    Row row;
    bool ok = fillRow(row, offsetsKey, base);
    if (ok) {
        if (!m_update) m_update = MakeUpdate(*c, BaseStDef(), UpdatedColumns());
        unsigned changed = 0;
        ok = zul_obs::UpdateCountingChanges(*m_update, *c, row, UpdatedColumns(), entry.key, changed) && changed == 1;
    }
    ok = ok && guard.commit();
    if (!ok) {
        zul_AssertFailed(kSource, __LINE__, L"base station not updated");
        return false;
    }
    entry.base = base;
    entry.offsetsKey = offsetsKey;
    return true;
}

bool CDezDbxGnssBSt::updateById(int key, const TBaseSt& base) {
    const bool updated = updateRow(findIndexById(key), base);
    TBaseSt copy = base;
    const bool merged = mergeSame(copy) >= 0;
    if (updated && merged) return true;
    zul_AssertFailed(kSource, __LINE__, L"base station not updated by key");
    return false;
}

int CDezDbxGnssBSt::mergeSame(TBaseSt& base) {
    int remembered = -1;
    for (int i = getCount() - 1; i >= 0; --i) {
        const TBaseSt& stored = m_entries[i].base;
        if (!stored.isSameBase(base)) continue;
        const bool storedHas = stored.baseInfo.antennaModel != nullptr;
        const bool givenHas = base.baseInfo.antennaModel != nullptr;
        if (storedHas) {
            if (!givenHas) base = stored;
            return i;
        }
        if (!givenHas) return i;
        if (!updateRow(i, base)) zul_AssertFailed(kSource, __LINE__, L"same base not given the antenna");
        remembered = i;
    }
    return remembered;
}
