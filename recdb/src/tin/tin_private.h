// Helpers the TIN storage files share.
#pragma once

#include "recdb/core/database.h"
#include "recdb/objects/region.h"
#include "recdb/tin/tin_storage.h"

namespace zul::dbsdk {

// A savepoint on the object's database, told to its job's subscribers.
Transaction beginTinTransaction(const IDbObject& object);
// The box of a node's index row.
TinLoadRegion readNodeBox(SpatialIndexTable& index, bool hasItems);
// Inserts a node or polygon row and its index row in one transaction; the new row id.
IdType insertNodeRows(const IDbObject& level, DbTable& row, DbIdField& rowId, SpatialIndexTable& index,
                      const TinLoadRegion& box);

} // namespace zul::dbsdk
