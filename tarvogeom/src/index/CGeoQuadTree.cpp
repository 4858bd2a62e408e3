#include "tarvogeom/index/CGeoQuadTree.h"

#include <cmath>
#include <cstring>
#include <new>

#include "baseutil/zul_trace.h"

namespace {

constexpr const char* kSource = "GeoQuadTree";
constexpr double kBig = 1e308;

unsigned long* NewIds(unsigned room) {
    return static_cast<unsigned long*>(zul_malloc(sizeof(unsigned long) * (room ? room : 1)));
}

} // namespace

CGeoQuadTreeNode::CGeoQuadTreeNode(double centreE, double centreN, double quarter, unsigned cap)
    : centreEasting(centreE), centreNorthing(centreN), quarterWidth(quarter), capacity(cap) {}

CGeoQuadTreeNode::~CGeoQuadTreeNode() { Clear(); }

void CGeoQuadTreeNode::Clear() {
    for (CGeoQuadTreeNode*& child : children) {
        delete child;
        child = nullptr;
    }
    split = false;
    zul_free(ids);
    ids = nullptr;
    idRoom = 0;
    count = 0;
}

CGeoQuadTreeNode* CGeoQuadTreeNode::DeepCopy() const {
    auto* copy = new CGeoQuadTreeNode(centreEasting, centreNorthing, quarterWidth, capacity);
    copy->split = split;
    if (count) {
        copy->ids = NewIds(count);
        if (!copy->ids) {
            delete copy;
            throw std::bad_alloc();
        }
        std::memcpy(copy->ids, ids, sizeof(unsigned long) * count);
        copy->idRoom = count;
        copy->count = count;
    }
    try {
        for (int i = 0; i < 4; ++i)
            if (children[i]) copy->children[i] = children[i]->DeepCopy();
    } catch (...) {
        delete copy;
        throw;
    }
    return copy;
}

CGeoQuadTree::CGeoQuadTree(unsigned long capacity, geoqt_PointAccessor accessor, void* data)
    : root(new CGeoQuadTreeNode(0.0, 0.0, 5e10, static_cast<unsigned>(capacity))),
      pointAccessor(accessor),
      callerData(data) {
    if (capacity == 0) zul_AssertFailed(kSource, __LINE__, "capacity 0");
    resetExtents();
}

CGeoQuadTree::CGeoQuadTree(const CGeoQuadTree& other)
    : root(new CGeoQuadTreeNode(0.0, 0.0, 5e10, other.root->capacity)),
      pointAccessor(other.pointAccessor),
      callerData(other.callerData) {
    resetExtents();
    *this = other;
}

CGeoQuadTree& CGeoQuadTree::operator=(const CGeoQuadTree& other) {
    if (this == &other) return *this;
    CGeoQuadTreeNode* copy = other.root->DeepCopy();
    candidates.clear();
    delete root;
    root = copy;
    numberOfPoints = other.numberOfPoints;
    minEasting = other.minEasting;
    maxEasting = other.maxEasting;
    minNorthing = other.minNorthing;
    maxNorthing = other.maxNorthing;
    maxElevation = other.maxElevation;
    minElevation = other.minElevation;
    rootMinEasting = other.rootMinEasting;
    rootMaxEasting = other.rootMaxEasting;
    rootMinNorthing = other.rootMinNorthing;
    rootMaxNorthing = other.rootMaxNorthing;
    candidates = other.candidates;
    return *this;
}

CGeoQuadTree::~CGeoQuadTree() { delete root; }

void CGeoQuadTree::resetExtents() {
    minEasting = minNorthing = minElevation = kBig;
    maxEasting = maxNorthing = maxElevation = -kBig;
    rootMinEasting = rootMinNorthing = kBig;
    rootMaxEasting = rootMaxNorthing = -kBig;
}

void CGeoQuadTree::Reset() {
    root->Clear();
    numberOfPoints = 0;
    resetExtents();
}

int CGeoQuadTree::AddPoints(unsigned long firstId, unsigned long count) {
    for (unsigned long k = 0; k < count; ++k) {
        const unsigned long id = firstId + k;
        geo_nee point{};
        if (!pointAccessor || !pointAccessor(id, point, callerData)) return 0;
        const bool grown = updateExtents(point, true);
        if (grown && Insert(root, id, point)) {
            ++numberOfPoints;
            continue;
        }
        if (numberOfPoints == 0) {
            root->Clear();
            resetExtents();
        }
        return 0;
    }
    return 1;
}

