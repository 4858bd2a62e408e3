// The triangulator over CGAL. Only this file sees CGAL: its headers are heavy.
#include "tin_triangulator.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Constrained_triangulation_plus_2.h>
#include <CGAL/Delaunay_mesh_face_base_2.h>
#include <CGAL/Delaunay_mesh_size_criteria_2.h>
#include <CGAL/Delaunay_mesher_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Spatial_sort_traits_adapter_2.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <CGAL/spatial_sort.h>

#include <charconv>
#include <cmath>
#include <string>
#include <map>
#include <vector>

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = K::Point_2;

// input: the input point's number, -1 for a point the triangulator made whose elevation is
// still to be found, -2 once it is found.
struct VertexInfo {
    int input = -1;
    int marker = 0;
    double z = 0.0;
    int out = -1;
};

using Vb = CGAL::Triangulation_vertex_base_with_info_2<VertexInfo, K>;
using Fb = CGAL::Triangulation_face_base_with_info_2<int, K, CGAL::Delaunay_mesh_face_base_2<K>>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
using CDT = CGAL::Constrained_triangulation_plus_2<
    CGAL::Constrained_Delaunay_triangulation_2<K, Tds, CGAL::Exact_predicates_tag>>;
using Vertex_handle = CDT::Vertex_handle;
using Face_handle = CDT::Face_handle;

// An input point with what it carries into its vertex.
struct InputPoint {
    Point point;
    double z;
    int input;
    int marker;
};

// Reads the point of an input point, for the spatial sort.
struct InputPointMap {
    using key_type = InputPoint;
    using value_type = Point;
    using reference = const Point&;
    using category = boost::readable_property_map_tag;
    friend const Point& get(InputPointMap, const InputPoint& p) { return p.point; }
};

constexpr int kStopped = 2;
constexpr size_t kBatch = 16384;

struct Switches {
    bool jettison = false, poly = false, convex = false, neighbours = false, noSteiner = false;
    bool area = false, quality = false;
    double maxArea = 0.0, minAngle = 0.0;
};

bool ParseSwitches(const wchar_t* s, Switches& out) {
    for (; s && *s; ++s) {
        switch (*s) {
        case L'j': out.jettison = true; break;
        case L'p': out.poly = true; break;
        case L'c': out.convex = true; break;
        case L'n': out.neighbours = true; break;
        case L'S': out.noSteiner = true; break;
        case L'z':
        case L'Q':
        case L'Y':
        case L'i': break;
        case L'a':
        case L'q': {
            // The number is read without the process locale.
            std::string digits;
            const wchar_t* p = s + 1;
            for (; (*p >= L'0' && *p <= L'9') || *p == L'.' || *p == L'e' || *p == L'-'; ++p)
                digits.push_back(static_cast<char>(*p));
            double v = 0.0;
            const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), v);
            if (digits.empty() || parsed.ptr != digits.data() + digits.size() || !(v > 0.0)) return false;
            if (*s == L'a') out.area = true, out.maxArea = v;
            else out.quality = true, out.minAngle = v;
            s = p - 1;
            break;
        }
        default: return false;
        }
    }
    return true;
}

// Writes the percent unless the caller has asked to stop (a value above 99); false then.
bool Report(std::atomic<int>* cell, int percent) {
    if (!cell) return true;
    int current = cell->load();
    while (current <= 99)
        if (cell->compare_exchange_weak(current, percent)) return true;
    return false;
}

double PlanDistance(const Point& a, const Point& b) { return std::sqrt(CGAL::to_double(CGAL::squared_distance(a, b))); }

