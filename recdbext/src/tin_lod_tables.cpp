// The level and node rows, the node blobs and the level collections.
#include <algorithm>

#include "baseutil/zul_trace.h"
#include "recdb/core/blob_values.h"
#include "recdb/core/database.h"
#include "recdb/job/job.h"
#include "recdbext/tin_lod.h"

namespace zul::dbsdk {

// ---- boxes ----

namespace {
void writePair(DbDoubleField& minField, DbDoubleField& maxField, bool set, double min, double max) {
    if (!set) {
        minField.setNull();
        maxField.setNull();
        return;
    }
    minField.assignDouble(min);
    maxField.assignDouble(max);
}

bool allSet(std::initializer_list<DbDoubleField*> fields) {
    return std::all_of(fields.begin(), fields.end(), [](DbDoubleField* f) { return !f->isNull(); });
}
} // namespace

void writeBoxColumns(const BoundingBox& box, SpatialIndexTable& row) {
    writePair(row.MinC1, row.MaxC1, box.hasHorizontal(), box.getMinNorth(), box.getMaxNorth());
    writePair(row.MinC2, row.MaxC2, box.hasHorizontal(), box.getMinEast(), box.getMaxEast());
    writePair(row.MinC3, row.MaxC3, box.hasVertical(), box.getMinElevation(), box.getMaxElevation());
}

BoundingBox readBoxColumns(SpatialIndexTable& row) {
    uint32_t flags = 0;
    if (allSet({&row.MinC1, &row.MaxC1, &row.MinC2, &row.MaxC2})) flags |= BoundingBox::eHorizontal;
    if (allSet({&row.MinC3, &row.MaxC3})) flags |= BoundingBox::eVertical;
    auto value = [](DbDoubleField& f) { return f.getNullableDouble().value_or(0.0); };
    BoundingBox box;
    box.set(value(row.MinC1), value(row.MaxC1), value(row.MinC2), value(row.MaxC2), value(row.MinC3), value(row.MaxC3),
            flags);
    return box;
}

// ---- node blobs ----

namespace {
constexpr uint32_t kNodeDataVersion = 1;
} // namespace

Blob encodeTinLodNodeData(const TinLodNodeData& data) {
    BlobOutputStream stream;
    {
        ObjectWriter writer(stream, kNodeDataVersion);
        writer << uint32_t(data.vertices.size() / 3) << uint32_t(data.triangleIndices.size() / 3)
               << uint32_t(data.edgeIndices.size() / 2);
        for (double v : data.vertices) writer << v;
        for (uint16_t i : data.triangleIndices) writer << i;
        for (uint16_t i : data.edgeIndices) writer << i;
        writer.end();
    }
    const Blob& written = stream.getBlob();
    return Blob(written.getData(), written.getSize(), true);
}

TinLodNodeData decodeTinLodNodeData(const Blob& blob) {
    BlobInputStream stream(blob);
    ObjectReader reader(stream, kNodeDataVersion);
    uint32_t v = 0, t = 0, e = 0;
    reader >> v >> t >> e;
    // Damaged counts must not make us allocate what the blob cannot hold: the arrays and
    // the end marker have to fit in the bytes left.
    std::streambuf* buffer = stream.getBuffer();
    const std::streamsize left = buffer ? std::max<std::streamsize>(buffer->in_avail(), 0) : 0;
    if (24 * uint64_t(v) + 6 * uint64_t(t) + 4 * uint64_t(e) + 1 > uint64_t(left))
        throw StreamException(StreamException::eReadPastEnd);
    TinLodNodeData data;
    data.vertices.resize(size_t(v) * 3);
    data.triangleIndices.resize(size_t(t) * 3);
    data.edgeIndices.resize(size_t(e) * 2);
    for (double& x : data.vertices) reader >> x;
    for (uint16_t& i : data.triangleIndices) reader >> i;
    for (uint16_t& i : data.edgeIndices) reader >> i;
    reader.end();
    return data;
}

TinLodQuadTreeNode::TinLodQuadTreeNode(TinLodQuadTreeTable& row)
    : m_data(decodeTinLodNodeData(row.Data.getBlob())), m_bounds(readBoxColumns(row)) {}

TinLodNodeOverflow::TinLodNodeOverflow()
    : DbException(L"A quad-tree node of the level would hold more than 65535 vertices.") {}

// ---- levels ----

TinSurfaceLod::TinSurfaceLod(TinSurfaceLods* owner, TinSurfaceLodTable& row)
    : m_owner(owner),
      m_id(IdType(row.Id.getId())),
      m_levelOfDecimation(row.LevelOfDecimation.getInt()),
      m_numberOfPoints(row.NumberOfPoints.getInt()),
      m_numberOfTriangles(row.NumberOfTriangles.getInt()),
      m_numberOfNodes(row.NumberOfNodes.getInt()),
      m_bounds(readBoxColumns(row)),
      m_maxDensity(row.MaxNumberOfPointsPerSquareMeter.getDouble()) {}

const IDbObject* TinSurfaceLod::getParent() const { return m_owner; }
IDbObject* TinSurfaceLod::getParent() { return m_owner; }

void TinSurfaceLod::getNodes(std::vector<TinLodQuadTreeNodePtr>& out, const BoundingBox& region) const {
    out.clear();
    TinLodQuadTreeTable row;
    row.TinSurfaceLod_Id.setCriterion(uint32_t(m_id));
    const CZulString condition = buildRegionCriteria(region, true, row);
    getDatabase()->selectWhere(row, condition);
    for (; !row.eof(); row.next()) out.push_back(std::make_shared<TinLodQuadTreeNode>(row));
}

TinSurfaceLods::TinSurfaceLods(TinSurface* surface) : m_surface(surface) {
    getDatabase()->ensureTinSurfaceLodTables();
}

TinSurfaceLods::~TinSurfaceLods() { unload(); }

const IDbObject* TinSurfaceLods::getParent() const { return m_surface; }
IDbObject* TinSurfaceLods::getParent() { return m_surface; }

void TinSurfaceLods::load() {
    TinSurfaceLodTable row;
    row.TinSurface_Id.setCriterion(uint32_t(m_surface->getId()));
    getDatabase()->selectWhere(row);
    std::vector<Pointer<TinSurfaceLod>> items;
    for (; !row.eof(); row.next()) items.emplace_back(new TinSurfaceLod(this, row));
    m_items = std::move(items);
    m_loaded = true;
}

void TinSurfaceLods::unload() {
    m_items.clear();
    m_loaded = false;
}

uint32_t TinSurfaceLods::getCount() {
    if (!m_loaded) load();
    return uint32_t(m_items.size());
}

Pointer<TinSurfaceLod> TinSurfaceLods::getItem(uint32_t index) {
    if (!m_loaded) load();
    if (index >= m_items.size()) throw InvalidArgumentException("TinSurfaceLods::getItem()", "Array index out of bounds");
    return m_items[index];
}

} // namespace zul::dbsdk
