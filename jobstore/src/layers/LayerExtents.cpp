// What a layer covers and how its points are drawn: the layer extents over images, points,
// lines and roads, the points' effective marks, and the road lists of the layers.
#include <algorithm>

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/layers/DezDbxLayers.h"
#include "jobstore/layers/DezDbxLines.h"
#include "jobstore/points/PointCache.h"
#include "jobstore/roads/JoxAlnts.h"

namespace {
constexpr const char* kSource = "DezDbxLayers";

void AddLine(TLayerBox& box, const CMathLineGeometry& line) {
    for (const CMathLineGeometry::TPoint& p : line.GetPoints()) box.add(p.north, p.east);
}

// The line's vertices that have both horizontal components.
TLayerBox LineExtent(const CDezDbxLine& line, bool second) {
    TLayerBox box;
    const std::shared_ptr<CLineVertexList> list = line.getVertexList();
    if (!list) return box;
    for (const TLineVertex& v : list->vertices) {
        const TLineCoords& c = second ? v.second : v.first;
        if ((c.flags & 3) == 3) box.add(c.north, c.east);
    }
    return box;
}

TLayerBox RoadExtent(Jox::CRoad& road, bool second, bool ends) {
    TLayerBox box;
    AddLine(box, second ? road.getMapLine() : road.getCentreLine());
    // The outermost template lines reach beyond the centre line; only when they are built.
    if (ends && road.areLinesBuilt()) {
        for (const Jox::CRoad::TLines* side :
             {second ? &road.getRightTemplateLinesAlt() : &road.getRightTemplateLines(),
              second ? &road.getLeftTemplateLinesAlt() : &road.getLeftTemplateLines()})
            if (!side->empty() && side->back()) AddLine(box, *side->back());
    }
    return box;
}

template <class V>
auto LowerId(V& ids, int id) {
    return std::lower_bound(ids.begin(), ids.end(), id);
}
} // namespace

// ---- Extents ----
void CLayersBase::getLayerExtent(TLayerRecord& layer, TLayerBox& out, const TLayerExtentOptions* options) {
    extentOf(layer, out, options, false);
}

void CLayersBase::getLayerExtent2(TLayerRecord& layer, TLayerBox& out, const TLayerExtentOptions* options) {
    extentOf(layer, out, options, true);
}

void CLayersBase::extentOf(TLayerRecord& layer, TLayerBox& out, const TLayerExtentOptions* options, bool second) {
    const TLayerExtentOptions all;
    const TLayerExtentOptions& o = options ? *options : all;
    out = TLayerBox();
    if (layer.importedVisible) out.add(second ? layer.secondImageExtent : layer.firstImageExtent);
    if (o.points) out.add(getPointExtent(layer, second, o.withKind7));
    if (o.lines)
        for (const CDezDbxLine* line : layer.lines)
            if (line) out.add(LineExtent(*line, second));
    if (!o.roads || layer.roads.empty()) return;
    Jox::CAlignements* model = m_job ? m_job->getStoreHub().roads() : nullptr;
    if (!model) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    for (int id : layer.roads) {
        const int index = model->findRoadIndexById(id);
        if (index < 0) {
            zul_AssertFailed(kSource, __LINE__);
            continue;
        }
        out.add(RoadExtent(*model->getRoadAt(index), second, o.roadEnds));
    }
}

// ---- Marks of points ----
bool CLayersBase::getPointPlotStyle(const TLayerRecord& layer, std::pair<int, int>& out, int entryIndex) const {
    if (entryIndex < 0 || entryIndex >= static_cast<int>(layer.points.size())) return false;
    const TLayerPointEntry& e = layer.points[static_cast<size_t>(entryIndex)];
    if (!e.point) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    const std::pair<int, int> own = e.point->GetPlotAttrs();
    // Without a code the unset values fall through to the layer just as by-default ones do.
    const TPlotStyle code = e.code ? e.code->getPlotStyle() : TPlotStyle{};
    const TPlotStyle& of = layer.data.plotStyle;
    out = {MergePlotValue(own.first, code.markColor, of.markColor),
           MergePlotValue(own.second, code.markStyle, of.markStyle)};
    return true;
}

bool CLayersBase::getPointPlotStyle(const TLayerRecord& layer, std::pair<int, int>& out,
                                    const Jox::CCachedPoint& point) const {
    return getPointPlotStyle(layer, out, indexOfPoint(layer, point.GetId()));
}

// ---- Roads ----
int CLayersBase::indexOfRoad(const TLayerRecord& layer, int roadId) const {
    auto it = LowerId(layer.roads, roadId);
    return it == layer.roads.end() || *it != roadId ? -1 : static_cast<int>(it - layer.roads.begin());
}

void CLayersBase::onRoadAdded(const Jox::CRoad* road) {
    if (!road) return;
    TLayerRecord* layer = layerOrDefault(road->getLayerId());
    if (!layer) return;
    if ((road->getLayerId() != 0 && layer->id != road->getLayerId()) ||
        (road->getLayerId() == 0 && layer->data.name.CompareNoCase(GetDefaultLayerName().c_str()) != 0))
        zul_AssertFailed(kSource, __LINE__);
    auto it = LowerId(layer->roads, road->getId());
    if (it != layer->roads.end() && *it == road->getId()) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    layer->roads.insert(it, road->getId());
}

void CLayersBase::onRoadRemoved(const Jox::CRoad* road) {
    if (!road) return;
    for (TLayerRecord* r : m_byOrder) {
        const int i = indexOfRoad(*r, road->getId());
        if (i >= 0) {
            r->roads.erase(r->roads.begin() + i);
            return;
        }
    }
    zul_AssertFailed(kSource, __LINE__);
}

void CLayersBase::onRoadLayerChanged(int roadId, int newLayerId, int oldLayerId) {
    TLayerRecord* old = layerOrDefault(oldLayerId);
    const int i = old ? indexOfRoad(*old, roadId) : -1;
    if (i < 0) return; // a road its old layer does not list is not moved
    TLayerRecord* target = layerOrDefault(newLayerId);
    if (!target) return;
    old->roads.erase(old->roads.begin() + i);
    auto it = LowerId(target->roads, roadId);
    if (it == target->roads.end() || *it != roadId) target->roads.insert(it, roadId);
}

bool CDezDbxLayers::attachRoads() {
    if (m_roadsAttached) return true;
    Jox::CAlignements* model = m_job ? m_job->getRoads() : nullptr;
    if (!model) zul_AssertFailed(kSource, __LINE__);
    else
        for (int i = 0; i < model->getRoadCount(); ++i) onRoadAdded(model->getRoadAt(i));
    m_roadsAttached = true;
    return true;
}
