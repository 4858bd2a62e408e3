#include <new>

#include "recdb/schema/entity_tables.h"

namespace zul::dbsdk {

namespace {

template <class Table> Table* plain() { return new (std::nothrow) Table(); }

} // namespace

SpatialIndexTable* CadEntityTableFactory::createIndexTable() { return plain<CadEntity_indexTable>(); }
SpatialPointTable* CadEntityTableFactory::createPointTable(bool) { return plain<CadPointTable>(); }
SpatialPolylineTable* CadEntityTableFactory::createPolylineTable(bool) { return plain<CadPolylineTable>(); }
SpatialPolygonTable* CadEntityTableFactory::createPolygonTable(bool) { return plain<CadPolygonTable>(); }
SpatialLineDimensionTable* CadEntityTableFactory::createLineDimensionTable(bool) {
    return plain<CadLineDimensionTable>();
}
SpatialFreeFormArrowTable* CadEntityTableFactory::createFreeFormArrowTable(bool) {
    return plain<CadFreeFormArrowTable>();
}
SpatialTextTable* CadEntityTableFactory::createTextTable(bool) { return plain<CadTextTable>(); }
SpatialSymbolInsertTable* CadEntityTableFactory::createSymbolInsertTable(bool) {
    return plain<CadSymbolInsertTable>();
}
SpatialAttributeTable* CadEntityTableFactory::createAttributeTable(bool) { return plain<CadAttributeTable>(); }
bool CadEntityTableFactory::supportsKind(int) const { return true; }

std::unique_ptr<EntityTableFactory> makeCadEntityTableFactory() { return std::make_unique<CadEntityTableFactory>(); }

} // namespace zul::dbsdk