bool CGeoQuadTree::updateExtents(const geo_nee& p, bool firstCall) {
    if (numberOfPoints == 0 && firstCall) {
        root->Clear();
        root->centreEasting = p.east;
        root->centreNorthing = p.north;
        root->quarterWidth = 32.0;
        rootMinEasting = p.east - 64.0;
        rootMaxEasting = p.east + 64.0;
        rootMinNorthing = p.north - 64.0;
        rootMaxNorthing = p.north + 64.0;
    }
    for (;;) {
        int d = 0;
        if (p.north < minNorthing) {
            if (p.north < rootMinNorthing) d |= 2;
            else minNorthing = p.north;
        }
        if (p.north > maxNorthing) {
            if (p.north > rootMaxNorthing) d |= 1;
            else maxNorthing = p.north;
        }
        if (p.east < minEasting) {
            if (p.east < rootMinEasting) d |= 8;
            else minEasting = p.east;
        }
        if (p.east > maxEasting) {
            if (p.east > rootMaxEasting) d |= 4;
            else maxEasting = p.east;
        }
        if (p.elevation < minElevation) minElevation = p.elevation;
        if (p.elevation > maxElevation) maxElevation = p.elevation;
        if (d == 0) return true;
        if (!Grow(d)) return false;
    }
}

bool CGeoQuadTree::Grow(int d) {
    const double s = root->quarterWidth;
    double e = root->centreEasting;
    double n = root->centreNorthing;
    int oldChild;
    if (d == 1 || d == 5) {
        e += 2 * s, n += 2 * s, oldChild = 0;
    } else if (d == 2 || d == 10) {
        e -= 2 * s, n -= 2 * s, oldChild = 3;
    } else if (d == 4 || d == 6) {
        e += 2 * s, n -= 2 * s, oldChild = 2;
    } else {
        e -= 2 * s, n += 2 * s, oldChild = 1;
    }
    CGeoQuadTreeNode* grown = nullptr;
    try {
        grown = new CGeoQuadTreeNode(e, n, 2 * s, root->capacity);
        for (int i = 0; i < 4; ++i) {
            const double ce = e + (i & 1 ? s * 2 : -s * 2);
            const double cn = n + (i & 2 ? s * 2 : -s * 2);
            if (i != oldChild) grown->children[i] = new CGeoQuadTreeNode(ce, cn, s, root->capacity);
        }
    } catch (const std::bad_alloc&) {
        delete grown; // the old root was not handed over yet
        zul_AssertFailed(kSource, __LINE__, "root cannot grow");
        return false;
    }
    grown->split = true;
    grown->children[oldChild] = root;
    root = grown;
    rootMinEasting = e - 4 * s;
    rootMaxEasting = e + 4 * s;
    rootMinNorthing = n - 4 * s;
    rootMaxNorthing = n + 4 * s;
    return true;
}

bool CGeoQuadTree::Split(CGeoQuadTreeNode* node) {
    const double s = node->quarterWidth;
    CGeoQuadTreeNode* made[4] = {nullptr, nullptr, nullptr, nullptr};
    try {
        for (int i = 0; i < 4; ++i)
            made[i] = new CGeoQuadTreeNode(node->centreEasting + (i & 1 ? s : -s),
                                           node->centreNorthing + (i & 2 ? s : -s), s / 2, node->capacity);
    } catch (const std::bad_alloc&) {
        for (CGeoQuadTreeNode* child : made) delete child;
        return false;
    }
    unsigned long* ids = node->ids;
    const unsigned count = node->count;
    node->ids = nullptr;
    node->count = 0;
    node->idRoom = 0;
    node->split = true;
    for (int i = 0; i < 4; ++i) node->children[i] = made[i];
    bool ok = true;
    for (unsigned k = 0; k < count && ok; ++k) {
        geo_nee point{};
        if (!pointAccessor(ids[k], point, callerData)) continue; // an id that vanished is dropped
        ok = Insert(node->children[node->Quadrant(point.east, point.north)], ids[k], point);
    }
    zul_free(ids);
    return ok;
}