// Elevation of a vertex made where constraints cross: along the constraint it lies on.
void ElevationOnConstraint(CDT& cdt, Vertex_handle v) {
    auto edges = cdt.incident_edges(v), done = edges;
    if (edges == nullptr) return;
    do {
        if (cdt.is_infinite(*edges) || !cdt.is_constrained(*edges)) continue;
        const Face_handle f = edges->first;
        const int i = edges->second;
        Vertex_handle w = f->vertex(CDT::cw(i)) == v ? f->vertex(CDT::ccw(i)) : f->vertex(CDT::cw(i));
        auto contexts = cdt.contexts(v, w);
        if (contexts.begin() == contexts.end()) continue;
        auto context = *contexts.begin();
        Vertex_handle front = *context.vertices_begin(), back = front;
        for (auto it = context.vertices_begin(); it != context.vertices_end(); ++it) back = *it;
        const double whole = PlanDistance(front->point(), back->point());
        const double part = PlanDistance(front->point(), v->point());
        const double t = whole > 0.0 ? part / whole : 0.0;
        v->info().z = front->info().z + t * (back->info().z - front->info().z);
        v->info().input = -2;
        return;
    } while (++edges != done);
    v->info().input = -2;
}

// Elevation of a vertex made by refinement: on the plane of the face that held it before.
double ElevationIn(const CDT& reference, const Point& p) {
    const Face_handle f = reference.locate(p);
    if (f == nullptr || reference.is_infinite(f)) return 0.0;
    const Point& a = f->vertex(0)->point();
    const Point& b = f->vertex(1)->point();
    const Point& c = f->vertex(2)->point();
    const double det = (b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y());
    if (det == 0.0) return f->vertex(0)->info().z;
    const double u = ((p.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (p.y() - a.y())) / det;
    const double w = ((b.x() - a.x()) * (p.y() - a.y()) - (p.x() - a.x()) * (b.y() - a.y())) / det;
    return f->vertex(0)->info().z + u * (f->vertex(1)->info().z - f->vertex(0)->info().z) +
           w * (f->vertex(2)->info().z - f->vertex(0)->info().z);
}

// Marks the faces reached from start without crossing a constraint as outside the domain.
void Carve(const CDT& cdt, Face_handle start, std::vector<Face_handle>& stack) {
    if (cdt.is_infinite(start) || !start->is_in_domain()) return;
    start->set_in_domain(false);
    stack.assign(1, start);
    while (!stack.empty()) {
        const Face_handle f = stack.back();
        stack.pop_back();
        for (int i = 0; i < 3; ++i) {
            if (f->is_constrained(i)) continue;
            const Face_handle n = f->neighbor(i);
            if (cdt.is_infinite(n) || !n->is_in_domain()) continue;
            n->set_in_domain(false);
            stack.push_back(n);
        }
    }
}

int Refine(CDT& cdt, const Switches& sw, size_t budget, std::atomic<int>* progress) {
    // The mesher keeps to a domain bounded by constraints: close it where faces were carved.
    std::vector<std::pair<Vertex_handle, Vertex_handle>> sides;
    for (Face_handle f : cdt.finite_face_handles()) {
        if (!f->is_in_domain()) continue;
        for (int i = 0; i < 3; ++i) {
            const Face_handle n = f->neighbor(i);
            if ((cdt.is_infinite(n) || !n->is_in_domain()) && !f->is_constrained(i))
                sides.emplace_back(f->vertex(CDT::cw(i)), f->vertex(CDT::ccw(i)));
        }
    }
    for (auto& side : sides) cdt.insert_constraint(side.first, side.second);
    const CDT reference(cdt);
    const double sine = sw.quality ? std::sin(sw.minAngle * 3.14159265358979323846 / 180.0) : 0.0;
    const double size = sw.area ? std::sqrt(4.0 * sw.maxArea / std::sqrt(3.0)) : 0.0;
    using Criteria = CGAL::Delaunay_mesh_size_criteria_2<CDT>;
    CGAL::Delaunay_mesher_2<CDT, Criteria> mesher(cdt, Criteria(sine * sine, size));
    mesher.init(true);
    const size_t start = cdt.number_of_vertices();
    for (unsigned step = 0; !mesher.is_refinement_done(); ++step) {
        mesher.step_by_step_refine_mesh();
        if (cdt.number_of_vertices() - start > budget) return kStopped;
        if (step % 256 == 0 && !Report(progress, 90)) return kStopped;
    }
    for (Vertex_handle v : cdt.finite_vertex_handles())
        if (v->info().input == -1) {
            v->info().z = ElevationIn(reference, v->point());
            v->info().input = -2;
        }
    return 0;
}

} // namespace

