// The level-of-detail extension: when levels are built, storing a level, decimating a
// surface level by level, and the factories.
#include <mutex>
#include <new>
#include <stdexcept>

#include "baseutil/zul_trace.h"
#include "recdb/core/database.h"
#include "recdb/job/job.h"
#include "recdbext/decimation.h"
#include "recdbext/tin_lod.h"

namespace zul::dbsdk {

// ---- sources ----

void TinSurfaceSource::getPoint(uint32_t index, double& north, double& east, double& elevation) {
    if (index >= getPointCount()) throw InvalidArgumentException("TinSurfaceSource::getPoint()", "index");
    north = points[3 * size_t(index)];
    east = points[3 * size_t(index) + 1];
    elevation = points[3 * size_t(index) + 2];
}

void TinSurfaceSource::getTriangle(uint32_t index, int32_t& a, int32_t& b, int32_t& c) {
    if (index >= getTriangleCount()) throw InvalidArgumentException("TinSurfaceSource::getTriangle()", "index");
    a = int32_t(triangles[3 * size_t(index)]);
    b = int32_t(triangles[3 * size_t(index) + 1]);
    c = int32_t(triangles[3 * size_t(index) + 2]);
}

void TinSurfaceSource::getLine(uint32_t, int32_t&, int32_t&) {
    // A surface source has no lines.
    throw std::logic_error("");
}

// ---- decimated levels ----

std::vector<uint32_t> tinLodTargetTriangleCounts(uint32_t triangleCount) {
    std::vector<uint32_t> targets;
    for (uint32_t t = triangleCount; t > 4000;) {
        t /= 2;
        targets.push_back(t);
    }
    return targets;
}

void TinLodLevelBuilder::buildLevels() {
    // The mark bits and stamps of the decimation are process-wide: one build at a time.
    std::lock_guard<std::recursive_mutex> lock(decimationLock());
    const std::vector<uint32_t> targets = tinLodTargetTriangleCounts(m_source.getTriangleCount());
    if (targets.empty()) return;
    DecimationMesh mesh;
    const uint32_t pointCount = m_source.getPointCount(), triangleCount = m_source.getTriangleCount();
    mesh.addVertices(int32_t(pointCount));
    for (uint32_t i = 0; i < pointCount; ++i) {
        double n, e, z;
        m_source.getPoint(i, n, e, z);
        mesh.vertex(int32_t(i)).position = {float(n), float(e), float(z)};
    }
    mesh.addTriangles(int32_t(triangleCount));
    for (uint32_t i = 0; i < triangleCount; ++i) {
        int32_t a, b, c;
        m_source.getTriangle(i, a, b, c);
        for (int32_t v : {a, b, c})
            if (v < 0 || uint32_t(v) >= pointCount)
                throw InvalidArgumentException("TinLodLevelBuilder::buildLevels()", "triangle corner");
        MeshTriangle& t = mesh.triangle(int32_t(i));
        t.vertex[0] = a;
        t.vertex[1] = b;
        t.vertex[2] = c;
    }
    mesh.weldCoincidentVertices(true);
    mesh.removeUnreferencedVertices(true);

    for (uint32_t target : targets) {
        if (!(int32_t(target) < mesh.liveTriangleCount())) continue;
        decimateToTriangleCount(mesh, int32_t(target));
        std::vector<int32_t> number(mesh.vertices().size(), -1);
        std::vector<double> vertices;
        std::vector<uint32_t> triangles;
        int32_t next = 0;
        for (size_t v = 0; v < mesh.vertices().size(); ++v) {
            const MeshVertex& vertex = mesh.vertices()[v];
            if (vertex.isDeleted()) continue;
            number[v] = next++;
            vertices.insert(vertices.end(), {double(vertex.position.x), double(vertex.position.y), double(vertex.position.z)});
        }
        for (const MeshTriangle& t : mesh.triangles())
            if (!t.isDeleted())
                for (int32_t v : t.vertex) triangles.push_back(uint32_t(number[size_t(v)]));
        if (m_extension.storeLevel(m_surface.get(), m_nextLevel, vertices, triangles)) ++m_nextLevel;
    }
}

// ---- the extension ----

TinLodExtension::TinLodExtension(Job* job) : m_job(job) {
    TinSurfaces* surfaces = job->getTinSurfaces();
    surfaces->surfaceAdding.connect([this](TinSourceAdapter& adapter) { onSurfaceAdding(adapter); }, *this);
    m_addedConnection = surfaces->surfaceCreated.connect(
        [this](TinSurface* surface, TinSourceAdapter& adapter) { onSurfaceAdded(surface, adapter); }, *this);
}

TinLodExtension::~TinLodExtension() {
    m_addedConnection.reset();
    disconnectAll();
}

const IDbObject* TinLodExtension::getParent() const { return m_job; }
IDbObject* TinLodExtension::getParent() { return m_job; }

void TinLodExtension::clear(bool destroying) {
    // The job is closing: its surfaces go, and with them every notification.
    if (destroying) {
        m_addedConnection.reset();
        disconnectAll();
    }
}

TinLodExtension* TinLodExtension::fromJob(Job* job) {
    ObjectBase::assertValid(job);
    return static_cast<TinLodExtension*>(job->ensureExtension(&createTinLodExtension));
}

int32_t TinLodExtension::initialize() {
    SqliteDatabase* database = getDatabase();
    if (database->hasTinSurfaceLod()) return 1;
    database->ensureTinSurfaceLodTables();
    buildAll();
    return 0;
}

void TinLodExtension::buildAll() {
    TinSurfaces* surfaces = m_job->getTinSurfaces();
    for (uint32_t i = 0; i < surfaces->getCount(); ++i) {
        Pointer<TinSurface> surface = surfaces->getItem(i);
        surface->getPoints()->loadInside(TinLoadRegion(), 1);
        surface->getTriangles()->loadInside(TinLoadRegion(), 1);
        TinSurfaceSource source;
        uint32_t points = 0, triangles = 0;
        surface->outputVertexBuffer32(nullptr, points, nullptr, triangles);
        if (points != 0 && triangles != 0) {
            source.points.resize(size_t(points) * 3);
            source.triangles.resize(size_t(triangles) * 3);
            surface->outputVertexBuffer32(source.points.data(), points, source.triangles.data(), triangles);
        }
        storeFullLevel(surface.get(), source);
        TinLodLevelBuilder(source, *this, surface.get()).buildLevels();
    }
}

void TinLodExtension::onSurfaceAdding(TinSourceAdapter& adapter) {
    adapter.resizeIndexTable(TinSourceAdapter::ePoints);
}

void TinLodExtension::onSurfaceAdded(TinSurface* surface, TinSourceAdapter& adapter) {
    getDatabase()->ensureTinSurfaceLodTables();
    storeFullLevel(surface, adapter);
    TinLodLevelBuilder(adapter, *this, surface).buildLevels();
}

void TinLodExtension::storeFullLevel(TinSurface* surface, ITinData& source) {
    const uint32_t n = source.getPointCount();
    std::vector<double> vertices(size_t(n) * 3);
    for (uint32_t i = 0; i < n; ++i) source.getPoint(i, vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]);
    const uint32_t m = source.getTriangleCount();
    std::vector<uint32_t> triangles(size_t(m) * 3);
    for (uint32_t i = 0; i < m; ++i) {
        int32_t a, b, c;
        source.getTriangle(i, a, b, c);
        triangles[3 * i] = uint32_t(a);
        triangles[3 * i + 1] = uint32_t(b);
        triangles[3 * i + 2] = uint32_t(c);
    }
    storeLevel(surface, 0, vertices, triangles);
}

