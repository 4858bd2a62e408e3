// Building the stored index of a surface level: the three quad-trees, the neighbours of
// every triangle and the boundary polygons.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "baseutil/zul_trace.h"
#include "recdb/tin/tin_build.h"
#include "recdb/tin/tin_storage.h"
#include "tin_private.h"

namespace zul::dbsdk {

bool isInsidePolygon(const TinPlanePoint& p, const std::vector<TinPlanePoint>& polygon) {
    for (const TinPlanePoint& q : polygon)
        if (q.c1 == p.c1 && q.c2 == p.c2) return true;
    if (polygon.empty()) return false;
    bool inside = false;
    const TinPlanePoint* q = &polygon.back();
    for (const TinPlanePoint& r : polygon) {
        if ((r.c1 <= p.c1 && p.c1 < q->c1) || (q->c1 <= p.c1 && p.c1 < r.c1)) {
            const double w = q->c1 == r.c1 ? 0.00000001 : q->c1 - r.c1;
            const double crossing = ((p.c1 - r.c1) / w) * (q->c2 - r.c2) + r.c2;
            if (p.c2 < crossing) inside = !inside;
        }
        q = &r;
    }
    return inside;
}

namespace {

// Below this size a box is not split again: points closer than that stay together.
constexpr double kMinSplitSize = 1e-6;
constexpr uint32_t kSplitAt = 100;

struct Rect {
    double minC1, minC2, maxC1, maxC2;
    double centerC1() const { return (minC1 + maxC1) * 0.5; }
    double centerC2() const { return (minC2 + maxC2) * 0.5; }
    // Quadrants 0 low/low, 1 low/high, 2 high/low, 3 high/high (C1, C2).
    Rect quadrant(int q) const {
        const double c1 = centerC1(), c2 = centerC2();
        const bool high1 = q >= 2, high2 = q == 1 || q == 3;
        return Rect{high1 ? c1 : minC1, high2 ? c2 : minC2, high1 ? maxC1 : c1, high2 ? maxC2 : c2};
    }
    // A box that no longer halves (too small, or beyond the precision of its numbers).
    bool canSplit() const {
        const double c1 = centerC1(), c2 = centerC2();
        const bool splits1 = maxC1 - minC1 > kMinSplitSize && c1 > minC1 && c1 < maxC1;
        const bool splits2 = maxC2 - minC2 > kMinSplitSize && c2 > minC2 && c2 < maxC2;
        return splits1 || splits2;
    }
};

struct BuildEntry {
    uint32_t sourceIndex;
    Rect rect;
};

// The numbers of one builder: the first, then one more per further 1024 items, so that an
// id never aliases another item.
struct NodeNumbers {
    std::vector<uint32_t> numbers;
    uint32_t idFor(uint32_t position, uint32_t& counter) {
        const uint32_t chunk = position / kTinNodeCapacity;
        while (numbers.size() <= chunk) numbers.push_back(counter++);
        return tinItemId(numbers[chunk], position % kTinNodeCapacity);
    }
};

class IndexBuilder;

struct PointBuilder {
    PointBuilder(IndexBuilder& b, const Rect& r);
    IndexBuilder& build;
    Rect rect;
    NodeNumbers numbers;
    std::vector<uint32_t> pointIndices;
    std::array<std::unique_ptr<PointBuilder>, 4> children;
    void insert(double c1, double c2, uint32_t index);
    void split();
    TinLoadRegion box;
    bool boxDone = false;
    const TinLoadRegion& computeBoundingBox();
};

struct EntryBuilder {
    EntryBuilder(IndexBuilder& b, const Rect& r, bool triangles);
    IndexBuilder& build;
    Rect rect;
    bool triangles;
    NodeNumbers numbers;
    std::vector<BuildEntry> entries;
    std::array<std::unique_ptr<EntryBuilder>, 4> children;
    void insert(const BuildEntry& entry);
    void append(const BuildEntry& entry, std::vector<BuildEntry>& list);
    void split();
    int childFor(const Rect& r) const;
};

class IndexBuilder {
public:
    IndexBuilder(TinSurfaceLevel& level, TinBuildSource& source) : level(level), source(source) {}
    void run();

