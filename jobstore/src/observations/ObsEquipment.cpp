#include "jobstore/observations/ObsEquipment.h"

#include <algorithm>
#include <memory>

#include "ObsSql.h"
#include "baseutil/zul_trace.h"
#include "corekit/zul_controller.h"
#include "jobstore/core/DbBase.h"
#include "jobstore/observations/ObsRow.h"

using zul_text::CZulString;

namespace {
constexpr const char* kSource = "DezDbxObsSession";

enum {
    colKey,
    colObsType,
    colModelName,
    colModelSource,
    colDeviceId,
    colDeviceIdSource,
    colSerialNum,
    colSerialNumSource,
    colFwVer,
    colHwRev,
    colManufacturer,
    kColumns
};

const zul_job::CDbTableDef& EquipmentDef() {
    static const zul_job::CDbTableDef def{
        L"tblObsEquipment",
        {L"keyObsEquipment", L"ObsType", L"ModelName", L"ModelSource", L"DeviceId", L"DeviceIdSource", L"SerialNum",
         L"SerialNumSource", L"FwVer", L"HwRev", L"Manufacturer"},
        false};
    return def;
}

bool RowToEquipment(const DbCommonTypes::CFieldValues& row, TObsEquipmentEntry& out) {
    TObsEquipmentEntry e;
    const bool ok = zul_obs::ReadInt(row, colKey, e.first) && zul_obs::ReadInt(row, colObsType, e.second.ObsType) &&
                    zul_obs::ReadOpt(row, colManufacturer, e.second.Manufacturer) &&
                    zul_obs::ReadOpt(row, colModelName, e.second.ModelName) &&
                    zul_obs::ReadInt(row, colModelSource, e.second.ModelSource) &&
                    zul_obs::ReadOpt(row, colSerialNum, e.second.SerialNum) &&
                    zul_obs::ReadInt(row, colSerialNumSource, e.second.SerialNumSource) &&
                    zul_obs::ReadOpt(row, colFwVer, e.second.FwVer) &&
                    zul_obs::ReadOpt(row, colDeviceId, e.second.DeviceId) &&
                    zul_obs::ReadInt(row, colDeviceIdSource, e.second.DeviceIdSource) &&
                    zul_obs::ReadOpt(row, colHwRev, e.second.HwRev);
    if (ok) out = e;
    return ok;
}
} // namespace

TRawDataEquipment::TRawDataEquipment(int obsType, OptText manufacturer, OptText modelName, int modelSource,
                                     OptText serialNum, int serialNumSource, OptText fwVer, OptText deviceId,
                                     int deviceIdSource, OptText hwRev)
    : ObsType(obsType),
      Manufacturer(std::move(manufacturer)),
      ModelName(std::move(modelName)),
      ModelSource(modelSource),
      SerialNum(std::move(serialNum)),
      SerialNumSource(serialNumSource),
      FwVer(std::move(fwVer)),
      DeviceId(std::move(deviceId)),
      DeviceIdSource(deviceIdSource),
      HwRev(std::move(hwRev)) {}

bool operator==(const TRawDataEquipment& a, const TRawDataEquipment& b) {
    using zul_obs::SameOptional;
    return a.ObsType == b.ObsType && SameOptional(a.Manufacturer, b.Manufacturer) &&
           SameOptional(a.ModelName, b.ModelName) && a.ModelSource == b.ModelSource &&
           SameOptional(a.SerialNum, b.SerialNum) && a.SerialNumSource == b.SerialNumSource &&
           SameOptional(a.FwVer, b.FwVer) && SameOptional(a.DeviceId, b.DeviceId) &&
           a.DeviceIdSource == b.DeviceIdSource && SameOptional(a.HwRev, b.HwRev);
}

namespace {
// The record as the table keeps it.
TRawDataEquipment AsStored(TRawDataEquipment e) {
    for (auto* text : {&e.Manufacturer, &e.ModelName, &e.SerialNum, &e.FwVer, &e.DeviceId, &e.HwRev})
        zul_obs::DropEmptyText(*text);
    return e;
}
} // namespace

bool insertEquipmentByKey(TObsEquipmentCache& cache, const TObsEquipmentEntry& entry, int* index) {
    if (cache.empty() || cache.back().first < entry.first) {
        cache.push_back(entry);
        if (index) *index = static_cast<int>(cache.size()) - 1;
        return true;
    }
    auto at = std::lower_bound(cache.begin(), cache.end(), entry.first,
                               [](const TObsEquipmentEntry& e, int key) { return e.first < key; });
    if (at != cache.end() && at->first == entry.first) return false;
    at = cache.insert(at, entry);
    if (index) *index = static_cast<int>(at - cache.begin());
    return true;
}

bool loadEquipmentCache(TObsEquipmentCache& cache, SQLite::CDbConnection& connection) {
    zul_job::CDbTableCursor all(connection, EquipmentDef(), nullptr);
    if (!all.open()) {
        zul_AssertFailed(kSource, __LINE__, L"equipment cannot be read");
        return false;
    }
    for (; !all.isEof(); all.moveToNext()) {
        DbCommonTypes::CFieldValues row(kColumns);
        TObsEquipmentEntry entry;
        if (!all.statement().iterator().load_row(row) || !RowToEquipment(row, entry) ||
            !insertEquipmentByKey(cache, entry, nullptr)) {
            zul_AssertFailed(kSource, __LINE__, L"equipment row unreadable or cached twice");
            all.close();
            return false;
        }
    }
    all.close();
    return true;
}