int geotin_triangulate(const wchar_t* switches, geotin_TriangulateIO* in, geotin_TriangulateIO* out, void*,
                       std::atomic<int>* progress) {
    Switches sw;
    if (!in || !out || !ParseSwitches(switches, sw) || in->numberOfPoints < 0) return kStopped;
    const size_t n = static_cast<size_t>(in->numberOfPoints);
    if (in->pointList.size() < 2 * n) return kStopped;
    if (!Report(progress, 0)) return kStopped;

    // The points are sorted with what they carry, so that inserting them in that order reads
    // memory in order too.
    const bool attributes = in->numberOfPointAttributes > 0 && in->pointAttributes.size() >= n;
    const bool markers = in->pointMarkers.size() >= n;
    std::vector<InputPoint> sorted;
    sorted.reserve(n);
    for (size_t i = 0; i < n; ++i)
        sorted.push_back({Point(in->pointList[2 * i], in->pointList[2 * i + 1]),
                          attributes ? in->pointAttributes[i] : 0.0, static_cast<int>(i),
                          markers ? in->pointMarkers[i] : 0});
    CGAL::spatial_sort(sorted.begin(), sorted.end(), CGAL::Spatial_sort_traits_adapter_2<K, InputPointMap>(),
                       CGAL::Hilbert_sort_middle_policy());

    CDT cdt;
    // Handles by input number, needed only to insert segments between input points.
    const bool segments = sw.poly && in->numberOfSegments > 0;
    std::vector<Vertex_handle> handle(segments ? n : 0);
    Face_handle hint;
    for (size_t k = 0; k < n; ++k) {
        if (k % kBatch == 0 && !Report(progress, static_cast<int>(80.0 * static_cast<double>(k) / n))) return kStopped;
        const InputPoint& p = sorted[k];
        const size_t before = cdt.number_of_vertices();
        const Vertex_handle v = cdt.insert(p.point, hint);
        hint = v->face();
        if (segments) handle[p.input] = v;
        // Of coincident points the first given is kept, as the caller numbers them.
        if (cdt.number_of_vertices() > before || v->info().input > p.input) {
            v->info().input = p.input;
            v->info().marker = p.marker;
            v->info().z = p.z;
        }
    }
    std::vector<InputPoint>().swap(sorted);

    std::map<CDT::Constraint_id, int> constraintMarker;
    if (segments && cdt.dimension() == 2) {
        const size_t m = std::min(static_cast<size_t>(std::max(in->numberOfSegments, 0)), in->segmentList.size() / 2);
        for (size_t s = 0; s < m; ++s) {
            const int a = in->segmentList[2 * s], b = in->segmentList[2 * s + 1];
            if (a < 0 || b < 0 || static_cast<size_t>(a) >= n || static_cast<size_t>(b) >= n) return kStopped;
            if (handle[a] == handle[b]) continue;
            const int marker = s < in->segmentMarkers.size() ? in->segmentMarkers[s] : 0;
            constraintMarker.emplace(cdt.insert_constraint(handle[a], handle[b]), marker);
        }
        for (Vertex_handle v : cdt.finite_vertex_handles())
            if (v->info().input == -1) ElevationOnConstraint(cdt, v);
    }
    if (!Report(progress, 85)) return kStopped;

    out->Clear();
    if (cdt.dimension() < 2) return 0; // no triangles: the caller reports the input

    for (Face_handle f : cdt.all_face_handles()) f->set_in_domain(!cdt.is_infinite(f));
    if (sw.poly) {
        std::vector<Face_handle> stack;
        const size_t holes = std::min(static_cast<size_t>(std::max(in->numberOfHoles, 0)), in->holeList.size() / 2);
        for (size_t h = 0; h < holes; ++h) {
            const Face_handle f = cdt.locate(Point(in->holeList[2 * h], in->holeList[2 * h + 1]));
            if (f != nullptr) Carve(cdt, f, stack);
        }
        if (!sw.convex) {
            for (Face_handle f : cdt.all_face_handles()) {
                if (!cdt.is_infinite(f)) continue;
                const int i = f->index(cdt.infinite_vertex());
                const Face_handle inner = f->neighbor(i);
                if (!inner->is_constrained(inner->index(f))) Carve(cdt, inner, stack);
            }
        }
    }
    if ((sw.area || sw.quality) && !sw.noSteiner) {
        const int failed = Refine(cdt, sw, 10 * n, progress);
        if (failed) return failed;
    }
    if (!Report(progress, 95)) return kStopped;

    // Faces of the domain get their output numbers; so do the vertices they use, in the
    // triangulation's own order, which is spatially coherent: the caller finds each input
    // point by its marker, so its numbering does not depend on this order.
    int faces = 0;
    for (Vertex_handle v : cdt.finite_vertex_handles()) v->info().out = sw.jettison ? -2 : -1;
    for (Face_handle f : cdt.all_face_handles()) {
        if (cdt.is_infinite(f) || !f->is_in_domain()) {
            f->info() = -1;
            continue;
        }
        f->info() = faces++;
        for (int k = 0; k < 3; ++k) f->vertex(k)->info().out = -1;
    }
    int count = 0;
    out->pointList.reserve(2 * cdt.number_of_vertices());
    out->pointAttributes.reserve(cdt.number_of_vertices());
    out->pointMarkers.reserve(cdt.number_of_vertices());
    for (Vertex_handle v : cdt.finite_vertex_handles()) {
        if (v->info().out == -2) continue;
        v->info().out = count++;
        out->pointList.push_back(v->point().x());
        out->pointList.push_back(v->point().y());
        out->pointAttributes.push_back(v->info().z);
        out->pointMarkers.push_back(v->info().input >= 0 ? v->info().marker : 0);
    }
    out->numberOfPoints = count;
    out->numberOfPointAttributes = 1;

    // The faces come in the order they were numbered in, so each is appended.
    out->triangleList.reserve(3 * static_cast<size_t>(faces));
    if (sw.neighbours) {
        out->neighborList.reserve(3 * static_cast<size_t>(faces));
        out->neighborCorners.reserve(static_cast<size_t>(faces));
    }
    for (Face_handle f : cdt.finite_face_handles()) {
        const int t = f->info();
        if (t < 0) continue;
        uint8_t corners = 0;
        for (int k = 0; k < 3; ++k) {
            out->triangleList.push_back(f->vertex(k)->info().out);
            if (!sw.neighbours) continue;
            const Face_handle n = f->neighbor(k);
            out->neighborList.push_back(n->info());
            corners |= static_cast<uint8_t>(n->index(f) << (2 * k));
        }
        if (sw.neighbours) out->neighborCorners.push_back(corners);
        for (int k = 0; k < 3; ++k) {
            if (!f->is_constrained(k)) continue;
            const int other = f->neighbor(k)->info();
            if (other >= 0 && other < t) continue;
            const Vertex_handle a = f->vertex(CDT::cw(k)), b = f->vertex(CDT::ccw(k));
            // Of constraints that run along one another the highest marker is kept.
            int marker = 0;
            bool first = true;
            for (auto context : cdt.contexts(a, b)) {
                const auto found = constraintMarker.find(context.id());
                const int m = found == constraintMarker.end() ? 0 : found->second;
                if (first || m > marker) marker = m;
                first = false;
            }
            out->segmentList.push_back(a->info().out);
            out->segmentList.push_back(b->info().out);
            out->segmentMarkers.push_back(marker);
        }
    }
    out->numberOfTriangles = faces;
    out->allFacesKept = static_cast<size_t>(faces) == cdt.number_of_faces();
    out->numberOfCorners = 3;
    out->numberOfSegments = static_cast<int>(out->segmentMarkers.size());
    out->holeList = in->holeList;
    out->numberOfHoles = in->numberOfHoles;
    out->regionList = in->regionList;
    out->numberOfRegions = in->numberOfRegions;
    Report(progress, 99);
    return 0;
}