bool TinLodExtension::storeLevel(TinSurface* surface, int32_t level, const std::vector<double>& vertices,
                                 const std::vector<uint32_t>& triangles) {
    // An empty surface has no box for the NOT NULL bound columns: it simply gets no levels.
    if (vertices.size() < 3) {
        zul_TraceW(L"TIN surface %d: no points, no levels of detail stored.\n", int(ObjectBase::getIdOf(surface)));
        return false;
    }
    BoundingBox box;
    for (size_t v = 0; v + 2 < vertices.size(); v += 3)
        box.extend(vertices[v], vertices[v + 1], vertices[v + 2], BoundingBox::eHorizontal | BoundingBox::eVertical);
    SqliteDatabase* database = getDatabase();
    Transaction transaction = surface ? surface->beginTransaction() : database->beginTransaction();
    TinSurfaceLodTable row;
    row.TinSurface_Id.assignId(surface ? uint32_t(surface->getId()) : DbIdField::kNullId);
    row.LevelOfDecimation.assignInt(level);
    row.NumberOfPoints.assignInt(int32_t(vertices.size() / 3));
    row.NumberOfTriangles.assignInt(int32_t(triangles.size() / 3));
    row.NumberOfNodes.assignInt(1);
    row.RootNode_Id.assignId(DbIdField::kNullId);
    row.MaxNumberOfPointsPerSquareMeter.assignDouble(0.0);
    writeBoxColumns(box, row);
    database->insert(row, 1);
    const uint32_t lodId = row.Id.getId();
    TinLodQuadTreeBuilder builder(*database, lodId, vertices, triangles);
    uint32_t rootId;
    try {
        rootId = builder.build();
    } catch (const TinLodNodeOverflow& e) {
        // The handle goes uncommitted: the row and every node of this level are rolled back.
        zul_TraceW(L"TIN surface %d, level %d not stored: %s\n", int(ObjectBase::getIdOf(surface)), int(level),
                   e.getMessage().c_str());
        return false;
    }
    TinSurfaceLodTable update;
    update.Id.setCriterion(lodId);
    update.NumberOfNodes.assignInt(int32_t(builder.getNodeCount()));
    update.RootNode_Id.assignId(rootId);
    update.MaxNumberOfPointsPerSquareMeter.assignDouble(builder.getMaxDensity());
    database->update(update, 1);
    transaction->commit();
    return true;
}

std::shared_ptr<TinSurfaceLods> TinLodExtension::getLods(TinSurface* surface) {
    ObjectBase::assertValid(surface);
    return std::make_shared<TinSurfaceLods>(surface);
}

} // namespace zul::dbsdk

extern "C" zul::dbsdk::IDbObject* createTinLodExtension(zul::dbsdk::Job* job) {
    try {
        return new zul::dbsdk::TinLodExtension(job);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

extern "C" zul::dbsdk::IDbObject* createCoordinateSystemExtension(zul::dbsdk::Job*) {
    ZUL_SUBSYSTEM_MISSING("coordinate-system extension", "recdbext");
    return nullptr;
}