int findEquipmentIndex(const TObsEquipmentCache& cache, int key) {
    auto at = std::lower_bound(cache.begin(), cache.end(), key,
                               [](const TObsEquipmentEntry& e, int k) { return e.first < k; });
    if (at == cache.end() || at->first != key) {
        CZulString what;
        what.Format(L"equipment %d not cached", key);
        zul_AssertFailed(kSource, __LINE__, what.c_str());
        return -1;
    }
    return static_cast<int>(at - cache.begin());
}

TObsEquipmentEntry* equipmentAt(TObsEquipmentCache& cache, int index) {
    if (index < 0 || static_cast<size_t>(index) >= cache.size()) {
        CZulString what;
        what.Format(L"equipment index %d outside the %d cached", index, static_cast<int>(cache.size()));
        zul_AssertFailed(kSource, __LINE__, what.c_str());
        return nullptr;
    }
    return &cache[static_cast<size_t>(index)];
}

int findEqualEquipment(const TObsEquipmentCache& cache, const TRawDataEquipment& equipment) {
    for (int i = static_cast<int>(cache.size()) - 1; i >= 0; --i)
        if (cache[static_cast<size_t>(i)].second == equipment) return i;
    return -1;
}

int insertEquipment(TObsEquipmentCache& cache, SQLite::CDbConnection& connection, const TRawDataEquipment& given) {
    const TRawDataEquipment e = AsStored(given);
    if (!e.ModelName.HasValue()) {
        zul_AssertFailed(kSource, __LINE__, L"equipment without a model name");
        return 0;
    }
    DbCommonTypes::CFieldValues row(kColumns - 1);
    // The insert list is the ten columns after the key.
    row[colObsType - 1].setInt(e.ObsType);
    row[colModelName - 1].setString(e.ModelName.Value());
    row[colModelSource - 1].setInt(e.ModelSource);
    zul_obs::WriteOpt(row, colDeviceId - 1, e.DeviceId);
    row[colDeviceIdSource - 1].setInt(e.DeviceIdSource);
    zul_obs::WriteOpt(row, colSerialNum - 1, e.SerialNum);
    row[colSerialNumSource - 1].setInt(e.SerialNumSource);
    zul_obs::WriteOpt(row, colFwVer - 1, e.FwVer);
    zul_obs::WriteOpt(row, colHwRev - 1, e.HwRev);
    zul_obs::WriteOpt(row, colManufacturer - 1, e.Manufacturer);
    auto insert = zul_job::MakeInsertQuery(connection, EquipmentDef());
    int key = 0;
    if (!insert->insertRow(row, &key) || key == 0 || !insertEquipmentByKey(cache, {key, e}, nullptr)) {
        zul_AssertFailed(kSource, __LINE__, (L"equipment not stored: " + connection.getLastError()).c_str());
        return 0;
    }
    return key;
}

int getOrCreateEquipment(TObsEquipmentCache& cache, SQLite::CDbConnection& connection, const TRawDataEquipment& e) {
    const int index = findEqualEquipment(cache, AsStored(e));
    if (index >= 0) return cache[static_cast<size_t>(index)].first;
    return insertEquipment(cache, connection, e);
}

bool readEquipmentRow(SQLite::CDbConnection& connection, int key, TObsEquipmentEntry& out) {
    zul_job::CDbTableCursor select(connection, EquipmentDef(), zul_job::CDbCondition::equals(L"keyObsEquipment"));
    DbCommonTypes::CFieldValues row(kColumns);
    return zul_obs::FetchById(select, key, row) && RowToEquipment(row, out);
}

bool refreshCachedEquipment(TObsEquipmentCache& cache, int key, SQLite::CDbConnection& connection, bool addIfMissing) {
    TObsEquipmentEntry entry;
    if (!readEquipmentRow(connection, key, entry)) return false;
    const int index = findEquipmentIndex(cache, key);
    if (index < 0) return addIfMissing ? insertEquipmentByKey(cache, entry, nullptr) : true;
    TObsEquipmentEntry* cached = equipmentAt(cache, index);
    if (!cached) return false;
    if (cached->second != entry.second) *cached = entry;
    return true;
}

bool updateEquipmentSerialRow(SQLite::CDbConnection& connection, int key, const zul_core::nullable<CZulString>& serial,
                              unsigned& changed) {
    auto where = zul_job::CDbCondition::equals(L"keyObsEquipment");
    CZulString sql;
    zul_job::BuildUpdateSql(sql, L"tblObsEquipment", L"SerialNum=?", where->render());
    zul_job::CDbTextQuery update(connection, sql, where, 1);
    DbCommonTypes::CFieldValues row(1);
    zul_obs::WriteOpt(row, 0, serial);
    return zul_obs::UpdateCountingChanges(update, connection, row, {0}, key, changed);
}

const TRawDataEquipment& getControllerEquipment() {
    static const TRawDataEquipment controller = [] {
        CZulString model, maker;
        GetControllerModelName(&model, &maker);
        TRawDataEquipment e;
        e.ObsType = 100;
        e.ModelName = model;
        e.Manufacturer = maker;
        e.DeviceId = GetDeviceSerialNumber();
        e.ModelSource = 0;
        e.SerialNumSource = 0;
        e.DeviceIdSource = 0;
        return e;
    }();
    return controller;
}