    TinSurfaceLevel& level;
    TinBuildSource& source;
    uint32_t ambiguousEdgeCount = 0;
    uint32_t pointNodeCounter = 0, triangleNodeCounter = 0;
    std::vector<uint32_t> pointIdTable, triangleIdTable;
    std::vector<std::array<double, 3>> points;
    std::vector<std::array<uint32_t, 3>> triangles;
    std::vector<bool> degenerate;
    std::vector<std::vector<uint32_t>> pointTriangles;
    struct Adjacency {
        uint8_t visited = 0;
        std::array<int32_t, 3> neighbours{-1, -1, -1};
    };
    std::vector<Adjacency> adjacency;
    Rect extent{0, 0, 0, 0};

private:
    void readSource();
    int32_t edgeNeighbour(uint32_t t, uint32_t a, uint32_t b);
    IdType writePoints(PointBuilder& node, IdType parent);
    IdType writeEntries(EntryBuilder& node, IdType parent);
    void writeBoundaries();
    bool nextStep(uint32_t& previous, uint32_t& current, uint32_t& currentTriangle);
    bool turnsTo(uint32_t p, uint32_t from, uint32_t target);
    int classify(const std::vector<uint32_t>& polygon, uint32_t t);
    void writePolygon(const std::vector<uint32_t>& polygon, int type);
    TinLoadRegion boxOf(const std::vector<uint32_t>& pointIndices) const;
    std::vector<std::array<uint32_t, 2>> lines;
};

PointBuilder::PointBuilder(IndexBuilder& b, const Rect& r) : build(b), rect(r) {
    numbers.numbers.push_back(build.pointNodeCounter++);
}

void PointBuilder::insert(double c1, double c2, uint32_t index) {
    PointBuilder* at = this;
    for (;;) {
        if (at->pointIndices.size() >= kSplitAt && !at->children[0] && at->rect.canSplit()) at->split();
        if (!at->children[0]) break;
        const int q = (c1 < at->rect.centerC1() ? 0 : 2) + (c2 < at->rect.centerC2() ? 0 : 1);
        at = at->children[q].get();
    }
    if (at->pointIndices.empty()) at->pointIndices.reserve(kSplitAt);
    at->build.pointIdTable[index] =
        at->numbers.idFor(static_cast<uint32_t>(at->pointIndices.size()), at->build.pointNodeCounter);
    at->pointIndices.push_back(index);
}

void PointBuilder::split() {
    for (int q : {2, 3, 0, 1}) children[q] = std::make_unique<PointBuilder>(build, rect.quadrant(q));
    std::vector<uint32_t> moving;
    moving.swap(pointIndices);
    for (uint32_t index : moving) {
        const auto& p = build.points[index];
        const int q = (p[0] < rect.centerC1() ? 0 : 2) + (p[1] < rect.centerC2() ? 0 : 1);
        children[q]->insert(p[0], p[1], index);
    }
}

const TinLoadRegion& PointBuilder::computeBoundingBox() {
    if (boxDone) return box;
    boxDone = true;
    if (children[0]) {
        for (auto& child : children) {
            const TinLoadRegion& b = child->computeBoundingBox();
            if (!b.isEmpty()) box.extend(b);
        }
    } else {
        for (uint32_t index : pointIndices) {
            const auto& p = build.points[index];
            box.extend(float(p[0]), float(p[1]), float(p[2]), TinLoadRegion::eHorizontal | TinLoadRegion::eVertical);
        }
    }
    return box;
}

EntryBuilder::EntryBuilder(IndexBuilder& b, const Rect& r, bool tri) : build(b), rect(r), triangles(tri) {
    if (triangles) numbers.numbers.push_back(build.triangleNodeCounter++);
}

int EntryBuilder::childFor(const Rect& r) const {
    if (!children[0]) return -1;
    const double c1 = rect.centerC1(), c2 = rect.centerC2();
    if (r.maxC2 <= c2) {
        if (r.maxC1 <= c1) return 0;
        if (r.minC1 >= c1) return 2;
    } else if (r.minC2 >= c2) {
        if (r.maxC1 <= c1) return 1;
        if (r.minC1 >= c1) return 3;
    }
    return -1;
}

void EntryBuilder::append(const BuildEntry& entry, std::vector<BuildEntry>& list) {
    if (triangles)
        build.triangleIdTable[entry.sourceIndex] =
            numbers.idFor(static_cast<uint32_t>(list.size()), build.triangleNodeCounter);
    list.push_back(entry);
}

void EntryBuilder::insert(const BuildEntry& entry) {
    EntryBuilder* at = this;
    for (;;) {
        if (!at->children[0] && at->entries.size() >= kSplitAt && at->rect.canSplit()) at->split();
        const int q = at->childFor(entry.rect);
        if (q < 0) break;
        at = at->children[q].get();
    }
    at->append(entry, at->entries);
}

void EntryBuilder::split() {
    for (int q : {2, 3, 0, 1}) children[q] = std::make_unique<EntryBuilder>(build, rect.quadrant(q), triangles);
    std::vector<BuildEntry> kept;
    for (const BuildEntry& entry : entries) {
        const int q = childFor(entry.rect);
        if (q >= 0) children[q]->insert(entry);
        else append(entry, kept);
    }
    entries.swap(kept);
}

Rect spanOf(const std::vector<std::array<double, 3>>& points, std::initializer_list<uint32_t> corners) {
    Rect r{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (uint32_t c : corners) {
        r.minC1 = std::min(r.minC1, points[c][0]);
        r.maxC1 = std::max(r.maxC1, points[c][0]);
        r.minC2 = std::min(r.minC2, points[c][1]);
        r.maxC2 = std::max(r.maxC2, points[c][1]);
    }
    return r;
}

void IndexBuilder::readSource() {
    const uint32_t np = source.getPointCount(), nt = source.getTriangleCount(), nl = source.getLineCount();
    points.resize(np);
    for (uint32_t i = 0; i < np; ++i) source.getPoint(i, points[i][0], points[i][1], points[i][2]);
    auto checked = [&](int32_t index) {
        if (index < 0 || uint32_t(index) >= np) throw InvalidArgumentException("TinSurfaceLevel::buildIndex", "index out of range");
        return uint32_t(index);
    };
    triangles.resize(nt);
    degenerate.resize(nt);
    for (uint32_t i = 0; i < nt; ++i) {
        int32_t a, b, c;
        source.getTriangle(i, a, b, c);
        triangles[i] = {checked(a), checked(b), checked(c)};
        degenerate[i] = a == b || b == c || a == c;
    }
    lines.resize(nl);
    for (uint32_t i = 0; i < nl; ++i) {
        int32_t a, b;
        source.getLine(i, a, b);
        lines[i] = {checked(a), checked(b)};
    }
}

int32_t IndexBuilder::edgeNeighbour(uint32_t t, uint32_t a, uint32_t b) {
    int32_t candidate = -1;
    const std::vector<uint32_t>& listB = pointTriangles[b];
    for (uint32_t other : pointTriangles[a]) {
        if (other == t || !std::binary_search(listB.begin(), listB.end(), other)) continue;
        if (candidate >= 0) {
            ++ambiguousEdgeCount;
            return -1;
        }
        candidate = int32_t(other);
    }
    return candidate;
}

void IndexBuilder::run() {
    readSource();
    if (!points.empty()) {
        extent = Rect{points[0][0], points[0][1], points[0][0], points[0][1]};
        for (const auto& p : points) {
            extent.minC1 = std::min(extent.minC1, p[0]);
            extent.maxC1 = std::max(extent.maxC1, p[0]);
            extent.minC2 = std::min(extent.minC2, p[1]);
            extent.maxC2 = std::max(extent.maxC2, p[1]);
        }
    }
    auto pointRoot = std::make_unique<PointBuilder>(*this, extent);
    pointIdTable.assign(points.size(), kTinNoItem);
    for (uint32_t i = 0; i < points.size(); ++i) pointRoot->insert(points[i][0], points[i][1], i);

    if (!lines.empty()) {
        EntryBuilder lineRoot(*this, extent, false);
        for (uint32_t i = 0; i < lines.size(); ++i)
            lineRoot.insert(BuildEntry{i, spanOf(points, {lines[i][0], lines[i][1]})});
        writeEntries(lineRoot, kNoId);
    }

    pointTriangles.assign(points.size(), {});
    for (uint32_t i = 0; i < triangles.size(); ++i)
        if (!degenerate[i])
            for (uint32_t v : triangles[i]) pointTriangles[v].push_back(i);

    adjacency.assign(triangles.size(), Adjacency{});
    for (uint32_t i = 0; i < triangles.size(); ++i)
        if (!degenerate[i])
            for (int j = 0; j < 3; ++j)
                adjacency[i].neighbours[j] = edgeNeighbour(i, triangles[i][j], triangles[i][(j + 1) % 3]);

    {
        EntryBuilder triangleRoot(*this, extent, true);
        triangleIdTable.assign(triangles.size(), kTinNoItem);
        for (uint32_t i = 0; i < triangles.size(); ++i)
            if (!degenerate[i])
                triangleRoot.insert(BuildEntry{i, spanOf(points, {triangles[i][0], triangles[i][1], triangles[i][2]})});
        writeEntries(triangleRoot, kNoId);
    }
    writePoints(*pointRoot, kNoId);
    pointRoot.reset();

    if (ambiguousEdgeCount < triangles.size()) writeBoundaries();
    pointTriangles.clear();
    adjacency.clear();
}

TinLoadRegion IndexBuilder::boxOf(const std::vector<uint32_t>& pointIndices) const {
    TinLoadRegion box;
    for (uint32_t index : pointIndices)
        box.extend(float(points[index][0]), float(points[index][1]), float(points[index][2]),
                   TinLoadRegion::eHorizontal | TinLoadRegion::eVertical);
    return box;
}

// A node and the further nodes its excess items went to: those are written as its
// children, with the same box, right after it.
IdType IndexBuilder::writePoints(PointBuilder& node, IdType parent) {
    const TinLoadRegion& box = node.computeBoundingBox();
    IdType first = kNoId;
    const size_t chunks = std::max<size_t>(1, node.numbers.numbers.size());
    for (size_t chunk = 0; chunk < chunks; ++chunk) {
        std::vector<TinPointRecord> records;
        const size_t from = chunk * kTinNodeCapacity;
        const size_t to = std::min(node.pointIndices.size(), from + kTinNodeCapacity);
        for (size_t k = from; k < to; ++k) {
            const uint32_t index = node.pointIndices[k];
            TinPointRecord record{points[index][0], points[index][1], points[index][2], {}};
            for (uint32_t t : pointTriangles[index]) record.triangleIds.push_back(triangleIdTable[t]);
            records.push_back(std::move(record));
        }
        TinPointTable row;
        TinPoint_indexTable index;
        row.Parent_Id.assignId(uint32_t(chunk == 0 ? parent : first));
        row.TinSurfaceLevel_Id.assignId(uint32_t(level.getLevelId()));
        row.NodeId.assignInt(node.numbers.numbers[chunk]);
        row.Data.assignBlob(writeTinPointBlob(records));
        const IdType id = insertNodeRows(level, row, row.Id, index, box);
        if (chunk == 0) first = id;
    }
    if (node.children[0])
        for (auto& child : node.children) writePoints(*child, first);
    return first;
}

IdType IndexBuilder::writeEntries(EntryBuilder& node, IdType parent) {
    std::vector<uint32_t> used;
    for (const BuildEntry& e : node.entries) {
        if (node.triangles) used.insert(used.end(), triangles[e.sourceIndex].begin(), triangles[e.sourceIndex].end());
        else used.insert(used.end(), lines[e.sourceIndex].begin(), lines[e.sourceIndex].end());
    }
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    const TinLoadRegion box = boxOf(used);
    IdType first = kNoId;
    const size_t chunks = std::max<size_t>(1, (node.entries.size() + kTinNodeCapacity - 1) / kTinNodeCapacity);
    for (size_t chunk = 0; chunk < chunks; ++chunk) {
        const size_t from = chunk * kTinNodeCapacity;
        const size_t to = std::min(node.entries.size(), from + kTinNodeCapacity);
        const uint32_t levelId = uint32_t(level.getLevelId());
        const uint32_t parentId = uint32_t(chunk == 0 ? parent : first);
        IdType id;
        if (node.triangles) {
            std::vector<TinTriangleRecord> records;
            for (size_t k = from; k < to; ++k) {
                const uint32_t t = node.entries[k].sourceIndex;
                TinTriangleRecord record;
                for (int j = 0; j < 3; ++j) {
                    record.vertexIds[j] = pointIdTable[triangles[t][j]];
                    const int32_t n = adjacency[t].neighbours[j];
                    record.neighbourIds[j] = n < 0 ? kTinNoItem : triangleIdTable[n];
                }
                records.push_back(record);
            }
            TinTriangleTable row;
            TinTriangle_indexTable index;
            row.Parent_Id.assignId(parentId);
            row.TinSurfaceLevel_Id.assignId(levelId);
            row.NodeId.assignInt(node.numbers.numbers[chunk]);
            row.Data.assignBlob(writeTinTriangleBlob(records));
            id = insertNodeRows(level, row, row.Id, index, box);
        } else {
            std::vector<TinLineRecord> records;
            for (size_t k = from; k < to; ++k) {
                const uint32_t l = node.entries[k].sourceIndex;
                records.push_back(TinLineRecord{{pointIdTable[lines[l][0]], pointIdTable[lines[l][1]]}});
            }
            TinLineTable row;
            TinLine_indexTable index;
            row.Parent_Id.assignId(parentId);
            row.TinSurfaceLevel_Id.assignId(levelId);
            row.Data.assignBlob(writeTinLineBlob(records));
            id = insertNodeRows(level, row, row.Id, index, box);
        }
        if (chunk == 0) first = id;
    }
    if (node.children[0])
        for (auto& child : node.children) writeEntries(*child, first);
    return first;
}

// Around p from triangle `from` towards `target`, through neighbours sharing p; bounded by
// the triangles at p, so a closed fan cannot turn for ever.
bool IndexBuilder::turnsTo(uint32_t p, uint32_t from, uint32_t target) {
    int32_t previous = -1;
    uint32_t at = from;
    for (size_t steps = 0; steps <= pointTriangles[p].size(); ++steps) {
        int32_t next = -1;
        for (int k = 0; k < 3; ++k) {
            const auto& v = triangles[at];
            if (v[k] != p && v[(k + 1) % 3] != p) continue;
            const int32_t n = adjacency[at].neighbours[k];
            if (n == int32_t(target)) return true;
            if (n != previous && n != -1) {
                next = n;
                break;
            }
        }
        if (next < 0) return false;
        previous = int32_t(at);
        at = uint32_t(next);
    }
    return false;
}

bool IndexBuilder::nextStep(uint32_t& previous, uint32_t& current, uint32_t& currentTriangle) {
    for (uint32_t b : pointTriangles[current]) {
        for (int j = 0; j < 3; ++j) {
            if (adjacency[b].neighbours[j] != -1) continue;
            const uint32_t e0 = triangles[b][j], e1 = triangles[b][(j + 1) % 3];
            if (e0 != current && e1 != current) continue;
            const uint32_t other = e0 == current ? e1 : e0;
            if (other == previous) continue;
            if (b != currentTriangle && !turnsTo(current, currentTriangle, b)) continue;
            previous = current;
            current = other;
            currentTriangle = b;
            adjacency[b].visited = 1;
            return true;
        }
    }
    return false;
}

int IndexBuilder::classify(const std::vector<uint32_t>& polygon, uint32_t t) {
    if (polygon.size() < 3) return 0;
    std::vector<TinPlanePoint> plane;
    for (uint32_t index : polygon) plane.push_back({points[index][0], points[index][1]});
    const double third = 0.3333333333333333;
    const auto& v = triangles[t];
    const TinPlanePoint centroid{(points[v[0]][0] + points[v[1]][0] + points[v[2]][0]) * third,
                                 (points[v[0]][1] + points[v[1]][1] + points[v[2]][1]) * third};
    if (isInsidePolygon(centroid, plane)) return 1;
    const TinPlanePoint m{(plane[0].c1 + plane[1].c1) * 0.5, (plane[0].c2 + plane[1].c2) * 0.5};
    const double d1 = m.c1 - centroid.c1, d2 = m.c2 - centroid.c2;
    const double length = std::sqrt(d1 * d1 + d2 * d2);
    if (length == 0) return 0;
    const TinPlanePoint probe{m.c1 + d1 / length * 0.00001, m.c2 + d2 / length * 0.00001};
    return isInsidePolygon(probe, plane) ? 2 : 0;
}

void IndexBuilder::writeBoundaries() {
    uint32_t borderEdges = 0;
    for (uint32_t i = 0; i < triangles.size(); ++i)
        if (!degenerate[i])
            for (int j = 0; j < 3; ++j) borderEdges += adjacency[i].neighbours[j] == -1;
    std::vector<std::vector<uint32_t>> outer, holes;
    uint32_t edgesOnPolygons = 0;
    for (uint32_t i = 0; i < triangles.size(); ++i) {
        if (adjacency[i].visited) continue;
        int j = -1;
        if (!degenerate[i])
            for (int k = 0; k < 3 && j < 0; ++k)
                if (adjacency[i].neighbours[k] == -1) j = k;
        if (j >= 0) {
            const uint32_t start = triangles[i][j];
            uint32_t previous = start, current = triangles[i][(j + 1) % 3], currentTriangle = i;
            std::vector<uint32_t> polygon{start};
            bool closed = false;
            for (;;) {
                polygon.push_back(current);
                if (!nextStep(previous, current, currentTriangle)) break;
                if (current == start) {
                    closed = true;
                    break;
                }
                // A walk can take each border edge once; more means it is going round.
                if (polygon.size() > borderEdges) break;
            }
            if (!closed) {
                zul_AssertFailed(__FILE__, __LINE__, L"TIN boundary walk did not close; the boundary is left out");
            } else {
                const int type = classify(polygon, i);
                if (type == 1) outer.push_back(polygon);
                else if (type == 2) holes.push_back(polygon);
                if (type != 0) edgesOnPolygons += uint32_t(polygon.size());
            }
        }
        adjacency[i].visited = 1;
    }
    if (edgesOnPolygons != borderEdges)
        zul_AssertFailed(__FILE__, __LINE__, L"TIN border edges left out of the boundary polygons");
    uint32_t number = 1;
    const bool numbered = source.wantsBoundaryNumbers();
    auto write = [&](const std::vector<uint32_t>& polygon, int type) {
        if (numbered)
            for (uint32_t index : polygon) source.setBoundaryNumber(index, number);
        ++number;
        writePolygon(polygon, type);
    };
    for (const auto& polygon : outer) write(polygon, 1);
    for (const auto& polygon : holes) write(polygon, 2);
}

void IndexBuilder::writePolygon(const std::vector<uint32_t>& polygon, int type) {
    std::vector<uint32_t> ids;
    for (uint32_t index : polygon) ids.push_back(pointIdTable[index]);
    TinPolygonTable row;
    TinPolygon_indexTable index;
    row.TinSurfaceLevel_Id.assignId(uint32_t(level.getLevelId()));
    row.PolygonType.assignInt(uint32_t(type));
    row.Data.assignBlob(writeTinPolygonBlob(ids));
    insertNodeRows(level, row, row.Id, index, boxOf(polygon));
}

} // namespace

void TinSurfaceLevel::buildIndex(TinBuildSource& source, std::vector<uint32_t>* triangleIds) {
    IndexBuilder builder(*this, source);
    builder.run();
    if (triangleIds) *triangleIds = builder.triangleIdTable;
}

} // namespace zul::dbsdk
