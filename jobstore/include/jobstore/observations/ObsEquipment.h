// Observation equipment: receivers, total stations and the controller, each distinct
// description stored once in tblObsEquipment, and the job's cache of those rows.
#pragma once

#include <utility>
#include <vector>

#include "baseutil/zul_core.h"
#include "baseutil/zul_string.h"

namespace SQLite {
class CDbConnection;
}

struct TRawDataEquipment {
    using OptText = zul_core::nullable<zul_text::CZulString>;

    int ObsType = 0; // 1 GNSS receiver, 2 total station, 100 the controller
    OptText Manufacturer;
    OptText ModelName;
    int ModelSource = 1; // 0 reported by the device, 1 from the job's settings
    OptText SerialNum;
    int SerialNumSource = 0;
    OptText FwVer;
    OptText DeviceId;
    int DeviceIdSource = 0;
    OptText HwRev;

    TRawDataEquipment() = default;
    TRawDataEquipment(int obsType, OptText manufacturer, OptText modelName, int modelSource, OptText serialNum,
                      int serialNumSource, OptText fwVer, OptText deviceId, int deviceIdSource, OptText hwRev);

    // Field by field; an optional text on one side only makes the records differ.
    friend bool operator==(const TRawDataEquipment& a, const TRawDataEquipment& b);
    friend bool operator!=(const TRawDataEquipment& a, const TRawDataEquipment& b) { return !(a == b); }
};

using TObsEquipmentEntry = std::pair<int, TRawDataEquipment>;
// In ascending key order, no key twice.
using TObsEquipmentCache = std::vector<TObsEquipmentEntry>;

// Appends every row of tblObsEquipment; false (traced) on an unreadable row or a key that is
// cached already. An empty table gives true.
bool loadEquipmentCache(TObsEquipmentCache& cache, SQLite::CDbConnection& connection);
// Index of the key; -1 traced when it is not cached.
int findEquipmentIndex(const TObsEquipmentCache& cache, int key);
// The pair at the index; null, traced, for an index outside the cache (-1 included).
TObsEquipmentEntry* equipmentAt(TObsEquipmentCache& cache, int index);
// Index of the most recently keyed equal record, or -1.
int findEqualEquipment(const TObsEquipmentCache& cache, const TRawDataEquipment& equipment);
// Inserts the pair at its key's place; false when the key is cached already.
bool insertEquipmentByKey(TObsEquipmentCache& cache, const TObsEquipmentEntry& entry, int* index);
// A new row for the record (which needs a model name); its key, or 0 traced.
int insertEquipment(TObsEquipmentCache& cache, SQLite::CDbConnection& connection, const TRawDataEquipment& equipment);
int getOrCreateEquipment(TObsEquipmentCache& cache, SQLite::CDbConnection& connection,
                         const TRawDataEquipment& equipment);
// Reads one row again into the cache; a key not cached is added only when asked.
bool refreshCachedEquipment(TObsEquipmentCache& cache, int key, SQLite::CDbConnection& connection, bool addIfMissing);
// The controller itself, built on the first call and kept for the process.
const TRawDataEquipment& getControllerEquipment();

// The equipment row of a key converted, through the caller's connection; false when none.
bool readEquipmentRow(SQLite::CDbConnection& connection, int key, TObsEquipmentEntry& out);
// SerialNum of one row (null when absent); the count of changed rows through `changed`.
bool updateEquipmentSerialRow(SQLite::CDbConnection& connection, int key,
                              const zul_core::nullable<zul_text::CZulString>& serial, unsigned& changed);