bool CGeoQuadTree::Insert(CGeoQuadTreeNode* node, unsigned long id, const geo_nee& point) {
    if (node->capacity == 0) return false;
    while (!node->split) {
        if (node->count < node->capacity || node->quarterWidth < kMinQuarterWidth) {
            if (node->count == node->idRoom) {
                const unsigned room = node->idRoom ? node->idRoom * 2 : node->capacity;
                auto* grown = static_cast<unsigned long*>(zul_realloc(node->ids, sizeof(unsigned long) * room));
                if (!grown) return false;
                node->ids = grown;
                node->idRoom = room;
            }
            node->ids[node->count++] = id;
            return true;
        }
        if (!Split(node)) return false;
    }
    return Insert(node->children[node->Quadrant(point.east, point.north)], id, point);
}

bool CGeoQuadTree::Accept(unsigned long id, geo_nee& point, geoqt_Filter filter, void* data) {
    return pointAccessor && pointAccessor(id, point, callerData) && (!filter || filter(id, data));
}

void CGeoQuadTree::BoxSearch(const geo_nee& q, double hE, double hN, double hZ, bool threeD, bool distances,
                             geoqt_Filter filter, void* data) {
    candidates.clear();
    // An explicit stack keeps the visiting order 0, 1, 2, 3 without recursion.
    zul_vector<const CGeoQuadTreeNode*> stack{root};
    while (!stack.empty()) {
        const CGeoQuadTreeNode* cell = stack.back();
        stack.pop_back();
        for (unsigned k = 0; k < cell->count; ++k) {
            geo_nee p{};
            const unsigned long id = cell->ids[k];
            if (!Accept(id, p, filter, data)) continue;
            if (!(std::fabs(q.east - p.east) <= hE && std::fabs(q.north - p.north) <= hN)) continue;
            if (threeD && !(std::fabs(q.elevation - p.elevation) <= hZ)) continue;
            double distance = 0.0;
            if (distances) {
                const double de = q.east - p.east, dn = q.north - p.north, dz = q.elevation - p.elevation;
                distance = std::sqrt(de * de + dn * dn + (threeD ? dz * dz : 0.0));
            }
            candidates.push_back({id, distance});
        }
        if (!cell->split) continue;
        bool use[4] = {true, true, true, true};
        if (std::fabs(q.east - cell->centreEasting) > hE) {
            const bool east = q.east > cell->centreEasting;
            use[0] = use[2] = !east;
            use[1] = use[3] = east;
        }
        if (std::fabs(q.north - cell->centreNorthing) > hN) {
            const bool north = q.north > cell->centreNorthing;
            if (north) use[0] = use[1] = false;
            else use[2] = use[3] = false;
        }
        for (int i = 3; i >= 0; --i)
            if (use[i] && cell->children[i]) stack.push_back(cell->children[i]);
    }
}

unsigned long CGeoQuadTree::FindClosest(const geo_nee& q, double radius, geoqt_Filter filter, void* data, int mode) {
    const bool threeD = mode == 1;
    if (radius == 0.0) {
        const CGeoQuadTreeNode* cell = root;
        for (;;) {
            for (unsigned k = 0; k < cell->count; ++k) {
                geo_nee p{};
                const unsigned long id = cell->ids[k];
                if (Accept(id, p, filter, data) && p.east == q.east && p.north == q.north &&
                    (!threeD || p.elevation == q.elevation))
                    return id;
            }
            if (!cell->split) return GEOQT_NONE;
            cell = cell->children[cell->Quadrant(q.east, q.north)];
        }
    }
    BoxSearch(q, radius, radius, radius, threeD, true, filter, data);
    double best = radius;
    unsigned long answer = GEOQT_NONE;
    for (const CGeoQuadTreeCandidate& c : candidates)
        if (c.distance <= best) {
            best = c.distance;
            answer = c.id;
        }
    return answer;
}

void CGeoQuadTree::FindAll(const geo_nee& c1, const geo_nee& c2, geoqt_Filter filter, void* data,
                           zul_templ::CZulArray<unsigned long>& ids) {
    ids.RemoveAll();
    const geo_nee q{(c1.north + c2.north) / 2, (c1.east + c2.east) / 2, 0.0};
    BoxSearch(q, std::fabs(c1.east - c2.east) / 2, std::fabs(c1.north - c2.north) / 2, 0.0, false, false, filter, data);
    for (const CGeoQuadTreeCandidate& c : candidates) ids.Add(c.id);
}
